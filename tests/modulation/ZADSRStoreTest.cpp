// The envelope generator's stored form: which keys a save writes, how a
// load reads names, ranges and missing keys, the drawn shapes' keys, round
// trips through XML and ZBX files and through its own presets, and a load
// that the tremolo shape's settings refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "modulation/ZADSR.h"
#include "modulation/ZADSRStageQuantiser.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "presets/ZPresetManager.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZNodeKeys.h"

namespace ZADSRStoreTest {

using testsupport::FileBytes;
using testsupport::Narrow;
using testsupport::Wide;

// The same Store call runs both ways: kSaving in the context makes it write into the node, and the
// 0 that Load passes makes it read from it.
void Save(ZADSR& a, ZDataNode& node) { a.Store({ZStoreContext::kSaving, &node}); }
// The message of a refused load, or "".
std::string Load(ZADSR& a, ZDataNode& node) {
  try {
    a.Store({0, &node});
  } catch (const ZException& e) {
    // A refusal becomes a string the tests can compare. An exception of another type is not caught
    // here and fails the calling test.
    return Narrow(e.Message());
  }
  return "";
}


// A generator with its rate, as a modulator's set-up leaves it.
struct Generator {
  // The rate must be set before Rebuild, which turns stage times in seconds into sample positions:
  // an attack of 0.01 s becomes 480 samples at 48 kHz.
  Generator() {
    adsr.SampleRate = 48000.0;
    adsr.Rebuild();
  }
  ZADSR adsr;
};

// Every setting away from its default; the drawn shapes with a point more.
void ChangeEverything(ZADSR& a, bool drawn) {
  ZADSREnvelopeSettings& s = a.StoredSettings;
  // Filled by position, so the list depends on the order of the struct's members. The tests below
  // rely on the first value, Delay 0.01, and on the seventh, Sustain 0.6.
  s = {0.01, 0.2, 0.03, 0.15, 0.4, 0.05, 0.6, 0.3, 0.8, 0.25, 0.5, -0.3, 0.2, 0.9};
  // The flag alone follows the argument. Both shapes get their extra point either way, so a
  // generator in stage form also holds shapes that differ from the default.
  a.CustomShape = drawn;
  a.ImmediateRelease = false;
  a.TremoloInDecayStage = a.TremoloInReleaseStage = a.TremoloRandomPhase = a.TremoloBySustain = true;
  a.TempoSync = 16;
  a.ADSRTempoSync = kStageSyncTriplets8;
  a.EnvelopeAttack.AddPoint(ZEnvelopePoint(0.75, 0.7, 0.0));
  // AddPoint is followed by a sort because the new point at x = 0.75 belongs between the default
  // ones at 0.5 and 1.0. The attack then has 4 points, a count the refused-load test checks.
  a.EnvelopeAttack.SortPoints();
  a.EnvelopeAttack.Changed();
  a.EnvelopeRelease.AddPoint(ZEnvelopePoint(0.3, 0.2, 0.0));
  a.EnvelopeRelease.SortPoints();
  a.EnvelopeRelease.Changed();
  a.TremoloGenerator->Settings.Shape = 3.0;
  a.TremoloGenerator->SaveAsHostState();
  a.TremoloGenerator->RenderTable();
  a.CommitStagedSettings();
  // Room is grown before the rebuild, since Rebuild fails when the curve does not fit the room it
  // has.
  a.GrowEnvelopeRoom();
  ASSERT_TRUE(a.Rebuild());
}

// The prototype's curve at many positions over the whole envelope.
std::vector<double> CurveSamples(ZADSR& a) {
  // Takes 401 samples with both ends included: i = 0 reads position 0 and i = 400 reads ReleaseEnd
  // itself. The spacing scales with the generator's own ReleaseEnd.
  std::vector<double> v;
  const double end = a.Prototype.ReleaseEnd;
  for (int32_t i = 0; i <= 400; ++i) v.push_back(a.Prototype.Curve.Evaluate(end * i / 400.0));
  return v;
}

TEST(ZADSRStore, ASaveWritesOnlyWhatDiffersFromANewGenerator) {
  struct Row {
    const char* name;
    void (*edit)(ZADSR&);
    // Compared as a whole vector, so the order counts too: attribute names come first, then child
    // nodes in angle brackets.
    std::vector<std::string> keys;
  };
  // Each row expects the TremoloShape child, even the one for an untouched generator. The other
  // keys appear when a setting has left its default.
  const Row rows[] = {
      {"defaults", [](ZADSR&) {}, {"<TremoloShape>"}},
      {"immediate release off", [](ZADSR& a) { a.ImmediateRelease = false; }, {"ImmediateRelease", "<TremoloShape>"}},
      {"drawn shapes: no stage keys",
       [](ZADSR& a) {
         // Delay and Sustain are changed here and still expected to write no key, because with
         // CustomShape on the two shapes are stored in place of the stages. Both shapes are
         // written although their points are the default ones.
         a.CustomShape = true;
         a.StoredSettings.Delay = 0.3;
         a.StoredSettings.Sustain = 0.2;
       },
       {"CustomShape", "<EnvelopeAttack>", "<EnvelopeRelease>", "<TremoloShape>"}},
      {"stages, tremolo and names",
       [](ZADSR& a) {
         a.StoredSettings.Delay = 0.1;
         a.StoredSettings.Tremolo = 0.2;
         a.TempoSync = 16;
         a.ADSRTempoSync = kStageSyncTriplets8;
       },
       {"Delay", "Tremolo", "TempoSync", "ADSRTempoSync", "<TremoloShape>"}},
  };
  for (const Row& row : rows) {
    // A new generator for each row keeps edits from leaking into the next. The edits are not
    // committed before the save, so the keys must come from the stored settings.
    Generator g;
    row.edit(g.adsr);
    ZDataNode node;
    Save(g.adsr, node);
    EXPECT_EQ(testsupport::NodeKeys(node), row.keys) << row.name;
  }
  Generator g;
  g.adsr.TempoSync = 16;
  g.adsr.ADSRTempoSync = kStageSyncTriplets8;
  g.adsr.ImmediateRelease = false;
  ZDataNode node;
  Save(g.adsr, node);
  // The sync settings are indices in memory but are saved by name: 16 is written as "1/4 T".
  EXPECT_EQ(Narrow(node.GetAttributeText(ZHashedName("TempoSync"), ZString())), "1/4 T");
  EXPECT_EQ(Narrow(node.GetAttributeText(ZHashedName("ADSRTempoSync"), ZString())), "Straight & Triplets (8)");
  // This check also selects the attribute: the GetAttribute call below takes no name and reads the
  // one found here, so the two lines must stay together.
  ASSERT_TRUE(node.HasAttribute(ZHashedName("ImmediateRelease")));
  EXPECT_FALSE(node.GetAttribute().GetBool());
}

TEST(ZADSRStore, ALoadReadsNamesWithoutCaseAndHoldsNumbersInTheirRanges) {
  struct Row {
    const char* key;
    ZVariant value;
    double (*read)(const ZADSR&);
    double expected;
  };
  // Widening the index to double lets one expected column serve both the sync indices and the
  // numeric settings.
  const auto tempoSync = [](const ZADSR& a) { return double(a.TempoSync); };
  const auto stageSync = [](const ZADSR& a) { return double(a.ADSRTempoSync); };
  // An unknown or empty sync name loads index 0. Finite numbers outside the range go to its nearer
  // end: -5 becomes 0, 99 becomes 10. NaN and infinity load the default instead, 0.01 for Attack
  // and 0 for Tremolo.
  const Row rows[] = {
      {"TempoSync", ZVariant("1/4 T"), tempoSync, 16},
      {"TempoSync", ZVariant("1/4 t"), tempoSync, 16},
      {"TempoSync", ZVariant("1/5"), tempoSync, 0},
      {"TempoSync", ZVariant(""), tempoSync, 0},
      {"ADSRTempoSync", ZVariant("Straight & Triplets (8)"), stageSync, 3},
      {"ADSRTempoSync", ZVariant("straight"), stageSync, 1},
      {"Attack", ZVariant(-5.0), [](const ZADSR& a) { return a.StoredSettings.Attack; }, 0.0},
      {"Attack", ZVariant(std::nan("")), [](const ZADSR& a) { return a.StoredSettings.Attack; }, 0.01},
      {"Release", ZVariant(99.0), [](const ZADSR& a) { return a.StoredSettings.Release; }, 10.0},
      {"Sustain", ZVariant(3.0), [](const ZADSR& a) { return a.EffectiveSettings.Sustain; }, 1.0},
      {"AttackShape", ZVariant(-4.0), [](const ZADSR& a) { return a.StoredSettings.AttackShape; }, -1.0},
      {"TremoloRate", ZVariant(9.0), [](const ZADSR& a) { return a.StoredSettings.TremoloRate; }, 2.0},
      {"Tremolo", ZVariant(std::numeric_limits<double>::infinity()), [](const ZADSR& a) { return a.StoredSettings.Tremolo; }, 0.0},
      // A missing key loads the default, whatever the generator held.
      {"Unrelated", ZVariant(1.0), [](const ZADSR& a) { return a.StoredSettings.Decay; }, 0.01},
  };
  for (const Row& row : rows) {
    Generator g;
    // Starting from changed settings shows that a bad value is replaced and not just ignored:
    // TempoSync holds 16 here, and the row with "1/5" must bring it to 0.
    ChangeEverything(g.adsr, false);
    ZDataNode node;
    node.SetAttribute(ZHashedName(row.key), row.value);
    ASSERT_EQ(Load(g.adsr, node), "") << row.key;
    EXPECT_EQ(row.read(g.adsr), row.expected) << row.key << " " << Narrow(row.value.GetString());
    for (double b : {g.adsr.Prototype.DelayEnd, g.adsr.Prototype.ReleaseEnd}) EXPECT_TRUE(std::isfinite(b));
    // The test does not rebuild after the load, so Store has to finish that itself and leave no
    // rebuild waiting.
    EXPECT_FALSE(g.adsr.RebuildPending.load()) << row.key;
  }
}

TEST(ZADSRStore, DrawnShapesKeepTheStageSettingsAndAStageNodeResetsTheShapes) {
  // A drawn-shape node leaves the stage settings as they were.
  Generator g;
  ChangeEverything(g.adsr, false);
  ZDataNode drawn;
  // CustomShape is the node's single key, so every other setting that is read from it takes the
  // path for a missing key.
  drawn.SetAttribute(ZHashedName("CustomShape"), ZVariant(int8_t{1}));
  ASSERT_EQ(Load(g.adsr, drawn), "");
  EXPECT_TRUE(g.adsr.CustomShape);
  EXPECT_EQ(g.adsr.StoredSettings.Delay, 0.01);
  EXPECT_EQ(g.adsr.StoredSettings.Sustain, 0.6);
  EXPECT_EQ(g.adsr.StoredSettings.Tremolo, 0.0);  // not a stage key: its default
  // The kept Delay of 0.01 s takes no part in a drawn envelope. Counted in, it would put the end
  // of the attack at 960 samples and not at 480.
  EXPECT_NEAR(g.adsr.Prototype.AttackEnd, 0.01 * 48000.0, 1e-6);  // "Attack" missing: its default

  // A stage node resets both drawn shapes.
  Generator h;
  ChangeEverything(h.adsr, true);
  ZDataNode stages;
  // An empty node counts as a stage node, because a missing CustomShape loads as false.
  ASSERT_EQ(Load(h.adsr, stages), "");
  EXPECT_FALSE(h.adsr.CustomShape);
  ZADSR fresh;
  // The counts are fatal checks since the loops below index both shapes by the fresh generator's
  // count. Without the reset the attack would still have 4 points against 3.
  ASSERT_EQ(h.adsr.EnvelopeAttack.Count(), fresh.EnvelopeAttack.Count());
  ASSERT_EQ(h.adsr.EnvelopeRelease.Count(), fresh.EnvelopeRelease.Count());
  for (int32_t i = 0; i < fresh.EnvelopeAttack.Count(); ++i) {
    EXPECT_EQ(h.adsr.EnvelopeAttack.Point(i).x, fresh.EnvelopeAttack.Point(i).x);
    EXPECT_EQ(h.adsr.EnvelopeAttack.Point(i).y, fresh.EnvelopeAttack.Point(i).y);
  }
  for (int32_t i = 0; i < fresh.EnvelopeRelease.Count(); ++i) {
    EXPECT_EQ(h.adsr.EnvelopeRelease.Point(i).x, fresh.EnvelopeRelease.Point(i).x);
    EXPECT_EQ(h.adsr.EnvelopeRelease.Point(i).y, fresh.EnvelopeRelease.Point(i).y);
  }
}

TEST(ZADSRStore, EverySettingRoundTripsThroughXmlAndZbxFiles) {
  testsupport::TempFolder folder;
  for (bool drawn : {false, true}) {
    for (bool xml : {true, false}) {
      SCOPED_TRACE(std::string(drawn ? "drawn " : "stages ") + (xml ? "xml" : "zbx"));
      Generator first;
      ChangeEverything(first.adsr, drawn);
      // The drawn form stores no stage key, Sustain among them, so a depth
      // scaled by the sustain would load at the new generator's sustain.
      if (drawn) first.adsr.TremoloBySustain = false;
      // Needed because TremoloBySustain may have changed after ChangeEverything built the
      // prototype. Without it the depth compared below would still be the one scaled by the
      // sustain.
      ASSERT_TRUE(first.adsr.Rebuild());
      ZDataNode doc(ZString("State"));
      Save(first.adsr, *doc.AppendSubItem(ZString("MIDIEnvelope")));
      const std::string path = folder.Path(xml ? "a.xml" : "a.zbx");
      if (xml)
        doc.SaveXmlToFile(Wide(path), false);
      else
        doc.SaveToFile(Wide(path), false);

      Generator second;
      ZDataNode read;
      read.LoadFromFile(Wide(path));
      ASSERT_EQ(Load(second.adsr, *read.GetRequiredSubItem(ZString("MIDIEnvelope"))), "");
      // Exact equality of doubles: the file formats must keep every bit that the curve depends on.
      // The second generator is compared straight after its load, with no rebuild by the test.
      EXPECT_EQ(CurveSamples(second.adsr), CurveSamples(first.adsr));
      EXPECT_EQ(second.adsr.Prototype.TremoloStep, first.adsr.Prototype.TremoloStep);
      EXPECT_EQ(second.adsr.Prototype.TremoloDepth, first.adsr.Prototype.TremoloDepth);
      EXPECT_EQ(0, std::memcmp(second.adsr.TremoloShape().Table(), first.adsr.TremoloShape().Table(),
                               sizeof(float) * ZSignalGenerator::kTableSize));

      ZDataNode again(ZString("State"));
      // Saving the loaded generator again catches a stored setting that came back wrong but has no
      // effect on the curve, as the two files must match byte for byte.
      Save(second.adsr, *again.AppendSubItem(ZString("MIDIEnvelope")));
      const std::string path2 = folder.Path(xml ? "b.xml" : "b.zbx");
      if (xml)
        again.SaveXmlToFile(Wide(path2), false);
      else
        again.SaveToFile(Wide(path2), false);
      EXPECT_EQ(FileBytes(path), FileBytes(path2));
    }
  }
}

struct ChangeListener : ZEventReceiver {
  // The handler can stay empty because the test looks at how many events wait and not at their
  // delivery.
  void OnChange(ZADSRPayload*) {}
};

TEST(ZADSRStore, APresetLoadsIntoASecondGeneratorAndTheParametersHearOfIt) {
  Generator first;
  ChangeEverything(first.adsr, true);
  ZDataNode preset(ZString("preset"));
  ASSERT_TRUE(first.adsr.SaveToPreset(preset));
  EXPECT_FALSE(first.adsr.SaveToPreset(preset, false));  // the dialog answers no without a GUI

  Generator second;
  ChangeListener listener;
  // The listener is added before the load so that the event the load raises has someone to wait
  // for.
  second.adsr.ChangeEvent(1).AddListener(&listener, &ChangeListener::OnChange);
  second.adsr.LoadFromPreset(preset);
  EXPECT_EQ(CurveSamples(second.adsr), CurveSamples(first.adsr));
  EXPECT_EQ(second.adsr.ChangeEvent(1).PendingCount(), 1);
  second.adsr.LoadFromPreset(preset);
  EXPECT_EQ(second.adsr.ChangeEvent(1).PendingCount(), 1);  // at most one waits
  second.adsr.ChangeEvent(1).ClearPending();
}

// The adopted manager keeps "ZADSR" presets for this generator, and the
// current preset's identity is stored after the settings.
TEST(ZADSRStore, TheAdoptedManagerKeepsZadsrPresetsAndItsReferenceIsStored) {
  Generator g;
  auto manager = std::make_unique<ZPresetManager>();
  // The plain pointer is taken before the move, which leaves the unique_ptr empty. The generator
  // owns the manager from then on, so m is valid as long as g lives.
  ZPresetManager* m = manager.get();
  g.adsr.AdoptPresetManager(std::move(manager));
  EXPECT_EQ(Narrow(m->SetName()), "ZADSR");
  // The cast gives the address of the generator's ZPresetOwner base, which need not equal the
  // address of the whole object.
  EXPECT_EQ(m->Owner(), static_cast<ZPresetOwner*>(&g.adsr));
  ZDataNode plain;
  Save(g.adsr, plain);
  EXPECT_EQ(testsupport::NodeKeys(plain), std::vector<std::string>{"<TremoloShape>"});

  // The path comes back after the load with the part behind the tilde as the preset's name, "Slow
  // swell".
  m->CurrentPreset().Path = ZString("Pads~Slow swell");
  ZDataNode node;
  Save(g.adsr, node);
  EXPECT_EQ(testsupport::NodeKeys(node), (std::vector<std::string>{"CurrentPresetID", "<TremoloShape>"}));
  // Cleared so that the name checked below can come from the node alone and not from what the
  // manager still held.
  m->CurrentPreset().Clear();
  ASSERT_EQ(Load(g.adsr, node), "");
  EXPECT_EQ(Narrow(m->CurrentPreset().Name), "Slow swell");
}

TEST(ZADSRStore, ALoadThatTheTremoloShapeRefusesChangesNothing) {
  Generator g;
  ChangeEverything(g.adsr, false);
  const ZADSREnvelopeSettings before = g.adsr.StoredSettings;
  const std::vector<double> curve = CurveSamples(g.adsr);
  ZDataNode node;
  // Both attributes are valid by themselves. They show that a refusal by the child node also holds
  // back settings that could have been read: Attack must not become 1.0, nor CustomShape true.
  node.SetAttribute(ZHashedName("Attack"), ZVariant(1.0));
  node.SetAttribute(ZHashedName("CustomShape"), ZVariant(int8_t{1}));
  ZDataNode* shape = node.ProvideSubItem(ZString("TremoloShape"));
  const std::vector<uint8_t> junk(32764, 7);
  shape->ProvideSubItem(ZString("CustomSample"))->Value().SetBuffer(junk.data(), int64_t(junk.size()), false);
  EXPECT_EQ(Load(g.adsr, node), "Value doesn't have correct format.");
  // Compares bytes, so a change in any one of the stage settings shows without naming them one by
  // one.
  EXPECT_EQ(0, std::memcmp(&g.adsr.StoredSettings, &before, sizeof before));
  EXPECT_FALSE(g.adsr.CustomShape);
  EXPECT_FALSE(g.adsr.ImmediateRelease);
  EXPECT_EQ(g.adsr.TempoSync, 16);
  // The 3 default points and the one from ChangeEverything. A load that reset the shapes before it
  // failed would leave 3.
  EXPECT_EQ(g.adsr.EnvelopeAttack.Count(), 4);
  EXPECT_EQ(CurveSamples(g.adsr), curve);
}

}  // namespace ZADSRStoreTest
