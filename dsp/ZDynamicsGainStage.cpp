#include "dsp/ZDynamicsGainStage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/ZDynamicsSettings.h"
#include "dsp/ZVectorMath.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorMath.h"

namespace {

constexpr double kCompensationFloor = 1e-5;
constexpr double kMinCompensation = 1e-8;
constexpr double kLogFloor = 1e-30;
constexpr double kLogRange = 690.0;
constexpr float kLevelFloor = 1e-15f;
constexpr double kLogGainFloor = 1e-10;
constexpr double kLinkTolerance = 1e-10;

// The meter buffers grow to the longest block and never shrink, so blocks
// of varying length do not allocate.
float* Grown(ZAlignedArray<float, 8>& buffer, int32_t count) {
  if (buffer.Count() < count) buffer.SetCount(count);
  return buffer.Data();
}

void ToDomain(ZEnvelope& envelope, int32_t domain) {
  if (domain == 0) return;
  for (int32_t i = 0; i < envelope.Count(); ++i) {
    ZEnvelopePoint& p = envelope.Point(i);
    if (domain == 1) {
      p.x = std::sqrt(std::max(p.x, 0.0));
      p.y = std::sqrt(std::max(p.y, 0.0));
    } else {
      p.x = std::log(std::max(p.x, kLogFloor));
      p.y = std::log(std::max(p.y, kLogFloor));
    }
  }
  if (domain != 1) {
    envelope.MinX = envelope.MinY = -kLogRange;
    envelope.MaxX = envelope.MaxY = kLogRange;
    envelope.ConstrainPoints();
  }
}

// outputs[c] = signals[c] * gainOf(c), MultiplyScaled at a gain of 1 a
// channel; a pair of channels in one call where neither output is the
// other channel's signal (the calls in turn would read the first one's
// product there).
template <class GainOf>
void ApplyGains(const float* const* signals, float* const* outputs, int32_t count, int32_t channels, GainOf gainOf) {
  int32_t c = 0;
  for (; c + 1 < channels; c += 2) {
    if (outputs[c] == outputs[c + 1] || outputs[c] == signals[c + 1] || outputs[c + 1] == signals[c]) break;
    zkernel::MultiplyScaledPair(outputs[c], outputs[c + 1], signals[c], gainOf(c), signals[c + 1], gainOf(c + 1),
                                count, 1.0f);
  }
  for (; c < channels; ++c) zkernel::MultiplyScaled(outputs[c], signals[c], gainOf(c), count, 1.0f);
}

}  // namespace

void ZDynamicsGainStage::Configure(ZDynamicsSettings& settings) {
  ZDynamicsDetector::Configure(settings);
  mix = settings.mix;
  dryShare = 1.0 - mix;
  inputGain = settings.inputGain;
  outputGain = settings.outputGain;
  if (settings.compensation > kMinCompensation && settings.transferA.Count() >= 1) {
    const double v = std::max(settings.transferA.EvaluateAt(1.0), kCompensationFloor);
    outputGain *= settings.compensation / v + (1.0 - settings.compensation);
  }
  const double s = inputGain * settings.extraGain * outputGain;
  wetScale = mix * s;
  inverseScale = 1.0 / s;
  if (settings.invert) wetScale = -wetScale;
  curveDomain = settings.curveDomain;
  const int32_t domain = curveDomain == 0 || curveDomain == 1 ? curveDomain : 2;
  ToDomain(settings.transferA, domain);
  if (settings.secondCurve) ToDomain(settings.transferB, domain);
  curveA.Compile(settings.transferA, false, true);
  if (settings.secondCurve) {
    if (settings.transferB.Count() == 0) settings.transferB.Assign(settings.transferA);
    curveB.Compile(settings.transferB, false, false);
  }
}

double ZDynamicsGainStage::GainAtLevel(ZEnvelopeCurve& curve, double level) {
  if (curveDomain == 0) {
    level = std::max(level, static_cast<double>(kLevelFloor));
    return curve.Evaluate(level) / level;
  }
  if (curveDomain == 1) {
    level = std::max(level, static_cast<double>(kLevelFloor));
    const double f = curve.Evaluate(std::sqrt(level));
    return f * f / level;
  }
  return level > kLogGainFloor ? std::exp(curve.Evaluate(std::log(level))) / level : 1.0;
}

void ZDynamicsGainStage::Reserve(int32_t samples, int32_t channels) {
  Scratch(std::max(samples, 0) * std::max(channels, 1));
}

