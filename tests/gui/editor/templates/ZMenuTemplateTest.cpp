// The menu template over a five-item list value: wrapping click steps,
// the click bands and the value's list between them, wheel deltas through
// the wheel rule, the keys, the category hidden from the item text, the
// picture's size and the required size without one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZException.h"
#include "gui/ZPopupMenu.h"
#include "gui/editor/templates/ZMenuTemplate.h"
#include "params/ZListValue.h"
#include "tests/gui/editor/templates/ZTemplateEvents.h"
#include "tests/gui/editor/templates/ZTemplatesFixture.h"
#include "tests/support/ZShownValue.h"

namespace menu_template_test {

using testsupport::Send;

// Five items make 4 the last index, and the cases below rely on that for wrapping and for stopping
// at an end.
const char* const kFive[] = {"Wide", "Narrow", "Deep", "High", "Flat"};
// One entry has the separator and one has none, so hiding the category is tried with and without
// something to cut.
const char* const kCategories[] = {"Rooms # Hall", "Plate"};

// The value's list as a menu that records its entries and never opens.
int32_t gShown = 0;
// Both counters sit at namespace scope because the maker is a plain function and the tests never
// hold the menu it creates. This one keeps adding up until SetUp clears it.
int32_t gEntries = 0;
// Stands in for the popup so that a press can open the list without a modal loop. Opening shows up
// as gShown and the filling as gEntries.
class ListMenu : public ZPopupMenu {
 public:
  void AddItem(const ZString&, const ZString&, int32_t, int64_t) override {}
  void AddSeparator() override {}
  int64_t RunModal() override { return -1; }
  void AddDescribedItem(const ZString&, const ZString&, int32_t, int64_t) override {}
  int32_t Count() const override { return gEntries; }
  void Show() override { ++gShown; }
  // Only entries added through this call are counted. A list filled through AddItem or
  // AddDescribedItem would leave gEntries at 0 and fail the check for ten entries.
  void AddContentItem(const ZControlContentRef&, const ZString&, int32_t, int64_t, bool) override { ++gEntries; }
};
std::unique_ptr<ZPopupMenu> MakeListMenu(ZControl&) { return std::make_unique<ListMenu>(); }

class ChangeCounter : public ZEventReceiver {
 public:
  void OnChange(ZControlNotice*) { ++changes; }
  int32_t changes = 0;
};

class ZMenuTemplateTest : public testsupport::TemplatesFixture {
 protected:
  // The counters outlive a single test, so they are cleared here. The maker must be installed
  // before a press opens the list, or the recording menu would not be the one used.
  void SetUp() override {
    TemplatesFixture::SetUp();
    gShown = gEntries = 0;
    ZPopupMenu::InstallMaker(&MakeListMenu);
    list.SetItems(kFive, 5);
  }
  // The maker is shared by the whole process. Taking it out keeps later tests in the same binary
  // from getting the recording menu.
  void TearDown() override { ZPopupMenu::InstallMaker(nullptr); }
  // Reads the attributes first, because the width and height used for the bounds come out of that
  // reading. The origin is 0,0, so event coordinates are also control coordinates. The listener is
  // added last and hears nothing from the reading itself. An exception from ReadTemplate passes
  // through to the caller, which the missing size test needs.
  std::unique_ptr<ZMenuTemplate> Menu(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    auto menu = std::make_unique<ZMenuTemplate>(&window, ZString("menu"), &list);
    menu->ReadTemplate(Element(attributes), &registry);
    menu->SetBounds(0, 0, menu->Width(), menu->Height());
    menu->Changed.AddListener(&counter, &ChangeCounter::OnChange);
    return menu;
  }

