// A modulator's stored form on real plug-in objects: what a save writes in
// each mode and input layout, what a load reads from names, missing keys,
// the older follower form and damaged numbers, the detector's advanced
// settings, whole plug-in states through XML and ZBX files that round trip
// byte for byte, a damaged state that stops where it breaks, and the
// optional link range parameters after a load.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/ZEqualizer.h"
#include "core/ZException.h"
#include "gui/ZTimeGraph.h"
#include "modulation/ZLFO.h"
#include "params/ZStoreParameter.h"
#include "params/multi/ZLinkRangeParameter.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/TempFolder.h"

namespace ZLFOStoreTest {

std::string Narrow(const ZString& text) {
  const std::u16string u = text.ToU16();
  return std::string(u.begin(), u.end());
}
ZString Wide(const std::string& text) { return ZString(std::u16string(text.begin(), text.end())); }

// Attribute names, then "<sub-item>" names, in order, space-separated.
std::string Keys(const ZDataNode& node) {
  std::string keys;
  for (const ZAttribute* a = node.Attributes().First(); a; a = a->Next())
    keys += (keys.empty() ? "" : " ") + Narrow(ZString(a->key.name));
  for (const ZDataNode* n = node.SubItems().First(); n; n = n->Next())
    keys += (keys.empty() ? "<" : " <") + Narrow(n->Name()) + ">";
  return keys;
}

bool Has(const ZDataNode& node, const char* key) { return node.HasAttribute(ZHashedName(key)); }
std::string Text(const ZDataNode& node, const char* key) {
  return Narrow(node.GetAttributeText(ZHashedName(key), ZString("(missing)")));
}
ZDataNode* Child(ZDataNode& node, const char* name) {
  return node.HasSubItem(ZString(name)) ? node.GetSubItem() : nullptr;
}

void Save(ZLFO& lfo, ZDataNode& node) { lfo.Store({ZStoreContext::kSaving, &node}); }
void Load(ZLFO& lfo, ZDataNode& node) { lfo.Store({0, &node}); }

void SetText(ZDataNode& node, const char* key, const char* text) {
  node.SetAttribute(ZHashedName(key), ZVariant(ZString(text)));
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

double Value(ZPercentParameter& p) { return p.Value().Value(); }

// A modulator in mode Normal writes its mode and the children every mode
// has, nothing of the pages; "Envelope" only with audio input.
TEST(ZLFOStore, ANormalModulatorWritesItsModeAndTheAlwaysPresentChildren) {
  struct Case {
    bool inputs;
    const char* keys;
  };
  const Case cases[] = {
      {true, "Frequency Mode ParameterRangesEnabled <Envelope> <Signal> <Sync>"},
      {false, "Frequency Mode ParameterRangesEnabled <Signal> <Sync>"},
  };
  for (const Case& c : cases) {
    ZModulatorTestPlugin plugin({.inputs = c.inputs});
    ZLFO& lfo = plugin.Modulator(0);
    ZDataNode node;
    Save(lfo, node);
    EXPECT_EQ(Keys(node), c.keys) << c.inputs;
    EXPECT_EQ(Text(node, "Mode"), "Normal");
    EXPECT_EQ(Text(node, "Frequency"), Narrow(ZVariant(1.0).GetString())) << "the initial 1 Hz is not 0.1";
    EXPECT_EQ(Text(node, "ParameterRangesEnabled"), "0");
    if (c.inputs) {
      EXPECT_EQ(Keys(*Child(node, "Envelope")), "");
    }
  }
}

// "MIDIReset" stays only when the trigger or "ArpReset" wrote something;
// "ArpReset" only with an arpeggiator, "SideChain" only with two input
// buses, "FeedbackChannel" only where the plug-in offers feedback.
TEST(ZLFOStore, OptionalKeysFollowThePluginsLayout) {
  struct Case {
    const char* what;
    int32_t buses;
    bool arpeggiator, feedback;
    const char* keys;
    const char* reset;
    const char* envelope;
  };
  const Case cases[] = {
      {"main input only", 1, false, false,
       "Frequency Mode ParameterRangesEnabled <MIDIReset> <Envelope> <Signal> <Sync>", "Channel", ""},
      {"side-chain", 2, false, false,
       "Frequency Mode SideChain ParameterRangesEnabled <MIDIReset> <Envelope> <Signal> <Sync>", "Channel", ""},
      {"arpeggiator", 1, true, false,
       "Frequency Mode ParameterRangesEnabled <MIDIReset> <Envelope> <Signal> <Sync>", "Channel ArpReset", ""},
      {"feedback", 1, false, true, "Frequency Mode ParameterRangesEnabled <MIDIReset> <Envelope> <Signal> <Sync>",
       "Channel", "FeedbackChannel"},
      {"no input", 0, true, true, "Frequency Mode ParameterRangesEnabled <MIDIReset> <Signal> <Sync>",
       "Channel ArpReset", nullptr},
  };
  for (const Case& c : cases) {
    ZModulatorTestPlugin plugin({.inputs = c.buses > 0});
    plugin.SetBusCounts(c.buses, plugin.OutputBuses());
    plugin.HasArpeggiator = c.arpeggiator;
    plugin.OffersFeedbackChannels = c.feedback;
    ZLFO& lfo = plugin.Modulator(0);
    lfo.SideChain.ValueByte() = 1;
    lfo.Channel = 3;
    lfo.ArpReset = 1;
    lfo.FeedbackChannel = 2;
    ZDataNode node;
    Save(lfo, node);
    EXPECT_EQ(Keys(node), c.keys) << c.what;
    EXPECT_EQ(Keys(*Child(node, "MIDIReset")), c.reset) << c.what;
    if (c.envelope != nullptr) {
      EXPECT_EQ(Keys(*Child(node, "Envelope")), c.envelope) << c.what;
    }

    // Read back into a fresh modulator: what was not written keeps its
    // default.
    ZModulatorTestPlugin back({.inputs = c.buses > 0});
    back.SetBusCounts(c.buses, back.OutputBuses());
    back.HasArpeggiator = c.arpeggiator;
    back.OffersFeedbackChannels = c.feedback;
    ZLFO& again = back.Modulator(0);
    Load(again, node);
    EXPECT_EQ(again.SideChain.IsOn(), c.buses == 2) << c.what;
    EXPECT_EQ(again.Channel, 3) << c.what;
    EXPECT_EQ(again.ArpReset, c.arpeggiator ? 1 : 0) << c.what;
    EXPECT_EQ(again.FeedbackChannel, c.feedback && c.buses > 0 ? 2 : 0) << c.what;
  }
  // Nothing of the trigger differs from its defaults: no "MIDIReset".
  ZModulatorTestPlugin plugin;
  plugin.HasArpeggiator = true;
  ZDataNode node;
  Save(plugin.Modulator(0), node);
  EXPECT_EQ(Child(node, "MIDIReset"), nullptr);
  Load(plugin.Modulator(0), node);
  EXPECT_EQ(Child(node, "MIDIReset"), nullptr) << "a load removes the empty child it provided";
}

// Storage defaults are the stored form's, not the parameters' initial
// values.
TEST(ZLFOStore, MissingKeysLoadTheStorageDefaults) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  ZDataNode empty;
  Load(lfo, empty);
  EXPECT_DOUBLE_EQ(Value(lfo.Frequency), 0.1);
  EXPECT_DOUBLE_EQ(lfo.Frequency.Processing(), 0.1) << "committed";
  EXPECT_EQ(lfo.Mode, kLFOShape);
  EXPECT_FALSE(lfo.ParameterRangesEnabled) << "true when missing, then false without stored links";

  // A pitch page at its storage defaults writes none of them and loads
  // them back over the parameters' initial values.
  lfo.Mode = kLFOPitch;
  ZLFOPitch& p = lfo.Pitch;
  p.Threshold.Value().SetValue(0.0);
  p.Speed.Value().SetValue(1.0);
  p.Stabilization.Value().SetValue(0.0);
  p.MaxFrequencyRec.Value().SetValue(std::log10(20000.0));
  ZDataNode node;
  Save(lfo, node);
  ZDataNode* pitch = Child(node, "Pitch");
  ASSERT_NE(pitch, nullptr);
  for (const char* key : {"Threshold", "Speed", "Stabilization", "MaxFrequencyRec"})
    EXPECT_FALSE(Has(*pitch, key)) << key;
  ZModulatorTestPlugin fresh;
  ZLFO& back = fresh.Modulator(0);
  EXPECT_DOUBLE_EQ(Value(back.Pitch.Speed), 0.75);
  Load(back, node);
  EXPECT_EQ(back.Mode, kLFOPitch);
  EXPECT_DOUBLE_EQ(Value(back.Pitch.Threshold), 0.0);
  EXPECT_DOUBLE_EQ(Value(back.Pitch.Speed), 1.0);
  EXPECT_DOUBLE_EQ(Value(back.Pitch.Stabilization), 0.0);
  EXPECT_NEAR(Value(back.Pitch.MaxFrequencyRec), std::log10(20000.0), 1e-12);

  // "ParameterRangesEnabled" stays on while the node holds stored links.
  ZDataNode linked;
  linked.ProvideSubItem(ZString("Parameter"));
  Load(back, linked);
  EXPECT_TRUE(back.ParameterRangesEnabled);
}

// Names are looked up ignoring case; an empty text or an unknown one gives
// index 0, a missing key the storage default.
TEST(ZLFOStore, TextKeysLoadByNameWithoutCase) {
  struct Case {
    const char* what;
    const char* mode;        // "Mode" on the modulator node
    const char* page;        // a child, or null
    const char* key;         // key on that child
    const char* text;        // null: the key is missing
    int32_t (*read)(ZLFO&);  // what the load gave
    int32_t expected;
  };
  auto mode = [](ZLFO& l) { return l.Mode; };
  auto actionOff = [](ZLFO& l) { return l.Envelope.ActionOff; };
  auto follower = [](ZLFO& l) { return l.Follower.FollowerMode; };
  auto random = [](ZLFO& l) { return l.Randomizer.Mode; };
  auto source = [](ZLFO& l) { return l.Envelope.TriggerSource; };
  auto transient = [](ZLFO& l) { return l.TransientMode; };
  const Case cases[] = {
      {"unknown mode", "Shape", nullptr, nullptr, nullptr, mode, kLFOShape},
      {"mode in lower case", "midi envelope", nullptr, nullptr, nullptr, mode, kLFOEnvelope},
      {"empty mode", "", nullptr, nullptr, nullptr, mode, kLFOShape},
      {"ActionOff missing", "MIDI Envelope", "MIDIEnvelope", "ActionOff", nullptr, actionOff, 4},
      {"ActionOff empty", "MIDI Envelope", "MIDIEnvelope", "ActionOff", "", actionOff, 0},
      {"ActionOff named", "MIDI Envelope", "MIDIEnvelope", "ActionOff", "START LEGATO", actionOff, 3},
      {"trigger source missing", "MIDI Envelope", "AudioEnvelope", "Threshold", nullptr, source, 1},
      {"trigger source", "MIDI Envelope", "AudioEnvelope", "Threshold", "midi", source, 0},
      {"follower mode", "Envelope", "Envelope", "FollowerMode", "direct", follower, 3},
      {"follower mode missing", "Envelope", "Envelope", "FollowerMode", nullptr, follower, 0},
      {"randomizer mode", "Random", "Random", "Mode", "Change on MIDI note", random, 2},
      {"randomizer mode unknown", "Random", "Random", "Mode", "Steady", random, 0},
  };
  for (const Case& c : cases) {
    ZModulatorTestPlugin plugin;
    ZLFO& lfo = plugin.Modulator(0);
    ZDataNode node;
    SetText(node, "Mode", c.mode);
    if (c.page != nullptr && c.text != nullptr) SetText(*node.ProvideSubItem(ZString(c.page)), c.key, c.text);
    Load(lfo, node);
    EXPECT_EQ(c.read(lfo), c.expected) << c.what;
  }
  // The transient mode sits on the modulator node.
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  ZDataNode node;
  SetText(node, "Mode", "Envelope");
  SetText(node, "TransientMode", "basic (ATTACK only)");
  Load(lfo, node);
  EXPECT_EQ(transient(lfo), 3);
}

// "Enabled" on the follower node is the older form of the mode and wins
// over "Mode": on reads the follower page, off resets it.
TEST(ZLFOStore, TheOlderFollowerFormDecidesTheMode) {
  for (const int8_t enabled : {int8_t{1}, int8_t{0}}) {
    ZModulatorTestPlugin plugin;
    ZLFO& lfo = plugin.Modulator(0);
    lfo.Follower.Attack.Value().SetValue(0.3);
    lfo.Follower.Maximize = 1;
    ZDataNode node;
    SetText(node, "Mode", "Random");
    ZDataNode* envelope = node.ProvideSubItem(ZString("Envelope"));
    envelope->SetAttribute(ZHashedName("Enabled"), ZVariant(enabled));
    envelope->SetAttribute(ZHashedName("Attack"), ZVariant(0.5));
    Load(lfo, node);
    if (enabled != 0) {
      EXPECT_EQ(lfo.Mode, kLFOFollower);
      EXPECT_DOUBLE_EQ(Value(lfo.Follower.Attack), 0.5);
      EXPECT_NE(lfo.Equalizer, nullptr) << "the detector a follower needs is made";
    } else {
      EXPECT_EQ(lfo.Mode, kLFOShape);
      EXPECT_DOUBLE_EQ(Value(lfo.Follower.Attack), 0.01) << "reset to its own default";
    }
    EXPECT_EQ(lfo.Follower.Maximize, 0) << int(enabled);
    EXPECT_EQ(lfo.Follower.Project, 1) << "missing reads true, and a reset sets true";
  }
}

// Without audio input the detector keys are neither written nor read, and
// a load leaves the detector pages alone.
TEST(ZLFOStore, APluginWithoutInputNeitherWritesNorReadsTheDetectorKeys) {
  ZModulatorTestPlugin plugin({.inputs = false});
  plugin.OffersFeedbackChannels = true;
  ZLFO& lfo = plugin.Modulator(0);
  lfo.Mode = kLFOEnvelope;
  lfo.Envelope.Project = 0;
  ZDataNode node;
  Save(lfo, node);
  EXPECT_EQ(Keys(node), "Frequency Mode ParameterRangesEnabled <MIDIEnvelope> <AudioEnvelope> <Signal> <Sync>");
  EXPECT_EQ(Keys(*Child(node, "AudioEnvelope")), "Project <Meters2>") << "the page's time graph is stored in mode Envelope";

  // Detector keys in the document are not read.
  ZDataNode doc;
  SetText(doc, "Mode", "MIDI Envelope");
  doc.SetAttribute(ZHashedName("PitchModulation"), ZVariant(0.5));
  doc.ProvideSubItem(ZString("Envelope"))->SetAttribute(ZHashedName("FeedbackChannel"), ZVariant(int32_t{3}));
  ZDataNode* audio = doc.ProvideSubItem(ZString("AudioEnvelope"));
  SetText(*audio, "Threshold", "Audio");
  lfo.FeedbackChannel = 0;
  Load(lfo, doc);
  EXPECT_EQ(lfo.FeedbackChannel, 0);
  EXPECT_EQ(lfo.Envelope.TriggerSource, 0) << "MIDI notes, as defined without inputs";
  EXPECT_EQ(lfo.Equalizer, nullptr);
}

// Mode Pitch sets the feedback channel to 0 before its key; Normal and
// Random keep it when the plug-in offers no feedback.
TEST(ZLFOStore, ThePitchModeClearsTheFeedbackChannel) {
  struct Case {
    const char* mode;
    bool feedback;
    int32_t expected;
  };
  const Case cases[] = {{"Pitch", false, 0}, {"Pitch", true, 2}, {"Normal", false, 5}, {"Random", false, 5}};
  for (const Case& c : cases) {
    ZModulatorTestPlugin plugin;
    plugin.OffersFeedbackChannels = c.feedback;
    ZLFO& lfo = plugin.Modulator(0);
    lfo.FeedbackChannel = 5;
    ZDataNode node;
    SetText(node, "Mode", c.mode);
    node.ProvideSubItem(ZString("Envelope"))->SetAttribute(ZHashedName("FeedbackChannel"), ZVariant(int32_t{2}));
    Load(lfo, node);
    EXPECT_EQ(lfo.FeedbackChannel, c.expected) << c.mode << " " << c.feedback;
  }
}

// The custom shapes are stored only for a custom curve; a node without
// "Advanced" puts the detector back at its defaults.
TEST(ZLFOStore, TheDetectorsAdvancedSettingsAndCustomShapes) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  lfo.Mode = kLFOFollower;
  ZDataNode first;
  Save(lfo, first);
  ASSERT_NE(lfo.Equalizer, nullptr) << "a save in a detector mode makes the detector";
  ZEqualizer& eq = *lfo.Equalizer;

