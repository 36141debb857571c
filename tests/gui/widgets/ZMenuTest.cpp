// The pop-up menu over a recording window system (the user acts inside
// the modal loop): choosing two sub-menus deep, cancelling from the third
// level, disabled entries that never open their sub-menu, where a
// sub-menu opens, columns fitted to the work area, a menu opened by an
// owner control reporting instead of ending a loop, separators, and the
// maker installed at the GUI's start.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "gui/ZControlContent.h"
#include "gui/ZPopupMenu.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZControlContentStml.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/stml/ZStmlDocument.h"
#include "gui/stml/ZStmlElements.h"
#include "gui/stml/ZStmlParagraph.h"
#include "gui/stml/ZStmlRow.h"
#include "gui/standard/ZButton.h"
#include "gui/widgets/ZMenu.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZNodeKeys.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace menu_test {

namespace {

ZControlEvent Key(int32_t code) {
  ZControlEvent event;
  event.type = ZControlEvent::kKeyDown;
  event.keyCode = code;
  return event;
}

}  // namespace

// Takes the menu-closed event a menu sends its owner control.
class Owner : public ZControl {
 public:
  using ZControl::ZControl;
  // A menu-closed event is recorded and ends here with 1. Keys are recorded as well but still go
  // on to ZControl, so the owner otherwise behaves like a plain control.
  int32_t OnEvent(const ZControlEvent& event) override {
    if (event.type == ZMenu::kMenuClosedEvent) {
      results.push_back(event.value);
      return 1;
    }
    if (event.type == ZControlEvent::kKeyDown) keys.push_back(event.keyCode);
    return ZControl::OnEvent(event);
  }
  // Values of the menu-closed events: 1 for a choice, 2 for a cancel.
  std::vector<int32_t> results;
  std::vector<int32_t> keys;
};

class ZMenuFixture : public testsupport::StandardControlsFixture {
 protected:
  void SetUp() override {
    StandardControlsFixture::SetUp();
    // The font fixture points TMPDIR at a folder it does not make.
    if (const char* tmp = std::getenv("TMPDIR")) std::filesystem::create_directories(tmp);
    // The recording window system comes first, because the owner is made under its root and gets
    // its window from it.
    windows_ = std::make_unique<testsupport::RecordedWindowsScope>();
    owner_ = std::make_unique<Owner>(windows_->Root());
    owner_->CreateWindow(nullptr, ZString("owner"), 1, {100, 100}, {300, 200}, false);
    owner_->SetStyle(&style);
  }
  void TearDown() override {
    // The menus were made with a reference to the owner, so they go before it, and the window
    // system goes last.
    menus_.clear();
    owner_.reset();
    windows_.reset();
  }
  // Makes a menu with consecutive ids from firstId, so Menu({"Song", "Mix"}, 42) gives 42 and 43.
  // The fixture owns it, and the returned reference stays good when menus_ grows because the
  // vector holds pointers.
  ZMenu& Menu(std::initializer_list<const char*> captions, int64_t firstId = 1) {
    menus_.push_back(std::make_unique<ZMenu>(*owner_, ZString("menu")));
    ZMenu& menu = *menus_.back();
    menu.SetStyle(&style);
    int64_t id = firstId;
    for (const char* c : captions) menu.AddItem(ZString::FromCString(c), ZString(), -1, id++);
    return menu;
  }
  testsupport::RecordingWindowSystem& System() { return windows_->System(); }
  static bool Visible(ZMenu& menu) { return menu.IsPlatformWindowVisible(); }

  std::unique_ptr<testsupport::RecordedWindowsScope> windows_;
  std::unique_ptr<Owner> owner_;
  std::vector<std::unique_ptr<ZMenu>> menus_;
};

