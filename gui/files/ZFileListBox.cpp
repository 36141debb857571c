/*
 * Shows the files of one folder and carries out deletions and renames first on disk, then in the
 * list. Fill stores the folder and the filter pointer, and later steps build on both: paths join
 * the stored folder with an item's name, while captions and renames depend on how many patterns
 * the filters hold. The filter list is not copied, so it must stay alive as long as the list box
 * uses it.
 */
#include "gui/files/ZFileListBox.h"

#include <algorithm>
#include <memory>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZStringArray.h"
#include "gui/controls/ZControlContentStml.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/dialogs/ZEditDialogs.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/files/ZPlainFileName.h"
#include "gui/standard/ZButton.h"
#include "system/ZFile.h"
#include "system/ZFileFilter.h"
#include "system/ZNaturalOrder.h"

namespace {

// The Rename and Delete buttons are at least this high inside their frame
// (scaled with the style), as the directory tree's bottom row, so their
// texts do not fill the face from edge to edge.
constexpr int32_t kFileButtonClientHeight = 20;

// The first pattern of the first filter that has one.
ZString FirstPattern(const ZFileFilterList* filters) {
  if (filters == nullptr) return ZString();
  for (int32_t i = 0; i < filters->Count(); ++i)
    if (filters->At(i).Patterns().Count() > 0) return filters->At(i).Patterns()[0];
  return ZString();
}

}  // namespace

ZFileListBox::ZFileListBox(ZControl* parent, const ZString& name, bool pictures)
    : ZListBox<ZFileListBoxItem>(parent, name), pictures_(pictures) {
  Items = std::make_unique<ZPointerArray<ZFileListBoxItem>>();
  SetListFlag(kComputeColumnCount, true);
  SetListFlag(kOwnsItems, true);
  // Heights up to 17 are raised to 18; a larger setting stays as it is. The layout is recomputed
  // here only if the window's layout is already active.
  if (pictures_ && ItemHeightSetting <= kPictureItemHeight - 1) {
    ItemHeightSetting = kPictureItemHeight;
    if (Window()->LayoutActive) RecalcLayout();
  }
}

int32_t ZFileListBox::PatternCount(const ZFileFilterList* filters) {
  if (filters == nullptr) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < filters->Count(); ++i) count += filters->At(i).Patterns().Count();
  return count;
}

ZString ZFileListBox::GetItemCaption(const ZString& name) const {
  // With the single pattern "txt", "notes.txt" shows as "notes". With no pattern or several, the
  // extension stays, since it may be what tells two files apart.
  return PatternCount(filters_) == 1 ? ZFile::ExtractFileTitle(name) : name;
}

void ZFileListBox::Fill(const ZString& folder, const ZFileFilterList* filters) {
  folder_ = folder;
  filters_ = filters;
  Items->DeleteAll(false, true);
  ZStringArray names;
  ZFile::GetFileList(false, true, folder, folder, false, names, filters, nullptr);
  for (int32_t i = 0; i < names.Count(); ++i) {
    auto item = std::make_unique<ZFileListBoxItem>();
    item->Name = names[i];
    item->Caption = GetItemCaption(names[i]);
    // release() hands the item over to the list, which owns its items through kOwnsItems.
    Items->Add(item.release());
  }
  SortItems();
  RecalcLayout();
  Invalidate();
}

void ZFileListBox::SortItems() {
  ZFileListBoxItem** first = Items->Data();
  // Only the pointers change places, so an item pointer held by a caller stays valid, but an index
  // such as Current may mean another file afterwards.
  std::stable_sort(first, first + Items->Count(), [](const ZFileListBoxItem* a, const ZFileListBoxItem* b) {
    return CompareNatural(a->Caption, b->Caption) < 0;
  });
}

int32_t ZFileListBox::FindByName(const ZString& name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (CompareNatural((*Items)[i]->Name, name) == 0) return i;
  return -1;
}

