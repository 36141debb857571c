/*
 * Builds a window of knobs, check boxes and envelope editors that write straight into a signal
 * generator's fields, then commits and renders the result. Numeric and envelope controls forward
 * their notices to the window's Changed, where the relay answers with a render, while check boxes
 * and caption switches call the render directly. Rendering first commits the edited state under
 * the generator's lock, then either flags the owner or builds the table on the spot. Presets and
 * custom samples change the generator in larger pieces and then refresh the controls that depend
 * on them.
 */
#include "gui/graphedit/ZOscillatorAdvancedSettings.h"

#include <algorithm>
#include <memory>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/ZEditorPresets.h"
#include "gui/ZMessageBox.h"
#include "gui/graphedit/ZGeneratorWindowParts.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/files/ZSystemFileDialog.h"
#include "gui/envelope/ZEnvelopeEditor.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZEnableCaptionButton.h"
#include "gui/controls/ZGridLayout.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZDragValueControl.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZPanel.h"
#include "params/ZNumericValue.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"

namespace advanced_settings {

constexpr int32_t kValueType = 19;  // "value"
// Key in a control's PlatformData under which BuildHarmonics leaves a tag for OnHarmonicChanged.
constexpr int32_t kTagKey = 0;
// One line, left-aligned and centred vertically: check boxes and labels.
constexpr uint8_t kOneLine = 24;
// Room for the widest value texts ("-100.0%", "360° (100%)").
constexpr int32_t kKnobWidth = 84;
constexpr int32_t kFieldWidth = 96;
// The envelope editors: the least graph size, their caption kind.
constexpr int32_t kEditorSize = 220;
constexpr int32_t kEditorCaption = 1;

// The panel in a top side layout of its parent, below the ones before it.
void Stack(ZControl& parent, ZControl& child) {
  auto* layout = new ZSideLayout(parent, ZSideLayout::kTop);
  layout->AddControl(child);
}

}  // namespace advanced_settings

// The window's own answer to its Changed: commit and render once per
// posted change.
class ZOscillatorAdvancedSettings::Relay final : public ZEventReceiver {
 public:
  explicit Relay(ZOscillatorAdvancedSettings& window) : window_(window) {}
  void OnChanged(ZControlNotice*) { window_.Render(); }

 private:
  ZOscillatorAdvancedSettings& window_;
};

