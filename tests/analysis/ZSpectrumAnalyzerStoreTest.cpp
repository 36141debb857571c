// The analyzer's stored settings through real XML and ZBX documents: what a
// save writes, what a load gives missing, legacy and odd keys, the
// comparison spectrum and the gradient colours.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/ZSpectrumAnalyzer.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZPlatformText.h"
#include "system/ZVariant.h"
#include "tests/support/ZDocumentForms.h"

namespace ZSpectrumAnalyzerStoreTest {

namespace {

using testsupport::DocumentForm;
constexpr DocumentForm kForms[] = {DocumentForm::kXml, DocumentForm::kZbx};

// Store takes a node it may change, so a copy is loaded and the caller's node stays as it is.
void Load(ZSpectrumAnalyzer& a, const ZDataNode& node) {
  ZDataNode copy;
  copy.Assign(node);
  a.Store(ZStoreContext{0, &copy});
}
void LoadXml(ZSpectrumAnalyzer& a, const std::string& xml) {
  ZDataNode node;
  testsupport::ParseXml(node, xml);
  a.Store(ZStoreContext{0, &node});
}
// Loading and saving both go through Store; the kSaving flag alone sets the direction.
void Save(ZSpectrumAnalyzer& a, ZDataNode& node) {
  node.SetName(ZString("Analyzer"));
  a.Store(ZStoreContext{ZStoreContext::kSaving, &node});
}

// Names come in document order, so comparing the lists checks the order of writing as well as the
// set of keys.
std::vector<std::string> AttributeNames(const ZDataNode& node) {
  std::vector<std::string> names;
  for (ZAttribute* at = node.Attributes().First(); at != nullptr; at = at->Next())
    names.push_back(zplatform::ToUtf8(ZString(at->key.name)));
  return names;
}
std::vector<std::string> SubItemNames(const ZDataNode& node) {
  std::vector<std::string> names;
  for (ZDataNode* sub = node.SubItems().First(); sub != nullptr; sub = sub->Next())
    names.push_back(zplatform::ToUtf8(sub->Name()));
  return names;
}
// Gives "-" for an absent key, which keeps it apart from a key stored with some other text.
std::string Text(const ZDataNode& node, const char* key) {
  return zplatform::ToUtf8(node.GetAttributeText(ZHashedName(key), ZString("-")));
}

// Without a source capability the analyzer holds Source at 0, so tests that expect a loaded Source
// call this first.
ZSpectrumAnalyzer* InputAnalyzer(ZSpectrumAnalyzer& a) {
  a.Capabilities = ZSpectrumAnalyzer::kInputSources;
  return &a;
}

}  // namespace

// Each setting is first moved off its default, so a check passes only if the load really put the
// default back. Saving the result then shows which keys are written even at their defaults.
TEST(ZSpectrumAnalyzerStore, AnEmptyNodeLoadsTheKeyDefaultsWhichSaveAsAlmostNothing) {
  ZSpectrumAnalyzer a;
  InputAnalyzer(a);
  // Values that an empty node replaces by the load defaults.
  a.Enabled = false;
  a.Source = 5;
  a.Slope = 1.0;
  a.AnalyzerChannelMode = 0;
  a.Freeze = true;
  a.Smoothness = 0.5;
  a.FFTSizePow = 9;
  a.WindowType = 8;
  a.Depth = 0.5;
  a.Alpha = 0.2f;
  a.AnalysisMethodEnabled[3] = true;
  a.DisplaySettings[0].Color1 = ZColor(0xFF010203u);
  a.ColorGradient[2] = ZColor(0xFF102030u);
  a.Prefilter.ResetToLine(10.0, -10.0);
  a.Zoom.MinX = 0.5;
  a.SonogramEnabled = true;
  a.ComparisonSpectrum[7] = 0.25f;
  a.PeakDetectionThreshold = -10.0;
  LoadXml(a, "<Analyzer/>");
  EXPECT_TRUE(a.Enabled);
  EXPECT_EQ(a.Source.load(), 3);
  EXPECT_DOUBLE_EQ(a.Slope, 3.0);
  EXPECT_EQ(a.AnalyzerChannelMode.load(), 2);
  EXPECT_FALSE(a.Freeze.load());
  EXPECT_DOUBLE_EQ(a.Smoothness, 0.01);
  EXPECT_EQ(a.Smoother.HalfWidth(), 10) << "re-sized from the loaded Smoothness: 21 taps";
  EXPECT_EQ(a.FFTSizePow, 12);
  EXPECT_EQ(a.WindowType, 2);
  EXPECT_DOUBLE_EQ(a.Depth, 1.0);
  EXPECT_FLOAT_EQ(a.Alpha, a.AlphaDefault);
  EXPECT_DOUBLE_EQ(a.PeakDetectionThreshold, -40.0);
  const bool methods[5] = {true, false, false, false, false};
  // No method is stored in the empty node, so method 0 is switched on in place of none.
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(a.AnalysisMethodEnabled[k], methods[k]) << k;
  // A fresh analyzer labels peaks on its first curve, so the record's built-in value and the
  // default of the missing key differ.
  EXPECT_FALSE(a.DisplaySettings[0].Peaks) << "the record's load default";
  EXPECT_EQ(a.DisplaySettings[0].Color1.Word(), 0xFF00347Fu);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(a.ColorGradient[i].Word(), ZSpectrumAnalyzer::kDefaultGradient[i]);
  EXPECT_TRUE(a.Prefilter.IsFlatAt(0.0, 1e-10));
  EXPECT_DOUBLE_EQ(a.Zoom.MinX, 0.0);
  EXPECT_FALSE(a.SonogramEnabled);
  EXPECT_FLOAT_EQ(a.ComparisonSpectrum[7], 0.25f) << "the comparison spectrum is left alone";

  for (const DocumentForm form : kForms) {
    ZDataNode saved;
    Save(a, saved);
    ZDataNode node;
    testsupport::ThroughDocument(saved, form, node);
    // Keys equal to their load default are left out; the window's name is written regardless.
    EXPECT_EQ(AttributeNames(node), std::vector<std::string>{"WindowType"}) << testsupport::FormName(form);
    EXPECT_EQ(Text(node, "WindowType"), "Hann");
    EXPECT_EQ(SubItemNames(node), (std::vector<std::string>{"Prefiltering", "AP0"}));
    const ZDataNode* prefiltering = node.FindSubItem(ZString("Prefiltering"));
    // Depth is at its default of 1 and is left out, while the envelope's points are stored even
    // for a flat line.
    EXPECT_FALSE(prefiltering->HasAttribute(ZHashedName("Depth")));
    EXPECT_GT(prefiltering->SubItems().Count(), 0) << "the envelope's points";
    const ZDataNode* ap0 = node.FindSubItem(ZString("AP0"));
    EXPECT_EQ(AttributeNames(*ap0), std::vector<std::string>{"Enabled"});
    EXPECT_EQ(Text(*ap0, "Enabled"), "1");
  }
}

TEST(ZSpectrumAnalyzerStore, NamesLegacyKeysAndMethodsLoadAsAUserExpects) {
  struct Case {
    const char* xml;
    int32_t channelMode, windowType, fftSizePow, overlapPow;
    bool comparison;
    int32_t onlyMethod;
  };
  // Names match without regard to case, and an unknown name gives the default. The older FFTSize
  // and Overlap keys hold plain numbers, win over the Pow keys and are turned into the power of
  // two below: 1000 becomes 9, because 512 is the largest power that fits, and values under 1
  // become 0. A present ShowComparison likewise wins over ComparisonEnable.
  const Case cases[] = {
      {R"(<A AnalyzerChannelMode="lEfT AnD rIgHt" WindowType="kaiser"/>)", 3, 8, 12, 2, false, 0},
      {R"(<A AnalyzerChannelMode="Sideways" WindowType=""/>)", 2, 2, 12, 2, false, 0},
      {R"(<A AnalyzerChannelMode="" WindowType="Blackmann"/>)", 2, 2, 12, 2, false, 0},
      {R"(<A FFTSize="1000" FFTSizePow="14"/>)", 2, 2, 9, 2, false, 0},
      {R"(<A FFTSize="1"/>)", 2, 2, 0, 2, false, 0},
      {R"(<A FFTSize="0" Overlap="-4"/>)", 2, 2, 0, 0, false, 0},
      {R"(<A Overlap="4" OverlapPow="3"/>)", 2, 2, 12, 2, false, 0},
      {R"(<A OverlapPow="3" FFTSizePow="40"/>)", 2, 2, 40, 3, false, 0},
      {R"(<A ComparisonEnable="0" ShowComparison="1"/>)", 2, 2, 12, 2, true, 0},
      {R"(<A><AP3 Enabled="1"/></A>)", 2, 2, 12, 2, false, 3},
  };
  for (const Case& c : cases) {
    ZSpectrumAnalyzer a;
    InputAnalyzer(a);
    LoadXml(a, c.xml);
    EXPECT_EQ(a.AnalyzerChannelMode.load(), c.channelMode) << c.xml;
    EXPECT_EQ(a.WindowType, c.windowType) << c.xml;
    EXPECT_EQ(a.FFTSizePow, c.fftSizePow) << c.xml << ": kept as loaded, bounded where used";
    EXPECT_EQ(a.OverlapPow, c.overlapPow) << c.xml;
    EXPECT_EQ(a.ComparisonEnable, c.comparison) << c.xml;
    // Method 0 is on only when the document enables no other: with AP3 enabled, method 3 runs
    // alone.
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(a.AnalysisMethodEnabled[k], k == c.onlyMethod) << c.xml << " " << k;
  }

  // Without a source to choose, Source is 0 both ways.
  ZSpectrumAnalyzer outputOnly;
  LoadXml(outputOnly, R"(<A Source="4"/>)");
  EXPECT_EQ(outputOnly.Source.load(), 0);
  ZDataNode saved;
  Save(outputOnly, saved);
  // 0 differs from the key's default of 3, so it has to be written.
  EXPECT_EQ(Text(saved, "Source"), "0");
  ZSpectrumAnalyzer both;
  both.Capabilities = ZSpectrumAnalyzer::kInputSources | ZSpectrumAnalyzer::kSideChainSources;
  LoadXml(both, R"(<A Source="4" Smoothness="nan" Slope="inf"/>)");
  EXPECT_EQ(both.Source.load(), 4);
  EXPECT_DOUBLE_EQ(both.Smoothness, 0.01) << "a number that is not finite loads the default";
  EXPECT_DOUBLE_EQ(both.Slope, 3.0);
}

// The number of whole floats decides the result and odd bytes at the end are ignored. None leaves
// the spectrum alone, one fills every point, 1024 are copied, and other counts are stretched
// linearly over the 1024 points. For {2, 6} point 512 becomes 2 + 4 x 512 / 1023 = 4.002.
TEST(ZSpectrumAnalyzerStore, ComparisonValuesLoadByTheirCount) {
  struct Case {
    std::vector<float> values;
    int32_t extraBytes;  // bytes after the whole values
  };
  std::vector<float> exact(1024), large(2048);
  for (int32_t i = 0; i < 1024; ++i) exact[i] = static_cast<float>(i) * 0.5f;
  for (int32_t i = 0; i < 2048; ++i) large[i] = static_cast<float>(i);
  const Case cases[] = {{{2.0f, 6.0f}, 0}, {exact, 0}, {{}, 3}, {large, 0}, {{5.0f}, 2}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.values.size() * 4 + static_cast<size_t>(c.extraBytes), 0);
    // An empty vector may return a null pointer, which memcpy does not accept even for zero bytes.
    if (!c.values.empty()) std::memcpy(bytes.data(), c.values.data(), c.values.size() * 4);
    for (const DocumentForm form : kForms) {
      ZDataNode built;
      built.SetName(ZString("A"));
      built.SetAttribute(ZHashedName("ComparisonEnable"), ZVariant(static_cast<int8_t>(1)));
      built.ProvideSubItem(ZString("Comparison"))->SetBinaryValue(bytes.data(), static_cast<int64_t>(bytes.size()), false);
      ZDataNode node;
      testsupport::ThroughDocument(built, form, node);
      ZSpectrumAnalyzer a;
      // Marks each point, so a load that leaves the spectrum alone can be told from one that
      // writes zeros.
      for (float& v : a.ComparisonSpectrum) v = -1.0f;
      Load(a, node);
      const float* s = a.ComparisonSpectrum;
      const size_t n = c.values.size();
      const char* name = testsupport::FormName(form);
      if (n == 0) {
        EXPECT_FLOAT_EQ(s[0], -1.0f) << "3 bytes leave the spectrum, " << name;
        EXPECT_FLOAT_EQ(s[1023], -1.0f);
      } else if (n == 1) {
        for (int32_t i = 0; i < 1024; ++i) ASSERT_FLOAT_EQ(s[i], 5.0f) << i;
      } else if (n == 1024) {
        // A matching count must come through bit for bit, with no interpolation error, so this
        // compares exactly.
        for (int32_t i = 0; i < 1024; ++i) ASSERT_EQ(s[i], exact[i]) << i;
      } else {
        EXPECT_FLOAT_EQ(s[0], c.values.front()) << n << " " << name;
        EXPECT_NEAR(s[1023], c.values.back(), 1e-3f) << n << " " << name;
        EXPECT_NEAR(s[512], c.values.front() + (c.values.back() - c.values.front()) * 512.0f / 1023.0f,
                    1e-2f * c.values.back())
            << n;
      }
    }
  }
}

