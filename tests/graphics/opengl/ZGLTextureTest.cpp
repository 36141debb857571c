// The texture cache on a real context: power-of-two padding and
// resampling, mask sizes, re-uploads, sub-textures and the deferred
// deletion of GL names.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/opengl/ZGLEntryPoints.h"
#include "tests/graphics/opengl/ZGLTestWindow.h"

namespace ZGLTextureTest {

using zgltest::GLDisplay;
using zgltest::RecordingOwner;
using zgltest::TestWindow;

// Pixel (x, y) = opaque, green x, blue y: every texel tells where it came
// from.
ZBitmap Coordinates(int32_t width, int32_t height) {
  ZBitmap bitmap(width, height);
  // Line y sits in the low byte and x in the one above, unmasked, so a picture must stay within
  // 256 pixels a side. At 300 wide, x would carry into red. Pixel (10, 5) is 0xFF000A05.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) bitmap.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x) << 8 | y);
  return bitmap;
}

// Reads level 0 back from GL, so the context must be current. The buffer takes the texture's own
// size, padding included, and not the picture's. BGRA bytes read as little-endian words are the
// 0xAARRGGBB values that ZBitmap::Pixel returns, which lets the tests compare the two directly.
std::vector<uint32_t> ReadTexels(const ZGLTexture& texture) {
  std::vector<uint32_t> texels(static_cast<size_t>(texture.TextureWidth()) * texture.TextureHeight());
  glBindTexture(GL_TEXTURE_2D, texture.Name());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return texels;
}

// Every test runs inside a frame of one window.
class TextureFixture : public testing::Test {
 protected:
  // A failed ASSERT here skips the test body, so the tests can rely on a current context and an
  // open frame.
  void SetUp() override {
    ASSERT_NE(display_.Get(), nullptr);
    window_ = std::make_unique<TestWindow>(display_.Get(), 128, 128);
    ASSERT_TRUE(drawer_.CreateContext(display_.Get(), window_->Handle())) << zgltest::Utf8(drawer_.ErrorText());
    drawer_.SetupWindow(&owner_);
    drawer_.BeginFrame(128, 128);
  }
  // Runs after a failed SetUp as well, when no frame was begun. A test that ends the frame itself
  // has to begin another one to keep this call paired.
  void TearDown() override { drawer_.EndFrame(); }

  // Members are destroyed in reverse order: the drawer goes before its window, and display_ last,
  // since its destructor shuts the drawer down, restores the process-wide texture settings and
  // closes the connection the others use.
  GLDisplay display_;
  std::unique_ptr<TestWindow> window_;
  ZDrawerOpenGL drawer_;
  RecordingOwner owner_;
};

TEST_F(TextureFixture, PowerOfTwoPaddingRepeatsTheLastColumnAndRow) {
  // Forces the padded path whatever the driver supports. The setting is process-wide; GLDisplay's
  // destructor switches it back.
  ZDrawerOpenGL::TestClearNonPowerOfTwo();
  ZBitmap bitmap = Coordinates(100, 30);
  const ZGLTexture* texture = ZGLTexture::Get(bitmap, false);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->TextureWidth(), 128);
  EXPECT_EQ(texture->TextureHeight(), 32);
  // 100 / 128 and 30 / 32 are exact in binary, so plain equality holds for these doubles.
  EXPECT_EQ(texture->ScaleU(), 0.78125);
  EXPECT_EQ(texture->ScaleV(), 0.9375);
  const std::vector<uint32_t> texels = ReadTexels(*texture);
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 128; ++x) {
      // Columns 100 to 127 must repeat column 99 and rows 30 and 31 row 29. With anything else
      // there, smoothing at the picture's edge would blend in foreign colour.
      const uint32_t want = bitmap.Pixel(x < 100 ? x : 99, y < 30 ? y : 29);
      ASSERT_EQ(texels[static_cast<size_t>(y) * 128 + x], want) << "texel " << x << ", " << y;
    }
  }
}

