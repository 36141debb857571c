// The product editor's embedded pictures: each decodes at its size and
// frame count, they register once per process under the layout's names,
// and the build step draws the same bytes again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZImageRegistry.h"
#include "product/images/ZProductImages.h"
#include "system/ZBlockStream.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"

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
};

int32_t Word(const uint8_t* data, int32_t index) {
  const uint8_t* p = data + index * 4;
  return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

TEST(ProductImages, EachDecodesAtItsSizeWithItsFramesAndTheTotalIsReported) {
  ASSERT_EQ(ProductImageCount(), 24);
  uint64_t total = 0;
  for (int32_t i = 0; i < 24; ++i) {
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

TEST(ProductImages, RegisterOncePerProcessUnderTheLayoutsNames) {
  const int32_t before = ZImageRegistry::Global().Count();
  RegisterProductImages();
  RegisterProductImages();
  EXPECT_EQ(ZImageRegistry::Global().Count(), before + 24);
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
