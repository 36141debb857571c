#include "gui/envelope/ZStepSequence.h"

#include <algorithm>

#include "gui/ZEditorPresets.h"
#include "gui/ZMessageBox.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZKnob.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreArrays.h"
#include "settings/ZStoreContext.h"

namespace step_sequence {

constexpr int32_t kMaxQuantization = 100;
constexpr int32_t kKnobSize = 60;

}  // namespace step_sequence

ZStepSequence::ZStepSequence(ZControl& owner, const ZString& name, const ZString& caption, int32_t* count,
                             double* values, int32_t* types)
    : ZControl(ZMessageBox::RootOf(&owner), name),
      countValue_(count),
      xAxis_(0.0, 1.0, 1, ZString()),
      percentAxis_(0.0, 1.0, 1, ZString()),
      levelAxis_(0.0, 1.0, 1, ZString()),
      count_(count),
      values_(values),
      types_(types) {
  CaptionKind = 2;
  CreateWindow(&owner, caption, 0, {0, 0}, {0, 0}, false);
  countValue_.SetRange(kMinSteps, kMaxSteps);
  countValue_.SetDefault(*count);
  *count = std::clamp(*count, kMinSteps, kMaxSteps);
  percentAxis_.SetIntegerRange(0, 100, 20);
  CaptionButtonFlags = kHelpButton;
  std::copy(values, values + kMaxSteps, valueCopy_);
  if (types != nullptr) std::copy(types, types + kMaxSteps, typeCopy_);
  countCopy_ = *count;
  graph_.Values = values;
  graph_.Count = count;
  graph_.Types = types;
  graph_.Changed.AddListener(this, &ZStepSequence::OnGraphChanged);

  view_ = new ZGraphEditor(this, ZString("graph"));
  view_->AddGraph(&graph_, 1);
  view_->MinimalClientSize = ZSize{300, 200};
  SetMainControl(view_);
  if (ZButton* cancel = AddOkCancelButtons(false)) cancel->ClickEvent.AddListener(this, &ZStepSequence::OnCancel);

  ZEditorPresets::SetType(presets_, this, "ZStepSequence", this, "");
  ZEditorPresets::AddRandomButton(presets_, *this, true, true);
  ZEditorPresets::AddCaptionButtons(presets_, *this, 1, false, true, true);
  ZEditorPresets::AddClipboardButtons(presets_, *this);

  countKnob_ = new ZKnob(this, ZString("Count"), &countValue_, false);
  countKnob_->SetLabel(ZControlContentRef::FromString(ZString("Number of steps"), 24));
  countKnob_->MinimalClientSize = ZSize{step_sequence::kKnobSize, step_sequence::kKnobSize};
  countKnob_->Changed.AddListener(this, &ZStepSequence::OnStepsChanged);
  (new ZSideLayout(*this, ZSideLayout::kBottom))->AddControl(*countKnob_);
  UpdateAxes();
}

ZStepSequence::~ZStepSequence() { view_->RemoveGraph(&graph_); }

void ZStepSequence::OnGraphChanged(ZStepGraphChange* change) {
  ZControlNotice notice{nullptr, this, change != nullptr ? change->index : 0};
  Changed.ExecuteImmediately(&notice);
}

void ZStepSequence::UpdateAxes() {
  const int32_t count = *count_;
  xAxis_.SetStepNumbers(1, count + 1, 1);
  view_->XAxis = &xAxis_;
  view_->YMin = -1.0;
  graph_.DefaultValue = 0.0;
  graph_.Quantization = quantization_;
  if (quantization_ > 1) {
    levelAxis_.SetIntegerRange(0, quantization_ - 1, 1);
    view_->LeftAxis = &levelAxis_;
  } else {
    percentAxis_.SetPercentRange(-100, 100, 20);
    view_->LeftAxis = &percentAxis_;
  }
  view_->Invalidate();
}

void ZStepSequence::ApplyChanges() {
  ZControlNotice notice{nullptr, this};
  Changed.ExecuteImmediately(&notice);
  view_->Invalidate();
}

void ZStepSequence::OnStepsChanged(ZControlNotice* notice) {
  (void)notice;
  UpdateAxes();
  ApplyChanges();
}

void ZStepSequence::OnCancel(ZControlNotice* notice) {
  (void)notice;
  std::copy(valueCopy_, valueCopy_ + kMaxSteps, values_);
  *count_ = countCopy_;
  if (types_ != nullptr) std::copy(typeCopy_, typeCopy_ + kMaxSteps, types_);
  ApplyChanges();
}

bool ZStepSequence::SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                               const ZString& name) {
  if (!ZPresetOwner::EditPresetInfo(node, presetCount, parent, silent, name)) return false;
  const ZStoreContext saving{ZStoreContext::kSaving, &node};
  node.SetAttribute(ZHashedName("Count"), ZVariant(*count_));
  if (quantization_ != 1) node.SetAttribute(ZHashedName("Quantization"), ZVariant(quantization_));
  StoreDoubleArray32(saving, values_, "Item", 0);
  if (types_ != nullptr) StoreIntArray(saving, types_, *count_, "Types", 0, 0);
  return true;
}

bool ZStepSequence::LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) {
  (void)parent;
  // A preset is outside input: its count and types index fixed arrays.
  if (node.HasAttribute(ZHashedName("Count")))
    *count_ = std::clamp(node.GetAttribute().GetInt32(), kMinSteps, kMaxSteps);
  quantization_ = node.HasAttribute(ZHashedName("Quantization"))
                      ? std::clamp(node.GetAttribute().GetInt32(), 1, step_sequence::kMaxQuantization)
                      : 1;
  const ZStoreContext loading{0, &node};
  StoreDoubleArray32(loading, values_, "Item", 0);
  if (types_ != nullptr) {
    StoreIntArray(loading, types_, *count_, "Types", 0, 0);
    for (int32_t i = 0; i < *count_; ++i)
      if (types_[i] < 0 || types_[i] >= kStepShapeCount) types_[i] = 0;
  }
  ApplyChanges();
  UpdateAxes();
  if (countKnob_ != nullptr) countKnob_->Refresh();
  return true;
}
