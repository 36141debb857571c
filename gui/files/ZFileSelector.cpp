/*
 * Joins a directory tree and a file list in a splitter and keeps the list in step with the folder
 * selected in the tree. A folder change in the tree leads to Refresh, which reads the folder back
 * from the tree and refills or disables the list. SelectPath, SelectFile and dropped files go
 * through GoTo, which moves the tree first and then looks for the file. Double clicks and
 * selection changes in either half are passed on as deferred events.
 */
#include "gui/files/ZFileSelector.h"

#include "core/ZException.h"
#include "gui/controls/ZControlNotice.h"
#include "gui/files/ZDirectoryTree.h"
#include "gui/files/ZFileListBox.h"
#include "gui/files/ZSameName.h"
#include "gui/standard/ZSplitter.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"

namespace {

// Switches a child out of state loading for one step.
class StateLoadingOff {
 public:
  // The earlier value is remembered instead of assuming true, so a control whose state saving was
  // already off stays off afterwards.
  explicit StateLoadingOff(ZControl& control) : control_(control), was_(control.EnableSaveState) {
    control_.EnableSaveState = false;
  }
  StateLoadingOff(const StateLoadingOff&) = delete;
  StateLoadingOff& operator=(const StateLoadingOff&) = delete;
  // Restoring in the destructor also covers a LoadState that throws.
  ~StateLoadingOff() { control_.EnableSaveState = was_; }

 private:
  ZControl& control_;
  bool was_;
};

}  // namespace

ZFileSelector::ZFileSelector(ZControl* parent, const ZString& name, const ZString& rootPath,
                             const ZFileFilterList* filters, uint16_t flags)
    : ZPanel(parent, name, false), filters_(filters), flags_(flags), rootChosenByUser_(rootPath.IsEmpty()) {
  // Files dropped anywhere inside reach AcceptFiles: the window system
  // offers them to the first accepting control from the one under the
  // mouse up, and the window must say it takes files at all.
  for (ZControl* c = this; c != nullptr; c = c->Parent()) {
    c->AcceptsFiles = true;
    if (c->IsWindow()) break;
  }

  splitter_ = new ZSplitter(this, ZString("splitter"));
  splitter_->SetGrid(2, 1);
  splitter_->UseParentHelp = true;
  SetMainControl(splitter_);

  tree_ = new ZDirectoryTree(splitter_, ZString("DirectoryTree"), rootPath, (flags & kDecorations) != 0);
  tree_->SelectionChanged.AddListener(this, &ZFileSelector::OnFolderSelected);
  tree_->UseParentHelp = true;
  tree_->MinVisibleRows = kMinimumRows;
  if ((flags & kTreeButtons) != 0) tree_->CreateButtons();
  tree_->SelectionChanged.AddListener(&FolderChangedEvent, &ZEvent<ZControlNotice>::ForwardEventListener);
  tree_->SelectionChanged.AddListener(this, &ZFileSelector::OnHalfSelectionChanged);

  // With both flags set, filters holding exactly one pattern turn the pictures off; two patterns,
  // or no filter list (count 0), leave them on.
  const bool pictures = (flags & kPictures) != 0 &&
                        !((flags & kNoSinglePatternPictures) != 0 && ZFileListBox::PatternCount(filters) == 1);
  list_ = new ZFileListBox(splitter_, ZString("FileList"), pictures);
  list_->UseParentHelp = true;
  list_->MinVisibleRows = kMinimumRows;
  list_->LeftDoubleClicked.AddListener(this, &ZFileSelector::OnListDoubleClick);
  if ((flags & kFileButtons) != 0) list_->AddFileButtons(nullptr, false);
  list_->LeftClicked.AddListener(&FileClickedEvent, &ZEvent<ZControlNotice>::ForwardEventListener);
  list_->SelectionChanged.AddListener(this, &ZFileSelector::OnHalfSelectionChanged);

  splitter_->SetCell(0, 0, tree_);
  splitter_->SetCell(1, 0, list_);

  try {
    ZFile::CreatePath(rootPath);
  } catch (const ZException&) {
    // The computer level (an empty root) cannot be made: the tree shows
    // what it can list.
  } catch (...) {
    ZString context("ZFileSelector::ZFileSelector create root path ");
    context.Append(rootPath);
    ZReportSystemException(zplatform::ToUtf8(context).c_str());
  }
  // Fills the list for the starting folder directly, without waiting for a selection event from
  // the tree.
  Refresh(ZString());
}

ZFileSelector::~ZFileSelector() = default;

ZString ZFileSelector::Folder() const {
  ZDirectoryItem* item = tree_->SelectedItem();
  // Without a selected item the root's path stands in, so the list then shows the files of the
  // root folder.
  return tree_->GetItemPath(item != nullptr ? item : tree_->RootItem());
}

void ZFileSelector::Refresh(const ZString& fileName) {
  const ZString folder = Folder();
  if (ZFile::DirectoryAvailable(folder)) {
    list_->SetEnabled(true);
    list_->Fill(folder, filters_);
    // Must follow Fill, because the name is searched among the new items.
    SelectNamedFile(fileName);
    return;
  }
  list_->SetEnabled(false);
  list_->Items->DeleteAll(false, true);
  list_->RecalcLayout();
  list_->Invalidate();
}

