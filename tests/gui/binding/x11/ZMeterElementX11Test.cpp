// The "meter" element of the product's editor layout, built from a test
// layout and shown in a real window: two graph windows over the Width
// macro, one with the element's own colours and line size, one with the
// defaults. A change of Width reaches both windows' bars.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/ZColorFilter.h"
#include "graphics/ZImageRegistry.h"
#include "gui/editor/ZMacroMeterWindow.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "params/multi/ZMultiParameter.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZGoldenImage.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>

#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZX11TestInput.h"

namespace meter_element_x11_test {
namespace {

class MeterElementX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Made());
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    system = dynamic_cast<ZX11WindowSystem*>(ZWindows::Instance()->WindowSystem());
    ASSERT_NE(system, nullptr);
    CustomPlugin& product = host.Product();
    product.EditorWindow = std::make_unique<ZPluginEditor>(nullptr, ZString("Meters"), product);
    editor = dynamic_cast<ZPluginEditor*>(product.EditorWindow.get());
    ZBitmap panel(400, 200);
    panel.Fill(ZColor(0xFF262A30u));
    const ZString path = zplatform::FromUtf8(folder.Path("panel.png"));
    panel.SavePNGFile(path);
    auto* entry = new ZImageEntry;
    entry->InitFromFile(path, ZColorFilter());
    registry.Add(ZString("meterpanel"), entry);
  }
  void TearDown() override {
    if (host.Made()) host.Product().DestroyPluginWindow();
    if (client != nullptr) {
      XSync(client, False);
      XCloseDisplay(client);
    }
  }
  // The layout built and shown at half scale (a 200 x 100 window).
  std::string Build(const std::string& controls) {
    const std::string xml = R"(<layout Background="meterpanel">)" + controls + "</layout>";
    layout = std::make_unique<ZDataNode>();
    ZBlockStream stream;
    stream.Attach(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<int64_t>(xml.size()));
    layout->LoadFromStream(stream);
    try {
      editor->BuildFromLayout(layout.get(), &registry);
    } catch (const ZException& e) {
      return zplatform::ToUtf8(e.Message());
    }
    editor->CreateWindow(nullptr, ZString("Meters"), 0, ZPoint{200, 200}, ZSize{200, 100}, false);
    editor->PerformLayout();
    editor->ShowWindow();
    Drain();
    return "";
  }
  void Drain() { testsupport::DrainX11(client, *system); }
  ZBitmap Shot() {
    ZBitmap shot;
    system->InvalidateRect(*editor, ZRect{0, 0, editor->Width() - 1, editor->Height() - 1});
    Drain();
    EXPECT_TRUE(system->GetScreenshot(*editor, shot));
    return shot;
  }
  ZMacroMeterWindow* Meter(size_t i) {
    return dynamic_cast<ZMacroMeterWindow*>(editor->Placements().at(i).control);
  }

  // The software drawing the picture was taken with; the switch is
  // process-wide (a fixture before may leave it on OpenGL): set for these
  // cases, given back after them.
  struct SoftwareDrawing {
    int32_t before = ZGuiSettings::OpenGLMode.exchange(0);
    ~SoftwareDrawing() { ZGuiSettings::OpenGLMode = before; }
  } drawing;
  ZUserInterfaceGuard ui;
  testsupport::TempFolder folder;
  testsupport::ProductBinding host{nullptr};
  ZImageRegistry registry;
  std::unique_ptr<ZDataNode> layout;
  Display* client = nullptr;
  ZX11WindowSystem* system = nullptr;
  ZPluginEditor* editor = nullptr;
};

// The coloured meter draws its lower zone in "color1" and, past the bar's
// threshold, its upper zone in "color2", in lines of "linesize"; the plain
// one in the default black, in the style's lines. Width at 0.95 reaches
// past the threshold (8/9).
TEST_F(MeterElementX11, AMeterShowsItsMacrosValueInTheElementsColoursAndLineSize) {
  ZParameter& width = *host.Product().MultiParameterList[0]->ValueParameter();
  width.SetNormalized(0.95);
  ASSERT_EQ(Build(R"(<control target="1" type="meter" pos="20,20" size="360,60")"
                  R"( color1="20C040FF" color2="F03020FF" linesize="6"/>)"
                  R"(<control target="1" type="meter" pos="20,110" size="360,60"/>)"),
            "");
  ZMacroMeterWindow* coloured = Meter(0);
  ZMacroMeterWindow* plain = Meter(1);
  ASSERT_NE(coloured, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(coloured->segmentSize, 6);
  EXPECT_EQ(plain->segmentSize, 0) << "the style's line size";
  EXPECT_EQ(coloured->Bar().modifiers[0], 0xFF20C040u);
  EXPECT_EQ(coloured->Bar().modifiers[1], 0xFFF03020u);
  EXPECT_EQ(plain->Bar().modifiers[0], 0xFF000000u) << "black by default";
  const ZBitmap shot = Shot();
  // Segments of 6 pixels with a gap of one: the panel shows through
  // every sixth column of the coloured meter, nowhere in the plain one.
  const auto gaps = [&](const ZMacroMeterWindow& meter) {
    const ZRect r = meter.RectInWindow();
    const int32_t y = (r.top + r.bottom) / 2;
    int32_t n = 0;
    for (int32_t x = r.left + 1; x < r.left + 120; ++x) n += shot.Pixel(x, y) == 0xFF262A30u ? 1 : 0;
    return n;
  };
  EXPECT_NEAR(gaps(*coloured), 119 / 6, 1);
  EXPECT_EQ(gaps(*plain), 0);
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "editor-meter-element.png", 2);
  EXPECT_DOUBLE_EQ(coloured->Bar().high, width.GetNormalized());

  // A change of the macro reaches the windows through their binding.
  // The change arrives as a deferred event of a GUI tick; each paint reads
  // the bars again.
  width.SetNormalized(0.3);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (coloured->Bar().high != width.GetNormalized() && std::chrono::steady_clock::now() < until) {
    ZWindows::Instance()->OnTimer();
    Shot();
  }
  EXPECT_DOUBLE_EQ(coloured->Bar().high, width.GetNormalized());
  EXPECT_DOUBLE_EQ(plain->Bar().high, width.GetNormalized());
  EXPECT_EQ(coloured->Bar().low, 0.0);
}

// A meter without its size is refused with the element named.
TEST_F(MeterElementX11, AMeterWithoutASizeIsRefused) {
  const std::string error = Build(R"(<control target="1" type="meter" pos="20,20"/>)");
  EXPECT_NE(error.find("Could not find required attribute (size)."), std::string::npos) << error;
  EXPECT_NE(error.find("of type meter"), std::string::npos) << error;
}

}  // namespace
}  // namespace meter_element_x11_test
