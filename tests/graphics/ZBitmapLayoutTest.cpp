// Bitmap layouts and the two whole-bitmap painters: the exact slot calls of
// the nine parts, the corner scale, the invalid-fill error, and the pixels
// of a style picture read from a real PNG file.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZBitmapLayout.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZImageFiles.h"
#include "tests/support/ZRecordingDrawer.h"
#include "tests/support/ZTestImage.h"

namespace ZBitmapLayoutTest {

using Lines = std::vector<std::string>;

// A recording drawer that knows the test bitmap as "bmp".
struct Recorder : ZRecordingDrawer {
  explicit Recorder(const ZBitmap& bitmap) { Name(&bitmap, "bmp"); }
};

// Casts without a range check, so the tests can pass bit patterns such as 12, 255 or 0x83 as well
// as the named fills.
ZBitmapFill Fill(int v) { return static_cast<ZBitmapFill>(v); }

// Calls PaintBitmapPart directly, without the layout around it. Values 0 to 3 each reach a
// different slot. 4, 7, 12 and 255 all contain the bit of value 4, and that bit wins over whatever
// else is set: 12 is 8 + 4 and stays silent, although 8 alone raises in the next test.
TEST(ZBitmapLayoutTest, EachFillReachesItsSlotAndBitTwoDrawsNothing) {
  ZBitmap bitmap(30, 30);
  struct Case {
    int fill;
    const char* call;  // null: nothing drawn
  };
  const Case cases[] = {{0, "StretchBlt"}, {1, "StretchBltV"}, {2, "StretchBltH"}, {3, "PatBlt"},
                        {4, nullptr},      {7, nullptr},       {12, nullptr},      {255, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    Recorder drawer(bitmap);
    // The destination is deliberately a different size from the source, and all eight coordinates
    // differ, so a swapped rectangle or edge shows up in the logged text.
    drawer.PaintBitmapPart(ZRect{1, 2, 40, 50}, &bitmap, ZRect{3, 4, 9, 8}, Fill(c.fill), 77, kDrawAdd);
    Lines expected;
    // A log line reads slot, destination, bitmap name, source, then "a" with the alpha and "m"
    // with the draw mode as a number; kDrawAdd is expected as 15.
    if (c.call != nullptr) expected.push_back(std::string(c.call) + " (1,2,40,50) bmp (3,4,9,8) a77 m15");
    EXPECT_EQ(drawer.log, expected);
  }
}

TEST(ZBitmapLayoutTest, AnInvalidFillRaisesToTheCaller) {
  ZBitmap bitmap(30, 30);
  // Each value has the bit of value 4 clear and some bit from 8 upwards set. Valid low bits do not
  // rescue it: 9 is 8 + 1 and 0x83 is 0x80 + 3, and both must raise.
  for (int fill : {8, 9, 11, 16, 0x83}) {
    SCOPED_TRACE(fill);
    Recorder drawer(bitmap);
    try {
      drawer.PaintBitmapPart(ZRect{0, 0, 9, 9}, &bitmap, ZRect{0, 0, 9, 9}, Fill(fill), 255, kDrawCopy);
      ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
      EXPECT_EQ(zplatform::ToUtf8(e.Message()), "Invalid bitmap layout flags specified for processing.");
      EXPECT_EQ(e.Code(), 0);
    }
    // The error must come before any slot call, so a caller that catches it has no half-drawn
    // part.
    EXPECT_TRUE(drawer.log.empty());
  }
  // A bitmap without pixels draws nothing before the fill is looked at.
  ZBitmap empty;
  Recorder drawer(empty);
  // No try block is needed here: an exception would leave the test body and be reported as a
  // failure. Fill 8 raised in the loop above, so silence here proves that the bitmap is tested
  // first.
  drawer.PaintBitmapPart(ZRect{0, 0, 9, 9}, &empty, ZRect{0, 0, 9, 9}, Fill(8), 255, kDrawCopy);
  drawer.PaintBitmapPart(ZRect{0, 0, 9, 9}, nullptr, ZRect{0, 0, 9, 9}, Fill(8), 255, kDrawCopy);
  EXPECT_TRUE(drawer.log.empty());
}

// Rectangles include their right and bottom edges. With 10 x 10 corners the 30 x 30 source splits
// into columns and rows 0-9, 10-19 and 20-29. The 100 x 40 destination splits into columns 0-9,
// 10-89 and 90-99 and rows 0-9, 10-29 and 30-39. Only the middle bands grow; corners keep their
// size unless the scale shrinks them.
TEST(ZBitmapLayoutTest, NinePartsWithCopiedOrStretchedCorners) {
  ZBitmap bitmap(30, 30);
  struct Case {
    const char* name;
    ZRect dst;
    // x is the width of the left and right columns, y the height of the top and bottom rows, in
    // source pixels. A request of 20 on a bitmap 30 wide is cut to 14, which leaves source columns
    // 14 and 15 for the middle.
    ZPoint corners;
    double scale;
    // The scale actually used, which PaintBitmapLayout returns. It is lower than the requested one
    // when the corners do not fit: 16 columns cannot hold two corners of 10, so 0.75 comes back.
    // Each corner then takes 7 columns (7.5 cut down), leaving columns 7 and 8 for the middle.
    double result;
    // In drawing order: top, bottom, top-left, bottom-left, top-right, bottom-right, left, right,
    // centre. Parts with no width or height are absent, not logged as empty rectangles.
    Lines calls;  // without the " a200 m1" every line ends with
  };
  // Corners use BitBlt only at scale 1; any smaller scale turns them into StretchBlt. The last
  // case spans 2^32 columns, a width that int32 cannot hold, so the part edges must come out right
  // without the width wrapping.
  const Case cases[] = {
      {"copied corners",
       {0, 0, 99, 39},
       {10, 10},
       1.0,
       1.0,
       {"StretchBlt (10,0,89,9) bmp (10,0,19,9)", "StretchBlt (10,30,89,39) bmp (10,20,19,29)",
        "BitBlt (0,0,9,9) bmp (0,0)", "BitBlt (0,30,9,39) bmp (0,20)", "BitBlt (90,0,99,9) bmp (20,0)",
        "BitBlt (90,30,99,39) bmp (20,20)", "StretchBlt (0,10,9,29) bmp (0,10,9,19)",
        "StretchBlt (90,10,99,29) bmp (20,10,29,19)", "StretchBlt (10,10,89,29) bmp (10,10,19,19)"}},
      {"too narrow: corners at 0.75",
       {0, 0, 15, 39},
       {10, 10},
       1.0,
       0.75,
       {"StretchBlt (7,0,8,6) bmp (10,0,19,9)", "StretchBlt (7,33,8,39) bmp (10,20,19,29)",
        "StretchBlt (0,0,6,6) bmp (0,0,9,9)", "StretchBlt (0,33,6,39) bmp (0,20,9,29)",
        "StretchBlt (9,0,15,6) bmp (20,0,29,9)", "StretchBlt (9,33,15,39) bmp (20,20,29,29)",
        "StretchBlt (0,7,6,32) bmp (0,10,9,19)", "StretchBlt (9,7,15,32) bmp (20,10,29,19)",
        "StretchBlt (7,7,8,32) bmp (10,10,19,19)"}},
      {"corners capped at half the bitmap: Q = 14",
       {0, 0, 99, 39},
       {20, 5},
       1.0,
       1.0,
       {"StretchBlt (14,0,85,4) bmp (14,0,15,4)", "StretchBlt (14,35,85,39) bmp (14,25,15,29)",
        "BitBlt (0,0,13,4) bmp (0,0)", "BitBlt (0,35,13,39) bmp (0,25)", "BitBlt (86,0,99,4) bmp (16,0)",
        "BitBlt (86,35,99,39) bmp (16,25)", "StretchBlt (0,5,13,34) bmp (0,5,13,24)",
        "StretchBlt (86,5,99,34) bmp (16,5,29,24)", "StretchBlt (14,5,85,34) bmp (14,5,15,24)"}},
      {"a scale below 1 stretches even where the corners fit",
       {0, 0, 99, 39},
       {10, 10},
       0.5,
       0.5,
       {"StretchBlt (5,0,94,4) bmp (10,0,19,9)", "StretchBlt (5,35,94,39) bmp (10,20,19,29)",
        "StretchBlt (0,0,4,4) bmp (0,0,9,9)", "StretchBlt (0,35,4,39) bmp (0,20,9,29)",
        "StretchBlt (95,0,99,4) bmp (20,0,29,9)", "StretchBlt (95,35,99,39) bmp (20,20,29,29)",
        "StretchBlt (0,5,4,34) bmp (0,10,9,19)", "StretchBlt (95,5,99,34) bmp (20,10,29,19)",
        "StretchBlt (5,5,94,34) bmp (10,10,19,19)"}},
      {"side corners only: no top, bottom or corner parts",
       {0, 0, 99, 39},
       {10, 0},
       1.0,
       1.0,
       {"StretchBlt (0,0,9,39) bmp (0,0,9,29)", "StretchBlt (90,0,99,39) bmp (20,0,29,29)",
        "StretchBlt (10,0,89,39) bmp (10,0,19,29)"}},
      {"no corners: the centre fill over everything",
       {0, 0, 99, 39},
       {0, 0},
       1.0,
       1.0,
       {"StretchBlt (0,0,99,39) bmp (0,0,29,29)"}},
      {"same size as the source with corners at scale 1: one BitBlt",
       {5, 5, 34, 34},
       {10, 10},
       1.0,
       1.0,
       {"BitBlt (5,5,34,34) bmp (0,0)"}},
      {"any int32 corners",
       {INT32_MIN, 0, INT32_MAX, 39},
       {10, 10},
       1.0,
       1.0,
       {"StretchBlt (-2147483638,0,2147483637,9) bmp (10,0,19,9)",
        "StretchBlt (-2147483638,30,2147483637,39) bmp (10,20,19,29)", "BitBlt (-2147483648,0,-2147483639,9) bmp (0,0)",
        "BitBlt (-2147483648,30,-2147483639,39) bmp (0,20)", "BitBlt (2147483638,0,2147483647,9) bmp (20,0)",
        "BitBlt (2147483638,30,2147483647,39) bmp (20,20)", "StretchBlt (-2147483648,10,-2147483639,29) bmp (0,10,9,19)",
        "StretchBlt (2147483638,10,2147483647,29) bmp (20,10,29,19)",
        "StretchBlt (-2147483638,10,2147483637,29) bmp (10,10,19,19)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder drawer(bitmap);
    // All three fills are the same here, so the cases differ only in geometry and scale; how each
    // fill reaches its own parts is checked in later tests.
    const double g = drawer.PaintBitmapLayout(c.dst, &bitmap, ZRect{0, 0, 29, 29}, c.corners, kBitmapFillStretch,
                                              kBitmapFillStretch, kBitmapFillStretch, 200, kDrawAlphaBlend, c.scale);
    EXPECT_DOUBLE_EQ(g, c.result);
    Lines expected;
    for (const std::string& line : c.calls) expected.push_back(line + " a200 m1");
    // Comparing the whole vector checks the number and order of the calls as well as their text.
    EXPECT_EQ(drawer.log, expected);
  }
}

// The equal-size shortcut is taken before the fills and the scale are looked at. Two fills of 8
// would otherwise raise, the disabled centre would draw nothing, and the 0.3 is ignored: the
// result is 1.0.
TEST(ZBitmapLayoutTest, EqualSizeWithoutCornersIsOneBitBltWhateverTheFills) {
  ZBitmap bitmap(30, 30);
  Recorder drawer(bitmap);
  const double g = drawer.PaintBitmapLayout(ZRect{5, 5, 34, 34}, &bitmap, ZRect{0, 0, 29, 29}, ZPoint{0, 0},
                                            kBitmapFillDisabled, Fill(8), Fill(8), 255, kDrawCopy, 0.3);
  EXPECT_EQ(g, 1.0);
  EXPECT_EQ(drawer.log, (Lines{"BitBlt (5,5,34,34) bmp (0,0) a255 m12"}));
}

TEST(ZBitmapLayoutTest, TheCentreFillDecidesLastAndAnInvalidOneRaisesAfterTheRest) {
  ZBitmap bitmap(30, 30);
  // 8 raises when the centre is reached, while 12 also carries the bit of value 4 and is skipped
  // quietly.
  for (int centre : {8, 12}) {
    SCOPED_TRACE(centre);
    Recorder drawer(bitmap);
    bool raised = false;
    try {
      // The comparison with 1.0 takes place only for centre 12. With 8 the exception leaves the
      // macro before there is a value to compare.
      EXPECT_EQ(drawer.PaintBitmapLayout(ZRect{0, 0, 99, 39}, &bitmap, ZRect{0, 0, 29, 29}, ZPoint{10, 10},
                                         Fill(centre), kBitmapFillPattern, kBitmapFillHPattern, 255, kDrawCopy, 1.0),
                1.0);
    } catch (const ZException&) {
      raised = true;
    }
    EXPECT_EQ(raised, centre == 8);
    // Edges and corners are drawn either way; the centre never is.
    ASSERT_EQ(drawer.log.size(), 8u);
    // Entry 0 is the top edge and entry 7 the right side, so these two lines pin the argument
    // order: centre fill, then top and bottom, then left and right. The pattern fill becomes
    // PatBlt, and kBitmapFillHPattern becomes StretchBltV.
    EXPECT_EQ(drawer.log[0], "PatBlt (10,0,89,9) bmp (10,0,19,9) a255 m12");
    EXPECT_EQ(drawer.log[7], "StretchBltV (90,10,99,29) bmp (20,10,29,19) a255 m12");
  }
}

// The layout returns 1.0 here even though 0.5 was asked for, so callers get a usable scale when
// nothing was drawn.
TEST(ZBitmapLayoutTest, ABitmapWithoutPixelsDrawsNothing) {
  ZBitmap empty;
  Recorder drawer(empty);
  EXPECT_EQ(drawer.PaintBitmapLayout(ZRect{0, 0, 99, 39}, &empty, ZRect{0, 0, 29, 29}, ZPoint{10, 10},
                                     kBitmapFillStretch, kBitmapFillStretch, kBitmapFillStretch, 255, kDrawCopy, 0.5),
            1.0);
  EXPECT_EQ(drawer.PaintBitmapLayout(ZRect{0, 0, 99, 39}, nullptr, ZRect{0, 0, 29, 29}, ZPoint{10, 10},
                                     kBitmapFillStretch, kBitmapFillStretch, kBitmapFillStretch, 255, kDrawCopy, 0.5),
            1.0);
  drawer.StretchBitmapCentered(ZPoint{10, 10}, &empty, ZPoint{5, 4}, 255, kDrawCopy);
  // The colour is opaque and no rows are kept, a combination that fills the rest of the rectangle
  // for a real picture. An empty bitmap must suppress that fill too.
  drawer.PaintBitmapFitWidth(ZRect{0, 0, 39, 59}, &empty, 0, ZColor(0xFFFFFFFFu), 255, kDrawCopy);
  drawer.PaintBitmapFitWidth(ZRect{0, 0, 39, 59}, nullptr, 2, ZColor(0xFFFFFFFFu), 255, kDrawCopy);
  EXPECT_TRUE(drawer.log.empty());
}

// A 32 x 32 button picture: a dark rim with soft corners, a lighter bevel
// and a patterned face, so every part of the layout looks different.
ZBitmap LoadStylePicture(const testsupport::TempFolder& folder) {
  testsupport::PngSpec spec;
  spec.width = 32;
  spec.height = 32;
  for (uint32_t y = 0; y < 32; ++y) {
    testsupport::Bytes row;
    for (uint32_t x = 0; x < 32; ++x) {
      // Distance to the nearest side: 0 on the outermost ring, 15 in the middle.
      const uint32_t edge = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
      const uint32_t h = testsupport::ImageHash(x, y, 11);
      // Sum of the distances to the nearest vertical and horizontal side, so it is 0 only at the
      // four corner pixels. Values 0, 1 and 2 give alpha 0, 60 and 120, which puts fully and
      // partly transparent pixels into the corner parts.
      const uint32_t corner = std::min(x, 31 - x) + std::min(y, 31 - y);
      const uint8_t alpha = corner < 3 ? static_cast<uint8_t>(60 * corner) : edge < 2 ? 230 : 255;
      // The two outer rings get 40, rings 2 to 4 get 200, 210 and 220, and the face gets 120 to
      // 183 from the hash.
      const uint8_t level = static_cast<uint8_t>(edge < 2 ? 40 : edge < 5 ? 180 + 10 * edge : 120 + (h & 63));
      // The second byte wraps modulo 256: level 200 in row 7 gives 200 + 56 = 256, stored as 0.
      // That only adds contrast between rows.
      row.insert(row.end(), {level, static_cast<uint8_t>(level + 8 * y), static_cast<uint8_t>(h >> 8), alpha});
    }
    spec.rows.push_back(row);
  }
  const std::string path = folder.Path("button.png");
  testsupport::WriteBytes(path, testsupport::EncodePng(spec));
  ZBitmap picture;
  picture.LoadPNGFile(testsupport::PathText(path));
  return picture;
}

// One part drawn by the slot the fill names.
void PartByHand(ZDrawer& drawer, int fill, ZRect dst, const ZBitmap& bitmap, ZRect src) {
  // Alpha and draw mode must match those passed to PaintBitmapLayout in the pixel test below, or
  // the two pictures differ for reasons unrelated to the layout.
  const uint8_t alpha = 200;
  switch (fill) {
    case 0: drawer.StretchBlt(dst, &bitmap, src, alpha, kDrawAlphaBlend); break;
    case 1: drawer.StretchBltV(dst, &bitmap, src, alpha, kDrawAlphaBlend); break;
    case 2: drawer.StretchBltH(dst, &bitmap, src, alpha, kDrawAlphaBlend); break;
    case 3: drawer.PatBlt(dst, &bitmap, src, alpha, kDrawAlphaBlend); break;
    default: break;
  }
}

// Runs 2 geometries times 5 x 5 x 5 fills, 250 pictures in all. The rectangles are written out as
// literals, not computed, so a mistake in the layout arithmetic cannot repeat itself in the
// expected picture.
TEST(ZBitmapLayoutTest, PixelsEqualTheNineSlotCallsMadeByHandInEveryFillCombination) {
  testsupport::TempFolder folder;
  const ZBitmap picture = LoadStylePicture(folder);
  ASSERT_EQ(picture.Width(), 32);
  ZBitmap background(100, 60);
  testsupport::FillPatterned(background, 5, true);

  // The nine parts of (3, 4, 90, 50) from corners (8, 6): copied at scale
  // 1, stretched to 4 x 3 at scale 0.5. Order: top, bottom, the corners
  // top-left, bottom-left, top-right, bottom-right, left, right, centre.
  struct Geometry {
    double scale;
    ZRect parts[9];
    ZRect sources[9];
  };
  // Corners of 8 x 6 cut the 32 x 32 picture into columns 0-7, 8-23 and 24-31 and rows 0-5, 6-25
  // and 26-31. The scale changes the destination parts only, so both geometries share these
  // rectangles.
  const ZRect sources[9] = {{8, 0, 23, 5},  {8, 26, 23, 31},  {0, 0, 7, 5},   {0, 26, 7, 31}, {24, 0, 31, 5},
                            {24, 26, 31, 31}, {0, 6, 7, 25}, {24, 6, 31, 25}, {8, 6, 23, 25}};
  const Geometry geometries[] = {
      {1.0,
       {{11, 4, 82, 9}, {11, 45, 82, 50}, {3, 4, 10, 9}, {3, 45, 10, 50}, {83, 4, 90, 9}, {83, 45, 90, 50},
        {3, 10, 10, 44}, {83, 10, 90, 44}, {11, 10, 82, 44}},
       {}},
      {0.5,
       {{7, 4, 86, 6}, {7, 48, 86, 50}, {3, 4, 6, 6}, {3, 48, 6, 50}, {87, 4, 90, 6}, {87, 48, 90, 50},
        {3, 7, 6, 47}, {87, 7, 90, 47}, {7, 7, 86, 47}},
       {}},
  };
  // Fills 0 to 3 are the four slots; 4 stands for a part that is not drawn, where the background
  // must survive.
  for (const Geometry& geometry : geometries)
    for (int centre = 0; centre < 5; ++centre)
      for (int topBottom = 0; topBottom < 5; ++topBottom)
        for (int leftRight = 0; leftRight < 5; ++leftRight) {
          SCOPED_TRACE(testing::Message() << "scale " << geometry.scale << " fills " << centre << topBottom
                                          << leftRight);
          // Both targets start as fresh copies of one background for every combination, because
          // blending at alpha 200 makes the result depend on the pixels underneath.
          ZBitmap painted(background), byHand(background);
          ZDrawerToZBitmap paintedDrawer(&painted), handDrawer(&byHand);
          const double g = paintedDrawer.PaintBitmapLayout(ZRect{3, 4, 90, 50}, &picture, ZRect{0, 0, 31, 31},
                                                           ZPoint{8, 6}, Fill(centre), Fill(topBottom),
                                                           Fill(leftRight), 200, kDrawAlphaBlend, geometry.scale);
          ASSERT_EQ(g, geometry.scale);
          const ZRect* p = geometry.parts;
          PartByHand(handDrawer, topBottom, p[0], picture, sources[0]);
          PartByHand(handDrawer, topBottom, p[1], picture, sources[1]);
          for (int i = 2; i < 6; ++i) {
            // Scale 1 copies the corners pixel for pixel; at 0.5 an 8 x 6 corner has to be
            // stretched into 4 x 3.
            if (geometry.scale == 1.0)
              handDrawer.BitBlt(p[i], &picture, ZPoint{sources[i].left, sources[i].top}, 200, kDrawAlphaBlend);
            else
              handDrawer.StretchBlt(p[i], &picture, sources[i], 200, kDrawAlphaBlend);
          }
          PartByHand(handDrawer, leftRight, p[6], picture, sources[6]);
          PartByHand(handDrawer, leftRight, p[7], picture, sources[7]);
          PartByHand(handDrawer, centre, p[8], picture, sources[8]);
          ASSERT_TRUE(testsupport::SamePixels(painted, byHand));
        }
}

// The left edge is the centre minus half the size, cut to a whole number, and the right edge is
// left + size - 1: centre 10 with width 5 gives 8 to 12. For centre INT32_MAX and width 4 the left
// edge is 2147483645 and the right edge would be 2147483648, so it stops at INT32_MAX.
TEST(ZBitmapLayoutTest, StretchBitmapCenteredPlacesTheWholeBitmapAroundThePoint) {
  ZBitmap bitmap(7, 3);
  struct Case {
    ZPoint centre, size;
    const char* call;
  };
  const Case cases[] = {
      {{10, 10}, {5, 4}, "StretchBlt (8,8,12,11) bmp (0,0,6,2) a90 m1"},
      {{-3, -3}, {5, 4}, "StretchBlt (-5,-5,-1,-2) bmp (0,0,6,2) a90 m1"},
      {{INT32_MAX, 0}, {4, 2}, "StretchBlt (2147483645,-1,2147483647,0) bmp (0,0,6,2) a90 m1"},
  };
  for (const Case& c : cases) {
    Recorder drawer(bitmap);
    drawer.StretchBitmapCentered(c.centre, &bitmap, c.size, 90, kDrawAlphaBlend);
    EXPECT_EQ(drawer.log, (Lines{c.call}));
  }
}

// The picture is scaled to the rectangle's width with its proportions kept, and keptRows counts
// source rows at its bottom. With 2 kept, the upper 8 rows become 16 (0 to 15) and the last 2
// stretch over rows 16 to 59. With 0 kept, the colour fills what is left below row 19.
TEST(ZBitmapLayoutTest, FitWidthStretchesKeptRowsOrFillsTheRest) {
  ZBitmap bitmap(20, 10);  // 40 wide: 20 rows high
  struct Case {
    const char* name;
    ZRect rect;
    int32_t keptRows;
    ZColor colour;
    Lines calls;
  };
  // The fade works out as 129 * 200 = 25800, and 25800 >> 8 = 100 = 0x64. The upper stretch is not
  // cut to the rectangle: it runs to row 15 even where the rectangle ends at row 9, and then no
  // second call follows. 50 kept rows are limited to the picture's 10, so the upper stretch is
  // logged with bottom -1 and the second one takes the whole picture.
  const Case cases[] = {
      {"rest filled at ((0x80 + 1) * 200) >> 8",
       {0, 0, 39, 59},
       0,
       ZColor(0x80112233u),
       {"StretchBlt (0,0,39,19) bmp (0,0,19,9) a200 m12", "FillRectangle (0,20,39,59) #64112233 m12"}},
      {"no fill for a colour of alpha 0", {0, 0, 39, 59}, 0, ZColor(0x00112233u),
       {"StretchBlt (0,0,39,19) bmp (0,0,19,9) a200 m12"}},
      {"two kept rows stretched over the rest",
       {0, 0, 39, 59},
       2,
       ZColor(0x80112233u),
       {"StretchBlt (0,0,39,15) bmp (0,0,19,7) a200 m12", "StretchBlt (0,16,39,59) bmp (0,8,19,9) a200 m12"}},
      {"the picture fills the rectangle", {0, 0, 39, 9}, 2, ZColor(0x80112233u),
       {"StretchBlt (0,0,39,15) bmp (0,0,19,7) a200 m12"}},
      {"more kept rows than the picture has: all of it over the rectangle",
       {0, 0, 39, 59},
       50,
       ZColor(0x80112233u),
       {"StretchBlt (0,0,39,-1) bmp (0,0,19,-1) a200 m12", "StretchBlt (0,0,39,59) bmp (0,0,19,9) a200 m12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder drawer(bitmap);
    drawer.PaintBitmapFitWidth(c.rect, &bitmap, c.keptRows, c.colour, 200, kDrawCopy);
    EXPECT_EQ(drawer.log, c.calls);
  }
}

// What a pixel shows: 'b' blue or 'r' red (the picture's two colours after
// bilinear sampling at alpha about 200), 'f' the faded fill colour, '?'
// anything else.
char Shows(uint32_t p) {
  if (p == 0x64112233u) return 'f';
  const uint32_t a = p >> 24, r = (p >> 16) & 0xFFu, g = (p >> 8) & 0xFFu, b = p & 0xFFu;
  // An opaque source at draw alpha 200 gives (256 * 200) >> 8 = 200, and the small losses of
  // bilinear weights lower that slightly. The green limit and the alpha range also turn an
  // untouched background pixel into '?'.
  if (a < 196 || a > 200 || g > 4) return '?';
  if (b > 250 && r < 5) return 'b';
  if (r > 250 && b < 5) return 'r';
  return '?';
}

TEST(ZBitmapLayoutTest, FitWidthPixels) {
  // A blue picture whose last two rows are red.
  ZBitmap picture(20, 10);
  picture.Fill(ZColor(0xFF0000FFu));
  for (int32_t x = 0; x < 20; ++x) picture.SetPixel(x, 8, 0xFFFF0000u), picture.SetPixel(x, 9, 0xFFFF0000u);
  for (int32_t kept : {2, 0}) {
    SCOPED_TRACE(kept);
    ZBitmap target(40, 60);
    // Opaque green matches none of the letters the test expects, so a pixel the painter misses
    // fails the comparison.
    target.Fill(ZColor(0xFF00FF00u));
    ZDrawerToZBitmap drawer(&target);
    drawer.PaintBitmapFitWidth(ZRect{0, 0, 39, 59}, &picture, kept, ZColor(0x80112233u), 200, kDrawCopy);
    for (int32_t y = 0; y < 60; ++y) {
      // With kept rows the red rows fill rows 16 to 59; without, the whole
      // picture takes rows 0 to 19 (blue to row 15, blended, then red) and
      // the faded colour the rest.
      const char expected = kept > 0 ? (y < 16 ? 'b' : 'r') : y < 15 ? 'b' : y >= 20 ? 'f' : y > 16 ? 'r' : 0;
      // Skips rows 15 and 16 when no rows are kept, where blue and red are mixed. With 2 kept rows
      // nothing is skipped: the two stretches read separate source rows, so the colour must change
      // sharply between rows 15 and 16.
      if (expected == 0) continue;
      for (int32_t x = 0; x < 40; ++x)
        ASSERT_EQ(Shows(target.Pixel(x, y)), expected) << x << "," << y << " " << std::hex << target.Pixel(x, y);
    }
  }
}

}  // namespace ZBitmapLayoutTest
