// One large scene (fills, outlines, gradients, blits, masks, text) drawn
// by the OpenGL drawer and by the software drawer in
// six draw modes, compared pixel by pixel: every channel within 2, except a
// one-pixel band along the edges of shapes, images and glyphs, where the
// two rasterisers may round coverage differently (mean difference below
// 16). The pictures and their difference are written as PNG beside the
// test program for a reviewer.
//
// Each mode's layer holds only what the two drawers mean alike in that
// mode: the OpenGL drawer's blend factors apply to a whole quad, so masks
// and text are compared in the modes that weigh by coverage (AlphaBlend,
// Add), Subtract with colours whose channels are 0 or 255, Invert with
// opaque white and Modulate with opaque colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "tests/graphics/opengl/ZGLTestWindow.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZTestFonts.h"

namespace ZDrawerOpenGLSceneTest {

using zgltest::GLCanvas;

constexpr int32_t kWidth = 1015;
constexpr int32_t kHeight = 773;

// A smooth picture (channels change by at most 2 a pixel) with an alpha
// ramp: the two drawers place the samples of a stretch up to half a source
// pixel apart (the software drawer maps the first and last pixel centres
// onto each other, the quad maps the edges).
ZBitmap SmoothImage(int32_t width, int32_t height, bool opaque) {
  ZBitmap bitmap(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t r = static_cast<uint32_t>(40 + 2 * x);
      const uint32_t g = static_cast<uint32_t>(200 - 2 * y);
      const uint32_t b = static_cast<uint32_t>(128 + 50 * std::sin((x + y) * 0.03));
      const uint32_t a = opaque ? 255u : static_cast<uint32_t>(64 + 2 * x);
      bitmap.SetPixel(x, y, a << 24 | r << 16 | g << 8 | b);
    }
  return bitmap;
}

// Channels 0 or 255 only, in blocks of 8 pixels.
ZBitmap BinaryImage(int32_t width, int32_t height) {
  ZBitmap bitmap(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t k = static_cast<uint32_t>((x / 8) * 3 + (y / 8) * 5);
      bitmap.SetPixel(x, y, 0xFF000000u | ((k & 1) ? 0xFF0000u : 0) | ((k & 2) ? 0xFF00u : 0) | ((k & 4) ? 0xFFu : 0));
    }
  return bitmap;
}

void DiscMask(ZAlphaMask& mask, int32_t size) {
  mask.SetSize(size, size);
  const double c = (size - 1) / 2.0;
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      const double d = std::hypot(x - c, y - c);
      const double coverage = std::clamp(c - d + 0.5, 0.0, 1.0);
      mask.Coverage()[y * size + x] = static_cast<uint8_t>(std::lround(coverage * 255.0));
    }
}

// Where the scene stretches images, and the size of the square image.
constexpr ZRect kStretched[2] = {{240, 40, 399, 139}, {720, 540, 839, 659}};
constexpr int32_t kStretchedSource = 48;

struct Scene {
  ZBitmap smooth = SmoothImage(64, 40, false);
  ZBitmap opaque = SmoothImage(kStretchedSource, kStretchedSource, true);
  ZBitmap binary = BinaryImage(96, 64);
  ZAlphaMask disc;
  ZFont small;
  ZFont large;

  Scene() { DiscMask(disc, 41); }

