/*
 * Runs a signal generator's harmonics settings through a settings node in both directions and
 * compares the two sides. One helper makes both store calls, and its flag alone decides whether
 * the node is written or read. A saving test then looks at the node's keys and values; a loading
 * test fills a node by hand, loads it into a new generator and checks the fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "modulation/generator/ZSignalGenerator.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"

namespace ZHarmonicsStoreTest {

// Cuts each UTF-16 unit to one char, which keeps the text only for ASCII names such as the keys
// here.
std::string Narrow(const ZString& text) {
  const std::u16string u = text.ToU16();
  return std::string(u.begin(), u.end());
}

// Attributes come first, then sub-items in angle brackets, both in stored order, so one comparison
// of the list checks names, order and that nothing else was written.
std::vector<std::string> Keys(const ZDataNode& node) {
  std::vector<std::string> keys;
  for (const ZAttribute* a = node.Attributes().First(); a; a = a->Next()) keys.push_back(Narrow(ZString(a->key.name)));
  for (const ZDataNode* n = node.SubItems().First(); n; n = n->Next()) keys.push_back("<" + Narrow(n->Name()) + ">");
  return keys;
}

void StoreBoth(ZSignalGenerator& g, ZDataNode& node, bool saving) {
  const ZStoreContext c{static_cast<uint8_t>(saving ? ZStoreContext::kSaving : 0), &node};
  g.StoreHarmonics(c);
  g.StoreHarmonicsGenerator(c);
}

TEST(ZHarmonicsStore, TheDefaultsWriteTheArraysTheSettingsAndNothingMore) {
  ZSignalGenerator g;
  ZDataNode node;
  StoreBoth(g, node, true);
  // DetectionMode is not in the list: at its default it is not written, while the last test saves
  // mode 1 and finds it.
  EXPECT_EQ(Keys(node), (std::vector<std::string>{"Count", "Harmonicity", "Slope", "Fullness", "FundamentalMinimum",
                                                  "SampleRatio", "Seed", "SamplePosition", "SampleFilePath",
                                                  "<Magnitudes>", "<Phases>"}));
  EXPECT_EQ(node.GetAttributeText("Count", ZString()), ZString("32"));
  // The fallback "x" would come back if the attribute were missing, so this tells a stored empty
  // path from none.
  EXPECT_EQ(node.GetAttributeText("SampleFilePath", ZString("x")), ZString());
  EXPECT_DOUBLE_EQ(node.GetRequiredAttribute("SamplePosition").GetDouble(), 0.2);
  float magnitudes[40];
  std::fill(std::begin(magnitudes), std::end(magnitudes), -1.0f);
  // The value is 32 floats: a block of 40 comes back with the last 8 zeroed.
  EXPECT_EQ(node.FindSubItem(ZString("Magnitudes"))->GetBinaryValue(magnitudes, 160, true, 2), 128);
  EXPECT_EQ(magnitudes[0], 1.0f);
  EXPECT_EQ(magnitudes[39], 0.0f);
}

TEST(ZHarmonicsStore, LoadingFillsShortArraysReadsTheOlderFormAndClampsTheCount) {
  const float three[3] = {0.5f, 0.25f, 0.125f};
  struct Case {
    const char* name;
    std::function<void(ZDataNode&)> fill;
    std::function<void(const ZSignalGenerator&)> check;
  };
  const Case cases[] = {
      {"short value", [&](ZDataNode& n) {
         n.SetAttribute("Count", ZVariant(int32_t{6}));
         // Three of six entries are stored: 0 to 2 are read, 3 to 5 become 0, and 6 onward keep
         // the 9 set before the load.
         n.ProvideSubItem(ZString("Magnitudes"))->SetBinaryValue(three, sizeof(three), true);
       },
       [](const ZSignalGenerator& g) {
         EXPECT_EQ(g.EditedHarmonics.Magnitudes[2], 0.125f);
         EXPECT_EQ(g.EditedHarmonics.Magnitudes[5], 0.0f);
         EXPECT_EQ(g.EditedHarmonics.Magnitudes[6], 9.0f);  // beyond Count: kept
         EXPECT_EQ(g.EditedHarmonics.Phases[0], 0.0f);
       }},
      {"older form", [](ZDataNode& n) {
         n.SetAttribute("Count", ZVariant(int32_t{3}));
         // A value is an attribute of the node or the "value" of a sub-item. X fills the
         // magnitudes and Y the phases, a decimal comma is accepted, and the absent X2 gives 0.
         n.SetAttribute("X0", ZVariant("0,75"));
         n.AppendSubItem(ZString("X1"))->SetAttribute("value", ZVariant("0.5"));
         n.SetAttribute("Y0", ZVariant(0.25f));
       },
       [](const ZSignalGenerator& g) {
         EXPECT_EQ(g.EditedHarmonics.Magnitudes[0], 0.75f);
         EXPECT_EQ(g.EditedHarmonics.Magnitudes[1], 0.5f);
         EXPECT_EQ(g.EditedHarmonics.Magnitudes[2], 0.0f);
         EXPECT_EQ(g.EditedHarmonics.Phases[0], 0.25f);
       }},
      {"count 1000", [](ZDataNode& n) { n.SetAttribute("Count", ZVariant(int32_t{1000})); },
       [](const ZSignalGenerator& g) { EXPECT_EQ(g.Count, 256); }},
      {"count -5", [](ZDataNode& n) { n.SetAttribute("Count", ZVariant(int32_t{-5})); },
       [](const ZSignalGenerator& g) { EXPECT_EQ(g.Count, 0); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ZSignalGenerator g;
    std::fill(std::begin(g.EditedHarmonics.Magnitudes), std::end(g.EditedHarmonics.Magnitudes), 9.0f);
    ZDataNode node;
    k.fill(node);
    StoreBoth(g, node, false);
    k.check(g);
    // A load ends with the current record equal to the edited one, byte for byte.
    EXPECT_EQ(0, std::memcmp(&g.CurrentHarmonics, &g.EditedHarmonics, sizeof(ZHarmonicsRecord)));
  }
}

TEST(ZHarmonicsStore, DetectionModeIsReadByNameIgnoringCase) {
  struct Case {
    const char* text;
    int32_t mode;
  };
  for (const Case& k : {Case{"Accurate by detection", 1}, Case{"aCCURATE BY DETECTION", 1}, Case{"quick", 0},
                        Case{"Accurate by pitch", 2}, Case{"Slow", 2}, Case{"", 2}}) {
    SCOPED_TRACE(k.text);
    ZSignalGenerator g;
    // Starting from 0, a mode of 1 or 2 can only come from the load.
    g.DetectionMode = 0;
    ZDataNode node;
    node.SetAttribute("DetectionMode", ZVariant(k.text));
    StoreBoth(g, node, false);
    EXPECT_EQ(g.DetectionMode, k.mode);
  }
  ZSignalGenerator g;
  g.DetectionMode = 1;
  ZDataNode node;
  StoreBoth(g, node, true);
  EXPECT_EQ(node.GetAttributeText("DetectionMode", ZString()), ZString("Accurate by detection"));
}

}  // namespace ZHarmonicsStoreTest
