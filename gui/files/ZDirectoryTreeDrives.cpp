// The directory tree's drive menu over ZFile::GetDrives.
#include "core/ZStringArray.h"
#include "gui/ZPopupMenu.h"
#include "gui/files/ZDirectoryTree.h"
#include "system/ZFile.h"

void ZDirectoryTree::OnDrivesButton(ZControlNotice* notice) {
  (void)notice;
  MenuPaths.SetCount(0);
  ZFile::GetDrives(MenuPaths);
  if (MenuPaths.Count() == 0) return;
  ButtonMenu.reset();
  // Without a menu maker (no GUI started) nothing is shown.
  ButtonMenu = ZPopupMenu::MakeForControl(*this);
  if (ButtonMenu == nullptr) return;
  for (int32_t i = 0; i < MenuPaths.Count(); ++i) ButtonMenu->AddItem(MenuPaths[i], ZString(), kDriveIcon, i);
  ButtonMenu->Hidden.AddListener(this, &ZDirectoryTree::OnDriveChosen);
  ButtonMenu->Show();
}

void ZDirectoryTree::OnDriveChosen(ZMenuChoice* choice) {
  // A menu replaced since it closed indexed another list.
  if (choice == nullptr || choice->sender != ButtonMenu.get()) return;
  if (choice->id < 0 || choice->id >= MenuPaths.Count()) return;
  SetRoot(MenuPaths[static_cast<int32_t>(choice->id)], true, true);
}
