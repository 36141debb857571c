// The step sequencer editor: a window in which the user edits 2 to 32
// steps as bars (gui/graphedit/ZStepGraph.h), with the step count on a
// knob, Ok and Cancel, and presets of the type "ZStepSequence". It writes
// straight into the opener's count and 32 values (and, for a signal
// generator's sequence, its 32 step types); Cancel puts back what was
// there when the window opened.
//
//   construction   the count clamped into 2..32 and written back; copies
//                  of the count, values and types taken
//   presets        "Count" (always), "Quantization" (only when not 1),
//                  "Item0".."Item31", and with types "Types0".. for count
//                  steps. Loading clamps "Count" into 2..32, "Quantization"
//                  into 1..100, and a type outside 0..36 loads as 0, so a
//                  preset can never write beyond the arrays
//   UpdateAxes     X labels 1..count; Y -100..100 percent, or the levels
//                  when quantized; the graph's default back to 0
//
// With a signal generator (its own step sequence: StepItemCount, the
// settings' Steps, Types, StepBaseLowest and StepQuantization) the window
// also has the type panel (37 shape buttons with drawn 32 x 32 icons, a
// selected one stamped into every step set), the "Quantization" knob
// ("Off" at 1), the "Base on 0%" switch and the two random buttons; every
// change commits the generator's settings, renders its table on this
// thread and fires its step-value and step-type events per step. The
// commit, and this window's writes of the count and types (one copy,
// which the owner's blocks render from), hold the generator's lock; the
// step values and types are written one relaxed atomic store each, as
// the host's step parameters write them beside this window. Random
// values and shapes draw from ZRandomState, written back once.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZStepGraph.h"
#include "gui/widgets/ZGraphAxis.h"
#include "params/ZIntegerValue.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "presets/ZPresetManager.h"

class ZBitmap;
class ZGraphEditor;
class ZKnob;
class ZSignalGenerator;

// The quantization's integer value, its lowest value shown as "Off".
class ZQuantizationValue : public ZIntegerValue {
 public:
  using ZIntegerValue::ZIntegerValue;
  ZString GetText() const override;
  ZString GetItemText(int32_t index) const override;
  int32_t SpecialValue = 1;
  ZString SpecialText = ZString("Off");
};

class ZStepSequence : public ZControl {
 public:
  static constexpr int32_t kMaxSteps = 32;
  static constexpr int32_t kMinSteps = 2;
  static constexpr int32_t kStepShapeCount = 37;

  // types: the 32 step types of a generator's sequence, or null.
  ZStepSequence(ZControl& owner, const ZString& name, const ZString& caption, int32_t* count, double* values,
                int32_t* types);
  // The generator's own sequence.
  ZStepSequence(ZControl& owner, const ZString& name, const ZString& caption, ZSignalGenerator& generator);
  ZStepSequence(ZControl& owner, const ZString& name, const ZString& caption, int32_t* count, double* values,
                int32_t* types, ZSignalGenerator* generator);
  ~ZStepSequence() override;

  void OnStepsChanged(ZControlNotice* notice);
  void OnQuantizationChanged(ZControlNotice* notice);
  void OnRandomValues(ZControlNotice* notice);
  void OnRandomShapes(ZControlNotice* notice);
  void OnTypeClicked(ZControlNotice* notice);
  // The icon of step shape i in the style colour (32 x 32).
  static void DrawTypeIcon(ZBitmap& icon, int32_t type, ZColor color);
  void OnCancel(ZControlNotice* notice);
  void UpdateAxes();
  void ApplyChanges();

  bool SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                  const ZString& name) override;
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) override;

  ZStepGraph& Graph() { return graph_; }
  ZGraphEditor* View() const { return view_; }
  ZIntegerValue& CountValue() { return countValue_; }
  int32_t& Quantization() { return quantizationValue_->ValueRef(); }
  ZSignalGenerator* Generator() const { return generator_; }
  ZControl* TypePanel() const { return typePanel_; }
  ZKnob* QuantizationKnob() const { return quantizationKnob_; }
  ZPresetManager& Presets() { return presets_; }
  const ZGraphAxis& XAxis() const { return xAxis_; }
  const ZGraphAxis& PercentAxis() const { return percentAxis_; }

 private:
  void BuildGeneratorParts();
  void OnGeneratorChanged(ZSignalGeneratorPayload* payload);
  void OnGraphChanged(ZStepGraphChange* change);

  ZPresetManager presets_;
  double valueCopy_[kMaxSteps] = {};
  int32_t typeCopy_[kMaxSteps] = {};
  int32_t countCopy_ = kMinSteps;
  ZGraphEditor* view_ = nullptr;
  ZKnob* countKnob_ = nullptr;
  ZIntegerValue countValue_;
  ZGraphAxis xAxis_;
  ZGraphAxis percentAxis_;
  ZGraphAxis levelAxis_;
  int32_t quantization_ = 1;
  std::unique_ptr<ZQuantizationValue> quantizationValue_;
  ZKnob* quantizationKnob_ = nullptr;
  ZControl* typePanel_ = nullptr;
  std::unique_ptr<ZBitmap> typeIcons_[kStepShapeCount];
  ZSignalGenerator* generator_ = nullptr;
  ZStepGraph graph_;
  int32_t* count_;
  double* values_;
  int32_t* types_;
};
