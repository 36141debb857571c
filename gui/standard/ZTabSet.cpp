/*
 * Lays out, paints and switches a row of tabs, each kept as a caption with a measured length.
 * GetContentSize stores those lengths, and GetTabRect derives the frames from them, the style
 * metrics and, in scrolling mode, ScrollOffset; hit testing, painting, scrolling and the button
 * states all build on these frames. A new selection goes through SelectTab, which stores the
 * index, scrolls by way of Actualise and asks for a new layout, while PostChange queues the event.
 * Until a tab is measured its length counts as 0, so frames are meaningful only after
 * GetContentSize has run.
 */
#include "gui/standard/ZTabSet.h"

#include <algorithm>

#include "core/ZException.h"
#include "graphics/ZClipGuard.h"
#include "graphics/ZControlDrawer.h"
#include "gui/ZPopupMenu.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZTypeRegistry.h"
#include "gui/controls/ZWindowPaintManager.h"
#include "gui/standard/ZRepeaterButton.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZStyles.h"
#include "settings/ZSettingsNode.h"

// The file's own helpers, named apart from those of the files compiled
// with it in one batch.
namespace tab_set {

constexpr int32_t kRightTriangleIcon = 8;
constexpr int32_t kLeftTriangleIcon = 9;
// The bit of the drawer's state flags that PaintContent sets for the hovered tab alone.
constexpr uint8_t kHoverBit = 0x04;

ZRepeaterButton* MakeArrow(ZTabSet& owner, const char* name, int32_t icon, int32_t side,
                           void (ZTabSet::*listener)(ZControlNotice*)) {
  auto* button = new ZRepeaterButton(&owner, ZString(name), ZControlContentRef::FromStdIcon(icon, 0));
  button->UseParentHelp = true;
  button->ClickEvent.AddListener(&owner, listener);
  (new ZSideLayout(owner, side))->AddControl(*button);
  // Starts hidden; UpdateScrollButtons shows the arrows once there are tabs in scrolling mode.
  button->SetVisible(false);
  return button;
}

// Falls back to a default paint manager, so captions can be measured in a window that has none.
std::unique_ptr<ZControlDrawer> MeasureDrawer(const ZControl& control) {
  if (const ZWindowPaintManager* manager = control.Window()->PaintManager())
    return manager->CreateControlDrawer(control);
  return ZWindowPaintManager().CreateControlDrawer(control);
}

}  // namespace tab_set

ZTabSet::ZTabSet(ZControl* parent, const ZString& name, bool fitAll) : ZControl(parent, name), FitAll(fitAll) {
  ControlType = kTabSetType;
  LayoutRatioY = 0;
  LeftButton = tab_set::MakeArrow(*this, "Left", tab_set::kLeftTriangleIcon, ZSideLayout::kLeft, &ZTabSet::ScrollLeft);
  RightButton =
      tab_set::MakeArrow(*this, "Right", tab_set::kRightTriangleIcon, ZSideLayout::kRight, &ZTabSet::ScrollRight);
}

ZTabSet::~ZTabSet() = default;

// Clamps on reading and gives 0 for an empty set, so callers must check for tabs before using the
// result as an index.
int32_t ZTabSet::Selected() const { return tabs_.empty() ? 0 : std::clamp(selected_, 0, Count() - 1); }

// Without a style all three metrics are 0, and a frame is then exactly as wide as its caption.
void ZTabSet::TabMetrics(int32_t& left, int32_t& right, int32_t& overlap) {
  ZStyles* style = GetStyle();
  left = style != nullptr ? style->GetMetric(kMetricTabSetLeftSize) : 0;
  right = style != nullptr ? style->GetMetric(kMetricTabSetRightSize) : 0;
  overlap = style != nullptr ? style->GetMetric(kMetricTabSetOverlapSize) : 0;
}

// The returned pointer stays valid when more tabs are added, because the vector holds owning
// pointers and only those move as it grows. Nothing is measured or repainted here.
ZTabSetItem* ZTabSet::AddTab(const ZControlContentRef& caption) {
  tabs_.push_back(std::make_unique<ZTabSetItem>());
  tabs_.back()->caption = caption;
  return tabs_.back().get();
}

