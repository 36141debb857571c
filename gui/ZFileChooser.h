// The framework's file chooser (the least of it the editor uses): asks
// for a file to save or open and answers a folder and a file name, or
// nothing when the user cancels.
//
//   Choose(owner, save, title, dialogName, filters)
//                 the installed chooser's answer, else a modal window owned
//                 by the owner's window, titled, with a path field and Ok
//                 and Cancel; a path without a file name, Cancel, Esc or no
//                 platform window (no display) answer nothing. The dialog
//                 name keys the remembered state of real dialogs (saving
//                 and loading one kind of file share it); filters name the
//                 kinds of files and their extensions.
//   Install       a chooser in place of the window (tests answer a given
//                 path); null restores the window.
//
// User-interface thread.
#pragma once

#include <optional>
#include <vector>

#include "core/ZString.h"
#include "gui/ZMessageBox.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZStatic.h"
#include "system/ZFile.h"

struct ZFileFilter {
  ZString name;     // "Settings files"
  ZString pattern;  // the extension without its dot: "settings"
};

struct ZChosenFile {
  ZString folder;
  ZString fileName;
  ZString Path() const { return ZFile::JoinPath(folder, fileName); }
};

class ZFileChooser {
 public:
  using Chooser = std::optional<ZChosenFile> (*)(ZControl* owner, bool save, const ZString& title,
                                                  const ZString& dialogName, const std::vector<ZFileFilter>& filters);

  static std::optional<ZChosenFile> Choose(ZControl* owner, bool save, const ZString& title,
                                           const ZString& dialogName, const std::vector<ZFileFilter>& filters) {
    if (chooser_ != nullptr) return chooser_(owner, save, title, dialogName, filters);
    ZControl* root = ZMessageBox::RootOf(owner);
    if (root == nullptr || owner == nullptr || !owner->Window()->HasPlatformWindow()) return std::nullopt;
    ZControl window(root, dialogName);
    window.CaptionKind = 2;
    window.AutoSaveState = false;
    window.CreateWindow(owner->Window(), title, 0, {0, 0}, {0, 0}, false);
    ZString prompt("Path");
    if (!filters.empty()) {
      prompt = filters.front().name;
      prompt.Append(ZString(" (*."));
      prompt.Append(filters.front().pattern);
      prompt.Append(ZString(")"));
    }
    auto* label = new ZStatic(&window, ZString("Prompt"), ZControlContentRef::FromString(prompt, 24));
    (new ZSideLayout(window, ZSideLayout::kTop))->AddControl(*label);
    auto* edit = new ZEdit(&window, ZString("Path"), ZString());
    edit->MinimalClientSize = ZSize{360, 0};
    edit->LayoutRatioX = 100;
    (new ZSideLayout(window, ZSideLayout::kTop))->AddControl(*edit);
    window.AddOkCancelButtons(false);
    edit->SetFocus();
    if (window.ShowModal() != 1) return std::nullopt;
    ZString path;
    edit->GetText(path);
    ZChosenFile chosen{ZFile::ExtractFolder(path), ZFile::ExtractFileName(path)};
    if (chosen.fileName.IsEmpty()) return std::nullopt;
    return chosen;
  }

  static void Install(Chooser chooser) { chooser_ = chooser; }

 private:
  static inline Chooser chooser_ = nullptr;
};
