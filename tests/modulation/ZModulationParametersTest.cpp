// The eighteen parameters a modulation object makes for its target: their
// names after the target, ranges, defaults and flags, their rows in the
// host parameter table right after the target, the Depth's text, and the
// store that still finds them under their keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/ZParameterRegistration.h"
#include "params/ZUnitValues.h"
#include "plugin/ZHostParameterEntry.h"
#include "tests/modulation/ZParameterModulationFixture.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace ZModulationParametersTest {

using modulationfixture::Fixture;
using modulationfixture::SetProcessing;

// Depth, drift, then the sixteen amounts row by row. ExpectedNames, Definitions and the table test
// all pair up with this list by index, so a change of order here has to be made in them too.
std::vector<ZParameter*> InOrder(ZModulationMatrix& block) {
  std::vector<ZParameter*> list = {&block.Depth, &block.AnalogDrift};
  for (auto& slot : block.Entries)
    for (auto& entry : slot) list.push_back(&entry.Amount);
  return list;
}

// The names carry two spaces between "mod" and the dash. They are compared letter by letter, so
// "Gain" must give exactly "Gain mod  - A1" for the first amount.
std::vector<std::string> ExpectedNames(const std::string& target) {
  std::vector<std::string> names = {target + " mod  - Depth", target + " mod  - Analog drift"};
  for (const char slot : {'A', 'B', 'C', 'D'})
    for (const char entry : {'1', '2', '3', '4'}) names.push_back(target + " mod  - " + slot + entry);
  return names;
}

TEST(ZModulationParameters, EighteenNamesAfterTheTargetAsItWasNamed) {
  Fixture f;
  const std::vector<ZParameter*> list = InOrder(f.Block());
  const std::vector<std::string> expected = ExpectedNames("Gain");
  ASSERT_EQ(list.size(), 18u);
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(settingsxml::Utf8(list[i]->GetName(false)), expected[i]) << i;

  // Renaming the target afterwards leaves the eighteen names alone, since they took the target's
  // name when they were made. Code that looks one up must use the old name.
  f.plugin.gain.SetName(ZTinyString(ZString("Level")));
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(settingsxml::Utf8(list[i]->GetName(false)), expected[i]) << i;
}

// What each of the eighteen is, as a table of every one of them.
struct Definition {
  std::string name;   // after "Gain mod  - "
  std::string shortName;
  // origin is the position at which the value 0 lies: 0.5 for a range of -1..1 and 0.0 for 0..1.
  double min, max, def, origin, inc, maxinc;
  const char* help;   // how the help text starts
  const char* text;   // the value text as made, where the table gives one
};

// The first amount of each row is bipolar and the other three run from 0 to 1. The steps scale
// with the width of the range: 0.00025 for a width of 1, twice that for a width of 2, and the
// largest step is ten times the small one.
std::vector<Definition> Definitions() {
  std::vector<Definition> list = {
      {"Depth", "Depth", -1.0, 1.0, 0.0, 0.5, 0.0005, 0.005, "<name>Depth</name> controls", nullptr},
      {"Analog drift", "Analog", 0.0, 1.0, 0.0, 0.0, 0.00025, 0.0025, "<name>Analog drift</name> controls",
       "0.00%"}};
  for (const char slot : {'A', 'B', 'C', 'D'}) {
    list.push_back({std::string(1, slot) + '1', "", -1.0, 1.0, 1.0, 0.5, 0.0005, 0.005, "", nullptr});
    for (const char entry : {'2', '3', '4'})
      list.push_back({std::string(1, slot) + entry, "", 0.0, 1.0, 1.0, 0.0, 0.00025, 0.0025, "", nullptr});
  }
  return list;
}

