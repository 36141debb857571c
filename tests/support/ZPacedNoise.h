// Stereo noise played through a plug-in block by block, as a host does
// while playing: the tests of deferred work need the audio thread to run
// at the pace of real time so the framework's tick falls between blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace testsupport {

// The left input played and the left output heard.
struct ZPlayed {
  std::vector<float> in, out;
};

struct ZPacedNoise {
  double rate = 48000.0;
  int32_t block = 512;
  double amplitude = 0.25;
  // Sleeps until each block's time unless false (as fast as possible).
  bool paced = true;
  // Runs on the playing thread before the first block.
  std::function<void()> first;
  // Ends the blocks early once it returns true.
  std::function<bool()> until;
};

// Processes `seconds` of the same noise on both channels, in place, on
// this thread; block b's noise has seed b + 1, so two plays match.
ZPlayed PlayNoise(const std::function<void(float** channels, int32_t samples)>& process, double seconds,
                  const ZPacedNoise& how);

}  // namespace testsupport
