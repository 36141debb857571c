// A knob wider than high in a real window of the textured style, pressed
// and dragged with real pointer events (XTest): a press right of the
// client height, off the dial, only clicks (no drag, the value stays); a
// press on the dial drags wherever the style paints the dial, here in the
// middle of the width.
#include <gtest/gtest.h>

// Before Xlib, whose Status macro would rename the values' Status().
#include "params/ZNumericValue.h"

#include "tests/support/ZX11StyledWindowFixture.h"

#include <algorithm>

#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZKnob.h"
#include "gui/styles/ZStyles.h"
#include "tests/support/ZStyledEditor.h"

namespace x11_knob_press_test {

class KnobPress : public testsupport::X11StyledWindow {
 protected:
  void Build() {
    MakeWindow("Knob");
    // A dial to press on (the sheet's own knob shows texts only).
    testsupport::AddKnobStrip(style_, 40);
    auto* stack = new ZStackLayout(*window_, ZStackLayout::kVertical);
    knob_ = new ZKnob(window_.get(), ZString("Knob"), &value_, false);
    knob_->MinimalClientSize = ZSize{260, 0};
    stack->AddControl(*knob_);
    window_->PerformLayout();
    ShowWindow(ZPoint{100, 100});
  }
  // A real press at a point of the knob, a move 30 pixels up and the
  // release; whether the press started a drag, and the value after.
  double PressAndMove(ZPoint inKnob, bool& dragged) {
    value_.SetNormalized(0.5);
    const ZRect r = knob_->RectInWindow();
    const ZPoint origin = window_->WindowPosition;
    const int32_t x = origin.x + r.left + inKnob.x, y = origin.y + r.top + inKnob.y;
    testsupport::MoveMouseX11(client_, *system_, x, y);
    XTestFakeButtonEvent(client_, 1, True, CurrentTime);
    Drain();
    dragged = knob_->IsDragging();
    for (int32_t k = 3; k <= 30; k += 3) {
      XTestFakeMotionEvent(client_, -1, x, y - k, CurrentTime);
      Drain();
    }
    XTestFakeButtonEvent(client_, 1, False, CurrentTime);
    Drain();
    // Out of the way, and past the double-click time for the next press.
    testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
    XTestFakeMotionEvent(client_, -1, 1270, 1010, 600);
    Drain();
    if (knob_->IsDragging()) knob_->EndDrag();
    return value_.GetNormalized();
  }

  ZNumericValue value_{0.0, 1.0, 0.5};
  ZKnob* knob_ = nullptr;
};

TEST_F(KnobPress, RightOfTheClientHeightOnlyClicksButTheDialStillDrags) {
  Build();
  ZStyles* style = knob_->GetStyle();
  ASSERT_NE(style, nullptr);
  const ZRect client = knob_->ClientRect;
  const int32_t height = client.bottom - client.top + 1;
  ASSERT_GT(client.right - client.left + 1, 2 * height) << "a wide knob";
  const ZRect dial = style->GetKnobDialRect(knob_);
  ASSERT_FALSE(dial.IsEmpty());
  ASSERT_GT(dial.left, height) << "the style centres the dial of a wide knob";
  const int32_t middle = (client.top + client.bottom) / 2;
  struct Case {
    const char* where;
    ZPoint at;
    bool drags;
  };
  const Case cases[] = {
      {"on the dial", ZPoint{(dial.left + dial.right) / 2, (dial.top + dial.bottom) / 2}, true},
      {"left of the client height", ZPoint{client.left + height / 2, middle}, true},
      {"between the client height and the dial", ZPoint{(height + dial.left) / 2, middle}, false},
      {"right of the dial", ZPoint{(dial.right + client.right) / 2, middle}, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(client.Contains(c.at.x, c.at.y)) << c.where;
    EXPECT_EQ(knob_->IsClickOnlyAt(c.at), !c.drags) << c.where;
    bool dragged = false;
    const double after = PressAndMove(c.at, dragged);
    EXPECT_EQ(dragged, c.drags) << c.where;
    if (c.drags) {
      EXPECT_GT(after, 0.5) << c.where;
    } else {
      EXPECT_EQ(after, 0.5) << c.where;
    }
  }
  EXPECT_FALSE(knob_->IsClickOnlyAt(ZPoint{client.right + 5, middle})) << "outside the client rectangle";
}

}  // namespace x11_knob_press_test