TEST_F(ZMenuFixture, ChoosingTwoSubMenusDeepEndsTheRootRunWithTheEntry) {
  ZMenu& root = Menu({"File", "Edit"});
  ZMenu& first = Menu({"Recent", "Open"}, 10);
  ZMenu& second = Menu({"Song", "Mix"}, 42);
  // Setting SubMenu alone does not make the entry the owner; the fixture keeps these menus.
  root.ItemAt(0)->SubMenu = &first;
  first.ItemAt(0)->SubMenu = &second;
  // ShowModal calls this in place of a real event loop, so the keys reach menus that are open. A
  // failed ASSERT inside leaves just the lambda, not the test.
  System().onModalLoop = [&](ZControl&) {
    root.OnEvent(Key(ZControlEvent::kRightKey));
    ASSERT_EQ(root.OpenSubMenu, &first);
    EXPECT_TRUE(Visible(first));
    first.OnEvent(Key(ZControlEvent::kRightKey));
    ASSERT_EQ(first.OpenSubMenu, &second);
    EXPECT_EQ(second.ParentMenu, &first);
    // Down goes from Song to Mix, whose id is 42 + 1 = 43, the ResultId expected of the root.
    second.OnEvent(Key(ZControlEvent::kDownKey));
    second.OnEvent(Key(ZControlEvent::kEnterKey));
  };
  // ShowModal tells how the run ended, 1 for a choice and 2 for a cancel; which entry was chosen
  // is in ResultId and ChosenItem.
  EXPECT_EQ(root.ShowModal(), 1);
  EXPECT_EQ(root.ResultId, 43);
  EXPECT_EQ(root.ChosenItem, second.ItemAt(1));
  EXPECT_EQ(first.ChosenItem, nullptr) << "the top menu records the choice";
  EXPECT_FALSE(Visible(first));
  EXPECT_FALSE(Visible(second));
  EXPECT_EQ(root.OpenSubMenu, nullptr);
}

TEST_F(ZMenuFixture, EscapeInAThirdLevelCancelsTheWholeChain) {
  ZMenu& root = Menu({"A"});
  ZMenu& first = Menu({"B"});
  ZMenu& second = Menu({"C"});
  root.ItemAt(0)->SubMenu = &first;
  first.ItemAt(0)->SubMenu = &second;
  System().onModalLoop = [&](ZControl&) {
    root.OnEvent(Key(ZControlEvent::kRightKey));
    first.OnEvent(Key(ZControlEvent::kRightKey));
    ASSERT_TRUE(Visible(second));
    // The key is sent to the deepest menu, yet the root's run must end with 2 and both sub-menus
    // must close.
    second.OnEvent(Key(ZControlEvent::kEscapeKey));
  };
  EXPECT_EQ(root.ShowModal(), 2);
  EXPECT_EQ(root.ResultId, -1);
  EXPECT_FALSE(Visible(first));
  EXPECT_FALSE(Visible(second));
}

TEST_F(ZMenuFixture, ADisabledEntryNeverOpensItsSubMenuAndKeepsTheMenuOpen) {
  ZMenu& root = Menu({"Locked", "Plain"});
  ZMenu& sub = Menu({"Inside"});
  root.ItemAt(0)->SubMenu = &sub;
  root.ItemAt(0)->Header.Enabled = false;
  root.ItemAt(1)->Header.Enabled = false;
  System().onModalLoop = [&](ZControl&) {
    root.Current = 0;
    // Three ways to open the sub-menu are tried on the disabled entry: the direct call, Right and
    // Enter.
    root.ShowSubMenu(nullptr, 0);
    root.OnEvent(Key(ZControlEvent::kRightKey));
    root.OnEvent(Key(ZControlEvent::kEnterKey));
    EXPECT_FALSE(Visible(sub));
    EXPECT_EQ(root.ModalResult, 0) << "still open";
    // Entry 1 has no sub-menu, so this tries the plain choice. ModalResult stays 0 as long as the
    // run goes on.
    root.Current = 1;
    root.ChooseCurrentItem();
    EXPECT_EQ(root.ModalResult, 0) << "a disabled entry is not chosen";
    // Nothing above ended the run, so the test cancels it, which gives the 2 below.
    root.Cancel();
  };
  EXPECT_EQ(root.ShowModal(), 2);
  EXPECT_FALSE(Visible(sub));
}

