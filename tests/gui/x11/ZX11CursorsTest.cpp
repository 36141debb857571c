// Cursors, warping, capture and the tracked leave of the X11 window
// system, read back as the server shows them (XFixes) and driven through
// XTest.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/styles/ZCursorImage.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "gui/windows/ZX11Cursor.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_cursors_test {

namespace {

// The cursor the server shows now: size and ARGB pixels.
struct Shown {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  // Equal means the same size and the same pixels. The hot spot is not read, so two cursors that
  // differ only there compare equal.
  bool operator==(const Shown&) const = default;
};

// Records the events it is sent, apart from the notices filtered out below, and answers 1 to them
// all, so a test can compare the exact sequence.
class Watched : public ZControl {
 public:
  int32_t OnEvent(const ZControlEvent& e) override {
    // Activation's and the hover's notices are not looked at here.
    if (e.type == ZControlEvent::kFocus || e.type == ZControlEvent::kWindowActivated ||
        e.type == ZControlEvent::kMouseEnter || e.type == ZControlEvent::kFocusGot)
      return 1;
    types.push_back(e.type);
    // Pushed together with the type, so the same index in both lists belongs to one event. The
    // tests clear only the types at times; after that only the last entries still correspond.
    points.push_back({e.x, e.y});
    return 1;
  }
  void EndHover() override { ++leaves; }
  std::vector<int32_t> types;
  std::vector<ZPoint> points;
  int leaves = 0;
};

class CursorsTest : public ::testing::Test {
 protected:
  // Puts the window's client area at screen (100, 100) with size 200 x 150 and the pointer at
  // (150, 150), which is (50, 50) inside it. The tests' coordinates rest on this. The records are
  // cleared last, after a drain, so that nothing from showing, activating or the first move is
  // counted.
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    int event = 0;
    int error = 0;
    ASSERT_TRUE(XFixesQueryExtension(client_, &event, &error));
    scope_.Module().InitGUI();
    system_ = dynamic_cast<ZX11WindowSystem*>(scope_.Gui().WindowSystem());
    ASSERT_NE(system_, nullptr);
    window_.SetBounds(0, 0, 200, 150);
    system_->CreateWindow(window_, ZString("Cursors"), true, ZPoint{100, 100}, 200, 150, false);
    window_.RegisterWindow();
    system_->ShowWindow(window_);
    Drain();
    window_.ActivateWindow();
    MoveTo(150, 150);
    Drain();
    window_.types.clear();
    window_.points.clear();
    window_.leaves = 0;  // the activation's own end of the hover
  }
  void TearDown() override {
    system_->DestroyWindow(window_);
    XCloseDisplay(client_);
  }
  void Drain() { testsupport::DrainX11(client_, *system_); }
  void MoveTo(int x, int y) { testsupport::MoveMouseX11(client_, *system_, x, y); }
  // Reads the cursor over the test's own connection. The window system's connection is synced
  // first, because requests of two connections have no order between them: without it the server
  // could still answer with the previous cursor.
  Shown Current() {
    XSync(system_->Display(), False);
    XSync(client_, False);
    Shown out;
    XFixesCursorImage* image = XFixesGetCursorImage(client_);
    if (image == nullptr) return out;
    out.width = image->width;
    out.height = image->height;
    // XFixes hands each pixel out as an unsigned long, which can be 64 bits wide; the ARGB value
    // is in the low 32 bits.
    for (int i = 0; i < image->width * image->height; ++i) out.pixels.push_back(static_cast<uint32_t>(image->pixels[i]));
    XFree(image);
    return out;
  }
  Shown ShownFor(int32_t number) {
    system_->SetCursor(window_, nullptr, number);
    return Current();
  }

  // The test is the host's user-interface thread: it holds the lock that
  // every call into the window system needs.
  ZUserInterfaceGuard ui_;
  // Declared after the guard, so the module is built with the lock held and taken down before the
  // lock is released.
  testsupport::GuiModuleScope scope_;
  Display* client_ = nullptr;
  ZX11WindowSystem* system_ = nullptr;
  Watched window_;
};

TEST_F(CursorsTest, StandardNumbersShowTheirPlatformCursorsAndThirteenNone) {
  const Shown arrow = ShownFor(0);
  const Shown hand = ShownFor(4);
  ASSERT_GT(arrow.width, 1);
  EXPECT_NE(arrow, hand);
  for (int32_t n : {6, 7, 8}) EXPECT_EQ(ShownFor(n), arrow) << n;
  for (int32_t n : {14, 15}) EXPECT_EQ(ShownFor(n), hand) << n;
  const Shown none = ShownFor(13);
  int visible = 0;
  // The top byte is alpha. The server still reports an image for number 13, so the test counts
  // pixels that are not fully transparent instead of expecting no image.
  for (uint32_t p : none.pixels) visible += (p >> 24) != 0;
  EXPECT_EQ(visible, 0) << "an empty image";
  EXPECT_NE(ShownFor(2), arrow);
}