// Binds the controls to addresses inside the generator, so the generator must outlive the window.
// The left side takes Settings, Custom sample and Shape, the right side Harmonics and
// Post-processing, and the transformation editors become the main control. A null panel gives a
// window without an owner.
ZOscillatorAdvancedSettings::ZOscillatorAdvancedSettings(ZSignalGenerator& generator, ZControl* panel)
    : ZControl(generator_window::ContextRoot(panel), ZString("SignalGenerator_AdvancedSettings")),
      generator_(&generator) {
  using namespace advanced_settings;
  using generator_window::Framed;
  ZControl* owner = panel != nullptr && !panel->Root() ? panel->Window() : nullptr;
  CreateWindow(owner, ZString("Advanced settings"), 0, ZPoint{0, 0}, ZSize{0, 0}, false);
  MinimalClientSize = ZSize{300, 0};
  SaveSubControlState = false;
  AddCloseButton();
  // The preset bar on the caption.
  ZEditorPresets::SetType(presets_, this, "ZOscillator_AdvancedSettings", this, "");
  ZEditorPresets::AddRandomButton(presets_, *this, true, true);
  ZEditorPresets::AddCaptionButtons(presets_, *this, 1, false, true, true);
  ZEditorPresets::AddClipboardButtons(presets_, *this);
  // forwards_ takes over the relay, since the listener list is given only a bare pointer. relay_
  // stays valid after the move and lets LeaveRelayToEditor disconnect it later.
  auto relay = std::make_unique<Relay>(*this);
  Changed.AddListener(relay.get(), &Relay::OnChanged);
  relay_ = relay.get();
  forwards_.push_back(std::move(relay));

  auto* left = new ZPanel(this, ZString("Left"), false);
  auto* right = new ZPanel(this, ZString("Right"), false);
  auto* strip = new ZSideLayout(*this, ZSideLayout::kTop);
  strip->AddControl(*left);
  strip->AddControl(*right);

  // --- Settings
  ZPanel* settings = Framed(*left, "Settings", "Settings",
                            "<name>Settings panel</name> contains some global settings of the oscillator.");
  settings->Collapsable = true;
  Stack(*left, *settings);
  // AddCheck places its box in the panel's last layout, so the grid has to exist before the first
  // check box is added.
  new ZGridLayout(*settings, 2);
  AddCheck(*settings, "Normalize", "Normalize", &generator.Normalize, true,
           "<name>Normalize</name> switch enables normalization to -1..+1. It is usually wanted, so that the "
           "shape uses the whole range; switch it off for custom shapes whose level matters.");
  AddCheck(*settings, "Invert", "Invert", &generator.Invert, true,
           "<name>Invert</name> switch simply inverts the output shape vertically.");
  // AddCheck returns nothing, so the box is looked up by the name given just above; the two
  // strings must stay equal. Besides rendering, this switch also fires the generator's invert
  // event.
  if (auto* invert = Find("Invert")) {
    auto forward = std::make_unique<generator_window::SettingForward>(generator, ZSignalGenerator::kInvertEvent);
    invert->Changed.AddListener(forward.get(), &generator_window::SettingForward::OnChanged);
    forwards_.push_back(std::move(forward));
  }
  AddCheck(*settings, "Crossfading", "Enable crossfading", &generator.InterpolateShapeChanges, true,
           "<name>Enable crossfading</name> enables interpolation between shapes when the shape is changing. "
           "This requires more CPU, but can avoid zipper noise when the shape is being modulated for example.");
  // A negative HighlightPosition means there is no position to show, so the box is left out. The
  // shared flag is atomic and cannot be bound to a check box; showPosition_ is a byte copy that
  // OnShowPosition writes back.
  if (generator.HighlightPosition >= 0.0) {
    showPosition_ = ZSignalGenerator::ShowHighlightPosition.load() ? 1 : 0;
    auto* box = new ZCheckBox(settings, ZString("Position"), ZControlContentRef::FromString(ZString("Show position"), kOneLine),
                              ZCheckBoxValue::Bound(&showPosition_));
    box->HelpText = ZString("<name>Show position</name> makes the editor display a position indicator.");
    box->Changed.AddListener(this, &ZOscillatorAdvancedSettings::OnShowPosition);
    settings->Layouts().back()->AddControl(*box);
  }
  AddCheck(*settings, "Interpolate10", "Interpolate between 1 and 0", &generator.Interpolate10, true,
           "<name>Interpolate between 1 and 0</name> smoothens the discontinuity between 1 and 0 values, which is "
           "inevitable for shapes such as saw or rect for example. For a high frequency oscillator this "
           "discontinuity makes the highest frequencies and is wanted; as an LFO it may be wanted too.");

  // --- Custom sample
  ZPanel* sample = Framed(*left, "CustomSample", "Custom sample",
                          "<name>Custom sample panel</name> contains parameters of the custom sample that you can "
                          "load and mix with the other sources. It is not a sampler: the sample is taken as one "
                          "period of the waveform, stored with limited precision inside the settings, and only "
                          "while the depth is not 0%.");
  Stack(*left, *sample);
  ZShapeSettings& s = generator.Settings;
  // This panel has no layout yet, so AddKnob makes a grid of two columns for it.
  ZControl* depth = AddKnob(*sample, "Depth", "Depth", Value(&s.CustomDepth, 0.0, 1.0, 0.0, 0.0, 1),
                            ZSignalGenerator::kCustomDepthEvent);
  depth->HelpText = ZString(
      "<name>Depth</name> controls the amount of custom sample mix. 0% does not use the sample even when one is "
      "loaded; 100% overrides the basic shape, custom shape and step sequencer; transformations still apply.");
  // Controls in this list are enabled or disabled together, depending on whether the generator has
  // a custom sample.
  sampleControls_.push_back(depth);
  // The bottom layout for this button must come after the depth knob: AddKnob makes its grid only
  // for a panel without layouts and would otherwise put the knob in here.
  auto* load = new ZButton(sample, ZString("Load"), ZControlContentRef::FromString(ZString("Load sample"), 0), this,
                           &ZOscillatorAdvancedSettings::OnLoadSample);
  load->HelpText = ZString("<name>Load sample</name> button displays a file selection window, which lets you "
                           "select the custom sample file.");
  (new ZSideLayout(*sample, ZSideLayout::kBottom))->AddControl(*load);

  // --- Shape
  ZPanel* shape = Framed(*left, "Shape", "Shape",
                         "<name>Shape panel</name> contains parameters performing various transformations on the "
                         "signal shape. Most of them cost much CPU: do not automate or modulate the shape while "
                         "they are used.");
  Stack(*left, *shape);
  new ZGridLayout(*shape, 4);
  AddKnob(*shape, "Phase", "Phase", Value(&s.Phase, -1.0, 1.0, 0.0, 0.5, 2), ZSignalGenerator::kPhaseEvent);
  AddKnob(*shape, "Skew", "Skew", Value(&s.Skew, -1.0, 1.0, 0.0, 0.5, 1), ZSignalGenerator::kSkewEvent);
  AddKnob(*shape, "FullSkew", "Full skew", Value(&s.FullSkew, -1.0, 1.0, 0.0, 0.5, 1),
          ZSignalGenerator::kFullSkewEvent);
  AddKnob(*shape, "Halve", "Halve", Value(&s.Halve, -1.0, 1.0, 0.0, 0.5, 1), ZSignalGenerator::kHalveEvent);

  // --- Harmonics
  ZPanel* harmonics = Framed(*right, "Harmonics", "Harmonics",
                             "<name>Harmonics panel</name> lets you add separate harmonics of the original signal.");
  Stack(*right, *harmonics);
  BuildHarmonics(*harmonics);

  // --- Post-processing
  ZPanel* post = Framed(*right, "PostProcessing", "Post-processing",
                        "<name>Post-processing panel</name> lets you post-process the shape after all the previous "
                        "generator items.");
  Stack(*right, *post);
  new ZGridLayout(*post, 4);
  AddSwitch(*post, "Wrap", &s.PostWrap, nullptr);
  // Passing the panel as the linked control makes its contents follow this switch; Wrap passes
  // null and affects no other control.
  AddSwitch(*post, "Enable", &s.PostEnable, post);
  AddKnob(*post, "Offset", "Offset", Value(&s.PostAdd, -1.0, 1.0, 0.0, 0.5, 1), ZSignalGenerator::kPostAddEvent);
  AddKnob(*post, "Scale", "Scale", Value(&s.PostScale, 0.0, 10.0, 1.0, 0.0, 1), ZSignalGenerator::kPostScaleEvent);

  BuildTransformations();

  // Outside changes of these settings lay the window out again.
  recalcLayout_.Listen(generator.Event(ZSignalGenerator::kShapeTransformGroupEvent));
  // Sets the starting state; LoadPreset and UseSample repeat the call because both can change
  // whether a sample is present.
  EnableControls(sampleControls_, generator.CustomSample);
}

