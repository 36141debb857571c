// The caption text of a framed control, painted by the frame painting
// after the caption band into the room of the caption panel's text area:
// plain text in "captionfont", or a formatted caption content measured and
// painted in that font. While it paints, the window's font number is
// "captionfont" and its upper case the caption's, as the content's
// measurement and the style's fonts read them; both come back however the
// painting ends.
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
  // The painting borrows the window's font number and upper-case flag;
  // the frame painting hands it over const, as it paints nothing else.
  auto* w = const_cast<ZControl*>(window);
  struct Restore {
    ZControl* window;
    int32_t font;
    uint8_t styleFlags;
    ~Restore() {
      window->FontNumber = font;
      window->StyleFlags = styleFlags;
    }
  } restore{w, w->FontNumber, w->StyleFlags};
  try {
    ZClipGuard clip(drawer, t, true);
    if (clip.IsEmpty()) return;
    w->StyleFlags = static_cast<uint8_t>(w->CaptionUpperCase ? w->StyleFlags | ZControl::kUpperCaseFlag
                                                             : w->StyleFlags & ~ZControl::kUpperCaseFlag);
    const uint8_t flags = window->GetStyleState();
    uint8_t alpha = 0;
    s->image.states[s->image.ChooseState(flags, alpha)].ApplyInversion(panel, alpha);
    ZColor color;
    if (s->captionTextColorBw != 0) {
      color = ZColor(IsContentInverted(panel, flags) ? 0xFF000000u : 0xFFFFFFFFu);
    } else {
      GetColor(color, 0, panel, panel->GetStyleState());
    }
    color.SetAlpha(static_cast<uint8_t>(std::clamp(static_cast<float>(color.Alpha()) * StateAlpha(flags), 0.0f, 255.0f)));
    w->FontNumber = s->captionFont;
    if (window->CaptionContent && window->CaptionContent->IsFormatted()) {
      // A private copy: the window's content keeps its own font and colour.
      ZControlContentRef content = window->CaptionContent;
      ZControlContent& c = content.Edit();
      c.fontIndex = s->captionFont;
      c.textColorIndex = -1;
      c.explicitColor = color.Word();
      int32_t cw = 0;
      int32_t ch = 0;
      content->GetSize(content, drawer, cw, ch);
      const ZRect own = t;
      if (ch > t.bottom - t.top + 1) {
        // Taller than the room: grown equally up and down.
        t.top -= (ch - (t.bottom - t.top + 1)) / 2;
        t.bottom = t.top + ch - 1;
      }
      if (s->centerText != 0 && own.right - own.left - cw >= 0) t = CentredCaptionRect(own, cw);
      content->Paint(content, drawer, t, nullptr, 255);
      return;
    }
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
