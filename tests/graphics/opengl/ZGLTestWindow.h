// Plain Xlib windows for the OpenGL drawer's tests, made with the visual
// the drawer chooses, and a window owner that records what the drawer
// sets. The display is the test program's own X server (tools/xvfb-test.sh);
// Mesa's software renderer draws.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/ZBitmap.h"

#include "system/ZPlatformText.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "graphics/opengl/ZGLTexture.h"
#include "graphics/opengl/ZOpenGLWindowOwner.h"

namespace zgltest {

// What the drawer reads of a window, with the repaint-all flag it sets.
class RecordingOwner : public ZOpenGLWindowOwner {
 public:
  void SetRepaintAll(bool value) override {
    repaintAll = value;
    ++repaintAllWrites;
  }
  bool HasKeyboardFocus() override { return focus; }
  bool HasSecondOverlayFlag() override { return secondOverlay; }
  bool HasVisibleModalChild() override { return modalChild; }
  ZColor OverlayColor() override { return overlay; }
  int32_t GpuEnable() override { return enable; }
  bool PluginKeyboardInput() override { return pluginKeyboard; }

  bool repaintAll = false;
  int repaintAllWrites = 0;
  // Focused: no overlay unless a modal child is shown.
  bool focus = true;
  bool secondOverlay = false;
  bool modalChild = false;
  ZColor overlay{0x80000000u};
  int32_t enable = 1;
  bool pluginKeyboard = true;
};

// A mapped top-level window of the drawer's visual.
class TestWindow {
 public:
  TestWindow(Display* display, int width, int height) : display_(display) {
    unsigned long visualId = 0;
    int32_t depth = 0;
    if (!ZDrawerOpenGL::ChooseVisual(display, visualId, depth)) return;
    XVisualInfo pattern = {};
    pattern.visualid = visualId;
    int count = 0;
    XVisualInfo* info = XGetVisualInfo(display, VisualIDMask, &pattern, &count);
    if (info == nullptr) return;
    const Window root = RootWindow(display, info->screen);
    colormap_ = XCreateColormap(display, root, info->visual, AllocNone);
    XSetWindowAttributes attributes = {};
    attributes.colormap = colormap_;
    attributes.border_pixel = 0;
    attributes.event_mask = StructureNotifyMask | ExposureMask;
    window_ = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                            info->depth, InputOutput, info->visual, CWColormap | CWBorderPixel | CWEventMask,
                            &attributes);
    XFree(info);
    XMapWindow(display, window_);
    // Wait until the server shows it (blocking read of our own events).
    XEvent event;
    do {
      XWindowEvent(display, window_, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
  }
  ~TestWindow() {
    if (window_ != 0) XDestroyWindow(display_, window_);
    if (colormap_ != 0) XFreeColormap(display_, colormap_);
    XSync(display_, False);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  Window Handle() const { return window_; }

 private:
  Display* display_;
  Window window_ = 0;
  Colormap colormap_ = 0;
};

// The program's display, software rendering, and a clean process-wide
// state after each test: the drawer shut down, the hooks reset.
class GLDisplay {
 public:
  GLDisplay() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    KeepDriverLoaded();
    display_ = XOpenDisplay(nullptr);
  }
  ~GLDisplay() {
    ZDrawerOpenGL::Shutdown();
    ZDrawerOpenGL::TestOverrideMaxTextureSize(0);
    ZGLTexture::SetNonPowerOfTwo(true);
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  GLDisplay(const GLDisplay&) = delete;
  GLDisplay& operator=(const GLDisplay&) = delete;

  Display* Get() const { return display_; }

 private:
  // One connection for the program's life on which GLX has loaded Mesa's
  // driver: closing a test's display then never unloads it, so the
  // driver's own process-long allocations stay attributable to it (the
  // leak checker's suppressions name it) instead of to an unloaded module.
  static void KeepDriverLoaded() {
    static Display* keeper = [] {
      Display* d = XOpenDisplay(nullptr);
      if (d != nullptr) {
        unsigned long visualId = 0;
        int32_t depth = 0;
        ZDrawerOpenGL::ChooseVisual(d, visualId, depth);
        ZDrawerOpenGL::Shutdown();
      }
      return d;
    }();
    (void)keeper;
  }

  Display* display_ = nullptr;
};

inline std::string Utf8(const ZString& text) { return zplatform::ToUtf8(text); }

// One window with its drawer, set up, for drawing frames and reading
// them back: Begin starts a frame of the window's size, Shot ends it and
// returns the window's pixels.
class GLCanvas {
 public:
  GLCanvas(int32_t width, int32_t height) : width_(width), height_(height) {
    if (display_.Get() == nullptr) return;
    window_ = std::make_unique<TestWindow>(display_.Get(), width, height);
    ready_ = drawer_.CreateContext(display_.Get(), window_->Handle());
    if (ready_) drawer_.SetupWindow(&owner_);
  }
  bool Ready() const { return ready_; }
  ZString Error() const { return drawer_.ErrorText(); }
  ZDrawerOpenGL& Drawer() { return drawer_; }
  RecordingOwner& Owner() { return owner_; }
  Display* XDisplay() const { return display_.Get(); }

  void Begin() { drawer_.BeginFrame(width_, height_); }
  ZBitmap Shot() {
    drawer_.EndFrame();
    ZBitmap shot;
    drawer_.GetScreenShot(shot);
    return shot;
  }

 private:
  GLDisplay display_;
  int32_t width_;
  int32_t height_;
  std::unique_ptr<TestWindow> window_;
  ZDrawerOpenGL drawer_;
  RecordingOwner owner_;
  bool ready_ = false;
};


}  // namespace zgltest