TEST(ZSpectrumAnalyzerStore, GradientColoursLoadKeyByKeyAndSaveAllOnceOneDiffers) {
  ZSpectrumAnalyzer a;
  a.ColorGradient[4] = ZColor(0xFF010101u);
  LoadXml(a, R"(<A><Colors Color2="FF0000"/></A>)");
  EXPECT_EQ(a.ColorGradient[2].Word(), 0xFFFF0000u) << "six digits: opaque";
  EXPECT_EQ(a.ColorGradient[4].Word(), 0xFF010101u) << "an absent key keeps its colour";
  EXPECT_EQ(a.ColorGradient[1].Word(), 0xFF143C78u);
  ZDataNode saved;
  Save(a, saved);
  const ZDataNode* colors = saved.FindSubItem(ZString("Colors"));
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(AttributeNames(*colors), (std::vector<std::string>{"Color0", "Color1", "Color2", "Color3", "Color4"}));
  // The text puts alpha last, while the colour word has it in the top byte: 0xFF143C78 is written
  // as 143C78FF.
  EXPECT_EQ(Text(*colors, "Color1"), "143C78FF");
  EXPECT_EQ(Text(*colors, "Color0"), "00000000");

  // With no Colors item at all, the whole gradient returns to its defaults, unlike a single key
  // missing from an item that is there. Nothing differs any more, so the next save leaves the item
  // out.
  LoadXml(a, "<A/>");
  ZDataNode plain;
  Save(a, plain);
  EXPECT_EQ(plain.FindSubItem(ZString("Colors")), nullptr);
}

