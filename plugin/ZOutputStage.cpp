// The standard output controls of processor modules: gain in dB, squared
// level, stereo width, pan with a law, volume with pan and the dry/wet mix.
// A parameter modulated per sample is rendered as a per-sample block;
// otherwise one block value (with its block-rate modulation) drives the
// constant form, and a neutral control costs nothing or a copy. A rendered
// gain in dB holds each value for the shared chunk size (16 samples unless
// set otherwise; 1 or less: per sample).
//
// Audio thread: no lock, no allocation for blocks up to 1024 samples (the
// per-sample values live on the stack; longer blocks borrow from the
// scratch pool), no throw. Cost: one kernel pass per channel, plus the
// rendering (ramp, curve and modulation) of each per-sample parameter and,
// for gain in dB, one exponential per chunk, for the equal-power mix one
// sine and cosine per sample.
#include <algorithm>
#include <cmath>

#include "dsp/ZDspConstants.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZStereoKernels.h"
#include "params/ZUnitValues.h"
#include "params/ZParameterModulation.h"
#include "params/ZRampedParameter.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorMath.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZBlockScratch.h"
#include "plugin/ZChannelCopy.h"

namespace {

constexpr float kDecibelToNeperFloat = 0.115129255f;
constexpr float kHalfPi = 1.5707964f;

using ZContinuous = ZContinuousParameter<double>;

bool PerSample(const ZContinuous& p) { return p.GetModulation() != nullptr && p.BlockRate() == 0; }

// The value for the whole block: the processing value, or with block-rate
// modulation the value's curve position moved by the block's modulation.
double BlockValue(const ZContinuous& p, const ZProcessingContext* context) {
  ZParameterModulation* modulation = p.GetModulation();
  if (modulation == nullptr || p.ModulationActive() == 0) return p.Processing();
  const ZRealValue<double>& v = p.Part();
  const double range = v.Max() - v.Min();
  const double x = std::clamp((v.Value() - v.Min()) / range, 0.0, 1.0);
  // The modulation adds its single value and wraps or clamps the position.
  const double y = modulation->ApplyToNormalized(v.CurveInverse(x), context, 1);
  return v.Min() + v.Curve(y) * range;
}

// The parameter's per-sample values, or its block value repeated.
void RenderOrFill(const ZContinuous& p, const ZProcessingContext* context, int32_t n, float* out) {
  if (PerSample(p))
    ZRampedParameter::FillBlock(p, context, n, out);
  else
    zvec::Set(static_cast<float>(BlockValue(p, context)), out, n);
}

void CopyOrAdd(const float* in, float* out, int32_t n, bool add) {
  if (add)
    zvec::Add(in, out, n);
  else
    zplugin::CopyIfDistinct(in, out, n);
}

// out = in * k, or out += in * k.
void Scale(const float* in, float* out, int32_t n, float k, bool add) {
  if (add)
    zkernel::AddScaled(out, in, n, k);
  else if (in == out)
    zvec::MultiplyConstant(k, out, n);
  else
    zvec::MultiplyConstant(in, k, out, n);
}

// The balance pan of one pair per sample with per-sample gain g and pan p:
// a = max(-p, 0) folds the right channel into the left, b = max(p, 0) the
// left into the right.
void PanPerSample(const float* inL, const float* inR, float* outL, float* outR, int32_t n, const float* g,
                  const float* p, bool add) {
  for (int32_t i = 0; i < n; ++i) {
    const float l = inL[i];
    const float r = inR[i];
    const float a = std::max(-p[i], 0.0f);
    const float b = std::max(p[i], 0.0f);
    const float left = g[i] * ((1.0f - b) * l + a * r);
    const float right = g[i] * ((1.0f - a) * r + b * l);
    outL[i] = add ? outL[i] + left : left;
    outR[i] = add ? outR[i] + right : right;
  }
}

void WidthWithCompensation(float* l, float* r, int32_t n, float w) {
  zkernel::StereoWidth(l, r, l, r, n, 1.0f + w, false);
  const double c = w >= 0.0f ? 0.55 * w * w - 4.85 * w : -2.3 * w;
  const float gain = static_cast<float>(std::exp(c * kDecibelToLog));
  zvec::MultiplyConstant(gain, l, n);
  zvec::MultiplyConstant(gain, r, n);
}

}  // namespace