void ZTabSet::ReadDescription(ZDataNode& node) {
  ZControl::ReadDescription(node);
  // GetAttribute takes no name: it reads the attribute that HasAttribute has just found, so the
  // two calls must stay together.
  if (node.HasAttribute(ZHashedName("fitallbuttons"))) FitAll = node.GetAttribute().GetBool();
  ZDataNode* items = node.FindSubItem(ZString("items"));
  // A description without "items" gets an empty one added, which changes the node that was passed
  // in.
  if (items == nullptr) items = node.AppendSubItem(ZString("items"));
  for (ZDataNode* item = items->SubItems().First(); item != nullptr; item = item->Next()) {
    if (ZTypeRegistry::CompareNames(item->Name(), ZString("item")) != 0) continue;
    ZControlContentRef caption;
    caption.Edit().ReadDescription(*item);
    AddTab(caption);
  }
}

// Computes a frame from scratch by walking the tabs before it; the index is clamped, and an empty
// set or client area yields the client rectangle itself. The sums are 64-bit so that long rows do
// not overflow on the way.
ZRect ZTabSet::GetTabRect(int32_t index) {
  const ZRect c = ClientRect;
  if (tabs_.empty() || c.IsEmpty()) return c;
  int32_t l = 0, r = 0, o = 0;
  TabMetrics(l, r, o);
  const int32_t p = l + r;
  const int32_t step = p - o;
  const int32_t count = Count();
  const int32_t n = std::clamp(index, 0, count - 1);
  if (!FitAll) {
    // With left and right sizes 10, overlap 4 and lengths 50 and 30, step is 16: tab 0 covers 0 to
    // 69 and tab 1 covers 66 to 115 at offset 0, sharing 4 columns.
    int64_t x = int64_t{c.left} - ScrollOffset;
    for (int32_t k = 0; k < n; ++k) x += step + tabs_[static_cast<size_t>(k)]->length;
    return ZRect{static_cast<int32_t>(x), c.top, static_cast<int32_t>(x + p + tabs_[static_cast<size_t>(n)]->length - 1),
                 c.bottom};
  }
  // What the client width leaves after the tabs' own needs. It turns negative when the tabs are
  // too wide, and the shares then narrow them.
  int64_t free = int64_t{c.right} - c.left;
  for (const auto& tab : tabs_) free -= step + tab->length;
  int64_t x = int64_t{c.left} + int64_t{n} * step;
  int64_t share = 0;
  // A remainder is not lost to rounding: 10 spare pixels over three tabs give 10 / 3 = 3, then 7 /
  // 2 = 3, then 4 / 1 = 4.
  for (int32_t k = 0; k <= n; ++k) {
    // Dealt out in order: each tab takes its part of what is left.
    share = free / (count - k);
    free -= share;
    if (k < n) x += share + tabs_[static_cast<size_t>(k)]->length;
  }
  return ZRect{static_cast<int32_t>(x), c.top, static_cast<int32_t>(x + share + tabs_[static_cast<size_t>(n)]->length + p),
               c.bottom};
}

int32_t ZTabSet::TabAt(ZPoint point) {
  for (int32_t i = 0; i < Count(); ++i)
    if (GetTabRect(i).Contains(point.x, point.y)) return i;
  return -1;
}

// Changes only ScrollOffset, not the selection. Every GetTabRect call depends on the current
// offset, so a frame has to be fetched again after each adjustment.
void ZTabSet::ScrollToTab(int32_t index) {
  if (FitAll) return;
  if (Count() < 2) {
    ScrollOffset = 0;
    return;
  }
  const int32_t before = ScrollOffset;
  const ZRect c = ClientRect;
  const ZRect last = GetTabRect(Count() - 1);
  // Closes a gap after the last tab: with the client ending at 199 and the last tab at 179, an
  // offset of 30 becomes 10. If all tabs fit, this can go below 0, which the clamp further down
  // undoes.
  if (last.right < c.right) ScrollOffset -= c.right - last.right;
  const ZRect tab = GetTabRect(index);
  if (tab.left < c.left) {
    ScrollOffset -= c.left - tab.left;
  } else if (tab.right > c.right) {
    // A tab that fits is aligned to the right edge; one as wide as the client or wider is aligned
    // to the left, so its beginning shows.
    if (tab.right - tab.left < c.right - c.left)
      ScrollOffset += tab.right - c.right;
    else
      ScrollOffset += tab.left - c.left;
  }
  ScrollOffset = std::max(ScrollOffset, 0);
  if (ScrollOffset == before) return;
  Invalidate();
  UpdateScrollButtons();
}

