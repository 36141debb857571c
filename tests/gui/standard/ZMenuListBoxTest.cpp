// The menu-entry list box over synthetic events: what a new list holds,
// clicks on check boxes, paging by the rows in view, Shift ranges, a
// reordering drag and its one entries-moved event, the wheel with Ctrl,
// and the state it keeps (only the control's); then the drop-down menu's
// run over a recording window system: 64-bit identifiers, the activation,
// Escape in a sub-menu and disabled entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/standard/ZDropDownMenu.h"
#include "gui/standard/ZMenuListBox.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace menu_list_box_test {

namespace {

using E = ZControlEvent;

// The list tests hand made-up key and mouse events straight to OnEvent, then compare entry order,
// selection marks and listener counts. Many notices wait in a global queue, so Tick has to run
// before their counts are read; ItemMoving arrives without it. MakeList gives a list an exact
// height in rows, on which the paging results depend. The menu tests put a lambda in place of the
// modal loop, so their keys arrive while ShowModal is still running.
struct Counter : ZEventReceiver {
  void On(ZControlNotice* notice) {
    ++count;
    x = notice->x;
    y = notice->y;
  }
  int32_t count = 0;
  // -1 means that no notice has come yet, since rows count from 0. Later notices overwrite x and
  // y, so they describe the last one.
  int32_t x = -1;
  int32_t y = -1;
};

// Keeps only the last entry reported; the count shows whether there was more than one activation.
struct Activations : ZEventReceiver {
  void On(ZMenuItemNotice* notice) {
    ++count;
    item = notice->item;
  }
  int32_t count = 0;
  ZMenuItem* item = nullptr;
};

// Runs the posted events now. The queue is global, so anything a test leaves in it would otherwise
// wait for a later Tick.
void Tick() { ZGlobalPendingEvents().ExecuteAll(); }

ZControlEvent Key(int32_t code, int32_t type = E::kKeyDown) {
  ZControlEvent event;
  event.type = type;
  event.keyCode = code;
  return event;
}

// A mouse event in the middle of a row, or at a point of it.
ZControlEvent At(const ZMenuListBox& list, int32_t type, int32_t row, uint8_t modifiers = 0) {
  // The rectangle is looked up on each call and belongs to a row, not to an entry: after a drag
  // has reordered the list, row 4 still means the fifth place.
  const ZRect rect = list.GetItemRect(row);
  ZControlEvent event;
  event.type = type;
  event.x = (rect.left + rect.right) / 2;
  event.y = (rect.top + rect.bottom) / 2;
  event.modifiers = modifiers;
  return event;
}

// Writes one digit per entry, so it is readable only for identifiers 0 to 9; 10 would come out as
// ':'.
std::string Order(const ZMenuListBox& list) {
  std::string out;
  for (int32_t i = 0; i < list.Count(); ++i) out += static_cast<char>('0' + list.ItemAt(i)->Id);
  return out;
}

// Writes one character per row, 'x' for selected. It reads the entries' own flags, which are
// separate from the list's Current.
std::string Selection(const ZMenuListBox& list) {
  std::string out;
  for (int32_t i = 0; i < list.Count(); ++i) out += list.ItemAt(i)->Header.Selected ? 'x' : '.';
  return out;
}

}  // namespace

class MenuListBox : public testsupport::StandardControlsFixture {
 protected:
  void TearDown() override {
    // Lists held by the test body are already destroyed here, but the fixture's window is not, so
    // leftover events run before the base class takes its part down.
    Tick();
    StandardControlsFixture::TearDown();
  }
  // Entries "Entry 0" ... with identifiers 0 ...; the client area as
  // high as rows rows (a fraction shows part of one more).
  std::unique_ptr<ZMenuListBox> MakeList(int32_t count, double rows, uint8_t flags = 0) {
    auto list = std::make_unique<ZMenuListBox>(&window, ZString("list"));
    for (int32_t i = 0; i < count; ++i)
      list->AddItem(std::make_unique<ZMenuItem>(ZString::FromCString(("Entry " + std::to_string(i)).c_str()), -1, i,
                                                false));
    // The flags are added to those a new list starts with, so it still owns its entries and keeps
    // one selected.
    list->ListFlags = static_cast<uint8_t>(list->ListFlags | flags);
    // A trial size, used to measure how much height the client area loses. If 200 leaves 196 and a
    // row is 20 high, 3.5 rows need 70, and the second call asks for 200 - 196 + 70 = 74.
    list->SetBounds(0, 0, 200, 200);
    // ItemHeight and ClientRect are read only after this update, and the second SetBounds needs
    // its own update for the same reason.
    list->UpdateVisibleRect();
    const int32_t height = static_cast<int32_t>(rows * list->ItemHeight);
    list->SetBounds(0, 0, 200, 200 - list->ClientRect.Height() + height);
    list->UpdateVisibleRect();
    // Confirms that the height lost was the same at both sizes; otherwise the row counts the tests
    // expect would be off.
    EXPECT_EQ(list->ClientRect.Height(), height);
    // Clears events posted while the list was being set up, so that listeners added later count
    // only what the test does.
    Tick();
    return list;
  }
};

