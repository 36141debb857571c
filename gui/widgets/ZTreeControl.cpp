/*
 * Shows a tree of linked nodes as rows of equal height and handles its input, painting and saved
 * state. No row list is kept: the shown order comes from walking the nodes with FirstShownNode and
 * NextNode, and FirstVisibleNode marks where the view starts. Layout derives the row counts and
 * the scroll range from that walk, so code that changes open flags calls Refresh before it relies
 * on row positions. Input changes the current node or a flag, then EnsureVisible moves the view
 * through SetFirstVisible. States and paths are saved by node id and matched again on loading.
 */
#include "gui/widgets/ZTreeControl.h"

#include <algorithm>

#include "core/ZException.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/styles/ZBaseStyle.h"
#include "settings/ZSettingsNode.h"

namespace {

// Captions are single lines, centred vertically in their rows.
constexpr uint8_t kTreeCaptionFlags = 24;
// Joined to a node's flags for painting only; it is not stored in the node.
constexpr uint8_t kTreeSelectedState = 0x08;
// Rows read on the inset box of an edit field, as a list's do: the plain
// control look leaves light captions on a light face.
constexpr int32_t kTreeControlLook = 17;

constexpr int32_t kTreeSpaceKey = 32;
constexpr int32_t kTreePageUpKey = 33;
constexpr int32_t kTreePageDownKey = 34;
constexpr int32_t kTreeEndKey = 35;
constexpr int32_t kTreeHomeKey = 36;

bool SameTreeCaption(const ZString& caption, const ZString& text) {
  // The lengths are compared first because the text comparison covers only text's length: "Bass 1"
  // must not match "Bass 12".
  return caption.Length() == text.Length() && caption.CompareNoCase(0, text, 0, text.Length()) == 0;
}

int32_t TreeIntegerAttribute(ZDataNode& node, const char* key, int32_t fallback) {
  // GetAttribute without a name returns the attribute that HasAttribute just found, so no other
  // lookup on the node may come between the two. The same pairing is used throughout the reading
  // code below.
  return node.HasAttribute(ZHashedName(key)) ? node.GetAttribute().GetInt32() : fallback;
}

const char* const kTreeHelpLines[] = {
    "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
    "checked/unchecked.",
    "<control>Mouse-wheel</control>, <control>Up</control> and <control>Down</control> arrow keys, "
    "<control>Page Up</control> and <control> Page Down</control> move the selection.",
    "<control>Enter</control> opens/closes the selected item.",
    "<control>Space</control> checks or unchecks the selected item.",
    "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.",
};

}  // namespace

// --- nodes

ZTreeNode::ZTreeNode() : Caption(ZControlContentRef::FromString(ZString(), kTreeCaptionFlags)) {}

ZTreeNode::~ZTreeNode() {
  // User data is deleted only when marked as owned. The node does not take itself out of its
  // parent's list or its siblings' links; DeleteChildren or the deletion of the whole tree takes
  // care of that.
  if (UserDataKind == kOwnedUserData) delete UserData;
  DeleteChildren();
}

ZTreeNode* ZTreeNode::AddChild(const ZString& caption) {
  auto* child = new ZTreeNode;
  child->Caption = ZControlContentRef::FromString(caption, kTreeCaptionFlags);
  child->Parent = this;
  child->Depth = Depth + 1;
  // The sibling links mirror the order of Children; NextNode and PreviousNode rely on both
  // agreeing. The tree control is not told, so the caller refreshes it after adding nodes.
  if (!Children.empty()) {
    child->Previous = Children.back();
    Children.back()->Next = child;
  }
  Children.push_back(child);
  return child;
}

void ZTreeNode::DeleteChildren() {
  // Each child deletes its own subtree but leaves this list alone, so the loop may run over it and
  // clear it afterwards.
  for (ZTreeNode* child : Children) delete child;
  Children.clear();
  Children.shrink_to_fit();
}

bool ZTreeNode::IsInside(const ZTreeNode* ancestor) const {
  // Starts at the parent: a node is not inside itself.
  for (const ZTreeNode* p = Parent; p != nullptr; p = p->Parent)
    if (p == ancestor) return true;
  return false;
}

// --- the control

ZTreeControl::ZTreeControl(ZControl* parent, const ZString& name) : ZItemList(parent, name) {
  ControlType = kTreeControlLook;
  // The style's row height until the first layout measures it: a tree
  // asked for its rows before that gets a usable height.
  if (ZStyles* style = GetStyle(); style != nullptr) ItemHeight = style->GetMetric(kMetricDefaultTreeItemHeight);
  if (VScrollBar != nullptr) VScrollBar->Changed.AddListener(this, &ZTreeControl::OnScrollBarChanged);
}

ZTreeControl::~ZTreeControl() {
  // Without the flag the nodes belong to someone else and outlive the control.
  if ((TreeFlags & kOwnsNodes) != 0) delete Root;
}

ZTreeNode* ZTreeControl::SetRoot() {
  auto* root = new ZTreeNode;
  if ((TreeFlags & kOwnsNodes) != 0) delete Root;
  Root = root;
  // Both may point into the tree just deleted, so they are cleared before Refresh walks the new
  // one. Layout then chooses new ones.
  CurrentNode = nullptr;
  FirstVisibleNode = nullptr;
  Refresh();
  return root;
}

