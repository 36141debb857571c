// The textured style's frame geometry: where controls place their content
// and the sizes they lay themselves out with.
#include <algorithm>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZValueControl.h"
#include "gui/styles/ZCaptionBar.h"
#include "gui/styles/ZTexturedStyle.h"

namespace {

// These numbers are also the indexes that BuildElementKindTable fills in kinds_, for example 8
// from button, 14 from knob and 21 from progressBar. A change here must be made there too.
constexpr int32_t kTypeButton = 8;
constexpr int32_t kTypeCaptionButton = 9;
constexpr int32_t kTypeTracker = 11;
constexpr int32_t kTypeVTracker = 12;
constexpr int32_t kTypeRotator = 13;
constexpr int32_t kTypeKnob = 14;
constexpr int32_t kTypeHScrollBar = 15;
constexpr int32_t kTypeVScrollBar = 16;
constexpr int32_t kTypeProgressBar = 21;
constexpr uint8_t kGeometryPressedBit = 0x08;

void MoveRect(ZRect& r, int32_t dx, int32_t dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

}  // namespace

// Works in two stages. First the rectangles are placed by the element (value button, knob,
// rotator) or by the base class; then the kind's content offset is added, whichever way was taken.
void ZTexturedStyle::GetContentRect(const ZControl* control, ZRect& client, ZRect& content) {
  const int32_t type = control->ControlType;
  bool placed = false;
  if ((type == kTypeTracker && tracker.enableValueButton != 0) ||
      (type == kTypeVTracker && vTracker.enableValueButton != 0)) {
    const auto* valueControl = dynamic_cast<const ZValueControl*>(control);
    const bool wants = valueControl != nullptr && valueControl->WantsValueButton();
    // Right and bottom are inclusive: a control 100 wide spans 0 to 99.
    const ZRect whole{0, 0, control->Width() - 1, control->Height() - 1};
    const ZRect button = (type == kTypeTracker ? tracker : vTracker).Layout(control, whole, wants).valueButton;
    // An empty value button leaves placed false, so such a tracker falls through to the base
    // class's placement.
    if (!button.IsEmpty()) {
      client = content = button;
      placed = true;
    }
  } else if (type == kTypeKnob || type == kTypeRotator) {
    client = content = (type == kTypeRotator ? rotator : knob).GetContentRect(*this, control);
    placed = true;
  }
  if (!placed) {
    ZBaseStyle::GetContentRect(control, client, content);
    // A pressed button moves its content by the element's own amount, on top of the general offset
    // below. With contentMoveX 1 and contentOffsetX 2 the content of a pressed button sits 3 to
    // the right, otherwise 2.
    if ((type == kTypeButton || type == kTypeCaptionButton) && (control->State & kGeometryPressedBit) != 0) {
      const ZButtonElement& element = type == kTypeButton ? button : captionButton;
      MoveRect(client, element.contentMoveX, element.contentMoveY);
      MoveRect(content, element.contentMoveX, element.contentMoveY);
    }
  }
  // The range check protects the table index; a type outside the table gets no offset.
  if (type >= 0 && type < kStyleTypeCount) {
    MoveRect(client, kinds_[type].contentOffsetX, kinds_[type].contentOffsetY);
    MoveRect(content, kinds_[type].contentOffsetX, kinds_[type].contentOffsetY);
  }
}

// Returns the same object it fills. With a caption height of 20 and a vertical border of 4 the
// result is 24 high, or 20 if the background runs under the caption. Without a caption style it is
// just the two borders, 8.
ZSize& ZTexturedStyle::GetCaptionSize(ZSize& out, const ZControl* control) {
  ZSize borders;
  GetElementBorders(borders, control->ControlType, 0);
  const ZCaptionStyle* s = FindCaptionStyle(control->ControlType, control->CaptionKind);
  if (s == nullptr) {
    out = {0, 2 * borders.cy};
    return out;
  }
  out = {0, s->captionHeight + (s->backgroundUnderCaption != 0 ? 0 : borders.cy)};
  const auto* bar = dynamic_cast<const ZCaptionBar*>(control->PlatformData.FindObject(ZCaptionBar::kTag));
  if (bar != nullptr && bar->Panel() != nullptr) {
    // The panel's style is applied before its MinimalWidth is read, so that the width belongs to
    // the current style. Without a caption bar panel the width stays 0.
    bar->Panel()->ApplyStyle();
    out.cx = bar->Panel()->MinimalWidth;
  }
  return out;
}

ZSize& ZTexturedStyle::GetMinimalSize(ZSize& out, const ZControl* control, ZSize clientSize, int32_t borderKind) {
  const int32_t type = control->ControlType;
  if (type == kTypeKnob || type == kTypeRotator) {
    out = (type == kTypeRotator ? rotator : knob).GetMinimalSize(*this, control, clientSize.cx, clientSize.cy);
    return out;
  }
  // Scroll bars bypass the base class. In each direction the largest of the request, the bar size
  // and the track image wins: 10, 14 and 12 give 14.
  if (type == kTypeHScrollBar || type == kTypeVScrollBar) {
    const ZScrollBarElement& element = type == kTypeHScrollBar ? hScrollBar : vScrollBar;
    const ZTexturedRectangle& track = element.image.states[ZTexturedElement::kNormal].rectangle;
    out = {std::max({clientSize.cx, element.scrollBarSize, track.width}),
           std::max({clientSize.cy, element.scrollBarSize, track.height})};
    return out;
  }
  ZBaseStyle::GetMinimalSize(out, control, clientSize, borderKind);
  // A progress bar keeps the base class's result but is never smaller than its track image.
  if (type == kTypeProgressBar) {
    const ZTexturedRectangle& track = progressBar.image.states[ZTexturedElement::kNormal].rectangle;
    out = {std::max(out.cx, track.width), std::max(out.cy, track.height)};
  }
  return out;
}