TEST_F(MenuListBox, ANewListOwnsAnEmptyArrayAndKeepsOneSelected) {
  ZMenuListBox list(&window, ZString("list"));
  ASSERT_NE(list.Items, nullptr) << "entries can be added at once";
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ListFlags, ZMenuListBox::kOwnsItems | ZMenuListBox::kAutoSelect);
  EXPECT_FALSE(list.ItemChecks());
  // Nothing list-specific happens without rows.
  list.OnEvent(Key(E::kDownKey));
  // Current is 0 even with no entries, so it does not prove that there is a row to use; Count()
  // has to be checked as well.
  EXPECT_EQ(list.Current, 0);
}

TEST_F(MenuListBox, ACheckBoxClickTogglesOnlyTheCheckAndADoubleClickThereSelects) {
  auto list = MakeList(6, 6);
  list->SetItemChecks(true);
  // The check boxes were switched on after MakeList had finished, so the list is updated again
  // before the box's position is asked for.
  list->UpdateVisibleRect();
  Counter selection, checked;
  list->SelectionChanged.AddListener(&selection, &Counter::On);
  list->CheckChanged.AddListener(&checked, &Counter::On);
  const ZRect box = list->CheckBoxRect(list->GetItemRect(2));
  // One event is reused with only its type changed, so the press, the release and the double click
  // all hit the same point.
  ZControlEvent press;
  press.type = E::kLeftDown;
  press.x = (box.left + box.right) / 2;
  press.y = (box.top + box.bottom) / 2;
  list->OnEvent(press);
  Tick();
  EXPECT_EQ(list->ItemAt(2)->Header.Check, 1);
  EXPECT_EQ(list->Current, 0) << "the check box is no row choice";
  EXPECT_EQ(selection.count, 0);
  EXPECT_EQ(checked.count, 1);
  press.type = E::kLeftUp;
  list->OnEvent(press);
  press.type = E::kLeftDoubleClick;
  list->OnEvent(press);
  Tick();
  // A second toggle would have brought the check back to 0. The single selection notice comes from
  // Current going from 0 to 2.
  EXPECT_EQ(list->ItemAt(2)->Header.Check, 1) << "a double click only selects";
  EXPECT_EQ(list->Current, 2);
  EXPECT_EQ(selection.count, 1);
  EXPECT_EQ(checked.count, 1);
}

TEST_F(MenuListBox, PageDownMovesByTheEntriesInView) {
  struct Case {
    double rows;
    int32_t fully, visible, afterPageDown;
  };
  // With 3.5 rows, three entries fit fully and a fourth shows in part. Page Down goes from 0 to 4,
  // not 3, so the step follows VisibleCount and not FullyVisibleCount.
  for (const Case& c : {Case{3, 3, 3, 3}, Case{3.5, 3, 4, 4}}) {
    SCOPED_TRACE(c.rows);
    auto list = MakeList(12, c.rows);
    EXPECT_EQ(list->FullyVisibleCount, c.fully);
    EXPECT_EQ(list->VisibleCount, c.visible);
    list->OnEvent(Key(E::kPageDownKey));
    EXPECT_EQ(list->Current, c.afterPageDown);
    EXPECT_EQ(list->OnEvent(Key(E::kPageDownKey, E::kKeyUp)), 1) << "its key-up consumed";
    list->OnEvent(Key(E::kPageUpKey));
    EXPECT_EQ(list->Current, 0);
  }
}

TEST_F(MenuListBox, ShiftClickSelectsTheRangeFromTheAnchor) {
  auto list = MakeList(8, 8, ZMenuListBox::kMultiSelect);
  list->OnEvent(At(*list, E::kLeftDown, 2));
  list->OnEvent(At(*list, E::kLeftUp, 2));
  // Both ends belong to the range: rows 2 to 6 give five marks. The anchor stays where the plain
  // click put it, while Current moves to the clicked row.
  list->OnEvent(At(*list, E::kLeftDown, 6, E::kShiftKey));
  Tick();
  EXPECT_EQ(Selection(*list), "..xxxxx.");
  EXPECT_EQ(list->Anchor, 2);
  EXPECT_EQ(list->Current, 6);
}

