// What a user sees of a window of controls on a real X server: a 400 x 300
// window with the normal caption "Layout", holding a grid of three panels
// and a corner control, laid out by the layout pass and painted by the
// built-in style through the repaint (the tick's flush, the server's paint
// message), with the caption panels over the captions. Collapsing one panel
// changes, after the next tick, only pixels inside the grid's rectangle.
// Both pictures against their goldens.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZCornerLayout.h"
#include "gui/controls/ZGridLayout.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZMissingPackage.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZX11StyledGuiFixture.h"

namespace x11_layout_window_test {

namespace {

class LayoutWindow : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    X11StyledGui::SetUp();
    ZGuiSettings::OpenGLMode = 0;
  }
  void TearDown() override {
    window_.reset();
    X11StyledGui::TearDown();
  }
  // The GUI's tick (the repaint flush), then what the server sent back
  // (the paint message) handled.
  void Tick() {
    scope_->Gui().OnTimer();
    XSync(system_->Display(), False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      system_->ProcessPendingMessages();
    } while (XPending(system_->Display()) > 0 && std::chrono::steady_clock::now() < deadline);
  }

  // A window (type 2) with the normal caption "Layout", not shown yet.
  ZControl& MakeWindow(ZSize size) {
    window_ = std::make_unique<testsupport::Styled<ZControl>>(scope_->Module().OwnerWindow(), 2);
    ZControl& window = *window_;
    window.SetStyle(&style_);
    window.CaptionKind = 2;
    // Resizable both ways: the first layout keeps the size it was made with.
    window.AutodetectResizableDirections = false;
    window.CreateWindow(nullptr, ZString("Layout"), 1, {40, 40}, size, false);
    return window;
  }

  std::unique_ptr<ZControl> window_;
};

TEST_F(LayoutWindow, AGridOfPanelsShowsAndACollapsedPanelChangesOnlyTheGrid) {
  ZControl& window = MakeWindow({400, 300});

  auto* corner = new ZCornerLayout(window);
  auto* grip = new testsupport::Styled<ZControl>(&window, 3);
  grip->MinimalClientSize = {16, 16};
  corner->Place(*grip, ZCornerLayout::kBottomRight);
  auto* grid = new ZGridLayout(window, 2);
  testsupport::Styled<ZControl>* panels[3] = {};
  const char* names[3] = {"One", "Two", "Three"};
  for (int32_t p = 0; p < 3; ++p) {
    auto* panel = new testsupport::Styled<ZControl>(&window, 3);
    panel->CaptionKind = 1;
    panel->Caption = ZString(names[p]);
    panel->Collapsable = true;
    panel->MinimalClientSize = {60, 40};
    panel->text = ZString(names[p]);
    grid->AddControl(*panel);
    panels[p] = panel;
  }
  window.ShowWindow();
  Tick();
  // The caption panels take the captions' places of the laid-out window
  // (the framework attaches the window's) and panels (attached here: the
  // framework attaches windows' only): laid over their captions, they do
  // not widen the window as free children would.
  for (auto* panel : panels) style_.AttachCaptionPanel(panel);
  window.PerformLayout();
  Tick();
  ASSERT_EQ(window.Width(), 400) << "the minimal width " << window.MinimalWidth << " panel " << panels[0]->MinimalWidth << "x" << panels[0]->MinimalHeight << " grip " << grip->MinimalWidth;
  ASSERT_EQ(window.Height(), 300);
  ZBitmap open;
  ASSERT_TRUE(system_->GetScreenshot(window, open));
  testsupport::ExpectMatchesGolden(open, SOLMERION_GOLDEN_DIR, "x11-layout-grid.png", 2);

  // The grid's rectangle: the union of its panels' places before the
  // change.
  ZRect gridRect{400, 300, -1, -1};
  for (const auto* panel : panels) {
    const ZPoint at = panel->PositionInWindow;
    gridRect.left = std::min(gridRect.left, at.x);
    gridRect.top = std::min(gridRect.top, at.y);
    gridRect.right = std::max(gridRect.right, at.x + panel->Width() - 1);
    gridRect.bottom = std::max(gridRect.bottom, at.y + panel->Height() - 1);
  }

  panels[1]->SetCollapsed(true);
  Tick();
  ZBitmap collapsed;
  ASSERT_TRUE(system_->GetScreenshot(window, collapsed));
  testsupport::ExpectMatchesGolden(collapsed, SOLMERION_GOLDEN_DIR, "x11-layout-grid-collapsed.png", 2);
  int32_t changed = 0, outside = 0;
  ZPoint firstOutside{-1, -1};
  for (int32_t y = 0; y < open.Height(); ++y)
    for (int32_t x = 0; x < open.Width(); ++x) {
      if (testsupport::ChannelDifference(open.Pixel(x, y), collapsed.Pixel(x, y)) <= 2) continue;
      ++changed;
      const bool inside = x >= gridRect.left && x <= gridRect.right && y >= gridRect.top && y <= gridRect.bottom;
      if (!inside && outside++ == 0) firstOutside = {x, y};
    }
  EXPECT_GT(changed, 0) << "the panel folded";
  std::printf("collapsing changed %d pixels\n", changed);
  EXPECT_EQ(outside, 0) << "only the grid's rectangle (" << gridRect.left << "," << gridRect.top << " to "
                        << gridRect.right << "," << gridRect.bottom << ") changes; first outside at "
                        << firstOutside.x << "," << firstOutside.y;
}

