/*
 * Lays out, paints and hit-tests a piano keyboard whose scroll position is kept in pixels at zoom
 * 1 and multiplied by zoom_ only where it meets the screen. PaintContent turns that position into
 * an upper and a lower rectangle per key and stores them; KeyAt reads them back, so the mouse
 * works on what was last painted. Input changes the current key, the marks, the scroll or the zoom
 * and then asks for a repaint. With a zoomer, the zoomer holds the position and scroll_ is a copy
 * that CurrentScroll and SetScroll refresh; without one, scroll_ itself is the position.
 */
#include "gui/standard/ZPianoControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ZFormatter.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZRepeaterButton.h"
#include "gui/standard/ZZoomScrollBar.h"
#include "gui/styles/ZStyles.h"
#include "settings/ZSettingsNode.h"

namespace piano_control {

// Per semitone from C: right edge of the upper part, of the lower part,
// and whether the key is black; in units of a 112-unit octave.
struct KeyShape {
  int32_t upper;
  int32_t lower;
  bool black;
};
// A black key repeats the lower edge of the white key before it, so the running left edge of the
// lower parts passes over it: after C and C sharp it is still 15 + 1, where D begins.
constexpr KeyShape kShapes[12] = {{9, 15, false},  {19, 15, true},  {27, 31, false}, {37, 31, true},
                                  {46, 46, false}, {55, 62, false}, {65, 62, true},  {73, 78, false},
                                  {83, 78, true},  {91, 94, false}, {101, 94, true}, {110, 110, false}};
constexpr int32_t kLabelHeight = 14;
constexpr int32_t kMinimalHeight = 56;
constexpr int32_t kBorderStep = 55;
constexpr int32_t kWheelStep = 20;
constexpr int32_t kStepTag = 0x53424950;  // "PIBS"
constexpr int32_t kLeftTriangleIcon = 9;
constexpr int32_t kRightTriangleIcon = 8;

ZColor Rgb(int32_t v, uint8_t alpha) {
  const auto c = static_cast<uint8_t>(v);
  return ZColor::FromRGBA(c, c, c, alpha);
}

// Scales the colour channels by 0.6 and truncates, so 200 becomes 120; alpha stays. PaintContent
// derives the marked and highlighted shades of black keys with it.
ZColor Dark(ZColor c) {
  auto d = [](uint8_t v) { return static_cast<uint8_t>(std::min(255, static_cast<int32_t>(v * 0.6f))); };
  return ZColor::FromRGBA(d(c.Red()), d(c.Green()), d(c.Blue()), c.Alpha());
}

// Brighter and more opaque by 20.
ZColor Bright(ZColor c) {
  // All channels follow the ratio of the brightest one, which keeps the hue: (100, 50, 0) has m =
  // 100 and t = 120 and gives (120, 60, 0). The cap at 235 keeps t within 255, and black, which
  // has no ratio, becomes the grey 20.
  const int32_t m = std::max({c.Red(), c.Green(), c.Blue()});
  const int32_t t = std::min(m, 235) + 20;
  auto b = [&](uint8_t v) { return static_cast<uint8_t>(m == 0 ? t : v * t / m); };
  return ZColor::FromRGBA(b(c.Red()), b(c.Green()), b(c.Blue()), static_cast<uint8_t>(std::min<int32_t>(c.Alpha(), 235) + 20));
}

// The bottom of a white key's lower part: 40 darker.
ZColor Deep(ZColor c) {
  // With the brightest channel as reference, (100, 50, 0) gives d = 60 and so (60, 30, 0). A
  // colour whose brightest channel is 40 or less turns black.
  const int32_t m = std::max({c.Red(), c.Green(), c.Blue()});
  const int32_t d = std::max(m - 40, 0);
  auto s = [&](uint8_t v) { return static_cast<uint8_t>(m == 0 ? 0 : v * d / m); };
  return ZColor::FromRGBA(s(c.Red()), s(c.Green()), s(c.Blue()), c.Alpha());
}

ZColor WithAlpha(ZColor c, int32_t alpha) {
  return ZColor::FromRGBA(c.Red(), c.Green(), c.Blue(), static_cast<uint8_t>(alpha));
}

}  // namespace piano_control

