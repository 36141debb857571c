/*
 * Turns folders on disk into linked tree nodes, reading a folder only when its children or its
 * leaf state are asked for. A root keeps the starting path and the items below it keep names, from
 * which Path rebuilds the location by walking up the parents. Bits in LoadState remember what was
 * already read; closing an item clears the listed bit.
 */
#include "gui/files/ZDirectoryItem.h"

#include <algorithm>

#include <unistd.h>

#include "core/ZException.h"
#include "gui/files/ZDirectorySettings.h"
#include "gui/files/ZFileIcons.h"
#include "system/ZFile.h"
#include "system/ZFileFinder.h"
#include "system/ZNaturalOrder.h"
#include "system/ZPlatformText.h"

ZDirectoryItem::ZDirectoryItem(const ZString& rootPath, bool decorations)
    : Name(rootPath), Decorations(decorations), RootPath(rootPath) {
  NodeFlags = kNewItemFlags;
}

ZDirectoryItem::ZDirectoryItem(ZDirectoryItem& parent, const ZFileFinderEntry& entry)
    : Name(entry.name),
      DisplayText(entry.nameIsPath ? ZFile::ExtractFileName(entry.name) : entry.name),
      IsFullPath(entry.nameIsPath),
      Priority(static_cast<int8_t>(entry.isSpecialFolder ? 1 : 0)),
      Decorations(parent.Decorations) {
  NodeFlags = kNewItemFlags;
  // Parent has to be set before Path runs below; without it the item would count as a root and
  // answer its empty RootPath.
  Parent = &parent;
  Depth = parent.Depth + 1;
  // The root "/" of the computer level is its own caption.
  if (DisplayText.IsEmpty()) DisplayText = Name;
  if (Decorations) {
    const ZString path = Path();
    Icon = ZFileIcons::GetFileIcon(path);
    // Both values go in with their defaults and change only where the file names them, so a place
    // folder otherwise keeps rank 1.
    ZDirectorySettings::Read(path, FontIndex, Priority);
  }
  SetCaption();
}

void ZDirectoryItem::SetCaption() {
  Caption = ZControlContentRef::FromString(DisplayText, Caption->textFlags);
  ZControlContent& content = Caption.Edit();
  content.fontIndex = FontIndex;
  if (Icon != nullptr) content.SetIcon(Icon);
}

ZDirectoryItem::~ZDirectoryItem() = default;

ZString ZDirectoryItem::Path() const {
  if (IsRoot()) return RootPath;
  ZString path = Name;
  const ZDirectoryItem* at = ParentItem();
  // With root "/home", parent "a" and item "b", the path grows from "b" to "a/b", and the return
  // makes it "/home/a/b".
  for (; !at->IsRoot(); at = at->ParentItem()) path = ZFile::JoinPath(at->Name, path);
  // The computer level: "/" and the places' full paths as they are.
  return at->RootPath.IsEmpty() ? path : ZFile::JoinPath(at->RootPath, path);
}

void ZDirectoryItem::EnsureChildren() {
  if ((LoadState & kChildrenLoaded) != 0) return;
  // Marked before the listing, so a folder that fails to list is not tried again until
  // CloseChildren clears the bit.
  LoadState |= kChildrenLoaded;
  LoadChildren();
}

void ZDirectoryItem::LoadChildren() {
  const ZString path = Path();
  try {
    ZFileFinder finder(path, true, false, nullptr);
    ZFileFinderEntry entry;
    while (finder.Next(entry)) {
      if (!entry.isFolder) continue;
      if (!entry.nameIsPath && ZFile::IsHiddenEntry(path, entry.name)) continue;
      Children.push_back(new ZDirectoryItem(*this, entry));
    }
  } catch (const ZException&) {
    // What was listed stays, in listing order, until the next listing.
    SortAndLink();
    return;
  }
  SortAndLink();
}

void ZDirectoryItem::SortAndLink() {
  // Rank first (signed), then natural order of the names; equal ones keep
  // their listing order.
  std::stable_sort(Children.begin(), Children.end(), [](const ZTreeNode* a, const ZTreeNode* b) {
    const auto* x = static_cast<const ZDirectoryItem*>(a);
    const auto* y = static_cast<const ZDirectoryItem*>(b);
    // Rank -3 sorts before unranked folders at 0, and place folders at 1 come after those.
    if (x->Priority != y->Priority) return x->Priority < y->Priority;
    return CompareNatural(x->Name, y->Name) < 0;
  });
  ZTreeNode* previous = nullptr;
  for (ZTreeNode* child : Children) {
    child->Previous = previous;
    child->Next = nullptr;
    if (previous != nullptr) previous->Next = child;
    previous = child;
  }
}

bool ZDirectoryItem::IsLeaf() {
  if ((LoadState & kChildrenLoaded) != 0) return Children.empty();
  if ((LoadState & kLeafProbed) != 0) return (LoadState & kLeaf) != 0;
  // Starts from the answer "leaf" and caches it; the first visible sub-folder or a listing error
  // takes the bit back.
  LoadState |= kLeafProbed | kLeaf;
  const ZString path = Path();
  try {
    ZFileFinder finder(path, true, false, nullptr);
    ZFileFinderEntry entry;
    while (finder.Next(entry)) {
      if (!entry.isFolder || (!entry.nameIsPath && ZFile::IsHiddenEntry(path, entry.name))) continue;
      LoadState &= static_cast<uint8_t>(~kLeaf);
      break;
    }
  } catch (const ZException&) {
    LoadState &= static_cast<uint8_t>(~kLeaf);
  }
  // A folder the listing cannot read gives no entries: it still shows a
  // toggle box (and opens empty), as a failed probe does.
  if ((LoadState & kLeaf) != 0 && access(zplatform::ToUtf8(path).c_str(), R_OK | X_OK) != 0)
    LoadState &= static_cast<uint8_t>(~kLeaf);
  return (LoadState & kLeaf) != 0;
}

void ZDirectoryItem::CloseChildren() {
  // The child items are destroyed, so pointers to them must be dropped first, as ToggleOpen does.
  // The probe bits stay: CreateFolder clears kLeafProbed itself to get a new answer.
  DeleteChildren();
  LoadState &= static_cast<uint8_t>(~kChildrenLoaded);
}

ZDirectoryItem* ZDirectoryItem::FindChild(const ZString& name) {
  // Listing on demand lets FindItem descend through folders that were never opened.
  EnsureChildren();
  for (ZTreeNode* child : Children)
    if (auto* item = static_cast<ZDirectoryItem*>(child); CompareNatural(item->Name, name) == 0) return item;
  return nullptr;
}
