// Device contexts of the X11 window system's windows and of the screen:
// copies reach the server pixel for pixel, another program's window has no
// context, and the drag frame inverts the screen as the memory context's
// focus frames do, gone when drawn again.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDeviceContext.h"
#include "graphics/ZWindowSurfaceHook.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"

namespace x11_window_surface_test {

namespace {

// The pixels of a drawable's rectangle as 0x00RRGGBB words.
ZBitmap ReadPixels(Display* display, Drawable drawable, int x, int y, int width, int height) {
  ZBitmap out;
  out.SetSizeSystem(width, height);
  XImage* image = XGetImage(display, drawable, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) {
    ADD_FAILURE() << "no image of the drawable";
    return out;
  }
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      out.SetPixel(column, row, static_cast<uint32_t>(XGetPixel(image, column, row)) & 0xFFFFFFu);
  XDestroyImage(image);
  return out;
}

// Every pixel of two pictures of one size, the first difference named.
void ExpectSamePixels(const ZBitmap& shown, const ZBitmap& expected) {
  ASSERT_EQ(shown.Width(), expected.Width());
  ASSERT_EQ(shown.Height(), expected.Height());
  int differing = 0;
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x)
      if ((shown.Pixel(x, y) & 0xFFFFFFu) != (expected.Pixel(x, y) & 0xFFFFFFu) && differing++ == 0)
        ADD_FAILURE() << "first differing pixel (" << x << ", " << y << "): " << std::hex << shown.Pixel(x, y)
                      << " shown, " << expected.Pixel(x, y) << " expected";
  EXPECT_EQ(differing, 0);
}

void ExpectRaises(const std::function<void()>& action, const char* message) {
  try {
    action();
    ADD_FAILURE() << "nothing raised";
  } catch (const ZException& e) {
    EXPECT_EQ(zplatform::ToUtf8(e.Message()), message);
  }
}

class WindowSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    scope_.Module().InitGUI();
    system_ = dynamic_cast<ZX11WindowSystem*>(scope_.Gui().WindowSystem());
    ASSERT_NE(system_, nullptr);
    ZGuiSettings::OpenGLMode = 0;
  }
  void TearDown() override { XCloseDisplay(client_); }
  void Catch() {
    XSync(system_->Display(), False);
    XSync(client_, False);
  }

  // The test is the host's user-interface thread: it holds the lock that
  // every call into the window system needs.
  ZUserInterfaceGuard ui_;
  testsupport::GuiModuleScope scope_;
  Display* client_ = nullptr;
  ZX11WindowSystem* system_ = nullptr;
};

TEST_F(WindowSurfaceTest, AWindowsContextShowsACopyAndOtherProgramsWindowsHaveNone) {
  ASSERT_NE(ZWindowSurfaceHook::Installed(), nullptr);
  ZControl window;
  window.SetBounds(0, 0, 64, 48);
  system_->CreateWindow(window, ZString("Surface"), true, ZPoint{20, 20}, 64, 48, false);
  system_->ShowWindow(window);
  const Window w = static_cast<Window>(system_->GetNativeWindow(window));

  // The paint path of a window: a back buffer in a memory context, copied
  // at an offset from an offset.
  ZBitmap back;
  back.SetSizeSystem(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) back.SetPixel(x, y, 0x80000000u | static_cast<uint32_t>(x * 6 << 16 | y * 8 << 8 | 77));
  {
    ZDeviceContext context(ZWindowId{w});
    ZDeviceContext memory;
    memory.CreateCompatible(context);
    memory.Select(*back.SystemBitmap());
    context.BitBlt(10, 5, 25, 20, memory, 3, 4, zgdi::kSourceCopy);
    memory.Unselect(*back.SystemBitmap());
  }
  Catch();
  const ZBitmap shown = ReadPixels(client_, w, 10, 5, 25, 20);
  ZBitmap expected;
  expected.SetSizeSystem(25, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 25; ++x) expected.SetPixel(x, y, back.Pixel(x + 3, y + 4));
  ExpectSamePixels(shown, expected);

  const Window other = XCreateSimpleWindow(client_, DefaultRootWindow(client_), 0, 0, 30, 30, 0, 0, 0);
  XSync(client_, False);
  ExpectRaises([&] { ZDeviceContext context(ZWindowId{other}); }, "Could create device context for a window.");
  XDestroyWindow(client_, other);
  system_->DestroyWindow(window);
  ExpectRaises([&] { ZDeviceContext context(ZWindowId{w}); }, "Could create device context for a window.");
}

TEST_F(WindowSurfaceTest, TheDragFrameInvertsTheScreenAsFocusFramesDoAndGoesWhenDrawnAgain) {
  // Something to draw over: another program's window in two colours.
  const Window below = XCreateSimpleWindow(client_, DefaultRootWindow(client_), 100, 100, 300, 200, 0, 0, 0x336699);
  XMapWindow(client_, below);
  const Window part = XCreateSimpleWindow(client_, below, 50, 40, 80, 60, 0, 0, 0xC08020);
  XMapWindow(client_, part);
  Catch();
  const Window root = DefaultRootWindow(client_);
  // The frame and a margin around it.
  const int x0 = 110;
  const int y0 = 120;
  const ZBitmap before = ReadPixels(client_, root, x0, y0, 240, 170);

  struct Frame {
    int32_t x, y, width, height;
  };
  for (const Frame f : {Frame{120, 130, 200, 150}, Frame{121, 131, 31, 2}}) {
    SCOPED_TRACE(f.width);
    system_->DrawDragFrame(f.x, f.y, f.width, f.height);
    Catch();
    // The same four frames on a memory context holding the screen as it
    // was.
    ZBitmap expected;
    expected.SetSizeSystem(before.Width(), before.Height());
    for (int y = 0; y < before.Height(); ++y)
      for (int x = 0; x < before.Width(); ++x) expected.SetPixel(x, y, before.Pixel(x, y));
    {
      ZDeviceContext memory;
      memory.CreateCompatible(ZDeviceContext());
      memory.Select(*expected.SystemBitmap());
      for (int32_t i = 0; i < 4; ++i)
        memory.DrawFocusRect(f.x - x0 + i, f.y - y0 + i, f.x - x0 + f.width - i, f.y - y0 + f.height - i);
      memory.Unselect(*expected.SystemBitmap());
    }
    ExpectSamePixels(ReadPixels(client_, root, x0, y0, 240, 170), expected);
    system_->DrawDragFrame(f.x, f.y, f.width, f.height);
    Catch();
    ExpectSamePixels(ReadPixels(client_, root, x0, y0, 240, 170), before);
  }
  XDestroyWindow(client_, below);
  XSync(client_, False);
}

}  // namespace

}  // namespace x11_window_surface_test
