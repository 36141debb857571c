// The bands of every split mode, written to the output groups, with the
// per-band mute and gain. Only band 0's outputs may be the very input
// buffers (output group 0): each mode forms band 0 so that no later band
// reads an input it overwrote.
//
// Audio thread: no allocation (scratch blocks on the stack up to 1024
// samples, every state sized at set-up), no lock.
#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "modules/crossover/ZBandSplitter.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorLimit.h"
#include "platform/vector/ZVectorMath.h"
#include "plugin/ZBlockScratch.h"

namespace {

constexpr double kDecibelToLn = 0.11512925464970228;

// The level-mode gain in dB of band i at control level e (dB).
double LevelBandGain(const ZSplitLevels& edges, int32_t band, int32_t bands, double e) {
  const double s = edges.slope;
  double g = 0.0;
  for (int32_t k = 0; k < band; ++k) g += std::min((e - edges.upperEdges[k]) * s, 0.0);
  for (int32_t k = band; k + 1 < bands; ++k) g += std::min((edges.lowerEdges[k] - e) * s, 0.0);
  return g;
}

}  // namespace

void ZBandSplitter::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) {
  if (n <= 0) return;
  const bool stereo = EffectiveMode == kPanorama || EffectiveMode == kMidSide;
  if (BandCount < 2 || (stereo && ChannelCount < 2)) {
    CopyChannels(inputs, outputs, n);
    return;
  }
  if (PassBands(inputs, outputs, n)) return;
  switch (EffectiveMode) {
    case kAnalog:
    case kAnalogLP:
    case kLinearPhase:
    case kHybrid:
      ProcessFrequency(inputs, outputs, n);
      break;
    case kLevel:
      ProcessLevel(inputs, outputs, n);
      break;
    case kPanorama:
    case kMidSide:
      ProcessStereo(inputs, outputs, n);
      break;
    default:
      ProcessSpectral(inputs, outputs, n);
      break;
  }
}

void ZBandSplitter::FinishBandChannel(int32_t band, float* output, int32_t n) {
  if (MuteFlags[static_cast<size_t>(band)] != 0) {
    zvec::Zero(output, n);
    return;
  }
  const double g = BandGains[static_cast<size_t>(band)]->Processing();
  if (std::fabs(g) >= 1e-10) zkernel::Scale(output, output, n, static_cast<float>(std::exp(g * kDecibelToLn)));
}

void ZBandSplitter::FinishBand(int32_t band, float* const* outputs, int32_t n) {
  for (int32_t c = 0; c < ChannelCount; ++c) FinishBandChannel(band, outputs[band * BusChannelStride + c], n);
}

// Channel by channel, band 0 first: the analog bands follow from the
// remainder each leaves for the next. Band 0 goes to a scratch block when
// its output is the input, and is copied out after the last band.
void ZBandSplitter::ProcessFrequency(float* const* inputs, float* const* outputs, int32_t n) {
  const bool fir = EffectiveMode != kAnalog;
  const int32_t channels = std::min(ChannelCount, static_cast<int32_t>(IIRStates.size()));
  if (!fir && channels == 2 && outputs[0] != inputs[1] && outputs[1] != inputs[0]) {
    ProcessAnalogStereo(inputs, outputs, n);
    return;
  }
  ZBlockScratch<1> scratch(n);
  float* bands[kMaxSlots];
  // The first-order analog split may write band 0 over its input.
  const bool inPlace = !fir && IIRCrossover.Slope() < 2;
  for (int32_t c = 0; c < channels; ++c) {
    const float* in = inputs[c];
    const bool aliased = outputs[c] == in && !inPlace;
    ZFFTFilterStates* states = fir ? fir_->states[static_cast<size_t>(c)].get() : nullptr;
    if (fir && states->Count() != fir_->bank.BandCount()) continue;  // sized at set-up; never here
    for (int32_t i = 0; i < BandCount; ++i)
      bands[i] = i == 0 && aliased ? scratch[0] : outputs[i * BusChannelStride + c];
    if (fir) {
      for (int32_t i = 0; i < BandCount; ++i) fir_->bank.Band(i).Process((*states)[i], in, bands[i], n);
    } else {
      IIRCrossover.ProcessBandsChained(*IIRStates[static_cast<size_t>(c)], in, bands, n);
    }
    for (int32_t i = 1; i < BandCount; ++i) FinishBandChannel(i, bands[i], n);
    if (aliased) zvec::Copy(scratch[0], outputs[c], n);
    FinishBandChannel(0, outputs[c], n);
  }
}

