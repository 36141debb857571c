// Contexts on two plain Xlib windows: one configuration and one global
// context for the process, textures shared between the windows, and the
// decision for an off-screen buffer.
#include <gtest/gtest.h>

#include "graphics/ZBitmap.h"
#include "graphics/opengl/ZGLEntryPoints.h"
#include "tests/graphics/opengl/ZGLTestWindow.h"

namespace ZDrawerOpenGLContextTest {

using zgltest::GLDisplay;
using zgltest::RecordingOwner;
using zgltest::TestWindow;

TEST(ZDrawerOpenGLContext, SecondWindowSharesTheGlobalContextAndItsTextures) {
  GLDisplay display;
  ASSERT_NE(display.Get(), nullptr);
  TestWindow first(display.Get(), 64, 64);
  TestWindow second(display.Get(), 64, 64);
  ZDrawerOpenGL a;
  ASSERT_TRUE(a.CreateContext(display.Get(), first.Handle())) << zgltest::Utf8(a.ErrorText());
  void* global = ZDrawerOpenGL::GlobalContext();
  const int32_t configId = ZDrawerOpenGL::ConfigId();
  ASSERT_NE(global, nullptr);
  EXPECT_GT(configId, 0);
  ZDrawerOpenGL b;
  ASSERT_TRUE(b.CreateContext(display.Get(), second.Handle())) << zgltest::Utf8(b.ErrorText());
  EXPECT_EQ(ZDrawerOpenGL::GlobalContext(), global);
  EXPECT_EQ(ZDrawerOpenGL::ConfigId(), configId);
  RecordingOwner ownerA;
  RecordingOwner ownerB;
  a.SetupWindow(&ownerA);
  b.SetupWindow(&ownerB);

  ZBitmap picture(8, 8);
  picture.Fill(ZColor(0xFF20C040u));
  const int64_t before = ZGLTexture::UploadCount();
  a.BeginFrame(64, 64);
  a.BitBlt(ZRect{0, 0, 63, 63}, &picture, ZPoint{0, 0}, 255, kDrawCopy);
  a.EndFrame();
  EXPECT_EQ(ZGLTexture::UploadCount(), before + 1);

  b.BeginFrame(64, 64);
  b.FillRectangle(ZRect{0, 0, 63, 63}, ZColor(0xFF000000u), kDrawCopy);
  b.BitBlt(ZRect{10, 12, 63, 63}, &picture, ZPoint{0, 0}, 255, kDrawCopy);
  b.EndFrame();
  EXPECT_EQ(ZGLTexture::UploadCount(), before + 1) << "the second window uploaded the bitmap again";
  ZBitmap shot;
  b.GetScreenShot(shot);
  ASSERT_EQ(shot.Width(), 64);
  EXPECT_EQ(shot.Pixel(10, 12), 0xFF20C040u);
  EXPECT_EQ(shot.Pixel(17, 19), 0xFF20C040u);
  EXPECT_EQ(shot.Pixel(18, 19), 0xFF000000u);
  EXPECT_EQ(shot.Pixel(9, 12), 0xFF000000u);
}

// Which maximum texture size and "Enable" value give an off-screen buffer.
TEST(ZDrawerOpenGLContext, OffScreenBufferNeedsMoreThan4096AndEnableNot2) {
  struct Case {
    int32_t overrideSize;  // 0: the driver's
    int32_t enable;
    bool buffer;
  };
  const Case cases[] = {{0, 1, true}, {0, 2, false}, {4096, 1, false}, {4097, 1, true}, {4097, 2, false}};
  for (const Case& c : cases) {
    GLDisplay display;
    ASSERT_NE(display.Get(), nullptr);
    ZDrawerOpenGL::TestOverrideMaxTextureSize(c.overrideSize);
    TestWindow window(display.Get(), 32, 32);
    ZDrawerOpenGL drawer;
    ASSERT_TRUE(drawer.CreateContext(display.Get(), window.Handle())) << zgltest::Utf8(drawer.ErrorText());
    RecordingOwner owner;
    owner.enable = c.enable;
    drawer.SetupWindow(&owner);
    SCOPED_TRACE(testing::Message() << "maximum " << c.overrideSize << ", Enable " << c.enable);
    if (c.overrideSize == 0) {
      std::printf("driver's maximum texture size: %d\n", ZDrawerOpenGL::MaxTextureSize());
      EXPECT_GT(ZDrawerOpenGL::MaxTextureSize(), 4096);
    } else {
      EXPECT_EQ(ZDrawerOpenGL::MaxTextureSize(), c.overrideSize);
    }
    EXPECT_EQ(drawer.FramebufferName() != 0, c.buffer);
  }
}

// A window whose visual is not the chosen one, and windows that do not
// exist, are refused with their text; the drawer stays without a context.
TEST(ZDrawerOpenGLContext, RefusesWindowsItCannotDrawInto) {
  GLDisplay display;
  ASSERT_NE(display.Get(), nullptr);
  Display* d = display.Get();
  // An InputOnly window has no visual of its own that GLX can draw with.
  const Window inputOnly = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 8, 8, 0, 0, InputOnly, CopyFromParent, 0,
                                         nullptr);
  ZDrawerOpenGL drawer;
  const Window windows[] = {inputOnly, 0, 0x7FFFFFF0};
  for (const Window w : windows) {
    EXPECT_FALSE(drawer.CreateContext(d, w));
    EXPECT_EQ(zgltest::Utf8(drawer.ErrorText()).rfind("Error initializing OpenGL pixel format. ", 0), 0u)
        << zgltest::Utf8(drawer.ErrorText());
    EXPECT_FALSE(drawer.HasContext());
  }
  XDestroyWindow(d, inputOnly);
  EXPECT_FALSE(drawer.CreateContext(nullptr, 1));
  EXPECT_EQ(zgltest::Utf8(drawer.ErrorText()).rfind("Error opening OpenGL library. ", 0), 0u);
}

}  // namespace ZDrawerOpenGLContextTest
