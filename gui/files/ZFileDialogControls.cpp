// ZFileDialog's controls, what they do and the dialog's saved state.
#include <memory>
#include <string>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/controls/ZControlContentStml.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/files/ZDirectoryTree.h"
#include "gui/files/ZFileListBox.h"
#include "gui/files/ZFileSelector.h"
#include "gui/files/ZPlainFileName.h"
#include "gui/files/ZSameName.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZStatic.h"
#include "gui/widgets/ZFileDialog.h"
#include "gui/widgets/ZMenu.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"

namespace {

constexpr uint8_t kTextFlags = 24;
constexpr int32_t kSearchIcon = 121;
constexpr int32_t kLocateWidth = 50;
constexpr int32_t kRowBorder = 4;

const char* const kWindowHelp =
    "<name>File selection window</name> serves to select a file to save or load data. You can see a file selector "
    "in the middle of the window. The file selector contains a directory tree that you use to move across the file "
    "system. In many cases the range is limited to a sub-tree to maintain better organisation. Next to the tree you "
    "can see the list of files present in the selected directory. There is a splitter between both of them that you "
    "can use to change the width of both of the lists.";
const char* const kPathHelp =
    "<name>Path</name> contains the current path. Write a different one and press Enter to jump into it.";
const char* const kLocateHelp =
    "<name><img icon=search> Locate</name> button shows the selected folder in system explorer/finder.";
const char* const kFileNameHelp =
    "<name>Filename</name> contains the current filename into which to save data. It is modified automatically "
    "when you select an existing file or you can modify it manually.";
const char* const kFilterHelp =
    "<name>Filter</name> button changes the current filter, which modifies the set of files shown in the file list "
    "based on their extension.";

// An optional '-', then digits up to the first other character.
bool ReadLeadingInteger(const ZString& text, int64_t& value) {
  // Used for numbers in saved state: "12abc" gives 12 and "-3" gives -3, while "" and "-" return
  // false and leave value as it was. The loop stops taking digits once value reaches 2^40, so the
  // multiplication by ten cannot overflow 64 bits; a longer number is cut but stays far too large
  // for an index.
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text.At(0) == u'-';
  if (negative) ++i;
  if (i >= text.Length() || text.At(i) < u'0' || text.At(i) > u'9') return false;
  value = 0;
  for (; i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9' && value < (int64_t{1} << 40); ++i)
    value = value * 10 + (text.At(i) - u'0');
  if (negative) value = -value;
  return true;
}

}  // namespace

// The extension comes without its dot, hence the extra 1: "report.txt" has 10 characters, and 10 -
// 3 - 1 leaves the 6 of "report". A path without an extension is returned as it is.
ZString StripExtension(const ZString& path) {
  const ZString extension = ZFile::ExtractExtension(path);
  if (extension.IsEmpty()) return path;
  return path.Mid(0, path.Length() - extension.Length() - 1);
}

// The order matters: filters_ is filled before the selector is built over it, and ApplyFilter
// needs both the selector and the filter button. The rows at the bottom come last because they
// place controls made further up.
void ZFileDialog::CreateControls(bool save, const ZString& root, const ZFileFilterList* filters,
                                 uint16_t selectorFlags) {
  // SaveState and LoadState below store the selector and the custom panel themselves, under nodes
  // of their own.
  SaveSubControlState = false;
  MinimalClientSize.cx = kMinimumWidth;
  currentFilter_ = 0;
  // kAskOverwrite is set in both modes, but Accept asks only when kSaveMode is set too, so a
  // dialog for opening never asks.
  Flags = static_cast<uint8_t>((save ? kSaveMode : 0) | kAskOverwrite);
  HelpText = ZString(kWindowHelp);
  // The dialog builds a list of its own from the names and the joined patterns, and all later
  // filter work uses that copy, not the caller's list.
  if (filters != nullptr)
    for (int32_t i = 0; i < filters->Count(); ++i)
      filters_.Add(filters->At(i).Name(), filters->At(i).Patterns().Join(ZString(";")));

  // The path row.
  auto* top = new ZSideLayout(*this, ZSideLayout::kTop);
  pathEdit_ = new ZEdit(this, ZString("path"));
  AddLabelledChild(ZControlContentRef::FromString(ZString("Path"), kTextFlags), pathEdit_);
  pathEdit_->LayoutBorder.cy = kRowBorder;
  pathEdit_->HelpText = ZString(kPathHelp);
  pathEdit_->Entered.AddListener(this, &ZFileDialog::OnPathEntered);
  // The edit is created even for a hidden row, because UpdatePathEdit, GoToFolder and LoadState
  // use it without a null test. Only the locate button is left out.
  if ((selectorFlags & kHidePathRow) != 0) {
    pathEdit_->SetVisible(false);
    if (pathEdit_->LinkedControl != nullptr) pathEdit_->LinkedControl->SetVisible(false);
  } else {
    locateButton_ = new ZButton(this, ZString(), ZControlContentRef::FromStdIcon(kSearchIcon, 0), this,
                                &ZFileDialog::OnLocate);
    locateButton_->LayoutRatioX = 0;
    locateButton_->MinimalClientSize.cx = kLocateWidth;
    locateButton_->HelpText = ZString(kLocateHelp);
    top->AddControl(*locateButton_);
  }

  // The selector lists through the one filter there is; with several, the
  // current one alone (ApplyFilter).
  selector_ = new ZFileSelector(this, ZString("fileselector"), root, filters_.Count() > 0 ? &filters_ : nullptr,
                                static_cast<uint16_t>(selectorFlags & ~kHidePathRow));
  // kHidePathRow belongs to the dialog alone and was masked out of the flags handed to the
  // selector above.
  selector_->SetMinimumVisibleRows(kMinimumRows);
  SetMainControl(selector_);
  selector_->FolderChangedEvent.AddListener(this, &ZFileDialog::OnFolderChanged);
  selector_->FileClickedEvent.AddListener(this, &ZFileDialog::OnFileSelected);
  selector_->FileChosenEvent.AddListener(this, &ZFileDialog::OnFileActivated);

  // Label and edit are made here but placed at the very end, so that their row lies above the
  // other bottom rows. When opening, fileNameEdit_ stays null, and the methods below take that as
  // the sign that the name comes from the list.
  ZStatic* fileNameLabel = nullptr;
  if (save) {
    fileNameLabel = new ZStatic(this, ZString("filenamelabel"),
                                ZControlContentRef::FromString(ZString("Filename"), kTextFlags));
    fileNameLabel->LayoutRatioX = 0;
    fileNameEdit_ = new ZEdit(this, ZString("filename"));
    fileNameEdit_->LayoutBorder = ZSize{kRowBorder, kRowBorder};
    fileNameEdit_->HelpText = ZString(kFileNameHelp);
  }

  // One filter leaves nothing to choose, so there is no button and the list is just refreshed.
  // With several, ApplyFilter narrows the list from all of them to the first.
  if (filters_.Count() > 1) {
    filterButton_ = new ZButton(this, ZString("filter"), ZControlContentRef::FromString(ZString("Filter"), kTextFlags),
                                this, &ZFileDialog::OnFilterButton);
    filterButton_->SetEnabled(true);
    filterButton_->HelpText = ZString(kFilterHelp);
    ApplyFilter();
  } else {
    selector_->Refresh(ZString());
  }

  customPanel_ = new ZPanel(this, ZString("custom"), false);

  // The bottom rows, the first lowest.
  new ZSideLayout(*this, ZSideLayout::kBottom);
  // Ok gets a click listener, so the dialog closes with result 1 only by way of OnOk's checks and
  // Accept.
  okButton_ = AddButton(ZControlContentRef::FromString(ZString("Ok"), kTextFlags), 0, true);
  okButton_->SetName(ZString("ok"));
  okButton_->ClickEvent.AddListener(this, &ZFileDialog::OnOk);
  cancelButton_ = AddButton(ZControlContentRef::FromString(ZString("Cancel"), kTextFlags), 2, false);
  cancelButton_->SetName(ZString("cancel"));
  (new ZSideLayout(*this, ZSideLayout::kBottom))->AddControl(*customPanel_);
  // From the bottom up the rows are the buttons, the custom panel, the filter button and the file
  // name; moving one of these statements moves its row.
  if (filterButton_ != nullptr) (new ZSideLayout(*this, ZSideLayout::kBottom))->AddControl(*filterButton_);
  if (save) {
    auto* row = new ZSideLayout(*this, ZSideLayout::kBottom);
    row->AddControl(*fileNameLabel);
    row->AddControl(*fileNameEdit_);
    fileNameEdit_->SetFocus();
  } else {
    selector_->List()->SetFocus();
  }
}

// --- names

ZString ZFileDialog::SinglePattern() const {
  // Only a filter with exactly one pattern settles the extension of a typed name: "txt" gives
  // "txt", whereas "png;jpg" gives an empty string, and names are then used as typed.
  if (currentFilter_ < 0 || currentFilter_ >= filters_.Count()) return ZString();
  const ZStringArray& patterns = filters_.At(currentFilter_).Patterns();
  return patterns.Count() == 1 ? patterns[0] : ZString();
}

// The counterpart of GetFileName, which appends the pattern again. With the single pattern "txt",
// "notes.txt" is shown as "notes" and read back as "notes.txt"; a name with another extension is
// shown whole.
ZString ZFileDialog::EditFormOf(const ZString& name) const {
  const ZString pattern = SinglePattern();
  if (!pattern.IsEmpty() && ZSameNameIgnoringCase(ZFile::ExtractExtension(name), pattern)) return StripExtension(name);
  return name;
}

// The whole text is selected, so that typing replaces it. Callers make sure that fileNameEdit_
// exists.
void ZFileDialog::ShowNameInEdit(const ZString& name) {
  const ZString text = EditFormOf(name);
  fileNameEdit_->SetText(text);
  fileNameEdit_->SetSelection(0, text.Length());
}

// When opening, the name is that of the selected item, or empty without one. When saving, the edit
// holds the name without the single pattern, which is added here: "report" under "txt" gives
// "report.txt".
ZString ZFileDialog::GetFileName() const {
  if (fileNameEdit_ == nullptr) {
    const ZFileListBoxItem* item = selector_->List()->GetSelectedItem();
    return item != nullptr ? item->Name : ZString();
  }
  ZString name;
  fileNameEdit_->GetText(name);
  const ZString pattern = SinglePattern();
  if (!pattern.IsEmpty()) {
    name.Append(ZString("."));
    name.Append(pattern);
  }
  return name;
}

ZString ZFileDialog::GetFolder() const {
  const ZString shown = selector_->Folder();
  if (!shown.IsEmpty()) return shown;
  // The computer level shows no folder: a name typed there goes where the
  // dialog starts a user without one, never into the host's working folder.
  const ZString documents = ZFile::GetSpecialFolder(ZFile::kDocumentsFolder);
  // The documents folder is used only if it exists; the home folder after it is returned without a
  // test.
  if (!documents.IsEmpty() && ZFile::DirectoryExists(documents)) return documents;
  return ZFile::GetSpecialFolder(ZFile::kHomeFolder);
}

// Without a name the result is the folder itself, which OnOk recognises as a folder and answers
// with its message.
ZString ZFileDialog::GetPath() const {
  const ZString name = GetFileName();
  return name.IsEmpty() ? GetFolder() : ZFile::JoinPath(GetFolder(), name);
}

void ZFileDialog::UpdateFileNameFromList() {
  if (fileNameEdit_ == nullptr) return;
  const ZFileListBoxItem* item = selector_->List()->GetSelectedItem();
  ShowNameInEdit(item != nullptr ? item->Name : ZString());
}

void ZFileDialog::SetFileName(const ZString& name, bool restoring) {
  ZFileListBox* list = selector_->List();
  // A name that is not in the list leaves the selection alone; the edit still receives it, as a
  // new file to save has no row yet.
  if (const int32_t index = list->FindByName(name); index >= 0) list->SelectItem(index, false);
  // Passing true switches the selector's flag off, and LoadState then skips both the stored
  // selector state and the stored file name.
  selector_->EnableSaveState = !restoring;
  if (fileNameEdit_ != nullptr) ShowNameInEdit(name);
}

// --- filters

ZString ZFileDialog::GetFilterText(int32_t index) const {
  if (index < 0 || index >= filters_.Count()) return ZString();
  const ZFileFilter& filter = filters_.At(index);
  // A filter "Images" with the patterns png and jpg reads "Images (png;jpg)"; one without patterns
  // shows its name alone.
  const ZString patterns = filter.Patterns().Join(ZString(";"));
  if (patterns.IsEmpty()) return filter.Name();
  return ZFormatter(ZString("{0} ({1})")).AddString(filter.Name()).AddString(patterns).Result();
}

// ownFilters_ holds just the current filter and is a member because the selector is given its
// address. currentFilter_ must be a valid index here, which OnFilterChosen and LoadState check
// before setting it.
void ZFileDialog::ApplyFilter() {
  if (filters_.Count() == 0) {
    selector_->SetFilters(nullptr);
    if (filterButton_ != nullptr) filterButton_->SetVisible(false);
    return;
  }
  const ZFileFilter& current = filters_.At(currentFilter_);
  ownFilters_.Clear(false, true);
  ownFilters_.Add(current.Name(), current.Patterns().Join(ZString(";")));
  selector_->SetFilters(&ownFilters_);
  if (filterButton_ == nullptr) return;
  filterButton_->SetVisible(true);
  filterButton_->SetContent(ZControlContentRef::FromString(GetFilterText(currentFilter_), kTextFlags));
}

void ZFileDialog::OnFilterButton(ZControlNotice* notice) {
  (void)notice;
  if (filters_.Count() <= 1) return;
  // The previous menu is destroyed before the new one is created, so two menus of the same name
  // never exist under the dialog together.
  filterMenu_.reset();
  filterMenu_ = std::make_unique<ZMenu>(*this, ZString("FilterMenu"));
  for (int32_t i = 0; i < filters_.Count(); ++i)
    filterMenu_->AddItem(ZMenuItem::FromContent(ZControlContentRef::FromString(GetFilterText(i), kTextFlags), i));
  // The dialog runs modally: so does its menu, which answers the chosen
  // filter's index or -1.
  OnFilterChosen(filterMenu_->RunModal());
}

// Closing the menu without a choice gives -1, which keeps the current filter and does not touch
// the list.
void ZFileDialog::OnFilterChosen(int64_t index) {
  if (index < 0 || index >= filters_.Count()) return;
  currentFilter_ = static_cast<int32_t>(index);
  ApplyFilter();
}

// --- folders

void ZFileDialog::UpdatePathEdit() {
  // The edit shows the path below the root, empty for the root itself. GoToFolder takes the same
  // form, so the shown text can be entered again unchanged.
  ZDirectoryTree* tree = selector_->Tree();
  pathEdit_->SetText(tree->GetItemRelativePath(tree->SelectedItem()));
}

// The folder is relative to the root: "in/old" under "/data" is checked as "/data/in/old". At the
// computer level the root's path is empty and the folder counts as a full path.
void ZFileDialog::GoToFolder(const ZString& folder, bool restoring) {
  const ZString root = selector_->Tree()->GetItemPath(selector_->Tree()->RootItem());
  const ZString full = root.IsEmpty() ? folder : ZFile::JoinPath(root, folder);
  // An unavailable folder changes nothing: the tree keeps its selection and the edit keeps what
  // was typed, ready to be corrected.
  if (!ZFile::DirectoryAvailable(full)) return;
  selector_->GoTo(folder, ZString());
  UpdatePathEdit();
  // With true the edit's flag goes off, and a later LoadState leaves root and folder as they are.
  pathEdit_->EnableSaveState = !restoring;
}

void ZFileDialog::OnPathEntered(ZControlNotice* notice) {
  (void)notice;
  ZString typed;
  pathEdit_->GetText(typed);
  // Typed with either separator.
  std::u16string text;
  for (int32_t i = 0; i < typed.Length(); ++i) text.push_back(typed.At(i) == u'\\' ? u'/' : typed.At(i));
  GoToFolder(ZString(std::u16string_view(text)), false);
}

void ZFileDialog::OnLocate(ZControlNotice* notice) {
  (void)notice;
  const ZString folder = selector_->Folder();
  // The computer level has no folder to show, and the selected one may have been deleted since it
  // was listed.
  if (folder.IsEmpty() || !ZFile::DirectoryExists(folder)) return;
  try {
    // The folder goes to the desktop's opener as one argument, never
    // through a shell.
    ZFile::Execute(folder, nullptr, ZString(), false, true);
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message());
  }
}

