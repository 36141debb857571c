// The textured style's painting by control type: which element record
// paints a control, and the content inversion decided before it paints.
#include <algorithm>

#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/controls/ZValueControl.h"
#include "gui/standard/ZProgressBar.h"
#include "gui/styles/ZTexturedState.h"
#include "gui/styles/ZTexturedStyle.h"

namespace {

// Container kinds of knobs, by the type of their nearest container.
constexpr int32_t kContainerWindow = 2;
constexpr int32_t kContainerControl = 4;
constexpr int32_t kContainerDisplay = 5;
// Indexes of the knob variants in use.
constexpr int32_t kInControl = 0;
constexpr int32_t kInDisplay = 1;

int32_t ContainerKind(const ZControl* control) {
  for (const ZControl* p = control->Parent(); p != nullptr; p = p->Parent()) {
    const int32_t t = p->ControlType;
    if (t == 2 || t == 3 || t == 4 || t == 5 || t == 17 || t == 23) return t;
  }
  return kContainerWindow;
}

// The values a tracker shows: none, one (the second) or both.
void TrackerValues(const ZControl* control, double& first, double& second) {
  first = second = ZTrackerElement::kNoValue;
  const auto* v = dynamic_cast<const ZValueControl*>(control);
  if (v == nullptr || v->Value == nullptr) return;
  if (v->SecondValue == nullptr) {
    second = v->CurrentValue();
    return;
  }
  first = v->CurrentValue();
  second = v->SecondCurrentValue();
}

bool WantsButton(const ZControl* control) {
  const auto* v = dynamic_cast<const ZValueControl*>(control);
  return v != nullptr && v->WantsValueButton();
}

// A parent's shape colour darker than this (its brightest channel) puts
// scroll bars on their dark track.
constexpr int32_t kDarkShapeLimit = 128;
constexpr uint32_t kResizeGripColor = 0xFF000000u;

bool OnDarkShapes(const ZControl* control) {
  const ZControl* parent = control->Parent();
  if (parent == nullptr) return false;
  const ZColor c = parent->GetStyleColor(1);
  return std::max({c.Red(), c.Green(), c.Blue()}) < kDarkShapeLimit;
}

}  // namespace

ZKnobElement& ZTexturedStyle::KnobElementOf(const ZControl* control) {
  const bool isRotator = control->ControlType == 13;
  ZKnobElement* const(&inUse)[3] = isRotator ? rotatorInUse : knobInUse;
  ZKnobElement& plain = isRotator ? rotator : knob;
  const int32_t kind = ContainerKind(control);
  if (kind == kContainerControl && inUse[kInControl] != nullptr) return *inUse[kInControl];
  if (kind == kContainerDisplay && inUse[kInDisplay] != nullptr) return *inUse[kInDisplay];
  return plain;
}

void ZTexturedStyle::UpdateContentInversion(ZControl* control) {
  if (control == nullptr || control->ParentLook) return;
  const int32_t type = control->ControlType;
  const ZTexturedElement* element = nullptr;
  if (type == 13 || type == 14) {
    // Without a value button the knob's label and value stand on the
    // parent's ground, so they read in the parent's look (white texts on a
    // light panel otherwise).
    const ZKnobElement& knobLook = KnobElementOf(control);
    if (knobLook.enableValueButton != 0) element = &knobLook.valueButton;
  } else if (type >= 0 && type < kStyleTypeCount)
    element = kinds_[type].element;
  if (element == nullptr) {
    const ZControl* parent = control->Parent();
    control->SetLookInverted(parent != nullptr && parent->IsLookInverted());
    return;
  }
  uint8_t alpha = 0;
  element->states[element->ChooseState(control->GetStyleState(), alpha)].ApplyInversion(control, alpha);
}

bool ZTexturedStyle::PaintElement(ZControl* control, ZDrawer& drawer) {
  if (control == nullptr) return true;
  const ZRect r{0, 0, control->Width() - 1, control->Height() - 1};
  const uint8_t flags = control->GetStyleState();
  const auto look = [&](ZTexturedElement& element) { element.Paint(control, drawer, r, flags, true); };
  double first = 0.0, second = 0.0;
  switch (control->ControlType) {
    case 2:
      windowFrame.Paint(control, drawer, r, flags, this);
      PaintResizeCorner(control, drawer, r);
      break;
    case 3: panelFrame.Paint(control, drawer, r, flags, this); break;
    case 4: controlFrame.Paint(control, drawer, r, flags, this); break;
    case 5: displayFrameInUse->Paint(control, drawer, r, flags, this); break;
    case 6: editorFrameInUse->Paint(control, drawer, r, flags, this); break;
    case 17: editFrame.Paint(control, drawer, r, flags, this); break;
    case 23: menuFrame.Paint(control, drawer, r, flags, this); break;
    case 8: look(button.image); break;
    case 9: look(captionButton.image); break;
    case 10: PaintCheckBox(control, drawer, r, flags); break;
    case 11:
    case 12:
      TrackerValues(control, first, second);
      return (control->ControlType == 11 ? tracker : vTracker)
          .Paint(control, drawer, first, second, r, flags, WantsButton(control));
    case 13:
    case 14: KnobElementOf(control).Paint(*this, drawer, control, flags); break;
    case 15:
    case 16: PaintScrollBar(control, drawer, r, flags); break;
    case 18:
    case 19: look(*valueElementInUse); break;
    case 20: look(*selectorElementInUse); break;
    case 21: {
      const auto* bar = dynamic_cast<const ZProgressBar*>(control);
      return progressBar.Paint(control, drawer, 0.0, bar != nullptr ? bar->GetFraction() : 0.0, r, flags, false);
    }
    case 22: look(tabSet.image); break;
    case 24: look(menuBar.image); break;
    default: break;  // empty, no background, static, and types beyond the table
  }
  return true;
}

