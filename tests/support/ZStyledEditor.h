// An editor-like control tree painted by a style, for the repaint tests
// and benchmark: a window (type 2) with framed panels (type 3, normal
// captions), 24 knobs on a 65-frame strip, 8 trackers, 12 buttons, 6 check
// boxes, value displays and labels, laid out in a grid over any window
// size. Every control paints through its window's style in the paint
// dispatch: the content inversion first, then the element by type, into a
// control drawer at the control's place; labels add their text.
//
//   AddKnobStrip  a 65-frame knob strip (a dial with a pointer per frame)
//                 in the style's library, loaded as the "knob" image (and
//                 the rotator's when asked)
//   BuildStyledEditor  the tree under the window, which owns it, placed
//                      by hand (no layout pass)
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZValueControl.h"
#include "gui/standard/ZKnob.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZHandPlacedTree.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace testsupport {

// A control painted by its window's style (the paint dispatch's
// background), with a text of its own as its content.
template <typename Base>
class Styled : public Base {
 public:
  explicit Styled(ZControl* parent, int32_t type) : Base(parent) { this->ControlType = type; }
  using Base::PaintContent;
  void PaintContent(ZControlDrawer& drawer) override {
    Base::PaintContent(drawer);
    if (!text.IsEmpty())
      drawer.DrawAlignedText(drawer.GetFont(0), ZRect{0, 0, this->Width() - 1, this->Height() - 1}, text, 25,
                             this->GetStyleColor(0), kDrawAlphaBlend);
  }
  ZString text;
};

inline constexpr int32_t kKnobStripFrames = 65;

inline void AddKnobStrip(ZTexturedStyle& style, int32_t side, bool rotatorToo = false) {
  ZBitmap strip(side, side * kKnobStripFrames);
  strip.Fill(ZColor(0u));
  {
    ZDrawerToZBitmap drawer(&strip);
    const int32_t r = side / 2 - 2;
    for (int32_t f = 0; f < kKnobStripFrames; ++f) {
      const ZPoint c{side / 2, f * side + side / 2};
      // Copied, not blended: blending onto the transparent strip would
      // leave it transparent.
      drawer.FillCircle(c, r, ZColor(0xFF3A4650u), kDrawCopy);
      drawer.Circle(c, r, ZColor(0xFFB0C0D0u), kDrawCopy);
      const double a = 0.75 * std::numbers::pi + 1.5 * std::numbers::pi * f / (kKnobStripFrames - 1);
      const ZPoint tip{c.x + static_cast<int32_t>(std::lround(std::cos(a) * (r - 3))),
                       c.y + static_cast<int32_t>(std::lround(std::sin(a) * (r - 3)))};
      drawer.Line(c, tip, ZPen{ZColor(0xFFF0F0F0u), 2, kDrawCopy});
    }
  }
  AddBitmapResource(style, "editorknobstrip", strip);
  auto node = SheetNode(
      "<knob hasarc='0' hasbackground='0' fontlabel='bold'><image><normal><image id='editorknobstrip'/></normal>"
      "</image></knob>");
  style.knob.Clear();
  style.knob.Load(*node, style);
  if (rotatorToo) {
    style.rotator.Clear();
    style.rotator.Load(*node, style, true);
  }
}

// The tree in a grid of framed panels: four panels of six knobs each, the
// trackers, buttons and check boxes below them, values and labels beside.
inline void BuildStyledEditor(ZControl& window, ZValuePart* const* values, int32_t valueCount) {
  const int32_t w = window.Width(), h = window.Height();
  const int32_t panelW = (w - 50) / 4, panelH = h / 2 - 40;
  int32_t v = 0;
  const auto next = [&] { return values[v++ % valueCount]; };
  for (int32_t p = 0; p < 4; ++p) {
    auto* panel = new Styled<ZControl>(&window, 3);
    panel->CaptionKind = 2;
    panel->SetBounds(10 + p * (panelW + 10), 10, panelW, panelH);
    const int32_t knobSide = std::min((panelW - 30) / 2, (panelH - 60) / 3);
    for (int32_t k = 0; k < 6; ++k) {
      auto* knob = new ZKnob(panel, ZString("Knob"), next(), false);
      knob->ValueFlags = 0;
      knob->Label = ZString("Gain");
      knob->SetBounds(10 + (k % 2) * (knobSide + 10), 34 + (k / 2) * (knobSide + 4), knobSide, knobSide);
      knob->TextRect = ZRect{0, 0, knobSide - 1, knobSide - 1};
    }
  }
  const int32_t top = panelH + 20;
  auto* lower = new Styled<ZControl>(&window, 3);
  lower->CaptionKind = 2;
  lower->SetBounds(10, top, w - 20, h - top - 10);
  const int32_t lw = lower->Width();
  for (int32_t t = 0; t < 8; ++t) {
    auto* tracker = new Styled<ZValueControl>(lower, 11);
    tracker->Value = next();
    tracker->ValueFlags = 0;
    tracker->SetBounds(10 + (t % 2) * (lw / 2), 34 + (t / 2) * 26, lw / 2 - 120, 20);
    auto* value = new Styled<ZControl>(lower, 19);
    value->text = ZString("12.5 ms");
    value->SetBounds(tracker->RectInWindow().right - lower->RectInWindow().left + 8, 34 + (t / 2) * 26, 80, 20);
  }
  const int32_t row = 34 + 4 * 26 + 10;
  for (int32_t b = 0; b < 12; ++b) {
    auto* button = new Styled<ZControl>(lower, 8);
    button->text = ZString("Button");
    button->SetBounds(10 + b * ((lw - 20) / 12), row, (lw - 20) / 12 - 6, 22);
  }
  for (int32_t c = 0; c < 6; ++c) {
    auto* box = new Styled<ZCheckBox>(lower, 10);
    box->StoreCheckState(static_cast<int8_t>(c % 3));
    box->SetBounds(10 + c * 110, row + 32, 20, 20);
    auto* label = new Styled<ZControl>(lower, 7);
    label->text = ZString("Option");
    label->SetBounds(34 + c * 110, row + 32, 70, 20);
  }
  PlaceByHand(window);
}

}  // namespace testsupport