TEST_F(TextureFixture, TiledBitmapIsResampledToThePowerOfTwo) {
  ZDrawerOpenGL::TestClearNonPowerOfTwo();
  ZBitmap bitmap = Coordinates(100, 30);
  ZRect whole = bitmap.Bounds();
  // A tiled picture cannot be padded, because the padding would show up in every repeat. The
  // picture is stretched over all 128 x 32 texels instead, which is why both scales are 1 and no
  // part of the texture is left over.
  const ZGLTexture* texture = ZGLTexture::Get(bitmap, whole, true);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->TextureWidth(), 128);
  EXPECT_EQ(texture->TextureHeight(), 32);
  EXPECT_EQ(texture->ScaleU(), 1.0);
  EXPECT_EQ(texture->ScaleV(), 1.0);
  EXPECT_EQ(texture->SubTextureCount(), 0);
  ZBitmap expected;
  // The expected picture comes from the same resampler, so this pins which resampling the cache
  // uses and the texel order, not the quality of the filter.
  expected.ResampleFrom(bitmap, 128, 32, 1);
  const std::vector<uint32_t> texels = ReadTexels(*texture);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 128; ++x)
      ASSERT_EQ(texels[static_cast<size_t>(y) * 128 + x], expected.Pixel(x, y)) << x << ", " << y;
}

TEST_F(TextureFixture, MaskTexturesArePowersOfTwoOfAtLeastFour) {
  struct Case {
    int32_t width, height, textureWidth, textureHeight;
  };
  // Each side is rounded up on its own: 3 x 1 gives 4 x 4 because of the minimum, while in 16 x 17
  // the 16 is already a power of two and stays, and 17 goes up to 32.
  const Case cases[] = {{3, 1, 4, 4}, {5, 5, 8, 8}, {1, 2, 4, 4}, {16, 17, 16, 32}};
  for (const Case& c : cases) {
    ZAlphaMask mask;
    mask.SetSize(c.width, c.height);
    // The values wrap at 256: entry 25 is 255 and entry 26 is 9. The pattern repeats only after
    // 128 entries, so neighbouring texels still differ and a shifted row or column is noticed.
    for (int32_t i = 0; i < c.width * c.height; ++i) mask.Coverage()[i] = static_cast<uint8_t>(10 * i + 5);
    const ZGLTexture* texture = ZGLTexture::Get(mask);
    ASSERT_NE(texture, nullptr);
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(texture->TextureWidth(), c.textureWidth);
    EXPECT_EQ(texture->TextureHeight(), c.textureHeight);
    EXPECT_DOUBLE_EQ(texture->ScaleU(), static_cast<double>(c.width) / c.textureWidth);
    EXPECT_DOUBLE_EQ(texture->ScaleV(), static_cast<double>(c.height) / c.textureHeight);
    std::vector<uint8_t> texels(static_cast<size_t>(c.textureWidth) * c.textureHeight);
    glBindTexture(GL_TEXTURE_2D, texture->Name());
    // One byte per texel: alignment 1 packs the rows without gaps, as the index y * textureWidth +
    // x below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    for (int32_t y = 0; y < c.textureHeight; ++y)
      for (int32_t x = 0; x < c.textureWidth; ++x)
        ASSERT_EQ(texels[static_cast<size_t>(y) * c.textureWidth + x],
                  mask.Value(x < c.width ? x : c.width - 1, y < c.height ? y : c.height - 1))
            << x << ", " << y;
  }
}

TEST_F(TextureFixture, ChangedBitmapUploadsAgainAndDropsItsSubTextures) {
  ZBitmap bitmap = Coordinates(40, 20);
  ZRect tile{2, 3, 9, 8};
  // Asking for a tiled part creates two objects: the descriptor attached to the bitmap, and under
  // it a child holding only the region's texels. Only the child is uploaded at this point.
  const ZGLTexture* child = ZGLTexture::Get(bitmap, tile, true);
  ASSERT_NE(child, nullptr);
  const auto* descriptor = dynamic_cast<const ZGLTexture*>(bitmap.Texture());
  ASSERT_NE(descriptor, nullptr);
  EXPECT_EQ(descriptor->SubTextureCount(), 1);
  EXPECT_EQ(tile, (ZRect{2, 3, 9, 8})) << "a tiled region is addressed as it was given";
  EXPECT_EQ(child->Region(), (ZRect{2, 3, 9, 8}));

  // The upload counter is shared by the whole process, so only differences from this reading mean
  // anything.
  const int64_t uploads = ZGLTexture::UploadCount();
  EXPECT_EQ(ZGLTexture::Get(bitmap, false), descriptor);
  EXPECT_EQ(ZGLTexture::UploadCount(), uploads + 1) << "the descriptor itself was not uploaded yet";
  EXPECT_EQ(ZGLTexture::Get(bitmap, false), descriptor);
  EXPECT_EQ(ZGLTexture::UploadCount(), uploads + 1) << "an unchanged bitmap uploads once";

  bitmap.Fill(ZColor(0xFF123456u));
  bitmap.SetChanged();
  // The descriptor object is kept and refilled, so its pointer stays good across a change. The
  // child is dropped in the same step; the pointer to it must not be used after this call.
  EXPECT_EQ(ZGLTexture::Get(bitmap, false), descriptor);
  EXPECT_EQ(ZGLTexture::UploadCount(), uploads + 2);
  EXPECT_EQ(descriptor->SubTextureCount(), 0);
  EXPECT_EQ(ReadTexels(*descriptor)[0], 0xFF123456u);
}

