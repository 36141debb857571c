// The menu bar over the built-in style and a recording window system: item
// spans with their overlap, the minimal size, and opening, switching,
// cancelling and choosing menus by mouse and keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "graphics/ZAlphaMask.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZTypeRegistry.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/widgets/ZMenu.h"
#include "gui/widgets/ZMenuBar.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/ZNodeKeys.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace menu_bar_test {

// The built-in sheet with the bar's three metrics chosen by the test.
class MetricStyle : public ZTexturedStyle {
 public:
  // Other indexes still come from the built-in sheet, so just the bar's spacing is fixed by the
  // test.
  int32_t GetMetric(int32_t index) override {
    if (index == kMetricMenuBarLeftSize) return left;
    if (index == kMetricMenuBarRightSize) return right;
    if (index == kMetricMenuBarOverlapSize) return overlap;
    return ZTexturedStyle::GetMetric(index);
  }
  // With these defaults an item is 32 wider than its caption and shares 10 pixels with its
  // neighbour.
  int32_t left = 16, right = 16, overlap = 10;
};

// The pointers are untyped because a notice can carry either a menu's entry or an item of the bar
// itself; tests compare addresses.
class Chosen : public ZEventReceiver {
 public:
  void On(ZMenuBarNotice* notice) { chosen.push_back(notice->chosen); }
  std::vector<void*> chosen;
};

class ZMenuBarFixture : public testsupport::StandardControlsFixture {
 protected:
  void SetUp() override {
    StandardControlsFixture::SetUp();
    Load(metrics, "1");
    // The font fixture points TMPDIR at a folder it does not make.
    if (const char* tmp = std::getenv("TMPDIR")) std::filesystem::create_directories(tmp);
    // The recording window system has to be there before the first control, since the owner is
    // made under its root.
    windows_ = std::make_unique<testsupport::RecordedWindowsScope>();
    owner_ = std::make_unique<ZControl>(windows_->Root());
    owner_->CreateWindow(nullptr, ZString("owner"), 1, {100, 100}, {400, 200}, false);
    owner_->SetStyle(&metrics);
    // The bar is made as a child of owner_ and the fixture never deletes it, so bar_ must not be
    // used once owner_ is reset.
    bar_ = new ZMenuBar(owner_.get());
    bar_->SetBounds(0, 0, 400, 24);
    bar_->UpdateVisibleRect();
  }
  // The reverse of SetUp: the controls go while the recording window system still exists. The
  // masks are members and outlast them both.
  void TearDown() override {
    owner_.reset();
    windows_.reset();
  }
  // A caption of exactly the width (the content adds 2 pixels a side).
  ZControlContentRef Blank(int32_t width) {
    // The content is made from a plain pointer to the mask, so the mask is kept here. Holding it
    // by unique_ptr keeps its address when the vector grows.
    masks_.push_back(std::make_unique<ZAlphaMask>());
    // Blank(40) makes a mask 36 wide, and 36 + 2 + 2 gives the 40 asked for. The height of 8 is
    // what the size test expects back.
    masks_.back()->SetSize(width - 4, 8);
    masks_.back()->Fill(0);
    return ZControlContentRef::FromMask(masks_.back().get(), 0, 1);
  }
  // Builds an item with a menu whose entries get the ids 1, 2 and so on, and adds it to the bar.
  // The caller must run UpdateVisibleRect afterwards, before it asks for spans.
  ZMenuBarItem& AddWithMenu(const char* caption, std::initializer_list<const char*> entries) {
    auto item = std::make_unique<ZMenuBarItem>(ZControlContentRef::FromString(ZString::FromCString(caption), 24));
    auto* menu = new ZMenu(*bar_, ZString("menu"));
    int64_t id = 1;
    for (const char* e : entries) menu->AddItem(ZString::FromCString(e), ZString(), -1, id++);
    item->SetMenu(menu, true);
    // Taken before the move: the bar then holds the pointer, but the item itself stays at the same
    // address.
    ZMenuBarItem& ref = *item;
    bar_->AddItem(std::move(item));
    return ref;
  }
  // Aims at the middle of the item's span, away from the ends it shares with its neighbours, so
  // the index hit is not in doubt. The layout must be up to date.
  static ZControlEvent Mouse(ZMenuBar& bar, int32_t type, int32_t index) {
    int32_t left = 0, right = -1;
    bar.ItemSpan(index, left, right);
    ZControlEvent event;
    event.type = type;
    event.x = (left + right) / 2;
    event.y = bar.Height() / 2;
    return event;
  }
  static ZControlEvent Key(int32_t code) {
    ZControlEvent event;
    event.type = ZControlEvent::kKeyDown;
    event.keyCode = code;
    return event;
  }
  // Reads through Menu, so it is meant for items that have one.
  static bool Shown(ZMenuBarItem& item) { return item.Menu->IsPlatformWindowVisible(); }