  // The base layer, blended by alpha, then the layer of the mode.
  void Draw(ZDrawer& d, ZDrawMode mode) {
    d.FillRectangle(ZRect{0, 0, kWidth - 1, kHeight - 1}, ZColor(0xFF304050u), kDrawCopy);
    const uint32_t colours[] = {0xFFC03020u, 0xFF20A040u, 0xFF2040E0u, 0xFFE0E0E0u, 0xFF101010u, 0xFFFFC000u};
    for (int32_t i = 0; i < 6; ++i) {
      d.FillRectangle(ZRect{20 + i * 160, 20, 160 + i * 160, 370}, ZColor(colours[i]), kDrawAlphaBlend);
    }
    d.FillRectangle(ZRect{100, 300, 700, 420}, ZColor(0x80FFFFFFu), kDrawAlphaBlend);
    d.FillRectangle(ZRect{650, 100, 900, 700}, ZColor(0x60000000u), kDrawAlphaBlend);
    // Copied: the software drawer's gradient strips carry an alpha of 254
    // between two opaque colours (every byte is mixed with >> 8), which
    // blending would show.
    d.FillRectangleGradient(ZRect{20, 380, 360, 440}, ZColor(0xFFFF2000u), ZColor(0xFF00C0FFu), 1, kDrawCopy);
    d.FillRectangleGradient(ZRect{920, 20, 1000, 400}, ZColor(0xFFFFFFFFu), ZColor(0xFF000080u), 0, kDrawCopy);
    d.Rectangle(ZRect{30, 30, 150, 360}, ZColor(0xFFFFFFFFu), kDrawAlphaBlend);
    d.Rectangle(ZRect{560, 600, 20, 530}, ZColor(0xC0FFFF00u), kDrawAlphaBlend);
    d.BitBlt(ZRect{40, 40, 200, 200}, &smooth, ZPoint{0, 0}, 200, kDrawAlphaBlend);
    d.StretchBlt(kStretched[0], &opaque, opaque.Bounds(), 255, kDrawAlphaBlend);
    d.AlphaMask(ZRect{420, 40, 460, 80}, &disc, ZPoint{0, 0}, ZColor(0xFFFFFFFFu), kDrawAlphaBlend);
    d.AlphaMask(ZRect{480, 40, 520, 80}, &disc, ZPoint{0, 0}, ZColor(0x90FF8000u), kDrawAlphaBlend);
    d.AlignedTextOut(&small, ZRect{40, 450, 600, 470}, ZString("Roboto at 11 px: the quick brown fox 0123456789"),
                     0, ZColor(0xFFFFFFFFu), kDrawAlphaBlend);
    d.AlignedTextOut(&large, ZRect{40, 480, 900, 510}, ZString("Roboto at 19 px: jumps over the lazy dog"), 0,
                     ZColor(0xC0FFE080u), kDrawAlphaBlend);

    const int32_t top = 540;
    switch (mode) {
      case kDrawSubtract:
        d.FillRectangle(ZRect{40, top, 300, top + 180}, ZColor(0xFFFF0000u), mode);
        d.FillRectangle(ZRect{200, top + 60, 500, top + 200}, ZColor(0xFF00FFFFu), mode);
        d.BitBlt(ZRect{560, top, 700, top + 100}, &binary, ZPoint{0, 0}, 255, mode);
        break;
      case kDrawInvert:
        d.FillRectangle(ZRect{40, top, 300, top + 180}, ZColor(0xFFFFFFFFu), mode);
        d.FillRectangle(ZRect{200, 250, 500, top + 200}, ZColor(0xFFFFFFFFu), mode);
        break;
      case kDrawModulate:
      case kDrawCopy:
        d.FillRectangle(ZRect{40, top, 300, top + 180}, ZColor(0xFF80C0FFu), mode);
        d.FillRectangle(ZRect{200, 250, 500, top + 200}, ZColor(0xFFFF8040u), mode);
        d.BitBlt(ZRect{560, top, 700, top + 100}, &opaque, ZPoint{0, 0}, 255, mode);
        d.StretchBlt(kStretched[1], &opaque, opaque.Bounds(), 255, mode);
        d.BitBlt(ZRect{860, top, 1000, top + 100}, &binary, ZPoint{0, 0}, 255, mode);
        break;
      default:  // AlphaBlend, Add
        d.FillRectangle(ZRect{40, top, 300, top + 180}, ZColor(0x9080C0FFu), mode);
        // Two translucent layers at most on one pixel: each may round one
        // step apart (the software drawer's mix divides by 256).
        d.FillRectangle(ZRect{200, 445, 500, top + 200}, ZColor(0x60FF8040u), mode);
        d.BitBlt(ZRect{560, top, 700, top + 100}, &smooth, ZPoint{0, 0}, 160, mode);
        d.StretchBlt(kStretched[1], &opaque, opaque.Bounds(), 230, mode);
        d.AlphaMask(ZRect{860, top, 900, top + 40}, &disc, ZPoint{0, 0}, ZColor(0xC0FFFFFFu), mode);
        d.AlignedTextOut(&large, ZRect{40, top + 200, 900, top + 230}, ZString("Mode layer 19 px"), 0,
                         ZColor(0xFFFFA0A0u), mode);
        break;
    }
  }
};

