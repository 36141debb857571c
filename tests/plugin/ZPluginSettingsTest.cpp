/*
 * Checks how ZPluginSettings stores and loads its values through a node, with FakePlugin standing
 * in for the plug-in object. The same store methods work in both directions: a context from
 * Writing fills the node, and one from Reading takes values out of it. Settings that belong to the
 * plug-in, such as bypass and oversampling, pass through the host interface, whose fake keeps them
 * in public fields and logs some calls in order. Later tests cover the compact state, where
 * parameter values travel as one binary block. Tests usually set values away from their defaults
 * first, so that a skipped read or write shows up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "plugin/ZPluginSettings.h"
#include "settings/ZSettingsNode.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace plugin_settings_test {

namespace {

using namespace settingsxml;

// The plug-in object as the settings stores see it.
class FakePlugin : public ZPluginSettingsHost {
 public:
  bool IsChildPlugin() const override { return child; }
  int32_t GetMaxChannels() const override { return maxChannels; }
  bool HasInputBus() const override { return inputBus; }
  bool SubObjectsCreated() const override { return subObjects; }
  ZSharedPluginSettings& SharedSettings() override { return shared; }
  bool GetBypass() const override { return bypass; }
  void SetBypassDirect(bool on) override { bypass = on; }
  // The bool is used as the array index: 0 holds the normal setting and 1 the offline one.
  int32_t GetOversamplingIndex(bool offline) const override { return oversampling[offline]; }
  // Clamps to 0 to 14, the range of the oversampling table, where index 14 is 1024x.
  void SetOversamplingIndex(bool offline, int32_t index) override {
    oversampling[offline] = index < 0 ? 0 : (index > 14 ? 14 : index);
    ++oversamplingSets;
  }
  bool GetHQOversampling() const override { return hq; }
  void SetHQOversamplingDirect(bool on) override { hq = on; }
  // Each logged word ends in a space, and tests compare the entire string, so both the order and
  // the number of the calls count.
  void UpdateOversamplingFactor() override { log += "factor "; }
  void StoreFull(const ZStoreContext&) override { log += "full "; }
  // The size of mp decides how many parameters exist. The three bool vectors are indexed without a
  // check, so a test must give them an entry for each parameter before a load that asks for them.
  int32_t MultiParameterCount() const override { return static_cast<int32_t>(mp.size()); }
  double MultiParameterValue(int32_t i) const override { return mp[i]; }
  // Presets and ordinary states have separate lists, which lets a test tell which of the two was
  // consulted.
  bool MultiParameterTakesPart(int32_t i, bool preset) const override { return preset ? inPresets[i] : storable[i]; }
  void LoadMultiParameterValue(int32_t i, double v) override {
    mp[i] = v < 0 ? 0 : (v > 1 ? 1 : v);
    log += "load" + std::to_string(i) + " ";
  }
  bool MultiParameterControlsOthers(int32_t i) const override { return controlsOthers[i]; }
  void RepublishMultiParameter(int32_t i) override { log += "publish" + std::to_string(i) + " "; }
  void ApplyMultiParameterLinks(int32_t i) override { log += "links" + std::to_string(i) + " "; }
  void RequestJumpRamps() override { log += "jump "; }
  void Setup() override { log += "setup "; }

  bool child = false;
  int32_t maxChannels = 8;
  bool inputBus = true;
  bool subObjects = true;
  ZSharedPluginSettings shared;
  bool bypass = false;
  int32_t oversampling[2] = {0, 0};
  int32_t oversamplingSets = 0;
  bool hq = true;
  std::vector<double> mp;
  std::vector<bool> storable, inPresets, controlsOthers;
  std::string log;
};

struct Plugin {
  // Eight channels match the fake's maxChannels and give the surround settings eight enable
  // entries.
  Plugin() { settings.Surround.SetChannelCount(8); }
  FakePlugin host;
  ZPluginSettings settings;
};

// Everything a full settings store writes, on a fresh node.
std::unique_ptr<ZDataNode> Written(Plugin& p) {
  auto node = std::make_unique<ZDataNode>(ZString("Solmerionsettings"));
  p.settings.StoreSettings(Writing(*node), p.host);
  p.settings.StoreInstanceSettings(Writing(*node), p.host);
  return node;
}

// The text goes straight into an XML tag, so it must be valid attribute syntax. An empty string
// gives a node without attributes, the case of every key missing.
std::unique_ptr<ZDataNode> Node(const std::string& attributes) {
  return FromXml("<Solmerionsettings " + attributes + "/>");
}

TEST(ZPluginSettingsTest, FreshPluginWritesOnlyTheModulatorBlockSize) {
  Plugin p;
  auto node = Written(p);
  EXPECT_EQ(ToXml(*node).find("ChannelMode"), std::string::npos);
  // Values equal to their reading default are left out. The block size is the exception on a fresh
  // plug-in because it starts at 32, while a missing key is read as 256.
  EXPECT_EQ(node->Attributes().Count(), 1) << ToXml(*node);
  EXPECT_EQ(Text(*node, "MaxLFOBlockSize"), "32");
  EXPECT_EQ(node->SubItems().Count(), 0);
}

TEST(ZPluginSettingsTest, SettingsRoundTripThroughXml) {
  Plugin p;
  // These three options are off by default, and without them the matching values would not be
  // stored at all.
  p.settings.Option.AuditionDifferenceOption = 1;
  p.settings.Option.ParallelizationOption = 1;
  p.settings.Option.SincOption = 1;
  p.settings.ChannelMode = ZPluginSettings::kSurroundMode;
  p.settings.Surround.ChannelEnabled[1] = 0;
  p.settings.SmartBypass = 0;
  p.settings.RandomizerCompensation = 0;
  p.settings.AGC = 1;
  p.settings.Limiter = 1;
  p.settings.AuditionDifference = 1;
  p.settings.EnableLatencyReporting = 0;
  p.settings.DisableOnSilence = 0;
  p.settings.Parallelization = 1;
  p.settings.SampleAccurateEvents = 0;
  p.settings.MIDIThru = 1;
  // Slots count from 0 but their keys from 1, so slot 3 is stored as "MC4". Slot 0 keeps its
  // default, and "MC1" is therefore absent.
  p.settings.MIDIControllerSlots[3] = 74;
  p.host.bypass = true;
  p.host.oversampling[0] = 8;   // 16x
  p.host.oversampling[1] = 14;  // 1024x
  p.host.hq = false;
  p.host.shared.MaxLFOBlockSize = 256;
  p.host.shared.MaxLFOBlockSizeOffline = 512;
  p.host.shared.Sinc = 1;

  auto node = Written(p);
  EXPECT_EQ(Text(*node, "ChannelMode"), "Surround");
  // One digit per channel, with channel 1 switched off as the second digit.
  EXPECT_EQ(Text(*node, "SurroundChannelsEnable"), "10111111");
  EXPECT_EQ(Text(*node, "Bypass"), "1");
  EXPECT_EQ(Text(*node, "SmartBypass"), "0");
  EXPECT_EQ(Text(*node, "Upsampling"), "16");
  EXPECT_EQ(Text(*node, "UpsamplingOffline"), "1024");
  EXPECT_EQ(Text(*node, "HQUpsampling"), "0");
  EXPECT_EQ(Text(*node, "MC4"), "74");
  EXPECT_FALSE(Has(*node, "MC1"));
  EXPECT_FALSE(Has(*node, "MaxLFOBlockSize"));  // 256 is the reading default
  EXPECT_FALSE(Has(*node, "EnableSurroundProcessing"));

  auto loaded = FromXml(ToXml(*node));
  Plugin back;
  // The options are not part of the stored state. They have to be copied before reading, or the
  // optional values would be skipped.
  back.settings.Option = p.settings.Option;
  // Any value but 256 works here: the key is missing from the node, so only the reading default
  // can produce the 256 checked below.
  back.host.shared.MaxLFOBlockSize = 32;
  back.settings.StoreSettings(Reading(*loaded), back.host);
  back.settings.StoreInstanceSettings(Reading(*loaded), back.host);
  const ZPluginSettings& s = back.settings;
  EXPECT_EQ(s.ChannelMode, ZPluginSettings::kSurroundMode);
  EXPECT_EQ(s.Surround.ChannelEnabled, p.settings.Surround.ChannelEnabled);
  EXPECT_EQ(s.SmartBypass, 0);
  EXPECT_EQ(s.RandomizerCompensation, 0);
  EXPECT_EQ(s.AGC, 1);
  EXPECT_EQ(s.Limiter, 1);
  EXPECT_EQ(s.AuditionDifference, 1);
  EXPECT_EQ(s.EnableLatencyReporting, 0);
  EXPECT_EQ(s.DisableOnSilence, 0);
  EXPECT_EQ(s.Parallelization, 1);
  EXPECT_EQ(s.SampleAccurateEvents, 0);
  EXPECT_EQ(s.MIDIThru, 1);
  EXPECT_EQ(s.MIDIControllerSlots[3], 74);
  EXPECT_EQ(s.MIDIControllerSlots[0], 1);
  EXPECT_TRUE(back.host.bypass);
  EXPECT_EQ(back.host.oversampling[0], 8);
  EXPECT_EQ(back.host.oversampling[1], 14);
  EXPECT_FALSE(back.host.hq);
  EXPECT_EQ(back.host.shared.MaxLFOBlockSize, 256);
  EXPECT_EQ(back.host.shared.MaxLFOBlockSizeOffline, 512);
  EXPECT_EQ(back.host.shared.Sinc, 1);
  // The factor is updated once for the whole load, although two oversampling indexes and the
  // quality switch were read.
  EXPECT_EQ(back.host.log, "factor ");
}

TEST(ZPluginSettingsTest, MissingKeysReadAsDefaults) {
  Plugin p;
  // Every value set here differs from the default expected below, which proves that reading a
  // missing key overwrites the current value instead of leaving it.
  p.settings.ChannelMode = 3;
  p.settings.SmartBypass = 0;
  p.settings.AGC = 1;
  p.settings.EnableLatencyReporting = 0;
  p.settings.SampleAccurateEvents = 0;
  p.settings.MIDIThru = 1;
  p.settings.MIDIControllerSlots[0] = 7;
  p.host.bypass = true;
  p.host.oversampling[0] = 3;
  p.host.hq = false;
  p.host.shared.MaxLFOBlockSize = 64;
  p.host.shared.MaxLFOBlockSizeOffline = 64;
  auto node = Node("");
  p.settings.StoreSettings(Reading(*node), p.host);
  p.settings.StoreInstanceSettings(Reading(*node), p.host);
  EXPECT_EQ(p.settings.ChannelMode, 0);
  EXPECT_EQ(p.settings.SmartBypass, 1);
  EXPECT_EQ(p.settings.AGC, 0);
  EXPECT_EQ(p.settings.EnableLatencyReporting, 1);
  EXPECT_EQ(p.settings.SampleAccurateEvents, 1);
  EXPECT_EQ(p.settings.MIDIThru, 0);
  EXPECT_EQ(p.settings.MIDIControllerSlots[0], 1);
  EXPECT_FALSE(p.host.bypass);
  EXPECT_EQ(p.host.oversampling[0], 0);
  EXPECT_TRUE(p.host.hq);
  // The defaults for a missing key are 256 and 2048. They are not the values of a fresh object,
  // whose block size is 32.
  EXPECT_EQ(p.host.shared.MaxLFOBlockSize, 256);
  EXPECT_EQ(p.host.shared.MaxLFOBlockSizeOffline, 2048);
}

TEST(ZPluginSettingsTest, ChannelModeNames) {
  struct Case {
    const char* stored;
    bool child;
    int32_t maxChannels;
    int32_t mode;
  };
  // Names match without regard to case, and an unknown or empty name gives mode 0. Surround is
  // mode 11: a root with only two channels drops it to 0, while a child keeps it. A null entry
  // means the attribute is not set, and then a child gets 11 and a root gets 0.
  const Case cases[] = {
      {"mono", false, 8, 3},
      {"LEFT + RIGHT (NEG)", false, 8, 6},
      {"Stereo & zero Mono", false, 8, 10},
      {"Quadro", false, 8, 0},
      {"", false, 8, 0},
      {"Ambisonics", false, 8, 12},
      {"Surround", false, 2, 0},  // a root with two channels cannot keep it
      {"Surround", true, 2, 11},  // a child can
      {nullptr, true, 2, 11},     // a child's default
      {nullptr, false, 8, 0},
  };
  for (const Case& c : cases) {
    Plugin p;
    p.host.child = c.child;
    p.host.maxChannels = c.maxChannels;
    // Mode 5 is not expected in any case, so a load that left the mode alone would fail.
    p.settings.ChannelMode = 5;
    ZDataNode node(ZString("State"));
    if (c.stored) node.SetAttribute(ZHashedName("ChannelMode"), ZVariant(c.stored));
    p.settings.StoreSettings(Reading(node), p.host);
    EXPECT_EQ(p.settings.ChannelMode, c.mode) << (c.stored ? c.stored : "<missing>") << " child " << c.child;
  }
  EXPECT_EQ(ZPluginSettings::FindChannelMode(ZString("Right & zero Left")), 8);
  // The name has to match in full; the trailing blank is enough to miss, and -1 reports that.
  EXPECT_EQ(ZPluginSettings::FindChannelMode(ZString("Mono ")), -1);
}

TEST(ZPluginSettingsTest, ChannelModeIsWrittenByNameUnlessDefault) {
  struct Case {
    bool child;
    int32_t mode;
    const char* written;
  };
  // The default is 0 for a root and 11 for a child, and only the default is omitted. Mode 0 is
  // thus left out for a root but written as "Left + Right" for a child.
  const Case cases[] = {
      {false, 3, "Mono"}, {false, 0, nullptr}, {true, 11, nullptr}, {true, 0, "Left + Right"}, {false, 12, "Ambisonics"},
  };
  for (const Case& c : cases) {
    Plugin p;
    p.host.child = c.child;
    p.settings.ChannelMode = c.mode;
    ZDataNode node(ZString("State"));
    p.settings.StoreSettings(Writing(node), p.host);
    // Text returns "<missing>" for an absent attribute, which is what the null entries are
    // compared with.
    EXPECT_EQ(Text(node, "ChannelMode"), c.written ? c.written : "<missing>") << c.mode;
  }
}

TEST(ZPluginSettingsTest, SurroundSettingsAreReadBeforeTheTwoChannelFallBack) {
  Plugin p;
  p.host.maxChannels = 2;
  // The name first selects Surround, so the channel switches are read. Only after that does the
  // limit of two channels set the mode to 0, and the switches keep what was read.
  auto node = Node("ChannelMode=\"Surround\" SurroundChannelsEnable=\"01\"");
  p.settings.StoreSettings(Reading(*node), p.host);
  EXPECT_EQ(p.settings.ChannelMode, 0);
  EXPECT_EQ(p.settings.Surround.ChannelEnabled[0], 0);
  EXPECT_EQ(p.settings.Surround.ChannelEnabled[1], 1);
}

TEST(ZPluginSettingsTest, OlderSurroundSwitch) {
  struct Case {
    int32_t maxChannels;
    const char* attributes;
    int32_t mode;
    uint8_t firstChannel;
  };
  // The older switch is applied after ChannelMode and wins over it. A 0 turns a named Surround
  // off, and any other number, such as 5, turns it on even over "Mono". With two channels the
  // result falls back to 0 all the same.
  const Case cases[] = {
      // The surround settings are not read: the store ran with mode 0.
      {8, "EnableSurroundProcessing=\"1\" SurroundChannelsEnable=\"0\"", 11, 1},
      {2, "EnableSurroundProcessing=\"1\"", 0, 1},
      {8, "ChannelMode=\"Surround\" EnableSurroundProcessing=\"0\"", 0, 1},
      {8, "ChannelMode=\"Mono\" EnableSurroundProcessing=\"5\"", 11, 1},
  };
  for (const Case& c : cases) {
    Plugin p;
    p.host.maxChannels = c.maxChannels;
    auto node = Node(c.attributes);
    p.settings.StoreSettings(Reading(*node), p.host);
    EXPECT_EQ(p.settings.ChannelMode, c.mode) << c.attributes;
    EXPECT_EQ(p.settings.Surround.ChannelEnabled[0], c.firstChannel) << c.attributes;
  }
}

TEST(ZPluginSettingsTest, OversamplingFactors) {
  struct Case {
    const char* stored;
    int32_t index;
  };
  // A factor between two steps goes up to the next one: 9 and 12 both give index 8, the same as
  // 16. Above 1024 nothing fits, and the result is 0 instead of the highest index. Zero, negative
  // numbers and text that isn't a number give 0 as well.
  const Case cases[] = {
      {"0", 0},   {"1", 0},     {"-4", 0},   {"2", 1},     {"8", 7},     {"9", 8},     {"12", 8},
      {"16", 8},  {"17", 9},    {"64", 10},  {"65", 11},   {"256", 12},  {"257", 13},  {"1024", 14},
      {"1025", 0}, {"2000", 0}, {"junk", 0},
  };
  for (const Case& c : cases) {
    Plugin p;
    ZDataNode node(ZString("State"));
    node.SetAttribute(ZHashedName("Upsampling"), ZVariant(c.stored));
    p.settings.StoreSettings(Reading(node), p.host);
    EXPECT_EQ(p.host.oversampling[0], c.index) << c.stored;
  }
  // Turning an index into its factor and back must give the same index for the whole table, or a
  // saved setting would change on loading.
  for (int32_t i = 0; i < ZPluginSettings::kOversamplingCount; ++i)
    EXPECT_EQ(ZPluginSettings::OversamplingIndexOfFactor(ZPluginSettings::OversamplingFactor(i)), i);
}

TEST(ZPluginSettingsTest, OptionFlagsDecideWhatIsStored) {
  Plugin p;
  // These three are on by default and are switched off here; the options for the other values are
  // off already. All values below differ from their defaults, so a missing key can only be due to
  // the options.
  p.settings.Option.BypassParameterRegistered = 0;
  p.settings.Option.AutomaticGain = 0;
  p.settings.Option.LimiterOption = 0;
  p.settings.SmartBypass = 0;
  p.settings.AGC = 1;
  p.settings.Limiter = 1;
  p.settings.AuditionDifference = 1;
  p.settings.Parallelization = 1;
  p.host.bypass = true;
  p.host.shared.Sinc = 1;
  auto node = Written(p);
  for (const char* key : {"Bypass", "SmartBypass", "AGC", "Limiter", "AuditionDifference", "Parallelization", "Sinc",
                          "SynchronizePhase"})
    EXPECT_FALSE(Has(*node, key)) << key;

  // Reading without the options leaves those members alone.
  auto empty = Node("");
  // The same empty node would reset bypass and AGC if their options were on. With the options off
  // the read passes them by.
  p.settings.StoreSettings(Reading(*empty), p.host);
  EXPECT_TRUE(p.host.bypass);
  EXPECT_EQ(p.settings.AGC, 1);
}

TEST(ZPluginSettingsTest, SynchronizePhaseIsAlwaysWrittenAndKeptWhenMissing) {
  Plugin p;
  p.settings.Option.SynchronizePhaseOption = 1;
  auto node = Written(p);
  // Written even though it is 0, unlike the settings that are left out at their default.
  EXPECT_EQ(Text(*node, "SynchronizePhase"), "0");
  p.host.shared.SynchronizePhase = 1;
  auto empty = Node("");
  // A missing key leaves the current 1 in place here, where other settings would fall back to a
  // default.
  p.settings.StoreInstanceSettings(Reading(*empty), p.host);
  EXPECT_EQ(p.host.shared.SynchronizePhase, 1);
  // This option overrides SynchronizePhaseOption, which is still set.
  p.settings.Option.NoSynchronizePhase = 1;
  EXPECT_FALSE(Has(*Written(p), "SynchronizePhase"));
}

TEST(ZPluginSettingsTest, MIDIThruOnlyForRootsThatMayUseIt) {
  struct Case {
    bool child, inputBus, subObjects, stored;
  };
  // A child never stores the value. A root without an input bus stores it, and a root with one
  // does so only once its sub-objects exist.
  const Case cases[] = {
      {false, false, false, true}, {false, true, true, true}, {false, true, false, false}, {true, false, true, false},
  };
  for (const Case& c : cases) {
    Plugin p;
    p.host.child = c.child;
    p.host.inputBus = c.inputBus;
    p.host.subObjects = c.subObjects;
    // Set away from its default, so that an absent key can only come from the rule being tested.
    p.settings.MIDIThru = 1;
    EXPECT_EQ(Has(*Written(p), "MIDIThru"), c.stored) << c.child << c.inputBus << c.subObjects;
  }
}

TEST(ZPluginSettingsTest, PresetsKeepTheBlockSizesAndParallelization) {
  Plugin p;
  p.settings.Option.ParallelizationOption = 1;
  p.host.shared.MaxLFOBlockSize = 64;
  p.settings.Parallelization = 1;
  auto node = Node("MaxLFOBlockSize=\"128\" SampleAccurateEvents=\"0\"");
  // The flag on the node is what makes this load a preset load. The stored 128 is then ignored and
  // Parallelization stays 1, while SampleAccurateEvents is still read.
  node->SetFlags(ZDataNode::kPresetFlag);
  p.settings.StoreInstanceSettings(Reading(*node), p.host);
  EXPECT_EQ(p.host.shared.MaxLFOBlockSize, 64);
  EXPECT_EQ(p.settings.Parallelization, 1);
  EXPECT_EQ(p.settings.SampleAccurateEvents, 0);
}

TEST(ZPluginSettingsTest, ControllerSlots) {
  Plugin p;
  {
    ZDataNode node(ZString("State"));
    p.settings.StoreMIDIControllerSlots(Writing(node));
    EXPECT_EQ(node.Attributes().Count(), 0);
  }
  p.settings.MIDIControllerSlots[3] = 74;
  // Has no effect on the first store, which still writes a single attribute, because MPEOption is
  // off until later.
  p.settings.MIDIControllerSlotMPE[15] = 1;
  ZDataNode node(ZString("State"));
  p.settings.StoreMIDIControllerSlots(Writing(node));
  EXPECT_EQ(node.Attributes().Count(), 1);
  EXPECT_EQ(Text(node, "MC4"), "74");
  p.settings.Option.MPEOption = 1;
  // Stores into the same node again, which now gains the key for slot 15, numbered from 1 as
  // "MCmpe16".
  p.settings.StoreMIDIControllerSlots(Writing(node));
  EXPECT_EQ(Text(node, "MCmpe16"), "1");

  ZPluginSettings back;
  back.Option.MPEOption = 1;
  auto loaded = FromXml(ToXml(node));
  back.StoreMIDIControllerSlots(Reading(*loaded));
  EXPECT_EQ(back.MIDIControllerSlots[3], 74);
  // Slots without a key get their own defaults: slot 2 is 11, and slot 4 is unassigned.
  EXPECT_EQ(back.MIDIControllerSlots[2], 11);
  EXPECT_EQ(back.MIDIControllerSlots[4], ZPluginSettings::kUnassignedSlot);
  EXPECT_EQ(back.MIDIControllerSlotMPE[15], 1);
  EXPECT_EQ(back.MIDIControllerSlotMPE[0], 0);
}

TEST(ZPluginSettingsTest, CompactStateRoundTrip) {
  Plugin p;
  p.settings.Option.CompactState = 1;
  p.host.mp = {0.25, 0.5, 0.75};
  p.settings.AGC = 1;
  ZDataNode node(ZString("Solmerionsettings"));
  p.settings.StoreState(Writing(node), p.host);
  EXPECT_EQ(Text(node, "#"), "1");
  EXPECT_EQ(Text(node, "AGC"), "1");
  ASSERT_TRUE(node.HasSubItem(ZString("MP")));
  EXPECT_TRUE(node.GetSubItem()->Value().IsCompressed());

  auto loaded = FromXml(ToXml(node));
  Plugin back;
  back.settings.Option.CompactState = 1;
  back.host.mp = {0, 0, 0};
  // Index 1 is not storable, so its value stays at 0 after loading. The preset list is false
  // throughout, which shows that an ordinary load doesn't ask it.
  back.host.storable = {true, false, true};
  back.host.inPresets = {false, false, false};
  back.host.controlsOthers = {false, false, true};
  back.settings.StoreState(Reading(*loaded), back.host);
  EXPECT_EQ(back.settings.AGC, 1);
  EXPECT_EQ(back.host.mp, (std::vector<double>{0.25, 0.0, 0.75}));
  // The settings come first, then all parameter values, and only then are values published and
  // linked. Index 2 controls others and is skipped in that last step, leaving only index 0. The
  // jump ramps and the setup follow at the end.
  EXPECT_EQ(back.host.log, "factor load0 load2 publish0 links0 jump setup ");
}

TEST(ZPluginSettingsTest, CompactStateReadingFallsBackAndRefusesShortValues) {
  Plugin p;
  p.settings.Option.CompactState = 1;
  p.host.mp = {0.5, 0.5};
  // There is no "MP" sub-item, so the full store takes over. The fake only logs that call, and AGC
  // stays 0 because the compact path has not read any settings itself.
  auto plain = Node("AGC=\"1\"");
  p.settings.StoreState(Reading(*plain), p.host);
  EXPECT_EQ(p.host.log, "full ");
  EXPECT_EQ(p.settings.AGC, 0);

  // Without the compact option the full store always runs.
  Plugin q;
  ZDataNode node(ZString("State"));
  q.settings.StoreState(Writing(node), q.host);
  EXPECT_EQ(q.host.log, "full ");

  // One double where two are needed.
  ZDataNode shortNode(ZString("State"));
  const double one = 0.5;
  // Holds 8 bytes, while the two parameters in mp need 16.
  shortNode.ProvideSubItem(ZString("MP"))->SetBinaryValue(&one, sizeof one, true);
  p.host.log.clear();
  // Caught by hand because EXPECT_THROW would check only the type, not the message.
  try {
    p.settings.StoreState(Reading(shortNode), p.host);
    FAIL() << "expected an error";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message(), ZString("Value doesn't have correct format."));
  }
  // The size is checked before the first value is loaded, so a refused block leaves the parameters
  // as they were.
  EXPECT_EQ(p.host.log.find("load"), std::string::npos);
}

TEST(ZPluginSettingsTest, CompactPresetKeepsTheProcessingSettings) {
  Plugin p;
  p.settings.Option.CompactState = 1;
  p.host.mp = {0.0};
  // The two lists disagree on purpose: the 0.8 arrives only if the load asks the preset list.
  p.host.storable = {false};
  p.host.inPresets = {true};
  p.host.controlsOthers = {false};
  ZDataNode node(ZString("State"));
  node.SetAttribute(ZHashedName("AGC"), ZVariant(int8_t{1}));
  const double value = 0.8;
  node.ProvideSubItem(ZString("MP"))->SetBinaryValue(&value, sizeof value, true);
  // Has to be set before the load. It selects the preset list and also keeps the stored AGC of 1
  // from being applied.
  node.SetFlags(ZDataNode::kPresetFlag);
  p.settings.StoreState(Reading(node), p.host);
  EXPECT_EQ(p.settings.AGC, 0);
  // Exact equality is right here, since the double travels as raw bytes and never as decimal text.
  EXPECT_EQ(p.host.mp[0], 0.8);
}

}  // namespace

}  // namespace plugin_settings_test
