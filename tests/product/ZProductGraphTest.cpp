// The product after its embedded graph: processors, macro controls and
// their links, and the graph saved back against the embedded document.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZPluginDescription.h"
#include "product/CustomPlugin.h"
#include "product/ZEmbeddedDocument.h"
#include "product/ZProductGraph.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "tests/product/ZProductFixture.h"

namespace product_graph_test {

namespace {

template <class Text>
std::string Utf8(const Text& text) {
  std::string out;
  for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(text.At(i));
  return out;
}

ZDataNode* Child(const ZDataNode& node, const char* name) { return node.FindSubItem(ZString(name)); }

using ProductGraphTest = ProductFixture;

TEST_F(ProductGraphTest, ProcessorsMacroControlsAndLinks) {
  EXPECT_EQ(plugin->SlotCount(), 14);
  auto* depth = dynamic_cast<ZAudioPluginModular*>(plugin->FindProcessor(ZString("Depth")).Module.get());
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->SlotCount(), 8);
  EXPECT_EQ(plugin->FindProcessor(ZString("BandSplitter 1")).OutputCount, 5);
  EXPECT_FALSE(plugin->Bypass.IsOn());
  EXPECT_TRUE(plugin->StoreModules.empty());

  ASSERT_EQ(plugin->MultiParameterList.size(), 14u);
  const char* const names[] = {"Width", "Depth", "Height", "W Mode", "D Mode", "H Mode", "In", "Out",
                               "Link",  "Auto",  "Limiter", "Out response", "Meter I", "Meter O"};
  int32_t links = 0;
  std::set<std::string> targets;
  for (int32_t i = 0; i < 14; ++i) {
    ZMultiParameter& macro = Macro(i);
    EXPECT_EQ(Utf8(macro.Name), names[i]);
    for (int32_t k = 0; k < macro.LinkCount(); ++k, ++links) {
      const ZParameterLink& link = macro.Link(k);
      ASSERT_NE(link.Target(), nullptr) << names[i] << ": " << Utf8(link.ParameterName);
      EXPECT_EQ(Utf8(plugin->GetParameterFullName(link.TargetIndex)), Utf8(link.ParameterName)) << names[i];
      targets.insert(Utf8(link.ParameterName));
    }
  }
  EXPECT_EQ(links, 44);
  // The graph's three gains named by their long names reach the gains,
  // whose rows carry their short names.
  for (const char* row : {"In - Output", "Out - Output", "Height H - Input"}) EXPECT_EQ(targets.count(row), 1u) << row;
  EXPECT_EQ(targets.count("In - Gain left"), 0u);
}

// Every module value of the embedded graph comes back from the graph-only
// store within 12 significant digits, with the macro controls at their
// defaults, and the routing keys unchanged.
class GraphComparison {
 public:
  void Compare(const ZDataNode& embedded, const ZDataNode& saved, const std::string& at) {
    const ZDataNode* embeddedPlugins = Child(embedded, "Plugins");
    const ZDataNode* savedPlugins = Child(saved, "Plugins");
    ASSERT_NE(embeddedPlugins, nullptr) << at;
    ASSERT_NE(savedPlugins, nullptr) << at;
    const ZDataNode* s = savedPlugins->SubItems().First();
    for (const ZDataNode* e = embeddedPlugins->SubItems().First(); e != nullptr; e = e->Next(), s = s->Next()) {
      ASSERT_NE(s, nullptr) << at;
      const std::string name = Utf8(e->GetAttributeText(ZHashedName("FullName"), ZString()));
      Attributes(*e, *s, name, at + name, false);
      const ZDataNode* es = Child(*e, "PluginSettings");
      const ZDataNode* ss = Child(*s, "PluginSettings");
      ASSERT_NE(es, nullptr) << name;
      ASSERT_NE(ss, nullptr) << name;
      Attributes(*es, *ss, name, at + name, true);
      if (Child(*es, "Plugins") != nullptr) Compare(*es, *ss, at + name + " - ");
    }
  }

  int32_t compared = 0;

 private:
  static bool Skipped(const std::string& processor, const std::string& key) {
    // The plug-in's own block settings; the compander of "Height H", which
    // that module does not define in this graph.
    static const std::set<std::string> kSettings = {"#", "MaxLFOBlockSize", "MaxLFOBlockSizeOffline",
                                                    "SelectedPlugin"};
    static const std::set<std::string> kCompander = {"#CompanderRatio", "#CompanderThreshold", "#EnableCompander"};
    return kSettings.count(key) != 0 || (processor == "Height H" && kCompander.count(key) != 0);
  }

