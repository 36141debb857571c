// What the product benchmarks feed the effects they measure: a 65536-frame
// stereo source of noise and tones (so small blocks do not repeat one short
// piece) and host channel buffers made once, each block copied in from the
// source as a host copies its input.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zbench {

constexpr double kProductRate = 48000.0;
constexpr int32_t kSourceFrames = 1 << 16;  // a whole number of every measured block

// Noise in [-0.25, 0.25) from a fixed linear congruential sequence, with a
// 110 Hz tone on both channels and a 2.5 kHz one on the right.
inline const std::vector<std::vector<float>>& ProductSource() {
  static const std::vector<std::vector<float>> source = [] {
    std::vector<std::vector<float>> s(2, std::vector<float>(kSourceFrames));
    uint32_t seeds[2] = {1, 2};
    for (int32_t i = 0; i < kSourceFrames; ++i) {
      const double t = i / kProductRate;
      const float low = static_cast<float>(0.3 * std::sin(6.283185307179586 * 110.0 * t));
      const float high = static_cast<float>(0.1 * std::sin(6.283185307179586 * 2500.0 * t));
      for (size_t c = 0; c < 2; ++c) {
        seeds[c] = seeds[c] * 1664525u + 1013904223u;
        s[c][static_cast<size_t>(i)] = 0.25f * static_cast<float>(static_cast<int32_t>(seeds[c])) / 2147483648.0f;
      }
      s[0][static_cast<size_t>(i)] += low;
      s[1][static_cast<size_t>(i)] += 0.5f * low + high;
    }
    return s;
  }();
  return source;
}

// Channel buffers made once; Feed copies the next piece of the source into
// the first two inputs (the others stay silent).
struct HostBuffers {
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inPointers, outPointers;
  int32_t position = 0;

  void Make(int32_t inputs, int32_t outputs, int32_t block) {
    in.assign(static_cast<size_t>(inputs), std::vector<float>(static_cast<size_t>(block), 0.0f));
    out.assign(static_cast<size_t>(outputs), std::vector<float>(static_cast<size_t>(block), 0.0f));
    inPointers.clear();
    outPointers.clear();
    for (std::vector<float>& c : in) inPointers.push_back(c.data());
    for (std::vector<float>& c : out) outPointers.push_back(c.data());
  }
  void Feed(int32_t block) {
    const std::vector<std::vector<float>>& source = ProductSource();
    for (size_t c = 0; c < 2 && c < in.size(); ++c)
      std::memcpy(in[c].data(), source[c].data() + position, static_cast<size_t>(block) * sizeof(float));
    position = (position + block) % kSourceFrames;
  }
};

}  // namespace zbench
