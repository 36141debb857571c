/*
 * Combines a modulator signal into a carrier in place, channel by channel, by making a result for
 * the current mode and blending it in under a dry/wet weight. Reserve must run first, since it
 * sizes the rings, filter states and windows that the other calls index; Init then selects a mode
 * and clears the state it uses. Process cuts a block into chunks, lets the mode fill a scratch
 * buffer from both signals and hands it to MixDryWet, which writes the output. State kept per
 * channel carries delays, filters and crossing detection over chunk and block borders.
 */
#include "modules/mixer/ZSignalMerger.h"

#include <algorithm>
#include <cmath>

#include "core/ZArray.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "dsp/ZDspConstants.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorLimit.h"
#include "platform/vector/ZVectorStats.h"

namespace {

// 200 / 44100: the longest convolution window is 200 samples at 44.1 kHz.
constexpr double kWindowPerHertz = 0.0045351473922902496;

// The section indices of the two chains of the Hilbert pair.
constexpr int32_t kChainA[4] = {1, 3, 5, 7};
constexpr int32_t kChainB[4] = {0, 2, 4, 6};

// Runs one signal through four sections in series: the first reads the input, the others work in
// place on the output. The two chains use disjoint sections, so both can share one state object,
// but each must see every sample exactly once.
void RunChain(ZAllPassPairBank& bank, ZAllPassPairState& state, const int32_t (&chain)[4], const float* in,
              float* out, int32_t n) {
  zkernel::ProcessFilterSectionFloat(&bank.sections[chain[0]], &state.sections[chain[0]], in, out, n);
  for (int32_t k = 1; k < 4; ++k)
    zkernel::ProcessFilterSectionFloat(&bank.sections[chain[k]], &state.sections[chain[k]], out, out, n);
}

}  // namespace

// The bank is designed once and then only read by Shift; what changes per channel and per signal
// lives in the separate states.
ZSignalMerger::ZSignalMerger() { ZAllPassPairBank::Design(hilbert_, 0); }

void ZSignalMerger::Reserve(int32_t channels, double rate, int32_t delaySamples, bool sinc) {
  // The same channel count keeps its rings and lines (a state load sets
  // every module up again at the same rate): each is zeroed and sized as a
  // new one would be, without freeing and allocating their storage.
  const bool sameChannels = rings_ != nullptr && std::max(channels, 0) == channels_;
  channels_ = std::max(channels, 0);
  rate_ = rate;
  delay_ = std::max(delaySamples, 0);
  sinc_ = sinc;
  const size_t k = static_cast<size_t>(channels_);

  const int32_t taps = sinc_ ? kSincTaps : kCubicTaps;
  if (!sameChannels) rings_ = std::make_unique<ZFractionalDelayRing[]>(k);
  for (int32_t c = 0; c < channels_; ++c) {
    // The power of two above max(2d, 1) + taps - 1.
    rings_[c].Resize(std::max(2 * delay_, 1) + taps);
    // Must follow Resize, as it is derived from the new Size. With d = 441 and the cubic read, 882
    // + 5 gives a ring of 1024 and an offset of 2 + 1024 - 5 = 1021.
    rings_[c].BaseOffset = taps / 2 + rings_[c].Size - taps;
  }

  carrierStates_.assign(k, ZAllPassPairState{});
  modulatorStates_.assign(k, ZAllPassPairState{});

  // The window length at depth 1, and the upper limit in Convolve: at 48000 Hz, 217.69 truncates
  // to 217, giving 218 samples.
  convolutionCapacity_ = static_cast<int32_t>(std::trunc(kWindowPerHertz * rate_)) + 1;
  if (!sameChannels) {
    envelopeRings_ = std::make_unique<ZDelayLine[]>(k);
    carrierRings_ = std::make_unique<ZDelayLine[]>(k);
  }
  const int32_t room = zarray::TargetCapacity(std::max(convolutionCapacity_, 1), 0);
  for (int32_t c = 0; c < channels_; ++c) {
    for (ZDelayLine* line : {&envelopeRings_[c], &carrierRings_[c]}) {
      if (line->Capacity() == room) {
        // Storage of this very room: one zeroed sample, as below, and the
        // rest is zeroed by whatever length the window grows to.
        line->Restart();
        line->SetLength(1);
        continue;
      }
      line->Release();
      line->SetLength(convolutionCapacity_);  // the storage, kept from now on
      line->Clear();
      line->SetLength(1);
    }
  }

  previousCarrier_.assign(k, 0.0f);
  previousModulator_.assign(k, 0.0f);
  syncCount_.assign(k, 0.0);
  syncPosition_.assign(k, 0.0);
  (void)SincKernelTable();  // built here rather than on the audio thread
  // Any earlier mode is dropped here, so Init has to be called again before Process does more than
  // a plain mix.
  mode_ = kMix;
}

