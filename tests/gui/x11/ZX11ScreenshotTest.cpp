// What the server shows of a window against the checked-in goldens: a
// software window through shared memory and through the connection (the
// same pixels either way, only the painted rectangle changed), and an
// OpenGL window's frame.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11SharedImage.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZTickService.h"
#include "tests/support/ZHandPlacedTree.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZGuiModuleScope.h"

namespace x11_screenshot_test {

namespace {

// A window of fills, a gradient, a round rectangle, a circle and a
// triangle, half-transparent shapes among them.
class Scene : public ZControl {
 public:
  // The opaque copy comes first, so the blended shapes mix with a known colour and not with
  // whatever the buffer held. Apart from that fill the coordinates are fixed: a smaller window
  // cuts the shapes off and does not scale them.
  void PaintContent(ZControlDrawer& drawer) override {
    const ZRect rect{0, 0, Width() - 1, Height() - 1};
    drawer.FillRectangle(rect, ZColor(0xFF283848u), kDrawCopy);
    drawer.FillRectangleGradient(ZRect{10, 10, 149, 39}, ZColor(0xFFE04020u), ZColor(0xFF20A0E0u), 1, kDrawCopy);
    drawer.FillRoundRectangle(ZRect{10, 50, 89, 109}, 12, ZColor(0xFFF0D060u), kDrawAlphaBlend);
    drawer.FillCircle(ZPoint{120, 80}, 25, ZColor(0x8040E070u), kDrawAlphaBlend);
    // Drawn after the circle and overlapping it: at x = 120 the slanted edge lies near y = 78, the
    // circle's centre at y = 80. Swapping the two calls changes the blended pixels and so the
    // goldens.
    drawer.FillTriangle(ZPoint{60, 115}, ZPoint{150, 60}, ZPoint{150, 115}, ZColor(0xC0C020C0u), kDrawAlphaBlend);
  }
};

class ScreenshotTest : public ::testing::Test {
 protected:
  // The client gets a connection of its own, so pixels are read back independently of the one the
  // window system draws on. The cast gives null for any other window system, which ends the set-up
  // here.
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    scope_.Module().InitGUI();
    system_ = dynamic_cast<ZX11WindowSystem*>(scope_.Gui().WindowSystem());
    ASSERT_NE(system_, nullptr);
  }
  // The window goes while the window system still exists; the software test's last pass leaves
  // shared memory off, hence the switch back.
  void TearDown() override {
    window_.reset();
    system_->UseSharedMemory(true);
    XCloseDisplay(client_);
  }
  // The mode is set before the window is created. The bounds and the size given to the platform
  // window must agree, here 160 by 120.
  void MakeWindow(int32_t openGLMode) {
    ZGuiSettings::OpenGLMode = openGLMode;
    window_ = std::make_unique<Scene>();
    window_->SetBounds(0, 0, 160, 120);
    testsupport::PlaceByHand(*window_);
    system_->CreateWindow(*window_, ZString("Shot"), true, ZPoint{30, 30}, 160, 120, false);
    system_->ShowWindow(*window_);
  }
  // Needs a window that MakeWindow has already created: the record found is dereferenced
  // unchecked.
  ZX11WindowData& Record() {
    return *static_cast<ZX11WindowData*>(window_->PlatformData.FindObject(ZWindowSystem::kWindowDataTag));
  }
  void PaintAll() {
    // Right and bottom are inclusive, hence the minus one.
    system_->InvalidateRect(*window_, ZRect{0, 0, window_->Width() - 1, window_->Height() - 1});
    system_->UpdateWindow(*window_);
  }
  // The window's pixels as the server holds them, opaque.
  ZBitmap Shown() {
    // The server keeps no order between two connections. Without this wait the read through
    // client_ could overtake drawing still queued on the system's connection.
    XSync(system_->Display(), False);
    ZBitmap out(window_->Width(), window_->Height());
    XImage* image = XGetImage(client_, static_cast<Window>(Record().Window), 0, 0,
                              static_cast<unsigned>(out.Width()), static_cast<unsigned>(out.Height()), AllPlanes,
                              ZPixmap);
    if (image == nullptr) {
      ADD_FAILURE() << "no image of the window";
      return out;
    }
    // The top byte is forced to opaque, for example 0x00283848 becomes 0xFF283848, so that unused
    // bits never count as a difference.
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x)
        out.SetPixel(x, y, 0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu));
    XDestroyImage(image);
    return out;
  }

  // The test is the host's user-interface thread: it holds the lock that
  // every call into the window system needs.
  ZUserInterfaceGuard ui_;
  // Declared after the guard and therefore destroyed before it: the module is taken down with the
  // lock still held.
  testsupport::GuiModuleScope scope_;
  Display* client_ = nullptr;
  ZX11WindowSystem* system_ = nullptr;
  std::unique_ptr<Scene> window_;
};

