// The multiband part of a plug-in's state through real XML and ZBX
// documents: a round trip, what a default object writes, older settings
// converted and bad values clamped.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../SettingsXmlSupport.h"
#include "ZMultibandTestPlugins.h"
#include "system/ZBlockStream.h"

namespace multiband_store_test {

namespace {

using namespace settingsxml;

// Passes the plug-in's state through bytes and back: Store fills a node, the node is written in
// one of the two forms, and a fresh node is loaded from those bytes. A test reading the result
// therefore covers the stored form as well as Store itself.
std::unique_ptr<ZDataNode> Saved(ZAudioPluginMB& plugin, bool xml) {
  ZDataNode node(ZString("TestMultibandsettings"));
  plugin.Store(Writing(node));
  ZBlockStream stream;
  if (xml)
    node.SaveXml(stream, false, false);
  else
    node.SaveZbx(stream, false);
  auto loaded = std::make_unique<ZDataNode>();
  ZBlockStream in;
  in.Attach(stream.Data(), stream.GetSize());
  // The loader isn't told which form was written, so it has to recognise XML or ZBX from the bytes
  // alone.
  loaded->LoadFromStream(in);
  return loaded;
}

// The result is a set, so comparisons ignore attribute order, and a key present twice counts once.
std::set<std::string> Keys(const ZDataNode& node) {
  std::set<std::string> keys;
  for (ZAttribute* a = node.Attributes().First(); a != nullptr; a = a->Next()) keys.insert(Utf8(ZString(a->key.name)));
  return keys;
}

// Looks at direct children only; nested items don't appear, and two children with the same name
// become one entry.
std::set<std::string> SubItems(const ZDataNode& node) {
  std::set<std::string> names;
  for (ZDataNode* child = node.SubItems().First(); child != nullptr; child = child->Next())
    names.insert(Utf8(child->Name()));
  return names;
}

// Takes a value in the parameter's own range, such as -2.0 for a gain, where SetNormalized takes a
// position. The new value is committed straight away, so callers can store the plug-in right after
// this.
void Set(ZPercentParameter& p, double v) {
  p.Value().SetValue(v);
  p.CommitValue();
}

TEST(ZMultibandStore, AThreeBandObjectRoundTripsThroughBothForms) {
  for (const bool xml : {true, false}) {
    ZTestMultiband source(3, true);
    PrepareMultiband(source);
    source.CrossoverType.Value().StoreRaw(kCrossoverHybrid);
    source.CrossoverMode.Value().StoreRaw(5);
    source.DryWetAffectsInputPan = false;
    source.CollapsedBandEditor = true;
    source.Link = true;
    source.MasterEnabled = false;
    source.DryWet0 = true;
    Set(source.DryWet, 0.3);
    Set(source.InputGain, 3.0);
    Set(source.OutputGain, -2.0);
    Set(source.CrossoverLevelSlope, 0.7);
    source.BandLimits[1]->SetQuietly(3.5);
    Set(*source.BandGains[2], -4.0);
    Set(*source.BandPans[1], 0.25);
    source.BandMutes[2]->SetNormalized(1.0);
    source.BandBypasses[0]->SetNormalized(1.0);
    Set(source.TestBand(2).Amount, 0.9);
    Set(source.Master().Amount, 0.1);
    const std::unique_ptr<ZDataNode> document = Saved(source, xml);

    ZTestMultiband target(3, true);
    PrepareMultiband(target);
    // Starting from a reset to 1 means the band count of 3 checked below has to come from the
    // document, not from the constructor.
    target.ResetBands(1, false);
    target.Store(Reading(*document));
    EXPECT_EQ(target.CrossoverType.Get(), kCrossoverHybrid) << xml;
    EXPECT_EQ(target.CrossoverMode.Get(), 5);
    EXPECT_FALSE(target.DryWetAffectsInputPan);
    EXPECT_TRUE(target.CollapsedBandEditor);
    EXPECT_TRUE(target.Link);
    EXPECT_FALSE(target.MasterEnabled);
    EXPECT_TRUE(target.DryWet0);
    // EXPECT_DOUBLE_EQ tolerates only 4 units in the last place. A form that narrowed 0.3 to a
    // float would give back about 0.3000000119 and fail.
    EXPECT_DOUBLE_EQ(target.DryWet.Processing(), 0.3);
    EXPECT_DOUBLE_EQ(target.InputGain.Value().Value(), 3.0);
    EXPECT_DOUBLE_EQ(target.OutputGain.Value().Value(), -2.0);
    EXPECT_DOUBLE_EQ(target.CrossoverLevelSlope.Value().Value(), 0.7);
    EXPECT_EQ(target.BandCount, 3);
    EXPECT_DOUBLE_EQ(target.BandLimits[1]->Value().Value(), 3.5);
    EXPECT_DOUBLE_EQ(target.BandGains[2]->Value().Value(), -4.0);
    EXPECT_DOUBLE_EQ(target.BandPans[1]->Value().Value(), 0.25);
    EXPECT_TRUE(target.BandMutes[2]->IsOn());
    EXPECT_TRUE(target.BandBypasses[0]->IsOn());
    // Band 0 was never muted, so this catches a mute that lands on the wrong band or on all of
    // them.
    EXPECT_FALSE(target.BandMutes[0]->IsOn());
    EXPECT_DOUBLE_EQ(target.TestBand(2).Amount.Value().Value(), 0.9);
    EXPECT_DOUBLE_EQ(target.Master().Amount.Value().Value(), 0.1);
  }
}

TEST(ZMultibandStore, ADefaultObjectWritesOnlyTheKeysThatDifferFromTheirDefaults) {
  ZTestMultiband plugin(1);
  PrepareMultiband(plugin);
  // Both messages are filled first so that the check after Store proves that writing clears them.
  plugin.LoadMessages[0] = ZString("converted");
  plugin.LoadMessages[1] = ZString("replaced");
  ZDataNode node(ZString("TestMultibandsettings"));
  plugin.Store(Writing(node));
  EXPECT_TRUE(plugin.LoadMessages[0].IsEmpty() && plugin.LoadMessages[1].IsEmpty());
  ZDataNode base(ZString("TestMultibandsettings"));
  // The qualified call bypasses the override and writes only what the base class stores. Its keys
  // and items then serve as the baseline, so this test needs no change when the base class gains a
  // key.
  plugin.ZAudioPlugin::Store(Writing(base));

  // The constructor's defaults: the input gain switch on (stored default
  // off), the output gain switch on without option 0x04.
  std::set<std::string> expected = Keys(base);
  for (const char* key : {"CrossoverMode", "CrossoverType", "DryWetAffectsInputGain", "MBDryWetAffectsOutputGain",
                          "Link"})
    expected.insert(key);
  // Equality works in both directions: a missing key fails, and so does an extra one that a
  // default object starts to write.
  EXPECT_EQ(Keys(node), expected);
  std::set<std::string> items = SubItems(base);
  items.insert("CrossoverAnalyzer2");
  // One band processor and no master were created, so band0 is the only band item expected.
  items.insert("band0");
  EXPECT_EQ(SubItems(node), items);
  EXPECT_EQ(Text(node, "CrossoverMode"), "24dB/oct");
  EXPECT_EQ(Text(node, "CrossoverType"), "Analog");
}

struct TypeCase {
  const char* xml;
  int32_t type;
  int32_t slope;
};

TEST(ZMultibandStore, OlderAndOddNamesLoadAsTheirTypes) {
  // When older flags are combined, one decides: CrossoverDisabled beats CrossoverLevel, and the
  // fixed-Q flag turns linear phase into hybrid. Names match regardless of case, so "120DB/OCT"
  // gives 7. An unknown type falls back to analog and an empty slope to 3.
  const TypeCase cases[] = {
      {R"(<s CrossoverDisabled="1" CrossoverLevel="1"/>)", kCrossoverParallel, 3},
      {R"(<s CrossoverLevel="1"/>)", kCrossoverLevel, 3},
      {R"(<s LinearPhaseCrossover="1" LinearPhaseCrossoverFixedQ="1"/>)", kCrossoverHybrid, 3},
      {R"(<s LinearPhaseCrossover="1"/>)", kCrossoverLinearPhase, 3},
      {R"(<s/>)", kCrossoverAnalog, 3},
      {R"(<s CrossoverType="Disabled"/>)", kCrossoverParallel, 3},
      {R"(<s CrossoverType="mid/side" CrossoverMode="120DB/OCT"/>)", kCrossoverMidSide, 7},
      {R"(<s CrossoverType="Wobble" CrossoverMode=""/>)", kCrossoverAnalog, 3},
  };
  for (const TypeCase& c : cases) {
    ZTestMultiband plugin(3);
    PrepareMultiband(plugin);
    // No row expects serial or slope 1, so a load that left either value untouched would fail.
    // Absent keys must reset these two, unlike Link, which keeps its value.
    plugin.CrossoverType.Value().StoreRaw(kCrossoverSerial);
    plugin.CrossoverMode.Value().StoreRaw(1);
    const std::unique_ptr<ZDataNode> node = FromXml(c.xml);
    plugin.Store(Reading(*node));
    EXPECT_EQ(plugin.CrossoverType.Get(), c.type) << c.xml;
    EXPECT_EQ(plugin.CrossoverMode.Get(), c.slope) << c.xml;
  }
  // "Disabled" is rewritten in the loaded document.
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  const std::unique_ptr<ZDataNode> node = FromXml(R"(<s CrossoverType="Disabled"/>)");
  plugin.Store(Reading(*node));
  EXPECT_EQ(Text(*node, "CrossoverType"), "Parallel");
}

TEST(ZMultibandStore, TheBandCountIsKeptToTheBandProcessors) {
  // The count is limited to 1 through 3, the number of processors made here: 0 and -3 rise to 1, 9
  // drops to 3, and 2 stays.
  const std::pair<const char*, int32_t> cases[] = {{"0", 1}, {"-3", 1}, {"2", 2}, {"9", 3}};
  for (const auto& [count, expected] : cases) {
    ZTestMultiband plugin(3);
    PrepareMultiband(plugin);
    const std::unique_ptr<ZDataNode> node =
        FromXml(std::string(R"(<s BandCount=")") + count + R"("><band0/><band1/><band2/></s>)");
    plugin.Store(Reading(*node));
    EXPECT_EQ(plugin.BandCount, expected) << count;
  }
}

TEST(ZMultibandStore, WithoutBandItemsTheFirstBandLoadsFromThePluginsNode) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  // BandCount asks for 3, but with no band items the count becomes 1, and band 0 takes its amount
  // of 0.9 from the root node.
  const std::unique_ptr<ZDataNode> node = FromXml(R"(<s #="1" BandCount="3" Link="1" #amount="0.9"/>)");
  plugin.Store(Reading(*node));
  EXPECT_EQ(plugin.BandCount, 1);
  EXPECT_TRUE(plugin.Link);
  EXPECT_DOUBLE_EQ(plugin.TestBand(0).Amount.Value().Value(), 0.9);
}

TEST(ZMultibandStore, AMissingBandItemIsAppendedAndItsBandLoadsDefaults) {
  ZTestMultiband plugin(3);
  PrepareMultiband(plugin);
  plugin.Link = true;
  // 0.2 and 0.8 differ from both the stored 0.7 and the default 0.5, so leftover values can't pass
  // for loaded ones.
  Set(plugin.TestBand(1).Amount, 0.2);
  Set(plugin.TestBand(2).Amount, 0.8);
  const std::unique_ptr<ZDataNode> node =
      FromXml(R"(<s BandCount="3"><band0/><band1 #="1" #amount="0.7"/></s>)");
  plugin.Store(Reading(*node));
  EXPECT_TRUE(plugin.Link);  // no key: left as it was
  EXPECT_DOUBLE_EQ(plugin.TestBand(1).Amount.Value().Value(), 0.7);
  // 0.5 is the default set in ZTestBand::DefineParameters; the earlier 0.8 must not survive.
  EXPECT_DOUBLE_EQ(plugin.TestBand(2).Amount.Value().Value(), 0.5);
  // Loading changes the caller's document: the missing item now exists in the node that was passed
  // in.
  EXPECT_TRUE(node->HasSubItem(ZString("band2")));
}

}  // namespace

}  // namespace multiband_store_test
