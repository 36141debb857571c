// The stored form of the graph areas on real settings documents, written as
// XML text and parsed back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/ZGraphAreaList.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace graph_area_list_test {

using namespace settingsxml;

namespace {

// Area bounds are held as base-10 logarithms of a frequency in Hz, so 440 Hz is about 2.6435.
// Bounds that carry no stored value are expected to read this number.
const double kLog440 = std::log10(440.0);

// Store fills a local node, which is turned into text and parsed again. The result therefore holds
// only what the text carried, and a value lost in the formatting is missing from the returned
// tree.
std::unique_ptr<ZDataNode> SaveThroughXml(ZGraphAreaList& list) {
  ZDataNode node(ZString("Areas"));
  list.Store(Writing(node));
  return FromXml(ToXml(node));
}

// Runs the same Store as the saving helper, with a reading context. The parsed tree is destroyed
// on return, so what a test checks afterwards has to live in the list itself.
void Load(ZGraphAreaList& list, const std::string& xml) {
  auto node = FromXml(xml);
  list.Store(Reading(*node));
}

// The smart pointer lets go only after Add has returned, so an exception from Add still frees the
// area. The reference is good for as long as the list keeps the area.
ZGraphArea& AddArea(ZGraphAreaList& list) {
  auto area = std::make_unique<ZGraphArea>();
  list.areas.Add(area.get());
  return *area.release();
}

}  // namespace

TEST(ZGraphAreaListStore, DefaultListWritesAnEmptyNode) {
  ZGraphAreaList list;
  list.alpha = 0.5 + 5e-11;  // within 1e-10 of the default
  auto node = SaveThroughXml(list);
  EXPECT_EQ(node->Attributes().Count(), 0);
  EXPECT_EQ(node->SubItems().Count(), 0);
}

TEST(ZGraphAreaListStore, ListSettingsRoundTrip) {
  ZGraphAreaList list;
  list.rowHeight = 14;
  list.fromTop = true;
  list.maximizeRows = true;
  list.alpha = 0.25;
  list.borderAlpha = 0.75;
  auto node = SaveThroughXml(list);
  EXPECT_EQ(Text(*node, "RowHeight"), "14");
  EXPECT_EQ(Text(*node, "FromTop"), "1");
  EXPECT_FALSE(Has(*node, "InvertRows"));  // false is the default and not written

  ZGraphAreaList loaded;
  // Set against the saved state on purpose. InvertRows is missing from the node, so the flag turns
  // false again only because loading resets a missing key.
  loaded.invertRows = true;
  loaded.Store(Reading(*node));
  EXPECT_EQ(loaded.rowHeight, 14);
  EXPECT_TRUE(loaded.fromTop);
  EXPECT_FALSE(loaded.invertRows);
  EXPECT_TRUE(loaded.maximizeRows);
  // 0.25 and 0.75 are exact binary fractions, which lets the test compare without a tolerance.
  EXPECT_EQ(loaded.alpha, 0.25);
  EXPECT_EQ(loaded.borderAlpha, 0.75);

  // An empty node gives every default back.
  Load(loaded, "<Areas/>");
  // The fields still held 14, true, true, 0.25 and 0.75 from the load before, so a load that
  // skipped missing keys would fail here.
  EXPECT_EQ(loaded.rowHeight, 20);
  EXPECT_FALSE(loaded.fromTop);
  EXPECT_FALSE(loaded.maximizeRows);
  EXPECT_EQ(loaded.alpha, 0.5);
  EXPECT_EQ(loaded.borderAlpha, 1.0);
}

TEST(ZGraphAreaListStore, AreasRoundTripInOrder) {
  ZGraphAreaList list;
  ZGraphArea& kick = AddArea(list);
  kick.name = ZString("Kick");
  kick.minimum.SetValue(std::log10(40.0));
  kick.maximum.SetValue(std::log10(120.0));
  kick.color = ZColor::FromRGBA(0x12, 0x34, 0x56, 0x78);
  kick.row = 2;
  kick.height = 3;
  kick.enabled = false;
  AddArea(list);  // all at the creation defaults

  auto node = SaveThroughXml(list);
  ZDataNode* first = node->FindSubItem(ZString("Item"));
  ASSERT_NE(first, nullptr);
  // Four different bytes fix the order in the text: red 12, green 34, blue 56, alpha 78. A swapped
  // pair would show.
  EXPECT_EQ(Text(*first, "Color"), "12345678");
  EXPECT_EQ(Text(*first, "Enabled"), "0");
  EXPECT_EQ(Text(*first, "Name"), "Kick");
  // A bound at its default writes no value; the sub-item and the other keys
  // are always there.
  ZDataNode* second = first->Next();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(Has(*second->FindSubItem(ZString("Min")), "value"));
  // Red 255 with alpha 100, which is 64 in hex. The key has to be written, because an item without
  // it reads as opaque black instead of this creation colour.
  EXPECT_EQ(Text(*second, "Color"), "FF000064");
  EXPECT_EQ(Text(*second, "Row"), "0");
  EXPECT_EQ(Text(*second, "Height"), "1");

  ZGraphAreaList loaded;
  loaded.Store(Reading(*node));
  ASSERT_EQ(loaded.areas.Count(), 2);
  const ZGraphArea& a = *loaded.areas[0];
  EXPECT_EQ(Utf8(a.name), "Kick");
  // These logarithms have no short decimal form, so the trip through text gets a tolerance.
  EXPECT_NEAR(a.minimum.Value(), std::log10(40.0), 1e-9);
  EXPECT_NEAR(a.maximum.Value(), std::log10(120.0), 1e-9);
  EXPECT_EQ(a.color, ZColor::FromRGBA(0x12, 0x34, 0x56, 0x78));
  EXPECT_EQ(a.row, 2);
  EXPECT_EQ(a.height, 3);
  EXPECT_FALSE(a.enabled);
  EXPECT_EQ(Utf8(loaded.areas[1]->name), "Undefined");
  EXPECT_TRUE(loaded.areas[1]->enabled);
  EXPECT_EQ(loaded.areas[1]->color, ZColor::FromRGBA(255, 0, 0, 100));
}

