#include <gtest/gtest.h>

#include <vector>

#include "analysis/ZEqBandType.h"
#include "core/ZKeywordTable.h"
#include "core/ZString.h"

namespace eq_band_type_names_test {

namespace {

std::vector<int32_t> HomeSlots(const ZKeywordTable& table) {
  std::vector<int32_t> slots;
  for (int32_t i = 0; i < table.Count(); ++i) slots.push_back(table.HomeSlot(ZString(table.Word(i))));
  return slots;
}

std::vector<int32_t> SlotWords(const ZKeywordTable& table) {
  std::vector<int32_t> words;
  for (int32_t s = 0; s < table.Count(); ++s) words.push_back(table.SlotWord(s));
  return words;
}

std::vector<int32_t> SlotLinks(const ZKeywordTable& table) {
  std::vector<int32_t> links;
  for (int32_t s = 0; s < table.Count(); ++s) links.push_back(table.SlotNext(s));
  return links;
}

TEST(ZEqBandTypeNames, LayOutTheTenBandNames) {
  const ZKeywordTable& names = ZEqBandTypeNames();
  ASSERT_EQ(names.Count(), 10);
  EXPECT_EQ(names.PrefixLength(), 5);
  EXPECT_EQ(HomeSlots(names), (std::vector<int32_t>{0, 1, 4, 9, 5, 2, 5, 2, 7, 1}));
  EXPECT_EQ(SlotWords(names), (std::vector<int32_t>{0, 1, 5, 6, 2, 4, 7, 8, 9, 3}));
  EXPECT_EQ(SlotLinks(names), (std::vector<int32_t>{10, 8, 6, 10, 10, 3, 10, 10, 10, 10}));
}

TEST(ZEqBandTypeNames, FindNamesInAnyCaseAndOnlyWholeNames) {
  const ZKeywordTable& names = ZEqBandTypeNames();
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(names.Find(ZString(names.Word(i))), i) << names.Word(i);
  EXPECT_EQ(names.Find(ZString("lowshelf")), 2);
  EXPECT_EQ(names.Find(ZString("LOWSHELF")), 2);
  EXPECT_EQ(names.Find(ZString("Low Shelf")), -1);
  // The empty text walks the chain of slot 1: PeakAnalog, then Notch.
  EXPECT_EQ(names.HomeSlot(ZString("")), 1);
  EXPECT_EQ(names.Find(ZString("")), -1);
  // A longer text with the prefix of HighPass and HighPass6 walks their
  // chain, slot 2 then slot 6, and matches neither.
  EXPECT_EQ(names.HomeSlot(ZString("HighPass6x")), 2);
  EXPECT_EQ(names.SlotNext(2), 6);
  EXPECT_EQ(names.Find(ZString("HighPass6x")), -1);
  // AllPass is a filter type name but no band type.
  EXPECT_EQ(names.Find(ZString("AllPass")), -1);
}

TEST(ZEqBandTypeNames, NameEveryFilterTypeForSaving) {
  EXPECT_STREQ(ZEqBandTypeName(0), "Peak");
  EXPECT_STREQ(ZEqBandTypeName(7), "HighPass6");
  EXPECT_STREQ(ZEqBandTypeName(9), "Notch");
  EXPECT_STREQ(ZEqBandTypeName(10), "AllPass");
  EXPECT_EQ(ZEqBandTypeName(11), nullptr);
  EXPECT_EQ(ZEqBandTypeName(-1), nullptr);
}

// The MIDI controller modes use the same kind of table; their build runs
// through every prefix length and keeps the best score's.
TEST(ZEqBandTypeNames, TheSameTableLaysOutTheMidiControllerModes) {
  static constexpr const char* kModes[] = {"Key",    "Linear", "Logarithmic", "On/Off", "On/Off (all octaves)",
                                           "Switch", "Switch (all octaves)", "Velocity", "Velocity (on)",
                                           "Velocity (off)"};
  const ZKeywordTable modes(kModes);
  EXPECT_EQ(modes.PrefixLength(), 6);
  EXPECT_EQ(HomeSlots(modes), (std::vector<int32_t>{5, 4, 6, 1, 1, 0, 0, 8, 8, 8}));
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(modes.Find(ZString(kModes[i])), i) << kModes[i];
  EXPECT_EQ(modes.Find(ZString("velocity (ON)")), 8);
  EXPECT_EQ(modes.Find(ZString("Velocity (in)")), -1);
}

}  // namespace

}  // namespace eq_band_type_names_test