ZPianoControl::ZPianoControl(ZControl* parent, const ZString& name, int32_t scrollMode) : ZControl(parent, name) {
  using namespace piano_control;
  // Painted by itself over no background.
  ControlType = 1;
  TabStop = true;
  LayoutRatioY = 0;
  if (scrollMode == 0) Options |= kNoScrolling;
  if (scrollMode == 2 || scrollMode == 3) {
    Options |= kHasZoomer;
    const int32_t buttons = scrollMode == 3 ? ZZoomScrollBar::kZoomIn | ZZoomScrollBar::kZoomOut : 0;
    Zoomer = new ZZoomScrollBar(this, ZString("Zoomer"), 1, 0.0, 1.0, buttons, 1e-8);
    // The zoom factor lives in zoom_ of this control; the two request events below are what change
    // it.
    Zoomer->ExternalZoom = true;
    Zoomer->Changed.AddListener(this, &ZPianoControl::OnZoomerChanged);
    Zoomer->ZoomInRequested.AddListener(this, &ZPianoControl::OnZoomIn);
    Zoomer->ZoomOutRequested.AddListener(this, &ZPianoControl::OnZoomOut);
    (new ZSideLayout(*this, ZSideLayout::kBottom))->AddControl(*Zoomer);
  } else if (scrollMode == 1) {
    LeftButton = new ZRepeaterButton(this, ZString(), ZControlContentRef::FromStdIcon(kLeftTriangleIcon, 0));
    RightButton = new ZRepeaterButton(this, ZString(), ZControlContentRef::FromStdIcon(kRightTriangleIcon, 0));
    for (ZRepeaterButton* button : {LeftButton, RightButton}) {
      button->ClickEvent.AddListener(this, &ZPianoControl::OnBorderButton);
      button->UseParentHelp = true;
      // The signed step is stored on the button itself under a tag, so one handler serves both
      // buttons without asking which was clicked.
      const int32_t step = button == LeftButton ? -ScaleX(kBorderStep) : ScaleX(kBorderStep);
      button->PlatformData.Insert(kStepTag, ZPlatformDataTable<16>::kPlain, step);
    }
    (new ZSideLayout(*this, ZSideLayout::kLeft))->AddControl(*LeftButton);
    (new ZSideLayout(*this, ZSideLayout::kRight))->AddControl(*RightButton);
  }
}

ZPianoControl::~ZPianoControl() = default;

int32_t ZPianoControl::ScaleX(int32_t v) {
  ZStyles* style = GetStyle();
  return style != nullptr ? style->ScaleX(v) : v;
}

int32_t ZPianoControl::ScaleY(int32_t v) {
  ZStyles* style = GetStyle();
  return style != nullptr ? style->ScaleY(v) : v;
}

// The product is taken in 64 bits and before the division: 128 keys at scale 1 give 14336 / 12 =
// 1194, while dividing first would give 128 * 9. The cast is needed because ScaleX is not const.
int32_t ZPianoControl::TotalWidth() const {
  auto* self = const_cast<ZPianoControl*>(this);
  return static_cast<int32_t>(int64_t{KeyCount} * self->ScaleX(kOctaveUnits) / 12);
}

void ZPianoControl::GetContentSize(int32_t& width, int32_t& height) {
  // With a zoomer the rest of the keyboard is reached by scrolling, so a width of 1 is enough;
  // otherwise the whole keyboard is asked for.
  width = (Options & kHasZoomer) != 0 ? 1
                                      : static_cast<int32_t>(int64_t{KeyCount} * ScaleX(kOctaveUnits * zoom_) / 12);
  height = ScaleY(piano_control::kMinimalHeight + KeyAreaHeight);
}

