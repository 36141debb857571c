// The presets window's folder commands: new, rename and delete a folder
// of the set, the tree's items changed in step.
#include <algorithm>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/ZMessageBox.h"
#include "gui/presets/ZPresetDialogs.h"
#include "gui/presets/ZPresetFolderItem.h"
#include "gui/presets/ZPresetFolderTree.h"
#include "gui/presets/ZPresetListBox.h"
#include "gui/presets/ZPresetsWindow.h"
#include "gui/presets/ZPresetsWindowGuard.h"
#include "presets/ZPresetManager.h"
#include "settings/ZSettingsNode.h"

namespace presets_window_folders {

// A folder item's caption is its plain name, one line.
constexpr uint8_t kNameFlags = 24;

}  // namespace presets_window_folders

void ZPresetsWindow::OnAddFolder(ZControlNotice* notice) {
  (void)notice;
  ZTreeNode* parent = SelectedFolder();
  ZDataNode* folder = ZPresetFolderItem::FolderOf(parent);
  if (folder == nullptr) return;
  Guarded(true, [&] {
    // Records in the set, not folders on disk: taken as typed.
    ZString name("New folder ");
    if (!ZPresetDialogs::AskName(this, ZString("Enter the name of the new folder"), name)) return;
    ZDataNode* directory = folder->AppendSubItem(ZString("Directory"));
    directory->SetAttribute(ZHashedName("Name"), ZVariant(name));
    ZTreeNode* item = parent->AddChild(name);
    item->NodeFlags = ZTreeNode::kNewNodeFlags;
    ZPresetFolderItem::Attach(*item, *directory);
    manager_->SaveSet();
    tree_->SetCurrentNode(item, false);
    tree_->Refresh();
    Refresh();
  });
}

void ZPresetsWindow::OnRenameFolder(ZControlNotice* notice) {
  (void)notice;
  ZTreeNode* item = SelectedFolder();
  ZDataNode* folder = ZPresetFolderItem::FolderOf(item);
  if (folder == nullptr) return;
  Guarded(true, [&] {
    ZString name = item->CaptionText();
    if (!ZPresetDialogs::AskName(this, ZString("Enter the new name of the folder"), name)) return;
    folder->SetAttribute(ZHashedName("Name"), ZVariant(name));
    item->Caption = ZControlContentRef::FromString(name, presets_window_folders::kNameFlags);
    manager_->SaveSet();
    tree_->Refresh();
    Refresh();
  });
}

void ZPresetsWindow::OnDeleteFolder(ZControlNotice* notice) {
  (void)notice;
  ZTreeNode* item = SelectedFolder();
  ZDataNode* folder = ZPresetFolderItem::FolderOf(item);
  // The root has no parent element to leave.
  if (folder == nullptr || item->Parent == nullptr || folder->Parent() == nullptr) return;
  Guarded(true, [&] {
    const ZString question = QuestionAbout(
        "Are you sure you want to delete the selected folder <cred>{0}</cred> including all its presets and "
        "sub-folders?",
        item->CaptionText());
    if (!ZPresetDialogs::AskQuestion(this, question, true)) return;
    if (list_->Items) list_->Items->DeleteAll(false, false);
    folder->RemoveAndDelete();
    ZTreeNode* parent = item->Parent;
    std::vector<ZTreeNode*>& siblings = parent->Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
    if (item->Previous != nullptr) item->Previous->Next = item->Next;
    if (item->Next != nullptr) item->Next->Previous = item->Previous;
    // The view forgets every item that goes.
    if (tree_->FirstVisibleNode == item || (tree_->FirstVisibleNode != nullptr && tree_->FirstVisibleNode->IsInside(item)))
      tree_->FirstVisibleNode = nullptr;
    if (tree_->Notified == item || (tree_->Notified != nullptr && tree_->Notified->IsInside(item))) tree_->Notified = nullptr;
    tree_->CurrentNode = parent;
    delete item;
    manager_->SaveSet();
    tree_->SetCurrentNode(parent, false);
    tree_->Refresh();
    Refresh();
  });
}
