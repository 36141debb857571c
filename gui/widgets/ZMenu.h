// The pop-up menu: a list box over menu entries shown in a caption-less
// window of its own (control type 23, "menu"), made on the module's owner
// window and owned by the window of the control it was made for. The
// entry under the mouse becomes current (SelectOnMove); only enabled
// entries can (EnabledOnly).
//
// A run (ShowModal) resets ChosenItem, ResultId (-1) and the links to
// other menus and returns 1 when an entry was chosen, 2 when the menu was
// cancelled (Escape, a click or an activation outside the chain of menus).
// Choosing an entry records it as ChosenItem of the top menu of the chain,
// sets its ResultId, posts the entry's Activated and closes every
// sub-menu; a menu opened by a control (OwnerControl, the menu bar) never
// ends a modal loop: it hands that control a menu-closed event
// (kMenuClosedEvent) with value 1 (chosen) or 2 (cancelled) and other =
// the top menu.
//
// Sub-menus are other ZMenu objects an entry points to; hovering or Right
// on an enabled entry opens its sub-menu beside the entry's row (at this
// window's right edge, inside the work area), Left in a sub-menu closes
// it. A disabled entry never opens its sub-menu.
//
// Measuring fits the menu to the work area of its monitor: rows as high
// as the tallest caption (rules fit any row), in more columns when they do
// not fit the height (never more than fit the width), with room for check
// boxes and an arrow column when some entry has a sub-menu. A menu drawn
// at a zoom (opened over a zoomed editor) has the rows of its unzoomed
// self times the zoom, where its text fits them.
//
// As a ZPopupMenu it is what ZPopupMenu::MakeForControl makes once the GUI
// has started (InstallAsMaker): RunModal answers the chosen identifier or
// -1.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/ZPopupMenu.h"
#include "gui/standard/ZMenuListBox.h"

class ZButton;

class ZMenu : public ZMenuListBox, public ZPopupMenu {
 public:
  static constexpr int32_t kMenuType = 23;
  // The menu-closed event of an owner control: kind 21 is the window's
  // activation in this framework's routing, 20 is sent by nobody else.
  static constexpr int32_t kMenuClosedEvent = 20;
  static constexpr int32_t kDefaultArrowWidth = 12;
  // The opacity of a separator's rule.
  static constexpr uint8_t kRuleAlpha = 110;

  // A menu for the control's window.
  ZMenu(ZControl& owner, const ZString& name);
  // A menu for the control's window with another menu's settings (the
  // list's, the columns, the arrow margin and menu flags) and none of its
  // entries or listeners: a sub-menu read from a description.
  ZMenu(ZControl& owner, const ZMenu& settings);
  ~ZMenu() override;

  // "item" children: an entry each ("text", "icon" by name: none without
  // the key, 0 for an empty or unknown name, "id"); an "item" holding
  // "item" children gets a sub-menu of its own read from them (owned by
  // the entry, with this menu's settings). More than 64 levels raise a
  // ZException naming the element.
  void ReadDescription(ZDataNode& node) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;
  void ClickItem(const ZControlEvent& event, int32_t index) override;
  // Placed at the mouse, then the modal loop: 1 chosen, 2 cancelled.
  int32_t ShowModal() override;
  void ShowNonModal() override;
  void OnHide() override;

  // --- the pop-up menu interface
  using ZMenuListBox::AddItem;
  void AddItem(const ZString& caption, const ZString& toolTip, int32_t icon, int64_t id) override;
  void AddDisabledItem(const ZString& caption, const ZString& toolTip, int32_t icon, int64_t id) override;
  // A separator entry: disabled, its caption the rule "<hline>"; nothing
  // in an empty menu.
  void AddSeparator() override;
  int64_t RunModal() override;
  void AddDescribedItem(const ZString& title, const ZString& description, int32_t icon, int64_t id) override;
  int32_t Count() const override { return ZMenuListBox::Count(); }
  void Show() override;
  // A drop-down list: under the anchor (ZControl::PlacePopup), typed as one
  // for the desktop.
  void ShowUnder(ZControl& anchor) override;
  void AddContentItem(const ZControlContentRef& caption, const ZString& description, int32_t icon, int64_t id,
                      bool enabled) override;
  void SetColumnCount(int32_t columns) override;

  // --- the chain
  // Shows sub beside row index of this menu (none: only closes).
  void ShowSubMenu(ZMenu* sub, int32_t index);
  void OpenItemSubMenu(int32_t index);
  void ChooseCurrentItem();
  void Cancel();
  // Another window became active: cancels unless it is one of the chain.
  void CancelIfForeign(ZControl* activated);
  ZMenu* RootMenu();
  // Every sub-menu below this one closed, links cleared.
  void CloseSubMenus();

  // The maker ZPopupMenu::MakeForControl uses; installed at GUI start.
  static std::unique_ptr<ZPopupMenu> MakeFor(ZControl& owner);
  static void InstallAsMaker();

  ZMenuItem* ChosenItem = nullptr;
  int64_t ResultId = -1;
  bool HasSubMenus = false;
  ZMenu* OpenSubMenu = nullptr;
  ZMenu* ParentMenu = nullptr;
  ZControl* OwnerControl = nullptr;
  int32_t ArrowWidth = kDefaultArrowWidth;
  uint8_t MenuFlags = 0;
  // Ends the run with 2 (the chain cancelled); the menu's child.
  ZButton* CloseButton = nullptr;

 protected:
  int32_t FirstVisibleAt(int32_t position) override;
  void PaintItemContent(ZControlDrawer& drawer, const ZControlContentRef& caption, const ZRect& rect,
                        int32_t index) override;

 private:
  // What both constructors build: the pop-up window, the "Close" button
  // and the layouts.
  void Build(ZControl& owner);
  // At the mouse, or under the anchor given.
  void Prepare(ZControl* anchor = nullptr);
  // The "item" children at a nesting depth (1: this menu's own).
  void ReadEntries(ZDataNode& node, int32_t depth);
  static constexpr int32_t kMaxDescriptionDepth = 64;
  // An entry after the separator asked for, if any.
  void AddEntry(std::unique_ptr<ZMenuItem> item);
  // A one-line caption with its icon (-1: none).
  void AddTextEntry(const ZString& caption, int32_t icon, int64_t id, bool enabled);
  // The entries measured with a style: the height their text needs, the
  // row height with its margins, the widest entry (with `extra`).
  struct EntryMeasure {
    int32_t text = 0;
    int32_t row = 0;
    int32_t widest = 0;
  };
  EntryMeasure MeasureEntries(ZStyles* style, int32_t fixedHeight, int32_t workWidth, int32_t extra);
  void Finish(int32_t result);
  void OnSelectionChanged(ZControlNotice* notice);
  void OnCloseClicked(ZControlNotice* notice);
  void ReleaseGrab();
  int32_t ArrowColumnWidth();
  bool InChain(const ZControl* control);
  // Right gave the open sub-menu the keyboard.
  bool subHasKeys_ = false;
  // This menu holds the window system's pop-up grab.
  bool grabbing_ = false;
  // The row height the last measuring stored as the fixed one.
  int32_t measuredRows_ = 0;
};
