// The presets window: the full window in which the user organises one
// preset manager's set: the folder tree on the left ("Folders", with
// Auto-open, Open all and Close all on its caption and the folder and
// export rows below it), the presets of the selected folder on the right
// ("Presets", with Favourite, Show, Sort, Random, Previous and Next on its
// caption and the exchange and preset rows below it), the search row and
// the collapsible preset information under both, Backup and Restore from
// backup on the window's caption. It works on the manager's set document
// in memory and saves the set after every change it makes.
//
//   construction  "Presets_" + set name, a top-level window owned by the
//                 editor control's window, titled with the manager's
//                 title; the set brought up to date; the folder items
//                 built (what building raises leaves the constructor);
//                 named presets (the first preset, depth first, has
//                 "name"; fixed for the window's life) decide on Favourite,
//                 Show, Sort, the preset Rename, the search row and the
//                 information field; Auto-open starts on from 20
//                 "Directory" elements; the manager's current preset is
//                 revealed
//   Refresh       the list refilled for the tree's selection (every preset
//                 below it while searching or with Auto-open away from the
//                 root, else its own presets), the folder captions counted
//                 again, renamed duplicates saved, the buttons enabled by
//                 the rules of the set, the information shown
//   fillers       FillPresetList (descendants, with a search expression or
//                 none) and FillPresetListFlat (the folder's "preset"
//                 children): favourites only, duplicate names repaired in a
//                 flat listing without search and without Auto-open ("Pad",
//                 "pad", "Pad" become "Pad", "pad A", "Pad B"; empty names
//                 "", "X", "Y", "Z", "Z A"), captions through the owner,
//                 the favourite heart, the column width, the sorted view;
//                 they answer the number of renamed presets
//   UpdateFolderCaptions  each folder's name (the root's "Root") with its
//                 preset count, "(n of m)" while searching; the name's
//                 mark-up characters are escaped and it is passed as an
//                 argument, so a folder "<b>{0}" shows literally; the
//                 root leaves out the top-level randomizer folders
//   RebuildTree, SetCurrentPreset, RevealPreset, MovePresetToFolder, the
//                 state restore (the current preset wins over the saved
//                 folder and row)
//
// The commands (gui/presets/ZPresetsWindowCommands.cpp, the folders'
// in ZPresetsWindowFolders.cpp): Load (also the list's double click and
// Enter), Random, Previous and Next (the next row (c + 1) mod n, the
// previous (n + c - 1) mod n, a random one from the shared generator, then
// loaded), Favourite, Add (ends the window with 2), Rename, Replace (ends
// with 2), Delete, Edit information, a row dragged within the list, the two
// exchange buttons (they only rebuild the tree), New, Rename and Delete
// folder. Each runs under a ZException handler that shows the message
// ("Error"); every command but Load and the steps then reads the set file
// again and rebuilds the tree, so the window shows the file. Names and
// questions are asked through gui/presets/ZPresetDialogs.h, names with
// information through ShowEditDialogWithInfo. Names go into questions as
// text: escaped and passed as an argument.
//
// Backup and Restore from backup (every set of the per-user data root,
// presets/ZPresetBackup.h) and Export and Import of the selected folder
// (presets/ZPresetExchange.h) ask for their files through the file
// chooser (gui/ZFileChooser.h); Import then asks Add, Replace or Cancel and
// a text for the imported presets' information (the least file dialog has
// no custom area for it). The online exchange itself is not built (no
// network code).
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/ZPluginEditorWindow.h"
#include "gui/controls/ZControl.h"

class ZButton;
class ZDataNode;
class ZEdit;
class ZPresetFolderTree;
class ZPresetListBox;
class ZPresetManager;
class ZPresetOwner;
class ZPresetsWindowCaptionButton;
class ZSearchQuery;
class ZSplitter;
struct ZTreeNode;

class ZPresetsWindow : public ZControl, public ZPluginEditorWindow {
 public:
  // Folders from this many "Directory" elements on start with Auto-open.
  static constexpr int32_t kAutoOpenFolderCount = 20;
  // Standard icons of the caption buttons.
  static constexpr int32_t kIconRightTriangle = 8;
  static constexpr int32_t kIconLeftTriangle = 9;
  static constexpr int32_t kIconHeartFull = 109;
  static constexpr int32_t kIconRandomize = 112;

  ZPresetsWindow(ZPresetManager& manager, ZControl* editorControl);
  ~ZPresetsWindow() override;

  // --- ZControl
  void UpdateVisibleRect() override;
  void Refresh() override;
  void LoadState(ZDataNode& node) override;

  // --- ZPluginEditorWindow
  bool HasPlatformWindow() const override { return ZControl::HasPlatformWindow(); }
  void OnCloseWindow() override { ZControl::OnCloseWindow(); }
  void SetFocus() override { ZControl::SetFocus(); }
  void BuildFocusRing() override { LinkFocusRing(); }
  void UpdateLayout() override { ZControl::UpdateLayout(); }