void ZPianoControl::SetZoomerRange(double position) {
  if (Zoomer == nullptr || (Options & kNoScrolling) != 0) return;
  const int32_t w = ClientRect.IsEmpty() ? 0 : ClientRect.Width();
  // The range and the visible size share the unit of pixels at zoom 1: a client width of 800 at
  // zoom 4 shows 200 of them.
  Zoomer->SetRange(0.0, TotalWidth(), position, static_cast<double>(w / zoom_), false);
}

void ZPianoControl::UpdateVisibleRect() {
  ZControl::UpdateVisibleRect();
  // Both steps read ClientRect, so they follow the base class call. The position is handed back
  // unchanged; only the visible size is new.
  if (Zoomer != nullptr) SetZoomerRange(Zoomer->Position());
  if ((Options & kKeepSelectedInView) != 0 && Marks.empty()) ScrollToKey(current_);
}

// Not a plain getter: with a zoomer it also rewrites scroll_ from the zoomer's position, rounded
// to whole pixels. A keyboard squeezed into the width is at 0.
int32_t ZPianoControl::CurrentScroll() {
  if ((Options & kNoScrolling) != 0) return 0;
  if (Zoomer != nullptr) scroll_ = static_cast<int32_t>(std::lround(Zoomer->Position()));
  return scroll_;
}

void ZPianoControl::SetScroll(int32_t position) {
  if ((Options & kNoScrolling) == 0) {
    const int32_t w = ClientRect.IsEmpty() ? 0 : ClientRect.Width();
    const int32_t total = TotalWidth();
    if (Zoomer != nullptr) {
      Zoomer->SetRange(0.0, total, position, static_cast<double>(w / zoom_), false);
      // Read back from the zoomer rather than taken from the argument, so scroll_ agrees with the
      // position the zoomer now reports.
      scroll_ = static_cast<int32_t>(std::lround(Zoomer->Position()));
    } else {
      // Keeps the view on the keyboard: with total 1194, w 800 and position 500 only 694 pixels
      // would be left, so the result is 394. A negative position, or a keyboard narrower than the
      // view, ends at 0.
      scroll_ = std::max(0, total - position >= w ? position : total - w);
    }
  }
  Invalidate();
}

void ZPianoControl::ScrollToKey(int32_t key) {
  const int32_t w = ClientRect.IsEmpty() ? 0 : ClientRect.Width();
  if ((Options & kNoScrolling) != 0 || w <= 0) return;
  // p and x are screen pixels, so the scroll position is multiplied by the zoom here and the new
  // one divided by it below. Keys count as even twelfths of an octave: key 60 at scale and zoom 1
  // lies at 560, and in a view 200 wide starting at 0 it leads to SetScroll(460).
  const int32_t p = CurrentScroll() * zoom_;
  const auto x = static_cast<int32_t>(key * (1.0 / 12.0) * ScaleX(kOctaveUnits * zoom_));
  if (p <= x && x < p + w) return;
  SetScroll((x - w / 2) / zoom_);
}

// Selecting the key that is already current returns early, so it does not scroll either. No
// Changed notice is posted from here; that is left to ClickAt.
void ZPianoControl::SelectKey(int32_t key, bool bringIntoView) {
  key = std::clamp(key, 0, std::max(0, KeyCount - 1));
  if (key == current_) return;
  current_ = key;
  Invalidate();
  if (bringIntoView) ScrollToKey(key);
}

void ZPianoControl::OnZoomIn(ZControlNotice*) {
  // Limiting before adding keeps the factor at kMaxZoom: 15 and 16 both give 16. The zoomer's
  // range must then be set again, because its visible size depends on zoom_.
  zoom_ = std::min(zoom_, kMaxZoom - 1) + 1;
  if (Zoomer != nullptr) SetZoomerRange(Zoomer->Position());
  Invalidate();
}

void ZPianoControl::OnZoomOut(ZControlNotice*) {
  zoom_ = zoom_ < 3 ? 1 : zoom_ - 1;
  if (Zoomer != nullptr) SetZoomerRange(Zoomer->Position());
  Invalidate();
}