TEST_F(MenuListBox, DraggingRowOneOntoRowFourPostsOneEntriesMovedEvent) {
  auto list = MakeList(6, 6, ZMenuListBox::kItemMovable);
  Counter moving, moved;
  list->ItemMoving.AddListener(&moving, &Counter::On);
  list->ItemsMoved.AddListener(&moved, &Counter::On);
  list->OnEvent(At(*list, E::kLeftDown, 1));
  // The pointer crosses one row at a time, and the entry moves with each step: 012345, 021345,
  // 023145, 023415.
  for (int32_t row = 2; row <= 4; ++row) list->OnEvent(At(*list, E::kMove, row));
  EXPECT_EQ(Order(*list), "023415");
  EXPECT_EQ(moving.count, 3) << "every step, at once";
  // Without running the queue first, a count of 0 could just mean that the event was still
  // waiting.
  Tick();
  EXPECT_EQ(moved.count, 0) << "only when the drag ends";
  list->OnEvent(At(*list, E::kLeftUp, 4));
  Tick();
  EXPECT_EQ(moved.count, 1);
  // The event carries the row where the drag began in x and the row where it ended in y, however
  // many steps lay between.
  EXPECT_EQ(moved.x, 1);
  EXPECT_EQ(moved.y, 4);
  EXPECT_EQ(list->Current, 4);
}

TEST_F(MenuListBox, TheWheelWithCtrlIsNotTheListsAndPlainTurnsMoveTheRow) {
  auto list = MakeList(6, 6);
  ZControlEvent wheel = At(*list, E::kWheel, 0, E::kControlKey);
  wheel.value = -120;
  EXPECT_EQ(list->OnEvent(wheel), 0) << "not handled: a zoom or a parent may take it";
  EXPECT_EQ(list->Current, 0);
  wheel.modifiers = 0;
  // A turn of -240 moves two rows down, so each 120 counts as one row and a negative value goes
  // towards the end.
  wheel.value = -240;
  EXPECT_EQ(list->OnEvent(wheel), 1);
  EXPECT_EQ(list->Current, 2);
}

TEST_F(MenuListBox, ItsStateIsTheControlsAndLoadingClearsChecksAndSelection) {
  auto list = MakeList(4, 4, ZMenuListBox::kMultiSelect);
  list->SetItemChecks(true);
  list->ItemAt(1)->Header.Check = 1;
  list->ItemAt(2)->Header.Selected = true;
  list->Current = 2;
  ZDataNode saved;
  list->SaveState(saved);
  EXPECT_FALSE(saved.HasAttribute(ZHashedName("selected"))) << "entries are their owner's to rebuild";
  ZSubItemIterator items;
  items.Start(saved, ZString("item"));
  // The saved node has no "item" children either, so it holds nothing from which checks or
  // selection could be restored.
  EXPECT_FALSE(items.Next());
  // The list still has its four entries, and loading resets the check on entry 1 and the selection
  // on entry 2.
  list->LoadState(saved);
  for (int32_t i = 0; i < list->Count(); ++i) {
    EXPECT_EQ(list->ItemAt(i)->Header.Check, 0);
    EXPECT_FALSE(list->ItemAt(i)->Header.Selected);
  }
}

