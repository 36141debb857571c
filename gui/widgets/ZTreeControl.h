// The tree control: a tree of captioned nodes shown one node a row, with
// indentation, guide lines and open/close boxes, optional check boxes, a
// current node, keyboard and wheel navigation, and saving of the open,
// checked, current and first visible nodes.
//
// The shown order (the rows) is the pre-order walk of the tree that
// descends only into open nodes; it starts at the root with ShowRoot, else
// at the root's first child (the hidden root is never a row). Everything
// below is built on walking that order: NextNode and PreviousNode, the
// layout (rows that fit, the count of shown nodes, the position of the
// first visible one, no empty rows while nodes above could fill them),
// EnsureVisible, paging, opening and closing, the hit tests of the check
// and open/close boxes, and the node paths of the saved state.
//
// Saved state: "selected" and "firstvisible" hold the paths of the current
// and the first visible node, one "item" per level with "id" = caption,
// outermost first (the root and empty captions are not part of a path);
// the node states follow on the data node itself as nested "item"
// children with "open" and "check" ("1" for either check state). Loading
// matches captions ignoring ASCII case and accents, first match, and stops
// where a caption no longer exists; ids that name nothing are skipped.
//
// SelectionChanged, Scrolled, CheckChanged and OpenChanged are posted
// deferred with {tree, this tree, 0}; the node concerned is Notified.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/ZControlContent.h"
#include "gui/widgets/ZItemList.h"

// What a node may own (UserDataKind kOwnedUserData): deleted with it.
class ZTreeNodeData {
 public:
  virtual ~ZTreeNodeData() = default;
};

struct ZTreeNode {
  static constexpr uint8_t kCheckMask = 0x03;
  static constexpr uint8_t kEnabled = 0x04;
  static constexpr uint8_t kOpen = 0x10;
  static constexpr uint8_t kHasCheckBox = 0x20;
  static constexpr uint8_t kNewNodeFlags = kEnabled | kOpen | kHasCheckBox;
  static constexpr int32_t kOwnedUserData = 2;

  ZTreeNode();
  // Virtual: trees of derived nodes (the directory tree's folders) delete
  // them through their parents.
  virtual ~ZTreeNode();
  ZTreeNode(const ZTreeNode&) = delete;
  ZTreeNode& operator=(const ZTreeNode&) = delete;

  // A new last child with the caption as a one-line text.
  ZTreeNode* AddChild(const ZString& caption);
  void DeleteChildren();

  int32_t ChildCount() const { return static_cast<int32_t>(Children.size()); }
  bool HasChildren() const { return !Children.empty(); }
  bool IsOpen() const { return (NodeFlags & kOpen) != 0; }
  bool IsEnabled() const { return (NodeFlags & kEnabled) != 0; }
  bool HasCheckBox() const { return (NodeFlags & kHasCheckBox) != 0; }
  uint8_t CheckState() const { return NodeFlags & kCheckMask; }
  void SetFlag(uint8_t flag, bool on) {
    NodeFlags = static_cast<uint8_t>(on ? NodeFlags | flag : NodeFlags & ~flag);
  }
  void SetCheckState(int32_t state) {
    NodeFlags = static_cast<uint8_t>((NodeFlags & ~kCheckMask) | (state & kCheckMask));
  }
  ZString CaptionText() const { return Caption ? Caption.GetText() : ZString(); }
  // Whether the node lies below ancestor (not the ancestor itself).
  bool IsInside(const ZTreeNode* ancestor) const;

  ZTreeNode* Parent = nullptr;
  ZTreeNode* Next = nullptr;
  ZTreeNode* Previous = nullptr;
  int32_t Depth = 0;
  std::vector<ZTreeNode*> Children;
  uint8_t NodeFlags = kNewNodeFlags;
  ZControlContentRef Caption;
  int32_t UserDataKind = 0;
  ZTreeNodeData* UserData = nullptr;
};

class ZTreeControl : public ZItemList {
 public:
  static constexpr uint8_t kOwnsNodes = 0x01;
  static constexpr uint8_t kShowRoot = 0x02;
  static constexpr uint8_t kOpenOnSelect = 0x04;
  static constexpr uint8_t kCollapseOthers = 0x08;
  static constexpr int32_t kHandCursor = 4;

  ZTreeControl(ZControl* parent, const ZString& name);
  ~ZTreeControl() override;

  // The item list's keys and "showroot", then the nodes from the "item"
  // children (caption, "check", "hascheckbox", "enabled", "open",
  // "selected", nested "item"), the "selected" node made current, and
  // "checkboxes" and "open" (every node opened or closed).
  void ReadDescription(ZDataNode& node) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  void UpdateVisibleRect() override;
  // The tree layout, then a repaint.
  void Refresh() override;
  void PaintContent(ZControlDrawer& drawer) override;
  void ExportHelpInfo(ZDataNode& node) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;