void ZPianoControl::OnZoomerChanged(ZControlNotice*) { Invalidate(); }

// Uses scroll_ directly, which is current because the constructor makes these buttons only in the
// mode without a zoomer. SetScroll limits the result, so repeated clicks stop at the ends.
void ZPianoControl::OnBorderButton(ZControlNotice* notice) {
  if (notice == nullptr || notice->control == nullptr) return;
  const ZPlatformDataTable<16>& data = notice->control->PlatformData;
  const int32_t i = data.Find(piano_control::kStepTag);
  if (i >= 0) SetScroll(scroll_ + static_cast<int32_t>(data.At(i).value));
}

ZColor ZPianoControl::SlotColor(const ColorSlot& slot) {
  // Alpha 0 stands for "no custom colour", so a fully transparent custom colour falls back to the
  // style's.
  if (slot.custom.Alpha() != 0) return slot.custom;
  ZStyles* style = GetStyle();
  return style != nullptr ? style->GetColor(slot.styleColor, this, GetStyleState()) : ZColor();
}

// --- painting

void ZPianoControl::PaintContent(ZControlDrawer& drawer) {
  using namespace piano_control;
  if (ClientRect.IsEmpty() || KeyCount <= 0) return;
  const int32_t x1 = ClientRect.left, y1 = ClientRect.top, x2 = ClientRect.right, y2 = ClientRect.bottom;
  // A KeyAreaHeight of 0 lets the keys fill the client area; otherwise they are aligned to its
  // bottom.
  const int32_t keysTop = KeyAreaHeight > 0 ? y2 - ScaleY(KeyAreaHeight) : y1;
  const int32_t labelHeight = (Options & kLabelStrip) != 0 ? ScaleY(kLabelHeight) : 0;
  const int32_t keysBottom = y2 - labelHeight;
  // Black keys and the upper parts of white keys take two thirds of the key height: keys from 0 to
  // 90 split at 60.
  const int32_t blackBottom = keysTop + 2 * (keysBottom - keysTop) / 3;

  ZStyles* style = GetStyle();
  const uint8_t baseAlpha = style != nullptr ? style->GetColor(1, this, GetStyleState()).Alpha() : 255;
  const ZColor marked = SlotColor(MarkedColor), highlight = SlotColor(HighlightColor), both = SlotColor(BothColor);
  const ZColor grey240 = Rgb(240, baseAlpha), grey180 = Rgb(180, baseAlpha), blackBase = Rgb(20, baseAlpha);

  const int32_t t = CurrentScroll();
  // Key 0 starts left of the client area by the scrolled distance, converted from zoom 1 to screen
  // pixels.
  const int32_t origin = x1 - t * zoom_;
  // Right and bottom lie before left and top, which makes the rectangles empty. The lower entry of
  // a black key stays that way, so both vectors can be indexed by key.
  UpperKeys.assign(static_cast<size_t>(KeyCount), ZRect{0, 0, -1, -1});
  LowerKeys.assign(static_cast<size_t>(KeyCount), ZRect{0, 0, -1, -1});
  const bool fit = (Options & kNoScrolling) != 0;
  const double v = fit ? kOctaveUnits : ScaleX(kOctaveUnits * zoom_);
  // When fitting, v is in octave units and l is the pixels per unit: 128 keys are 1194 units, so a
  // width of 597 gives 0.5. Even one key makes 112 / 12 = 9 units, so the divisor is not 0. When
  // scrolling, v is already in pixels.
  const double l = fit ? (x2 - x1 + 1) / static_cast<double>((kOctaveUnits * KeyCount) / 12) : 1.0;

  int32_t octaveLeft = origin, upperLeft = origin, lowerLeft = origin;
  for (int32_t i = 0; i < KeyCount; ++i) {
    const int32_t s = i % 12, k = i / 12;
    const KeyShape& shape = kShapes[s];
    if (s == 0) {
      // Each octave starts from its own product, so rounding does not add up across the keyboard.
      // The restart also keeps the margin between the last edge of an octave, 110, and the next
      // start at 112.
      octaveLeft = static_cast<int32_t>(std::rint(k * v * l)) + origin;
      upperLeft = lowerLeft = octaveLeft;
    }
    int32_t aEnd, bEnd;
    if (fit) {
      // At l = 0.5 the E of the second octave, key 16, ends at (112 + 46) * 0.5 = 79 pixels from
      // the origin.
      aEnd = origin + static_cast<int32_t>(std::rint((v * k + shape.upper) * l));
      bEnd = origin + static_cast<int32_t>(std::rint((v * k + shape.lower) * l));
    } else {
      aEnd = octaveLeft + zoom_ * ScaleX(shape.upper);
      bEnd = octaveLeft + zoom_ * ScaleX(shape.lower);
    }
    const size_t at = static_cast<size_t>(i);
    // E and B have a white neighbour on the right, so their upper parts end one pixel earlier to
    // leave a dividing line. Lower parts do so at each white key: C covers 0 to 14 and D starts at
    // 16.
    UpperKeys[at] = ZRect{upperLeft, keysTop, aEnd - (s == 4 || s == 11 ? 1 : 0), blackBottom};
    if (!shape.black) LowerKeys[at] = ZRect{lowerLeft, blackBottom + 1, bEnd - 1, keysBottom};
    upperLeft = aEnd + 1;
    lowerLeft = bEnd + 1;

    const bool h = at < Highlights.size() && Highlights[at] != 0;
    // A marks array replaces the current key altogether: while its data pointer is set, current_
    // is not shown, even for keys past the array's end.
    const bool m = Marks.data() != nullptr ? at < Marks.size() && Marks[at] != 0 : i == current_;
    ZColor key;
    if (!shape.black) {
      // Being both marked and highlighted is tested first, or its own colour would never be
      // reached. An unmarked C is darker as a landmark, but only when the keyboard has more than
      // one octave.
      key = m && h ? both : m ? marked : h ? highlight : s == 0 && KeyCount >= 13 ? grey180 : grey240;
    } else {
      key = m && h ? Dark(both) : m ? Dark(marked) : h ? Dark(highlight) : blackBase;
    }
    if (i == HoverKey) key = Bright(key);
    // The + 1 lets an opaque key take exactly the base alpha: 256 * 128 >> 8 is 128.
    const int32_t f = ((key.Alpha() + 1) * baseAlpha) >> 8;
    key = WithAlpha(key, f);
    // Both parts use the plain key colour where they meet, so a white key shows no seam. WithAlpha
    // puts f back because Bright also raises the alpha.
    drawer.FillRectangleGradient(UpperKeys[at], WithAlpha(Bright(key), f), key, 0, kDrawAlphaBlend);
    if (!shape.black) drawer.FillRectangleGradient(LowerKeys[at], key, WithAlpha(Deep(key), f), 0, kDrawAlphaBlend);

    // The strip is drawn with the octave's last key, when its right edge is known; an incomplete
    // last octave gets a shorter strip.
    if ((s == 11 || i == KeyCount - 1) && labelHeight > 0) {
      const ZRect strip{octaveLeft, y2 - labelHeight + 1, bEnd - 1, y2};
      drawer.FillRectangle(strip, blackBase, kDrawAlphaBlend);
      const size_t octave = static_cast<size_t>(k);
      ZString text;
      uint8_t flags = 8;
      // A null entry, or an octave past a given array, stays without text. Without an array the
      // names are numbered from FirstOctave: with -1, keys 60 to 71 have k = 5 and get number 4.
      if (octave < OctaveLabels.size() && OctaveLabels[octave] != nullptr) {
        text = ZString::FromCString(OctaveLabels[octave]);
        flags = 9;
      } else if (OctaveLabels.data() == nullptr) {
        text = ZString("C");
        text.Append(FormatInteger(FirstOctave + k, 10, 0, u' '));
      }
      if (!text.IsEmpty() && GetFont() != nullptr)
        // The text operation takes its rectangle as given: the origin is ours.
        drawer.AlignedTextOut(GetFont(),
                              ZRect{strip.left + drawer.origin.x, strip.top + drawer.origin.y,
                                    strip.right + drawer.origin.x, strip.bottom + drawer.origin.y},
                              text, flags, grey240, kDrawAlphaBlend);
    }
  }
}