bool ZTreeControl::PostNode(ZEvent<ZControlNotice>& event, ZTreeNode* node) {
  // Set before the event is posted, so that a listener that looks at Notified finds the node
  // concerned.
  Notified = node;
  return Post(event);
}

// --- the shown order

ZTreeNode* ZTreeControl::FirstShownNode() const {
  if (Root == nullptr) return nullptr;
  if (ShowRoot()) return Root;
  // With a hidden root the first child is the first row; a root without children then leaves no
  // rows at all.
  return Root->HasChildren() ? Root->Children.front() : nullptr;
}

ZTreeNode* ZTreeControl::NextNode(ZTreeNode* node) const {
  if (node == nullptr) return nullptr;
  // The hidden root is current when the user moved above the first row:
  // the next node is the first row again.
  if (node == Root && !ShowRoot()) return FirstShownNode();
  // Depth first: an open node is followed by its first child, any other by the next sibling of
  // itself or of the nearest ancestor that has one. In A (open: B, C), D the order is A, B, C, D;
  // C has no next sibling, so the climb to A finds D.
  if (node->IsOpen() && node->HasChildren()) return node->Children.front();
  // Stops at the root, whose siblings, if it has any, are not part of this tree.
  for (ZTreeNode* n = node; n != nullptr && n != Root; n = n->Parent)
    if (n->Next != nullptr) return n->Next;
  return nullptr;
}

ZTreeNode* ZTreeControl::PreviousNode(ZTreeNode* node) const {
  if (node == nullptr) return nullptr;
  // The first child is preceded by its parent, which may be the hidden root. Callers that need a
  // real row test for that.
  if (node->Previous == nullptr) return node->Parent;
  // Otherwise the row above is the last one of the previous sibling's open branch: with A (open:
  // B, C), D the step back from D gives C, not A.
  ZTreeNode* n = node->Previous;
  while (n->IsOpen() && n->HasChildren()) n = n->Children.back();
  return n;
}

ZTreeNode* ZTreeControl::LastNode() {
  ZTreeNode* last = FirstVisible();
  // Any shown node leads to the same end, so the walk starts at the view and saves the rows above
  // it.
  for (ZTreeNode* n = last; n != nullptr; n = NextNode(n)) last = n;
  return last;
}

// Walks from the top, so the cost grows with the number of rows. The answer is -1 for null, for
// the hidden root and for a node inside a closed branch.
int32_t ZTreeControl::ShownIndex(const ZTreeNode* node) const {
  int32_t index = 0;
  for (ZTreeNode* n = FirstShownNode(); n != nullptr; n = NextNode(n), ++index)
    if (n == node) return index;
  return -1;
}

ZTreeNode* ZTreeControl::ShownAncestor(ZTreeNode* node) const {
  ZTreeNode* shown = node;
  // Climbs to the top and keeps the last closed ancestor met, not the nearest: for C in closed B
  // in closed A the answer is A, since B has no row either. A node whose ancestors are all open is
  // returned itself.
  for (ZTreeNode* p = node != nullptr ? node->Parent : nullptr; p != nullptr; p = p->Parent) {
    // The hidden root's children are rows whatever its own flag says.
    if (p == Root && !ShowRoot()) break;
    if (!p->IsOpen()) shown = p;
  }
  return shown;
}

ZTreeNode* ZTreeControl::FirstVisible() {
  if (FirstVisibleNode == nullptr) FirstVisibleNode = FirstShownNode();
  return FirstVisibleNode;
}

int32_t ZTreeControl::GetNodeRow(const ZTreeNode* node, ZRect* rect) const {
  if (node == nullptr) return -1;
  // Does not store the fallback as FirstVisible would, since this method is const.
  ZTreeNode* n = FirstVisibleNode != nullptr ? FirstVisibleNode : FirstShownNode();
  // One row more than fits completely, for the row cut off at the bottom edge.
  for (int32_t row = 0; n != nullptr && row <= RowsVisible; ++row, n = NextNode(n)) {
    if (n != node) continue;
    if (rect != nullptr) {
      const int32_t top = ClientRect.top + row * ItemHeight;
      *rect = ZRect{ClientRect.left, top, ClientRect.right, top + ItemHeight - 1};
    }
    return row;
  }
  return -1;
}

void ZTreeControl::RepaintNode(const ZTreeNode* node) {
  // Null and nodes out of view have no row, so nothing is repainted for them.
  ZRect rect;
  if (GetNodeRow(node, &rect) >= 0) InvalidateRect(rect);
}

// --- layout

