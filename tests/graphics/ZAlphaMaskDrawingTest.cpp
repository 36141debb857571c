// AlphaMask on the software drawer: a colour through a coverage mask, held
// pixel by pixel to a restatement of the mapping (which mask byte each
// destination pixel takes) with the draw-mode model over random cases in
// every mode, then the hand-computed pixels and placement rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZBlitCases.h"
#include "tests/support/ZDrawModeModel.h"
#include "tests/support/ZTestImage.h"

namespace ZAlphaMaskDrawingTest {

uint32_t MaskModel(const ZBitmap& before, const ZRect& clip, const ZAlphaMask& mask, const testsupport::BlitCase& c,
                   ZColor colour, int32_t mode, int32_t x, int32_t y) {
  const uint32_t d = before.Pixel(x, y);
  if (!c.dst.Contains(x, y) || !clip.Contains(x, y)) return d;
  const int32_t mx = c.sourcePos.x + x - c.dst.left;
  const int32_t my = c.sourcePos.y + y - c.dst.top;
  if (mx < 0 || my < 0 || mx >= mask.Width() || my >= mask.Height()) return d;
  const uint32_t a = ZDrawModeModel::Opacity(colour.Alpha(), mask.Value(mx, my));
  if (mode == kDrawCopy) return a << 24 | (colour.Word() & 0x00FFFFFFu);
  return ZDrawModeModel::Pixel(mode, d, colour.Word(), a);
}

TEST(ZAlphaMaskDrawingTest, EveryModeEqualsTheModelOnRandomCases) {
  testsupport::BlitCaseMaker maker(72003);
  using M = testsupport::BlitCaseMaker;
  ZBitmap before(M::kTargetWidth, M::kTargetHeight);
  testsupport::FillWithEveryAlpha(before, 21);
  for (int32_t index = 0; index < 500; ++index) {
    const testsupport::BlitCase c = maker.Next();
    ZAlphaMask mask;
    mask.SetSize(c.sourceWidth, c.sourceHeight);
    testsupport::FillWithEveryCoverage(mask, 300 + static_cast<uint32_t>(index));
    // The case's alpha as the colour's, the colour bytes hashed.
    const ZColor colour(uint32_t{c.alpha} << 24 | (testsupport::ImageHash(7, 7, index) & 0x00FFFFFFu));
    for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
      ZBitmap target(before);
      target.SetClipRect(c.clip);
      target.ClearChanged();
      const ZRect clip = target.GetClip();
      ZDrawerToZBitmap drawer(&target);
      drawer.AlphaMask(c.dst, &mask, c.sourcePos, colour, static_cast<ZDrawMode>(mode));
      int64_t wrong = 0;
      for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t x = 0; x < target.Width(); ++x)
          wrong += target.Pixel(x, y) != MaskModel(before, clip, mask, c, colour, mode, x, y);
      ASSERT_EQ(wrong, 0) << "case " << index << " " << kDrawModeNames[mode] << " dst " << c.dst.left << ","
                          << c.dst.top << "," << c.dst.right << "," << c.dst.bottom << " pos " << c.sourcePos.x << ","
                          << c.sourcePos.y << " colour " << std::hex << colour.Word();
      ASSERT_FALSE(target.IsChanged());
    }
  }
}

