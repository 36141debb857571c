/*
 * Designs and exchanges the crossovers that split a signal into bands by IIR or FIR filters,
 * level, stereo position or spectrum. Set-up fixes the band count and sizes the storage for it.
 * Later, a settings change builds a replacement FIR bank or spectral crossover without holding the
 * processing lock, publishes it as standby and requests a reset. That reset, under the lock, moves
 * the standby into use and parks the old object as retired, and the next replacement published
 * frees it. The requested mode and EffectiveMode can therefore differ until the matching object
 * has arrived.
 */
#include "modules/crossover/ZBandSplitter.h"

#include <algorithm>
#include <cmath>

#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "modules/common/ZModuleSetup.h"
#include "params/ZBoundValue.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"
#include "plugin/multiband/ZCrossoverTypes.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFrameworkGlobals.h"

namespace {

constexpr double kLog10Of20 = 1.3010299956639813;
constexpr double kLog10Of20000 = 4.301029995663981;
constexpr int32_t kDefaultSlots = 6;

ZString Numbered(const char* text, int32_t n) {
  ZString s(text);
  s.Append(FormatInteger(n, 10, 0, u' '));
  return s;
}

ZString NamedText(const char* key) { return ZFrameworkGlobals::Instance().GetNamedText(ZString(key)); }

// 20 log10 of the position squared, at least -80 dB.
double LevelOfPosition(double p) {
  // The factor is 20 / ln 10, so a position of 0.5 gives 20 log10(0.25), about -12 dB. The floor
  // on the square also keeps the logarithm away from zero.
  return 8.685889638065037 * std::log(std::max(p * p, 9.999999747378752e-05));
}

}  // namespace

const char* const ZBandSplitter::kModeNames[kModeCount] = {
    "Analog", "Analog LP",       "Linear-phase", "Hybrid",     "Level",      "Panorama",  "Mid/Side",
    "Spectrum", "Tonal/Transient", "Reserved 1", "Reserved 2", "Reserved 3", "Reserved 4"};

// --- the FIR bank

void ZBandSplitterFIR::SizeStates(int32_t channels, int32_t maxBlock) {
  // Runs after the bank is designed, because bandCount and the filters of the bank decide the
  // sizes. States that already exist are reused, and all end up cleared.
  states.resize(static_cast<size_t>(std::max(channels, 1)));
  for (auto& s : states) {
    if (!s) s = std::make_unique<ZFFTFilterStates>();
    s->SetCount(bandCount, true);
    if (bank.FilterCount() > 0) s->Reserve(bank.Band(0), maxBlock);
    s->ClearAll();
  }
}

void ZBandSplitterFIR::ClearStates() {
  for (auto& s : states) s->ClearAll();
}

// --- construction and parameters

ZBandSplitter::ZBandSplitter(const ZPluginCreationRecord& record)
    : ZAudioPlugin(record), Tone(ConstructDecibelValue(ZValueReference(0.0), -12.0, 12.0)) {
  SetIdentity(ZString("ZBandSplitter"), ZString("Filter"));
}

ZBandSplitter::~ZBandSplitter() = default;

