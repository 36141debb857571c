// The presets window's folder tree: the framework's tree control over
// folder items (gui/presets/ZPresetFolderItem.h), its root shown, without
// collapsing other branches, painting each folder's caption with its
// preset counts, and taking presets dragged out of its window's list.
//
//   GetNodeContent  the folder item's content (name and counts), else the
//                   node's own caption
//   CanAcceptDrop   a "preset" drag (any case) out of this window's preset
//                   list: the folder under the pointer is marked by
//                   selecting it without notice; any other drag is refused
//   AcceptDrop      the list's selected preset moves into the folder under
//                   the pointer (ZPresetsWindow::MovePresetToFolder); true
//                   when there was a folder
//   ScrollToItem    the folder's row brought into view (opening its
//                   ancestors when it lies in a closed folder)
//
// The tree owns its nodes: a rebuild replaces the root with all items.
// User-interface thread.
#pragma once

#include "gui/widgets/ZTreeControl.h"

class ZPresetsWindow;

class ZPresetFolderTree final : public ZTreeControl {
 public:
  ZPresetFolderTree(ZControl* parent, const ZString& name, ZPresetsWindow& window);

  ZControlContentRef GetNodeContent(ZTreeNode* node) override;
  bool CanAcceptDrop(ZControl* source, const ZString& text, ZPoint point) override;
  bool AcceptDrop(ZControl* source, const ZString& text, ZPoint point) override;

  void ScrollToItem(ZTreeNode* node) { EnsureVisible(node); }
  bool AutoOpen() const { return (TreeFlags & kOpenOnSelect) != 0; }
  void SetAutoOpen(bool on) { SetTreeFlag(kOpenOnSelect, on); }
  // Every child of the root closed, the root kept open.
  void CloseFirstLevel();

 private:
  bool IsPresetDrag(ZControl* source, const ZString& text) const;

  ZPresetsWindow* window_;
};
