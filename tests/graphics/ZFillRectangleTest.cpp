// FillRectangle and FillRectangleGradient on the software drawer, held to
// the draw-mode model pixel by pixel: exactly the clipped pixels change,
// in every mode, and gradient strips take the colour of their own place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZOffsetDrawer.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZDrawModeModel.h"
#include "tests/support/ZTestImage.h"
#include "tests/support/ZReportCapture.h"

namespace ZFillRectangleTest {

// What FillRectangle makes of one pixel: the colour word for Copy and
// opaque AlphaBlend, else the model at weight 255 (A = the colour's alpha).
uint32_t Expected(int32_t mode, uint32_t d, ZColor c) {
  if (mode == kDrawCopy || (mode == kDrawAlphaBlend && c.Alpha() == 255)) return c.Word();
  return ZDrawModeModel::Pixel(mode, d, c.Word(), c.Alpha());
}

// Pixels that differ from `want` (inside `area`, the model of `before`;
// outside, `before` itself).
int64_t CountWrong(const ZBitmap& after, const ZBitmap& before, ZRect area, int32_t mode, ZColor c) {
  int64_t wrong = 0;
  for (int32_t y = 0; y < after.Height(); ++y)
    for (int32_t x = 0; x < after.Width(); ++x) {
      const uint32_t d = before.Pixel(x, y);
      const uint32_t want = area.Contains(x, y) ? Expected(mode, d, c) : d;
      wrong += after.Pixel(x, y) != want;
    }
  return wrong;
}

TEST(ZFillRectangleTest, EveryModeChangesExactlyTheClippedPixelsAsTheModelSays) {
  ZBitmap before(61, 37);
  testsupport::FillPatterned(before, 9, false);  // alphas of every kind, 0 included
  const ZColor colours[] = {ZColor(0x00A05020u), ZColor(0x01FF8000u), ZColor(0x80C08040u), ZColor(0xFE10E0F0u),
                            ZColor(0xFF336699u)};
  const ZRect clip{3, 2, 55, 30};
  // The same pixels given by either pair of opposite corners.
  const ZRect rects[] = {{-4, 5, 40, 33}, {40, 33, -4, 5}, {40, 5, -4, 33}};
  const ZRect area = ZRect::Intersect(ZRect{-4, 5, 40, 33}, clip);
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode)
    for (ZColor c : colours)
      for (const ZRect& r : rects) {
        ZBitmap target(before);
        target.SetClipRect(clip);
        ZDrawerToZBitmap drawer(&target);
        drawer.FillRectangle(r, c, static_cast<ZDrawMode>(mode));
        ASSERT_EQ(CountWrong(target, before, area, mode, c), 0)
            << kDrawModeNames[mode] << " colour " << std::hex << c.Word() << std::dec << " rect " << r.left << ","
            << r.top << "," << r.right << "," << r.bottom;
      }
}

// The fill loops over every (d, s) byte pair: row s of a 256 x 256 target
// is filled with colour s, and its pixels run through every d (the three
// channels carry different pairs, the alpha runs through 0).
TEST(ZFillRectangleTest, EveryFillLoopMatchesTheModelOnEveryBytePair) {
  ZBitmap before(256, 256);
  for (uint32_t s = 0; s < 256; ++s)
    for (uint32_t d = 0; d < 256; ++d)
      before.SetPixel(static_cast<int32_t>(d), static_cast<int32_t>(s),
                      ((d * 3 + s) & 255) << 24 | d << 16 | s << 8 | ((d + 7 * s) & 255));
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
    if (mode == kDrawCopy) continue;
    int64_t wrong = 0;
    for (uint32_t a : {0u, 1u, 2u, 127u, 128u, 254u, 255u}) {
      ZBitmap target(before);
      ZDrawerToZBitmap drawer(&target);
      for (uint32_t s = 0; s < 256; ++s) {
        const int32_t row = static_cast<int32_t>(s);
        drawer.FillRectangle(ZRect{0, row, 255, row}, ZColor(a << 24 | s << 16 | ((s * 5) & 255) << 8 | (255 - s)),
                             static_cast<ZDrawMode>(mode));
      }
      for (int32_t y = 0; y < 256; ++y) {
        const uint32_t s = static_cast<uint32_t>(y);
        const ZColor c(a << 24 | s << 16 | ((s * 5) & 255) << 8 | (255 - s));
        for (int32_t x = 0; x < 256; ++x) wrong += target.Pixel(x, y) != Expected(mode, before.Pixel(x, y), c);
      }
    }
    EXPECT_EQ(wrong, 0) << kDrawModeNames[mode];
  }
}

