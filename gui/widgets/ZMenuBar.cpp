/*
 * Lays out, paints and drives a row of captions that can each drop a menu. Mouse, focus and key
 * events work on two pieces of state, HotIndex and Open, and SetHotItem is where they meet: it
 * closes the old item's menu, records the new index and lets OpenItemMenu decide whether a menu
 * appears. The menu answers later with the menu-closed event, which ends menu mode and, for a
 * choice, posts ItemChosen. Positions are summed from the stored Width of the items, so
 * MeasureItems must run before ItemSpan, hit testing or painting.
 */
#include "gui/widgets/ZMenuBar.h"

#include <algorithm>
#include <utility>

#include "graphics/ZClipGuard.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/widgets/ZMenu.h"
#include "gui/windows/ZWindowSystem.h"
#include "settings/ZSettingsNode.h"

namespace {

constexpr uint8_t kBarCaptionFlags = 24;
constexpr int32_t kBarHandCursor = 4;

}  // namespace

// --- items

ZMenuBarItem::~ZMenuBarItem() {
  // Cleared before the delete, so that a Destroyed notice sent meanwhile finds no match in
  // OnMenuDestroyed.
  ZMenu* menu = Menu;
  Menu = nullptr;
  if (menu != nullptr && (ItemFlags & kOwnsMenu) != 0) delete menu;
}

void ZMenuBarItem::SetMenu(ZMenu* menu, bool owns) {
  Menu = menu;
  ItemFlags = static_cast<uint8_t>(owns ? ItemFlags | kOwnsMenu : ItemFlags & ~kOwnsMenu);
  // A menu that goes first must not leave the item pointing at it.
  if (menu != nullptr) menu->Destroyed.AddListener(this, &ZMenuBarItem::OnMenuDestroyed);
}

void ZMenuBarItem::OnMenuDestroyed(ZControlNotice* notice) {
  // The comparison matters once SetMenu has replaced a menu: the earlier one still has this
  // listener, and its end must not clear the newer pointer.
  if (notice != nullptr && notice->control == Menu) Menu = nullptr;
}

// --- the bar

ZMenuBar::ZMenuBar(ZControl* parent, const ZString& name) : ZControl(parent, name) { ControlType = kMenuBarType; }

ZMenuBar::~ZMenuBar() {
  // The menus close before the items (and the menus they own) go.
  for (int32_t i = 0; i < Items.Count(); ++i) CloseItemMenu(i);
}

int32_t ZMenuBar::AddItem(std::unique_ptr<ZMenuBarItem> item) {
  // The unique_ptr lets go only after the array holds the pointer, so an Add that throws still
  // frees the item.
  Items.Add(item.get());
  item.release();
  return Items.Count() - 1;
}

void ZMenuBar::ReadDescription(ZDataNode& node) {
  ZControl::ReadDescription(node);
  ZSubItemIterator children;
  children.Start(node, ZString("item"));
  while (children.Next()) {
    ZDataNode& child = *children.Current();
    auto item = std::make_unique<ZMenuBarItem>(ZControlContentRef::FromString(ZString(), kBarCaptionFlags));
    item->Caption.Edit().ReadDescription(child);
    // A drop-down menu only for an item that lists entries; without, the
    // item is a button of the bar.
    ZSubItemIterator entries;
    // Only probes for a first entry; the menu then walks the same child's entries itself.
    entries.Start(child, ZString("item"));
    if (entries.Next()) {
      auto menu = std::make_unique<ZMenu>(*this, ZString("Menu"));
      menu->ReadDescription(child);
      item->SetMenu(menu.release(), true);
    }
    // Or-ed in rather than assigned, so the kOwnsMenu bit from SetMenu survives.
    item->ItemFlags |= ZMenuBarItem::kEnabled;
    AddItem(std::move(item));
  }
}

