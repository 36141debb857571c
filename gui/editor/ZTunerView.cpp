#include "gui/editor/ZTunerView.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "core/ZValueText.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZFontInstance.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/editor/templates/ZTemplateReading.h"
#include "settings/ZSettingsNode.h"

namespace tuner_view {

// One line centred both ways; centred both ways, lines allowed.
constexpr uint8_t kCentred = 25;
constexpr uint8_t kCentredLines = 9;
constexpr int32_t kStyleElement = 4;
constexpr int32_t kStringsForDisplay = 5;
constexpr int32_t kNoBackgroundType = 1;
constexpr int32_t kNoteEntries = 6;

// One "notes" entry: blanks around an optional minus sign and decimal
// digits, -1 (no string) to 127.
int32_t ReadNote(const ZString& entry) {
  int32_t i = 0, end = entry.Length();
  while (i < end && (entry.At(i) == u' ' || entry.At(i) == u'\t')) ++i;
  while (end > i && (entry.At(end - 1) == u' ' || entry.At(end - 1) == u'\t')) --end;
  const bool negative = i < end && entry.At(i) == u'-';
  if (negative) ++i;
  if (i == end) throw ZException(ZString("Tuner has invalid notes."));
  int32_t n = 0;
  for (; i < end; ++i) {
    const char16_t ch = entry.At(i);
    if (ch < u'0' || ch > u'9' || n > 127) throw ZException(ZString("Tuner has invalid notes."));
    n = n * 10 + (ch - u'0');
  }
  if (negative) n = -n;
  if (n < -1 || n > 127) throw ZException(ZString("Tuner has invalid notes."));
  return n;
}

constexpr ZColor kFlat = ZColor::FromRGBA(127, 64, 64);
constexpr ZColor kInTune = ZColor::FromRGBA(63, 127, 75);
constexpr ZColor kSharp = ZColor::FromRGBA(63, 100, 127);

ZColor WithAlpha(ZColor c, int32_t alpha) {
  c.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
  return c;
}

int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// A "Roboto" face of the given height and width, as ZFontDescription
// takes them; false when the machine has no face for it.
bool SelectRoboto(ZFont& font, double height, double width) {
  ZFontDescription description;
  description.family = ZString("Roboto");
  description.height = height;
  description.width = width;
  try {
    font.Select(description);
  } catch (const ZException&) {
    return false;
  }
  return font.Instance() != nullptr;
}

// The smallest text the view shrinks its small font to.
constexpr int32_t kSmallestText = 14;
// Room kept between each text and the edges of the box it is drawn in, so
// that no text touches its box's edge or its lighter fill.
constexpr int32_t kTextMargin = 4;

// The box narrowed at both sides; its height stays, which the fonts are
// fitted to, so that each text keeps its vertical centre.
ZRect Inset(const ZRect& r, int32_t m) { return ZRect{r.left + m, r.top, r.right - m, r.bottom}; }

// A "Roboto" face of the pixel size, made smaller when its line is taller
// than the height, and, given a text and a room, until the text is
// narrower than the room (down to kSmallestText); false when the machine
// has no face.
bool SelectFitting(ZFont& font, int32_t size, int32_t height, const ZString* text, int32_t room) {
  if (!SelectRoboto(font, 0.0, -size)) return false;
  const int32_t line = font.Instance()->LineHeight();
  int32_t fitted = size;
  if (line > height && line > 0) fitted = std::max(1, size * height / line);
  if (text != nullptr && fitted > kSmallestText) {
    if (fitted != size && !SelectRoboto(font, 0.0, -fitted)) return false;
    const int32_t width = font.GetTextWidth(*text);
    if (width >= room && width > 0) fitted = std::max(kSmallestText, std::min(fitted, fitted * (room - 1) / width));
  }
  return fitted == size || SelectRoboto(font, 0.0, -fitted);
}

// Without a style (the product's editor paints its own panel and gives
// its controls none) the drawer answers no colour: the view then writes in
// a light grey, in its own fonts, and keeps its colours unadjusted.
ZColor TextColor(ZControlDrawer& drawer) {
  return drawer.style != nullptr ? drawer.GetColor(1) : ZColor(0xFFE0E0E0u);
}
ZColor Adjusted(ZControlDrawer& drawer, ZColor color) {
  return drawer.style != nullptr ? drawer.AdjustColor(color) : color;
}

}  // namespace tuner_view

