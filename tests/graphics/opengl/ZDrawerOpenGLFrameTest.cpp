// Frames: the off-screen buffer's size, the repaint-all flag, the
// screenshot and the lazily set scissor box.
#include <gtest/gtest.h>

#include "graphics/ZBitmap.h"
#include "graphics/opengl/ZGLEntryPoints.h"
#include "tests/graphics/opengl/ZGLTestWindow.h"

namespace ZDrawerOpenGLFrameTest {

using zgltest::GLDisplay;
using zgltest::RecordingOwner;
using zgltest::TestWindow;

class FrameFixture : public testing::Test {
 protected:
  // A window of 256 x 256 with a drawer set up for it.
  void Open(int32_t enable = 1) {
    ASSERT_NE(display_.Get(), nullptr);
    window_ = std::make_unique<TestWindow>(display_.Get(), 256, 256);
    ASSERT_TRUE(drawer_.CreateContext(display_.Get(), window_->Handle())) << zgltest::Utf8(drawer_.ErrorText());
    owner_.enable = enable;
    drawer_.SetupWindow(&owner_);
  }

  GLDisplay display_;
  std::unique_ptr<TestWindow> window_;
  ZDrawerOpenGL drawer_;
  RecordingOwner owner_;
};

TEST_F(FrameFixture, PowerOfTwoBufferCoversTheFrame) {
  ZDrawerOpenGL::TestClearNonPowerOfTwo();
  Open();
  ASSERT_NE(drawer_.FramebufferName(), 0u);
  drawer_.BeginFrame(100, 30);
  GLint width = 0;
  GLint height = 0;
  glBindTexture(GL_TEXTURE_2D, drawer_.FramebufferTexture());
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  glBindTexture(GL_TEXTURE_2D, 0);
  drawer_.FillRectangle(ZRect{0, 0, 99, 29}, ZColor(0xFF3060A0u), kDrawCopy);
  drawer_.EndFrame();
  EXPECT_EQ(width, 128);
  EXPECT_EQ(height, 64);
  EXPECT_EQ(drawer_.FramebufferWidth(), 128);
  EXPECT_EQ(drawer_.FramebufferHeight(), 64);
  // The final quad shows only the frame's part of the buffer.
  ZBitmap shot;
  drawer_.GetScreenShot(shot);
  ASSERT_EQ(shot.Width(), 100);
  ASSERT_EQ(shot.Height(), 30);
  EXPECT_EQ(shot.Pixel(0, 0), 0xFF3060A0u);
  EXPECT_EQ(shot.Pixel(99, 29), 0xFF3060A0u);
}

TEST_F(FrameFixture, RepaintAllOnlyWhenTheBufferLostThePreviousFrame) {
  Open();
  ASSERT_NE(drawer_.FramebufferName(), 0u);
  struct Step {
    int32_t width;
    int32_t height;
    bool repaintAll;
  };
  // The first frame gives the buffer its size; a resize renews it.
  const Step steps[] = {{120, 80, true}, {120, 80, false}, {120, 80, false}, {121, 80, true}, {121, 80, false}};
  for (const Step& s : steps) {
    drawer_.BeginFrame(s.width, s.height);
    EXPECT_EQ(owner_.repaintAll, s.repaintAll) << s.width << " x " << s.height;
    drawer_.EndFrame();
  }
}

TEST_F(FrameFixture, WithoutBufferEveryFrameRepaintsAll) {
  Open(2);
  ASSERT_EQ(drawer_.FramebufferName(), 0u);
  for (int i = 0; i < 3; ++i) {
    owner_.repaintAll = false;
    drawer_.BeginFrame(120, 80);
    EXPECT_TRUE(owner_.repaintAll);
    drawer_.EndFrame();
  }
}

// Red top row, blue bottom row, the rest green with a colour alpha below
// 255: the shot is device-sized, top row first and opaque, with and
// without an off-screen buffer.
TEST(ZDrawerOpenGLFrame, ScreenShotIsTopRowFirstAndOpaque) {
  for (const int32_t enable : {1, 2}) {
    GLDisplay display;
    ASSERT_NE(display.Get(), nullptr);
    TestWindow window(display.Get(), 96, 64);
    ZDrawerOpenGL drawer;
    ASSERT_TRUE(drawer.CreateContext(display.Get(), window.Handle()));
    RecordingOwner owner;
    owner.enable = enable;
    drawer.SetupWindow(&owner);
    ASSERT_EQ(drawer.FramebufferName() != 0, enable == 1);
    drawer.BeginFrame(96, 64);
    drawer.FillRectangle(ZRect{0, 0, 95, 63}, ZColor(0x4000FF00u), kDrawCopy);
    drawer.FillRectangle(ZRect{0, 0, 95, 0}, ZColor(0xFFFF0000u), kDrawCopy);
    drawer.FillRectangle(ZRect{0, 63, 95, 63}, ZColor(0xFF0000FFu), kDrawCopy);
    drawer.EndFrame();
    ZBitmap shot;
    drawer.GetScreenShot(shot);
    SCOPED_TRACE(testing::Message() << "Enable " << enable);
    ASSERT_EQ(shot.Width(), 96);
    ASSERT_EQ(shot.Height(), 64);
    // The window itself shows the frame after the swap.
    XImage* image = XGetImage(display.Get(), window.Handle(), 0, 0, 96, 64, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(XGetPixel(image, 5, 0) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(XGetPixel(image, 5, 63) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(XGetPixel(image, 5, 31) & 0xFFFFFFu, 0x00FF00u);
    XDestroyImage(image);
    for (int32_t x = 0; x < 96; x += 19) {
      EXPECT_EQ(shot.Pixel(x, 0), 0xFFFF0000u) << x;
      EXPECT_EQ(shot.Pixel(x, 63), 0xFF0000FFu) << x;
      EXPECT_EQ(shot.Pixel(x, 31), 0xFF00FF00u) << x;
    }
  }
}

TEST_F(FrameFixture, EqualClipLeavesTheScissorBoxAlone) {
  Open();
  drawer_.BeginFrame(200, 100);
  GLint box[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[2], 200);
  EXPECT_EQ(box[3], 100);
  // Moved behind the drawer's back: an equal clip must not set it again.
  glScissor(1, 2, 3, 4);
  drawer_.SetClipRect(drawer_.GetClipRect());
  drawer_.FillRectangle(ZRect{0, 0, 10, 10}, ZColor(0xFFFFFFFFu), kDrawCopy);
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(box[0], 1);
  EXPECT_EQ(box[3], 4);
  // A new clip is set by the next drawing call, bottom-up in GL terms.
  drawer_.SetClipRect(ZRect{10, 20, 59, 39});
  drawer_.FillRectangle(ZRect{0, 0, 10, 10}, ZColor(0xFFFFFFFFu), kDrawCopy);
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(box[0], 10);
  EXPECT_EQ(box[1], 100 - 1 - 39);
  EXPECT_EQ(box[2], 50);
  EXPECT_EQ(box[3], 20);
  drawer_.EndFrame();
}

// The inactive-window overlay: drawn over an unfocused window, over a
// focused one only while a modal child is shown.
TEST_F(FrameFixture, OverlayFollowsFocusAndModalChild) {
  // No off-screen buffer, so that the shot reads the window, overlay and
  // all (the buffer holds the frame without it).
  Open(2);
  struct Case {
    bool focus;
    bool pluginKeyboard;
    bool secondOverlay;
    bool modalChild;
    bool overlay;
  };
  const Case cases[] = {
      {false, true, false, false, true},  {true, true, false, false, false}, {true, true, false, true, true},
      {false, false, true, false, false}, {false, true, true, false, true},
  };
  owner_.overlay = ZColor(0x80000000u);
  for (const Case& c : cases) {
    owner_.focus = c.focus;
    owner_.pluginKeyboard = c.pluginKeyboard;
    owner_.secondOverlay = c.secondOverlay;
    owner_.modalChild = c.modalChild;
    drawer_.BeginFrame(64, 64);
    drawer_.FillRectangle(ZRect{0, 0, 63, 63}, ZColor(0xFFFFFFFFu), kDrawCopy);
    drawer_.EndFrame();
    ZBitmap shot;
    drawer_.GetScreenShot(shot);
    ASSERT_EQ(shot.Width(), 64);
    SCOPED_TRACE(testing::Message() << "focus " << c.focus << ", plug-in keys " << c.pluginKeyboard
                                    << ", second overlay " << c.secondOverlay << ", modal child " << c.modalChild);
    const int red = static_cast<int>((shot.Pixel(5, 60) >> 16) & 0xFF);
    if (c.overlay) {
      EXPECT_NEAR(red, 127, 1);
    } else {
      EXPECT_EQ(red, 255);
    }
  }
}

}  // namespace ZDrawerOpenGLFrameTest
