/*
 * Shows the presets of one ID as they are on disk and lets the user load, create, replace and
 * delete them. The row selected in the folder list decides which directory the preset list reads,
 * so folders are always filled before presets. Two name arrays run parallel to the list rows and
 * turn a selected row back into a name. Handlers act through the plug-in or the file system, catch
 * the exception of a failed action, and then read the lists again so that they match the disk.
 */
#include "gui/editor/ZPresetFolderWindow.h"

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/ZMessageBox.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/presets/ZPresetDialogs.h"
#include "presets/ZDataDocument.h"
#include "presets/ZPresetPaths.h"
#include "product/CustomPlugin.h"
#include "product/ZProductDescriptor.h"
#include "system/ZFile.h"

namespace preset_folder_window {

constexpr uint8_t kCaptionFlags = 24;
constexpr int32_t kSmallCaption = 1;

ZControlContentRef Text(const char* text) { return ZControlContentRef::FromString(ZString(text), kCaptionFlags); }

ZString Upper(const ZString& text) {
  ZString upper = text;
  upper.MakeUpperASCII();
  return upper;
}

}  // namespace preset_folder_window

ZPresetFolderWindow::ZPresetFolderWindow(ZControl* parent, CustomPlugin& plugin, const ZString& id)
    : ZControl(ZMessageBox::RootOf(parent), ZString("PresetFolders")), plugin_(&plugin), id_(id) {
  CaptionKind = 2;
  ZString title("Presets");
  if (!id.IsEmpty()) {
    title.Append(ZString(" for "));
    title.Append(preset_folder_window::Upper(id));
  }
  // No owner is passed when there is no parent or when the parent is itself an owner window.
  ZControl* ownerWindow = parent == nullptr || parent->IsOwnerWindow() ? nullptr : parent->Window();
  CreateWindow(ownerWindow, title, 0, {0, 0}, {0, 0}, false);
  MinimalClientSize = ZSize{kMinimumClientSize, kMinimumClientSize};
  if (parent != nullptr && parent->GetStyle() != nullptr) InheritStyle(parent);

  presetFolder_ = plugin.GetPresetFolder(id, false);
  // Made before it is checked: an ID whose folder does not exist yet would otherwise fail the
  // check below.
  ZFile::CreatePath(presetFolder_);
  // A folder that cannot be listed would open as an empty window.
  ZFile::RequireListableFolder(presetFolder_);
  foldersEnabled_ = GetPresetFoldersAttribute(plugin.Document());

  // Without folders folderList_ stays null, which is why the code that uses it tests
  // foldersEnabled_ first.
  if (foldersEnabled_) {
    folderList_ = new ZTextListBox(this, ZString("Folders"));
    folderList_->SetCaption(ZString("Folders"), preset_folder_window::kSmallCaption);
    folderList_->SelectionChanged.AddListener(this, &ZPresetFolderWindow::OnFolderSelected);
    auto* row = new ZSideLayout(*folderList_, ZSideLayout::kBottom);
    // Two buttons can carry the caption "New"; the control names tell them apart.
    AddButton(*folderList_, *row, "New", &ZPresetFolderWindow::OnNewFolder)->SetName(ZString("NewFolder"));
  }
  presetList_ = new ZTextListBox(this, ZString("Presets"));
  if (foldersEnabled_) presetList_->SetCaption(ZString("Presets"), preset_folder_window::kSmallCaption);
  // Enter and a double click on a preset load it.
  presetList_->ItemActivated.AddListener(this, &ZPresetFolderWindow::OnLoad);
  presetList_->LeftDoubleClicked.AddListener(this, &ZPresetFolderWindow::OnLoad);
  auto* row = new ZSideLayout(*presetList_, ZSideLayout::kBottom);
  AddButton(*presetList_, *row, "Load", &ZPresetFolderWindow::OnLoad);
  AddButton(*presetList_, *row, "New", &ZPresetFolderWindow::OnNewPreset)->SetName(ZString("NewPreset"));
  AddButton(*presetList_, *row, "Replace", &ZPresetFolderWindow::OnReplace);
  AddButton(*presetList_, *row, "Delete", &ZPresetFolderWindow::OnDelete);

  AddCloseButton();
  if (foldersEnabled_) {
    auto* columns = new ZStackLayout(*this, ZStackLayout::kHorizontal);
    columns->AddControl(*folderList_);
    columns->AddControl(*presetList_);
    // Must come before FillPresets below, which asks the folder list for its selection.
    FillFolders();
  } else {
    SetMainControl(presetList_);
  }
  FillPresets();
  // The caption bars of the window and of the captioned lists.
  if (ZStyles* style = GetStyle())
    for (ZControl* part : {static_cast<ZControl*>(this), static_cast<ZControl*>(folderList_),
                           static_cast<ZControl*>(presetList_)})
      if (part != nullptr && part->CaptionKind != 0) style->AttachCaptionPanel(part);
}

