// The selector, the least of it that the tempo entry panel uses (the
// small widgets complete it): a value control listing the items of an
// enumerated value as flat buttons, a fixed number to a row, the current
// item's button switched on. Picking an item sets the value and runs the
// control's Changed event at once.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/controls/ZValueControl.h"

class ZButton;

class ZSelector : public ZValueControl {
 public:
  // fillItems: a button for every item now (else FillItems later).
  ZSelector(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue, bool fillItems);

  void Refresh() override;
  void PaintContent(ZControlDrawer& drawer) override { (void)drawer; }

  // The buttons of the items, ItemsPerRow to a row.
  void FillItems();
  // The user picks item i.
  void PickItem(int32_t item);
  void OnItemClicked(ZControlNotice* notice);
  ZButton* ItemButton(int32_t item) const;

  int32_t ItemsPerRow = 1;

 private:
  std::vector<ZButton*> buttons_;
  int32_t ring_ = -1;
};
