/*
 * Carries changes between a signal generator and its parameters in both directions. A generator
 * event goes through a binding link, or an index link for numbered families, into
 * RepublishParameter, which updates the processing value under locks and then tells the host; a
 * parameter's OnChange goes back through the binding link as a group event. Attach has to come
 * first, because it stores the generator and the feature switches that FillBlock reads. FillBlock,
 * RegisterParameters and IsAnyParameterUsed test largely the same switches and feature bits, so a
 * change to one usually needs the matching change in the others. The shared pointer links_ decides
 * whether a new link lives as long as the choices or as long as the block.
 */
#include "modulation/ZShapeControl.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "params/ZParameterRegistration.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginConfiguration.h"

namespace {

using Ev = ZSignalGenerator::EventId;

// Half-open test: with a count of 16, 0 and 15 pass while 16 and -1 fail. The -1 matters because
// OnIndexed sends it for an index it cannot represent.
bool InRange(int32_t k, int32_t count) { return k >= 0 && k < count; }

// "Value 3", "Level 12": a word, a blank, the number.
ZString Numbered(const char* word, int32_t n) {
  // Callers pass the zero-based index plus one, so array element 0 is shown as number 1.
  ZString text(word);
  text.Append(ZString(" "));
  text.Append(FormatInteger(n, 10, 0, u' '));
  return text;
}

// FillBlock attaches a point set only when its feature is on, so a null envelope marks a set with
// nothing to register. The name is set here, just before registering, because FillBlock attaches
// the sets with an empty one.
void RegisterPoints(ZParameterHost& plugin, ZShapeEnvelopePointParameters& points, const ZString& prefix) {
  if (points.Envelope() == nullptr) return;
  points.SetName(prefix);
  points.RegisterParameters(plugin);
}

// A generator's change republished on its parameter (user-interface
// thread): the processing value, a field of the committed copy the blocks
// render from, is written as the host's values are, under the plug-in's
// processing and settings locks (waiting for at most one block); then the
// edit reaches the host and the change is posted, with no lock held, since
// the host may call back.
void RepublishParameter(ZParameterBase& p, ZParameterHost* owner) {
  {
    // A null owner, or a host that is not a ZAudioPluginBase, gives null here; both guards then
    // stay empty and the notification runs without locks. The optionals let the guards be taken
    // conditionally yet still be released at the end of this scope, settings first and processing
    // second.
    auto* plugin = dynamic_cast<ZAudioPluginBase*>(owner);
    std::optional<ZLockRefGuard> processing, settings;
    if (plugin != nullptr) {
      processing.emplace(plugin->ProcessingLock());
      settings.emplace(plugin->SettingsLock());
    }
    // This has to stay inside the scope: it is the one step that needs the locks, and the two
    // calls after the brace must run once they are released.
    p.NotifyChanged(false, true, false);
  }
  ZParameterEventPayload edited{nullptr, &p, nullptr};
  p.OnEdited.ExecuteImmediately(&edited);
  p.NotifyValueChanged();
}

}  // namespace

// The payload is ignored because the link already knows its parameter; the new number is read
// through the parameter's own binding.
void ZShapeBindingLink::OnSourceChanged(ZSignalGeneratorPayload*) { RepublishParameter(parameter_, owner_); }

void ZShapeControl::Republish(ZParameterBase& p) { RepublishParameter(p, owner_); }

// The notice goes to target_, the group event, and not to the source event that OnSourceChanged
// listens to. Sending it to the source would republish the parameter and come straight back here.
void ZShapeBindingLink::OnParameterChanged(ZParameterEventPayload* payload) {
  ZSignalGeneratorPayload out{nullptr, &generator_, 0};
  ZEvent<ZSignalGeneratorPayload>& event = generator_.Event(target_);
  // A deferred notice carries a list and is queued on that same list, so it stays deferred on the
  // generator's side too. A null payload or a null list means the notice is delivered at once.
  if (payload != nullptr && payload->list != nullptr) {
    event.ExecuteDeferred(payload->list, &out);
  } else {
    event.ExecuteImmediately(&out);
  }
}

// Default and current value start out equal, so a reset before Attach changes nothing. Attach
// later ties the value to the generator's own Shape number.
ZShapeControl::ZShapeControl() {
  Shape.Value().SetDefault(ZShapeSettings::kDefaultShape);
  Shape.Value().SetValue(ZShapeSettings::kDefaultShape);
}