TEST_F(ZMenuFixture, ASubMenuOpensAtItsRowBesideTheParentInsideTheWorkArea) {
  ZMenu& root = Menu({"One", "Two", "Three", "Four"});
  ZMenu& sub = Menu({"Deep"});
  root.ItemAt(2)->SubMenu = &sub;
  // Filled inside the modal loop, while the windows are open, and compared after it. The lambda
  // holds at by reference, so the second run uses the new point.
  ZRect parent, opened;
  ZPoint at{200, 300};
  System().onModalLoop = [&](ZControl&) {
    root.MoveWindowTo(at);
    parent = System().GetWindowRect(root);
    root.ShowSubMenu(&sub, 2);
    opened = System().GetWindowRect(sub);
    root.Cancel();
  };
  root.ShowModal();
  EXPECT_EQ(parent.left, 200);
  // Entry 2 is the third row, two row heights below the top of the parent's client area.
  EXPECT_EQ(opened.top, parent.top + root.ClientRect.top + 2 * root.ItemHeight);
  // The right edge is included in the rectangle, so the next free pixel is right + 1.
  EXPECT_EQ(opened.left, parent.right + 1);
  // At the right edge of the screen the sub-menu is moved back in.
  at = ZPoint{1919, 300};
  root.ShowModal();
  // The parent itself is moved back until it touches the edge. That leaves no room beside it, so
  // the sub-menu ends at the same edge while its row position stays the same.
  EXPECT_EQ(parent.right, testsupport::RecordingWindowSystem::WorkArea().right);
  EXPECT_EQ(opened.right, testsupport::RecordingWindowSystem::WorkArea().right);
  EXPECT_EQ(opened.top, parent.top + root.ClientRect.top + 2 * root.ItemHeight);
}

TEST_F(ZMenuFixture, ManyEntriesTakeMoreColumnsButNoMoreThanFitTheWidth) {
  ZMenu& menu = Menu({});
  for (int32_t i = 0; i < 200; ++i) menu.AddItem(ZString::FromCString(("Entry " + std::to_string(i)).c_str()), ZString(), -1, i);
  int32_t width = 0, height = 0;
  menu.GetContentSize(width, height);
  // The rows that fit the work area's height of 1080. With a row height of 24, for example, 1080 /
  // 24 = 45 rows, and 200 entries need (200 + 44) / 45 = 5 columns, rounded up.
  const int32_t rows = 1080 / menu.ItemHeight;
  EXPECT_EQ(menu.ZMenuListBox::ColumnCount, (200 + rows - 1) / rows);
  EXPECT_LE(height, 1080);

  ZMenu& wide = Menu({});
  // Captions this wide make the columns the height asks for too broad for 1920 pixels.
  const std::string long_caption(90, 'W');
  for (int32_t i = 0; i < 200; ++i) wide.AddItem(ZString::FromCString(long_caption.c_str()), ZString(), -1, i);
  width = height = 0;
  wide.GetContentSize(width, height);
  EXPECT_LE(width, 1920);
  // However wide the entries are, one column is always left.
  EXPECT_GE(wide.ZMenuListBox::ColumnCount, 1);
  EXPECT_LT(wide.ZMenuListBox::ColumnCount, (200 + rows - 1) / rows) << "the width limits the columns";
}

TEST_F(ZMenuFixture, AMenuOfAnOwnerControlReportsInsteadOfEndingALoop) {
  ZMenu& menu = Menu({"Cut", "Copy"});
  // With an owner control set, a choice or a cancel goes to it as a menu-closed event, and no
  // modal loop is needed.
  menu.OwnerControl = owner_.get();
  menu.Current = 1;
  menu.ChooseCurrentItem();
  menu.OnEvent(Key(ZControlEvent::kEscapeKey));
  menu.OnEvent(Key(ZControlEvent::kLeftKey));
  EXPECT_EQ(owner_->results, (std::vector<int32_t>{1, 2}));
  // Left at the top menu is passed on, which lets a menu bar switch to its neighbour. Escape is
  // used up by the menu and reaches the owner as result 2 instead.
  EXPECT_EQ(owner_->keys, (std::vector<int32_t>{ZControlEvent::kLeftKey}));
  EXPECT_EQ(menu.ResultId, -1);
}