void ZTabSet::UpdateScrollButtons() {
  if (FitAll || tabs_.empty()) {
    LeftButton->SetVisible(false);
    RightButton->SetVisible(false);
    return;
  }
  LeftButton->SetVisible(true);
  RightButton->SetVisible(true);
  int32_t l = 0, r = 0, o = 0;
  TabMetrics(l, r, o);
  const ZRect c = ClientRect;
  // Probes r pixels inside the left edge, so a tab that shows no more than its right-hand space
  // counts as hidden. Finding tab 0 there disables the button.
  LeftButton->SetEnabled(TabAt(ZPoint{c.left + r, c.top}) > 0);
  // The mirror case, l pixels inside the right edge. A result of -1 means that the row ends before
  // this point, and the button is disabled.
  const int32_t right = TabAt(ZPoint{c.right - l, c.bottom});
  RightButton->SetEnabled(right >= 0 && right < Count() - 1);
}

// Brings in the tab before the one at the left edge. The selection stays where it is, so the next
// Actualise scrolls back if the selected tab has left the view.
void ZTabSet::ScrollLeft(ZControlNotice* notice) {
  (void)notice;
  if (ScrollOffset <= 0) return;
  const int32_t at = TabAt(ZPoint{ClientRect.left, ClientRect.top});
  ScrollToTab(at > 0 ? at - 1 : 0);
}

void ZTabSet::ScrollRight(ZControlNotice* notice) {
  (void)notice;
  const int32_t at = TabAt(ZPoint{ClientRect.right, ClientRect.bottom});
  ScrollToTab(at < 0 ? 0 : std::min(at + 1, Count() - 1));
}

// The depth counter makes a nested call return at once while an outer one is still scrolling or
// switching buttons. Exceptions end here: a ZException is dropped, others are reported, and the
// counter is lowered after either.
void ZTabSet::Actualise() {
  if (actualiseDepth_ > 0) return;
  ++actualiseDepth_;
  try {
    ScrollToTab(Selected());
    UpdateScrollButtons();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZTabSet::Actualise");
  }
  --actualiseDepth_;
}

void ZTabSet::PostChange() {
  ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
}

void ZTabSet::SelectTab(int32_t index, bool notify) {
  if (tabs_.empty() || index == selected_) return;
  // With three tabs, index 7 selects tab 2 and index -1 selects tab 0.
  selected_ = std::clamp(index, 0, Count() - 1);
  {
    // No intermediate layout while the scrolling follows.
    ZControl* window = Window();
    // The earlier value is put back rather than true, so a caller that had already switched layout
    // off keeps it off.
    const bool active = window->LayoutActive;
    window->LayoutActive = false;
    Actualise();
    window->LayoutActive = active;
  }
  // A tab set that is a window itself lays out at once; as a child it only marks its layout dirty
  // for later.
  if (IsWindow()) {
    PerformLayout();
  } else {
    Invalidate();
    MarkLayoutDirty();
  }
  if (notify) PostChange();
}

void ZTabSet::UpdateVisibleRect() {
  ZControl::UpdateVisibleRect();
  Actualise();
  // Called again because Actualise does nothing when nested, and the buttons must still follow the
  // new client area.
  UpdateScrollButtons();
}