// Cost: the bands of both channels in one call (at the first-order slopes
// one loop over the block for every split and channel, which writes band 0
// over the input where the host shares them; for the product's five bands
// about two thirds of the band-by-band loops); one more scratch block on
// the stack at the other slopes. The band blocks are gathered column by
// column and a block whose every band is left as it is (the usual one)
// only copies band 0 out where it went to the scratch block: about 280
// instructions around the split at five bands, where a test per band and
// channel and the gathering with a product per band took about 360.
void ZBandSplitter::ProcessAnalogStereo(float* const* inputs, float* const* outputs, int32_t n) {
  ZBlockScratch<2> scratch(n);
  float* bands[2][kMaxSlots];
  const bool inPlace = IIRCrossover.Slope() < 2;
  const int32_t count = BandCount;
  const int32_t stride = BusChannelStride;
  // Both channels' columns in one pass over the bands.
  float* const* column = outputs;
  for (int32_t i = 0; i < count; ++i, column += stride) {
    bands[0][i] = column[0];
    bands[1][i] = column[1];
  }
  for (int32_t c = 0; c < 2; ++c)
    if (outputs[c] == inputs[c] && !inPlace) bands[c][0] = scratch[c];
  IIRCrossover.ProcessBandsChainedTwoChannels(*IIRStates[0], *IIRStates[1], inputs[0], inputs[1], bands[0], bands[1],
                                              n);
  // FinishBandChannel's own tests, taken once for both channels: a band
  // neither muted nor away from 0 dB (most of them) is left as it is.
  bool finishing[kMaxSlots];
  bool anyFinishing = false;
  for (int32_t i = 0; i < count; ++i) {
    finishing[i] = BandAltered(i);
    anyFinishing = anyFinishing || finishing[i];
  }
  for (int32_t c = 0; c < 2; ++c) {
    if (anyFinishing) {
      for (int32_t i = 1; i < count; ++i)
        if (finishing[i]) FinishBandChannel(i, bands[c][i], n);
    }
    if (bands[c][0] != outputs[c]) zvec::Copy(bands[c][0], outputs[c], n);
    if (finishing[0]) FinishBandChannel(0, outputs[c], n);
  }
}

// Bands from the top down, so that band 0, which may write over the
// input, comes last.
void ZBandSplitter::ProcessLevel(float* const* inputs, float* const* outputs, int32_t n) {
  const ZBlockRamp ramp = levelRamp_.Take(LevelValue.Processing(), n);
  const bool constant = ramp.step == 0.0f;
  ZBlockScratch<2> scratch(n);
  float* level = scratch[0];
  float* gain = scratch[1];
  float e = 0.0f;
  if (constant) {
    const float x = static_cast<float>(LevelValue.Processing());
    e = static_cast<float>(8.685889638065037 * std::log(std::max(x * x, 1e-4f)));
  } else {
    zkernel::FillRamp(level, n, ramp.start, ramp.step);
    zvec::Square(level, n);
    zvec::ThresholdBelow(1e-4f, level, n);
    zvec::Log(level, n);
    zkernel::Scale(level, level, n, 8.685889f);
  }
  for (int32_t i = BandCount - 1; i >= 0; --i) {
    if (MuteFlags[static_cast<size_t>(i)] != 0) {
      FinishBand(i, outputs, n);
      continue;
    }
    if (constant) {
      const double g = LevelBandGain(LevelEdges, i, BandCount, e);
      const float factor = static_cast<float>(std::exp(kDecibelToLn * static_cast<float>(g)));
      for (int32_t c = 0; c < ChannelCount; ++c)
        zkernel::Scale(outputs[i * BusChannelStride + c], inputs[c], n, factor);
    } else {
      for (int32_t t = 0; t < n; ++t) gain[t] = static_cast<float>(LevelBandGain(LevelEdges, i, BandCount, level[t]));
      zkernel::Scale(gain, gain, n, static_cast<float>(kDecibelToLn));
      zvec::Exp(gain, n);
      for (int32_t c = 0; c < ChannelCount; ++c) zvec::Multiply(inputs[c], gain, outputs[i * BusChannelStride + c], n);
    }
    FinishBand(i, outputs, n);
  }
}

// Bands from the top down (band 0 may write over the input). A band whose
// weights changed cross-fades from the old weights over this block.
void ZBandSplitter::ProcessStereo(float* const* inputs, float* const* outputs, int32_t n) {
  const bool midSide = EffectiveMode == kMidSide;
  const float share = static_cast<float>(1.0 / BandCount);
  ZBlockScratch<2> scratch(n);
  float* mid = scratch[0];
  float* side = scratch[1];
  if (midSide) {
    zvec::Add(inputs[0], inputs[1], mid, n);
    zvec::Subtract(inputs[0], inputs[1], side, n);
  }
  ZPanoramaCrossover& w = StereoSplitter;
  for (int32_t i = BandCount - 1; i >= 0; --i) {
    float* const* out = outputs + i * BusChannelStride;
    if (MuteFlags[static_cast<size_t>(i)] != 0) {
      FinishBand(i, outputs, n);
      continue;
    }
    const size_t k = static_cast<size_t>(i);
    double a0 = w.A[k], b0 = w.B[k], da = 0.0, db = 0.0;
    if (w.WeightsChanged[k] != 0) {
      a0 = w.PreviousA[k];
      b0 = w.PreviousB[k];
      da = (w.A[k] - a0) / n;
      db = (w.B[k] - b0) / n;
      w.WeightsChanged[k] = 0;
    }
    if (midSide) {
      // left = a M + b S, right = a M - b S
      zkernel::WeightedSumRamped(out[0], mid, side, n, a0, da, b0, db);
      zkernel::WeightedSumRamped(out[1], mid, side, n, a0, da, -b0, -db);
    } else {
      zkernel::MultiplyByRamp(out[0], inputs[0], n, a0, da);
      zkernel::MultiplyByRamp(out[1], inputs[1], n, b0, db);
    }
    for (int32_t c = 2; c < ChannelCount; ++c) zkernel::Scale(out[c], inputs[c], n, share);
    FinishBand(i, outputs, n);
  }
}

// Band 0 analyses the block and forms every band; the others copy theirs
// out unless muted.
void ZBandSplitter::ProcessSpectral(float* const* inputs, float* const* outputs, int32_t n) {
  for (int32_t i = 0; i < BandCount; ++i) {
    if (i == 0 || MuteFlags[static_cast<size_t>(i)] == 0)
      spectral_->ProcessBand(i, inputs, outputs + i * BusChannelStride, n);
    FinishBand(i, outputs, n);
  }
}