// --- input

int32_t ZPianoControl::KeyAt(ZPoint point) const {
  // A point on a dividing line, on the label strip or outside the keys matches no rectangle and
  // gives -1.
  for (size_t i = 0; i < UpperKeys.size(); ++i) {
    if (UpperKeys[i].Contains(point.x, point.y)) return static_cast<int32_t>(i);
    if (i < LowerKeys.size() && LowerKeys[i].Contains(point.x, point.y)) return static_cast<int32_t>(i);
  }
  return -1;
}

void ZPianoControl::PostNotice(ZEvent<ZControlNotice>& event) {
  ZControlNotice notice;
  notice.control = this;
  event.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
}

void ZPianoControl::ClickAt(ZPoint point) {
  const int32_t key = KeyAt(point);
  bool changed = false;
  if (key >= 0) {
    if (Marks.data() != nullptr) {
      // A key past the end of the marks array changes nothing, but KeyPressed is still posted
      // below.
      if (static_cast<size_t>(key) < Marks.size()) {
        Marks[static_cast<size_t>(key)] = Marks[static_cast<size_t>(key)] == 0 ? 1 : 0;
        changed = true;
      }
    } else if (key != current_) {
      current_ = key;
      changed = true;
    }
  }
  if (changed) {
    PostNotice(Changed);
    Invalidate();
  }
  PostNotice(KeyPressed);
}

