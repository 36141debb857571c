/*
 * Keeps two lists of favourite folders in XML settings files and runs the menus over them. Reading
 * for a menu turns a ZException into an empty list, while a change loads the document again, edits
 * it and saves it whole, so a file that fails to load is not overwritten by a shorter list. Menu
 * entries carry the index of their path as identifier, so the list that filled a menu has to stay
 * unchanged until its choice is handled. The lists are edited by path or by index, and memory
 * follows only after the file was saved.
 */
#include "gui/files/ZFavourites.h"

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/ZPopupMenu.h"
#include "gui/ZStdIconTable.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/widgets/ZMenu.h"
#include "system/ZFile.h"
#include "system/ZModule.h"

namespace {

// The length test comes first because the comparison covers a.Length() characters: without it
// "/data/a" would equal "/data/ab".
bool SameNoCase(const ZString& a, const ZString& b) {
  return a.Length() == b.Length() && a.CompareNoCase(0, b, 0, a.Length()) == 0;
}

// Loads the document for a change: a missing file gives an empty one; a
// file that cannot be read or is too large raises (and is not replaced).
void LoadForChange(const ZString& path, ZDataNode& root) {
  // Returning early leaves the caller's root with its name and no children, so the following save
  // starts a new document.
  if (!ZFile::FileExists(path)) return;
  // Tested before loading, so that a large file gets a message of its own. The limit itself
  // passes: 1048576 bytes are loaded, 1048577 raise.
  if (ZFile::GetFileSize(path) > kMaxFavouritesFileBytes)
    throw ZException(ZFormatter(ZString("The favourites file \"{0}\" is too large.")).AddString(path).Result());
  root.LoadFromFile(path, kMaxFavouritesFileBytes);
}

// Loads the document for a menu: any failure lists nothing.
bool LoadForMenu(const ZString& path, ZDataNode& root) {
  // Only ZException counts as a failure to read; an exception of another type still reaches the
  // caller.
  try {
    if (!ZFile::FileExists(path) || ZFile::GetFileSize(path) > kMaxFavouritesFileBytes) return false;
    root.LoadFromFile(path, kMaxFavouritesFileBytes);
    return true;
  } catch (const ZException&) {
    return false;
  }
}

void Inform(ZControl* owner, const char* pattern, const ZString& folder) {
  ZMessageBox::ShowInformation(owner, ZFormatter(ZString(pattern)).AddString(folder).Result());
}

}  // namespace

ZString FavouritePathsFile() {
  return ZModule::GetDataPath_File_UserRoot(ZString("FavouritePaths.xml"), kMaxFavouritesFileBytes);
}

// The array is emptied before the file is tried, so after a failed load it holds nothing rather
// than the paths of the menu before.
void LoadFavouritePaths(ZStringArray& paths) {
  paths.SetCount(0);
  ZDataNode root(ZString("FavouritePaths"));
  if (!LoadForMenu(FavouritePathsFile(), root)) return;
  ZSubItemIterator children;
  children.Start(root, ZString("Path"));
  while (children.Next()) paths.Add(children.Current()->Value().GetString());
  // After sorting, an index tells nothing about the place in the file. That is why the changes
  // below look an entry up by its value.
  paths.Sort();
}

// The duplicate test runs over the list the user saw and comes before any file access. False
// stands for a duplicate as well as for a failed write, and the user has been told in both cases.
bool AddFavouritePath(ZControl* owner, const ZString& folder, const ZStringArray& shown) {
  for (int32_t i = 0; i < shown.Count(); ++i) {
    if (SameNoCase(shown[i], folder)) {
      Inform(owner, "Directory '{0}' already is in the Favourites.", folder);
      return false;
    }
  }
  try {
    const ZString path = FavouritePathsFile();
    ZDataNode root(ZString("FavouritePaths"));
    LoadForChange(path, root);
    root.AppendSubItem(ZString("Path"))->Value() = ZVariant(folder);
    root.SaveXmlToFile(path, false);
    return true;
  } catch (const ZException& e) {
    ZMessageBox::ShowError(owner, e.Message());
    return false;
  }
}