ZShapeControl::~ZShapeControl() {
  // The block's links go before the block, the choices' links before the
  // choices (members are destroyed after this body).
  blockLinks_.clear();
  // The links hold plain references to the block's parameters, which is why they are cleared
  // before this.
  block_.reset();
  choiceLinks_.clear();
  // Ownership is given up only if it is still this control's; a control attached to the same
  // generator later has put itself there and must keep it. The generator is dereferenced here, so
  // it has to outlive the control.
  if (generator_ != nullptr && generator_->Owner == this) generator_->Owner = nullptr;
}

// The generator must not be null, since its settings are dereferenced without a test. Owner and
// generator are stored first because each link made below captures them. ShapeChoiceHostVisible
// and BlockHostVisible are read during the binding, so a caller who wants other values sets them
// before this call.
void ZShapeControl::Attach(ZParameterHost* owner, ZSignalGenerator* generator, const ZString& name,
                           const ZAutomationOptions& options) {
  owner_ = owner;
  generator_ = generator;
  name_ = name;
  // The switches are copied before UpdateShapeParameters runs, because FillBlock decides from them
  // which members to bind.
  Features.StepSequencer = options.OscAutomateStepSequencer;
  Features.CustomShape = options.OscAutomateCustomShape;
  Features.ShapeTransformations = options.OscAutomateTransform;
  Features.ShapeHarmonics = options.OscAutomateShapeHarmonics;
  Features.Harmonics = options.OscAutomateHarmonics;
  // Needed on a repeated call as well: FillBlock leaves links_ pointing at the block's list, and
  // choice links stored there would vanish with the block.
  links_ = &choiceLinks_;
  choiceLinks_.clear();
  // Two copies of the settings take part in each choice: s is what editors change, r is what
  // rendering reads. Each binding gets the same field from both.
  ZShapeSettings& s = generator->Settings;
  ZShapeSettings& r = generator->RenderSettings;
  BindContinuousVariantParameter(Shape, "Shape", &s.Shape, &r.Shape, ZSignalGenerator::kShapeEvent,
                                 ZSignalGenerator::kShapeChoiceGroupEvent, ShapeChoiceHostVisible);
  BindContinuousParameter(CustomMorph, "Custom morph", &s.EnvelopeDepth, &r.EnvelopeDepth,
                          ZSignalGenerator::kEnvelopeDepthEvent, ZSignalGenerator::kShapeChoiceGroupEvent,
                          ShapeChoiceHostVisible);
  BindContinuousParameter(StepSequencer, "Step sequencer", &s.StepDepth, &r.StepDepth,
                          ZSignalGenerator::kStepDepthEvent, ZSignalGenerator::kShapeChoiceGroupEvent,
                          ShapeChoiceHostVisible);
  BindContinuousParameter(Smoothness, "Smoothness", &s.Smoothness, &r.Smoothness, ZSignalGenerator::kSmoothnessEvent,
                          ZSignalGenerator::kShapeChoiceGroupEvent, ShapeChoiceHostVisible);
  // An editor's change of one indexed number republishes its parameter.
  indexLinks_.clear();
  // Pairs each indexed event with the member function that handles its family, so a new family
  // needs one more row here and one more receiver.
  const std::pair<Ev, ZShapeIndexLink::Receiver> indexed[] = {
      {ZSignalGenerator::kHarmonicAmplitudeEvent, &ZShapeControl::OnShapeHarmonicLevelChanged},
      {ZSignalGenerator::kHarmonicPhaseEvent, &ZShapeControl::OnShapeHarmonicPhaseChanged},
      {ZSignalGenerator::kStepValueEvent, &ZShapeControl::OnStepValueChanged},
      {ZSignalGenerator::kStepTypeEvent, &ZShapeControl::OnStepShapeChanged},
      {ZSignalGenerator::kTableLevelEvent, &ZShapeControl::OnHarmonicLevelChanged},
      {ZSignalGenerator::kTablePhaseEvent, &ZShapeControl::OnHarmonicPhaseChanged},
      {ZSignalGenerator::kEditNotificationEvent, &ZShapeControl::OnEditNotified}};
  for (const auto& [event, receiver] : indexed) {
    // The link is allocated on its own because the event keeps its address; growing the vector
    // moves the unique_ptr but not the link.
    auto link = std::make_unique<ZShapeIndexLink>(*this, receiver);
    generator->Event(event).AddListener(link.get(), &ZShapeIndexLink::OnIndexed);
    indexLinks_.push_back(std::move(link));
  }
  // The control owns the generator from here on: editors hand their edits
  // to it instead of rendering on the user-interface thread.
  generator->Owner = this;
  // Comes last because filling the block uses the generator, the owner and the switches stored
  // above. The result is not needed here.
  UpdateShapeParameters();
}

