// The base style's frame geometry: borders, captions, client and content
// rectangles and the sizes that follow from them.
#include <algorithm>

#include "gui/controls/ZControl.h"
#include "gui/styles/ZBaseStyle.h"

// The sizes are for one side, so callers double them for a whole extent. A window border uses the
// style's metrics and ignores borderKind; otherwise GetElementBorders decides by control type and
// kind.
ZSize ZBaseStyle::ControlBorders(const ZControl* control, int32_t borderKind) {
  if (control->HasWindowBorder()) return {GetMetric(kMetricWindowBorderSizeX), GetMetric(kMetricWindowBorderSizeY)};
  ZSize borders;
  return GetElementBorders(borders, control->ControlType, borderKind);
}

int32_t ZBaseStyle::AddBorders(const ZControl* control, bool vertical, int32_t size) {
  const ZSize b = ControlBorders(control, 0);
  return size + 2 * (vertical ? b.cy : b.cx);
}

// Nothing clamps the result: size 5 with a border of 4 gives -3.
int32_t ZBaseStyle::RemoveBorders(const ZControl* control, bool vertical, int32_t size) {
  const ZSize b = ControlBorders(control, 0);
  return size - 2 * (vertical ? b.cy : b.cx);
}

// The caption's height replaces the top edge and is not added to it, so it counts from the
// control's upper edge.
void ZBaseStyle::AdjustRectForCaption(const ZControl* control, ZRect& rect) {
  if (control->CaptionKind != 0)
    rect.top = GetCaptionHeight(control->ControlType, control->CaptionKind, control->HasWindowBorder());
}

void ZBaseStyle::GetContentRect(const ZControl* control, ZRect& client, ZRect& content) {
  const int32_t w = control->Width();
  const int32_t h = control->Height();
  const ZSize outer = ControlBorders(control, 0);
  // Right and bottom are the last pixels inside: width 100 with a border of 4 gives 4 to 95, which
  // is 92 pixels.
  client = {outer.cx, outer.cy, w - outer.cx - 1, h - outer.cy - 1};
  AdjustRectForCaption(control, client);
  // With a window border both rectangles come out equal.
  const ZSize inner = control->HasWindowBorder() ? outer : ControlBorders(control, 1);
  content = {inner.cx, inner.cy, w - inner.cx - 1, h - inner.cy - 1};
  AdjustRectForCaption(control, content);
}

// Only y is tested, so x and negative y do not exclude a point. Without a caption the top border
// of kind 1 takes its place: with a height of 4, y up to 3 counts.
bool ZBaseStyle::IsInCaption(const ZControl* control, ZPoint point) {
  if (control->CaptionKind != 0) return point.y < GetCaptionHeight(control->ControlType, control->CaptionKind, false);
  return point.y < ControlBorders(control, 1).cy;
}

// Only negative borders overhang: -3 on each side gives 6, while 3 gives 0. Types outside the
// table answer zero before a border is looked up.
ZSize& ZBaseStyle::GetOverhang(ZSize& out, const ZControl* control) {
  if (control->ControlType < 0 || control->ControlType >= kStyleTypeCount) {
    out = ZSize{};
    return out;
  }
  const ZSize b = ControlBorders(control, 0);
  out = {std::max(0, -2 * b.cx), std::max(0, -2 * b.cy)};
  return out;
}

// A null control becomes type -1 and fails the range check, so the table is not indexed with it.
ZSize ZBaseStyle::GetDefaultLayoutBorders(const ZControl* control) {
  const int32_t type = control != nullptr ? control->ControlType : -1;
  return type >= 0 && type < kStyleTypeCount ? layoutBorders_[type] : ZSize{};
}

ZSize& ZBaseStyle::GetCaptionSize(ZSize& out, const ZControl* control) {
  if (control->CaptionKind != 0) {
    out = {0, GetCaptionHeight(control->ControlType, control->CaptionKind, control->HasWindowBorder())};
  } else {
    out = {0, 2 * ControlBorders(control, 1).cy};
  }
  return out;
}

void ZBaseStyle::PrepareCollapse(ZControl* window) {
  window->SetHeight(0);
  window->CollapsedHeight = 0;
}

// A caption's height stands in for the top border, leaving just the bottom one to add. Client
// height 100 with a border of 4 gives 128 under a caption of 24, and 108 without a caption.
ZSize& ZBaseStyle::GetMinimalSize(ZSize& out, const ZControl* control, ZSize clientSize, int32_t borderKind) {
  const ZSize b = ControlBorders(control, borderKind);
  out.cx = clientSize.cx + 2 * b.cx;
  out.cy = control->CaptionKind != 0
               ? GetCaptionHeight(control->ControlType, control->CaptionKind, control->HasWindowBorder()) +
                     clientSize.cy + b.cy
               : clientSize.cy + 2 * b.cy;
  return out;
}
