/*
 * Gives a list of menu entries its own entry array, and clears the entries' marks when a state is
 * loaded.
 */
#include "gui/standard/ZMenuListBox.h"

#include <memory>

ZMenuListBox::ZMenuListBox(ZControl* parent, const ZString& name) : ZListBox<ZMenuItem>(parent, name) {
  ListFlags = kOwnsItems | kAutoSelect;
  Items = std::make_unique<ZPointerArray<ZMenuItem>>();
}

ZMenuListBox::ZMenuListBox(const ZMenuListBox& source) : ZListBox<ZMenuItem>(source) {
  // LoadState dereferences Items without a test, so a copy must not be left without an array.
  if (!Items) Items = std::make_unique<ZPointerArray<ZMenuItem>>();
}

bool ZMenuListBox::SaveState(ZDataNode& node) { return ZControl::SaveState(node); }

void ZMenuListBox::LoadState(ZDataNode& node) {
  ZControl::LoadState(node);
  for (ZMenuItem* item : *Items) {
    item->Header.Check = 0;
    item->Header.Selected = false;
  }
}
