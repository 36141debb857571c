// The switch template through control events: click steps wrapping round,
// the arrows' halves, position selection, item areas, a one-state toggle
// (also on a double click), the press handed through a transparent pixel
// to the control beneath, and the state cells' fills, outlines and
// spacing.
#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "gui/editor/templates/ZSwitchTemplate.h"
#include "tests/gui/editor/templates/ZTemplateEvents.h"
#include "tests/gui/editor/templates/ZTemplatesFixture.h"
#include "tests/support/ZShownValue.h"

namespace switch_template_test {

using testsupport::Send;

// Counts the left presses it gets.
class PressCounter : public ZControl {
 public:
  using ZControl::ZControl;
  int32_t OnEvent(const ZControlEvent& event) override {
    if (event.type != ZControlEvent::kLeftDown) return ZControl::OnEvent(event);
    ++presses;
    return 1;
  }
  int32_t presses = 0;
};

class ZSwitchTemplateTest : public testsupport::TemplatesFixture {
 protected:
  // The element comes in by reference so that a test can add items to it before it is read. With
  // bounds at 0, 0 the event coordinates are the control's own.
  std::unique_ptr<ZSwitchTemplate> Switch(ZDataNode& element, ZValuePart* value) {
    auto control = std::make_unique<ZSwitchTemplate>(&window, ZString("switch"), value);
    control->ReadTemplate(element, &registry);
    control->SetBounds(0, 0, control->Width(), control->Height());
    return control;
  }
  // The n states are spread evenly over 0 to 1, so with n 4 a value of 1/3 is state 1. With n 1
  // the product is 0 for every value, so the one-state tests read the value itself.
  static int32_t State(const ZValuePart& value, int32_t n) { return ZTemplateRound(value.GetNormalized() * (n - 1)); }
};

TEST_F(ZSwitchTemplateTest, PressesStepSelectAndWrapAsTheSwitchKindSays) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<const char*, const char*>> attributes;
    int32_t states;
    // In every case but the double click, start differs from expected, so a press that does
    // nothing fails.
    int32_t start;
    int32_t type;
    // Arrows split the 100 pixels at 50. In position mode four states take 25 pixels each: 99 is
    // in state 3, while 100 and -5 lie outside and are held to states 3 and 0.
    int32_t x;
    int32_t expected;
  } const cases[] = {
      {"click steps wrap from the last", {{"count", "2"}, {"size", "100,20"}}, 2, 1, ZControlEvent::kLeftDown, 10, 0},
      {"a right release steps back", {{"count", "2"}, {"size", "100,20"}}, 2, 0, ZControlEvent::kRightUp, 10, 1},
      {"arrows: x 49 steps back", {{"count", "3"}, {"size", "100,20"}, {"arrows", "1"}}, 3, 1, ZControlEvent::kLeftDown, 49, 0},
      {"arrows: x 50 steps on", {{"count", "3"}, {"size", "100,20"}, {"arrows", "1"}}, 3, 1, ZControlEvent::kLeftDown, 50, 2},
      {"arrows: back from the first wraps", {{"count", "3"}, {"size", "100,20"}, {"arrows", "1"}}, 3, 0, ZControlEvent::kLeftDown, 0, 2},
      {"position x 0", {{"count", "4"}, {"size", "100,20"}, {"clickswitch", "0"}}, 4, 2, ZControlEvent::kLeftDown, 0, 0},
      {"position x 99", {{"count", "4"}, {"size", "100,20"}, {"clickswitch", "0"}}, 4, 0, ZControlEvent::kLeftDown, 99, 3},
      {"position x 100", {{"count", "4"}, {"size", "100,20"}, {"clickswitch", "0"}}, 4, 0, ZControlEvent::kLeftDown, 100, 3},
      {"position x -5", {{"count", "4"}, {"size", "100,20"}, {"clickswitch", "0"}}, 4, 3, ZControlEvent::kLeftDown, -5, 0},
      {"a double click is left alone", {{"count", "3"}, {"size", "100,20"}}, 3, 1, ZControlEvent::kLeftDoubleClick, 10, 1},
  };
  for (const Case& c : cases) {
    // The cast keeps the division from being a whole-number one: state 1 of 3 must be 0.5, not 0.
    // states must be at least 2, or the divisor is 0.
    testsupport::ShownValue value(static_cast<double>(c.start) / (c.states - 1));
    auto control = Switch(Element(c.attributes), &value);
    const int32_t handled = Send(*control, c.type, c.x, 5);
    EXPECT_EQ(State(value, c.states), c.expected) << c.what;
    if (c.type != ZControlEvent::kLeftDoubleClick) {
      EXPECT_EQ(handled, 1) << c.what;
    }
  }
}

