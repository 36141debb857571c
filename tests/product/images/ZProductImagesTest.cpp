// The product editor's embedded pictures: each decodes at its size and
// frame count, they register once per process under the layout's names,
// and the build step draws the same bytes again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZImageRegistry.h"
#include "product/images/ZProductImages.h"
#include "system/ZBlockStream.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZGoldenImage.h"

namespace product_images_test {
namespace {

struct Expected {
  const char* name;
  int32_t width, height, frames;
  int32_t type;  // 0 zlib pixels, 2 JPEG with alpha
};

constexpr Expected kExpected[] = {
    {"2D_BlueLineBack", 100, 15950, 55, 0}, {"2D_BlueLineFront", 100, 15950, 55, 0},
    {"2D_PinkLineBottom", 200, 12870, 55, 0}, {"2D_PinkLineTop", 200, 12870, 55, 0},
    {"2D_YellowLine", 400, 12870, 55, 0},   {"A", 64, 73, 1, 0},
    {"A2", 32, 37, 1, 0},                   {"B", 64, 73, 1, 0},
    {"B2", 32, 37, 1, 0},                   {"BlueKnob", 155, 10075, 65, 2},
    {"Bypass", 154, 73, 1, 0},              {"Bypass2", 77, 37, 1, 0},
    {"Copy", 121, 73, 1, 0},                {"Copy2", 48, 29, 1, 0},
    {"Cube", 408, 470, 1, 2},               {"Meter", 4, 387, 1, 0},
    {"PinkKnob", 155, 10075, 65, 2},        {"plugin", 1200, 1200, 1, 2},
    {"Redo", 65, 73, 1, 0},                 {"Redo2", 33, 37, 1, 0},
    {"SmallKnob", 52, 52, 1, 0},            {"Undo", 64, 73, 1, 0},
    {"Undo2", 32, 37, 1, 0},                {"YellowKnob", 155, 10075, 65, 2},
    {"AOn", 64, 73, 1, 0},                  {"AOn2", 32, 37, 1, 0},
    {"BOn", 64, 73, 1, 0},                  {"BOn2", 32, 37, 1, 0},
    {"WidthLabel", 156, 72, 1, 0},          {"DepthLabel", 156, 70, 1, 0},
    {"HeightLabel", 156, 72, 1, 0},
};
constexpr int32_t kCount = static_cast<int32_t>(std::size(kExpected));

int32_t Word(const uint8_t* data, int32_t index) {
  const uint8_t* p = data + index * 4;
  return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

TEST(ProductImages, EachDecodesAtItsSizeWithItsFramesAndTheTotalIsReported) {
  ASSERT_EQ(ProductImageCount(), kCount);
  uint64_t total = 0;
  for (int32_t i = 0; i < kCount; ++i) {
    const ZProductImage& image = ProductImageAt(i);
    const Expected& e = kExpected[i];
    SCOPED_TRACE(e.name);
    EXPECT_STREQ(image.name, e.name);
    total += image.size;
    EXPECT_EQ(Word(image.data, 3), e.height / e.frames) << "the frame height in the container";
    EXPECT_EQ(Word(image.data, 4), e.type);
    EXPECT_EQ(Word(image.data, 7), -1);
    EXPECT_EQ(Word(image.data, 8), -1);
    ZBlockStream stream;
    stream.Attach(image.data, static_cast<int64_t>(image.size));
    ZBitmap bitmap;
    bitmap.LoadZIMG(stream);
    EXPECT_EQ(bitmap.Width(), e.width);
    EXPECT_EQ(bitmap.Height(), e.height);
  }
  std::printf("embedded product images: %llu bytes\n", static_cast<unsigned long long>(total));
  EXPECT_LT(total, 2ull * 5668514ull);
}

TEST(ProductImages, AKnobsFramesTurnItsArcAndThePanelIsNoFlatBox) {
  ZBitmap knob, panel;
  for (auto [name, bitmap] : {std::pair{"BlueKnob", &knob}, {"plugin", &panel}}) {
    for (int32_t i = 0; i < ProductImageCount(); ++i)
      if (std::string(ProductImageAt(i).name) == name) {
        ZBlockStream stream;
        stream.Attach(ProductImageAt(i).data, static_cast<int64_t>(ProductImageAt(i).size));
        bitmap->LoadZIMG(stream);
      }
  }
  // The arc's top at 12 o'clock: dark in frame 0, blue once past the half.
  const uint32_t first = knob.Pixel(77, 15), last = knob.Pixel(77, 64 * 155 + 15);
  EXPECT_LT(first & 0xFF, 0x40u);
  EXPECT_GT(last & 0xFF, 0xC0u) << std::hex << last;
  // The light field under the presets text is lighter than the panel.
  EXPECT_GT(panel.Pixel(400, 35) & 0xFF, 0xA0u);
  EXPECT_LT(panel.Pixel(600, 300) & 0xFF, 0x50u);
  EXPECT_EQ(panel.Pixel(600, 300) >> 24, 0xFFu);
}

ZBitmap Decoded(const std::string& name) {
  ZBitmap bitmap;
  for (int32_t i = 0; i < ProductImageCount(); ++i)
    if (name == ProductImageAt(i).name) {
      ZBlockStream stream;
      stream.Attach(ProductImageAt(i).data, static_cast<int64_t>(ProductImageAt(i).size));
      bitmap.LoadZIMG(stream);
    }
  return bitmap;
}

// The first and last rows holding a visible pixel.
std::pair<int32_t, int32_t> OpaqueRows(const ZBitmap& b) {
  int32_t first = -1, last = -1;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x)
      if ((b.Pixel(x, y) >> 24) > 0x20u) {
        if (first < 0) first = y;
        last = y;
      }
  return {first, last};
}

// Each big knob's label is a picture of its own, cut from the panel with
// its ground where the layout places it, so that it fades with a disabled
// macro: the panel there is bare ground, the picture holds the name and
// the mode caption, and the picture's edge meets the panel's pixels.
TEST(ProductImages, EachKnobsLabelIsItsOwnPictureOnThePanelsGround) {
  const ZBitmap panel = Decoded("plugin");
  const struct {
    const char* name;
    int32_t left, top;
  } labels[] = {{"WidthLabel", 222, 944}, {"DepthLabel", 522, 1024}, {"HeightLabel", 820, 944}};
  for (const auto& l : labels) {
    SCOPED_TRACE(l.name);
    const ZBitmap label = Decoded(l.name);
    ASSERT_GT(label.Width(), 0);
    int32_t lit = 0, bare = 0, edge = 0;
    for (int32_t y = 0; y < label.Height(); ++y)
      for (int32_t x = 0; x < label.Width(); ++x) {
        const uint32_t own = label.Pixel(x, y), under = panel.Pixel(l.left + x, l.top + y);
        if ((own >> 8 & 0xFF) > 0x80u) ++lit;
        if ((under >> 8 & 0xFF) > 0x60u) ++bare;
        if (x == 0 || y == 0 || x == label.Width() - 1 || y == label.Height() - 1)
          edge = std::max(edge, testsupport::ChannelDifference(own, under));
      }
    EXPECT_GT(lit, 200) << "the name and the mode caption";
    EXPECT_EQ(bare, 0) << "the panel holds no text there";
    EXPECT_LE(edge, 12) << "the label's ground is the panel's";
  }
}

// The layout puts the top bar's buttons at y 18, as the presets field
// (18 to 52); the panel's top bar ends at row 70. Each button's face, at
// both sizes, keeps inside the bar and spans about the field's rows.
TEST(ProductImages, TheTopBarButtonsFitTheBarInLineWithThePresetsField) {
  const int32_t top = 18, fieldBottom = 52, barBottom = 69;
  const ZBitmap panel = Decoded("plugin");
  ASSERT_LT(panel.Pixel(600, 40) & 0xFF, 0x30u) << "the bar";
  ASSERT_GT(panel.Pixel(600, 71) & 0xFF, panel.Pixel(600, 40) & 0xFF) << "its lighter edge";
  for (const char* name : {"A", "B", "AOn", "BOn", "Copy", "Undo", "Redo", "Bypass", "A2", "BOn2", "Copy2", "Redo2",
                           "Bypass2"}) {
    SCOPED_TRACE(name);
    const ZBitmap b = Decoded(name);
    ASSERT_GT(b.Height(), 0);
    // The half-size pictures stand in for the full ones at half the scale.
    const double scale = 73.0 / b.Height();
    const auto [first, last] = OpaqueRows(b);
    EXPECT_LE(first * scale, 2.0);
    EXPECT_LE(top + last * scale, barBottom);
    EXPECT_NEAR(top + last * scale, fieldBottom, 6.0);
  }
}

// Redo is undo mirrored: the light pixels of the one, mirrored, fall on
// light pixels of the other (within a pixel, their widths differ by one).
TEST(ProductImages, RedoIsUndoMirrored) {
  for (auto [undoName, redoName] : {std::pair{"Undo", "Redo"}, {"Undo2", "Redo2"}}) {
    SCOPED_TRACE(redoName);
    const ZBitmap undo = Decoded(undoName), redo = Decoded(redoName);
    const auto light = [](const ZBitmap& b, int32_t x, int32_t y) {
      return x >= 0 && x < b.Width() && y >= 0 && y < b.Height() && (b.Pixel(x, y) & 0xFF) > 0xB0u &&
             (b.Pixel(x, y) >> 24) > 0xB0u;
    };
    int32_t lit = 0, matched = 0;
    for (int32_t y = 0; y < redo.Height(); ++y)
      for (int32_t x = 0; x < redo.Width(); ++x) {
        if (!light(redo, x, y)) continue;
        ++lit;
        const int32_t mx = redo.Width() - 1 - x;
        bool near = false;
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx) near = near || light(undo, mx + dx, y + dy);
        matched += near ? 1 : 0;
      }
    EXPECT_GT(lit, redo.Height() / 2) << "a whole arrow, not a fragment";
    EXPECT_GE(matched * 100, lit * 95);
  }
}

TEST(ProductImages, RegisterOncePerProcessUnderTheLayoutsNames) {
  const int32_t before = ZImageRegistry::Global().Count();
  RegisterProductImages();
  RegisterProductImages();
  EXPECT_EQ(ZImageRegistry::Global().Count(), before + kCount);
  for (const char* name : {"SmallKnob", "Meter", "plugin", "2D_YellowLine"}) {
    ZImageEntry* entry = ZImageRegistry::Global().FindEntry(ZString(name));
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_FALSE(entry->IsLoaded()) << "registered, decoded on first use";
  }
  EXPECT_EQ(ZImageRegistry::Global().FindEntry(ZString("BlueKnob"))->Bitmap().Height(), 10075);
}

TEST(ProductImages, TheBuildStepDrawsTheSameBytesAgain) {
  testsupport::TempFolder folder;
  const std::string command = testsupport::BuiltFile(SOLMERION_PRODUCT_IMAGES_GEN) + " " + folder.Path("") + " " +
                              folder.Path("images.S") + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (int32_t i = 0; i < ProductImageCount(); ++i) {
    const ZProductImage& image = ProductImageAt(i);
    std::ifstream file(folder.Path(std::string(image.name) + ".zimg"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(bytes == std::string(reinterpret_cast<const char*>(image.data), image.size)) << image.name;
  }
}

}  // namespace
}  // namespace product_images_test
