// The presets window's preset commands: load, step, favourite, add,
// rename, replace, delete, edit the information, reorder, the exchange
// buttons; and the common error rule.
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/ZEditDialogWithInfo.h"
#include "gui/ZMessageBox.h"
#include "gui/presets/ZPresetDialogs.h"
#include "gui/presets/ZPresetFolderItem.h"
#include "gui/presets/ZPresetFolderTree.h"
#include "gui/presets/ZPresetListBox.h"
#include "gui/presets/ZPresetsWindow.h"
#include "gui/presets/ZPresetsWindowGuard.h"
#include "presets/ZPresetManager.h"
#include "presets/ZPresetOwner.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZSettingsTree.h"
#include "settings/ZXmlEntities.h"

namespace presets_window_commands {

// The window ends with this result after Add and Replace: hidden.
constexpr int32_t kHidden = 2;

// Case is ignored, so an element called "Preset" counts as a preset too; OnPresetMoved takes the
// first match as the end of the folders.
bool NamedPreset(const ZDataNode& node) { return ZCompareNamesNoCase(node.Name(), ZString("preset")) == 0; }

// The set's root element carries the preset-document mark while the owner
// writes a preset into it.
class PresetMark {
 public:
  // Sets the one flag and leaves the root's other flags as they are. There is no destructor to
  // clear it: the flag stays set until Remove is called, so a path that leaves early leaves the
  // root marked.
  explicit PresetMark(ZDataNode& root) : root_(root) {
    root_.SetFlags(static_cast<uint8_t>(root_.Flags() | ZDataNode::kPresetFlag));
  }
  void Remove() { root_.SetFlags(static_cast<uint8_t>(root_.Flags() & ~ZDataNode::kPresetFlag)); }

 private:
  ZDataNode& root_;
};

}  // namespace presets_window_commands

ZDataNode* ZPresetsWindow::SelectedPreset() const { return list_ != nullptr ? list_->SelectedPreset() : nullptr; }

// Not a pure query: with nothing selected it makes the root the tree's current node, so later
// calls see that choice as well. Null comes back only when there is no tree or the tree has no
// root.
ZTreeNode* ZPresetsWindow::SelectedFolder() {
  if (tree_ == nullptr || tree_->Root == nullptr) return nullptr;
  if (tree_->CurrentNode == nullptr) tree_->CurrentNode = tree_->Root;
  return tree_->CurrentNode;
}

// Fills {0} of the pattern with the name. The pattern's own mark-up, such as <cred>, stays active
// while a name like "A<B" is shown as typed. Callers strip the name's mark-up first, on a copy.
ZString ZPresetsWindow::QuestionAbout(const char* pattern, const ZString& name) {
  // The name is text in the mark-up: escaped, and an argument, so its own
  // braces are never placeholders.
  return ZFormatter(ZString(pattern)).AddString(EscapeXmlText(name)).Result();
}

// --- loading and stepping

void ZPresetsWindow::OnLoad(ZControlNotice* notice) {
  (void)notice;
  ZDataNode* preset = SelectedPreset();
  if (preset == nullptr) return;
  // No reload here, so the set is not read again after loading. The flag and the current preset
  // change only once ApplyPreset has returned; if it throws, both keep their old values.
  Guarded(false, [&] {
    manager_->ApplyPreset(*preset, this);
    PresetLoaded = true;
    SetCurrentPreset(*preset);
  });
}

// Selects the row and loads it through OnLoad, which reads the list's selection; Current must
// therefore be set first. A step that lands on the current row, as in a list with one preset,
// skips the selection change but still loads the preset again. The row must be within the list.
void ZPresetsWindow::StepTo(int32_t row) {
  if (row != list_->Current) {
    list_->Current = list_->Anchor = row;
    list_->Invalidate();
    list_->ScrollToItem(row);
    list_->PostSelectionChanged();
  }
  OnLoad(nullptr);
}

void ZPresetsWindow::OnRandomPreset(ZControlNotice* notice) {
  (void)notice;
  const int32_t n = list_->Count();
  if (n <= 0) return;
  // The remainder lies between 0 and n - 1, and the check above keeps n from being zero. The draw
  // may hit the current row, which then just loads again.
  StepTo(static_cast<int32_t>(ZRandomState::Draw() % static_cast<uint32_t>(n)));
}