  struct Case {
    int32_t attack, release;
    const char* keys;
  };
  const Case cases[] = {
      {ZDynamicsSettings::kCustomLogarithmic, ZDynamicsSettings::kFast, "CustomAttackShape"},
      {ZDynamicsSettings::kExtreme, ZDynamicsSettings::kCustom, "CustomReleaseShape"},
      {ZDynamicsSettings::kExtreme, ZDynamicsSettings::kFast, ""},
  };
  for (const Case& c : cases) {
    eq.detectorSettings.AttackMode = c.attack;
    eq.detectorSettings.ReleaseMode = c.release;
    ZDataNode node;
    Save(lfo, node);
    ZDataNode* advanced = Child(*Child(node, "Envelope"), "Advanced");
    ASSERT_NE(advanced, nullptr);
    std::string shapes;
    for (const ZDataNode* n = advanced->SubItems().First(); n; n = n->Next())
      if (Narrow(n->Name()).rfind("Custom", 0) == 0) shapes += Narrow(n->Name());
    EXPECT_EQ(shapes, c.keys) << c.attack << " " << c.release;
  }

  // A drawn attack shape round trips under a custom mode; under "Extreme"
  // the stored shape is left unread.
  eq.detectorSettings.AttackMode = ZDynamicsSettings::kCustom;
  eq.engine.attackShape.AddPoint(ZEnvelopePoint(0.5, 2.0, 0.0));
  eq.engine.attackShape.SortPoints();
  const int32_t drawn = eq.engine.attackShape.Count();
  ZDataNode node;
  Save(lfo, node);
  eq.engine.ResetCustomShapes();
  ASSERT_NE(eq.engine.attackShape.Count(), drawn);
  const int32_t plain = eq.engine.attackShape.Count();
  ZDataNode* advanced = Child(*Child(node, "Envelope"), "Advanced");
  SetText(*advanced, "AttackMode", "Extreme");
  Load(lfo, node);
  EXPECT_EQ(eq.engine.attackShape.Count(), plain);
  ZDataNode again;
  eq.detectorSettings.AttackMode = ZDynamicsSettings::kCustom;
  eq.engine.attackShape.AddPoint(ZEnvelopePoint(0.5, 2.0, 0.0));
  eq.engine.attackShape.SortPoints();
  Save(lfo, again);
  eq.engine.ResetCustomShapes();
  Load(lfo, again);
  EXPECT_EQ(eq.engine.attackShape.Count(), drawn);
  EXPECT_EQ(eq.detectorSettings.AttackMode, ZDynamicsSettings::kCustom);

