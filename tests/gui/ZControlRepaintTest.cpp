// Repainting: dirty rectangles as bounding boxes per control and window,
// the platform's rectangle flushed once per tick (the whole client area in
// full-window mode), the dirty parts handed from parents to children, and
// what the paint dispatch paints: parents first, a collapsed control's
// background only, nothing of a type 0 control but its children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZWindowPaintManager.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace control_repaint_test {

namespace {

using Log = std::vector<std::string>;

// Logs its background and content paints; fills its content.
class Painted : public ZControl {
 public:
  Painted(ZControl* parent, const char* tag, Log& log, uint32_t argb = 0xFF000000u)
      : ZControl(parent), tag_(tag), log_(log), colour_(argb) {}
  bool PaintBackground(ZControlDrawer& drawer) override {
    log_.push_back(tag_ + " background");
    return ZControl::PaintBackground(drawer);
  }
  void PaintContent(ZControlDrawer& drawer) override {
    log_.push_back(tag_ + " content");
    drawer.FillRectangle(ZRect{0, 0, Width() - 1, Height() - 1}, colour_, kDrawCopy);
  }

 private:
  std::string tag_;
  Log& log_;
  ZColor colour_;
};

class ControlRepaint : public ::testing::Test {
 protected:
  // A laid-out window with its platform window, in partial or full mode.
  void Open(ZControl& window, bool partial) {
    window.CreateWindow(nullptr, ZString("paint"), 1, {10, 10}, {100, 80}, false);
    window.SetBounds(0, 0, 100, 80);
    window.LayoutActive = true;
    window.FullWindowRepaint = !partial;
    window.ShowWindow();
  }
  ZControl* Root() { return windows_.Root(); }
  testsupport::RecordedWindowsScope windows_;
};

TEST_F(ControlRepaint, DirtyRectanglesAreBoundingBoxesAndFlushOnce) {
  Log log;
  Painted window(Root(), "window", log);
  Open(window, true);
  Painted child(&window, "child", log);
  child.SetBounds(10, 5, 40, 40);
  child.InvalidateRect({0, 0, 9, 9});
  child.InvalidateRect({20, 20, 29, 29});
  EXPECT_EQ(child.DirtyRect(), (ZRect{0, 0, 29, 29}));
  EXPECT_EQ(window.DirtyRect(), (ZRect{10, 5, 39, 34})) << "in window coordinates";
  EXPECT_FALSE(child.AddDirtyRect({5, 5, 25, 25})) << "inside: nothing new";
  EXPECT_TRUE(window.FlushPending);
  EXPECT_EQ(window.PlatformInvalidRect(), (ZRect{10, 5, 40, 35})) << "exclusive right and bottom";

  windows_.System().windowCalls.clear();
  window.FlushInvalidation();
  window.FlushInvalidation();
  EXPECT_EQ(windows_.System().windowCalls, (std::vector<std::string>{"invalidate 10,5 39,34"}));
  EXPECT_TRUE(window.PlatformInvalidRect().IsEmpty());

  // Before the first layout, hidden, or size-less: nothing.
  ZControl waiting(Root());
  waiting.CreateWindow(nullptr, ZString("w"), 1, {10, 10}, {50, 50}, false);
  waiting.FullWindowRepaint = false;
  waiting.ShowWindow();
  waiting.Invalidate();
  EXPECT_FALSE(waiting.FlushPending);
  child.SetBounds(10, 5, 0, 40);
  child.Invalidate();
  EXPECT_FALSE(window.FlushPending);
}

TEST_F(ControlRepaint, FullWindowModeFlushesTheWholeClientArea) {
  Log log;
  Painted window(Root(), "window", log);
  Open(window, false);
  Painted child(&window, "child", log);
  child.SetBounds(10, 10, 5, 5);
  child.Invalidate();
  EXPECT_TRUE(child.DirtyRect().IsEmpty()) << "no rectangles kept";
  windows_.System().windowCalls.clear();
  window.FlushInvalidation();
  EXPECT_EQ(windows_.System().windowCalls, (std::vector<std::string>{"invalidate 0,0 99,79"}));
}

TEST_F(ControlRepaint, AParentHandsItsDirtyPartToTheChildBelowIt) {
  Log log;
  Painted window(Root(), "window", log);
  Open(window, true);
  Painted parent(&window, "parent", log);
  parent.SetBounds(0, 0, 100, 80);
  Painted child(&parent, "child", log);
  child.SetBounds(40, 40, 30, 30);
  Painted far(&parent, "far", log);
  far.SetBounds(80, 0, 10, 10);
  parent.InvalidateRect({10, 10, 50, 50});
  window.DistributeDirtyRect(nullptr);
  EXPECT_EQ(child.PaintRect(), (ZRect{0, 0, 10, 10}));
  EXPECT_TRUE(child.PaintPending);
  EXPECT_FALSE(far.PaintPending) << "outside the parent's dirty part";
  EXPECT_TRUE(parent.DirtyRect().IsEmpty()) << "cleared while distributing";
  EXPECT_FALSE(parent.DirtyMarker);

  // The dispatch paints only what meets the dirty parts, parents first.
  ZBitmap buffer(100, 80);
  ZDrawerToZBitmap drawer(&buffer);
  parent.InvalidateRect({10, 10, 50, 50});
  log.clear();
  window.PerformPaintDispatch(drawer, {0, 0, 99, 79});
  EXPECT_EQ(log, (Log{"window background", "window content", "parent background", "parent content",
                      "child background", "child content"}));
}

TEST_F(ControlRepaint, CollapsedPaintsItsBackgroundAndTypeZeroOnlyItsChildren) {
  Log log;
  Painted window(Root(), "window", log, 0xFF203040u);
  Open(window, false);
  Painted empty(&window, "empty", log, 0xFFFF0000u);
  empty.ControlType = 0;
  empty.SetBounds(10, 10, 40, 40);
  Painted inside(&empty, "inside", log, 0xFF00FF00u);
  inside.SetBounds(5, 5, 10, 10);
  Painted folded(&window, "folded", log, 0xFF0000FFu);
  folded.SetBounds(60, 10, 30, 40);
  folded.Collapsable = true;
  folded.Collapsed = true;
  folded.CollapsedHeight = 12;
  ZBitmap buffer(100, 80);
  buffer.Fill(ZColor(0xFFFFFFFFu));
  ZDrawerToZBitmap drawer(&buffer);
  window.PerformPaintDispatch(drawer, {0, 0, 99, 79});
  EXPECT_EQ(log, (Log{"window background", "window content", "inside background", "inside content",
                      "folded background"}));
  EXPECT_EQ(buffer.Pixel(12, 12), 0xFF203040u) << "the empty control left the window's pixels";
  EXPECT_EQ(buffer.Pixel(17, 17), 0xFF00FF00u) << "its child painted";
  EXPECT_NE(buffer.Pixel(70, 15), 0xFF0000FFu) << "the folded band shows the style's background, not the content";
  EXPECT_NE(buffer.Pixel(70, 15), 0xFF203040u);
  EXPECT_EQ(buffer.Pixel(70, 30), 0xFF203040u) << "below its band the window shows";

  // The platform's area limits what is painted.
  log.clear();
  window.PerformPaintDispatch(drawer, {0, 60, 99, 79});
  EXPECT_EQ(log, (Log{"window background", "window content"}));
}

}  // namespace

}  // namespace control_repaint_test