TEST_F(ZSwitchTemplateTest, AnItemAreaSelectsItsStateAndAPressOutsideChangesNothing) {
  ZDataNode& element = Element({{"count", "3"}, {"size", "100,20"}});
  // The item for state 2 comes first, so an item's place in the list cannot pass for its value.
  // The areas cover x 10 to 29 and 60 to 79, ends included.
  for (const auto& [value, pos] : {std::pair{"2", "10,0"}, std::pair{"1", "60,0"}}) {
    ZDataNode* item = element.AppendSubItem(ZString("Item"));
    item->SetAttribute(ZHashedName("value"), ZVariant(ZString(value)));
    item->SetAttribute(ZHashedName("pos"), ZVariant(ZString(pos)));
    item->SetAttribute(ZHashedName("size"), ZVariant(ZString("20,20")));
  }
  testsupport::ShownValue value(0.0);
  auto control = Switch(element, &value);
  ASSERT_EQ(control->Items.size(), 2u);
  EXPECT_EQ(control->Items[0].x1, 29);
  EXPECT_EQ(Send(*control, ZControlEvent::kLeftDown, 29, 5), 1);
  EXPECT_EQ(State(value, 3), 2);
  EXPECT_EQ(Send(*control, ZControlEvent::kLeftDown, 45, 5), 1) << "outside every area, still handled";
  EXPECT_EQ(State(value, 3), 2);
  EXPECT_EQ(control->GetCursorAt(ZPoint{45, 5}), 0);
  EXPECT_EQ(control->GetCursorAt(ZPoint{65, 5}), 4);
  Send(*control, ZControlEvent::kLeftDown, 65, 5);
  EXPECT_EQ(State(value, 3), 1);
  // At display scale 2 the areas are twice as large on the screen.
  control->ScaleX = control->ScaleY = 2.0;
  // Doubled, the first area covers 20 to 59, so 58 selects state 2. Unscaled, 58 is in neither
  // area and state 1 would stay.
  Send(*control, ZControlEvent::kLeftDown, 58, 5);
  EXPECT_EQ(State(value, 3), 2);
}

TEST_F(ZSwitchTemplateTest, AOneStateSwitchTogglesOnPressAndTwiceOnADoubleClick) {
  testsupport::ShownValue value(0.0);
  auto control = Switch(Element({{"count", "1"}, {"size", "40,20"}}), &value);
  Send(*control, ZControlEvent::kLeftDown, 5, 5);
  EXPECT_EQ(value.GetNormalized(), 1.0);
  Send(*control, ZControlEvent::kLeftUp, 5, 5);
  EXPECT_EQ(value.GetNormalized(), 1.0) << "the release toggles only for the note-generator switch";
  // The second click of a double click: left to the control base, which
  // answers 0, so the window system delivers it as a press.
  EXPECT_EQ(Send(*control, ZControlEvent::kLeftDoubleClick, 5, 5), 0);
  Send(*control, ZControlEvent::kLeftDown, 5, 5);
  EXPECT_EQ(value.GetNormalized(), 0.0);
  // The two flags are swapped after reading, so the next press must leave 0.0 alone and the
  // release must do the toggling.
  control->ToggleOnPress = false;
  control->ToggleOnRelease = true;
  Send(*control, ZControlEvent::kLeftDown, 5, 5);
  EXPECT_EQ(value.GetNormalized(), 0.0);
  Send(*control, ZControlEvent::kLeftUp, 5, 5);
  EXPECT_EQ(value.GetNormalized(), 1.0);
  Send(*control, ZControlEvent::kRightDown, 5, 5, ZControlEvent::kControlKey);
  EXPECT_EQ(value.GetNormalized(), 0.0) << "Ctrl and the right button reset to the default";

  // Without a value there is nothing to change, yet both presses are still answered with 1.
  auto unbound = Switch(Element({{"count", "1"}, {"size", "40,20"}}), nullptr);
  EXPECT_EQ(Send(*unbound, ZControlEvent::kLeftDown, 5, 5), 1);
  EXPECT_EQ(Send(*unbound, ZControlEvent::kRightDown, 5, 5), 1);
}

TEST_F(ZSwitchTemplateTest, APressOnATransparentPixelReachesTheControlBeneath) {
  // Left half transparent, right half opaque.
  AddImage("Half", 40, 20, [](int32_t x, int32_t) { return x < 20 ? 0x00FFFFFFu : 0xFFFFFFFFu; });
  testsupport::ShownValue value(0.0);
  ZSwitchTemplate control(&window, ZString("switch"), &value);
  // The limit of 128 lies between the picture's two alphas, 0 and 255, so each half falls clearly
  // on one side of it.
  control.ReadTemplate(Element({{"image", "Half"}, {"count", "1"}, {"minclickalpha", "128"}}), &registry);
  // The offset of 10 separates window from control coordinates: window 15, 15 is the control's 5,
  // 5, and window column 45 is its column 35.
  control.SetBounds(10, 10, 40, 20);
  // This control is created after the switch and covers the same point, so it gets a press only if
  // the switch gives it up.
  PressCounter below(&window, ZString("below"));
  below.SetBounds(0, 0, 100, 100);
  window.SetBounds(0, 0, 200, 200);
  ASSERT_EQ(window.FindChildAt(ZPoint{15, 15}, true), &control) << "the switch is the first child under the point";

  // The events go through the window because Send addresses one control alone and could not show
  // the press being handed on.
  window.DispatchEvent(testsupport::MouseEvent(ZControlEvent::kLeftDown, 15, 15));
  window.DispatchEvent(testsupport::MouseEvent(ZControlEvent::kLeftUp, 15, 15));
  EXPECT_EQ(below.presses, 1);
  EXPECT_EQ(value.GetNormalized(), 0.0);
  EXPECT_EQ(control.GetCursorAt(ZPoint{5, 5}), -1);

  window.DispatchEvent(testsupport::MouseEvent(ZControlEvent::kLeftDown, 45, 15));
  window.DispatchEvent(testsupport::MouseEvent(ZControlEvent::kLeftUp, 45, 15));
  EXPECT_EQ(below.presses, 1);
  EXPECT_EQ(value.GetNormalized(), 1.0);
  EXPECT_EQ(control.GetCursorAt(ZPoint{35, 5}), 4);
}

