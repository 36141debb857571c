// The list box over the textured style with the built-in sheet: its rows
// and columns laid out from the client area, its painting against a
// golden, its state saved and restored by caption through a state file,
// its element, and its mouse, wheel and keys over synthetic events.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZControlDrawer.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZTypeRegistry.h"
#include "gui/widgets/ZListBox.h"
#include "gui/widgets/ZTreeControl.h"
#include "settings/ZSettingsNode.h"
#include "system/ZPlatformText.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZNodeKeys.h"
#include "tests/support/ZGoldenImage.h"

namespace list_box_test {

namespace {

class Counter : public ZEventReceiver {
 public:
  void On(ZControlNotice* notice) {
    ++count;
    origin = notice->x;
    target = notice->y;
  }
  int count = 0;
  int32_t origin = -1;
  int32_t target = -1;
};

std::unique_ptr<ZListItem> Item(const char* caption) {
  return std::make_unique<ZListItem>(ZControlContentRef::FromString(ZString::FromCString(caption), 24));
}

ZString Caption(const ZContentListBox& list, int32_t index) { return list.ItemAt(index)->Caption.GetText(); }

std::string Order(const ZContentListBox& list) {
  std::string out;
  for (int32_t i = 0; i < list.Count(); ++i) out += testsupport::Narrow(Caption(list, i)).back();
  return out;
}

std::string Selection(const ZContentListBox& list) {
  std::string out;
  for (int32_t i = 0; i < list.Count(); ++i) out += list.ItemAt(i)->Header.Selected ? 'x' : '.';
  return out;
}

}  // namespace

class ZListBoxFixture : public testsupport::StandardControlsFixture {
 protected:
  // A list of items "Item 0" ... at the window's origin, laid out with a
  // client area of the given size.
  std::unique_ptr<ZContentListBox> MakeList(int32_t count, int32_t clientWidth, int32_t clientHeight) {
    auto list = std::make_unique<ZContentListBox>(&window, ZString("list"));
    for (int32_t i = 0; i < count; ++i) list->AddItem(Item(("Item " + std::to_string(i)).c_str()));
    SetClientSize(*list, clientWidth, clientHeight);
    return list;
  }
  // Bounds whose client area (beside a scroll bar that may show) has the
  // size.
  static void SetClientSize(ZContentListBox& list, int32_t width, int32_t height) {
    list.SetBounds(0, 0, width, height);
    list.UpdateVisibleRect();
    list.SetBounds(0, 0, 2 * width - list.ClientRect.Width(), 2 * height - list.ClientRect.Height());
    list.UpdateVisibleRect();
    ASSERT_EQ(list.ClientRect.Width(), width);
    ASSERT_EQ(list.ClientRect.Height(), height);
  }
  static ZControlEvent At(const ZContentListBox& list, int32_t type, int32_t index, uint8_t modifiers = 0) {
    const ZRect row = list.GetItemRect(index);
    ZControlEvent event;
    event.type = type;
    event.x = (row.left + row.right) / 2 + 8;
    event.y = (row.top + row.bottom) / 2;
    event.modifiers = modifiers;
    return event;
  }
  static ZControlEvent Key(int32_t code, uint8_t modifiers = 0) {
    ZControlEvent event;
    event.type = ZControlEvent::kKeyDown;
    event.keyCode = code;
    event.modifiers = modifiers;
    return event;
  }
  static void Tick() { ZGlobalPendingEvents().ExecuteAll(); }
};

TEST_F(ZListBoxFixture, AnEmptyListPaintsNothingHitsNothingAndSavesNoSelection) {
  ZContentListBox list(&window, ZString("list"));
  list.Current = 5;
  list.SetBounds(0, 0, 120, 60);
  list.UpdateVisibleRect();
  EXPECT_EQ(list.Current, 5) << "without an item array nothing is clamped";
  list.Items = std::make_unique<ZPointerArray<ZListItem>>();
  list.RecalcLayout();
  EXPECT_EQ(list.Current, 0);
  EXPECT_EQ(list.ItemAtPoint(ZPoint{10, 10}), -1);
  ZControl plain(&window);
  plain.ControlType = list.ControlType;
  plain.SetBounds(0, 0, 120, 60);
  plain.UpdateVisibleRect();
  const ZBitmap a = Painted(list), b = Painted(plain);
  int32_t differing = 0;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x) differing += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
  EXPECT_EQ(differing, 0);
  ZDataNode state;
  list.SaveState(state);
  EXPECT_FALSE(state.HasAttribute(ZHashedName("selected")));
}

