// The product's module registry as every host of the family fills it: the
// records in order with their names, counts and nested marks, the lookups
// with their fallbacks and aliases, the legacy names, and the creators of
// the nested hosts.
#include <gtest/gtest.h>

#include <memory>

#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"
#include "product/ZKITPlugin.h"

namespace product_registry_test {

namespace {

ZPluginDescription TestDescription() {
  ZPluginDescription description;
  description.name = ZString("Solmerion");
  return description;
}

std::unique_ptr<ZKITHost> MakeHost() {
  auto plugin = NewZKITHostX(TestDescription());
  return std::unique_ptr<ZKITHost>(static_cast<ZKITHost*>(plugin.release()));
}

// The registered record with that short name (exact), or null.
const ZModuleType* RecordNamed(const ZKITHost& host, const char* shortName) {
  for (int32_t i = 0; i < host.ModuleTypeCount(); ++i)
    if (host.ModuleTypeAt(i).ShortName == shortName) return &host.ModuleTypeAt(i);
  return nullptr;
}

struct Record {
  const char* shortName;
  const char* settingsId;
  const char* longName;
  const char* category;
  int32_t inputs;
  int32_t outputs;
  bool nested;
};

// The records registered now, in registry order (a row per registered
// module).
const Record kRecords[] = {
    {"CeilingStage", "CeilingStage", "CeilingStage", "Dynamics", 1, 1, true},
    {"CeilingStageMB", "CeilingStageMB", "CeilingStageMB", "Dynamics", 2, 1, false},
    {"AttackShaper", "AttackShaper", "AttackShaper", "Dynamics", 2, 1, true},
    {"AttShEx", "AttackShaperEx", "AttackShaperEx", "Dynamics", 2, 1, false},
    {"AttShMB", "AttackShaperMB", "AttackShaperMB", "Dynamics", 2, 1, false},
    {"DriveStage", "DriveStage", "DriveStage", "Distortion", 1, 1, true},
    {"DrvMB", "DriveStageMB", "DriveStageMB", "Distortion", 2, 1, false},
    {"Wd Spread", "WidthSpr", "WidthSpreader", "Stereo", 1, 1, true},
    {"LowBooster", "LowBooster", "LowBooster", "Special", 1, 1, true},
    {"BandSplit", "BandSplitter", "BandSplitter", "Building blocks", 1, -2, true},
    // The mixer's creator sets no nested mark, but the mixer itself is a bare
    // module (no macro controls or modulators of its own), which the same
    // switch holds.
    {"SignalBlender", "SignalBlender", "SignalBlender", "Building blocks", -1, 1, true},
    {"SideProportion", "SideProportion", "SideProportion", "Building blocks", 2, 1, true},
    {"SideProportionMB", "SideProportionMB", "SideProportionMB", "Building blocks", 2, 1, false},
    {"ModHost", "ModHost", "ModHost", "Modular", 2, 1, true},
    {"ModHost16", "ModHost16", "ModHost16", "Modular", 2, 1, true},
    {"ModHost32", "ModHost32", "ModHost32", "Modular", 2, 1, true},
    {"ModHostEx", "ModHostEx", "ModHostEx", "Modular", 2, 1, false},
    {"AutoLevel", "AutoLevel", "AutoLevel", "Utility", 2, 1, true},
    {"TrimTool", "TrimTool", "TrimTool", "Utility", 1, 1, true},
    {"LvlBal", "LvlBal", "Level & Balance", "Utility", 1, 1, true},
};

TEST(ProductRegistry, RecordsInOrderWithNamesCountsAndNestedMarks) {
  auto host = MakeHost();
  constexpr int32_t count = static_cast<int32_t>(sizeof kRecords / sizeof kRecords[0]);
  ASSERT_EQ(host->ModuleTypeCount(), count);
  for (int32_t i = 0; i < count; ++i) {
    const Record& want = kRecords[i];
    const ZModuleType& type = host->ModuleTypeAt(i);
    SCOPED_TRACE(want.shortName);
    EXPECT_TRUE(type.ShortName == want.shortName);
    EXPECT_TRUE(type.SettingsId == want.settingsId);
    EXPECT_TRUE(type.LongName == want.longName);
    EXPECT_TRUE(type.Category == want.category);
    EXPECT_TRUE(type.ExtraText.IsEmpty());
    EXPECT_TRUE(type.Available);
    EXPECT_EQ(type.InputCount, want.inputs);
    EXPECT_EQ(type.OutputCount, want.outputs);
    EXPECT_EQ(type.ProcessorFlag, 0);
    ASSERT_NE(type.Creator, nullptr);
    std::unique_ptr<ZAudioPlugin> module = type.Creator(host->Description());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Lightweight, want.nested);
  }
}

TEST(ProductRegistry, LookupsFallBackToShortAndLongNamesThenAliases) {
  auto host = MakeHost();
  const ZModuleType* spreader = RecordNamed(*host, "Wd Spread");
  ASSERT_NE(spreader, nullptr);
  for (const char* name : {"WidthSpr", "Wd Spread", "WidthSpreader", "widthspreader"})
    EXPECT_EQ(host->FindModuleTypeOrAlias(ZString(name)), spreader) << name;
  EXPECT_EQ(host->FindModuleTypeOrAlias(ZString("BandSplitter")), RecordNamed(*host, "BandSplit"));
  EXPECT_EQ(host->FindModuleTypeOrAlias(ZString("Level & Balance")), RecordNamed(*host, "LvlBal"));
  // The aliases lead to names no record carries.
  for (const char* name : {"ToneShaper", "AutoTone", "AutoToneLin", "RoutingGrid", "Nothing"})
    EXPECT_EQ(host->FindModuleTypeOrAlias(ZString(name)), nullptr) << name;
  // A name that is its own alias ends the passes at once.
  host->ModuleAliases.Add(ZString("Loop"), ZString("loop"));
  EXPECT_EQ(host->FindModuleTypeOrAlias(ZString("Loop")), nullptr);
  // An alias to a registered id finds it.
  host->ModuleAliases.Add(ZString("OldSpreader"), ZString("WidthSpr"));
  EXPECT_EQ(host->FindModuleTypeOrAlias(ZString("OldSpreader")), spreader);
}

TEST(ProductRegistry, AliasAndLegacyMaps) {
  auto host = MakeHost();
  EXPECT_EQ(host->ModuleAliases.Count(), 9);
  EXPECT_EQ(host->LegacyNames.Count(), 2);
  const char* const aliases[][2] = {
      {"AutoAdaptiveEq", "AdaptiveEq"},  {"RoutingGrid", "RouteGrid"},       {"SketchVintageEq", "SketchVEq"},
      {"HissGenerator", "HissSource"},   {"ToneShaperLinear", "ToneShaperLin"}, {"AutoToneShaper", "ToneShaper"},
      {"AutoTone", "ToneShaper"},        {"AutoToneShaperLinear", "ToneShaperLin"}, {"AutoToneLin", "ToneShaperLin"},
  };
  for (const auto& alias : aliases) {
    const ZString* value = host->ModuleAliases.Find(ZString(alias[0]));
    ASSERT_NE(value, nullptr) << alias[0];
    EXPECT_TRUE(*value == alias[1]) << alias[0];
  }
  const ZString* ceiling = host->LegacyNames.Find(ZString("CeilingStage"));
  const ZString* cutter = host->LegacyNames.Find(ZString("tonecutter"));
  ASSERT_NE(ceiling, nullptr);
  ASSERT_NE(cutter, nullptr);
  EXPECT_TRUE(*ceiling == "DriveStage");
  EXPECT_TRUE(*cutter == "ToneShaper");
  // Two keys that differ only in case share a bucket, the newer first.
  host->LegacyNames.Add(ZString("TONECUTTER"), ZString("Newer"));
  EXPECT_TRUE(*host->LegacyNames.Find(ZString("ToneCutter")) == "Newer");
}

// The creative registry makes side-chain creative hosts for the three
// ModHost records, a plain host for ModHostEx.
TEST(ProductRegistry, CreativeRegistryChoosesTheCreativeHosts) {
  ZKITCreativeSideChain creative(ZPluginCreationRecord{nullptr, ZString("ZKIT"), ZString()}, 6);
  ZKITHost plain(ZPluginCreationRecord{nullptr, ZString("ZKIT"), ZString()}, 6);
  for (const char* name : {"ModHost", "ModHost16", "ModHost32", "ModHostEx"}) {
    SCOPED_TRACE(name);
    const bool ex = ZString(name) == "ModHostEx";
    std::unique_ptr<ZAudioPlugin> fromCreative = creative.FindModuleType(ZString(name))->Creator(creative.Description());
    std::unique_ptr<ZAudioPlugin> fromPlain = plain.FindModuleType(ZString(name))->Creator(plain.Description());
    EXPECT_EQ(dynamic_cast<ZKITCreativeSideChain*>(fromCreative.get()) != nullptr, !ex);
    EXPECT_EQ(dynamic_cast<ZKITHost*>(fromCreative.get()) != nullptr, ex);
    EXPECT_NE(dynamic_cast<ZKITHost*>(fromPlain.get()), nullptr);
  }
}

TEST(ProductRegistry, NestedHostsByLaneCount) {
  struct Case {
    std::unique_ptr<ZAudioPlugin> (*creator)(const ZPluginDescription&);
    int32_t lanes;
    bool nested;
    bool creative;
  };
  const Case cases[] = {
      {&NewZKITHost6, 6, true, false},     {&NewZKITHost16, 16, true, false},
      {&NewZKITHost32, 32, true, false},   {&NewZKITHostX, 6, false, false},
      {&NewZKITCreative6, 6, true, true},  {&NewZKITCreative16, 16, true, true},
      {&NewZKITCreative32, 32, true, true},
  };
  ZPluginDescription description = TestDescription();
  description.automation.ModHostExMods = 3;
  for (const Case& c : cases) {
    std::unique_ptr<ZAudioPlugin> host = c.creator(description);
    EXPECT_EQ(host->LaneCount, c.lanes);
    EXPECT_EQ(host->Lightweight, c.nested);
    EXPECT_TRUE(host->ClassId == "ZKIT");
    EXPECT_EQ(host->SecondLongId == "ZKITCreative", c.creative);
    EXPECT_EQ(host->InputBuses(), 2);
    // The container's automation options travel with the new host.
    EXPECT_EQ(host->Description().automation.ModHostExMods, 3);
  }
}

}  // namespace

}  // namespace product_registry_test
