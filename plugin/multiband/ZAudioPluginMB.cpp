/*
 * Sets up the multiband plug-in's standard parameters, manages its child plug-ins and turns
 * crossover edits into rebuilds. Definition runs from the base's parameters over the standard ones
 * to those of the bands, and attaches the listeners on the way. A change of crossover type or
 * slope rebuilds at once and reports the latency; the continuous controls mostly just raise
 * CrossoverRebuildPending, which the next block takes. Where children are listed or indexed, the
 * master processor, if there is one, comes before the bands.
 */
#include "plugin/multiband/ZAudioPluginMB.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "params/ZParameterRegistration.h"
#include "params/ZUnitValues.h"
#include "settings/ZStoreContext.h"

namespace {

// A continuous parameter's range, default and value, then its definition
// without an owner.
void DefineContinuous(ZPercentParameter& p, const char* name, const char* id, double min, double max, double def,
                      const char* help = "") {
  // The range goes first, so that the default and the value are set against the new limits. The
  // value is touched only when it differs from the default.
  p.Value().SetRange(min, max);
  p.Value().SetDefault(def);
  if (p.Value().Value() != def) p.Value().SetValue(def);
  p.InitContinuous(nullptr, ZString(name), ZString(id), ZString(help));
}

void SetShortName(ZParameter& p, const char* shortName) { p.SetShortName(ZTinyString(shortName)); }

}  // namespace

// The transient resolution maps its position by n^2, the release by n^4.
ZAudioPluginMB::ZAudioPluginMB(const ZPluginCreationRecord& record)
    : ZAudioPlugin(record),
      CSTransientResolution(std::make_unique<ZSquaredTimeValue>()),
      CSTransientRelease(std::make_unique<ZQuarticTimeValue>()) {
  // Set here for all four because the definitions of the three gains depend on Features: a gain
  // that is never defined still has its range. CSSlope is narrowed to -12..12 when its row is
  // defined.
  for (ZDecibelParameter* gain : {&InputGain, &OutputGain, &TempGain, &CSSlope}) gain->Value().SetRange(-24.0, 24.0);
  // PrepareBlock is this class's own (the band update after the base's).
  Rare.OwnBlockSetUp = true;
}

ZAudioPluginMB::~ZAudioPluginMB() {
  // Cleared while the children still exist, since the registered rows include parameters that
  // belong to the master and band processors.
  ClearParameters();
  MasterProcessor.reset();
  BandProcessors.clear();
  if (FIRCrossover) FIRCrossover->Clear();
}

void ZAudioPluginMB::Clear() {
  ZAudioPlugin::Clear();
  if (MasterProcessor) MasterProcessor->Clear();
  for (const auto& band : BandProcessors) band->Clear();
}

// Appends without emptying the list, and goes one level deep: children of the children are not
// added.
void ZAudioPluginMB::CollectPlugins(std::vector<ZAudioPlugin*>& list) {
  list.push_back(this);
  if (MasterProcessor) list.push_back(MasterProcessor.get());
  for (const auto& band : BandProcessors) list.push_back(band.get());
}

// With a master and three bands, 0 is the master, 1 to 3 are bands 0 to 2, and 4 gives null.
// Without a master, 0 is band 0. Negative indices give null in both cases.
ZAudioPlugin* ZAudioPluginMB::ChildPlugin(int32_t i) const {
  if (MasterProcessor) {
    if (i == 0) return MasterProcessor.get();
    --i;
  }
  return i >= 0 && i < BandProcessorCount() ? BandProcessors[static_cast<size_t>(i)].get() : nullptr;
}

void ZAudioPluginMB::ReportToParent(ZAudioPlugin* source, double a, double b, double c) {
  (void)source, (void)a, (void)b, (void)c;
}

// --- the standard parameters

void ZAudioPluginMB::DefineParameters() {
  Lightweight = false;
  // The base comes first, then the standard parameters, then the bands.
  ZAudioPlugin::DefineParameters();
  DefineStandardParameters();
  DefineBandParameters();
}