int32_t ZPianoControl::OnEvent(const ZControlEvent& event) {
  const ZPoint point{event.x, event.y};
  switch (event.type) {
    case ZControlEvent::kLeftDown:
      ClickAt(point);
      return 1;
    case ZControlEvent::kMove: {
      const int32_t key = KeyAt(point);
      // Repaints only when the pointer crosses to another key, not on every move.
      if (key != HoverKey) {
        HoverKey = key;
        Invalidate();
      }
      return 1;
    }
    case ZControlEvent::kWheel: {
      if ((event.modifiers & ZControlEvent::kAltKey) != 0) break;
      const int32_t d = event.value;
      // Whole notches are counted with truncation, and smaller turns still count as one: 240 gives
      // 2, 60 gives 1, -60 gives -1.
      const int32_t n = std::abs(d) >= 120 ? d / 120 : (d > 0) - (d < 0);
      if ((GetKeyModifiers() & ZControlEvent::kControlKey) != 0 && Zoomer != nullptr) {
        if (n > 0) {
          Zoomer->ZoomIn(false, false);
        } else {
          Zoomer->ZoomOut(false, false);
        }
        Invalidate();
      } else {
        // The step is in pixels at zoom 1, so at zoom 2 a notch moves the picture by 40 screen
        // pixels. Positive turns go towards the higher keys.
        SetScroll(CurrentScroll() + piano_control::kWheelStep * n);
      }
      return 1;
    }
    case ZControlEvent::kMouseLeave:
      if (HoverKey != -1) {
        HoverKey = -1;
        Invalidate();
      }
      return 1;
    default:
      break;
  }
  return ZControl::OnEvent(event);
}

void ZPianoControl::ExportHelpInfo(ZDataNode& node) {
  // The base class fills the node first; the piano's own texts are added after it.
  ZControl::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Piano")));
  node.SetAttribute(ZHashedName("control"),
                    ZVariant(ZString("Piano provides an easy way to mark a set of keys for some purpose.")));
  node.AppendSubItem(ZString("controlitem"))->Value() =
      ZVariant(ZString("<control>Left mouse button</control> marks or unmarks a particular key."));
  node.AppendSubItem(ZString("controlitem"))->Value() =
      ZVariant(ZString("<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if "
                       "the display does not fit in the available space."));
}
