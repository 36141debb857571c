// The stored form of the detector settings on real settings documents,
// through XML text and back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dsp/ZDynamicsSettings.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"

namespace dynamics_settings_test {

namespace {

// Parses XML text into a new node that the caller owns. The stream is attached to the caller's
// characters, so text has to stay alive until LoadFromStream returns; the temporary that
// SaveThroughXml passes does, since it lasts to the end of the full expression.
std::unique_ptr<ZDataNode> FromXml(const std::string& text) {
  auto node = std::make_unique<ZDataNode>();
  ZBlockStream stream;
  stream.Attach(text.data(), static_cast<int64_t>(text.size()));
  node->LoadFromStream(stream);
  return node;
}

// Saves the record, writes the node as XML text and parses it back.
std::unique_ptr<ZDataNode> SaveThroughXml(ZDynamicsSettings& settings) {
  ZDataNode node(ZString("Detector"));
  settings.Store(ZStoreContext{ZStoreContext::kSaving, &node});
  ZBlockStream stream;
  node.SaveXml(stream, false, false);
  // The length comes from the stream because its bytes need not end in a zero. The string is a
  // copy, so parsing does not depend on the stream's buffer.
  return FromXml(std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.GetSize())));
}

// Store both saves and loads; passing 0 in place of kSaving makes it read the node into the
// record.
void Load(ZDynamicsSettings& settings, ZDataNode& node) { settings.Store(ZStoreContext{0, &node}); }

std::string Attribute(const ZDataNode& node, const char* key) {
  // The lookup has to come first: GetAttribute takes no key and relies on the attribute found
  // here. The marker text keeps an absent key apart from one stored with an empty value.
  if (!node.HasAttribute(ZHashedName(key))) return "<missing>";
  const std::u16string text = node.GetAttribute().GetString().ToU16();
  // Each UTF-16 unit is narrowed to one char, which keeps ASCII text such as the mode names intact
  // but would mangle other characters.
  return std::string(text.begin(), text.end());
}

}  // namespace

// TrueHold starts out true in a new record but reads as false when its key is absent, so true is
// the value that must be written. Attack is off by 1e-13 here, which an exact comparison with
// 0.001 would have stored.
TEST(ZDynamicsSettingsStore, DefaultsWriteOnlyTrueHold) {
  ZDynamicsSettings settings;
  settings.Attack = 0.0010000000001;  // within 1e-10 of the default
  auto node = SaveThroughXml(settings);
  EXPECT_EQ(node->Attributes().Count(), 1);
  EXPECT_EQ(Attribute(*node, "Attack"), "<missing>");
  ASSERT_TRUE(node->HasAttribute(ZHashedName("TrueHold")));
  EXPECT_TRUE(node->GetAttribute().GetBool());
}

// Each field assigned here differs from the value expected after loading, so a field that Store
// skipped would fail. TrueHold needs no assignment, as it starts out true and must become false.
TEST(ZDynamicsSettingsStore, EmptyNodeReadsDefaultsWithTrueHoldOff) {
  ZDynamicsSettings settings;
  settings.Attack = 0.5;
  settings.Release = 2.0;
  settings.ReleaseMin = 0.1;
  settings.AutoReleaseSpeed = 3.0;
  settings.Threshold = 0.9;
  settings.RMSLength = 0.2;
  settings.PeakHold = 0.3;
  settings.TrueRMS = false;
  settings.LimitLevel = true;
  settings.ReleaseTimeMode = 2;
  settings.AttackMode = 0;
  settings.ReleaseMode = 7;
  ZDataNode empty;
  Load(settings, empty);
  EXPECT_EQ(settings.Attack, 0.001);
  EXPECT_EQ(settings.Release, 0.01);
  EXPECT_EQ(settings.ReleaseMin, 0.0);
  EXPECT_EQ(settings.AutoReleaseSpeed, 0.1);
  EXPECT_EQ(settings.Threshold, 0.3);
  EXPECT_EQ(settings.RMSLength, 0.0);
  EXPECT_EQ(settings.PeakHold, 0.0);
  EXPECT_TRUE(settings.TrueRMS);
  EXPECT_FALSE(settings.TrueHold);
  EXPECT_FALSE(settings.LimitLevel);
  EXPECT_EQ(settings.ReleaseTimeMode, 0);
  EXPECT_EQ(settings.AttackMode, 3);
  EXPECT_EQ(settings.ReleaseMode, 3);
}

