// The signal generator editor (element "signalgeneratoreditor"): one panel
// that edits one ZSignalGenerator.
//
//   mode row   "ModeShape" ("Normal"), "ConvertToHarmonics", "ModeHarmonics":
//              the switched mode button is the generator's mode; Convert
//              only in the normal mode
//   normal     "ModeNormal": the "Trackers" (the Shape knob with the quick
//              shapes sin, tri, rect and saw; Custom and Step with their
//              Edit buttons; Smooth; Advanced with Presets and Randomize)
//              beside the preview "Viewer"
//   harmonics  "ModeHarmonics": the harmonic count "Harmonics" (1..256),
//              "Generator" and "Random", above the "Magnitudes" and
//              "Phases" bar graphs on one harmonic axis (marks 0..N)
//   caption    Random, the presets, Copy and Paste of the editor's presets
//              ("ZSignalGenerator": the whole generator)
//
// Edits: the mode buttons, Convert, the harmonic count and a state load
// commit and render at once. The knobs, the preview and the quick shapes
// do so only without an owner (Owner null); with one, the knobs are bound
// to the owner's host parameters, which render through the audio side.
// Sub-window and bar graph edits go through OnSubWindowEdited: without an
// owner, or with DeferredUpdate off, commit and render at once; else the
// edit is marked (SettingsChanged) and the generator's edit notification
// posted deferred, once until it is delivered, for the owner to take over.
// Every edit invalidates the editor and runs its change handler
// (ExecuteOnChange).
//
// The sub-windows: the advanced settings and harmonics generator windows
// are made on first use and then shown and hidden; the step sequencer and
// custom shape windows are made anew at each opening and deleted when
// closed by their button. The editor owns them all and the shape menu
// ("SignalTypeMenu", kept with its icons from its first opening on).
//
// User-interface thread: renders wait for the generator's Lock, which the
// audio side only tries.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "graphics/ZAlphaMask.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZHarmonicsGraph.h"
#include "gui/graphedit/ZSignalTypeMenu.h"
#include "gui/standard/ZButtonBase.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "presets/ZPresetManager.h"

class ZButton;
class ZGraphEditor;
class ZParameterBase;
class ZValuePart;
struct ZEnvelopeDeferredPayload;
class ZKnob;
class ZOscillatorAdvancedSettings;
class ZOscillatorCustomShape;
class ZOscillatorHarmonicGenerator;
class ZPanel;
class ZSignalGeneratorViewer;
class ZStepSequence;
class ZValueButton;

class ZSignalGeneratorEditor : public ZControl {
 public:
  static constexpr int32_t kDisplayType = 5;
  static constexpr int32_t kMinHarmonics = 1;
  static constexpr int32_t kMaxHarmonics = 256;
  // The quick shapes sin, tri, rect and saw: Sine, Triangle, Rectangle, Saw.
  static constexpr double kQuickShapes[4] = {5.0, 1.0, 11.0, 13.0};

  // Over a generator of its own (null: the element's form) or a given one,
  // which must outlive the editor.
  explicit ZSignalGeneratorEditor(ZControl* parent, const ZString& name = ZString("IDNotDefined"),
                                  ZSignalGenerator* generator = nullptr);
  ~ZSignalGeneratorEditor() override;
  ZSignalGeneratorEditor(const ZSignalGeneratorEditor&) = delete;
  ZSignalGeneratorEditor& operator=(const ZSignalGeneratorEditor&) = delete;

  // --- handlers
  void OnModeButton(ZControlNotice* notice);
  void OnConvert(ZControlNotice* notice);
  void OnValueEdited(ZControlNotice* notice);
  void OnQuickShape(ZControlNotice* notice);
  void OnHarmonicCount(ZControlNotice* notice);
  // The edit relay of the sub-windows and the bar graphs.
  void OnSubWindowEdited(ZControlNotice* notice);
  void OnGraphEdited(ZHarmonicsGraphChange* change);
  void ToggleCustomShapeEditor(ZControlNotice* notice);
  void ToggleAdvancedSettings(ZControlNotice* notice);
  void ToggleHarmonicGenerator(ZControlNotice* notice);
  void ToggleStepSequencer(ZControlNotice* notice);
  // 0.1 with Ctrl held on the sending button, else 1.0.
  void RandomizeHarmonics(ZControlNotice* notice);
  void RandomizeHarmonics(double amount);
  // Ctrl: a random preset; else the presets menu. False when nothing was
  // done.
  bool ShowPresets(uint8_t modifiers);
  void OnPresetsButton(ZControlNotice* notice);
  void OnRandomizeButton(ZControlNotice* notice);
  void DocumentCustomShapeEditor(ZButtonManualNotice* notice);
  void DocumentAdvancedSettings(ZButtonManualNotice* notice);
  void DocumentHarmonicGenerator(ZButtonManualNotice* notice);
  void DocumentStepSequencer(ZButtonManualNotice* notice);
  // The shape menu, from a right click on the preview or a double click
  // on the Shape knob.
  void ShowShapeMenu(ZControlNotice* notice);
  // A menu result: 0..15 sets the main shape to it, and the edit is
  // rendered or handed over; any other (-1: no choice) does nothing.
  void OnShapeChosen(int64_t resultId);
  void OnShapeMenuChoice(ZSignalTypeChoice* choice);