// The window's rounded corners are painted by its frame alone, nothing
// beneath them: a repaint of a region crossing them, asked for by the
// server (an exposure) as for a window uncovered in part, gives them the
// pixels of the first paint again, not a second blend over the last frame.
// In software and through OpenGL (whose frame buffer keeps the last frame).
class CornerRepaint : public LayoutWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(CornerRepaint, ARepaintAcrossTheCornersLeavesTheirPixels) {
  constexpr int32_t kW = 240, kH = 160;
  ZGuiSettings::OpenGLMode = GetParam() ? 1 : 0;
  ZControl& window = MakeWindow({kW, kH});
  auto* panel = new testsupport::Styled<ZControl>(&window, 3);
  panel->SetBounds(20, 40, 120, 60);
  window.ShowWindow();
  Tick();
  const auto& record =
      *static_cast<const ZX11WindowData*>(window.PlatformData.FindObject(ZWindowSystem::kWindowDataTag));
  if (GetParam() && !record.OpenGL.HasContext()) SOLMERION_SKIP_WITHOUT_PACKAGE("libgl1-mesa-dri", "no OpenGL context on this display");
  ZBitmap first;
  ASSERT_TRUE(system_->GetScreenshot(window, first));
  ASSERT_EQ(first.Width(), kW);
  const Window platformWindow = static_cast<Window>(record.Window);
  // Regions as the server exposes them: left, top, width, height.
  const struct {
    const char* name;
    int32_t x, y, width, height;
  } regions[] = {
      {"the top left corner", 0, 0, 12, 12},
      {"the top right corner and the caption band", kW - 30, 0, 30, 30},
      {"both bottom corners", 0, kH - 8, kW, 8},
      {"the whole window", 0, 0, kW, kH},
  };
  for (const auto& region : regions) {
    SCOPED_TRACE(region.name);
    XClearArea(system_->Display(), platformWindow, region.x, region.y, static_cast<unsigned>(region.width),
               static_cast<unsigned>(region.height), True);
    Tick();
    // The region alone was painted again.
    EXPECT_EQ(record.LastCopy.left, region.x);
    EXPECT_EQ(record.LastCopy.top, region.y);
    ZBitmap again;
    ASSERT_TRUE(system_->GetScreenshot(window, again));
    int32_t differing = 0;
    ZPoint at{-1, -1};
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x)
        if (testsupport::ChannelDifference(first.Pixel(x, y), again.Pixel(x, y)) > 2 && differing++ == 0) at = {x, y};
    EXPECT_EQ(differing, 0) << "first at " << at.x << "," << at.y << ": " << std::hex
                            << (at.x >= 0 ? again.Pixel(at.x, at.y) : 0u) << " for "
                            << (at.x >= 0 ? first.Pixel(at.x, at.y) : 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(SoftwareAndOpenGL, CornerRepaint, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "OpenGL" : "Software");
                         });

}  // namespace

}  // namespace x11_layout_window_test
