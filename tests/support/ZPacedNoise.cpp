/*
 * Generates each noise block, hands it to the process callback to be overwritten in place, and
 * gathers the left channel before and after each call, so both recordings line up sample for
 * sample.
 */
#include "tests/support/ZPacedNoise.h"

#include <chrono>
#include <thread>

#include "tests/support/ZSignal.h"

namespace testsupport {

ZPlayed PlayNoise(const std::function<void(float** channels, int32_t samples)>& process, double seconds,
                  const ZPacedNoise& how) {
  // Rounds to the nearest whole block: 1 s at 48000 Hz with 512 samples is 93.75, so 94 blocks
  // play.
  const auto blocks = static_cast<int32_t>(seconds * how.rate / how.block + 0.5);
  const auto size = static_cast<size_t>(how.block);
  std::vector<float> left(size), right(size);
  ZPlayed played;
  played.in.reserve(size * static_cast<size_t>(blocks));
  played.out.reserve(size * static_cast<size_t>(blocks));
  const auto start = std::chrono::steady_clock::now();
  for (int32_t b = 0; b < blocks && !(how.until && how.until()); ++b) {
    // Deadlines count from the start, so one late block does not push back those after it.
    if (how.paced)
      std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(b * how.block * 1e6 / how.rate)));
    left = Noise(how.block, static_cast<uint32_t>(b + 1), how.amplitude);
    right = left;
    played.in.insert(played.in.end(), left.begin(), left.end());
    float* channels[2] = {left.data(), right.data()};
    if (b == 0 && how.first) how.first();
    process(channels, how.block);
    played.out.insert(played.out.end(), left.begin(), left.end());
  }
  return played;
}

}  // namespace testsupport
