/*
 * Builds the presets window over one manager's set document and keeps tree, list, search and
 * information field in step. Refresh is the centre: it reads the tree's folder and the search
 * text, recounts the folder captions, refills the list and then sets the buttons and the
 * information. Rows and folder items hold plain pointers to document elements, so code that
 * deletes or reloads elements must drop the rows or rebuild the tree before these are used again.
 * Presets without a "name" attribute get a reduced window without search, information, favourites,
 * sorting and renaming.
 */
#include "gui/presets/ZPresetsWindow.h"

#include <algorithm>
#include <set>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZSearchQuery.h"
#include "graphics/ZControlDrawer.h"
#include "gui/ZMessageBox.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/presets/ZPresetFolderItem.h"
#include "gui/presets/ZPresetFolderTree.h"
#include "gui/presets/ZPresetListBox.h"
#include "gui/presets/ZPresetsWindowCaptionButton.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZSplitter.h"
#include "presets/ZPresetManager.h"
#include "presets/ZPresetOwner.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZXmlEntities.h"

namespace pw {

// Captions of the tree and the list: the small caption bar.
constexpr int32_t kSmallCaption = 1;
// The content alignment "left,center" of the folder captions.
constexpr uint8_t kLeftCentre = 1;
// Duplicate names are changed at most this often each.
constexpr int32_t kMostRenames = 100;
// The room around a row button's text: each is at least this high inside
// its frame (scaled with the style), as the file dialog's buttons, so the
// text does not fill the face from edge to edge.
constexpr int32_t kRowButtonClientHeight = 20;
// The search field's colour.
constexpr uint32_t kSearchColour = 0xFF7F0000u;

const char* const kWindowHelp = "<name>Preset management window</name> provides management for your presets.";
const char* const kBackupHelp =
    "<name>Backup</name> button lets you backup presets for all Orvantic software into a single file, so you can "
    "transfer it to a different machine and restore the presets there for example.";
const char* const kRestoreHelp =
    "<name>Restore from backup</name> button lets you restore presets for all Orvantic software from a single file "
    "created by the <reference>Backup</reference> button.";
const char* const kTreeHelp =
    "<name>Folders tree</name> lets you organize your presets into any number of folders. Use the buttons at the "
    "bottom of the window to create, rename or delete sub-folders. Note that these are not actual files & folders "
    "on disk, but are records in the preset database.";
const char* const kAutoOpenHelp =
    "<name>Auto-open</name> switch makes the tree automatically open selected items, so that all sub-folders are "
    "visible, whenever you select one. This makes it easier to browse through large structures containing many "
    "folders. The switch also makes the browser show all presets available in the selected folder including all "
    "sub-folders (except when you select the root folder).";
const char* const kOpenAllHelp =
    "<name>Open all</name> button expands the whole tree, so you can see all of the folders. This may be handy "
    "when editing large preset structures.";
const char* const kCloseAllHelp =
    "<name>Close all</name> button collapses the whole tree except for the root folder. This may be handy when "
    "editing large preset structures.";
const char* const kFolderAddHelp = "<name>Add</name> button creates a new folder in the tree";
const char* const kFolderRenameHelp = "<name>Rename</name> button lets you rename the selected folder.";
const char* const kFolderDeleteHelp =
    "<name>Delete</name> button deletes the folder including all the presets and subfolders in it.";
const char* const kExportHelp =
    "<name><img icon=export> Export</name> button lets you export the selected folder including all presets and "
    "sub-folders into a file, which you can then transfer to any computer. Or just use as a back-up.";
const char* const kImportHelp =
    "<name><img icon=import> Import</name> button lets you import a file containing presets and sub-folders and "
    "add it to the selected folder. The importer will ask you whether to destroy the original contents, so that "
    "the new presets replace previous ones, or to keep both.";
const char* const kListHelp =
    "<name>Presets list</name> contains all presets available in the selected folder. <control>Double-click</control> "
    "on a preset or use <control>Load</control> button to load a preset. Use the buttons at the bottom of the list "
    "to perform additional changes. Please note that these are not actual files & folders on disk, but are records "
    "in the preset database.";
const char* const kFavouriteHelp =
    "<name><img icon=heartfull> Favourite</name> button toggles the 'favourite' indicator for the selected preset.";
const char* const kShowHelp =
    "<name><img icon=heartfull> Show</name> button shows only the favourite presets and hides the others.";
const char* const kSortHelp = "<name><img icon=rotate> Sort</name> button shows the presets sorted alphabetically.";
const char* const kRandomHelp =
    "<name><img icon=randomize> Random</name> button selects and loads a random preset from the current folder. "
    "This way you can quickly browse the presets in the folder in a completely random order.";
const char* const kPreviousHelp =
    "<name><img icon=lefttriangle> Previous</name> button selects and loads the previous preset from the current "
    "folder.";
const char* const kNextHelp =
    "<name><img icon=righttriangle> Next</name> button selects and loads the next preset from the current folder.";
const char* const kSubmitHelp =
    "<name><img icon=network> Submit preset</name> button submits the selected preset to the online exchange "
    "servers and retrieves all the presets currently in the database. This feature serves as an online database "
    "of presets available for all the user community. Please do not submit garbage presets.";
const char* const kDownloadHelp =
    "<name><img icon=network> Download presets</name> button retrieves all the presets currently in the database. "
    "This feature serves as an online database of presets available for all the user community. Please consider "
    "participating by submitting your presets as well.";
const char* const kLoadHelp =
    "<name>Load</name> button loads the specified preset. Please note that you can do the same thing by "
    "double-clicking the preset itself or pressing the Enter key.";
const char* const kPresetAddHelp = "<name>Add</name> button creates a new preset using the current settings.";
const char* const kPresetRenameHelp = "<name>Rename</name> button lets you rename the selected preset.";
const char* const kReplaceHelp =
    "<name><img icon=replace> Replace</name> button replaces the selected preset by one with current settings.";
const char* const kPresetDeleteHelp = "<name>Delete</name> button deletes the selected preset.";
const char* const kSearchHelp =
    "<name>Search</name> filters the list of available presets to those containing the keywords in name or "
    "information.";
const char* const kClearHelp = "<name>Clear</name> button deletes all text in the search field.";
const char* const kInfoHelp =
    "<name>Preset information</name> field contains optional information about the preset, which you can edit "
    "when creating or renaming the preset.";
const char* const kEditHelp = "";

// The control's name carries the set's name, so a set called "Synth" gives "Presets_Synth" and
// windows of different sets are told apart.
ZString WindowName(const ZPresetManager& manager) {
  ZString name("Presets_");
  name.Append(manager.SetName());
  return name;
}

// The window hangs on the root above the editor control; when no root is found, the control itself
// serves, which may be null.
ZControl* ParentOf(ZControl* editorControl) {
  ZControl* root = ZMessageBox::RootOf(editorControl);
  return root != nullptr ? root : editorControl;
}

// Compares the element's own name ("preset", "Directory"), ignoring case, not its "name"
// attribute.
bool IsNamed(const ZDataNode& node, const char* name) { return ZCompareNamesNoCase(node.Name(), ZString(name)) == 0; }

// The first preset, depth first, carries "name": the set's presets are
// named (a set without presets is not).
bool HasNamedPresets(const ZDataNode& root) {
  ZDataNodeIterator walk;
  walk.Start(root);
  while (walk.Next())
    if (IsNamed(*walk.Current(), "preset")) return walk.Current()->HasAttribute(ZHashedName("name"));
  return false;
}

ZControlContentRef TextContent(const char* text) { return ZControlContentRef::FromString(ZString(text), 24); }

ZControlContentRef IconContent(int32_t icon, const char* text) {
  ZControlContentRef content;
  ZControlContent& c = content.Edit();
  // An icon without text leaves the text and its flags at their defaults.
  if (text != nullptr) {
    c.SetText(ZString(text));
    c.textFlags = 24;
  }
  c.SetStdIcon(icon);
  return content;
}

// The owner's preset captions; the base rule without an owner.
class PlainOwner final : public ZPresetOwner {};

// Orders names without regard to case, so "Bass" and "bass" are one entry in the set of names
// already used by Fill.
struct CaseInsensitiveLess {
  bool operator()(const ZString& a, const ZString& b) const { return ZCompareNamesNoCase(a, b) < 0; }
};

// The next try for a duplicate name: an empty name becomes "X", a last
// capital A to Y the next letter, any other name gets " A".
ZString NextName(const ZString& name) {
  // Applied repeatedly, "Lead" runs through "Lead A" and "Lead B" up to "Lead Z", then "Lead Z A",
  // since Z has no next letter here. The empty name goes "X", "Y", "Z", "Z A".
  if (name.IsEmpty()) return ZString("X");
  const char16_t last = name.At(name.Length() - 1);
  if (last >= u'A' && last <= u'Y') {
    ZString changed = name.Mid(0, name.Length() - 1);
    const char16_t next[2] = {static_cast<char16_t>(last + 1), 0};
    changed.Append(ZString(std::u16string_view(next, 1)));
    return changed;
  }
  ZString changed = name;
  changed.Append(ZString(" A"));
  return changed;
}

}  // namespace pw