// The name arrays are members; the base deletes the controls.
ZPresetFolderWindow::~ZPresetFolderWindow() = default;

// The button is a child of the list and is placed by the list's own row, but its handler runs on
// this window. It is no tab stop, so the Tab key passes it by. The button is returned so that the
// caller can name it.
ZButton* ZPresetFolderWindow::AddButton(ZControl& list, ZLayout& row, const char* text,
                                        void (ZPresetFolderWindow::*handler)(ZControlNotice*)) {
  auto* button = new ZButton(&list, ZString(text), preset_folder_window::Text(text), this, handler);
  button->TabStop = false;
  row.AddControl(*button);
  return button;
}

ZString ZPresetFolderWindow::SelectedFolder() const {
  if (!foldersEnabled_ || folderList_ == nullptr) return ZString();
  // Row 0 is "Root", so row k stands for folderNames_[k - 1]: row 1 is the first folder. Root, no
  // selection (-1) and a row past the names all give the empty string.
  const int32_t k = folderList_->Current;
  if (k <= 0 || static_cast<size_t>(k) > folderNames_.size()) return ZString();
  return folderNames_[static_cast<size_t>(k - 1)];
}

ZString ZPresetFolderWindow::SelectedPreset() const {
  // This list has no extra first row, so the row is the index itself.
  const int32_t k = presetList_->Current;
  if (k < 0 || static_cast<size_t>(k) >= presetNames_.size()) return ZString();
  return presetNames_[static_cast<size_t>(k)];
}

// Rebuilds names and rows together, since SelectedFolder relies on their fixed offset of one. The
// selection goes to the ID's current folder, or to Root when that folder is not listed.
void ZPresetFolderWindow::FillFolders() {
  if (!foldersEnabled_) return;
  ZStringArray entries;
  ZFile::GetFileList(true, false, presetFolder_, presetFolder_, false, entries, nullptr, nullptr);
  folderNames_.clear();
  for (int32_t i = 0; i < entries.Count(); ++i) {
    const ZString name = ZFile::ExtractFileName(entries[i]);
    if (!name.IsEmpty() && name.At(0) != u'@') folderNames_.push_back(name);
  }
  if (folderList_->Items) folderList_->Items->DeleteAll(false, false);
  folderList_->AddItem(std::make_unique<ZTextListItem>(ZString("Root")));
  for (const ZString& name : folderNames_) folderList_->AddItem(std::make_unique<ZTextListItem>(name));
  int32_t select = 0;
  ZString current;
  // An ID whose current folder cannot be told leaves the text empty, and Root is selected.
  try {
    current = plugin_->GetCurrentPresetFolder(id_);
  } catch (const ZException&) {
  }
  if (!current.IsEmpty())
    for (size_t j = 0; j < folderNames_.size(); ++j)
      if (folderNames_[j].CompareNoCase(0, current, 0, ZString::kWhole) == 0 &&
          folderNames_[j].Length() == current.Length()) {
        // One more than the index, for the "Root" row: the folder at index 0 is row 1.
        select = static_cast<int32_t>(j) + 1;
        break;
      }
  // A row that is already current is not selected again, except when "Root" is the only row.
  if (select != folderList_->Current || folderList_->Count() == 1) folderList_->SelectItem(select, false);
  folderList_->Refresh();
}