TEST_F(ZListBoxFixture, RowsAndColumnsFollowTheClientArea) {
  auto list = MakeList(20, 200, 10);
  const int32_t h = list->ItemHeight;
  ASSERT_GT(h, 0);
  struct Case {
    int32_t columns, height, visible, fully;
  };
  for (const Case& c : {Case{1, 3 * h, 3, 3}, Case{1, 3 * h + 1, 4, 3}, Case{2, 2 * h, 4, 4}, Case{2, 2 * h + 1, 6, 4}}) {
    list->ColumnCount = c.columns;
    SetClientSize(*list, 200, c.height);
    EXPECT_EQ(list->VisibleCount, c.visible) << c.columns << " columns, height " << c.height;
    EXPECT_EQ(list->FullyVisibleCount, c.fully) << c.columns << " columns, height " << c.height;
    EXPECT_EQ(list->ColumnWidth, 200 / c.columns);
  }
  // Clicks beside the columns land in the outer ones.
  list->ColumnCount = 2;
  SetClientSize(*list, 200, 2 * h);
  const ZRect client = list->ClientRect;
  EXPECT_EQ(list->ItemAtPoint(ZPoint{client.left - 3, client.top + 1}), 0);
  EXPECT_EQ(list->ItemAtPoint(ZPoint{client.right + 30, client.top + h + 1}), 3);
  EXPECT_EQ(list->ItemAtPoint(ZPoint{client.left + 1, client.top - 1}), -1);
}

TEST_F(ZListBoxFixture, ComputedColumnsFitTheWidestCaptionAndNeverOutnumberTheItems) {
  // Captions of exactly 80 pixels: a blank mask with the content's 2-pixel
  // borders.
  ZAlphaMask mask;
  mask.SetSize(76, 8);
  mask.Fill(0);
  for (const int32_t count : {8, 3, 1}) {
    ZContentListBox list(&window, ZString("list"));
    for (int32_t i = 0; i < count; ++i)
      list.AddItem(std::make_unique<ZListItem>(ZControlContentRef::FromMask(&mask, 0, 1)));
    list.SetListFlag(ZContentListBox::kComputeColumnCount, true);
    SetClientSize(list, 410, 100);
    ZControlDrawer measure(nullptr, ZPoint{0, 0});
    measure.control = &list;
    measure.style = list.GetStyle();
    int32_t width = 0, height = 0;
    list.ItemAt(0)->Caption->GetSize(list.ItemAt(0)->Caption, measure, width, height);
    ASSERT_EQ(width, 80);
    EXPECT_EQ(list.ColumnCount, std::min(count, 4)) << count << " items";
  }
}

TEST_F(ZListBoxFixture, EnabledOnlyMovesTheCurrentItemToAnEnabledOneOrTheLast) {
  auto list = MakeList(6, 200, 100);
  list->SetListFlag(ZContentListBox::kEnabledOnly, true);
  list->ItemAt(2)->Header.Enabled = false;
  list->Current = 2;
  list->RecalcLayout();
  EXPECT_EQ(list->Current, 3);
  for (int32_t i = 3; i < 6; ++i) list->ItemAt(i)->Header.Enabled = false;
  list->Current = 2;
  list->RecalcLayout();
  EXPECT_EQ(list->Current, 5);
}