void ZTreeControl::Layout() {
  if (ClientRect.IsEmpty() || ClientRect.Height() <= 0) return;
  UpdateItemHeight();
  if (ItemHeight <= 0) return;
  const bool hadCurrent = CurrentNode != nullptr;
  // Chosen before the rows are counted, and remembered in hadCurrent because only a fresh choice
  // may scroll the view below.
  if (!hadCurrent) CurrentNode = FirstShownNode();
  // Repeats after FillEmptyRows moved the first row up, because the index and the rows in use
  // change with it. With 30 nodes, 10 rows and the view at index 25, 5 rows are empty; the view
  // moves to 20 and the second pass finds none empty.
  do {
    RowsVisible = ClientRect.Height() / ItemHeight;
    if (RowsVisible <= 0) return;
    // A first row inside a branch closed since gives way to the branch.
    FirstVisibleNode = ShownAncestor(FirstVisible());
    ZTreeNode* first = FirstVisibleNode;
    int32_t count = 0;
    FirstVisibleIndex = 0;
    for (ZTreeNode* n = FirstShownNode(); n != nullptr; n = NextNode(n), ++count)
      if (n == first) FirstVisibleIndex = count;
    VisibleNodeCount = count;
    rowsInUse_ = std::min(RowsVisible, count - FirstVisibleIndex);
  } while (FillEmptyRows());
  // A re-layout after the first keeps the user's scroll position; only a
  // current node chosen here, or the first layout, scroll to it.
  if (!hadCurrent || !laidOut_) EnsureVisible(CurrentNode);
  // Set after EnsureVisible, which may run Layout again through SetFirstVisible. That inner run
  // still counts as the first one, but finds the node in view and does not scroll again.
  laidOut_ = true;
  if (VScrollBar != nullptr)
    VScrollBar->SetRange(0, std::max(0, VisibleNodeCount - 1), FirstVisibleIndex, RowsVisible, false);
}

bool ZTreeControl::FillEmptyRows() {
  const int32_t empty = RowsVisible - rowsInUse_;
  if (empty <= 0 || FirstVisibleNode == nullptr) return false;
  ZTreeNode* top = FirstShownNode();
  ZTreeNode* n = FirstVisibleNode;
  // Moves up one node per empty row and ends early at the first row, so a tree shorter than the
  // view starts at its top. The answer is true only when the view moved, which is what ends
  // Layout's loop.
  for (int32_t i = 0; i < empty && n != top; ++i) {
    ZTreeNode* previous = PreviousNode(n);
    if (previous == nullptr || (previous == Root && !ShowRoot())) break;
    n = previous;
  }
  if (n == FirstVisibleNode) return false;
  FirstVisibleNode = n;
  return true;
}

void ZTreeControl::EnsureVisible(ZTreeNode* node) {
  // The index is compared with FirstVisibleIndex from the last layout; after a change of open
  // flags Layout must run first.
  const int32_t index = ShownIndex(node);
  const int32_t rel = index - FirstVisibleIndex;
  if (index >= 0 && rel >= 0 && rel < RowsVisible) return;
  if (index >= 0 && rel >= RowsVisible) {
    ZTreeNode* n = FirstVisible();
    // A node below the view is brought to the last full row: at row 12 of a view of 10 the view
    // moves down 12 - 10 + 1 = 3 nodes, which puts it in row 9.
    for (int32_t i = 0; i < rel - RowsVisible + 1 && n != nullptr; ++i) n = NextNode(n);
    SetFirstVisible(n);
    return;
  }
  // A node above the view, or without a row in a closed branch, becomes the first row;
  // SetFirstVisible opens the branches around it.
  SetFirstVisible(node);
}

void ZTreeControl::OpenAncestors(ZTreeNode* node) {
  // The node must not be null, and its own open flag stays as it is.
  for (ZTreeNode* p = node->Parent; p != nullptr; p = p->Parent) p->SetFlag(ZTreeNode::kOpen, true);
}

void ZTreeControl::SetFirstVisible(ZTreeNode* node) {
  if (ClientRect.IsEmpty()) return;
  // A call for the node that is already first ends here without a layout or a scroll notice, so
  // repeated scroll bar events for one position cost only the walk.
  if (node == nullptr || node == FirstVisibleNode || (node == Root && !ShowRoot())) return;
  FirstVisibleNode = node;
  OpenAncestors(node);
  // May move the first row up again when too few rows follow the node, so FirstVisibleNode need
  // not be the node afterwards.
  Refresh();
  PostScrolled();
}

void ZTreeControl::UpdateVisibleRect() {
  ZItemList::UpdateVisibleRect();
  Layout();
}

void ZTreeControl::Refresh() {
  Layout();
  Invalidate();
}

void ZTreeControl::GetContentSize(int32_t& width, int32_t& height) {
  RefreshFontItemHeight();
  UpdateItemHeight();
  // No width is asked for; the height is that of the least number of rows, with the row height
  // updated just before because no layout may have run yet.
  width = 0;
  height = MinVisibleRows * ItemHeight;
}

void ZTreeControl::OnScrollBarChanged(ZControlNotice* notice) {
  (void)notice;
  ZTreeNode* n = FirstShownNode();
  // The bar's position counts shown rows from the top, as Layout set it. A position past the end
  // gives null, which SetFirstVisible ignores.
  for (int32_t i = 0; i < VScrollBar->Position && n != nullptr; ++i) n = NextNode(n);
  SetFirstVisible(n);
}

// --- opening, closing, checks

void ZTreeControl::ToggleOpen(ZTreeNode* node) {
  if (node == nullptr || !CanOpen(node)) return;
  if (node->IsOpen()) {
    node->SetFlag(ZTreeNode::kOpen, false);
    // The current node would lose its row with the closed branch, so the branch becomes current.
    if (CurrentNode != nullptr && CurrentNode->IsInside(node)) CurrentNode = node;
  } else {
    node->SetFlag(ZTreeNode::kOpen, true);
    // The counts must know the opened rows before the view moves.
    Layout();
    // The last child first, then the node: when the branch is higher than the view, the second
    // call brings the node back and the children below it fill the rest.
    EnsureVisible(node->Children.back());
    EnsureVisible(node);
  }
  Refresh();
  PostNode(OpenChanged, node);
  // Posted for each toggle, also when the current node stayed the same.
  PostSelectionChanged();
}