void ZSignalMerger::Init(int32_t mode) {
  mode_ = mode;
  switch (mode) {
    case kSync:
      std::fill(previousCarrier_.begin(), previousCarrier_.end(), 0.0f);
      std::fill(previousModulator_.begin(), previousModulator_.end(), 0.0f);
      std::fill(syncCount_.begin(), syncCount_.end(), 0.0);
      std::fill(syncPosition_.begin(), syncPosition_.end(), 0.0);
      [[fallthrough]];
    // Sync falls through to here because it uses the same rings, which may still hold carrier
    // samples from a delay mode while it stores the modulator.
    case kFrequencyModulation:
    case kFrequencyModulationAbs:
      for (int32_t c = 0; c < channels_; ++c) {
        zvec::Zero(rings_[c].Buffer.Data(), rings_[c].Size);
        rings_[c].WriteIndex = 0;
      }
      break;
    case kFrequencyShift:
      std::fill(carrierStates_.begin(), carrierStates_.end(), ZAllPassPairState{});
      std::fill(modulatorStates_.begin(), modulatorStates_.end(), ZAllPassPairState{});
      break;
    case kConvolution:
      // Both windows start empty, so they stay aligned sample for sample.
      for (int32_t c = 0; c < channels_; ++c) {
        for (ZDelayLine* line : {&envelopeRings_[c], &carrierRings_[c]}) {
          line->Clear();
          // A length of one is only the starting point; Convolve sets the real window at its next
          // chunk.
          line->SetLength(1);
        }
      }
      break;
    // Ring modulation and maximization work sample by sample and keep no state to clear.
    default:
      break;
  }
}

void ZSignalMerger::MixDryWet(const float* src, float* dst, int32_t n, double start, double step, bool ramping) {
  if (ramping) {
    // fmin and fmax rather than compares, so the loop vectorises.
    for (int32_t i = 0; i < n; ++i) {
      const double w = start + i * step;
      const double a = std::fmin(2.0 - std::fabs(w), 1.0);
      const double b = std::fmax(-1.0, std::fmin(w, 1.0));
      dst[i] = dst[i] * static_cast<float>(a) + src[i] * static_cast<float>(b);
    }
    return;
  }
  const double w = start;
  if (std::fabs(w) < zdsp::kTiny) return;
  if (std::fabs(w - 1.0) < zdsp::kTiny) {
    zkernel::AddInPlace(dst, src, n);
    return;
  }
  if (std::fabs(w - 2.0) < zdsp::kTiny) {
    zvec::Copy(src, dst, n);
    return;
  }
  // Up to |w| = 1 the output keeps full weight and only src scales; beyond that the output fades.
  // For w = 0.5 the weights are 1 and 0.5, for w = 1.5 they are 0.5 and 1, for w = -2 they are 0
  // and -1.
  const double a = std::min(2.0 - std::fabs(w), 1.0);
  const double b = std::max(-1.0, std::min(w, 1.0));
  if (std::fabs(a - 1.0) >= zdsp::kTiny) zkernel::Scale(dst, dst, n, static_cast<float>(a));
  zkernel::AddScaled(dst, src, n, static_cast<float>(b));
}

