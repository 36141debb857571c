// An analyzer in the product's editor, built from a test layout and shown
// in a real window against an X server of its own: a frozen analyzer (so
// the picture does not depend on timing) with a fixed comparison curve,
// its peaks labelled, against its golden; and an element whose stored
// Decay and Gain are not numbers paints the same picture as the default.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "analysis/display/ZSpectrumAnalyzerGraphs.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorFilter.h"
#include "graphics/ZImageRegistry.h"
#include "gui/ZEditorViews.h"
#include "gui/editor/ZAnalyzerSlotView.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZGoldenImage.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>

#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZX11TestInput.h"

namespace analyzer_x11_test {
namespace {

constexpr int32_t kInset = 4;

class AnalyzerX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Made());
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    system = dynamic_cast<ZX11WindowSystem*>(ZWindows::Instance()->WindowSystem());
    ASSERT_NE(system, nullptr);
    // The software drawer, whatever an earlier test of the program chose.
    ZGuiSettings::OpenGLMode = 0;
    host.Product().Setup();
    ZBitmap panel(800, 400);
    panel.Fill(ZColor(0xFF262A30u));
    const ZString path = zplatform::FromUtf8(folder.Path("panel.png"));
    panel.SavePNGFile(path);
    auto* entry = new ZImageEntry;
    entry->InitFromFile(path, ZColorFilter());
    registry.Add(ZString("analyzerpanel"), entry);
  }
  void TearDown() override {
    if (host.Made()) host.Product().DestroyPluginWindow();
    if (client != nullptr) {
      XSync(client, False);
      XCloseDisplay(client);
    }
  }
  void Drain() { testsupport::DrainX11(client, *system); }
  // The editor (the module's window, so its style draws the graph view)
  // with one analyzer element (extra: its stored settings), frozen,
  // showing the fixed comparison curve; the window's picture.
  ZBitmap Open(const std::string& extra) {
    CustomPlugin& product = host.Product();
    product.DestroyPluginWindow();
    product.EditorWindow = std::make_unique<ZPluginEditor>(host.Module().OwnerWindow(), ZString("Analyzer"), product);
    auto* editor = dynamic_cast<ZPluginEditor*>(product.EditorWindow.get());
    const std::string xml = R"(<layout Background="analyzerpanel">)"
                            R"(<control type="analyzer" target="a" source="1" pos="0,0" size="800,400" )" +
                            extra + "/></layout>";
    layout = std::make_unique<ZDataNode>();
    ZBlockStream stream;
    stream.Attach(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<int64_t>(xml.size()));
    layout->LoadFromStream(stream);
    editor->BuildFromLayout(layout.get(), &registry);
    auto* slot = dynamic_cast<ZAnalyzerSlotView*>(product.EditorViews->AnalyzerViews[0].get());
    EXPECT_NE(slot, nullptr);
    ZSpectrumAnalyzer& analyzer = slot->Analyzer;
    analyzer.Freeze = true;
    analyzer.ComparisonEnable = true;
    analyzer.Normalize = false;
    for (int32_t k = 0; k < 1024; ++k)
      analyzer.ComparisonSpectrum[k] = static_cast<float>(std::pow(10.0, (-35.0 - 20.0 * k / 1023.0) / 20.0));
    for (const int32_t point : {150, 420, 610, 800}) {
      for (int32_t d = -3; d <= 3; ++d)
        analyzer.ComparisonSpectrum[point + d] =
            static_cast<float>(std::pow(10.0, (-8.0 - 0.01 * point - 4.0 * std::abs(d)) / 20.0));
    }
    auto* set = dynamic_cast<ZSpectrumAnalyzerGraphs*>(analyzer.GraphSet());
    EXPECT_NE(set, nullptr);
    if (set != nullptr) {
      set->Comparison.SetVisible(true);
      set->Comparison.Peaks = true;
      set->Comparison.ColorValues = true;
    }
    editor->CreateWindow(nullptr, ZString("Analyzer"), 0, ZPoint{200, 200}, ZSize{400, 200}, false);
    editor->PerformLayout();
    editor->ShowWindow();
    product.SetEditorOpen(true);
    Drain();
    testsupport::MoveMouseX11(client, *system, 1270, 1010);
    ZBitmap shot;
    system->InvalidateRect(*editor, ZRect{0, 0, editor->Width() - 1, editor->Height() - 1});
    Drain();
    EXPECT_TRUE(system->GetScreenshot(*editor, shot));
    // The view's own pixels: the window's corners follow the framework's
    // caption settings, which earlier tests of the program change.
    ZControl* view = nullptr;
    for (ZControl* child : editor->Children())
      if (dynamic_cast<ZGraphEditor*>(child) != nullptr) view = child;
    EXPECT_NE(view, nullptr);
    if (view == nullptr) return shot;
    const ZRect r = view->RectInWindow();
    const int32_t w = std::min(r.right, shot.Width() - 1) - r.left + 1 - 2 * kInset;
    const int32_t h = std::min(r.bottom, shot.Height() - 1) - r.top + 1 - 2 * kInset;
    ZBitmap inner(w, h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) inner.SetPixel(x, y, shot.Pixel(r.left + kInset + x, r.top + kInset + y));
    return inner;
  }

  ZUserInterfaceGuard ui;
  testsupport::TempFolder folder;
  testsupport::ProductBinding host{nullptr};
  ZImageRegistry registry;
  std::unique_ptr<ZDataNode> layout;
  Display* client = nullptr;
  ZX11WindowSystem* system = nullptr;
};

TEST_F(AnalyzerX11, AFrozenAnalyzerWithItsComparisonCurveAndNaNSettingsAsTheDefault) {
  const ZBitmap plain = Open("");
  testsupport::ExpectMatchesGolden(plain, SOLMERION_GOLDEN_DIR, "analyzer-editor.png", 2);
  const ZBitmap nan = Open(R"(Decay="nan" Gain="nan")");
  testsupport::ExpectMatchesGolden(nan, SOLMERION_GOLDEN_DIR, "analyzer-editor.png", 2);
}

}  // namespace
}  // namespace analyzer_x11_test
