/*
 * Checks the link between bitmaps, the memory sections that back them and the device contexts that
 * draw from and to them. Each test builds its own bitmaps and contexts, then looks past the
 * drawing calls at the section's bytes, the selected handle or the count of released contexts.
 * Drawing follows one order: size a bitmap with a section, make a compatible context, select the
 * section, draw, unselect. The last test swaps the process-wide window hook for a recording one,
 * so it has to find none installed and leave none behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDeviceContext.h"
#include "graphics/ZGdiStandIn.h"
#include "graphics/ZWindowSurfaceHook.h"
#include "tests/support/ZTestImage.h"

namespace system_bitmap_test {

namespace {

// Runs the action and compares message and code of the ZException it raises. An action that
// returns normally is reported as a failure without ending the test, and an exception of another
// type is not caught here.
template <typename Action>
void ExpectRaises(Action action, const char* message, int32_t code) {
  try {
    action();
    ADD_FAILURE() << "nothing raised, expected " << message;
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message(), message);
    EXPECT_EQ(e.Code(), code);
  }
}

TEST(ZSystemBitmapTest, TheAlphaCopyIsPremultipliedWithTruncation) {
  struct Case {
    uint32_t pixel;
    // The alpha byte is carried over unscaled while each colour becomes colour * alpha >> 8. At
    // alpha 128, 200 gives 100 (0x64), and opaque red drops to 254 though its alpha stays 255.
    uint32_t premultiplied;
  };
  const Case cases[] = {
      {0xFFFF0000u, 0xFFFE0000u},  // 255 x 255 >> 8 = 254
      {0x00FFFFFFu, 0x00000000u},  // alpha 0: no colour left
      {0x80C86432u, 0x80643219u},  // (200, 100, 50) x 128 >> 8
      {0xFF000000u, 0xFF000000u},
  };
  ZBitmap bitmap(4, 1);
  for (int32_t i = 0; i < 4; ++i) bitmap.SetPixel(i, 0, cases[i].pixel);
  bitmap.CreateAlphaSystemBitmap();
  ASSERT_NE(bitmap.AlphaSystemBitmap(), nullptr);
  const zgdi::Section* section = bitmap.AlphaSystemBitmap()->Handle();
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(bitmap.AlphaSystemBitmap()->width, 4);
  for (int32_t i = 0; i < 4; ++i) {
    uint32_t word;
    std::memcpy(&word, section->bits + i * 4, 4);
    EXPECT_EQ(word, cases[i].premultiplied) << i;
  }
  EXPECT_EQ(bitmap.Pixel(0, 0), 0xFFFF0000u);  // the bitmap itself stays

  bitmap.ReleaseAlphaSystemBitmap();
  EXPECT_EQ(bitmap.AlphaSystemBitmap(), nullptr);
  ZBitmap palette;
  palette.SetSizePalette(2, 2);
  // A palette bitmap cannot give an alpha copy and raises with code 0.
  ExpectRaises([&] { palette.CreateAlphaSystemBitmap(); }, "Could not create system bitmap with alpha.", 0);
}

TEST(ZSystemBitmapTest, DirectAccessPixelsAreTheSectionsMemory) {
  ZBitmap bitmap;
  bitmap.SetSizeSystem(6, 4);
  ASSERT_NE(bitmap.SystemBitmap(), nullptr);
  const zgdi::Section* section = bitmap.SystemBitmap()->Handle();
  ASSERT_NE(section, nullptr);
  // Same address, not merely equal contents: what a context draws into the section is at once what
  // Pixel reads, and SetPixel writes into the section.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(bitmap.Pixels()), section->bits);
  EXPECT_EQ(bitmap.Pixel(5, 3), 0u);  // a fresh section is zero-filled
  bitmap.SetPixel(2, 1, 0xFF010203u);

  bitmap.SetSizeSystem(6, 4);  // the same size keeps section and pixels
  EXPECT_EQ(bitmap.SystemBitmap()->Handle(), section);
  EXPECT_EQ(bitmap.Pixel(2, 1), 0xFF010203u);
  bitmap.CreateSystemBitmap();  // a copy would free the pixels under the bitmap
  EXPECT_EQ(bitmap.SystemBitmap()->Handle(), section);
  EXPECT_EQ(bitmap.Pixel(2, 1), 0xFF010203u);

  // A plain bitmap of the size still gets its section.
  ZBitmap plain(6, 4);
  // The size already matches here, so an early return on equal size alone would leave this bitmap
  // without a section.
  plain.SetSizeSystem(6, 4);
  ASSERT_NE(plain.SystemBitmap(), nullptr);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(plain.Pixels()), plain.SystemBitmap()->Handle()->bits);

  bitmap.SetSizeSystem(0, 0);
  EXPECT_TRUE(bitmap.IsEmpty());
  EXPECT_EQ(bitmap.SystemBitmap(), nullptr);
  EXPECT_EQ(bitmap.Pixels(), nullptr);
}

TEST(ZSystemBitmapTest, SectionRowsAndSizes) {
  struct Case {
    int32_t width, bits;
    int64_t rowBytes;
  };
  // Rows are padded up to whole four-byte words: 5 pixels of 8 bits take 8 bytes, 3 take 4, and 3
  // pixels of 32 bits need no padding at 12.
  for (const Case c : {Case{3, 8, 4}, Case{4, 8, 4}, Case{5, 8, 8}, Case{3, 32, 12}}) {
    zgdi::Section* section = zgdi::CreateSection(c.width, 2, c.bits, nullptr);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->rowBytes, c.rowBytes) << c.width << " at " << c.bits;
    int32_t w = 0;
    int32_t h = 0;
    EXPECT_TRUE(zgdi::GetObjectSize(section, w, h));
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, 2);
    EXPECT_TRUE(zgdi::DeleteObject(section));
  }
  // A zero width and a depth of 24 bits both yield null instead of raising.
  EXPECT_EQ(zgdi::CreateSection(0, 2, 32, nullptr), nullptr);
  EXPECT_EQ(zgdi::CreateSection(2, 2, 24, nullptr), nullptr);
}

TEST(ZSystemBitmapTest, WrappersOfOneRecordReleaseItOnceAndBorrowedContextsNever) {
  // The counter keeps running across tests, so only differences from this starting value are
  // compared.
  const int64_t before = zgdi::ReleasedContextCount();
  {
    ZDeviceContext screen;
    ZDeviceContext first;
    first.CreateCompatible(screen);
    {
      // The copy shares the handle, so its end must not release the context while first still uses
      // it.
      const ZDeviceContext second(first);
      EXPECT_EQ(second.Handle(), first.Handle());
    }
    EXPECT_EQ(zgdi::ReleasedContextCount(), before);
  }
  EXPECT_EQ(zgdi::ReleasedContextCount(), before + 1);

  // With false the wrapper does not own the context, which therefore outlives it and has to be
  // deleted by hand below.
  zgdi::Context* borrowed = zgdi::CreateCompatibleContext(nullptr);
  { const ZDeviceContext paint(borrowed, false); }
  EXPECT_EQ(zgdi::ReleasedContextCount(), before + 1);
  EXPECT_TRUE(zgdi::DeleteContext(borrowed));
}

TEST(ZSystemBitmapTest, SelectionFollowsTheRulesOfMemoryContexts) {
  ZBitmap bitmap;
  bitmap.SetSizeSystem(4, 4);
  const ZGDIObject& object = *bitmap.SystemBitmap();
  ZDeviceContext screen;
  ZDeviceContext one;
  one.CreateCompatible(screen);
  ZDeviceContext two;
  two.CreateCompatible(screen);

  one.Unselect(object);  // never selected: nothing happens
  EXPECT_NE(one.Handle()->selected, object.Handle());

  one.Select(object);
  EXPECT_EQ(one.Handle()->selected, object.Handle());
  // An object can be selected into one memory context at a time, so two is refused until one lets
  // go.
  ExpectRaises([&] { two.Select(object); }, "GDI operation error.", 768);
  one.Unselect(object);
  EXPECT_NE(one.Handle()->selected, object.Handle());
  two.Select(object);  // free again
  EXPECT_EQ(two.Handle()->selected, object.Handle());
  two.Unselect(object);

  const ZGDIObject handleless(nullptr);
  ExpectRaises([&] { one.Select(handleless); }, "Specified GDI object is not initialized.", 0);
}

TEST(ZSystemBitmapTest, BitBltCopiesClippedAndThroughTheColourTable) {
  ZColor palette[256];
  // Multiplying by 0x010101 puts the index into all three colour bytes, so each index has its own
  // grey and a wrongly read one shows up.
  for (int32_t i = 0; i < 256; ++i) palette[i] = ZColor(0xFF000000u | static_cast<uint32_t>(i) * 0x010101u);
  ZBitmap indexed;
  indexed.SetSizePalette(3, 2);  // width 3: the section's rows are padded
  std::memcpy(indexed.Palette(), palette, sizeof(palette));
  const uint8_t indices[6] = {1, 2, 3, 4, 5, 6};
  std::memcpy(indexed.Indices(), indices, 6);
  indexed.CreateSystemBitmap();

  ZBitmap target;
  target.SetSizeSystem(4, 3);
  ZDeviceContext screen;
  ZDeviceContext from;
  from.CreateCompatible(screen);
  ZDeviceContext to;
  to.CreateCompatible(screen);
  from.Select(*indexed.SystemBitmap());
  to.Select(*target.SystemBitmap());
  // Asked for more than both hold: clipped to the source and the target.
  to.BitBlt(2, 1, 10, 10, from, 0, 0, zgdi::kSourceCopy);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      uint32_t expected = 0;
      // The 10 x 10 request shrinks to the 2 x 2 pixels left in the target from (2, 1). Target (3,
      // 2) reads indices[1 + 1 * 3], which is 5, and so shows 0xFF050505.
      if (x >= 2 && y >= 1) expected = palette[indices[(x - 2) + (y - 1) * 3]].Word();
      EXPECT_EQ(target.Pixel(x, y), expected) << x << "," << y;
    }
  }
  // An operation code other than kSourceCopy, here this one, raises even though both contexts have
  // bitmaps selected.
  ExpectRaises([&] { to.BitBlt(0, 0, 1, 1, from, 0, 0, 0x00EE0086u); }, "GDI operation error.", 768);
  from.Unselect(*indexed.SystemBitmap());
  to.Unselect(*target.SystemBitmap());
}

TEST(ZSystemBitmapTest, FocusFrameIsADottedXorThatASecondCallUndoes) {
  ZBitmap bitmap;
  bitmap.SetSizeSystem(6, 5);
  ZDeviceContext screen;
  ZDeviceContext context;
  context.CreateCompatible(screen);
  context.Select(*bitmap.SystemBitmap());
  context.DrawFocusRect(0, 0, 5, 4);
  // Every other pixel of the frame flipped; the inside untouched.
  EXPECT_EQ(bitmap.Pixel(0, 0), 0x00FFFFFFu);
  EXPECT_EQ(bitmap.Pixel(1, 0), 0u);
  EXPECT_EQ(bitmap.Pixel(2, 0), 0x00FFFFFFu);
  EXPECT_EQ(bitmap.Pixel(0, 2), 0x00FFFFFFu);
  // This pixel would fall on the dot pattern, its coordinates being even, but it lies inside the
  // frame. The flip leaves the alpha byte at 0.
  EXPECT_EQ(bitmap.Pixel(2, 2), 0u);
  context.DrawFocusRect(0, 0, 5, 4);
  for (int32_t i = 0; i < 30; ++i) EXPECT_EQ(bitmap.Pixels()[i], 0u) << i;
  context.Unselect(*bitmap.SystemBitmap());
  // With the bitmap unselected there is nothing to draw on, and the call raises.
  ExpectRaises([&] { context.DrawFocusRect(0, 0, 5, 4); }, "GDI operation error.", 768);
}

// A window system of one window that records what it is shown.
class RecordingSurfaces : public ZWindowSurfaceHook {
 public:
  bool AcquireSurface(uint64_t window) override {
    ++acquired;
    // Window 7 is the only one that gets a surface; refusing others lets the test reach the
    // failing constructor.
    return window == 7;
  }
  void Present(uint64_t, int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
               int64_t strideWords) override {
    // Keeps just the latest call, packed row after row: strideWords steps through the source rows,
    // which may be wider than the part shown.
    shown.clear();
    for (int32_t row = 0; row < height; ++row)
      for (int32_t column = 0; column < width; ++column) shown.push_back(pixels[column + row * strideWords]);
    // Right and bottom are inclusive, so 2 x 2 at (10, 20) ends at (11, 21).
    at = {x, y, x + width - 1, y + height - 1};
  }
  void DrawFocusFrame(uint64_t, int32_t, int32_t, int32_t, int32_t) override {}
  void ReleaseSurface(uint64_t) override { ++released; }

  int32_t acquired = 0;
  int32_t released = 0;
  std::vector<uint32_t> shown;
  ZRect at;
};

TEST(ZSystemBitmapTest, WindowContextsNeedTheWindowSystem) {
  ASSERT_EQ(ZWindowSurfaceHook::Installed(), nullptr);
  ExpectRaises([] { ZDeviceContext window(ZWindowId{7}); }, "Could create device context for a window.", 0);

  RecordingSurfaces surfaces;
  ZWindowSurfaceHook::Installed() = &surfaces;
  {
    // The paint path of a window: back buffer, memory context, copy.
    ZBitmap back;
    back.SetSizeSystem(4, 3);
    testsupport::FillPatterned(back, 11, true);
    ZDeviceContext window(ZWindowId{7});
    ZDeviceContext memory;
    memory.CreateCompatible(window);
    memory.Select(*back.SystemBitmap());
    // Takes a block from inside the 4-wide back buffer, so a stride mistaken for the block's width
    // of 2 would give wrong pixels in the second row.
    window.BitBlt(10, 20, 2, 2, memory, 1, 1, zgdi::kSourceCopy);
    memory.Unselect(*back.SystemBitmap());
    EXPECT_EQ(surfaces.at, (ZRect{10, 20, 11, 21}));
    const std::vector<uint32_t> expected = {back.Pixel(1, 1), back.Pixel(2, 1), back.Pixel(1, 2), back.Pixel(2, 2)};
    EXPECT_EQ(surfaces.shown, expected);
    ExpectRaises([] { ZDeviceContext other(ZWindowId{8}); }, "Could create device context for a window.", 0);
  }
  // One release for window 7 when its context ends; the refused window 8 and the memory context
  // add none.
  EXPECT_EQ(surfaces.released, 1);
  // The hook points at a local object and would dangle after the test.
  ZWindowSurfaceHook::Installed() = nullptr;
}

}  // namespace

}  // namespace system_bitmap_test
