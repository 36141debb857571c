// The one-to-one, stretched, rotated and sector blits, masks and single
// pixels of the OpenGL drawer, read back from a real window; where the
// software drawer means the same, its pixels are the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <numbers>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/opengl/ZGLEntryPoints.h"
#include "tests/graphics/opengl/ZGLTestWindow.h"
#include "tests/support/ZTestImage.h"

namespace ZDrawerOpenGLBlitTest {

using zgltest::GLCanvas;

constexpr uint32_t kBackground = 0xFF203040u;

// The first pixel where two pictures of one size differ, or "" when none.
std::string FirstDifference(const ZBitmap& a, const ZBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        char text[96];
        std::snprintf(text, sizeof(text), "(%d, %d): %08X against %08X", x, y, a.Pixel(x, y), b.Pixel(x, y));
        return text;
      }
  return "";
}

ZBitmap OpaqueImage(int32_t width, int32_t height, uint32_t seed) {
  ZBitmap bitmap(width, height);
  testsupport::FillPatterned(bitmap, seed, true);
  return bitmap;
}

// The software drawer's picture of one call on the background.
template <typename Draw>
ZBitmap SoftwareReference(int32_t width, int32_t height, Draw&& draw) {
  ZBitmap target(width, height);
  target.Fill(ZColor(kBackground));
  ZDrawerToZBitmap drawer(&target);
  draw(static_cast<ZDrawer&>(drawer));
  target.SetAlpha(255);
  return target;
}

// The OpenGL drawer's picture of the same call.
template <typename Draw>
ZBitmap GLPicture(GLCanvas& canvas, Draw&& draw) {
  canvas.Begin();
  canvas.Drawer().FillRectangle(ZRect{0, 0, 4095, 4095}, ZColor(kBackground), kDrawCopy);
  draw(static_cast<ZDrawer&>(canvas.Drawer()));
  return canvas.Shot();
}

class BlitFixture : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(canvas_.Ready()) << zgltest::Utf8(canvas_.Error()); }
  GLCanvas canvas_{100, 100};
};

// Source points inside, at and past the edges, and negative ones: the
// same pixels as the software drawer, which also draws nothing for a
// source point past the edge.
TEST_F(BlitFixture, BitBltCopiesWhatTheSourceOffers) {
  const ZBitmap source = OpaqueImage(10, 10, 7);
  const ZPoint points[] = {{0, 0}, {4, 0}, {0, 4}, {9, 9}, {10, 0}, {0, 10}, {25, 3}, {-3, -2}};
  for (const ZPoint p : points) {
    const auto draw = [&](ZDrawer& d) { d.BitBlt(ZRect{0, 0, 99, 99}, &source, p, 255, kDrawCopy); };
    const ZBitmap reference = SoftwareReference(100, 100, draw);
    const ZBitmap picture = GLPicture(canvas_, draw);
    EXPECT_EQ(FirstDifference(picture, reference), "") << "source point " << p.x << ", " << p.y;
  }
  // From (4, 0) the copy covers (0, 0, 5, 9).
  const ZBitmap picture = GLPicture(
      canvas_, [&](ZDrawer& d) { d.BitBlt(ZRect{0, 0, 99, 99}, &source, ZPoint{4, 0}, 255, kDrawCopy); });
  EXPECT_EQ(picture.Pixel(5, 9), source.Pixel(9, 9));
  EXPECT_EQ(picture.Pixel(6, 9), kBackground);
  EXPECT_EQ(picture.Pixel(5, 10), kBackground);
}

TEST_F(BlitFixture, AlphaMaskDrawsOnlyInsideTheClipAndTheMask) {
  ZAlphaMask mask;
  mask.SetSize(12, 12);
  mask.Fill(255);
  struct Case {
    ZRect target;
    ZPoint source;
  };
  // Outside the clip, partly inside, and source points at and past the
  // mask's edges.
  const Case cases[] = {{{30, 30, 41, 41}, {0, 0}}, {{0, 0, 9, 9}, {0, 0}},   {{21, 10, 40, 20}, {0, 0}},
                        {{15, 15, 26, 26}, {0, 0}}, {{12, 12, 30, 30}, {5, 7}}, {{12, 12, 30, 30}, {12, 0}},
                        {{12, 12, 30, 30}, {0, 12}}};
  for (const Case& c : cases) {
    const auto draw = [&](ZDrawer& d) {
      d.SetClipRect(ZRect{10, 10, 20, 20});
      d.AlphaMask(c.target, &mask, c.source, ZColor(0xFFFFFFFFu), kDrawAlphaBlend);
    };
    const ZBitmap reference = SoftwareReference(100, 100, draw);
    const ZBitmap picture = GLPicture(canvas_, draw);
    EXPECT_EQ(FirstDifference(picture, reference), "")
        << c.target.left << ", " << c.target.top << " from " << c.source.x << ", " << c.source.y;
  }
}