void ZTreeControl::SetChildrenOpen(ZTreeNode* node, bool open) {
  if (node == nullptr) node = Root;
  if (node == nullptr) return;
  // Opening goes down the whole subtree, closing only to the direct children: deeper nodes keep
  // their flags and show as before once their parents are opened again. The node's own flag is not
  // touched.
  for (ZTreeNode* child : node->Children) {
    child->SetFlag(ZTreeNode::kOpen, open);
    if (open) SetChildrenOpen(child, true);
  }
}

void ZTreeControl::SetOpenBelow(ZTreeNode* node, bool open, bool relayout) {
  // A null node stands for the whole tree and has no ancestors to follow. For any other node the
  // ancestors get the same value, so closing also closes the branches around it. With relayout
  // false the caller has to refresh.
  SetChildrenOpen(node, open);
  if (node != nullptr)
    for (ZTreeNode* p = node->Parent; p != nullptr; p = p->Parent) p->SetFlag(ZTreeNode::kOpen, open);
  if (relayout) Refresh();
}

void ZTreeControl::CloseTopLevel() {
  if (Root == nullptr) return;
  // Sets flags only; the caller refreshes and opens whatever must stay in view.
  for (ZTreeNode* child : Root->Children) child->SetFlag(ZTreeNode::kOpen, false);
}

void ZTreeControl::PageUp() {
  if (Root == nullptr || CurrentNode == nullptr) return;
  // The old row is repainted while CurrentNode still names it, the new one after the move;
  // otherwise the old selection mark would stay on the screen.
  RepaintNode(CurrentNode);
  // Moves as many nodes as the view has full rows and stops early at the top.
  for (int32_t i = 0; i < RowsVisible; ++i) {
    ZTreeNode* previous = PreviousNode(CurrentNode);
    if (previous == nullptr) break;
    CurrentNode = previous;
  }
  RepaintNode(CurrentNode);
  EnsureVisible(CurrentNode);
  PostSelectionChanged();
}

void ZTreeControl::PageDown() {
  if (Root == nullptr || CurrentNode == nullptr) return;
  RepaintNode(CurrentNode);
  for (int32_t i = 0; i < RowsVisible; ++i) {
    ZTreeNode* next = NextNode(CurrentNode);
    // At the end of the tree the last node reached stays current.
    if (next == nullptr) break;
    CurrentNode = next;
  }
  RepaintNode(CurrentNode);
  EnsureVisible(CurrentNode);
  PostSelectionChanged();
}

void ZTreeControl::ToggleCheck(ZTreeNode* node) {
  if (node == nullptr || !node->IsEnabled()) return;
  // Any state other than 0 becomes 0. Whether the node has a check box is for the caller to test,
  // as CheckBoxAt and the space key do.
  node->SetCheckState(node->CheckState() == 0 ? 1 : 0);
  RepaintNode(node);
  PostNode(CheckChanged, node);
}

void ZTreeControl::ClearStates(ZTreeNode* node) {
  if (node == nullptr) return;
  // Applies to the node and its whole subtree, closed branches included, so that no state from
  // before a load survives.
  node->SetCheckState(0);
  node->SetFlag(ZTreeNode::kOpen, false);
  for (ZTreeNode* child : node->Children) ClearStates(child);
}

void ZTreeControl::SetCurrentNode(ZTreeNode* node, bool notify) {
  // Choosing the current node again posts nothing. The view is not moved here; callers add
  // EnsureVisible where it should follow. Null is accepted and leaves no node current.
  if (node == CurrentNode) return;
  RepaintNode(CurrentNode);
  CurrentNode = node;
  RepaintNode(node);
  if (notify) PostSelectionChanged();
}

// --- hit tests

ZTreeNode* ZTreeControl::RowNode(int32_t row) {
  if (row < 0) return nullptr;
  ZTreeNode* n = FirstVisible();
  // Rows count from the first visible node; a row below the last node gives null.
  for (int32_t i = 0; i < row && n != nullptr; ++i) n = NextNode(n);
  return n;
}

ZTreeNode* ZTreeControl::NodeAtY(int32_t y) {
  if (ItemHeight <= 0) return nullptr;
  const int32_t offset = y - ClientRect.top;
  // A point above the rows counts as the first row. Below it the division gives the row: 45 pixels
  // down with rows of 20 is row 2.
  if (offset < 0) return FirstVisible();
  return RowNode(offset / ItemHeight);
}

int32_t ZTreeControl::IndentationOf(const ZTreeNode* node) const {
  // The x where a node's check box or caption starts. With a margin of 4, an indent of 16, a depth
  // of 2, no root column and the client area at 0, it is 4 + 16 x 2 = 36.
  return LeftMargin + ClientRect.left + Indent * (node->Depth + ShowRootColumns());
}

ZRect ZTreeControl::CheckBoxRect(const ZTreeNode* node, int32_t rowTop) const {
  const int32_t left = IndentationOf(node);
  const int32_t top = CheckBoxTop(rowTop);
  // The edges are inclusive: a box of 13 pixels at 36 ends at 48.
  return ZRect{left, top, left + CheckBoxSize - 1, top + CheckBoxSize - 1};
}

