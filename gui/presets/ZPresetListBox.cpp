/*
 * Lets preset rows be dragged out and tells the window when a drag has ended. The base class
 * finishes the drag first, because the window then refills the list and deletes the rows.
 */
#include "gui/presets/ZPresetListBox.h"

#include "gui/presets/ZPresetsWindow.h"

ZPresetListBox::ZPresetListBox(ZControl* parent, const ZString& name, ZPresetsWindow& window)
    : ZListBox<ZPresetListItem>(parent, name), window_(&window) {
  SetListFlag(kDragOut, true);
  DragType = ZString("preset");
}

void ZPresetListBox::OnDragDropFinished(ZControl* target, const ZString& text, ZPoint point, bool accepted) {
  ZListBox<ZPresetListItem>::OnDragDropFinished(target, text, point, accepted);
  window_->AfterPresetDrag();
}

ZDataNode* ZPresetListBox::SelectedPreset() const {
  const ZPresetListItem* item = ItemAt(Current);
  return item != nullptr ? item->Preset : nullptr;
}