TEST_F(TextureFixture, RegionsUseTheWholeTextureUnlessTiledOrTooLarge) {
  ZBitmap bitmap = Coordinates(100, 30);
  // The whole bitmap, tiled or not, and a part of a bitmap that fits: the
  // descriptor, the region unchanged, no sub-texture.
  for (const bool repeat : {false, true}) {
    // Get takes the region by reference and may rewrite it, so each pass starts from a fresh copy.
    ZRect whole = bitmap.Bounds();
    const ZGLTexture* texture = ZGLTexture::Get(bitmap, whole, repeat);
    EXPECT_EQ(texture, bitmap.Texture());
    EXPECT_EQ(whole, bitmap.Bounds());
  }
  ZRect part{10, 5, 29, 14};
  const ZGLTexture* whole = ZGLTexture::Get(bitmap, part, false);
  EXPECT_EQ(whole, bitmap.Texture());
  EXPECT_EQ(part, (ZRect{10, 5, 29, 14}));
  EXPECT_EQ(dynamic_cast<const ZGLTexture*>(bitmap.Texture())->SubTextureCount(), 0);

  // A bitmap wider than the maximum: the region gets a texture of its own
  // and is addressed as that texture's whole area.
  const int32_t maximum = ZGLTexture::MaxTextureSize();
  // The bitmap is 100 wide, so a limit of 64 makes it too large for one texture. The old limit is
  // put back straight after the call and before the assertions, since a failing ASSERT leaves the
  // function at once and would keep the low limit for later code.
  ZGLTexture::SetMaxTextureSize(64);
  const ZGLTexture* child = ZGLTexture::Get(bitmap, part, false);
  ZGLTexture::SetMaxTextureSize(maximum);
  ASSERT_NE(child, nullptr);
  EXPECT_NE(child, bitmap.Texture());
  // Edges are inclusive: 10 to 29 is 20 columns and 5 to 14 is 10 rows, so the region comes back
  // as 0 to 19 and 0 to 9. Callers must draw with the rewritten region, not with the one they
  // passed.
  EXPECT_EQ(part, (ZRect{0, 0, 19, 9}));
  EXPECT_EQ(child->SourceWidth(), 20);
  EXPECT_EQ(ReadTexels(*child)[0], bitmap.Pixel(10, 5));
}

TEST_F(TextureFixture, SubTexturesStaySortedAndAreFoundAgain) {
  ZBitmap bitmap = Coordinates(64, 64);
  // The regions arrive unsorted, and some differ in a single edge: (1,0,4,4) and (1,1,4,4) in top,
  // (1,1,3,4) and (1,1,4,4) in right, (0,0,7,7) and (0,0,7,8) in bottom. Each of the four keys
  // thus decides at least one comparison.
  const ZRect regions[] = {{5, 1, 9, 9},  {1, 1, 4, 4},   {1, 0, 4, 4},  {9, 9, 20, 20}, {1, 1, 3, 4},
                           {0, 0, 7, 7},  {30, 2, 40, 9}, {2, 2, 8, 8},  {0, 0, 7, 8},  {3, 3, 5, 5},
                           {60, 0, 63, 3}, {0, 50, 9, 60}};
  for (const ZRect& r : regions) {
    ZRect region = r;
    ASSERT_NE(ZGLTexture::Get(bitmap, region, true), nullptr);
  }
  const auto* descriptor = dynamic_cast<const ZGLTexture*>(bitmap.Texture());
  ASSERT_NE(descriptor, nullptr);
  ASSERT_EQ(descriptor->SubTextureCount(), 12);
  for (int32_t i = 1; i < 12; ++i) {
    const ZRect& a = descriptor->SubTexture(i - 1)->Region();
    const ZRect& b = descriptor->SubTexture(i)->Region();
    // Strictly ascending by left, top, right, bottom. Equal neighbours fail too, so a region
    // stored twice would be caught.
    const bool ascending = a.left != b.left ? a.left < b.left
                           : a.top != b.top ? a.top < b.top
                           : a.right != b.right ? a.right < b.right
                                                : a.bottom < b.bottom;
    EXPECT_TRUE(ascending) << "entry " << i;
  }
  const int64_t uploads = ZGLTexture::UploadCount();
  for (const ZRect& r : regions) {
    ZRect region = r;
    const ZGLTexture* again = ZGLTexture::Get(bitmap, region, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Region(), r);
  }
  // The second pass finds all twelve by lookup; an entry filed in the wrong place would be missed
  // and uploaded again.
  EXPECT_EQ(ZGLTexture::UploadCount(), uploads);
  EXPECT_EQ(descriptor->SubTextureCount(), 12);
}

