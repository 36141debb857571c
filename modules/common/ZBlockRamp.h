// The per-block ramp of a module parameter that the plug-in's gain
// operations do not cover: when the processing value moved by 1e-10 or
// more since the value last used, the block runs from that value to the new
// one in equal steps (and the new one is remembered); otherwise it is
// constant at the processing value. Start and step are single precision.
//
// Audio thread: a compare and a division.
#pragma once

#include <cmath>
#include <cstdint>

struct ZBlockRamp {
  float start = 0.0f;
  float step = 0.0f;

  void Negate() {
    start = -start;
    step = -step;
  }
};

class ZRampSource {
 public:
  // The next block's ramp over n samples (n > 0) towards current.
  ZBlockRamp Take(double current, int32_t n) {
    ZBlockRamp r;
    if (std::fabs(current - last_) >= 1e-10) {
      r.start = static_cast<float>(last_);
      r.step = static_cast<float>((current - last_) / n);
      last_ = current;
    } else {
      r.start = static_cast<float>(current);
    }
    return r;
  }
  void Reset(double value) { last_ = value; }
  double Last() const { return last_; }

 private:
  double last_ = 0.0;
};
