/*
 * Exercises ZBitmap's rules through small bitmaps whose results can be worked out by hand: sizing,
 * clipping, filling, turning, palettes, copying and ownership. Each test builds its own bitmaps,
 * so the order of tests does not matter. Rectangles include their right and bottom edges, so a 3 x
 * 2 bitmap spans (0, 0, 2, 1). A bitmap built with a size starts marked as changed, so a test that
 * watches the mark clears it just before the call it checks. The clipping calls narrow the
 * caller's rectangle in place, and the tests check that result along with the pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDeviceContext.h"
#include "graphics/ZOpenGLTexture.h"
#include "tests/support/ZTestImage.h"

namespace bitmap_test {

namespace {

// With inclusive edges the width is right - left + 1, so -1 - 0 + 1 = 0 makes this rectangle
// empty.
const ZRect kEmptyClip{0, 0, -1, -1};

TEST(ZBitmapTest, NewBitmapIsOpaqueWhiteWithTheWholeClipAndTheHeaderAsConstructed) {
  ZBitmap bitmap(3, 2);
  // A fatal assertion, because the loop below reads six pixels and must not run on a bitmap of
  // another size.
  ASSERT_EQ(bitmap.Width(), 3);
  ASSERT_EQ(bitmap.Height(), 2);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(bitmap.Pixels()[i], 0xFFFFFFFFu) << i;
  EXPECT_EQ(bitmap.GetClip(), (ZRect{0, 0, 2, 1}));
  EXPECT_TRUE(bitmap.IsChanged());
  // The mask looks at bits 1 and 2 only; the other flag bits are not checked here.
  EXPECT_EQ(bitmap.Flags() & 0x06, 0x04);  // bit 1 clear, bit 2 set
  EXPECT_EQ(bitmap.FlagByte(), 1);
  EXPECT_EQ(bitmap.Reserved(), 0u);

  // Without a size there is no storage, the changed mark starts clear and every extension slot
  // carries the tag -1.
  const ZBitmap empty;
  EXPECT_EQ(empty.Pixels(), nullptr);
  EXPECT_EQ(empty.GetClip(), kEmptyClip);
  EXPECT_FALSE(empty.IsChanged());
  for (int32_t slot = 0; slot < ZBitmapBase::kExtensionSlots; ++slot) EXPECT_EQ(empty.ExtensionTag(slot), -1);
}

TEST(ZBitmapTest, SizesBelowOneLeaveItEmptyWithTheChangedMarkUntouched) {
  struct Case {
    int32_t width, height;
  };
  // One side below 1 is enough to empty the bitmap, even when the other side is valid.
  for (const Case c : {Case{0, 5}, Case{-1, 3}, Case{4, 0}, Case{3, -7}}) {
    for (const bool marked : {false, true}) {
      ZBitmap bitmap(4, 4);
      // The constructor leaves the mark set, so only the unmarked round has to change it.
      if (!marked) bitmap.ClearChanged();
      bitmap.SetSize(c.width, c.height);
      EXPECT_TRUE(bitmap.IsEmpty());
      EXPECT_EQ(bitmap.Width(), 0);
      EXPECT_EQ(bitmap.Pixels(), nullptr);
      EXPECT_EQ(bitmap.GetClip(), kEmptyClip);
      EXPECT_EQ(bitmap.IsChanged(), marked) << c.width << " x " << c.height;
    }
  }
}

TEST(ZBitmapTest, SetSizeAtTheCurrentSizeKeepsThePixelsAndMarks) {
  ZBitmap bitmap(5, 4);
  testsupport::FillPatterned(bitmap, 1, false);
  const ZBitmap before(bitmap);
  // Holding the address shows that the same storage stays in place, which equal pixels alone would
  // not prove.
  const uint32_t* pixels = bitmap.Pixels();
  // Cleared first, so that the mark found at the end can only come from SetSize, which sets it
  // even when the size stays the same.
  bitmap.ClearChanged();
  bitmap.SetSize(5, 4);
  EXPECT_EQ(bitmap.Pixels(), pixels);
  EXPECT_TRUE(testsupport::SamePixels(bitmap, before));
  EXPECT_TRUE(bitmap.IsChanged());
}

TEST(ZBitmapTest, ClipBlitAdjustsTheDestinationAndTheSourcePosition) {
  struct Case {
    ZRect destination;
    int32_t sourceX, sourceY;
    ZRect expected;
    int32_t expectedX, expectedY;
    bool nothingLeft;
  };
  // Against the clip (0, 0, 99, 99) of a 100 x 100 bitmap and a 10 x 10 source.
  const Case cases[] = {
      {{-5, 0, 9, 9}, 0, 0, {0, 0, 4, 9}, 5, 0, false},     // left of the clip
      {{0, 0, 9, 9}, -3, 0, {3, 0, 9, 9}, 0, 0, false},     // negative source x
      {{0, -2, 9, 9}, 0, -1, {0, 0, 9, 8}, 0, 1, false},  // the clip's top, then the source's bottom
      {{95, 95, 120, 120}, 0, 0, {95, 95, 99, 99}, 0, 0, false},  // right and bottom of the clip
      {{10, 10, 40, 40}, 4, 6, {10, 10, 15, 13}, 4, 6, false},     // the source's right and bottom
      {{10, 10, 40, 40}, 12, 0, {10, 10, 7, 19}, 12, 0, true},     // beyond the source
      {{5, 5, 4, 9}, 0, 0, {5, 5, 4, 9}, 0, 0, true},              // empty destination, untouched
  };
  const ZBitmap bitmap(100, 100);
  const ZBitmap source(10, 10);
  for (const Case& c : cases) {
    // ClipBlit rewrites the rectangle and both source coordinates through references, so each case
    // works on copies.
    ZRect d = c.destination;
    int32_t x = c.sourceX;
    int32_t y = c.sourceY;
    // True means there is nothing to draw. In the third case the clip cuts two rows, moving top
    // from -2 to 0 and source y from -1 to 1; source rows 1 to 9 remain, so bottom becomes 8. In
    // the sixth, 10 - 12 = -2 columns remain, so right becomes 10 - 2 - 1 = 7: the rectangle comes
    // back inverted, and a caller must heed the result.
    EXPECT_EQ(bitmap.ClipBlit(d, source, x, y), c.nothingLeft);
    EXPECT_EQ(d, c.expected) << c.destination.left << "," << c.destination.top;
    EXPECT_EQ(x, c.expectedX);
    EXPECT_EQ(y, c.expectedY);
  }
}

TEST(ZBitmapTest, TheClipStaysInsideTheBitmapAndReachesTheSystemBitmapAsPassed) {
  ZBitmap bitmap(100, 50);
  bitmap.SetClipRect({-10, -10, 1000, 1000});
  EXPECT_EQ(bitmap.GetClip(), (ZRect{0, 0, 99, 49}));

  ZBitmap system;
  system.SetSizeSystem(20, 10);
  system.SetClipRect({-3, 2, 40, 8});
  EXPECT_EQ(system.GetClip(), (ZRect{0, 2, 19, 8}));
  ASSERT_NE(system.SystemBitmap(), nullptr);
  // The system bitmap receives the rectangle before clamping, so its clip may reach outside the
  // bitmap while GetClip does not.
  EXPECT_EQ(system.SystemBitmap()->clip, (ZRect{-3, 2, 40, 8}));
}

TEST(ZBitmapTest, FillRectAndCopyRectWriteOnlyTheClippedPart) {
  ZBitmap bitmap(8, 6);
  bitmap.Fill(ZColor(0xFF000000u));
  bitmap.SetClipRect({2, 1, 5, 4});
  bitmap.ClearChanged();

  // Its left edge, 6, lies past the clip's right edge, 5, so nothing is written and the mark must
  // stay clear.
  ZRect outside{6, 0, 7, 5};
  const ZColor red(0xFFFF0000u);
  bitmap.FillRect(outside, &red);
  EXPECT_FALSE(bitmap.IsChanged());

  ZRect rect{0, 0, 3, 2};
  bitmap.FillRect(rect, &red);
  EXPECT_EQ(rect, (ZRect{2, 1, 3, 2}));
  EXPECT_TRUE(bitmap.IsChanged());

  ZBitmap source(4, 4);
  testsupport::FillPatterned(source, 7, false);
  // The clip cuts only the right and bottom here, so the source position stays (1, 0), and target
  // pixel (4, 3) takes source pixel (1, 0).
  ZRect copy{4, 3, 9, 9};
  int32_t sx = 1;
  int32_t sy = 0;
  bitmap.CopyRect(copy, source, sx, sy);
  EXPECT_EQ(copy, (ZRect{4, 3, 5, 4}));
  // Visits the whole bitmap, so a write outside the two clipped rectangles would show too.
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      uint32_t expected = 0xFF000000u;
      if (x >= 2 && x <= 3 && y >= 1 && y <= 2) expected = red.Word();
      if (x >= 4 && x <= 5 && y >= 3 && y <= 4) expected = source.Pixel(x - 4 + 1, y - 3);
      EXPECT_EQ(bitmap.Pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST(ZBitmapTest, Rotate90TurnsClockwiseInBothModes) {
  ZBitmap bitmap(3, 2);
  testsupport::FillPatterned(bitmap, 3, false);
  // The rotation replaces the pixels in place, so the comparison needs a copy taken beforehand.
  const ZBitmap old(bitmap);
  bitmap.ClearChanged();
  bitmap.Rotate90();
  ASSERT_EQ(bitmap.Width(), 2);
  ASSERT_EQ(bitmap.Height(), 3);
  EXPECT_EQ(bitmap.GetClip(), (ZRect{0, 0, 1, 2}));
  EXPECT_TRUE(bitmap.IsChanged());
  EXPECT_EQ(bitmap.Pixel(1, 0), old.Pixel(0, 0));  // the old top-left at the top right
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(bitmap.Pixel(x, y), old.Pixel(y, 1 - x));

  ZBitmap palette;
  palette.SetSizePalette(3, 2);
  // 65793 is 0x010101, which repeats i in the three colour bytes; entry 200 becomes 0xFFC8C8C8.
  for (int32_t i = 0; i < 256; ++i) palette.Palette()[i] = 0xFF000000u | static_cast<uint32_t>(i * 65793);
  for (int32_t i = 0; i < 6; ++i) palette.Indices()[i] = static_cast<uint8_t>(10 + i);
  palette.Rotate90();
  ASSERT_TRUE(palette.IsPaletteMode());
  ASSERT_EQ(palette.Width(), 2);
  EXPECT_EQ(palette.Palette()[200], 0xFF000000u | 200u * 65793u);
  // Old rows (10 11 12) and (13 14 15) turned: (13 10), (14 11), (15 12).
  const uint8_t expected[6] = {13, 10, 14, 11, 15, 12};
  EXPECT_EQ(std::memcmp(palette.Indices(), expected, 6), 0);
}

TEST(ZBitmapTest, FlipVerticalOfAnOddHeightKeepsTheMiddleRow) {
  // With five rows, row y trades places with row 4 - y, so row 2 maps to itself.
  ZBitmap bitmap(4, 5);
  testsupport::FillPatterned(bitmap, 9, false);
  const ZBitmap old(bitmap);
  bitmap.FlipVertical();
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(bitmap.Pixel(x, y), old.Pixel(x, 4 - y));

  ZBitmap palette;
  palette.SetSizePalette(2, 3);
  for (int32_t i = 0; i < 6; ++i) palette.Indices()[i] = static_cast<uint8_t>(i);
  palette.FlipVertical();
  const uint8_t expected[6] = {4, 5, 2, 3, 0, 1};
  EXPECT_EQ(std::memcmp(palette.Indices(), expected, 6), 0);
}

TEST(ZBitmapTest, PaletteModeFillAndAlphaChangeTheEntriesOnly) {
  ZBitmap bitmap;
  bitmap.SetSizePalette(5, 3);
  ASSERT_TRUE(bitmap.HasInlineIndices());
  for (int32_t i = 0; i < 15; ++i) bitmap.Indices()[i] = static_cast<uint8_t>(i * 17);
  // In palette mode Fill overwrites the 256 entries, and SetAlpha then replaces only their top
  // byte, 0x80 by 0x40. The indices must survive both.
  bitmap.Fill(ZColor(0x80123456u));
  bitmap.SetAlpha(0x40);
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(bitmap.Palette()[i], 0x40123456u);
  for (int32_t i = 0; i < 15; ++i) EXPECT_EQ(bitmap.Indices()[i], i * 17);

  // Each index is replaced by its entry's colour; all entries are equal by now, so every pixel
  // must come out the same.
  bitmap.ResolvePalette();
  ASSERT_FALSE(bitmap.IsPaletteMode());
  EXPECT_EQ(bitmap.Width(), 5);
  for (int32_t i = 0; i < 15; ++i) EXPECT_EQ(bitmap.Pixels()[i], 0x40123456u);
}

TEST(ZBitmapTest, FillTransparentColorsSpreadsTheOpaqueColourAndKeepsAlpha) {
  struct Case {
    uint32_t opaque;
    uint32_t spread;
  };
  // Pure red would be the marker: it spreads as red 254.
  for (const Case c : {Case{0xFF336699u, 0x00336699u}, Case{0xFFFF0000u, 0x00FE0000u}}) {
    ZBitmap bitmap(9, 9);
    bitmap.Fill(ZColor(0x00000000u));
    // The corners lie four steps from this pixel, so the colour has to travel beyond its direct
    // neighbours.
    bitmap.SetPixel(4, 4, c.opaque);
    bitmap.ClearChanged();
    bitmap.FillTransparentColors();
    // The call rewrites colours without setting the changed mark.
    EXPECT_FALSE(bitmap.IsChanged());
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t x = 0; x < 9; ++x)
        EXPECT_EQ(bitmap.Pixel(x, y), x == 4 && y == 4 ? c.opaque : c.spread) << x << "," << y;
  }

  // The most opaque neighbour wins; pixels that nothing reaches keep the
  // marker colour; partly transparent pixels are left alone.
  ZBitmap mixed(3, 1);
  mixed.SetPixel(0, 0, 0x40112233u);
  // Its own colour is discarded: the neighbour of alpha 0x80 beats the one of 0x40, and the
  // pixel's alpha stays 0.
  mixed.SetPixel(1, 0, 0x00ABCDEFu);
  mixed.SetPixel(2, 0, 0x80445566u);
  mixed.FillTransparentColors();
  EXPECT_EQ(mixed.Pixel(0, 0), 0x40112233u);
  EXPECT_EQ(mixed.Pixel(1, 0), 0x00445566u);
  ZBitmap alone(2, 2);
  alone.Fill(ZColor(0x00123456u));
  alone.FillTransparentColors();
  EXPECT_EQ(alone.Pixel(1, 1), 0x00FF0000u);
}

TEST(ZBitmapTest, APaletteCopyOfSystemIndicesHoldsItsOwnIndices) {
  ZColor palette[256];
  for (int32_t i = 0; i < 256; ++i) palette[i] = ZColor(0xFF000000u | static_cast<uint32_t>(i) << 8);
  // Allocated on the heap so that it can be destroyed while the copy lives on.
  auto* source = new ZBitmap;
  source->SetSizePaletteSystem(3, 2, palette);
  ASSERT_NE(source->SystemBitmap(), nullptr);
  ASSERT_FALSE(source->HasInlineIndices());
  for (int32_t i = 0; i < 6; ++i) source->Indices()[i] = static_cast<uint8_t>(100 + i);

  ZBitmap copy(*source);
  delete source;  // the section and its indices go; the copy must not read them
  EXPECT_TRUE(copy.IsPaletteMode());
  EXPECT_TRUE(copy.HasInlineIndices());
  EXPECT_EQ(copy.SystemBitmap(), nullptr);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(copy.Indices()[i], 100 + i);
  EXPECT_EQ(copy.Palette()[7], 0xFF000700u);
}

TEST(ZBitmapTest, CopiesShareNoStorage) {
  ZBitmap original(4, 3);
  testsupport::FillPatterned(original, 5, false);
  ZBitmap copy;
  copy = original;
  EXPECT_NE(copy.Pixels(), original.Pixels());
  EXPECT_TRUE(testsupport::SamePixels(copy, original));
  original.Fill(ZColor(0u));
  // Relies on the pattern giving pixel (0, 0) a value other than zero; otherwise shared storage
  // would be noticed only by the address check.
  EXPECT_NE(copy.Pixel(0, 0), 0u);
  const ZBitmap& same = copy;
  // An assignment that released its storage before reading the source would lose the picture here.
  copy = same;  // assigning itself keeps it
  EXPECT_EQ(copy.Width(), 4);
}

// Counts its deletions, to show what the header owns.
class CountedTexture : public ZOpenGLTexture, public ZBitmapExtension {
 public:
  explicit CountedTexture(int32_t* deletions) : deletions_(deletions) {}
  ~CountedTexture() override { ++*deletions_; }

 private:
  // Not owned; the counter must outlive the object, whose destructor writes to it.
  int32_t* deletions_;
};

TEST(ZBitmapTest, OwnedSlotsAndTheTextureAreDeletedAndBorrowedOnesAreNot) {
  // Declared before the borrowed texture, so it is destroyed after it and that last destructor
  // still has a counter to write to.
  int32_t deletions = 0;
  CountedTexture borrowed(&deletions);
  {
    ZBitmap bitmap(2, 2);
    bitmap.SetTexture(new CountedTexture(&deletions));
    bitmap.SetExtension(0, 42, ZBitmapBase::kOwned, new CountedTexture(&deletions));
    bitmap.SetExtension(1, 43, 1, &borrowed);
    // Free deletes the texture but leaves the extension slots alone; the owned one goes only with
    // the bitmap itself.
    bitmap.Free();  // the texture goes with the storage
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(bitmap.Texture(), nullptr);
    EXPECT_EQ(bitmap.ExtensionTag(0), 42);
  }
  // One for the texture and one for slot 0. Deleting the borrowed object, which lives on the
  // stack, would have made it three.
  EXPECT_EQ(deletions, 2);
}

}  // namespace

}  // namespace bitmap_test