// The order of the steps matters: the set is loaded first, the folder nodes are built from it,
// then tree and list are made, and only then is the current preset revealed, which needs both. The
// search and information fields come last and only for named presets.
ZPresetsWindow::ZPresetsWindow(ZPresetManager& manager, ZControl* editorControl)
    : ZControl(pw::ParentOf(editorControl), pw::WindowName(manager)), manager_(&manager) {
  CaptionKind = 2;
  // There is no owner window when the editor control is missing or is itself an owner window;
  // otherwise it is the window the editor lies in.
  ZControl* ownerWindow =
      editorControl == nullptr || editorControl->IsOwnerWindow() ? nullptr : editorControl->Window();
  CreateWindow(ownerWindow, manager.Title(), 0, {0, 0}, {0, 0}, false);
  SaveSubControlState = true;
  // Must come before the document is read below: the folder nodes, the naming test and the folder
  // count are all taken from the loaded set.
  manager.LoadSet();
  HelpText = ZString(pw::kWindowHelp);
  AddCaption(*this, "Backup", pw::TextContent("Backup"), pw::kBackupHelp)
      .Clicked.AddListener(this, &ZPresetsWindow::Backup);
  AddCaption(*this, "Backup", pw::TextContent("Restore from backup"), pw::kRestoreHelp)
      .Clicked.AddListener(this, &ZPresetsWindow::RestoreFromBackup);

  // The folder items first: a set that cannot be shown leaves here before
  // any control refers to them.
  auto root = std::make_unique<ZTreeNode>();
  root->NodeFlags = ZTreeNode::kNewNodeFlags;
  ZPresetFolderItem::AddDirectoryChildren(*root, manager.Document());
  namedPresets_ = pw::HasNamedPresets(manager.Document());
  // Large sets start with auto-open on. The count is taken from the document at every depth, so
  // randomizer folders left out of the tree are counted too.
  autoOpen_ = manager.Document().CountSubItemsRecursive(ZString("Directory")) >= kAutoOpenFolderCount;

  splitter_ = new ZSplitter(this, ZString("splitter"));
  splitter_->SetGrid(2, 1);
  SetMainControl(splitter_);

  tree_ = new ZPresetFolderTree(splitter_, ZString("tree"), *this);
  tree_->SetCaption(ZString("Folders"), pw::kSmallCaption);
  tree_->SelectionChanged.AddListener(this, &ZPresetsWindow::OnTreeSelection);
  tree_->LayoutRatioX = 1;
  tree_->SetAutoOpen(autoOpen_);
  tree_->EnableSaveState = true;
  tree_->HelpText = ZString(pw::kTreeHelp);
  // From here the tree owns the nodes; until now the unique pointer would have freed them had a
  // step failed.
  tree_->Root = root.release();
  if (autoOpen_) tree_->CloseFirstLevel();
  AddCaption(*tree_, "AutoOpen", pw::TextContent("Auto-open"), pw::kAutoOpenHelp).Bind(&autoOpen_);
  // The last entry of captionButtons_ is the switch made on the line above, so no other AddCaption
  // may come between. The same holds for the "Show" and "Sort" switches of the list.
  captionButtons_.back()->Clicked.AddListener(this, &ZPresetsWindow::OnAutoOpen);
  AddCaption(*tree_, "OpenAll", pw::TextContent("Open all"), pw::kOpenAllHelp)
      .Clicked.AddListener(this, &ZPresetsWindow::OnOpenAll);
  AddCaption(*tree_, "CloseAll", pw::TextContent("Close all"), pw::kCloseAllHelp)
      .Clicked.AddListener(this, &ZPresetsWindow::OnCloseAll);
  auto* exportRow = new ZSideLayout(*tree_, ZSideLayout::kBottom);
  auto* folderRow = new ZSideLayout(*tree_, ZSideLayout::kBottom);
  FolderAdd = AddRowButton(*tree_, *folderRow, "add", "Add", pw::kFolderAddHelp, &ZPresetsWindow::OnAddFolder);
  FolderRename = AddRowButton(*tree_, *folderRow, "rename", "Rename", pw::kFolderRenameHelp, &ZPresetsWindow::OnRenameFolder);
  FolderDelete = AddRowButton(*tree_, *folderRow, "delete", "Delete", pw::kFolderDeleteHelp, &ZPresetsWindow::OnDeleteFolder);
  Export = AddRowButton(*tree_, *exportRow, "export", "Export", pw::kExportHelp, &ZPresetsWindow::OnExport);
  Import = AddRowButton(*tree_, *exportRow, "import", "Import", pw::kImportHelp, &ZPresetsWindow::OnImport);

  list_ = new ZPresetListBox(splitter_, ZString("listbox"), *this);
  list_->SetCaption(ZString("Presets"), pw::kSmallCaption);
  // Refresh and Fill work on this array, so it must exist before the first preset is revealed.
  if (!list_->Items) list_->Items = std::make_unique<ZPointerArray<ZPresetListItem>>();
  list_->MinimalClientSize = ZSize{150, 300};
  list_->SelectionChanged.AddListener(this, &ZPresetsWindow::OnListSelection);
  // A double click and the activation of a row share one handler with the Load button.
  list_->LeftDoubleClicked.AddListener(this, &ZPresetsWindow::OnLoad);
  list_->ItemActivated.AddListener(this, &ZPresetsWindow::OnLoad);
  list_->ItemsMoved.AddListener(this, &ZPresetsWindow::OnPresetMoved);
  list_->EnableSaveState = true;
  list_->HelpText = ZString(pw::kListHelp);
  if (namedPresets_) {
    AddCaption(*list_, "Favourite", pw::IconContent(kIconHeartFull, nullptr), pw::kFavouriteHelp)
        .Clicked.AddListener(this, &ZPresetsWindow::OnFavourite);
    AddCaption(*list_, "ShowFavourite", pw::IconContent(kIconHeartFull, "Show"), pw::kShowHelp).Bind(&FavouritesOnly);
    // Showing favourites and sorting change only how Fill selects and orders the rows, so the
    // search handler, a plain Refresh, serves them as well.
    captionButtons_.back()->Clicked.AddListener(this, &ZPresetsWindow::OnSearchChanged);
    AddCaption(*list_, "Sort", pw::TextContent("Sort"), pw::kSortHelp).Bind(&SortedView);
    captionButtons_.back()->Clicked.AddListener(this, &ZPresetsWindow::OnSearchChanged);
  }
  AddCaption(*list_, "RandomPreset", pw::IconContent(kIconRandomize, nullptr), pw::kRandomHelp)
      .Clicked.AddListener(this, &ZPresetsWindow::OnRandomPreset);
  AddCaption(*list_, "Previous", pw::IconContent(kIconLeftTriangle, nullptr), pw::kPreviousHelp)
      .Clicked.AddListener(this, &ZPresetsWindow::OnPreviousPreset);
  AddCaption(*list_, "Next", pw::IconContent(kIconRightTriangle, nullptr), pw::kNextHelp)
      .Clicked.AddListener(this, &ZPresetsWindow::OnNextPreset);
  auto* exchangeRow = new ZSideLayout(*list_, ZSideLayout::kBottom);
  auto* presetRow = new ZSideLayout(*list_, ZSideLayout::kBottom);
  SubmitPreset = AddRowButton(*list_, *exchangeRow, "OnlinePresetExchange", "Submit preset", pw::kSubmitHelp, &ZPresetsWindow::OnSubmitPreset);
  DownloadPresets = AddRowButton(*list_, *exchangeRow, "OnlinePresetExchange", "Download presets", pw::kDownloadHelp, &ZPresetsWindow::OnDownloadPresets);
  Load = AddRowButton(*list_, *presetRow, "load", "Load", pw::kLoadHelp, &ZPresetsWindow::OnLoad);
  PresetAdd = AddRowButton(*list_, *presetRow, "add", "Add", pw::kPresetAddHelp, &ZPresetsWindow::OnAddPreset);
  // Left out for unnamed presets, which is why UpdateButtons tests each button pointer before
  // using it.
  if (namedPresets_) PresetRename = AddRowButton(*list_, *presetRow, "rename", "Rename", pw::kPresetRenameHelp, &ZPresetsWindow::OnRenamePreset);
  Replace = AddRowButton(*list_, *presetRow, "replace", "Replace", pw::kReplaceHelp, &ZPresetsWindow::OnReplacePreset);
  PresetDelete = AddRowButton(*list_, *presetRow, "delete", "Delete", pw::kPresetDeleteHelp, &ZPresetsWindow::OnDeletePreset);

  splitter_->SetCell(0, 0, tree_);
  splitter_->SetCell(1, 0, list_);

  // The current preset, shown at once; the state restore shows it again.
  {
    // The current preset is remembered by its path, not by element, so it is looked up again in
    // the freshly loaded document. An index outside the collected presets means there is nothing
    // to show.
    std::vector<ZDataNode*> presets;
    ZPresetManager::CollectPresets(manager.Document(), presets, true);
    const int32_t index = ZPresetManager::FindPresetIndex(manager.Document(), presets, manager.CurrentPreset().Path);
    if (index >= 0 && index < static_cast<int32_t>(presets.size())) {
      presetToShow_ = presets[static_cast<size_t>(index)];
      // Refreshes the window while search_ and info_ are not made yet; Refresh and
      // ShowSelectedInfo test for that.
      RevealPreset(presetToShow_);
    }
  }

  AddCloseButton();
  if (namedPresets_) {
    auto* searchRow = new ZSideLayout(*this, ZSideLayout::kBottom);
    (void)searchRow;
    search_ = new ZEdit(this, ZString("Search"));
    AddLabelledChild(pw::TextContent("Search"), search_);
    search_->LayoutRatioX = 100;
    search_->LayoutBorder.cy = 8;
    search_->Colorize = ZColor(pw::kSearchColour);
    search_->HelpText = ZString(pw::kSearchHelp);
    // The search text is not kept with the window's state, so a reopened window starts unfiltered.
    search_->EnableSaveState = false;
    search_->Changed.AddListener(this, &ZPresetsWindow::OnSearchChanged);
    Clear = new ZButton(this, ZString("Clear"), pw::TextContent("Clear"), this, &ZPresetsWindow::OnClearSearch);
    Clear->LayoutRatioX = 0;
    Clear->TabStop = false;
    Clear->HelpText = ZString(pw::kClearHelp);
    // Clear joins the layout that is last at this moment, so this has to stay ahead of the
    // information row made below.
    Layouts().back()->AddControl(*Clear);

    auto* infoRow = new ZSideLayout(*this, ZSideLayout::kBottom);
    info_ = new ZEdit(this, ZString("info"));
    // The two flags are added to those the edit field already has.
    info_->EditFlags = static_cast<uint8_t>(info_->EditFlags | ZEdit::kMultiLine | ZEdit::kWrapLines);
    info_->SetCaption(ZString("Preset information"), pw::kSmallCaption);
    info_->Collapsable = true;
    info_->SetCollapsed(true);
    info_->LayoutRatioY = 100;
    info_->MinimalClientSize = ZSize{0, 80};
    info_->HelpText = ZString(pw::kInfoHelp);
    // The field mirrors the selected preset, so its text is filled by ShowSelectedInfo and not
    // from the saved state.
    info_->EnableSaveState = false;
    infoRow->AddControl(*info_);
    AddCaption(*info_, "Edit", pw::TextContent("Edit"), pw::kEditHelp)
        .Clicked.AddListener(this, &ZPresetsWindow::OnEditInfo);
  }
  PresetLoaded = false;
  list_->SetFocus();
}