TEST(ZFillRectangleTest, AlphaAndTransparencyRulesOfTheFills) {
  struct Case {
    const char* what;
    int32_t mode;
    uint32_t colour;
    uint32_t destination;
    uint32_t expected;
  };
  const Case cases[] = {
      {"opaque AlphaBlend writes alpha 255", kDrawAlphaBlend, 0xFF102030u, 0x00405060u, 0xFF102030u},
      {"AlphaBlend 254 keeps alpha 0", kDrawAlphaBlend, 0xFE102030u, 0x00405060u, 0x00102030u},
      {"Copy writes a transparent colour", kDrawCopy, 0x00102030u, 0xFF405060u, 0x00102030u},
      {"Average at alpha 0 takes alpha-0 pixels", kDrawAverage, 0x00102030u, 0x00405060u, 0x00102030u},
      {"Average at alpha 0 leaves the others", kDrawAverage, 0x00102030u, 0x01405060u, 0x01405060u},
      {"Modulate at alpha 0 leaves the pixel", kDrawModulate, 0x00102030u, 0x00405060u, 0x00405060u},
      {"Invert at alpha 0 leaves the pixel", kDrawInvert, 0x00102030u, 0x80405060u, 0x80405060u},
  };
  for (const Case& c : cases) {
    ZBitmap target(4, 3);
    target.Fill(ZColor(c.destination));
    ZDrawerToZBitmap drawer(&target);
    drawer.FillRectangle(ZRect{1, 1, 2, 1}, ZColor(c.colour), static_cast<ZDrawMode>(c.mode));
    EXPECT_EQ(target.Pixel(1, 1), c.expected) << c.what;
    EXPECT_EQ(target.Pixel(2, 1), c.expected) << c.what;
    EXPECT_EQ(target.Pixel(0, 1), c.destination) << c.what;
    EXPECT_EQ(target.Pixel(1, 0), c.destination) << c.what;
  }
}

// The corners of the widest rectangle: its width does not fit 32 bits, its
// clipped pixels are the clip's.
TEST(ZFillRectangleTest, TheWidestRectangleFillsExactlyTheClip) {
  for (int32_t mode : {kDrawCopy, kDrawAlphaBlend, kDrawAdd, kDrawLighten}) {
    ZBitmap target(40, 20);
    target.Fill(ZColor(0xFF000000u));
    ZBitmap before(target);
    const ZRect clip{5, 6, 30, 12};
    target.SetClipRect(clip);
    ZDrawerToZBitmap drawer(&target);
    const ZColor c(0x80406080u);
    drawer.FillRectangle(ZRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, c, static_cast<ZDrawMode>(mode));
    EXPECT_EQ(CountWrong(target, before, clip, mode, c), 0) << kDrawModeNames[mode];
  }
}

TEST(ZFillRectangleTest, OnlyADrawingFillMarksTheTargetChanged) {
  ZBitmap target(10, 10);
  ZDrawerToZBitmap drawer(&target);
  const struct {
    ZRect rect;
    int32_t mode;
    uint32_t colour;
    bool changes;
  } cases[] = {
      {{20, 20, 30, 30}, kDrawAdd, 0xFF010101u, false},  // outside the clip
      {{1, 1, 2, 2}, 0, 0xFF010101u, false},
      {{1, 1, 2, 2}, kDrawAdd, 0x00010101u, false},  // alpha 0: nothing to draw
      {{1, 1, 2, 2}, kDrawAdd, 0xFF010101u, true},
      {{1, 1, 2, 2}, kDrawCopy, 0x00010101u, true},
  };
  for (const auto& c : cases) {
    target.ClearChanged();
    drawer.FillRectangle(c.rect, ZColor(c.colour), static_cast<ZDrawMode>(c.mode));
    EXPECT_EQ(target.IsChanged(), c.changes) << c.mode << " " << std::hex << c.colour;
  }
}

