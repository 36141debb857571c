// A window built from a GUI description file (tests/gui/descriptions/
// panel.xml): a corner frame with a title and a status band, a grid of
// displays and controls, and a client control. The description is read,
// laid out and shown as a real window of the textured style; its
// screenshot is compared with the reviewed golden, and the same
// description painted headless into a bitmap gives the same pixels.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZX11StyledGuiFixture.h"

namespace x11_described_window_test {

namespace {

// The description beside the goldens' folder, relative to the program.
std::unique_ptr<ZDataNode> LoadDescription(const char* name) {
  const std::string path = testsupport::BuiltFile((std::string(SOLMERION_GOLDEN_DIR) + "/../gui/descriptions/" + name).c_str());
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.good()) << path;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto node = std::make_unique<ZDataNode>();
  ZBlockStream stream;
  stream.Attach(text.data(), static_cast<int64_t>(text.size()));
  node->LoadXml(stream);
  return node;
}

const ZControl* Named(const ZControl& control, const char* name) {
  if (control.Name() == ZString(name)) return &control;
  for (const ZControl* child : control.Children())
    if (const ZControl* found = Named(*child, name)) return found;
  return nullptr;
}

// The caption panels the style gives captioned controls (which the
// framework's styling step does not attach yet), parents first.
void AttachCaptionPanels(ZTexturedStyle& style, ZControl& control) {
  const std::vector<ZControl*> children = control.Children().ToVector();
  if (control.CaptionKind != 0) style.AttachCaptionPanel(&control);
  for (ZControl* child : children) AttachCaptionPanels(style, *child);
}

}  // namespace

class DescribedWindow : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    X11StyledGui::SetUp();
    ZGuiSettings::OpenGLMode = 0;
  }
  void TearDown() override {
    if (window_ && window_->HasPlatformWindow()) system_->DestroyWindow(*window_);
    window_.reset();
    X11StyledGui::TearDown();
  }
  // The description read into a window of the style and laid out.
  std::unique_ptr<ZControl> Read() {
    auto window = std::make_unique<ZControl>();
    window->SetStyle(&style_);
    window->ReadDescription(*LoadDescription("panel.xml"));
    window->PerformLayout();
    // The panels take the captions' places of the laid-out controls; the
    // second pass gives them their visible rectangles.
    AttachCaptionPanels(style_, *window);
    window->PerformLayout();
    return window;
  }

  std::unique_ptr<ZControl> window_;
};

TEST_F(DescribedWindow, ADescriptionBuildsLaysOutAndShowsAsItsGolden) {
  window_ = Read();
  ZControl& window = *window_;
  // The size the layout pass measured from the description's sizes.
  EXPECT_EQ(window.Width(), 374);
  EXPECT_EQ(window.Height(), 298);
  // Nine controls: two bands, six cells, the client control; the value
  // element among the grid's children made none.
  // (The window's caption panel is a child of its own.)
  ASSERT_EQ(std::count_if(window.Children().begin(), window.Children().end(),
                          [](const ZControl* c) { return c->Name() != ZString("CaptionPanel"); }),
            9);
  ASSERT_EQ(window.Layouts().size(), 2u);
  const ZControl* client = Named(window, "client");
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(window.MainControl(), client);
  // The client fills what the frame and the grid leave: below the grid's
  // last row and above the status band.
  const ZControl* title = Named(window, "title");
  const ZControl* status = Named(window, "status");
  const ZControl* high = Named(window, "high");
  ASSERT_TRUE(title && status && high);
  EXPECT_LT(title->RectInWindow().bottom, Named(window, "width")->RectInWindow().top);
  EXPECT_LT(high->RectInWindow().bottom, client->RectInWindow().top);
  EXPECT_LT(client->RectInWindow().bottom, status->RectInWindow().top);
  EXPECT_GT(client->Height(), 20);

  // Headless first: the window paints every control through its style.
  ZBitmap headless(window.Width(), window.Height());
  // The frame's rounded corners are painted by nobody: they keep the
  // colour a fresh back buffer of the window holds, white.
  headless.Fill(ZColor(0xFFFFFFFFu));
  {
    ZDrawerToZBitmap drawer(&headless);
    window.PerformPaintDispatch(drawer, ZRect{0, 0, window.Width() - 1, window.Height() - 1});
  }

  system_->CreateWindow(window, ZString("Description"), true, ZPoint{0, 0}, window.Width(), window.Height(), false);
  system_->ShowWindow(window);
  XSync(system_->Display(), False);
  system_->InvalidateRect(window, ZRect{0, 0, window.Width() - 1, window.Height() - 1});
  ZBitmap shot;
  ASSERT_TRUE(system_->GetScreenshot(window, shot));
  ASSERT_EQ(shot.Width(), window.Width());
  ASSERT_EQ(shot.Height(), window.Height());
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "described-window.png");

  int32_t worst = 0, worstX = 0, worstY = 0, differing = 0;
  for (int32_t y = 0; y < shot.Height(); ++y)
    for (int32_t x = 0; x < shot.Width(); ++x) {
      const int32_t d =
          testsupport::ChannelDifference(shot.Pixel(x, y) | 0xFF000000u, headless.Pixel(x, y) | 0xFF000000u);
      differing += d > 2 ? 1 : 0;
      if (d > worst) {
        worst = d;
        worstX = x;
        worstY = y;
      }
    }
  headless.SavePNGFile(zplatform::FromUtf8(testsupport::BuiltFile("described-window-headless.png")));
  EXPECT_LE(worst, 2) << "the headless painting differs from the window's at " << differing << " pixels, most at ("
                      << worstX << ", " << worstY << "): " << std::hex << headless.Pixel(worstX, worstY) << " for "
                      << shot.Pixel(worstX, worstY);
}

}  // namespace x11_described_window_test