// AlphaBlend of every colour byte over every target byte at every
// coverage: a 256 x 256 target whose column x holds x in its three colour
// bytes (and its alpha hashed), through a mask whose row y covers y, in an
// opaque colour (so the opacity is the coverage) whose three bytes walk 0
// to 255 three a drawing. A row's groups of four hold one opacity (mixed
// ones are the random cases'); the transparent row's are left unread.
TEST(ZAlphaMaskDrawingTest, AlphaBlendMixesEveryByteAtEveryCoverageAsTheModelDoes) {
  constexpr int32_t kSide = 256;
  ZAlphaMask mask;
  mask.SetSize(kSide, kSide);
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) mask.Coverage()[x + y * kSide] = static_cast<uint8_t>(y);
  ZBitmap before(kSide, kSide);
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x)
      before.SetPixel(x, y,
                      (testsupport::ImageHash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 25) & 0xFF000000u) |
                          static_cast<uint32_t>(x) * 0x010101u);
  for (uint32_t first = 0; first < 256; first += 3) {
    const uint32_t colour =
        0xFF000000u | (first + 2) % 256 << 16 | (first + 1) % 256 << 8 | first;  // blue first, then green, red
    ZBitmap target(before);
    ZDrawerToZBitmap(&target).AlphaMask(ZRect{0, 0, kSide - 1, kSide - 1}, &mask, ZPoint{0, 0}, ZColor(colour),
                                        kDrawAlphaBlend);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        ASSERT_EQ(target.Pixel(x, y), ZDrawModeModel::Pixel(kDrawAlphaBlend, before.Pixel(x, y), colour, static_cast<uint32_t>(y)))
            << std::hex << "colour " << colour << std::dec << " at " << x << "," << y;
  }
}

// The 3 x 2 mask (0, 128, 255 / 255, 255, 255) at (10, 10, 12, 11).
void MakeThreeByTwo(ZAlphaMask& mask) {
  mask.SetSize(3, 2);
  const uint8_t bytes[6] = {0, 128, 255, 255, 255, 255};
  for (int32_t i = 0; i < 6; ++i) mask.Coverage()[i] = bytes[i];
}

TEST(ZAlphaMaskDrawingTest, OpaqueBlueOverWhiteGivesTheHandComputedPixels) {
  ZAlphaMask mask;
  MakeThreeByTwo(mask);
  ZBitmap target(16, 16);  // opaque white
  ZDrawerToZBitmap(&target).AlphaMask(ZRect{10, 10, 12, 11}, &mask, ZPoint{0, 0}, ZColor(0xFF0000FFu), kDrawAlphaBlend);
  EXPECT_EQ(target.Pixel(10, 10), 0xFFFFFFFFu);
  // A = 128: G and R (255 * 127 + 0 * 128) >> 8 = 126, B 254.
  EXPECT_EQ(target.Pixel(11, 10), 0xFF7E7EFEu);
  EXPECT_EQ(target.Pixel(12, 10), 0xFF0000FFu);
  for (int32_t x = 10; x <= 12; ++x) EXPECT_EQ(target.Pixel(x, 11), 0xFF0000FFu);
  EXPECT_EQ(target.Pixel(13, 11), 0xFFFFFFFFu);
  EXPECT_EQ(target.Pixel(10, 12), 0xFFFFFFFFu);

  // Colour alpha 0x80: A = (129 * 255) >> 8 = 128 at full coverage, so no
  // pixel becomes pure blue.
  ZBitmap half(16, 16);
  ZDrawerToZBitmap(&half).AlphaMask(ZRect{10, 10, 12, 11}, &mask, ZPoint{0, 0}, ZColor(0x800000FFu), kDrawAlphaBlend);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) EXPECT_NE(half.Pixel(x, y), 0xFF0000FFu) << x << "," << y;
  EXPECT_EQ(half.Pixel(12, 11), 0xFF7E7EFEu);
}

TEST(ZAlphaMaskDrawingTest, CopyMakesTheScaledCoverageTheTargetsAlpha) {
  ZAlphaMask mask;
  MakeThreeByTwo(mask);
  for (uint32_t colour : {0xFF336699u, 0x80336699u, 0x00FFFFFFu}) {
    ZBitmap target(16, 16);
    testsupport::FillWithEveryAlpha(target, 22);
    ZDrawerToZBitmap(&target).AlphaMask(ZRect{10, 10, 12, 11}, &mask, ZPoint{0, 0}, ZColor(colour), kDrawCopy);
    for (int32_t y = 10; y <= 11; ++y)
      for (int32_t x = 10; x <= 12; ++x) {
        const uint32_t a = ((colour >> 24) + 1) * mask.Value(x - 10, y - 10) >> 8;
        ASSERT_EQ(target.Pixel(x, y), a << 24 | (colour & 0x00FFFFFFu)) << std::hex << colour;
      }
    // Alpha 0 writes alpha 0 even at full coverage ((1 * 255) >> 8 = 0).
    if (colour >> 24 == 0) {
      EXPECT_EQ(target.Pixel(12, 11), 0x00FFFFFFu);
    }
  }
}

