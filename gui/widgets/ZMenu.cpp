#include "gui/widgets/ZMenu.h"

#include <algorithm>
#include <utility>

#include "graphics/ZControlDrawer.h"
#include "graphics/ZFont.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/controls/ZMenuWindow.h"
#include "gui/controls/ZOccupyBorderLayout.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/standard/ZButton.h"
#include "gui/styles/ZBaseStyle.h"
#include "core/ZException.h"
#include "gui/ZStdIconTable.h"
#include "gui/windows/ZWindowSystem.h"
#include "params/ZMenuEntryMarkup.h"
#include "settings/ZSettingsNode.h"

namespace {

// Entries read as a single line.
constexpr uint8_t kEntryCaptionFlags = 24;
// "left,center" of the content alignments.
constexpr uint8_t kLeftCenterAlignment = 1;
constexpr int32_t kArrowMask = 1;
constexpr int32_t kArrowColor = 1;
constexpr int32_t kHandCursor = 4;
constexpr int32_t kForbiddenCursor = 5;
// Room between columns.
constexpr int32_t kColumnGap = 4;

}  // namespace

// Made on the module's owner window: a window of its own, not a child of
// the control the menu is for.
ZMenu::ZMenu(ZControl& owner, const ZString& name) : ZMenuListBox(ZMenuWindow::ParentFor(owner), name) {
  SetListFlag(kEnabledOnly, true);
  SetListFlag(kSelectOnMove, true);
  Build(owner);
}

ZMenu::ZMenu(ZControl& owner, const ZMenu& settings) : ZMenuListBox(settings) {
  SetColumnCount(settings.ZPopupMenu::ColumnCount());
  ZMenuListBox::ColumnCount = settings.ZMenuListBox::ColumnCount;
  ArrowWidth = settings.ArrowWidth;
  MenuFlags = settings.MenuFlags;
  Build(owner);
  // Making the pop-up window names it anew.
  Caption = settings.Caption;
}

void ZMenu::Build(ZControl& owner) {
  ControlType = kMenuType;
  if (ZMenuWindow::ParentFor(owner) != nullptr) ZMenuWindow::MakePopup(*this, owner);
  ResizableHorizontally = false;
  ResizableVertically = false;
  ControlType = kMenuType;
  SelectionChanged.AddListener(this, &ZMenu::OnSelectionChanged);
  if (VScrollBar != nullptr) VScrollBar->Shown = false;
  MinVisibleRows = 0;
  MinimalClientSize = ZSize{100, 0};
  // A "Close" button along the bottom (for a pointer that cannot reach
  // outside the menu, a touch screen) and the rows 8 above it.
  auto* bottom = new ZSideLayout(*this, ZSideLayout::kBottom);
  CloseButton = ZButton::CreateStandard(this, ZString("Close"), 2);
  CloseButton->SetButtonBackground(false);
  CloseButton->TabStop = false;
  CloseButton->ClickEvent.AddListener(this, &ZMenu::OnCloseClicked);
  bottom->AddControl(*CloseButton);
  new ZOccupyBorderLayout(*this, 0, 0, 0, 8);
}

void ZMenu::OnCloseClicked(ZControlNotice* notice) {
  (void)notice;
  // The whole chain ends, also from a sub-menu or a menu bar's menu.
  Cancel();
}

ZMenu::~ZMenu() {
  ReleaseGrab();
  // The chain must not point at a menu that is gone.
  if (ParentMenu != nullptr && ParentMenu->OpenSubMenu == this) ParentMenu->OpenSubMenu = nullptr;
  if (OpenSubMenu != nullptr && OpenSubMenu->ParentMenu == this) OpenSubMenu->ParentMenu = nullptr;
}

std::unique_ptr<ZPopupMenu> ZMenu::MakeFor(ZControl& owner) {
  return std::make_unique<ZMenu>(owner, ZString("Menu"));
}

void ZMenu::InstallAsMaker() { ZPopupMenu::InstallMaker(&ZMenu::MakeFor); }

void ZMenu::ReadDescription(ZDataNode& node) {
  ZMenuListBox::ReadDescription(node);
  ReadEntries(node, 1);
}