int MaxChannelDifference(uint32_t a, uint32_t b) {
  int m = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    m = std::max(m, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return m;
}

// Pixels next to a contrast in the reference: the band along edges. The
// stretched images count as band as a whole: the software drawer's
// bilinear stretch loses a few per cent of every channel (a constant
// picture comes out darker), so there its pixels are no reference within
// 2; the quad's stretch is measured against exact bilinear samples in
// ZDrawerOpenGLBlitTest. Each pair of neighbours (across, down and both
// diagonals) is compared once and marks both of its pixels.
std::vector<uint8_t> EdgeBand(const ZBitmap& reference) {
  const int32_t w = reference.Width();
  const int32_t h = reference.Height();
  std::vector<uint8_t> band(static_cast<size_t>(w) * h, 0);
  const uint32_t* p = reference.Pixels();
  const auto contrast = [](uint32_t a, uint32_t b) {
    const int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr > 24 || dr < -24 || dg > 24 || dg < -24 || db > 24 || db < -24;
  };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      const int32_t next[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
      for (const auto& d : next) {
        const int32_t nx = x + d[0];
        const int32_t ny = y + d[1];
        if (nx < 0 || nx >= w || ny >= h) continue;
        const size_t j = static_cast<size_t>(ny) * w + nx;
        if (contrast(p[i], p[j])) band[i] = band[j] = 1;
      }
    }
  for (const ZRect& r : kStretched)
    for (int32_t y = r.top; y <= r.bottom; ++y)
      for (int32_t x = r.left; x <= r.right; ++x) band[static_cast<size_t>(y) * w + x] = 1;
  return band;
}

class SceneFixture : public testsupport::FontFixture {
 protected:
  void SetUp() override { StartWith({"Roboto-Regular.ttf"}); }
  static void Select(ZFont& font, double height) {
    ZFontDescription d;
    d.family = ZString("Roboto");
    d.height = height;
    font.Select(d);
  }
};

TEST_F(SceneFixture, MatchesTheSoftwareDrawerInSixModes) {
  GLCanvas canvas(kWidth, kHeight);
  ASSERT_TRUE(canvas.Ready()) << zgltest::Utf8(canvas.Error());
  Scene scene;
  Select(scene.small, 11);
  Select(scene.large, 19);
  ASSERT_NE(scene.small.Instance(), nullptr);
  for (const ZDrawMode mode : {kDrawCopy, kDrawAlphaBlend, kDrawAdd, kDrawModulate, kDrawSubtract, kDrawInvert}) {
    SCOPED_TRACE(kDrawModeNames[mode]);
    ZBitmap reference(kWidth, kHeight);
    ZDrawerToZBitmap software(&reference);
    scene.Draw(software, mode);
    reference.SetAlpha(255);
    canvas.Begin();
    scene.Draw(canvas.Drawer(), mode);
    const ZBitmap picture = canvas.Shot();
    ASSERT_EQ(picture.Width(), kWidth);
    ASSERT_EQ(picture.Height(), kHeight);

    const std::vector<uint8_t> band = EdgeBand(reference);
    ZBitmap difference(kWidth, kHeight);
    int largest = 0;
    int64_t bandSum = 0;
    int64_t bandCount = 0;
    std::string firstOutside;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        const uint32_t a = picture.Pixel(x, y);
        const uint32_t b = reference.Pixel(x, y);
        const int m = MaxChannelDifference(a, b);
        largest = std::max(largest, m);
        const uint32_t shown = static_cast<uint32_t>(std::min(255, m * 8));
        difference.SetPixel(x, y, 0xFF000000u | shown << 16 | shown << 8 | shown);
        if (band[static_cast<size_t>(y) * kWidth + x] != 0) {
          bandSum += m;
          ++bandCount;
        } else if (m > 2 && firstOutside.empty()) {
          char text[128];
          std::snprintf(text, sizeof(text), "(%d, %d): %08X against %08X", x, y, a, b);
          firstOutside = text;
        }
      }
    const std::string name = std::string("opengl-scene-") + kDrawModeNames[mode];
    picture.SavePNGFile(zplatform::FromUtf8(testsupport::BuiltFile((name + "-opengl.png").c_str())));
    reference.SavePNGFile(zplatform::FromUtf8(testsupport::BuiltFile((name + "-software.png").c_str())));
    difference.SavePNGFile(zplatform::FromUtf8(testsupport::BuiltFile((name + "-difference.png").c_str())));
    const double bandMean = bandCount > 0 ? static_cast<double>(bandSum) / bandCount : 0.0;
    std::printf("%s: largest difference %d, edge band %lld pixels, mean %.2f\n", kDrawModeNames[mode], largest,
                static_cast<long long>(bandCount), bandMean);
    EXPECT_EQ(firstOutside, "") << "first pixel off by more than 2 away from an edge";
    EXPECT_LT(bandMean, 16.0);
  }
}

}  // namespace ZDrawerOpenGLSceneTest
