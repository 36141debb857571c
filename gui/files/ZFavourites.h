// The two lists of favourite folders, each a settings document read at
// every press of its "Favourites" button and written back at once after
// each change:
//
//   "FavouritePaths.xml" in the per-user data root (every product of the
//   framework shares it): root "FavouritePaths", one "Path" child per
//   favourite folder (its value the full path), in the order of adding.
//     LoadFavouritePaths  the paths as the tree's menu lists them, sorted
//                  ignoring ASCII case with accents folded
//     AddFavouritePath    "Directory '{0}' already is in the Favourites."
//                  for a path among the shown ones (case ignored), else
//                  appended and saved
//     RemoveFavouritePath the first "Path" equal to the folder (case kept)
//                  deleted and saved, else "Directory '{0}' is not present
//                  in the Favourites."
//   "FavoriteDirectories.xml" in the module's per-user folder: root
//   "FavoriteDirectories", one "Dir" per favourite value of a path
//   parameter with "Path" (the value text; the element text when the
//   attribute is missing) and "Global" (only its low 8 bits; non-zero: an
//   absolute path).
//     ZFavouriteDirectories  loaded at construction; IndexOf the last entry
//                  equal to a value (case ignored, accents folded), -1 for
//                  none; Create appends one and saves; Delete rewrites
//                  every "Dir" but one and saves
//
// Both files are user data: one missing, unreadable, malformed or larger
// than 1 MiB lists no favourites. A change needs the file it rewrites: a
// file that exists but cannot be read, or is too large, raises and stays
// byte-identical (a missing one is written anew). Other children of either
// root stay untouched on every write; the write replaces the file only
// when it is complete (ZFileStream's create). Messages go to the boxes with
// the owner given; the ZFavouriteDirectories operations raise ZException.
//
// The menus over them (the tree's and the path parameter's buttons call
// these):
//   AddFavouritePathEntries  a "directory" entry per path (its index as
//                  identifier), a separator when there is one, then
//                  kAddFavourite "Add selected directory to favourites"
//                  and kRemoveFavourite "Remove selected directory from
//                  favourites"
//   ChooseFavouritePath  what the tree does with the closed menu's choice
//                  for its folder: add or remove it (nothing to show), or
//                  the favourite to show; a favourite that no longer exists
//                  is offered for removal (Yes the default), and nothing
//                  is shown
//   RunFavouriteDirectoriesMenu  the path parameter's menu
//                  ("FavoriteDirectoriesMenu") at the mouse: an entry per
//                  favourite ("default" for an empty path), a separator,
//                  then "Delete this favorite" for the current value's
//                  entry or "Create new favorite"; the chosen favourite to
//                  apply, or none (an action changes the file only).
//                  Failures of the change go to the error box
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/ZString.h"
#include "core/ZStringArray.h"
#include "settings/ZSettingsNode.h"

class ZControl;
class ZModule;
class ZPopupMenu;

// The identifiers of the menus' actions.
constexpr int64_t kAddFavourite = 10000;
constexpr int64_t kRemoveFavourite = 10001;

// The largest favourites file that is read.
constexpr int64_t kMaxFavouritesFileBytes = int64_t{1} << 20;

ZString FavouritePathsFile();
// Replaces the array's texts.
void LoadFavouritePaths(ZStringArray& paths);
// True when the file was written.
bool AddFavouritePath(ZControl* owner, const ZString& folder, const ZStringArray& shown);
bool RemoveFavouritePath(ZControl* owner, const ZString& folder);

struct ZFavouriteDirectory {
  ZString path;
  uint8_t absolute = 0;
};

class ZFavouriteDirectories {
 public:
  static ZString FileOf(const ZModule& module);

  explicit ZFavouriteDirectories(const ZString& file);

  const std::vector<ZFavouriteDirectory>& Entries() const { return entries_; }
  int32_t IndexOf(const ZString& value) const;
  void Create(const ZString& value, bool absolute);
  void Delete(int32_t index);

 private:
  // The document to rewrite: loaded again, so that a file that cannot be
  // read is never replaced.
  void LoadForWrite(ZDataNode& root) const;
  void Save(ZDataNode& root) const;

  ZString file_;
  std::vector<ZFavouriteDirectory> entries_;
};

void AddFavouritePathEntries(ZPopupMenu& menu, const ZStringArray& paths);
std::optional<ZString> ChooseFavouritePath(ZControl* owner, int64_t chosen, const ZStringArray& paths,
                                           const ZString& folder);
std::optional<ZFavouriteDirectory> RunFavouriteDirectoriesMenu(ZControl& owner, const ZString& file,
                                                               const ZString& value, bool custom);