  // --- what the commands use
  void ShowSelectedInfo();
  void RebuildTree();
  void SetCurrentPreset(ZDataNode& preset);
  void RevealPreset(ZDataNode* preset);
  void MovePresetToFolder(ZTreeNode* folder);
  // The window's own part of the end of a drag out of its list.
  void AfterPresetDrag();
  void UpdateFolderCaptions(ZTreeNode* item, const ZSearchQuery* filter);
  int32_t FillPresetList(ZDataNode& folder, const ZSearchQuery* filter);
  int32_t FillPresetListFlat(ZDataNode& folder);
  // The presets below an element (total) and those the filter accepts on
  // "name" and "info" (matching; total again without a filter).
  static void CountPresetsInFolder(const ZDataNode& element, const ZSearchQuery* filter, int32_t& total,
                                   int32_t& matching);

  // --- commands
  void OnLoad(ZControlNotice* notice);
  void OnRandomPreset(ZControlNotice* notice);
  void OnPreviousPreset(ZControlNotice* notice);
  void OnNextPreset(ZControlNotice* notice);
  void OnFavourite(ZControlNotice* notice);
  void OnAddPreset(ZControlNotice* notice);
  void OnRenamePreset(ZControlNotice* notice);
  void OnReplacePreset(ZControlNotice* notice);
  void OnDeletePreset(ZControlNotice* notice);
  void OnEditInfo(ZControlNotice* notice);
  // x: the source row, y: the target row.
  void OnPresetMoved(ZControlNotice* notice);
  void OnSubmitPreset(ZControlNotice* notice);
  void OnDownloadPresets(ZControlNotice* notice);
  void Backup(ZControlNotice* notice);
  void RestoreFromBackup(ZControlNotice* notice);
  void OnExport(ZControlNotice* notice);
  void OnImport(ZControlNotice* notice);
  void OnAddFolder(ZControlNotice* notice);
  void OnRenameFolder(ZControlNotice* notice);
  void OnDeleteFolder(ZControlNotice* notice);
  // The list's selected preset element, and the tree's selected folder (the
  // root, recorded as selected, when none is), or null.
  ZDataNode* SelectedPreset() const;
  ZTreeNode* SelectedFolder();

  void OnAutoOpen(ZControlNotice* notice);
  void OnOpenAll(ZControlNotice* notice);
  void OnCloseAll(ZControlNotice* notice);
  void OnClearSearch(ZControlNotice* notice);

  ZPresetManager& Manager() const { return *manager_; }
  ZPresetFolderTree* Tree() const { return tree_; }
  ZPresetListBox* List() const { return list_; }
  ZSplitter* Splitter() const { return splitter_; }
  ZEdit* SearchField() const { return search_; }
  ZEdit* InfoField() const { return info_; }
  ZTreeNode* CurrentFolder() const { return currentFolder_; }
  bool NamedPresets() const { return namedPresets_; }
  bool IsAutoOpen() const { return autoOpen_; }
  // The caption buttons the window made, by name (null when absent).
  ZCaptionButton* FindCaptionButton(const ZString& name) const;

  bool PresetLoaded = false;
  bool FavouritesOnly = false;
  bool SortedView = false;

  // The buttons of the rows (null when absent).
  ZButton* FolderAdd = nullptr;
  ZButton* FolderRename = nullptr;
  ZButton* FolderDelete = nullptr;
  ZButton* Export = nullptr;
  ZButton* Import = nullptr;
  ZButton* Load = nullptr;
  ZButton* PresetAdd = nullptr;
  ZButton* PresetRename = nullptr;
  ZButton* Replace = nullptr;
  ZButton* PresetDelete = nullptr;
  ZButton* SubmitPreset = nullptr;
  ZButton* DownloadPresets = nullptr;
  ZButton* Clear = nullptr;

 private:
  void OnTreeSelection(ZControlNotice* notice);
  void OnListSelection(ZControlNotice* notice);
  void OnSearchChanged(ZControlNotice* notice);
  ZPresetsWindowCaptionButton& AddCaption(ZControl& control, const char* name, ZControlContentRef content,
                                          const char* help);
  using Handler = void (ZPresetsWindow::*)(ZControlNotice*);
  ZButton* AddRowButton(ZControl& row, ZLayout& layout, const char* name, const char* text, const char* help,
                        Handler handler);
  // The body under the common error rule: the message shown; with reload
  // the set read again from its file and the tree rebuilt.
  template <typename Body>
  void Guarded(bool reload, Body body);
  void StepTo(int32_t row);
  // The owner that saves and captions presets (the base rules without one).
  ZPresetOwner& PresetOwner();
  ZString QuestionAbout(const char* pattern, const ZString& name);
  int32_t Fill(const std::vector<ZDataNode*>& presets, bool renaming);
  void UpdateButtons();

  ZPresetManager* manager_;
  bool namedPresets_ = false;
  bool autoOpen_ = false;
  ZSplitter* splitter_ = nullptr;
  ZPresetFolderTree* tree_ = nullptr;
  ZPresetListBox* list_ = nullptr;
  ZEdit* search_ = nullptr;
  ZEdit* info_ = nullptr;
  ZTreeNode* currentFolder_ = nullptr;
  ZDataNode* presetToShow_ = nullptr;
  std::vector<ZPresetsWindowCaptionButton*> captionButtons_;
};
