// What the widgets ask of every control: displayed only with a size in
// both directions (the collapsed one while collapsed) and every ancestor
// shown.
#include <gtest/gtest.h>

#include "gui/controls/ZControl.h"

namespace framework_pieces_test {

TEST(ZFrameworkPieces, IsDisplayedNeedsASizeAndEveryAncestorShown) {
  ZControl window;
  window.SetBounds(0, 0, 200, 100);
  auto* panel = new ZControl(&window, ZString("panel"));
  panel->SetBounds(0, 0, 100, 50);
  auto* child = new ZControl(panel, ZString("child"));
  child->SetBounds(0, 0, 40, 20);
  EXPECT_TRUE(child->IsDisplayed());

  panel->Shown = false;
  EXPECT_FALSE(child->IsDisplayed());
  panel->Shown = true;

  child->SetBounds(0, 0, 0, 20);
  EXPECT_FALSE(child->IsDisplayed());
  // Collapsed: the wider of the width and the collapsed width, by the
  // collapsed height.
  child->Collapsed = true;
  child->CollapsedWidth = 30;
  child->CollapsedHeight = 0;
  EXPECT_FALSE(child->IsDisplayed());
  child->CollapsedHeight = 12;
  EXPECT_TRUE(child->IsDisplayed());
}

}  // namespace framework_pieces_test