ZTunerView::ZTunerView(ZControl* parent, const ZString& name, std::unique_ptr<ZStringTunerAnalyser> strings,
                       std::unique_ptr<ZTunerPitchDetector> detector)
    : ZControl(parent, name), detector_(std::move(detector)), strings_(std::move(strings)) {
  MinimalClientSize = ZSize{300, 100};
  ControlType = tuner_view::kStyleElement;
}

ZTunerView::~ZTunerView() {
  if (views_ == nullptr || slot_ < 0) return;
  ZLockRefGuard guard(views_->Lock);
  std::unique_ptr<ZEditorView>& slot = views_->Tuners[slot_];
  // Deleted with its parent rather than through the slot: the slot lets go.
  if (slot.get() == static_cast<ZEditorView*>(this)) (void)slot.release();
  views_->UpdateFedTuners();
}

void ZTunerView::ReadElement(ZDataNode& element) {
  using namespace tuner_view;
  if (const ZVariant* notes = ZTemplateAttribute(element, "notes"); notes != nullptr && strings_ != nullptr) {
    const ZString text = notes->GetString();
    int32_t read[kNoteEntries];
    int32_t count = 0;
    for (int32_t start = 0; start <= text.Length() && count < kNoteEntries;) {
      int32_t end = text.FindNoCase(ZString(","), start);
      if (end < 0) end = text.Length();
      read[count++] = ReadNote(text.Mid(start, end - start));
      start = end + 1;
    }
    for (int32_t k = 0; k < count; ++k) strings_->SlotAt(k).note = read[k];
    strings_->UpdateNoteFrequencies();
  }
  uint8_t flags = Flags();
  const ZVariant* poly = ZTemplateAttribute(element, "polytuner");
  if (poly != nullptr && ReadNote(poly->GetString()) == 0)
    flags = static_cast<uint8_t>(flags | kMonophonicOnly);
  else
    flags = static_cast<uint8_t>(flags & ~kMonophonicOnly);
  flags = static_cast<uint8_t>((flags & ~kSideBySide) | kOwnFonts | kClickSwitches);
  SetFlags(flags);
  ControlType = kNoBackgroundType;
}

bool ZTunerView::ShowsStrings() const {
  const uint8_t flags = Flags();
  if (strings_ == nullptr || (flags & kMonophonicOnly) != 0) return false;
  return (flags & kAutomatic) == 0 || detector_ == nullptr ||
         strings_->SlotsDetected() >= tuner_view::kStringsForDisplay;
}

void ZTunerView::PaintContent(ZControlDrawer& drawer) {
  const ZRect r = ClientRect;
  if ((Flags() & kRunning) == 0) {
    ZColor color = tuner_view::TextColor(drawer);
    color.SetAlpha(static_cast<uint8_t>((color.Alpha() * 80 + 80) >> 8));
    ZFont* font = drawer.style != nullptr ? drawer.GetFont(0) : nullptr;
    if (drawer.style == nullptr && tuner_view::SelectRoboto(smallFont_, 0.0, -((r.right - r.left + 1) / 8)))
      font = &smallFont_;
    drawer.AlignedTextOut(font, r, ZString("Disabled"), tuner_view::kCentred, color, kDrawAlphaBlend);
    return;
  }
  if (ShowsStrings())
    PaintStrings(drawer, r);
  else
    PaintNote(drawer, r);
}