void ZBandSplitter::DefineParameters() {
  // The slot count fixes how many limits, gains and flags exist. ResetForSetup later keeps
  // BandCount within it, so indexing these arrays by band stays in range.
  const int32_t slots = std::clamp(MaxGroupCount() > 0 ? MaxGroupCount() : kDefaultSlots, 1, kMaxSlots);
  MuteFlags.assign(static_cast<size_t>(slots), 0);
  SoloFlags.assign(static_cast<size_t>(slots), 0);

  CrossoverMode.Value().SetItems(kModeNames, kModeCount);
  CrossoverMode.InitList(this, ZString("Crossover"), ZString("Crossover"), NamedText("F_BandMenuCrossover"), 0);
  Slope.Value().SetItems(kCrossoverSlopeNames, kCrossoverSlopeCount);
  Slope.InitList(this, ZString("Slope"), ZString("Slope"), NamedText("Cross_Slope"), 3);
  ZDefineRange(LevelValue, 0.0, 1.0, 0.5);
  // The bound variable gets the default before the binding, so the first read of the processing
  // value finds 0.5. LevelMarker below reads the same variable.
  levelProcessing_ = 0.5;
  LevelValue.BindProcessingValue(&levelProcessing_);
  LevelValue.InitContinuous(this, ZString("Level value"), ZString("LevelValue"), NamedText("Cross_Level"));
  LevelValue.ChangeHostFlag(ZParameterBase::kHostMarksOwnerChanged, false);
  ZDefineRange(LevelSlope, 0.0, 1.0, 0.5);
  LevelSlope.InitContinuous(this, ZString("Level slope"), ZString("LevelSlope"), NamedText("Cross_LevelSlope"));
  ZDefineRange(TransientRelease, 0.0, 1.0, 0.05);
  TransientRelease.InitContinuous(this, ZString("Transient release"), ZString("TransientRelease"),
                                  NamedText("Cross_TransientRelease"));
  ZDefineRange(TransientResolution, 0.0, 0.2, 0.05);
  TransientResolution.InitContinuous(this, ZString("Transient resolution"), ZString("TransientResolution"),
                                     NamedText("Cross_TransientResolution"));
  ZDefineRange(Smoothing, 0.0, 1.0, 0.0);
  Smoothing.InitContinuous(this, ZString("Smoothing"), ZString("Smoothing"), NamedText("Cross_Smoothing"));
  ZDefineRange(SpectralResolution, 0.0, 1.0, 0.5);
  SpectralResolution.InitContinuous(this, ZString("Spectral resolution"), ZString("SpectralResolution"),
                                    NamedText("Cross_SpectralResolution"));
  ZDefineRange(Tone, -12.0, 12.0, 0.0);
  Tone.Part().SetReferencePosition(0.5);
  Tone.InitContinuous(this, ZString("Tone"), ZString("Tone"), NamedText("Cross_Tone"));

  LevelMarker.Bind(&markerZero_, &levelProcessing_);

  // Limits lie between neighbouring bands, so there is one fewer than there are slots, and a
  // single slot has none.
  BandLimits.resize(static_cast<size_t>(slots - 1));
  for (int32_t n = 1; n < slots; ++n) {
    auto& limit = BandLimits[static_cast<size_t>(n - 1)];
    if (!limit) limit = std::make_unique<ZBandLimitParameter>();
    // Spreads the defaults evenly over the three decades from 20 Hz. With 6 slots, limit 1 lies at
    // 1.301 + 0.5, about 63 Hz, and limit 3 at 1.301 + 1.5, about 632 Hz.
    const double def = kLog10Of20 + n * 3.0 * (1.0 / slots);
    ZDefineRange(*limit, kLog10Of20, kLog10Of20000, def);
    limit->InitContinuous(this, Numbered("Band limit ", n), Numbered("BandLimit", n), ZString());
  }
  BandGains.resize(static_cast<size_t>(slots));
  for (int32_t n = 1; n <= slots; ++n) {
    auto& gain = BandGains[static_cast<size_t>(n - 1)];
    if (!gain) gain = std::make_unique<ZDecibelParameter>(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0));
    // Narrows the range of -24 to 24 dB given at construction to -12 to 12 dB.
    ZDefineRange(*gain, -12.0, 12.0, 0.0);
    gain->Part().SetReferencePosition(0.5);
    gain->InitContinuous(this, Numbered("Band gain ", n), Numbered("BandGain", n), ZString());
    gain->ChangeHostFlag(0x80, false);
  }

  levelRamp_.Reset(LevelValue.Processing());
  // Changes that may need new storage are prepared off the audio thread.
  for (ZParameterBase* p :
       {static_cast<ZParameterBase*>(&CrossoverMode), static_cast<ZParameterBase*>(&Slope),
        static_cast<ZParameterBase*>(&LevelSlope), static_cast<ZParameterBase*>(&TransientRelease),
        static_cast<ZParameterBase*>(&TransientResolution), static_cast<ZParameterBase*>(&Smoothing),
        static_cast<ZParameterBase*>(&SpectralResolution), static_cast<ZParameterBase*>(&Tone)})
    p->OnChange.AddListener(this, &ZBandSplitter::SettingsChanged);
  // A limit change must reach the listener too, since the spectral modes take their split levels
  // from the limits and need a newly configured crossover for them.
  for (auto& limit : BandLimits) limit->OnChange.AddListener(this, &ZBandSplitter::SettingsChanged);
  ZAudioPlugin::DefineParameters();
}