// The tree owns the folder items; the base deletes the controls.
ZPresetsWindow::~ZPresetsWindow() = default;

// Makes a caption button, hands it to the control, which owns it, and keeps a plain pointer in
// captionButtons_ for later look-ups. The returned reference lets the caller attach a listener or
// bind a switch in the same statement.
ZPresetsWindowCaptionButton& ZPresetsWindow::AddCaption(ZControl& control, const char* name,
                                                       ZControlContentRef content, const char* help) {
  auto button = std::make_unique<ZPresetsWindowCaptionButton>();
  button->Name = ZString(name);
  button->Content = std::move(content);
  button->HelpText = ZString(help);
  // The reference and the plain pointer are taken before the move below empties the unique
  // pointer; the button itself stays at its address.
  ZPresetsWindowCaptionButton& made = *button;
  captionButtons_.push_back(button.get());
  control.AddCaptionButton(std::unique_ptr<ZCaptionButton>(std::move(button)));
  return made;
}

// Gives the first button with the name in the order of creation, compared exactly as written; null
// when none has it.
ZCaptionButton* ZPresetsWindow::FindCaptionButton(const ZString& name) const {
  for (ZPresetsWindowCaptionButton* button : captionButtons_)
    if (button->Name == name) return button;
  return nullptr;
}

