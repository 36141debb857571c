/*
 * Shows the folder items as a tree and takes preset rows dropped on them. While a drag hovers, the
 * tree only moves its own selection; the drop itself is handed to the window, which changes the
 * document and later restores the selection.
 */
#include "gui/presets/ZPresetFolderTree.h"

#include "gui/presets/ZPresetFolderItem.h"
#include "gui/presets/ZPresetListBox.h"
#include "gui/presets/ZPresetsWindow.h"
#include "settings/ZSettingsNode.h"

ZPresetFolderTree::ZPresetFolderTree(ZControl* parent, const ZString& name, ZPresetsWindow& window)
    : ZTreeControl(parent, name), window_(&window) {
  // The presets tree shows its root and never closes other branches.
  TreeFlags = kOwnsNodes | kShowRoot;
}

ZControlContentRef ZPresetFolderTree::GetNodeContent(ZTreeNode* node) {
  const ZPresetFolderItem* item = ZPresetFolderItem::Of(node);
  if (item != nullptr && item->Content) return item->Content;
  return ZTreeControl::GetNodeContent(node);
}

bool ZPresetFolderTree::IsPresetDrag(ZControl* source, const ZString& text) const {
  // Only the window's own rows: the element being moved must be one of
  // this set's.
  return source != nullptr && source == window_->List() && ZCompareNamesNoCase(text, ZString("preset")) == 0;
}

bool ZPresetFolderTree::CanAcceptDrop(ZControl* source, const ZString& text, ZPoint point) {
  if (!IsPresetDrag(source, text)) return false;
  // Selected without notice, so the window's current folder and the list being dragged from stay
  // as they are.
  if (ZTreeNode* node = NodeAtY(point.y)) SetCurrentNode(node, false);
  return true;
}

bool ZPresetFolderTree::AcceptDrop(ZControl* source, const ZString& text, ZPoint point) {
  if (!IsPresetDrag(source, text)) return false;
  ZTreeNode* node = NodeAtY(point.y);
  // A drop below the last row gives a null node, for which the window moves nothing.
  window_->MovePresetToFolder(node);
  return node != nullptr;
}

void ZPresetFolderTree::CloseFirstLevel() {
  if (Root == nullptr) return;
  // Only the direct children are closed; deeper folders keep their open flags and reappear as they
  // were.
  for (ZTreeNode* child : Root->Children) child->SetFlag(ZTreeNode::kOpen, false);
  Root->SetFlag(ZTreeNode::kOpen, true);
  Refresh();
}