void ZMenuBar::Metrics(int32_t& left, int32_t& right, int32_t& overlap) {
  // The bar's metrics are pixels of the sheet, never scaled.
  ZStyles* style = GetStyle();
  // Without a style the three are 0: captions lie edge to edge, unpadded.
  left = style != nullptr ? style->GetMetric(kMetricMenuBarLeftSize) : 0;
  right = style != nullptr ? style->GetMetric(kMetricMenuBarRightSize) : 0;
  overlap = style != nullptr ? style->GetMetric(kMetricMenuBarOverlapSize) : 0;
}

void ZMenuBar::MeasureItems(int32_t availableHeight) {
  ZControlDrawer measure(nullptr, ZPoint{0, 0});
  measure.control = this;
  measure.style = GetStyle();
  measure.stateFlags = GetStyleState();
  for (ZMenuBarItem* item : Items) {
    if (!item->Caption) item->Caption = ZControlContentRef::FromString(ZString(), kBarCaptionFlags);
    // The item's own content: its measured layout is not shared.
    item->Caption.Edit();
    int32_t width = 0, height = 0;
    item->Caption->GetSize(item->Caption, measure, width, height);
    // A caption that can wrap takes the full height on offer and the width it needs there, but
    // never less than its first width. Measured 40 x 16 with 30 available and 60 needed at that
    // height, it is stored as 60 x 30.
    if (height < availableHeight && item->Caption->CanWrap(item->Caption)) {
      width = std::max(width, item->Caption->GetWidthForHeight(item->Caption, measure, availableHeight));
      height = availableHeight;
    }
    item->Width = width;
    item->Height = height;
  }
}

void ZMenuBar::GetContentSize(int32_t& width, int32_t& height) {
  if (Items.Count() == 0) {
    width = height = 0;
    return;
  }
  // height comes in as the height on offer and leaves as the tallest caption, so measuring must
  // precede the assignment below.
  MeasureItems(height);
  int32_t l = 0, r = 0, o = 0;
  Metrics(l, r, o);
  int32_t sum = 0, tallest = 0;
  for (const ZMenuBarItem* item : Items) {
    sum += l + r + item->Width;
    tallest = std::max(tallest, item->Height);
  }
  // Each pair of neighbours shares one overlap. Widths 40, 50 and 60 with paddings 8 and 8 and
  // overlap 2 give 56 + 66 + 76 - 2 * 2 = 194, which matches ItemSpan: the last item ends at
  // client left + 193.
  width = sum - (Items.Count() - 1) * o;
  height = tallest;
}

void ZMenuBar::UpdateVisibleRect() {
  ZControl::UpdateVisibleRect();
  MeasureItems(ClientRect.IsEmpty() ? 0 : ClientRect.Height());
}

void ZMenuBar::ItemSpan(int32_t index, int32_t& left, int32_t& right) {
  left = 0;
  right = -1;
  if (ItemAt(index) == nullptr) return;
  int32_t l = 0, r = 0, o = 0;
  Metrics(l, r, o);
  int32_t x = ClientRect.left;
  for (int32_t i = 0; i < index; ++i) x += l + r + Items[i]->Width - o;
  left = x;
  right = x + l + r + Items[index]->Width - 1;
}

int32_t ZMenuBar::ItemAtPoint(int32_t x, int32_t y) {
  if (y < ClientRect.top || y > ClientRect.bottom) return -1;
  for (int32_t i = 0; i < Items.Count(); ++i) {
    int32_t left = 0, right = -1;
    ItemSpan(i, left, right);
    if (x >= left && x <= right) return i;
  }
  return -1;
}

void ZMenuBar::CloseItemMenu(int32_t index) {
  ZMenuBarItem* item = ItemAt(index);
  if (item == nullptr || !item->IsEnabled() || item->Menu == nullptr) return;
  item->Menu->CloseSubMenus();
  item->Menu->OnCloseWindow();
  MenuShown = false;
}

void ZMenuBar::SetHotItem(int32_t index) {
  // Needs the old HotIndex, so it comes before the update. A second press on the hot item keeps
  // the index but has turned Open off, and that alone closes its menu here.
  if (index != HotIndex || !Open) CloseItemMenu(HotIndex);
  if (index != HotIndex) {
    HotIndex = index;
    Invalidate();
    ZControlNotice notice;
    notice.control = this;
    Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
  }
  OpenItemMenu(index);
}