TEST_F(ZMenuFixture, TheCloseButtonCancelsTheChainWhereverItIsPressed) {
  ZMenu& root = Menu({"File", "Edit"});
  ZMenu& sub = Menu({"Recent"}, 10);
  root.ItemAt(0)->SubMenu = &sub;
  ASSERT_NE(root.CloseButton, nullptr);
  EXPECT_EQ(testsupport::Narrow(root.CloseButton->GetContent(0, 0, nullptr).GetText()), "Close");
  // The button is pressed while the modal loop runs, since its cancel has to end that run.
  System().onModalLoop = [&](ZControl&) { root.CloseButton->Click(ZPoint{}); };
  EXPECT_EQ(root.ShowModal(), 2);
  // From an open sub-menu: the top run ends, the sub-menu goes.
  System().onModalLoop = [&](ZControl&) {
    root.OnEvent(Key(ZControlEvent::kRightKey));
    ASSERT_TRUE(Visible(sub));
    // The press is on the sub-menu's button, but it is the root's run that ends.
    sub.CloseButton->Click(ZPoint{});
  };
  EXPECT_EQ(root.ShowModal(), 2);
  EXPECT_EQ(root.ResultId, -1);
  EXPECT_FALSE(Visible(sub));
  // The rows stop 8 above the button's strip.
  EXPECT_GE(root.CloseButton->PositionInWindow.y - root.ClientRect.bottom - 1, 8);
  // The bottom of ClientRect is included, hence the extra - 1. The gap may be 8 or 9 pixels.
  EXPECT_LE(root.CloseButton->PositionInWindow.y - root.ClientRect.bottom - 1, 9);
  // A menu bar's menu reports the cancel to its bar.
  System().onModalLoop = nullptr;
  root.ShowNonModal();
  root.OwnerControl = owner_.get();
  root.CloseButton->Click(ZPoint{});
  // A single 2: the two modal cancels above came before OwnerControl was set and sent the owner
  // nothing.
  EXPECT_EQ(owner_->results, (std::vector<int32_t>{2}));
}

namespace {

// Counts scroll notices; like the others they arrive when the pending events run.
class ScrollCount : public ZEventReceiver {
 public:
  void On(ZControlNotice*) { ++count; }
  int32_t count = 0;
};

}  // namespace

TEST_F(ZMenuFixture, AScrollBarPastTheEndShowsTheLastPageAlignedToTheColumns) {
  ZMenu& menu = Menu({});
  for (int32_t i = 0; i < 23; ++i) menu.AddItem(ZString::FromCString(("E" + std::to_string(i)).c_str()), ZString(), -1, i);
  // Fixes the number of columns, so the numbers below do not depend on the height of the work
  // area.
  menu.SetColumnCount(2);
  menu.ShowNonModal();
  ASSERT_EQ(menu.ZMenuListBox::ColumnCount, 2);
  // Five rows in view: ten entries.
  menu.SetBounds(0, 0, menu.Width(), menu.ClientRect.top + 5 * menu.ItemHeight + (menu.Height() - menu.ClientRect.bottom - 1));
  menu.UpdateVisibleRect();
  // Five rows of two columns. The expected scroll position rests on this page size, so the test
  // stops if it differs.
  ASSERT_EQ(menu.VisibleCount, 10);
  ScrollCount scrolled;
  menu.Scrolled.AddListener(&scrolled, &ScrollCount::On);
  ASSERT_NE(menu.VScrollBar, nullptr);
  // Asked for far past the end.
  menu.VScrollBar->SetPosition(40, true);
  ZGlobalPendingEvents().ExecuteAll();
  // 23 entries in two columns make 12 rows. The last page of five starts at row 7, which is entry
  // 14; it shows 14 to 22 and leaves the last cell empty. Taking 23 - 10 = 13 instead would split
  // a row.
  EXPECT_EQ(menu.FirstVisible, 14);
  EXPECT_EQ(scrolled.count, 1);
  // The same place again posts nothing.
  menu.VScrollBar->SetPosition(menu.VScrollBar->Position, true);
  ZGlobalPendingEvents().ExecuteAll();
  // Still the one notice from the first move.
  EXPECT_EQ(scrolled.count, 1);

  ZMenu& empty = Menu({});
  ScrollCount none;
  empty.Scrolled.AddListener(&none, &ScrollCount::On);
  // There is nothing to scroll to, so FirstVisible must stay 0 and no notice may be posted.
  empty.VScrollBar->SetPosition(3, true);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(empty.FirstVisible, 0);
  EXPECT_EQ(none.count, 0) << "an empty menu ignores its scroll bar";
  menu.Cancel();
}

