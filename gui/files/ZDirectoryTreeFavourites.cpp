// The directory tree's favourites menu over "FavouritePaths.xml".
#include "gui/files/ZDirectoryTree.h"
#include "gui/files/ZFavourites.h"
#include "gui/ZPopupMenu.h"

void ZDirectoryTree::OnFavouritesButton(ZControlNotice* notice) {
  (void)notice;
  LoadFavouritePaths(MenuPaths);
  ButtonMenu.reset();
  // Without a menu maker (no GUI started) nothing is shown, as a menu
  // closed without a choice.
  ButtonMenu = ZPopupMenu::MakeForControl(*this);
  if (ButtonMenu == nullptr) return;
  AddFavouritePathEntries(*ButtonMenu, MenuPaths);
  ButtonMenu->Hidden.AddListener(this, &ZDirectoryTree::OnFavouritesMenuClosed);
  ButtonMenu->Show();
}

void ZDirectoryTree::OnFavouritesMenuClosed(ZMenuChoice* choice) {
  // A menu replaced since it closed indexed another list.
  if (choice == nullptr || choice->sender != ButtonMenu.get()) return;
  const auto shown = ChooseFavouritePath(this, choice->id, MenuPaths, GetPath(SelectedItem()));
  if (!shown.has_value()) return;
  SetRoot(ZString(), true, false);
  SelectPath(*shown, true);
}
