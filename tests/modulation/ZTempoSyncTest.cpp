// The tempo sync block driven by a small owner as a modulator drives it:
// rates and phases from a host transport, the panel it defines, and its
// settings through real XML and binary documents on disk.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ZStringSet.h"
#include "modulation/ZTempoSync.h"
#include "plugin/ZParameterHost.h"
#include "settings/ZSettingsNode.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZAllocationCounter.h"

namespace ZTempoSyncTest {

// The owner plug-in as far as a sync block reaches it: the parameter list.
class Owner : public ZParameterHost {
 public:
  // Keeps the order of registration, which the panel test compares index by index.
  void AddToParameterList(ZParameterBase* parameter) override { parameters.push_back(parameter); }
  void MarkStateChanged() override {}
  // The returned text belongs to the names set, so the owner has to outlive whatever keeps the
  // pointer.
  const char* InternParameterName(const ZString& fullName) override { return names.Add(fullName); }
  ZHostParameterEntry* AppendHostParameter(ZParameter*, const char*) override { return nullptr; }

  std::vector<ZParameterBase*> parameters;
  ZStringSet names;
};

// A modulator's block: Phase from the constructor, Count added before Init.
struct Modulator {
  // Options must be set before Init, which decides from them which parameters are registered with
  // the owner.
  explicit Modulator(uint8_t options = ZTempoSync::kPhaseOption | ZTempoSync::kCountOption) {
    sync.Options = options;
    sync.Init(&owner);
  }
  // Declared before sync, so it is destroyed after it; the block was given a pointer to this
  // owner.
  Owner owner;
  ZTempoSync sync;
};

// The text must match an entry letter for letter, spaces included. With 15 entries from "128" at 0
// to "1 / 128" at 14, "1" is index 7. The callers do not check for -1.
int32_t LengthIndex(const char* text) {
  for (int32_t i = 0; i < ZTempoSync::kLengthCount; ++i) {
    if (std::string(ZTempoSync::LengthItems()[i]) == text) return i;
  }
  return -1;
}

// The position counts quarter notes from the start, and a negative one stands for an unknown
// position in the tests below.
ZTransportInfo Playing(double bpm, double beats) {
  ZTransportInfo t;
  t.Tempo = bpm;
  t.PPQPosition = beats;
  t.TransportFlags = ZTransportInfo::kPlaying;
  return t;
}

TEST(ZTempoSync, PeriodFollowsLengthTypeCountAndTempo) {
  struct Row {
    const char* length;
    int32_t type;
    int32_t count;
    double bpm;
    double periodSeconds;
  };
  const Row rows[] = {
      {"1 / 4", 0, 1, 120.0, 0.5},     // a quarter note at 120 bpm
      {"1 / 4", 1, 1, 160.0, 0.25},    // triplets: 2/3 of 375 ms
      {"1 / 4", 2, 1, 160.0, 0.28125}, // dotted: 3/4 of 375 ms
      {"1 / 4", 3, 1, 160.0, 0.3},     // tuplets: 4/5 of 375 ms
      {"1 / 4", 0, 3, 120.0, 1.5},     // one cycle per three beats
      {"1", 0, 1, 60.0, 4.0},          // a whole note is four beats
      {"128", 0, 1, 120.0, 256.0},
      {"1 / 128", 0, 64, 120.0, 1.0},
  };
  for (const Row& r : rows) {
    Modulator m;
    m.sync.Length.Value().StoreRaw(LengthIndex(r.length));
    m.sync.Type.Value().StoreRaw(r.type);
    m.sync.Count.Value().StoreRawValue(r.count);
    m.sync.SyncSwitch.SetNormalized(1.0);
    const double sampleRate = 48000.0;
    // Has to follow the edits above, since it turns the settings into the rate that Rate()
    // reports.
    const double rate = m.sync.UpdateRate();
    // A value no result here can take, so an output that was left alone can be recognized.
    double phase = -7.0;
    double increment = -7.0;
    ZTransportInfo stopped;
    stopped.Tempo = r.bpm;
    m.sync.GetPhaseAndIncrement(stopped, phase, increment, sampleRate);
    // Increment times sample rate is cycles per second, so multiplying by the period must give 1.
    // Dotted quarters at 160 bpm have the rate 4 * 4/3 = 5.333, thus 160 * 5.333 / 240 = 3.556
    // cycles per second, and 3.556 * 0.28125 = 1.
    EXPECT_NEAR(increment * sampleRate * r.periodSeconds, 1.0, 1e-12) << r.length << " type " << r.type;
    EXPECT_DOUBLE_EQ(m.sync.Rate(), rate);
    EXPECT_EQ(phase, -7.0) << "a stopped transport keeps the phase";
  }
}

TEST(ZTempoSync, QuarterNoteAt120BpmAnd48kHzAdvancesOneIn24000) {
  // A new block has the length "1 / 4", so only the switch needs setting: one cycle lasts half a
  // second, or 24000 samples.
  Modulator m;
  m.sync.SyncSwitch.SetNormalized(1.0);
  m.sync.UpdateRate();
  double phase = 0.0;
  double increment = 0.0;
  m.sync.GetPhaseAndIncrement(Playing(120.0, 0.0), phase, increment, 48000.0);
  EXPECT_DOUBLE_EQ(increment, 1.0 / 24000.0);
}

// The increment needs sync on, a tempo and a sample rate. The phase needs these and also a running
// transport with a known position. Whatever cannot be computed must keep the caller's value.
TEST(ZTempoSync, WritesOnlyWhatTheTransportGives) {
  struct Row {
    const char* what;
    bool on;
    double bpm;
    double beats;
    bool playing;
    double sampleRate;
    bool writesIncrement;
    bool writesPhase;
  };
  const Row rows[] = {
      {"playing at a known position", true, 120.0, 8.0, true, 48000.0, true, true},
      {"stopped", true, 120.0, 8.0, false, 48000.0, true, false},
      {"no position", true, 120.0, -1.0, true, 48000.0, true, false},
      {"no tempo", true, -1.0, 8.0, true, 48000.0, false, false},
      {"sync off", false, 120.0, 8.0, true, 48000.0, false, false},
      {"no sample rate", true, 120.0, 8.0, true, 0.0, false, false},
  };
  for (const Row& r : rows) {
    Modulator m;
    // Replaces the starting "1 / 4" with a whole note, so the rate is 1 and a cycle is four beats.
    m.sync.Length.Value().StoreRaw(LengthIndex("1"));
    m.sync.SyncSwitch.SetNormalized(r.on ? 1.0 : 0.0);
    m.sync.UpdateRate();
    ZTransportInfo t = Playing(r.bpm, r.beats);
    if (!r.playing) t.TransportFlags = 0;
    double phase = -7.0;
    double increment = -7.0;
    m.sync.GetPhaseAndIncrement(t, phase, increment, r.sampleRate);
    EXPECT_EQ(increment != -7.0, r.writesIncrement) << r.what;
    EXPECT_EQ(phase != -7.0, r.writesPhase) << r.what;
    // Beat 8 of a whole-note cycle with the default phase 0.25: 8 / 4 + 0.25.
    if (r.writesPhase) {
      // The phase is not wrapped into 0..1: the two whole cycles stay in the result.
      EXPECT_DOUBLE_EQ(phase, 2.25) << r.what;
    }
    if (r.writesIncrement) {
      // A whole note at 120 bpm lasts 240 / 120 = 2 seconds, so the increment is 1 / 96000.
      EXPECT_DOUBLE_EQ(increment, 120.0 / (48000.0 * 240.0)) << r.what;
    }
  }
}

TEST(ZTempoSync, ModifyStretchesTheRateAndThePhaseOptionCanBeOff) {
  Modulator m(ZTempoSync::kModifyOption);
  // Without the phase option the offset is 0, not the 0.25 that a block with the option starts
  // from.
  EXPECT_DOUBLE_EQ(m.sync.GetPhaseOffset(), 0.0);
  // The squared curve: n = 0.5 gives 0.5 + 0.25 = 0.75.
  m.sync.Modify.SetProcessingNormalized(0.5);
  // The 4.0 is the rate of the starting length "1 / 4", and Modify divides it, giving 5.333. Sync
  // is still off here, so the rate is computed regardless of the switch.
  EXPECT_DOUBLE_EQ(m.sync.UpdateRate(), 4.0 / 0.75);
}

// The ids must come in a fixed order: switch, length and type first, then phase, modify and count
// as far as the options include them. The block's name is appended to each id, so several blocks
// can share one owner.
TEST(ZTempoSync, DefinesItsPanelByTheOptions) {
  struct Row {
    uint8_t options;
    const char* name;
    std::vector<std::u16string> ids;
  };
  const Row rows[] = {
      {ZTempoSync::kPhaseOption | ZTempoSync::kCountOption, "",
       {u"sync", u"synclength__", u"synctype", u"syncphase", u"synccount"}},
      {0, "2", {u"sync2", u"synclength__2", u"synctype2"}},
      {ZTempoSync::kPhaseOption | ZTempoSync::kCountOption | ZTempoSync::kModifyOption, "B",
       {u"syncB", u"synclength__B", u"synctypeB", u"syncphaseB", u"syncmodifyB", u"synccountB"}},
  };
  for (const Row& r : rows) {
    Owner owner;
    ZTempoSync sync;
    // Options and Name both have to be in place before Init, because the number of parameters and
    // their ids depend on them.
    sync.Options = r.options;
    sync.Name = ZString(r.name);
    sync.Init(&owner);
    ASSERT_EQ(owner.parameters.size(), r.ids.size()) << r.name;
    for (size_t i = 0; i < r.ids.size(); ++i) {
      EXPECT_EQ(ZString(owner.parameters[i]->Id()).ToU16(), r.ids[i]) << r.name << " " << i;
    }
    EXPECT_EQ(sync.SyncSwitch.GetName(false).ToU16(),
              r.name[0] ? u"Synchronization " + ZString(r.name).ToU16() : std::u16string(u"Synchronization"));
    EXPECT_FALSE(sync.IsOn());
  }
  Modulator m;
  // This is where a new block starts; loading a node without a Length key gives "1" instead. The
  // two defaults differ, and the storing tests depend on it.
  EXPECT_EQ(m.sync.Length.GetValueText().ToU16(), u"1 / 4");
  EXPECT_EQ(m.sync.Length.GetValueCount(), 15);
  EXPECT_EQ(m.sync.Type.GetValueText().ToU16(), u"Straight");
  EXPECT_EQ(m.sync.Count.Get(), 1);
  EXPECT_DOUBLE_EQ(m.sync.Phase.Processing(), 0.25);
  EXPECT_EQ(ZString(m.sync.SyncSwitch.ShortName()).ToU16(), u"Sync");
}

// Saves the block into a document file of the given form and loads the file
// into a fresh block of the same options.
class StoreThroughFiles : public testing::TestWithParam<bool> {
 protected:
  void Save(ZTempoSync& sync, ZDataNode& node) {
    // Store serves both directions, and the kSaving flag picks writing. Load passes 0 to read.
    const ZStoreContext context{ZStoreContext::kSaving, &node};
    sync.Store(context);
  }
  void Load(ZDataNode& node, ZTempoSync& sync) {
    const ZString path = zplatform::FromUtf8(folder.Path(GetParam() ? "sync.xml" : "sync.zbx"));
    if (GetParam()) {
      node.SaveXmlToFile(path, false);
    } else {
      node.SaveToFile(path, false);
    }
    ZDataNode read;
    // Gets only the path, so the reader has to recognize by itself which of the two forms it was
    // given.
    read.LoadFromFile(path);
    const ZStoreContext context{0, &read};
    sync.Store(context);
  }
  testsupport::TempFolder folder;
};

TEST_P(StoreThroughFiles, DefaultsWriteNoKeyAndAnEmptyNodeLoadsThem) {
  Modulator saved;
  // The length that is left out of the file is "1", not the "1 / 4" of a new block, so it has to
  // be set for the key to be absent.
  saved.sync.Length.Value().StoreRaw(LengthIndex("1"));
  ZDataNode node(ZString("Modulator"));
  Save(saved.sync, node);
  for (const char* key : {"Enabled", "Length", "Type", "Phase", "Count", "Modify"}) {
    EXPECT_FALSE(node.HasAttribute(ZHashedName(key))) << key;
  }
  // A block away from every default reads the empty node as the defaults.
  Modulator loaded;
  loaded.sync.Length.Value().StoreRaw(2);
  loaded.sync.Type.Value().StoreRaw(3);
  loaded.sync.Count.Value().StoreRawValue(9);
  loaded.sync.Phase.SetNormalized(0.75);
  loaded.sync.SyncSwitch.SetNormalized(1.0);
  ZDataNode empty(ZString("Modulator"));
  // A missing key must reset its setting rather than leave it, or the values set above would
  // survive the load.
  Load(empty, loaded.sync);
  EXPECT_EQ(loaded.sync.Length.GetValueText().ToU16(), u"1");
  EXPECT_EQ(loaded.sync.Type.Get(), 0);
  EXPECT_DOUBLE_EQ(loaded.sync.Phase.Part().Value(), 0.25);
  // The stored value and the one used for processing are checked separately, since a load has to
  // update both.
  EXPECT_DOUBLE_EQ(loaded.sync.Phase.Processing(), 0.25);
  EXPECT_EQ(loaded.sync.Count.Get(), 1);
  EXPECT_FALSE(loaded.sync.IsOn());
  EXPECT_DOUBLE_EQ(loaded.sync.Rate(), 1.0);
}

TEST_P(StoreThroughFiles, ChangedSettingsComeBack) {
  Modulator saved(ZTempoSync::kPhaseOption | ZTempoSync::kCountOption | ZTempoSync::kModifyOption);
  saved.sync.SyncSwitch.SetNormalized(1.0);
  saved.sync.Length.Value().StoreRaw(LengthIndex("1 / 16"));
  saved.sync.Type.Value().StoreRaw(2);
  saved.sync.Count.Value().StoreRawValue(5);
  saved.sync.Phase.SetNormalized(0.5);
  saved.sync.Modify.SetNormalized(0.5);
  ZDataNode node(ZString("Modulator"));
  Save(saved.sync, node);
  // Takes the same options, so the loaded block has a parameter for each stored key.
  Modulator loaded(saved.sync.Options);
  Load(node, loaded.sync);
  EXPECT_TRUE(loaded.sync.IsOn());
  EXPECT_EQ(loaded.sync.Length.GetValueText().ToU16(), u"1 / 16");
  EXPECT_EQ(loaded.sync.Type.GetValueText().ToU16(), u"Dotted");
  EXPECT_EQ(loaded.sync.Count.Get(), 5);
  EXPECT_DOUBLE_EQ(loaded.sync.Phase.Processing(), 0.5);
  // The stored setting comes back through the squared curve: normalized 0.5 gives 0.75.
  EXPECT_DOUBLE_EQ(loaded.sync.Modify.Processing(), 0.75);
  // Sixteenths, dotted, over five counts and stretched by 0.75: 16 * 1.3333 / 5 / 0.75 = 5.689.
  // UpdateRate is not called here, so loading itself must refresh the rate.
  EXPECT_DOUBLE_EQ(loaded.sync.Rate(), 16.0 * (4.0 / 3.0) / 5.0 / 0.75);
}

TEST_P(StoreThroughFiles, OutOfRangeNumbersLoadClamped) {
  struct Row {
    const char* key;
    int32_t stored;
    int32_t length;
    int32_t type;
    int32_t count;
  };
  // Each row stores one key, and the other settings load as defaults: length index 7 ("1"), type 0
  // and count 1.
  const Row rows[] = {
      {"Length", 100, 14, 0, 1},        // past "1 / 128"
      {"Length", -50, 0, 0, 1},         // below "128"
      {"Length", INT32_MAX, 14, 0, 1},  // no overflow on the offset
      {"Type", 9, 7, 3, 1},
      {"Type", -1, 7, 0, 1},
      {"Count", 0, 7, 0, 1},            // a rate of 1 / 0 otherwise
      {"Count", -3, 7, 0, 1},
      {"Count", 1000, 7, 0, 64},
  };
  for (const Row& r : rows) {
    ZDataNode node(ZString("Modulator"));
    node.SetAttribute(ZHashedName(r.key), ZVariant(r.stored));
    Modulator m;
    Load(node, m.sync);
    EXPECT_EQ(m.sync.Length.Get(), r.length) << r.key << " " << r.stored;
    EXPECT_EQ(m.sync.Type.Get(), r.type) << r.key << " " << r.stored;
    EXPECT_EQ(m.sync.Count.Get(), r.count) << r.key << " " << r.stored;
    EXPECT_TRUE(std::isfinite(m.sync.Rate()) && m.sync.Rate() > 0.0) << r.key << " " << r.stored;
  }
}

// The flag selects the file form in Load, true for XML and false for binary, and the names given
// here tell the two runs apart in the test output.
INSTANTIATE_TEST_SUITE_P(Forms, StoreThroughFiles, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Xml" : "Zbx"; });

TEST(ZTempoSync, BlockUpdateAllocatesNothing) {
  Modulator m(ZTempoSync::kPhaseOption | ZTempoSync::kCountOption | ZTempoSync::kModifyOption);
  m.sync.SyncSwitch.SetNormalized(1.0);
  // Playing at a known position, so with sync on each call computes both the increment and the
  // phase.
  const ZTransportInfo t = Playing(133.0, 17.5);
  double phase = 0.0;
  double increment = 0.0;
  // Opened only after the block is built, because registering its parameters grows the owner's
  // list and allocates.
  ZAllocationScope scope;
  for (int i = 0; i < 64; ++i) {
    m.sync.UpdateRate();
    m.sync.GetPhaseAndIncrement(t, phase, increment, 44100.0);
  }
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace ZTempoSyncTest
