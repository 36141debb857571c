/*
 * Checks that a plug-in's state survives saving and loading, and in which order loading restores
 * its parts. A typical test sets values on one plug-in, saves it into a node tree, passes the tree
 * through the binary or text form, loads it into a plug-in and compares. Saving and loading go
 * through the same Store call; the context gives the direction and the root node's preset flag the
 * scope. Tests of sub-objects keep a factory alive and set the counts before Initialize. Order is
 * checked through a call log shared by all plug-ins, so it must be cleared just before the load
 * under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SettingsXmlSupport.h"
#include "ZStoreTestPlugin.h"
#include "system/ZBlockStream.h"

namespace plugin_state_store_test {

using storetest::Calls;
using storetest::Object;
using storetest::ZStoreTestFactory;
using storetest::ZStoreTestPlugin;

namespace {

// The preset flag has to be on the root before Store runs, because it decides what gets written:
// with it set, processing settings such as ChannelMode are left out. The caller owns the returned
// tree.
std::unique_ptr<ZDataNode> Save(ZAudioPlugin& plugin, bool preset = false) {
  auto root = std::make_unique<ZDataNode>(plugin.SettingsTag());
  if (preset) root->SetFlags(ZDataNode::kPresetFlag);
  plugin.Store(settingsxml::Writing(*root));
  return root;
}

// A default context reads, so only the node is filled in. There is no preset argument: a tree
// loads as a preset only if its root already carries the flag.
void Load(ZAudioPlugin& plugin, ZDataNode& root) {
  ZStoreContext context;
  context.node = &root;
  plugin.Store(context);
}

using settingsxml::Form;
using settingsxml::Through;

// Comparing bit patterns is stricter than comparing doubles: 0.0 and -0.0 are equal as doubles but
// differ here. The copy through memcpy avoids the undefined behaviour of a pointer cast.
uint64_t Bits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

bool HasItem(const ZDataNode& node, const char* name) { return node.FindSubItem(ZString(name)) != nullptr; }

// Moves every parameter off its default, since a parameter at its default leaves no key in the
// saved state. Gain and attack are stored raw so that the exact double under test arrives without
// a conversion from a normalized value.
void SetAwkwardValues(ZStoreTestPlugin& p, double gain = 2.0 / 3.0, double attack = 0.1234567890123456789) {
  p.gain.Value().StoreRaw(gain);
  p.attack.Value().StoreRaw(attack);
  p.step.SetNormalized(0.7);
  p.voices.SetNormalized(0.6);
  p.mode.SetNormalized(1.0);
  p.invert.SetNormalized(1.0);
  p.extra.SetNormalized(1.0);
}

// The binary form keeps every double's bits; the text form writes twelve
// significant digits, so it gives back the very same double for values that
// have no more.
TEST(ZPluginStateStore, EveryParameterKindRoundTripsBitExactlyInBothForms) {
  struct Case {
    Form form;
    double gain;
    double attack;
  };
  // The binary rows need full precision: 1.9999999999999998 is the largest double below 2 and
  // would become 2 if written with twelve digits. The text rows stay within that limit;
  // 0.000123456789012 has exactly twelve significant digits, as leading zeros do not count.
  for (const Case& c : {Case{Form::kZbx, 2.0 / 3.0, 0.1234567890123456789}, Case{Form::kZbx, 1e-300, 1.9999999999999998},
                        Case{Form::kXml, 0.1, 1.2345678901}, Case{Form::kXml, 1.75, 0.000123456789012}}) {
    SCOPED_TRACE(c.form == Form::kZbx ? "ZBX" : "XML");
    SCOPED_TRACE(c.gain);
    ZStoreTestPlugin source;
    source.Initialize();
    SetAwkwardValues(source, c.gain, c.attack);
    const std::unique_ptr<ZDataNode> saved = Save(source);
    EXPECT_EQ(settingsxml::Text(*saved, "#"), "1");
    EXPECT_EQ(settingsxml::Text(*saved, "Version"), "66816");
    for (const char* key : {"#gain", "#attack", "#step", "#voices", "#mode", "#invert", "#extra"})
      EXPECT_TRUE(settingsxml::Has(*saved, key)) << key;

    const std::unique_ptr<ZDataNode> copy = Through(*saved, c.form);
    ZStoreTestPlugin target;
    target.Initialize();
    Load(target, *copy);
    EXPECT_EQ(Bits(target.gain.Value().Value()), Bits(c.gain));
    EXPECT_EQ(Bits(target.attack.Value().Value()), Bits(c.attack));
    // Step and voices are compared with the source, not with literals, so the check does not
    // depend on how 0.7 and 0.6 map onto their values.
    EXPECT_EQ(target.step.Value().Value(), source.step.Value().Value());
    EXPECT_EQ(target.voices.Get(), source.voices.Get());
    EXPECT_EQ(target.mode.Get(), 2);
    EXPECT_TRUE(target.invert.IsOn());
    EXPECT_EQ(target.extra.GetNormalized(), 1.0);
    // The version written as text in the tree comes back as a number in the shared state.
    EXPECT_EQ(target.SharedState->loadedVersion, 66816);
  }
}

TEST(ZPluginStateStore, ADefaultStateHoldsNoParameterKeysAndReadingItRestoresTheDefaults) {
  ZStoreTestPlugin fresh;
  fresh.Initialize();
  const std::unique_ptr<ZDataNode> saved = Save(fresh);
  EXPECT_TRUE(settingsxml::Has(*saved, "#"));
  EXPECT_TRUE(settingsxml::Has(*saved, "Version"));
  for (const char* key : {"#gain", "#attack", "#step", "#voices", "#mode", "#invert", "#extra"})
    EXPECT_FALSE(settingsxml::Has(*saved, key)) << key;

  ZStoreTestPlugin changed;
  changed.Initialize();
  // The target must start away from its defaults. Otherwise the checks below would also pass if
  // the load ignored missing keys instead of treating them as defaults.
  SetAwkwardValues(changed);
  Load(changed, *Through(*saved, Form::kXml));
  EXPECT_EQ(changed.gain.Value().Value(), 1.0);
  EXPECT_EQ(changed.attack.Value().Value(), 0.0);
  EXPECT_EQ(changed.step.Value().Value(), 0.0f);
  EXPECT_EQ(changed.voices.Get(), 4);
  EXPECT_EQ(changed.mode.Get(), 0);
  EXPECT_FALSE(changed.invert.IsOn());
  EXPECT_EQ(changed.extra.GetNormalized(), 0.0);
}

// Without the "#" marker the older key form is read; with it the newer one.
TEST(ZPluginStateStore, TheKeyMarkerChoosesTheParameterKeyForm) {
  struct Case {
    const char* marker;  // null: absent
    const char* key;
    bool read;
  };
  // The marker's value counts, not just its presence: "1" selects the "#" keys, while "2" falls
  // back to the older form just as an absent marker does.
  for (const Case& c : {Case{nullptr, "parametergain", true}, Case{nullptr, "#gain", false},
                        Case{"1", "#gain", true}, Case{"1", "parametergain", false}, Case{"2", "parametergain", true}}) {
    SCOPED_TRACE(c.key);
    ZStoreTestPlugin plugin;
    plugin.Initialize();
    ZDataNode root(plugin.SettingsTag());
    if (c.marker != nullptr) root.SetAttribute(ZHashedName("#"), ZVariant(c.marker));
    root.SetAttribute(ZHashedName(c.key), ZVariant(1.5));
    Load(plugin, root);
    // Gain defaults to 1.0, so 1.5 shows that the key was read and 1.0 that it was ignored.
    EXPECT_EQ(plugin.gain.Value().Value(), c.read ? 1.5 : 1.0);
  }
}

TEST(ZPluginStateStore, APresetCarriesNoProcessingSettingsAndLeavesThemAlone) {
  ZStoreTestPlugin plugin;
  plugin.Initialize();
  plugin.Settings.ChannelMode = 3;
  plugin.Settings.SmartBypass = 0;
  plugin.Settings.AGC = 1;
  plugin.OversamplingNormal.Value().SelectItem(1);
  plugin.gain.SetNormalized(0.75);

  const std::unique_ptr<ZDataNode> whole = Save(plugin);
  const std::unique_ptr<ZDataNode> preset = Save(plugin, true);
  for (const char* key : {"ChannelMode", "SmartBypass", "AGC", "Upsampling"}) {
    EXPECT_TRUE(settingsxml::Has(*whole, key)) << key;
    EXPECT_FALSE(settingsxml::Has(*preset, key)) << key;
  }
  EXPECT_TRUE(settingsxml::Has(*preset, "#gain"));

  // A preset written by a plug-in with other settings changes only values.
  ZStoreTestPlugin other;
  other.Initialize();
  other.Settings.ChannelMode = 5;
  other.gain.SetNormalized(0.25);
  std::unique_ptr<ZDataNode> otherPreset = Through(*Save(other, true), Form::kZbx);
  // The flag is set again on the copy, so the test does not rely on it surviving the round trip.
  otherPreset->SetFlags(ZDataNode::kPresetFlag);
  Load(plugin, *otherPreset);
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.25);
  EXPECT_EQ(plugin.Settings.ChannelMode, 3);
  EXPECT_EQ(plugin.Settings.SmartBypass, 0);
  EXPECT_EQ(plugin.Settings.AGC, 1);
  EXPECT_EQ(plugin.OversamplingNormal.Get(), 1);

  // The same document read as a whole state does carry the settings.
  std::unique_ptr<ZDataNode> asWhole = Through(*Save(other), Form::kZbx);
  Load(plugin, *asWhole);
  // Without the flag the settings are taken over: ChannelMode goes from 3 to 5, and oversampling
  // drops from item 1 to 0 because the other plug-in never changed it.
  EXPECT_EQ(plugin.Settings.ChannelMode, 5);
  EXPECT_EQ(plugin.OversamplingNormal.Get(), 0);
}

// Gives each test a plug-in with two macro controls, four modulators, one MIDI controller and an
// arpeggiator. The factory is a fixture member, so it outlives the plug-ins declared in a test
// body.
class ZStoreWithSubObjects : public ::testing::Test {
 protected:
  // The counts and the arpeggiator switch are set before Initialize, which must already know which
  // sub-objects to create.
  void Make(ZStoreTestPlugin& p) {
    p.MultiParameterCount = 2;
    p.ModulatorCount = 4;
    p.MIDIControllerCount = 1;
    p.ArpeggiatorEnabled = true;
    p.Initialize();
  }
  ZStoreTestFactory factory;
};

TEST_F(ZStoreWithSubObjects, SettingsOfAllSubObjectsAreReadBeforeAnyValueAndTheLinksResolveInBetween) {
  ZStoreTestPlugin source;
  Make(source);
  Object(source.MultiParameterList[0]).LinkTo({"Gain"});
  Object(source.MultiParameterList[0]).amount.SetNormalized(0.5);
  Object(source.ModulatorList[1]).LinkTo({"Attack"});
  // Links are given by name and count only once they are resolved to a parameter; a modulator
  // whose link reaches nothing is not saved.
  source.ResolveLinks();
  const std::unique_ptr<ZDataNode> saved = Save(source);

  ZStoreTestPlugin target;
  Make(target);
  // Making the two plug-ins and saving the source may have logged calls too; only those of the
  // load are wanted.
  Calls().clear();
  Load(target, *Through(*saved, Form::kXml));
  // Loading makes two passes over the same objects. Linked lfo1, for example, appears once under
  // read-settings and once under read-values, while lfo0, which has no item, is reset in both. The
  // rebuild sits between them because a modulator's settings can change the parameters that the
  // values are then read into.
  const std::vector<std::string> expected = {
      "clear-links multi0", "clear-links multi1", "clear-links lfo0", "clear-links lfo1", "clear-links lfo2",
      "clear-links lfo3", "reset midi0", "reset note0",
      // settings: multi1 and the unlinked modulators have no items
      "read-settings multi0", "resolve multi0", "reset multi1", "reset lfo0", "read-settings lfo1",
      "resolve lfo1", "reset lfo2", "reset lfo3",
      // the parameter objects rebuilt and the table re-indexed in between
      "load-hook", "rebuild multi0", "rebuild multi1", "rebuild lfo0", "rebuild lfo1", "rebuild lfo2",
      "rebuild lfo3",
      // values
      "read-values multi0", "reset multi1", "reset lfo0", "read-values lfo1", "reset lfo2", "reset lfo3",
      // controllers at their defaults left no items; the arpeggiator reads its empty one
      "read arp0"};
  EXPECT_EQ(Calls(), expected);
  EXPECT_DOUBLE_EQ(Object(target.MultiParameterList[0]).amount.GetNormalized(), 0.5);
  ASSERT_EQ(Object(target.ModulatorList[1]).targets.size(), 1u);
  EXPECT_EQ(target.GetParameterFullName(Object(target.ModulatorList[1]).targets[0]).ToU16(), u"Attack");
}

TEST_F(ZStoreWithSubObjects, OnlyLinkedModulatorsAndWorthyMacroControlsAreWrittenAndEmptyItemsGo) {
  ZStoreTestPlugin plugin;
  Make(plugin);
  {
    const std::unique_ptr<ZDataNode> saved = Save(plugin);
    EXPECT_FALSE(HasItem(*saved, "MultiParameters"));
    EXPECT_FALSE(HasItem(*saved, "LFOs"));
    EXPECT_FALSE(HasItem(*saved, "Arp"));  // the arpeggiator at its defaults
  }
  Object(plugin.ModulatorList[3]).LinkTo({"Nothing of that name"});
  Object(plugin.ModulatorList[2]).LinkTo({"Gain"});
  // This macro control has no link; its own worth flag alone gets it written.
  Object(plugin.MultiParameterList[1]).worth = true;
  plugin.ModulatorsEnabled = false;
  plugin.ResolveLinks();
  const std::unique_ptr<ZDataNode> saved = Save(plugin);
  ZDataNode* lfos = saved->FindSubItem(ZString("LFOs"));
  ASSERT_NE(lfos, nullptr);
  std::vector<std::u16string> names;
  for (ZDataNode* n = lfos->SubItems().First(); n != nullptr; n = n->Next()) names.push_back(n->Name().ToU16());
  EXPECT_EQ(names, std::vector<std::u16string>{u"LFO2"});  // LFO3's link reaches nothing
  EXPECT_EQ(settingsxml::Text(*lfos, "Enabled"), "0");
  ZDataNode* multis = saved->FindSubItem(ZString("MultiParameters"));
  ASSERT_NE(multis, nullptr);
  EXPECT_EQ(multis->SubItems().Count(), 1);
  // Items are named by the object's index, not by their place in the list: the second control is
  // the only item here, yet it is still MultiParameter1.
  EXPECT_NE(multis->FindSubItem(ZString("MultiParameter1")), nullptr);

  // Reading: a missing "Enabled" means on, a missing modulator item resets it.
  lfos->RemoveAttribute(ZHashedName("Enabled"));
  // Gives the unsaved modulator something to lose besides its link, so that the reset is visible.
  Object(plugin.ModulatorList[3]).label = ZString("kept?");
  Load(plugin, *saved);
  // The plug-in was still switched to false from before the save, so true can only come from the
  // load.
  EXPECT_TRUE(plugin.ModulatorsEnabled);
  EXPECT_TRUE(Object(plugin.ModulatorList[3]).links.empty());
  EXPECT_TRUE(Object(plugin.ModulatorList[3]).label.IsEmpty());
  EXPECT_EQ(Object(plugin.ModulatorList[2]).links.size(), 1u);
}

TEST_F(ZStoreWithSubObjects, MIDIControllersSurviveAPresetOnlyWhenTheyAskForIt) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    ZStoreTestPlugin plugin;
    Make(plugin);
    plugin.ControllersDoNotLoadFromPresets = keep;
    Object(plugin.MIDIControllers[0]).amount.SetNormalized(0.9);
    std::unique_ptr<ZDataNode> preset = Through(*Save(plugin, true), Form::kZbx);
    preset->SetFlags(ZDataNode::kPresetFlag);
    // The live value now differs from the saved one, so the result tells its source: 0.9 came from
    // the preset, 0.6 was left alone.
    Object(plugin.MIDIControllers[0]).amount.SetNormalized(0.6);
    Calls().clear();
    Load(plugin, *preset);
    EXPECT_DOUBLE_EQ(Object(plugin.MIDIControllers[0]).amount.GetNormalized(), keep ? 0.6 : 0.9);
    const bool reset = std::find(Calls().begin(), Calls().end(), "reset midi0") != Calls().end();
    EXPECT_EQ(reset, !keep);
  }
}

TEST_F(ZStoreWithSubObjects, ADamagedSectionDoesNotStopTheRestFromLoading) {
  std::vector<std::u16string> reports;
  // A static can be used in the lambda without being captured, which keeps the lambda convertible
  // to a plain function pointer. It is pointed at this run's vector on the next line.
  static std::vector<std::u16string>* sink;
  sink = &reports;
  ZSetReportObserver([](const ZString& text) { sink->push_back(text.ToU16()); });
  for (bool systemError : {false, true}) {
    SCOPED_TRACE(systemError);
    reports.clear();
    ZStoreTestPlugin source;
    Make(source);
    // An arpeggiator at its defaults would leave no item in the saved tree.
    Object(source.OwnArpeggiator).amount.SetNormalized(0.8);
    ZParameterLock& lock = *source.GetParameterLock();
    lock.Enabled = true;
    ASSERT_TRUE(lock.AddLink(source.LookupParameterName(ZString("Gain"))));
    source.Settings.MIDIThru = 1;
    const std::unique_ptr<ZDataNode> saved = Save(source);

    ZStoreTestPlugin target;
    Make(target);
    (systemError ? Object(target.OwnArpeggiator).throwOther : Object(target.OwnArpeggiator).throwZException) = true;
    Load(target, *saved);
    EXPECT_TRUE(target.GetParameterLock()->Enabled);
    EXPECT_EQ(target.GetParameterLock()->Links().size(), 1u);
    EXPECT_EQ(target.Settings.MIDIThru, 1);  // an instance setting, read last
    // Both kinds of exception are contained, but only the one that is not a ZException is
    // reported, once and with the name of the failing section.
    ASSERT_EQ(reports.size(), systemError ? 1u : 0u);
    if (systemError) {
      EXPECT_NE(reports[0].find(u"ZAudioPlugin::StoreArp"), std::u16string::npos);
    }
  }
  ZSetReportObserver(nullptr);
}

TEST_F(ZStoreWithSubObjects, APresetKeepsTheCurrentParameterLocksAndResolvesThemAnew) {
  ZStoreTestPlugin plugin;
  Make(plugin);
  ZParameterLock& lock = *plugin.GetParameterLock();
  lock.Enabled = true;
  ASSERT_TRUE(lock.AddLink(plugin.LookupParameterName(ZString("Attack"))));
  // A preset from a plug-in that locks nothing.
  ZStoreTestPlugin other;
  Make(other);
  std::unique_ptr<ZDataNode> preset = Through(*Save(other, true), Form::kXml);
  preset->SetFlags(ZDataNode::kPresetFlag);
  Load(plugin, *preset);
  // The reference taken before the load is still used here, so loading has to update the plug-in's
  // lock object in place.
  ASSERT_EQ(lock.Links().size(), 1u);
  EXPECT_TRUE(lock.Enabled);
  EXPECT_TRUE(lock.Links()[0].validTarget);
  EXPECT_EQ(plugin.GetParameterFullName(lock.Links()[0].targetIndex).ToU16(), u"Attack");
  // A whole state from it does replace them.
  Load(plugin, *Through(*Save(other), Form::kXml));
  // Without the preset flag, the absence of locks in the loaded state is itself a value and clears
  // the current ones.
  EXPECT_TRUE(lock.Links().empty());
  EXPECT_FALSE(lock.Enabled);
}

TEST(ZPluginStateStore, ALightweightPluginWritesOnlyItsParametersAndSettings) {
  ZStoreTestFactory factory;
  ZStoreTestPlugin plugin;
  // Set before Initialize, like the counts of the sub-objects.
  plugin.Lightweight = true;
  plugin.Initialize();
  plugin.gain.SetNormalized(0.2);
  plugin.Settings.ChannelMode = 2;
  plugin.Settings.MIDIThru = 1;
  const std::unique_ptr<ZDataNode> saved = Save(plugin);
  EXPECT_TRUE(settingsxml::Has(*saved, "#"));
  EXPECT_TRUE(settingsxml::Has(*saved, "#gain"));
  EXPECT_TRUE(settingsxml::Has(*saved, "ChannelMode"));
  // The key marker is still written, so the "#gain" key can be read back, but the version and all
  // sub-items are left out.
  EXPECT_FALSE(settingsxml::Has(*saved, "Version"));
  EXPECT_EQ(saved->SubItems().Count(), 0);
  const std::unique_ptr<ZDataNode> preset = Save(plugin, true);
  EXPECT_FALSE(settingsxml::Has(*preset, "ChannelMode"));
  EXPECT_TRUE(settingsxml::Has(*preset, "#gain"));
}

TEST(ZPluginStateStore, AReadAsksForJumpingRampsAndSetsThePluginUpAgain) {
  ZStoreTestPlugin plugin;
  plugin.Initialize();
  const std::unique_ptr<ZDataNode> saved = Save(plugin);
  ZStoreTestPlugin target;
  target.Initialize();
  target.HostSampleRate = 44100.0;
  // Drops any request left over from initialization, so the one seen after the load must come from
  // the load.
  target.ClearJumpRequest();
  // A rate of zero shows that setting HostSampleRate alone does not set up processing; the 44100
  // below is therefore the work of the load.
  EXPECT_EQ(target.ProcessingRate(), 0.0);
  Load(target, *saved);
  EXPECT_TRUE(target.JumpRequested());
  EXPECT_EQ(target.ProcessingRate(), 44100.0);
}

}  // namespace

}  // namespace plugin_state_store_test
