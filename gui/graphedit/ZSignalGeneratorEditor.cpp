// The signal generator editor's construction: the panel, its controls and
// their hookups (the handlers are in ZSignalGeneratorEditorHandlers.cpp).
#include "gui/graphedit/ZSignalGeneratorEditor.h"

#include <algorithm>
#include <cmath>

#include "gui/ZEditorPresets.h"
#include "gui/controls/ZOverlayLayout.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/graphedit/ZGeneratorWindowParts.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/graphedit/ZOscillatorAdvancedSettings.h"
#include "gui/graphedit/ZOscillatorCustomShape.h"
#include "gui/graphedit/ZOscillatorHarmonicGenerator.h"
#include "gui/graphedit/ZSignalGeneratorViewer.h"
#include "gui/help/ZManualWriter.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZParameterBinding.h"
#include "gui/standard/ZStatic.h"
#include "gui/standard/ZValueButton.h"
#include "modulation/ZShapeControl.h"
#include "params/ZIntegerValue.h"
#include "params/ZShapeValue.h"
#include "system/ZFrameworkGlobals.h"

namespace signal_generator_editor {

constexpr uint8_t kOneLine = 24;
constexpr uint8_t kCentredLine = 25;
constexpr int32_t kConvertIcon = 3;     // "downthick"
constexpr int32_t kGraphIcon = 126;
constexpr int32_t kAnalyseIcon = 137;
constexpr int32_t kPresetsIcon = 111;
constexpr int32_t kRandomizeIcon = 112;
constexpr int32_t kNoBackground = 1;
constexpr uint8_t kCentreTop = 4;
constexpr const char* kQuickNames[] = {"sin", "tri", "rect", "saw"};
// The quick shape icons: one period of the shape's own table, drawn at
// twice the size they are shown at.
constexpr int32_t kMaskWidth = 28;
constexpr int32_t kMaskHeight = 20;

// Plots the shape's table as a joined line, 26 points at x = 1 to 26, which leaves a column free
// on either side of the 28. Centre 9.5 and amplitude 7.5 put table values of 1 and -1 at y = 2 and
// y = 17; the value is subtracted because y grows downwards.
void DrawShapeMask(ZAlphaMask& mask, int32_t shape) {
  mask.SetSize(kMaskWidth, kMaskHeight);
  mask.Fill(0);
  const float* t = ZSignalGenerator::ShapeTable(shape);
  const double centre = kMaskHeight / 2.0 - 0.5;
  const double amplitude = kMaskHeight / 2.0 - 2.5;
  const int32_t span = kMaskWidth - 3;
  ZPointF previous{};
  for (int32_t x = 0; x <= span; ++x) {
    // The last point, x = 25, would land on kTableSize itself, one past the end, so it is held at
    // the last entry.
    const int32_t index = std::min(ZSignalGenerator::kTableSize - 1, x * ZSignalGenerator::kTableSize / span);
    const ZPointF point{1.0 + x, centre - amplitude * t[index]};
    if (x > 0) mask.DrawLine(previous, point, 255);
    previous = point;
  }
  mask.SetHighResolution(true, 2);
}

ZControlContentRef TextWithIcon(const char* text, int32_t icon) {
  ZControlContentRef content = ZControlContentRef::FromStdIcon(icon, 0);
  content.SetText(ZString(text));
  content.Edit().textFlags = kOneLine;
  return content;
}

// Makes a panel whose first layout docks small buttons along the bottom; the caller then sets the
// knob or button above them as the main control. AddEditButton and the shape and advanced rows
// reach this layout through Layouts().front(), so it has to stay the first one.
ZPanel* Row(ZControl& parent, const char* name) {
  auto* row = new ZPanel(&parent, ZString(name), false);
  new ZSideLayout(*row, ZSideLayout::kBottom);
  return row;
}

// Makes a button that can stay switched on. It connects no handler: BuildModeRow attaches
// OnModeButton to both mode buttons, so that one handler serves the two.
ZButton* ModeButton(ZControl& parent, const char* name, const char* text, const char* help) {
  auto* button = new ZButton(&parent, ZString(name), ZControlContentRef::FromString(ZString(text), kOneLine));
  button->StateFlags = static_cast<uint8_t>(button->StateFlags | ZButton::kSwitchable);
  button->HelpText = ZString(help);
  return button;
}

}  // namespace signal_generator_editor

