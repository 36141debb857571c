/*
 * Draws the picker from two cached bitmaps and turns presses and drags into components. OnEvent
 * hands the point to PickAt, which stores the components, rebuilds the one bitmap that depends on
 * them and queues Changed; PaintContent copies the bitmaps and draws the markers over them. The
 * components and mode are shared with the owner, and writing them from outside rebuilds nothing.
 */
#include "gui/widgets/ZColorField.h"

#include <algorithm>

#include "core/ZEvent.h"
#include "graphics/ZColor.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZControlNotice.h"

namespace {

uint32_t HsvWord(int32_t h, int32_t s, int32_t v) {
  ZColor c;
  ZColor::FromHSV(c, static_cast<uint8_t>(h), static_cast<uint8_t>(s), static_cast<uint8_t>(v));
  c.SetAlpha(255);
  return c.Word();
}

uint8_t Clamped(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

ZColorField::ZColorField(ZControl* parent, const ZString& name) : ZControl(parent, name) {
  ControlType = 1;
  TabStop = false;
  field_.SetSize(kSide, kSide);
  bar_.SetSize(kBarWidth, kSide);
  BuildBar();
  BuildField();
}

void ZColorField::GetContentSize(int32_t& width, int32_t& height) {
  width = kWidth;
  height = kSide;
}

// Component 0 lies in the bottom row and 255 in the top one. In mode 0 the picture depends on no
// component, in the others on the two that the field picks.
void ZColorField::BuildBar() {
  if (mode < 0 || mode > 2) return;
  for (int32_t j = 0; j < kSide; ++j) {
    const uint32_t word = mode == 0 ? HsvWord(j, 255, 255) : mode == 1 ? HsvWord(hue, j, value) : HsvWord(hue, saturation, j);
    for (int32_t x = 0; x < kBarWidth; ++x) bar_.SetPixel(x, kSide - 1 - j, word);
  }
  bar_.SetChanged();
}

// Depends only on the component the bar controls, so a pick inside the field leaves this picture
// valid.
void ZColorField::BuildField() {
  if (mode < 0 || mode > 2) return;
  for (int32_t r = 0; r < kSide; ++r) {
    const int32_t y = kSide - 1 - r;
    for (int32_t i = 0; i < kSide; ++i) {
      const uint32_t word = mode == 0 ? HsvWord(hue, i, y) : mode == 1 ? HsvWord(i, saturation, y) : HsvWord(i, y, value);
      field_.SetPixel(i, r, word);
    }
  }
  field_.SetChanged();
}

void ZColorField::PaintContent(ZControlDrawer& drawer) {
  const ZRect client = ClientRect;
  drawer.BitBlt(ZRect{client.left, client.top, client.left + kSide - 1, client.top + kSide - 1}, &field_, ZPoint{0, 0},
                255, kDrawCopy);
  const int32_t mx = mode == 0 ? saturation : hue;
  const int32_t my = mode == 2 ? saturation : value;
  const ZColor under(field_.Pixel(mx, kSide - 1 - my));
  // The weights sum to 65535: white gives 254 and a black marker, pure blue gives 29 and a white
  // one.
  const int32_t luminance = (19595 * under.Red() + 38469 * under.Green() + 7471 * under.Blue()) >> 16;
  ZColor marker(luminance >= 128 ? 0x000000u : 0xFFFFFFu);
  // Both marker constants have alpha 0; the field pixel's 255 makes the blended circle visible.
  marker.SetAlpha(under.Alpha());
  drawer.Circle(ZPoint{client.left + mx, client.top + kSide - 1 - my}, 4, marker, kDrawAlphaBlend);

  // An inclusive edge, cut at the client's right side; the bar is skipped when no column is left.
  const int32_t barRight = std::min(client.right, client.left + kBarLeft + kBarWidth - 1);
  if (barRight >= client.left + kBarLeft)
    drawer.BitBlt(ZRect{client.left + kBarLeft, client.top, barRight, std::min(client.bottom, client.top + kSide - 1)},
                  &bar_, ZPoint{0, 0}, 255, kDrawCopy);
  const int32_t component = mode == 0 ? hue : mode == 1 ? saturation : value;
  const int32_t y = client.top + kSide - 1 - component;
  const ZPen pen{drawer.GetColor(1), 1, kDrawAlphaBlend};
  drawer.Line(ZPoint{client.left + kBarSideFrom, y}, ZPoint{client.left + kBarLeft - 1, y}, pen);
  drawer.Line(ZPoint{client.left + kBarLeft + kBarWidth, y}, ZPoint{client.left + 304, y}, pen);
}

void ZColorField::PickAt(int32_t x, int32_t y) {
  // A drag above the control, say y = -5, clamps to 0 and gives 255; one below it gives 0.
  const uint8_t fromTop = static_cast<uint8_t>(255 - Clamped(y));
  if (x >= kBarSideFrom) {
    if (mode == 0) hue = fromTop;
    if (mode == 1) saturation = fromTop;
    if (mode == 2) value = fromTop;
    BuildField();
  } else {
    // The gap at x 256 to 263 counts as field and clamps to 255.
    if (mode == 0) saturation = Clamped(x), value = fromTop;
    if (mode == 1) hue = Clamped(x), value = fromTop;
    if (mode == 2) hue = Clamped(x), saturation = fromTop;
    BuildBar();
  }
  Invalidate();
  ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
}

// Moves without the button held pick nothing but still return 1 and do not reach the base.
int32_t ZColorField::OnEvent(const ZControlEvent& event) {
  if (event.type != ZControlEvent::kLeftDown && event.type != ZControlEvent::kMove) return ZControl::OnEvent(event);
  // The framework marks the press before it reaches here, so the press
  // itself picks too.
  if (LeftPressed) {
    const ZPoint p = EventPoint(event);
    PickAt(p.x, p.y);
  }
  return 1;
}