  // --- refresh
  // Mode buttons switched, mode panels shown and Convert enabled by mode.
  void UpdateModeDisplay();
  // The harmonic axis: marks 0..N at i / N, N the harmonic count.
  void BuildHarmonicMarks();
  // Invalidate, the knobs re-read their values, the mode display.
  void RecalcLayout();
  void OnGeneratorNotice(ZSignalGeneratorPayload* payload);
  void OnEnvelopeNotice(ZEnvelopeDeferredPayload* payload);
  // A preset or random settings applied: laid out again, change handler.
  void OnPresetsChanged(ZPresetManagerPayload* payload);

  // --- the control's operations
  void GetResizableDirections(int32_t& bits) override { bits = 3; }
  void UpdateVisibleRect() override;
  void ExportHelpInfo(ZDataNode& node) override;
  // The manual's reset (Expand): the generator's defaults with custom 0.25,
  // step 0.25 and smoothness 0.5.
  void Unfold() override;
  // The harmonics panel documented over the harmonics of the shape, then
  // back to the normal mode.
  void AddToManual(ZManualWriter* writer) override;
  // The generator under "value", unless the editor is a window of its own
  // that keeps no sub-control state.
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;
  // The editor's presets: the whole generator.
  bool SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                  const ZString& name) override;
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) override;

  // --- parts
  ZSignalGenerator& Generator() const { return *generator_; }
  ZPanel* NormalPanel() const { return normalPanel_; }
  ZPanel* HarmonicsPanel() const { return harmonicsPanel_; }
  ZButton* ShapeModeButton() const { return shapeMode_; }
  ZButton* HarmonicsModeButton() const { return harmonicsMode_; }
  ZButton* ConvertButton() const { return convert_; }
  ZSignalGeneratorViewer* Preview() const { return preview_; }
  ZKnob* ShapeKnob() const { return shapeKnob_; }
  ZKnob* CustomKnob() const { return customKnob_; }
  ZKnob* StepKnob() const { return stepKnob_; }
  ZKnob* SmoothKnob() const { return smoothKnob_; }
  ZValueButton* HarmonicCountButton() const { return countButton_; }
  ZGraphEditor* MagnitudesEditor() const { return magnitudesEditor_; }
  ZGraphEditor* PhasesEditor() const { return phasesEditor_; }
  ZHarmonicsParts& Harmonics() { return harmonics_; }
  ZOscillatorAdvancedSettings* AdvancedWindow() const { return advanced_.get(); }
  ZOscillatorCustomShape* CustomShapeWindow() const { return customShape_.get(); }
  ZStepSequence* StepSequencerWindow() const { return stepSequencer_.get(); }
  ZOscillatorHarmonicGenerator* HarmonicGeneratorWindow() const { return harmonicGenerator_.get(); }
  ZPresetManager& Presets() { return presets_; }
  // A descendant by name, or null.
  ZControl* Find(const char* name) const;

  // The shape menu with its icons, kept from the first opening on.
  ZSignalTypeMenu& ShapeMenu() { return shapeMenu_; }

 private:
  void BuildPanel();
  void BuildModeRow();
  void BuildNormalPanel(ZControl& overlay);
  void BuildHarmonicsPanel(ZControl& overlay);
  ZGraphEditor* AddHarmonicsView(ZControl& panel, const char* name, const char* label, const char* help,
                                 ZHarmonicsGraph& graph, float* values);
  ZKnob* AddKnob(ZControl& panel, const char* name, const char* caption, ZValuePart* value, const char* help,
                 ZSignalGenerator::EventId event, ZParameterBase* parameter);
  using Click = void (ZSignalGeneratorEditor::*)(ZControlNotice*);
  using Manual = void (ZSignalGeneratorEditor::*)(ZButtonManualNotice*);
  ZButton* AddEditButton(ZControl& panel, int32_t icon, const char* help, Click click, Manual manual);
  void HookManual(ZButtonBase& button, Manual manual);
  void CommitAndRender();
  // Steps 1 and 2 of the relay: the owner takes the edit over, or it is
  // committed and rendered here.
  void HandOverOrRender();
  void Notify();
  template <typename W>
  void ToggleKept(std::unique_ptr<W>& window);
  template <typename W>
  static bool IsOpen(const W& window);
  void Watch(ZControl& window);
  void ShapeChosen();

  std::unique_ptr<ZSignalGenerator> ownedGenerator_;
  ZSignalGenerator* generator_;
  ZPanel* normalPanel_ = nullptr;
  ZPanel* harmonicsPanel_ = nullptr;
  ZButton* shapeMode_ = nullptr;
  ZButton* harmonicsMode_ = nullptr;
  ZButton* convert_ = nullptr;
  ZSignalGeneratorViewer* preview_ = nullptr;
  std::array<ZAlphaMask, 4> quickMasks_;
  std::array<ZButton*, 4> quickButtons_ = {};
  ZKnob* shapeKnob_ = nullptr;
  ZKnob* customKnob_ = nullptr;
  ZKnob* stepKnob_ = nullptr;
  ZKnob* smoothKnob_ = nullptr;
  ZValueButton* countButton_ = nullptr;
  ZHarmonicsParts harmonics_;
  ZGraphEditor* magnitudesEditor_ = nullptr;
  ZGraphEditor* phasesEditor_ = nullptr;
  std::unique_ptr<ZOscillatorAdvancedSettings> advanced_;
  std::unique_ptr<ZOscillatorCustomShape> customShape_;
  std::unique_ptr<ZStepSequence> stepSequencer_;
  std::unique_ptr<ZOscillatorHarmonicGenerator> harmonicGenerator_;
  ZPresetManager presets_;
  std::vector<std::unique_ptr<ZEventReceiver>> forwards_;
  ZSignalTypeMenu shapeMenu_{*this};
};