// Edits the generator passed in, which the caller keeps and which must outlive the editor, or
// makes one of its own for null. The initialiser of generator_ reads ownedGenerator_, so
// ownedGenerator_ has to be declared first in the class.
ZSignalGeneratorEditor::ZSignalGeneratorEditor(ZControl* parent, const ZString& name, ZSignalGenerator* generator)
    : ZControl(parent, name),
      ownedGenerator_(generator == nullptr ? std::make_unique<ZSignalGenerator>() : nullptr),
      generator_(generator != nullptr ? generator : ownedGenerator_.get()) {
  ControlType = kDisplayType;
  BuildPanel();
}

ZSignalGeneratorEditor::~ZSignalGeneratorEditor() {
  // The windows first: they point at the generator and at this editor. Then the children, whose graph views point at the
  // harmonics graphs and whose values at the generator's fields.
  customShape_.reset();
  stepSequencer_.reset();
  advanced_.reset();
  harmonicGenerator_.reset();
  // Done here because members are destroyed before the base class's destructor runs: children left
  // for that would still point at quick shape masks and harmonics graphs that are already gone.
  DestroyChildren(0);
  // A generator passed in lives on after the editor, and BuildPanel has registered the editor's
  // handlers on its events and on those of its three envelopes.
  DisconnectAll();
}

// Builds everything once, from the constructor. The order matters: the quick shape masks are drawn
// before the buttons that show them, and the two mode panels are built before the overlay takes
// them, because normalPanel_ and harmonicsPanel_ are set inside their build methods.
void ZSignalGeneratorEditor::BuildPanel() {
  using namespace signal_generator_editor;
  ZSignalGenerator& g = *generator_;
  TabStop = false;
  DescribedInManual = true;
  for (size_t i = 0; i < quickMasks_.size(); ++i)
    DrawShapeMask(quickMasks_[i], static_cast<int32_t>(ZSignalGeneratorEditor::kQuickShapes[i]));

  // The caption's preset bar: the whole generator.
  ZEditorPresets::SetType(presets_, this, "ZSignalGenerator", this, "");
  ZEditorPresets::AddRandomButton(presets_, *this, true, true);
  ZEditorPresets::AddCaptionButtons(presets_, *this, 1, false, true, true);
  ZEditorPresets::AddClipboardButtons(presets_, *this);
  presets_.SettingsChangedEvent.AddListener(this, &ZSignalGeneratorEditor::OnPresetsChanged);
  // One menu serves two places, a double click on the shape knob and a right click on the preview,
  // so its choice is hooked once here and not where it is opened.
  shapeMenu_.Chosen.AddListener(this, &ZSignalGeneratorEditor::OnShapeMenuChoice);

  BuildModeRow();
  // Both mode panels on one area; only the mode's is shown.
  auto* overlay = new ZOverlayLayout(*this);
  BuildNormalPanel(*this);
  BuildHarmonicsPanel(*this);
  overlay->AddControl(*normalPanel_);
  overlay->AddControl(*harmonicsPanel_);
  BuildHarmonicMarks();

  // Outside changes of the settings (bound host parameters) and of the
  // three envelopes refresh the editor; the playing position repaints the
  // preview.
  for (int32_t i = 0; i <= 4; ++i)
    g.Event(ZSignalGenerator::NotificationEvent(i)).AddListener(this, &ZSignalGeneratorEditor::OnGeneratorNotice);
  g.Event(ZSignalGenerator::NotificationEvent(5)).AddListener(this, &ZSignalGeneratorEditor::OnGeneratorNotice);
  for (ZEnvelope* envelope : {&g.Envelope, &g.Transform, &g.AmplitudeTransform})
    envelope->DeferredEvent.AddListener(this, &ZSignalGeneratorEditor::OnEnvelopeNotice);
  // Comes last, when the mode buttons and both panels exist.
  UpdateModeDisplay();
}

