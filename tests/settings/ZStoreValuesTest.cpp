#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"
#include "system/ZVariant.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace store_values_test {

namespace {

using settingsxml::FromXml;
using settingsxml::Reading;
using settingsxml::ToXml;
using settingsxml::Writing;

const ZHashedName kKey("Switch");

TEST(ZStoreValues, ASwitchWritesItsRawByteOnlyWhenItDiffersFromTheDefault) {
  struct Case {
    uint8_t value;
    bool defaultValue;
    bool written;
  };
  const Case cases[] = {{5, true, false}, {0, true, true}, {1, false, true}, {0, false, false}, {5, false, true}};
  for (const Case& c : cases) {
    ZDataNode node;
    uint8_t byte = c.value;
    StoreBool(Writing(node), kKey, byte, c.defaultValue);
    ASSERT_EQ(node.HasAttribute(kKey), c.written) << int{c.value} << " " << c.defaultValue;
    if (!c.written) continue;
    EXPECT_EQ(node.GetAttribute().GetType(), ZVariant::kInt8);
    EXPECT_EQ(node.GetAttribute().GetInt32(), c.value);
  }
}

TEST(ZStoreValues, ASwitchReadsTheByteAStoredValueStandsFor) {
  struct Case {
    ZVariant stored;
    uint8_t byte;
  };
  const Case cases[] = {
      {ZVariant(int8_t{5}), 5},  {ZVariant(int32_t{7}), 1}, {ZVariant(int32_t{0}), 0}, {ZVariant(1e-11), 0},
      {ZVariant(-0.5), 1},       {ZVariant("true"), 0},     {ZVariant("2"), 2},        {ZVariant("-1"), 255},
      {ZVariant("258"), 2},      {ZVariant(""), 0},
  };
  for (const Case& c : cases) {
    ZDataNode node;
    node.SetAttribute(kKey, c.stored);
    uint8_t byte = 9;
    StoreBool(Reading(node), kKey, byte, true);
    EXPECT_EQ(byte, c.byte) << settingsxml::Utf8(c.stored.GetString());
  }
  ZDataNode empty;
  uint8_t byte = 0;
  StoreBool(Reading(empty), kKey, byte, true);
  EXPECT_EQ(byte, 1) << "a missing key loads the default";
  bool flag = true;
  StoreBool(Reading(empty), kKey, flag, false);
  EXPECT_FALSE(flag);
}

TEST(ZStoreValues, AnIntegerIsWrittenAgainstItsDefaultAndReadAsStoredWithoutARange) {
  ZDataNode node(ZString("Settings"));
  int32_t value = 3;
  StoreInt(Writing(node), ZHashedName("Count"), value, 3);
  EXPECT_EQ(node.Attributes().Count(), 0);
  value = 123456;
  StoreInt(Writing(node), ZHashedName("Count"), value, 3);
  std::unique_ptr<ZDataNode> back = FromXml(ToXml(node));
  value = 0;
  StoreInt(Reading(*back), ZHashedName("Count"), value, 3);
  EXPECT_EQ(value, 123456);

  struct Case {
    ZVariant stored;
    int32_t value;
  };
  // Text by its leading digits, reals to the nearest integer.
  const Case cases[] = {{ZVariant("12.7"), 12}, {ZVariant(12.7), 13}, {ZVariant("-40x"), -40}, {ZVariant(2.5), 2}};
  for (const Case& c : cases) {
    ZDataNode stored;
    stored.SetAttribute(ZHashedName("Count"), c.stored);
    StoreInt(Reading(stored), ZHashedName("Count"), value, 3);
    EXPECT_EQ(value, c.value) << settingsxml::Utf8(c.stored.GetString());
  }
  ZDataNode empty;
  StoreInt(Reading(empty), ZHashedName("Count"), value, -7);
  EXPECT_EQ(value, -7);
}

}  // namespace

}  // namespace store_values_test
