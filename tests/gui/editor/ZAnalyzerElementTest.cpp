// The panel's "analyzer" element on a product instance, headless: the
// analyzer it puts into the descriptor's slot and the plug-in's tap of
// its source with its settings, the view that shows its curves, refused
// sources, and twenty editor sessions leaving one analyzer in the tap
// (run under the sanitizers for leaks and stale graphs).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/ZAnalyzerHub.h"
#include "analysis/ZSpectrumAnalyzer.h"
#include "analysis/display/ZSpectrumAnalyzerGraphs.h"
#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorFilter.h"
#include "graphics/ZImageRegistry.h"
#include "gui/ZEditorViews.h"
#include "gui/editor/ZAnalyzerSlotView.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBase64.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"
#include "tests/product/ZProductPresetFixture.h"

namespace analyzer_element_test {
namespace {

// Open builds an editor from a piece of layout on the plug-in that the base fixture sets up, and
// Slot reads what that left in the plug-in's EditorViews. The slots belong to the plug-in, not to
// the editor, so a test can drop the editor and still look at them.
class AnalyzerElement : public PresetFixture {
 protected:
  void SetUp() override {
    PresetFixture::SetUp();
    plugin->HostSampleRate = 48000.0;
    plugin->HostChannelCount = 2;
    plugin->HostMaxBlockSize = 512;
    plugin->Setup();
    // The hub is a member of this class and is destroyed before the base fixture's members, so
    // TearDown has to take this pointer back.
    plugin->AnalyzerHub = &hub;
    ZBitmap bitmap(420, 200);
    bitmap.Fill(ZColor(0xFF303030u));
    const ZString path = zplatform::FromUtf8(folder.Path("panel.png"));
    bitmap.SavePNGFile(path);
    auto* entry = new ZImageEntry;
    entry->InitFromFile(path, ZColorFilter());
    // The name must match the Background that Open writes into the layout.
    registry.Add(ZString("panel"), entry);
  }
  void TearDown() override {
    // The order matters: the editor goes first, then the slots whose analyzers its views show.
    // DeleteViews also empties the hub's taps, so the hub is detached only afterwards.
    editor.reset();
    plugin->EditorViews->DeleteViews();
    plugin->AnalyzerHub = nullptr;
    PresetFixture::TearDown();
  }
  std::string Open(const std::string& controls) {
    // The assignment constructs the new editor before it destroys the old one. Tests that need the
    // old one gone first call editor.reset() themselves.
    editor = std::make_unique<ZPluginEditor>(nullptr, ZString("Editor"), *plugin);
    const std::string xml = "<layout Background=\"panel\">" + controls + "</layout>";
    layout = std::make_unique<ZDataNode>();
    ZBlockStream stream;
    stream.Attach(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<int64_t>(xml.size()));
    layout->LoadFromStream(stream);
    // Only the build is guarded. An exception from parsing the XML above would fail the test
    // instead of coming back as a refusal's text.
    try {
      editor->BuildFromLayout(layout.get(), &registry);
    } catch (const ZException& e) {
      return zplatform::ToUtf8(e.Message());
    }
    return "";
  }
  ZAnalyzerSlotView* Slot(int32_t source) {
    // Sources count from 1 and the array from 0, so source 3 is entry 2. There is no range check,
    // so source must be at least 1; an entry of another type gives null.
    return dynamic_cast<ZAnalyzerSlotView*>(plugin->EditorViews->AnalyzerViews[source - 1].get());
  }
  ZAnalyzerHub hub;
  ZImageRegistry registry;
  std::unique_ptr<ZDataNode> layout;
  std::unique_ptr<ZPluginEditor> editor;
};

TEST_F(AnalyzerElement, PutsAnAnalyzerIntoTheTapOfItsSourceAndShowsIt) {
  ASSERT_EQ(Open(R"(<control type="analyzer" target="a" source="3" pos="10,20" size="400,160" Decay="0.5"/>)"), "");
  ZAnalyzerSlotView* slot = Slot(3);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(hub.Taps[2].Analyzer, &slot->Analyzer);
  EXPECT_EQ(slot->Analyzer.Source.load(), 2);
  EXPECT_FLOAT_EQ(slot->Analyzer.AlphaDefault, 0.75f);
  // Both bits of the mask, 0x20 and 0x04, must be set; other bits may be too.
  EXPECT_EQ(slot->Analyzer.Capabilities & 0x24, 0x24);
  EXPECT_DOUBLE_EQ(slot->Analyzer.Decay, 0.5) << "the element's stored settings";
  ZGraphEditor* view = nullptr;
  for (ZControl* child : editor->Children())
    if (auto* g = dynamic_cast<ZGraphEditor*>(child)) view = g;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Graphs().size(), 12u);
  EXPECT_FALSE(view->TakesMouseInput) << "a display";
  EXPECT_TRUE(plugin->EditorViews->ViewsChanged) << "the editor's displays live";
  EXPECT_NE(dynamic_cast<ZSpectrumAnalyzerGraphs*>(slot->Analyzer.GraphSet()), nullptr);
}

TEST_F(AnalyzerElement, TheElementsTextIsTheAnalyzersStoredSettings) {
  ZDataNode settings(ZString("Analyzer"));
  // Differs from the element's own Decay of 0.5, so the value read back tells which of the two
  // won.
  settings.SetAttribute(ZHashedName("Decay"), ZVariant(0.25));
  ZBlockStream bytes;
  settings.SaveZbx(bytes, false);
  for (const bool dollar : {true, false}) {
    ZString text;
    Base64EncodeStream(bytes, text, true, dollar);
    // Makes sure that the two rounds really test both forms, with the leading $ and without.
    ASSERT_EQ(text.At(0) == u'$', dollar);
    ASSERT_EQ(Open(R"(<control type="analyzer" target="a" source="2" size="300,120" Decay="0.5">)" +
                   zplatform::ToUtf8(text) + "</control>"),
              "");
    ASSERT_NE(Slot(2), nullptr);
    EXPECT_DOUBLE_EQ(Slot(2)->Analyzer.Decay, 0.25) << "the embedded settings, not the element's keys; $ " << dollar;
    editor.reset();
  }
  const std::string error = Open(R"(<control type="analyzer" target="a" source="2">$AAAA</control>)");
  // A prefix test: rfind from position 0 matches only at the start, so the cause may follow.
  EXPECT_EQ(error.rfind("Error loading control a of type analyzer.", 0), 0u) << error;
}

TEST_F(AnalyzerElement, SourcesOutsideOneToSixteenAreRefused) {
  // The nearest values on either side of the valid range.
  for (const char* source : {"0", "17"}) {
    const std::string error =
        Open(std::string(R"(<control type="analyzer" target="a" source=")") + source + R"("/>)");
    EXPECT_NE(error.find("Analyzer has invalid source."), std::string::npos) << source << ": " << error;
  }
  // Checked before TearDown deletes the views, so that cleanup cannot be what emptied the taps.
  for (const ZAnalyzerTap& tap : hub.Taps) EXPECT_EQ(tap.Analyzer, nullptr);
}

TEST_F(AnalyzerElement, TwentySessionsLeaveOneAnalyzerInTheTap) {
  for (int32_t i = 0; i < 20; ++i) {
    ASSERT_EQ(Open(R"(<control type="analyzer" target="a" source="5" pos="0,0" size="300,120"/>)"), "") << i;
    ASSERT_NE(Slot(5), nullptr);
    // Slot is asked again in each round: tap and slot must agree, but the address may change
    // between sessions.
    EXPECT_EQ(hub.Taps[4].Analyzer, &Slot(5)->Analyzer) << i;
    editor.reset();  // the view goes with its editor; the analyzer stays
    EXPECT_EQ(Slot(5)->Analyzer.GraphSet()->ViewCount(), 0) << i;
  }
  int32_t fed = 0;
  // Counts over all the taps, so an analyzer left in a wrong one would show as well.
  for (const ZAnalyzerTap& tap : hub.Taps) fed += tap.Analyzer != nullptr ? 1 : 0;
  EXPECT_EQ(fed, 1);
  // TearDown calls this again, so DeleteViews has to stand a second call.
  plugin->EditorViews->DeleteViews();
  EXPECT_EQ(hub.Taps[4].Analyzer, nullptr) << "the slot's analyzer left the tap as it went";
}

}  // namespace
}  // namespace analyzer_element_test