  // Without "Advanced": defaults everywhere.
  eq.detectorSettings.Attack = 0.2;
  eq.enabled = false;
  ZDataNode bare;
  SetText(bare, "Mode", "Envelope");
  Load(lfo, bare);
  EXPECT_EQ(eq.detectorSettings.AttackMode, ZDynamicsSettings::kFast);
  EXPECT_DOUBLE_EQ(eq.detectorSettings.Attack, ZDynamicsSettings().Attack);
  EXPECT_EQ(eq.engine.attackShape.Count(), plain);
  EXPECT_EQ(lfo.Equalizer.get(), &eq) << "the detector stays";
}

// Damaged numbers are held in range; a number that is not finite loads
// the storage default; an integer beyond what it indexes loads 0.
TEST(ZLFOStore, DamagedNumbersLoadAsTheSoundBehaviourSays) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double stored;
    double expected;
  };
  for (const Case& c : {Case{1e6, 100.0}, Case{-3.0, 0.001}, Case{nan, 0.1}, Case{2.5, 2.5}}) {
    ZModulatorTestPlugin plugin;
    ZLFO& lfo = plugin.Modulator(0);
    ZDataNode node;
    node.SetAttribute(ZHashedName("Frequency"), ZVariant(c.stored));
    Load(lfo, node);
    EXPECT_DOUBLE_EQ(Value(lfo.Frequency), c.expected) << c.stored;
    EXPECT_DOUBLE_EQ(lfo.Frequency.Processing(), c.expected) << c.stored;
  }
  struct IntCase {
    int32_t group, feedback, octaves, fft;
    int32_t group2, feedback2, octaves2, fft2;
  };
  for (const IntCase& c : {IntCase{9, -2, 40, 3, 0, 0, 0, 12}, IntCase{4, 7, -3, 9, 4, 7, -3, 9}}) {
    ZModulatorTestPlugin plugin;
    plugin.OffersFeedbackChannels = true;
    ZLFO& lfo = plugin.Modulator(0);
    ZDataNode node;
    SetText(node, "Mode", "Pitch");
    node.SetAttribute(ZHashedName("PhaseSyncGroup"), ZVariant(c.group));
    node.ProvideSubItem(ZString("Envelope"))->SetAttribute(ZHashedName("FeedbackChannel"), ZVariant(c.feedback));
    ZDataNode* pitch = node.ProvideSubItem(ZString("Pitch"));
    pitch->SetAttribute(ZHashedName("ShiftOctaves"), ZVariant(c.octaves));
    pitch->SetAttribute(ZHashedName("FFTSize"), ZVariant(c.fft));
    Load(lfo, node);
    EXPECT_EQ(lfo.PhaseSyncGroup, c.group2);
    EXPECT_EQ(lfo.FeedbackChannel, c.feedback2);
    EXPECT_EQ(lfo.Pitch.ShiftOctaves.Get(), c.octaves2);
    EXPECT_EQ(lfo.Pitch.FFTSize.Get(), c.fft2);
  }
}

