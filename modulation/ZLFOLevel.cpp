// The level detection of the follower and of the envelope's audio gate.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "analysis/ZEqualizer.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "modulation/ZLFO.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorLimit.h"
#include "platform/vector/ZVectorMath.h"
#include "platform/vector/ZVectorStats.h"

namespace {

constexpr float kLevelFloor = 0.0001f;

bool LevelIsOff(double amount) { return std::fabs(amount) < 1e-10; }

// A NaN or an infinity would stay in the detector's and the transient
// windows' running sums for ever: it counts as silence. The comparison
// fails for NaN too, so the pass is branch-free.
void LevelZeroNonFinite(float* x, int32_t n) {
  for (int32_t i = 0; i < n; ++i) x[i] = std::fabs(x[i]) <= FLT_MAX ? x[i] : 0.0f;
}

}  // namespace

const float* ZLFO::DetectLevel(const float* const* channels, int32_t samples, int32_t channelCount, bool direct,
                               double bandPassMin, double bandPassMax, double bandPassQ, bool maximize) {
  const int32_t n = samples;
  ZEqualizer* eq = Equalizer.get();
  // With no channel to analyse nothing is measured: the level keeps its
  // last value rather than becoming 0 x infinity.
  if (n <= 0 || channels == nullptr || channelCount <= 0 || eq == nullptr || n > eq->LevelSampleCapacity())
    return nullptr;
  int32_t m = std::min(channelCount, kMaxLevelChannels);

  eq->SetBandPass(bandPassMin, bandPassMax, bandPassQ);
  const float* source[kMaxLevelChannels];
  if (eq->IsActive()) {
    m = std::min({m, eq->ChannelCount(), eq->LevelChannelCapacity()});
    if (m <= 0) return nullptr;
    for (int32_t c = 0; c < m; ++c) {
      float* run = eq->FilteredChannel(c);
      eq->Process(c, channels[c], run, n, false);
      source[c] = run;
    }
  } else {
    for (int32_t c = 0; c < m; ++c) source[c] = channels[c];
  }

  if (direct) {
    float lo = zvec::Min(source[0], n);
    float hi = zvec::Max(source[0], n);
    for (int32_t c = 1; c < m; ++c) {
      lo = std::min(lo, zvec::Min(source[c], n));
      hi = std::max(hi, zvec::Max(source[c], n));
    }
    const double middle = (static_cast<double>(lo) + static_cast<double>(hi)) * 0.5;
    if (std::isfinite(middle)) FollowerLevel = middle;
    return nullptr;
  }

  float* out = eq->LevelScratch();
  zkernel::SumOfSquares(out, source, m, n);
  LevelZeroNonFinite(out, n);
  if (maximize) {
    const auto threshold = static_cast<float>(Follower.Threshold.Processing());
    for (int32_t i = 0; i < n; ++i) out[i] = out[i] >= threshold ? 1.0f : 0.0f;
  }
  zvec::MultiplyConstant(static_cast<float>(1.0 / m), out, n);
  const bool transient = ModulateDetection(channels, n, out);
  static_cast<ZDynamicsDetector&>(eq->engine).Process(eq->detectorState, out, n);
  eq->followerDelay.Process(out, n);
  if (transient) zvec::Square(out, n);
  FollowerLevel = out[n - 1];
  return out;
}

bool ZLFO::ModulateDetection(const float* const* channels, int32_t samples, float* level) {
  const int32_t n = samples;
  float* x = level;
  const double c = PitchModulation.Processing();
  if (!LevelIsOff(c)) {
    const double f = DetectPitch(channels, n, true);
    if (f >= 0.0) {
      const double q = f * f;
      if (!LevelIsOff(c - 1.0)) {
        // exp((1 - c) ln x + c ln q): the level pulled towards the pitch
        // position on a logarithmic scale.
        zvec::ThresholdBelow(kLevelFloor, x, n);
        zvec::Log(x, n);
        zkernel::ScaleAndOffset(x, x, n, static_cast<float>(1.0 - c),
                                static_cast<float>(c * std::log(std::max(q, 0.0001))));
        zvec::Exp(x, n);
      } else {
        zvec::Set(static_cast<float>(q), x, n);
      }
    }
  }

  const double e = TransientModulation.Processing();
  if (LevelIsOff(e)) return false;
  ZEqualizer& eq = *Equalizer;
  const bool whole = LevelIsOff(e - 1.0);
  float* d = whole ? x : eq.TransientBuffer();
  eq.transient.Process(x, d, n, std::clamp(TransientMode, 0, 3));
  zvec::ThresholdBelow(kLevelFloor, x, n);
  if (!whole) {
    zvec::Log(x, n);
    zvec::MultiplyConstant(static_cast<float>(1.0 - e), x, n);
    zvec::ThresholdBelow(kLevelFloor, d, n);
    zvec::Log(d, n);
    zkernel::AddScaled(x, d, n, static_cast<float>(e));
    zvec::Exp(x, n);
  }
  return true;
}
