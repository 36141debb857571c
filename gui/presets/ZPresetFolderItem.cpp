/*
 * Mirrors the "Directory" elements of a preset set as tree nodes, each with an item that points
 * back at its element. Attach ties one node to one element, AddDirectoryChildren does so for a
 * whole branch, and Of and FolderOf read the tie back. The elements are not owned, so the nodes
 * must be rebuilt when the document's elements are replaced.
 */
#include "gui/presets/ZPresetFolderItem.h"

#include <algorithm>

#include "core/ZException.h"
#include "settings/ZSettingsNode.h"

bool ZPresetFolderItem::IsRandomizerFolder(const ZString& name) {
  return ZCompareNamesNoCase(name, ZString("Randomizer")) == 0 ||
         ZCompareNamesNoCase(name, ZString("Randomizer Multi")) == 0;
}

ZPresetFolderItem* ZPresetFolderItem::Of(const ZTreeNode* node) {
  // The kind is tested first: UserData is cast only when the node marks it as owned data.
  if (node == nullptr || node->UserDataKind != ZTreeNode::kOwnedUserData) return nullptr;
  return dynamic_cast<ZPresetFolderItem*>(node->UserData);
}

ZDataNode* ZPresetFolderItem::FolderOf(const ZTreeNode* node) {
  const ZPresetFolderItem* item = Of(node);
  return item != nullptr ? item->Folder : nullptr;
}

ZPresetFolderItem& ZPresetFolderItem::Attach(ZTreeNode& node, ZDataNode& element) {
  ZPresetFolderItem* item = Of(&node);
  if (item == nullptr) {
    // Owned data of another type is freed before its place is taken; data the node does not own is
    // left alone.
    if (node.UserDataKind == ZTreeNode::kOwnedUserData) delete node.UserData;
    item = new ZPresetFolderItem;
    node.UserData = item;
    node.UserDataKind = ZTreeNode::kOwnedUserData;
  }
  item->Folder = &element;
  return *item;
}

void ZPresetFolderItem::AddDirectoryChildren(ZTreeNode& node, ZDataNode& element) {
  Attach(node, element);
  const ZHashedName nameKey("Name");
  ZSubItemIterator directories;
  directories.Start(element, ZString("Directory"));
  while (directories.Next()) {
    ZDataNode& directory = *directories.Current();
    const ZString name = directory.GetRequiredAttribute(nameKey).GetString();
    if (IsRandomizerFolder(name)) continue;
    ZTreeNode* child = node.AddChild(name);
    child->NodeFlags = ZTreeNode::kNewNodeFlags;
    AddDirectoryChildren(*child, directory);
  }
  std::stable_sort(node.Children.begin(), node.Children.end(), [](const ZTreeNode* a, const ZTreeNode* b) {
    return ZCompareNamesNoCase(a->CaptionText(), b->CaptionText()) < 0;
  });
  // Sorting reorders only the Children array, so the sibling links are rebuilt from the new order.
  ZTreeNode* previous = nullptr;
  for (ZTreeNode* child : node.Children) {
    child->Previous = previous;
    child->Next = nullptr;
    if (previous != nullptr) previous->Next = child;
    previous = child;
  }
}

ZTreeNode* ZPresetFolderItem::FindByElement(ZTreeNode* node, const ZDataNode* element) {
  // A null element must stop here: FolderOf gives null for a node without an item, which would
  // then count as a match.
  if (node == nullptr || element == nullptr) return nullptr;
  if (FolderOf(node) == element) return node;
  for (ZTreeNode* child : node->Children)
    if (ZTreeNode* found = FindByElement(child, element)) return found;
  return nullptr;
}
