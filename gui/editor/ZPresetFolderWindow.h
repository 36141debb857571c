// The product's preset folder window: the preset folders of one preset ID
// (its sub-folders on disk, "Root" first, those beginning with '@' left
// out: they are the other IDs' folders) and the ".preset" files of the
// selected one, with New (folder), Load, New (preset), Replace and Delete.
// A plain click on the editor's preset field opens it and the next click
// closes it (CustomPlugin::TogglePresetFolderWindow).
//
//   constructor  a top-level window owned by the clicked control's window,
//                at least 300 x 300, titled "Presets" or "Presets for
//                <ID in capitals>"; the ID's preset folder made; with the
//                descriptor's "presetfolders" 0 only the preset list
//   FillFolders, FillPresets  the lists from the disk, the ID's current
//                folder and preset selected when listed (a preset picked
//                before a replace or made new stays selected; no row is
//                selected when neither is listed)
//   handlers     names come from a text-entry dialog and are refused with
//                "Invalid name." unless they are one plain component (no
//                '/', '\', "." or "..", no NUL), so nothing is written
//                outside the preset folder; Replace and Delete ask first
//                (gui/presets/ZPresetDialogs.h).
//                Every handler shows a failure (ZException) in the error
//                box over the window and refreshes its lists anyway
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "gui/ZPluginEditorWindow.h"
#include "gui/controls/ZControl.h"
#include "gui/widgets/ZListBox.h"

class CustomPlugin;
class ZButton;

class ZPresetFolderWindow final : public ZControl, public ZPluginEditorWindow {
 public:
  ZPresetFolderWindow(ZControl* parent, CustomPlugin& plugin, const ZString& id);
  ~ZPresetFolderWindow() override;

  // --- ZPluginEditorWindow
  bool HasPlatformWindow() const override { return ZControl::HasPlatformWindow(); }
  void OnCloseWindow() override { ZControl::OnCloseWindow(); }
  void SetFocus() override { ZControl::SetFocus(); }
  void BuildFocusRing() override { LinkFocusRing(); }
  void UpdateLayout() override { ZControl::UpdateLayout(); }

  void FillFolders();
  // The preset named (a picked one) stays selected when it is listed, else
  // the ID's current preset; else no preset is.
  void FillPresets(const ZString& name = ZString());
  void OnFolderSelected(ZControlNotice* notice);
  void OnNewFolder(ZControlNotice* notice);
  void OnLoad(ZControlNotice* notice);
  void OnNewPreset(ZControlNotice* notice);
  void OnReplace(ZControlNotice* notice);
  void OnDelete(ZControlNotice* notice);

  // The folder of the folder list's selection ("" for Root or without
  // folders) and the selected preset's name ("" for none).
  ZString SelectedFolder() const;
  ZString SelectedPreset() const;

  const ZString& PresetID() const { return id_; }
  const ZString& PresetFolder() const { return presetFolder_; }
  bool FoldersEnabled() const { return foldersEnabled_; }
  ZTextListBox* FolderList() const { return folderList_; }
  ZTextListBox* PresetList() const { return presetList_; }
  const std::vector<ZString>& FolderNames() const { return folderNames_; }
  const std::vector<ZString>& PresetNames() const { return presetNames_; }

  static constexpr int32_t kMinimumClientSize = 300;

 private:
  bool AskName(const char* caption, ZString& text);
  bool Ask(const char* pattern, const ZString& name);
  void ShowFailure(const ZException& e);
  ZButton* AddButton(ZControl& list, ZLayout& row, const char* text, void (ZPresetFolderWindow::*handler)(ZControlNotice*));

  CustomPlugin* plugin_;
  ZString id_;
  ZString presetFolder_;
  bool foldersEnabled_ = true;
  ZTextListBox* folderList_ = nullptr;
  ZTextListBox* presetList_ = nullptr;
  std::vector<ZString> folderNames_;
  std::vector<ZString> presetNames_;
};