TEST_F(MenuListBox, ACopyTakesTheSettingsButNoEntriesChildrenOrListeners) {
  ZContentListBox source(&window, ZString("source"));
  source.ItemHeightSetting = 22;
  source.MinVisibleRows = 5;
  source.SetItemChecks(true);
  source.ColumnCount = 3;
  source.ListFlags = static_cast<uint8_t>(source.ListFlags | ZContentListBox::kMultiSelect);
  source.Caption = ZString("Sources");
  source.HelpText = ZString("Pick the sources");
  source.MinimalClientSize = ZSize{120, 40};
  source.AddItem(std::make_unique<ZListItem>(ZControlContentRef::FromString(ZString("One"), 24)));
  // Connected to the source's events only to show below that the copy does not take the
  // connections over.
  Counter listener;
  source.SelectionChanged.AddListener(&listener, &Counter::On);
  source.CheckChanged.AddListener(&listener, &Counter::On);

  ZContentListBox copy(source);
  EXPECT_EQ(copy.Name(), source.Name());
  EXPECT_EQ(copy.Parent(), &window) << "beside its source";
  EXPECT_EQ(copy.ItemHeightSetting, 22);
  EXPECT_EQ(copy.MinVisibleRows, 5);
  EXPECT_TRUE(copy.ItemChecks());
  EXPECT_EQ(copy.ColumnCount, 3);
  EXPECT_TRUE(copy.MultiSelect());
  EXPECT_EQ(copy.Caption, ZString("Sources"));
  EXPECT_EQ(copy.HelpText, ZString("Pick the sources"));
  EXPECT_EQ(copy.MinimalClientSize, source.MinimalClientSize);
  EXPECT_EQ(copy.ControlType, source.ControlType);
  ASSERT_NE(copy.Items, nullptr);
  EXPECT_EQ(copy.Count(), 0) << "settings, not entries";
  ASSERT_NE(copy.VScrollBar, nullptr);
  EXPECT_NE(copy.VScrollBar, source.VScrollBar) << "a scroll bar of its own";
  EXPECT_EQ(copy.VScrollBar->Parent(), &copy);
  // The copy builds its own inner controls, so the number matches the source while the scroll bar
  // is a different object with the copy as its parent.
  EXPECT_EQ(copy.Children().size(), source.Children().size());
  // The return value tells whether anyone is listening: false for the copy, true for the source.
  EXPECT_FALSE(copy.PostSelectionChanged()) << "no listener copied";
  EXPECT_TRUE(source.PostSelectionChanged());
  // The source has just posted an event. It runs here, while the source and the listener are still
  // in scope; left to TearDown, it would run after both were gone.
  Tick();
}

// The drop-down menu's run, the user acting inside the modal loop.
class DropDownMenuRun : public testsupport::StandardControlsFixture {
 protected:
  void SetUp() override {
    StandardControlsFixture::SetUp();
    // The font fixture points TMPDIR at a folder it does not make.
    if (const char* tmp = std::getenv("TMPDIR")) std::filesystem::create_directories(tmp);
    // The recorded window system has to exist first, because the reference control is created
    // under its root.
    windows_ = std::make_unique<testsupport::RecordedWindowsScope>();
    reference_ = std::make_unique<ZControl>(windows_->Root());
    reference_->CreateWindow(nullptr, ZString("reference"), 1, {100, 100}, {300, 200}, false);
    reference_->SetStyle(&style);
  }
  void TearDown() override {
    // Posted events run while the menus are still alive. Then things go in reverse order of
    // creation: the menus, the reference control they were built on, and last the window system.
    Tick();
    menus_.clear();
    reference_.reset();
    windows_.reset();
  }
  ZDropDownMenu& Menu(std::initializer_list<int64_t> ids) {
    // The fixture owns the menu. Adding another moves only the unique_ptrs, so references returned
    // earlier stay valid, which tests with two menus rely on.
    menus_.push_back(std::make_unique<ZDropDownMenu>(*reference_, ZString("menu")));
    ZDropDownMenu& menu = *menus_.back();
    menu.SetStyle(&style);
    for (int64_t id : ids) menu.AddItem(ZString("Entry"), ZString(), -1, id);
    return menu;
  }
  std::unique_ptr<testsupport::RecordedWindowsScope> windows_;
  std::unique_ptr<ZControl> reference_;
  std::vector<std::unique_ptr<ZDropDownMenu>> menus_;
};

TEST_F(DropDownMenuRun, AChosenSixtyFourBitIdentifierSurvivesAndTheEntryFiresOnce) {
  // This is 8589934597, the number given as text further down. Cut to 32 bits it would become 5,
  // so a loss of the upper half would show.
  constexpr int64_t kBig = (int64_t{1} << 33) + 5;
  ZDropDownMenu& menu = Menu({1, kBig});
  Activations fired;
  menu.ItemAt(1)->Activated.AddListener(&fired, &Activations::On);
  // Runs inside ShowModal in place of the user: Down goes from entry 0 to entry 1, and Enter
  // chooses it and ends the run.
  windows_->System().onModalLoop = [&](ZControl&) {
    menu.OnEvent(Key(E::kDownKey));
    menu.OnEvent(Key(E::kEnterKey));
  };
  EXPECT_EQ(menu.ShowModal(), 1);
  EXPECT_EQ(menu.ResultId, kBig);
  EXPECT_EQ(menu.ChosenItem, menu.ItemAt(1));
  Tick();
  // Counted after the queue has run, so a second posted activation would be noticed too.
  EXPECT_EQ(fired.count, 1);
  EXPECT_EQ(fired.item, menu.ItemAt(1));

  // A description's identifier keeps its 64 bits too.
  ZDataNode element;
  ZDataNode* item = element.AppendSubItem(ZString("item"));
  item->SetAttribute(ZHashedName("text"), ZVariant(ZString("Far")));
  item->SetAttribute(ZHashedName("id"), ZVariant(ZString("8589934597")));
  ZDropDownMenu& read = Menu({});
  read.ReadDescription(element);
  ASSERT_EQ(read.Count(), 1);
  EXPECT_EQ(read.ItemAt(0)->Id, kBig);
}

