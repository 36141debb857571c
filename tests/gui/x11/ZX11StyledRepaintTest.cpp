// The editor-like window painted by the textured style through the OpenGL
// drawer against the same window painted in software: at least 99 % of
// the pixels within 4 per channel and a mean difference below 1.5. The
// largest difference and its place are printed and both pictures are
// saved beside the test program. Without an OpenGL context (no GLX) the
// comparison is skipped with a message.
#include <gtest/gtest.h>

#include <algorithm>

// Before Xlib, whose Status macro would rename the values' Status().
#include "tests/support/ZMissingPackage.h"
#include "tests/support/ZShownValue.h"
#include "tests/support/ZStyledEditor.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11StyledGuiFixture.h"

namespace x11_styled_repaint_test {

namespace {

constexpr int32_t kEditorWidth = 1015;
constexpr int32_t kEditorHeight = 773;

// The knobs show "-3.0 dB" whatever their positions.
testsupport::ShownValue kValues[] = {{0.0, 0.0, "-3.0 dB"}, {0.25, 0.5, "-3.0 dB"}, {0.5, 0.5, "-3.0 dB"},
                                     {0.8, 0.0, "-3.0 dB"}, {1.0, 1.0, "-3.0 dB"}, {0.63, 0.2, "-3.0 dB"}};
ZValuePart* const kValueParts[] = {&kValues[0], &kValues[1], &kValues[2], &kValues[3], &kValues[4], &kValues[5]};
constexpr int32_t kDialSide = 40;

// The knobs of the tree (type 14), parents first.
void FindKnobs(const ZControl& control, std::vector<const ZControl*>& knobs) {
  if (control.ControlType == 14) knobs.push_back(&control);
  for (const ZControl* child : control.Children()) FindKnobs(*child, knobs);
}

// The label's pixels above a knob's dial (the rows of its place over the
// dial's top): white on a dark ground, black on a light one.
int32_t LabelPixels(const ZBitmap& shot, const ZControl& knob) {
  const ZRect r = knob.RectInWindow();
  const int32_t dialTop = r.top + (knob.Height() - kDialSide) / 2;
  int32_t n = 0;
  for (int32_t y = r.top; y < dialTop; ++y)
    for (int32_t x = r.left; x <= r.right; ++x) {
      const uint32_t p = shot.Pixel(x, y);
      const uint32_t lo = std::min({p & 0xFF, p >> 8 & 0xFF, p >> 16 & 0xFF});
      const uint32_t hi = std::max({p & 0xFF, p >> 8 & 0xFF, p >> 16 & 0xFF});
      n += lo >= 0xF0 || hi <= 0x30 ? 1 : 0;
    }
  return n;
}

}  // namespace

class StyledRepaint : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    X11StyledGui::SetUp();
    if (HasFatalFailure()) return;
    testsupport::AddKnobStrip(style_, kDialSide);
  }
  void TearDown() override {
    for (auto& window : windows_)
      if (window) system_->DestroyWindow(*window);
    windows_[0].reset();
    windows_[1].reset();
    X11StyledGui::TearDown();
  }
  // A new editor window with OpenGL asked for or not; its full repaint.
  ZControl& MakeEditor(int32_t slot, bool openGL) {
    ZGuiSettings::OpenGLMode = openGL ? 1 : 0;
    auto window = std::make_unique<testsupport::Styled<ZControl>>(nullptr, 2);
    // Setting the style measures the window: the editor's size comes
    // after it.
    window->SetStyle(&style_);
    window->SetBounds(0, 0, kEditorWidth, kEditorHeight);
    testsupport::BuildStyledEditor(*window, kValueParts, static_cast<int32_t>(std::size(kValueParts)));
    system_->CreateWindow(*window, ZString(openGL ? "GL" : "Software"), true, ZPoint{0, 0}, kEditorWidth,
                          kEditorHeight, false);
    system_->ShowWindow(*window);
    XSync(system_->Display(), False);
    windows_[slot] = std::move(window);
    return *windows_[slot];
  }
  ZX11WindowData& Record(ZControl& window) {
    return *static_cast<ZX11WindowData*>(window.PlatformData.FindObject(ZWindowSystem::kWindowDataTag));
  }
  bool Shot(ZControl& window, ZBitmap& shot) {
    system_->InvalidateRect(window, ZRect{0, 0, kEditorWidth - 1, kEditorHeight - 1});
    return system_->GetScreenshot(window, shot);
  }

  std::unique_ptr<ZControl> windows_[2];
};