// Every mode away from its defaults, as the plug-in stores its modulators
// ("LFOs" with one item per linked modulator): written to XML and ZBX
// files, read into a new plug-in (as a state and as a preset) and written
// again gives the same bytes.
void ConfigureAwayFromDefaults(ZModulatorTestPlugin& plugin) {
  const int32_t modes[] = {kLFOShape, kLFOFollower, kLFOEnvelope, kLFORandomizer, kLFOPitch};
  for (int32_t i = 0; i < 5; ++i) {
    ZLFO& lfo = plugin.Modulator(i);
    ZParameterLink& link = plugin.Link(lfo, i % 2 == 0 ? plugin.mix : plugin.depth);
    link.ParameterEnabled = true;
    link.ParameterName = ZString(i % 2 == 0 ? "Mix" : "Depth");
    lfo.Mode = modes[i];
    lfo.Frequency.Value().SetValue(0.25 + i);
    lfo.PhaseSyncGroup = i % 5;
    lfo.RestoreWhenDisabled = 1;
    lfo.Channel = 2;
    lfo.ArpReset = 1;
    lfo.FeedbackChannel = 1 + i;
    lfo.SideChain.ValueByte() = 1;
    lfo.Sync.Modify.Value().SetValue(0.4);
    lfo.PitchModulation.Value().SetValue(0.3);
    lfo.TransientMode = 2;
    lfo.Follower.Attack.Value().SetValue(0.2);
    lfo.Follower.FollowerMode = 1;
    lfo.Follower.BandPassMin.Value().SetValue(200.0);
    lfo.Envelope.ActionOn = 2;
    lfo.Envelope.MIDINoteMax = 90;
    lfo.Envelope.ThresholdOn.Value().SetValue(-30.0);
    lfo.Envelope.ADSR.StoredSettings.Sustain = 0.3;
    lfo.Envelope.ADSR.CustomShape = i == 2;
    lfo.Randomizer.Mode = 1;
    lfo.Randomizer.Speed.Value().SetValue(3.0);
    lfo.Randomizer.TrueRandom = 1;
    lfo.Pitch.ShiftSemitones.Value().StoreRawValue(5);
    lfo.Pitch.Threshold.Value().SetValue(0.4);
    lfo.Pitch.AutoTuneEnable = 1;
    if (modes[i] == kLFOFollower || modes[i] == kLFOEnvelope) {
      ZDataNode scratch;
      Save(lfo, scratch);  // makes the detector
      lfo.Equalizer->detectorSettings.AttackMode = ZDynamicsSettings::kCustomLogarithmic;
      lfo.Equalizer->detectorSettings.PeakHold = 0.05;
      lfo.Equalizer->maximumFrequency = 8000.0;
    }
  }
}