// --- gradients

uint32_t StripByte(uint32_t c1, uint32_t c2, int64_t t, int shift) {
  const int64_t a = (c1 >> shift) & 255, b = (c2 >> shift) & 255;
  return static_cast<uint32_t>((b * t + a * (255 - t)) / 256) << shift;
}

// The strip colour of position i in first..last, from the formula in 64
// bits.
uint32_t StripColour(uint32_t c1, uint32_t c2, int64_t i, int64_t first, int64_t last) {
  const int64_t span = last - first > 1 ? last - first : 1;
  const int64_t t = (i - first) * 255 / span;
  if (t == 0) return c1;
  if (t == 255) return c2;
  return StripByte(c1, c2, t, 0) | StripByte(c1, c2, t, 8) | StripByte(c1, c2, t, 16) | StripByte(c1, c2, t, 24);
}

TEST(ZFillRectangleTest, GradientStripsTakeTheColourOfTheirOwnPlace) {
  const uint32_t c1 = 0xFF0080F0u, c2 = 0x40FF2010u;
  struct Case {
    const char* what;
    ZRect rect;
    int32_t direction;
  };
  const Case cases[] = {
      {"one column is colour1", {7, 2, 7, 9}, 1},    {"two columns are the two colours", {0, 0, 1, 9}, 1},
      {"columns 0 to 255", {0, 0, 255, 3}, 1},       {"starting left of the clip", {-50, 1, 120, 8}, 1},
      {"reversed corners", {120, 8, -50, 1}, 1},     {"ten million columns", {-9999900, 0, 99, 9}, 1},
      {"rows top to bottom", {3, -20, 60, 30}, 0},   {"any other direction is rows", {3, -20, 60, 30}, 7},
      {"ten million rows", {0, -9999990, 99, 9}, 2},
  };
  for (const Case& c : cases) {
    ZBitmap target(256, 10);
    target.Fill(ZColor(0x11223344u));
    ZDrawerToZBitmap drawer(&target);
    drawer.FillRectangleGradient(c.rect, ZColor(c1), ZColor(c2), c.direction, kDrawCopy);
    const ZRect r = ZRect::Normalized(c.rect);
    int64_t wrong = 0;
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 256; ++x) {
        const uint32_t want = !r.Contains(x, y)  ? 0x11223344u
                              : c.direction == 1 ? StripColour(c1, c2, x, r.left, r.right)
                                                 : StripColour(c1, c2, y, r.top, r.bottom);
        wrong += target.Pixel(x, y) != want;
      }
    EXPECT_EQ(wrong, 0) << c.what;
  }
  // The figures themselves.
  ZBitmap target(256, 1);
  ZDrawerToZBitmap drawer(&target);
  drawer.FillRectangleGradient(ZRect{0, 0, 255, 0}, ZColor(c1), ZColor(c2), 1, kDrawCopy);
  EXPECT_EQ(target.Pixel(0, 0), c1);
  EXPECT_EQ(target.Pixel(255, 0), c2);
  EXPECT_EQ(target.Pixel(128, 0), StripByte(c1, c2, 128, 0) | StripByte(c1, c2, 128, 8) | StripByte(c1, c2, 128, 16) |
                                      StripByte(c1, c2, 128, 24));
}

