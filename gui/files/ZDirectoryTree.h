// The directory tree: the tree control over the folders below a root path
// (an empty path is the computer level: "/" and the user's home, desktop,
// documents and downloads folders). Folders are listed when first needed
// (ZDirectoryItem); opening lists a folder, closing deletes its children,
// so the next opening lists it again and memory follows what is open.
//
//   root caption  the root row shows "Root" in italics, or the root path
//                 after SetRoot with showPath
//   paths         GetItemPath: the full path with '/' separators;
//                 GetItemRelativePath: the names below the root ("" for
//                 the root); FindItem follows a relative path as far as
//                 its folders exist (names in natural order, case and
//                 accents ignored), the root at least
//   SelectPath    opens the folders down to the deepest existing one on
//                 the path, selects it and scrolls it into view; a path
//                 outside the root selects the root
//   RemoveItem    after a folder was deleted: a selection inside it moves
//                 to the row shown above it
//
// Buttons (CreateButtons, once after construction): "Create", "Rename"
// and "Delete" in a bottom row act on the selected folder (the root when
// none is selected): Create asks for a name (blanks around it dropped; "A/B"
// makes both), lists the folder again and selects the new one; Rename asks
// for the new name and renames the row in place; Delete asks first, then
// removes the folder with everything in it and its row. File-system errors
// are shown in an error box. A tree of the computer level also gets a
// column of places ("Root", "Home", "Desktop", "Documents", "Downloads")
// that make that folder the root. CreateFolder, RenameFolder and
// DeleteFolder are the buttons' work once the user answered.
//
// Favourites (ZDirectoryTreeFavourites.cpp): OnFavouritesButton, the
// "Favourites" button's click listener, lists "FavouritePaths.xml" in
// ButtonMenu (gui/files/ZFavourites.h; MenuPaths keeps the shown order
// until the next menu) and shows it without waiting; when it closes,
// OnFavouritesMenuClosed adds or removes the selected folder (the root when
// none is selected), or shows a chosen favourite: the computer level again,
// with the favourite selected.
//
// SelectionChanged is posted on every selection change with notification,
// every opening and closing and every new root; OpenChanged on opening
// and closing (Notified: the folder). A tree that lost its root (RemoveItem
// of the root) answers empty paths and a null FindItem.
// User-interface thread.
#pragma once

#include <memory>
#include <vector>

#include "core/ZStringArray.h"

#include "gui/files/ZDirectoryItem.h"
#include "gui/widgets/ZTreeControl.h"

class ZPopupMenu;
struct ZMenuChoice;

class ZDirectoryTree : public ZTreeControl {
 public:
  ZDirectoryTree(ZControl* parent, const ZString& name, const ZString& rootPath, bool decorations);
  ~ZDirectoryTree() override;

  // The item list's keys and "showroot": the folders come from the disk,
  // never from "item" children.
  void ReadDescription(ZDataNode& node) override;
  void SetRoot(const ZString& path, bool notify, bool showPath);
  ZDirectoryItem* RootItem() const { return static_cast<ZDirectoryItem*>(Root); }
  ZDirectoryItem* SelectedItem() const { return static_cast<ZDirectoryItem*>(CurrentNode); }

  ZString GetItemPath(const ZDirectoryItem* item) const;
  ZString GetItemRelativePath(const ZDirectoryItem* item) const;
  ZString GetRelativePath(const ZDirectoryItem* item) const;
  ZString GetPath(const ZDirectoryItem* item) const;
  ZDirectoryItem* FindItem(const ZString& relativePath) const;
  void SelectPath(const ZString& path, bool notify);
  void RemoveItem(ZDirectoryItem* item, bool notify);

  void CreateButtons();
  void CreateFolder(const ZString& name, bool notify);
  void RenameFolder(ZDirectoryItem* item, const ZString& name);
  void DeleteFolder(ZDirectoryItem* item);
  // The selected item, else the root made the selected one (silently).
  ZDirectoryItem* ActedOn();

  void ToggleOpen(ZTreeNode* node) override;
  bool CanOpen(ZTreeNode* node) override;
  ZControlContentRef GetNodeContent(ZTreeNode* node) override;
  // The tree control's state, with folders named by their names, the
  // root's folders listed afresh on loading, the folders on the saved open
  // paths listed again and every other one closed and forgotten.
  void LoadState(ZDataNode& node) override;
  void LoadNode(ZTreeNode* node, ZDataNode& dataNode) override;
  ZString NodeId(const ZTreeNode* node) const override;
  void ListChildren(ZTreeNode* node) const override;

  ZControlContentRef RootCaption;
  std::vector<ZString> PlacePaths;

  // --- the buttons' pop-up menu and the favourites
  void OnFavouritesButton(ZControlNotice* notice);
  void OnFavouritesMenuClosed(ZMenuChoice* choice);
  // The menu a button of the tree showed last (a new one replaces it).
  std::unique_ptr<ZPopupMenu> ButtonMenu;
  ZStringArray MenuPaths;
  // The "Drives" button (ZDirectoryTreeDrives.cpp): ZFile::GetDrives in
  // ButtonMenu, one entry a drive with its index as identifier, shown
  // without waiting (none without drives); a chosen drive becomes the
  // root, shown by its path.
  void OnDrivesButton(ZControlNotice* notice);
  void OnDriveChosen(ZMenuChoice* choice);
  // The standard icon "drive" of the button and the entries.
  static constexpr int32_t kDriveIcon = 44;

 private:
  void OnCreateDirectory(ZControlNotice* notice);
  void OnRenameDirectory(ZControlNotice* notice);
  void OnDeleteDirectory(ZControlNotice* notice);
  void OnPlaceButton(ZControlNotice* notice);
  std::vector<ZControl*> placeButtons_;
  void InstallRoot(ZDirectoryItem* root);
  void SetRootCaption(const ZString& text);
};

// "directorytree": the computer level with decorations.
ZControl* CreateDirectoryTree(ZControl& parent);
