// What the template controls' tests share: Roboto installed and the font
// engine started, a real image registry holding pictures the test draws
// (strips whose frames differ in colour, so one pixel tells the frame
// drawn), layout elements built in code, and a control's content painted
// by the software drawer into a bitmap, each picture also written as a
// PNG into the test's temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZImageRegistry.h"
#include "gui/controls/ZControl.h"
#include "settings/ZSettingsNode.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZImageFiles.h"
#include "tests/support/ZTestFonts.h"

namespace testsupport {

// Frame k of a strip: red k, green 255 - k, blue 0x40, opaque.
constexpr uint32_t FrameColor(int32_t k) {
  return 0xFF000040u | static_cast<uint32_t>(k & 0xFF) << 16 | static_cast<uint32_t>((255 - k) & 0xFF) << 8;
}
constexpr int32_t FrameOf(uint32_t pixel) { return static_cast<int32_t>((pixel >> 16) & 0xFF); }

class TemplatesFixture : public FontFixture {
 private:
  // The registry borrows the image blobs: they go after it.
  std::deque<Bytes> blobs_;
  std::optional<TempFolder> folder_;

 protected:
  void SetUp() override {
    StartWith({"Roboto-Regular.ttf", "Roboto-Bold.ttf"});
    // Inside the font machine's temporary folders, gone with them.
    if (const char* tmp = std::getenv("TMPDIR")) std::filesystem::create_directories(tmp);
    folder_.emplace();
  }

  // A picture registered under the name, its pixels from f(x, y).
  void AddImage(const char* name, int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& f) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = f(x, y);
    blobs_.push_back(ZimgLossless(width, height, pixels));
    registry.Register(ZString(name), blobs_.back().data(), static_cast<int32_t>(blobs_.back().size()));
  }
  // A vertical strip of frames of frameHeight rows.
  void AddStrip(const char* name, int32_t width, int32_t frameHeight, int32_t frames) {
    AddImage(name, width, frameHeight * frames, [=](int32_t, int32_t y) { return FrameColor(y / frameHeight); });
  }
  void AddSolid(const char* name, int32_t width, int32_t height, uint32_t argb) {
    AddImage(name, width, height, [=](int32_t, int32_t) { return argb; });
  }

  // A "control" element under a "layout" parent, with attributes.
  ZDataNode& Element(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    ZDataNode* element = layout.AppendSubItem(ZString("control"));
    for (const auto& [key, value] : attributes) element->SetAttribute(ZHashedName(key), ZVariant(ZString(value)));
    return *element;
  }

  // The control's content over a picture of its size filled with the
  // background (opaque black: white drawn at alpha a reads a in every
  // channel), draw state bit 0 (enabled) plus the extra bits; saved as
  // name.png in the temporary folder.
  static constexpr uint32_t kBlack = 0xFF000000u;
  ZBitmap Paint(ZControl& control, const std::string& name, uint8_t state = 1, uint32_t background = kBlack) {
    ZBitmap picture;
    picture.SetSize(std::max(1, control.Width()), std::max(1, control.Height()));
    for (int32_t y = 0; y < picture.Height(); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x) picture.SetPixel(x, y, background);
    ZDrawerToZBitmap inner(&picture);
    ZControlDrawer drawer(&inner, ZPoint{0, 0});
    drawer.control = &control;
    drawer.stateFlags = state;
    control.PaintContent(drawer);
    picture.SavePNGFile(zplatform::FromUtf8(folder_->Path(name + ".png")));
    return picture;
  }
  static bool IsBlank(const ZBitmap& picture) {
    for (int32_t y = 0; y < picture.Height(); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x)
        if (picture.Pixel(x, y) != kBlack) return false;
    return true;
  }
  static bool SamePixels(const ZBitmap& a, const ZBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int32_t y = 0; y < a.Height(); ++y)
      for (int32_t x = 0; x < a.Width(); ++x)
        if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
  }
  static int32_t Red(uint32_t pixel) { return static_cast<int32_t>((pixel >> 16) & 0xFF); }
  static int32_t MinChannel(uint32_t pixel) {
    return std::min({Red(pixel), static_cast<int32_t>((pixel >> 8) & 0xFF), static_cast<int32_t>(pixel & 0xFF)});
  }
  static int32_t CountColor(const ZBitmap& picture, uint32_t argb) {
    int32_t n = 0;
    for (int32_t y = 0; y < picture.Height(); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x) n += picture.Pixel(x, y) == argb ? 1 : 0;
    return n;
  }
  static int32_t MaxRed(const ZBitmap& picture) {
    int32_t m = 0;
    for (int32_t y = 0; y < picture.Height(); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x) m = std::max(m, Red(picture.Pixel(x, y)));
    return m;
  }

  ZImageRegistry registry;
  ZDataNode layout{ZString("layout")};
  ZControl window;
};

}  // namespace testsupport