// --- the split

ZBandSplitter::FIRRequest ZBandSplitter::FIRFor(int32_t mode) const {
  // Callers read a negative type as "no FIR bank needed". That covers the modes outside the FIR
  // family as well as Analog LP with slope index 0 or 1, which SetupCrossover then runs on the IIR
  // crossover.
  FIRRequest r;
  if (mode < kAnalogLP || mode > kHybrid) return r;
  const int32_t slope = std::clamp(Slope.Get(), 0, kCrossoverSlopeCount - 1);
  if (mode == kAnalogLP && slope <= 1) return r;
  const double rate = ProcessingRate();
  r.type = mode;
  // Lengths scale with the rate, relative to 48 kHz. Slope indices up to 4 give 4 x 2048 - 6144 =
  // 2048 samples there and index 5 gives 4096; at 44.1 kHz the 2048 becomes 1882 and rounds back
  // to 2048. The other FIR modes use 2048 at 48 kHz.
  if (mode == kAnalogLP)
    r.length = NearestPowerOfTwo(
        static_cast<int32_t>(std::lrint((std::max(slope, 4) * 2048 - 6144) * 2.0833333333333333e-05 * rate)));
  else
    r.length = NearestPowerOfTwo(static_cast<int32_t>(std::lrint(0.042666666666666665 * rate)));
  return r;
}

void ZBandSplitter::BandFrequencies(double* f) const {
  // Fills BandCount - 1 entries. Limits are stored as log10 of the frequency, hence the factor ln
  // 10. The upper bound stays below half the rate: at 32 kHz it is 15680 Hz instead of 20000.
  for (int32_t i = 0; i + 1 < BandCount; ++i)
    f[i] = std::clamp(std::exp(BandLimits[static_cast<size_t>(i)]->Value().Value() * 2.302585092994046), 20.0,
                      std::min(20000.0, 0.49 * ProcessingRate()));
}

void ZBandSplitter::BandPositions(double* p) const {
  // Maps the stored log10 range to 0..1: 20 Hz gives 0, 632 Hz gives 0.5 and 20 kHz gives 1. The
  // modes that do not split by frequency use the same parameters through this position.
  for (int32_t i = 0; i + 1 < BandCount; ++i)
    p[i] = BandLimits[static_cast<size_t>(i)]->Value().Value() * 0.3333333333333333 - 0.4336766652213271;
}

int32_t ZBandSplitter::SpectralFFTSize() const {
  const double r = SpectralResolution.Value().Value();
  // The resolution picks one of five powers of two. At 48 kHz, 0 gives 512, 0.5 gives 2^11 = 2048
  // and 1 gives 8192; other rates scale the size before it is rounded to a power of two.
  const double size = ProcessingRate() * 2.0833333333333333e-05 * std::ldexp(1.0, 9 + static_cast<int32_t>(std::lrint(4.0 * r)));
  return NearestPowerOfTwo(static_cast<int32_t>(std::lrint(size)));
}

