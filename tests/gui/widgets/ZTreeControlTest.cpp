// The tree control over built trees without a window: the shown order and
// the view kept full and following the current node, opening and closing,
// the hit tests, input through OnEvent, and the saved paths and states.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZFormatter.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/widgets/ZTreeControl.h"
#include "settings/ZSettingsNode.h"

namespace tree_control_test {

constexpr int32_t kRow = 10;

// Rows of 10 pixels, the root hidden, no scroll bar taking width.
struct Tree {
  explicit Tree(int32_t rows) : tree(&window, ZString("tree")) {
    tree.ItemHeightSetting = kRow;
    tree.SetUnscaledItemHeight(true);
    tree.SetTreeFlag(ZTreeControl::kShowRoot, false);
    tree.SetRoot();
    tree.SetBounds(0, 0, 200, rows * kRow);
  }
  void Lay() { tree.UpdateVisibleRect(); }
  // Top-level nodes "N0".."Nn", each with children "Ni.0".. closed.
  ZTreeNode* Branch(const char* caption, int32_t children) {
    ZTreeNode* node = tree.Root->AddChild(ZString(caption));
    for (int32_t i = 0; i < children; ++i) {
      ZString text(caption);
      text.Append(ZString("."));
      text.Append(FormatInteger(i, 10, 0, u' '));
      node->AddChild(text);
    }
    node->SetFlag(ZTreeNode::kOpen, false);
    return node;
  }
  ZControl window;
  ZTreeControl tree;
};

ZControlEvent Key(int32_t code) {
  ZControlEvent e;
  e.type = ZControlEvent::kKeyDown;
  e.keyCode = code;
  return e;
}

ZControlEvent Click(int32_t x, int32_t y, int32_t type = ZControlEvent::kLeftDown) {
  ZControlEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  return e;
}

TEST(ZTreeNavigation, TheViewStaysFullAndFollowsOpening) {
  Tree t(4);
  ZTreeNode* a = t.Branch("A", 10);
  t.Branch("B", 0);
  t.Branch("C", 0);
  a->SetFlag(ZTreeNode::kOpen, true);
  t.Lay();
  EXPECT_EQ(t.tree.VisibleNodeCount, 13);
  EXPECT_EQ(t.tree.CurrentNode, a);

  // Scrolled to the end, then the large branch closed: three nodes fit,
  // so the view shows from the first one again.
  t.tree.SetFirstVisible(a->Children[8]);
  EXPECT_EQ(t.tree.FirstVisibleIndex, 9);
  t.tree.ToggleOpen(a);
  EXPECT_EQ(t.tree.VisibleNodeCount, 3);
  EXPECT_EQ(t.tree.FirstVisibleNode, a);
  EXPECT_EQ(t.tree.FirstVisibleIndex, 0);

  // Opening shows the last child, then the node that went off the top.
  t.tree.ToggleOpen(a);
  EXPECT_EQ(t.tree.FirstVisibleNode, a);
  ZTreeNode* b = t.tree.Root->Children[1];
  t.tree.SetCurrentNode(b, false);
  t.tree.SetFirstVisible(b);
  ZTreeNode* c = t.tree.Root->Children[2];
  c->AddChild(ZString("C.0"));
  c->AddChild(ZString("C.1"));
  c->AddChild(ZString("C.2"));
  c->AddChild(ZString("C.3"));
  c->AddChild(ZString("C.4"));
  c->SetFlag(ZTreeNode::kOpen, false);
  t.tree.Refresh();
  t.tree.ToggleOpen(c);
  // C.4 last would need C below the top: the node itself wins.
  EXPECT_EQ(t.tree.FirstVisibleNode, c);
  ZRect rect;
  EXPECT_EQ(t.tree.GetNodeRow(c, &rect), 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.bottom, kRow - 1);

  // Closing the branch that holds the current node makes it current.
  t.tree.SetCurrentNode(c->Children[1], false);
  t.tree.ToggleOpen(c);
  EXPECT_EQ(t.tree.CurrentNode, c);
  ZGlobalPendingEvents().ExecuteAll();
}

TEST(ZTreeNavigation, OpeningShowsTheLastChildWhenTheNodeStaysInView) {
  Tree t(3);
  ZTreeNode* x = t.Branch("X", 0);
  t.Branch("Y", 0);
  ZTreeNode* a = t.Branch("A", 1);
  t.Lay();
  EXPECT_EQ(t.tree.FirstVisibleNode, x);
  t.tree.ToggleOpen(a);
  EXPECT_EQ(t.tree.FirstVisibleIndex, 1);
  EXPECT_EQ(t.tree.GetNodeRow(a->Children[0], nullptr), 2);
  EXPECT_EQ(t.tree.GetNodeRow(a, nullptr), 1);
  ZGlobalPendingEvents().ExecuteAll();
}

TEST(ZTreeNavigation, ClosingBelowTheRootKeepsSubtrees) {
  Tree t(20);
  ZTreeNode* a = t.Branch("A", 2);
  ZTreeNode* b = t.Branch("B", 1);
  a->SetFlag(ZTreeNode::kOpen, true);
  b->SetFlag(ZTreeNode::kOpen, true);
  ZTreeNode* deep = a->Children[0]->AddChild(ZString("deep"));
  (void)deep;
  t.Lay();
  EXPECT_EQ(t.tree.VisibleNodeCount, 6);
  t.tree.SetOpenBelow(t.tree.Root, false, false);
  EXPECT_FALSE(a->IsOpen());
  EXPECT_FALSE(b->IsOpen());
  EXPECT_TRUE(a->Children[0]->IsOpen());
  t.tree.Refresh();
  EXPECT_EQ(t.tree.VisibleNodeCount, 2);
  t.tree.ToggleOpen(a);
  EXPECT_EQ(t.tree.VisibleNodeCount, 5);
  ZGlobalPendingEvents().ExecuteAll();
}

TEST(ZTreeNavigation, PathsLoadByCaptionAndStopAtAMiss) {
  Tree t(10);
  ZTreeNode* presets = t.Branch("Presets", 0);
  ZTreeNode* bass = presets->AddChild(ZString("Bass"));
  t.Lay();
  ZDataNode saved(ZString("state"));
  EXPECT_TRUE(t.tree.SaveNodePath(bass, saved, ZString("path")));

  Tree other(10);
  ZTreeNode* p2 = other.Branch("presets", 0);
  ZTreeNode* b2 = p2->AddChild(ZString("bass"));
  EXPECT_EQ(other.tree.LoadNodePath(saved, ZString("path")), b2);
  p2->DeleteChildren();
  p2->AddChild(ZString("Lead"));
  EXPECT_EQ(other.tree.LoadNodePath(saved, ZString("path")), p2);
  EXPECT_EQ(other.tree.FindChildByCaption(other.tree.Root, ZString()), -1);
  EXPECT_FALSE(other.tree.SaveNodePath(nullptr, saved, ZString("x")));
}

TEST(ZTreeNavigation, CheckBoxEdgesHitAndDisabledNodesDoNotToggle) {
  Tree t(10);
  t.tree.SetItemChecks(true);
  ZTreeNode* a = t.Branch("A", 0);
  ZTreeNode* b = t.Branch("B", 0);
  b->SetFlag(ZTreeNode::kEnabled, false);
  t.Lay();
  t.tree.CheckBoxSize = 8;
  // Depth 1, root hidden: left margin 2 + indent 14.
  const int32_t left = 2 + 14;
  EXPECT_EQ(t.tree.CheckBoxAt(ZPoint{left, 5}), a);
  EXPECT_EQ(t.tree.CheckBoxAt(ZPoint{left + 8, 5}), a);
  EXPECT_EQ(t.tree.CheckBoxAt(ZPoint{left - 1, 5}), nullptr);
  EXPECT_EQ(t.tree.CheckBoxAt(ZPoint{left + 9, 5}), nullptr);

  t.tree.OnEvent(Click(left + 2, 5));
  EXPECT_EQ(a->CheckState(), 1);
  t.tree.OnEvent(Click(left + 2, 15));
  EXPECT_EQ(b->CheckState(), 0);
  t.tree.SetCurrentNode(b, false);
  t.tree.OnEvent(Key(32));
  EXPECT_EQ(b->CheckState(), 0);
  ZGlobalPendingEvents().ExecuteAll();
}

TEST(ZTreeControl, KeysMoveTheCurrentNodeAndOpenBranches) {
  Tree t(3);
  ZTreeNode* a = t.Branch("A", 2);
  ZTreeNode* b = t.Branch("B", 0);
  ZTreeNode* c = t.Branch("C", 0);
  ZTreeNode* d = t.Branch("D", 0);
  t.Lay();
  EXPECT_EQ(t.tree.CurrentNode, a);
  t.tree.OnEvent(Key(ZControlEvent::kDownKey));
  EXPECT_EQ(t.tree.CurrentNode, b);
  t.tree.OnEvent(Key(ZControlEvent::kUpKey));
  t.tree.OnEvent(Key(ZControlEvent::kEnterKey));
  EXPECT_TRUE(a->IsOpen());
  t.tree.OnEvent(Key(ZControlEvent::kDownKey));
  EXPECT_EQ(t.tree.CurrentNode, a->Children[0]);
  t.tree.OnEvent(Key(35));  // End
  EXPECT_EQ(t.tree.CurrentNode, d);
  EXPECT_EQ(t.tree.FirstVisibleNode, b);
  (void)c;
  t.tree.OnEvent(Key(36));  // Home
  EXPECT_EQ(t.tree.CurrentNode, a);
  EXPECT_EQ(t.tree.FirstVisibleIndex, 0);
  // Above the first top-level node lies the hidden root; Down returns.
  t.tree.OnEvent(Key(ZControlEvent::kUpKey));
  EXPECT_EQ(t.tree.CurrentNode, t.tree.Root);
  t.tree.OnEvent(Key(ZControlEvent::kDownKey));
  EXPECT_EQ(t.tree.CurrentNode, a);
  // A double click on a row toggles it.
  t.tree.OnEvent(Click(100, 5, ZControlEvent::kLeftDoubleClick));
  EXPECT_FALSE(a->IsOpen());
  ZGlobalPendingEvents().ExecuteAll();
}

TEST(ZTreeControl, OpenOnSelectWithCollapseOthersClosesTheOtherBranches) {
  Tree t(10);
  t.tree.SetTreeFlag(ZTreeControl::kOpenOnSelect, true);
  ZTreeNode* a = t.Branch("A", 2);
  ZTreeNode* b = t.Branch("B", 2);
  a->SetFlag(ZTreeNode::kOpen, true);
  b->SetFlag(ZTreeNode::kOpen, true);
  t.Lay();
  // Rows: A, A.0, A.1, B, B.0, B.1: a click on B.1.
  t.tree.OnEvent(Click(150, 5 * kRow + 5));
  EXPECT_FALSE(a->IsOpen());
  EXPECT_TRUE(b->IsOpen());
  EXPECT_EQ(t.tree.CurrentNode, b->Children[1]);
  ZGlobalPendingEvents().ExecuteAll();
}

TEST(ZTreeControl, StateSavesPathsAndNodeStatesAndLoadsThemBack) {
  Tree t(10);
  t.tree.SetItemChecks(true);
  ZTreeNode* a = t.Branch("A", 2);
  t.Branch("B", 0);
  t.Lay();
  ZDataNode empty(ZString("state"));
  t.tree.SaveState(empty);
  EXPECT_NE(empty.FindSubItem(ZString("selected")), nullptr);
  EXPECT_NE(empty.FindSubItem(ZString("firstvisible")), nullptr);

  a->SetFlag(ZTreeNode::kOpen, true);
  a->Children[1]->SetCheckState(2);
  t.tree.Refresh();
  t.tree.SetCurrentNode(a->Children[1], false);
  ZDataNode saved(ZString("state"));
  t.tree.SaveState(saved);
  ZDataNode* item = saved.FindSubItemWithAttribute(ZString("item"), ZString("id"), ZVariant(ZString("A")));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetAttributeText(ZHashedName("open"), ZString()), ZString("1"));
  ZDataNode* child = item->FindSubItemWithAttribute(ZString("item"), ZString("id"), ZVariant(ZString("A.1")));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetAttributeText(ZHashedName("check"), ZString()), ZString("1"));

  t.tree.ClearStates(t.tree.Root);
  t.tree.SetCurrentNode(nullptr, false);
  t.tree.LoadState(saved);
  EXPECT_TRUE(a->IsOpen());
  EXPECT_EQ(a->Children[1]->CheckState(), 1);
  EXPECT_EQ(t.tree.CurrentNode, a->Children[1]);
  ZGlobalPendingEvents().ExecuteAll();
}

}  // namespace tree_control_test