void ZDynamicsGainStage::ReserveState(ZDynamicsDetectorState& state, int32_t samples) {
  Grown(state.levelBuffer, samples);
  Grown(state.gainBuffer, samples);
}

float* ZDynamicsGainStage::Scratch(int32_t samples) {
  if (scratch_.Count() < samples) scratch_.SetCount(samples);
  return scratch_.Data();
}

// Each step a kernel pass in the table's width (each operation rounded on
// its own as the formula reads); the ratio and the two gains from it in
// one (zkernel::RatioGains). The floor is added by the offset-and-scale
// kernel at a scale of 1 (an exact product: the sum's own rounding).
void ZDynamicsGainStage::ChunkToGains(ZDynamicsDetectorState& state, float* key, int32_t offset, int32_t count) {
  ChunkCurve(key, count);
  CurveToGains(state, key, curveScratch_, offset, count);
}

void ZDynamicsGainStage::ChunkCurve(float* key, int32_t count) {
  float* curve = curveScratch_;
  float* arg = argScratch_;
  zkernel::OffsetThenScale(key, key, count, kLevelFloor, 1.0f);
  if (curveDomain == 0) {
    curveA.EvaluateArray(curve, key, count);
  } else if (curveDomain == 1) {
    zkernel::SquareRoot(arg, key, count);
    curveA.EvaluateArray(curve, arg, count);
    zvec::Square(curve, curve, count);
  } else {
    // The logarithms stay libm calls, which measured faster than SLEEF's
    // SSE2 pass; its exponential pass costs about half the libm calls.
    for (int32_t i = 0; i < count; ++i) arg[i] = std::log(key[i]);
    curveA.EvaluateArray(curve, arg, count);
    zvmath::ExpF(curve, curve, count);
  }
}

void ZDynamicsGainStage::CurveToGains(ZDynamicsDetectorState& state, float* key, const float* curve, int32_t offset,
                                      int32_t count) {
  float* meter = keepGain ? state.gainBuffer.Data() + offset : nullptr;
  zkernel::RatioGains(key, meter, curve, count, static_cast<float>(mix), static_cast<float>(wetScale),
                      static_cast<float>(dryShare));
}

void ZDynamicsGainStage::ComputeGain(ZDynamicsDetectorState& state, float* key, int32_t count) {
  if (count <= 0) return;
  if (detectorOn) {
    Process(state, key, count);
  } else {
    for (int32_t i = 0; i < count; ++i) key[i] = std::max(key[i], kLevelFloor);
    state.envelope = key[count - 1];
  }
  LevelsToGains(state, key, count);
}

void ZDynamicsGainStage::ComputeGainPair(ZDynamicsDetectorState& first, float* firstKey,
                                         ZDynamicsDetectorState& second, float* secondKey, int32_t count) {
  if (count <= 0) return;
  if (!detectorOn) {
    ComputeGain(first, firstKey, count);
    ComputeGain(second, secondKey, count);
    return;
  }
  ProcessPair(first, firstKey, second, secondKey, count);
  LevelsToGainsPair(first, firstKey, second, secondKey, count);
}

// Inlined into both callers: a call of its own costs more than its tests.
[[gnu::always_inline]] inline void ZDynamicsGainStage::KeepMeterCopies(ZDynamicsDetectorState& state, const float* key,
                                                                   int32_t count) {
  if (keepLevel) std::memcpy(Grown(state.levelBuffer, count), key, static_cast<size_t>(count) * sizeof(float));
  if (keepGain) Grown(state.gainBuffer, count);
}

void ZDynamicsGainStage::LevelsToGains(ZDynamicsDetectorState& state, float* key, int32_t count) {
  KeepMeterCopies(state, key, count);
  for (int32_t done = 0; done < count; done += kChunk)
    ChunkToGains(state, key + done, done, std::min(kChunk, count - done));
}

// Keys side by side in one chunk (as ProcessLinked lays a pair out) take
// the floor and the curve in one pass over both, a kernel call's set-up and
// a curve walk's fewer: every value of those passes has its bits whatever
// its place (elementwise kernels, and curve segments that map value by
// value), and so do the ratios where no meter gains are kept; kept, they
// go a channel at a time, as each channel's meter gain goes to its own
// state.
void ZDynamicsGainStage::LevelsToGainsPair(ZDynamicsDetectorState& first, float* firstKey,
                                           ZDynamicsDetectorState& second, float* secondKey, int32_t count) {
  if (secondKey != firstKey + count || 2 * count > kChunk) {
    LevelsToGains(first, firstKey, count);
    LevelsToGains(second, secondKey, count);
    return;
  }
  KeepMeterCopies(first, firstKey, count);
  KeepMeterCopies(second, secondKey, count);
  ChunkCurve(firstKey, 2 * count);
  if (!keepGain) {
    CurveToGains(first, firstKey, curveScratch_, 0, 2 * count);
    return;
  }
  CurveToGains(first, firstKey, curveScratch_, 0, count);
  CurveToGains(second, secondKey, curveScratch_ + count, 0, count);
}