// A bitmap flagged to stay sharp keeps hard pixel edges when enlarged both
// ways; enlarged one way only it is filtered.
TEST_F(BlitFixture, ScalingHintGivesNearestOnlyWhenEnlargedBothWays) {
  ZBitmap checker(4, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) checker.SetPixel(x, y, (x + y) % 2 != 0 ? 0xFFFFFFFFu : 0xFF000000u);
  checker.SetFlags(static_cast<uint8_t>(checker.Flags() | ZBitmapBase::kTextureFlag));
  const ZBitmap twice = GLPicture(
      canvas_, [&](ZDrawer& d) { d.StretchBlt(ZRect{0, 0, 7, 7}, &checker, checker.Bounds(), 255, kDrawCopy); });
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(twice.Pixel(x, y), checker.Pixel(x / 2, y / 2)) << x << ", " << y;
  const ZBitmap wide = GLPicture(
      canvas_, [&](ZDrawer& d) { d.StretchBlt(ZRect{0, 0, 7, 3}, &checker, checker.Bounds(), 255, kDrawCopy); });
  int grey = 0;
  for (int32_t x = 0; x < 8; ++x) {
    const uint32_t red = (wide.Pixel(x, 1) >> 16) & 0xFF;
    grey += red > 40 && red < 215 ? 1 : 0;
  }
  EXPECT_GT(grey, 0) << "twice the width only must be filtered";
}

TEST_F(BlitFixture, StretchBltArcFromZeroToPiFillsTheLeftHalf) {
  ZBitmap white(32, 32);
  white.Fill(ZColor(0xFFFFFFFFu));
  const ZBitmap half = GLPicture(canvas_, [&](ZDrawer& d) {
    d.StretchBltArc(ZRect{0, 0, 63, 63}, &white, white.Bounds(), 0.0, std::numbers::pi, 255, kDrawCopy);
  });
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x)
      ASSERT_EQ(half.Pixel(x, y), x < 32 ? 0xFFFFFFFFu : kBackground) << x << ", " << y;
  const ZBitmap none = GLPicture(canvas_, [&](ZDrawer& d) {
    d.StretchBltArc(ZRect{0, 0, 63, 63}, &white, white.Bounds(), 1.25, 1.25, 255, kDrawCopy);
  });
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(none.Pixel(x, y), kBackground) << x << ", " << y;
}

TEST_F(BlitFixture, RotatedAtZeroEqualsStretched) {
  const ZBitmap source = OpaqueImage(20, 14, 3);
  const ZRect targets[] = {{3, 5, 52, 40}, {10, 10, 19, 23}, {0, 0, 99, 99}};
  for (const ZRect& t : targets) {
    const ZBitmap rotated = GLPicture(
        canvas_, [&](ZDrawer& d) { d.RotatedBlt(t, &source, ZRect{2, 1, 17, 12}, 0.0f, 255, kDrawAlphaBlend); });
    const ZBitmap stretched = GLPicture(
        canvas_, [&](ZDrawer& d) { d.StretchBlt(t, &source, ZRect{2, 1, 17, 12}, 255, kDrawAlphaBlend); });
    EXPECT_EQ(FirstDifference(rotated, stretched), "") << t.left << ", " << t.top;
  }
}