ZSpectralCrossoverSettings ZBandSplitter::SpectralSettings(int32_t mode) const {
  ZSpectralCrossoverSettings s;
  s.mode = mode - kSpectrum;
  s.channels = ChannelCount;
  s.stride = BusChannelStride;
  s.fftSize = SpectralFFTSize();
  s.bandCount = std::min(BandCount, ZSpectralCrossoverSettings::kMaxBands);
  s.rate = ProcessingRate();
  const double r = SpectralResolution.Value().Value();
  s.overlap = 0.3 * r + 0.6;
  double positions[kMaxSlots] = {};
  BandPositions(positions);
  for (int32_t i = 0; i + 1 < s.bandCount; ++i) s.splitLevels[i] = LevelOfPosition(positions[i]);
  const double t = LevelSlope.Value().Value();
  // The cube gives fine control at the low end and the offset keeps the slope above zero: 0 gives
  // 0.1, 0.5 gives 1.35 and 1 gives 10.1.
  s.slope = 10.0 * t * t * t + 0.1;
  s.tilt = Tone.Value().Value();
  const double q = Smoothing.Value().Value();
  // Squared for the same reason, up to a quarter of the FFT: 0.5 with an FFT of 2048 gives 0.25 x
  // 0.25 x 2048 = 128 bins.
  s.smoothingBins = static_cast<int32_t>(std::lrint(q * q * 0.25 * s.fftSize));
  s.transientWindow = TransientResolution.Value().Value();
  s.transientRelease = TransientRelease.Value().Value();
  return s;
}

void ZBandSplitter::DesignFIR(ZBandSplitterFIR& fir, const FIRRequest& request, ZAnalogCrossover& analog) const {
  double f[kMaxSlots] = {};
  BandFrequencies(f);
  if (request.type == kAnalogLP) {
    // The FIR bank is derived from this analog design, which overwrites the caller's object. The
    // audio side can pass IIRCrossover for it, while PrepareStandby needs a local one because it
    // designs without the lock.
    analog.Design(BandCount, f, ProcessingRate(), std::clamp(Slope.Get(), 0, kCrossoverSlopeCount - 1));
    fir.bank.DesignFromAnalog(BandCount, analog, request.length);
  } else {
    fir.bank.DesignLinearPhase(BandCount, f, ProcessingRate(), request.length, request.type == kHybrid);
  }
  // These three fields describe the finished design; the later checks compare them to decide
  // whether the bank can be redesigned in place.
  fir.bandCount = BandCount;
  fir.length = request.length;
  fir.type = request.type;
}

int32_t ZBandSplitter::MaxBlock() const { return ZLongestBlock(*this); }

void ZBandSplitter::ResetForSetup() {
  ZAudioPlugin::ResetForSetup();
  const int32_t slots = static_cast<int32_t>(MuteFlags.size());
  BandCount = std::clamp(OutputGroupCount(), 1, std::max(slots, 1));
  const size_t channels = static_cast<size_t>(std::max(ChannelCount, 1));
  IIRStates.resize(channels);
  for (auto& state : IIRStates) {
    if (!state) state = std::make_unique<ZAnalogCrossoverState>();
    state->SetBandCount(BandCount);
    state->ZeroRecords();
    (void)state->WorkBuffer(MaxBlock());
  }
  // Sizes every design for the band count, so that processing-side
  // redesigns find their storage.
  double f[kMaxSlots] = {};
  BandFrequencies(f);
  IIRCrossover.Design(BandCount, f, ProcessingRate(), std::clamp(Slope.Get(), 0, kCrossoverSlopeCount - 1));
  double p[kMaxSlots] = {};
  BandPositions(p);
  StereoSplitter.Design(BandCount, p, false);
  StereoSplitter.Reset();
  LevelEdges.upperEdges.SetCount(BandCount);
  LevelEdges.lowerEdges.SetCount(BandCount);

  // Standby and retired objects were built for the previous channel and band counts, so none may
  // be adopted after a new set-up.
  firStandby_.reset();
  firRetired_.reset();
  spectralStandby_.reset();
  spectralRetired_.reset();
  const int32_t mode = RequestedMode();
  const FIRRequest request = FIRFor(mode);
  if (request.type >= 0 && BandCount >= 2) {
    if (!fir_) fir_ = std::make_unique<ZBandSplitterFIR>();
    ZAnalogCrossover analog;
    DesignFIR(*fir_, request, analog);
    fir_->SizeStates(ChannelCount, MaxBlock());
  } else if (fir_) {
    // The mode does not need the bank now, but it is kept with states sized for the current
    // channels and block length.
    fir_->SizeStates(ChannelCount, MaxBlock());
  }
  if ((mode == kSpectrum || mode == kTonalTransient) && BandCount >= 2) {
    if (!spectral_) spectral_ = std::make_unique<ZSpectralCrossover>();
    ZSpectralCrossoverSettings settings = SpectralSettings(mode);
    spectral_->Configure(settings);
    spectral_->ReserveBlock(MaxBlock());
    spectralConfigured_ = true;
    spectral_->ResetDetectors();
  } else {
    // Configured for other channels or bands: the change listener builds a
    // fresh one when a spectral mode is chosen.
    spectral_.reset();
    spectralConfigured_ = false;
  }
}