void ZShapeControl::OnEditNotified(int32_t) {
  // SettingsChanged works as a gate: a notification with no new edit behind it returns before
  // taking the lock or requesting a render.
  if (generator_ == nullptr || !generator_->SettingsChanged) return;
  // The edit becomes what the table renders; the audio side's next block
  // renders it (TryRenderTable), the editor never waits for that.
  generator_->SettingsChanged = false;
  {
    // The audio side renders from the committed copy under the lock, which
    // it only tries: it skips a block's render rather than wait for this.
    ZLockGuard guard(generator_->Lock, true, 1);
    generator_->SaveAsHostState();
  }
  // Set only after the commit and with release ordering, so a reader that acquires the flag also
  // sees the committed settings.
  generator_->RenderRequested.store(true, std::memory_order_release);
}

// Narrows the pointer-sized index without wrapping: 5 stays 5, while 2147483648, one past the
// int32 range, becomes -1 instead of a wrong but plausible index.
void ZShapeIndexLink::OnIndexed(ZSignalGeneratorPayload* payload) {
  if (payload == nullptr) return;
  // An index beyond int32 is outside every family: the receivers ignore -1.
  const intptr_t k = payload->Data;
  (control_.*receiver_)(k >= 0 && k <= INT32_MAX ? static_cast<int32_t>(k) : -1);
}

// --- bindings

void ZShapeControl::FinishBinding(ZParameterBase& p, ZGeneratorBinding& binding, int32_t source,
                                  ZSignalGenerator::EventId target, bool hostVisible) {
  // A processing move's notice goes to the group event, never to the
  // number's own event: that one republishes the parameter, whose move
  // would post it again at every tick.
  binding.BindGenerator(generator_, target);
  // Visibility is fixed at binding time; changing the control's visibility flags afterwards does
  // not reach parameters that are already bound.
  p.ChangeHostFlag(ZParameterBase::kHostVisible, hostVisible);
  // One object listens in both directions, so dropping it ends both together.
  auto link = std::make_unique<ZShapeBindingLink>(p, *generator_, target, owner_);
  // With kNoEvent (-1) the generator side gets no listener. That is right for the numbered
  // families, whose shared event carries an index and is handled by a ZShapeIndexLink instead.
  if (source >= 0) generator_->Event(static_cast<Ev>(source)).AddListener(link.get(), &ZShapeBindingLink::OnSourceChanged);
  p.OnChange.AddListener(link.get(), &ZShapeBindingLink::OnParameterChanged);
  // The list links_ points to takes ownership, so the caller must have chosen it before binding.
  links_->push_back(std::move(link));
}

// The parameter is initialized first, then tied to the edited number, marked changed and given its
// processing number. It is passed to FinishBinding twice because it serves both as the parameter
// and as the generator binding.
void ZShapeControl::BindContinuousVariantParameter(ZGeneratorShapeMorphParameter& p, const char* name, double* value,
                                                   double* processing, int32_t source,
                                                   ZSignalGenerator::EventId target, bool hostVisible) {
  p.InitContinuous(nullptr, ZString(name), ZString("~"), ZString());
  p.Part().BindValue(value);
  p.Part().SetChanged();
  p.BindProcessingValue(processing);
  FinishBinding(p, p, source, target, hostVisible);
}

// Sets no range or default of its own. A parameter that needs them goes through
// BindRangedParameter, which prepares the part and then calls this.
void ZShapeControl::BindContinuousParameter(ZShapeValueParameter& p, const char* name, double* value,
                                            double* processing, int32_t source, ZSignalGenerator::EventId target,
                                            bool hostVisible) {
  p.InitContinuous(nullptr, ZString(name), ZString("~"), ZString());
  p.Part().BindValue(value);
  p.Part().SetChanged();
  p.BindProcessingValue(processing);
  FinishBinding(p, p, source, target, hostVisible);
}