// Settings are moved off their defaults so that their keys are written and can be lost or changed
// on the way. Comparing the bytes of a second save also covers key order and number formatting,
// not just the values checked by name.
TEST(ZSpectrumAnalyzerStore, ASavedDocumentLoadsAndSavesBackByteIdentical) {
  ZSpectrumAnalyzer a;
  a.Capabilities = ZSpectrumAnalyzer::kInputSources | ZSpectrumAnalyzer::kSideChainSources;
  a.Enabled = false;
  a.Source = 4;
  a.Gain = -6.0;
  a.AnalyzerChannelMode = 3;
  a.ViewType = 2;
  a.Alpha = 0.5f;
  a.AverageLength = 1.5;
  a.TimeResolution = 0.25;
  a.PeakDetection = 0.5;
  a.EnableWhenHidden = true;
  a.ResolutiondB = -90;
  a.FFTSizePow = 13;
  a.OverlapPow = 3;
  a.WindowType = 5;
  a.Depth = 0.75;
  a.Prefilter.ResetToLine(-6.0, 6.0);
  a.AnalysisMethodEnabled[2] = true;
  a.DisplaySettings[2].Line = 0.5f;
  a.DisplaySettings[4].Color0 = ZColor(0x80FF8000u);
  a.ComparisonEnable = true;
  // Multiples of 0.125 are exact in binary, so they survive storage without rounding; point 16
  // holds 16 x 0.125 = 2.
  for (int32_t i = 0; i < 1024; ++i) a.ComparisonSpectrum[i] = static_cast<float>(i % 17) * 0.125f;
  a.SonogramEnabled = true;
  a.SonogramAlpha = 0.5f;
  a.ColorGradient[3] = ZColor(0xFF00FF00u);
  a.Zoom.MaxY = 0.5;
  for (const DocumentForm form : kForms) {
    ZDataNode first;
    Save(a, first);
    const std::vector<uint8_t> bytes = testsupport::DocumentBytes(first, form);
    ZDataNode loaded;
    testsupport::LoadDocument(loaded, bytes.data(), static_cast<int64_t>(bytes.size()));
    ZSpectrumAnalyzer b;
    // Set before loading, because the capabilities are not taken from the document and a loaded
    // Source of 4 would otherwise become 0.
    b.Capabilities = a.Capabilities;
    Load(b, loaded);
    ZDataNode second;
    Save(b, second);
    EXPECT_EQ(testsupport::DocumentBytes(second, form), bytes) << testsupport::FormName(form);
    EXPECT_EQ(b.AnalyzerChannelMode.load(), 3);
    EXPECT_EQ(b.WindowType, 5);
    EXPECT_FLOAT_EQ(b.ComparisonSpectrum[16], 2.0f);
    EXPECT_EQ(b.DisplaySettings[4].Color0.Word(), 0x80FF8000u);
  }
}

}  // namespace ZSpectrumAnalyzerStoreTest
