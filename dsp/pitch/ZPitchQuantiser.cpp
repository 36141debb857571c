#include "dsp/pitch/ZPitchQuantiser.h"

#include <algorithm>
#include <cmath>

namespace {
// Note numbers beyond this are no notes (and stay clear of int32 overflow).
constexpr double kHighestNote = 1e6;
}  // namespace

void ZPitchQuantiser::UpdateCoefficients() {
  const double s = 1.0 - speed;
  const double d = 1.0 - depth;
  progressStep_ = 1.0 / (s * s * s * s * rate + 1.0);
  smoothing_ = d * d * d * d * rate;
}

int32_t ZPitchQuantiser::NearestNote(double x) const {
  const double rounded = std::nearbyint(x);
  if (!(rounded >= 0.0) || rounded > kHighestNote) return -1;
  const auto r = static_cast<int32_t>(rounded);
  if (enabled[static_cast<size_t>(r % kClasses)]) return r;
  // Outwards one semitone at a time, starting on the side x lies on.
  const int32_t first = x <= r ? -1 : 1;
  for (int32_t distance = 1; distance <= 6; ++distance) {
    for (int32_t side : {first, -first}) {
      if (distance == 6 && side == -first) break;  // the tritone is tried once
      const int32_t c = r + side * distance;
      if (enabled[static_cast<size_t>((c % kClasses + kClasses) % kClasses)]) return c;
    }
  }
  return -1;
}

void ZPitchQuantiser::Process(double x, int32_t n) {
  input_ = x;
  const int32_t b = NearestNote(x);
  if (b < 0) {
    output_ = x;
    note_ = -1;
    return;
  }
  if (b != note_) {
    progress_ = 0.0;
    deviation_ = 0.0;
  }
  note_ = b;
  const double samples = std::max(n, 0);
  const double blocks = smoothing_ / samples;  // the time constant in blocks
  const double e = std::fabs(blocks) >= 1e-10 ? std::exp(-1.0 / blocks) : 0.0;
  const double diff = x - b;
  deviation_ = (deviation_ - diff) * e + diff;
  output_ = x - deviation_ * progress_;
  progress_ = std::min(progress_ + samples * progressStep_, 1.0);
}
