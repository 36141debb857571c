#include "gui/widgets/ZFileDialog.h"

#include "gui/ZMessageBox.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZStatic.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"

namespace {

// The default owner window of the owner's module: the dialog's parent, as
// every top-level window of the framework.
ZControl* DefaultOwnerOf(ZControl* owner) { return ZMessageBox::RootOf(owner); }

// "Settings files (*.settings)", one line per filter; "All files" without
// filters.
ZString FilterText(const ZFileFilterList& filters) {
  if (filters.Count() == 0) return ZString("All files");
  ZString text;
  for (int32_t i = 0; i < filters.Count(); ++i) {
    const ZFileFilter& filter = filters.At(i);
    if (i > 0) text.Append(ZString("\n"));
    text.Append(filter.Name());
    if (filter.Patterns().Count() > 0) {
      text.Append(ZString(" (*."));
      text.Append(filter.Patterns().Join(ZString(";*.")));
      text.Append(ZString(")"));
    }
  }
  return text;
}

ZEdit* AddField(ZFileDialog& dialog, const char* name, const char* prompt, const ZString& text) {
  ZString labelName(name);
  labelName.Append(ZString("Prompt"));
  auto* label = new ZStatic(&dialog, labelName, ZControlContentRef::FromString(ZString(prompt), 24));
  (new ZSideLayout(dialog, ZSideLayout::kTop))->AddControl(*label);
  auto* edit = new ZEdit(&dialog, ZString(name), text);
  edit->MinimalClientSize = ZSize{360, 0};
  edit->LayoutRatioX = 100;
  // The dialog keeps the folder itself (a caller's folder goes first) and
  // never a typed name, which would stand before the next one typed.
  edit->EnableSaveState = false;
  (new ZSideLayout(dialog, ZSideLayout::kTop))->AddControl(*edit);
  return edit;
}

}  // namespace

ZString ZFileDialog::WindowName(const ZString& settingsName) {
  ZString name("File_");
  name.Append(settingsName);
  return name;
}

ZFileDialog::ZFileDialog(ZControl* owner, const ZString& settingsName, bool saveMode, const ZString& caption,
                         const ZFileFilterList* filters, const ZString& initialPath, uint16_t options)
    : ZControl(DefaultOwnerOf(owner), WindowName(settingsName)) {
  // The members destroy themselves and the base its children when a step
  // throws: nothing here needs undoing by hand.
  if (saveMode) Flags |= kSaveMode;
  CaptionKind = 2;
  NoStateSaveOnCancel = true;
  ZControl* ownerWindow = owner == nullptr || owner->IsOwnerWindow() ? nullptr : owner->Window();
  CreateWindow(ownerWindow, caption, 0, {0, 0}, {0, 0}, false);
  BuildFileSelectionPanel(saveMode, initialPath, filters, options);
}

// The own filter list deletes its filters; the base destroys the panel.
ZFileDialog::~ZFileDialog() = default;

void ZFileDialog::BuildFileSelectionPanel(bool saveMode, const ZString& initialPath, const ZFileFilterList* filters,
                                          uint16_t options) {
  (void)saveMode;
  (void)options;
  if (filters != nullptr)
    for (int32_t i = 0; i < filters->Count(); ++i)
      filters_.Add(filters->At(i).Name(), filters->At(i).Patterns().Join(ZString(";")));
  // A path naming a folder opens in it; any other path opens in its folder
  // with its name proposed.
  ZString folder = initialPath;
  ZString fileName;
  if (!initialPath.IsEmpty() && !ZFile::DirectoryExists(initialPath)) {
    folder = ZFile::ExtractFolder(initialPath);
    fileName = ZFile::ExtractFileName(initialPath);
  }
  initialFolderGiven_ = !folder.IsEmpty();
  pathField_ = AddField(*this, "Path", "Folder", folder);
  fileNameField_ = AddField(*this, "FileName", "File name", fileName);
  filterText_ = new ZStatic(this, ZString("Filter"), ZControlContentRef::FromString(FilterText(filters_), 24));
  (new ZSideLayout(*this, ZSideLayout::kTop))->AddControl(*filterText_);
  AddOkCancelButtons(false);
  fileNameField_->SetFocus();
}

ZString ZFileDialog::GetFileName() const {
  ZString name;
  fileNameField_->GetText(name);
  return name;
}

ZString ZFileDialog::GetFolder() const {
  ZString folder;
  pathField_->GetText(folder);
  return folder;
}

ZString ZFileDialog::GetPath() const {
  const ZString name = GetFileName();
  if (name.IsEmpty()) return ZString();
  if (name.At(0) == u'/') return name;
  return ZFile::JoinPath(GetFolder(), name);
}

bool ZFileDialog::SaveState(ZDataNode& node) {
  bool result = ZControl::SaveState(node);
  const ZString folder = GetFolder();
  if (!folder.IsEmpty()) {
    node.SetAttribute(ZHashedName("Folder"), ZVariant(folder));
    result = true;
  }
  return result;
}

void ZFileDialog::LoadState(ZDataNode& node) {
  ZControl::LoadState(node);
  const ZHashedName key("Folder");
  if (!initialFolderGiven_ && node.HasAttribute(key)) pathField_->SetText(node.GetAttribute().GetString());
}
