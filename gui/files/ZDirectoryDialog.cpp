/*
 * Wraps a directory tree in a window and turns its selection into a path. The constructor puts
 * together the tree, the caller's panel and the optional buttons; saving asks the tree for its
 * root and chosen folder, and loading feeds both back in.
 */
#include "gui/files/ZDirectoryDialog.h"

#include "gui/controls/ZSideLayout.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/files/ZDirectoryTree.h"
#include "gui/standard/ZPanel.h"
#include "settings/ZSettingsNode.h"

namespace {

constexpr int32_t kTreeMinimalSize = 300;

}  // namespace

ZString ZDirectoryDialog::WindowName(const ZString& settingsName) {
  ZString name("Directory_");
  name.Append(settingsName);
  return name;
}

ZDirectoryDialog::ZDirectoryDialog(ZControl* owner, const ZString& settingsName, const ZString& caption,
                                   const ZString& root, bool buttons)
    : ZControl(ZMessageBox::RootOf(owner), WindowName(settingsName)) {
  CaptionKind = 2;
  ZControl* ownerWindow = owner == nullptr || owner->IsOwnerWindow() ? nullptr : owner->Window();
  CreateWindow(ownerWindow, caption, 0, {0, 0}, {0, 0}, false);
  tree_ = new ZDirectoryTree(this, ZString("tree"), root, true);
  tree_->MinimalClientSize = ZSize{kTreeMinimalSize, kTreeMinimalSize};
  tree_->CreateButtons();
  SetMainControl(tree_);
  custom_ = new ZPanel(this, ZString("custom"), false);
  if (buttons) AddOkCancelButtons(false);
  // Taken after the button row's share: the custom panel sits above it.
  (new ZSideLayout(*this, ZSideLayout::kBottom))->AddControl(*custom_);
  tree_->SetFocus();
}

ZDirectoryDialog::~ZDirectoryDialog() = default;

ZString ZDirectoryDialog::Chosen() const { return tree_->GetPath(tree_->SelectedItem()); }

bool ZDirectoryDialog::SaveState(ZDataNode& node) {
  ZControl::SaveState(node);
  // With a null item GetPath answers the root's path, the same fallback Chosen relies on when
  // nothing is selected.
  node.SetAttribute(ZHashedName("Root"), ZVariant(tree_->GetPath(nullptr)));
  node.SetAttribute(ZHashedName("Path"), ZVariant(Chosen()));
  return true;
}

void ZDirectoryDialog::LoadState(ZDataNode& node) {
  ZControl::LoadState(node);
  if (!tree_->EnableSaveState) return;
  // The root goes first: SetRoot installs a new root item and clears the current one, so a path
  // selected earlier would be lost.
  if (node.HasAttribute(ZHashedName("Root"))) tree_->SetRoot(node.GetAttribute().GetString(), false, false);
  if (node.HasAttribute(ZHashedName("Path"))) {
    tree_->SelectPath(node.GetAttribute().GetString(), false);
    // Switched off only once a stored path was applied; a node with just a root leaves it on.
    tree_->EnableSaveState = false;
  }
}