// Makes a button as a child of the row's control and places it in the layout. It takes no part in
// tabbing, so the keyboard moves between the tree, the list and the fields.
ZButton* ZPresetsWindow::AddRowButton(ZControl& row, ZLayout& layout, const char* name, const char* text,
                                      const char* help, Handler handler) {
  auto* button = new ZButton(&row, ZString(name), pw::TextContent(text), this, handler);
  button->TabStop = false;
  button->MinimalClientSize.cy = pw::kRowButtonClientHeight;
  button->HelpText = ZString(help);
  layout.AddControl(*button);
  return button;
}

// --- refreshing

void ZPresetsWindow::UpdateVisibleRect() {
  ZControl::UpdateVisibleRect();
  Refresh();
}

// Rebuilds everything shown from the document and may be called at any time, even before tree and
// list exist. It can also change the document: when Fill renames duplicates, the set is saved
// here.
void ZPresetsWindow::Refresh() {
  Invalidate();
  if (list_ == nullptr || tree_ == nullptr) return;
  // The row's index is kept, not its preset, because the rows are deleted on the next line. After
  // a change of filter or folder the same index may therefore stand for another preset.
  const int32_t remembered = list_->Current;
  if (list_->Items) list_->Items->DeleteAll(false, false);
  // A tree without a current node, as after RebuildTree, falls back to its root. The selection is
  // made without notice, since a notice would lead back into Refresh.
  if (tree_->CurrentNode == nullptr) tree_->SetCurrentNode(tree_->Root, false);
  currentFolder_ = tree_->CurrentNode;

  ZString text;
  if (search_ != nullptr) search_->GetText(text);
  ZSearchQuery query;
  const ZSearchQuery* filter = nullptr;
  if (!text.IsEmpty()) {
    ZString words = text;
    // Typed words reach the query parser joined by "&": "warm pad" is parsed as "warm&pad". The
    // query is a local object and filter points at it, so the pointer must not be kept beyond this
    // call.
    words.ReplaceChar(u' ', u'&');
    query.Parse(words);
    filter = &query;
  }
  UpdateFolderCaptions(tree_->Root, filter);

  ZDataNode* folder = ZPresetFolderItem::FolderOf(currentFolder_);
  bool hasSubfolders = false;
  int32_t renamed = 0;
  if (folder != nullptr) {
    // Presets of the sub-folders are listed too when auto-open is on below the root, or when a
    // search is active anywhere. At the root with auto-open on and no search, just the root's own
    // presets appear, which keeps a large set from being listed whole.
    if ((autoOpen_ && currentFolder_ != tree_->Root) || filter != nullptr) {
      hasSubfolders = folder->HasSubItem(ZString("Directory"));
      renamed = FillPresetList(*folder, filter);
    } else {
      renamed = FillPresetListFlat(*folder);
    }
  }
  // New names are written to the document by Fill, so they are saved at once. A failed save is
  // reported and the refresh goes on with the names in memory.
  if (renamed != 0) {
    try {
      manager_->SaveSet();
    } catch (const ZException& e) {
      ZMessageBox::ShowError(this, e.Message());
    }
  }
  // The columns are worked out again from the width Fill has just measured, so this has to follow
  // the filling.
  list_->SetListFlag(ZPresetListBox::kComputeColumnCount, true);
  list_->RecalcLayout();
  // The old row is taken up again only if it still exists: index 7 is dropped when five rows are
  // left. Current and Anchor move together so that no range stays selected.
  if (remembered >= 0 && remembered < list_->Count() && remembered != list_->Current) {
    list_->Current = list_->Anchor = remembered;
    list_->ScrollToItem(remembered);
  }
  // Rows gathered from sub-folders have no common order in the document, so moving them within the
  // list is switched off. A flat listing stays movable even if the folder has sub-folders.
  list_->SetListFlag(ZPresetListBox::kItemMovable, !hasSubfolders);
  list_->Refresh();
  UpdateButtons();
  ShowSelectedInfo();
}