void ZBandSplitter::SetupCrossover(int32_t mode) {
  const int32_t n = BandCount;
  // A single band has nothing to split, so no design runs and no delay is reported.
  if (n <= 1) {
    Latency = 0;
    AssignLimitDisplay();
    return;
  }
  if (mode <= kHybrid) {
    const int32_t slope = std::clamp(Slope.Get(), 0, kCrossoverSlopeCount - 1);
    const FIRRequest request = FIRFor(mode);
    if (request.type < 0) {
      double f[kMaxSlots] = {};
      BandFrequencies(f);
      Latency = 0;
      IIRCrossover.Design(n, f, ProcessingRate(), slope);
      EffectiveMode = kAnalog;
    } else {
      // The swap only moves pointers and frees nothing here, because it waits until the retired
      // slot is empty. If that slot is still occupied, the standby stays queued for a later reset.
      if (firStandby_ && !firRetired_) {
        firRetired_ = std::move(fir_);
        fir_ = std::move(firStandby_);
      }
      // The same band count, length and design family: the bank's storage
      // serves the redesign. Otherwise the design in use stays until the
      // change listener's bank arrives.
      const bool sameFamily = fir_ && (fir_->type == request.type || (fir_->type >= kLinearPhase && request.type >= kLinearPhase));
      // If any of these conditions fails, Latency and EffectiveMode keep the values of the design
      // in use, so both go on describing what is actually set up.
      if (fir_ && sameFamily && fir_->bandCount == n && fir_->length == request.length &&
          static_cast<int32_t>(fir_->states.size()) >= ChannelCount) {
        DesignFIR(*fir_, request, IIRCrossover);
        Latency = fir_->Latency();
        EffectiveMode = mode;
      }
    }
  } else {
    double p[kMaxSlots] = {};
    BandPositions(p);
    if (mode == kLevel) {
      double levels[kMaxSlots] = {};
      for (int32_t i = 0; i + 1 < n; ++i) levels[i] = LevelOfPosition(p[i]);
      const double t = LevelSlope.Value().Value();
      ZSpectralCrossover::SetSplitLevels(LevelEdges, n, levels, 10.0 * t * t * t + 0.1);
      Latency = 0;
      EffectiveMode = mode;
    } else if (mode == kPanorama || mode == kMidSide) {
      // The last argument selects the mid/side variant; otherwise the split is by panorama.
      StereoSplitter.Design(n, p, mode == kMidSide);
      Latency = 0;
      EffectiveMode = mode;
    } else {
      if (spectralStandby_ && !spectralRetired_) {
        spectralRetired_ = std::move(spectral_);
        spectral_ = std::move(spectralStandby_);
        spectralConfigured_ = true;
      }
      // Spectrum and Tonal/Transient share one object type but differ in its settings, so a
      // crossover configured for the other mode is not accepted. The previous mode then stays in
      // effect.
      if (spectral_ && spectralConfigured_ && spectral_->Settings().mode == mode - kSpectrum) {
        Latency = spectral_->Latency();
        EffectiveMode = mode;
      }
    }
  }
  AssignLimitDisplay();
}

