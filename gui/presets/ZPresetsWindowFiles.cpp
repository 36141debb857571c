// The presets window's file commands: the backup of every preset set and
// its restore, and a folder exported to a file and imported from one.
#include "core/ZException.h"
#include "gui/ZFileChooser.h"
#include "gui/presets/ZPresetDialogs.h"
#include "gui/presets/ZPresetFolderItem.h"
#include "gui/presets/ZPresetFolderTree.h"
#include "gui/presets/ZPresetListBox.h"
#include "gui/presets/ZPresetsWindow.h"
#include "gui/presets/ZPresetsWindowGuard.h"
#include "gui/windows/ZWindows.h"
#include "presets/ZPresetBackup.h"
#include "presets/ZPresetExchange.h"
#include "presets/ZPresetManager.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFileFilter.h"

namespace presets_window_files {

// The wait cursor for the time the object lives, on every path out.
class WaitCursor {
 public:
  WaitCursor() {
    if (ZWindows* gui = ZWindows::Instance()) gui->BeginWaitCursor();
  }
  ~WaitCursor() {
    if (ZWindows* gui = ZWindows::Instance()) gui->EndWaitCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The one kind of file of a command.
class OneFilter : public ZFileFilterList {
 public:
  OneFilter(const char* name, const char* extension) { Add(ZString(name), ZString(extension)); }
};

}  // namespace presets_window_files

void ZPresetsWindow::Backup(ZControlNotice* notice) {
  (void)notice;
  const presets_window_files::OneFilter filters("Preset backup files", kPresetBackupExtension);
  const std::optional<ZChosenFile> chosen = ZFileChooser::Choose(
      this, true, ZString("Backup presets for all Orvantic software"), ZString("BackupPresets"), filters);
  if (!chosen) return;
  Guarded(false, [&] {
    int32_t count = 0;
    {
      presets_window_files::WaitCursor wait;
      count = BackupPresetSets(chosen->Path());
    }
    ZPresetDialogs::Inform(this, FormatPresetCount(kBackupSucceededText, count));
  });
}

void ZPresetsWindow::RestoreFromBackup(ZControlNotice* notice) {
  (void)notice;
  const presets_window_files::OneFilter filters("Preset backup files", kPresetBackupExtension);
  const std::optional<ZChosenFile> chosen =
      ZFileChooser::Choose(this, false, ZString("Restore presets from backup for all Orvantic software"),
                           ZString("BackupRestorePresets"), filters);
  if (chosen) {
    if (!ZPresetDialogs::AskQuestion(this, ZString("Are you sure you want to replace all preset files for every "
                                                   "Orvantic software with the contents of the backup?")))
      return;
    Guarded(false, [&] {
      int32_t count = 0;
      {
        presets_window_files::WaitCursor wait;
        count = RestorePresetSets(chosen->Path());
      }
      ZPresetDialogs::Inform(this, FormatPresetCount(kRestoreSucceededText, count));
    });
  }
  // After a restore, a failed one or a cancelled dialog alike: the set as
  // its file has it now.
  Guarded(false, [&] {
    manager_->ReloadSet();
    RebuildTree();
  });
}

void ZPresetsWindow::OnExport(ZControlNotice* notice) {
  (void)notice;
  ZDataNode* folder = ZPresetFolderItem::FolderOf(SelectedFolder());
  if (folder == nullptr) return;
  const presets_window_files::OneFilter filters("Preset files", kPresetExportExtension);
  const std::optional<ZChosenFile> chosen =
      ZFileChooser::Choose(this, true, ZString("Export a preset directory"), ZString("ExportPresets"), filters);
  if (!chosen) return;
  Guarded(false, [&] { ExportPresetFolder(*folder, chosen->Path()); });
}

void ZPresetsWindow::OnImport(ZControlNotice* notice) {
  (void)notice;
  ZDataNode* folder = ZPresetFolderItem::FolderOf(SelectedFolder());
  if (folder == nullptr) return;
  const presets_window_files::OneFilter filters("Preset files", kPresetExportExtension);
  const std::optional<ZChosenFile> chosen =
      ZFileChooser::Choose(this, false, ZString("Import a preset directory"), ZString("ExportPresets"), filters);
  if (!chosen) return;
  static const char* const kButtons[] = {"Add", "Replace", "Cancel"};
  const int32_t choice = ZPresetDialogs::AskChoice(
      this,
      ZString("Do you want to replace the contents of the selected folder or add the imported presets next to "
              "existing presets?"),
      kButtons, 3);
  if (choice != 1 && choice != 2) return;
  // The least file dialog has no custom area: the text for the imported
  // presets' information is asked after it.
  ZString information;
  if (!ZPresetDialogs::AskText(this, ZString("Add text to information"), information)) information = ZString();
  Guarded(true, [&] {
    const ZPresetImportMode mode = choice == 2 ? ZPresetImportMode::kReplace : ZPresetImportMode::kAdd;
    const int32_t count = ImportPresetFolder(*manager_, *folder, chosen->Path(), information, mode);
    ZPresetDialogs::Inform(this, FormatPresetCount(mode == ZPresetImportMode::kReplace ? kImportReplacedText
                                                                                      : kImportAddedText,
                                                   count));
    RebuildTree();
    // The folder the presets went into stays shown: its element is the
    // same one (the save writes the set, it does not read it again).
    if (ZTreeNode* node = ZPresetFolderItem::FindByElement(tree_->Root, folder)) {
      tree_->SetCurrentNode(node, false);
      tree_->ScrollToItem(node);
      Refresh();
    }
  });
}