TEST_F(ZListBoxFixture, AThreeColumnListWithChecksSelectionAndADisabledItem) {
  ZContentListBox list(&window, ZString("list"));
  const char* captions[] = {"Left", "Right", "Centre", "Surround", "Height", "Depth", "Width", "Mono"};
  for (const char* c : captions) list.AddItem(Item(c));
  list.SetListFlag(ZContentListBox::kMultiSelect, true);
  list.SetItemChecks(true);
  list.ColumnCount = 3;
  for (int32_t i = 0; i < list.Count(); ++i) list.ItemAt(i)->Header.HasCheckBox = i != 7;
  list.ItemAt(0)->Header.Check = 1;
  list.ItemAt(4)->Header.Check = 1;
  list.ItemAt(5)->Header.Check = 2;
  list.ItemAt(1)->Header.Selected = true;
  list.ItemAt(2)->Header.Selected = true;
  list.ItemAt(6)->Header.Enabled = false;
  list.Current = 2;
  list.SetBounds(0, 0, 300, 80);
  list.UpdateVisibleRect();
  testsupport::ExpectMatchesGolden(Painted(list), SOLMERION_GOLDEN_DIR, "widgets-listbox-columns.png", 2);
}

TEST_F(ZListBoxFixture, StateIsSavedAndRestoredByCaptionThroughAStateFile) {
  // The font fixture points TMPDIR at a folder it does not make.
  if (const char* tmp = std::getenv("TMPDIR")) std::filesystem::create_directories(tmp);
  testsupport::TempFolder folder;
  const ZString path = zplatform::FromUtf8(folder.Path("list.state"));
  {
    auto list = MakeList(0, 100, 60);
    for (const char* c : {"Alpha", "Beta", "Gamma", "Delta"}) list->AddItem(Item(c));
    list->SetListFlag(ZContentListBox::kMultiSelect, true);
    list->SetItemChecks(true);
    for (int32_t i = 0; i < 4; ++i) list->ItemAt(i)->Header.HasCheckBox = true;
    list->ItemAt(1)->Header.Check = 1;
    list->ItemAt(3)->Header.Check = 2;
    list->ItemAt(2)->Header.Selected = true;
    list->Current = 2;
    ZDataNode state;
    EXPECT_TRUE(list->SaveState(state));
    state.SaveToFile(path, false);
  }
  ZDataNode loaded;
  loaded.LoadFromFile(path);
  // Another order, other case and accents; an item the state never named.
  auto list = MakeList(0, 100, 60);
  for (const char* c : {"DELTA", "G", "Epsilon", "beta", "Alpha"}) list->AddItem(Item(c));
  list->ItemAt(1)->Caption = ZControlContentRef::FromString(ZString(std::u16string(u"G\u00e1mma")), 24);
  list->SetListFlag(ZContentListBox::kMultiSelect, true);
  list->SetItemChecks(true);
  for (int32_t i = 0; i < 5; ++i) list->ItemAt(i)->Header.HasCheckBox = true;
  list->ItemAt(2)->Header.Check = 1;
  list->LoadState(loaded);
  EXPECT_EQ(list->Current, 1);
  EXPECT_EQ(Selection(*list), ".x...");
  const uint8_t checks[] = {2, 0, 0, 1, 0};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(list->ItemAt(i)->Header.Check, checks[i]) << i;
}