void ZTunerView::PaintNote(ZControlDrawer& drawer, const ZRect& r) {
  using namespace tuner_view;
  double f = 0.0, e = 0.0;
  ZString name;
  if (detector_ == nullptr || !detector_->GetNote(f, e, name)) return;
  const int32_t w = r.right - r.left + 1;
  ZFont* large = nullptr;
  ZFont* small = nullptr;
  ZString frequency = FormatDouble(f, 1);
  frequency.Append(ZString(" Hz"));
  const int32_t room = 2 * w / 5;
  const int32_t margin = std::max(kTextMargin, drawer.ScaleX(kTextMargin));
  if ((Flags() & kOwnFonts) != 0 || drawer.style == nullptr) {
    // Sized by the width, as far as the upper half holds their lines: a
    // wide, low view would otherwise run the note down into the bar. The
    // small font also shrinks for the frequency to fit on one line in the
    // third it is drawn in, inside that third's margins, while it stays
    // readable.
    const int32_t half = (r.top + r.bottom) / 2 - r.top + 1;
    if (SelectFitting(largeFont_, w / 4, half, nullptr, 0)) large = &largeFont_;
    if (SelectFitting(smallFont_, w / 8, half, &frequency, w / 3 + 1 - 2 * margin)) small = &smallFont_;
  } else {
    large = drawer.GetFont(7);
    small = drawer.GetFont(6);
  }
  const int32_t mid = (r.top + r.bottom) / 2;
  const int32_t cx = (r.left + r.right) / 2;
  const int32_t g = std::max(1, drawer.GetMetric(5));

  drawer.Rectangle(ZRect{r.left, mid, r.right, r.bottom}, ZColor::FromRGBA(0, 0, 0, 100), kDrawAlphaBlend);
  const int32_t m = Round((w - 2 * g) * e);
  if (m != 0) {
    const ZColor bar = e < -0.02 ? kFlat : e <= 0.02 ? kInTune : kSharp;
    const int32_t x0 = e > 0 ? cx + g : cx - g;
    drawer.FillRectangle(ZRect{x0, mid, x0 + m, r.bottom}, WithAlpha(bar, 240), kDrawAlphaBlend);
  }
  drawer.FillRectangle(ZRect{cx - g + 1, mid, cx + g - 1, r.bottom}, ZColor::FromRGBA(0, 0, 0), kDrawAlphaBlend);

  // The note's colour runs from the in-tune green to the flat or sharp
  // colour as the deviation grows to an eighth of a semitone.
  const ZColor t = e >= 0 ? kSharp : kFlat;
  const int32_t q = Round(std::min(8.0 * std::fabs(e), 1.0) * 255.0);
  ZColor noteColor = q == 255 ? t : kInTune;
  if (q != 0 && q != 255) {
    const auto mix = [q](uint8_t a, uint8_t b) { return static_cast<uint8_t>(((255 - q) * a + q * b) >> 8); };
    noteColor = ZColor::FromRGBA(mix(kInTune.Red(), t.Red()), mix(kInTune.Green(), t.Green()),
                                 mix(kInTune.Blue(), t.Blue()), 254);
  }

  const int32_t c = Round(100.0 * e);
  ZString cents;
  if (c == 0) {
    cents = ZString("ok");
  } else {
    ZFormatter text(ZString("{0}{1}"));
    text.AddString(ZString(c < 0 ? "-" : "+")).AddInteger(std::abs(c));
    cents = text.Result();
  }

  const ZColor textColor = TextColor(drawer);
  const bool fits = large != nullptr && small != nullptr && large->GetTextWidth(name) <= room &&
                    small->GetTextWidth(frequency) < room;
  // Each text goes inside its box's margins: the frequency ends a margin
  // before the view's right edge as the cents keep clear of its left one.
  if (fits) {
    drawer.AlignedTextOut(large, Inset(ZRect{r.left, r.top, r.right, mid}, margin), name, kCentred, noteColor,
                          kDrawAlphaBlend);
    const ZRect left{r.left, r.top, r.left + w / 3, mid};
    if (c < 0) drawer.FillRectangle(left, WithAlpha(kFlat, -Round(1000.0 * e)), kDrawAlphaBlend);
    drawer.AlignedTextOut(small, Inset(left, margin), cents, kCentred, textColor, kDrawAlphaBlend);
    const ZRect right{r.right - w / 3, r.top, r.right, mid};
    if (c > 0) drawer.FillRectangle(right, WithAlpha(kSharp, std::min(Round(1000.0 * e), 255)), kDrawAlphaBlend);
    drawer.AlignedTextOut(small, Inset(right, margin), frequency, kCentredLines, textColor, kDrawAlphaBlend);
  } else {
    drawer.AlignedTextOut(large, Inset(ZRect{r.left, r.top, cx, mid}, margin), name, kCentred, noteColor,
                          kDrawAlphaBlend);
    drawer.AlignedTextOut(large, Inset(ZRect{cx, r.top, r.right, mid}, margin), cents, kCentred, noteColor,
                          kDrawAlphaBlend);
  }
}