TEST_F(ZMenuFixture, ADescribedItemIsTheBoldTitleOverTheDescription) {
  ZMenu& menu = Menu({});
  // The arguments are title, description, icon and id, in that order; the 5 comes back as the
  // entry's Id.
  menu.AddDescribedItem(ZString("Reset"), ZString("Back to the default"), 93, 5);
  ASSERT_EQ(menu.Count(), 1);
  EXPECT_EQ(menu.ItemAt(0)->Id, 5);
  EXPECT_TRUE(menu.ItemAt(0)->Caption->IsFormatted());
}

namespace {

// The images in the icon cell of an entry's row.
int32_t IconCellImages(const ZMenuItem& item) {
  // Returns -1 if the caption has no parsed row, so a caption that failed to parse is not taken
  // for one without an icon, which gives 0.
  const ZStmlDocument* document = ZContentStml(*item.Caption);
  if (document == nullptr || document->blocks.empty()) return -1;
  const auto* row = dynamic_cast<const ZStmlRow*>(document->blocks.front().get());
  if (row == nullptr || row->cells.empty()) return -1;
  int32_t images = 0;
  // Looks at the paragraphs directly in the first cell and does not enter nested containers.
  for (const auto& block : row->cells.front()->blocks)
    if (const auto* paragraph = dynamic_cast<const ZStmlParagraph*>(block.get()))
      for (const auto& run : paragraph->runs) images += dynamic_cast<const ZStmlImage*>(run->element.get()) != nullptr;
  return images;
}

}  // namespace