void ZMenu::ReadEntries(ZDataNode& node, int32_t depth) {
  // A description is outside input: a nesting without end would take the
  // stack with it.
  if (depth > kMaxDescriptionDepth)
    throw ZException(ZString("The menu element \"item\" is nested more than 64 levels deep."));
  ZSubItemIterator children;
  children.Start(node, ZString("item"));
  while (children.Next()) {
    ZDataNode& child = *children.Current();
    const ZString text = child.HasAttribute(ZHashedName("text")) ? child.GetAttribute().GetString() : ZString();
    int32_t icon = -1;
    if (child.HasAttribute(ZHashedName("icon"))) {
      const ZString name = child.GetAttribute().GetString();
      icon = name.IsEmpty() ? 0 : std::max(0, ZStdIconTable::IndexOf(name));
    }
    const int64_t id = child.HasAttribute(ZHashedName("id")) ? child.GetAttribute().GetInt64() : 0;
    auto item = std::make_unique<ZMenuItem>(text, icon, id, false);
    ZSubItemIterator grandChildren;
    grandChildren.Start(child, ZString("item"));
    if (grandChildren.Next()) {
      // The sub-menu takes this menu's settings, not its entries.
      auto sub = std::make_unique<ZMenu>(*this, *this);
      sub->SetStyle(GetStyle());
      sub->ReadEntries(child, depth + 1);
      item->SetOwnedSubMenu(sub.release());
    }
    AddEntry(std::move(item));
  }
}

// --- the pop-up menu interface

void ZMenu::AddItem(const ZString& caption, const ZString& toolTip, int32_t icon, int64_t id) {
  (void)toolTip;
  AddTextEntry(caption, icon, id, true);
}

void ZMenu::AddDisabledItem(const ZString& caption, const ZString& toolTip, int32_t icon, int64_t id) {
  (void)toolTip;
  AddTextEntry(caption, icon, id, false);
}

void ZMenu::AddTextEntry(const ZString& caption, int32_t icon, int64_t id, bool enabled) {
  ZControlContentRef content = ZControlContentRef::FromString(caption, kEntryCaptionFlags);
  if (icon >= 0) content.Edit().SetStdIcon(icon);
  AddContentItem(content, ZString(), -1, id, enabled);
}

void ZMenu::AddContentItem(const ZControlContentRef& caption, const ZString& description, int32_t icon, int64_t id,
                           bool enabled) {
  (void)description;
  ZControlContentRef content = caption;
  if (icon >= 0) content.Edit().SetStdIcon(icon);
  AddEntry(ZMenuItem::FromContent(content, id, enabled));
}

void ZMenu::AddEntry(std::unique_ptr<ZMenuItem> item) { AddItem(std::move(item)); }

void ZMenu::AddDescribedItem(const ZString& title, const ZString& description, int32_t icon, int64_t id) {
  // The bold title over the dimmed description, the icon in its cell.
  AddEntry(std::make_unique<ZMenuItem>(title, description, icon, id));
}

int32_t ZMenu::FirstVisibleAt(int32_t position) {
  // Whole rows of columns; past the end the last page; none without
  // entries (-1: the scroll bar is ignored).
  return MenuFirstVisibleEntry(Count(), false, std::max(1, ZMenuListBox::ColumnCount), position, VisibleCount);
}

void ZMenu::AddSeparator() {
  // A disabled entry whose caption is a horizontal rule; none in an empty
  // menu.
  if (Count() == 0) return;
  auto rule = std::make_unique<ZMenuItem>(ZControlContentRef(), 0);
  ZControlContent& content = rule->Caption.Edit();
  content.SetStml(ZString("<hline>"));
  content.alignment = kLeftCenterAlignment;
  rule->Header.Enabled = false;
  // A rule has nothing to check.
  rule->Header.HasCheckBox = false;
  rule->Rule = true;
  AddItem(std::move(rule));
}

void ZMenu::SetColumnCount(int32_t columns) {
  ZPopupMenu::SetColumnCount(std::max(1, columns));
  ZMenuListBox::ColumnCount = std::max(1, columns);
}