void ZPresetsWindow::OnPreviousPreset(ZControlNotice* notice) {
  (void)notice;
  const int32_t n = list_->Count();
  if (n <= 0) return;
  const int32_t c = list_->ItemAt(list_->Current) != nullptr ? list_->Current : -1;
  // Adding n keeps the dividend from going negative at the first row: with n = 5 and c = 0 this
  // gives 4 % 5 = 4, the last row, where 0 - 1 alone would give -1.
  StepTo((n + c - 1) % n);
}

void ZPresetsWindow::OnNextPreset(ZControlNotice* notice) {
  (void)notice;
  const int32_t n = list_->Count();
  if (n <= 0) return;
  // A Current that points at no item becomes -1, so the step below goes to row 0. From the last of
  // 5 rows, (4 + 1) % 5 also wraps to 0.
  const int32_t c = list_->ItemAt(list_->Current) != nullptr ? list_->Current : -1;
  StepTo((c + 1) % n);
}

// --- editing presets

void ZPresetsWindow::OnFavourite(ZControlNotice* notice) {
  (void)notice;
  ZDataNode* preset = SelectedPreset();
  if (preset == nullptr) return;
  Guarded(true, [&] {
    const ZHashedName favourite("Favourite");
    // The attribute's presence is the state, not its value; switching off removes it instead of
    // writing "0", and OnReplacePreset tests it the same way.
    if (preset->HasAttribute(favourite))
      preset->RemoveAttribute(favourite);
    else
      preset->SetAttribute(favourite, ZVariant(ZString("1")));
    manager_->SaveSet();
    Refresh();
  });
}

// The new element is appended to the folder before the owner fills it, so each way out without a
// saved preset has to take it away again. The selected preset's name is handed to the owner, or an
// empty one when no preset is selected.
void ZPresetsWindow::OnAddPreset(ZControlNotice* notice) {
  (void)notice;
  ZTreeNode* folderNode = SelectedFolder();
  ZDataNode* folder = ZPresetFolderItem::FolderOf(folderNode);
  if (folder == nullptr) return;
  Guarded(true, [&] {
    ZDataNode* preset = folder->AppendSubItem(ZString("preset"));
    presets_window_commands::PresetMark mark(manager_->Document());
    const ZDataNode* selected = SelectedPreset();
    const ZString name = selected != nullptr ? selected->GetAttributeText(ZHashedName("name"), ZString()) : ZString();
    bool saved = false;
    try {
      saved = PresetOwner().SavePreset(*preset, list_->Count(), this, false, name);
    } catch (...) {
      // The half-made element is removed before the exception travels on to Guarded, which shows
      // the message.
      preset->RemoveAndDelete();
      throw;
    }
    if (!saved) {
      // Cancelled: the element goes; the root keeps its mark.
      preset->RemoveAndDelete();
      return;
    }
    // The mark comes off before SaveSet, so it covers only the owner's writing and not the saving
    // of the set.
    mark.Remove();
    manager_->SaveSet();
    SetCurrentPreset(*preset);
    EndModal(presets_window_commands::kHidden);
  });
}

void ZPresetsWindow::OnRenamePreset(ZControlNotice* notice) {
  (void)notice;
  ZDataNode* preset = SelectedPreset();
  if (preset == nullptr) return;
  Guarded(true, [&] {
    ZString name = preset->GetAttributeText(ZHashedName("name"), ZString());
    ZString info = preset->GetAttributeText(ZHashedName("info"), ZString());
    // Both strings go in with the present values and come back edited. On cancel nothing is
    // written to the element.
    if (!ShowEditDialogWithInfo(this, ZString("Rename preset"), name, ZString("Information"), info)) return;
    preset->SetAttribute(ZHashedName("name"), ZVariant(name));
    // An emptied information field keeps the information there was.
    if (!info.IsEmpty()) preset->SetAttribute(ZHashedName("info"), ZVariant(info));
    manager_->SaveSet();
    Refresh();
  });
}