  MetricStyle metrics;
  std::unique_ptr<testsupport::RecordedWindowsScope> windows_;
  std::unique_ptr<ZControl> owner_;
  ZMenuBar* bar_ = nullptr;
  std::vector<std::unique_ptr<ZAlphaMask>> masks_;
};

TEST_F(ZMenuBarFixture, ItemsOverlapTheirNeighboursAndTheLowerIndexWins) {
  for (const int32_t width : {40, 60}) bar_->AddItem(std::make_unique<ZMenuBarItem>(Blank(width)));
  bar_->UpdateVisibleRect();
  ASSERT_EQ(bar_->ItemAt(0)->Width, 40);
  const int32_t x0 = bar_->ClientRect.left;
  int32_t left = 0, right = 0;
  // Item 0 takes 16 + 40 + 16 = 72 pixels, 0 to 71 with both ends included. Item 1 starts 10
  // earlier, at 62, and takes 16 + 60 + 16 = 92, so it ends at 153.
  bar_->ItemSpan(0, left, right);
  EXPECT_EQ(left - x0, 0);
  EXPECT_EQ(right - x0, 71);
  bar_->ItemSpan(1, left, right);
  EXPECT_EQ(left - x0, 62);
  EXPECT_EQ(right - x0, 153);
  const int32_t middle = (bar_->ClientRect.top + bar_->ClientRect.bottom) / 2;
  // Pixel 65 lies in both spans (62 to 71 is shared) and goes to item 0; 72 is the first that
  // belongs to item 1 alone, and 154 is one past the end.
  EXPECT_EQ(bar_->ItemAtPoint(x0 + 65, middle), 0);
  EXPECT_EQ(bar_->ItemAtPoint(x0 + 72, middle), 1);
  EXPECT_EQ(bar_->ItemAtPoint(x0 + 154, middle), -1);
  EXPECT_EQ(bar_->ItemAtPoint(x0 + 10, bar_->ClientRect.top - 1), -1);
  EXPECT_EQ(bar_->ItemAtPoint(x0 + 10, bar_->ClientRect.bottom + 1), -1);
}