TEST_F(ZMenuFixture, AMenuElementReadsEntriesIconsIdsAndSubMenus) {
  // IconCellImages needs parsed captions, so the parser is installed before the first entry is
  // made.
  ZInstallContentStmlParser();
  ZDataNode element;
  // Returns the new node so that a call can hang further entries below it, which is how the
  // sub-menus are described.
  const auto add = [](ZDataNode& parent, const char* text, std::initializer_list<std::pair<const char*, const char*>> keys) {
    ZDataNode* item = parent.AppendSubItem(ZString("item"));
    item->SetAttribute(ZHashedName("text"), ZVariant(ZString::FromCString(text)));
    for (const auto& [key, value] : keys) item->SetAttribute(ZHashedName(key), ZVariant(ZString::FromCString(value)));
    return item;
  };
  add(element, "Plain", {});
  add(element, "Unknown icon", {{"icon", "no such icon"}, {"id", "7"}});
  // Both the key and the icon name are in another case than usual. The entry still has to get its
  // image, so neither lookup may depend on case.
  add(element, "Named icon", {{"ICON", "CheckBoxOn"}});
  ZDataNode* recent = add(element, "Recent", {{"id", "x"}});
  add(*recent, "Song", {{"id", "41"}});
  // Older has a child of its own, so Mix ends up in a menu two levels below the root.
  add(*add(*recent, "Older", {}), "Mix", {{"id", "42"}});
  ZMenu& menu = Menu({});
  // Set before reading, because the sub-menus take their settings while the description is read.
  menu.ItemHeightSetting = 22;
  menu.ReadDescription(element);
  ASSERT_EQ(menu.Count(), 4);
  EXPECT_EQ(menu.ItemAt(0)->Id, 0);
  EXPECT_EQ(menu.ItemAt(1)->Id, 7);
  EXPECT_EQ(menu.ItemAt(3)->Id, 0) << "an id that does not parse takes the default";
  // No "icon": no image; a name the table does not hold: icon 0; a name
  // in another case: that icon.
  EXPECT_EQ(IconCellImages(*menu.ItemAt(0)), 0);
  // A name that is not found still gives an image, that of icon 0; an empty icon cell means the
  // key was absent.
  EXPECT_EQ(IconCellImages(*menu.ItemAt(1)), 1);
  EXPECT_EQ(IconCellImages(*menu.ItemAt(2)), 1);
  ZMenu* sub = menu.ItemAt(3)->SubMenu;
  ASSERT_NE(sub, nullptr);
  // A sub-menu made from the description belongs to its entry, unlike those the other tests assign
  // through SubMenu alone.
  EXPECT_EQ(menu.ItemAt(3)->OwnedSubMenu, sub);
  EXPECT_EQ(sub->ItemHeightSetting, 22) << "the sub-menu takes the menu's settings";
  ASSERT_EQ(sub->Count(), 2);
  EXPECT_EQ(sub->ItemAt(0)->Id, 41);
  ASSERT_NE(sub->ItemAt(1)->SubMenu, nullptr);
  EXPECT_EQ(sub->ItemAt(1)->SubMenu->ItemAt(0)->Id, 42);
  // An entry without children gets no sub-menu, not an empty one.
  EXPECT_EQ(menu.ItemAt(0)->SubMenu, nullptr);
}

TEST_F(ZMenuFixture, ADescriptionNestedTenThousandLevelsIsRefusedNamingTheElement) {
  ZDataNode element;
  ZDataNode* at = &element;
  // A single chain, each node the only child of the one before. Reading it has to stop at a limit
  // with an exception instead of going down all the levels.
  for (int32_t i = 0; i < 10000; ++i) at = at->AppendSubItem(ZString("item"));
  ZMenu& menu = Menu({"Kept"});
  try {
    menu.ReadDescription(element);
    // Reached if the description was accepted; without it the test would pass with no exception
    // thrown.
    ADD_FAILURE() << "no error";
  } catch (const ZException& e) {
    // The message has to name the element, in quotes.
    EXPECT_NE(testsupport::Narrow(e.Message()).find("\"item\""), std::string::npos) << testsupport::Narrow(e.Message());
  }
  // Still a working menu.
  System().onModalLoop = [&](ZControl&) { menu.OnEvent(Key(ZControlEvent::kEnterKey)); };
  // The entry added before the failed reading is still there, and Enter chooses it with its id 1.
  EXPECT_EQ(menu.ShowModal(), 1);
  EXPECT_EQ(menu.ResultId, 1);
}

