// The presets window's preset list: a list box of preset rows
// (gui/presets/ZPresetListItem.h) whose rows are dragged out as "preset"
// onto the window's folder tree. When a drag ends (dropped anywhere or
// not), the list box's own ending runs (a reordering inside the list posts
// its moved event), then the window selects its current folder again
// without notice and refreshes, so the tree no longer shows the drop
// target.
//
// User-interface thread.
#pragma once

#include "gui/presets/ZPresetListItem.h"
#include "gui/widgets/ZListBox.h"

class ZPresetsWindow;

extern template class ZListBox<ZPresetListItem>;

class ZPresetListBox final : public ZListBox<ZPresetListItem> {
 public:
  ZPresetListBox(ZControl* parent, const ZString& name, ZPresetsWindow& window);

  void OnDragDropFinished(ZControl* target, const ZString& text, ZPoint point, bool accepted) override;

  // The preset element of the current row, or null.
  ZDataNode* SelectedPreset() const;

 private:
  ZPresetsWindow* window_;
};