void ZAudioPlugin::ApplyModulatedGain(const ZProcessingContext* context, ZContinuous& gainDB, const float* const* in,
                                      float* const* out, int32_t n, float extraGain, int32_t channels) {
  if (n <= 0) return;
  channels = std::min(channels, ChannelCount);
  const bool extra = std::fabs(extraGain - 1.0f) >= zdsp::kTiny;
  if (PerSample(gainDB)) {
    ZBlockScratch<1> scratch(n);
    float* factor = scratch[0];
    ZRampedParameter::FillBlock(gainDB, context, n, factor);
    const int32_t chunk = SharedState != nullptr ? SharedState->modulationChunkSize : 1;
    if (chunk > 1) {
      // Each chunk holds its first value: one exponential per chunk.
      for (int32_t done = 0; done < n; done += chunk) {
        const float k = std::exp(factor[done] * kDecibelToNeperFloat);
        zvec::Set(k, factor + done, std::min(chunk, n - done));
      }
    } else {
      zvec::MultiplyConstant(kDecibelToNeperFloat, factor, n);
      zvec::Exp(factor, n);
    }
    for (int32_t c = 0; c < channels; ++c) {
      zvec::Multiply(in[c], factor, out[c], n);
      if (extra) zvec::MultiplyConstant(extraGain, out[c], n);
    }
    return;
  }
  const float g = static_cast<float>(BlockValue(gainDB, context));
  if (std::fabs(g) < zdsp::kTiny && !extra) {
    for (int32_t c = 0; c < channels; ++c) zplugin::CopyIfDistinct(in[c], out[c], n);
    return;
  }
  const float k = static_cast<float>(std::exp(g * kDecibelToLog) * extraGain);
  for (int32_t c = 0; c < channels; ++c) Scale(in[c], out[c], n, k, false);
}

void ZAudioPlugin::ApplySquaredGain(const ZProcessingContext* context, ZContinuous& level, const float* const* in,
                                    float* const* out, int32_t n, bool add) {
  if (n <= 0) return;
  if (PerSample(level)) {
    ZBlockScratch<1> scratch(n);
    float* factor = scratch[0];
    ZRampedParameter::FillBlock(level, context, n, factor);
    zvec::Multiply(factor, factor, factor, n);
    for (int32_t c = 0; c < ChannelCount; ++c) {
      if (add)
        zkernel::AddMultipliedScaled(out[c], in[c], factor, n, 1.0f);
      else
        zvec::Multiply(in[c], factor, out[c], n);
    }
    return;
  }
  const float v = static_cast<float>(BlockValue(level, context));
  for (int32_t c = 0; c < ChannelCount; ++c) {
    if (std::fabs(v - 1.0f) >= zdsp::kTiny)
      Scale(in[c], out[c], n, v * v, add);
    else
      CopyOrAdd(in[c], out[c], n, add);
  }
}

void ZAudioPlugin::ApplyStereoWidth(const ZProcessingContext* context, ZContinuous& width, float* const* channels,
                                    int32_t n) {
  if (ChannelCount < 2 || n <= 0) return;
  float* l = channels[0];
  float* r = channels[1];
  if (!PerSample(width)) {
    const float w = static_cast<float>(BlockValue(width, context));
    if (std::fabs(w) >= zdsp::kTiny) WidthWithCompensation(l, r, n, w);
    return;
  }
  ZBlockScratch<1> scratch(n);
  float* values = scratch[0];
  ZRampedParameter::FillBlock(width, context, n, values);
  int32_t step = SharedState != nullptr ? SharedState->modulationBlockSize : 0;
  if (step <= 0) step = n;
  for (int32_t done = 0; done < n; done += step) {
    const int32_t len = std::min(step, n - done);
    WidthWithCompensation(l + done, r + done, len, values[done]);
  }
}