TEST(ZFillRectangleTest, OpaqueToTransparentAlphaBlendGradientWritesItsFirstStripWhole) {
  ZBitmap target(20, 4);
  target.Fill(ZColor(0x00808080u));
  ZBitmap before(target);
  ZDrawerToZBitmap drawer(&target);
  const ZColor c1(0xFF00FF00u), c2(0x000000FFu);
  drawer.FillRectangleGradient(ZRect{0, 0, 19, 3}, c1, c2, 1, kDrawAlphaBlend);
  EXPECT_EQ(target.Pixel(0, 2), 0xFF00FF00u);
  for (int32_t x = 1; x < 20; ++x) {
    const uint32_t strip = StripColour(c1.Word(), c2.Word(), x, 0, 19);
    EXPECT_EQ(target.Pixel(x, 2), ZDrawModeModel::Pixel(kDrawAlphaBlend, before.Pixel(x, 2), strip, strip >> 24)) << x;
    EXPECT_EQ(target.Pixel(x, 2) >> 24, 0u) << x;  // faded over the target, its alpha kept
  }
}

// Every mode through the strips: each strip is FillRectangle's own result.
TEST(ZFillRectangleTest, GradientsInEveryModeAreFillsOfTheirStrips) {
  ZBitmap before(30, 12);
  testsupport::FillPatterned(before, 2, false);
  const ZColor c1(0xC0FF4000u), c2(0x3000A0FFu);
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
    ZBitmap target(before), strips(before);
    ZDrawerToZBitmap drawer(&target), reference(&strips);
    drawer.FillRectangleGradient(ZRect{2, 1, 25, 10}, c1, c2, 0, static_cast<ZDrawMode>(mode));
    for (int32_t y = 1; y <= 10; ++y)
      reference.FillRectangle(ZRect{2, y, 25, y}, ZColor(StripColour(c1.Word(), c2.Word(), y, 1, 10)),
                              static_cast<ZDrawMode>(mode));
    EXPECT_TRUE(testsupport::SamePixels(target, strips)) << kDrawModeNames[mode];
  }
}

// Columns (direction 1) are filled a row at a time over all the strips:
// in every mode, across bands of columns, widths that end inside a step,
// clips on every side and colours opaque, translucent and transparent,
// the pixels and the changed mark must be those of one FillRectangle per
// column.
TEST(ZFillRectangleTest, ColumnGradientsInEveryModeAreFillsOfTheirColumns) {
  struct Case {
    ZRect rect;
    ZRect clip;
    uint32_t c1, c2;
  };
  const Case cases[] = {
      {{2, 1, 25, 10}, {0, 0, 1199, 11}, 0xC0FF4000u, 0x3000A0FFu},    // translucent to translucent
      {{0, 0, 1199, 11}, {0, 0, 1199, 11}, 0xFF0080FFu, 0x80FF2000u},  // three bands, opaque first strip
      {{-40, -5, 1300, 20}, {13, 2, 1030, 9}, 0x00FFFFFFu, 0xFF000000u},  // clipped on all sides
      {{5, 3, 5, 8}, {0, 0, 1199, 11}, 0x7F102030u, 0xFFFFFFFFu},      // one column
      {{3, 0, 9, 11}, {0, 0, 1199, 11}, 0x00102030u, 0x00A0B0C0u},     // every strip transparent
      {{1, 2, 1198, 4}, {0, 0, 1199, 11}, 0xFF203040u, 0xFFC0B0A0u},   // every strip opaque
  };
  ZBitmap before(1200, 12);
  testsupport::FillPatterned(before, 9, false);
  for (const Case& c : cases)
    for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
      ZBitmap target(before), strips(before);
      target.SetClipRect(c.clip);
      strips.SetClipRect(c.clip);
      target.ClearChanged();
      strips.ClearChanged();
      ZDrawerToZBitmap drawer(&target), reference(&strips);
      drawer.FillRectangleGradient(c.rect, ZColor(c.c1), ZColor(c.c2), 1, static_cast<ZDrawMode>(mode));
      const ZRect r = ZRect::Normalized(c.rect);
      for (int32_t x = std::max(r.left, c.clip.left); x <= std::min(r.right, c.clip.right); ++x)
        reference.FillRectangle(ZRect{x, r.top, x, r.bottom}, ZColor(StripColour(c.c1, c.c2, x, r.left, r.right)),
                                static_cast<ZDrawMode>(mode));
      EXPECT_TRUE(testsupport::SamePixels(target, strips)) << kDrawModeNames[mode] << " " << std::hex << c.c1;
      EXPECT_EQ(target.IsChanged(), strips.IsChanged()) << kDrawModeNames[mode] << " " << std::hex << c.c1;
    }
}