  virtual void PaintNode(ZControlDrawer& drawer, ZRect rowRect, ZRect clientRect, ZTreeNode* node);
  // The check state a node's box shows: its own, or the grayed (partial)
  // state when it is clear but a node below it is checked, so that a
  // closed folder still tells that something inside it is chosen. Only
  // the look: the node's stored state stays its own.
  static constexpr uint8_t kPartialCheckState = 2;
  static uint8_t ShownCheckState(const ZTreeNode* node);
  virtual ZControlContentRef GetNodeContent(ZTreeNode* node) { return node->Caption; }
  virtual bool SaveNode(ZTreeNode* node, ZDataNode& dataNode);
  // What the saved state names a node by (its caption), and the listing of
  // a node's children before the state looks for one of them (none: the
  // nodes are all there); trees of folders name and list them their way.
  virtual ZString NodeId(const ZTreeNode* node) const { return node->CaptionText(); }
  virtual void ListChildren(ZTreeNode* node) const { (void)node; }
  virtual void LoadNode(ZTreeNode* node, ZDataNode& dataNode);

  // A new empty root installed (the old one deleted with OwnsNodes); no
  // current or first visible node; laid out again.
  ZTreeNode* SetRoot();
  ZTreeNode* NodeAtY(int32_t y);
  void SetCurrentNode(ZTreeNode* node, bool notify);

  // --- navigation over the shown order
  ZTreeNode* FirstShownNode() const;
  ZTreeNode* NextNode(ZTreeNode* node) const;
  ZTreeNode* PreviousNode(ZTreeNode* node) const;
  ZTreeNode* LastNode();
  // Position in the shown order, -1 when not shown.
  int32_t ShownIndex(const ZTreeNode* node) const;
  // The row of a visible node and its rectangle, else -1.
  int32_t GetNodeRow(const ZTreeNode* node, ZRect* rect) const;
  void Layout();
  bool FillEmptyRows();
  void EnsureVisible(ZTreeNode* node);
  void SetFirstVisible(ZTreeNode* node);
  ZTreeNode* FirstVisible();
  // The node itself when shown, else its outermost closed ancestor.
  ZTreeNode* ShownAncestor(ZTreeNode* node) const;
  // Virtual with CanOpen: trees whose nodes list their children lazily
  // open nodes that have none yet.
  virtual void ToggleOpen(ZTreeNode* node);
  virtual bool CanOpen(ZTreeNode* node) { return node->HasChildren(); }
  void SetOpenBelow(ZTreeNode* node, bool open, bool relayout);
  void SetChildrenOpen(ZTreeNode* node, bool open);
  void PageUp();
  void PageDown();
  void ToggleCheck(ZTreeNode* node);
  ZTreeNode* CheckBoxAt(ZPoint point);
  // The check box of a shown node that has one, in client coordinates;
  // else an empty rectangle.
  ZRect CheckBoxRect(const ZTreeNode* node) const;
  ZTreeNode* OpenBoxAt(ZPoint point);
  void ClearStates(ZTreeNode* node);
  int32_t FindChildByCaption(const ZTreeNode* node, const ZString& text) const;
  bool SaveNodePath(ZTreeNode* node, ZDataNode& settings, const ZString& name) const;
  ZTreeNode* LoadNodePath(ZDataNode& settings, const ZString& name) const;
  bool SaveNodeCheck(const ZTreeNode* node, ZDataNode& settings) const;
  void RepaintNode(const ZTreeNode* node);

  bool ShowRoot() const { return (TreeFlags & kShowRoot) != 0; }
  void SetTreeFlag(uint8_t flag, bool on) {
    TreeFlags = static_cast<uint8_t>(on ? TreeFlags | flag : TreeFlags & ~flag);
  }

  ZTreeNode* Root = nullptr;
  ZTreeNode* CurrentNode = nullptr;
  ZTreeNode* FirstVisibleNode = nullptr;
  int32_t RowsVisible = 1;
  int32_t VisibleNodeCount = 1;
  int32_t FirstVisibleIndex = 0;
  bool DrawLines = true;
  int32_t LeftMargin = 2;
  int32_t Indent = 14;
  int32_t LineOffset = 5;
  int32_t LineGap = 2;
  int32_t OpenBoxSize = 9;
  ZEvent<ZControlNotice> CheckChanged;
  ZEvent<ZControlNotice> OpenChanged;
  uint8_t TreeFlags = kOwnsNodes | kShowRoot | kCollapseOthers;
  // The node of the last posted CheckChanged or OpenChanged.
  ZTreeNode* Notified = nullptr;

 private:
  void OnScrollBarChanged(ZControlNotice* notice);
  bool PostNode(ZEvent<ZControlNotice>& event, ZTreeNode* node);
  int32_t ShowRootColumns() const { return ShowRoot() ? 1 : 0; }
  int32_t IndentationOf(const ZTreeNode* node) const;
  ZRect CheckBoxRect(const ZTreeNode* node, int32_t rowTop) const;
  ZTreeNode* RowNode(int32_t row);
  void OpenAncestors(ZTreeNode* node);
  void CloseTopLevel();
  void SetAllOpen(ZTreeNode* node, bool open);
  // The "item" children at a nesting depth (1: the root's); more than
  // kMaxDescriptionDepth levels raise a ZException naming the element.
  void ReadNodes(ZTreeNode* parent, ZDataNode& element, ZTreeNode*& selected, int32_t depth);
  static constexpr int32_t kMaxDescriptionDepth = 64;
  bool laidOut_ = false;
  int32_t rowsInUse_ = 0;
};