ZOscillatorAdvancedSettings::~ZOscillatorAdvancedSettings() = default;

// Makes one envelope editor per table row, side by side in the main panel. A row carries the
// generator's envelope to edit, the flag its caption switch toggles and the address of the member
// that receives the editor pointer, so a further editor needs one more row.
void ZOscillatorAdvancedSettings::BuildTransformations() {
  using namespace advanced_settings;
  using generator_window::Framed;
  ZSignalGenerator& g = *generator_;
  ZPanel* panel = Framed(*this, "Transformations", "Transformations", nullptr);
  panel->Collapsable = true;
  SetMainControl(panel);
  auto* row = new ZStackLayout(*panel, ZStackLayout::kHorizontal);
  const struct {
    const char* name;
    const char* caption;
    ZEnvelope* envelope;
    const char* help;
    ZEnvelopeEditor** editor;
    bool* enabled;
  } editors[] = {
      {"Transform", "Shape", &g.Transform,
       "<name>Shape transformation graph</name> lets you perform arbitrary modification of the graph shape. It "
       "changes the shape in time: Y is the position in the source for each position in the target. Best tried "
       "out.",
       &transform_, &g.TransformEnable},
      {"AmplitudeTransform", "Amplitude", &g.AmplitudeTransform,
       "<name>Amplitude transformation graph</name> lets you perform arbitrary modification of the graph "
       "amplitude. It changes the level: X are the original values and Y the resulting values. Best tried out.",
       &amplitudeTransform_, &g.AmplitudeTransformEnable},
  };
  for (const auto& e : editors) {
    auto* editor = new ZEnvelopeEditor(panel, ZString(e.name), e.envelope, kEditorSize, 0);
    editor->SetCaption(ZString(e.caption), kEditorCaption);
    editor->HelpText = ZString(e.help);
    row->AddControl(*editor);
    // Curve edits take the same way as knob moves: through the window's Changed to the relay and
    // on to Render.
    editor->Changed.AddListener(&Changed, &ZEvent<ZControlNotice>::ForwardEventListener);
    AddSwitch(*editor, "Enable", e.enabled, editor);
    *e.editor = editor;
  }
  // One active transformation is enough to keep the panel open at the start. The test runs once,
  // so later switching does not fold it.
  if (!g.TransformEnable && !g.AmplitudeTransformEnable) panel->SetCollapsed(true);
}