void ZShapeControl::BindRangedParameter(ZShapeValueParameter& p, const char* name, double* value, double* processing,
                                        int32_t source, ZSignalGenerator::EventId target, bool hostVisible,
                                        double bound1, double bound2) {
  // The bounds may come in either order: 1 and -1 give the same range as -1 and 1.
  p.Part().SetRange(std::min(bound1, bound2), std::max(bound1, bound2));
  // The default is whatever the generator holds at this moment. A Scale bound while PostScale is
  // 2.5 gets 2.5 as its default within 0 to 10.
  p.Part().SetDefault(*value);
  p.Part().StoreRaw(*value);
  // Binding comes after range, default and raw value, so the part is already consistent when it is
  // tied to the generator's number.
  BindContinuousParameter(p, name, value, processing, source, target, hostVisible);
}

// Takes no processing pointer: the switch has a single byte that serves both editing and
// rendering.
void ZShapeControl::BindSwitchParameter(ZShapeInvertParameter& p, const char* name, uint8_t* value, bool def,
                                        int32_t source, ZSignalGenerator::EventId target, bool hostVisible) {
  p.InitSwitch(nullptr, ZString(name), ZString("~"), ZString(), def);
  p.BindValue(value);
  FinishBinding(p, p, source, target, hostVisible);
}

// The single-precision counterpart for the harmonic tables, whose magnitudes and phases are
// floats. It leaves range and default as the parameter type has them.
void ZShapeControl::BindFloatParameter(ZHarmonicTableParameter& p, const char* name, float* value, float* processing,
                                       int32_t source, ZSignalGenerator::EventId target, bool hostVisible) {
  p.InitContinuous(nullptr, ZString(name), ZString("~"), ZString());
  p.Part().BindValue(value);
  p.Part().SetChanged();
  p.BindProcessingValue(processing);
  FinishBinding(p, p, source, target, hostVisible);
}

// --- the block

bool ZShapeControl::UpdateShapeParameters() {
  // Both 0 and 255 count as off; values from 1 to 254 open the gate even when the generator is not
  // Assignable.
  const bool acm = zconfig::ACM != 0 && zconfig::ACM != 255;
  if (generator_ != nullptr && (generator_->Assignable || acm)) {
    // An existing block is kept as it is, so repeated calls neither bind twice nor move parameters
    // the host may refer to. The true returned afterwards therefore does not prove that a block
    // was just made.
    if (!block_) {
      block_ = std::make_unique<ZShapeParameters>();
      FillBlock(*block_);
    }
    return true;
  }
  if (!block_) return false;
  // Links first, since they refer to parameters inside the block. The numbers themselves live in
  // the generator, so a block made later starts from them again.
  blockLinks_.clear();
  block_.reset();
  return true;
}