TEST_F(ZListBoxFixture, LoadingMatchesTheFirstCaptionAndKeepsChecksInRange) {
  auto list = MakeList(0, 100, 60);
  for (const char* c : {"Same", "Same", "Plain", "Wide"}) list->AddItem(Item(c));
  list->SetListFlag(ZContentListBox::kMultiSelect, true);
  list->SetItemChecks(true);
  list->ItemAt(0)->Header.HasCheckBox = true;
  list->ItemAt(1)->Header.HasCheckBox = true;
  list->ItemAt(3)->Header.HasCheckBox = true;
  list->ItemAt(2)->Header.Check = 1;
  ZDataNode state;
  auto item = [&](const char* id, int32_t check, int32_t selected) {
    ZDataNode* child = state.AppendSubItem(ZString("item"));
    child->SetAttribute(ZHashedName("id"), ZVariant(ZString(id)));
    child->SetAttribute(ZHashedName("check"), ZVariant(check));
    child->SetAttribute(ZHashedName("selected"), ZVariant(selected));
  };
  item("same", 1, 1);
  item("Plain", 1, 0);   // no check box: stays unchecked
  item("Wide", 7, 0);    // no such check state: unchecked
  item("Nowhere", 1, 1);  // names nothing: skipped
  list->LoadState(state);
  EXPECT_EQ(Selection(*list), "x...");
  const uint8_t checks[] = {1, 0, 0, 0};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(list->ItemAt(i)->Header.Check, checks[i]) << i;
}

TEST_F(ZListBoxFixture, TheElementReadsItsItemsThenSelectedAndCheckboxes) {
  ZDataNode element;
  element.SetAttribute(ZHashedName("selected"), ZVariant(int32_t{2}));
  element.SetAttribute(ZHashedName("checkboxes"), ZVariant(true));
  element.SetAttribute(ZHashedName("columncount"), ZVariant(int32_t{2}));
  for (const char* c : {"One", "Two", "Three"})
    element.AppendSubItem(ZString("item"))->SetAttribute(ZHashedName("text"), ZVariant(ZString(c)));
  const ZElementCreator* creator = ZTypeRegistry::Ensure().FindElement(ZString("listbox"));
  ASSERT_NE(creator, nullptr);
  creator->Create(window, element, false);
  auto* list = dynamic_cast<ZContentListBox*>(window.Children().back());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(testsupport::Narrow(Caption(*list, 2)), "Three");
  EXPECT_TRUE(list->ItemAt(0)->Header.Enabled && list->ItemAt(0)->Header.HasCheckBox);
  EXPECT_EQ(list->Current, 2);
  EXPECT_TRUE(list->ItemChecks());
  EXPECT_EQ(list->ColumnCount, 2);
}

TEST_F(ZListBoxFixture, ItemKeysAndASelectedOutsideTheItemsAreReadAsUsersExpect) {
  struct Case {
    const char* selected;
    int32_t current;
  };
  for (const Case& c : {Case{"5", 0}, Case{"-1", 0}, Case{"1", 1}}) {
    ZDataNode element;
    element.SetAttribute(ZHashedName("selected"), ZVariant(ZString(c.selected)));
    ZDataNode* a = element.AppendSubItem(ZString("item"));
    a->SetAttribute(ZHashedName("text"), ZVariant(ZString("A")));
    a->SetAttribute(ZHashedName("check"), ZVariant(int32_t{1}));
    a->SetAttribute(ZHashedName("Enabled"), ZVariant(false));
    ZDataNode* b = element.AppendSubItem(ZString("item"));
    b->SetAttribute(ZHashedName("text"), ZVariant(ZString("B")));
    b->SetAttribute(ZHashedName("check"), ZVariant(int32_t{9}));
    b->SetAttribute(ZHashedName("hascheckbox"), ZVariant(false));
    b->SetAttribute(ZHashedName("selected"), ZVariant(true));
    element.AppendSubItem(ZString("item"))->SetAttribute(ZHashedName("text"), ZVariant(ZString("C")));
    ZContentListBox list(&window, ZString("list"));
    list.ReadDescription(element);
    ASSERT_EQ(list.Count(), 3) << c.selected;
    EXPECT_EQ(list.Current, c.current) << c.selected;
    EXPECT_EQ(list.ItemAt(0)->Header.Check, 1);
    EXPECT_FALSE(list.ItemAt(0)->Header.Enabled) << "keys in any case";
    EXPECT_EQ(list.ItemAt(1)->Header.Check, 0) << "a check the field cannot show";
    EXPECT_FALSE(list.ItemAt(1)->Header.HasCheckBox);
    EXPECT_TRUE(list.ItemAt(1)->Header.Selected);
    EXPECT_TRUE(list.ItemAt(2)->Header.Enabled && list.ItemAt(2)->Header.HasCheckBox) << "the defaults";
  }
}