ZModulatorTestPlugin* MakeLayoutPlugin() {
  auto* plugin = new ZModulatorTestPlugin({.count = 5});
  plugin->SetBusCounts(2, plugin->OutputBuses());
  plugin->HasArpeggiator = true;
  plugin->OffersFeedbackChannels = true;
  return plugin;
}

TEST(ZLFOStore, APluginStateRoundTripsByteForByteThroughXmlAndZbxFiles) {
  testsupport::TempFolder folder;
  for (const bool xml : {true, false}) {
    std::unique_ptr<ZModulatorTestPlugin> source(MakeLayoutPlugin());
    ConfigureAwayFromDefaults(*source);
    ZDataNode doc(ZString("State"));
    source->Store({ZStoreContext::kSaving, &doc});
    ZDataNode* list = Child(doc, "LFOs");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Keys(*list), "<LFO0> <LFO1> <LFO2> <LFO3> <LFO4>");
    const std::string path = folder.Path(xml ? "state.xml" : "state.zbx");
    xml ? doc.SaveXmlToFile(Wide(path), false) : doc.SaveToFile(Wide(path), false);

    std::unique_ptr<ZModulatorTestPlugin> target(MakeLayoutPlugin());
    ZDataNode loaded;
    loaded.LoadFromFile(Wide(path));
    target->Store({0, &loaded});
    for (int32_t i = 0; i < 5; ++i) {
      ZLFO& a = source->Modulator(i);
      ZLFO& b = target->Modulator(i);
      EXPECT_EQ(b.Mode, a.Mode) << i;
      EXPECT_DOUBLE_EQ(Value(b.Frequency), Value(a.Frequency)) << i;
      EXPECT_EQ(b.PhaseSyncGroup, a.PhaseSyncGroup) << i;
      EXPECT_EQ(b.LinkCount(), 1) << i;
      EXPECT_EQ(b.Equalizer != nullptr, a.Mode == kLFOFollower || a.Mode == kLFOEnvelope) << i;
    }
    EXPECT_EQ(target->Modulator(1).Equalizer->detectorSettings.AttackMode, ZDynamicsSettings::kCustomLogarithmic);
    EXPECT_DOUBLE_EQ(target->Modulator(2).Equalizer->maximumFrequency, 8000.0);
    EXPECT_EQ(target->Modulator(3).Randomizer.Mode, 1);
    EXPECT_EQ(target->Modulator(4).Pitch.ShiftSemitones.Get(), 5);
    EXPECT_TRUE(target->Modulator(2).Envelope.ADSR.CustomShape);

    ZDataNode second(ZString("State"));
    target->Store({ZStoreContext::kSaving, &second});
    const std::string path2 = folder.Path(xml ? "again.xml" : "again.zbx");
    xml ? second.SaveXmlToFile(Wide(path2), false) : second.SaveToFile(Wide(path2), false);
    EXPECT_EQ(FileBytes(path2), FileBytes(path)) << (xml ? "XML" : "ZBX");

    // The same file loaded as a preset (the preset mark on its root).
    std::unique_ptr<ZModulatorTestPlugin> preset(MakeLayoutPlugin());
    ZDataNode marked;
    marked.LoadFromFile(Wide(path));
    marked.SetFlags(static_cast<uint8_t>(marked.Flags() | 1));
    ASSERT_TRUE(marked.IsPresetDocument());
    preset->Store({0, &marked});
    ZDataNode third(ZString("State"));
    preset->Store({ZStoreContext::kSaving, &third});
    const std::string path3 = folder.Path(xml ? "preset.xml" : "preset.zbx");
    xml ? third.SaveXmlToFile(Wide(path3), false) : third.SaveToFile(Wide(path3), false);
    EXPECT_EQ(FileBytes(path3), FileBytes(path)) << (xml ? "XML" : "ZBX") << " preset";
  }
}