void ZFileDialog::OnFolderChanged(ZControlNotice* notice) {
  (void)notice;
  UpdatePathEdit();
}

void ZFileDialog::OnFileSelected(ZControlNotice* notice) {
  (void)notice;
  // The test keeps a typed name when the selection is lost: UpdateFileNameFromList would empty the
  // edit without an item.
  if (selector_->List()->GetSelectedItem() != nullptr) UpdateFileNameFromList();
}

void ZFileDialog::OnFileActivated(ZControlNotice* notice) {
  (void)notice;
  if (selector_->List()->GetSelectedItem() == nullptr) return;
  // The edit has to take the activated name before Accept, which builds the path from it when
  // saving.
  UpdateFileNameFromList();
  ZControlNotice changed{nullptr, this, 0, nullptr, 0, 0};
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &changed);
  ZControlNotice chosen{nullptr, this, 0, nullptr, 0, 0};
  // Posted before Accept, so listeners are told even if the user then declines to overwrite and
  // the dialog stays open.
  FileChosen.ExecuteDeferred(&ZGlobalPendingEvents(), &chosen);
  if ((Flags & kNoAcceptOnActivate) == 0) Accept(1);
}

// --- accepting

bool ZFileDialog::TakeTypedPath() {
  // Applies to save dialogs and to text that starts with '/'. For "/data/in/a.txt" the tree goes
  // to "/data/in" and the edit keeps "a.txt", or "a" if the filter's single pattern is "txt".
  if (fileNameEdit_ == nullptr) return false;
  ZString typed;
  fileNameEdit_->GetText(typed);
  if (typed.IsEmpty() || typed.At(0) != u'/') return false;
  const ZString path = ZFile::NormalizePath(typed);
  const ZString folder = ZFile::ExtractFolder(path);
  const ZString name = ZFile::ExtractFileName(path);
  // "/a/b/" names no file, "/a/.." no plain one: not taken.
  if (typed.At(typed.Length() - 1) == u'/' || !ZIsPlainFileName(name) || !ZFile::DirectoryAvailable(folder))
    return false;
  // The selector may end up on another folder than the one asked for, hence the comparison after
  // it. If that fails, the edit still holds the full path, and OnOk rejects it as a name.
  selector_->SelectPath(folder);
  // Only a folder the tree holds: a dialog kept to its root writes nowhere
  // else.
  if (!(ZFile::NormalizePath(selector_->Folder()) == folder)) return false;
  UpdatePathEdit();
  ShowNameInEdit(name);
  return true;
}