TEST_F(ZListBoxFixture, ATreeNestedTenThousandLevelsIsRefusedNamingTheElement) {
  ZDataNode element;
  ZDataNode* at = &element;
  for (int32_t i = 0; i < 10000; ++i) at = at->AppendSubItem(ZString("item"));
  ZTreeControl tree(&window, ZString("tree"));
  try {
    tree.ReadDescription(element);
    ADD_FAILURE() << "no error";
  } catch (const ZException& e) {
    EXPECT_NE(testsupport::Narrow(e.Message()).find("\"item\""), std::string::npos);
  }
  // Sixty levels are a tree like any other.
  ZDataNode fine;
  at = &fine;
  for (int32_t i = 0; i < 60; ++i) at = at->AppendSubItem(ZString("item"));
  tree.ReadDescription(fine);
  ASSERT_NE(tree.Root, nullptr);
  EXPECT_EQ(tree.Root->Children.size(), 1u);
}

TEST_F(ZListBoxFixture, MouseWheelAndKeys) {
  using E = ZControlEvent;
  struct Case {
    const char* name;
    uint8_t flags;
    void (*run)(ZContentListBox& list, Counter& selection, Counter& moving, Counter& moved);
  };
  const Case cases[] = {
      {"a click on the current item posts nothing", 0,
       [](ZContentListBox& list, Counter& selection, Counter&, Counter&) {
         list.OnEvent(At(list, E::kLeftDown, 0));
         list.OnEvent(At(list, E::kLeftUp, 0));
         Tick();
         EXPECT_EQ(selection.count, 0);
         list.OnEvent(At(list, E::kLeftDown, 3));
         Tick();
         EXPECT_EQ(selection.count, 1);
         EXPECT_EQ(list.Current, 3);
       }},
      {"Ctrl+A then a plain click selects nothing until the next layout", ZContentListBox::kMultiSelect,
       [](ZContentListBox& list, Counter&, Counter&, Counter&) {
         EXPECT_EQ(Selection(list), "x.........") << "AutoSelect at the first layout";
         list.OnEvent(Key('A', E::kControlKey));
         EXPECT_EQ(Selection(list), "xxxxxxxxxx");
         list.OnEvent(At(list, E::kLeftDown, 0));
         EXPECT_EQ(Selection(list), "..........");
         list.RecalcLayout();
         EXPECT_EQ(Selection(list), "x.........");
       }},
      {"Shift ranges replace each other around the anchor", ZContentListBox::kMultiSelect,
       [](ZContentListBox& list, Counter&, Counter&, Counter&) {
         list.OnEvent(At(list, E::kLeftDown, 4));
         list.OnEvent(At(list, E::kLeftDown, 7, E::kShiftKey));
         EXPECT_EQ(Selection(list), "....xxxx..");
         list.OnEvent(At(list, E::kLeftDown, 1, E::kShiftKey));
         EXPECT_EQ(Selection(list), ".xxxx.....");
         EXPECT_EQ(list.Anchor, 4);
         EXPECT_EQ(list.Current, 1);
         list.OnEvent(At(list, E::kLeftDown, 6, E::kControlKey));
         EXPECT_EQ(Selection(list), ".xxxx.x...");
       }},
      {"a block dragged past the end stops there in order",
       ZContentListBox::kMultiSelect | ZContentListBox::kItemMovable,
       [](ZContentListBox& list, Counter& selection, Counter& moving, Counter& moved) {
         list.SetItemSelected(0, false, false);
         for (int32_t i = 5; i <= 7; ++i) list.SetItemSelected(i, true, false);
         list.SelectItem(2, false);
         list.MousePressed = true;  // the press that grabbed the block
         list.OnEvent(At(list, E::kMove, 7));
         EXPECT_EQ(Order(list), "0123489567");
         EXPECT_EQ(moving.count, 1) << "delivered at once";
         EXPECT_EQ(moving.origin, 2);
         EXPECT_EQ(moving.target, 7);
         Tick();
         EXPECT_EQ(moved.count, 0);
         selection.count = 0;
         list.OnEvent(At(list, E::kLeftUp, 7));
         Tick();
         EXPECT_EQ(moved.count, 1);
         EXPECT_EQ(selection.count, 1);
         EXPECT_EQ(list.DragOrigin, -1);
       }},
      {"the wheel at the first item towards the top does nothing", 0,
       [](ZContentListBox& list, Counter& selection, Counter&, Counter&) {
         ZControlEvent wheel = At(list, E::kWheel, 0);
         wheel.value = 120;
         EXPECT_EQ(list.OnEvent(wheel), 1);
         wheel.value = -240;
         list.OnEvent(wheel);
         EXPECT_EQ(list.Current, 2);
         wheel.value = 30;
         list.OnEvent(wheel);
         EXPECT_EQ(list.Current, 1);
         list.Current = 0;
         Tick();
         selection.count = 0;
         wheel.value = 120;
         list.OnEvent(wheel);
         Tick();
         EXPECT_EQ(list.Current, 0);
         EXPECT_EQ(selection.count, 0);
       }},
      {"Left and Right are consumed in one column", 0,
       [](ZContentListBox& list, Counter&, Counter&, Counter&) {
         list.Current = 4;
         EXPECT_EQ(list.OnEvent(Key(E::kLeftKey)), 1);
         EXPECT_EQ(list.OnEvent(Key(E::kRightKey)), 1);
         EXPECT_EQ(list.Current, 4);
         list.OnEvent(Key(E::kDownKey));
         EXPECT_EQ(list.Current, 5);
         list.OnEvent(Key(35));  // End
         EXPECT_EQ(list.Current, 9);
         list.OnEvent(Key(36));  // Home
         EXPECT_EQ(list.Current, 0);
       }},
      {"a double click then a drag does not reorder", ZContentListBox::kItemMovable,
       [](ZContentListBox& list, Counter&, Counter& moving, Counter&) {
         list.OnEvent(At(list, E::kLeftDoubleClick, 1));
         list.OnEvent(At(list, E::kMove, 4));
         EXPECT_EQ(Order(list), "0123456789");
         EXPECT_EQ(moving.count, 0);
         list.OnEvent(At(list, E::kLeftUp, 4));
         list.OnEvent(At(list, E::kLeftDown, 1));
         list.OnEvent(At(list, E::kMove, 4));
         EXPECT_EQ(Order(list), "0234156789");
       }},
      {"a drop accepted elsewhere posts no ItemsMoved", ZContentListBox::kItemMovable,
       [](ZContentListBox& list, Counter&, Counter&, Counter& moved) {
         list.OnEvent(At(list, E::kLeftDown, 1));
         list.OnEvent(At(list, E::kMove, 3));
         ASSERT_EQ(list.DragOrigin, 1);
         ZControl other;
         list.OnDragDropFinished(&other, ZString(), ZPoint{}, true);
         list.OnEvent(At(list, E::kLeftUp, 3));
         Tick();
         EXPECT_EQ(moved.count, 0);
         EXPECT_EQ(list.DragOrigin, -1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = std::make_unique<ZContentListBox>(&window, ZString("list"));
    for (int32_t i = 0; i < 10; ++i) list->AddItem(Item(("Item " + std::to_string(i)).c_str()));
    list->ListFlags = static_cast<uint8_t>(list->ListFlags | c.flags);
    SetClientSize(*list, 200, 400);
    Tick();
    Counter selection, moving, moved;
    list->SelectionChanged.AddListener(&selection, &Counter::On);
    list->ItemMoving.AddListener(&moving, &Counter::On);
    list->ItemsMoved.AddListener(&moved, &Counter::On);
    c.run(*list, selection, moving, moved);
    Tick();
  }
}

}  // namespace list_box_test
