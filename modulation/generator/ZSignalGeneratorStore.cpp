// The generator's stored form: the flags and the mode, then either the
// Normal-mode shape (blend, smoothing, the shape envelope, the step
// sequence and the shape transform) or the harmonics, then the current
// preset. Only what differs from the defaults is written. A load that
// raises puts every stored field back as it was, so bad input loses
// nothing. User-interface thread, holding Lock exclusively (re-entrant:
// the envelope stores and the render take it again); allocates.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ZException.h"
#include "core/ZKeywordTable.h"
#include "core/ZLock.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "presets/ZPresetManagerInterface.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreArrays.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

// These strings are the attribute names inside saved documents. Changing one makes existing
// documents load that field as if it had never been written.
const ZHashedName kStoreMode("Mode");
const ZHashedName kStoreNormalize("Normalize");
const ZHashedName kStoreInvert("Invert");
const ZHashedName kStoreInterpolateShapeChanges("InterpolateShapeChanges");
const ZHashedName kStoreShowHighlight("ShowHighlightPosition");
const ZHashedName kStoreInterpolate10("Interpolate10");
const ZHashedName kStoreAssignable("Assignable");
const ZHashedName kStoreShape("value");
const ZHashedName kStoreSmoothness("Smoothness");
const ZHashedName kStoreEnvelopeDepth("EnvelopeDepth");
const ZHashedName kStoreStepItemCount("StepItemCount");
const ZHashedName kStoreStepDepth("StepDepth");
const ZHashedName kStoreStepBaseLowest("StepBaseLowest");
const ZHashedName kStoreStepQuantization("StepQuantization");
const ZHashedName kStoreStepPreset("STEPPRESET");
const ZHashedName kStorePresetName("name");

// The position of a word is the mode's number: a save writes Word(kModeHarmonics) and a load takes
// the result of Find as the new Mode. Reordering the words would swap the meaning of stored
// documents.
const ZKeywordTable& GeneratorModeNames() {
  static constexpr const char* kWords[] = {"Normal", "Harmonics"};
  static const ZKeywordTable table(kWords);
  return table;
}

// The default step pattern: 1, -1, 1, -1 ... over all 32 steps.
double DefaultStep(int32_t i) { return (i % 2 == 0) ? 1.0 : -1.0; }

// All 32 steps are compared, not just the StepItemCount in use, because a load that finds the
// preset mark rewrites all 32. With 8 steps in use and only step 20 altered, the pattern no longer
// counts as the default.
bool StepsHoldDefaultPattern(const double* steps) {
  for (int32_t i = 0; i < ZShapeSettings::kMaxSteps; ++i)
    if (std::fabs(steps[i] - DefaultStep(i)) >= 1e-10) return false;
  return true;
}

// The default shape envelope's points, compared by position alone.
bool EnvelopeHasDefaultPoints(const ZEnvelope& e) {
  // These points must agree with what ResetShapeEnvelope builds. A save leaves out an envelope
  // that matches them, and a load without the sub-item calls that method to get them back.
  static constexpr double kX[4] = {0.0, 0.25, 0.75, 1.0};
  static constexpr double kY[4] = {0.0, 1.0, -1.0, 0.0};
  // One hold covers the count and the four points, so the envelope cannot shrink between the check
  // and the reads.
  const ZLockGuard hold(e.Lock, true, 0);
  if (e.Count() != 4) return false;
  for (int32_t i = 0; i < 4; ++i)
    if (std::fabs(e.Point(i).x - kX[i]) >= 1e-10 || std::fabs(e.Point(i).y - kY[i]) >= 1e-10) return false;
  return true;
}

// Undoes a ProvideSubItem that turned out to hold nothing. The node may be gone afterwards, so
// neither it nor a context nested on it may be used after this call.
void DeleteIfEmpty(ZDataNode* node) {
  if (node->Attributes().Count() == 0 && node->SubItems().Count() == 0) node->RemoveAndDelete();
}