// Doubles are compared exactly, so the XML text must carry enough digits to restore the same
// value. Modes travel as names, for instance 5 as Opto, and a false TrueHold travels as a missing
// key.
TEST(ZDynamicsSettingsStore, EveryKeyRoundTrips) {
  ZDynamicsSettings settings;
  settings.Attack = 0.02;
  settings.Release = 0.5;
  settings.ReleaseMin = 0.05;
  settings.AutoReleaseSpeed = 0.4;
  settings.Threshold = 0.6;
  settings.RMSLength = 0.01;
  settings.PeakHold = 0.002;
  settings.TrueRMS = false;
  settings.TrueHold = false;
  settings.LimitLevel = true;
  settings.ReleaseTimeMode = 5;
  settings.AttackMode = 6;
  settings.ReleaseMode = 0;
  auto node = SaveThroughXml(settings);
  EXPECT_EQ(Attribute(*node, "ReleaseTimeMode"), "Opto");
  EXPECT_EQ(Attribute(*node, "AttackMode"), "Custom");
  EXPECT_EQ(Attribute(*node, "ReleaseMode"), "Slowest");
  EXPECT_EQ(Attribute(*node, "TrueHold"), "<missing>");
  // A new record starts with TrueHold true, so reading false later shows that the missing key was
  // applied.
  ZDynamicsSettings loaded;
  Load(loaded, *node);
  EXPECT_EQ(loaded.Attack, 0.02);
  EXPECT_EQ(loaded.Release, 0.5);
  EXPECT_EQ(loaded.ReleaseMin, 0.05);
  EXPECT_EQ(loaded.AutoReleaseSpeed, 0.4);
  EXPECT_EQ(loaded.Threshold, 0.6);
  EXPECT_EQ(loaded.RMSLength, 0.01);
  EXPECT_EQ(loaded.PeakHold, 0.002);
  EXPECT_FALSE(loaded.TrueRMS);
  EXPECT_FALSE(loaded.TrueHold);
  EXPECT_TRUE(loaded.LimitLevel);
  EXPECT_EQ(loaded.ReleaseTimeMode, 5);
  EXPECT_EQ(loaded.AttackMode, 6);
  EXPECT_EQ(loaded.ReleaseMode, 0);
}

// Letter case is ignored, so the mixed-case name still gives 7, while Brisk matches no mode and
// AttackMode falls back to 3.
TEST(ZDynamicsSettingsStore, ModeNamesIgnoreCaseAndUnknownNamesGiveDefaults) {
  ZDynamicsSettings settings;
  auto node = FromXml(
      "<Detector ReleaseMode=\"cUSTOM (LOGARITHMIC)\" AttackMode=\"Brisk\" ReleaseTimeMode=\"Opto\"/>");
  Load(settings, *node);
  EXPECT_EQ(settings.ReleaseMode, 7);
  EXPECT_EQ(settings.AttackMode, 3);
  EXPECT_EQ(settings.ReleaseTimeMode, 5);

  auto empty = FromXml("<Detector AttackMode=\"\" ReleaseTimeMode=\"\"/>");
  // Both modes are moved off their defaults first, since the previous load left AttackMode at 3
  // already; now 1 must become 3 and 2 must become 0.
  settings.AttackMode = 1;
  settings.ReleaseTimeMode = 2;
  Load(settings, *empty);
  EXPECT_EQ(settings.AttackMode, 3);
  EXPECT_EQ(settings.ReleaseTimeMode, 0);
}

// SetDefaults resets Attack from 1.0 to 0.001, which shows it ran, yet the sample rate, mix and
// curve domain keep what the caller set.
TEST(ZDynamicsSettingsStore, SetDefaultsLeavesRateAndGainStage) {
  ZDynamicsSettings settings;
  settings.sampleRate = 44100.0;
  settings.mix = 0.5;
  settings.curveDomain = 2;
  settings.Attack = 1.0;
  settings.SetDefaults();
  EXPECT_EQ(settings.sampleRate, 44100.0);
  EXPECT_EQ(settings.mix, 0.5);
  EXPECT_EQ(settings.curveDomain, 2);
  EXPECT_EQ(settings.Attack, 0.001);
}

}  // namespace dynamics_settings_test
