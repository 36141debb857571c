#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreArrays.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace store_arrays_test {

namespace {

using settingsxml::FromXml;
using settingsxml::Has;
using settingsxml::Reading;
using settingsxml::ToXml;
using settingsxml::Writing;

// The node as it comes back from a ZBX document.
std::unique_ptr<ZDataNode> ThroughZbx(const ZDataNode& node) {
  ZBlockStream stream;
  node.SaveZbx(stream, false);
  stream.Seek(0, kSeekStart);
  auto back = std::make_unique<ZDataNode>();
  back->LoadZbx(stream);
  return back;
}

std::unique_ptr<ZDataNode> ThroughXml(const ZDataNode& node) { return FromXml(ToXml(node)); }

std::string Message(const ZException& e) { return settingsxml::Utf8(e.Message()); }

TEST(ZStoreArrays, ThirtyTwoDoublesAreAllWrittenAndReadBackFromBothForms) {
  double zeros[32] = {};
  ZDataNode node(ZString("Steps"));
  StoreDoubleArray32(Writing(node), zeros, "Item", 0);
  EXPECT_EQ(node.Attributes().Count(), 32);
  EXPECT_TRUE(Has(node, "Item0"));
  EXPECT_TRUE(Has(node, "Item31"));
  EXPECT_EQ(ThroughXml(node)->Attributes().Count(), 32);
  EXPECT_EQ(ThroughZbx(node)->Attributes().Count(), 32);

  double values[32];
  for (int i = 0; i < 32; ++i) values[i] = (i - 10) / 3.0;
  ZDataNode filled(ZString("Steps"));
  StoreDoubleArray32(Writing(filled), values, "Item", 0);
  for (auto* form : {&ThroughXml, &ThroughZbx}) {
    auto back = form(filled);
    double read[32];
    for (double& v : read) v = 99.0;
    StoreDoubleArray32(Reading(*back), read, "Item", 0);
    for (int i = 0; i < 32; ++i) EXPECT_NEAR(read[i], values[i], 1e-11) << i;
  }
  // A binary document keeps every digit.
  double exact[32];
  StoreDoubleArray32(Reading(*ThroughZbx(filled)), exact, "Item", 0);
  EXPECT_EQ(exact[1], values[1]);
}

TEST(ZStoreArrays, ElementNamesStartAtTheFirstIndex) {
  double values[32] = {};
  values[0] = 1.5;
  ZDataNode node(ZString("Steps"));
  StoreDoubleArray32(Writing(node), values, "Item", 5);
  EXPECT_FALSE(Has(node, "Item4"));
  EXPECT_EQ(settingsxml::Text(node, "Item5"), "1.5");
  EXPECT_TRUE(Has(node, "Item36"));
  EXPECT_FALSE(Has(node, "Item37"));

  int32_t types[3] = {7, 8, 9};
  ZDataNode ints(ZString("Gen"));
  StoreIntArray(Writing(ints), types, 3, "Types", 5, 0);
  EXPECT_TRUE(Has(ints, "Types5"));
  EXPECT_TRUE(Has(ints, "Types7"));
  EXPECT_FALSE(Has(ints, "Types8"));
}

TEST(ZStoreArrays, IntegersEqualToTheDefaultAreNotWritten) {
  int32_t same[4] = {2, 2, 2, 2};
  ZDataNode node(ZString("Gen"));
  StoreIntArray(Writing(node), same, 4, "Types", 0, 2);
  EXPECT_EQ(node.Attributes().Count(), 0);
  int32_t read[4] = {9, 9, 9, 9};
  StoreIntArray(Reading(*ThroughXml(node)), read, 4, "Types", 0, 2);
  for (int32_t v : read) EXPECT_EQ(v, 2);

  // Step types 3, 0, 0, 5 with the default 0: elements 0 and 3 only.
  int32_t types[4] = {3, 0, 0, 5};
  ZDataNode stored(ZString("Gen"));
  StoreIntArray(Writing(stored), types, 4, "Types", 0, 0);
  EXPECT_EQ(stored.Attributes().Count(), 2);
  EXPECT_TRUE(Has(stored, "Types0"));
  EXPECT_TRUE(Has(stored, "Types3"));
  for (auto* form : {&ThroughXml, &ThroughZbx}) {
    int32_t back[4] = {1, 1, 1, 1};
    StoreIntArray(Reading(*form(stored)), back, 4, "Types", 0, 0);
    EXPECT_EQ(back[0], 3);
    EXPECT_EQ(back[1], 0);
    EXPECT_EQ(back[2], 0);
    EXPECT_EQ(back[3], 5);
  }

  // No element is touched for a count of 0 or less.
  int32_t untouched[1] = {4};
  StoreIntArray(Writing(stored), untouched, 0, "Other", 0, 0);
  StoreIntArray(Reading(stored), untouched, -1, "Types", 0, 0);
  EXPECT_EQ(untouched[0], 4);
  EXPECT_FALSE(Has(stored, "Other0"));
}

TEST(ZStoreArrays, IntegerTextsReadTheirLeadingDigitsAndSaturate) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {
      {"-12abc", -12},
      {"3.7", 3},
      {"abc", 0},
      {"+5", 0},
      {"-", 0},
      {"", 0},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"00000000000000000000042", 42},
  };
  for (const Case& c : cases) {
    auto node = FromXml(std::string("<Gen Types0=\"") + c.text + "\"/>");
    int32_t value = 77;
    StoreIntArray(Reading(*node), &value, 1, "Types", 0, 5);
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(ZStoreArrays, DoubleTextsReadWithACommaAsDecimalPoint) {
  auto node = FromXml("<Steps Item0=\"0,25\" Item1=\"-1.5e+2\" Item2=\"junk\" Item3=\"\"/>");
  double values[32];
  for (double& v : values) v = 9.0;
  StoreDoubleArray32(Reading(*node), values, "Item", 0);
  EXPECT_EQ(values[0], 0.25);
  EXPECT_EQ(values[1], -150.0);
  EXPECT_EQ(values[2], 0.0);
  EXPECT_EQ(values[3], 0.0);
  EXPECT_EQ(values[31], 0.0);  // missing
}

TEST(ZStoreArrays, ChildItemsAreReadAndWinOverAttributes) {
  auto node = FromXml("<Steps Item0=\"1\" Item1=\"2\"><Item1 value=\"0,5\"/><item2 value=\"4\"/></Steps>");
  double values[32] = {};
  StoreDoubleArray32(Reading(*node), values, "Item", 0);
  EXPECT_EQ(values[0], 1.0);
  EXPECT_EQ(values[1], 0.5);
  EXPECT_EQ(values[2], 4.0);  // names ignore case

  auto ints = FromXml("<Gen Types0=\"1\"><Types0 value=\"-12abc\"/></Gen>");
  int32_t types[2] = {8, 8};
  StoreIntArray(Reading(*ints), types, 2, "Types", 0, 6);
  EXPECT_EQ(types[0], -12);
  EXPECT_EQ(types[1], 6);
}

TEST(ZStoreArrays, ChildItemWithoutValueFailsAfterTheElementsBeforeIt) {
  auto node = FromXml("<Steps Item0=\"1\" Item1=\"2\" Item3=\"4\"><Item2/></Steps>");
  double values[32];
  for (double& v : values) v = 9.0;
  try {
    StoreDoubleArray32(Reading(*node), values, "Item", 0);
    FAIL() << "expected an error";
  } catch (const ZException& e) {
    EXPECT_EQ(Message(e), "Could not find required attribute (value).");
  }
  EXPECT_EQ(values[0], 1.0);
  EXPECT_EQ(values[1], 2.0);
  EXPECT_EQ(values[2], 9.0);
  EXPECT_EQ(values[3], 9.0);

  auto ints = FromXml("<Gen Types0=\"1\"><Types1/></Gen>");
  int32_t types[2] = {8, 8};
  EXPECT_THROW(StoreIntArray(Reading(*ints), types, 2, "Types", 0, 0), ZException);
  EXPECT_EQ(types[0], 1);
  EXPECT_EQ(types[1], 8);
}

TEST(ZStoreArrays, DoubleArrayWithADefaultWritesOnlyOtherValues) {
  double values[3] = {0.0, 2.0, 0.0};
  ZDataNode node(ZString("Node"));
  StoreDoubleArray(Writing(node), values, 3, "Gain", 4, 0.0);
  EXPECT_EQ(node.Attributes().Count(), 1);
  EXPECT_TRUE(Has(node, "Gain5"));
  double back[3] = {7, 7, 7};
  StoreDoubleArray(Reading(*ThroughZbx(node)), back, 3, "Gain", 4, 0.0);
  EXPECT_EQ(back[0], 0.0);
  EXPECT_EQ(back[1], 2.0);
  EXPECT_EQ(back[2], 0.0);
}

}  // namespace

}  // namespace store_arrays_test