void ZBandSplitter::AssignLimitDisplay() {
  // Follows EffectiveMode rather than the requested mode, so the limits keep the units of the
  // split in use until a pending one is adopted.
  ZBandLimitValueType type = ZBandLimitValueType::kFrequency;
  if (EffectiveMode == kLevel || EffectiveMode == kSpectrum)
    type = ZBandLimitValueType::kLevel;
  else if (EffectiveMode == kPanorama)
    type = ZBandLimitValueType::kPanorama;
  else if (EffectiveMode == kMidSide || EffectiveMode == kTonalTransient)
    type = ZBandLimitValueType::kPosition;
  for (auto& limit : BandLimits) limit->SetValueType(type);
}

void ZBandSplitter::ResetProcessing() {
  if (ProcessingRate() <= 0.0 || BandCount < 0) return;
  // The caller holds the processing lock (a sub-block, or the set-up).
  SetupCrossover(RequestedMode());
  // Listeners are told only when the latency really changes. The FIR histories are cleared only
  // then as well, so a redesign at an unchanged latency carries on with its running states.
  if (Latency != PreviousLatency) {
    PreviousLatency = Latency;
    ZPluginEventPayload payload{nullptr, nullptr, nullptr, nullptr};
    OnLatencyChanged.ExecuteImmediately(&payload);
    if (fir_) fir_->ClearStates();
  }
}

void ZBandSplitter::PrepareStandby() {
  if (ProcessingRate() <= 0.0 || BandCount < 2) return;
  const int32_t mode = RequestedMode();
  const FIRRequest request = FIRFor(mode);
  std::unique_ptr<ZBandSplitterFIR> fir;
  std::unique_ptr<ZSpectralCrossover> spectral;
  if (request.type >= 0) {
    bool fits = false;
    {
      // SetupCrossover may exchange fir_ under this lock, so the comparison holds it as well. The
      // slow design below runs after it has been released.
      ZLockRefGuard processing(ProcessingLock());
      fits = fir_ && fir_->bandCount == BandCount && fir_->length == request.length &&
             (fir_->type == request.type || (fir_->type >= kLinearPhase && request.type >= kLinearPhase));
    }
    if (!fits) {
      fir = std::make_unique<ZBandSplitterFIR>();
      ZAnalogCrossover analog;
      DesignFIR(*fir, request, analog);
      fir->SizeStates(ChannelCount, MaxBlock());
    }
  } else if (mode == kSpectrum || mode == kTonalTransient) {
    // Every spectral setting reconfigures the crossover, which allocates.
    spectral = std::make_unique<ZSpectralCrossover>();
    ZSpectralCrossoverSettings settings = SpectralSettings(mode);
    spectral->Configure(settings);
    spectral->ReserveBlock(MaxBlock());
  }
  // A bank that already fits is redesigned in place by SetupCrossover, so there is nothing to
  // publish.
  if (!fir && !spectral) return;
  // The replaced objects are freed here, off the audio thread.
  std::unique_ptr<ZBandSplitterFIR> oldFIR;
  // Both holders are declared outside the locked scope, so the old objects are destroyed after the
  // lock is released.
  std::unique_ptr<ZSpectralCrossover> oldSpectral;
  {
    ZLockRefGuard processing(ProcessingLock());
    if (fir) {
      // Emptying the retired slot is also what allows the next SetupCrossover to adopt the new
      // standby.
      oldFIR = std::move(firRetired_);
      firStandby_ = std::move(fir);
    }
    if (spectral) {
      oldSpectral = std::move(spectralRetired_);
      spectralStandby_ = std::move(spectral);
    }
  }
  // Requested after publishing, so that the reset it causes finds the standby in place.
  RequestProcessingReset();
}

