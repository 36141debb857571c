// Windows that ask for OpenGL: made with the OpenGL drawer's visual, they
// paint through their own context and the server shows the frame; with
// "Enable" 0 a window keeps the default visual and paints in software.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/support/ZHandPlacedTree.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZMissingPackage.h"
#include "tests/support/ZResidentMemory.h"

namespace x11_opengl_window_test {

namespace {

class Solid : public ZControl {
 public:
  Solid(ZControl* parent, uint32_t argb) : ZControl(parent), colour_(argb) {}
  void PaintContent(ZControlDrawer& drawer) override {
    drawer.FillRectangle(ZRect{0, 0, Width() - 1, Height() - 1}, colour_, kDrawCopy);
  }

 private:
  ZColor colour_;
};

std::vector<ZString>& Shown() {
  static std::vector<ZString> shown;
  return shown;
}
void RecordShown(const ZString& text) { Shown().push_back(text); }

class OpenGLWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Shown().clear();
    ZSetMessageSink(&RecordShown);
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    scope_.Module().InitGUI();
    system_ = dynamic_cast<ZX11WindowSystem*>(scope_.Gui().WindowSystem());
    ASSERT_NE(system_, nullptr);
  }
  void TearDown() override {
    window_.reset();
    ZSetMessageSink(nullptr);
    XCloseDisplay(client_);
  }
  // A 160 x 120 window, a blue-green panel in its middle.
  void MakeWindow() {
    window_ = std::make_unique<Solid>(nullptr, 0xFF802010u);
    window_->SetBounds(0, 0, 160, 120);
    auto* panel = new Solid(window_.get(), 0xFF1090E0u);
    panel->SetBounds(40, 30, 60, 50);
    testsupport::PlaceByHand(*window_);
    system_->CreateWindow(*window_, ZString("GL"), true, ZPoint{10, 10}, 160, 120, false);
    system_->ShowWindow(*window_);
    XSync(system_->Display(), False);
  }
  ZX11WindowData& Record() {
    return *static_cast<ZX11WindowData*>(window_->PlatformData.FindObject(ZWindowSystem::kWindowDataTag));
  }
  unsigned long WindowVisual() {
    XWindowAttributes attributes{};
    XGetWindowAttributes(client_, static_cast<Window>(Record().Window), &attributes);
    return XVisualIDFromVisual(attributes.visual);
  }

  // The test is the host's user-interface thread: it holds the lock that
  // every call into the window system needs.
  ZUserInterfaceGuard ui_;
  testsupport::GuiModuleScope scope_;
  Display* client_ = nullptr;
  ZX11WindowSystem* system_ = nullptr;
  std::unique_ptr<Solid> window_;
};

TEST_F(OpenGLWindowTest, AWindowAskingForOpenGLPaintsItsFrameThroughTheDrawersVisual) {
  ZGuiSettings::OpenGLMode = 1;
  MakeWindow();
  unsigned long visualId = 0;
  int32_t depth = 0;
  ASSERT_TRUE(ZDrawerOpenGL::ChooseVisual(system_->Display(), visualId, depth));
  EXPECT_EQ(WindowVisual(), visualId);
  ASSERT_TRUE(Record().OpenGL.HasContext());
  for (const ZString& text : Shown()) ADD_FAILURE() << zplatform::ToUtf8(text);

  ZBitmap shot;
  system_->InvalidateRect(*window_, ZRect{0, 0, 159, 119});
  ASSERT_TRUE(system_->GetScreenshot(*window_, shot));
  ASSERT_EQ(shot.Width(), 160);
  ASSERT_EQ(shot.Height(), 120);
  EXPECT_EQ(Record().BackBufferAllocations, 0) << "nothing was painted in software";
  EXPECT_EQ(shot.Pixel(5, 5), 0xFF802010u);
  EXPECT_EQ(shot.Pixel(70, 50), 0xFF1090E0u);

  // The server shows the frame: every pixel within 2 per channel.
  XSync(system_->Display(), False);
  XImage* image = XGetImage(client_, static_cast<Window>(Record().Window), 0, 0, 160, 120, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  int differing = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) {
      const uint32_t shown = static_cast<uint32_t>(XGetPixel(image, x, y));
      const uint32_t held = shot.Pixel(x, y);
      bool close = true;
      for (int channel = 0; channel < 24; channel += 8)
        close = close && std::abs(static_cast<int>((shown >> channel) & 0xFF) -
                                  static_cast<int>((held >> channel) & 0xFF)) <= 2;
      if (!close && differing++ == 0)
        ADD_FAILURE() << "first differing pixel (" << x << ", " << y << "): " << std::hex << shown << " shown, "
                      << held << " in the screenshot";
    }
  XDestroyImage(image);
  EXPECT_EQ(differing, 0);

  // Outside the paint the window's drawer is the OpenGL one, its clip the
  // whole frame again.
  ZDrawer* drawer = system_->GetWindowDrawer(*window_);
  EXPECT_EQ(drawer, static_cast<ZDrawer*>(&Record().OpenGL));
  drawer->SetClipRect(ZRect{3, 3, 9, 9});
  EXPECT_EQ(system_->GetWindowDrawer(*window_)->GetClipRect(), (ZRect{0, 0, 159, 119}));
  EXPECT_NE(window_->PaintManager(), nullptr);

  system_->DestroyWindow(*window_);
  EXPECT_EQ(window_->PlatformData.FindObject(ZWindowSystem::kWindowDataTag), nullptr);
}

