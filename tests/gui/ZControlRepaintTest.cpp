// Repainting: dirty rectangles as bounding boxes per control and window,
// the platform's rectangle flushed once per tick (the whole client area in
// full-window mode), the dirty parts handed from parents to children, and
// what the paint dispatch paints: parents first, a collapsed control's
// background only, nothing of a type 0 control but its children.
#include <gtest/gtest.h>

#include <algorithm>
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
  // A window (100 x 80 unless given) with its platform window, in partial
  // or full mode, shown: its first layout places the children made before.
  void Open(ZControl& window, bool partial, ZSize size = {100, 80}) {
    window.CreateWindow(nullptr, ZString("paint"), 1, {10, 10}, size, false);
    window.SetFixedSize(size.cx, size.cy);
    window.FullWindowRepaint = !partial;
    window.ShowWindow();
    // The first layout's repaint, flushed and handed out as a paint would.
    window.FlushInvalidation();
    window.DistributeDirtyRect(nullptr);
    windows_.System().windowCalls.clear();
  }
  ZControl* Root() { return windows_.Root(); }
  testsupport::RecordedWindowsScope windows_;
};

TEST_F(ControlRepaint, DirtyRectanglesAreBoundingBoxesAndFlushOnce) {
  Log log;
  Painted window(Root(), "window", log);
  Painted child(&window, "child", log);
  child.SetBounds(10, 5, 40, 40);
  Open(window, true);
  // Free children sit in the window's client rectangle.
  const ZPoint at = child.PositionInWindow;
  EXPECT_EQ(at.x, 10 + window.ClientRect.left);
  EXPECT_EQ(at.y, 5 + window.ClientRect.top);
  child.InvalidateRect({0, 0, 9, 9});
  child.InvalidateRect({20, 20, 29, 29});
  EXPECT_EQ(child.DirtyRect(), (ZRect{0, 0, 29, 29}));
  EXPECT_EQ(window.DirtyRect(), (ZRect{at.x, at.y, at.x + 29, at.y + 29})) << "in window coordinates";
  EXPECT_FALSE(child.AddDirtyRect({5, 5, 25, 25})) << "inside: nothing new";
  EXPECT_TRUE(window.FlushPending);
  EXPECT_EQ(window.PlatformInvalidRect(), (ZRect{at.x, at.y, at.x + 30, at.y + 30})) << "exclusive right and bottom";

  windows_.System().windowCalls.clear();
  window.FlushInvalidation();
  window.FlushInvalidation();
  const std::string x = std::to_string(at.x), y = std::to_string(at.y);
  const std::string x2 = std::to_string(at.x + 29), y2 = std::to_string(at.y + 29);
  EXPECT_EQ(windows_.System().windowCalls, (std::vector<std::string>{"invalidate " + x + "," + y + " " + x2 + "," + y2}));
  EXPECT_TRUE(window.PlatformInvalidRect().IsEmpty());

  // Before the first layout, hidden, or size-less: nothing.
  ZControl waiting(Root());
  waiting.CreateWindow(nullptr, ZString("w"), 1, {10, 10}, {50, 50}, false);
  waiting.FullWindowRepaint = false;
  waiting.Invalidate();
  EXPECT_FALSE(waiting.FlushPending);
  child.SetBounds(10, 5, 0, 40);
  child.Invalidate();
  EXPECT_FALSE(window.FlushPending);
}

TEST_F(ControlRepaint, FullWindowModeFlushesTheWholeClientArea) {
  Log log;
  Painted window(Root(), "window", log);
  Painted child(&window, "child", log);
  child.SetBounds(10, 10, 5, 5);
  Open(window, false);
  child.Invalidate();
  EXPECT_TRUE(child.DirtyRect().IsEmpty()) << "no rectangles kept";
  windows_.System().windowCalls.clear();
  window.FlushInvalidation();
  EXPECT_EQ(windows_.System().windowCalls, (std::vector<std::string>{"invalidate 0,0 99,79"}));
}

TEST_F(ControlRepaint, AParentHandsItsDirtyPartToTheChildBelowIt) {
  Log log;
  Painted window(Root(), "window", log);
  Painted parent(&window, "parent", log);
  parent.SetBounds(0, 0, 100, 80);
  Painted child(&parent, "child", log);
  child.SetBounds(40, 40, 30, 30);
  Painted far(&parent, "far", log);
  far.SetBounds(80, 0, 10, 10);
  // Large enough for the parent to show whole in the client rectangle.
  Open(window, true, {200, 160});
  parent.InvalidateRect({10, 10, 50, 50});
  window.DistributeDirtyRect(nullptr);
  // The child's origin in the parent: its position in the parent's client
  // rectangle; the parent's (10, 10, 50, 50) ends 10 pixels into a child
  // at (40, 40) of a frameless parent.
  const int32_t ox = 40 + parent.ClientRect.left, oy = 40 + parent.ClientRect.top;
  EXPECT_EQ(child.PaintRect(), (ZRect{0, 0, 50 - ox, 50 - oy}));
  EXPECT_TRUE(child.PaintPending);
  EXPECT_FALSE(far.PaintPending) << "outside the parent's dirty part";
  EXPECT_TRUE(parent.DirtyRect().IsEmpty()) << "cleared while distributing";
  EXPECT_FALSE(parent.DirtyMarker);

  // The dispatch paints only what meets the dirty parts, parents first.
  ZBitmap buffer(200, 160);
  ZDrawerToZBitmap drawer(&buffer);
  parent.InvalidateRect({10, 10, 50, 50});
  log.clear();
  window.PerformPaintDispatch(drawer, {0, 0, 199, 159});
  EXPECT_EQ(log, (Log{"window background", "window content", "parent background", "parent content",
                      "child background", "child content"}));
}

TEST_F(ControlRepaint, CollapsedPaintsItsBackgroundAndTypeZeroOnlyItsChildren) {
  Log log;
  Painted window(Root(), "window", log, 0xFF203040u);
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
  Open(window, false);
  ZBitmap buffer(100, 80);
  buffer.Fill(ZColor(0xFFFFFFFFu));
  ZDrawerToZBitmap drawer(&buffer);
  window.PerformPaintDispatch(drawer, {0, 0, 99, 79});
  EXPECT_EQ(log, (Log{"window background", "window content", "inside background", "inside content",
                      "folded background"}));
  const ZPoint e = empty.PositionInWindow, i = inside.PositionInWindow, f = folded.PositionInWindow;
  EXPECT_EQ(buffer.Pixel(e.x + 2, e.y + 2), 0xFF203040u) << "the empty control left the window's pixels";
  EXPECT_EQ(buffer.Pixel(i.x + 2, i.y + 2), 0xFF00FF00u) << "its child painted";
  const int32_t band = f.y + folded.CollapsedHeight / 2;
  EXPECT_NE(buffer.Pixel(f.x + 10, band), 0xFF0000FFu) << "the folded band shows the style's background, not the content";
  EXPECT_NE(buffer.Pixel(f.x + 10, band), 0xFF203040u);
  EXPECT_EQ(buffer.Pixel(f.x + 10, f.y + folded.CollapsedHeight + 5), 0xFF203040u) << "below its band the window shows";

  // The platform's area limits what is painted: above the children only
  // the window.
  log.clear();
  window.PerformPaintDispatch(drawer, {0, 0, 99, std::min(e.y, f.y) - 1});
  EXPECT_EQ(log, (Log{"window background", "window content"}));
}

}  // namespace

}  // namespace control_repaint_test