// The panel takes ownership of the button. Clicks go to OnSwitchChanged and not through Changed,
// so listeners of the window's Changed do not hear of them.
void ZOscillatorAdvancedSettings::AddSwitch(ZControl& panel, const char* name, bool* field, ZControl* linked) {
  // A toggle on the panel's caption; a linked control's contents follow it
  // (it stays usable). The click toggles the field first, then renders.
  auto button = std::make_unique<ZEnableCaptionButton>(field, linked, 1);
  button->Name = ZString(name);
  button->Content = ZControlContentRef::FromString(ZString(name), advanced_settings::kOneLine);
  button->ClickEvent.AddListener(this, &ZOscillatorAdvancedSettings::OnSwitchChanged);
  panel.AddCaptionButton(std::move(button));
}

bool ZOscillatorAdvancedSettings::SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent,
                                             bool silent, const ZString& name) {
  // The base class saves first; when it reports failure the shape settings are not added to the
  // node.
  if (!ZControl::SavePreset(node, presetCount, parent, silent, name)) return false;
  ZStoreContext context{ZStoreContext::kSaving, &node};
  generator_->StoreShapeTransform(context);
  return true;
}

bool ZOscillatorAdvancedSettings::LoadPreset(ZDataNode& node, ZPluginEditorWindow*) {
  ZStoreContext context{0, &node};
  // The same call as in SavePreset, but without kSaving, so it reads the node into the generator.
  // The render, the enabled states and the layout must follow it, because they depend on the
  // values just read.
  generator_->StoreShapeTransform(context);
  Render();
  EnableControls(sampleControls_, generator_->CustomSample);
  UpdateLayout();
  ZControlNotice notice{nullptr, this, 0};
  // Posted to the global pending events instead of run here, so listeners are told after the load
  // has finished its own work.
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
  return true;
}

// Wraps one generator number for a control. The origin goes to SetReferencePosition: callers pass
// 0.5 for -1..1, whose middle is 0, and 0.0 for ranges that start at 0.
ZNumericValue* ZOscillatorAdvancedSettings::Value(double* field, double min, double max, double def, double origin,
                                                  int32_t kind) {
  auto* value = new ZNumericValue(min, max, def);
  // Bound to the generator's number, brought into the range first.
  const double v = std::clamp(*field, min, max);
  *field = v;
  value->BindValue(field);
  value->SetReferencePosition(origin);
  value->DisplayKind = static_cast<ZNumericValue::Kind>(kind);
  return value;
}