template <float (*Read)(const ZFractionalDelayRing&, double)>
void ZSignalMerger::ModulateDelay(int32_t c, float* m, const float* carrier, float* r, int32_t L, double g0,
                                  double dg, bool abs) {
  ZFractionalDelayRing& ring = rings_[c];
  float* buffer = ring.Buffer.Data();
  const int32_t mask = ring.Size - 1;
  const double d = delay_;
  const double oldest = -2.0 * d;
  // Keeps x between -2gd and 0, so for g from 0 to 1 the read stays within the ring's history. The
  // caller's modulator buffer is changed.
  if (!abs) zkernel::ClampRange(m, m, L, -1.0f, 1.0f);
  for (int32_t i = 0; i < L; ++i) {
    // Writing before reading makes x = 0 refer to the newest sample, apart from the ring's base
    // delay.
    buffer[ring.WriteIndex] = carrier[i];
    ring.WriteIndex = (ring.WriteIndex + 1) & mask;
    const double g = g0 + i * dg;
    double x;
    if (abs) {
      // Limited to the ring's history: beyond -2d the read would wrap onto
      // the newest samples.
      x = std::max(-std::fabs(static_cast<double>(m[i])) * g * 2.0 * d, oldest);
    } else {
      // A silent modulator rests at the middle of the sweep: with g = 1 and d = 441, m = 1, 0 and
      // -1 give x = 0, -441 and -882.
      const double depth = g * d;
      x = m[i] * depth - depth;
    }
    r[i] = Read(ring, x);
  }
}

// L must not exceed kChunk, the size of the four stack buffers.
void ZSignalMerger::Shift(int32_t c, const float* m, const float* carrier, float* r, int32_t L) {
  alignas(32) float ca[kChunk];
  alignas(32) float cb[kChunk];
  alignas(32) float ma[kChunk];
  alignas(32) float mb[kChunk];
  RunChain(hilbert_, carrierStates_[static_cast<size_t>(c)], kChainA, carrier, ca, L);
  RunChain(hilbert_, carrierStates_[static_cast<size_t>(c)], kChainB, carrier, cb, L);
  RunChain(hilbert_, modulatorStates_[static_cast<size_t>(c)], kChainA, m, ma, L);
  RunChain(hilbert_, modulatorStates_[static_cast<size_t>(c)], kChainB, m, mb, L);
  // This pass overwrites r and the next adds to it, so their order matters.
  zvec::Multiply(ca, mb, r, L);
  zvec::AddProduct(cb, ma, r, L);
}

// The depth is read once per chunk, so under a ramp the window length moves in steps. At 48000 Hz
// and g = 0.5, 108.84 truncates to 108, w is 109, its root truncates to 10 and k is 0.1. A depth
// of zero or less gives w = 1 and r = |m| c.
void ZSignalMerger::Convolve(int32_t c, const float* m, const float* carrier, float* r, int32_t L, double g0) {
  const double whole = std::trunc(std::max(g0, 0.0) * kWindowPerHertz * rate_);
  const int32_t w = std::clamp(static_cast<int32_t>(whole) + 1, 1, convolutionCapacity_);
  const float k = static_cast<float>(1.0 / std::trunc(std::sqrt(static_cast<double>(w))));
  ZDelayLine& envelope = envelopeRings_[c];
  ZDelayLine& carried = carrierRings_[c];
  // Within the reserved storage: no allocation.
  envelope.SetLength(w);
  carried.SetLength(w);
  for (int32_t i = 0; i < L; ++i) {
    // Local copies, because the delay lines take a writable pointer and the carrier must stay
    // intact for the dry/wet mix.
    float a = std::fabs(m[i]);
    float x = carrier[i];
    envelope.Process(&a, 1);
    carried.Process(&x, 1);
    r[i] = zvec::Dot(envelope.Data(), carried.Data(), w) * k;
  }
}