// Works from currentFolder_ and the row count, so it has to run after both are up to date.
void ZPresetsWindow::UpdateButtons() {
  const bool atRoot = currentFolder_ == nullptr || currentFolder_ == tree_->Root;
  // A folder with this caption, in any case and at any depth, takes no new folders and no imports;
  // it can still be renamed and deleted.
  const bool exchange = !atRoot && ZCompareNamesNoCase(currentFolder_->CaptionText(), ZString("ONLINE EXCHANGE")) == 0;
  const bool any = list_->Count() > 0;
  for (ZButton* button : {FolderAdd, Import})
    if (button != nullptr) button->SetEnabled(!exchange);
  // The root stands for the set itself and cannot be renamed or deleted.
  for (ZButton* button : {FolderRename, FolderDelete})
    if (button != nullptr) button->SetEnabled(!atRoot);
  for (ZButton* button : {Load, PresetRename, Replace, PresetDelete, SubmitPreset})
    if (button != nullptr) button->SetEnabled(any);
}

void ZPresetsWindow::ShowSelectedInfo() {
  if (info_ == nullptr || list_ == nullptr) return;
  ZDataNode* preset = list_->SelectedPreset();
  // Without a selected preset the field keeps the text it has.
  if (preset == nullptr) return;
  try {
    // A preset without "info" empties the field, so the text of the row selected before does not
    // linger.
    info_->SetText(preset->GetAttributeText(ZHashedName("info"), ZString()));
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message());
  }
}