int64_t ZMenu::RunModal() {
  const int32_t result = ShowModal();
  const int64_t id = result == 1 ? ResultId : -1;
  SetChoice(id, result == 1 && ChosenItem != nullptr ? ChosenItem->Caption.GetText() : ZString());
  return id;
}

void ZMenu::Show() { ShowNonModal(); }

void ZMenu::ShowUnder(ZControl& anchor) {
  DesktopKind = kDesktopDropDownMenu;
  Prepare(&anchor);
  ZMenuListBox::ShowNonModal();
}

// --- measuring and painting

int32_t ZMenu::ArrowColumnWidth() {
  ZStyles* style = GetStyle();
  ZAlphaMask* arrow = style != nullptr ? style->GetStandardMask(kArrowMask) : nullptr;
  return ArrowWidth + (arrow != nullptr ? arrow->Width() : 0);
}

ZMenu::EntryMeasure ZMenu::MeasureEntries(ZStyles* style, int32_t fixedHeight, int32_t workWidth, int32_t extra) {
  EntryMeasure m;
  if (style != nullptr)
    if (const ZFont* font = style->GetFont(FontNumber, this, GetStyleState()); font != nullptr && font->Instance() != nullptr)
      m.text = font->GetTextSize(ZString("Ag")).height;
  m.text = std::max(fixedHeight, m.text);

  ZControlDrawer measure(nullptr, ZPoint{0, 0});
  measure.control = this;
  measure.style = style;
  measure.stateFlags = GetStyleState();
  int32_t t = m.text - 2;
  m.widest = extra + 1;
  for (const ZMenuItem* item : *Items) {
    if (!item->Caption) continue;
    const int32_t w = item->Caption->GetWidthForHeight(item->Caption, measure, std::max(1, t)) + extra;
    m.widest = std::max(m.widest, w);
    if (w > workWidth) {
      // Too wide for the screen: the second pass wraps every caption.
      t = m.widest = 1;
      break;
    }
  }
  for (const ZMenuItem* item : *Items) {
    if (!item->Caption) continue;
    int32_t used = 0;
    const int32_t h = item->Caption->GetHeightForWidth(item->Caption, measure, std::max(1, workWidth - extra), &used);
    // A rule is drawn across whatever row it gets: its spaces of fixed
    // pixels would set the rows of a small menu.
    if (!item->Rule) t = std::max(t, h);
    m.widest = std::max(m.widest, used + extra);
  }
  m.text = std::max(m.text, t);
  const int32_t defaultHeight = style != nullptr ? style->ScaleY(style->GetMetric(kMetricDefaultListBoxItemHeight)) : 0;
  m.row = std::max({m.text, t + 2, defaultHeight, 1});
  return m;
}

void ZMenu::GetContentSize(int32_t& width, int32_t& height) {
  const int32_t count = Count();
  if (count == 0) return;
  ZWindowSystem* system = ZControlWindowSystem();
  ZRect work{0, 0, 1919, 1079};
  if (system != nullptr) work = HasPlatformWindow() ? system->GetWorkArea(*this) : system->GetWorkAreaAt(nullptr);
  const int32_t workWidth = std::max(1, work.Width());
  const int32_t workHeight = std::max(1, work.Height());
  ZStyles* style = GetStyle();
  auto scaleY = [style](int32_t v) { return style != nullptr ? style->ScaleY(v) : v; };

  // The caller's fixed row height, scaled unless stored scaled; or the one
  // an earlier measuring stored.
  const int32_t fixedHeight =
      ItemHeightSetting > 0 ? (UnscaledItemHeight() ? ItemHeightSetting : scaleY(ItemHeightSetting)) : 0;
  const bool measuredBefore = UnscaledItemHeight() && ItemHeightSetting > 0 && ItemHeightSetting == measuredRows_;
  UpdateItemHeight();  // the check-box size
  HasSubMenus = false;
  for (const ZMenuItem* item : *Items) HasSubMenus = HasSubMenus || item->SubMenu != nullptr;
  int32_t extra = HasSubMenus ? ArrowColumnWidth() : 0;
  if (ItemChecks()) extra += CheckBoxSpan();

  const EntryMeasure m = MeasureEntries(style, fixedHeight, workWidth, extra);
  int32_t itemHeight = m.row;
  int32_t widest = m.widest;
  const double zoom = Window()->WindowZoom;
  ZStyles* unzoomed = UnzoomedStyle();
  if (zoom != 1.0 && unzoomed != nullptr && unzoomed != style && (fixedHeight == 0 || measuredBefore)) {
    // A menu drawn at a zoom has the rows of its unzoomed self times the
    // zoom, where its text fits them: the fonts' pixel sizes and the
    // rows' margins step in whole pixels that do not follow the zoom.
    const EntryMeasure plain = MeasureEntries(unzoomed, 0, workWidth, extra);
    itemHeight = std::max(static_cast<int32_t>(std::lround(plain.row * zoom)), m.text);
  }
  // Stored as the fixed row height, already scaled.
  ItemHeightSetting = itemHeight;
  measuredRows_ = itemHeight;
  SetUnscaledItemHeight(true);
  ItemHeight = itemHeight;

  const int32_t rowsThatFit = std::max(1, workHeight / itemHeight);
  const int32_t needed = (count + rowsThatFit - 1) / rowsThatFit;
  const int32_t fitting = workWidth / (widest + kColumnGap);
  const int32_t columns = std::max(1, std::min(std::max(needed, ZPopupMenu::ColumnCount()), fitting));
  ZMenuListBox::ColumnCount = columns;
  width = std::max(width, (widest + kColumnGap) * columns);
  height = std::max(height, itemHeight * ((count + columns - 1) / columns));
}