// The stretch against exact bilinear samples of the quad's mapping (pixel
// edges onto pixel edges, the border repeated): within 1 per channel but
// for the GL filter's 8-bit weights.
TEST_F(BlitFixture, StretchBltSamplesBilinearlyEdgeToEdge) {
  const ZBitmap source = OpaqueImage(6, 5, 11);
  const ZRect dst{7, 3, 66, 42};
  const ZBitmap picture =
      GLPicture(canvas_, [&](ZDrawer& d) { d.StretchBlt(dst, &source, source.Bounds(), 255, kDrawCopy); });
  const auto channel = [&](int32_t x, int32_t y, int shift) {
    x = std::clamp(x, 0, source.Width() - 1);
    y = std::clamp(y, 0, source.Height() - 1);
    return static_cast<double>((source.Pixel(x, y) >> shift) & 0xFF);
  };
  int largest = 0;
  for (int32_t y = dst.top; y <= dst.bottom; ++y)
    for (int32_t x = dst.left; x <= dst.right; ++x) {
      const double u = (x - dst.left + 0.5) * source.Width() / dst.Width() - 0.5;
      const double v = (y - dst.top + 0.5) * source.Height() / dst.Height() - 0.5;
      const int32_t x0 = static_cast<int32_t>(std::floor(u));
      const int32_t y0 = static_cast<int32_t>(std::floor(v));
      const double fx = u - x0;
      const double fy = v - y0;
      for (int shift = 0; shift < 24; shift += 8) {
        const double want = (channel(x0, y0, shift) * (1 - fx) + channel(x0 + 1, y0, shift) * fx) * (1 - fy) +
                            (channel(x0, y0 + 1, shift) * (1 - fx) + channel(x0 + 1, y0 + 1, shift) * fx) * fy;
        const int got = static_cast<int>((picture.Pixel(x, y) >> shift) & 0xFF);
        largest = std::max(largest, std::abs(got - static_cast<int>(std::lround(want))));
      }
    }
  EXPECT_LE(largest, 2);
  EXPECT_EQ(picture.Pixel(dst.left - 1, dst.top), kBackground);
  EXPECT_EQ(picture.Pixel(dst.right + 1, dst.bottom), kBackground);
  EXPECT_EQ(picture.Pixel(dst.left, dst.bottom + 1), kBackground);
}

// The pattern and the tiling stretches repeat their tile one texel per
// pixel from the destination's corner: the pattern as the software drawer
// draws it, the stretched ones with the period of the tile.
TEST_F(BlitFixture, TilesRepeatFromTheCorner) {
  const ZBitmap source = OpaqueImage(16, 12, 5);
  const ZRect tile{3, 2, 9, 6};
  const auto pattern = [&](ZDrawer& d) { d.PatBlt(ZRect{5, 4, 80, 70}, &source, tile, 255, kDrawCopy); };
  EXPECT_EQ(FirstDifference(GLPicture(canvas_, pattern), SoftwareReference(100, 100, pattern)), "");

  const ZBitmap across = GLPicture(
      canvas_, [&](ZDrawer& d) { d.StretchBltH(ZRect{0, 0, 69, 49}, &source, tile, 255, kDrawCopy); });
  const ZBitmap down = GLPicture(
      canvas_, [&](ZDrawer& d) { d.StretchBltV(ZRect{0, 0, 69, 49}, &source, tile, 255, kDrawCopy); });
  for (int32_t y = 0; y + tile.Height() < 50; ++y)
    for (int32_t x = 0; x < 70; ++x) ASSERT_EQ(across.Pixel(x, y), across.Pixel(x, y + tile.Height())) << x << ", " << y;
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x + tile.Width() < 70; ++x) ASSERT_EQ(down.Pixel(x, y), down.Pixel(x + tile.Width(), y)) << x << ", " << y;
}

// Half-transparent red on white, after a call in each mode has set its
// blend factors: always blended by alpha.
TEST_F(BlitFixture, SetPixelBlendsByAlphaWhateverModeCameBefore) {
  for (const ZDrawMode mode : {kDrawAlphaBlend, kDrawCopy, kDrawAdd, kDrawModulate, kDrawSubtract, kDrawInvert}) {
    canvas_.Begin();
    ZDrawerOpenGL& d = canvas_.Drawer();
    d.FillRectangle(ZRect{0, 0, 99, 99}, ZColor(0xFFFFFFFFu), kDrawCopy);
    d.FillRectangle(ZRect{0, 0, 9, 9}, ZColor(0x80408020u), mode);
    d.SetPixel(ZPoint{40, 30}, ZColor(0x80FF0000u));
    const ZBitmap shot = canvas_.Shot();
    const uint32_t p = shot.Pixel(40, 30);
    SCOPED_TRACE(kDrawModeNames[mode]);
    EXPECT_EQ((p >> 16) & 0xFF, 255u);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 127, 1);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 127, 1);
    EXPECT_EQ(shot.Pixel(41, 30), 0xFFFFFFFFu);
    EXPECT_EQ(shot.Pixel(40, 31), 0xFFFFFFFFu);
  }
}

}  // namespace ZDrawerOpenGLBlitTest
