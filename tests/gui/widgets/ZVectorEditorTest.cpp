// The vector editor: the described pair with either separator, the zero
// vector, a press on the centre and off it, a state that changes nothing,
// the radius, refused pairs that are not finite, and the outside pair.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ZEvent.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/widgets/ZVectorEditor.h"
#include "settings/ZSettingsNode.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace vector_editor_test {

// Reads a one-editor window description into the window and returns the last child, or null when
// the description made no child or one of another type. The pointer refers to a child of the
// window, so use it only while the window lives.
ZVectorEditor* Described(ZControl& window, const char* value) {
  const std::string xml = std::string("<window><vector2deditor value='") + value + "'/></window>";
  window.ReadDescription(*testsupport::SheetNode(xml.c_str()));
  return window.Children().empty() ? nullptr : dynamic_cast<ZVectorEditor*>(window.Children().back());
}

TEST(ZVectorEditor, TheDescribedPairIsNormalisedAndNonFiniteOnesAreRefused) {
  struct Case {
    const char* value;
    // The expected unit vector: 3 and 4 have length 5, which gives 0.6 and 0.8.
    double x, y;
  } cases[] = {{"3,4", 0.6, 0.8}, {"3;4", 0.6, 0.8}, {"0,0", 0.0, 0.0}, {"nan,1", 0.0, 0.0}, {"inf;1", 0.0, 0.0}};
  for (const Case& c : cases) {
    ZControl window;
    ZVectorEditor* editor = Described(window, c.value);
    ASSERT_NE(editor, nullptr) << c.value;
    EXPECT_NEAR(editor->X(), c.x, 1e-12) << c.value;
    EXPECT_NEAR(editor->Y(), c.y, 1e-12) << c.value;
  }
  ZControl window;
  ZVectorEditor editor(&window, ZString("v"));
  EXPECT_TRUE(editor.SetVector(0.0, 2.0));
  // The refused call leaves the earlier vector in place: 0, 2 was stored as 0, 1, so Y is still 1.
  EXPECT_FALSE(editor.SetVector(std::numeric_limits<double>::quiet_NaN(), 1.0));
  EXPECT_EQ(editor.Y(), 1.0);
}

TEST(ZVectorEditor, PressesPointTheVectorAndTheCentreGivesZero) {
  ZControl window;
  // Declared before the editor, which writes through this pointer, so that the pair outlives it.
  double outside[2] = {1.0, 0.0};
  ZVectorEditor editor(&window, ZString("v"), outside);
  editor.SetBounds(0, 0, 64, 40);
  editor.UpdateVisibleRect();
  // Half the shorter side: 40 / 2.
  EXPECT_EQ(editor.Radius(), 20);
  const int32_t cx = (editor.ClientRect.left + editor.ClientRect.right) / 2;
  const int32_t cy = (editor.ClientRect.top + editor.ClientRect.bottom) / 2;
  ZControlEvent press;
  press.type = ZControlEvent::kLeftDown;
  press.x = cx;
  // The offset 0, 10 becomes 0, 1: y grows downwards and the distance from the centre drops out.
  press.y = cy + 10;
  editor.OnEvent(press);
  EXPECT_EQ(outside[0], 0.0);
  EXPECT_EQ(outside[1], 1.0);
  press.x = cx;
  press.y = cy;
  editor.OnEvent(press);
  EXPECT_EQ(outside[0], 0.0);
  EXPECT_EQ(outside[1], 0.0);
  // A move without the button held changes nothing.
  ZControlEvent move;
  move.type = ZControlEvent::kMove;
  // Taken as a drag, the offset 5, 0 would set the pair to 1, 0.
  move.x = cx + 5;
  move.y = cy;
  EXPECT_EQ(editor.OnEvent(move), 1);
  EXPECT_EQ(outside[0], 0.0);
  ZGlobalPendingEvents().ExecuteAll();
}

// Counts the repaints asked for.
class ZCountedEditor : public ZVectorEditor {
 public:
  using ZVectorEditor::ZVectorEditor;
  // Only counts; the base class is not called.
  void Invalidate() override { ++repaints; }
  int repaints = 0;
};

TEST(ZVectorEditor, AStateWithinTheToleranceDoesNotRepaint) {
  ZControl window;
  ZCountedEditor editor(&window, ZString("v"));
  editor.SetVector(0.6, 0.8);
  ZDataNode saved(ZString("state"));
  EXPECT_TRUE(editor.SaveState(saved));
  saved.SetAttribute(ZHashedName("x"), ZVariant(0.6 + 1e-12));
  // Drops the repaints counted while the editor was being set up.
  editor.repaints = 0;
  editor.LoadState(saved);
  EXPECT_EQ(editor.repaints, 0);
  // The bound is tighter than the 1e-12 added to the saved x, so this also shows that the old
  // value was kept rather than replaced.
  EXPECT_NEAR(editor.X(), 0.6, 1e-15);
  editor.SetVector(1.0, 0.0);
  EXPECT_EQ(editor.repaints, 1) << "a change repaints";
  editor.SetVector(0.6, 0.8);
  // Only x is infinite here; the saved y is still finite, and the load must leave x at 0.6.
  saved.SetAttribute(ZHashedName("x"), ZVariant(std::numeric_limits<double>::infinity()));
  editor.LoadState(saved);
  EXPECT_NEAR(editor.X(), 0.6, 1e-15);
}

}  // namespace vector_editor_test