void ZMenu::PaintItemContent(ZControlDrawer& drawer, const ZControlContentRef& caption, const ZRect& rect,
                             int32_t index) {
  const ZMenuItem* item = ItemAt(index);
  ZRect text = rect;
  ZStyles* style = GetStyle();
  if (HasSubMenus && style != nullptr) {
    const int32_t column = ArrowColumnWidth();
    const ZRect arrowRect{rect.right - column + 1, rect.top, rect.right, rect.bottom};
    text.right -= column;
    ZAlphaMask* arrow = style->GetStandardMask(kArrowMask);
    if (item != nullptr && item->SubMenu != nullptr && arrow != nullptr) {
      ZColor color;
      style->GetColor(color, kArrowColor, this, drawer.GetStateFlags());
      color.SetAlpha(static_cast<uint8_t>(color.Alpha() * ItemContentAlpha / 255));
      // Right-aligned, centred in height.
      drawer.DrawMaskFitted(arrowRect, arrow, ZRect{0, 0, arrow->Width() - 1, arrow->Height() - 1}, 0x02 | 0x20,
                            color, kDrawAlphaBlend);
    }
  }
  if (item != nullptr && item->Rule) {
    // A rule carries no text to read: it stays as light as it was drawn.
    const uint8_t alpha = ItemContentAlpha;
    ItemContentAlpha = kRuleAlpha;
    ZMenuListBox::PaintItemContent(drawer, caption, text, index);
    ItemContentAlpha = alpha;
    return;
  }
  ZMenuListBox::PaintItemContent(drawer, caption, text, index);
}

int32_t ZMenu::GetCursorAt(ZPoint point) {
  return ItemAtPoint(point) >= 0 ? kHandCursor : kForbiddenCursor;
}

// --- input