// Reads the folder selected at this moment, so a caller that also refills the folders must do that
// first. The names are stored in the order of the rows.
void ZPresetFolderWindow::FillPresets(const ZString& name) {
  const ZString folder = SelectedFolder();
  const ZString path = ZFile::JoinPath(presetFolder_, folder);
  ZStringArray entries;
  ZFile::GetFileList(false, true, path, path, false, entries, nullptr, nullptr);
  presetNames_.clear();
  for (int32_t i = 0; i < entries.Count(); ++i) {
    const ZString file = ZFile::ExtractFileName(entries[i]);
    // The suffix ".preset" has 7 characters: "Bass.preset" has 11 and its title "Bass" 4, so it
    // passes, whatever the case of the suffix. The title is what the list shows and what saving
    // and loading are given.
    const ZString title = ZFile::ExtractFileTitle(file);
    // What loading would take: a regular file (or a link to one inside the
    // folder), damaged or not; never a FIFO, socket, device or link loop.
    if (file.Length() == title.Length() + 7 &&
        ZCompareNamesNoCase(file.Mid(title.Length(), ZString::kWhole), ZString(".preset")) == 0 &&
        IsListedPresetInside(presetFolder_, ZFile::JoinPath(folder, file)))
      presetNames_.push_back(title);
  }
  if (presetList_->Items) presetList_->Items->DeleteAll(false, false);
  for (const ZString& name : presetNames_) presetList_->AddItem(std::make_unique<ZTextListItem>(name));
  ZString current;
  try {
    current = plugin_->GetCurrentPresetName(id_);
  } catch (const ZException&) {
  }
  // The row of a name, ignoring case, or -1 when it is not listed. The lengths are compared as
  // well, so a name that merely begins like another does not match.
  const auto indexOf = [this](const ZString& name) {
    for (size_t i = 0; i < presetNames_.size(); ++i)
      if (presetNames_[i].Length() == name.Length() && presetNames_[i].CompareNoCase(0, name, 0, ZString::kWhole) == 0)
        return static_cast<int32_t>(i);
    return -1;
  };
  // The preset the user picked stays picked through a refill (a replace,
  // a new preset); else the current one; else none: a highlight left on
  // the row the last folder had would name a preset nobody chose.
  int32_t select = name.IsEmpty() ? -1 : indexOf(name);
  if (select < 0 && !current.IsEmpty()) select = indexOf(current);
  if (select < 0) {
    // Current and anchor are cleared together, so no trace of the old selection remains.
    presetList_->Current = presetList_->Anchor = -1;
    presetList_->Invalidate();
  } else if (select != presetList_->Current) {
    presetList_->SelectItem(select, false);
  }
  presetList_->Refresh();
}

void ZPresetFolderWindow::ShowFailure(const ZException& e) { ZMessageBox::ShowError(this, e.Message()); }

// Has three outcomes: false when the dialog is given up, an exception for a name that is not
// allowed, true with the name in text. Callers must therefore call it inside their try block.
bool ZPresetFolderWindow::AskName(const char* caption, ZString& text) {
  text = ZString();
  if (!ZPresetDialogs::AskName(this, ZString(caption), text)) return false;
  // One plain component: a name that would leave the preset folder is
  // refused before anything is touched.
  if (!IsPlainPresetName(text)) throw ZException(ZString("Invalid name."));
  return true;
}