bool RemoveFavouritePath(ZControl* owner, const ZString& folder) {
  try {
    const ZString path = FavouritePathsFile();
    ZDataNode root(ZString("FavouritePaths"));
    LoadForChange(path, root);
    ZDataNode* found = root.FindSubItemWithValue(ZString("Path"), folder);
    // Leaving here skips the save, so a folder that is not listed does not cause the file to be
    // rewritten.
    if (found == nullptr) {
      Inform(owner, "Directory '{0}' is not present in the Favourites.", folder);
      return false;
    }
    found->RemoveAndDelete();
    root.SaveXmlToFile(path, false);
    return true;
  } catch (const ZException& e) {
    ZMessageBox::ShowError(owner, e.Message());
    return false;
  }
}

ZString ZFavouriteDirectories::FileOf(const ZModule& module) {
  return module.GetDataPath_File_User(ZString("FavoriteDirectories.xml"), kMaxFavouritesFileBytes);
}

// A failed load leaves no entries but keeps file_. A later Create then meets the same failure in
// LoadForWrite and raises instead of writing.
ZFavouriteDirectories::ZFavouriteDirectories(const ZString& file) : file_(file) {
  ZDataNode root(ZString("FavoriteDirectories"));
  if (!LoadForMenu(file_, root)) return;
  ZSubItemIterator children;
  children.Start(root, ZString("Dir"));
  while (children.Next()) {
    const ZDataNode& dir = *children.Current();
    ZFavouriteDirectory entry;
    // GetAttribute takes no name: it reads the attribute that the HasAttribute call just before it
    // found, so no other lookup may come between the two. For "Global" the mask keeps one byte:
    // 257 becomes 1 and 256 becomes 0.
    entry.path = dir.HasAttribute(ZHashedName("Path")) ? dir.GetAttribute().GetString() : dir.Value().GetString();
    if (dir.HasAttribute(ZHashedName("Global")))
      entry.absolute = static_cast<uint8_t>(dir.GetAttribute().GetInt32() & 0xFF);
    entries_.push_back(entry);
  }
}

// The loop runs on after a match, so later entries win: with "/a", "/b" and "/A", the value "/a"
// gives 2.
int32_t ZFavouriteDirectories::IndexOf(const ZString& value) const {
  int32_t found = -1;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (SameNoCase(entries_[i].path, value)) found = static_cast<int32_t>(i);
  return found;
}

void ZFavouriteDirectories::LoadForWrite(ZDataNode& root) const { LoadForChange(file_, root); }

void ZFavouriteDirectories::Save(ZDataNode& root) const { root.SaveXmlToFile(file_, false); }

namespace {

void AppendDir(ZDataNode& root, const ZString& path, uint8_t absolute) {
  ZDataNode* dir = root.AppendSubItem(ZString("Dir"));
  dir->SetAttribute(ZHashedName("Path"), ZVariant(path));
  dir->SetAttribute(ZHashedName("Global"), ZVariant(static_cast<int32_t>(absolute)));
}

}  // namespace

// The entry joins entries_ only after Save returned; when loading or saving raises, the list in
// memory is still the old one.
void ZFavouriteDirectories::Create(const ZString& value, bool absolute) {
  ZDataNode root(ZString("FavoriteDirectories"));
  LoadForWrite(root);
  AppendDir(root, value, absolute ? 1 : 0);
  Save(root);
  entries_.push_back({value, static_cast<uint8_t>(absolute ? 1 : 0)});
}

// An index out of range is ignored without a message. The "Dir" children are written anew from
// entries_, not from the reloaded document, whose other children are kept: deleting index 1 of a,
// b, c writes a and c.
void ZFavouriteDirectories::Delete(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(entries_.size())) return;
  ZDataNode root(ZString("FavoriteDirectories"));
  LoadForWrite(root);
  root.RemoveSubItems(ZString("Dir"));
  for (size_t i = 0; i < entries_.size(); ++i)
    if (static_cast<int32_t>(i) != index) AppendDir(root, entries_[i].path, entries_[i].absolute);
  Save(root);
  entries_.erase(entries_.begin() + index);
}

