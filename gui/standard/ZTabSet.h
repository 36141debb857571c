// The tab set (element "tabset"): a row of tabs with one selected. When
// the tabs do not fit it either scrolls them between two arrow buttons
// (scrolling mode) or shares its width among all of them (fit-all mode,
// what the element makes; "fitallbuttons" switches).
//
//   tabs           captions in insertion order, each with its natural
//                  length; a tab's frame is the style's TabSetLeftSize +
//                  TabSetRightSize wider than its caption, neighbours
//                  overlap by TabSetOverlapSize
//   SelectTab      the index clamped; nothing when it is the selected one;
//                  re-laid out, and with notify the change event posted
//                  (delivered at the next GUI tick)
//   ScrollToTab    (scrolling mode) the offset that shows the tab, no room
//                  left after the last one
//   buttons        "Left" and "Right" repeater buttons, shown in scrolling
//                  mode only, enabled while tabs lie beyond that side
//   events         left press selects, the arrows select a neighbour, a
//                  right release opens the tab menu (scrolling mode) or the
//                  control's own menu (fit-all mode)
//   state          "selected"; loaded indexes are clamped and select
//                  without an event
//
// The tab menu is a pop-up menu from the installed maker (gui/ZPopupMenu.h):
// one entry per tab, whose identifier is the tab's index.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"

class ZPopupMenu;
class ZRepeaterButton;
struct ZMenuChoice;

struct ZTabSetItem {
  ZControlContentRef caption;
  int32_t length = 0;
};

class ZTabSet : public ZControl {
 public:
  static constexpr int32_t kTabSetType = 22;

  ZTabSet(ZControl* parent, const ZString& name, bool fitAll);
  ~ZTabSet() override;

  void ReadDescription(ZDataNode& node) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  void GetResizableDirections(int32_t& bits) override { bits = FitAll ? 0 : 3; }
  void UpdateVisibleRect() override;
  void PaintContent(ZControlDrawer& drawer) override;
  void ExportHelpInfo(ZDataNode& node) override;
  int32_t PreviewEvent(ZControl* under, ZControlEvent& event) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;

  virtual void PaintTab(ZControlDrawer& drawer, int32_t index, const ZRect& rect, uint8_t state);
  virtual void ShowTabMenu();

  ZTabSetItem* AddTab(const ZControlContentRef& caption);
  void SelectTab(int32_t index, bool notify);
  ZRect GetTabRect(int32_t index);
  void ScrollToTab(int32_t index);
  void UpdateScrollButtons();
  void ScrollLeft(ZControlNotice* notice = nullptr);
  void ScrollRight(ZControlNotice* notice = nullptr);
  // Brings the scrolling and the buttons in line with the selection.
  void Actualise();
  // The first tab whose frame holds the point (control coordinates), or -1.
  int32_t TabAt(ZPoint point);

  int32_t Count() const { return static_cast<int32_t>(tabs_.size()); }
  int32_t Selected() const;
  const ZTabSetItem& Tab(int32_t index) const { return *tabs_[static_cast<size_t>(index)]; }
  ZPopupMenu* TabMenu() const { return tabMenu_.get(); }

  bool FitAll = true;
  int32_t ScrollOffset = 0;
  int32_t HoveredTab = -1;
  ZRepeaterButton* LeftButton = nullptr;
  ZRepeaterButton* RightButton = nullptr;

 private:
  // The style's tab settings: space before and after a caption, overlap.
  void TabMetrics(int32_t& left, int32_t& right, int32_t& overlap);
  void PostChange();
  void OnTabChosen(ZMenuChoice* choice);
  void UpdateHover(ZPoint p);

  std::vector<std::unique_ptr<ZTabSetItem>> tabs_;
  int32_t selected_ = 0;
  int32_t actualiseDepth_ = 0;
  std::unique_ptr<ZPopupMenu> tabMenu_;
};