TEST_F(OpenGLWindowTest, EnableZeroKeepsTheDefaultVisualAndPaintsInSoftware) {
  ZGuiSettings::OpenGLMode = 0;
  MakeWindow();
  EXPECT_EQ(WindowVisual(), XVisualIDFromVisual(DefaultVisual(client_, DefaultScreen(client_))));
  EXPECT_FALSE(Record().OpenGL.HasContext());
  ZBitmap shot;
  system_->InvalidateRect(*window_, ZRect{0, 0, 159, 119});
  ASSERT_TRUE(system_->GetScreenshot(*window_, shot));
  EXPECT_EQ(Record().BackBufferAllocations, 1);
  EXPECT_EQ(shot.Pixel(70, 50), 0xFF1090E0u);
  EXPECT_TRUE(Shown().empty());
}

// An embedded editor-sized window opened, painted and closed again and
// again: the frame's texture and buffer go with each window's context, so
// the live textures come back to their count before the first window and
// resident memory stays flat; software windows likewise.
TEST_F(OpenGLWindowTest, OpeningAndClosingWindowsKeepsTexturesAndMemoryFlat) {
  constexpr int32_t kCycles = 200;
  constexpr int32_t kSettled = 10;
  constexpr int64_t kAllowance = 8 << 20;
  constexpr uint32_t kHighestName = 1u << 16;
  const auto cycle = [this](bool openGL) {
    ZGuiSettings::OpenGLMode = openGL ? 1 : 0;
    Solid window(nullptr, 0xFF802010u);
    window.SetBounds(0, 0, 620, 470);
    testsupport::PlaceByHand(window);
    system_->CreateWindow(window, ZString("Cycle"), true, ZPoint{0, 0}, 620, 470, false);
    system_->ShowWindow(window);
    ZBitmap shot;
    system_->InvalidateRect(window, ZRect{0, 0, 619, 469});
    const bool painted = system_->GetScreenshot(window, shot) && shot.Pixel(5, 5) == 0xFF802010u;
    auto* record = static_cast<ZX11WindowData*>(window.PlatformData.FindObject(ZWindowSystem::kWindowDataTag));
    const bool withContext = record != nullptr && record->OpenGL.HasContext();
    system_->DestroyWindow(window);
    XSync(system_->Display(), False);
    return painted && withContext == openGL;
  };
  for (const bool openGL : {true, false}) {
    SCOPED_TRACE(openGL ? "OpenGL" : "software");
    // The textures before the first window (none before the global
    // context exists; the texture cache's shared ones after) are the base.
    const int32_t textures = ZDrawerOpenGL::TestLiveTextureCount(kHighestName);
    int64_t settled = 0;
    for (int32_t i = 1; i <= kCycles; ++i) {
      const bool cycled = cycle(openGL);
      if (i == 1 && openGL && !Shown().empty()) SOLMERION_SKIP_WITHOUT_PACKAGE("libgl1-mesa-dri", "no OpenGL context on this display");
      ASSERT_TRUE(cycled) << "cycle " << i;
      if (i == kSettled) settled = testsupport::ResidentBytes();
    }
    const int64_t last = testsupport::ResidentBytes();
    std::printf("%s windows: resident %.1f MB after %d cycles, %.1f MB after %d; %d live textures before the "
                "first window, %d after the last\n",
                openGL ? "OpenGL" : "software", settled / 1048576.0, kSettled, last / 1048576.0, kCycles, textures,
                ZDrawerOpenGL::TestLiveTextureCount(kHighestName));
    EXPECT_EQ(ZDrawerOpenGL::TestLiveTextureCount(kHighestName), textures);
    if (testsupport::kResidentMemoryShowsReleases) {
      EXPECT_LT(last - settled, kAllowance);
    }
  }
}

}  // namespace

}  // namespace x11_opengl_window_test
