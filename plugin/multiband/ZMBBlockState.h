// The gains and dry/wet ramps of one multiband sub-block, read once at the
// start of the block and handed to every band's input stage and mix; and
// the previous-block value that turns a parameter change into a ramp
// across exactly one sub-block.
#pragma once

#include <cmath>
#include <cstdint>

struct ZMBBlockState {
  double inputGainStart = 1.0;  // linear input gain at the first sample
  double inputGainEnd = 1.0;    // after the last sample
  float dryWetStart = 1.0f;     // 1 = fully processed
  float dryWetStep = 0.0f;      // per sample
  float dryWetEnd = 1.0f;       // dryWetStart + n * dryWetStep, in float
  float dry2Start = 0.0f;
  float dry2Step = 0.0f;
  bool dryWetRamping = false;
  bool dry2Ramping = false;
  double outputGainStart = 1.0;
  double outputGainEnd = 1.0;
};

// p is the value of the previous block, v the current one. True when they
// differ by 1e-10 or more: the block ramps from p to v and v becomes the
// previous value; otherwise p is v and nothing ramps.
struct ZMBPreviousValue {
  double previous = 0.0;

  bool Read(double v, double& p) {
    p = previous;
    if (std::abs(v - p) >= 1e-10) {
      previous = v;
      return true;
    }
    p = v;
    return false;
  }
};
