// The manual of a real window of the textured style: the page written into
// a temporary folder reads back through python3's HTML parser without
// error, every picture it names is a PNG in the images folder whose width
// gives the stated width by the 0.75 rule, and nothing lands outside.
#include <gtest/gtest.h>
// Before Xlib, whose macros (Status) would break the value headers.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "gui/controls/ZStackLayout.h"
#include "gui/help/ZManualGenerator.h"
#include "gui/help/ZManualPage.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZPanel.h"
#include "gui/windows/ZGuiSettings.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZManualPageCheck.h"
#include "tests/support/ZShownValue.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>

namespace x11_manual_test {
namespace fs = std::filesystem;

class Manual : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    X11StyledGui::SetUp();
    ZGuiSettings::OpenGLMode = 0;
    window_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("Tools"));
    ZControl& w = *window_;
    w.SetStyle(&style_);
    w.SetCaption(ZString("Tools"), 2);
    w.HelpText = ZString("<name>Tools</name>The tools of the signal.");
    w.AutoSaveState = false;
    w.CentreOnScreen = false;
    auto* column = new ZStackLayout(w, ZStackLayout::kVertical);
    knob_ = new ZKnob(&w, ZString("Width"), &value_, false);
    knob_->HelpText = ZString("<name><img icon=knob> Width</name> turns the <control>stereo width</control>.");
    knob_->MinimalClientSize = ZSize{60, 60};
    column->AddControl(*knob_);
    auto* group = new ZPanel(&w, ZString("Group"), true);
    group->HelpText = ZString("<name>Depth & more</name>The depth settings.");
    auto* inner = new ZStackLayout(*group, ZStackLayout::kVertical);
    auto* depth = new ZKnob(group, ZString("Depth"), &value_, false);
    depth->HelpText = ZString("Sets the depth.");
    depth->MinimalClientSize = ZSize{40, 40};
    inner->AddControl(*depth);
    column->AddControl(*group);
    w.CreateWindow(nullptr, ZString("Tools"), 0, ZPoint{60, 60}, ZSize{0, 0}, false);
    w.ShowNonModal();
    testsupport::DrainX11(client_, *system_);
  }
  void TearDown() override {
    window_.reset();
    X11StyledGui::TearDown();
    if (client_ != nullptr) XCloseDisplay(client_);
  }
  Display* client_ = nullptr;
  testsupport::ShownValue value_;
  std::unique_ptr<ZControl> window_;
  ZKnob* knob_ = nullptr;
};

TEST_F(Manual, ThePageParsesAndEveryPictureIsThere) {
  const fs::path base = fs::path(std::getenv("TMPDIR")) / "manual-test";
  fs::remove_all(base);
  const fs::path root = base / "out";
  WriteManualPage(*window_, zplatform::FromUtf8(root.string()), ZString("index.html"));
  EXPECT_EQ(ZManualGenerator::ManualMode, 0);
  EXPECT_EQ(testsupport::CheckManualPage(root, "index.html", 3, base / "check.py"), 0);
  std::ifstream in(root / "index.html");
  std::stringstream text;
  text << in.rdbuf();
  const std::string html = text.str();
  EXPECT_NE(html.find("<img class=\"mainscreenshot\"  src=\"images/Tools.png\""), std::string::npos) << html;
  EXPECT_NE(html.find("<h6><img src=\"images/Tools_Width.png\" width=\"68\" /> Width</h6>"), std::string::npos) << html;
  for (const auto& e : fs::directory_iterator(base))
    EXPECT_TRUE(e.path().filename() == "out" || e.path().filename() == "check.py") << e.path();
  fs::remove_all(base);
}

}  // namespace x11_manual_test