void ZBandSplitter::SettingsChanged(ZParameterEventPayload*) { PrepareStandby(); }

int32_t ZBandSplitter::GetPluginTailSize() const {
  switch (EffectiveMode) {
    case kAnalogLP:
    case kLinearPhase:
    case kHybrid:
    case kSpectrum:
    case kTonalTransient:
      return 2 * Latency;
    case kAnalog:
      // The recursive filters have no latency to derive a tail from, so a fixed length is used.
      return 4096;
    default:
      return 0;
  }
}

// --- settings

void ZBandSplitter::Store(const ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  ZDataNode& node = *context.node;
  const bool saving = context.IsSaving();
  for (size_t i = 0; i < MuteFlags.size(); ++i) {
    // These keys count from 0 ("Mute0"), unlike the limit and gain parameters, which count from 1.
    const ZString key = Numbered("Mute", static_cast<int32_t>(i));
    const ZHashedName name(key);
    if (saving) {
      // Only muted bands are written; on loading, a missing key therefore means unmuted.
      if (MuteFlags[i] != 0) node.SetAttribute(name, ZVariant(int32_t{1}));
      continue;
    }
    ZString text;
    bool present = false;
    // A sub-item takes precedence over an attribute of the same name.
    if (ZDataNode* item = node.FindSubItem(key)) {
      // A sub-item without its value reads as unmuted, not as a failed load.
      text = item->GetAttributeText(ZHashedName("value"), ZString());
      present = true;
    } else if (node.HasAttribute(name)) {
      text = node.GetAttribute().GetString();
      present = true;
    }
    // Only the first character counts: "1" mutes, while "0" and an empty text do not.
    MuteFlags[i] = present && text.Length() > 0 && text.At(0) != u'0' ? 1 : 0;
  }
  if (saving) {
    // The analyzer settings are carried as an uninterpreted node: copied out on saving, copied in
    // on loading, and dropped when the loaded data has none.
    if (analyzer_) node.ProvideSubItem(ZString("Analyzer"))->Assign(*analyzer_);
  } else if (ZDataNode* item = node.FindSubItem(ZString("Analyzer"))) {
    if (!analyzer_) analyzer_ = std::make_unique<ZDataNode>();
    analyzer_->Assign(*item);
  } else {
    analyzer_.reset();
  }
  UpdateSoloFlags();
}

void ZBandSplitter::UpdateSoloFlags() {
  // Only bands in use are counted, so a mute flag left on a higher slot has no influence and its
  // solo flag stays 0.
  const int32_t n = std::min(BandCount, static_cast<int32_t>(MuteFlags.size()));
  std::fill(SoloFlags.begin(), SoloFlags.end(), uint8_t{0});
  if (n < 2) return;
  int32_t unmuted = 0;
  for (int32_t i = 0; i < n; ++i) unmuted += MuteFlags[static_cast<size_t>(i)] == 0 ? 1 : 0;
  // Solo is derived from the mutes: with four bands and mutes 1, 1, 0, 1 the third band counts as
  // soloed. Two or more unmuted bands, or none, leave every solo flag at 0.
  if (unmuted != 1) return;
  for (int32_t i = 0; i < n; ++i) SoloFlags[static_cast<size_t>(i)] = MuteFlags[static_cast<size_t>(i)] == 0 ? 1 : 0;
}

ZModuleType ZBandSplitter::Type() {
  return ZModuleType(ZString("BandSplit"), ZString("BandSplitter"), ZString(), ZString("Building blocks"),
                     &ZBandSplitter::Create, ZString(), 1, -2, 0);
}

std::unique_ptr<ZAudioPlugin> ZBandSplitter::Create(const ZPluginDescription& description) {
  auto module = std::make_unique<ZBandSplitter>(
      ZPluginCreationRecord{description.Module(), ZString("BandSplitter"), ZString()});
  module->Lightweight = true;
  return module;
}