// A copy of an envelope's stored state, put back without a trace: its
// change counter and flags as they were.
class EnvelopeKeeper {
 public:
  explicit EnvelopeKeeper(ZEnvelope& e)
      : envelope_(e), counter_(e.ChangeCounter), flags_(e.EnvelopeFlags), assignable_(e.Assignable) {
    const ZLockGuard hold(e.Lock, true, 0);
    copy_.Assign(e);
  }
  void Restore() {
    const ZLockGuard hold(envelope_.Lock, true, 1);
    envelope_.Assign(copy_);
    // The counter and flags are written after Assign, so whatever Assign does to them is
    // overwritten and no change shows.
    envelope_.ChangeCounter = counter_;
    envelope_.EnvelopeFlags = flags_;
    envelope_.Assignable = assignable_;
  }

 private:
  ZEnvelope& envelope_;
  ZEnvelope copy_;
  int32_t counter_;
  uint8_t flags_;
  bool assignable_;
};

// Everything a load may change, taken before it and put back when it raises.
struct GeneratorLoadRollback {
  explicit GeneratorLoadRollback(ZSignalGenerator& g)
      : generator(g), envelope(g.Envelope), transform(g.Transform), amplitude(g.AmplitudeTransform) {
    Copy(g, saved);
    // This flag is static, shared by all generators, so it is kept beside Fields and needs an
    // explicit atomic load and store.
    showHighlight = ZSignalGenerator::ShowHighlightPosition.load();
  }
  void Restore() {
    // Runs while Store still holds Lock, so a render cannot see the fields half put back.
    Copy(saved, generator);
    ZSignalGenerator::ShowHighlightPosition.store(showHighlight);
    envelope.Restore();
    transform.Restore();
    amplitude.Restore();
  }

  // The plain fields of the stored form.
  struct Fields {
    // A field added to the stored form belongs both here and in Copy. If either is forgotten, a
    // failed load leaves that field with the value from the bad document.
    bool Normalize, Invert, InterpolateShapeChanges, Interpolate10, Assignable, StepBaseLowest;
    bool CustomSample, TransformEnable, AmplitudeTransformEnable, SampleAvailable;
    int32_t Mode, StepItemCount, StepQuantization, Count, DetectionMode;
    int32_t Types[ZShapeSettings::kMaxSteps];
    double Fundamental, SamplePosition, SampleAveraging;
    int64_t Seed;
    ZShapeSettings Settings, RenderSettings;
    ZHarmonicsRecord EditedHarmonics, CurrentHarmonics;
    float CustomSampleTable[ZSignalGenerator::kTableSize];
    float SampleMagnitudes[ZHarmonicsRecord::kCount];
    float SamplePhases[ZHarmonicsRecord::kCount];
    ZString SampleFilePath;
  };

  // One list serves both directions: Copy(g, saved) takes the snapshot and Copy(saved, generator)
  // puts it back. This compiles because Fields repeats the generator's member names.
  template <typename From, typename To>
  static void Copy(const From& f, To& t) {
    t.Normalize = f.Normalize;
    t.Invert = f.Invert;
    t.InterpolateShapeChanges = f.InterpolateShapeChanges;
    t.Interpolate10 = f.Interpolate10;
    t.Assignable = f.Assignable;
    t.StepBaseLowest = f.StepBaseLowest;
    t.CustomSample = f.CustomSample;
    t.TransformEnable = f.TransformEnable;
    t.AmplitudeTransformEnable = f.AmplitudeTransformEnable;
    t.SampleAvailable = f.SampleAvailable;
    t.Mode = f.Mode;
    t.StepItemCount = f.StepItemCount;
    t.StepQuantization = f.StepQuantization;
    t.Count = f.Count;
    t.DetectionMode = f.DetectionMode;
    std::copy(std::begin(f.Types), std::end(f.Types), std::begin(t.Types));
    t.Fundamental = f.Fundamental;
    t.SamplePosition = f.SamplePosition;
    t.SampleAveraging = f.SampleAveraging;
    t.Seed = f.Seed;
    t.Settings = f.Settings;
    t.RenderSettings = f.RenderSettings;
    t.EditedHarmonics = f.EditedHarmonics;
    t.CurrentHarmonics = f.CurrentHarmonics;
    std::copy(std::begin(f.CustomSampleTable), std::end(f.CustomSampleTable), std::begin(t.CustomSampleTable));
    std::copy(std::begin(f.SampleMagnitudes), std::end(f.SampleMagnitudes), std::begin(t.SampleMagnitudes));
    std::copy(std::begin(f.SamplePhases), std::end(f.SamplePhases), std::begin(t.SamplePhases));
    t.SampleFilePath = f.SampleFilePath;
  }