// Besides reporting a size, this refreshes each tab's length, on which all frames depend. The
// height is read as the offered height before it is overwritten with the result.
void ZTabSet::GetContentSize(int32_t& width, int32_t& height) {
  if (tabs_.empty()) {
    width = 0;
    height = 0;
    return;
  }
  UpdateScrollButtons();
  std::unique_ptr<ZControlDrawer> drawer = tab_set::MeasureDrawer(*this);
  int32_t l = 0, r = 0, o = 0;
  TabMetrics(l, r, o);
  const int32_t offered = height;
  int32_t widest = 0, tallest = 0;
  int64_t sum = 0;
  for (const auto& tab : tabs_) {
    int32_t w = 0, h = 0;
    tab->caption->GetSize(tab->caption, *drawer, w, h);
    // Stored before wrapping is tried, so length remains the unwrapped width even if the reported
    // size uses the narrower one.
    tab->length = w;
    // Wrapping is tried only when more height is offered than the caption needs, and it is kept
    // only if it saves width.
    if (h < offered && tab->caption->CanWrap(tab->caption)) {
      const int32_t narrower = tab->caption->GetWidthForHeight(tab->caption, *drawer, offered);
      if (narrower < w) {
        w = narrower;
        h = offered;
      }
    }
    widest = std::max(widest, w);
    tallest = std::max(tallest, h);
    sum += w;
  }
  const int32_t count = Count();
  // Lengths 50 and 30 with sizes 10 and 10 and overlap 4 give 80 + 40 - 4 = 116 in fit-all mode.
  // Scrolling mode asks only for the widest tab, 50 + 20 = 70, as the others can be scrolled to.
  width = FitAll ? static_cast<int32_t>(sum + int64_t{count} * (l + r) - int64_t{count - 1} * o) : widest + l + r;
  height = tallest;
}

// Draws the caption alone; the style has already drawn the frame. The drawer is shared, so its
// state flags are restored for the next tab.
void ZTabSet::PaintTab(ZControlDrawer& drawer, int32_t index, const ZRect& rect, uint8_t state) {
  const uint8_t saved = drawer.GetStateFlags();
  drawer.SetStateFlags(state);
  const ZControlContentRef& caption = tabs_[static_cast<size_t>(index)]->caption;
  caption->Paint(caption, drawer, rect, nullptr, 255);
  drawer.SetStateFlags(saved);
}

void ZTabSet::PaintContent(ZControlDrawer& drawer) {
  if (tabs_.empty()) return;
  ZStyles* style = GetStyle();
  int32_t l = 0, r = 0, o = 0;
  TabMetrics(l, r, o);
  const ZRect c = ClientRect;
  const int32_t selected = Selected();
  const auto paint = [&](int32_t i) {
    const ZRect frame = GetTabRect(i);
    // The full height, within the client's horizontal span.
    const ZRect whole{std::max(frame.left, c.left), 0, std::min(frame.right, c.right), Height() - 1};
    // Tabs scrolled wholly out of the client's span are skipped.
    if (whole.left > whole.right) return;
    ZClipGuard clip(drawer, whole, true);
    const uint8_t state = static_cast<uint8_t>((drawer.GetStateFlags() & ~tab_set::kHoverBit) |
                                               (i == HoveredTab ? tab_set::kHoverBit : 0));
    const uint8_t saved = drawer.GetStateFlags();
    drawer.SetStateFlags(state);
    // The style gets the unclipped frame, so a tab cut off at an edge keeps its true shape and
    // only the clip hides the rest.
    if (style != nullptr) style->PaintTab(this, drawer, ZRect{frame.left, 0, frame.right, Height() - 1}, i == selected);
    drawer.SetStateFlags(saved);
    PaintTab(drawer, i, ZRect{frame.left + l, frame.top, frame.right - r, frame.bottom}, state);
  };
  for (int32_t i = 0; i < Count(); ++i)
    if (i != selected) paint(i);
  // Last, over its overlapping neighbours.
  paint(selected);
}

void ZTabSet::UpdateHover(ZPoint p) {
  const int32_t under = TabAt(p);
  // Repaints only when the pointer crosses into another tab, not on every move.
  if (under == HoveredTab) return;
  HoveredTab = under;
  Invalidate();
}

int32_t ZTabSet::PreviewEvent(ZControl* under, ZControlEvent& event) {
  (void)under, (void)event;
  return 0;
}

