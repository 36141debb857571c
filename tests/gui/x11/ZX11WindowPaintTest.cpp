// Software painting of the X11 window system's windows: the back buffer
// on the server pixel for pixel, the areas marked and copied, the back
// buffer made again only for a new size, exposures, screenshots and the
// drawer handed out between paints.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZWindowPaintManager.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZTickService.h"
#include "tests/support/ZHandPlacedTree.h"
#include "tests/support/ZGuiModuleScope.h"

namespace x11_window_paint_test {

namespace {

// A control that fills itself with one colour (alpha below 255, which the
// window ignores) and counts its paints.
class Filled : public ZControl {
 public:
  // The base class gets the parent and this class keeps only the colour; a null parent makes the
  // top control, as the fixture does for the window.
  Filled(ZControl* parent, uint32_t argb) : ZControl(parent), colour_(argb) {}
  void PaintContent(ZControlDrawer& drawer) override {
    // The rectangle names its last pixel, not one past it: a control 320 wide fills columns 0 to
    // 319.
    const ZRect rect{0, 0, Width() - 1, Height() - 1};
    ++paints;
    // Kept so that a test can compare the drawer's size with the control's, apart from any clip in
    // force.
    drawerSize = ZPoint{drawer.GetWidth(), drawer.GetHeight()};
    drawer.FillRectangle(rect, colour_, kDrawCopy);
  }
  int paints = 0;
  ZPoint drawerSize;