// A shape of the wrong form stops the load inside the plug-in's store: the
// modulator being read keeps what it read before, later ones theirs.
TEST(ZLFOStore, ADamagedSignalStopsTheModulatorListWhereItBreaks) {
  std::unique_ptr<ZModulatorTestPlugin> source(MakeLayoutPlugin());
  ConfigureAwayFromDefaults(*source);
  ZDataNode doc(ZString("State"));
  source->Store({ZStoreContext::kSaving, &doc});
  ZDataNode* first = Child(*Child(doc, "LFOs"), "LFO1");
  ZDataNode* signal = Child(*first, "Signal");
  const std::vector<uint8_t> junk(32764, 7);
  signal->ProvideSubItem(ZString("CustomSample"))->Value().SetBuffer(junk.data(), int64_t(junk.size()), false);

  // The settings layer raises its own message for it.
  {
    ZModulatorTestPlugin probe;
    ZDataNode copy;
    copy.ProvideSubItem(ZString("Signal"))
        ->ProvideSubItem(ZString("CustomSample"))
        ->Value()
        .SetBuffer(junk.data(), int64_t(junk.size()), false);
    try {
      Load(probe.Modulator(0), copy);
      ADD_FAILURE() << "no refusal";
    } catch (const ZException& e) {
      EXPECT_EQ(Narrow(e.Message()), "Value doesn't have correct format.");
    }
  }

  std::unique_ptr<ZModulatorTestPlugin> target(MakeLayoutPlugin());
  target->Modulator(3).Frequency.Value().SetValue(7.0);
  target->Store({0, &doc});
  EXPECT_EQ(target->Modulator(0).Mode, kLFOShape);
  EXPECT_DOUBLE_EQ(Value(target->Modulator(0).Frequency), 0.25);
  EXPECT_EQ(target->Modulator(1).Mode, kLFOFollower) << "read up to the failure";
  EXPECT_DOUBLE_EQ(Value(target->Modulator(1).Frequency), 1.25);
  EXPECT_DOUBLE_EQ(Value(target->Modulator(3).Frequency), 7.0) << "not read";
}