// Binds a new, empty block to the generator but registers nothing. The caller has already checked
// that generator_ is not null.
void ZShapeControl::FillBlock(ZShapeParameters& b) {
  ZSignalGenerator& g = *generator_;
  ZShapeSettings& s = g.Settings;
  ZShapeSettings& r = g.RenderSettings;
  const bool a = BlockHostVisible;
  // From here FinishBinding stores links that are dropped together with the block.
  links_ = &blockLinks_;
  if (Features.StepSequencer) {
    for (int32_t i = 0; i < ZShapeParameters::kSteps; ++i) {
      BindRangedParameter(b.StepValues[i], "", &s.Steps[i], &r.Steps[i], kNoEvent,
                          ZSignalGenerator::kStepSequenceGroupEvent, a, -1.0, 1.0);
      // The binding helpers take a fixed text, so the numbered name replaces the empty one
      // afterwards: index 0 becomes "Value 1".
      b.StepValues[i].SetName(Numbered("Value", i + 1));
      // The step keeps its level; only a reset brings it to 0.
      b.StepValues[i].Part().SetDefault(0.0);
    }
    for (int32_t i = 0; i < ZShapeParameters::kSteps; ++i) {
      ZStepTypeParameter& t = b.StepTypes[i];
      t.InitList(nullptr, Numbered("Shape", i + 1), ZString("~"), ZString(), 0);
      t.Value().SetItems(ZShapeParameters::StepTypeNames(), ZShapeParameters::kStepTypeCount);
      // One index for editing and rendering: the generator keeps a single copy.
      t.Value().BindIndex(&g.Types[i]);
      // An index outside the list is pulled to the nearest end before it is stored: -1 becomes 0,
      // and kStepTypeCount becomes kStepTypeCount - 1.
      t.Value().StoreRaw(std::clamp(g.Types[i], 0, ZShapeParameters::kStepTypeCount - 1));
      t.Value().SetChanged();
      // Called directly because list parameters have no binding helper. The type changes are
      // reported by index, hence kNoEvent.
      FinishBinding(t, t, kNoEvent, ZSignalGenerator::kStepSequenceGroupEvent, a);
    }
  }
  // The transformations, point sets, added harmonics and post-processing share this one group
  // event, so a listener hears of a change in the group rather than in one number.
  const Ev shapeGroup = ZSignalGenerator::kShapeTransformGroupEvent;
  BindRangedParameter(b.Phase, "Phase", &s.Phase, &r.Phase, ZSignalGenerator::kPhaseEvent, shapeGroup, a, -1, 1);
  BindRangedParameter(b.Skew, "Skew", &s.Skew, &r.Skew, ZSignalGenerator::kSkewEvent, shapeGroup, a, -1, 1);
  BindRangedParameter(b.FullSkew, "Full skew", &s.FullSkew, &r.FullSkew, ZSignalGenerator::kFullSkewEvent,
                      shapeGroup, a, -1, 1);
  BindRangedParameter(b.Halve, "Halve", &s.Halve, &r.Halve, ZSignalGenerator::kHalveEvent, shapeGroup, a, -1, 1);
  // The generator's invert flag is a bool: one byte holding 0 or 1, which
  // the switch reads and writes as its value byte.
  static_assert(sizeof(bool) == sizeof(uint8_t));
  BindSwitchParameter(b.Invert, "Invert", reinterpret_cast<uint8_t*>(&g.Invert), false,
                      ZSignalGenerator::kInvertEvent, shapeGroup, a);
  // Passed as not host-visible whatever BlockHostVisible says, unlike its neighbours.
  BindRangedParameter(b.CustomSample, "Custom sample", &s.CustomDepth, &r.CustomDepth,
                      ZSignalGenerator::kCustomDepthEvent, shapeGroup, false, 0, 1);

  const bool pointsVisible = a && (FeatureBits & kFeaturePointsVisible) != 0;
  // The three arrays are matched by position and must stay in the same order. One switch,
  // ShapeTransformations, governs both the second and the third set.
  ZShapeEnvelopePointParameters* sets[3] = {&b.CustomShapePoints, &b.TransformPoints, &b.AmplitudeTransformPoints};
  ZEnvelope* envelopes[3] = {&g.Envelope, &g.Transform, &g.AmplitudeTransform};
  const bool made[3] = {Features.CustomShape, Features.ShapeTransformations, Features.ShapeTransformations};
  for (int32_t i = 0; i < 3; ++i) {
    if (!made[i]) continue;
    sets[i]->HostVisible = pointsVisible;
    sets[i]->BindGenerator(&g, shapeGroup);
    // The empty name is temporary; RegisterPoints supplies the real one.
    sets[i]->Attach(owner_, envelopes[i], ZString());
  }

  const bool postVisible = a && (FeatureBits & kFeaturePostVisible) != 0;
  if (Features.ShapeHarmonics) {
    for (int32_t i = 0; i < ZShapeParameters::kAddedHarmonics; ++i) {
      BindRangedParameter(b.HarmonicLevels[i], "", &s.Harmonic[i], &r.Harmonic[i], kNoEvent, shapeGroup,
                          postVisible, -1, 1);
      b.HarmonicLevels[i].SetName(Numbered("Level", i + 1));
      // Phases skip the ranged helper and so keep the parameter's own range and default, while the
      // levels above get -1 to 1.
      BindContinuousParameter(b.HarmonicPhases[i], "", &s.HarmonicPhase[i], &r.HarmonicPhase[i], kNoEvent,
                              shapeGroup, postVisible);
      b.HarmonicPhases[i].SetName(Numbered("Phase", i + 1));
    }
  }
  BindRangedParameter(b.Scale, "Scale", &s.PostScale, &r.PostScale, ZSignalGenerator::kPostScaleEvent, shapeGroup,
                      postVisible, 0, 10);
  BindRangedParameter(b.Offset, "Offset", &s.PostAdd, &r.PostAdd, ZSignalGenerator::kPostAddEvent, shapeGroup,
                      postVisible, -1, 1);

  // Without this bit the synthesis and table members exist but stay unbound. RegisterParameters
  // stops at the same test, which keeps unbound members away from the host.
  if ((FeatureBits & kFeatureSynthesis) == 0) return;
  ZHarmonicsRecord& e = g.EditedHarmonics;
  ZHarmonicsRecord& c = g.CurrentHarmonics;
  // The order here is a contract: position i must match the second array, kSynthesisNames, the
  // index constants and the event numbers counted from kHarmonicityEvent. For i = 1 that gives
  // Slope in both records and the event after kHarmonicityEvent.
  double* edited[ZShapeParameters::kSynthesisCount] = {&e.Harmonicity, &e.Slope, &e.Fullness, &e.FundamentalMinimum,
                                                       &e.SampleRatio, &e.Sharpen, &e.Noise, &e.Clean,
                                                       &e.Compress, &e.Harmonize};
  double* current[ZShapeParameters::kSynthesisCount] = {&c.Harmonicity, &c.Slope, &c.Fullness, &c.FundamentalMinimum,
                                                        &c.SampleRatio, &c.Sharpen, &c.Noise, &c.Clean,
                                                        &c.Compress, &c.Harmonize};
  const Ev synthesisGroup = ZSignalGenerator::kHarmonicsSettingsGroupEvent;
  for (int32_t i = 0; i < ZShapeParameters::kSynthesisCount; ++i) {
    const Ev source = static_cast<Ev>(ZSignalGenerator::kHarmonicityEvent + i);
    const char* name = ZShapeParameters::kSynthesisNames[i];
    // These three can go below zero and get the range -1 to 1; the other seven keep the
    // parameter's own range.
    const bool bipolar = i == ZShapeParameters::kHarmonicity || i == ZShapeParameters::kSlope ||
                         i == ZShapeParameters::kSharpen;
    if (bipolar) {
      BindRangedParameter(b.Synthesis[i], name, edited[i], current[i], source, synthesisGroup, a, -1, 1);
    } else {
      BindContinuousParameter(b.Synthesis[i], name, edited[i], current[i], source, synthesisGroup, a);
    }
  }
  if (!Features.Harmonics) return;
  // Only the first kTableHarmonics entries have parameters. The tables are indexed up to
  // ZHarmonicsRecord::kCount, and entries without a parameter are committed directly by the two
  // harmonic handlers below.
  for (int32_t i = 0; i < ZShapeParameters::kTableHarmonics; ++i) {
    BindFloatParameter(b.TableLevels[i], "", &e.Magnitudes[i], &c.Magnitudes[i], kNoEvent,
                       ZSignalGenerator::kHarmonicParametersGroupEvent, a);
    b.TableLevels[i].SetName(Numbered("Level", i + 1));
    BindFloatParameter(b.TablePhases[i], "", &e.Phases[i], &c.Phases[i], kNoEvent,
                       ZSignalGenerator::kHarmonicParametersGroupEvent, a);
    b.TablePhases[i].SetName(Numbered("Phase", i + 1));
  }
}

