// The OpenGL drawer on an X server without GLX: refused with its text,
// tried again by the next call, and shut down cleanly.
#include <gtest/gtest.h>

// After the test framework, whose names Xlib's macros would hit.
#include <X11/Xlib.h>

#include "graphics/ZBitmap.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "system/ZPlatformText.h"

namespace ZDrawerOpenGLNoGlxTest {

TEST(ZDrawerOpenGLNoGlx, CreateContextFailsWithTheLibraryTextAndTriesAgain) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, 0, 0);
  unsigned long visualId = 0;
  int32_t depth = 0;
  ZString error;
  EXPECT_FALSE(ZDrawerOpenGL::ChooseVisual(display, visualId, depth, &error));
  EXPECT_EQ(zplatform::ToUtf8(error).rfind("Error opening OpenGL library. ", 0), 0u);
  ZDrawerOpenGL drawer;
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(drawer.CreateContext(display, window));
    EXPECT_EQ(zplatform::ToUtf8(drawer.ErrorText()).rfind("Error opening OpenGL library. ", 0), 0u)
        << zplatform::ToUtf8(drawer.ErrorText());
    EXPECT_FALSE(drawer.HasContext());
    EXPECT_EQ(ZDrawerOpenGL::GlobalContext(), nullptr);
  }
  // A frame, a screenshot and a drawing call on a drawer without a context
  // do nothing.
  drawer.BeginFrame(16, 16);
  drawer.FillRectangle(ZRect{0, 0, 15, 15}, ZColor(0xFFFFFFFFu), kDrawCopy);
  drawer.EndFrame();
  ZBitmap shot;
  drawer.GetScreenShot(shot);
  EXPECT_EQ(shot.Width(), 0);
  ZDrawerOpenGL::Shutdown();
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

}  // namespace ZDrawerOpenGLNoGlxTest