int32_t ZMenu::OnEvent(const ZControlEvent& event) {
  // Keys that still reach a menu whose sub-menu took the keyboard (its
  // window may not hold the platform focus yet) belong to that sub-menu.
  if (event.IsKey() && subHasKeys_ && OpenSubMenu != nullptr) return OpenSubMenu->OnEvent(event);
  if (event.type == ZControlEvent::kKeyDown) {
    switch (event.keyCode) {
      case ZControlEvent::kEnterKey:
      case ZControlEvent::kSpaceKey:
        ChooseCurrentItem();
        return 1;
      case ZControlEvent::kEscapeKey:
        Cancel();
        return 1;
      case ZControlEvent::kLeftKey:
        if (ParentMenu != nullptr) {
          ZMenu* parent = ParentMenu;
          parent->CloseSubMenus();
          parent->ActivateWindow();
        } else if (OwnerControl != nullptr) {
          OwnerControl->OnEvent(event);
        }
        return 1;
      case ZControlEvent::kRightKey: {
        const ZMenuItem* item = ItemAt(Current);
        if (item != nullptr && item->SubMenu != nullptr) {
          OpenItemSubMenu(Current);
          if (OpenSubMenu != nullptr) {
            subHasKeys_ = true;
            OpenSubMenu->ActivateWindow();
          }
        } else if (OwnerControl != nullptr) {
          OwnerControl->OnEvent(event);
        }
        return 1;
      }
      default:
        break;
    }
  } else if (event.type == ZControlEvent::kKeyUp) {
    switch (event.keyCode) {
      case ZControlEvent::kEnterKey:
      case ZControlEvent::kEscapeKey:
      case ZControlEvent::kSpaceKey:
      case ZControlEvent::kLeftKey:
      case ZControlEvent::kRightKey:
        return 1;
      default:
        break;
    }
  } else if (event.type == ZControlEvent::kFocus && !event.focusGained) {
    // The platform focus went to another window of the process (or out
    // of it): the chain ends unless it went to one of its own menus.
    // A hidden menu's run is over: the focus leaving it after a choice
    // must not cancel the result its hidden event is about to report.
    if (ClosesOnFocusLoss && Shown) CancelIfForeign(event.other);
    return 1;
  }
  return ZMenuListBox::OnEvent(event);
}

void ZMenu::ClickItem(const ZControlEvent& event, int32_t index) {
  ZMenuListBox::ClickItem(event, index);
  if (event.type == ZControlEvent::kLeftUp) ChooseCurrentItem();
}

void ZMenu::OnSelectionChanged(ZControlNotice* notice) {
  (void)notice;
  const ZMenuItem* item = ItemAt(Current);
  if (item == nullptr) return;
  ShowSubMenu(item->Header.Enabled ? item->SubMenu : nullptr, Current);
}

// --- the chain

ZMenu* ZMenu::RootMenu() {
  ZMenu* root = this;
  while (root->ParentMenu != nullptr) root = root->ParentMenu;
  return root;
}

void ZMenu::CloseSubMenus() {
  ZMenu* sub = OpenSubMenu;
  OpenSubMenu = nullptr;
  subHasKeys_ = false;
  while (sub != nullptr) {
    ZMenu* next = sub->OpenSubMenu;
    sub->OpenSubMenu = nullptr;
    // A closed sub-menu names no parent: either may go first.
    sub->ParentMenu = nullptr;
    sub->subHasKeys_ = false;
    sub->OnCloseWindow();
    sub = next;
  }
}

void ZMenu::ShowSubMenu(ZMenu* sub, int32_t index) {
  if (sub != nullptr && sub == OpenSubMenu) return;
  CloseSubMenus();
  OpenSubMenu = sub;
  if (sub == nullptr) return;
  sub->SetStyle(GetStyle());
  sub->ApplyStyle();
  ZWindowSystem* system = ZControlWindowSystem();
  const ZRect at = system != nullptr && HasPlatformWindow() ? system->GetWindowRect(*this) : ZRect{0, 0, Width() - 1,
                                                                                                     Height() - 1};
  const int32_t cols = std::max(1, ZMenuListBox::ColumnCount);
  const int32_t shown = index - FirstVisible;
  const int32_t rowTop = shown >= 0 && shown < VisibleCount ? ClientRect.top + (shown / cols) * ItemHeight : 0;
  // Owned by this menu's window: a modal run of the top menu lets its
  // owned windows take input.
  sub->SetOwnerWindow(this);
  sub->ChosenItem = nullptr;
  sub->OpenSubMenu = nullptr;
  sub->ParentMenu = this;
  sub->OwnerControl = nullptr;
  sub->MoveWindowTo(ZPoint{at.left + std::max(Width(), at.Width()), at.top + rowTop});
  sub->ShownNonModally = true;
  sub->ShowWindow();
  // The keyboard stays with this menu.
  ActivateWindow();
}

void ZMenu::OpenItemSubMenu(int32_t index) {
  const ZMenuItem* item = ItemAt(index);
  CloseSubMenus();
  if (item != nullptr && item->Header.Enabled && item->SubMenu != nullptr) ShowSubMenu(item->SubMenu, index);
}

