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
// The generator's parts (the type panel, the quantization knob, "Base on
// 0%", random values and shapes, re-rendering) are not built yet: the
// window edits values and the count. User-interface thread.
#pragma once

#include <cstdint>

#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZStepGraph.h"
#include "gui/widgets/ZGraphAxis.h"
#include "params/ZIntegerValue.h"
#include "presets/ZPresetManager.h"

class ZGraphEditor;
class ZKnob;

class ZStepSequence : public ZControl {
 public:
  static constexpr int32_t kMaxSteps = 32;
  static constexpr int32_t kMinSteps = 2;
  static constexpr int32_t kStepShapeCount = 37;

  // types: the 32 step types of a generator's sequence, or null.
  ZStepSequence(ZControl& owner, const ZString& name, const ZString& caption, int32_t* count, double* values,
                int32_t* types);
  ~ZStepSequence() override;

  void OnStepsChanged(ZControlNotice* notice);
  void OnCancel(ZControlNotice* notice);
  void UpdateAxes();
  void ApplyChanges();

  bool SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                  const ZString& name) override;
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) override;

  ZStepGraph& Graph() { return graph_; }
  ZGraphEditor* View() const { return view_; }
  ZIntegerValue& CountValue() { return countValue_; }
  int32_t& Quantization() { return quantization_; }
  ZPresetManager& Presets() { return presets_; }
  const ZGraphAxis& XAxis() const { return xAxis_; }
  const ZGraphAxis& PercentAxis() const { return percentAxis_; }

 private:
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
  ZStepGraph graph_;
  int32_t* count_;
  double* values_;
  int32_t* types_;
};
