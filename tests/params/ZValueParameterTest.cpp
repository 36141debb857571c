/*
 * Exercises one percent parameter from its definition through GUI edits, host edits, texts and
 * modulation to storage. Two numbers are kept apart throughout: the plain value inside the value
 * part, which SetNormalized moves, and the processing value, which SetProcessingNormalized,
 * CommitValue and NotifyChanged move. Define gives each parameter its range and default before
 * InitContinuous, and its name later becomes the storage key. The storage tests either go through
 * SaveParameters and LoadParameters or call Store with a context of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "params/ZPercentParameter.h"
#include "tests/params/ZStoreTestSupport.h"
#include "tests/params/ZTestParameterHost.h"

namespace value_parameter_test {

namespace {

// Keeps the low byte of each UTF-16 unit, so the result is right for ASCII texts such as "50.0%"
// but not for others.
std::string Utf8(const ZString& s) {
  std::string out;
  for (char16_t c : s.ToU16()) out += static_cast<char>(c);
  return out;
}

// A percent parameter over [min, max] with a default, defined the usual way.
void Define(ZPercentParameter& p, const char* name, double min, double max, double def,
            ZParameterHost* owner = nullptr) {
  p.Value().SetRange(min, max);
  p.Value().SetDefault(def);
  p.Value().StoreRaw(def);
  // Runs last because Processing() and Mirror() start from the value set above;
  // InitContinuousStartsAtTheDefault sees both at the default right after it.
  p.InitContinuous(owner, ZString(name), ZString(""), ZString(""));
}

TEST(ZValueParameterTest, InitContinuousStartsAtTheDefault) {
  ZPercentParameter p;
  p.ChangeHostFlag(ZParameter::kHostStepped, true);
  // Raises bits beforehand so that the test can see which ones InitContinuous drops: 0xFF comes
  // back as 0xF8, so the low three are cleared and the rest stay.
  p.SetOptions(0xFF);
  Define(p, "Depth", -1.0, 1.0, 0.25);
  EXPECT_FALSE(p.HasHostFlag(ZParameter::kHostStepped));
  EXPECT_EQ(p.Options(), 0xF8);
  EXPECT_EQ(p.Processing(), 0.25);
  EXPECT_EQ(p.Mirror(), 0.25);
  EXPECT_TRUE(p.ProcessingChanged());
  // (0.25 - -1) / (1 - -1) = 0.625.
  EXPECT_DOUBLE_EQ(p.GetDefaultNormalized(), 0.625);
  EXPECT_EQ(p.GetKind(), 1);
  EXPECT_EQ(p.GetValuePart(), &p.Value());
}

TEST(ZValueParameterTest, SetNormalizedPostsEvenWithoutMove) {
  ZPercentParameter p;
  Define(p, "Mix", 0.0, 1.0, 0.5);
  ZEventCounter change;
  change.Listen(p.OnChange);
  // The value is already 0.5, so the call reports no move, yet the change event is posted all the
  // same.
  EXPECT_FALSE(p.SetNormalized(0.5));
  EXPECT_EQ(p.OnChange.PendingCount(), 1);
  EXPECT_TRUE(p.SetNormalized(0.8));
  // A second post before the GUI tick joins the pending one, so the listener hears one change for
  // two calls.
  EXPECT_EQ(p.OnChange.PendingCount(), 1);
  EXPECT_DOUBLE_EQ(p.Value().Value(), 0.8);
  EXPECT_EQ(p.Processing(), 0.5);  // the audio side is untouched
  RunGuiTick();
  EXPECT_EQ(change.count, 1);
}

TEST(ZValueParameterTest, ProcessingValueFollowsTheHost) {
  ZTestParameterHost host;
  ZPercentParameter p;
  Define(p, "Gain", -24.0, 24.0, 0.0, &host);
  ZEventCounter processing;
  processing.Listen(p.OnProcessingValue);
  // InitContinuous leaves the changed flag up, so it is taken here; otherwise the check after the
  // host's write would prove nothing.
  p.TakeProcessingChanged();
  p.SetProcessingNormalized(0.75);
  // -24 + 0.75 * 48 = 12.
  EXPECT_DOUBLE_EQ(p.Processing(), 12.0);
  EXPECT_TRUE(p.TakeProcessingChanged());
  EXPECT_EQ(processing.count, 1);
  EXPECT_EQ(host.stateFlags, 0x02);
  EXPECT_DOUBLE_EQ(p.GetProcessingNormalized(), 0.75);
  // A host write stays on the processing side; the plain value keeps its default until something
  // else carries it over.
  EXPECT_DOUBLE_EQ(p.Value().Value(), 0.0);
  p.SetProcessingNormalized(1.5);  // not clamped: the adapters clamp
  // -24 + 1.5 * 48 = 48, twice the maximum. Reading the position back does clamp, hence the 1.0
  // below.
  EXPECT_DOUBLE_EQ(p.Processing(), 48.0);
  EXPECT_DOUBLE_EQ(p.GetProcessingNormalized(), 1.0);

  double outside = 0.0;
  // From here on the processing value lives in the caller's double, and a host write lands there:
  // -24 + 0.25 * 48 = -12.
  p.BindProcessingValue(&outside);
  p.SetProcessingNormalized(0.25);
  EXPECT_DOUBLE_EQ(outside, -12.0);
}

TEST(ZValueParameterTest, CommitAndMirror) {
  ZPercentParameter p;
  Define(p, "Mix", 0.0, 1.0, 0.0);
  p.SetNormalized(0.3);
  // Copies the plain value to the mirror alone; the processing value still holds 0.
  p.SyncMirror();
  EXPECT_DOUBLE_EQ(p.Mirror(), 0.3);
  EXPECT_EQ(p.Processing(), 0.0);
  p.SetNormalized(0.6);
  // Lowers the flag so that the check after CommitValue shows the commit raising it.
  p.TakeProcessingChanged();
  p.CommitValue();
  EXPECT_DOUBLE_EQ(p.Processing(), 0.6);
  EXPECT_DOUBLE_EQ(p.Mirror(), 0.6);
  EXPECT_TRUE(p.ProcessingChanged());
  // Both start at 1 so that the zeros below prove the call writes them even when it returns false
  // for no ramp.
  double start = 1.0, step = 1.0;
  EXPECT_FALSE(p.GetBlockRamp(64, &start, &step, 1.0));
  EXPECT_EQ(start, 0.0);
  EXPECT_EQ(step, 0.0);
}

TEST(ZValueParameterTest, NotifyChangedReachesProcessingUnlessRegistered) {
  ZPercentParameter p;
  Define(p, "Mix", 0.0, 1.0, 0.0);
  // Writes to the value part directly, past the parameter, so nothing reaches the processing side
  // until NotifyChanged.
  p.Value().SetValue(0.4);
  p.NotifyChanged();
  EXPECT_DOUBLE_EQ(p.Processing(), 0.4);  // unregistered: at once

  p.ChangeHostFlag(ZParameter::kHostRegistered, true);
  ZEventCounter update;
  update.Listen(p.OnProcessingUpdate);
  p.Value().SetValue(0.9);
  p.NotifyChanged();
  // Once registered, the parameter only announces the update and leaves the processing value at
  // 0.4.
  EXPECT_EQ(update.count, 1);
  EXPECT_DOUBLE_EQ(p.Processing(), 0.4);  // the host table ramps it
}

TEST(ZValueParameterTest, PercentTexts) {
  ZPercentParameter p;
  Define(p, "Mix", 0.0, 1.0, 0.0);
  // Small values get two decimals, larger ones get one: 0.005 shows as "0.50%" and 0.5 as "50.0%".
  const std::pair<double, const char*> cases[] = {{0.5, "50.0%"}, {0.005, "0.50%"}, {1.0, "100.0%"}, {0.0, "0.00%"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(p.GetNormalizedText(c.first)), c.second);
    EXPECT_NEAR(p.ParseNormalized(p.GetNormalizedText(c.first)), c.first, 1e-12);
  }
  // A bare number is read as per cent too. 250 would be 2.5 and is clamped to 1, and a text
  // without a number reads as 0.
  EXPECT_DOUBLE_EQ(p.ParseNormalized(ZString("50")), 0.5);
  EXPECT_DOUBLE_EQ(p.ParseNormalized(ZString("250")), 1.0);
  EXPECT_DOUBLE_EQ(p.ParseNormalized(ZString("none")), 0.0);
  p.SetNormalized(0.25);
  EXPECT_EQ(Utf8(p.GetValueText()), "0.25");  // the value part's own format
}

TEST(ZValueParameterTest, ModulationIsCreatedOnce) {
  // Declared outside the block so that it outlives the parameter and can still count the death of
  // the modulation, which the parameter owns.
  ZFakeModulationSource source;
  {
    ZPercentParameter p;
    Define(p, "Mix", 0.0, 1.0, 0.0);
    EXPECT_EQ(p.GetModulation(), nullptr);
    p.CreateModulation(source);
    ZParameterModulation* first = p.GetModulation();
    p.CreateModulation(source);
    EXPECT_EQ(source.created, 1);
    EXPECT_EQ(p.GetModulation(), first);
    EXPECT_TRUE(p.HasOptionFlag(ZParameter::kOptionHasModulation));
  }
  EXPECT_EQ(source.deaths, 1);
}

TEST(ZValueParameterTest, StorageRoundTripThroughADocument) {
  ZPercentParameter gain, mix, depth;
  Define(gain, "Gain", -24.0, 24.0, 0.0);
  Define(mix, "Mix", 0.0, 1.0, 1.0);
  Define(depth, "Depth", 0.0, 100.0, 10.0);
  gain.SetNormalized(0.75);  // 12
  // The plain value becomes 10 + 1e-11, close enough to the default of 10 to be left out of the
  // document.
  depth.SetNormalized(0.1 + 1e-13);  // at its default within 1e-10

  ZDataNode saved;
  SaveParameters(saved, gain, mix, depth);
  EXPECT_TRUE(saved.HasAttribute(ZHashedName("#Gain")));
  // GetAttribute takes no name: it returns the attribute that the HasAttribute call just before
  // has found, so the two must stay together.
  EXPECT_EQ(saved.GetAttribute().GetType(), ZVariant::kDouble);
  EXPECT_FALSE(saved.HasAttribute(ZHashedName("#Mix")));    // defaults left out
  EXPECT_FALSE(saved.HasAttribute(ZHashedName("#Depth")));
  EXPECT_EQ(saved.Attributes().Count(), 2);  // the marker and Gain

  ZDataNode loaded;
  ThroughBinaryForm(saved, loaded);
  ZPercentParameter gain2, mix2, depth2;
  Define(gain2, "Gain", -24.0, 24.0, 0.0);
  Define(mix2, "Mix", 0.0, 1.0, 1.0);
  Define(depth2, "Depth", 0.0, 100.0, 10.0);
  // Moves the value off its default of 1, so that finding 1 after the load proves a reset.
  mix2.SetNormalized(0.2);  // a missing key resets to the default
  LoadParameters(loaded, gain2, mix2, depth2);
  EXPECT_DOUBLE_EQ(gain2.Value().Value(), 12.0);
  EXPECT_DOUBLE_EQ(gain2.Processing(), 12.0);
  EXPECT_DOUBLE_EQ(mix2.Value().Value(), 1.0);
  EXPECT_DOUBLE_EQ(mix2.Processing(), 1.0);
  EXPECT_DOUBLE_EQ(depth2.Value().Value(), 10.0);
}

// The "#" marker decides which key form is read: with it only "#Gain" counts, without it only
// "parameterGain". A key of the wrong form is treated as missing and gives the default, 1. So do
// NaN and infinity, while finite numbers are clamped to the range.
TEST(ZValueParameterTest, LoadingHandlesOldKeysAndDamagedValues) {
  struct Case {
    const char* what;
    const char* key;
    ZVariant value;
    bool marked;
    double want;
  };
  const Case cases[] = {
      {"marker: # key", "#Gain", ZVariant(6.0), true, 6.0},
      {"marker ignores old key", "parameterGain", ZVariant(6.0), true, 1.0},
      {"no marker: old key", "parameterGain", ZVariant(6.0), false, 6.0},
      {"no marker ignores # key", "#Gain", ZVariant(6.0), false, 1.0},
      {"above max", "#Gain", ZVariant(99.0), true, 24.0},
      {"below min", "#Gain", ZVariant(-99.0), true, -24.0},
      {"text number", "#Gain", ZVariant("3,5"), true, 3.5},
      {"text without number", "#Gain", ZVariant("loud"), true, 0.0},
      {"not a number", "#Gain", ZVariant(std::numeric_limits<double>::quiet_NaN()), true, 1.0},
      {"infinite", "#Gain", ZVariant(std::numeric_limits<double>::infinity()), true, 1.0},
      {"integer", "#Gain", ZVariant(int32_t{-3}), true, -3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZDataNode node;
    if (c.marked) node.SetAttribute(ZHashedName("#"), ZVariant("1"));
    node.SetAttribute(ZHashedName(c.key), c.value);
    ZPercentParameter p;
    Define(p, "Gain", -24.0, 24.0, 1.0);
    // Puts the value at 19.2, which no row expects, so each result must come from the load.
    p.SetNormalized(0.9);
    p.Value().TakeChanged();
    LoadParameters(node, p);
    EXPECT_DOUBLE_EQ(p.Value().Value(), c.want);
    EXPECT_DOUBLE_EQ(p.Processing(), c.want);
    EXPECT_TRUE(p.Value().IsChanged());
  }
}

TEST(ZValueParameterTest, ForcedStoreWritesDefaultsUnderTheTrimmedKey) {
  ZPercentParameter p;
  Define(p, "Gain 2", -24.0, 24.0, 0.0);
  ZDataNode node;
  // Forcing writes the value although it is at its default. The key drops the " 2" of the name,
  // and Store adds no marker by itself, so the node ends with one attribute.
  p.Store(ZStoreContext{ZStoreContext::kSaving, &node}, true);
  EXPECT_TRUE(node.HasAttribute(ZHashedName("#Gain")));
  EXPECT_EQ(node.Attributes().Count(), 1);
  node.SetAttribute(ZHashedName("#Gain"), ZVariant(5.0));
  p.Store(ZStoreContext{ZStoreContext::kHashPrefix, &node}, true);
  EXPECT_DOUBLE_EQ(p.Value().Value(), 5.0);
}

TEST(ZValueParameterTest, UnstoredParameterTouchesNothing) {
  ZFakeModulationSource source;
  // The modulation would write if it were asked, so an untouched node shows that it was not.
  source.writes = true;
  ZPercentParameter p;
  p.Value().SetRange(0.0, 10.0);
  // The "~" keeps the parameter out of storage, and even a forced Store skips it in both
  // directions.
  p.InitContinuous(nullptr, ZString("Scratch"), ZString("~"), ZString(""));
  p.CreateModulation(source);
  p.SetNormalized(0.5);
  ZDataNode node;
  p.Store(ZStoreContext{ZStoreContext::kSaving, &node}, true);
  EXPECT_EQ(node.Attributes().Count(), 0);
  EXPECT_EQ(node.SubItems().Count(), 0);
  p.Store(ZStoreContext{ZStoreContext::kHashPrefix, &node}, false);
  // Loading does not reset it to the default either: 0.5 of 0 to 10 stays 5.
  EXPECT_DOUBLE_EQ(p.Value().Value(), 5.0);
  EXPECT_EQ(source.last->stores, 0);
}

TEST(ZValueParameterTest, ModulationSubItemOnlyWhenItHoldsSomething) {
  ZFakeModulationSource source;
  ZPercentParameter p;
  Define(p, "Gain", -24.0, 24.0, 0.0);
  p.CreateModulation(source);

  ZDataNode node;
  SaveParameters(node, p);  // at default: no value, but the modulation is asked
  EXPECT_EQ(source.last->stores, 1);
  EXPECT_EQ(node.SubItems().Count(), 0);

  source.writes = true;
  SaveParameters(node, p);
  // The modulation has a sub-item of its own, named "MOD" plus the parameter's key. This must hold
  // before the next line, which follows the pointer to the item found.
  ASSERT_TRUE(node.HasSubItem(ZString("MOD#Gain")));
  EXPECT_TRUE(node.GetSubItem()->HasAttribute(ZHashedName("depth")));

  ZDataNode empty;
  empty.SetAttribute(ZHashedName("#"), ZVariant("1"));
  LoadParameters(empty, p);
  // Two saves and this load make three calls: the modulation is asked on loading even when the
  // document holds nothing for it.
  EXPECT_EQ(source.last->stores, 3);
  EXPECT_EQ(empty.SubItems().Count(), 0);  // removed again after loading
}

}  // namespace

}  // namespace value_parameter_test
