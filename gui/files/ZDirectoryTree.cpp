#include "gui/files/ZDirectoryTree.h"

#include <utility>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/ZPopupMenu.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/dialogs/ZEditDialogs.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/standard/ZButton.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"

namespace {

constexpr uint8_t kRootCaptionFlags = 24;
constexpr int32_t kItalicFont = 2;
// Decorated rows carry a 16-pixel icon: at least 18 pixels high.
constexpr int32_t kDecoratedRowHeight = 18;

// Blanks and control characters around a typed name do not count.
ZString TrimmedName(ZString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

const char kInvalidName[] = "Invalid directory name.";

bool IsDotStep(const ZString& step) {
  return step == ZString(".") || step == ZString("..");
}

// A typed name must stay inside the folder it is meant for (a file
// selector's root confines its user): no absolute path, no "." or ".."
// step; sub-folders ("A/B") only where asked for.
bool IsConfinedName(const ZString& name, bool subFolders) {
  if (name.IsEmpty() || name.At(0) == u'/') return false;
  int32_t start = 0;
  for (int32_t i = 0; i <= name.Length(); ++i) {
    if (i < name.Length() && name.At(i) != u'/') continue;
    if (i < name.Length() && !subFolders) return false;
    if (IsDotStep(name.Mid(start, i - start))) return false;
    start = i + 1;
  }
  return true;
}

struct Place {
  const char* caption;
  const char* name;
  int32_t specialFolder;  // -1: the computer level
};
// Standard icon "heartfull", placed before the text (as "drive").
constexpr int32_t kFavouritesIcon = 109;
constexpr int32_t kIconBeforeText = 3;
// The room around a button's text: the bottom row's buttons are at least
// this high inside their frame (scaled with the style), so the text does
// not fill the face from edge to edge; the place column's texts, one with
// its icon above, keep these borders (as a description's "borderx" and
// "bordery") from the face's edges.
constexpr int32_t kRowButtonClientHeight = 20;
constexpr int32_t kPlaceTextBorderX = 4;
constexpr int32_t kPlaceTextBorderY = 3;

constexpr Place kPlaces[] = {
    {"Root", "Root", -1},       {"Home", "Home", 2},           {"Desktop", "Desktop", 12},
    {"Documents", "Documents", 4}, {"Downloads", "Downloads", 16},
};

}  // namespace

ZDirectoryTree::ZDirectoryTree(ZControl* parent, const ZString& name, const ZString& rootPath, bool decorations)
    : ZTreeControl(parent, name) {
  if (decorations && ItemHeightSetting <= kDecoratedRowHeight - 1) ItemHeightSetting = kDecoratedRowHeight;
  SetRootCaption(ZString("Root"));
  InstallRoot(new ZDirectoryItem(rootPath, decorations));
}

ZDirectoryTree::~ZDirectoryTree() = default;

void ZDirectoryTree::SetRootCaption(const ZString& text) {
  RootCaption = ZControlContentRef::FromString(text, kRootCaptionFlags);
  RootCaption.Edit().fontIndex = kItalicFont;
}

void ZDirectoryTree::InstallRoot(ZDirectoryItem* root) {
  if ((TreeFlags & kOwnsNodes) != 0) delete Root;
  Root = root;
  CurrentNode = nullptr;
  FirstVisibleNode = nullptr;
  // The root is always open; an open folder is a listed one.
  root->EnsureChildren();
  root->SetFlag(ZTreeNode::kOpen, true);
  Refresh();
}

void ZDirectoryTree::SetRoot(const ZString& path, bool notify, bool showPath) {
  const bool decorations = RootItem() != nullptr ? RootItem()->Decorations : true;
  InstallRoot(new ZDirectoryItem(path, decorations));
  SetRootCaption(showPath && !path.IsEmpty() ? path : ZString("Root"));
  Refresh();
  if (!notify) return;
  ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
  PostSelectionChanged();
}

void ZDirectoryTree::ReadDescription(ZDataNode& node) {
  ZItemList::ReadDescription(node);
  if (node.HasAttribute(ZHashedName("showroot"))) SetTreeFlag(kShowRoot, node.GetAttribute().GetBool());
  // A hidden root has no row to stay selected on.
  if (!ShowRoot() && CurrentNode == Root) CurrentNode = nullptr;
  FirstVisibleNode = nullptr;
  Refresh();
}

ZControlContentRef ZDirectoryTree::GetNodeContent(ZTreeNode* node) {
  return node == Root ? RootCaption : node->Caption;
}

bool ZDirectoryTree::CanOpen(ZTreeNode* node) { return !static_cast<ZDirectoryItem*>(node)->IsLeaf(); }

void ZDirectoryTree::ToggleOpen(ZTreeNode* node) {
  auto* item = static_cast<ZDirectoryItem*>(node);
  if (item == nullptr || item->IsLeaf()) return;
  if (item->IsOpen()) {
    if (CurrentNode != nullptr && CurrentNode->IsInside(item)) CurrentNode = item;
    if (FirstVisibleNode != nullptr && FirstVisibleNode->IsInside(item)) FirstVisibleNode = nullptr;
    item->SetFlag(ZTreeNode::kOpen, false);
    item->CloseChildren();
  } else {
    item->SetFlag(ZTreeNode::kOpen, true);
    item->EnsureChildren();
    if (item->HasChildren()) {
      // The counts must know the opened rows before the view moves.
      Layout();
      EnsureVisible(item->Children.back());
      EnsureVisible(item);
    }
  }
  Refresh();
  Notified = item;
  Post(OpenChanged);
  PostSelectionChanged();
}

void ZDirectoryTree::LoadState(ZDataNode& node) {
  if (ZDirectoryItem* root = RootItem(); root != nullptr) {
    root->SetCheckState(0);
    root->SetFlag(ZTreeNode::kOpen, false);
    root->CloseChildren();
    root->EnsureChildren();
  }
  ZTreeControl::LoadState(node);
}

void ZDirectoryTree::LoadNode(ZTreeNode* node, ZDataNode& dataNode) {
  auto* item = static_cast<ZDirectoryItem*>(node);
  // An open folder is a listed one; a closed one forgets its children.
  const bool open = dataNode.HasAttribute(ZHashedName("open")) && dataNode.GetAttribute().GetInt32() != 0;
  if (open) {
    item->EnsureChildren();
  } else {
    item->CloseChildren();
  }
  ZTreeControl::LoadNode(node, dataNode);
}

ZString ZDirectoryTree::NodeId(const ZTreeNode* node) const { return static_cast<const ZDirectoryItem*>(node)->Name; }

void ZDirectoryTree::ListChildren(ZTreeNode* node) const { static_cast<ZDirectoryItem*>(node)->EnsureChildren(); }

ZString ZDirectoryTree::GetItemPath(const ZDirectoryItem* item) const {
  return item != nullptr ? item->Path() : ZString();
}

ZString ZDirectoryTree::GetItemRelativePath(const ZDirectoryItem* item) const {
  if (item == nullptr || item->IsRoot()) return ZString();
  ZString path = item->Name;
  for (const ZDirectoryItem* at = item->ParentItem(); !at->IsRoot(); at = at->ParentItem())
    path = ZFile::JoinPath(at->Name, path);
  return path;
}

ZString ZDirectoryTree::GetRelativePath(const ZDirectoryItem* item) const { return GetItemRelativePath(item); }

ZString ZDirectoryTree::GetPath(const ZDirectoryItem* item) const {
  return GetItemPath(item != nullptr ? item : RootItem());
}

ZDirectoryItem* ZDirectoryTree::FindItem(const ZString& relativePath) const {
  ZDirectoryItem* at = RootItem();
  if (at == nullptr) return nullptr;
  at->EnsureChildren();
  const int32_t length = relativePath.Length();
  if (length == 0) return at;
  int32_t start = 0;
  // The computer level's paths are absolute: they go down from its "/"
  // row (a place row's folder is reached below "/" as well).
  if (at->Path().IsEmpty() && relativePath.At(0) == u'/') {
    ZDirectoryItem* top = at->FindChild(ZString("/"));
    if (top == nullptr) return at;
    at = top;
    at->EnsureChildren();
    start = 1;
  }
  while (start < length) {
    int32_t end = start;
    while (end < length && relativePath.At(end) != u'/') ++end;
    ZDirectoryItem* child = at->FindChild(relativePath.Mid(start, end - start));
    if (child == nullptr) break;
    at = child;
    at->EnsureChildren();
    start = end + 1;
  }
  return at;
}

void ZDirectoryTree::SelectPath(const ZString& path, bool notify) {
  if (RootItem() == nullptr) return;
  const ZString relative = ZFile::GetRelativePath(path, RootItem()->Path());
  const bool outside = relative.Length() >= 2 && relative.At(0) == u'.' && relative.At(1) == u'.';
  ZDirectoryItem* item = outside ? RootItem() : FindItem(relative);
  for (ZTreeNode* p = item->Parent; p != nullptr; p = p->Parent) p->SetFlag(ZTreeNode::kOpen, true);
  Refresh();
  EnsureVisible(item);
  SetCurrentNode(item, notify);
}

void ZDirectoryTree::RemoveItem(ZDirectoryItem* item, bool notify) {
  if (item == nullptr) return;
  if (item->IsRoot()) {
    FirstVisibleNode = nullptr;
    if (CurrentNode != nullptr) {
      RepaintNode(CurrentNode);
      CurrentNode = nullptr;
      if (notify) PostSelectionChanged();
    }
    if ((TreeFlags & kOwnsNodes) != 0) delete Root;
    Root = nullptr;
    Refresh();
    return;
  }
  if (CurrentNode == item || (CurrentNode != nullptr && CurrentNode->IsInside(item)))
    SetCurrentNode(PreviousNode(item), notify);
  if (FirstVisibleNode == item || (FirstVisibleNode != nullptr && FirstVisibleNode->IsInside(item)))
    FirstVisibleNode = nullptr;
  if (item->Previous != nullptr) item->Previous->Next = item->Next;
  if (item->Next != nullptr) item->Next->Previous = item->Previous;
  auto& siblings = item->Parent->Children;
  std::erase(siblings, item);
  delete item;
  Refresh();
}

// --- buttons

void ZDirectoryTree::CreateButtons() {
  auto* row = new ZSideLayout(*this, ZSideLayout::kBottom);
  using Handler = void (ZDirectoryTree::*)(ZControlNotice*);
  const std::pair<const char*, Handler> actions[] = {{"Create", &ZDirectoryTree::OnCreateDirectory},
                                                      {"Rename", &ZDirectoryTree::OnRenameDirectory},
                                                      {"Delete", &ZDirectoryTree::OnDeleteDirectory}};
  for (const auto& [caption, handler] : actions) {
    ZString name(caption);
    name.MakeLower();
    auto* button = new ZButton(this, name, ZControlContentRef::FromString(ZString(caption), kRootCaptionFlags), this,
                               handler);
    button->TabStop = false;
    button->MinimalClientSize.cy = kRowButtonClientHeight;
    row->AddControl(*button);
  }
  if (!GetPath(nullptr).IsEmpty()) return;
  PlacePaths.clear();
  placeButtons_.clear();
  auto* column = new ZSideLayout(*this, ZSideLayout::kLeft);
  for (const Place& place : kPlaces) {
    ZString path;
    try {
      if (place.specialFolder >= 0) path = ZFile::GetSpecialFolder(place.specialFolder);
    } catch (const ZException&) {
      // A place the system cannot give leads to the computer level.
    }
    PlacePaths.push_back(path);
    ZControlContentRef caption = ZControlContentRef::FromString(ZString(place.caption), kRootCaptionFlags);
    caption.Edit().SetBorder(kPlaceTextBorderX, kPlaceTextBorderY);
    auto* button = new ZButton(this, ZString(place.name), caption, this, &ZDirectoryTree::OnPlaceButton);
    placeButtons_.push_back(button);
    column->AddControl(*button);
  }
  // The drives and the favourites below the places, each with its icon
  // before the text and a colour of its own.
  struct MenuButton {
    const char* name;
    int32_t icon;
    uint32_t colour;
    Handler handler;
  };
  const MenuButton menus[] = {{"Drives", kDriveIcon, 0xff007f1bu, &ZDirectoryTree::OnDrivesButton},
                              {"Favourites", kFavouritesIcon, 0xff7f0000u, &ZDirectoryTree::OnFavouritesButton}};
  for (const MenuButton& menu : menus) {
    ZControlContentRef content;
    ZControlContent::MakeTextWithOptions(content, menu.name, menu.icon, kIconBeforeText);
    content.Edit().SetBorder(kPlaceTextBorderX, kPlaceTextBorderY);
    auto* button = new ZButton(this, ZString(menu.name), content, this, menu.handler);
    button->Colorize = ZColor(menu.colour);
    column->AddControl(*button);
  }
}

ZDirectoryItem* ZDirectoryTree::ActedOn() {
  if (CurrentNode == nullptr) CurrentNode = Root;
  return SelectedItem();
}

void ZDirectoryTree::CreateFolder(const ZString& name, bool notify) {
  ZDirectoryItem* parent = ActedOn();
  if (parent == nullptr) return;
  const ZString text = TrimmedName(name);
  if (!IsConfinedName(text, true)) {
    ZMessageBox::ShowError(this, ZString(kInvalidName), ZString("Error"));
    return;
  }
  const ZString path = ZFile::JoinPath(parent->Path(), text);
  try {
    ZFile::CreatePath(path);
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message());
  }
  // Listed again, so the new folder shows; the deepest existing folder on
  // the path is selected when the creation failed.
  if (FirstVisibleNode != nullptr && FirstVisibleNode->IsInside(parent)) FirstVisibleNode = nullptr;
  parent->CloseChildren();
  parent->LoadState &= static_cast<uint8_t>(~ZDirectoryItem::kLeafProbed);
  SelectPath(path, notify);
}