// Features decides which mix and gain parameters are defined; the crossover parameters below are
// defined regardless.
void ZAudioPluginMB::DefineStandardParameters() {
  // With a second dry/wet the label becomes "Wet", but the id stays "DryWet" in both forms.
  if ((Features & kDryWet) != 0)
    DefineContinuous(DryWet, (Features & kSecondDryWet) != 0 ? "Wet" : "Dry/Wet", "DryWet", 0.0, 1.0, 1.0);
  // The dry part starts at 0 in a child plug-in and at full level otherwise.
  if ((Features & kSecondDryWet) != 0) DefineContinuous(DryWet2, "Dry", "DryWet2", 0.0, 1.0, IsChild ? 0.0 : 1.0);
  if ((Features & kInputGain) != 0) {
    DefineContinuous(InputGain, "Input gain", "InputGain", -24.0, 24.0, 0.0,
                     "<name>Input gain</name> defines the power modification applied to the incoming signal, "
                     "before it is split into bands.");
    SetShortName(InputGain, "Input");
  }
  if ((Features & kOutputGain) != 0) {
    DefineContinuous(OutputGain, "Output gain", "OutputGain", -24.0, 24.0, 0.0,
                     "<name>Output gain</name> defines the power modification applied to the output signal, "
                     "right after it is summed from the bands.");
    SetShortName(OutputGain, "Output");
    OutputGain.SetOrderNumber(OutputGainNumber);
  }
  if ((Features & kTempGain) != 0)
    DefineContinuous(TempGain, "Temporary gain", "TempGain", -24.0, 24.0, 0.0,
                     "<name>Temp gain</name> defines a temporary power modification applied to the input signal "
                     "and then reversed on the output. You can achieve the same effect by setting "
                     "<reference>Input gain</reference> to a value <value>G</value> and <reference>Output "
                     "gain</reference> to value <value>-G</value>.");

  // The items are set before InitList, whose default is an index into them.
  CrossoverType.Value().SetItems(kCrossoverTypeNames, kCrossoverTypeCount);
  CrossoverType.InitList(nullptr, ZString("Crossover type"), ZString("~"), ZString(), kCrossoverAnalog);
  CrossoverMode.Value().SetItems(kCrossoverSlopeNames, kCrossoverSlopeCount);
  CrossoverMode.InitList(nullptr, ZString("Crossover analog mode"), ZString("~"), ZString(), 3);
  for (ZListParameter* list : {&CrossoverType, &CrossoverMode}) {
    list->SetOrderNumber(110000);
    // Both lists share one listener, as either choice needs the crossover rebuilt at once rather
    // than at the next block.
    list->OnChange.AddListener(this, &ZAudioPluginMB::OnCrossoverTypeChanged);
  }

  DefineContinuous(CrossoverLevelSlope, "Level crossover slope", "CrossoverLevelSlope", 0.0, 1.0, 0.5);
  SetShortName(CrossoverLevelSlope, "Level slope");
  CrossoverLevelSlope.SetOrderNumber(92000);
  CrossoverLevelSlope.OnProcessingValue.AddListener(this, &ZAudioPluginMB::OnLevelSlopeChanged);
  // Gets no rebuild listener, unlike the slope: the level value is ramped from block to block
  // through LevelValueRamp.
  DefineContinuous(CrossoverLevelValue, "Level crossover value", "CrossoverLevelValue", 0.0, 1.0, 0.0);
  SetShortName(CrossoverLevelValue, "Level");
  CrossoverLevelValue.SetOrderNumber(92000);

  struct Row {
    ZPercentParameter* parameter;
    const char* name;
    const char* id;
    const char* shortName;
    double min, max, def;
  };
  // The rows point to the common base ZPercentParameter, so decibel, percent and time parameters
  // can go through one loop.
  const Row rows[] = {
      {&CSSlope, "Crossover tone", "CSSlope", "Tone", -12.0, 12.0, 0.0},
      {&CSSmoothing, "Crossover smoothing", "CSSmoothing", "Smoothing", 0.0, 1.0, 0.0},
      {&CSTransientRelease, "Crossover transient release", "CSTransientRelease", "Transient release", 0.0, 1.0,
       0.05},
      {&CSTransientResolution, "Crossover transient resolution", "CSTransientResolution", "Transient resolution",
       0.0, 0.2, 0.05},
      {&CSSpectralResolution, "Crossover spectral resolution", "CSSpectralResolution", "Spectral resolution", 0.0,
       1.0, 0.5},
  };
  for (const Row& row : rows) {
    DefineContinuous(*row.parameter, row.name, row.id, row.min, row.max, row.def);
    SetShortName(*row.parameter, row.shortName);
    row.parameter->SetOrderNumber(110000);
    row.parameter->ChangeHostFlag(ZParameterBase::kHostStepped, true);
    // Spectral resolution has its own listener because it can change the FFT size, which a
    // redesign in place cannot absorb.
    if (row.parameter == &CSSpectralResolution)
      row.parameter->OnProcessingValue.AddListener(this, &ZAudioPluginMB::OnSpectralResolutionChanged);
    else
      row.parameter->OnProcessingValue.AddListener(this, &ZAudioPluginMB::OnCrossoverParameterChanged);
  }
}

void ZAudioPluginMB::OnCrossoverTypeChanged(ZParameterEventPayload*) {
  // The rebuild comes before the latency set-up, so that the figure reported belongs to the new
  // crossover.
  ReInitializeCrossover(false);
  SetupAndReportLatency();
}

void ZAudioPluginMB::OnLevelSlopeChanged(ZParameterEventPayload*) {
  if (CurrentCrossoverType != kCrossoverLevel) CrossoverRebuildPending = true;
}

// Just a flag, so several edits between two blocks lead to a single rebuild.
void ZAudioPluginMB::OnCrossoverParameterChanged(ZParameterEventPayload*) { CrossoverRebuildPending = true; }

void ZAudioPluginMB::OnSpectralResolutionChanged(ZParameterEventPayload*) {
  CrossoverRebuildPending = true;
  // A quarter of a second in samples, 12000 at 48 kHz. Each further change starts the count over,
  // so during a drag it does not run out until the edits pause.
  LatencyRecheckCountdown = static_cast<int32_t>(std::lrint(0.25 * HostSampleRate));
  // A new FFT size plans new transforms: rebuilt here, never in a block.
  const bool spectral = CurrentCrossoverType == kCrossoverSpectrum || CurrentCrossoverType == kCrossoverTonalTransient;
  // The empty check guards the access to the first crossover, whose settings stand for them all.
  // If the FFT size stays the same, the pending flag alone is enough and the next block redesigns
  // in place.
  if (spectral && !SpectralCrossovers.empty() && SpectralCrossovers[0]->Settings().fftSize != SpectralFFTSize())
    ReInitializeCrossover(false);
}