ZString ZFileListBox::GetSelectedFileName() const {
  const ZFileListBoxItem* item = GetSelectedItem();
  return item != nullptr ? item->Name : ZString();
}

ZString ZFileListBox::GetSelectedFilePath() const {
  const ZString name = GetSelectedFileName();
  // An empty name is not joined, as the result would then name the folder instead of a file in it.
  return name.IsEmpty() ? ZString() : ZFile::JoinPath(folder_, name);
}

bool ZFileListBox::DeleteSelected() {
  DeleteSelectedFile();
  return true;
}

void ZFileListBox::DeleteSelectedFile(ZControlNotice*) {
  const ZFileListBoxItem* item = GetSelectedItem();
  // Nothing selected: there is no file to ask about.
  if (item == nullptr) return;
  const ZString path = GetSelectedFilePath();
  auto question = std::make_unique<ZStmlContentDocument>();
  question->document.SetText(
      ZFormatter(ZString("Are you sure you want to delete the file?<p><p singleline=1><cred>{0}</cred>"))
          .AddString(item->Caption)
          .Result());
  if (!ZMessageBox::AskQuestion(this, ZControlContentRef::FromStml(question.release()), false)) return;
  try {
    // The file goes first: if Delete throws, RemoveAt is skipped and the entry stays listed.
    ZFile::Delete(path);
    Items->RemoveAt(Current, false, true);
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message());
  }
  RecalcLayout();
  Invalidate();
}

void ZFileListBox::OnRenameButton(ZControlNotice*) {
  ZFileListBoxItem* item = GetSelectedItem();
  if (item == nullptr) return;
  const ZString path = GetSelectedFilePath();
  ZString name = item->Caption;
  const ZString prompt = ZFormatter(ZString("Rename file \"{0}\" to")).AddString(item->Caption).Result();
  if (!EditDialog(*this, prompt, name, true)) return;
  // Trimming comes before the extension is added, so with the pattern "txt" a typed "plan "
  // becomes "plan.txt" and not "plan .txt". The text offered for editing is the caption, which
  // lacks the extension in that case.
  name.TrimLeft();
  name.TrimRight();
  if (PatternCount(filters_) == 1) {
    name.Append(ZString("."));
    name.Append(FirstPattern(filters_));
  }
  try {
    // A '/' would move the file into another folder.
    if (!ZIsPlainFileName(name)) throw ZException(ZString("Invalid file name."));
    const ZString renamed = ZFile::JoinPath(ZFile::ExtractFolder(path), name);
    ZFile::Rename(path, renamed);
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message());
    return;
  }
  // Reached only after the rename on disk succeeded; the error path above returns with the item's
  // name and caption unchanged.
  item->Name = name;
  item->Caption = GetItemCaption(name);
  SortItems();
  // Sorting may have moved the item while Current kept its old index, so the renamed file is
  // looked up and selected again.
  const int32_t at = FindByName(name);
  if (at >= 0) SelectItem(at, false);
  RecalcLayout();
  Invalidate();
}

void ZFileListBox::AddFileButtons(ZLayout* layout, bool flat) {
  if (layout == nullptr) layout = new ZSideLayout(*this, ZSideLayout::kBottom);
  const struct {
    const char* name;
    const char* caption;
    void (ZFileListBox::*listener)(ZControlNotice*);
  } buttons[] = {{"rename", "Rename", &ZFileListBox::OnRenameButton},
                 {"delete", "Delete", &ZFileListBox::DeleteSelectedFile}};
  for (const auto& b : buttons) {
    auto* button = new ZButton(this, ZString(b.name), ZControlContentRef::FromString(ZString(b.caption), 24), this,
                               b.listener);
    button->SetButtonBackground(!flat);
    button->TabStop = false;
    button->MinimalClientSize.cy = kFileButtonClientHeight;
    layout->AddControl(*button);
  }
}

// Nothing is filled in here: the list has no items and an empty folder until Fill is called.
ZControl* CreateFileListBox(ZControl& parent) { return new ZFileListBox(&parent, ZString("IDNotDefined"), true); }