TEST_F(ZMenuBarFixture, TheMinimalSizeAddsPaddingsAndTakesOffOverlaps) {
  // Starting from 5 shows that an empty bar writes zeros rather than leaving the values alone.
  int32_t width = 5, height = 5;
  bar_->GetContentSize(width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  metrics.left = metrics.right = 6;
  metrics.overlap = 2;
  for (const int32_t w : {40, 50, 60}) bar_->AddItem(std::make_unique<ZMenuBarItem>(Blank(w)));
  width = height = 0;
  bar_->GetContentSize(width, height);
  // Captions 40 + 50 + 60 = 150, paddings 3 * 12 = 36, less two overlaps of 2 between three items:
  // 182.
  EXPECT_EQ(width, 182);
  EXPECT_EQ(height, 8);
}

TEST_F(ZMenuBarFixture, ClicksMovesAndKeysOpenSwitchCancelAndChooseMenus) {
  using E = ZControlEvent;
  ZMenuBarItem& file = AddWithMenu("File", {"New", "Open"});
  ZMenuBarItem& edit = AddWithMenu("Edit", {"Cut", "Copy"});
  ZMenuBarItem& locked = AddWithMenu("Locked", {"Never"});
  locked.ItemFlags &= static_cast<uint8_t>(~ZMenuBarItem::kEnabled);
  // No menu here: a press on this item reports the item itself.
  bar_->AddItem(std::make_unique<ZMenuBarItem>(ZControlContentRef::FromString(ZString("Help"), 24)));
  bar_->UpdateVisibleRect();
  Chosen chosen;
  bar_->ItemChosen.AddListener(&chosen, &Chosen::On);

  bar_->OnEvent(Mouse(*bar_, E::kLeftDown, 0));
  EXPECT_TRUE(bar_->Open);
  EXPECT_TRUE(Shown(file));
  EXPECT_EQ(file.Menu->OwnerControl, bar_);
  // A second press on the same item closes its menu.
  bar_->OnEvent(Mouse(*bar_, E::kLeftDown, 0));
  EXPECT_FALSE(bar_->Open);
  EXPECT_FALSE(Shown(file));
  EXPECT_EQ(bar_->HotIndex, 0) << "closed, still highlighted";

  bar_->OnEvent(Mouse(*bar_, E::kLeftDown, 0));
  // While a menu is open, moving onto another item is enough to switch; no press is needed.
  bar_->OnEvent(Mouse(*bar_, E::kMove, 1));
  EXPECT_FALSE(Shown(file));
  EXPECT_TRUE(Shown(edit));
  // The key goes to the open menu, which passes Left on to its owner control, the bar; the bar
  // then steps from 1 to 0 and opens that menu.
  edit.Menu->OnEvent(Key(E::kLeftKey));
  EXPECT_EQ(bar_->HotIndex, 0);
  EXPECT_TRUE(Shown(file));
  EXPECT_FALSE(Shown(edit));

  // Escape closes the menu but keeps the item highlighted, unlike a choice, which resets HotIndex
  // to -1 further down.
  file.Menu->OnEvent(Key(E::kEscapeKey));
  EXPECT_FALSE(Shown(file));
  EXPECT_EQ(bar_->HotIndex, 0);
  EXPECT_FALSE(bar_->Open);

  bar_->OnEvent(Mouse(*bar_, E::kLeftDown, 1));
  ASSERT_TRUE(Shown(edit));
  edit.Menu->Current = 1;
  edit.Menu->OnEvent(Key(E::kEnterKey));
  // The choice is posted, so nothing is recorded until the pending events run.
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(chosen.chosen, (std::vector<void*>{edit.Menu->ItemAt(1)}));
  EXPECT_EQ(bar_->HotIndex, -1);
  EXPECT_FALSE(Shown(edit));

  // A disabled item, and the bar's own button, open nothing.
  bar_->OnEvent(Mouse(*bar_, E::kLeftDown, 2));
  EXPECT_FALSE(Shown(locked));
  bar_->OnEvent(Mouse(*bar_, E::kLeftDown, 3));
  ZGlobalPendingEvents().ExecuteAll();
  // One entry from Copy and one from Help; the press on the disabled item added none.
  EXPECT_EQ(chosen.chosen.size(), 2u);
  EXPECT_EQ(chosen.chosen.back(), bar_->ItemAt(3));
  EXPECT_FALSE(bar_->Open);
}

TEST_F(ZMenuBarFixture, TheElementMakesAnItemWithItsMenuPerItemChild) {
  ZDataNode element;
  for (const char* caption : {"File", "Edit"}) {
    ZDataNode* item = element.AppendSubItem(ZString("item"));
    item->SetAttribute(ZHashedName("text"), ZVariant(ZString::FromCString(caption)));
    for (const char* entry : {"One", "Two", "Three"})
      item->AppendSubItem(ZString("item"))->SetAttribute(ZHashedName("text"), ZVariant(ZString::FromCString(entry)));
  }
  const ZElementCreator* creator = ZTypeRegistry::Ensure().FindElement(ZString("menubar"));
  ASSERT_NE(creator, nullptr);
  // SetUp already put a bar under the owner, so the new one is looked for as the last child.
  creator->Create(*owner_, element, false);
  auto* bar = dynamic_cast<ZMenuBar*>(owner_->Children().back());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->Count(), 2);
  EXPECT_EQ(testsupport::Narrow(bar->ItemAt(1)->Caption.GetText()), "Edit");
  ASSERT_NE(bar->ItemAt(1)->Menu, nullptr);
  EXPECT_EQ(bar->ItemAt(1)->Menu->Count(), 3);
  // The menu made for an item belongs to that item, and a new item starts enabled.
  EXPECT_EQ(bar->ItemAt(1)->ItemFlags, ZMenuBarItem::kOwnsMenu | ZMenuBarItem::kEnabled);
}

}  // namespace menu_bar_test
