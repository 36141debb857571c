#include "analysis/ZSideChainFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ZLock.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

const ZHashedName kEnabledKey("EnabledSideChain");
const ZHashedName kMinimumKey("SideChainMinF");
const ZHashedName kMaximumKey("SideChainMaxF");
const ZHashedName kResonanceKey("SideChainResonance");
const ZHashedName kMaxQKey("SideChainMaxQ");
const ZHashedName kGainKey("SideChainGain");
const ZHashedName kPsychoAcousticKey("DynamicsPsychoAcousticPrefiltering");
const ZHashedName kItu1770Key("DynamicsPsychoAcousticPrefilteringITU1770");
const ZHashedName kThreePhaseKey("ThreePhaseFiltering");
const ZHashedName kEqEnabledKey("SideChainEqEnabled");
const ZString kEqName("SideChainEq");

// The psycho-acoustic weighting, frequencies as log10 Hz.
struct PreFilterRow {
  double q;
  ZFilterSectionType type;
  double x;
  double gainDb;
};
constexpr PreFilterRow kPsychoAcousticPrefilter[4] = {
    {0.273167, ZFilterSectionType::HighPass, 1.973123, 0.0},       // ~94 Hz
    {0.457839, ZFilterSectionType::LowShelf, 1.347759, -17.494531},  // ~22.3 Hz
    {2.248291, ZFilterSectionType::Peak, 3.137128, -3.0},          // ~1371 Hz
    {0.41, ZFilterSectionType::HighShelf, 3.805944, 13.152},       // ~6397 Hz
};

// The K-weighting's high-pass gain correction: unit gain in its pass band.
constexpr double kKWeightingHighPassScale = 1.0049859725991726;

// Band limits: a frequency within 1 Hz of its default is off, so is one
// above 0.499 of the rate.
constexpr double kLimitTolerance = 1.0;
constexpr double kLimitRate = 0.499;
constexpr double kGainTolerance = 1e-10;

// Rectifier: four full-wave rectifiers 45 degrees apart, averaged.
constexpr float kRectifierRotation = 0.70710677f;
constexpr float kRectifierScale = 0.35355338f;
constexpr int32_t kRectifierChunk = 1024;

void MakeTransparent(ZFilterSection& s) {
  s.b0 = 1.0;
  s.b1 = s.b2 = s.p1 = s.p2 = 0.0;
  s.dirty = 1;
}

// A usable design value: a positive, finite number.
bool IsUsable(double v) { return std::isfinite(v) && v > 0.0; }

}  // namespace

ZSideChainFilter::ZSideChainFilter(void* owner) { Initialize(owner); }

ZSideChainFilter::~ZSideChainFilter() = default;

void ZSideChainFilter::Initialize(void* owner) {
  SetDefaults();
  equalizer.Owner = owner;
  equalizer.SetBandCount(kEqualizerBands);
  equalizer.ParallelMode = 0;
  equalizer.CreateBandParameters(ZString());
  equalizer.ResetBands(false);
  sampleRate = 0.0;
}

void ZSideChainFilter::SetDefaults() {
  enabled = false;
  minimumFrequency = kDefaultMinimumHz;
  maximumFrequency = kDefaultMaximumHz;
  resonance = kDefaultResonance;
  maxQ = kDefaultMaxQ;
  gain = 1.0;
  psychoAcoustic = false;
  itu1770 = false;
  threePhase = false;
  equalizerEnabled = false;
}

void ZSideChainFilter::Store(const ZStoreContext& context, bool withBandLimits) {
  StoreBool(context, kEnabledKey, enabled, false);
  if (withBandLimits) {
    StoreDouble(context, kMinimumKey, minimumFrequency, kDefaultMinimumHz);
    StoreDouble(context, kMaximumKey, maximumFrequency, kDefaultMaximumHz);
    StoreDouble(context, kResonanceKey, resonance, kDefaultResonance);
    StoreDouble(context, kMaxQKey, maxQ, kDefaultMaxQ);
    StoreDouble(context, kGainKey, gain, 1.0);
  }
  StoreBool(context, kPsychoAcousticKey, psychoAcoustic, false);
  StoreBool(context, kItu1770Key, itu1770, false);
  StoreBool(context, kThreePhaseKey, threePhase, false);
  StoreBool(context, kEqEnabledKey, equalizerEnabled, false);
  if (equalizerEnabled) equalizer.Store(context.Nested(context.node->ProvideSubItem(kEqName)));
}

void ZSideChainFilter::DesignPreFilter(double rate) {
  for (int32_t i = 0; i < preFilterCount; ++i) {
    const PreFilterRow& row = kPsychoAcousticPrefilter[i];
    const double f = std::pow(10.0, row.x);
    if (f > 0.5 * rate)
      MakeTransparent(preFilter[i]);
    else
      preFilter[i].Design(row.type, row.gainDb, f, rate, row.q);
  }
}

void ZSideChainFilter::DesignKWeighting(double rate) {
  kWeighting[0].Design(ZFilterSectionType::HighShelf, 4.0, 1501.5, rate, 0.7072);
  ZFilterSection& highPass = kWeighting[1];
  highPass.Design(ZFilterSectionType::HighPass, 0.0, 38.05, rate, 0.5);
  highPass.b0 *= kKWeightingHighPassScale;
  highPass.b1 *= kKWeightingHighPassScale;
  highPass.b2 *= kKWeightingHighPassScale;
}

void ZSideChainFilter::SetSampleRate(double rate) {
  sampleRate = rate;
  if (rate < 1.0) return;
  DesignPreFilter(rate);
  DesignKWeighting(rate);
  ZAllPassPairBank::Design(quadrature, 0);
  equalizer.SetSampleRate(1, rate);
  UpdateBandLimits(rate);
}