void ZFileDialog::OnOk(ZControlNotice* notice) {
  (void)notice;
  // A full path typed as the name is that folder and name, as in any file
  // dialog.
  TakeTypedPath();
  // Read only now, since TakeTypedPath may have replaced the text of the edit.
  const ZString name = GetFileName();
  // Callers join the name under the folder: one that names another folder
  // would write outside the one the user sees.
  if (!name.IsEmpty() && !ZIsPlainFileName(name)) {
    ZMessageBox::ShowError(this, ZString("Invalid file name."));
    return;
  }
  const ZString path = GetPath();
  const bool isFolder = ZFile::DirectoryExists(path);
  // Saving accepts a name that does not exist yet, opening needs an existing file. A path that is
  // a folder is refused in both modes, which also covers an open dialog with nothing selected.
  if (((Flags & kSaveMode) != 0 || ZFile::FileExists(path)) && !isFolder) {
    // Runs ahead of Accept, thus also when the question about overwriting is answered with no.
    ExecuteOnChange(*this);
    Accept(1);
    return;
  }
  ZMessageBox::ShowInformation(this, ZString("You have to select a file."));
}

void ZFileDialog::Accept(int32_t result) {
  constexpr uint8_t kAsk = kSaveMode | kAskOverwrite;
  // Both bits must be set and the result must be 1; any other result closes the dialog without a
  // question.
  if (result == 1 && (Flags & kAsk) == kAsk) {
    const ZString path = GetPath();
    if (ZFile::FileExists(path)) {
      auto question = std::make_unique<ZStmlContentDocument>();
      if (selector_->List()->MultiSelect())
        question->document.SetText(ZString("Are you sure you want to rewrite selected files?"));
      else
        question->document.SetText(
            ZFormatter(ZString("Are you sure you want to rewrite the file?<p><p singleline=1><cred>{0}</cred>"))
                .AddString(path)
                .Result());
      // release() hands the document over to the content reference. Without a yes the method
      // returns before EndModal, and the user can choose another name.
      if (!ZMessageBox::AskQuestion(this, ZControlContentRef::FromStml(question.release()), false)) return;
    }
  }
  EndModal(result);
}