TEST_F(StyledRepaint, TheOpenGLFrameMatchesTheSoftwarePainting) {
  ZControl& gl = MakeEditor(0, true);
  if (!Record(gl).OpenGL.HasContext()) SOLMERION_SKIP_WITHOUT_PACKAGE("libgl1-mesa-dri", "no OpenGL context on this display") << ": nothing to compare";
  ZBitmap glShot, softwareShot;
  ASSERT_TRUE(Shot(gl, glShot));
  ZControl& software = MakeEditor(1, false);
  ASSERT_FALSE(Record(software).OpenGL.HasContext());
  ASSERT_TRUE(Shot(software, softwareShot));
  glShot.SavePNGFile(zplatform::FromUtf8(testsupport::BuiltFile("styled-editor-gl.png")));
  softwareShot.SavePNGFile(zplatform::FromUtf8(testsupport::BuiltFile("styled-editor-software.png")));
  ASSERT_EQ(glShot.Width(), softwareShot.Width());
  ASSERT_EQ(glShot.Height(), softwareShot.Height());

  int64_t close = 0, sum = 0;
  int32_t worst = -1, worstX = 0, worstY = 0;
  for (int32_t y = 0; y < glShot.Height(); ++y)
    for (int32_t x = 0; x < glShot.Width(); ++x) {
      const uint32_t a = glShot.Pixel(x, y) | 0xFF000000u, b = softwareShot.Pixel(x, y) | 0xFF000000u;
      const int32_t d = testsupport::ChannelDifference(a, b);
      for (int32_t shift = 0; shift < 24; shift += 8)
        sum += std::abs(static_cast<int32_t>(a >> shift & 0xFF) - static_cast<int32_t>(b >> shift & 0xFF));
      close += d <= 4 ? 1 : 0;
      if (d > worst) {
        worst = d;
        worstX = x;
        worstY = y;
      }
    }
  const double pixels = static_cast<double>(glShot.Width()) * glShot.Height();
  const double closeShare = static_cast<double>(close) / pixels;
  const double mean = static_cast<double>(sum) / (3.0 * pixels);
  std::printf("OpenGL against software: %.3f %% within 4, mean difference %.3f, largest %d at (%d, %d): %08x for %08x\n",
              100.0 * closeShare, mean, worst, worstX, worstY, glShot.Pixel(worstX, worstY),
              softwareShot.Pixel(worstX, worstY));
  EXPECT_GE(closeShare, 0.99);
  EXPECT_LT(mean, 1.5);
  // The picture is the editor, not an empty window: the 24 knobs' dials
  // show in both.
  int64_t dial = 0;
  for (int32_t y = 0; y < softwareShot.Height(); ++y)
    for (int32_t x = 0; x < softwareShot.Width(); ++x)
      dial += (softwareShot.Pixel(x, y) & 0xFFFFFFu) == 0x3A4650u && (glShot.Pixel(x, y) & 0xFFFFFFu) == 0x3A4650u;
  EXPECT_GT(dial, 24 * 500);
  // Each knob's label ("Gain", white) shows above its dial in both.
  std::vector<const ZControl*> knobs;
  FindKnobs(software, knobs);
  ASSERT_EQ(knobs.size(), 24u);
  for (const ZControl* knob : knobs) {
    EXPECT_GT(LabelPixels(softwareShot, *knob), 10) << "software, knob at " << knob->RectInWindow().left << ", "
                                                    << knob->RectInWindow().top;
    EXPECT_GT(LabelPixels(glShot, *knob), 10) << "OpenGL, knob at " << knob->RectInWindow().left << ", "
                                              << knob->RectInWindow().top;
  }
}

}  // namespace x11_styled_repaint_test