// A limit from a damaged or hand-edited document (0, negative or not a
// number) would design a diverging section: that section stays off.
void ZSideChainFilter::UpdateBandLimits(double rate) {
  sampleRate = rate;
  lowPassActive = false;
  highPassActive = false;
  if (!enabled) return;
  if (std::fabs(maximumFrequency - kDefaultMaximumHz) >= kLimitTolerance) {
    lowPassActive = maximumFrequency <= kLimitRate * rate && IsUsable(maximumFrequency) && IsUsable(resonance);
    if (lowPassActive) lowPass.Design(ZFilterSectionType::LowPass, 0.0, maximumFrequency, rate, resonance);
  }
  if (std::fabs(kDefaultMinimumHz - minimumFrequency) >= kLimitTolerance) {
    highPassActive = minimumFrequency <= kLimitRate * rate && IsUsable(minimumFrequency) && IsUsable(maxQ);
    if (highPassActive) highPass.Design(ZFilterSectionType::HighPass, 0.0, minimumFrequency, rate, maxQ);
  }
}

void ZSideChainFilter::ConfigureState(ZSideChainFilterState& state) const {
  if (!state.equalizer) state.equalizer = std::make_unique<ZSideChainEqState>();
  equalizer.PrepareState(*state.equalizer);
}

void ZSideChainFilter::ResetChannel(ZSideChainFilterState& state) {
  state.lowPass = {};
  state.highPass = {};
  std::fill(std::begin(state.preFilter), std::end(state.preFilter), ZFilterSectionState{});
  std::fill(std::begin(state.kWeighting), std::end(state.kWeighting), ZFilterSectionState{});
  state.quadrature = {};
  if (ZSideChainEqState* eq = state.equalizer.get()) equalizer.ResetChannelState(*eq);
}

void ZSideChainFilter::AfterLoad() { equalizer.Update(); }

bool ZSideChainFilter::IsActive() const {
  return psychoAcoustic || itu1770 || threePhase || lowPassActive || highPassActive || equalizerEnabled ||
         std::fabs(gain - 1.0) >= kGainTolerance;
}

void ZSideChainFilter::Process(ZSideChainFilterState& state, const float* input, float* output, int32_t count,
                               bool allowThreePhase) {
  if (count <= 0) return;
  const float* current = input;
  if (psychoAcoustic) {
    zkernel::ProcessFilterCascade(preFilter, state.preFilter, preFilterCount, current, output, count, true);
    current = output;
  }
  if (itu1770) {
    zkernel::ProcessFilterCascade(kWeighting, state.kWeighting, kWeightingCount, current, output, count, true);
    current = output;
  }
  if (lowPassActive) {
    zkernel::ProcessFilterSectionFloat(&lowPass, &state.lowPass, current, output, count);
    current = output;
  }
  if (highPassActive) {
    zkernel::ProcessFilterSectionFloat(&highPass, &state.highPass, current, output, count);
    current = output;
  }
  if (equalizerEnabled && state.equalizer) {
    // The design and its sections are shared with the user-interface
    // thread, which edits bands and redesigns under the equalizer's lock. A
    // block that finds it busy neither waits nor reads sections that may be
    // rewritten: it keeps the request for a later block and leaves its key
    // unequalized this once.
    ZLock* lock = equalizer.Lock;
    if (lock == nullptr || lock->Lock(false, 1, false)) {
      if (equalizer.NeedsUpdate.exchange(false)) equalizer.Update();
      equalizer.Process(0, *state.equalizer, current, output, count);
      current = output;
      if (lock != nullptr) lock->Unlock(1);
    } else {
      ++equalizerSkips;
    }
  }
  if (allowThreePhase && threePhase) {
    RunRectifier(state, current, output, count);
    current = output;
  }
  if (std::fabs(gain - 1.0) >= kGainTolerance) {
    const float g = static_cast<float>(gain);
    for (int32_t i = 0; i < count; ++i) output[i] = current[i] * g;
  } else if (current != output) {
    std::memcpy(output, current, static_cast<size_t>(count) * sizeof(float));
  }
}

// Chain A (odd sections) and chain B (even sections) stay about 90 degrees
// apart from 50 Hz to 15 kHz at 44.1 kHz; |A|, |B| and the two rotations by
// 45 degrees rectify at four phases, so a steady sine gives an almost flat
// envelope. Runs in chunks through stack buffers.
void ZSideChainFilter::RunRectifier(ZSideChainFilterState& state, const float* input, float* output,
                                    int32_t count) {
  alignas(32) float a[kRectifierChunk];
  alignas(32) float b[kRectifierChunk];
  ZFilterSection* sections = quadrature.sections;
  ZFilterSectionState* states = state.quadrature.sections;
  for (int32_t done = 0; done < count; done += kRectifierChunk) {
    const int32_t m = std::min(kRectifierChunk, count - done);
    const float* in = input + done;
    for (int32_t k = 1; k < ZAllPassPairBank::kSectionCount; k += 2) {
      zkernel::ProcessFilterSectionFloat(&sections[k], &states[k], k == 1 ? in : a, a, m);
    }
    for (int32_t k = 0; k < ZAllPassPairBank::kSectionCount; k += 2) {
      zkernel::ProcessFilterSectionFloat(&sections[k], &states[k], k == 0 ? in : b, b, m);
    }
    float* out = output + done;
    for (int32_t i = 0; i < m; ++i) {
      const float sum = std::fabs(kRectifierRotation * (a[i] + b[i]));
      const float difference = std::fabs(kRectifierRotation * (b[i] - a[i]));
      out[i] = (sum + difference + std::fabs(b[i]) + std::fabs(a[i])) * kRectifierScale;
    }
  }
}
