// The framework's file chooser (the least of it the editor uses): asks
// for a file to save or open and answers a folder and a file name, or
// nothing when the user cancels.
//
//   Choose(owner, save, title, dialogName, filters)
//                 the installed chooser's answer, else the framework's file
//                 dialog (ZFileDialog) of the dialog name, owned by the
//                 owner's window and titled; a run that does not confirm
//                 (Cancel, Esc), a confirmed run without a file name or no
//                 platform window (no display) answer nothing. The dialog
//                 name keys the remembered state of the dialog (saving and
//                 loading one kind of file share it); filters name the
//                 kinds of files and their extensions.
//   Install       a chooser in place of the dialog (tests answer a given
//                 path); null restores the dialog.
//
// User-interface thread.
#pragma once

#include <optional>

#include "core/ZString.h"
#include "gui/ZMessageBox.h"
#include "gui/controls/ZControl.h"
#include "gui/widgets/ZFileDialog.h"
#include "system/ZFile.h"
#include "system/ZFileFilter.h"

struct ZChosenFile {
  ZString folder;
  ZString fileName;
  ZString Path() const { return ZFile::JoinPath(folder, fileName); }
};

class ZFileChooser {
 public:
  using Chooser = std::optional<ZChosenFile> (*)(ZControl* owner, bool save, const ZString& title,
                                                  const ZString& dialogName, const ZFileFilterList& filters);

  static std::optional<ZChosenFile> Choose(ZControl* owner, bool save, const ZString& title,
                                           const ZString& dialogName, const ZFileFilterList& filters) {
    if (chooser_ != nullptr) return chooser_(owner, save, title, dialogName, filters);
    ZControl* root = ZMessageBox::RootOf(owner);
    if (root == nullptr || owner == nullptr || !owner->Window()->HasPlatformWindow()) return std::nullopt;
    ZFileDialog dialog(owner, dialogName, save, title, &filters, ZString(), ZFileDialog::kDefaultOptions);
    if (dialog.ShowModal() != 1) return std::nullopt;
    const ZString path = dialog.GetPath();
    ZChosenFile chosen{ZFile::ExtractFolder(path), ZFile::ExtractFileName(path)};
    if (chosen.fileName.IsEmpty()) return std::nullopt;
    return chosen;
  }

  static void Install(Chooser chooser) { chooser_ = chooser; }

 private:
  static inline Chooser chooser_ = nullptr;
};