// Lines up the Normal button, the convert button and the Harmonics button in one row, so that the
// conversion sits between the mode it reads from and the mode it produces.
void ZSignalGeneratorEditor::BuildModeRow() {
  using namespace signal_generator_editor;
  auto* row = new ZSideLayout(*this, ZSideLayout::kLeft);
  shapeMode_ = ModeButton(
      *this, "ModeShape", "Normal",
      "<name>Normal</name> button switches the generator into the normal mode, which lets you edit the shape of the "
      "oscillator. This is especially advantageous for low-frequency oscillators, where the shape matters even "
      "though it doesn't have any physical meaning.");
  shapeMode_->Changed.AddListener(this, &ZSignalGeneratorEditor::OnModeButton);
  row->AddControl(*shapeMode_);
  convert_ = new ZButton(this, ZString("ConvertToHarmonics"), ZControlContentRef::FromStdIcon(kConvertIcon, 0), this,
                         &ZSignalGeneratorEditor::OnConvert);
  convert_->LayoutRatioY = 0;
  convert_->HelpText = ZString(
      "<name><img icon=downthick> Convert</name> button converts the current shape into harmonic-based "
      "representation. Please note that since the number of harmonics is limited, the result will not perfectly "
      "resemble the original shape.");
  row->AddControl(*convert_);
  harmonicsMode_ = ModeButton(
      *this, "ModeHarmonics", "Harmonics",
      "<name>Harmonics</name> button switches the generator into the harmonics mode, which lets you edit the levels "
      "and phases of individual harmonics. This is especially advantageous for high-frequency oscillators, hence "
      "sound generators.");
  harmonicsMode_->Changed.AddListener(this, &ZSignalGeneratorEditor::OnModeButton);
  row->AddControl(*harmonicsMode_);
}

// Creates a knob over a value that is already bound to a generator setting and connects its
// changes twice: to OnValueEdited, for the editor itself, and to a SettingForward, which raises
// the setting's own event on the generator. A new setting therefore needs the right event id as
// well as the right field, or listeners would be told of another setting.
ZKnob* ZSignalGeneratorEditor::AddKnob(ZControl& panel, const char* name, const char* caption, ZValuePart* value,
                                       const char* help, ZSignalGenerator::EventId event,
                                       ZParameterBase* parameter) {
  auto* knob = new ZKnob(&panel, ZString(name), value, true);
  knob->SetLabel(ZControlContentRef::FromString(ZString(caption), signal_generator_editor::kCentredLine));
  knob->HelpText = ZString(help);
  knob->Changed.AddListener(this, &ZSignalGeneratorEditor::OnValueEdited);
  // Listeners of the generator learn of the edit (a bound host parameter
  // republishes).
  auto forward = std::make_unique<generator_window::SettingForward>(*generator_, event);
  knob->Changed.AddListener(forward.get(), &generator_window::SettingForward::OnChanged);
  // The listener was registered by its raw address. Moving the unique_ptr does not move the
  // object, so that address holds for as long as forwards_ keeps the entry; dropping the entry
  // while the knob can still fire would leave a dangling listener.
  forwards_.push_back(std::move(forward));
  // Null when the generator has no owner; the knob then edits the setting without a host parameter
  // attached.
  if (parameter != nullptr) zbinding::AttachControl(*parameter, *knob);
  return knob;
}

// Adds an Edit button to the bottom strip of a panel made by Row; a panel without a layout would
// make front() invalid. Click opens or closes the sub-window, and manual describes the same window
// for the manual, so the two handlers must be passed as a pair.
ZButton* ZSignalGeneratorEditor::AddEditButton(ZControl& panel, int32_t icon, const char* help, Click click,
                                               Manual manual) {
  auto* button = new ZButton(&panel, ZString("edit"), signal_generator_editor::TextWithIcon("Edit", icon), this,
                             click);
  button->HelpText = ZString(help);
  HookManual(*button, manual);
  panel.Layouts().front()->AddControl(*button);
  return button;
}