void ZDirectoryTree::RenameFolder(ZDirectoryItem* item, const ZString& name) {
  if (item == nullptr) return;
  if (item->IsRoot()) {
    // The root is the folder the owner gave the tree, not one of its rows.
    ZMessageBox::ShowInformation(this, ZString("The root directory cannot be renamed."));
    return;
  }
  const ZString text = TrimmedName(name);
  // A name with '/' would move the folder elsewhere instead.
  if (!IsConfinedName(text, false)) {
    ZMessageBox::ShowError(this, ZString(kInvalidName), ZString("Error"));
    return;
  }
  const ZString oldPath = item->Path();
  try {
    ZFile::Rename(oldPath, ZFile::JoinPath(ZFile::ExtractFolder(oldPath), text));
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message(), ZString("Error"));
    return;
  }
  // The row keeps its place until its parent is listed again.
  item->Name = text;
  if (!item->IsRoot()) {
    item->DisplayText = item->IsFullPath ? ZFile::ExtractFileName(text) : text;
    // Font and icon stay: the folder is the same one.
    item->SetCaption();
  }
  RepaintNode(item);
}

void ZDirectoryTree::DeleteFolder(ZDirectoryItem* item) {
  if (item == nullptr) return;
  // The root is the folder the tree was given (the computer level none at
  // all), and "/" holds everything: neither is the tree's to delete.
  if (item->IsRoot() || item->Path().IsEmpty() || item->Path() == ZString("/")) {
    ZMessageBox::ShowInformation(this, ZString("The root directory cannot be deleted."));
    return;
  }
  try {
    ZFile::DeleteTree(item->Path());
    RemoveItem(item, false);
    PostSelectionChanged();
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message(), ZString("Error"));
  }
}