TEST(ZAlphaMaskDrawingTest, ThePictureStaysInPlaceWhateverCutsIt) {
  ZAlphaMask mask;
  mask.SetSize(6, 5);
  testsupport::FillWithEveryCoverage(mask, 23);
  const ZColor colour(0xFF204080u);
  // Where each pixel of a reference drawing came from: the mask pixel
  // (x - 10 - shift, y - 10) for a position (-shift, 0).
  struct Cut {
    const char* what;
    ZRect clip;
    ZPoint pos;
    int32_t firstDrawnX;  // the first column drawn
    int32_t maskXAtFirst;
  };
  const Cut cuts[] = {
      {"negative position moves the destination", {0, 0, 39, 39}, {-2, 0}, 12, 0},
      {"clip cuts three columns", {13, 0, 39, 39}, {0, 0}, 13, 3},
      {"clip cut and a negative position", {11, 0, 39, 39}, {-2, 0}, 12, 0},
  };
  for (const Cut& cut : cuts) {
    ZBitmap target(40, 40);
    target.SetClipRect(cut.clip);
    ZDrawerToZBitmap(&target).AlphaMask(ZRect{10, 10, 20, 20}, &mask, cut.pos, colour, kDrawCopy);
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        const int32_t mx = x - cut.firstDrawnX + cut.maskXAtFirst;
        const bool drawn = x >= cut.firstDrawnX && mx < 6 && y >= 10 && y < 15;
        const uint32_t want = drawn ? (uint32_t{mask.Value(mx, y - 10)} << 24 | 0x204080u) : 0xFFFFFFFFu;
        ASSERT_EQ(target.Pixel(x, y), want) << cut.what << " at " << x << "," << y;
      }
  }
}

TEST(ZAlphaMaskDrawingTest, BadArgumentsDrawNothingAndNothingAllocates) {
  ZAlphaMask mask;
  mask.SetSize(4, 4);
  mask.Fill(200);
  ZAlphaMask empty;
  ZBitmap target(16, 16);
  testsupport::FillWithEveryAlpha(target, 24);
  const ZBitmap before(target);
  ZDrawerToZBitmap drawer(&target);
  ZAllocationScope scope;
  for (int32_t mode = -1; mode <= kDrawModeCount; ++mode) {
    const auto m = static_cast<ZDrawMode>(mode);
    drawer.AlphaMask(ZRect{0, 0, 15, 15}, nullptr, ZPoint{0, 0}, ZColor(0xFF000000u), m);
    drawer.AlphaMask(ZRect{0, 0, 15, 15}, &empty, ZPoint{0, 0}, ZColor(0xFF000000u), m);
    drawer.AlphaMask(ZRect{0, 0, 15, 15}, &mask, ZPoint{4, 0}, ZColor(0xFF000000u), m);  // at the mask's size
    drawer.AlphaMask(ZRect{0, 0, 15, 15}, &mask, ZPoint{0, 9}, ZColor(0xFF000000u), m);
    drawer.AlphaMask(ZRect{5, 0, 4, 15}, &mask, ZPoint{0, 0}, ZColor(0xFF000000u), m);
    if (!IsDrawingMode(mode)) drawer.AlphaMask(ZRect{0, 0, 15, 15}, &mask, ZPoint{0, 0}, ZColor(0xFF000000u), m);
  }
  EXPECT_TRUE(testsupport::SamePixels(target, before));
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode)
    drawer.AlphaMask(ZRect{-1, 2, 12, 14}, &mask, ZPoint{0, 0}, ZColor(0x90102030u), static_cast<ZDrawMode>(mode));
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace ZAlphaMaskDrawingTest
