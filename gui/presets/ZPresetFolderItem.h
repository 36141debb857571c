// A folder of the presets window's tree: the data a tree node carries for
// one "Directory" element of a preset set (the root node stands for the
// set's root element). The node's own caption keeps the plain folder name,
// which the tree's saved paths use as "id"; the item's content is what the
// tree paints: the name with its preset counts.
//
//   AddDirectoryChildren(node, element)  the node shows the element; one
//       child per "Directory" child in document order, "Randomizer" and
//       "Randomizer Multi" (any case) left out, each filled recursively;
//       then the children stably sorted by name ignoring case. A
//       "Directory" without "Name" raises "Could not find required
//       attribute (Name)."
//   FindByElement(node, element)  the node at or below node showing the
//       element, depth first; null when none
//   FolderOf(node)  the element a node shows (null for a foreign node)
//
// User-interface thread.
#pragma once

#include "core/ZString.h"
#include "gui/ZControlContent.h"
#include "gui/widgets/ZTreeControl.h"

class ZDataNode;

class ZPresetFolderItem final : public ZTreeNodeData {
 public:
  // The folders the randomizer keeps its settings in; never shown.
  static bool IsRandomizerFolder(const ZString& name);

  static void AddDirectoryChildren(ZTreeNode& node, ZDataNode& element);
  static ZTreeNode* FindByElement(ZTreeNode* node, const ZDataNode* element);
  static ZPresetFolderItem* Of(const ZTreeNode* node);
  static ZDataNode* FolderOf(const ZTreeNode* node);
  // Gives the node an item showing the element (the node owns it).
  static ZPresetFolderItem& Attach(ZTreeNode& node, ZDataNode& element);

  ZDataNode* Folder = nullptr;
  ZControlContentRef Content;
};