void ZAudioPlugin::ApplyPanLaw(const ZProcessingContext* context, ZContinuous& pan, ZContinuous& lawDB,
                               const float* const* in, float* const* out, int32_t n, bool add) {
  if (n <= 0) return;
  if (ChannelCount != 2) {
    for (int32_t c = 0; c < ChannelCount; ++c) CopyOrAdd(in[c], out[c], n, add);
    return;
  }
  if (!PerSample(pan) && !PerSample(lawDB)) {
    const double p = BlockValue(pan, context);
    const double l = BlockValue(lawDB, context);
    if (std::fabs(p) >= zdsp::kTiny) {
      const float k = static_cast<float>(std::exp((l - 6.0) * kDecibelToLog));
      zkernel::PanStereoLaw(out[0], out[1], in[0], in[1], n, 1.0f, static_cast<float>(p), k, add, nullptr);
    } else {
      CopyOrAdd(in[0], out[0], n, add);
      CopyOrAdd(in[1], out[1], n, add);
    }
    return;
  }
  ZBlockScratch<2> scratch(n);
  float* p = scratch[0];
  float* s = scratch[1];
  RenderOrFill(pan, context, n, p);
  RenderOrFill(lawDB, context, n, s);
  // s = 1 + |p| (k - 1) with k = 10^((law - 6) / 20).
  zkernel::OffsetThenScale(s, s, n, -6.0f, kDecibelToNeperFloat);
  zvec::Exp(s, n);
  for (int32_t i = 0; i < n; ++i) s[i] = 1.0f + std::fabs(p[i]) * (s[i] - 1.0f);
  PanPerSample(in[0], in[1], out[0], out[1], n, s, p, add);
}

void ZAudioPlugin::ApplyVolumePan(const ZProcessingContext* context, ZContinuous& volume, ZContinuous& pan,
                                  const float* const* in, float* const* out, int32_t n, bool add) {
  if (ChannelCount != 2) {
    ApplySquaredGain(context, volume, in, out, n, add);
    return;
  }
  if (n <= 0) return;
  if (!PerSample(volume) && !PerSample(pan)) {
    const double p = BlockValue(pan, context);
    if (std::fabs(p) < zdsp::kTiny) {
      ApplySquaredGain(context, volume, in, out, n, add);
      return;
    }
    const float v = static_cast<float>(BlockValue(volume, context));
    zkernel::PanStereo(out[0], out[1], in[0], in[1], n, v * v, static_cast<float>(p), add, nullptr);
    return;
  }
  ZBlockScratch<2> scratch(n);
  float* g = scratch[0];
  float* p = scratch[1];
  RenderOrFill(volume, context, n, g);
  zvec::Multiply(g, g, g, n);
  RenderOrFill(pan, context, n, p);
  PanPerSample(in[0], in[1], out[0], out[1], n, g, p, add);
}

void ZAudioPlugin::ApplyDryWetMix(const ZProcessingContext* context, ZContinuous& mix, const float* const* dry,
                                  float* const* out, int32_t n, bool equalPower) {
  if (n <= 0) return;
  if (!PerSample(mix)) {
    const float m = static_cast<float>(BlockValue(mix, context));
    if (m >= 0.9999999999) return;
    const float wet = equalPower ? std::sin(m * kHalfPi) : m;
    const float dryGain = equalPower ? std::cos(m * kHalfPi) : 1.0f - m;
    for (int32_t c = 0; c < ChannelCount; ++c) zkernel::MixInto(out[c], dry[c], n, wet, dryGain);
    return;
  }
  ZBlockScratch<2> scratch(n);
  float* m = scratch[0];
  ZRampedParameter::FillBlock(mix, context, n, m);
  if (equalPower) {
    float* cosine = scratch[1];
    zvec::MultiplyConstant(kHalfPi, m, n);
    zvec::SinCos(m, m, cosine, n);
    for (int32_t c = 0; c < ChannelCount; ++c) zkernel::MixIntoWeighted(out[c], dry[c], n, m, cosine);
  } else {
    for (int32_t c = 0; c < ChannelCount; ++c) zkernel::InterpolateArrays(out[c], dry[c], out[c], n, m);
  }
}