void ZFileSelector::SelectNamedFile(const ZString& fileName) {
  if (fileName.IsEmpty() || list_->Count() == 0) return;
  const int32_t index = list_->FindByName(fileName);
  if (index >= 0) list_->SelectItem(index, false);
}

void ZFileSelector::SetRootPath(const ZString& path, bool showPath) {
  // A root that differs at most in case leaves the tree, its selection and the list untouched.
  if (ZSameNameIgnoringCase(path, tree_->GetItemPath(tree_->RootItem()))) return;
  tree_->SetRoot(path, false, showPath);
  Refresh(ZString());
}

void ZFileSelector::GoTo(const ZString& folder, const ZString& fileName) {
  // The folder is relative to the root. If it is already selected, only the file is looked up and
  // the directory is not read again.
  if (ZSameNameIgnoringCase(folder, tree_->GetItemRelativePath(tree_->SelectedItem()))) {
    SelectNamedFile(fileName);
    return;
  }
  if (ZDirectoryItem* item = tree_->FindItem(folder); item != nullptr) {
    // Opens every ancestor, but not the folder itself, before scrolling to it: inside a closed
    // parent it would have no visible row.
    for (ZTreeNode* p = item->Parent; p != nullptr; p = p->Parent) p->SetFlag(ZTreeNode::kOpen, true);
    tree_->Refresh();
    tree_->EnsureVisible(item);
    tree_->SetCurrentNode(item, false);
  }
  // Called explicitly because OnFolderSelected refreshes without a file name. If the folder was
  // not found, the tree stays put and the name is searched in the current folder.
  Refresh(fileName);
}

void ZFileSelector::SelectPath(const ZString& path) {
  ZString folder = path;
  ZString name;
  // A path that is not an existing directory is split: "/data/a/b.txt" gives the name "b.txt" and
  // its folder. For a directory the name stays empty, so no file is searched.
  if (!ZFile::DirectoryExists(path)) {
    name = ZFile::ExtractFileName(path);
    folder = ZFile::ExtractFolder(path);
  }
  GoTo(ZFile::GetRelativePath(folder, tree_->GetItemPath(tree_->RootItem())), name);
}

void ZFileSelector::SelectFile(const ZString& relativePath) {
  GoTo(ZFile::ExtractFolder(relativePath), ZFile::ExtractFileName(relativePath));
}

void ZFileSelector::SetFilters(const ZFileFilterList* filters) {
  filters_ = filters;
  // The selected name is read before Refresh empties the list, so the file is selected again if
  // the new filters still accept it.
  Refresh(list_->GetSelectedFileName());
}

void ZFileSelector::SetMinimumVisibleRows(int32_t rows) {
  tree_->MinVisibleRows = rows;
  list_->MinVisibleRows = rows;
}

bool ZFileSelector::AcceptFiles(const std::vector<ZString>& files) {
  try {
    if (files.empty() || !IsEnabledWithParents()) return false;
    // Only the first of several dropped files is used.
    SelectPath(files.front());
    return true;
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException("ZFileSelector::AcceptFiles");
    return false;
  }
}

void ZFileSelector::LoadState(ZDataNode& node) {
  // The tree's folder first, so that the list's saved file meets the items
  // of that folder.
  {
    // This guard ends with the inner block, so the list's state is loaded in the second pass,
    // after Refresh has supplied the items. The second guard then keeps that pass from loading the
    // tree again and changing the folder under the list.
    const StateLoadingOff listOff(*list_);
    ZPanel::LoadState(node);
  }
  Refresh(ZString());
  const StateLoadingOff treeOff(*tree_);
  ZPanel::LoadState(node);
}

void ZFileSelector::ExportHelpInfo(ZDataNode& node) {
  ZPanel::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("File selector")));
  node.SetAttribute(
      ZHashedName("control"),
      ZVariant(ZString("File selector contains a directory tree that you use to move across the file system. In many "
                       "cases the range is limited to a sub-tree to maintain better organisation. Next to the tree you "
                       "can see the list of files present in the selected directory. There is a splitter between both "
                       "of them that you can use to change the width of both of the lists.")));
}

void ZFileSelector::UpdateVisibleRect() {
  ZPanel::UpdateVisibleRect();
  // Both halves take over the panel's Colorize at each such update, so a change made in between
  // reaches them at the next one.
  tree_->Colorize = Colorize;
  list_->Colorize = Colorize;
}

void ZFileSelector::OnFolderSelected(ZControlNotice* notice) {
  (void)notice;
  Refresh(ZString());
}

void ZFileSelector::OnListDoubleClick(ZControlNotice* notice) {
  (void)notice;
  // A double click without a current item chooses nothing.
  if (list_->GetSelectedItem() == nullptr) return;
  ZControlNotice chosen{nullptr, this, 0, nullptr, 0, 0};
  FileChosenEvent.ExecuteDeferred(&ZGlobalPendingEvents(), &chosen);
}

void ZFileSelector::OnHalfSelectionChanged(ZControlNotice* notice) {
  (void)notice;
  // Both the tree and the list report here, so listeners of Changed need not know which half
  // changed.
  ZControlNotice changed{nullptr, this, 0, nullptr, 0, 0};
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &changed);
}

ZControl* CreateFileSelector(ZControl& parent) {
  // The empty root path also sets rootChosenByUser_.
  return new ZFileSelector(&parent, ZString(), ZString(), nullptr, ZFileSelector::kDefaultFlags);
}