// --- state

bool ZFileDialog::SaveState(ZDataNode& node) {
  ZControl::SaveState(node);
  selector_->SaveState(*node.ProvideSubItem(ZString("Selector")));
  customPanel_->SaveState(*node.ProvideSubItem(ZString("Custom")));
  // The index is stored only when there is a choice, the same condition under which LoadState
  // reads it.
  if (filters_.Count() > 1) node.SetAttribute(ZHashedName("filterindex"), ZVariant(currentFilter_));
  ZDirectoryTree* tree = selector_->Tree();
  // The root is stored only if the user chose it; otherwise the one given by the program applies
  // again. "Path" below is relative to the root, so it fits only together with it.
  if (selector_->RootChosenByUser())
    node.SetAttribute(ZHashedName("RootPath"), ZVariant(tree->GetItemPath(tree->RootItem())));
  node.SetAttribute(ZHashedName("Path"), ZVariant(tree->GetItemRelativePath(tree->SelectedItem())));
  // Stored with its extension; on loading, ShowNameInEdit takes a single pattern off again.
  node.SetAttribute(ZHashedName("FileName"), ZVariant(GetFileName()));
  return true;
}

void ZFileDialog::LoadState(ZDataNode& node) {
  // The steps build on each other: the filter decides how a name is shown, the root has to be set
  // before a path relative to it, and the folder must be listed before the file name can be found
  // in its list.
  ZControl::LoadState(node);
  if (selector_->EnableSaveState)
    if (ZDataNode* sub = node.FindSubItem(ZString("Selector")); sub != nullptr) selector_->LoadState(*sub);
  if (ZDataNode* sub = node.FindSubItem(ZString("Custom")); sub != nullptr) customPanel_->LoadState(*sub);
  const ZHashedName filterKey("filterindex");
  int64_t index = 0;
  // The stored text is checked before use: with three filters "1" selects the second, while "3",
  // "-1" or "abc" keep the current one.
  if (filters_.Count() > 1 && node.HasAttribute(filterKey) &&
      ReadLeadingInteger(node.GetAttributeText(filterKey, ZString()), index) && index >= 0 &&
      index < filters_.Count()) {
    currentFilter_ = static_cast<int32_t>(index);
    ApplyFilter();
  }
  // Selects the row of the name in the edit, if the list has one, after the filter may have
  // changed the list.
  if (fileNameEdit_ != nullptr) {
    ZFileListBox* list = selector_->List();
    if (const int32_t found = list->FindByName(GetFileName()); found >= 0) list->SelectItem(found, false);
  }
  // The flag that GoToFolder sets guards root and folder together.
  if (pathEdit_->EnableSaveState) {
    const ZHashedName rootKey("RootPath");
    if (selector_->RootChosenByUser() && node.HasAttribute(rootKey))
      selector_->SetRootPath(node.GetAttributeText(rootKey, ZString()), true);
    const ZHashedName pathKey("Path");
    if (node.HasAttribute(pathKey)) GoToFolder(node.GetAttributeText(pathKey, ZString()), false);
  }
  const ZHashedName nameKey("FileName");
  // Comes last, so that the name is looked up in the restored folder. The call passes true, which
  // clears the flag tested here.
  if (selector_->EnableSaveState && node.HasAttribute(nameKey))
    SetFileName(node.GetAttributeText(nameKey, ZString()), true);
}