// The mode is read once, while the button is being built, so a later change of ManualMode does not
// affect buttons that already exist.
void ZSignalGeneratorEditor::HookManual(ZButtonBase& button, Manual manual) {
  // Mode 2 leaves the sub-windows out of the manual.
  if (ZManualWriter::ManualMode != 2) button.ManualEvent.AddListener(this, manual);
}

namespace signal_generator_editor {

ZNumericValue* DepthValue(double* field) {
  auto* value = new ZNumericValue(0.0, 1.0, 0.0);
  *field = std::clamp(*field, 0.0, 1.0);
  value->BindValue(field);
  return value;
}

}  // namespace signal_generator_editor

// Lays out the trackers along the top, with the shape row first and the column of Custom, Step,
// Smooth and Advanced after it, and leaves the remaining area to the preview. The knobs write
// directly into g.Settings, so nothing has to be copied back when the panel closes.
void ZSignalGeneratorEditor::BuildNormalPanel(ZControl& parent) {
  using namespace signal_generator_editor;
  ZSignalGenerator& g = *generator_;
  ZShapeSettings& s = g.Settings;
  // The cast is unchecked: an Owner that is set must be a ZShapeControl. Without an owner all four
  // knobs get a null parameter.
  auto* owner = static_cast<ZShapeControl*>(g.Owner);
  normalPanel_ = new ZPanel(&parent, ZString("ModeNormal"), false);
  normalPanel_->HelpText = ZFrameworkGlobals::Instance().GetNamedText(ZString("F_SignalGenerator_Normal"));
  auto* top = new ZSideLayout(*normalPanel_, ZSideLayout::kTop);
  auto* trackers = new ZPanel(normalPanel_, ZString("Trackers"), false);
  top->AddControl(*trackers);
  auto* strip = new ZSideLayout(*trackers, ZSideLayout::kTop);

  // Shape, with the quick shapes under it.
  ZPanel* shapeRow = Row(*trackers, "Shape");
  strip->AddControl(*shapeRow);
  auto* shape = new ZShapeValue(ZValueReference(&s.Shape));
  shape->SetDefault(ZShapeSettings::kDefaultShape);
  // Runs on the value that already refers to s.Shape, so that the knob starts from a shape within
  // its range.
  shape->Clamp();
  shapeKnob_ = AddKnob(*shapeRow, "Shape", "Shape", shape,
                       "<name>Shape</name> controls the main shape used by the signal generator. The predefined "
                       "shapes are exponential, triangle, sine power 8, sine power 4, sine square, sine, harmonics, "
                       "more harmonics, disharmonics, sine square root, sine 4-root, rectangle, rect-saw, saw, noise "
                       "and mess. Any two adjacent shapes can be interpolated with this control, so you can get "
                       "various shapes in between.",
                       ZSignalGenerator::kShapeEvent, owner != nullptr ? &owner->Shape : nullptr);
  shapeKnob_->LayoutPlacement = kCentreTop;
  shapeKnob_->LeftDoubleClicked.AddListener(this, &ZSignalGeneratorEditor::ShowShapeMenu);
  shapeRow->SetMainControl(shapeKnob_);
  // One index ties four arrays together: index 2 takes the name "rect", the mask drawn from
  // kQuickShapes[2] and the slot quickButtons_[2]. Reordering or extending one of them means doing
  // the same to the others, and kQuickNames has just four entries.
  for (size_t i = 0; i < quickButtons_.size(); ++i) {
    auto* button = new ZButton(shapeRow, ZString(kQuickNames[i]), ZControlContentRef::FromMask(&quickMasks_[i], 0, 1),
                               this, &ZSignalGeneratorEditor::OnQuickShape);
    button->HelpText = ZString("<name>Quick shape</name> buttons select one of the most common shapes.");
    shapeRow->Layouts().front()->AddControl(*button);
    quickButtons_[i] = button;
  }

  auto* rest = new ZPanel(trackers, ZString(), false);
  rest->LayoutRatioX = 0;
  strip->AddControl(*rest);
  auto* rows = new ZSideLayout(*rest, ZSideLayout::kTop);

  ZPanel* customRow = Row(*rest, "Custom");
  rows->AddControl(*customRow);
  customKnob_ = AddKnob(*customRow, "CustomShapeDepth", "Custom", DepthValue(&s.EnvelopeDepth),
                        "<name>Custom</name> controls the amount of the custom shape that is blended into the main "
                        "shape.",
                        ZSignalGenerator::kEnvelopeDepthEvent, owner != nullptr ? &owner->CustomMorph : nullptr);
  customRow->SetMainControl(customKnob_);
  AddEditButton(*customRow, kGraphIcon, "<name><img icon=graph> Edit</name> button shows the custom shape editor.",
                &ZSignalGeneratorEditor::ToggleCustomShapeEditor, &ZSignalGeneratorEditor::DocumentCustomShapeEditor);

  ZPanel* stepRow = Row(*rest, "Step");
  rows->AddControl(*stepRow);
  stepKnob_ = AddKnob(*stepRow, "StepDepth", "Step", DepthValue(&s.StepDepth),
                      "<name>Step</name> controls the amount of the step sequencer shape that is blended into the "
                      "main shape (which has already been blended with the custom shape).",
                      ZSignalGenerator::kStepDepthEvent, owner != nullptr ? &owner->StepSequencer : nullptr);
  stepRow->SetMainControl(stepKnob_);
  AddEditButton(*stepRow, kAnalyseIcon, "<name><img icon=analyse> Edit</name> button shows the step sequencer editor.",
                &ZSignalGeneratorEditor::ToggleStepSequencer, &ZSignalGeneratorEditor::DocumentStepSequencer);

  // Goes straight into the column without a Row, since it has no button to carry beneath it.
  smoothKnob_ = AddKnob(*rest, "Smooth", "Smooth", DepthValue(&s.Smoothness),
                        "<name>Smooth</name> controls the amount of smoothing. Rough, jagged shapes, especially those "
                        "of the step sequencer, may click or cause artifacts when they modulate parameters; "
                        "smoothing removes these edges.",
                        ZSignalGenerator::kSmoothnessEvent, owner != nullptr ? &owner->Smoothness : nullptr);
  smoothKnob_->LayoutPlacement = kCentreTop;
  rows->AddControl(*smoothKnob_);

  ZPanel* advancedRow = Row(*rest, "Advanced");
  rows->AddControl(*advancedRow);
  auto* advanced = new ZButton(advancedRow, ZString("Advanced"),
                               ZControlContentRef::FromString(ZString("Advanced"), kOneLine), this,
                               &ZSignalGeneratorEditor::ToggleAdvancedSettings);
  advanced->HelpText = ZString(
      "<name>Advanced</name> button displays an additional window with more advanced settings for post-processing "
      "the signal shape, such as harmonics or custom transformations.");
  HookManual(*advanced, &ZSignalGeneratorEditor::DocumentAdvancedSettings);
  // This row has a button where the others have a knob; the presets and randomize icons go into
  // the strip below it, as the Edit buttons do.
  advancedRow->SetMainControl(advanced);
  auto* presets = new ZButton(advancedRow, ZString("Presets"), ZControlContentRef::FromStdIcon(kPresetsIcon, 0), this,
                              &ZSignalGeneratorEditor::OnPresetsButton);
  presets->HelpText = ZString("<name><img icon=presets> Presets</name> button shows the presets of the signal "
                              "generator. Hold <control>Ctrl</control> to load a random preset.");
  advancedRow->Layouts().front()->AddControl(*presets);
  auto* randomize = new ZButton(advancedRow, ZString("Randomize"),
                                ZControlContentRef::FromStdIcon(kRandomizeIcon, 0), this,
                                &ZSignalGeneratorEditor::OnRandomizeButton);
  randomize->HelpText = ZString("<name><img icon=randomize> Randomize</name> button generates random settings "
                                "from the presets.");
  advancedRow->Layouts().front()->AddControl(*randomize);

  // The preview fills the rest of the panel.
  preview_ = new ZSignalGeneratorViewer(normalPanel_, ZString("Viewer"), g);
  // The viewer is given the address of the phase, so dragging in the preview edits the setting
  // itself.
  preview_->Phase = &s.Phase;
  preview_->Changed.AddListener(this, &ZSignalGeneratorEditor::OnValueEdited);
  preview_->RightClicked.AddListener(this, &ZSignalGeneratorEditor::ShowShapeMenu);
  // The same double connection as in AddKnob, written out because the viewer is not a knob: the
  // editor handles the edit and the generator's phase event is raised for its listeners.
  auto forward = std::make_unique<generator_window::SettingForward>(g, ZSignalGenerator::kPhaseEvent);
  preview_->Changed.AddListener(forward.get(), &generator_window::SettingForward::OnChanged);
  forwards_.push_back(std::move(forward));
  normalPanel_->SetMainControl(preview_);
}

