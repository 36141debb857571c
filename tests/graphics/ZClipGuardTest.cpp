// The clip guard: what it records and sets, that it gives the recorded clip
// back exactly once, and that an exception passing through gives it back.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZClipGuard.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZRecordingDrawer.h"

namespace ZClipGuardTest {

using Lines = std::vector<std::string>;

// An armed guard is one that has changed the drawer's clip and so owes it the recorded one.
TEST(ZClipGuardTest, SetsTheIntersectionOrTheRectangleAndOnlyFlagsAnEmptyOne) {
  struct Case {
    const char* name;
    ZRect rect;
    bool intersect;
    bool empty, armed;
    Lines calls;
  };
  // Edges are inclusive: (0,0,9,9) stops one pixel short of the recorded clip's 10, so
  // intersecting leaves nothing, while the plain form sets it as it stands. A right edge below the
  // left makes a rectangle empty; it is then not passed to the drawer and the guard stays unarmed.
  const Case cases[] = {
      {"intersect, overlapping", {5, 5, 50, 30}, true, false, true, {"SetClipRect (10,10,50,30)"}},
      {"intersect, disjoint", {0, 0, 9, 9}, true, true, false, {}},
      {"intersect, empty rect", {20, 20, 19, 40}, true, true, false, {}},
      {"plain, outside the clip", {0, 0, 9, 9}, false, false, true, {"SetClipRect (0,0,9,9)"}},
      {"plain, empty rect", {30, 30, 29, 29}, false, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZRecordingDrawer drawer;
    drawer.clip = ZRect{10, 10, 100, 100};
    {
      // The inner block bounds the guard's life, so the log is checked once while it lives and
      // once after its destructor.
      ZClipGuard guard(drawer, c.rect, c.intersect);
      EXPECT_EQ(guard.IsEmpty(), c.empty);
      EXPECT_EQ(guard.IsArmed(), c.armed);
      EXPECT_EQ(drawer.log, c.calls);
    }
    // Ending gives the recorded clip back only when the guard set one.
    Lines after = c.calls;
    if (c.armed) after.push_back("SetClipRect (10,10,100,100)");
    EXPECT_EQ(drawer.log, after);
    EXPECT_EQ(drawer.clip, (ZRect{10, 10, 100, 100}));
  }
}

TEST(ZClipGuardTest, RestoresOnceAndSetClipRectWorksAgainstTheRecordedClip) {
  ZRecordingDrawer drawer;
  drawer.clip = ZRect{10, 10, 100, 100};
  {
    ZClipGuard guard(drawer, ZRect{0, 0, 20, 20}, true);
    // Against the recorded clip, not the one the guard set.
    guard.SetClipRect(ZRect{50, 50, 200, 200}, true);
    // Empty: flagged, the drawer keeps the last clip set.
    guard.SetClipRect(ZRect{0, 0, 5, 5}, true);
    // An empty result leaves the guard armed, because the clip set earlier is still in the drawer
    // and must be given back.
    EXPECT_TRUE(guard.IsEmpty());
    EXPECT_TRUE(guard.IsArmed());
    guard.Restore();
    EXPECT_FALSE(guard.IsArmed());
    // Disarmed by the first call, the guard adds no line here or in its destructor.
    guard.Restore();
  }
  // The recorded clip cuts (50,50,200,200) down to 100; against (10,10,20,20) it would have been
  // empty and not set.
  EXPECT_EQ(drawer.log, (Lines{"SetClipRect (10,10,20,20)", "SetClipRect (50,50,100,100)",
                               "SetClipRect (10,10,100,100)"}));
}

TEST(ZClipGuardTest, GivesTheClipBackWhenAnExceptionPasses) {
  ZBitmap target(40, 30);
  ZDrawerToZBitmap drawer(&target);
  drawer.SetClipRect(ZRect{2, 3, 30, 20});
  try {
    // Unwinding destroys the guard before the handler runs, so the check after the catch sees the
    // old clip.
    ZClipGuard guard(drawer, ZRect{10, 10, 12, 12}, true);
    EXPECT_EQ(drawer.GetClipRect(), (ZRect{10, 10, 12, 12}));
    throw std::runtime_error("painter failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{2, 3, 30, 20}));
}

TEST(ZClipGuardTest, OnlyTheGuardedRectangleIsDrawnWhileItLives) {
  ZBitmap target(20, 10);
  target.Fill(ZColor(0xFF000000u));
  ZDrawerToZBitmap drawer(&target);
  {
    ZClipGuard guard(drawer, ZRect{4, 2, 7, 5}, true);
    drawer.FillRectangle(ZRect{0, 0, 19, 9}, ZColor(0xFFFFFFFFu), kDrawCopy);
  }
  // Row 9 lies below the guarded rectangle, so it turns blue only once the guard has given the
  // full clip back.
  drawer.FillRectangle(ZRect{0, 9, 19, 9}, ZColor(0xFF0000FFu), kDrawCopy);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const uint32_t expected = y == 9 ? 0xFF0000FFu : (x >= 4 && x <= 7 && y >= 2 && y <= 5) ? 0xFFFFFFFFu : 0xFF000000u;
      ASSERT_EQ(target.Pixel(x, y), expected) << x << "," << y;
    }
}

}  // namespace ZClipGuardTest