namespace tree_control_test {

// What a new tree is, and its scroll bar walking the shown order.
TEST(ZTreeConstruction, ANewTreeHasNoRootAndItsScrollBarPicksTheNthShownNode) {
  // The scroll bar's own move clamps to its range: the position is set
  // as a drag past the end could leave it, then announced.
  ZControlNotice moved;
  ZControl window;
  ZTreeControl fresh(&window, ZString("tree"));
  EXPECT_EQ(fresh.Root, nullptr);
  EXPECT_EQ(fresh.CurrentNode, nullptr);
  EXPECT_EQ(fresh.FirstVisibleNode, nullptr);
  EXPECT_TRUE(fresh.ShowRoot());
  EXPECT_EQ(fresh.TreeFlags & ZTreeControl::kOwnsNodes, ZTreeControl::kOwnsNodes);
  EXPECT_EQ(fresh.FirstShownNode(), nullptr);
  ASSERT_NE(fresh.VScrollBar, nullptr);
  fresh.VScrollBar->SetPosition(2, true);  // nothing to walk
  EXPECT_EQ(fresh.FirstVisibleNode, nullptr);

  Tree t(3);
  t.Lay();
  t.tree.VScrollBar->Position = 1;
  t.tree.VScrollBar->Changed.ExecuteImmediately(&moved);
  EXPECT_EQ(t.tree.FirstVisibleNode, nullptr) << "a root without children scrolls nowhere";
  ZTreeNode* a = t.Branch("A", 3);
  t.Branch("B", 0);
  t.Branch("C", 0);
  t.Branch("D", 2);
  a->SetFlag(ZTreeNode::kOpen, true);
  t.Lay();
  EXPECT_EQ(t.tree.FirstShownNode(), a) << "the hidden root's first child is the first row";
  // Shown: A, A.0, A.1, A.2, B, C, D.
  for (int32_t n : {4, 2, 0}) {
    SCOPED_TRACE(n);
    t.tree.VScrollBar->Position = n;
    t.tree.VScrollBar->Changed.ExecuteImmediately(&moved);
    ZTreeNode* expected = t.tree.FirstShownNode();
    for (int32_t i = 0; i < n; ++i) expected = t.tree.NextNode(expected);
    EXPECT_EQ(t.tree.FirstVisibleNode, expected);
    EXPECT_EQ(t.tree.FirstVisibleIndex, n);
  }
  t.tree.VScrollBar->Position = 3;
  t.tree.VScrollBar->Changed.ExecuteImmediately(&moved);
  ZTreeNode* top = t.tree.FirstVisibleNode;
  t.tree.VScrollBar->Position = 7;  // one past the last shown node
  t.tree.VScrollBar->Changed.ExecuteImmediately(&moved);
  EXPECT_EQ(t.tree.FirstVisibleNode, top) << "past the end the top stays";
}

}  // namespace tree_control_test