// --- registration and use

void ZShapeControl::RegisterParameters(ZParameterHost& plugin) {
  // The name is read at registration, so a SetName made before this call decides the groups.
  const ZString& p = name_;
  RegisterParameter(plugin, Shape, p);
  RegisterParameter(plugin, CustomMorph, p);
  RegisterParameter(plugin, StepSequencer, p);
  RegisterParameter(plugin, Smoothness, p);
  // The shape choices are registered with or without a block; what follows needs its members.
  if (!block_) return;
  ZShapeParameters& b = *block_;
  RegisterParameter(plugin, b.CustomSample, p);
  // Repeats the condition under which FillBlock bound the steps, so members left unbound are not
  // offered to the host.
  if (Features.StepSequencer) {
    const ZString group = JoinWithDash(p, ZString("Step sequencer"));
    for (auto& v : b.StepValues) RegisterParameter(plugin, v, group);
    for (auto& t : b.StepTypes) RegisterParameter(plugin, t, group);
  }
  const ZString transformations = JoinWithDash(p, ZString("Transformations"));
  // The casts give the list one element type, since the switch is of a different class from the
  // four value parameters.
  for (ZParameter* m : {static_cast<ZParameter*>(&b.Phase), static_cast<ZParameter*>(&b.Skew),
                        static_cast<ZParameter*>(&b.FullSkew), static_cast<ZParameter*>(&b.Halve),
                        static_cast<ZParameter*>(&b.Invert)}) {
    RegisterParameter(plugin, *m, transformations);
  }
  // FillBlock attaches point sets by feature switch alone. With this bit clear they are still
  // bound to their envelopes but are not registered.
  const bool shapeGroups = (FeatureBits & kFeatureShapeGroups) != 0;
  if (Features.CustomShape && shapeGroups) {
    RegisterPoints(plugin, b.CustomShapePoints, JoinWithDash(p, ZString("Custom shape")));
  }
  if (Features.ShapeTransformations && shapeGroups) {
    RegisterPoints(plugin, b.TransformPoints, JoinWithDash(p, ZString("Shape transformation")));
    RegisterPoints(plugin, b.AmplitudeTransformPoints, JoinWithDash(p, ZString("Shape amplitude transformation")));
  }
  if (Features.ShapeHarmonics) {
    const ZString group = JoinWithDash(p, ZString("Shape harmonics"));
    // Level and phase are registered in pairs, so the order is Level 1, Phase 1, Level 2, Phase 2.
    for (int32_t i = 0; i < ZShapeParameters::kAddedHarmonics; ++i) {
      RegisterParameter(plugin, b.HarmonicLevels[i], group);
      RegisterParameter(plugin, b.HarmonicPhases[i], group);
    }
  }
  const ZString post = JoinWithDash(p, ZString("Shape post-processing"));
  RegisterParameter(plugin, b.Scale, post);
  RegisterParameter(plugin, b.Offset, post);
  if ((FeatureBits & kFeatureSynthesis) == 0) return;
  const ZString generatorGroup = JoinWithDash(p, ZString("Generator"));
  const ZString postProcessor = JoinWithDash(p, ZString("Post-processor"));
  for (int32_t i = 0; i < ZShapeParameters::kSynthesisCount; ++i) {
    // Relies on the array order: the entries before Sharpen, from Harmonicity to SampleRatio, go
    // to the generator group, and Sharpen and those after it to the post-processor.
    RegisterParameter(plugin, b.Synthesis[i], i < ZShapeParameters::kSharpen ? generatorGroup : postProcessor);
  }
  if (!Features.Harmonics) return;
  const ZString harmonics = JoinWithDash(p, ZString("Harmonics"));
  for (int32_t i = 0; i < ZShapeParameters::kTableHarmonics; ++i) {
    RegisterParameter(plugin, b.TableLevels[i], harmonics);
    RegisterParameter(plugin, b.TablePhases[i], harmonics);
  }
}