// The thread that paints allocates nothing in a fill, in any mode, on the
// software drawer or through an offset drawer over it.
TEST(ZFillRectangleTest, FillsAndGradientsAllocateNothing) {
  ZBitmap target(64, 32);
  testsupport::FillPatterned(target, 6, false);
  ZDrawerToZBitmap drawer(&target);
  ZOffsetDrawer moved(&drawer, ZPoint{-3, 5});
  ZAllocationScope scope;
  for (int32_t mode = -1; mode <= kDrawModeCount; ++mode) {
    for (ZDrawer* d : {static_cast<ZDrawer*>(&drawer), static_cast<ZDrawer*>(&moved)}) {
      d->FillRectangle(ZRect{50, 30, 2, 1}, ZColor(0x90A0B0C0u), static_cast<ZDrawMode>(mode));
      d->FillRectangleGradient(ZRect{0, 0, 63, 31}, ZColor(0xFF102030u), ZColor(0x20FFEEDDu), mode & 1,
                               static_cast<ZDrawMode>(mode));
    }
  }
  EXPECT_EQ(scope.Count(), 0);
}

// --- failures inside the slots

// Raises inside FillRectangle's work after the first `drawsBefore` fills.
class FailingDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  int drawsBefore = 0;
  bool frameworkError = false;

 protected:
  void FillRectangleUnguarded(ZRect rect, ZColor color, ZDrawMode mode) override {
    if (drawsBefore-- <= 0) {
      if (frameworkError) throw ZException(ZString("stop"));
      throw std::runtime_error("broken");
    }
    ZDrawerToZBitmap::FillRectangleUnguarded(rect, color, mode);
  }
};

TEST(ZFillRectangleTest, AnExceptionInsideTheSlotIsReportedWithItsNameAndTheCallReturns) {
  ZReportCapture capture;
  ZBitmap target(10, 10);
  target.Fill(ZColor(0xFF000000u));
  FailingDrawer drawer(&target);
  drawer.FillRectangle(ZRect{0, 0, 9, 9}, ZColor(0xFFFFFFFFu), kDrawCopy);
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(capture.Reports()[0], u"SYSTEM EXCEPTION! ZDrawerToZBitmap::FillRectangle");

  // A framework exception ends the call silently.
  drawer.frameworkError = true;
  drawer.drawsBefore = 0;
  drawer.FillRectangle(ZRect{0, 0, 9, 9}, ZColor(0xFFFFFFFFu), kDrawCopy);
  EXPECT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(target.Pixel(5, 5), 0xFF000000u);
}

// A strip that raises ends the gradient; the strips before it stay.
class FailingStripDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  void FillRectangle(ZRect rect, ZColor color, ZDrawMode mode) override {
    if (rect.left == 3) throw std::runtime_error("broken strip");
    ZDrawerToZBitmap::FillRectangle(rect, color, mode);
  }
};

TEST(ZFillRectangleTest, AGradientInterruptedByAnExceptionKeepsItsStrips) {
  ZReportCapture capture;
  ZBitmap target(10, 2);
  target.Fill(ZColor(0xFF000000u));
  FailingStripDrawer drawer(&target);
  drawer.FillRectangleGradient(ZRect{0, 0, 9, 1}, ZColor(0xFFFFFFFFu), ZColor(0xFF0000FFu), 1, kDrawCopy);
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(capture.Reports()[0], u"SYSTEM EXCEPTION! ZDrawerToZBitmap::FillRectangleGradient");
  EXPECT_EQ(target.Pixel(0, 1), 0xFFFFFFFFu);
  EXPECT_NE(target.Pixel(2, 1), 0xFF000000u);
  EXPECT_EQ(target.Pixel(3, 1), 0xFF000000u);
  EXPECT_EQ(target.Pixel(9, 0), 0xFF000000u);
}

}  // namespace ZFillRectangleTest