TEST_F(ZMenuFixture, SeparatorsAreDisabledRuleEntriesAndTheMakerIsInstalled) {
  ZMenu& menu = Menu({});
  menu.AddSeparator();
  // A separator needs an entry above it, so a call on an empty menu adds nothing. Two in a row are
  // not merged, though.
  EXPECT_EQ(menu.Count(), 0) << "none in an empty menu";
  menu.AddItem(ZString("A"), ZString(), -1, 1);
  menu.AddSeparator();
  menu.AddSeparator();
  menu.AddItem(ZString("B"), ZString(), -1, 2);
  ASSERT_EQ(menu.Count(), 4) << "two calls, two separators";
  for (const int32_t i : {1, 2}) {
    const ZMenuItem& rule = *menu.ItemAt(i);
    EXPECT_FALSE(rule.Header.Enabled);
    // Id 0 is also what an entry without an id gets from a description, so it does not mark a
    // separator by itself.
    EXPECT_EQ(rule.Id, 0);
    EXPECT_EQ(rule.SubMenu, nullptr);
    EXPECT_TRUE(rule.Caption->IsFormatted());
    EXPECT_EQ(rule.Caption->alignment, 1) << "left,center";
  }
  // The keys pass over them; Up at the first entry stays.
  menu.Current = 0;
  // Entries 1 and 2 are disabled separators, so Down goes from 0 straight to 3, and Up comes back
  // the same way.
  menu.OnEvent(Key(ZControlEvent::kDownKey));
  EXPECT_EQ(menu.Current, 3);
  menu.OnEvent(Key(ZControlEvent::kUpKey));
  EXPECT_EQ(menu.Current, 0);
  menu.OnEvent(Key(ZControlEvent::kUpKey));
  // There is no wrap to the last entry.
  EXPECT_EQ(menu.Current, 0);

  ASSERT_TRUE(ZPopupMenu::HasMaker());
  std::unique_ptr<ZPopupMenu> made = ZPopupMenu::MakeForControl(*owner_);
  // made owns the menu and offers the general interface; this pointer is for adding entries and
  // sending keys, and is good only as long as made.
  auto* asMenu = dynamic_cast<ZMenu*>(made.get());
  ASSERT_NE(asMenu, nullptr);
  asMenu->AddItem(ZString("Only"), ZString(), -1, 7);
  System().onModalLoop = [&](ZControl&) { asMenu->OnEvent(Key(ZControlEvent::kEnterKey)); };
  // RunModal returns the chosen id itself, here 7, where ShowModal would return 1. A cancelled run
  // gives -1.
  EXPECT_EQ(made->RunModal(), 7);
  EXPECT_EQ(made->ChosenId(), 7);
  EXPECT_EQ(testsupport::Narrow(made->ChosenCaption()), "Only");
  System().onModalLoop = [&](ZControl&) { asMenu->OnEvent(Key(ZControlEvent::kEscapeKey)); };
  EXPECT_EQ(made->RunModal(), -1);
}

TEST_F(ZMenuFixture, AMenuWithChecksASeparatorAndAnArrowColumn) {
  ZMenu& menu = Menu({"Undo", "Redo"});
  menu.AddSeparator();
  menu.AddItem(ZString("Recent files"), ZString(), -1, 3);
  menu.AddItem(ZString("Save"), ZString(), -1, 4);
  ZMenu& sub = Menu({"Song"});
  // The separator takes index 2, so Recent files is entry 3 and Save is entry 4.
  menu.ItemAt(3)->SubMenu = &sub;
  menu.ItemAt(0)->Header.Check = 1;
  menu.ItemAt(4)->Header.Enabled = false;
  // Asks for the column of checks; the Check set on Undo is what appears in it.
  menu.SetItemChecks(true);
  menu.Current = 1;
  // Shown before it is painted, so that its size and its columns are settled; HasSubMenus must be
  // true by then for the arrow column.
  menu.ShowNonModal();
  ASSERT_TRUE(menu.HasSubMenus);
  // Painted as its window paints it: the look decided first, dark entries
  // on the light menu, the disabled one greyed.
  ZBitmap picture = testsupport::SolidBitmap(menu.Width(), menu.Height(), testsupport::kStandardBackground);
  ZDrawerToZBitmap drawer(&picture);
  // The rectangle includes its right and bottom edges, hence the - 1 on both.
  menu.PerformPaintDispatch(drawer, ZRect{0, 0, menu.Width() - 1, menu.Height() - 1});
  testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, "widgets-menu.png", 2);
  // Shown without a modal loop, so the test closes the menu itself.
  menu.Cancel();
}

}  // namespace menu_test