// Sets up one bar graph view over an array of the generator. The graph belongs to the editor and
// outlives the view, which is why the destructor destroys the children before the members go.
// Zooming and the X labels are switched off, and the title is docked at the left inside the view.
ZGraphEditor* ZSignalGeneratorEditor::AddHarmonicsView(ZControl& panel, const char* name, const char* label,
                                                       const char* help, ZHarmonicsGraph& graph, float* values) {
  auto* view = new ZGraphEditor(&panel, ZString(name));
  view->ViewFlags = static_cast<uint8_t>(view->ViewFlags &
                                         ~(ZGraphEditor::kZoomX | ZGraphEditor::kZoomY | ZGraphEditor::kXLabels));
  view->XMinorDivisions = 0;
  view->ControlType = signal_generator_editor::kNoBackground;
  view->HelpText = ZString(help);
  graph.Values = values;
  // Both graphs share the generator's count by address, so a change made with the count button
  // reaches them without being copied.
  graph.Count = &generator_->Count;
  graph.Changed.AddListener(this, &ZSignalGeneratorEditor::OnGraphEdited);
  view->AddGraph(&graph, 1);
  auto* title = new ZStatic(view, ZString("GraphName"),
                            ZControlContentRef::FromString(ZString(label), signal_generator_editor::kOneLine));
  (new ZSideLayout(*view, ZSideLayout::kLeft))->AddControl(*title);
  return view;
}