TEST_F(DropDownMenuRun, ASubMenuReadFromADescriptionIsACopyOfItsMenusSettings) {
  ZDropDownMenu& menu = Menu({});
  menu.ItemHeightSetting = 22;
  menu.SetColumnCount(2);
  menu.Caption = ZString("Tools");
  menu.ArrowWidth = 16;
  Counter listener;
  menu.ItemActivated.AddListener(&listener, &Counter::On);
  ZDataNode element;
  ZDataNode* parent = element.AppendSubItem(ZString("item"));
  parent->SetAttribute(ZHashedName("text"), ZVariant(ZString("More")));
  // The nested item is what gives the outer entry a sub-menu.
  parent->AppendSubItem(ZString("item"))->SetAttribute(ZHashedName("text"), ZVariant(ZString("Inner")));
  // The settings above have to be in place before this call, since the sub-menu takes them over
  // while the description is read.
  menu.ReadDescription(element);
  ASSERT_EQ(menu.Count(), 1);
  ZMenu* sub = menu.ItemAt(0)->SubMenu;
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->ItemHeightSetting, 22);
  // ColumnCount is a field in one base class and a method in the other, so each needs its
  // qualifier. Both have to report the number set through SetColumnCount.
  EXPECT_EQ(sub->ZMenuListBox::ColumnCount, 2);
  EXPECT_EQ(sub->ZPopupMenu::ColumnCount(), 2);
  EXPECT_EQ(sub->Caption, ZString("Tools"));
  EXPECT_EQ(sub->ArrowWidth, 16);
  EXPECT_EQ(sub->ControlType, ZMenu::kMenuType);
  ASSERT_EQ(sub->Count(), 1) << "its own entries only";
  EXPECT_NE(sub->CloseButton, nullptr);
  EXPECT_NE(sub->CloseButton, menu.CloseButton);
  EXPECT_FALSE(sub->PostItemActivated()) << "no listener copied";
}

TEST_F(DropDownMenuRun, EscapeInASubMenuEndsTheChainAndADisabledEntryDoesNothing) {
  ZDropDownMenu& root = Menu({1, 2, 3});
  ZDropDownMenu& sub = Menu({10, 11});
  // The entry only points to the sub-menu; the fixture keeps owning it.
  root.ItemAt(0)->SubMenu = &sub;
  root.ItemAt(1)->Header.Enabled = false;
  windows_->System().onModalLoop = [&](ZControl&) {
    // Enter on the disabled entry (made current by hand: keys skip it).
    root.Current = 1;
    root.OnEvent(Key(E::kEnterKey));
    EXPECT_EQ(root.ModalResult, 0) << "the run goes on";
    // Right opens the sub-menu of the current entry, so the row goes back to entry 0 first.
    root.Current = 0;
    root.OnEvent(Key(E::kRightKey));
    // A failed ASSERT here leaves only the lambda, not the test, so the checks after ShowModal
    // still run.
    ASSERT_EQ(root.OpenSubMenu, &sub);
    sub.OnEvent(Key(E::kLeftKey));
    EXPECT_EQ(root.OpenSubMenu, nullptr) << "Left closes only the sub-menu";
    root.OnEvent(Key(E::kRightKey));
    ASSERT_EQ(root.OpenSubMenu, &sub);
    // The key goes to the sub-menu, yet it is the root's ShowModal that returns.
    sub.OnEvent(Key(E::kEscapeKey));
  };
  // 2 stands for a cancelled run, where a chosen entry gives 1. ResultId is then -1 and no entry
  // is recorded as chosen.
  EXPECT_EQ(root.ShowModal(), 2);
  EXPECT_EQ(root.ResultId, -1);
  EXPECT_EQ(root.ChosenItem, nullptr);
  EXPECT_EQ(root.OpenSubMenu, nullptr);
}

}  // namespace menu_list_box_test