int32_t ZTabSet::OnEvent(const ZControlEvent& event) {
  const ZPoint p = EventPoint(event);
  switch (event.type) {
    case ZControlEvent::kLeftDown:
    case ZControlEvent::kLeftDoubleClick: {
      if (!ClientRect.Contains(p.x, p.y)) return ZControl::OnEvent(event);
      const int32_t at = TabAt(p);
      if (at < 0) return ZControl::OnEvent(event);
      SelectTab(at, true);
      UpdateHover(p);
      return 1;
    }
    case ZControlEvent::kRightDown: return 1;
    case ZControlEvent::kRightUp:
      if (FitAll) return ZControl::OnEvent(event);
      ShowTabMenu();
      return 1;
    case ZControlEvent::kMove: UpdateHover(p); return 1;
    case ZControlEvent::kMouseLeave:
      // A point above the client's top lies in no frame, so the hover is cleared to -1.
      UpdateHover(ZPoint{-1, -1});
      return ZControl::OnEvent(event);
    case ZControlEvent::kKeyDown:
      if (event.keyCode == ZControlEvent::kRightKey) {
        // At the last tab the key is still consumed but selects nothing; the left arrow does the
        // same at the first.
        if (Selected() < Count() - 1) SelectTab(Selected() + 1, true);
        return 1;
      }
      if (event.keyCode == ZControlEvent::kLeftKey) {
        if (Selected() > 0) SelectTab(Selected() - 1, true);
        return 1;
      }
      return ZControl::OnEvent(event);
    case ZControlEvent::kKeyUp:
      if (event.keyCode == ZControlEvent::kRightKey || event.keyCode == ZControlEvent::kLeftKey) return 1;
      return ZControl::OnEvent(event);
    default: return ZControl::OnEvent(event);
  }
}

void ZTabSet::ShowTabMenu() {
  std::unique_ptr<ZPopupMenu> menu = ZPopupMenu::MakeForControl(*this);
  // The old menu goes once the new one replaced it.
  tabMenu_ = std::move(menu);
  // Without a menu to show, the member is left null, and TabMenu returns null too.
  if (tabMenu_ == nullptr) return;
  for (int32_t i = 0; i < Count(); ++i)
    tabMenu_->AddContentItem(tabs_[static_cast<size_t>(i)]->caption, ZString(), -1, i, true);
  // Entries carry the tab's index as identifier. It still fits when the choice arrives, because
  // tabs are only appended, never removed or reordered.
  tabMenu_->OnChoice.AddListener(this, &ZTabSet::OnTabChosen);
  tabMenu_->Show();
}

void ZTabSet::OnTabChosen(ZMenuChoice* choice) {
  if (choice == nullptr || choice->id < 0) return;
  SelectTab(static_cast<int32_t>(choice->id), false);
  // Posted here rather than by SelectTab, which returns early for the selected tab; choosing that
  // tab again in the menu therefore still sends the event.
  PostChange();
}

int32_t ZTabSet::GetCursorAt(ZPoint point) {
  const int32_t at = TabAt(point);
  // Only a tab that a click would switch to gets cursor 4; the selected one keeps the base cursor.
  if (at >= 0 && at != Selected()) return 4;
  return ZControl::GetCursorAt(point);
}

bool ZTabSet::SaveState(ZDataNode& node) {
  ZControl::SaveState(node);
  node.SetAttribute(ZHashedName("selected"), ZVariant(Selected()));
  return true;
}

void ZTabSet::LoadState(ZDataNode& node) {
  ZControl::LoadState(node);
  // The tabs must exist before the state is loaded: an empty set ignores the stored index.
  if (tabs_.empty()) return;
  // Without the attribute the current index is used, and SelectTab then finds nothing to change.
  int32_t index = selected_;
  if (node.HasAttribute(ZHashedName("selected"))) index = node.GetAttribute().GetInt32();
  SelectTab(std::clamp(index, 0, Count() - 1), false);
}

void ZTabSet::ExportHelpInfo(ZDataNode& node) {
  ZControl::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Tab-set")));
  node.SetAttribute(ZHashedName("control"),
                    ZVariant(ZString("Tab-set is typically used wherever there is too much to edit, but not enough "
                                     "space to display it all. It can be also used to switch between possible "
                                     "alternatives.")));
  for (const char* line :
       {"<control>Left mouse button</control> selects a tab.",
        "<control>Ctrl + Left mouse button or Right mouse button</control> displays the whole tab in a pop-up window "
        "(this is not used for all sets of tabs). This comes handy when you want to have multiple tabs visible at the "
        "same time.",
        "<control>Left and Right arrows</control> select the neighbouring tab.",
        "Click on one of the buttons on the border to scroll the control and show tabs that are currently "
        "invisible."})
    node.AppendSubItem(ZString("controlitem"))->Value() = ZVariant(ZString(line));
}