ZRect ZTreeControl::CheckBoxRect(const ZTreeNode* node) const {
  ZRect row;
  // The rectangle 0, 0, -1, -1 is empty with inclusive edges and tells that no check box is in
  // view for this node.
  if (!ItemChecks() || node == nullptr || !node->HasCheckBox() || GetNodeRow(node, &row) < 0) return ZRect{0, 0, -1, -1};
  return CheckBoxRect(node, row.top);
}

ZTreeNode* ZTreeControl::CheckBoxAt(ZPoint point) {
  // Points above the client area are refused first, because the division rounds toward zero: -5 /
  // 20 is 0 and would hit the first row.
  if (!ItemChecks() || ItemHeight <= 0 || point.y < ClientRect.top) return nullptr;
  ZTreeNode* node = RowNode((point.y - ClientRect.top) / ItemHeight);
  if (node == nullptr || !node->HasCheckBox()) return nullptr;
  const int32_t left = IndentationOf(node);
  // Only x is tested against the box; the full row height counts as a hit.
  return point.x >= left && point.x <= left + CheckBoxSize ? node : nullptr;
}

ZTreeNode* ZTreeControl::OpenBoxAt(ZPoint point) {
  if (ItemHeight <= 0 || point.y < ClientRect.top) return nullptr;
  ZTreeNode* node = RowNode((point.y - ClientRect.top) / ItemHeight);
  if (node == nullptr || !CanOpen(node)) return nullptr;
  // The open box lies in the column of one indent to the left of the check box or caption, and the
  // whole column takes the click.
  const int32_t left = IndentationOf(node) - Indent;
  return point.x >= left && point.x <= left + Indent ? node : nullptr;
}

// --- paths and saved state

int32_t ZTreeControl::FindChildByCaption(const ZTreeNode* node, const ZString& text) const {
  if (node == nullptr || text.IsEmpty()) return -1;
  // The first match wins when siblings share an id, so later ones of the same name cannot be told
  // apart in saved states.
  for (int32_t i = 0; i < node->ChildCount(); ++i)
    if (SameTreeCaption(NodeId(node->Children[static_cast<size_t>(i)]), text)) return i;
  return -1;
}

bool ZTreeControl::SaveNodePath(ZTreeNode* node, ZDataNode& settings, const ZString& name) const {
  if (node == nullptr) return false;
  std::vector<ZString> captions;
  // Collected from the node upward and written in reverse, so the path reads from the top: for C
  // in B in A the items are A, B, C. The root is left out; saving the root itself leaves an empty
  // path and answers false.
  for (ZTreeNode* n = node; n != nullptr && n != Root; n = n->Parent) {
    ZString caption = NodeId(n);
    if (!caption.IsEmpty()) captions.push_back(caption);
  }
  ZDataNode* path = settings.ProvideSubItem(name);
  // An item of this name may already hold a path; its entries would otherwise come before the new
  // ones.
  path->ClearSubItems();
  for (auto it = captions.rbegin(); it != captions.rend(); ++it)
    path->AppendSubItem(ZString("item"))->SetAttribute(ZHashedName("id"), ZVariant(*it));
  return !captions.empty();
}

ZTreeNode* ZTreeControl::LoadNodePath(ZDataNode& settings, const ZString& name) const {
  if (Root == nullptr) return nullptr;
  ZTreeNode* node = Root;
  ZDataNode* path = settings.FindSubItem(name);
  if (path == nullptr) return node;
  ZSubItemIterator items;
  items.Start(*path, ZString("item"));
  while (items.Next()) {
    // Runs before the lookup on each level, so that children it adds can be found.
    ListChildren(node);
    const int32_t i = FindChildByCaption(node, items.Current()->GetAttributeText(ZHashedName("id"), ZString()));
    // A path that no longer fits leads to the deepest node that still matched, and to the root
    // when nothing did. Null is returned only without a root.
    if (i < 0) break;
    node = node->Children[static_cast<size_t>(i)];
  }
  return node;
}

bool ZTreeControl::SaveNodeCheck(const ZTreeNode* node, ZDataNode& settings) const {
  if (!ItemChecks() || node->CheckState() == 0) return false;
  settings.SetAttribute(ZHashedName("check"), ZVariant(ZString("1")));
  return true;
}

bool ZTreeControl::SaveNode(ZTreeNode* node, ZDataNode& dataNode) {
  bool wrote = false;
  if (node->IsOpen()) {
    dataNode.SetAttribute(ZHashedName("open"), ZVariant(ZString("1")));
    wrote = true;
  }
  // The call stands before wrote, or the short circuit would skip it for an open node and lose the
  // check.
  wrote = SaveNodeCheck(node, dataNode) || wrote;
  // A closed subtree holds nothing worth saving unless checks are kept.
  if (!node->IsOpen() && !ItemChecks()) return wrote;
  for (ZTreeNode* child : node->Children) {
    const ZString caption = NodeId(child);
    // Without an id a child could not be found again, so it is left out with its subtree.
    if (caption.IsEmpty()) continue;
    ZDataNode* item = dataNode.AppendSubItem(ZString("item"));
    item->SetAttribute(ZHashedName("id"), ZVariant(caption));
    // The item has to exist before the child can write into it, and is removed again when the
    // subtree had nothing to save.
    if (SaveNode(child, *item)) {
      wrote = true;
    } else {
      item->RemoveAndDelete();
    }
  }
  return wrote;
}