void ZSignalMerger::Sync(int32_t c, const float* m, const float* carrier, float* r, int32_t L) {
  const size_t s = static_cast<size_t>(c);
  ZFractionalDelayRing& ring = rings_[c];
  float* buffer = ring.Buffer.Data();
  const int32_t mask = ring.Size - 1;
  const double oldest = -2.0 * delay_;
  float cp = previousCarrier_[s];
  float mp = previousModulator_[s];
  double count = syncCount_[s];
  double position = syncPosition_[s];
  for (int32_t i = 0; i < L; ++i) {
    // Tested before the carrier, so when both signals rise on the same sample the position becomes
    // 0, the newest sample.
    if (mp < 0.0f && m[i] >= 0.0f) count = 0.0;  // the modulator rose through zero
    if (cp < 0.0f && carrier[i] >= 0.0f)
      position = std::max(count, oldest);  // the carrier rose through zero: restart
    else
      count -= 1.0;
    // The position stays fixed between carrier crossings while the ring moves on, so the read
    // plays the modulator forward at normal speed.
    buffer[ring.WriteIndex] = m[i];
    ring.WriteIndex = (ring.WriteIndex + 1) & mask;
    r[i] = ReadCubic(ring, position);
    mp = m[i];
    cp = carrier[i];
  }
  // Stored back so that a zero crossing between two chunks is still seen.
  previousCarrier_[s] = cp;
  previousModulator_[s] = mp;
  syncCount_[s] = count;
  syncPosition_[s] = position;
}

void ZSignalMerger::Process(float* const* modulator, float* const* carrier, int32_t n, double wetStart,
                            double wetStep, bool wetRamping, double depthStart, double depthStep, bool depthRamping) {
  if (n <= 0) return;
  if (mode_ <= kMix || mode_ >= kModeCount) {
    // The plain mix needs no scratch buffer, so the whole block goes through in one pass.
    for (int32_t c = 0; c < channels_; ++c) MixDryWet(modulator[c], carrier[c], n, wetStart, wetStep, wetRamping);
    return;
  }
  // Zero steps keep the starts unchanged when they are advanced after each chunk.
  const double wetDelta = wetRamping ? wetStep : 0.0;
  const double depthDelta = depthRamping ? depthStep : 0.0;
  alignas(32) float r[kChunk];
  for (int32_t offset = 0; offset < n;) {
    const int32_t L = std::min(n - offset, kChunk);
    for (int32_t c = 0; c < channels_; ++c) {
      float* m = modulator[c] + offset;
      const float* x = carrier[c] + offset;
      switch (mode_) {
        case kFrequencyModulation:
        case kFrequencyModulationAbs:
          if (sinc_)
            ModulateDelay<ReadSinc>(c, m, x, r, L, depthStart, depthDelta, mode_ == kFrequencyModulationAbs);
          else
            ModulateDelay<ReadCubic>(c, m, x, r, L, depthStart, depthDelta, mode_ == kFrequencyModulationAbs);
          break;
        case kRingModulation:
          zvec::Multiply(x, m, r, L);
          break;
        case kFrequencyShift:
          Shift(c, m, x, r, L);
          break;
        case kMaximization:
          zvec::MaxEach(x, m, r, L);
          break;
        case kConvolution:
          Convolve(c, m, x, r, L, depthStart);
          break;
        // Only kSync arrives here, as modes out of range returned above.
        default:
          Sync(c, m, x, r, L);
          break;
      }
      // The carrier is overwritten only now, after the mode has read it. The result is made even
      // at a weight of 0, which keeps the mode's state up to date.
      MixDryWet(r, carrier[c] + offset, L, wetStart, wetDelta, wetRamping);
    }
    offset += L;
    // Advanced after the channel loop so all channels share one ramp: a start of 0 with a step of
    // 0.0001 begins the second chunk at 0.1024.
    wetStart += L * wetDelta;
    depthStart += L * depthDelta;
  }
}