// Each knob gets two listeners: the window's Changed, which leads to a render, and a
// SettingForward that fires the given generator event. forwards_ keeps the SettingForward alive,
// as the knob holds only a bare pointer to it.
ZControl* ZOscillatorAdvancedSettings::AddKnob(ZControl& panel, const char* name, const char* text,
                                               ZNumericValue* value, ZSignalGenerator::EventId event) {
  auto* knob = new ZKnob(&panel, ZString(name), value, true);
  knob->SetLabel(ZControlContentRef::FromString(ZString(text), 25));
  knob->MinimalClientSize = ZSize{advanced_settings::kKnobWidth, 0};
  // A new layout registers itself with the panel, so Layouts() is no longer empty on the next
  // line. A grid made beforehand, such as the four columns of Shape, is used as it is.
  if (panel.Layouts().empty()) new ZGridLayout(panel, 2);
  panel.Layouts().front()->AddControl(*knob);
  knob->Changed.AddListener(&Changed, &ZEvent<ZControlNotice>::ForwardEventListener);
  auto forward = std::make_unique<generator_window::SettingForward>(*generator_, event);
  knob->Changed.AddListener(forward.get(), &generator_window::SettingForward::OnChanged);
  forwards_.push_back(std::move(forward));
  return knob;
}

// The panel must already have a layout. With renders false the box still writes its field, but no
// listener is added and nothing is committed until some other control causes a render.
void ZOscillatorAdvancedSettings::AddCheck(ZControl& panel, const char* name, const char* text, bool* field,
                                           bool renders, const char* help) {
  // The generator's switches are bools: bytes of 0 and 1, which the box
  // reads and writes as its byte.
  auto* box = new ZCheckBox(&panel, ZString(name), ZControlContentRef::FromString(ZString(text), advanced_settings::kOneLine),
                            ZCheckBoxValue::Bound(reinterpret_cast<int8_t*>(field)));
  box->HelpText = ZString(help);
  if (renders) box->Changed.AddListener(this, &ZOscillatorAdvancedSettings::OnSwitchChanged);
  panel.Layouts().back()->AddControl(*box);
}

void ZOscillatorAdvancedSettings::BuildHarmonics(ZControl& panel) {
  using namespace advanced_settings;
  // A row holds the caption, the level and the phase. Row n uses entry n - 2 of the harmonic
  // arrays, so rows 2..8 use entries 0..6, and row 1 is bound to Fundamental instead.
  auto* grid = new ZGridLayout(panel, 3);
  ZShapeSettings& s = generator_->Settings;
  for (int32_t n = 1; n <= 8; ++n) {
    ZFormatter number(ZString("{0}"));
    number.AddInteger(n);
    const ZString label = number.Result();
    ZNumericValue* level = n == 1 ? Value(&generator_->Fundamental, -1.0, 1.0, 1.0, 0.5, 1)
                                  : Value(&s.Harmonic[n - 2], -1.0, 1.0, 0.0, 0.5, 1);
    auto* amplitude = new ZDragValueControl(&panel, label, level, true);
    amplitude->ControlType = advanced_settings::kValueType;
    amplitude->MinimalClientSize = ZSize{kFieldWidth, 0};
    panel.AddLabelledChild(ZControlContentRef::FromString(label, kOneLine), amplitude);
    amplitude->Changed.AddListener(&Changed, &ZEvent<ZControlNotice>::ForwardEventListener);
    // The fundamental gets no tag and fires no harmonic event. It calls Render directly as well as
    // through Changed, so it still renders after LeaveRelayToEditor.
    if (n == 1) {
      amplitude->Changed.AddListener(this, &ZOscillatorAdvancedSettings::OnSwitchChanged);
      grid->SkipCell();  // the fundamental has no phase of its own
      continue;
    }
    // The tag packs the array entry and the kind of field: even for a level, odd for a phase.
    // Harmonic 4 uses entry 2, so its level gets 4 and its phase 5.
    amplitude->PlatformData.Insert(advanced_settings::kTagKey, ZPlatformDataTable<16>::kPlain, 2 * (n - 2));
    amplitude->Changed.AddListener(this, &ZOscillatorAdvancedSettings::OnHarmonicChanged);
    ZString phaseName = label;
    phaseName.Append(ZString("phase"));
    auto* phase = new ZDragValueControl(&panel, phaseName, Value(&s.HarmonicPhase[n - 2], 0.0, 1.0, 0.0, 0.0, 2), true);
    phase->ControlType = advanced_settings::kValueType;
    phase->MinimalClientSize = ZSize{kFieldWidth, 0};
    phase->PlatformData.Insert(advanced_settings::kTagKey, ZPlatformDataTable<16>::kPlain, 2 * (n - 2) + 1);
    panel.Layouts().back()->AddControl(*phase);
    phase->Changed.AddListener(&Changed, &ZEvent<ZControlNotice>::ForwardEventListener);
    phase->Changed.AddListener(this, &ZOscillatorAdvancedSettings::OnHarmonicChanged);
  }
}