void ZTreeControl::LoadNode(ZTreeNode* node, ZDataNode& dataNode) {
  if (ItemChecks()) node->SetCheckState(TreeIntegerAttribute(dataNode, "check", 0));
  // A missing attribute means closed, which matches SaveNode writing only open nodes.
  node->SetFlag(ZTreeNode::kOpen, TreeIntegerAttribute(dataNode, "open", 0) != 0);
  ZSubItemIterator items;
  items.Start(dataNode, ZString("item"));
  while (items.Next()) {
    ListChildren(node);
    const int32_t i = FindChildByCaption(node, items.Current()->GetAttributeText(ZHashedName("id"), ZString()));
    // Saved items without a matching child are passed over with everything below them.
    if (i >= 0) LoadNode(node->Children[static_cast<size_t>(i)], *items.Current());
  }
  if ((TreeFlags & kOpenOnSelect) != 0) {
    CloseTopLevel();
    Refresh();
  }
}

bool ZTreeControl::SaveState(ZDataNode& node) {
  node.Clear();
  bool wrote = ZItemList::SaveState(node);
  if (Root == nullptr) return wrote;
  // The root as current node gives an empty path, which LoadNodePath turns back into the root.
  if (CurrentNode == nullptr) CurrentNode = Root;
  wrote = SaveNodePath(CurrentNode, node, ZString("selected")) || wrote;
  wrote = SaveNodePath(FirstVisible(), node, ZString("firstvisible")) || wrote;
  // SaveNode stops at a closed node when no checks are kept, so a hidden root left closed would
  // lose the states of the whole tree.
  if (!ShowRoot()) Root->SetFlag(ZTreeNode::kOpen, true);
  // The node states are part of the data node, not of the answer.
  SaveNode(Root, node);
  return wrote;
}

void ZTreeControl::LoadState(ZDataNode& node) {
  ZItemList::LoadState(node);
  if (Root == nullptr) return;
  // Both are cleared before the flags are loaded, so that neither the old selection nor the old
  // scroll position is carried over.
  CurrentNode = nullptr;
  FirstVisibleNode = nullptr;
  ClearStates(Root);
  LoadNode(Root, node);
  if (!ShowRoot()) Root->SetFlag(ZTreeNode::kOpen, true);
  SetCurrentNode(LoadNodePath(node, ZString("selected")), true);
  // A hidden root has no row and cannot be the first one; FirstVisibleNode then stays as it is and
  // the layout settles it.
  if (ZTreeNode* first = LoadNodePath(node, ZString("firstvisible")); first != Root || ShowRoot()) {
    OpenAncestors(first);
    // Set directly, not through SetFirstVisible, so that no scroll notice is posted and the one
    // Refresh below does the layout.
    FirstVisibleNode = first;
  }
  Refresh();
}

// --- description

void ZTreeControl::ReadNodes(ZTreeNode* parent, ZDataNode& element, ZTreeNode*& selected, int32_t depth) {
  // A description is outside input: a nesting without end would take the
  // stack with it.
  if (depth > kMaxDescriptionDepth)
    throw ZException(ZString("The tree element \"item\" is nested more than 64 levels deep."));
  ZSubItemIterator items;
  items.Start(element, ZString("item"));
  while (items.Next()) {
    ZDataNode& item = *items.Current();
    ZTreeNode* node = parent->AddChild(item.GetAttributeText(ZHashedName("caption"), ZString()));
    // Attributes that are absent leave the flags a new node starts with; the check state alone is
    // set in each case.
    node->SetCheckState(TreeIntegerAttribute(item, "check", 0));
    if (item.HasAttribute(ZHashedName("hascheckbox")))
      node->SetFlag(ZTreeNode::kHasCheckBox, item.GetAttribute().GetBool());
    if (item.HasAttribute(ZHashedName("enabled"))) node->SetFlag(ZTreeNode::kEnabled, item.GetAttribute().GetBool());
    if (item.HasAttribute(ZHashedName("open"))) node->SetFlag(ZTreeNode::kOpen, item.GetAttribute().GetBool());
    // Passed by reference through the recursion: when several items are marked, the last one in
    // reading order is selected.
    if (item.HasAttribute(ZHashedName("selected")) && item.GetAttribute().GetBool()) selected = node;
    ReadNodes(node, item, selected, depth + 1);
  }
}

void ZTreeControl::ReadDescription(ZDataNode& node) {
  ZItemList::ReadDescription(node);
  // Read before SetRoot, whose layout already depends on whether the root is a row.
  if (node.HasAttribute(ZHashedName("showroot"))) SetTreeFlag(kShowRoot, node.GetAttribute().GetBool());
  ZTreeNode* root = SetRoot();
  ZTreeNode* selected = nullptr;
  try {
    // Reading starts at depth 1 for the direct children of the root.
    ReadNodes(root, node, selected, 1);
  } catch (...) {
    // Refused: an empty tree, still usable.
    SetRoot();
    Refresh();
    throw;
  }
  Refresh();
  // Set without a notice, as the selection comes from the description and not from the user.
  if (selected != nullptr) SetCurrentNode(selected, false);
  if (node.HasAttribute(ZHashedName("checkboxes"))) SetItemChecks(node.GetAttribute().GetBool());
  if (node.HasAttribute(ZHashedName("open"))) {
    // Every node, not only the top level that closing below the root
    // reaches.
    const bool open = node.GetAttribute().GetBool();
    // Applied after the items were read, so it overrides their own open attributes.
    SetAllOpen(Root, open);
    Refresh();
  }
}