void ZMenu::ChooseCurrentItem() {
  ZMenuItem* item = ItemAt(Current);
  if (item == nullptr) return;
  if (item->SubMenu != nullptr) {
    ShowSubMenu(item->Header.Enabled ? item->SubMenu : nullptr, Current);
    return;
  }
  if (!item->Header.Enabled) return;
  ZMenu* root = RootMenu();
  root->ChosenItem = item;
  ZMenuItemNotice notice;
  notice.item = item;
  item->Activated.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
  root->ResultId = item->Id;
  root->CloseSubMenus();
  root->Finish(1);
}

void ZMenu::Cancel() {
  ResultId = -1;
  ZMenu* root = RootMenu();
  root->ResultId = -1;
  root->CloseSubMenus();
  root->Finish(2);
}

void ZMenu::Finish(int32_t result) {
  if (OwnerControl != nullptr) {
    ZControlEvent closed;
    closed.type = kMenuClosedEvent;
    closed.control = OwnerControl;
    closed.other = this;
    closed.value = result;
    // Straight to the owner: it is no input event to route.
    OwnerControl->OnEvent(closed);
    return;
  }
  if (Modal) {
    EndModal(result);
    return;
  }
  // Hidden with its result; the hidden event tells a pop-up's user (the
  // combo edit reads the choice there).
  ModalResult = result;
  HideWindow();
  if (result == 1) {
    // Deferred: a listener may delete the menu.
    ZMenuChoice choice{nullptr, this, ResultId};
    OnChoice.ExecuteDeferred(&ZGlobalPendingEvents(), &choice);
  }
}

bool ZMenu::InChain(const ZControl* control) {
  for (ZMenu* m = OpenSubMenu; m != nullptr; m = m->OpenSubMenu)
    if (m == control) return true;
  for (ZMenu* m = this; m != nullptr; m = m->ParentMenu)
    if (m == control) return true;
  return false;
}

void ZMenu::CancelIfForeign(ZControl* activated) {
  if (RootMenu()->OwnerControl != nullptr) return;
  if (activated != nullptr && InChain(activated)) return;
  Cancel();
}

// --- showing

void ZMenu::Prepare(ZControl* anchor) {
  ZWindowSystem* system = ZControlWindowSystem();
  if (anchor != nullptr && HasPlatformWindow()) {
    ApplyStyle();
    MoveWindowTo(PopupPosition(anchor, true));
  } else {
    const ZPoint at = system != nullptr && HasPlatformWindow() ? system->GetScreenCursorPos() : ZPoint{};
    MoveWindowTo(at);
    ApplyStyle();
    // Styled, the size may have changed.
    MoveWindowTo(at);
  }
  ChosenItem = nullptr;
  OpenSubMenu = nullptr;
  ParentMenu = nullptr;
  OwnerControl = nullptr;
  ResultId = -1;
  // The top of a chain keeps the pointer while shown: a press outside
  // every window of the process cancels it (a focus loss to no window).
  if (system != nullptr && HasPlatformWindow()) {
    system->SetPopupGrab(this);
    grabbing_ = true;
  }
}

void ZMenu::ReleaseGrab() {
  if (!grabbing_) return;
  grabbing_ = false;
  if (ZWindowSystem* system = ZControlWindowSystem()) system->SetPopupGrab(nullptr);
}

int32_t ZMenu::ShowModal() {
  Prepare();
  struct CloseChain {
    ZMenu* menu;
    // Also when a listener throws: no sub-menu stays on the screen and
    // the pointer is given back.
    ~CloseChain() {
      menu->CloseSubMenus();
      menu->ReleaseGrab();
    }
  } closeChain{this};
  ZMenuListBox::ShowModal();
  return ResultId != -1 ? 1 : 2;
}

void ZMenu::ShowNonModal() {
  Prepare();
  ZMenuListBox::ShowNonModal();
}

void ZMenu::OnHide() {
  ReleaseGrab();
  ZMenuListBox::OnHide();
  ZMenuChoice choice{nullptr, this, ResultId};
  ZPopupMenu::Hidden.ExecuteDeferred(&ZGlobalPendingEvents(), &choice);
}