bool ZPresetFolderWindow::Ask(const char* pattern, const ZString& name) {
  const ZString question = ZFormatter(ZString(pattern)).AddString(name).Result();
  return ZPresetDialogs::AskQuestion(this, question);
}

// Passes no name: the pick made in the folder shown before is not carried over, and only the ID's
// current preset can be selected.
void ZPresetFolderWindow::OnFolderSelected(ZControlNotice* notice) {
  (void)notice;
  FillPresets();
}

void ZPresetFolderWindow::OnNewFolder(ZControlNotice* notice) {
  (void)notice;
  try {
    ZString name;
    if (AskName("Create new preset folder", name)) ZFile::CreatePath(ZFile::JoinPath(presetFolder_, name));
  } catch (const ZException& e) {
    ShowFailure(e);
  }
  // Runs after a failure or a cancelled dialog too. The new folder is listed but not selected, as
  // FillFolders returns to the ID's current folder; the presets follow because that may change the
  // folder shown.
  FillFolders();
  FillPresets();
}

// LoadPreset is given only the ID, so the folder and name to load are first written into the
// plug-in's current ones through references. Copies of the old values are kept to undo this.
void ZPresetFolderWindow::OnLoad(ZControlNotice* notice) {
  (void)notice;
  // Nothing to load from an empty list, or with no preset picked.
  if (SelectedPreset().IsEmpty()) return;
  ZString* currentFolder = nullptr;
  ZString* currentName = nullptr;
  ZString keptFolder;
  ZString keptName;
  try {
    currentFolder = &plugin_->GetCurrentPresetFolder(id_);
    currentName = &plugin_->GetCurrentPresetName(id_);
    // Both copies are taken before either value is overwritten. If one of the lookups above
    // throws, a pointer is still null and nothing has been changed, so the handler below restores
    // nothing.
    keptFolder = *currentFolder;
    keptName = *currentName;
    *currentFolder = SelectedFolder();
    *currentName = SelectedPreset();
    plugin_->LoadPreset(id_);
  } catch (const ZException& e) {
    // A preset that fails to load leaves the current one current.
    if (currentFolder != nullptr && currentName != nullptr) {
      *currentFolder = keptFolder;
      *currentName = keptName;
    }
    ShowFailure(e);
  }
  // After a success this selects the loaded preset; after a failure the earlier current one, if
  // the folder shown lists it.
  FillPresets();
}

void ZPresetFolderWindow::OnNewPreset(ZControlNotice* notice) {
  (void)notice;
  // Declared outside the try block because the refill needs it: a saved preset is selected by this
  // name, while a name that was refused or not saved is not found and the current preset is taken.
  ZString name;
  try {
    if (AskName("Create new preset", name)) plugin_->SavePreset(SelectedFolder(), name, id_);
  } catch (const ZException& e) {
    ShowFailure(e);
  }
  FillPresets(name);
}

void ZPresetFolderWindow::OnReplace(ZControlNotice* notice) {
  (void)notice;
  // Copied before the question is shown, so the preset asked about is the one replaced and then
  // selected again.
  const ZString name = SelectedPreset();
  if (name.IsEmpty()) return;
  try {
    if (Ask("Are you sure you want to replace preset '{0}'?", name)) plugin_->SavePreset(SelectedFolder(), name, id_);
  } catch (const ZException& e) {
    ShowFailure(e);
  }
  FillPresets(name);
}

void ZPresetFolderWindow::OnDelete(ZControlNotice* notice) {
  (void)notice;
  if (SelectedPreset().IsEmpty()) return;
  try {
    const ZString name = SelectedPreset();
    if (Ask("Are you sure you want to delete preset '{0}'?", name))
      ZFile::Delete(plugin_->GetPresetFilePath(SelectedFolder(), name, id_));
  } catch (const ZException& e) {
    ShowFailure(e);
  }
  // No name is passed, as the deleted one should be gone from the list. If it was the current
  // preset, no row is selected.
  FillPresets();
}