TEST(ZModulationParameters, EveryOneOfTheEighteenAsDefined) {
  Fixture f;
  ZModulationMatrix& b = f.Block();
  const std::vector<ZParameter*> list = InOrder(b);
  const std::vector<Definition> definitions = Definitions();
  ASSERT_EQ(list.size(), definitions.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const Definition& d = definitions[i];
    SCOPED_TRACE(d.name);
    // The cast is unchecked and holds because depth, drift and amounts are all continuous
    // parameters of doubles. Adding another kind to InOrder would break it.
    auto* p = static_cast<ZContinuousParameter<double>*>(list[i]);
    EXPECT_EQ(settingsxml::Utf8(p->GetName(false)), "Gain mod  - " + d.name);
    EXPECT_EQ(settingsxml::Utf8(ZString(p->ShortName())), d.shortName);
    // Short names are editor texts: host names keep the display name.
    EXPECT_EQ(settingsxml::Utf8(p->GetName(true)), "Gain mod  - " + d.name);
    const ZRealValue<double>& v = p->Part();
    EXPECT_EQ(v.Min(), d.min);
    EXPECT_EQ(v.Max(), d.max);
    EXPECT_EQ(v.Default(), d.def);
    // Value, processing copy and mirror must agree from the start, so that processing before the
    // first edit already uses the defaults.
    EXPECT_EQ(v.Value(), d.def);
    EXPECT_EQ(p->Processing(), d.def);
    EXPECT_EQ(p->Mirror(), d.def);
    EXPECT_EQ(v.ReferencePosition(), d.origin);
    EXPECT_DOUBLE_EQ(v.GetReferenceNormalized(), d.origin);
    EXPECT_DOUBLE_EQ(v.Inc(), d.inc);
    EXPECT_DOUBLE_EQ(v.MaxInc(), d.maxinc);
    // rfind with position 0 tests whether the text begins with d.help. For the amounts d.help is
    // empty, which any text satisfies, so their help is left unchecked.
    EXPECT_EQ(settingsxml::Utf8(p->GetHelp()).rfind(d.help, 0), 0u);
    if (d.text != nullptr) {
      EXPECT_EQ(settingsxml::Utf8(p->GetValueText()), d.text);
    }
    EXPECT_EQ(p->HostFlags() & ZParameterBase::kHostVisible, 0) << "hidden from the host";
    EXPECT_EQ(p->HostFlags() & ZParameterBase::kHostStepped, 0) << "continuous";
    EXPECT_FALSE(p->IsStored()) << "stored by the modulation, not by ID";
    EXPECT_NE(p->OptionFlags() & 0x01, 0);
    EXPECT_EQ(p->GetModulation(), nullptr);
  }
  // The list holds base pointers, so these casts check the concrete classes, on which the depth's
  // text and the amounts' curve depend.
  EXPECT_NE(dynamic_cast<ZModulationDepthParameter*>(list[0]), nullptr);
  EXPECT_NE(dynamic_cast<const ZSquaredPercentValue*>(&b.AnalogDrift.Part()), nullptr);
  for (size_t i = 2; i < list.size(); ++i) EXPECT_NE(dynamic_cast<ZModulationAmountParameter*>(list[i]), nullptr);
  EXPECT_EQ(settingsxml::Utf8(ZString(b.Depth.Id())), "Depth");
  EXPECT_EQ(settingsxml::Utf8(ZString(b.AnalogDrift.Id())), "Analog");
  for (size_t i = 2; i < list.size(); ++i) EXPECT_TRUE(list[i]->Id().IsEmpty()) << "no ID";
  // A new modulation has its sixteen amounts from the beginning but counts none of them as used:
  // no rows and no entries.
  EXPECT_EQ(f.State().RowCount, 0);
  for (const int32_t count : f.State().EntryCounts) EXPECT_EQ(count, 0);
  EXPECT_FALSE(f.State().OutputShapeEnabled);
}