void ZDirectoryTree::OnCreateDirectory(ZControlNotice* notice) {
  (void)notice;
  ZString text;
  if (!EditDialog(*this, ZString("Enter new directory name"), text)) return;
  CreateFolder(text, true);
}

void ZDirectoryTree::OnRenameDirectory(ZControlNotice* notice) {
  (void)notice;
  ZDirectoryItem* item = ActedOn();
  if (item == nullptr) return;
  if (item->IsRoot()) {
    RenameFolder(item, ZString());  // says why not
    return;
  }
  ZString text = item->Name;
  ZFormatter caption(ZString("Rename directory \"{0}\" to"));
  caption.AddString(item->Name);
  if (!EditDialog(*this, caption.Result(), text)) return;
  RenameFolder(item, text);
}

void ZDirectoryTree::OnDeleteDirectory(ZControlNotice* notice) {
  (void)notice;
  ZDirectoryItem* item = ActedOn();
  if (item == nullptr) return;
  if (item->IsRoot() || item->Path() == ZString("/")) {
    DeleteFolder(item);  // says why not
    return;
  }
  ZFormatter question(ZString(
      "Are you sure you want to delete directory<p><p singleline=1><cred>{0}</cred><p><p>and all subdirectories?"));
  question.AddString(item->Name);
  ZControlContentRef message;
  message.Edit().SetStml(question.Result());
  if (!ZMessageBox::AskQuestion(this, message, false)) return;
  DeleteFolder(item);
}

void ZDirectoryTree::OnPlaceButton(ZControlNotice* notice) {
  for (size_t i = 0; i < placeButtons_.size(); ++i)
    if (notice != nullptr && notice->control == placeButtons_[i]) SetRoot(PlacePaths[i], true, true);
}

ZControl* CreateDirectoryTree(ZControl& parent) {
  return new ZDirectoryTree(&parent, ZString(), ZString(), true);
}