TEST_F(ScreenshotTest, ASoftwareWindowShowsItsGoldenThroughSharedMemoryAndThroughTheConnection) {
  ASSERT_TRUE(ZX11SharedImage::ServerOffers(client_)) << "Xvfb offers MIT-SHM";
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "shared memory" : "the connection");
    system_->UseSharedMemory(shared);
    MakeWindow(0);
    PaintAll();
    // The picture alone cannot tell which way it travelled, so the path taken is checked as well.
    EXPECT_EQ(Record().LastCopyShared, shared);
    EXPECT_FALSE(system_->SharedMemoryRefused());
    testsupport::ExpectMatchesGolden(Shown(), SOLMERION_GOLDEN_DIR, "x11-window-software.png");
    ZBitmap shot;
    ASSERT_TRUE(system_->GetScreenshot(*window_, shot));
    testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "x11-window-software.png");

    // Only the painted rectangle (plus its two pixels) reaches the server:
    // a change of the back buffer elsewhere stays unseen.
    const ZBitmap before = Shown();
    ZBitmap& buffer = Record().BackBuffer;
    for (int y = 0; y < buffer.Height(); ++y)
      for (int x = 0; x < buffer.Width(); ++x) buffer.SetPixel(x, y, 0xFF00FF00u);
    system_->InvalidateRect(*window_, ZRect{100, 20, 109, 29});
    system_->UpdateWindow(*window_);
    EXPECT_EQ(Record().LastCopyShared, shared);
    const ZBitmap after = Shown();
    int changed = 0;
    int outside = 0;
    for (int y = 0; y < after.Height(); ++y)
      for (int x = 0; x < after.Width(); ++x) {
        // The invalidated 100 to 109 and 20 to 29 are inclusive; two more pixels to the right and
        // below give 100 to 111 and 20 to 31, a square of 12 by 12.
        const bool inCopy = x >= 100 && x < 112 && y >= 20 && y < 32;
        const bool differs = after.Pixel(x, y) != before.Pixel(x, y);
        changed += differs;
        outside += differs && !inCopy;
        if (inCopy && after.Pixel(x, y) != (0xFF000000u | (buffer.Pixel(x, y) & 0xFFFFFFu))) {
          ADD_FAILURE() << "(" << x << ", " << y << ") does not show the back buffer";
          // One failure is enough; going on could report up to 144 pixels.
          return;
        }
      }
    EXPECT_EQ(outside, 0);
    // Rules out a pass in which the screen never changed at all.
    EXPECT_GT(changed, 0);

    // A new size makes a new segment and shows all of it again.
    window_->SetBounds(0, 0, 150, 110);
    testsupport::PlaceByHand(*window_);
    // Inclusive again: 30 to 179 is 150 wide, 30 to 139 is 110 high.
    system_->SetWindowRect(*window_, ZRect{30, 30, 179, 139});
    PaintAll();
    // One allocation for each size: the partial repaint in between reused the first buffer.
    EXPECT_EQ(Record().BackBufferAllocations, 2);
    EXPECT_EQ(Record().LastCopyShared, shared);
    if (shared) {
      ASSERT_NE(Record().Shared, nullptr);
      EXPECT_EQ(Record().Shared->Width(), 150);
    }
    testsupport::ExpectMatchesGolden(Shown(), SOLMERION_GOLDEN_DIR, "x11-window-software-smaller.png");
    ZBitmap smallerShot;
    ASSERT_TRUE(system_->GetScreenshot(*window_, smallerShot));
    testsupport::ExpectMatchesGolden(smallerShot, SOLMERION_GOLDEN_DIR, "x11-window-software-smaller.png");
    // The next pass starts with a new window, whose record counts its allocations afresh.
    window_.reset();
  }
}

TEST_F(ScreenshotTest, AnOpenGLWindowShowsItsGolden) {
  MakeWindow(1);
  // Checked before painting, so a missing context is reported as such and not as a picture that
  // differs.
  ASSERT_TRUE(Record().OpenGL.HasContext());
  ZBitmap shot;
  PaintAll();
  ASSERT_TRUE(system_->GetScreenshot(*window_, shot));
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "x11-window-opengl.png");
  testsupport::ExpectMatchesGolden(Shown(), SOLMERION_GOLDEN_DIR, "x11-window-opengl.png");
}

}  // namespace

}  // namespace x11_screenshot_test
