// The menu bar (element "menubar", control type 24): a row of captioned
// items, each of which may drop its pop-up menu down below itself.
//
// Item i spans x_i .. x_i + L + R + Width_i - 1 across the whole height,
// x_0 being the client left and x_(i+1) = x_i + L + R + Width_i - O, with
// the style's "MenuBarLeftSize" (L), "MenuBarRightSize" (R) and
// "MenuBarOverlapSize" (O), unscaled; neighbours share O pixels and the
// lower index wins a point there. The caption lies between the paddings.
//
// A click on an item toggles menu mode (Open) and makes it hot; while
// Open, moving onto a neighbour or Left/Right switches to its menu. The
// menus report to the bar (the menu-closed event): a choice posts
// ItemChosen {bar, menu, entry} and clears the highlight, a cancel keeps
// it. An item without a menu acts as a button (Clicked, then ItemChosen
// with no menu); a disabled item never opens anything.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZArray.h"
#include "core/ZEvent.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"

class ZMenu;
class ZMenuBarItem;

// {list, the bar, the menu used (none for an item without), the chosen
// object: the menu's entry, or the bar item}.
struct ZMenuBarNotice {
  ZPendingEventList* list = nullptr;
  ZControl* bar = nullptr;
  ZMenu* menu = nullptr;
  void* chosen = nullptr;
};

// {list, the item}.
struct ZMenuBarItemNotice {
  ZPendingEventList* list = nullptr;
  ZMenuBarItem* item = nullptr;
};

class ZMenuBarItem : public ZEventReceiver {
 public:
  static constexpr uint8_t kOwnsMenu = 0x01;
  static constexpr uint8_t kEnabled = 0x02;

  explicit ZMenuBarItem(ZControlContentRef caption) : Caption(std::move(caption)) {}
  ~ZMenuBarItem() override;

  // The item's menu (owned with kOwnsMenu); a menu deleted first leaves
  // the item without one.
  void SetMenu(ZMenu* menu, bool owns);
  bool IsEnabled() const { return (ItemFlags & kEnabled) != 0; }

  ZControlContentRef Caption;
  ZMenu* Menu = nullptr;
  uint8_t ItemFlags = kEnabled;
  int32_t Width = 0;
  int32_t Height = 0;
  ZEvent<ZMenuBarItemNotice> Clicked;

 private:
  void OnMenuDestroyed(ZControlNotice* notice);
};

class ZMenuBar : public ZControl {
 public:
  static constexpr int32_t kMenuBarType = 24;

  explicit ZMenuBar(ZControl* parent, const ZString& name = ZString("MenuBar"));
  ~ZMenuBar() override;

  // "item" children: a bar item each, its caption read from the child and
  // its menu (owned, enabled) from the child's own "item" children.
  void ReadDescription(ZDataNode& node) override;
  // 0 x 0 without items; else the row's width at the given height and the
  // tallest caption.
  void GetContentSize(int32_t& width, int32_t& height) override;
  void UpdateVisibleRect() override;
  void PaintContent(ZControlDrawer& drawer) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;

  // Appends an item; its index.
  int32_t AddItem(std::unique_ptr<ZMenuBarItem> item);
  int32_t Count() const { return Items.Count(); }
  ZMenuBarItem* ItemAt(int32_t index) const { return index >= 0 && index < Items.Count() ? Items[index] : nullptr; }

  void MeasureItems(int32_t availableHeight);
  // The item's horizontal span (inclusive); left > right for a bad index.
  void ItemSpan(int32_t index, int32_t& left, int32_t& right);
  int32_t ItemAtPoint(int32_t x, int32_t y);
  void SetHotItem(int32_t index);
  void OpenItemMenu(int32_t index);

  ZPointerArray<ZMenuBarItem> Items;
  int32_t HotIndex = -1;
  bool Open = false;
  // Set while a menu of the bar is shown.
  bool MenuShown = false;
  ZEvent<ZMenuBarNotice> ItemChosen;

 private:
  void Metrics(int32_t& left, int32_t& right, int32_t& overlap);
  void CloseItemMenu(int32_t index);
  void PostChosen(ZMenu* menu, void* chosen);
  void PaintItem(ZControlDrawer& drawer, int32_t index);
  // While the bar's window is activated after a menu closed.
  bool activating_ = false;
};