  static bool SameValue(const ZString& a, const ZString& b) {
    if (a.CompareNoCase(0, b, 0, ZString::kWhole) == 0) return true;
    const double x = std::atof(Utf8(a).c_str()), y = std::atof(Utf8(b).c_str());
    return std::fabs(x - y) <= 1e-12 * std::max(1.0, std::fabs(x));
  }

  void Attributes(const ZDataNode& embedded, const ZDataNode& saved, const std::string& processor,
                  const std::string& at, bool settings) {
    for (const ZAttribute* a = embedded.Attributes().First(); a != nullptr; a = a->Next()) {
      const std::string key = Utf8(a->key.name);
      if (settings && Skipped(processor, key)) continue;
      ++compared;
      ASSERT_TRUE(saved.HasAttribute(a->key)) << at << " " << key << " = " << Utf8(a->value.GetString());
      EXPECT_TRUE(SameValue(a->value.GetString(), saved.GetAttributeText(a->key, ZString())))
          << at << " " << key << ": " << Utf8(a->value.GetString()) << " saved as "
          << Utf8(saved.GetAttributeText(a->key, ZString()));
    }
  }
};

// The product's graph saved back against the embedded document.
void ExpectTheEmbeddedGraph(CustomPlugin& product) {
  ZDataNode embedded;
  ParseEmbedded(ProcessingGraphDocument(), embedded);
  ZDataNode saved;
  StoreProcessingGraph(product, ZStoreContext{ZStoreContext::kSaving, &saved});
  GraphComparison comparison;
  comparison.Compare(embedded, saved, "");
  EXPECT_GT(comparison.compared, 200);
}

TEST_F(ProductGraphTest, GraphSavedBackHoldsTheEmbeddedModuleValues) { ExpectTheEmbeddedGraph(*plugin); }

TEST_F(ProductGraphTest, TheGraphOnlyStoreWritesNoProductKeys) {
  ZDataNode saved;
  StoreProcessingGraph(*plugin, ZStoreContext{ZStoreContext::kSaving, &saved});
  EXPECT_NE(Child(saved, "Plugins"), nullptr);
  EXPECT_NE(Child(saved, "MultiParameters"), nullptr);
  EXPECT_EQ(Child(saved, "a"), nullptr);
  EXPECT_EQ(Child(saved, "b"), nullptr);
  EXPECT_FALSE(saved.HasAttribute(ZHashedName("AB")));
}

// A second load replaces the graph whole: the macro controls' links and
// the published host values point into the new processors, not the old.
TEST_F(ProductGraphTest, LoadingTheGraphAgainReplacesItWhole) {
  {
    // As a host's state load does: no tick meets the nested modules that
    // the load replaces.
    ZUserInterfaceGuard ui;
    for (int32_t round = 0; round < 2; ++round) LoadProductGraph(*plugin);
  }
  ExpectTheEmbeddedGraph(*plugin);
  for (int32_t row = 0; row < plugin->GetHostParameterCount(); ++row)
    plugin->SetParameterFromHost(0, row, 0.25);
  plugin->HostSampleRate = 48000.0;
  plugin->HostChannelCount = 2;
  plugin->Setup();
  std::vector<float> left(256, 0.25f), right(256, 0.25f);
  float* channels[2] = {left.data(), right.data()};
  plugin->ProcessHostBlock(channels, channels, 256, nullptr);
  for (const float v : left) ASSERT_TRUE(std::isfinite(v));
}

// "latencyreporting" in the descriptor sets the switch; without it the
// switch keeps what the plug-in's settings gave.
TEST(ProductGraph, LatencyReportingFollowsTheDescriptorWhenItSaysSo) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  ZPluginDescription description;
  description.name = ZString("Solmerion");
  for (const int32_t stored : {-1, 0, 1}) {
    CustomPlugin product(description);
    if (stored >= 0) product.Document().SetAttribute(ZHashedName("latencyreporting"), ZVariant(stored));
    product.Initialize();
    EXPECT_EQ(product.Settings.EnableLatencyReporting, stored == 0 ? 0 : 1) << stored;
  }
}

}  // namespace

}  // namespace product_graph_test