void ZTunerView::LayoutCells(const ZRect& r, int32_t n, bool side, int32_t gap, ZRect* cells) {
  int32_t remaining = side ? r.right - r.left + 1 : r.bottom - r.top + 1;
  int32_t edge = side ? r.left : r.bottom;  // where the next share begins (ends)
  for (int32_t i = 0; i < n; ++i) {
    const int32_t s = remaining / (n - i);
    remaining -= s;
    if (side) {
      cells[i] = ZRect{edge + gap, r.top, edge + s - gap, r.bottom};
      edge += s;
    } else {
      cells[i] = ZRect{r.left, edge - s + gap, r.right, edge - gap};
      edge -= s;
    }
  }
}

void ZTunerView::PaintStrings(ZControlDrawer& drawer, const ZRect& r) {
  using namespace tuner_view;
  const int32_t n = strings_->SlotsInUse();
  if (n == 0) return;
  const bool side = (Flags() & kSideBySide) != 0;
  const int32_t w = r.right - r.left + 1;
  const int32_t h = r.bottom - r.top + 1;
  ZFont* font = nullptr;
  if ((Flags() & kOwnFonts) != 0 || drawer.style == nullptr) {
    const bool selected = side ? SelectRoboto(stringFont_, 0.0, -(w / n))
                               : SelectRoboto(stringFont_, -Round((h / n) * 0.8), 0.0);
    if (selected) font = &stringFont_;
  } else {
    font = drawer.GetFont(-1);
  }
  int32_t labelSize = 0;
  if (font != nullptr) {
    const ZFontInstance* instance = font->Instance();
    labelSize = side ? (instance != nullptr ? instance->LineHeight() : 0) * 3 / 2 : font->GetTextWidth(ZString("XX"));
  }
  const int32_t gap = drawer.GetMetric(2);
  const ZColor undetected = [&] {
    ZColor c = TextColor(drawer);
    c.SetAlpha(static_cast<uint8_t>((c.Alpha() * 30 + 30) >> 8));
    return c;
  }();

  ZRect cells[ZStringTunerAnalyser::kSlots];
  LayoutCells(r, n, side, gap, cells);
  int32_t next = 0;
  for (int32_t k = 0; k < ZStringTunerAnalyser::kSlots; ++k) {
    if (!strings_->InUse(k)) continue;
    const ZRect cell = cells[next++];
    ZColor color;
    ZColor::FromHSV(color, static_cast<uint8_t>((255 - 47 * k) & 255), 128, 128);
    color.SetAlpha(255);
    color = Adjusted(drawer, color);

    const ZStringTunerAnalyser::Slot& slot = strings_->SlotAt(k);
    const bool detected = slot.detected.load(std::memory_order_relaxed) != 0;
    const double shown = slot.shown.load(std::memory_order_relaxed);
    if (detected && std::fabs(shown) >= 0.01) {
      const double i = std::clamp(4.0 * shown, -1.0, 1.0);
      const int32_t L = cell.left, T = cell.top, R = cell.right, B = cell.bottom;
      ZRect bar;
      if (side) {
        if (i > 0) {
          const int32_t y0 = (T + B - labelSize) / 2;
          bar = ZRect{L, y0 - Round(i * (y0 - T + 1)), R, y0};
        } else {
          const int32_t y0 = (T + B + labelSize) / 2;
          bar = ZRect{L, y0, R, y0 + Round(-i * (B - y0 + 1))};
        }
      } else if (i > 0) {
        const int32_t x0 = (L + R + labelSize) / 2;
        bar = ZRect{x0, T, x0 + Round(i * (R - x0 + 1)), B};
      } else {
        const int32_t x0 = (L + R - labelSize) / 2;
        bar = ZRect{x0 - Round(-i * (x0 - L + 1)), T, x0, B};
      }
      drawer.FillRectangle(bar, color, kDrawAlphaBlend);
    }
    drawer.AlignedTextOut(font, cell, FormatNoteNumber(slot.note), kCentred, detected ? color : undetected,
                          kDrawAlphaBlend);
  }
}

int32_t ZTunerView::OnEvent(const ZControlEvent& event) {
  const uint8_t flags = Flags();
  if ((flags & kClickSwitches) != 0 &&
      (event.type == ZControlEvent::kLeftDown || event.type == ZControlEvent::kLeftDoubleClick)) {
    SetFlags(static_cast<uint8_t>(flags ^ kRunning));
    Invalidate();
    return 1;
  }
  return ZControl::OnEvent(event);
}