// --- the fillers

int32_t ZPresetsWindow::FillPresetList(ZDataNode& folder, const ZSearchQuery* filter) {
  // Collects the folder's descendants of every kind, leaving out the folder itself; Fill later
  // drops those that are not presets.
  std::vector<ZDataNode*> presets;
  ZDataNodeIterator walk;
  walk.Start(folder);
  while (walk.Next())
    if (walk.Current() != &folder) presets.push_back(walk.Current());
  std::vector<ZDataNode*> matching;
  for (ZDataNode* preset : presets) {
    if (filter != nullptr && pw::IsNamed(*preset, "preset") && namedPresets_) {
      // Name and information are searched as one text with a space between, so one keyword may be
      // found in the name and another in the information.
      ZString text = preset->GetAttributeText(ZHashedName("name"), ZString());
      text.Append(ZString(" "));
      text.Append(preset->GetAttributeText(ZHashedName("info"), ZString()));
      if (!filter->Matches(text)) continue;
    }
    matching.push_back(preset);
  }
  // Refresh calls this with auto-open on or with a filter, and in both cases the flag comes out
  // false. A list that mixes several folders thus never renames, and equal names in different
  // folders may stand.
  return Fill(matching, filter == nullptr && !autoOpen_);
}

int32_t ZPresetsWindow::FillPresetListFlat(ZDataNode& folder) {
  std::vector<ZDataNode*> presets;
  ZSubItemIterator children;
  children.Start(folder, ZString("preset"));
  while (children.Next()) presets.push_back(children.Current());
  // Only the folder's direct presets are compared for duplicates, and only while auto-open is off.
  return Fill(presets, !autoOpen_);
}

// Never fails: without an owner a shared default object gives the captions, so callers need no
// null test.
ZPresetOwner& ZPresetsWindow::PresetOwner() {
  static pw::PlainOwner plain;
  return manager_->Owner() != nullptr ? *manager_->Owner() : plain;
}

// Turns elements into list rows and returns how many presets were given a new name; the caller
// must save the set when that is not zero. The rows are collected aside first, so they can be
// measured and sorted before the list takes them over.
int32_t ZPresetsWindow::Fill(const std::vector<ZDataNode*>& presets, bool renaming) {
  ZPresetOwner* owner = &PresetOwner();
  const ZHashedName nameKey("name");
  const ZHashedName favouriteKey("Favourite");
  std::set<ZString, pw::CaseInsensitiveLess> names;
  int32_t renamed = 0;
  int32_t widest = 0;
  // This drawer has no target and serves only to measure captions in the list's style.
  ZControlDrawer measure(nullptr, ZPoint{0, 0});
  measure.control = list_;
  measure.style = GetStyle();
  std::vector<std::unique_ptr<ZPresetListItem>> rows;
  for (ZDataNode* preset : presets) {
    if (!pw::IsNamed(*preset, "preset")) continue;
    // Having the attribute is what makes a preset a favourite; its value is not read.
    if (FavouritesOnly && !preset->HasAttribute(favouriteKey)) continue;
    if (namedPresets_ && renaming) {
      ZString name = preset->GetAttributeText(nameKey, ZString());
      // The first preset of a name keeps it and later ones give way: three called "Lead" become
      // "Lead", "Lead A" and "Lead B", as the third tries "Lead A" first and finds it taken. The
      // number of tries is limited, so the loop ends in every case.
      if (names.count(name) != 0) {
        for (int32_t changes = 0; changes < pw::kMostRenames && names.count(name) != 0; ++changes) name = pw::NextName(name);
        preset->SetAttribute(nameKey, ZVariant(name));
        ++renamed;
      }
      // The final name is entered, not the one read, so that later presets are also compared with
      // names given out here.
      names.insert(name);
    }
    ZControlContentRef caption;
    bool listed = false;
    // An owner that builds captions from the settings gets those of a compressed preset in a
    // temporary node. The row below still refers to the preset element itself, because the node
    // ends with this block.
    if (owner->PresetCaptionNeedsSettings() && preset->HasAttribute(ZHashedName("compressed"))) {
      ZDataNode settings;
      ZPresetManager::GetPresetSettings(*preset, settings);
      listed = owner->GetPresetCaption(settings, caption, this);
    } else {
      listed = owner->GetPresetCaption(*preset, caption, this);
    }
    // The owner may refuse a preset, which then gets no row; a new name it was given above still
    // counts as a change.
    if (!listed) continue;
    if (namedPresets_ && preset->HasAttribute(favouriteKey)) caption.Edit().SetStdIcon(kIconHeartFull);
    int32_t width = 0;
    int32_t height = 0;
    // Without a style nothing can be measured and the width stays 0.
    if (caption && measure.style != nullptr) caption->GetSize(caption, measure, width, height);
    widest = std::max(widest, width);
    rows.push_back(std::make_unique<ZPresetListItem>(caption, preset));
  }
  // The columns are as wide as the widest caption plus a gap of 10: captions of 90 and 140 give
  // 150, an empty list gives 10.
  list_->ColumnWidth = widest + 10;
  // Sorting touches the rows alone, never the document. It is stable, so captions equal but for
  // case keep the document's order.
  if (SortedView)
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return ZCompareNamesNoCase(a->Caption.GetText(), b->Caption.GetText()) < 0;
    });
  for (auto& row : rows) list_->AddItem(std::move(row));
  return renamed;
}

