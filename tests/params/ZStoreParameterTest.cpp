/*
 * Checks how parameter values are written to and read from a settings node under a key and a
 * default that the caller supplies. Most tests write or plant an attribute, load it into the
 * parameter and compare the result, covering omitted defaults, out-of-range and damaged numbers,
 * text and binary forms, and logarithmic storage. Loading goes straight to the value and the
 * processing value and marks both as changed, without sending events. Switches and integers take
 * another path, through functions that work on a reference to the bare value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "params/ZFrequencyOffParameters.h"
#include "params/ZIntegerParameter.h"
#include "params/ZPercentParameter.h"
#include "params/ZStoreParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZTargetValueParameter.h"
#include "settings/ZStoreValues.h"
#include "tests/params/ZStoreTestSupport.h"
#include "tests/params/ZTestParameterHost.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace store_parameter_test {

namespace {

using settingsxml::Reading;
using settingsxml::Writing;

// This key is passed in by the caller. The parameter's own ID is kept empty by "~", so the key
// cannot come from there.
const ZHashedName kKey("Depth");

// A parameter kept inside a block: no ID of its own, stored under its
// owner's key.
void Define(ZPercentParameter& p, double min, double max, double def) {
  p.Value().SetRange(min, max);
  p.Value().SetDefault(def);
  p.Value().StoreRaw(def);
  p.InitContinuous(nullptr, ZString("Depth"), ZString("~"), ZString());
}

// A value is left out when it lies within 1e-10 of the default as given, before any clamping. With
// a default of 3.0 and a maximum of 1.0, even the value 1.0 is 2.0 away and gets written; the
// clamp applies when a missing key is loaded.
TEST(ZStoreParameter, AValueNearItsDefaultIsLeftOutAndAMissingKeyLoadsTheDefaultClamped) {
  struct Case {
    const char* what;
    double value;
    double defaultValue;
    bool written;
    double loaded;
  };
  const Case cases[] = {
      {"at the default", 0.25, 0.25, false, 0.25},
      {"within 1e-10", 0.25 + 5e-11, 0.25, false, 0.25},
      {"1e-10 away", 0.25 + 1.5e-10, 0.25, true, 0.25 + 1.5e-10},
      {"a default above the range", 0.5, 3.0, true, 0.5},
      {"at a default above the range", 1.0, 3.0, true, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZPercentParameter p;
    // The parameter's own default is 0.0 while the rows pass other defaults, so the one passed to
    // StoreParameter has to decide.
    Define(p, 0.0, 1.0, 0.0);
    p.Value().StoreRaw(c.value);
    ZDataNode node;
    StoreParameter(Writing(node), kKey, p, c.defaultValue);
    EXPECT_EQ(node.HasAttribute(kKey), c.written);
    // Moved away from all the expected results, so a load that did nothing would be noticed.
    p.Value().StoreRaw(0.9);
    StoreParameter(Reading(node), kKey, p, c.defaultValue);
    EXPECT_DOUBLE_EQ(p.Value().Value(), c.loaded);
    // A load must set the processing value too, or it would lag behind the stored one.
    EXPECT_DOUBLE_EQ(p.Processing(), c.loaded);
  }
  ZPercentParameter p;
  Define(p, 0.0, 1.0, 0.0);
  ZDataNode empty;
  StoreParameter(Reading(empty), kKey, p, 3.0);
  EXPECT_EQ(p.Value().Value(), 1.0) << "a missing key with a default beyond the range loads its nearer end";
  StoreParameter(Reading(empty), kKey, p, -2.0);
  EXPECT_EQ(p.Value().Value(), 0.0);
}

// Finite numbers go to the nearer end of the range, but NaN and infinity load the default: minus
// infinity gives 0.5 and not -2. A text is read as a number, with the comma as its decimal sign.
TEST(ZStoreParameter, StoredNumbersAreClampedAndDamagedOnesLoadTheDefault) {
  struct Case {
    const char* what;
    ZVariant stored;
    double loaded;
  };
  const Case cases[] = {
      {"beyond the maximum", ZVariant(7.0), 2.0},
      {"below the minimum", ZVariant(-7.0), -2.0},
      {"a text", ZVariant("1,5"), 1.5},
      {"not a number", ZVariant(std::numeric_limits<double>::quiet_NaN()), 0.5},
      {"infinite", ZVariant(-std::numeric_limits<double>::infinity()), 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZPercentParameter p;
    // The own default of 0.0 differs from the 0.5 passed to the load, which shows which of the two
    // a damaged number falls back to.
    Define(p, -2.0, 2.0, 0.0);
    ZDataNode node;
    node.SetAttribute(kKey, c.stored);
    StoreParameter(Reading(node), kKey, p, 0.5);
    EXPECT_DOUBLE_EQ(p.Value().Value(), c.loaded);
  }
}

TEST(ZStoreParameter, XmlTextKeepsTwelveDigitsAndTheBinaryFormEveryBit) {
  ZTargetValueParameter p;
  Define(p, 0.0, 1.0, 0.0);
  p.Value().StoreRaw(1.0 / 3.0);
  ZDataNode node(ZString("Settings"));
  StoreTargetValueParameter(Writing(node), kKey, p, 0.5);

  std::unique_ptr<ZDataNode> xml = settingsxml::FromXml(settingsxml::ToXml(node));
  StoreTargetValueParameter(Reading(*xml), kKey, p, 0.5);
  // Exact equality is intended: the text holds twelve digits of 1/3, and the load gives just
  // those.
  EXPECT_EQ(p.Value().Value(), 0.333333333333);

  // The original node still holds the full value, because the XML trip worked on a copy. The
  // parameter now holds the shortened number, so an exact 1/3 below must come from the binary
  // form.
  ZDataNode binary;
  ThroughBinaryForm(node, binary);
  StoreTargetValueParameter(Reading(binary), kKey, p, 0.5);
  EXPECT_EQ(p.Value().Value(), 1.0 / 3.0);
}

TEST(ZStoreParameter, ALogStoredKindWritesTheLogarithmAndSnapsToItsEnds) {
  ZStoredLogFrequencyOffLowParameter p;  // 20 Hz to 20 kHz
  p.Value().StoreRaw(100.0);
  ZDataNode node;
  StoreParameter(Writing(node), ZHashedName("Frequency"), p, 1000.0);
  ASSERT_TRUE(node.HasAttribute(ZHashedName("Frequency")));
  // The base is ten: 100 Hz is stored as 2.
  EXPECT_DOUBLE_EQ(node.GetAttribute().GetDouble(), 2.0);

  // Ten to the power 1.30103 is slightly more than 20, by about 2e-7. The load must snap it to the
  // end of the range, hence the exact comparison.
  node.SetAttribute(ZHashedName("Frequency"), ZVariant(1.30103));
  StoreParameter(Reading(node), ZHashedName("Frequency"), p, 1000.0);
  EXPECT_EQ(p.Value().Value(), 20.0);
  node.SetAttribute(ZHashedName("Frequency"), ZVariant(3.0));
  // The default is now 100, so a result near 1000 cannot be the fallback. The small tolerance
  // allows for rounding in the power.
  StoreParameter(Reading(node), ZHashedName("Frequency"), p, 100.0);
  EXPECT_NEAR(p.Value().Value(), 1000.0, 1e-9);
}

TEST(ZStoreParameter, LoadingMarksTheValuesChangedAndFiresNoEvent) {
  ZTestParameterHost host;
  ZPercentParameter p;
  p.Value().SetRange(0.0, 1.0);
  p.InitContinuous(&host, ZString("Depth"), ZString("depth"), ZString());
  ZEventCounter change, processing;
  change.Listen(p.OnChange);
  processing.Listen(p.OnProcessingValue);
  // Setup may leave both marks set. Taking them clears them, so the marks found after the load
  // were made by the load.
  p.Value().TakeChanged();
  p.TakeProcessingChanged();

  ZDataNode node;
  node.SetAttribute(kKey, ZVariant(0.75));
  StoreParameter(Reading(node), kKey, p, 0.0);
  // Runs the pending list so that a change event queued by the load would reach its listener
  // before the counts are read.
  RunGuiTick();
  EXPECT_EQ(change.count, 0);
  EXPECT_EQ(processing.count, 0);
  EXPECT_EQ(p.OnChange.PendingCount(), 0);
  EXPECT_TRUE(p.Value().IsChanged());
  EXPECT_TRUE(p.ProcessingChanged());
  EXPECT_DOUBLE_EQ(p.Processing(), 0.75);
}

TEST(ZStoreParameter, SwitchAndIntegerParametersStoreThroughTheirValueWhereverItLives) {
  uint8_t outside = 0;
  ZSwitchParameter on;
  // Bound before InitSwitch, so the switch is set up on the outside byte, and the load further
  // down must change that same byte.
  on.BindValue(&outside);
  on.InitSwitch(nullptr, ZString("Enabled"), ZString("~"), ZString(), true);
  ZDataNode node;
  StoreBool(Writing(node), ZHashedName("Enabled"), on.ValueByte(), true);
  // The switch was set up as on and the default passed is also on, so nothing is written.
  EXPECT_EQ(node.Attributes().Count(), 0);
  node.SetAttribute(ZHashedName("Enabled"), ZVariant(int8_t{0}));
  StoreBool(Reading(node), ZHashedName("Enabled"), on.ValueByte(), true);
  EXPECT_EQ(outside, 0);
  EXPECT_FALSE(on.IsOn());

  ZIntegerParameter steps;
  steps.Init(nullptr, ZString("Steps"), ZString("~"), ZString(), 1, 16, 4);
  node.SetAttribute(ZHashedName("Steps"), ZVariant(int32_t{40}));
  // StoreInt receives the integer by reference with a default and no range, so 40 is kept although
  // the parameter was set up for 1 to 16.
  StoreInt(Reading(node), ZHashedName("Steps"), steps.Value().ValueRef(), 4);
  EXPECT_EQ(steps.Get(), 40) << "an integer beyond its range loads unchanged";
}

}  // namespace

}  // namespace store_parameter_test
