// Check boxes: the three-state cycle, values brought into range from the
// constructor, a description and a state file, groups, the reset and the
// parameter menu, and the titled check box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/ZPopupMenu.h"
#include "gui/controls/ZCheckBox.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/ZNodeKeys.h"

namespace check_box_test {


// Drives check boxes with injected events and direct calls and compares the states they take with
// tables of expected values. The fixture installs a maker for recording menus, so a right click
// opens nothing on screen: the menu writes its captions into one shared log and answers with the
// choice the test left there. Boxes made by the fixture's helper report their changed event to one
// listener, whose list of senders shows how often it ran and for which box. The log is reset
// before each test, so no entries or choices carry over.
struct Changes : ZEventReceiver {
  void On(ZControlNotice* n) { senders.push_back(n->control); }
  std::vector<ZControl*> senders;
};

// A menu that records its entries and answers the choice the test set.
struct MenuLog {
  std::vector<std::string> entries;
  // An answer of -1 means closed without a choice. A test that wants an entry taken sets its id
  // here before the click.
  int64_t choice = -1;
  int32_t shown = 0;
};
// Shared by all recording menus, because the control creates the menu itself and the test never
// holds a pointer to it.
inline MenuLog gMenu;

class RecordingMenu final : public ZPopupMenu {
 public:
  void AddItem(const ZString&, const ZString&, int32_t, int64_t) override {}
  void AddSeparator() override {}
  // Returns at once instead of waiting for a user, so the box has finished with the menu's answer
  // when Send comes back.
  int64_t RunModal() override {
    ++gMenu.shown;
    return gMenu.choice;
  }
  void AddDescribedItem(const ZString&, const ZString&, int32_t, int64_t) override {}
  // Counts the shared log and not this object, so entries left by an earlier menu count too until
  // a test clears them.
  int32_t Count() const override { return static_cast<int32_t>(gMenu.entries.size()); }
  void Show() override {}
  void AddContentItem(const ZControlContentRef& caption, const ZString&, int32_t, int64_t, bool) override {
    // Only the caption is kept; the tests tell entries apart by their text and their order.
    gMenu.entries.push_back(testsupport::Narrow(caption.GetText()));
  }
};

ZControlEvent Event(int32_t type, uint8_t modifiers = 0, int32_t key = 0) {
  ZControlEvent e;
  e.type = type;
  // The point (3, 3) lies inside the 40 x 16 box that the fixture places at the window's origin.
  e.x = 3;
  e.y = 3;
  e.modifiers = modifiers;
  e.keyCode = key;
  return e;
}

class ZCheckBoxTest : public testsupport::StandardControlsFixture {
 protected:
  void SetUp() override {
    StandardControlsFixture::SetUp();
    gMenu = MenuLog{};
    ZPopupMenu::InstallMaker([](ZControl&) -> std::unique_ptr<ZPopupMenu> { return std::make_unique<RecordingMenu>(); });
  }
  void TearDown() override { ZPopupMenu::InstallMaker(nullptr); }
  // A box of 40 x 16 at the window's origin.
  ZCheckBox* Box(ZCheckBoxValue value = {}) {
    auto* box = new ZCheckBox(&window, ZString("box"), ZControlContentRef::FromString(ZString("Link"), 24), value);
    box->SetBounds(0, 0, 40, 16);
    // Listening starts after construction, so nothing the constructor does can appear in the list
    // of senders.
    box->Changed.AddListener(&changes, &Changes::On);
    return box;
  }
  static int32_t Send(ZControl& c, const ZControlEvent& e) { return ZControl::SendEvent(c, e, false); }
  Changes changes;
};

TEST_F(ZCheckBoxTest, AThreeStateBoxCyclesOffOnGrayedByClicksAndByEnter) {
  ZCheckBox* box = Box();
  box->ThreeState = true;
  std::vector<int32_t> seen;
  // Four rounds over a cycle of three: the clicks give 1, 2, 0, 1, and the fourth shows that the
  // cycle closes.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Send(*box, Event(ZControlEvent::kLeftDown, ZControlEvent::kLeftButton)), 1);
    seen.push_back(box->CheckState());
  }
  // The keys go on from the 1 the clicks left, so they give 2, 0, 1, 2. The state is read after
  // the key-up, when the whole stroke has been handled.
  for (int i = 0; i < 4; ++i) {
    Send(*box, Event(ZControlEvent::kKeyDown, 0, ZControlEvent::kEnterKey));
    EXPECT_EQ(Send(*box, Event(ZControlEvent::kKeyUp, 0, ZControlEvent::kEnterKey)), 1);
    seen.push_back(box->CheckState());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(changes.senders.size(), 8u) << "each toggle runs the changed event at once";
  // The last Enter left the box at 2, a value that two-state toggling has to leave again: the next
  // toggle must give 0, not 1.
  box->ThreeState = false;
  box->Toggle();
  EXPECT_EQ(box->CheckState(), 0) << "a two-state box goes off from anything but off";
}

TEST_F(ZCheckBoxTest, ValuesAreBroughtIntoRangeAndABoundByteIsWritten) {
  // Here byte is what the creator's variable holds beforehand and held is what the box makes of
  // it: anything negative becomes 1, anything above 2 becomes 2. The values -128 and 127 are the
  // ends of the type.
  struct Case {
    int8_t byte;
    int8_t held;
  } cases[] = {{-1, 1}, {-128, 1}, {0, 0}, {2, 2}, {7, 2}, {127, 2}};
  for (const Case& c : cases) {
    // Declared before the box so that it outlives it: the box writes through this pointer, and the
    // unique_ptr deletes the box first at the end of each round.
    int8_t option = c.byte;
    std::unique_ptr<ZCheckBox> box(Box(ZCheckBoxValue::Bound(&option)));
    EXPECT_EQ(box->CheckState(), c.held) << int(c.byte);
    EXPECT_EQ(option, c.held) << "the creator's byte holds the normalised value";
    EXPECT_EQ(box->DefaultValue, c.held);
    box->Toggle();
    EXPECT_EQ(option, box->CheckState()) << "every change goes into the byte";
  }
  // Initial takes a plain value with no variable to write back to, and the same limit applies: 9
  // becomes 2.
  std::unique_ptr<ZCheckBox> initial(Box(ZCheckBoxValue::Initial(9)));
  EXPECT_EQ(initial->CheckState(), 2);
  std::unique_ptr<ZCheckBox> none(Box());
  EXPECT_EQ(none->CheckState(), 0);
}

TEST_F(ZCheckBoxTest, AGroupKeepsOneMemberOnAndEachClickNotifiesTheClickedBox) {
  ZCheckBoxGroup group;
  // Both a and b start switched on, so adding b creates the conflict that the group has to settle
  // in favour of its current member.
  ZCheckBox* a = Box(ZCheckBoxValue::Initial(1));
  ZCheckBox* b = Box(ZCheckBoxValue::Initial(1));
  ZCheckBox* c = Box();
  group.Add(*a);
  EXPECT_EQ(group.Current, a) << "a box that is on starts an empty group";
  group.Add(*b);
  EXPECT_EQ(b->CheckState(), 0) << "a group with a current member takes the new one off";
  group.Add(*c);
  EXPECT_TRUE(a->PaintsAsRadio());
  // The values stand in the order a, b, c. Clicking a member that is already on, as with a first
  // and b the second time, leaves it on and still notifies.
  struct Step {
    ZCheckBox* clicked;
    std::vector<int32_t> values;
  } steps[] = {{a, {1, 0, 0}}, {c, {0, 0, 1}}, {b, {0, 1, 0}}, {b, {0, 1, 0}}};
  for (const Step& s : steps) {
    // Emptied for each step, so the comparison below also proves that the box which was switched
    // off sends nothing.
    changes.senders.clear();
    Send(*s.clicked, Event(ZControlEvent::kLeftDown, ZControlEvent::kLeftButton));
    EXPECT_EQ((std::vector<int32_t>{a->CheckState(), b->CheckState(), c->CheckState()}), s.values);
    EXPECT_EQ(group.Current, s.clicked);
    EXPECT_EQ(changes.senders, (std::vector<ZControl*>{s.clicked})) << "once, on the clicked box";
  }
}

TEST_F(ZCheckBoxTest, CtrlRightClickResetsWithoutAMenuAndThePlainOneOffersHelpOnlyWithAHelpText) {
  ZCheckBox* box = Box();
  box->Toggle();
  changes.senders.clear();
  // Ctrl alone resets directly from 1 to the default 0; the shown count of 0 proves that no menu
  // was run on the way.
  EXPECT_EQ(Send(*box, Event(ZControlEvent::kRightUp, ZControlEvent::kControlKey)), 1);
  EXPECT_EQ(box->CheckState(), 0);
  EXPECT_EQ(gMenu.shown, 0);
  EXPECT_EQ(changes.senders.size(), 1u);
  EXPECT_FALSE(box->ResetToDefault(nullptr)) << "already at the default";

  // Switched on again so that a reset would be visible. The choice is still -1, hence the box must
  // keep its 1.
  box->Toggle();
  Send(*box, Event(ZControlEvent::kRightUp));
  EXPECT_EQ(gMenu.entries, (std::vector<std::string>{"Default value"}));
  EXPECT_EQ(box->CheckState(), 1) << "closed without a choice";
  box->HelpText = ZString("Links the channels.");
  // The log grows over several menus, so the first menu's entry has to go before the second one is
  // compared.
  gMenu.entries.clear();
  gMenu.choice = 1;
  // Shift added to Ctrl brings the menu back instead of the direct reset; its answer of 1 then
  // does the resetting.
  Send(*box, Event(ZControlEvent::kRightUp, ZControlEvent::kControlKey | ZControlEvent::kShiftKey));
  EXPECT_EQ(gMenu.entries, (std::vector<std::string>{"Default value", "Help"}));
  EXPECT_EQ(box->CheckState(), 0) << "the menu's reset";
}

TEST_F(ZCheckBoxTest, TheDescriptionSetsWithoutNotifyingAndTheStateFileIsBroughtIntoRange) {
  ZCheckBox* box = Box();
  box->ReadDescription(*testsupport::SheetNode("<checkbox check='1' threestate='1' default='2' radiobutton='0'/>"));
  EXPECT_EQ(box->CheckState(), 1);
  EXPECT_TRUE(box->ThreeState);
  EXPECT_EQ(box->DefaultValue, 2);
  EXPECT_TRUE(changes.senders.empty()) << "a description notifies nobody";
  Send(*box, Event(ZControlEvent::kLeftDown, ZControlEvent::kLeftButton));
  EXPECT_EQ(changes.senders.size(), 1u);
  // The description follows the constructor's rule: 7 is limited to 2, and -3 becomes 1.
  box->ReadDescription(*testsupport::SheetNode("<checkbox check='7' default='-3'/>"));
  EXPECT_EQ(box->CheckState(), 2);
  EXPECT_EQ(box->DefaultValue, 1);

  ZDataNode state;
  box->SaveState(state);
  // GetAttribute below names no attribute, so this lookup of "check" has to come directly before
  // it.
  ASSERT_TRUE(state.HasAttribute(ZHashedName("check")));
  EXPECT_EQ(state.GetAttribute().GetInt32(), 2);
  // A state file holding 7 loads as grayed, and the box still paints.
  state.SetAttribute(ZHashedName("check"), ZVariant(int32_t{7}));
  box->LoadState(state);
  EXPECT_EQ(box->CheckState(), 2);
  box->ControlType = 10;
  EXPECT_NO_THROW(Painted(*box));
  ZDataNode without;
  // The default is 1 since the description's -3 was brought into range, and the box held 2, so the
  // restore is visible.
  box->LoadState(without);
  EXPECT_EQ(box->CheckState(), 1) << "a state without \"check\" restores the default";
  // StoreCheckState keeps the 5 as it is, unlike the constructor, the description and the state
  // file, so the bad value lasts until painting raises.
  box->StoreCheckState(5);
  EXPECT_THROW(Painted(*box), ZException) << "a byte its owner wrote out of range still raises";
}

TEST_F(ZCheckBoxTest, TheTitledBoxShowsItsTitleAndDescriptionAsFormattedText) {
  ZCheckBox box(&window, ZString("t"), ZString("Link"), ZString("Both channels move together."));
  const ZControlContentRef caption = box.GetContent(0, 0, nullptr);
  EXPECT_TRUE(caption->IsFormatted());
  EXPECT_EQ(caption->alignment, 1);
  EXPECT_FALSE(box.UpperCaseAllowed);
  int32_t w = 0, h = 0, lw = 0, lh = 0;
  box.GetContentSize(w, h);
  // The same title without a description gives the height of one line to compare with.
  ZCheckBox line(&window, ZString("l"), ZControlContentRef::FromString(ZString("Link"), 24));
  line.GetContentSize(lw, lh);
  EXPECT_GT(h, lh) << "two lines";
}

}  // namespace check_box_test
