// A tree read from a GUI description and painted over the textured style:
// three levels with guide lines, open boxes, check boxes in all three
// states and a current node.
#include <gtest/gtest.h>

#include <memory>

#include "gui/controls/ZTypeRegistry.h"
#include "gui/widgets/ZTreeControl.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace tree_control_paint_test {

class ZTreeControlPaint : public testsupport::StandardControlsFixture {};

constexpr const char* kTree =
    "<window><treecontrol showroot='0' checkboxes='1' minvisiblerows='9'>"
    "<item caption='Presets'>"
    "  <item caption='Bass' check='1'><item caption='Deep' selected='1'/><item caption='Round' check='2'/></item>"
    "  <item caption='Lead' open='0'><item caption='Hidden'/></item>"
    "</item>"
    "<item caption='Favourites' enabled='0' check='1'/>"
    "<item caption='Rooms' hascheckbox='0'><item caption='Small'/></item>"
    "</treecontrol></window>";

TEST_F(ZTreeControlPaint, ADescribedThreeLevelTreeShowsLinesBoxesAndChecks) {
  ZTypeRegistry::Ensure();
  window.ReadDescription(*testsupport::SheetNode(kTree));
  ASSERT_EQ(window.Children().size(), 1u);
  auto* tree = dynamic_cast<ZTreeControl*>(window.Children()[0]);
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(tree->Root, nullptr);
  ASSERT_EQ(tree->Root->ChildCount(), 3);
  ZTreeNode* presets = tree->Root->Children[0];
  ZTreeNode* bass = presets->Children[0];
  EXPECT_EQ(tree->CurrentNode, bass->Children[0]);
  EXPECT_FALSE(presets->Children[1]->IsOpen());
  EXPECT_FALSE(tree->Root->Children[1]->IsEnabled());
  EXPECT_FALSE(tree->Root->Children[2]->HasCheckBox());
  EXPECT_EQ(bass->Children[1]->CheckState(), 2);

  ZControl closed;
  closed.ReadDescription(*testsupport::SheetNode(
      "<window><treecontrol open='0'><item caption='A'><item caption='B'><item caption='C'/></item></item>"
      "</treecontrol></window>"));
  auto* all = dynamic_cast<ZTreeControl*>(closed.Children()[0]);
  ASSERT_NE(all, nullptr);
  EXPECT_FALSE(all->Root->Children[0]->IsOpen());
  EXPECT_FALSE(all->Root->Children[0]->Children[0]->IsOpen()) << "every node closes";

  int32_t width = 0, height = 0;
  tree->GetContentSize(width, height);
  tree->SetBounds(0, 0, 160, height);
  tree->UpdateVisibleRect();
  // Presets, Bass, Deep, Round, Lead, Favourites, Rooms, Small.
  EXPECT_EQ(tree->VisibleNodeCount, 8);
  testsupport::ExpectMatchesGolden(Painted(*tree), SOLMERION_GOLDEN_DIR, "widgets-tree.png", 2);
}

}  // namespace tree_control_paint_test