void ZTexturedStyle::PaintResizeCorner(const ZControl* control, ZDrawer& drawer, ZRect r) {
  if (!control->IsWindow() || !control->SizeGrip) return;
  if (!control->ResizableHorizontally && !control->ResizableVertically) return;
  const int32_t t = std::max(1, windowFrame.image.states[ZTexturedElement::kNormal].rectangle.lineWidth);
  const int32_t m = std::min(kinds_[2].borderX, kinds_[2].borderY);
  const int32_t s = std::max(t + 5, m * 15 / 10);
  drawer.FillTriangle(ZPoint{r.right - s, r.bottom - t - 1}, ZPoint{r.right - t - 1, r.bottom - t - 1},
                      ZPoint{r.right - t - 1, r.bottom - s}, ZColor(kResizeGripColor), kDrawAlphaBlend);
}

void ZTexturedStyle::PaintCheckBox(const ZControl* control, ZDrawer& drawer, ZRect r, uint8_t flags) {
  const auto* box = dynamic_cast<const ZCheckBox*>(control);
  ZCheckElement& g = box != nullptr && box->PaintsAsRadio() ? radioButton : checkBox;
  g.image.Paint(control, drawer, r, flags, true);
  const int32_t x = r.left + g.image.borderX;
  // The mark column is as wide as the check box's own "on" mark, radio
  // buttons included, so both kinds line their content up.
  const int32_t c = checkBox.on.states[ZTexturedElement::kNormal].rectangle.width;
  const int32_t v = box != nullptr ? box->CheckState() : 0;
  if (box != nullptr) {
    // Raises for a state outside 0..2, before anything of the mark is drawn.
    if (const ZBitmap* own = box->GetCheckImage(v); own != nullptr) {
      const int32_t cw = own->Width();
      drawer.DrawBitmapFitted(ZRect{x, r.top, x + std::max(cw, c), r.bottom}, own,
                              ZRect{0, 0, own->Width() - 1, own->Height() - 1}, 0, 255, kDrawAlphaBlend);
      return;
    }
  }
  ZTexturedElement& mark = v == 2 ? g.grayed : (v == 0 ? g.off : g.on);
  const ZTexturedState& look = mark.states[ZTexturedElement::kNormal];
  const int32_t ew = look.rectangle.width;
  // A strip of frames is as tall as wide per frame.
  const int32_t mh = look.value != nullptr ? ew : look.rectangle.height;
  const int32_t left = (c - ew + 2 * x + 1) / 2;
  const int32_t top = (r.top + r.bottom - mh + 1) / 2;
  mark.Paint(control, drawer, ZRect{left, top, left + ew - 1, top + mh - 1}, flags, false);
}

void ZTexturedStyle::PaintScrollBar(ZControl* control, ZDrawer& drawer, ZRect r, uint8_t flags) {
  const bool vertical = control->ControlType == 16;
  ZScrollBarElement& s = vertical ? vScrollBar : hScrollBar;
  const bool dark = OnDarkShapes(control);
  (dark ? s.imageDark : s.image).Paint(control, drawer, r, flags, true);
  // The locator needs the bar's range; a bare control of the type shows
  // its track alone.
  auto* bar = dynamic_cast<ZScrollBar*>(control);
  if (bar == nullptr) return;
  bar->ComputeThumb(vertical ? s.arrowSize.cy : s.arrowSize.cx, vertical ? s.minimalLocator.cy : s.minimalLocator.cx);
  const int32_t p0 = bar->ThumbStart;
  const int32_t p1 = bar->ThumbEnd;
  const ZRect locator = vertical ? ZRect{0, p0, control->Width() - 1, p1} : ZRect{p0, 0, p1, control->Height() - 1};
  (dark ? s.locatorDark : s.locator).Paint(control, drawer, locator, flags, true);
}