void ZPresetsWindow::OnReplacePreset(ZControlNotice* notice) {
  (void)notice;
  ZDataNode* preset = SelectedPreset();
  if (preset == nullptr) return;
  Guarded(true, [&] {
    ZString name = preset->GetAttributeText(ZHashedName("name"), ZString());
    const ZString info = preset->GetAttributeText(ZHashedName("info"), ZString());
    // Only this copy loses its mark-up for the question; the untouched name is written back to the
    // element below.
    ZString plain = name;
    plain.MarkupToPlainText();
    const ZString question =
        namedPresets_ ? QuestionAbout("Are you sure you want to replace the selected preset <cred>{0}</cred> ?", plain)
                      : ZString("Are you sure you want to replace the selected preset?");
    if (!ZPresetDialogs::AskQuestion(this, question, true)) return;
    // Must be read before Clear, like name and info above, because all three are put back from
    // these locals afterwards.
    const bool favourite = preset->HasAttribute(ZHashedName("Favourite"));
    preset->Clear();
    presets_window_commands::PresetMark mark(manager_->Document());
    (void)PresetOwner().SavePreset(*preset, list_->Count(), this, true, ZString());
    mark.Remove();
    // With named presets the old name and information win over whatever the owner wrote. Otherwise
    // the owner's result stands, and only the favourite mark is restored.
    if (namedPresets_) {
      preset->SetAttribute(ZHashedName("name"), ZVariant(name));
      preset->SetAttribute(ZHashedName("info"), ZVariant(info));
    }
    if (favourite) preset->SetAttribute(ZHashedName("Favourite"), ZVariant(ZString("1")));
    manager_->SaveSet();
    SetCurrentPreset(*preset);
    EndModal(presets_window_commands::kHidden);
  });
}

void ZPresetsWindow::OnDeletePreset(ZControlNotice* notice) {
  (void)notice;
  ZDataNode* preset = SelectedPreset();
  if (preset == nullptr || SelectedFolder() == nullptr) return;
  Guarded(true, [&] {
    ZString plain = preset->GetAttributeText(ZHashedName("name"), ZString());
    plain.MarkupToPlainText();
    const ZString question =
        namedPresets_ ? QuestionAbout("Are you sure you want to delete the selected preset <cred>{0}</cred> ?", plain)
                      : ZString("Are you sure you want to delete the selected preset?");
    if (!ZPresetDialogs::AskQuestion(this, question, true)) return;
    // The rows go before the element they show is deleted; Refresh fills the list again once the
    // set is saved.
    if (list_->Items) list_->Items->DeleteAll(false, false);
    preset->RemoveAndDelete();
    manager_->SaveSet();
    Refresh();
  });
}

void ZPresetsWindow::OnEditInfo(ZControlNotice* notice) {
  (void)notice;
  ZDataNode* preset = SelectedPreset();
  if (preset == nullptr) return;
  Guarded(true, [&] {
    ZString info = preset->GetAttributeText(ZHashedName("info"), ZString());
    if (!ZPresetDialogs::AskText(this, ZString("Edit preset information"), info)) return;
    // Unlike in OnRenamePreset, an empty text is stored too, so this is the way to clear a
    // preset's information.
    preset->SetAttribute(ZHashedName("info"), ZVariant(info));
    manager_->SaveSet();
    Refresh();
  });
}

// Turns list rows into child positions of the folder. This holds only while the rows are the
// folder's own presets in element order, one row for each.
void ZPresetsWindow::OnPresetMoved(ZControlNotice* notice) {
  ZDataNode* folder = ZPresetFolderItem::FolderOf(SelectedFolder());
  if (folder == nullptr || notice == nullptr) return;
  const int32_t from = notice->x;
  const int32_t to = notice->y;
  Guarded(true, [&] {
    // Folders first, then presets, each in its order: the rows count from
    // the first preset.
    folder->SortSubItemsByName();
    // Counts the children ahead of the first preset. With two folders in front, dragging row 0 to
    // row 2 moves child 2 to position 4. The sort must come first, or a folder between presets
    // would shift the count.
    int32_t first = 0;
    for (const ZDataNode* n = folder->SubItems().First(); n != nullptr && !presets_window_commands::NamedPreset(*n);
         n = n->Next())
      ++first;
    if (list_->Items) list_->Items->DeleteAll(false, false);
    folder->MoveSubItem(from + first, to + first);
    manager_->SaveSet();
    Refresh();
  });
}

// The online exchange sends and receives nothing: the buttons show the
// set's folders again.
void ZPresetsWindow::OnSubmitPreset(ZControlNotice* notice) {
  (void)notice;
  if (SelectedPreset() == nullptr) return;
  Guarded(true, [&] { RebuildTree(); });
}

void ZPresetsWindow::OnDownloadPresets(ZControlNotice* notice) {
  (void)notice;
  Guarded(true, [&] { RebuildTree(); });
}