ZControl* ZOscillatorAdvancedSettings::Find(const char* name) const {
  return generator_window::FindDescendant(*this, name);
}

// Makes the edited fields take effect; a change to the generator that does not end here stays
// uncommitted. The lock covers only the commit and is released before the table is built, which
// keeps the time it is held short.
void ZOscillatorAdvancedSettings::Render() {
  ZSignalGenerator& g = *generator_;
  {
    // The audio side renders from the committed copy under the lock (it
    // only tries it).
    ZLockGuard guard(g.Lock, true, 1);
    g.SaveAsHostState();
  }
  if (g.Owner != nullptr) {
    // The owner's audio side renders at its next block (TryRenderTable).
    g.RenderRequested.store(true, std::memory_order_release);
    return;
  }
  // Without an owner no other side will pick up a request, so the table is built here, on the
  // calling thread.
  g.RenderTable();
}

void ZOscillatorAdvancedSettings::OnSwitchChanged(ZControlNotice*) { Render(); }

// Afterwards Changed no longer commits or renders by itself, and another listener has to do so.
// Check boxes, caption switches, the fundamental, presets and sample loading still render, because
// they call Render directly. The relay object itself stays in forwards_.
void ZOscillatorAdvancedSettings::LeaveRelayToEditor() { Changed.DisconnectReceiver(relay_); }

void ZOscillatorAdvancedSettings::OnShowPosition(ZControlNotice*) {
  // A display option of every editor: nothing to render.
  ZSignalGenerator::ShowHighlightPosition.store(showPosition_ != 0);
}

// Fires the generator's level or phase event for the one harmonic that moved; the render comes
// separately through Changed. Notices without a control or from an untagged control are ignored.
void ZOscillatorAdvancedSettings::OnHarmonicChanged(ZControlNotice* notice) {
  ZControl* control = notice != nullptr ? notice->control : nullptr;
  if (control == nullptr) return;
  const int32_t i = control->PlatformData.Find(advanced_settings::kTagKey);
  if (i < 0) return;
  // Undoes the packing of BuildHarmonics: tag 5 is entry 2 with the low bit set, so the phase
  // event goes out with index 2.
  const auto tag = static_cast<int32_t>(control->PlatformData.At(i).value);
  ZSignalGeneratorPayload payload{nullptr, generator_, tag / 2};
  generator_->Event((tag & 1) != 0 ? ZSignalGenerator::kHarmonicPhaseEvent : ZSignalGenerator::kHarmonicAmplitudeEvent)
      .ExecuteImmediately(&payload);
}

void ZOscillatorAdvancedSettings::OnLoadSample(ZControlNotice*) {
  // The dialog reports its own errors; cancelled or failed, nothing changes.
  ZSampleBuffer sample;
  if (!LoadAudioFileWithDialog(this, sample, ZString("Load a custom sample"), ZString("AudioFileAnalysis"), nullptr,
                               ZString()))
    return;
  UseSample(sample);
}

// Loads from a known path without the file dialog. A ZException while reading is shown in a
// message box and returned as false, before the generator has been touched.
bool ZOscillatorAdvancedSettings::LoadSample(const ZString& path) {
  ZSampleBuffer sample;
  try {
    sample.LoadFile(path);
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message());
    return false;
  }
  return UseSample(sample);
}

// Shared last step of both ways to load a sample. When the generator refuses the sample with a
// ZException, the message is shown and the render and control updates are skipped.
bool ZOscillatorAdvancedSettings::UseSample(ZSampleBuffer& sample) {
  try {
    generator_->SetCustomSample(sample);
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message());
    return false;
  }
  // Comes after SetCustomSample so that the commit includes the new sample. Changed is not fired
  // here, so its listeners are not told of a loaded sample.
  Render();
  EnableControls(sampleControls_, generator_->CustomSample);
  UpdateLayout();
  return true;
}