// Identifiers are positions in paths, so the caller must pass the same unchanged array to
// ChooseFavouritePath. Indices have to stay below 10000, where the two actions begin.
void AddFavouritePathEntries(ZPopupMenu& menu, const ZStringArray& paths) {
  const int32_t folderIcon = ZStdIconTable::IndexOf(ZString("directory"));
  for (int32_t i = 0; i < paths.Count(); ++i) menu.AddItem(paths[i], ZString(), folderIcon, i);
  if (paths.Count() > 0) menu.AddSeparator();
  menu.AddItem(ZString("Add selected directory to favourites"), ZString(), ZStdIconTable::IndexOf(ZString("add")),
               kAddFavourite);
  menu.AddItem(ZString("Remove selected directory from favourites"), ZString(),
               ZStdIconTable::IndexOf(ZString("delete")), kRemoveFavourite);
}

// The two actions are tested before the range check, since 10000 and 10001 would normally fail it.
// A negative choice means that nothing was picked.
std::optional<ZString> ChooseFavouritePath(ZControl* owner, int64_t chosen, const ZStringArray& paths,
                                           const ZString& folder) {
  if (chosen < 0) return std::nullopt;
  if (chosen == kRemoveFavourite) {
    RemoveFavouritePath(owner, folder);
    return std::nullopt;
  }
  if (chosen == kAddFavourite) {
    AddFavouritePath(owner, folder, paths);
    return std::nullopt;
  }
  if (chosen >= paths.Count()) return std::nullopt;
  const ZString chosenPath = paths[static_cast<int32_t>(chosen)];
  // The empty path is the computer level, which always exists.
  if (ZFile::DirectoryExists(chosenPath)) return chosenPath;
  const ZString question =
      ZFormatter(ZString("Directory '{0}' doesn't exist. Do you want to remove it from the favourites?"))
          .AddString(chosenPath)
          .Result();
  // RemoveFavouritePath is not used here: it would report an entry that has meanwhile gone from
  // the file, while this path just leaves the file alone.
  if (ZMessageBox::AskQuestion(owner, ZControlContentRef::FromString(question, 24), true)) {
    try {
      const ZString path = FavouritePathsFile();
      ZDataNode root(ZString("FavouritePaths"));
      LoadForChange(path, root);
      if (ZDataNode* found = root.FindSubItemWithValue(ZString("Path"), chosenPath)) {
        found->RemoveAndDelete();
        root.SaveXmlToFile(path, false);
      }
    } catch (const ZException& e) {
      ZMessageBox::ShowError(owner, e.Message());
    }
  }
  return std::nullopt;
}

// The position of value in the list settles both the caption and the effect of the last entry:
// found, it deletes that entry; not found, it creates one from value and custom.
std::optional<ZFavouriteDirectory> RunFavouriteDirectoriesMenu(ZControl& owner, const ZString& file,
                                                               const ZString& value, bool custom) {
  try {
    ZFavouriteDirectories favourites(file);
    const int32_t current = favourites.IndexOf(value);
    ZMenu menu(owner, ZString("FavoriteDirectoriesMenu"));
    const auto& entries = favourites.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
      const ZString caption = entries[i].path.IsEmpty() ? ZString("default") : entries[i].path;
      menu.AddItem(ZMenuItem::FromContent(ZControlContentRef::FromString(caption, 24), static_cast<int64_t>(i)));
    }
    menu.AddSeparator();
    menu.AddItem(ZMenuItem::FromContent(
        ZControlContentRef::FromString(ZString(current >= 0 ? "Delete this favorite" : "Create new favorite"), 24),
        kAddFavourite));
    const int64_t chosen = menu.RunModal();
    if (chosen < 0) return std::nullopt;
    // With three favourites, 0 to 2 return a copy of the entry, which outlives the local list. The
    // action is the one other item, so any larger identifier falls through to it.
    if (chosen < static_cast<int64_t>(entries.size())) return entries[static_cast<size_t>(chosen)];
    if (current < 0)
      favourites.Create(value, custom);
    else
      favourites.Delete(current);
  } catch (const ZException& e) {
    ZMessageBox::ShowError(&owner, e.Message());
  }
  return std::nullopt;
}
