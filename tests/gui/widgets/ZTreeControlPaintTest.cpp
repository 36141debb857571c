// A tree read from a GUI description and painted over the textured style:
// three levels with guide lines, open boxes, check boxes in all three
// states and a current node.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gui/controls/ZTypeRegistry.h"
#include "gui/widgets/ZTreeControl.h"
#include "settings/ZSettingsNode.h"
#include "system/ZPlatformText.h"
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

// The boxes of one tree painted side by side: a clear box, a checked one,
// a grayed one and a clear folder with a checked node inside it.
class ZTreeControlChecks : public ZTreeControlPaint {
 protected:
  // The pixels of a box, row by row.
  static std::vector<uint32_t> Box(const ZBitmap& picture, ZRect r) {
    std::vector<uint32_t> pixels;
    for (int32_t y = r.top; y <= r.bottom; ++y)
      for (int32_t x = r.left; x <= r.right; ++x) pixels.push_back(picture.Pixel(x, y));
    return pixels;
  }
  static int32_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int32_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += testsupport::ChannelDifference(a[i], b[i]) > 40 ? 1 : 0;
    return n;
  }
};

TEST_F(ZTreeControlChecks, ACheckedBoxHasATickAndAFolderWithACheckedNodeInsideShowsThePartialState) {
  ZTypeRegistry::Ensure();
  window.ReadDescription(*testsupport::SheetNode(
      "<window><treecontrol showroot='0' checkboxes='1' minvisiblerows='8'>"
      "<item caption='Clear'/><item caption='Checked' check='1'/><item caption='Grayed' check='2'/>"
      "<item caption='Folder'><item caption='Inner'><item caption='Deep' check='1' selected='1'/></item></item>"
      "</treecontrol></window>"));
  auto* tree = dynamic_cast<ZTreeControl*>(window.Children()[0]);
  ASSERT_NE(tree, nullptr);
  int32_t width = 0, height = 0;
  tree->GetContentSize(width, height);
  tree->SetBounds(0, 0, 160, height);
  tree->UpdateVisibleRect();
  const ZBitmap picture = Painted(*tree);
  ZTreeNode* root = tree->Root;
  ASSERT_EQ(root->ChildCount(), 4);
  ZTreeNode* folder = root->Children[3];
  ZTreeNode* inner = folder->Children[0];
  std::vector<std::vector<uint32_t>> boxes;
  for (ZTreeNode* node : {root->Children[0], root->Children[1], root->Children[2], folder, inner}) {
    const ZRect r = tree->CheckBoxRect(node);
    ASSERT_GT(r.right, r.left) << zplatform::ToUtf8(node->CaptionText());
    boxes.push_back(Box(picture, r));
  }
  const auto& clear = boxes[0];
  const auto& checked = boxes[1];
  const auto& grayed = boxes[2];
  const int32_t area = static_cast<int32_t>(clear.size());
  // Off, on and grayed each have a look of their own.
  EXPECT_GT(Differing(clear, checked), area / 10);
  EXPECT_GT(Differing(clear, grayed), area / 10);
  EXPECT_GT(Differing(checked, grayed), area / 10);
  // The checked box is a tick in the frame, not a filled square: inside the
  // frame the tick's stroke is lit and the corners away from it stay near
  // the clear box's inside.
  const ZRect r = tree->CheckBoxRect(root->Children[1]);
  const int32_t side = r.right - r.left + 1;
  int32_t least = 255, most = 0;
  for (int32_t y = 1; y < side - 1; ++y)
    for (int32_t x = 1; x < side - 1; ++x) {
      const size_t i = static_cast<size_t>(y * side + x);
      const int32_t d = testsupport::ChannelDifference(checked[i], clear[i]);
      least = std::min(least, d);
      most = std::max(most, d);
    }
  EXPECT_GT(most, 120);
  EXPECT_LT(least, most / 3) << "a filled square";
  // Both levels above the checked node show the partial state; their own
  // states stay clear.
  EXPECT_EQ(Differing(boxes[3], grayed), 0);
  EXPECT_EQ(Differing(boxes[4], grayed), 0);
  EXPECT_EQ(folder->CheckState(), 0);
  EXPECT_EQ(inner->CheckState(), 0);
}

}  // namespace tree_control_paint_test
