/*
 * Checks how ZSurroundSettings writes channel enables, channel gains and the Ambisonics order to a
 * ZDataNode and reads them back. Enables travel as one text with a character per channel, the
 * order as a single attribute, and gains as attributes of a SurroundVolume sub-item that appears
 * when a gain differs from 1. The tests fix the channel count first, then store through Writing or
 * Reading contexts, through XML text or through a preset node. Besides round trips they cover
 * missing, short and overlong data and the older form of the gains.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "plugin/ZSurroundSettings.h"
#include "settings/ZSettingsNode.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace surround_settings_test {

namespace {

using namespace settingsxml;

// The count is set first because the tests index the per-channel vectors directly.
ZSurroundSettings Channels(int32_t n) {
  ZSurroundSettings s;
  s.SetChannelCount(n);
  return s;
}

TEST(ZSurroundSettingsTest, DefaultsWriteNothing) {
  ZSurroundSettings s = Channels(8);
  ZDataNode node(ZString("State"));
  s.Store(Writing(node));
  EXPECT_EQ(node.Attributes().Count(), 0);
  EXPECT_EQ(node.SubItems().Count(), 0);
  // A gain within 1e-10 of 1 counts as the default.
  s.ChannelGain[5] = 1.00000000001;
  // The gain is off by 1e-11, below the 1e-10 limit, so the node must stay as empty as before.
  s.Store(Writing(node));
  EXPECT_EQ(node.SubItems().Count(), 0);
  // Reading a node without the keys also leaves no sub-item behind.
  s.Store(Reading(node));
  EXPECT_EQ(node.SubItems().Count(), 0);
}

TEST(ZSurroundSettingsTest, RoundTripThroughXml) {
  ZSurroundSettings s = Channels(8);
  s.ChannelEnabled[3] = 0;
  s.ChannelGain[2] = 0.5;
  s.ChannelGain[7] = 1.001;
  s.AmbisonicsOrder = 3;
  ZDataNode node(ZString("State"));
  s.Store(Writing(node));
  // Channel 3 is the fourth character, counted from the left.
  EXPECT_EQ(Text(node, "SurroundChannelsEnable"), "11101111");
  EXPECT_EQ(Text(node, "AmbisonicsOrder"), "3");
  ASSERT_TRUE(node.HasSubItem(ZString("SurroundVolume")));
  // GetSubItem takes no name and returns the item that HasSubItem just found; the ASSERT ends the
  // test before a missing item could be dereferenced.
  ZDataNode& volume = *node.GetSubItem();
  // Six of the eight gains are 1 and are left out. Channel 7 is kept because 1.001 is well outside
  // the tolerance.
  EXPECT_EQ(volume.Attributes().Count(), 2);
  EXPECT_TRUE(Has(volume, "Channel2"));
  EXPECT_TRUE(Has(volume, "Channel7"));

  auto loaded = FromXml(ToXml(node));
  ZSurroundSettings back = Channels(8);
  back.Store(Reading(*loaded));
  EXPECT_EQ(back.ChannelEnabled, s.ChannelEnabled);
  // Compares the doubles exactly, so 1.001 has to survive the trip through text without rounding.
  EXPECT_EQ(back.ChannelGain, s.ChannelGain);
  EXPECT_EQ(back.AmbisonicsOrder, 3);
}

TEST(ZSurroundSettingsTest, EnableTextShorterOrLongerThanTheChannels) {
  struct Case {
    const char* text;
    const char* before;  // "1"/"0" per channel before reading
    const char* after;
  };
  const Case cases[] = {
      {"101", "11111111", "10111111"},
      {"101", "00000000", "10100000"},  // channels beyond the text keep their values
      {"0A2x", "0000", "0111"},          // anything but "0" counts as enabled
      {"1111000011", "1111", "1111"},   // cut to the channel count
      {"", "0000", "0000"},
  };
  for (const Case& c : cases) {
    const std::string before = c.before;
    // The length of the "before" text decides the channel count, so "0000" gives four channels.
    ZSurroundSettings s = Channels(static_cast<int32_t>(before.size()));
    for (size_t i = 0; i < before.size(); ++i) s.ChannelEnabled[i] = before[i] == '1';
    ZDataNode node(ZString("State"));
    // The attribute is set even for the empty text. That case leaves the channels alone, unlike
    // the missing attribute checked after the loop.
    node.SetAttribute(ZHashedName("SurroundChannelsEnable"), ZVariant(c.text));
    s.Store(Reading(node));
    std::string after;
    for (uint8_t on : s.ChannelEnabled) after += on ? '1' : '0';
    EXPECT_EQ(after, c.after) << c.text;
  }
  // A missing attribute enables every channel.
  ZSurroundSettings s = Channels(3);
  s.ChannelEnabled = {0, 0, 0};
  ZDataNode node(ZString("State"));
  s.Store(Reading(node));
  EXPECT_EQ(s.ChannelEnabled, (std::vector<uint8_t>{1, 1, 1}));
}

TEST(ZSurroundSettingsTest, OlderGainSubItemsAreRead) {
  // Mixes both forms in one sub-item: channel 1 as an attribute, channel 2 as a child element with
  // a "value".
  const std::string xml =
      "<State><SurroundVolume Channel1=\"0.25\"><Channel2 value=\"0.5\"/></SurroundVolume></State>";
  auto node = FromXml(xml);
  ZSurroundSettings s = Channels(4);
  // Starting from 9 shows that channels 0 and 3, absent from the document, are set to 1.0 and do
  // not keep their old gain.
  s.ChannelGain = {9, 9, 9, 9};
  s.Store(Reading(*node));
  EXPECT_EQ(s.ChannelGain, (std::vector<double>{1.0, 0.25, 0.5, 1.0}));
  // The sub-item holds something, so it stays.
  EXPECT_TRUE(node->HasSubItem(ZString("SurroundVolume")));

  // An older sub-item without its "value" is a damaged document.
  auto damaged = FromXml("<State><SurroundVolume><Channel0/></SurroundVolume></State>");
  // Caught by hand so that the message can be compared as well as the type; FAIL is reached if
  // Store returns normally.
  try {
    s.Store(Reading(*damaged));
    FAIL() << "expected an error";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message(), ZString("Could not find required attribute (value)."));
  }
}

TEST(ZSurroundSettingsTest, OrderIsReadUnchangedAndLimitedForTheSetup) {
  ZSurroundSettings s = Channels(2);
  ZDataNode node(ZString("State"));
  node.SetAttribute(ZHashedName("AmbisonicsOrder"), ZVariant(int32_t{9}));
  s.Store(Reading(node));
  // The stored 9 is kept as it is, and ValidAmbisonicsOrder limits it to 0 to 6 on request: 9
  // gives 6, -2 gives 0.
  EXPECT_EQ(s.AmbisonicsOrder, 9);
  EXPECT_EQ(s.ValidAmbisonicsOrder(), 6);
  s.AmbisonicsOrder = -2;
  EXPECT_EQ(s.ValidAmbisonicsOrder(), 0);
  ZDataNode empty(ZString("State"));
  s.Store(Reading(empty));
  // A missing attribute resets the order, here from -2, instead of keeping it.
  EXPECT_EQ(s.AmbisonicsOrder, 0);
}

TEST(ZSurroundSettingsTest, PresetsOfTheirOwn) {
  ZSurroundSettings s = Channels(4);
  s.ChannelEnabled[0] = 0;
  s.ChannelGain[1] = 2.0;
  ZDataNode preset(ZString("Preset"));
  s.SaveToPreset(preset);
  ZSurroundSettings back = Channels(4);
  back.LoadFromPreset(preset);
  EXPECT_EQ(back.ChannelEnabled, s.ChannelEnabled);
  EXPECT_EQ(back.ChannelGain, s.ChannelGain);

  // SaveToPreset has not given the node a name, so the fallback text is returned until the
  // attribute is set below.
  EXPECT_EQ(ZSurroundSettings::PresetDisplayName(preset), ZString("Unnamed preset"));
  preset.SetAttribute(ZHashedName("name"), ZVariant("Quad"));
  EXPECT_EQ(ZSurroundSettings::PresetDisplayName(preset), ZString("Quad"));
}

}  // namespace

}  // namespace surround_settings_test
