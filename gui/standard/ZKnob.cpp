/*
 * Holds a value as a dial whose caption and label the style paints, so the control itself only
 * refreshes its text. GetContentSize asks the style for the text height and keeps it, and
 * UpdateVisibleRect later uses that height to place the two texts. A knob made from a parameter
 * edits the parameter's value part and is bound to the parameter once its own settings are in
 * place.
 */
#include "gui/standard/ZKnob.h"

#include <algorithm>

#include "gui/standard/ZParameterBinding.h"
#include "gui/styles/ZStyles.h"
#include "params/ZParameterBase.h"
#include "params/ZValueBase.h"
#include "params/ZValuePart.h"
#include "settings/ZSettingsNode.h"

// The file's own helpers, named apart from those of the files compiled
// with it in one batch.
namespace knob {

// A missing parameter, or a value part that is not a ZValuePart, gives null, and the base control
// is then built without a value.
ZValuePart* ValuePartOf(ZParameterBase* parameter) {
  return parameter != nullptr ? dynamic_cast<ZValuePart*>(parameter->GetValuePart()) : nullptr;
}

}  // namespace knob

ZString ParameterName(const ZParameterBase& parameter) {
  // A macro control's own name ("Param 7") is not what the user knows it by.
  return parameter.HasCustomName() ? parameter.GetCustomName(false) : parameter.GetName(false);
}

ZKnob::ZKnob(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue)
    : ZDragValueControl(parent, name, value, ownsValue), label_(ZControlContentRef::FromString(ZString(), 25)) {
  ControlType = kKnobType;
  ShowHoverState = true;
}

ZKnob::ZKnob(ZControl* parent, const ZString& name, ZParameterBase* parameter, uint32_t flags)
    : ZDragValueControl(parent, name, knob::ValuePartOf(parameter), false),
      parameter_(parameter),
      label_(ZControlContentRef::FromString(ZString(), 25)) {
  (void)flags;
  UnitsPerStep = UnitsPerStepFor(parameter != nullptr ? parameter->GetValueCount() : 0);
  ControlType = kKnobType;
  ShowHoverState = true;
  LayoutRatioX = 100;
  LayoutRatioY = 0;
  if (parameter != nullptr) zbinding::AttachControl(*parameter, *this);
}

bool ZKnob::IsClickOnlyAt(ZPoint point) {
  const ZRect& client = ClientRect;
  // Left of this limit a press always drags. With top 0 and bottom 19 the limit is 20, so x = 20
  // drags and x = 21 goes on to the dial test.
  if (!client.Contains(point.x, point.y) || point.x <= client.bottom - client.top + 1) return false;
  ZStyles* style = GetStyle();
  return style == nullptr || !style->GetKnobDialRect(this).Contains(point.x, point.y);
}

void ZKnob::PaintContent(ZControlDrawer& drawer) {
  (void)drawer;  // the style's dial shows the caption and the label
  UpdateText();
}

void ZKnob::GetContentSize(int32_t& width, int32_t& height) {
  ZDragValueControl::GetContentSize(width, height);
  ZStyles* style = GetStyle();
  if (style == nullptr) return;
  int32_t textWidth = 0;
  style->MeasureKnobLabels(this, textWidth, textHeight_);
  ZSize dial;
  style->GetMinimalSize(dial, this, ZSize{0, 0}, 0);
  width = std::max(width, textWidth);
  // One text line above the dial and one below: a text height of 14 and a dial of 32 give 60.
  height = 2 * textHeight_ + dial.cy;
}

void ZKnob::UpdateVisibleRect() {
  ZDragValueControl::UpdateVisibleRect();
  const auto same = [](const ZRect& a, const ZRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  // A rectangle that is neither empty nor the one placed here last time was set by someone else
  // and is kept. Emptying TextRect brings the automatic placing back.
  const bool byHand = !TextRect.IsEmpty() && !same(TextRect, placedTextRect_);
  if (byHand || textHeight_ <= 0) return;
  // Usually negative, so the rectangle reaches past the control. Height 60 and text height 14 give
  // -16, hence rows -16 to 75; the upper half then centres near row 7, half a text's height below
  // the edge.
  const int32_t inset = textHeight_ - Height() / 2;
  TextRect = ZRect{0, inset, Width() - 1, Height() - 1 - inset};
  placedTextRect_ = TextRect;
}

ZControlContentRef ZKnob::GetNameContent() {
  if (parameter_ == nullptr) return ZValueControl::GetNameContent();
  return ZControlContentRef::FromString(ParameterName(*parameter_), 24);
}

void ZKnob::SetLabel(const ZControlContentRef& content) {
  {
    // label_ and its flags change under the lock LabelContent takes, so a reader cannot copy a
    // half-made label. The repaint is asked for after the lock is released.
    const std::lock_guard<std::recursive_mutex> hold(ContentLock());
    label_ = content;
    label_.Edit().textFlags = 25;
    Label = label_.GetText();
  }
  Invalidate();
}

ZControlContentRef ZKnob::LabelContent() const {
  const std::lock_guard<std::recursive_mutex> hold(ContentLock());
  return label_;
}

void ZKnob::ReadDescription(ZDataNode& node) {
  ZDragValueControl::ReadDescription(node);
  if (node.HasAttribute(ZHashedName("label")))
    SetLabel(ZControlContentRef::FromString(node.GetAttribute().GetString(), 24));
}

void ZKnob::ExportHelpInfo(ZDataNode& node) {
  ZDragValueControl::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("control"), ZVariant(ZString("Knob simulates physical knobs used to edit various values.")));
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Knob")));
}