// More than a query: finding no use also clears Assignable. The block survives this call, so
// references into it hold until the next UpdateShapeParameters, which the caller can run under the
// processing lock.
bool ZShapeControl::IsAnyParameterUsed(const ZAudioPlugin& plugin) {
  // A generator that is not Assignable answers false at once, even if the ACM gate keeps a block
  // alive.
  if (generator_ == nullptr || !generator_->Assignable) return false;
  if (block_) {
    ZShapeParameters& b = *block_;
    auto used = [&plugin](const ZParameterBase& m) { return plugin.IsParameterUsed(m); };
    if (Features.StepSequencer) {
      for (const auto& v : b.StepValues) if (used(v)) return true;
      for (const auto& t : b.StepTypes) if (used(t)) return true;
    }
    for (const ZParameterBase* m : {static_cast<const ZParameterBase*>(&b.Phase),
                                    static_cast<const ZParameterBase*>(&b.Skew),
                                    static_cast<const ZParameterBase*>(&b.FullSkew),
                                    static_cast<const ZParameterBase*>(&b.Halve),
                                    static_cast<const ZParameterBase*>(&b.Invert),
                                    static_cast<const ZParameterBase*>(&b.CustomSample)}) {
      if (used(*m)) return true;
    }
    if (b.CustomShapePoints.IsAnyParameterUsed(plugin)) return true;
    if (Features.ShapeTransformations &&
        (b.TransformPoints.IsAnyParameterUsed(plugin) || b.AmplitudeTransformPoints.IsAnyParameterUsed(plugin))) {
      return true;
    }
    if (Features.ShapeHarmonics) {
      for (const auto& l : b.HarmonicLevels) if (used(l)) return true;
    }
    if (used(b.Scale) || used(b.Offset)) return true;
    if ((FeatureBits & kFeatureSynthesis) != 0) {
      for (const auto& m : b.Synthesis) if (used(m)) return true;
      if (Features.Harmonics) {
        for (const auto& l : b.TableLevels) if (used(l)) return true;
      }
    }
  }
  // Also reached when no block exists, since there is then no member that could be in use.
  generator_->Assignable = false;
  return false;
}