TEST_F(ZSwitchTemplateTest, CellsAreFilledOutlinedOrBothAndSpacedAcrossTheWidth) {
  // Three cells of 100 pixels with spacing 4: 0-29, 34-64, 69-99; the
  // selected (middle) one red and filled.
  const char* fills[] = {"0", "128", "255"};
  for (const char* fill : fills) {
    // 0.5 x 2 is state 1, the middle cell. The gaps take 8 of the 100 pixels, and the remaining 92
    // do not divide by three, so the cells are 30, 31 and 31 wide.
    testsupport::ShownValue value(0.5);
    auto control = Switch(Element({{"count", "3"},
                                   {"size", "100,20"},
                                   {"rectenable", "1"},
                                   {"rectcolor0", "FFFFFF"},
                                   {"rectcolor1", "FF0000"},
                                   {"rectfilled0", fill},
                                   {"spacing", "4"}}),
                          &value);
    const ZBitmap picture = Paint(*control, std::string("cells-") + fill);
    // White over black makes the red channel read as the fill's alpha, taken in the middle of an
    // unselected cell and away from its outline.
    const int32_t inside = Red(picture.Pixel(15, 10));
    const uint32_t edge = picture.Pixel(0, 10);
    if (fill[0] == '0') {
      EXPECT_EQ(inside, 0) << "outline only";
      EXPECT_EQ(edge, 0xFFFFFFFFu);
    } else if (fill[0] == '1') {
      EXPECT_NEAR(inside, 128, 2) << "a half-alpha fill";
      EXPECT_EQ(edge, 0xFFFFFFFFu) << "with its outline";
    } else {
      EXPECT_EQ(inside, 255) << "fill only";
    }
    // Each gap is probed at its two ends and at the cell pixels beside them, so a shift of one
    // pixel fails.
    for (const int32_t x : {29, 34, 64, 69, 99}) EXPECT_NE(picture.Pixel(x, 10), kBlack) << fill << " x " << x;
    for (const int32_t x : {30, 33, 65, 68}) EXPECT_EQ(picture.Pixel(x, 10), kBlack) << fill << " gap x " << x;
    // No rectfilled1 is given, and the selected cell is filled whatever rectfilled0 says about the
    // others.
    EXPECT_EQ(picture.Pixel(50, 10), 0xFFFF0000u) << "the selected cell";
  }
}

TEST_F(ZSwitchTemplateTest, OneStateWithCellsIsOneCellSelectedFromHalf) {
  for (const double v : {0.49, 0.5}) {
    // With one state, value x (count - 1) is always 0, so the cell must take its colour from the
    // value itself, and 0.5 already counts as selected.
    testsupport::ShownValue value(v);
    auto control = Switch(Element({{"count", "1"},
                                   {"size", "40,20"},
                                   {"rectenable", "1"},
                                   {"rectcolor0", "FFFFFF"},
                                   {"rectcolor1", "FF0000"}}),
                          &value);
    const ZBitmap picture = Paint(*control, "one-cell-" + std::to_string(v));
    EXPECT_EQ(picture.Pixel(0, 0), v >= 0.5 ? 0xFFFF0000u : 0xFFFFFFFFu);
    EXPECT_EQ(picture.Pixel(39, 19), picture.Pixel(20, 10)) << "one cell over the whole control";
  }
}

TEST_F(ZSwitchTemplateTest, AnItemWithoutItsRequiredKeysNamesTheKey) {
  for (const char* missing : {"value", "pos", "size"}) {
    // Items stay on the element they were added to, so each missing key gets a new element with a
    // single item.
    ZDataNode& element = Element({{"count", "2"}, {"size", "40,20"}});
    ZDataNode* item = element.AppendSubItem(ZString("item"));
    // Only one key is left out, so the error must name it whatever order the keys are read in. The
    // 1,1 merely makes the others present.
    for (const char* key : {"value", "pos", "size"})
      if (std::string(key) != missing) item->SetAttribute(ZHashedName(key), ZVariant(ZString("1,1")));
    try {
      Switch(element, nullptr);
      ADD_FAILURE() << "an item without " << missing << " reads";
    } catch (const ZException& error) {
      EXPECT_EQ(testsupport::Utf8(error.Message()), "Could not find required attribute (" + std::string(missing) + ").");
    }
  }
}

}  // namespace switch_template_test