TEST_F(CursorsTest, AnImageCursorIsBuiltOnceWithPixelsAtTheThresholdOpaque) {
  ZCursorImage image;
  auto* bitmap = new ZBitmap(2, 1);
  // Alpha 0x80 equals the threshold set below and comes out as full 0xFF; 0x7F is one less and
  // comes out as 0. No partial alpha remains.
  bitmap->SetPixel(0, 0, 0x80FF0000u);  // at the threshold: opaque red
  bitmap->SetPixel(1, 0, 0x7F00FF00u);  // below it: transparent
  image.SetBitmap(bitmap);
  image.alphaThreshold = 0x80;
  system_->SetCursor(window_, &image, 20);
  // The built cursor is stored in the image itself under this key and tag. Its value is kept to
  // compare after switching to a standard cursor and back: the same value means that no second
  // cursor was made.
  const int32_t entry = image.Find(3, ZWindowSystem::kCursorDataTag);
  ASSERT_GE(entry, 0);
  const uint64_t built = image.EntryAt(entry).value;
  const Shown shown = Current();
  ASSERT_EQ(shown.width, 2);
  ASSERT_EQ(shown.height, 1);
  EXPECT_EQ(shown.pixels[0], 0xFFFF0000u);
  EXPECT_EQ(shown.pixels[1] >> 24, 0u);
  system_->SetCursor(window_, &image, 0);
  system_->SetCursor(window_, &image, 20);
  EXPECT_EQ(image.EntryAt(image.Find(3, ZWindowSystem::kCursorDataTag)).value, built) << "built once";
  EXPECT_EQ(Current(), shown);

  // An image without a picture has no cursor to give.
  ZCursorImage empty;
  try {
    system_->SetCursor(window_, &empty, 20);
    ADD_FAILURE() << "nothing raised";
  } catch (const ZException& e) {
    EXPECT_EQ(zplatform::ToUtf8(e.Message()), "Could not create system cursor.");
  }
  // The failed attempt must leave no entry behind, or a later lookup would find a cursor that was
  // never built.
  EXPECT_EQ(empty.Find(3, ZWindowSystem::kCursorDataTag), -1);
}

TEST_F(CursorsTest, WarpingMovesOnlyWhenElsewhereAndYieldsNoMove) {
  EXPECT_EQ(system_->GetCursorPos(window_), (ZPoint{50, 50}));
  EXPECT_EQ(system_->GetScreenCursorPos(), (ZPoint{150, 150}));
  // The pointer is already there, and that still counts as success: false is reserved here for
  // warping that is not allowed.
  EXPECT_TRUE(system_->SetCursorPos(window_, ZPoint{50, 50}));
  EXPECT_TRUE(system_->SetCursorPos(window_, ZPoint{10, 20}));
  EXPECT_EQ(system_->GetScreenCursorPos(), (ZPoint{110, 120}));
  Drain();
  EXPECT_TRUE(window_.types.empty()) << "no move from the warp";

  system_->MouseWarpingAllowed = false;
  EXPECT_FALSE(system_->SetCursorPos(window_, ZPoint{30, 30}));
  EXPECT_EQ(system_->GetScreenCursorPos(), (ZPoint{110, 120}));
  system_->MouseWarpingAllowed = true;

  // A control without a platform window has no origin to measure from and yields (0, 0).
  ZControl none;
  EXPECT_EQ(system_->GetCursorPos(none), (ZPoint{0, 0}));
}

TEST_F(CursorsTest, ACapturedWindowGetsMovesFromOutsideAndEveryEndIsACaptureLoss) {
  system_->SetMouseCapture(window_, true);
  EXPECT_EQ(system_->CaptureControl(), &window_);
  // Left of and above the window: 40 - 100 = -60 and 60 - 100 = -40, so captured moves arrive in
  // window coordinates that may be negative.
  MoveTo(40, 60);
  ASSERT_FALSE(window_.types.empty());
  EXPECT_EQ(window_.types.back(), ZControlEvent::kMove);
  EXPECT_EQ(window_.points.back(), (ZPoint{-60, -40}));
  window_.types.clear();
  system_->SetMouseCapture(window_, false);
  // No drain in between: the loss is told within the releasing call itself.
  EXPECT_EQ(window_.types, std::vector<int32_t>{ZControlEvent::kCaptureLost});
  EXPECT_EQ(system_->CaptureControl(), nullptr);
  MoveTo(30, 30);
  EXPECT_EQ(window_.types.size(), 1u) << "no moves from outside without the capture";

  // Activation ends a capture; releasing none tells nothing.
  system_->SetMouseCapture(window_, true);
  window_.types.clear();
  window_.ActivateWindow();
  Drain();
  EXPECT_EQ(window_.types, std::vector<int32_t>{ZControlEvent::kCaptureLost});
  system_->SetMouseCapture(window_, false);
  EXPECT_EQ(window_.types.size(), 1u);

  // The server ends a grab whose window goes out of view: broken, told.
  system_->SetMouseCapture(window_, true);
  Drain();
  window_.types.clear();
  // Sent straight to the server, past the window system, which therefore learns of the lost grab
  // only from the events that the next drain handles. Both its own capture pointer and the
  // control's must then be null.
  XUnmapWindow(system_->Display(), static_cast<Window>(system_->GetNativeWindow(window_)));
  Drain();
  EXPECT_EQ(window_.types, std::vector<int32_t>{ZControlEvent::kCaptureLost});
  EXPECT_EQ(system_->CaptureControl(), nullptr);
  EXPECT_EQ(window_.CaptureControl, nullptr);
}

// Tracking is good for one leave. Going in and out again without a new request leaves the count at
// 1, and a move from (150, 150) to (160, 160) stays inside and does not use the new request up, so
// the next exit makes it 2.
TEST_F(CursorsTest, ATrackedLeaveIsToldOnce) {
  system_->TrackMouseLeave(window_, true);
  MoveTo(20, 20);
  EXPECT_EQ(window_.leaves, 1);
  MoveTo(150, 150);
  MoveTo(20, 20);
  EXPECT_EQ(window_.leaves, 1) << "not tracked again";
  MoveTo(150, 150);
  system_->TrackMouseLeave(window_, true);
  MoveTo(160, 160);
  EXPECT_EQ(window_.leaves, 1) << "a move inside is no leave";
  MoveTo(20, 20);
  EXPECT_EQ(window_.leaves, 2);
}

}  // namespace

}  // namespace x11_cursors_test