// The range parameters are made while wanted and dropped once a check
// finds none of them controlled.
TEST(ZLFOStore, OptionalRangeParametersFollowTheLoadedWish) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  ZDataNode node;
  node.ProvideSubItem(ZString("Parameter"));
  Load(lfo, node);
  ASSERT_TRUE(lfo.ParameterRangesEnabled);
  EXPECT_TRUE(lfo.CreateOptionalParameters());
  ASSERT_NE(lfo.RangeParameters, nullptr);
  EXPECT_EQ(Narrow(lfo.RangeParameters->At(7, 2).GetName(false)), "Parameter 8 Range");
  EXPECT_FALSE(lfo.CheckOptionalParametersInUse()) << "the shape block is not in use";
  EXPECT_FALSE(lfo.ParameterRangesEnabled) << "no range parameter is controlled";
  EXPECT_TRUE(lfo.CreateOptionalParameters());
  EXPECT_EQ(lfo.RangeParameters, nullptr);
}

// The helper's storage default is the parameter's own default at the time
// of the call.
TEST(ZLFOStore, StoreParameterOwnDefaultUsesTheParametersDefault) {
  ZModulatorTestPlugin plugin;
  ZPercentParameter& p = plugin.Modulator(0).Envelope.ThresholdOn;
  ZDataNode node;
  StoreParameterOwnDefault({ZStoreContext::kSaving, &node}, ZHashedName("T"), p);
  EXPECT_FALSE(Has(node, "T"));
  p.Value().SetValue(-20.0);
  StoreParameterOwnDefault({ZStoreContext::kSaving, &node}, ZHashedName("T"), p);
  EXPECT_EQ(Text(node, "T"), Narrow(ZVariant(-20.0).GetString()));
  ZDataNode empty;
  StoreParameterOwnDefault({0, &empty}, ZHashedName("T"), p);
  EXPECT_DOUBLE_EQ(Value(p), -40.0);
}


