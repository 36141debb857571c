// The caption text of a framed control, painted by the frame painting
// after the caption band into the room of the caption panel's text area.
#include <algorithm>

#include "core/ZException.h"
#include "graphics/ZClipGuard.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZFont.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZCaptionBar.h"
#include "gui/styles/ZCaptionStyle.h"
#include "gui/styles/ZTexturedStyle.h"

namespace {

// Vertically centred, left aligned: the centring is done on the rectangle.
constexpr uint8_t kCaptionTextFlags = 24;

// The text rectangle narrowed from both sides to a text of width w; left
// as it is when the text is wider.
ZRect CentredCaptionRect(ZRect t, int32_t w) {
  if (t.right - t.left - w < 0) return t;
  const int32_t half = (t.right - t.left - w + 1) / 2;
  return ZRect{t.left + half, t.top, t.right - half, t.bottom};
}

}  // namespace

void ZTexturedStyle::PaintCaption(const ZControl* window, ZDrawer& drawer, ZRect frame) {
  if (window == nullptr) return;
  const ZCaptionStyle* s = FindCaptionStyle(window->ControlType, window->CaptionKind);
  const auto* bar = dynamic_cast<const ZCaptionBar*>(window->PlatformData.FindObject(ZCaptionBar::kTag));
  // A caption whose panel was never attached has no room for its text.
  if (s == nullptr || bar == nullptr || bar->Panel() == nullptr) return;
  ZCaptionPanel* panel = bar->Panel();
  const ZRect origin = window->RectInWindow();
  const ZRect area = panel->TextArea()->RectInWindow();
  const int32_t dx = frame.left - origin.left;
  const int32_t dy = frame.top - origin.top + s->captionTextOffset;
  ZRect t{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy};
  if (t.IsEmpty()) return;
  try {
    ZClipGuard clip(drawer, t, true);
    if (clip.IsEmpty()) return;
    const uint8_t flags = window->GetStyleState();
    uint8_t alpha = 0;
    s->image.states[s->image.ChooseState(flags, alpha)].ApplyInversion(panel);
    ZColor color;
    if (s->captionTextColorBw != 0) {
      color = ZColor(IsContentInverted(panel, flags) ? 0xFF000000u : 0xFFFFFFFFu);
    } else {
      GetColor(color, 0, panel, panel->GetStyleState());
    }
    color.SetAlpha(static_cast<uint8_t>(std::clamp(static_cast<float>(color.Alpha()) * StateAlpha(flags), 0.0f, 255.0f)));
    ZFont* font = GetFont(s->captionFont, nullptr, 0);
    if (s->centerText != 0) t = CentredCaptionRect(t, font->GetTextWidth(window->Caption));
    // The text slot takes the drawer's own coordinates: a panel painted
    // into a drawer placed at it inside its window has its origin added
    // here, as the clip's was by the drawer.
    const ZRect placed{t.left + drawer.origin.x, t.top + drawer.origin.y, t.right + drawer.origin.x,
                       t.bottom + drawer.origin.y};
    drawer.AlignedTextOut(font, placed, window->Caption, kCaptionTextFlags, color, kDrawAlphaBlend);
  } catch (const ZException&) {
    // A caption that cannot be painted leaves the rest of the frame as it is.
  } catch (...) {
    ZReportSystemException("PaintCaption");
  }
}
