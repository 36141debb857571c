// The "Analyzer" item of the product graph's band splitter is a stored
// analyzer settings document: an analyzer loads it and saves the same keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/ZSpectrumAnalyzer.h"
#include "settings/ZStoreContext.h"
#include "system/ZPlatformText.h"
#include "tests/product/ZProductFixture.h"

namespace ZProductAnalyzerItemTest {

namespace {

// Finds the stored analyzer settings in the product's embedded processing graph, loads a copy into
// a spectrum analyzer, then saves that analyzer into an empty node and compares attribute names.
// The search goes depth first, returns the first match or null, and ignores case; the length check
// turns away longer names that merely begin with the same eight letters. The save must follow the
// load, since it writes what the analyzer then holds.
const ZDataNode* FindAnalyzerItem(const ZDataNode& node) {
  if (node.Name().CompareNoCase(0, ZString("Analyzer"), 0, 8) == 0 && node.Name().Length() == 8) return &node;
  for (const ZDataNode* sub = node.SubItems().First(); sub != nullptr; sub = sub->Next())
    if (const ZDataNode* found = FindAnalyzerItem(*sub)) return found;
  return nullptr;
}

std::vector<std::string> Keys(const ZDataNode& node) {
  std::vector<std::string> keys;
  for (const ZAttribute* a = node.Attributes().First(); a != nullptr; a = a->Next())
    keys.push_back(zplatform::ToUtf8(ZString(a->key.name)));
  std::sort(keys.begin(), keys.end());  // the saved order is the Store's
  return keys;
}

}  // namespace

TEST(ZProductAnalyzerItem, TheBandSplittersAnalyzerItemLoadsIntoAnAnalyzerAndSavesItsKeysBack) {
  ZDataNode graph;
  ParseEmbedded(ProcessingGraphDocument(), graph);
  const ZDataNode* item = FindAnalyzerItem(graph);
  ASSERT_NE(item, nullptr);
  ZDataNode loaded;
  // Loading works on a copy, so the graph's own item remains the reference for the key comparison
  // after the save.
  loaded.Assign(*item);

  ZSpectrumAnalyzer a;
  a.Capabilities = ZSpectrumAnalyzer::kInputSources;
  a.Store(ZStoreContext{0, &loaded});
  EXPECT_DOUBLE_EQ(a.Smoothness, 0.05);
  EXPECT_EQ(a.Source.load(), 0);
  EXPECT_EQ(a.WindowType, 2);
  EXPECT_EQ(a.Prefilter.Count(), 2);
  EXPECT_TRUE(a.Prefilter.IsFlatAt(0.0, 1e-10));
  EXPECT_TRUE(a.AnalysisMethodEnabled[0]);
  EXPECT_TRUE(a.DisplaySettings[0].Peaks);
  EXPECT_TRUE(a.DisplaySettings[0].ShowColorValues);
  a.Update(48000.0, true);
  EXPECT_EQ(a.FftSize(), 4096);

  ZDataNode saved(ZString("Analyzer"));
  a.Store(ZStoreContext{ZStoreContext::kSaving, &saved});
  // Only names on this node are compared, so a changed value would pass here; sub-items are
  // checked separately below.
  EXPECT_EQ(Keys(saved), Keys(*item));
  const ZDataNode* ap0 = saved.FindSubItem(ZString("AP0"));
  ASSERT_NE(ap0, nullptr);
  // Listed alphabetically because Keys sorts what it collects.
  EXPECT_EQ(Keys(*ap0), (std::vector<std::string>{"Enabled", "Peaks", "ShowColorValues"}));
  ASSERT_NE(saved.FindSubItem(ZString("Prefiltering")), nullptr);
  EXPECT_EQ(saved.FindSubItem(ZString("Prefiltering"))->SubItems().Count(), 2);
  // AP0 and Prefiltering account for both, so nothing else was saved beside them.
  EXPECT_EQ(saved.SubItems().Count(), 2);
}

}  // namespace ZProductAnalyzerItemTest