void ZTreeControl::SetAllOpen(ZTreeNode* node, bool open) {
  // Goes down the whole subtree for closing as well, unlike SetChildrenOpen. The node itself keeps
  // its flag and must not be null.
  for (ZTreeNode* child : node->Children) {
    child->SetFlag(ZTreeNode::kOpen, open);
    SetAllOpen(child, open);
  }
}

void ZTreeControl::ExportHelpInfo(ZDataNode& node) {
  ZItemList::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Tree-control")));
  for (const char* line : kTreeHelpLines) node.AppendSubItem(ZString("controlitem"))->Value() = ZVariant(ZString(line));
}

// --- painting

void ZTreeControl::PaintContent(ZControlDrawer& drawer) {
  if (Root == nullptr || ItemHeight <= 0 || GetStyle() == nullptr) return;
  ZTreeNode* n = FirstVisible();
  // Includes the row cut off at the bottom: 105 pixels with rows of 20 give 5 full rows, and row 5
  // starts at 100 and is still painted.
  for (int32_t row = 0; n != nullptr && row <= RowsVisible; ++row, n = NextNode(n)) {
    const int32_t top = ClientRect.top + row * ItemHeight;
    if (top > ClientRect.bottom) break;
    const ZRect rowRect{ClientRect.left + 2, top, ClientRect.right - 2, top + ItemHeight - 1};
    PaintNode(drawer, rowRect, ClientRect, n);
  }
  // A selected row's painter inverts the look for its caption.
  SetLookInverted((InversionFlags & kSavedLookInvertedFlag) != 0);
}

namespace {

bool AnyDescendantChecked(const ZTreeNode* node) {
  // Stops at the first checked node found; closed branches are searched too, since their checks
  // would be invisible otherwise.
  for (const ZTreeNode* child : node->Children)
    if (child->CheckState() != 0 || AnyDescendantChecked(child)) return true;
  return false;
}

}  // namespace

uint8_t ZTreeControl::ShownCheckState(const ZTreeNode* node) {
  if (node->CheckState() != 0) return node->CheckState();
  // The partial state exists only on the screen. The stored state stays 0, so a click on such a
  // box checks the node itself.
  return AnyDescendantChecked(node) ? kPartialCheckState : 0;
}

void ZTreeControl::PaintNode(ZControlDrawer& drawer, ZRect rowRect, ZRect clientRect, ZTreeNode* node) {
  (void)clientRect;
  ZStyles* style = GetStyle();
  const bool current = node == CurrentNode;
  uint8_t state = node->NodeFlags;
  // A disabled node can be current but does not get the selected look.
  if (current && node->IsEnabled()) state |= kTreeSelectedState;
  // The drawer is shared by the rows, so its flags are put back at the end; a disabled row would
  // otherwise affect those after it.
  const uint8_t savedFlags = drawer.stateFlags;
  uint8_t flags = GetStyleState();
  if (!node->IsEnabled()) flags = static_cast<uint8_t>(flags & ~1u);
  drawer.stateFlags = flags;
  style->PaintListItemBackground(this, drawer, rowRect, state, current);

  const int32_t indentation = IndentationOf(node);
  const int32_t middle = rowRect.top + ItemHeight / 2;
  if (DrawLines) {
    const int32_t lineX = indentation - Indent + LineOffset;
    // The vertical line runs through the row when a sibling follows and ends at the middle for the
    // last one, which forms the corner.
    style->PaintTreeLine(this, drawer, lineX, rowRect.top, lineX, node->Next != nullptr ? rowRect.bottom : middle);
    style->PaintTreeLine(this, drawer, lineX, middle, indentation - LineGap, middle);
    if (CanOpen(node)) {
      const int32_t half = OpenBoxSize / 2;
      const ZRect box{lineX - half, middle - half, lineX - half + OpenBoxSize - 1, middle - half + OpenBoxSize - 1};
      style->PaintTreeButton(this, drawer, box, lineX, middle, node->IsOpen());
    }
    int32_t x = lineX;
    // One column to the left per ancestor: a line passes through this row only where the ancestor
    // has a later sibling to connect to. A hidden root has no column.
    for (ZTreeNode* p = node->Parent; p != nullptr && (ShowRoot() || p != Root); p = p->Parent) {
      x -= Indent;
      if (p->Next != nullptr) style->PaintTreeLine(this, drawer, x, rowRect.top, x, rowRect.bottom);
    }
  }
  const bool checkBox = ItemChecks() && node->HasCheckBox();
  ZRect text = rowRect;
  // The caption moves right only when the node shows a check box, so captions on one level may
  // start at different places.
  text.left = checkBox ? indentation + CheckBoxSize + CheckBoxMargin : indentation;
  if (const ZControlContentRef caption = GetNodeContent(node); caption && text.left <= text.right)
    caption->Paint(caption, drawer, text, nullptr, 255);
  if (checkBox) {
    style->PaintControlCheckBox(this, drawer, ShownCheckState(node), CheckBoxRect(node, rowRect.top));
  }
  drawer.stateFlags = savedFlags;
}