void ZMenuBar::OpenItemMenu(int32_t index) {
  ZMenuBarItem* item = ItemAt(index);
  // SetHotItem calls this unconditionally; outside menu mode, for index -1 or for an item without
  // a menu it ends here.
  if (!Open || item == nullptr || !item->IsEnabled() || item->Menu == nullptr) return;
  ZMenu& menu = *item->Menu;
  menu.SetStyle(GetStyle());
  menu.ApplyStyle();
  int32_t left = 0, right = -1;
  ItemSpan(index, left, right);
  ZPoint screen{0, 0};
  ZWindowSystem* system = ZControlWindowSystem();
  if (system != nullptr && Window() != nullptr && Window()->HasPlatformWindow()) {
    const ZRect at = system->GetWindowRect(*Window());
    screen = ZPoint{at.left, at.top};
  }
  // The menu's corner goes to the item's left edge just below the bar. Window at (100, 200), bar
  // at (0, 30) in it, 24 high, item left 54: the menu lands at (154, 254). Without a platform
  // window the origin stays (0, 0).
  menu.MoveWindowTo(ZPoint{screen.x + PositionInWindow.x + left, screen.y + PositionInWindow.y + Height()});
  // The menu object is reused for each opening, so the last choice must be wiped. No parent makes
  // it the top of its chain, and OwnerControl is what directs the menu-closed event to this bar.
  menu.ChosenItem = nullptr;
  menu.ResultId = -1;
  menu.ParentMenu = nullptr;
  menu.OwnerControl = this;
  menu.ShownNonModally = true;
  menu.ShowWindow();
  menu.Invalidate();
  MenuShown = true;
}

void ZMenuBar::PostChosen(ZMenu* menu, void* chosen) {
  // chosen is untyped: a press on a button item passes the bar item with no menu, a menu's choice
  // passes its ChosenItem. Receivers must look at menu before casting.
  ZMenuBarNotice notice;
  notice.bar = this;
  notice.menu = menu;
  notice.chosen = chosen;
  ItemChosen.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
}