  ZSignalGenerator& generator;
  Fields saved;
  bool showHighlight;
  EnvelopeKeeper envelope, transform, amplitude;
};

}  // namespace

void ZSignalGenerator::Store(const ZStoreContext& context) {
  // Held across the whole store: an audio-thread render meanwhile finds it
  // taken and keeps its request, so it never reads a half-loaded state.
  ZLockGuard guard(Lock, true, 1);
  if (context.IsSaving()) {
    StoreModeAndContents(context);
    return;
  }
  // The snapshot contains the 8192-entry float table, 32768 bytes by itself, so it lives on the
  // heap and not on the stack. It is built before the try: if taking it raises, nothing has
  // changed yet and there is nothing to restore.
  auto rollback = std::make_unique<GeneratorLoadRollback>(*this);
  try {
    LoadGenerator(context);
  } catch (...) {
    rollback->Restore();
    // The caller still gets the exception, so a refused document is reported and not mistaken for
    // a load.
    throw;
  }
}

void ZSignalGenerator::StoreFlags(const ZStoreContext& context) {
  StoreBool(context, kStoreNormalize, Normalize, true);
  StoreBool(context, kStoreInvert, Invert, false);
  StoreBool(context, kStoreInterpolateShapeChanges, InterpolateShapeChanges, true);
  // An atomic cannot be bound to the bool that StoreBool fills, so the value goes through a local
  // and is written back on a load alone.
  bool show = ShowHighlightPosition.load();
  StoreBool(context, kStoreShowHighlight, show, true);
  if (!context.IsSaving()) ShowHighlightPosition.store(show);
  StoreBool(context, kStoreInterpolate10, Interpolate10, true);
  StoreBool(context, kStoreAssignable, Assignable, true);
}

void ZSignalGenerator::StoreNormalMode(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  StoreDouble(context, kStoreShape, Settings.Shape, ZShapeSettings::kDefaultShape);
  StoreDouble(context, kStoreSmoothness, Settings.Smoothness, 0.0);
  // NaN is tested first because std::clamp would pass it through. A stored 1.7 becomes 1.0 and NaN
  // becomes 0.0.
  if (!context.IsSaving()) Settings.Smoothness = std::isnan(Settings.Smoothness) ? 0.0 : std::clamp(Settings.Smoothness, 0.0, 1.0);
  StoreDouble(context, kStoreEnvelopeDepth, Settings.EnvelopeDepth, 0.0);
  if (context.IsSaving()) {
    if (!EnvelopeHasDefaultPoints(Envelope)) Envelope.Store(context.Nested(node.ProvideSubItem(ZString("Envelope"))), true);
  } else if (node.HasSubItem(ZString("Envelope"))) {
    // GetSubItem takes no name: it returns the item the HasSubItem call just found, so no other
    // lookup on this node may come between the two.
    Envelope.Store(context.Nested(node.GetSubItem()), true);
  } else {
    ResetShapeEnvelope();
  }

  // On a load this may create an empty Step item in the document. The DeleteIfEmpty call below
  // removes it again.
  ZDataNode* step = node.ProvideSubItem(ZString("Step"));
  const ZStoreContext stepContext = context.Nested(step);
  // Read before the arrays, since it sets how many entries they have. A document claiming 1000
  // steps is cut to 32.
  StoreInt(stepContext, kStoreStepItemCount, StepItemCount, 8);
  // The 32-entry arrays bound the count a document may claim.
  if (!context.IsSaving()) StepItemCount = std::clamp(StepItemCount, 1, ZShapeSettings::kMaxSteps);
  StoreDouble(stepContext, kStoreStepDepth, Settings.StepDepth, 0.0);
  StoreBool(stepContext, kStoreStepBaseLowest, StepBaseLowest, true);
  StoreInt(stepContext, kStoreStepQuantization, StepQuantization, 1);
  const int32_t count = std::clamp(StepItemCount, 0, ZShapeSettings::kMaxSteps);
  if (context.IsSaving()) {
    if (StepsHoldDefaultPattern(Settings.Steps)) {
      // The mark goes on the generator's own node and not on Step, so a Step whose values are all
      // defaults stays empty and is dropped. A load looks only at the mark's presence, not at its
      // value.
      node.SetAttribute(kStoreStepPreset, ZVariant("0"));
    } else {
      StoreDoubleArray(stepContext, Settings.Steps, count, "Item", 0, 1.0);
    }
  } else if (node.HasAttribute(kStoreStepPreset)) {
    for (int32_t i = 0; i < ZShapeSettings::kMaxSteps; ++i) Settings.Steps[i] = DefaultStep(i);
  } else {
    StoreDoubleArray(stepContext, Settings.Steps, count, "Item", 0, 1.0);
  }
  StoreIntArray(stepContext, Types, count, "Types", 0, 0);
  // Must follow the last use of stepContext, which refers to this node.
  DeleteIfEmpty(step);
  StoreShapeTransform(context);
}