void ZDynamicsGainStage::ProcessLinked(const float* const* keys, const float* const* signals, float* const* outputs,
                                       int32_t count, int32_t channels, ZDynamicsDetectorState* const* states,
                                       double link) {
  if (count <= 0 || channels <= 0) return;
  channels = std::min(channels, kMaxChannels);
  const float g = static_cast<float>(inputGain);
  const float g2 = g * g;
  if (std::fabs(link - 1.0) < kLinkTolerance) {
    float* gain = Scratch(count);
    if (detectorOn) {
      zkernel::SumOfSquaresScaled(gain, keys, channels, count, g2 / static_cast<float>(channels));
    } else {
      const float scale = g / static_cast<float>(channels);
      std::memset(gain, 0, static_cast<size_t>(count) * sizeof(float));
      for (int32_t c = 0; c < channels; ++c) zkernel::AddScaled(gain, keys[c], count, scale);
    }
    ComputeGain(*states[0], gain, count);
    ApplyGains(signals, outputs, count, channels, [gain](int32_t) { return gain; });
    gainChannels = 1;
    return;
  }
  // Every channel's gain first: with keys that are the outputs, a channel's
  // reduced output must not key the next.
  float* gains = Scratch(count * channels);
  const bool independent = std::fabs(link) < kLinkTolerance || channels == 1;
  const float own = independent ? 1.0f : static_cast<float>((1.0 - link) + link / channels);
  const float other = independent ? 0.0f : static_cast<float>(link / channels);
  // Channel c's key; it reads only the keys, so the keys of a pair of
  // channels can be formed before either's gain.
  const auto key = [&](int32_t c) {
    float* gain = gains + static_cast<size_t>(c) * static_cast<size_t>(count);
    if (detectorOn) {
      zkernel::MultiplyScaled(gain, keys[c], keys[c], count, g2 * own);
    } else {
      std::memset(gain, 0, static_cast<size_t>(count) * sizeof(float));
      zkernel::AddScaled(gain, keys[c], count, g * own);
    }
    if (!independent) {
      for (int32_t k = 0; k < channels; ++k) {
        if (k == c) continue;
        if (detectorOn)
          zkernel::AddMultipliedScaled(gain, keys[k], keys[k], count, g2 * other);
        else
          zkernel::AddScaled(gain, keys[k], count, g * other);
      }
    }
    return gain;
  };
  // The channels' detectors are independent, so they run in pairs; the
  // keys of an independent pair are squared in one call.
  int32_t c = 0;
  for (; c + 1 < channels; c += 2) {
    float* first = gains + static_cast<size_t>(c) * static_cast<size_t>(count);
    float* second = first + count;
    if (independent && detectorOn)
      zkernel::MultiplyScaledPair(first, second, keys[c], keys[c], keys[c + 1], keys[c + 1], count, g2);
    else
      first = key(c), second = key(c + 1);
    ComputeGainPair(*states[c], first, *states[c + 1], second, count);
  }
  if (c < channels) ComputeGain(*states[c], key(c), count);
  ApplyGains(signals, outputs, count, channels,
             [&](int32_t k) { return gains + static_cast<size_t>(k) * static_cast<size_t>(count); });
  gainChannels = channels;
}

void ZDynamicsGainStage::ProcessSilentChannel(ZDynamicsDetectorState& state, int32_t count) {
  if (count <= 0) return;
  float* level = Scratch(count);
  std::memset(level, 0, static_cast<size_t>(count) * sizeof(float));
  if (detectorOn)
    Process(state, level, count);
  else
    state.envelope = 0.0;
  if (keepLevel) std::memcpy(Grown(state.levelBuffer, count), level, static_cast<size_t>(count) * sizeof(float));
  if (keepGain) std::fill_n(Grown(state.gainBuffer, count), count, 1.0f);
}

void ZDynamicsGainStage::SetIdleOutputs(ZDynamicsDetectorState& state, int32_t count) {
  gainChannels = 1;
  if (count <= 0) return;
  if (keepLevel) std::fill_n(Grown(state.levelBuffer, count), count, 0.0f);
  if (keepGain) std::fill_n(Grown(state.gainBuffer, count), count, 1.0f);
}