int32_t ZMenuBar::OnEvent(const ZControlEvent& event) {
  using E = ZControlEvent;
  switch (event.type) {
    case E::kLeftDown:
    case E::kMove: {
      const bool press = event.type == E::kLeftDown;
      if (press) Open = !Open;
      const ZPoint point = EventPoint(event);
      // The y of the mouse is replaced by the middle of the client area, so only x selects an
      // item.
      const int32_t index = ItemAtPoint(point.x, (ClientRect.top + ClientRect.bottom) / 2);
      ZMenuBarItem* item = ItemAt(index);
      if (press && item != nullptr && item->Menu == nullptr) {
        // A button of the bar.
        if (item->IsEnabled()) {
          ZMenuBarItemNotice clicked{nullptr, item};
          item->Clicked.ExecuteDeferred(&ZGlobalPendingEvents(), &clicked);
          PostChosen(nullptr, item);
        }
        // Undoes the toggle above, also for a disabled item, which posts nothing.
        Open = false;
        SetHotItem(-1);
        return 1;
      }
      // Without menu mode the mouse only highlights what it is over.
      SetHotItem(index);
      return 1;
    }
    case E::kMouseLeave:
      // The capture the activation below ends is no leaving mouse.
      if (!IsFocused() && !Open && !activating_) SetHotItem(-1);
      return ZControl::OnEvent(event);
    case E::kFocusGot:
      if (HotIndex < 0 && Items.Count() > 0) SetHotItem(0);
      return ZControl::OnEvent(event);
    case E::kFocusLost:
      SetHotItem(-1);
      return ZControl::OnEvent(event);
    case E::kKeyDown:
      switch (event.keyCode) {
        case E::kEnterKey:
          Open = true;
          OpenItemMenu(HotIndex);
          return 1;
        case E::kLeftKey:
        case E::kRightKey: {
          // std::clamp needs low <= high, and an empty bar would give it 0 and -1. Otherwise the
          // ends do not wrap: with three items, Right on index 2 stays at 2, and Left from -1
          // gives 0.
          if (Items.Count() == 0) return 1;
          const int32_t step = event.keyCode == E::kLeftKey ? -1 : 1;
          SetHotItem(std::clamp(HotIndex + step, 0, Items.Count() - 1));
          return 1;
        }
        default:
          if (HotIndex < 0 && Items.Count() > 0) SetHotItem(0);
          return ZControl::OnEvent(event);
      }
    case E::kKeyUp:
      if (event.keyCode == E::kEnterKey || event.keyCode == E::kLeftKey || event.keyCode == E::kRightKey) return 1;
      if (HotIndex < 0 && Items.Count() > 0) SetHotItem(0);
      return ZControl::OnEvent(event);
    case ZMenu::kMenuClosedEvent: {
      // Goes first, so that SetHotItem below cannot open another menu.
      Open = false;
      auto* menu = static_cast<ZMenu*>(event.other);
      if (event.value == 2) {
        // Cancelled: the item stays highlighted, its menu goes.
        CloseItemMenu(HotIndex);
      } else {
        CloseItemMenu(HotIndex);
        PostChosen(menu, menu != nullptr ? menu->ChosenItem : nullptr);
        SetHotItem(-1);
      }
      if (Window() != nullptr && Window()->HasPlatformWindow()) {
        // The guard clears the flag even if the activation throws; left set, it would keep later
        // mouse-leave events from removing the highlight.
        activating_ = true;
        struct Reset {
          bool& flag;
          ~Reset() { flag = false; }
        } reset{activating_};
        ActivateWindow();
      }
      return 1;
    }
    default:
      return ZControl::OnEvent(event);
  }
}

int32_t ZMenuBar::GetCursorAt(ZPoint point) {
  // Unlike OnEvent this tests the real y, so the hand shows only within the client height.
  const ZMenuBarItem* item = ItemAt(ItemAtPoint(point.x, point.y));
  if (item != nullptr && item->IsEnabled()) return kBarHandCursor;
  return ZControl::GetCursorAt(point);
}

void ZMenuBar::PaintItem(ZControlDrawer& drawer, int32_t index) {
  // Not checked for null: PaintContent returns early without a style.
  ZStyles* style = GetStyle();
  const ZMenuBarItem& item = *Items[index];
  int32_t left = 0, right = -1;
  ItemSpan(index, left, right);
  const ZRect rect{left, 0, right, Height() - 1};
  const ZRect clip = ZRect::Intersect(rect, drawer.GetClipRect());
  if (clip.IsEmpty()) return;
  ZClipGuard guard(drawer, clip, false);
  const uint8_t saved = drawer.GetStateFlags();
  drawer.SetStateFlags(GetStyleState());
  style->PaintMenuBarItem(this, drawer, rect, index == HotIndex, item.IsEnabled());
  int32_t l = 0, r = 0, o = 0;
  Metrics(l, r, o);
  const ZRect caption{left + l, ClientRect.top, right - r, ClientRect.bottom};
  // With a caption width of 0 the right edge falls one pixel left of the left edge, and nothing is
  // painted.
  if (item.Caption && caption.right >= caption.left) item.Caption->Paint(item.Caption, drawer, caption, nullptr, 255);
  drawer.SetStateFlags(saved);
}

void ZMenuBar::PaintContent(ZControlDrawer& drawer) {
  if (GetStyle() == nullptr || Items.Count() == 0) return;
  // The hot item last, above the neighbours it overlaps.
  for (int32_t i = 0; i < Items.Count(); ++i)
    if (i != HotIndex) PaintItem(drawer, i);
  if (ItemAt(HotIndex) != nullptr) PaintItem(drawer, HotIndex);
  SetLookInverted((InversionFlags & kSavedLookInvertedFlag) != 0);
}