TEST(ZModulationParameters, RegisteredRightAfterTheTargetAllHidden) {
  // Through the parameter's own registration and the plug-in's group
  // registration alike.
  for (const bool group : {false, true}) {
    SCOPED_TRACE(group ? "plug-in group" : "parameter");
    // Each pass gets its own fixture, so the table starts empty and the row numbers below count
    // from 0.
    Fixture f;
    ZPercentParameter before, after;
    before.InitContinuous(nullptr, ZString("Before"), ZString("Before"), ZString());
    after.InitContinuous(nullptr, ZString("After"), ZString("After"), ZString());
    if (group) {
      f.plugin.RegisterParameterGroup({&before, &f.plugin.gain, &after}, ZString("G"));
    } else {
      RegisterParameter(f.plugin, before, ZString("G"));
      f.plugin.gain.Register(f.plugin, ZString("G"));
      RegisterParameter(f.plugin, after, ZString("G"));
    }
    // Three registered parameters plus the eighteen of the modulation make 21 rows. The two
    // neighbours have no modulation and add one row each.
    ASSERT_EQ(f.plugin.TableSize(), 21);
    EXPECT_EQ(f.plugin.Row(0).parameter, &before);
    EXPECT_EQ(f.plugin.Row(1).parameter, &f.plugin.gain);
    EXPECT_EQ(std::string(f.plugin.Row(1).fullName), "G - Gain");
    const std::vector<ZParameter*> list = InOrder(f.Block());
    const std::vector<std::string> names = ExpectedNames("Gain");
    // The eighteen fill rows 2 to 19 directly behind the target at row 1, which leaves row 20 for
    // the parameter registered after it. Any parameter inserted into the block shifts everything
    // registered later.
    for (int32_t i = 0; i < 18; ++i) {
      const auto& row = f.plugin.Row(2 + i);
      EXPECT_EQ(row.parameter, list[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(std::string(row.fullName), "G - " + names[static_cast<size_t>(i)]);
      EXPECT_EQ(row.parameter->HostFlags() & ZParameterBase::kHostVisible, 0);
    }
    EXPECT_EQ(f.plugin.Row(20).parameter, &after);
  }
}

TEST(ZModulationParameters, DepthShowsWhereTheModulationTakesTheTarget) {
  Fixture f;
  ZPercentParameter& gain = f.plugin.gain;
  gain.Part().StoreRaw(-6.0);
  gain.CommitValue();
  // The target's text at a position of its range.
  auto targetAt = [&gain](double n) { return settingsxml::Utf8(gain.GetNormalizedText(n)); };
  ZModulationDepthParameter& depth = f.Block().Depth;
  // With depth 0 the "max" part shows the target's own current position.
  EXPECT_EQ(settingsxml::Utf8(depth.GetValueText()), "0.00% , max " + targetAt(gain.GetNormalized()));
  // Depth 0.25 takes the target a quarter of its range up: -6 dB to +6 dB.
  depth.Part().StoreRaw(0.25);
  // -6 dB lies at position 0.375 of the target's range, and 0.375 + 0.25 = 0.625. The text is
  // compared with the target's own, so no dB format is fixed here.
  EXPECT_EQ(settingsxml::Utf8(depth.GetValueText()), "25.00% , max " + targetAt(0.625));
}

TEST(ZModulationParameters, TheStoreKeepsItsKeysAfterTheRenaming) {
  Fixture saved;
  // A negative amount is possible here because entry 0 is the bipolar one of its row; the other
  // entries start at 0.
  saved.Use(0, 0, Fixture::kSine, -0.5);
  saved.Block().Depth.Part().StoreRaw(0.5);
  saved.Block().AnalogDrift.Value().StoreRaw(0.25);
  ZDataNode node(ZString("MOD"));
  saved.modulation->Store(settingsxml::Writing(node));
  EXPECT_EQ(settingsxml::Text(node, "Depth"), "0.5");
  EXPECT_TRUE(settingsxml::Has(node, "Analog"));

  // The second fixture begins at the defaults, so each value found below must have come from the
  // document.
  Fixture loaded;
  loaded.modulation->Store(settingsxml::Reading(node));
  EXPECT_EQ(loaded.State().RowCount, 1);
  EXPECT_EQ(loaded.Entry(0, 0).SourceIndex, Fixture::kSine);
  // The processing values are checked rather than the edited ones, because a load has to reach the
  // copy that the audio side reads.
  EXPECT_DOUBLE_EQ(loaded.Entry(0, 0).Amount.Processing(), -0.5);
  EXPECT_DOUBLE_EQ(loaded.Block().Depth.Processing(), 0.5);
  EXPECT_DOUBLE_EQ(loaded.Block().AnalogDrift.Processing(), 0.25);
}

}  // namespace ZModulationParametersTest
