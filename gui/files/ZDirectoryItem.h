// One folder of the directory tree: its name, caption, rank, state flags,
// its place among its siblings and its children, listed lazily.
//
//   root item    ZDirectoryItem(path, decorations): name and RootPath the
//                path ("" is the computer level), no caption text (the
//                tree shows its root caption), never reads .dirsettings
//   child item   made by the listing from a finder entry: the name (a full
//                path for the place folders of the computer level, whose
//                caption is the last component, rank 1); with decorations
//                it shows the folder's icon (ZFileIcons) and the folder's
//                .dirsettings sets its font and rank
//   EnsureChildren  lists the folder once: folders only, hidden entries
//                (ZFile::IsHiddenEntry) skipped, sorted by rank (signed,
//                ascending), then by name in natural order (digit runs by
//                value, case and accents ignored), stable, and linked as
//                siblings in that order. A listing that fails ends
//                silently with what it had.
//   IsLeaf       nothing to open: no children once listed, else a probe
//                for one visible sub-folder, cached; a folder that cannot
//                be read is no leaf (it shows a toggle box, opens empty)
//   Path         the full path: the root path joined with the names down
//                to the item (at the computer level "/" and a place's full
//                path come out as they are)
//   CloseChildren  the children deleted and marked unlisted (the next
//                opening lists the folder again)
//
// An item is a node of the tree control (its parent, siblings, depth,
// children and flags are the node's); the caption is the display text in
// the item's font. Items are owned by their parent's children; the root by
// the tree.
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "gui/widgets/ZTreeControl.h"

class ZBitmap;
struct ZFileFinderEntry;

class ZDirectoryItem : public ZTreeNode {
 public:
  // A new item is closed (the node flags without open).
  static constexpr uint8_t kNewItemFlags = kEnabled | kHasCheckBox;
  // Load state.
  static constexpr uint8_t kChildrenLoaded = 0x01;
  static constexpr uint8_t kLeafProbed = 0x02;
  static constexpr uint8_t kLeaf = 0x04;

  ZDirectoryItem(const ZString& rootPath, bool decorations);
  ZDirectoryItem(ZDirectoryItem& parent, const ZFileFinderEntry& entry);
  ~ZDirectoryItem() override;
  ZDirectoryItem(const ZDirectoryItem&) = delete;
  ZDirectoryItem& operator=(const ZDirectoryItem&) = delete;

  bool IsRoot() const { return Parent == nullptr; }
  ZString Path() const;
  void EnsureChildren();
  bool IsLeaf();
  void CloseChildren();
  // The first child whose name equals the text in natural order; null.
  ZDirectoryItem* FindChild(const ZString& name);
  ZDirectoryItem* Child(int32_t i) const { return static_cast<ZDirectoryItem*>(Children[static_cast<size_t>(i)]); }
  ZDirectoryItem* ParentItem() const { return static_cast<ZDirectoryItem*>(Parent); }
  // The caption made again from the display text, font and icon.
  void SetCaption();

  ZString Name;
  ZString DisplayText;
  bool IsFullPath = false;
  int8_t Priority = 0;
  uint8_t LoadState = 0;
  bool Decorations = false;
  int32_t FontIndex = -1;
  ZString RootPath;
  // With decorations, the folder's picture (ZFileIcons, shared, owned by
  // its cache); null for none.
  const ZBitmap* Icon = nullptr;

 private:
  void LoadChildren();
  void SortAndLink();
};