// --- folder captions

void ZPresetsWindow::CountPresetsInFolder(const ZDataNode& element, const ZSearchQuery* filter, int32_t& total,
                                          int32_t& matching) {
  // Counts at every depth below the element. Without a filter both numbers are the same.
  total = element.CountSubItemsRecursive(ZString("preset"));
  matching = filter != nullptr ? element.CountMatchingSubItemsRecursive(ZString("preset"), ZString("name"),
                                                                         ZString("info"), *filter)
                               : total;
}

// Recounts this folder and, by recursion, those below it, and stores the painted caption in each
// folder item, where the tree's GetNodeContent finds it. A node without an item ends its branch.
void ZPresetsWindow::UpdateFolderCaptions(ZTreeNode* item, const ZSearchQuery* filter) {
  ZPresetFolderItem* folder = ZPresetFolderItem::Of(item);
  if (folder == nullptr || folder->Folder == nullptr) return;
  // The root node is created without a caption, so a fixed word stands in.
  const ZString name = item->Parent == nullptr ? ZString("Root") : item->CaptionText();
  int32_t total = 0;
  int32_t matching = 0;
  CountPresetsInFolder(*folder->Folder, filter, total, matching);
  // The randomizer folders are not in the tree, so their presets are taken out of the root's
  // numbers. With 120 presets in all, 15 in one hidden folder and 5 in the other, the root shows
  // 100.
  if (folder->Folder->Parent() == nullptr) {
    for (const char* randomizer : {"Randomizer", "Randomizer Multi"}) {
      const ZDataNode* hidden =
          folder->Folder->FindSubItemWithAttribute(ZString("Directory"), ZString("Name"), ZVariant(ZString(randomizer)));
      if (hidden == nullptr) continue;
      int32_t hiddenTotal = 0;
      int32_t hiddenMatching = 0;
      CountPresetsInFolder(*hidden, filter, hiddenTotal, hiddenMatching);
      total -= hiddenTotal;
      matching -= hiddenMatching;
    }
  }
  // The name is text, not mark-up: escaped and passed as an argument, so
  // neither its tags nor its braces reach the pattern.
  ZFormatter caption(ZString(filter != nullptr ? "<p singleline=1>{0} <alpha value=120><i>({1} of {2})"
                                               : "<p singleline=1>{0} <alpha value=120><i>({1})"));
  // The arguments fill the places in order: name, matching, total. A folder "Bass" with 12 presets
  // reads "Bass (12)", and "Bass (3 of 12)" when a search matches three. The third is added only
  // for the pattern that has a place for it.
  caption.AddString(EscapeXmlText(name)).AddInteger(matching);
  if (filter != nullptr) caption.AddInteger(total);
  ZControlContentRef content;
  ZControlContent& c = content.Edit();
  c.textFlags = static_cast<uint8_t>(c.textFlags | ZControlContent::kSingleLine);
  c.SetStml(caption.Result());
  // The mark-up stays readable as the content's text, not painted.
  c.text = caption.Result();
  c.alignment = pw::kLeftCentre;
  folder->Content = content;
  for (ZTreeNode* child : item->Children) UpdateFolderCaptions(child, filter);
}

// --- tree and current preset

void ZPresetsWindow::RebuildTree() {
  // Built aside first: a set that cannot be shown keeps the old tree.
  auto root = std::make_unique<ZTreeNode>();
  root->NodeFlags = ZTreeNode::kNewNodeFlags;
  ZPresetFolderItem::AddDirectoryChildren(*root, manager_->Document());
  // Rows and old nodes go only once the new tree is complete, as AddDirectoryChildren can raise an
  // exception.
  if (list_->Items) list_->Items->DeleteAll(false, false);
  delete tree_->Root;
  tree_->Root = root.release();
  // These pointers still refer to the nodes just deleted and must be cleared before anything is
  // drawn or refreshed. Refresh then selects the new root.
  tree_->CurrentNode = nullptr;
  tree_->FirstVisibleNode = nullptr;
  currentFolder_ = nullptr;
  if (autoOpen_) tree_->CloseFirstLevel();
  tree_->Refresh();
  Refresh();
}

void ZPresetsWindow::SetCurrentPreset(ZDataNode& preset) {
  // The identity is taken before the set may be read again, which would
  // replace the element.
  std::vector<ZDataNode*> presets;
  // The path is worked out against the set's full list of presets, collected in the same way as in
  // the constructor, which later finds the preset by this path.
  ZPresetManager::CollectPresets(manager_->Document(), presets, true);
  const ZString path = ZPresetManager::GetPresetPath(preset, presets);
  const ZString name = preset.GetAttributeText(ZHashedName("name"), ZString());
  // From here on preset may refer to a deleted element, so only the copied path and name are used.
  manager_->LoadSet();
  manager_->CurrentPreset().Path = path;
  manager_->CurrentPreset().Name = name;
  manager_->UpdateCaption();
}