// --- input

int32_t ZTreeControl::GetCursorAt(ZPoint point) {
  if (Root != nullptr && (CheckBoxAt(point) != nullptr || OpenBoxAt(point) != nullptr)) return kHandCursor;
  return ZItemList::GetCursorAt(point);
}

int32_t ZTreeControl::OnEvent(const ZControlEvent& event) {
  if (Root == nullptr) return ZItemList::OnEvent(event);
  switch (event.type) {
    case ZControlEvent::kLeftDown:
    case ZControlEvent::kLeftDoubleClick: {
      const ZPoint point{event.x, event.y};
      // A point outside the rows, such as on a scroll bar beside them, is left to the base.
      if (!ClientRect.Contains(point.x, point.y)) return ZItemList::OnEvent(event);
      // The check box is tested first: its left edge also counts as the right edge of the open
      // box's column, and a click there checks the node.
      if (ZTreeNode* box = CheckBoxAt(point)) {
        ToggleCheck(box);
      } else if (ZTreeNode* open = OpenBoxAt(point)) {
        ToggleOpen(open);
      } else if (ZTreeNode* node = NodeAtY(event.y)) {
        if ((TreeFlags & kOpenOnSelect) != 0) {
          // Everything is closed before the node and its ancestors are opened; the other way round
          // the chosen branch would be closed again.
          if ((TreeFlags & kCollapseOthers) != 0) CloseTopLevel();
          node->SetFlag(ZTreeNode::kOpen, true);
          OpenAncestors(node);
          SetCurrentNode(node, true);
          // Lays out the changed branches first, since EnsureVisible compares against the row
          // counts of the last layout.
          Refresh();
          EnsureVisible(node);
        } else {
          SetCurrentNode(node, true);
          if (event.type == ZControlEvent::kLeftDoubleClick) ToggleOpen(node);
        }
      }
      return 1;
    }
    case ZControlEvent::kWheel: {
      if ((event.modifiers & (ZControlEvent::kControlKey | ZControlEvent::kAltKey | ZControlEvent::kShiftKey)) != 0)
        return ZItemList::OnEvent(event);
      // A visible scroll bar takes the wheel and moves the view; without one the wheel moves the
      // selection, a negative value downward.
      if (VScrollBar != nullptr && VScrollBar->Shown && VScrollBar->Width() > 0 && VScrollBar->Height() > 0)
        return VScrollBar->OnEvent(event);
      if (event.value == 0 || CurrentNode == nullptr) return 1;
      if (ZTreeNode* n = event.value < 0 ? NextNode(CurrentNode) : PreviousNode(CurrentNode)) {
        SetCurrentNode(n, true);
        EnsureVisible(n);
      }
      return 1;
    }
    case ZControlEvent::kKeyDown:
      switch (event.keyCode) {
        case ZControlEvent::kEnterKey:
          if (CurrentNode != nullptr) ToggleOpen(CurrentNode);
          return 1;
        case kTreeSpaceKey:
          if (CurrentNode == nullptr) return 1;
          // On a node without a check box the space key opens and closes it, as Enter does.
          if (ItemChecks() && CurrentNode->HasCheckBox()) {
            ToggleCheck(CurrentNode);
          } else {
            ToggleOpen(CurrentNode);
          }
          return 1;
        case kTreePageUpKey:
          PageUp();
          return 1;
        case kTreePageDownKey:
          PageDown();
          return 1;
        case kTreeEndKey:
        case kTreeHomeKey: {
          ZTreeNode* target = event.keyCode == kTreeEndKey ? LastNode() : FirstShownNode();
          SetCurrentNode(target, true);
          // For End the last node is made the first row and the layout then fills the empty rows
          // from above: with 30 nodes and 10 rows the view goes from index 29 back to 20, and the
          // last node ends in the last row.
          SetFirstVisible(target);
          return 1;
        }
        case ZControlEvent::kUpKey:
        case ZControlEvent::kDownKey: {
          ZTreeNode* target =
              event.keyCode == ZControlEvent::kUpKey ? PreviousNode(CurrentNode) : NextNode(CurrentNode);
          // Null at either end of the tree, or without a current node: the key is still taken, but
          // nothing moves.
          if (target != nullptr) {
            SetCurrentNode(target, true);
            EnsureVisible(target);
          }
          return 1;
        }
        default:
          return ZItemList::OnEvent(event);
      }
    case ZControlEvent::kKeyUp:
      switch (event.keyCode) {
        case ZControlEvent::kEnterKey:
        case kTreeSpaceKey:
        case kTreePageUpKey:
        case kTreePageDownKey:
        case kTreeEndKey:
        case kTreeHomeKey:
        case ZControlEvent::kUpKey:
        case ZControlEvent::kDownKey:
          // The keys handled on key down are taken on key up as well, so the base does not see
          // half of a key press.
          return 1;
        default:
          return ZItemList::OnEvent(event);
      }
    default:
      return ZItemList::OnEvent(event);
  }
}
