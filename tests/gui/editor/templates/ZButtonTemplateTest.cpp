// The button template: its frame height, clicks delivered at the next GUI
// tick (also for a release without a press), the knob's look with an
// empty off text, and the captions of its two states.
#include <gtest/gtest.h>

#include "core/ZEvent.h"
#include "gui/editor/templates/ZButtonTemplate.h"
#include "tests/gui/editor/templates/ZTemplatesFixture.h"
#include "tests/support/ZShownValue.h"

namespace button_template_test {

// Drives a button with hand-made mouse events and bitmap paints, without a real window system. A
// release puts a click into the global queue of pending events, and the listener hears of it only
// when the test executes that queue, so the tests look at the count before and after. The painting
// tests compare pixels: against a knob read from the same element, and between the off and on
// states of one button.
class ClickListener : public ZEventReceiver {
 public:
  // Copies the sender and the point out of the click instead of keeping the pointer to it, so the
  // test can read them after the delivery is over.
  void OnClick(ZButtonTemplateClick* click) {
    ++clicks;
    control = click->control;
    point = click->point;
  }
  int32_t clicks = 0;
  ZButtonTemplate* control = nullptr;
  ZPoint point;
};

class ZButtonTemplateTest : public testsupport::TemplatesFixture {
 protected:
  // The strip holds two frames of 40 x 40, so the picture is 40 wide and 80 high.
  void SetUp() override {
    TemplatesFixture::SetUp();
    AddStrip("Btn", 40, 40, 2);
  }
  // The queue is global, so whatever a test leaves in it is run here and can't turn up in the next
  // one.
  void TearDown() override { ZGlobalPendingEvents().ExecuteAll(); }
};

TEST_F(ZButtonTemplateTest, AnImageWithoutHeightGivesHalfItsHeight) {
  ZButtonTemplate button(&window, ZString("button"), nullptr);
  button.ReadTemplate(Element({{"image", "Btn"}}), &registry);
  // Without a height the 80 rows are halved, one half for each state.
  EXPECT_EQ(button.FrameHeight, 40);
  EXPECT_EQ(button.Height(), 40);
  EXPECT_EQ(button.Width(), 40);
  ZButtonTemplate tall(&window, ZString("tall"), nullptr);
  tall.ReadTemplate(Element({{"image", "Btn"}, {"height", "80"}}), &registry);
  // A given height wins over the halving; 80 takes the whole picture as one frame.
  EXPECT_EQ(tall.Height(), 80);
}

TEST_F(ZButtonTemplateTest, AReleaseClicksAtTheNextTickEvenWithoutAPress) {
  ZButtonTemplate button(&window, ZString("button"), nullptr);
  button.ReadTemplate(Element({{"image", "Btn"}}), &registry);
  // The offset from the window's corner matters: it makes window and button coordinates differ in
  // the checks below.
  button.SetBounds(10, 5, 40, 40);
  ClickListener listener;
  button.ClickEvent.AddListener(&listener, &ClickListener::OnClick);
  ZControlEvent release;
  release.type = ZControlEvent::kLeftUp;
  release.x = 70;  // outside the button: a release still clicks
  release.y = 12;
  EXPECT_NE(ZControl::SendEvent(button, release, false), 0);
  EXPECT_EQ(listener.clicks, 0) << "clicks are delivered by the GUI tick";
  ZGlobalPendingEvents().ExecuteAll();
  ASSERT_EQ(listener.clicks, 1);
  EXPECT_EQ(listener.control, &button);
  // The point is relative to the button: 70 - 10 = 60 and, on the next line, 12 - 5 = 7.
  EXPECT_EQ(listener.point.x, 60);
  EXPECT_EQ(listener.point.y, 7);

  ZControlEvent press;
  press.type = ZControlEvent::kLeftDown;
  press.x = 20;
  press.y = 20;
  press.modifiers = ZControlEvent::kLeftButton;
  EXPECT_NE(ZControl::SendEvent(button, press, false), 0);
  EXPECT_FALSE(button.IsDragging()) << "a button does not drag";
  // The queue is run again so that a click wrongly queued by the press would be counted.
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(listener.clicks, 1) << "a press alone clicks nothing";
}

TEST_F(ZButtonTemplateTest, WithoutAnOffTextItLooksExactlyLikeTheKnob) {
  // Both controls read this one element, so a difference in the pictures can only come from the
  // templates themselves.
  ZDataNode& element = Element({{"image", "Btn"}, {"unitsinside", "1"}, {"color", "FFFFFF"}});
  for (const double position : {0.0, 1.0}) {
    testsupport::ShownValue value(position, 0.0, "On");
    ZButtonTemplate button(&window, ZString("button"), &value);
    button.ReadTemplate(element, &registry);
    ZKnobTemplate knob(&window, ZString("knob"), &value);
    knob.ReadTemplate(element, &registry);
    const ZBitmap asButton = Paint(button, "button-as-knob-" + std::to_string(position));
    EXPECT_TRUE(SamePixels(asButton, Paint(knob, "knob-" + std::to_string(position)))) << position;
    // Pixel (2, 2) lies in the corner, away from the text, and shows that the positions 0 and 1
    // select frames 0 and 1.
    EXPECT_EQ(testsupport::FrameOf(asButton.Pixel(2, 2)), static_cast<int32_t>(position));
  }
}

TEST_F(ZButtonTemplateTest, TheOnStateDrawsItsTextOrTheOffTextInTheOnColour) {
  AddSolid("Off", 60, 24, 0xFF202020u);
  AddSolid("On", 60, 24, 0xFF204080u);
  testsupport::ShownValue value(0.0);
  ZButtonTemplate button(&window, ZString("button"), &value);
  button.ReadTemplate(Element({{"size", "60,24"}, {"unitsinside", "1"}, {"color", "FFFFFF"}}), &registry);
  ZTemplateLoadSeries(button.StateImageOff, Element({{"image", "Off"}}), "image", &registry, ZColorFilter());
  ZTemplateLoadSeries(button.StateImageOn, Element({{"image", "On"}}), "image", &registry, ZColorFilter());
  // The on text stays empty at first, which is what makes the on state fall back to this one.
  button.StateTextOff = ZString("Off");
  button.StateColorOn = ZColor(0xFF00FF00u);
  const ZBitmap off = Paint(button, "button-off");
  EXPECT_EQ(off.Pixel(1, 1), 0xFF202020u);
  EXPECT_GT(CountColor(off, 0xFFFFFFFFu), 5) << "the off text in the template's colour";
  value.SetNormalized(1.0);
  const ZBitmap on = Paint(button, "button-on-off-text");
  EXPECT_EQ(on.Pixel(1, 1), 0xFF204080u);
  EXPECT_GT(CountColor(on, 0xFF00FF00u), 5) << "the off text in the on colour";
  // No white left means the on colour replaced the template's colour and was not drawn over it.
  EXPECT_EQ(CountColor(on, 0xFFFFFFFFu), 0);
  button.StateTextOn = ZString("Onward");
  // With a text of its own the on state no longer borrows the off text, so the picture must
  // change.
  EXPECT_FALSE(SamePixels(on, Paint(button, "button-on-text")));
}

}  // namespace button_template_test
