#include "analysis/ZSideChainEqBase.h"

#include <cmath>

#include "core/ZKeywordTable.h"
#include "core/ZLock.h"
#include "dsp/ZFilterButterworth.h"
#include "params/ZListParameter.h"
#include "params/ZLogHertzValue.h"

namespace {

// Cut filters: off outside 21 .. 19999 Hz and above 0.499 of the rate.
constexpr double kLowCutLowestHz = 21.0;
constexpr double kHighCutHighestHz = 19999.0;
constexpr double kCutRateLimit = 0.499;
constexpr double kOnePoleQ = 0.7071067811865476;

// Band design.
constexpr double kLowestBandHz = 20.0;
constexpr double kStopGain = 0.001;       // the harmonic series ends below this gain
constexpr double kSemitoneLn = 0.057762265046662105;  // ln(2) / 12
constexpr double kFoldFromHz = 22050.0;   // parallel series fold into 32 .. 64 Hz
constexpr double kFoldStopHz = 10.0;      // ... and end when back near the base

constexpr int32_t kOnePoleLowPass = static_cast<int32_t>(ZFilterSectionType::OnePoleLowPass);
constexpr int32_t kOnePoleHighPass = static_cast<int32_t>(ZFilterSectionType::OnePoleHighPass);
constexpr int32_t kLowPass = static_cast<int32_t>(ZFilterSectionType::LowPass);
constexpr int32_t kHighPass = static_cast<int32_t>(ZFilterSectionType::HighPass);
constexpr int32_t kLastFilterType = static_cast<int32_t>(ZFilterSectionType::AllPass);

const char* const kHighPassSlopes[ZSideChainEqBase::kSlopeCount] = {
    "Off", "HP 6", "HP 12", "HP 24", "HP 36", "HP 48", "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
const char* const kLowPassSlopes[ZSideChainEqBase::kSlopeCount] = {
    "Off", "LP 6", "LP 12", "LP 24", "LP 36", "LP 48", "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};

int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

int32_t SlopeOf(const ZListParameter* slope) {
  return ClampInt(slope ? slope->Get() : ZSideChainEqBase::kDefaultSlope, 0, ZSideChainEqBase::kSlopeCount - 1);
}

// Slope 1: one one-pole section; slope s >= 2: s - 1 Butterworth sections
// of order 2(s - 1), the highest quality first.
void DesignCut(ZFilterCascade<ZSideChainEqBase::kCutSections>& cut, int32_t slope, int32_t onePoleType,
               int32_t biquadType, double frequency, double rate) {
  cut.Count = 0;
  if (slope == 1) {
    cut.Sections[0].Design(onePoleType, 0.0, frequency, rate, kOnePoleQ);
    cut.Count = 1;
  } else if (slope >= 2) {
    const ZButterworthRow& row = ButterworthSectionTable[slope - 2];
    for (int32_t k = 0; k < row.sections; ++k) cut.Sections[k].Design(biquadType, 0.0, frequency, rate, row.q[k]);
    cut.Count = row.sections;
  }
}

std::unique_ptr<ZLogHertzValue> MakeCutFrequency(double defaultX) {
  const ZValueReference reference(defaultX);
  return std::make_unique<ZLogHertzValue>(reference, ZSideChainEqBase::kMinX, ZSideChainEqBase::kMaxX);
}

std::unique_ptr<ZListParameter> MakeCutSlope(const char* name, const char* const* items) {
  auto slope = std::make_unique<ZListParameter>();
  slope->InitList(nullptr, ZString(name), ZString("~"), ZString(), ZSideChainEqBase::kDefaultSlope);
  slope->Value().SetItems(items, ZSideChainEqBase::kSlopeCount);
  return slope;
}

// The next record of the list at `count`, with the band's channel bytes;
// the list grows by one record when it has no record there (within its
// storage). A reused record keeps nothing of its last design: Design
// writes every value but those the one-pole types leave, cleared here.
inline ZEqSection& AppendSection(ZSectionList& sections, int32_t& count, const ZEqBand& band) {
  if (count >= sections.Count()) sections.SetCount(count + 1, false);
  ZEqSection& record = sections[count++];
  ZFilterSection& s = record.Section;
  s.gain = s.cosOmega = s.alpha = 0.0;
  s.pairable = 0;
  record.Left = band.L ? 1 : 0;
  record.Right = band.R ? 1 : 0;
  return record;
}

// What a band's listener hears of a pass band: the complementary type.
int32_t ComplementOf(int32_t type) {
  static constexpr int32_t kComplement[] = {kHighPass, kLowPass, kOnePoleHighPass, kOnePoleLowPass,
                                            static_cast<int32_t>(ZFilterSectionType::BandPass)};
  return kComplement[type - kLowPass];
}

}  // namespace

ZSideChainEqBase::ZSideChainEqBase()
    : HighPassFrequency(MakeCutFrequency(kMinX)),
      LowPassFrequency(MakeCutFrequency(kMaxX)),
      HighPassSlope(MakeCutSlope("HighPassType", kHighPassSlopes)),
      LowPassSlope(MakeCutSlope("LowPassType", kLowPassSlopes)) {
  Bands.MinX = kMinX;
  Bands.MaxX = kMaxX;
  Bands.MinY = kMinY;
  Bands.MaxY = kMaxY;
  ReserveSections();
}

ZSideChainEqBase::~ZSideChainEqBase() = default;

const char* const* ZSideChainEqBase::HighPassSlopeItems() { return kHighPassSlopes; }
const char* const* ZSideChainEqBase::LowPassSlopeItems() { return kLowPassSlopes; }

const ZKeywordTable& ZSideChainEqBase::HighPassSlopeNames() {
  static const ZKeywordTable table(kHighPassSlopes);
  return table;
}

const ZKeywordTable& ZSideChainEqBase::LowPassSlopeNames() {
  static const ZKeywordTable table(kLowPassSlopes);
  return table;
}

void ZSideChainEqBase::ReserveSections() { Sections.Reserve(bandCount_ * kSectionsPerBand + 1); }

void ZSideChainEqBase::SetBandCount(int32_t count) {
  ZLockGuard guard(Lock);
  bandCount_ = count < 0 ? 0 : count;
  ReserveSections();
}

void ZSideChainEqBase::SetSampleRate(int32_t channels, double rate) {
  ZLockGuard guard(Lock);
  SampleRate = rate;
  ChannelCount = channels;
  for (int32_t i = 0; i < Bands.Count(); ++i) Bands[i].CopyToCurrent();
  ReserveSections();
  NeedsUpdate.store(true);
}

void ZSideChainEqBase::Update() {
  UpdateCutFilters();
  MarkChanged();
}

void ZSideChainEqBase::UpdateCutFilters() {
  LowCutActive = false;
  HighCutActive = false;
  LowCut.Count = 0;
  HighCut.Count = 0;
  if (IsListeningToBand() || ListenBandPass) return;
  const double limit = kCutRateLimit * SampleRate;
  if (HighPassFrequency) {
    const double f = ZPowerOfTen(HighPassFrequency->Value());
    if (f >= kLowCutLowestHz && limit >= f) {
      LowCutActive = true;
      DesignCut(LowCut, SlopeOf(HighPassSlope.get()), kOnePoleHighPass, kHighPass, f, SampleRate);
    }
  }
  if (LowPassFrequency) {
    const double f = ZPowerOfTen(LowPassFrequency->Value());
    if (f <= kHighCutHighestHz && limit >= f) {
      HighCutActive = true;
      DesignCut(HighCut, SlopeOf(LowPassSlope.get()), kOnePoleLowPass, kLowPass, f, SampleRate);
    }
  }
}

void ZSideChainEqBase::ResetChannelState(ZEqualizerCore& core) {
  for (ZFilterSectionState& state : core.Sections) state = ZFilterSectionState{};
  for (ZFilterSectionState& state : core.LowCut) state = ZFilterSectionState{};
  for (ZFilterSectionState& state : core.HighCut) state = ZFilterSectionState{};
}

void ZSideChainEqBase::NotifyChanged() {
  if (!GraphChanged.exchange(false)) return;
  if (Listener != nullptr) Listener->Invalidate();
}

bool ZSideChainEqBase::PostChanged(ZPendingEventList& list) {
  if (!changePending_.exchange(false, std::memory_order_acq_rel)) return false;
  ZSideChainEqChange change{nullptr, this};
  return Changed.ExecuteDeferred(&list, &change);
}

// Cost: one Design per appended section (a few transcendental functions),
// one exp or pow per harmonic step; no allocation within the reserved
// storage.
void ZSideChainEqBase::DesignBand(const ZEqBand& band, ZSectionList& sections, int32_t& count, float gainScale) {
  const int32_t type = band.Type;
  int32_t n = 0;
  if (type > 3 && type <= kLastFilterType) {
    n = ClampInt(band.Order, 0, kMaxOrder) + 1;
  } else if (IsEqShelfOrBell(type)) {
    n = ClampInt(band.HarmonicsMaxCount, 0, ZEqBand::kHarmonics) + 1;
  }
  if (n == 0) return;

  double q = ZEqBand::QualityOfWidth(band.CurrentWidth);
  const double nyquist = 0.5 * SampleRate;
  double f0 = ZPowerOfTen(band.CurrentX) * FrequencyScale;
  if (f0 > nyquist - 1.0) f0 = nyquist - 1.0;
  if (f0 < kLowestBandHz) f0 = kLowestBandHz;
  double g = gainScale * band.CurrentY;

  if (IsListeningToBand()) {
    if (type >= kLowPass && type <= static_cast<int32_t>(ZFilterSectionType::BandPass)) {
      const int32_t complement = ComplementOf(type);
      for (int32_t i = 0; i < n; ++i)
        AppendSection(sections, count, band).Section.Design(complement, std::fabs(g), f0, SampleRate, q);
      return;
    }
    // The band's own contribution H - 1, from a section whose gain adds
    // the direct path: y = b0 x + b1 x1 + b2 x2 + p1 y1 + p2 y2 minus x.
    ZFilterSection& s = AppendSection(sections, count, band).Section;
    s.Design(type, std::fabs(20.0 * std::log10(1.0 + ZPowerOfTen(g / 20.0))), f0, SampleRate, q);
    s.b0 -= 1.0;
    s.b1 += s.p1;
    s.b2 += s.p2;
    return;
  }

  const bool serial = !ParallelAllowed || ParallelMode == 0;
  const bool octaves = std::fabs(band.HarmonicsSemitones - 12.0) < 1e-10;
  double f = f0;
  for (int32_t i = 0; i < n; ++i) {
    if (i == 0 || band.HarmonicOn[i - 1]) AppendSection(sections, count, band).Section.Design(type, g, f, SampleRate, q);
    if (!IsEqShelfOrBell(type)) continue;
    g *= band.HarmonicsDepth;
    if (std::fabs(g) < kStopGain) break;
    if (!band.HarmonicsLinear) {
      f = octaves ? 2.0 * f : f * std::exp(band.HarmonicsSemitones * kSemitoneLn);
    } else {
      const double multiple = static_cast<double>(i + 2);
      f = octaves ? multiple * f0 : f0 * std::pow(multiple, 0.5 * std::exp2(band.HarmonicsSemitones / 12.0));
      q = 0.9 * q + 2.0;
    }
    if (!serial && f >= kFoldFromHz) {
      const double octave = std::log2(f);
      f = std::exp2(5.0 + (octave - std::floor(octave)));
      if (std::fabs(f - f0) < kFoldStopHz) break;
    }
    // Serial series end at Nyquist; a parallel one folded below 22050 Hz
    // ends there too, as no section can be designed above it.
    if (f >= nyquist) break;
  }
}