// Selects the preset's folder in the tree and then its row in the list. A null preset changes
// nothing, and a preset without a row, perhaps hidden by the search, leaves the list's selection
// as Refresh set it.
void ZPresetsWindow::RevealPreset(ZDataNode* preset) {
  if (preset == nullptr) return;
  // Climbs to the nearest "Directory"; for a preset outside all folders the climb ends at the root
  // element, which the root node shows.
  ZDataNode* folder = preset;
  while (folder->Parent() != nullptr && !pw::IsNamed(*folder, "Directory")) folder = folder->Parent();
  ZTreeNode* node = ZPresetFolderItem::FindByElement(tree_->Root, folder);
  tree_->SetCurrentNode(node, false);
  tree_->ScrollToItem(node);
  // The list must be refilled for the new folder before the row can be looked for.
  Refresh();
  for (int32_t i = 0; i < list_->Count(); ++i) {
    // Rows are matched by element, not by name, since names may occur more than once.
    if (list_->ItemAt(i)->Preset != preset) continue;
    // When the row is already current, Refresh has shown its information and nothing is left to
    // do.
    if (i != list_->Current) {
      list_->Current = list_->Anchor = i;
      list_->Invalidate();
      list_->ScrollToItem(i);
      ShowSelectedInfo();
    }
    break;
  }
}

void ZPresetsWindow::MovePresetToFolder(ZTreeNode* folderNode) {
  ZDataNode* preset = list_->SelectedPreset();
  ZDataNode* folder = ZPresetFolderItem::FolderOf(folderNode);
  if (preset == nullptr || folderNode == nullptr) return;
  if (folder != nullptr) {
    // The whole element, appended last: a copy replaces it (the rows refer
    // to elements, so the list is refilled after the drag).
    ZDataNode* moved = folder->AppendSubItem(preset->Name());
    moved->Assign(*preset);
    // The original goes only after its content has been copied. The rows are dropped next, as one
    // of them still points at the deleted element.
    preset->RemoveAndDelete();
    if (list_->Items) list_->Items->DeleteAll(false, false);
  }
  // Without an active manager the move stays in the document in memory and is not saved here.
  if (!manager_->IsActive()) return;
  try {
    manager_->SaveSet();
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message());
  }
}

void ZPresetsWindow::AfterPresetDrag() {
  // Hovering has moved the tree's selection without notice, so currentFolder_ still names the
  // folder shown before the drag. The refresh also refills the list that a successful move has
  // emptied.
  tree_->SetCurrentNode(currentFolder_, false);
  Refresh();
}

// Restores the saved state in two passes, because the list's state makes sense only once the rows
// of the restored folder are there. The first pass leaves out the list, Refresh fills it, and the
// second pass leaves out the tree so that the folder does not change again.
void ZPresetsWindow::LoadState(ZDataNode& node) {
  list_->EnableSaveState = false;
  ZControl::LoadState(node);
  list_->EnableSaveState = true;
  Refresh();
  tree_->EnableSaveState = false;
  ZControl::LoadState(node);
  tree_->EnableSaveState = true;
  // The current preset takes precedence over the restored selection, but only the first time. The
  // pointer is cleared afterwards, so a later restore keeps the saved selection and no old element
  // is used.
  if (presetToShow_ != nullptr) {
    RevealPreset(presetToShow_);
    presetToShow_ = nullptr;
  }
}

// --- handlers

void ZPresetsWindow::OnTreeSelection(ZControlNotice* notice) {
  (void)notice;
  // A newly selected folder needs other rows, so the whole window is refreshed.
  Refresh();
}

void ZPresetsWindow::OnListSelection(ZControlNotice* notice) {
  (void)notice;
  // A change of row leaves the folder and the filter alone, so only the information field follows.
  ShowSelectedInfo();
}

void ZPresetsWindow::OnSearchChanged(ZControlNotice* notice) {
  (void)notice;
  Refresh();
}

void ZPresetsWindow::OnAutoOpen(ZControlNotice* notice) {
  (void)notice;
  // Passes the switch's value on to the tree, which then opens folders on selection. Refresh reads
  // autoOpen_ itself when it chooses between the listing with sub-folders and the flat one.
  tree_->SetAutoOpen(autoOpen_);
}

void ZPresetsWindow::OnOpenAll(ZControlNotice* notice) {
  (void)notice;
  if (tree_->Root == nullptr) return;
  tree_->SetOpenBelow(tree_->Root, true, false);
  // The root gets its flag separately, so that it is open whatever the call above does with its
  // starting node.
  tree_->Root->SetFlag(ZTreeNode::kOpen, true);
  tree_->Refresh();
}

void ZPresetsWindow::OnCloseAll(ZControlNotice* notice) {
  (void)notice;
  tree_->CloseFirstLevel();
}

void ZPresetsWindow::OnClearSearch(ZControlNotice* notice) {
  (void)notice;
  if (search_ == nullptr) return;
  // The explicit refresh after this shows all presets again without depending on a change notice
  // from the field.
  search_->SetText(ZString());
  Refresh();
}