// Fills a left column with the count, a gap, the Generator button and the Random button, then
// stacks the level and phase graphs in the space beside it.
void ZSignalGeneratorEditor::BuildHarmonicsPanel(ZControl& parent) {
  using namespace signal_generator_editor;
  ZSignalGenerator& g = *generator_;
  harmonicsPanel_ = new ZPanel(&parent, ZString("ModeHarmonics"), false);
  harmonicsPanel_->HelpText = ZFrameworkGlobals::Instance().GetNamedText(ZString("F_SignalGenerator_Harmonics"));
  // The count's row, then the generator's buttons, down the left side.
  new ZSideLayout(*harmonicsPanel_, ZSideLayout::kLeft);

  // The count, brought into 1..256 before it is bound.
  g.Count = std::clamp(g.Count, kMinHarmonics, kMaxHarmonics);
  // Holds the address of g.Count, so the button edits the generator directly. The clamp above has
  // already changed the stored count where needed: 0 becomes 1 and 300 becomes 256.
  auto* count = new ZIntegerValue(&g.Count);
  count->SetRange(kMinHarmonics, kMaxHarmonics);
  count->SetDefault(32);
  countButton_ = new ZValueButton(harmonicsPanel_, ZString("Harmonics"), count, true);
  countButton_->Changed.AddListener(this, &ZSignalGeneratorEditor::OnHarmonicCount);
  countButton_->HelpText = ZString("<name>Harmonics</name> sets the number of harmonics the generator renders.");
  ZLabel* label =
      harmonicsPanel_->AddLabelledChild(ZControlContentRef::FromString(ZString("Harmonics"), kCentredLine),
                                        countButton_);
  label->LayoutRatioX = 100;
  label->LayoutPlacement = 0;
  countButton_->LayoutBorder = ZSize{8, countButton_->LayoutBorder.cy};
  // An empty control, used purely as a gap of at least 8 by 8 between the count and the buttons.
  auto* spacer = new ZControl(harmonicsPanel_, ZString());
  spacer->MinimalClientSize = ZSize{8, 8};
  spacer->LayoutRatioX = 0;
  spacer->LayoutRatioY = 0;
  spacer->ControlType = kNoBackground;
  harmonicsPanel_->Layouts().back()->AddControl(*spacer);
  auto* generator = new ZButton(harmonicsPanel_, ZString("Generator"),
                                ZControlContentRef::FromString(ZString("Generator"), kOneLine), this,
                                &ZSignalGeneratorEditor::ToggleHarmonicGenerator);
  // Only the width is replaced; the height the button already has is kept.
  generator->MinimalClientSize = ZSize{32, generator->MinimalClientSize.cy};
  generator->LayoutRatioY = 0;
  generator->HelpText = ZString(
      "<name>Generator</name> button shows a powerful harmonics generator, which can create unlimited number of "
      "various timbres and even analyze a sample and extract harmonics from it.");
  HookManual(*generator, &ZSignalGeneratorEditor::DocumentHarmonicGenerator);
  harmonicsPanel_->Layouts().back()->AddControl(*generator);
  // Has no manual hook, unlike the Generator button, because it acts at once and has no sub-window
  // to describe.
  auto* random = new ZButton(harmonicsPanel_, ZString("Random"), ZControlContentRef::FromStdIcon(kRandomizeIcon, 0),
                             this, &ZSignalGeneratorEditor::RandomizeHarmonics);
  random->LayoutRatioY = 0;
  random->HelpText = ZString(
      "<name><img icon=randomize> Randomize</name> button selects random parameters for the harmonics generator, "
      "so you can use it to get a random sound character instantly. Hold <control>Ctrl</control> to slightly "
      "modify existing generator settings instead of completely changing them.");
  harmonicsPanel_->Layouts().back()->AddControl(*random);

  // Created only after the left column is complete: the controls above were added through
  // Layouts().back(), which would name this stack if it existed earlier.
  auto* graphs = new ZStackLayout(*harmonicsPanel_, ZStackLayout::kVertical);
  // The graphs work on EditedHarmonics, the record the user edits, and both report to
  // OnGraphEdited. The order of the AddControl calls puts the levels above the phases.
  magnitudesEditor_ = AddHarmonicsView(
      *harmonicsPanel_, "Magnitudes", "Level",
      "<name>Magnitudes graph</name> contains the levels of the individual harmonics. The highlighted bars are "
      "octaves, thus the 1st, 2nd, 4th, 8th harmonic etc.",
      harmonics_.Magnitudes, g.EditedHarmonics.Magnitudes);
  graphs->AddControl(*magnitudesEditor_);
  phasesEditor_ = AddHarmonicsView(
      *harmonicsPanel_, "Phases", "Phase",
      "<name>Phases graph</name> contains the phases of the individual harmonics. The highlighted bars are "
      "octaves, thus the 1st, 2nd, 4th, 8th harmonic etc.",
      harmonics_.Phases, g.EditedHarmonics.Phases);
  graphs->AddControl(*phasesEditor_);
}

// Names are not unique in this tree: "Shape" and "Advanced" each name a row and the control inside
// it, and both Edit buttons are called "edit". To reach one of those, find its row first and
// search from there.
ZControl* ZSignalGeneratorEditor::Find(const char* name) const {
  return generator_window::FindDescendant(*this, name);
}