  // The menus keep a pointer to this list. The tests hold their menus as locals, so the list
  // outlives them.
  ZListValue list;
  ChangeCounter counter;
};

TEST_F(ZMenuTemplateTest, ClickStepsWrapRoundBothWays) {
  auto menu = Menu({{"size", "100,20"}, {"clickswitch", "1"}});
  // Starting at the last item makes the very first step wrap: left goes 4 to 0, then right goes 0
  // back to 4.
  list.SelectItem(4);
  EXPECT_EQ(Send(*menu, ZControlEvent::kLeftDown, 50, 10), 1);
  EXPECT_EQ(list.Index(), 0);
  EXPECT_EQ(Send(*menu, ZControlEvent::kRightDown, 50, 10), 1);
  EXPECT_EQ(list.Index(), 4);
  // The release is taken, as the result 1 shows, but does not step. Otherwise one click would move
  // the value twice.
  EXPECT_EQ(Send(*menu, ZControlEvent::kRightUp, 50, 10), 1);
  EXPECT_EQ(list.Index(), 4);
  EXPECT_EQ(counter.changes, 2);
  EXPECT_EQ(gShown, 0);
  Send(*menu, ZControlEvent::kLeftDown, 50, 10, ZControlEvent::kShiftKey);
  EXPECT_EQ(list.Index(), 4) << "a modified press goes to the control base";
}

TEST_F(ZMenuTemplateTest, TheBandsStepAndStopWhileBetweenThemTheListOpens) {
  auto menu = Menu({{"size", "100,20"}, {"arrowwidth", "10"}});
  struct Case {
    int32_t x;
    int32_t start;
    int32_t index;
    int32_t shown;
  } const cases[] = {{9, 2, 1, 0}, {10, 2, 2, 1}, {90, 2, 2, 1}, {91, 2, 3, 0}, {0, 0, 0, 0}, {99, 4, 4, 0}};
  // With a width of 100 and bands of 10, x 0 to 9 steps back and x 91 to 99 steps forward, while
  // 10 and 90 still open the list. From index 2, x 9 gives 1 and x 91 gives 3. The last two cases
  // press a band at its own end, where the index stays instead of wrapping as clickswitch does.
  for (const Case& c : cases) {
    list.SelectItem(c.start);
    gShown = 0;
    // The counter runs on over the cases, so each one compares against its own starting count.
    const int32_t before = counter.changes;
    EXPECT_EQ(Send(*menu, ZControlEvent::kLeftDown, c.x, 10), 1);
    EXPECT_EQ(list.Index(), c.index) << "x " << c.x;
    EXPECT_EQ(gShown, c.shown) << "x " << c.x;
    // A press at an end is still handled but must not report a change, since the index did not
    // move.
    EXPECT_EQ(counter.changes - before, c.index != c.start ? 1 : 0) << "x " << c.x;
  }
  // gEntries is not cleared in the loop. Two of the six cases open the list, at x 10 and x 90, and
  // add five entries each.
  EXPECT_EQ(gEntries, 10) << "the list shows the five items each time";
  EXPECT_EQ(menu->GetCursorAt(ZPoint{9, 5}), 4);
  EXPECT_EQ(menu->GetCursorAt(ZPoint{50, 5}), 0);

  auto vertical = Menu({{"size", "40,100"}, {"arrowheight", "10"}});
  list.SelectItem(2);
  Send(*vertical, ZControlEvent::kLeftDown, 20, 5);
  EXPECT_EQ(list.Index(), 3) << "the top band steps forward";
  // Each press in the bottom band takes one step back, so two of them go 3 to 2 to 1.
  Send(*vertical, ZControlEvent::kLeftDown, 20, 95);
  Send(*vertical, ZControlEvent::kLeftDown, 20, 95);
  EXPECT_EQ(list.Index(), 1);

  auto plain = Menu({{"size", "100,20"}});
  gShown = 0;
  // x 0 lay inside a band of the first menu. Here no arrowwidth is given, so the same place opens
  // the list.
  Send(*plain, ZControlEvent::kLeftDown, 0, 10);
  EXPECT_EQ(gShown, 1) << "without bands every press opens the list";
  EXPECT_EQ(plain->GetCursorAt(ZPoint{0, 5}), 0);
}

TEST_F(ZMenuTemplateTest, WheelDeltasMoveByTheWheelRuleAndStopAtTheEnds) {
  auto menu = Menu({{"size", "100,20"}});
  struct Case {
    int32_t delta;
    int32_t start;
    int32_t index;
  } const cases[] = {{240, 1, 2}, {60, 1, 2}, {-30, 1, 0}, {960, 1, 3}, {-960, 4, 2}, {120, 4, 4}, {0, 2, 2}};
  // The steps do not grow in proportion to the delta: 60 and 240 both move one item and 960 moves
  // two. The sign gives the direction, so -960 takes 4 to 2. A delta of 120 at index 4 stays
  // there, and a delta of 0 leaves the index alone.
  for (const Case& c : cases) {
    list.SelectItem(c.start);
    const int32_t before = counter.changes;
    // The wheel counts as handled even when nothing moves, so the result is 1 in the end and zero
    // cases too.
    EXPECT_EQ(ZControl::SendEvent(*menu, testsupport::WheelEvent(c.delta), false), 1);
    EXPECT_EQ(list.Index(), c.index) << "delta " << c.delta;
    EXPECT_EQ(counter.changes - before, c.index != c.start ? 1 : 0) << "delta " << c.delta;
  }
  ZControlEvent held = testsupport::WheelEvent(120);
  held.modifiers = ZControlEvent::kControlKey;
  list.SelectItem(1);
  ZControl::SendEvent(*menu, held, false);
  EXPECT_EQ(list.Index(), 1) << "a modified wheel goes to the control base";
}

TEST_F(ZMenuTemplateTest, UpAndDownStepAndEnterOpensTheListOfAListValueOnly) {
  auto menu = Menu({{"size", "100,20"}});
  list.SelectItem(2);
  auto key = [&](int32_t type, int32_t code) {
    return ZControl::SendEvent(*menu, testsupport::KeyEvent(type, code), false);
  };
  EXPECT_EQ(key(ZControlEvent::kKeyDown, ZControlEvent::kUpKey), 1);
  EXPECT_EQ(list.Index(), 3);
  // Releasing the key is handled without a step. The index is still 3 here, and the two presses of
  // the down key then bring it to 1.
  EXPECT_EQ(key(ZControlEvent::kKeyUp, ZControlEvent::kUpKey), 1);
  EXPECT_EQ(key(ZControlEvent::kKeyDown, ZControlEvent::kDownKey), 1);
  EXPECT_EQ(key(ZControlEvent::kKeyDown, ZControlEvent::kDownKey), 1);
  EXPECT_EQ(list.Index(), 1);
  EXPECT_EQ(key(ZControlEvent::kKeyDown, ZControlEvent::kEnterKey), 1);
  // The release of Enter is taken as well but must not open the list again, which is why gShown is
  // 1 and not 2.
  EXPECT_EQ(key(ZControlEvent::kKeyUp, ZControlEvent::kEnterKey), 1);
  EXPECT_EQ(gShown, 1);

  testsupport::ShownValue number(0.5);
  // Built by hand because Menu binds the fixture's list. The bound value is no list here, so Enter
  // is left unhandled and returns 0.
  ZMenuTemplate numeric(&window, ZString("numeric"), &number);
  numeric.ReadTemplate(Element({{"size", "100,20"}}), &registry);
  EXPECT_EQ(ZControl::SendEvent(numeric, testsupport::KeyEvent(ZControlEvent::kKeyDown, ZControlEvent::kEnterKey), false), 0);
  // A menu with no value at all must also let Enter pass, without reaching through the null
  // pointer.
  ZMenuTemplate unbound(&window, ZString("unbound"), nullptr);
  unbound.ReadTemplate(Element({{"size", "100,20"}}), &registry);
  EXPECT_EQ(ZControl::SendEvent(unbound, testsupport::KeyEvent(ZControlEvent::kKeyDown, ZControlEvent::kEnterKey), false), 0);
  EXPECT_EQ(gShown, 1);
}

TEST_F(ZMenuTemplateTest, HideCategoryShowsOnlyWhatFollowsTheSeparator) {
  ZListValue rooms;
  rooms.SetItems(kCategories, 2);
  ZMenuTemplate hidden(&window, ZString("hidden"), &rooms);
  hidden.ReadTemplate(Element({{"size", "100,20"}, {"hidecategory", "1"}}), &registry);
  ZMenuTemplate whole(&window, ZString("whole"), &rooms);
  whole.ReadTemplate(Element({{"size", "100,20"}}), &registry);
  // No item has been selected yet, so this also relies on the first item being current after
  // SetItems.
  EXPECT_EQ(hidden.ShownText().ToU16(), u"Hall");
  EXPECT_EQ(whole.ShownText().ToU16(), u"Rooms # Hall");
  rooms.SelectItem(1);
  // Without a separator the text is shown whole, even with hidecategory on.
  EXPECT_EQ(hidden.ShownText().ToU16(), u"Plate");
  // White text lets the white pixels stand for the amount of text painted. Fewer of them in the
  // hidden menu shows that painting uses the shortened text, not just ShownText.
  hidden.FontTemplate.Color = ZColor(0xFFFFFFFFu);
  whole.FontTemplate.Color = ZColor(0xFFFFFFFFu);
  rooms.SelectItem(0);
  EXPECT_LT(CountColor(Paint(hidden, "menu-hidden-category"), 0xFFFFFFFFu),
            CountColor(Paint(whole, "menu-whole-category"), 0xFFFFFFFFu));
}

TEST_F(ZMenuTemplateTest, APictureSizesTheMenuAndArrowsWithoutColoursDrawNothing) {
  AddSolid("MenuBg", 120, 24, 0xFF303030u);
  AddSolid("MenuBg2", 60, 12, 0xFF303030u);
  // No size attribute is given, so the 120 by 24 must come from the picture.
  auto pictured = Menu({{"image", "MenuBg"}});
  EXPECT_EQ(pictured->Width(), 120);
  EXPECT_EQ(pictured->Height(), 24);
  try {
    // The exception leaves Menu before it returns, so the failure below is reached only if the
    // reading wrongly succeeds.
    Menu({{"arrowwidth", "10"}});
    ADD_FAILURE() << "a menu without picture and size reads";
  } catch (const ZException& error) {
    EXPECT_EQ(testsupport::Utf8(error.Message()), "Could not find required attribute (size).");
  }
  auto arrows = Menu(
      {{"size", "60,20"}, {"showarrows", "1"}, {"arrowx", "2"}, {"arroww", "6"}, {"arrowh", "4"}, {"color", "00000000"}});
  EXPECT_TRUE(IsBlank(Paint(*arrows, "menu-arrows-invisible"))) << "arrows without colours";
  list.SelectItem(0);
  // The same layout as before plus arrowfillcolor, so whatever appears now is due to that colour.
  auto coloured = Menu({{"size", "60,20"},
                        {"showarrows", "1"},
                        {"arrowx", "2"},
                        {"arroww", "6"},
                        {"arrowh", "4"},
                        {"arrowfillcolor", "00FF00"},
                        {"color", "00000000"}});
  const ZBitmap picture = Paint(*coloured, "menu-arrows");
  // An arrow 6 wide starting at x 2 covers 2 to 7, which holds 5. Mirrored from the right edge of
  // 60 it covers 52 to 57, which holds 54.
  EXPECT_EQ(picture.Pixel(5, 9), 0xFF00FF00u) << "inside the left arrow";
  EXPECT_EQ(picture.Pixel(54, 9), 0xFF00FF00u) << "inside the right arrow";
  EXPECT_EQ(picture.Pixel(30, 2), kBlack);
}

}  // namespace menu_template_test