// The page's time graph belongs to the editor: without one, the "Meters2"
// node loaded is written back byte for byte, in both document forms.
TEST(ZLFOStore, AMetersNodeLoadedBeforeTheEditorIsWrittenBackIdentical) {
  struct Case {
    int32_t mode;
    const char* page;
  };
  for (const Case& c : {Case{kLFOFollower, "Envelope"}, Case{kLFOEnvelope, "AudioEnvelope"}}) {
    ZModulatorTestPlugin plugin;
    ZLFO& lfo = plugin.Modulator(0);
    lfo.Mode = c.mode;
    ZDataNode doc;
    Save(lfo, doc);
    ZDataNode* meters = Child(*Child(doc, c.page), "Meters2");
    ASSERT_NE(meters, nullptr) << c.page;
    SetText(*meters, "SecondsPerPixel", "0.02");
    meters->ProvideSubItem(ZString("OutM"))->SetAttribute(ZHashedName("DisplayMaximum"), ZVariant(1));
    Load(lfo, doc);
    ZDataNode again;
    Save(lfo, again);
    ZDataNode* written = Child(*Child(again, c.page), "Meters2");
    ASSERT_NE(written, nullptr);
    for (bool binary : {false, true}) {
      ZBlockStream a, b;
      if (binary) {
        meters->SaveZbx(a, false);
        written->SaveZbx(b, false);
      } else {
        meters->SaveXml(a, false);
        written->SaveXml(b, false);
      }
      ASSERT_GT(a.GetSize(), 0);
      std::string bytesA(static_cast<size_t>(a.GetSize()), '\0'), bytesB(static_cast<size_t>(b.GetSize()), '\0');
      a.Seek(0, 0);
      b.Seek(0, 0);
      a.Read(bytesA.data(), a.GetSize());
      b.Read(bytesB.data(), b.GetSize());
      EXPECT_EQ(bytesA, bytesB) << c.page << " " << binary;
    }
  }
}

}  // namespace ZLFOStoreTest

namespace ZLFOStoreTest {

// A graph that reads what it is given: the seconds per pixel of a load.
class ReadingGraph : public ZTimeGraph {
 public:
  bool NeedsFeed(const ZTimeGraphSource&) const override { return false; }
  bool NeedsProcessing(const ZTimeGraphCurve&) const override { return false; }
  bool IsEnabled() const override { return true; }
  void Store(const ZStoreContext& context) override {
    const ZHashedName key("SecondsPerPixel");
    if (context.IsSaving()) {
      context.node->SetAttribute(key, ZVariant(seconds));
    } else {
      ++loads;
      seconds = context.node->HasAttribute(key) ? context.node->GetAttribute().GetDouble() : 0.005;
    }
  }
  double seconds = 0.0;
  int loads = 0;
};

// The editor's graph made after a load gets the held node; the page then
// stores through the graph, and a graph made later gets nothing again.
TEST(ZLFOStore, AHeldMetersNodeGoesToTheGraphTheEditorMakes) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  lfo.Mode = kLFOFollower;
  ZDataNode doc;
  Save(lfo, doc);
  SetText(*Child(*Child(doc, "Envelope"), "Meters2"), "SecondsPerPixel", "0.02");
  Load(lfo, doc);
  ReadingGraph graph;
  AttachMetersGraph(lfo.Follower.Meters, &graph);
  EXPECT_EQ(lfo.Follower.Meters.Graph, &graph);
  EXPECT_EQ(graph.loads, 1);
  EXPECT_DOUBLE_EQ(graph.seconds, 0.02);
  EXPECT_FALSE(lfo.Follower.Meters.Held.held);
  graph.seconds = 0.03;
  ZDataNode again;
  Save(lfo, again);
  EXPECT_EQ(Text(*Child(*Child(again, "Envelope"), "Meters2"), "SecondsPerPixel"), Narrow(ZVariant(0.03).GetString()));
  AttachMetersGraph(lfo.Follower.Meters, nullptr);
  ReadingGraph later;
  AttachMetersGraph(lfo.Follower.Meters, &later);
  EXPECT_EQ(later.loads, 0);
  AttachMetersGraph(lfo.Follower.Meters, nullptr);
}

}  // namespace ZLFOStoreTest