// --- the generator's indexed changes

void ZShapeControl::OnStepValueChanged(int32_t k) {
  // Without a block there is no parameter to inform, and an index of -1 or kSteps is dropped
  // before the array is touched.
  if (block_ && InRange(k, ZShapeParameters::kSteps)) Republish(block_->StepValues[k]);
}

void ZShapeControl::OnStepShapeChanged(int32_t k) {
  if (block_ && InRange(k, ZShapeParameters::kSteps)) Republish(block_->StepTypes[k]);
}

void ZShapeControl::OnShapeHarmonicLevelChanged(int32_t k) {
  if (block_ && InRange(k, ZShapeParameters::kAddedHarmonics)) Republish(block_->HarmonicLevels[k]);
}

void ZShapeControl::OnShapeHarmonicPhaseChanged(int32_t k) {
  if (block_ && InRange(k, ZShapeParameters::kAddedHarmonics)) Republish(block_->HarmonicPhases[k]);
}

void ZShapeControl::OnHarmonicLevelChanged(int32_t k) {
  // Checked against the whole table, not just the part with parameters, because the direct path
  // below writes to higher entries too.
  if (!InRange(k, ZHarmonicsRecord::kCount) || generator_ == nullptr) return;
  // Two routes: with a block, entries below kTableHarmonics go through their parameter, so the
  // host learns of the edit. Higher entries, and all entries when there is no block, are committed
  // by hand below.
  if (block_ && k < ZShapeParameters::kTableHarmonics) {
    Republish(block_->TableLevels[k]);
    return;
  }
  {
    // The blocks render the committed table under the generator's lock.
    ZLockGuard guard(generator_->Lock, true, 1);
    // Copies this one magnitude only; other edits not yet committed stay as they are.
    generator_->CurrentHarmonics.Magnitudes[k] = generator_->EditedHarmonics.Magnitudes[k];
  }
  // Requested after the copy is complete and the lock released, so the render that answers it
  // finds the new number.
  generator_->RenderRequested.store(true, std::memory_order_release);
  generator_->NoteChanged(ZSignalGenerator::kHarmonicParametersGroupEvent);
  // Sends the group notice recorded just above. It runs outside the lock, so a listener may take
  // the generator's lock itself.
  generator_->PostPendingEvents();
}

// Follows the same two routes as the magnitudes, for the phase table; a change to the commit steps
// in one handler belongs in the other as well.
void ZShapeControl::OnHarmonicPhaseChanged(int32_t k) {
  if (!InRange(k, ZHarmonicsRecord::kCount) || generator_ == nullptr) return;
  if (block_ && k < ZShapeParameters::kTableHarmonics) {
    Republish(block_->TablePhases[k]);
    return;
  }
  {
    // The blocks render the committed table under the generator's lock.
    ZLockGuard guard(generator_->Lock, true, 1);
    // The magnitude of the same harmonic is left alone, since it has its own event and handler.
    generator_->CurrentHarmonics.Phases[k] = generator_->EditedHarmonics.Phases[k];
  }
  generator_->RenderRequested.store(true, std::memory_order_release);
  generator_->NoteChanged(ZSignalGenerator::kHarmonicParametersGroupEvent);
  generator_->PostPendingEvents();
}
