// The framework's file chooser: a directory tree ("DirectoryTree") beside
// the file list ("FileList") of the folder selected in it, side by side in
// a splitter ("splitter") whose bar shares the width. The tree stays below
// the root path the owner gives (empty: the computer level, whose place
// buttons choose the root); the filter list (not owned, may be null)
// decides which files the list shows.
//
//   flags        kTreeButtons the tree's button bar; kFileButtons Rename
//                and Delete under the list; kDecorations the tree's
//                decorations; kPictures file pictures, except with
//                kNoSinglePatternPictures when the filters hold exactly one
//                pattern. 62 for the element and every file dialog, 56 for
//                the path-parameter selector
//   construction the root folder is created with its parents (a failure
//                is not an error), then the list is filled
//   Refresh      the list refilled from the tree's folder (the selected
//                one, else the root) and the named file selected silently;
//                a folder that is not available disables and empties the
//                list, an available one enables it again
//   SetRootPath  a new root only when it differs ignoring case
//   GoTo         a folder relative to the root (its deepest existing part)
//                and a file in it; SelectPath a full path of a folder or a
//                file; SelectFile a path relative to the root
//   SetFilters   new filters, the selected file kept when still shown
//   AcceptFiles  dropped paths: the first one's folder and file selected
//                while the selector is enabled with its parents
//   LoadState    the tree's folder first, then the list's file in it
//
// Events, sender the tree or the list as they came: FolderChangedEvent
// relays the tree's selection, FileClickedEvent the list's clicks;
// FileChosenEvent (sender the selector) is posted on a double click on a
// file. Changed is posted on every selection change of either half.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "gui/standard/ZPanel.h"

class ZDirectoryTree;
class ZFileFilterList;
class ZFileListBox;
class ZSplitter;

class ZFileSelector : public ZPanel {
 public:
  static constexpr uint16_t kTreeButtons = 0x02;
  static constexpr uint16_t kFileButtons = 0x04;
  static constexpr uint16_t kDecorations = 0x08;
  static constexpr uint16_t kPictures = 0x10;
  static constexpr uint16_t kNoSinglePatternPictures = 0x20;
  static constexpr uint16_t kDefaultFlags = 62;
  static constexpr uint16_t kPathParameterFlags = 56;
  // Rows each half shows at least.
  static constexpr int32_t kMinimumRows = 4;

  ZFileSelector(ZControl* parent, const ZString& name, const ZString& rootPath, const ZFileFilterList* filters,
                uint16_t flags);
  ~ZFileSelector() override;

  void UpdateVisibleRect() override;
  void ExportHelpInfo(ZDataNode& node) override;
  bool AcceptFiles(const std::vector<ZString>& files) override;
  void LoadState(ZDataNode& node) override;

  using ZPanel::Refresh;
  void Refresh(const ZString& fileName);
  void SetRootPath(const ZString& path, bool showPath);
  void GoTo(const ZString& folder, const ZString& fileName);
  void SelectPath(const ZString& path);
  void SelectFile(const ZString& relativePath);
  void SetFilters(const ZFileFilterList* filters);
  void SetMinimumVisibleRows(int32_t rows);

  // The full path of the tree's selected folder, else of its root.
  ZString Folder() const;
  ZDirectoryTree* Tree() const { return tree_; }
  ZFileListBox* List() const { return list_; }
  ZSplitter* Splitter() const { return splitter_; }
  const ZFileFilterList* Filters() const { return filters_; }
  uint16_t SelectorFlags() const { return flags_; }
  bool RootChosenByUser() const { return rootChosenByUser_; }

  ZEvent<ZControlNotice> FolderChangedEvent;
  ZEvent<ZControlNotice> FileClickedEvent;
  ZEvent<ZControlNotice> FileChosenEvent;

 private:
  void OnFolderSelected(ZControlNotice* notice);
  void OnListDoubleClick(ZControlNotice* notice);
  void OnHalfSelectionChanged(ZControlNotice* notice);
  // The list's item of the name selected silently, when there is one.
  void SelectNamedFile(const ZString& fileName);

  const ZFileFilterList* filters_ = nullptr;
  uint16_t flags_ = 0;
  bool rootChosenByUser_ = false;
  ZSplitter* splitter_ = nullptr;
  ZDirectoryTree* tree_ = nullptr;
  ZFileListBox* list_ = nullptr;
};

// The element "fileselector": the computer level, no filters, flags 62.
ZControl* CreateFileSelector(ZControl& parent);