 private:
  ZColor colour_;
};

// One window of 320 x 240 with two children that don't overlap, and a grandchild inside the left
// one. In window coordinates left_ covers columns 0 to 99 at full height, inner_ covers (20, 30)
// to (59, 79), and right_ covers (200, 100) to (319, 239). The expected paint counts and pixels
// below follow from this layout, so moving a control means working them out again.
class WindowPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A connection of the test's own, apart from the window system's: pixels read through it are
    // those the server holds, not something the window system keeps on its side.
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    scope_.Module().InitGUI();
    system_ = dynamic_cast<ZX11WindowSystem*>(scope_.Gui().WindowSystem());
    ASSERT_NE(system_, nullptr);
    // The back buffer is what these cases read: software painting.
    ZGuiSettings::OpenGLMode = 0;
    window_ = std::make_unique<Filled>(nullptr, 0x80203040u);
    window_->SetModule(&scope_.Module());  // its controls take the module's style
    window_->SetBounds(0, 0, 320, 240);
    left_ = new Filled(window_.get(), 0x40C01020u);
    left_->SetBounds(0, 0, 100, 240);
    inner_ = new Filled(left_, 0xFF10E0F0u);
    inner_->SetBounds(20, 30, 40, 50);
    right_ = new Filled(window_.get(), 0x00F0F000u);
    right_->SetBounds(200, 100, 120, 140);
    testsupport::PlaceByHand(*window_);
    system_->CreateWindow(*window_, ZString("Paint"), true, ZPoint{10, 10}, 320, 240, false);
    system_->ShowWindow(*window_);
    // Waits until the server has handled the window's creation and mapping. False keeps the events
    // that came back in the queue, where the exposure case needs them.
    XSync(system_->Display(), False);
  }
  void TearDown() override {
    // The window goes while the window system still exists: scope_ is a member and is destroyed
    // only after TearDown.
    window_.reset();
    XCloseDisplay(client_);
  }
  // The record is looked up anew at each call and dereferenced unchecked, so call this only while
  // window_ has its platform window.
  ZX11WindowData& Record() {
    return *static_cast<ZX11WindowData*>(window_->PlatformData.FindObject(ZWindowSystem::kWindowDataTag));
  }
  // Every pixel of the window as the server holds it against the back
  // buffer, alpha aside; the first difference is named.
  void ExpectWindowShowsBackBuffer() {
    // Drawing requests may still wait in the window system's connection, and the server keeps no
    // order between two connections. Without this the read through client_ could come before the
    // copy.
    XSync(system_->Display(), False);
    const ZBitmap& buffer = Record().BackBuffer;
    const Window window = static_cast<Window>(system_->GetNativeWindow(*window_));
    XImage* image = XGetImage(client_, window, 0, 0, static_cast<unsigned>(buffer.Width()),
                              static_cast<unsigned>(buffer.Height()), AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int differing = 0;
    for (int y = 0; y < buffer.Height(); ++y)
      for (int x = 0; x < buffer.Width(); ++x) {
        // The top byte is dropped on both sides, as the controls are filled with alphas such as
        // 0x80 and 0x40 that the window doesn't show.
        const uint32_t shown = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
        const uint32_t held = buffer.Pixel(x, y) & 0xFFFFFFu;
        // The count goes up only for a pixel that differs, and only the first one is reported, so
        // a wholly wrong window gives one message and a total.
        if (shown != held && differing++ == 0)
          ADD_FAILURE() << "first differing pixel (" << x << ", " << y << "): " << std::hex << shown << " shown, "
                        << held << " held";
      }
    XDestroyImage(image);
    EXPECT_EQ(differing, 0);
  }

  // The test is the host's user-interface thread: it holds the lock that
  // every call into the window system needs.
  ZUserInterfaceGuard ui_;
  testsupport::GuiModuleScope scope_;
  Display* client_ = nullptr;
  ZX11WindowSystem* system_ = nullptr;
  std::unique_ptr<Filled> window_;
  Filled* left_ = nullptr;
  Filled* inner_ = nullptr;
  Filled* right_ = nullptr;
};

TEST_F(WindowPaintTest, TheFirstPaintMakesTheBackBufferAndTheServerShowsItExactly) {
  // A tiny area on purpose: with no back buffer yet, the paint has to widen it to the whole window
  // by itself.
  system_->InvalidateRect(*window_, ZRect{5, 5, 6, 6});
  system_->UpdateWindow(*window_);
  EXPECT_EQ(Record().BackBufferAllocations, 1);
  EXPECT_EQ(Record().LastCopy, (ZRect{0, 0, 320, 240})) << "a new back buffer paints the whole window";
  for (const Filled* c : {window_.get(), left_, inner_, right_}) EXPECT_EQ(c->paints, 1);
  // (30, 40) lies in inner_, which must therefore have been painted over both its parent and the
  // window.
  EXPECT_EQ(Record().BackBuffer.Pixel(30, 40), 0xFF10E0F0u);
  ExpectWindowShowsBackBuffer();
}

TEST_F(WindowPaintTest, AnInvalidatedRectangleIsMarkedExclusiveAndCopiedWithTwoPixelsMore) {
  // The first paint takes the whole window whatever is marked; it is done here so that the next
  // ones can be partial.
  system_->InvalidateRect(*window_, ZRect{0, 0, 319, 239});
  system_->UpdateWindow(*window_);
  for (Filled* c : {window_.get(), left_, inner_, right_}) c->paints = 0;

  system_->InvalidateRect(*window_, ZRect{10, 20, 29, 39});
  // The last pixel (29, 39) becomes the exclusive corner (30, 40).
  EXPECT_EQ(Record().UpdateArea, (ZRect{10, 20, 30, 40}));
  system_->UpdateWindow(*window_);
  EXPECT_EQ(Record().UpdateArea.right, Record().UpdateArea.left) << "nothing waits";
  // Two more on the right and bottom only: 30 + 2 = 32 and 40 + 2 = 42, while the left and top
  // stay at 10 and 20.
  EXPECT_EQ(Record().LastCopy, (ZRect{10, 20, 32, 42}));
  EXPECT_EQ(Record().BackBufferAllocations, 1);
  EXPECT_EQ(window_->paints, 1);
  EXPECT_EQ(left_->paints, 1);
  EXPECT_EQ(inner_->paints, 1);
  EXPECT_EQ(right_->paints, 0) << "outside the area";

  // At the window's edge the margin is clipped.
  system_->InvalidateRect(*window_, ZRect{300, 230, 319, 239});
  system_->UpdateWindow(*window_);
  // Unclipped it would end at 319 + 1 + 2 = 322 and 239 + 1 + 2 = 242.
  EXPECT_EQ(Record().LastCopy, (ZRect{300, 230, 320, 240}));
  ExpectWindowShowsBackBuffer();
}

TEST_F(WindowPaintTest, ANewSizeMakesTheBackBufferOnceAndRepaintsEverything) {
  system_->InvalidateRect(*window_, ZRect{0, 0, 319, 239});
  system_->UpdateWindow(*window_);
  window_->SetBounds(0, 0, 300, 200);
  testsupport::PlaceByHand(*window_);
  // Corners are inclusive here too: 10 to 309 is 300 columns and 10 to 209 is 200 rows, matching
  // the bounds set above.
  system_->SetWindowRect(*window_, ZRect{10, 10, 309, 209});
  for (Filled* c : {window_.get(), left_, inner_, right_}) c->paints = 0;
  system_->InvalidateRect(*window_, ZRect{0, 0, 1, 1});
  system_->UpdateWindow(*window_);
  EXPECT_EQ(Record().BackBufferAllocations, 2);
  EXPECT_EQ(Record().BackBuffer.Width(), 300);
  EXPECT_EQ(Record().LastCopy, (ZRect{0, 0, 300, 200}));
  // right_ still starts inside the smaller window, at (200, 100) of 300 x 200, so it is painted as
  // well.
  for (const Filled* c : {window_.get(), left_, inner_, right_}) EXPECT_EQ(c->paints, 1);
  system_->InvalidateRect(*window_, ZRect{0, 0, 1, 1});
  system_->UpdateWindow(*window_);
  EXPECT_EQ(Record().BackBufferAllocations, 2) << "the same size again";
  ExpectWindowShowsBackBuffer();
}

TEST_F(WindowPaintTest, AnExposureIsPaintedByTheLoopAndAScreenshotIsOpaque) {
  // The order of the two syncs matters: the first makes the server carry out the test's own
  // request, the second then brings the exposure it caused to the window system's connection. The
  // deadline turns a paint that never comes into a failed expectation instead of a hang.
  const auto pumpUntilPainted = [&](const Filled& c) {
    XSync(client_, False);
    XSync(system_->Display(), False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (c.paints == 0 && std::chrono::steady_clock::now() < deadline) system_->ProcessPendingMessages();
  };
  // The exposure of the window's mapping paints it whole.
  pumpUntilPainted(*window_);
  EXPECT_EQ(Record().LastCopy, (ZRect{0, 0, 320, 240}));
  // The wait below ends as soon as a count is above zero, so a count left from the first paint
  // would end it at once.
  for (Filled* c : {window_.get(), left_, inner_, right_}) c->paints = 0;
  // Another client has part of the window drawn again.
  XClearArea(client_, static_cast<Window>(system_->GetNativeWindow(*window_)), 210, 110, 20, 10, True);
  pumpUntilPainted(*right_);
  EXPECT_EQ(right_->paints, 1);
  EXPECT_EQ(left_->paints, 0);
  // The cleared area ends at 210 + 20 = 230 and 110 + 10 = 120, and the margin of two gives 232
  // and 122.
  EXPECT_EQ(Record().LastCopy, (ZRect{210, 110, 232, 122}));
  ExpectWindowShowsBackBuffer();

  ZBitmap shot;
  ASSERT_TRUE(system_->GetScreenshot(*window_, shot));
  ASSERT_EQ(shot.Width(), 320);
  ASSERT_EQ(shot.Height(), 240);
  int notOpaque = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      notOpaque += (shot.Pixel(x, y) >> 24) != 0xFF;
      if ((shot.Pixel(x, y) & 0xFFFFFFu) != (Record().BackBuffer.Pixel(x, y) & 0xFFFFFFu)) {
        ADD_FAILURE() << "the screenshot differs at (" << x << ", " << y << ")";
        return;
      }
    }
  EXPECT_EQ(notOpaque, 0);
}

TEST_F(WindowPaintTest, TheWindowsDrawerComesWithTheWholeClip) {
  system_->InvalidateRect(*window_, ZRect{0, 0, 319, 239});
  system_->UpdateWindow(*window_);
  ZDrawer* drawer = system_->GetWindowDrawer(*window_);
  ASSERT_NE(drawer, nullptr);
  // Narrows the clip so that the next request has something to undo: the same drawer comes back,
  // its clip again the whole window with inclusive corners.
  drawer->SetClipRect(ZRect{5, 5, 10, 10});
  EXPECT_EQ(system_->GetWindowDrawer(*window_), drawer);
  EXPECT_EQ(drawer->GetClipRect(), (ZRect{0, 0, 319, 239}));
  ZControl none;
  EXPECT_EQ(system_->GetWindowDrawer(none), nullptr);
}

TEST_F(WindowPaintTest, ThePaintManagerPaintsOneControlAtItsPlaceWithinItsClip) {
  ZWindowPaintManager* manager = window_->PaintManager();
  ASSERT_NE(manager, nullptr) << "a window gets one with its platform window";
  system_->InvalidateRect(*window_, ZRect{0, 0, 319, 239});
  system_->UpdateWindow(*window_);
  ZBitmap& buffer = Record().BackBuffer;
  // Clears what the full paint left, so that any pixel written outside the clip shows up in the
  // count below.
  buffer.Fill(ZColor(0u));
  for (Filled* c : {window_.get(), left_, inner_, right_}) c->paints = 0;

  // The inner control (at 20, 30 in the window, 40 x 50), its clip a part
  // of it in its own coordinates.
  ASSERT_TRUE(manager->PaintControl(*inner_, ZRect{5, 5, 14, 14}));
  EXPECT_EQ(inner_->paints, 1);
  EXPECT_EQ(left_->paints + right_->paints + window_->paints, 0) << "the control alone";
  // The clip of 10 x 10 limits what is drawn, not the size the control sees.
  EXPECT_EQ(inner_->drawerSize, (ZPoint{40, 50})) << "the drawer is the control's size";
  int wrong = 0;
  for (int y = 0; y < buffer.Height(); ++y)
    for (int x = 0; x < buffer.Width(); ++x) {
      // The clip's 5 to 14 moved by the control's place: 20 + 5 = 25 to 34 across, 30 + 5 = 35 to
      // 44 down.
      const bool inClip = x >= 25 && x <= 34 && y >= 35 && y <= 44;
      wrong += buffer.Pixel(x, y) != (inClip ? 0xFF10E0F0u : 0u);
    }
  EXPECT_EQ(wrong, 0);

  // For measuring: the control's style answers, nothing is drawn.
  const std::unique_ptr<ZControlDrawer> measuring = manager->CreateControlDrawer(*inner_);
  ASSERT_NE(measuring, nullptr);
  EXPECT_EQ(measuring->control, inner_);
  ASSERT_NE(inner_->GetStyle(), nullptr);
  EXPECT_EQ(measuring->style, inner_->GetStyle());
  EXPECT_EQ(measuring->GetColor(0), inner_->GetStyle()->GetColor(0, inner_, inner_->GetStyleState()));
  measuring->FillRectangle(ZRect{0, 0, 9, 9}, ZColor(0xFFFFFFFFu), kDrawCopy);
  EXPECT_EQ(buffer.Pixel(0, 0), 0u);

  // Without a platform window there is no drawer to paint on.
  Filled alone(nullptr, 0xFF000000u);
  alone.SetBounds(0, 0, 10, 10);
  EXPECT_FALSE(manager->PaintControl(alone, ZRect{0, 0, 9, 9}));
  EXPECT_EQ(alone.paints, 0);
}

TEST_F(WindowPaintTest, APaintQueuedForAWindowThatWentTouchesNothing) {
  // Marked but not painted: no UpdateWindow follows, so the paint message is still queued when the
  // window goes.
  system_->InvalidateRect(*window_, ZRect{0, 0, 9, 9});
  ASSERT_TRUE(Record().PaintQueued);
  window_.reset();  // its destructor destroys the platform window
  system_->ProcessPendingMessages();  // the paint message finds no such window
  auto again = std::make_unique<Filled>(nullptr, 0xFF000000u);
  again->SetBounds(0, 0, 20, 20);
  testsupport::PlaceByHand(*again);
  system_->CreateWindow(*again, ZString("Again"), true, ZPoint{0, 0}, 20, 20, false);
  // The stale message must not keep a later window from queueing and getting its own paint, which
  // the loop delivers exactly once.
  system_->InvalidateRect(*again, ZRect{0, 0, 1, 1});
  system_->ProcessPendingMessages();
  EXPECT_EQ(again->paints, 1);
}

}  // namespace

}  // namespace x11_window_paint_test