TEST_F(TextureFixture, DestroyedBitmapsNameIsDeletedAtTheNextFrame) {
  auto bitmap = std::make_unique<ZBitmap>(Coordinates(16, 16));
  drawer_.BitBlt(ZRect{0, 0, 15, 15}, bitmap.get(), ZPoint{0, 0}, 255, kDrawCopy);
  const auto* texture = dynamic_cast<const ZGLTexture*>(bitmap->Texture());
  ASSERT_NE(texture, nullptr);
  // The name is copied out because the texture object goes away with its bitmap.
  const GLuint name = texture->Name();
  drawer_.EndFrame();
  const int32_t pending = ZGLTexture::PendingCount();
  // The bitmap dies between frames. Deleting a GL name needs a current context, which a destructor
  // cannot count on, so the name is only queued here and BeginFrame deletes it.
  bitmap.reset();
  EXPECT_EQ(ZGLTexture::PendingCount(), pending + 1);
  drawer_.BeginFrame(128, 128);
  EXPECT_EQ(ZGLTexture::PendingCount(), 0);
  // glIsTexture needs the context that BeginFrame made current. That frame also gives TearDown one
  // to end.
  EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TextureFixture, EmptyPicturesHaveNoTexture) {
  ZBitmap bitmap;
  ZAlphaMask mask;
  const int32_t registered = ZGLTexture::RegisteredCount();
  EXPECT_EQ(ZGLTexture::Get(bitmap, false), nullptr);
  EXPECT_EQ(ZGLTexture::Get(mask), nullptr);
  EXPECT_EQ(bitmap.Texture(), nullptr);
  // An empty picture must not leave a descriptor in the registry either, beyond getting no
  // texture.
  EXPECT_EQ(ZGLTexture::RegisteredCount(), registered);
}

// Shutdown deletes every texture still held by a living picture and
// leaves the pictures without one.
TEST(ZGLTextureShutdown, DeletesTexturesOfLivingPictures) {
  // Declared first so that it is destroyed last. Its destructor calls Shutdown once more, so
  // Shutdown has to bear being called twice.
  GLDisplay display;
  ASSERT_NE(display.Get(), nullptr);
  TestWindow window(display.Get(), 32, 32);
  ZDrawerOpenGL drawer;
  ASSERT_TRUE(drawer.CreateContext(display.Get(), window.Handle()));
  RecordingOwner owner;
  drawer.SetupWindow(&owner);
  ZBitmap bitmap = Coordinates(20, 20);
  ZAlphaMask mask;
  mask.SetSize(5, 5);
  drawer.BeginFrame(32, 32);
  ZRect tile{1, 1, 4, 4};
  ASSERT_NE(ZGLTexture::Get(bitmap, tile, true), nullptr);
  ASSERT_NE(ZGLTexture::Get(mask), nullptr);
  drawer.EndFrame();
  // Three are the bitmap's descriptor, its tile and the mask's texture. The descriptor counts
  // although it was never uploaded itself.
  EXPECT_EQ(ZGLTexture::RegisteredCount(), 3);
  // The drawer gives up its context before the shared state behind it is shut down. Both pictures
  // are still alive then, and their destructors later must find no texture to release.
  drawer.ReleaseContext();
  ZDrawerOpenGL::Shutdown();
  EXPECT_EQ(ZGLTexture::RegisteredCount(), 0);
  EXPECT_EQ(bitmap.Texture(), nullptr);
  EXPECT_EQ(mask.Texture(), nullptr);
  EXPECT_EQ(ZGLTexture::PendingCount(), 0);
  EXPECT_EQ(ZDrawerOpenGL::GlobalContext(), nullptr);
}

}  // namespace ZGLTextureTest