TEST(ZGraphAreaListStore, ItemsReplaceThePreviousAreas) {
  ZGraphAreaList list;
  // Five old areas against three loaded ones: appending would give 8, and overwriting in place
  // would leave 5.
  for (int i = 0; i < 5; ++i) AddArea(list).name = ZString("old");
  // The element name matches in any letter case, while Other is passed over without leaving a gap
  // in the list.
  Load(list, "<Areas><Item Name=\"a\"/><Other/><item Name=\"b\"/><ITEM Name=\"c\"/></Areas>");
  ASSERT_EQ(list.areas.Count(), 3);
  EXPECT_EQ(Utf8(list.areas[0]->name), "a");
  EXPECT_EQ(Utf8(list.areas[1]->name), "b");
  EXPECT_EQ(Utf8(list.areas[2]->name), "c");
}

TEST(ZGraphAreaListStore, MissingItemKeysReadTheCreationDefaults) {
  ZGraphAreaList list;
  // Min is present without a value and Max is missing altogether; both must end at log10(440).
  Load(list, "<Areas><Item><Min/></Item></Areas>");
  ASSERT_EQ(list.areas.Count(), 1);
  const ZGraphArea& area = *list.areas[0];
  EXPECT_EQ(Utf8(area.name), "Undefined");
  EXPECT_EQ(area.row, 0);
  EXPECT_EQ(area.height, 1);
  EXPECT_TRUE(area.enabled);
  EXPECT_EQ(area.color, ZColor::FromRGBA(0, 0, 0, 255));  // no "Color": opaque black
  EXPECT_DOUBLE_EQ(area.minimum.Value(), kLog440);
  EXPECT_DOUBLE_EQ(area.maximum.Value(), kLog440);
  const uint8_t flags[4] = {1, 0, 0, 1};
  EXPECT_EQ(0, std::memcmp(area.editorFlags, flags, 4));
}

TEST(ZGraphAreaListStore, ColorTexts) {
  struct Case {
    const char* text;
    ZColor color;
  };
  // Eight digits end in the alpha, where 80 in hex is 128. Six digits leave the alpha at 255.
  const Case cases[] = {
      {"00FF0080", ZColor::FromRGBA(0, 255, 0, 128)},
      {"00FF00", ZColor::FromRGBA(0, 255, 0, 255)},
      {"", ZColor::FromRGBA(0, 0, 0, 255)},
  };
  for (const Case& c : cases) {
    ZGraphAreaList list;
    Load(list, std::string("<Areas><Item Color=\"") + c.text + "\"/></Areas>");
    ASSERT_EQ(list.areas.Count(), 1);
    EXPECT_EQ(list.areas[0]->color, c.color) << c.text;
  }
}

TEST(ZGraphAreaListStore, BoundsReadTheirValueOrTheDefault) {
  ZGraphAreaList list;
  // Values are logarithms: 2 stands for 100 Hz and is taken as it is, while 9 would be 10^9 Hz and
  // is cut to log10(20000), about 4.301.
  Load(list, "<Areas><Item><Min value=\"2\"/><Max value=\"9\"/></Item><Item><Min/></Item></Areas>");
  ASSERT_EQ(list.areas.Count(), 2);
  EXPECT_DOUBLE_EQ(list.areas[0]->minimum.Value(), 2.0);
  EXPECT_DOUBLE_EQ(list.areas[0]->maximum.Value(), std::log10(20000.0));  // limited to 20 kHz
  EXPECT_DOUBLE_EQ(list.areas[1]->minimum.Value(), kLog440);
}

}  // namespace graph_area_list_test