// The mode comes first because it decides which contents follow. Only the active mode's contents
// are written: a save in Harmonics mode does not record the step sequence or the shape transform.
void ZSignalGenerator::StoreModeAndContents(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (Mode != kModeNormal) node.SetAttribute(kStoreMode, ZVariant(ZString(GeneratorModeNames().Word(kModeHarmonics))));
  } else {
    const ZString name = node.GetAttributeText(kStoreMode, ZString());
    // A missing name means Normal, matching the save, which writes no name for it. The max turns
    // any Find result below kModeNormal into Normal too.
    Mode = name.IsEmpty() ? kModeNormal : std::max(GeneratorModeNames().Find(name), kModeNormal);
  }
  StoreFlags(context);
  if (Mode == kModeHarmonics) {
    const ZStoreContext harmonics = context.Nested(node.ProvideSubItem(ZString("Harmonics")));
    StoreHarmonics(harmonics);
    StoreHarmonicsGenerator(harmonics);
  } else {
    StoreNormalMode(context);
  }
  // A generator without a manager has no current preset to keep.
  if (presets_) presets_->CurrentPreset().Store(context);
}

void ZSignalGenerator::LoadGenerator(const ZStoreContext& context) {
  // Can be cleared before anything is read, because the rollback has a copy of the path.
  SampleFilePath = ZString();
  StoreModeAndContents(context);
  // The rollback holds no copy of these buffers, so they are cleared only once the document has
  // been read. One that raises while being read leaves them as they were.
  SampleBuffer.Clear();
  PeriodBuffer.Clear();
  HarmonicsChanged = false;
  // A request still pending is dropped, because RenderTable below renders the loaded state
  // directly.
  RenderRequested.store(false, std::memory_order_release);
  SaveAsHostState();
  RenderTable();
}

// There is no one to ask here, so only a quiet save goes ahead. With quiet false, SaveToPreset
// returns false before it writes anything to the node.
bool ZSignalGenerator::AskPresetInfo(ZDataNode&, bool quiet) { return quiet; }

bool ZSignalGenerator::SaveToPreset(ZDataNode& preset, bool quiet) {
  if (!AskPresetInfo(preset, quiet)) return false;
  ZStoreContext context;
  context.flags = ZStoreContext::kSaving;
  context.node = &preset;
  Store(context);
  return true;
}

void ZSignalGenerator::LoadFromPreset(ZDataNode& preset) {
  ZStoreContext context;
  // The flags stay at their defaults, without kSaving, and that is what makes Store load. If it
  // raises, the generator is already restored when the exception leaves here.
  context.node = &preset;
  Store(context);
}

ZString ZSignalGenerator::PresetName(const ZDataNode& preset) {
  return preset.HasAttribute(kStorePresetName) ? preset.GetAttribute().GetString() : ZString("Unnamed preset");
}
