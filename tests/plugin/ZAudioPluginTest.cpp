/*
 * Follows a plug-in from construction through Initialize, adoption by a parent and Setup to Clear
 * and destruction, checking what exists after each stage. Counts, limits and flags are set between
 * construction and Initialize, because Initialize reads them to build the parameter table and the
 * sub-objects. Parameter changes take effect through a global event queue, so tests run that queue
 * before they look at the result. The sub-object factory, the log of sub-object events and the
 * ambisonics flag are shared by the whole program, and tests that use them clear or restore them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ZPluginTestSupport.h"
#include "dsp/ZOversamplerEngine.h"
#include "gui/ZPluginEditorWindow.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/ZParameterRegistration.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZParameterProvider.h"
#include "plugin/ZPluginConfiguration.h"
#include "plugin/ZSyncBase.h"
#include "plugin/ZUpdateSuspendGuard.h"

namespace audio_plugin_test {

namespace {

// What the sub-object factory made and the order in which things went.
std::vector<std::string>& Log() {
  // Built at the first call and kept until the program ends, so entries from an earlier test
  // remain until ZFactoryScope clears them.
  static std::vector<std::string> log;
  return log;
}

// The kind is used directly as an index without a check, so it must lie between 0 and 5, and the
// texts must stay in the order of the factory's kinds.
const char* KindName(int32_t kind) {
  static const char* const names[] = {"multi", "modulator", "midi", "note", "arp", "lock"};
  return names[kind];
}

// One class plays the six kinds of sub-object, and `kind` decides which abilities it shows. Only a
// modulator offers a MIDI part and a parameter provider; the others answer null, so the plug-in
// must not register them as receivers or look for rows in them.
class ZLoggedObject : public ZPluginSubObject, public ZMIDIProcessorBase, public ZParameterProvider {
 public:
  ZLoggedObject(int32_t kind, int32_t index, int32_t variant) : kind(kind), index(index), variant(variant) {
    // The parameter is defined without an owner and enters a plug-in's table later through
    // RegisterParametersInto. Its name carries the index, so modulator 0 appears there as "Rate 0
    // (Modulators)".
    if (kind == ZPluginSubObjectFactory::kModulator) parameter.Define(nullptr, ("Rate " + std::to_string(index)).c_str());
  }
  ~ZLoggedObject() override { Log().push_back(std::string("delete ") + KindName(kind)); }
  ZMIDIProcessorBase* MIDIPart() override { return kind == ZPluginSubObjectFactory::kModulator ? this : nullptr; }
  ZParameterProvider* ParameterProvider() override {
    return kind == ZPluginSubObjectFactory::kModulator ? this : nullptr;
  }
  void RegisterParametersInto(ZAudioPluginBase& plugin) override {
    RegisterParameter(plugin, parameter, ZString("Modulators"));
  }
  void Reset() override { Log().push_back(std::string("reset ") + KindName(kind)); }

  int32_t kind, index, variant;
  ZTestParameter parameter;
};

class ZLoggingFactory : public ZPluginSubObjectFactory {
 public:
  ZPluginSubObject* Create(Kind kind, ZAudioPlugin&, int32_t index, int32_t variant) override {
    ++made[kind];
    return new ZLoggedObject(kind, index, variant);
  }
  int32_t made[6] = {};
};

// Installs the logging factory for the lifetime of one test. It has to be declared before the
// plug-ins: locals are destroyed in reverse order, so the factory then outlives them and their
// deletions can still be read from the log.
class ZFactoryScope {
 public:
  ZFactoryScope() {
    Log().clear();
    ZAudioPlugin::SetSubObjectFactory(&factory);
  }
  ~ZFactoryScope() { ZAudioPlugin::SetSubObjectFactory(nullptr); }
  ZLoggingFactory factory;
};

ZPluginCreationRecord Record(const char* name) { return ZPluginCreationRecord{nullptr, ZOwnedText(name), ZString()}; }

// A small plug-in with two bands of one gain each.
class ZBandPlugin : public ZAudioPlugin {
 public:
  // Initialize is left to the test, which can first set counts and limits that would come too late
  // afterwards.
  explicit ZBandPlugin(const char* name = "Bands") : ZAudioPlugin(Record(name)) {}
  // The order of definition decides grouping and rows. A band switch opens a group, and the gain
  // defined after it takes the group's name, as in "Gain (Band 1)". The base class is called last,
  // so its four built-in parameters follow the two gains.
  void DefineParameters() override {
    band1.Init(this, ZString("Band 1"), ZString("band1"), ZString(), false);
    band1.SetGuiFlags(static_cast<uint8_t>(band1.GuiFlags() | ZParameter::kGuiStartsGroup));
    gain1.Define(this, "Gain");
    band2.Init(this, ZString("Band 2"), ZString("band2"), ZString(), false);
    band2.SetGuiFlags(static_cast<uint8_t>(band2.GuiFlags() | ZParameter::kGuiStartsGroup));
    gain2.Define(this, "Gain");
    ZAudioPlugin::DefineParameters();
  }
  void CollectParameters() override {
    ++collects;
    ZAudioPlugin::CollectParameters();
  }
  void SetupAndReportLatency() override {
    ++latencySetups;
    ZAudioPlugin::SetupAndReportLatency();
  }
  // A fixed tick keeps anything that depends on time the same from run to run.
  uint32_t CurrentTick() const override { return 5000; }
  // Defined further down, because ZFixedOversampler is not yet a known type at this point.
  std::unique_ptr<ZOversamplerEngine> CreateOversampler() override;

  ZByteSwitchParameter band1;
  ZTestParameter gain1;
  ZByteSwitchParameter band2;
  ZTestParameter gain2;
  int32_t collects = 0;
  int32_t latencySetups = 0;
  int32_t oversamplersMade = 0;
};

// Its latency is 7 at any factor, so a test can tell an engine in use from one that is kept but
// idle. A `configured` of 0 means that Configure was not called.
class ZFixedOversampler : public ZOversamplerEngine {
 public:
  bool Configure(double, int32_t factor, bool hq) override {
    configured = factor;
    highQuality = hq;
    return true;
  }
  int32_t GetLatency() const override { return 7; }
  int32_t GetTail() const override { return 0; }
  void SetChannelCount(int32_t n, int32_t) override { channels = n; }
  int32_t configured = 0;
  bool highQuality = false;
  int32_t channels = 0;
};

std::unique_ptr<ZOversamplerEngine> ZBandPlugin::CreateOversampler() {
  ++oversamplersMade;
  return std::make_unique<ZFixedOversampler>();
}

// These values hold straight after construction, before Initialize. The lists have 15 items, so
// item i sits at i / 14 on the normalised scale and 1.0 is the last one, 1024x. The host rate of 0
// keeps a set-up from running until a host supplies a real one.
TEST(ZAudioPlugin, ConstructionDefaultsAndBuiltInParameters) {
  ZBandPlugin plugin;
  EXPECT_EQ(plugin.OversamplingNormal.GetValueText().ToU16(), u"1x");
  EXPECT_EQ(plugin.OversamplingOffline.GetValueText().ToU16(), u"1x");
  EXPECT_EQ(plugin.OversamplingNormal.GetValueCount(), 15);
  EXPECT_EQ(plugin.OversamplingNormal.GetNormalizedText(1.0).ToU16(), u"1024x");
  EXPECT_TRUE(plugin.HQOversampling.IsOn());
  EXPECT_FALSE(plugin.Bypass.IsOn());
  // The four built-in parameters have no id, are not stored as ordinary parameters and have no
  // owner yet; code that walks parameters has to allow for both the empty id and the null owner.
  for (ZParameter* p : std::vector<ZParameter*>{&plugin.OversamplingNormal, &plugin.OversamplingOffline,
                                                &plugin.HQOversampling, &plugin.Bypass}) {
    EXPECT_TRUE(p->Id().IsEmpty());
    EXPECT_FALSE(p->IsStored());
    EXPECT_EQ(p->Owner(), nullptr);
  }
  EXPECT_FALSE(plugin.OversamplingNormal.HasHostFlag(ZParameterBase::kHostVisible));
  EXPECT_FALSE(plugin.HQOversampling.HasHostFlag(ZParameterBase::kHostVisible));
  EXPECT_TRUE(plugin.Bypass.HasHostFlag(ZParameterBase::kHostVisible));
  EXPECT_FALSE(plugin.Bypass.HasHostFlag(0x80));

  EXPECT_EQ(plugin.MinChannels, 1);
  EXPECT_EQ(plugin.MaxChannels, 8);
  EXPECT_EQ(plugin.ChannelCount, 2);
  EXPECT_EQ(plugin.ProcessingChannels(), 2);
  EXPECT_EQ(plugin.Settings.ChannelMode, 0);
  EXPECT_EQ(plugin.HostSampleRate, 0.0);
  EXPECT_FALSE(plugin.Offline);
  EXPECT_TRUE(plugin.Asleep);
  EXPECT_TRUE(plugin.MaySleep);
  EXPECT_FALSE(plugin.Rare.MaySleepAsChild);
  EXPECT_EQ(plugin.OversamplingFactor, 1);
  EXPECT_EQ(plugin.ConfiguredMaxBlockSize, 1024);
  EXPECT_EQ(plugin.EffectiveMaxBlockSize, 1024);
  EXPECT_EQ(plugin.MaxSubBlockLength, 1024);
  EXPECT_EQ(plugin.FineSubBlockLength, 256);
  EXPECT_EQ(plugin.PassThroughGain, 1.0f);
  EXPECT_EQ(plugin.ParentPlugin, nullptr);
  EXPECT_EQ(plugin.Oversampler, nullptr);
  EXPECT_EQ(plugin.ReportedLatency, 0);
  EXPECT_EQ(plugin.LatencyRecheckCountdown.load(), -1);
  EXPECT_EQ(plugin.Settings.AGC, 0);
  EXPECT_EQ(plugin.Settings.Limiter, 0);
  EXPECT_EQ(plugin.Settings.AuditionDifference, 0);
  EXPECT_EQ(plugin.Settings.SmartBypass, 1);
  EXPECT_EQ(plugin.Settings.RandomizerCompensation, 1);
  EXPECT_EQ(plugin.Settings.Parallelization, 1);
  EXPECT_EQ(plugin.Settings.EnableLatencyReporting, 1);
  EXPECT_EQ(plugin.Settings.DisableOnSilence, 1);
  EXPECT_TRUE(ZPluginConfiguration::FlagsRead());
  ASSERT_NE(plugin.SharedState, nullptr);
  EXPECT_EQ(plugin.SharedState->maxLFOBlockSize, 32);
  EXPECT_EQ(plugin.SharedState->maxLFOBlockSizeOffline, 2048);
  EXPECT_FALSE(plugin.SharedState->HasScratchChannels());
  EXPECT_FALSE(plugin.Initialised);
}

// Rows the host may see come first in the table and the hidden ones follow, so a row number below
// GetHostParameterCount is a host parameter. Bypass carries the host flag and yet stands among the
// hidden rows.
TEST(ZAudioPlugin, InitialisedPluginShowsItsBandsAndHidesTheBuiltIns) {
  ZBandPlugin plugin;
  ZRecordingHost host;
  plugin.SetHostConnection(&host);
  plugin.Initialize();
  EXPECT_TRUE(plugin.Initialised);
  EXPECT_TRUE(plugin.IsRoot);
  EXPECT_TRUE(plugin.ModulationCapable);
  EXPECT_EQ(plugin.GetHostParameterCount(), 2);
  EXPECT_EQ(plugin.GetParameterName(0, false).ToU16(), u"Gain (Band 1)");
  EXPECT_EQ(plugin.GetParameterName(1, false).ToU16(), u"Gain (Band 2)");
  std::vector<std::u16string> hidden;
  for (int32_t r = plugin.GetHostParameterCount(); r < plugin.TableSize(); ++r)
    hidden.push_back(plugin.GetParameterName(r, true).ToU16());
  // Sorting makes the comparison independent of the order in which the hidden rows happen to
  // stand.
  std::sort(hidden.begin(), hidden.end());
  EXPECT_EQ(hidden, (std::vector<std::u16string>{u"Bypass", u"HQ oversampling", u"Oversampling (normal)",
                                                 u"Oversampling (offline)"}));
  EXPECT_FALSE(plugin.StoredNamesDigest().IsEmpty());
  EXPECT_EQ(plugin.FindRowOfParameter(&plugin.band1), -1);  // section switches stay out
}

TEST(ZAudioPlugin, OfflineOversamplingRerunsTheSetUpOnlyWhileRenderingOffline) {
  ZBandPlugin plugin;
  plugin.HostSampleRate = 44100.0;
  plugin.Initialize();
  // Item 3, or 4x, is chosen while the plug-in is not offline. The change reaches its handler when
  // the queue runs, but no set-up follows and the factor stays at 1.
  plugin.OversamplingOffline.SetNormalized(3.0 / 14.0);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(plugin.latencySetups, 0);
  EXPECT_EQ(plugin.GetOversamplingFactor(), 1);

  plugin.Offline = true;
  // Item 1 is 2x, so the rate becomes 88200 Hz and the ramp 88200 * 0.02 = 1764 samples. Setting
  // Offline by itself did not start a set-up; the change of the list did.
  plugin.OversamplingOffline.SetNormalized(1.0 / 14.0);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(plugin.latencySetups, 1);
  EXPECT_EQ(plugin.OversamplingFactor, 2);
  EXPECT_DOUBLE_EQ(plugin.ProcessingRate(), 88200.0);
  EXPECT_EQ(plugin.EditRampLength(), 1764);

  // The normal list and the high-quality switch follow the normal road.
  plugin.OversamplingNormal.SetNormalized(7.0 / 14.0);
  plugin.HQOversampling.SetNormalized(0.0);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(plugin.latencySetups, 1);
  plugin.Offline = false;
  plugin.OversamplingNormal.SetNormalized(1.0 / 14.0);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(plugin.latencySetups, 2);
  EXPECT_EQ(plugin.OversamplingFactor, 2);
}

// The factor is worked out from the lists on demand, without a set-up. Offline takes the larger
// choice: normal item 9 (32x) beats offline item 1 (2x), while item 14 beats item 2. When not
// offline, the normal list stands alone, so 8 and 14 give 16x.
TEST(ZAudioPlugin, OversamplingFactorsFromTheListItems) {
  struct Case {
    int32_t normal, offline;
    bool isOffline;
    int32_t factor;
  };
  const Case cases[] = {{0, 0, false, 1}, {7, 0, false, 8},  {8, 14, false, 16},
                        {2, 14, true, 1024}, {9, 1, true, 32}, {14, 14, true, 1024}};
  for (const Case& c : cases) {
    ZBandPlugin plugin;
    plugin.OversamplingNormal.SetNormalized(c.normal / 14.0);
    plugin.OversamplingOffline.SetNormalized(c.offline / 14.0);
    plugin.Offline = c.isOffline;
    EXPECT_EQ(plugin.GetOversamplingFactor(), c.factor) << c.normal << " " << c.offline;
  }
  ZGlobalPendingEvents().ExecuteAll();
}

// A registration event would normally rebuild the table. Inside a guard it merely leaves the work
// outstanding, and the end of the inner guard does not release it. The outer end rebuilds once,
// giving the two gains and the four built-ins, six rows in all.
TEST(ZAudioPlugin, NestedSuspendGuardsRebuildOnceAtTheOutermostEnd) {
  ZBandPlugin plugin;
  plugin.Initialize();
  const int32_t collects = plugin.collects;
  {
    ZUpdateSuspendGuard outer(&plugin);
    plugin.ClearParameters();
    {
      ZUpdateSuspendGuard inner(&plugin);
      ZPluginEventPayload payload{nullptr, &plugin, nullptr, nullptr};
      plugin.OnParametersRegistered.ExecuteImmediately(&payload);
    }
    EXPECT_EQ(plugin.collects, collects);
    EXPECT_EQ(plugin.TableSize(), 0);
    EXPECT_TRUE(plugin.UpdatesSuspended());
  }
  EXPECT_FALSE(plugin.UpdatesSuspended());
  EXPECT_EQ(plugin.collects, collects + 1);
  EXPECT_EQ(plugin.TableSize(), 6);
  // A null plug-in is accepted, so callers need not test the pointer before making a guard.
  ZUpdateSuspendGuard nothing(nullptr);
}

// The suffix joins the name after a space but the id without one: "2" gives "Synchronization 2"
// and "sync2". An empty suffix leaves no trailing space. The short name is "Sync" in each case.
TEST(ZAudioPlugin, SyncSwitchNamesFollowTheSuffix) {
  class Sync : public ZSyncBase {
   public:
    void ApplySync() override {}
    void ResetSync() override {}
  };
  struct Case {
    const char* suffix;
    const char16_t* name;
    const char16_t* id;
  };
  for (const Case& c : {Case{"", u"Synchronization", u"sync"}, Case{"2", u"Synchronization 2", u"sync2"},
                        Case{"Rate", u"Synchronization Rate", u"syncRate"}}) {
    ZTestPluginBase owner;
    Sync sync;
    EXPECT_EQ(sync.SyncValue, -1.0);
    // The texts are put together in DefineSyncParameter, so the suffix has to be in place before
    // that call.
    sync.Suffix = ZString(c.suffix);
    sync.DefineSyncParameter(&owner);
    EXPECT_EQ(sync.SyncSwitch.GetName(false).ToU16(), c.name);
    EXPECT_EQ(ZString(sync.SyncSwitch.Id()).ToU16(), c.id);
    EXPECT_EQ(sync.SyncSwitch.GetName(true).ToU16(), u"Sync");
    EXPECT_EQ(sync.SyncSwitch.Colour(), 0xFF4F6C7Fu);
    EXPECT_FALSE(sync.SyncSwitch.IsOn());
    EXPECT_EQ(ZString(sync.SyncSwitch.HelpText()).ToU16(),
              u"<name>Synchronization panel</name> contains parameters for the to-host synchronization.");
    EXPECT_EQ(owner.OwnParameters().size(), 1u);
  }
}

TEST(ZAudioPlugin, SubObjectsFromTheConfiguredCounts) {
  struct Case {
    int32_t multi;
    bool many, veryMany;
  };
  // 15 and 16 stand on either side of the limit from which a plug-in counts as having many
  // multi-parameters. At 32 both flags are set, so the second one adds to the first and does not
  // replace it.
  for (const Case& c : {Case{0, false, false}, Case{15, false, false}, Case{16, true, false}, Case{32, true, true}}) {
    ZFactoryScope scope;
    ZBandPlugin plugin;
    plugin.MultiParameterCount = c.multi;
    plugin.ModulatorCount = 3;
    // Modulators from this index on are requested with another variant. With three modulators,
    // indices 0 and 1 get variant 0 and index 2 gets 90000.
    plugin.ModulatorVariantFrom = 2;
    plugin.MIDIControllerCount = 5;
    plugin.ArpeggiatorEnabled = true;
    plugin.Initialize();
    EXPECT_EQ(static_cast<int32_t>(plugin.MultiParameterList.size()), c.multi);
    EXPECT_EQ(plugin.ManyMultiParameters, c.many) << c.multi;
    EXPECT_EQ(plugin.VeryManyMultiParameters, c.veryMany) << c.multi;
    EXPECT_TRUE(plugin.Rare.MultiParametersCreated);
    ASSERT_EQ(plugin.ModulatorList.size(), 3u);
    EXPECT_EQ(static_cast<ZLoggedObject*>(plugin.ModulatorList[1].get())->variant, 0);
    EXPECT_EQ(static_cast<ZLoggedObject*>(plugin.ModulatorList[2].get())->variant, 90000);
    // The three receivers are the modulators, the only sub-objects here that return a MIDI part.
    // MIDIControllerCount sizes two lists at once, the MIDI and the note controllers.
    EXPECT_EQ(plugin.ReceiverCount(), 3);
    EXPECT_EQ(plugin.MIDIControllers.size(), 5u);
    EXPECT_EQ(plugin.NoteControllers.size(), 5u);
    EXPECT_TRUE(plugin.HasArpeggiator);
    EXPECT_NE(plugin.ParameterLockObject, nullptr);
    EXPECT_EQ(plugin.InputBuses(), 1);  // a root gets no side chain
    // The modulators' parameters are rows of the table, after the bands and
    // the four built-in parameters.
    EXPECT_EQ(plugin.GetParameterName(6, false).ToU16(), u"Rate 0 (Modulators)");
    EXPECT_EQ(plugin.Settings.Surround.ChannelCount(), 8);
    EXPECT_EQ(plugin.ChannelEnabledWork, std::vector<uint8_t>(8, 1));
  }
}

TEST(ZAudioPlugin, LightweightPluginHasNoRowsAndNoSubObjects) {
  ZFactoryScope scope;
  ZBandPlugin plugin;
  // Has to be set before Initialize, which then completes but skips the table, the sub-objects and
  // the modulation ability. Code that works with such a plug-in must expect ParameterLockObject to
  // be null even though a factory is installed.
  plugin.Lightweight = true;
  plugin.Initialize();
  EXPECT_EQ(plugin.TableSize(), 0);
  EXPECT_TRUE(plugin.MultiParameterList.empty());
  EXPECT_TRUE(plugin.MIDIControllers.empty());
  EXPECT_EQ(plugin.ParameterLockObject, nullptr);
  EXPECT_FALSE(plugin.ModulationCapable);
  EXPECT_TRUE(plugin.Initialised);
}

// Ambisonics raises the limit to 64 only for a plug-in that can do surround: a maximum of 8
// becomes 64, while 2 stays at 2. The number of surround channels follows the raised limit, not
// the one originally set.
TEST(ZAudioPlugin, ChannelLimitsAndAmbisonics) {
  struct Case {
    int32_t maxChannels;
    uint8_t ambisonics;
    int32_t result;
    bool surround;
  };
  // The flag is global, so its old value is put back at the end and later tests meet the setting
  // they expect.
  const uint8_t saved = zconfig::Ambisonics;
  for (const Case& c : {Case{8, 1, 64, true}, Case{8, 0, 8, true}, Case{2, 1, 2, false}, Case{1, 0, 1, false}}) {
    zconfig::Ambisonics = c.ambisonics;
    ZBandPlugin plugin;
    plugin.MaxChannels = c.maxChannels;
    plugin.Initialize();
    EXPECT_EQ(plugin.MaxChannels, c.result);
    EXPECT_EQ(plugin.SurroundCapable, c.surround);
    EXPECT_EQ(plugin.Settings.Surround.ChannelCount(), c.result);
  }
  zconfig::Ambisonics = saved;
}

// The first need creates the engine and later calls use the same one. Returning to 1x keeps the
// object but sets the latency to 0, because an idle engine adds no delay; reading the engine's own
// latency of 7 at that point would be wrong.
TEST(ZAudioPlugin, OversamplerIsMadeOnlyWhenNeededAndKept) {
  ZBandPlugin plugin;
  plugin.ChannelCount = 2;
  plugin.EnsureOversampler(true);
  EXPECT_EQ(plugin.Oversampler, nullptr);
  EXPECT_EQ(plugin.OversamplerLatency, 0);
  EXPECT_EQ(plugin.LastOversamplerFactor, 1);

  plugin.OversamplingFactor = 2;
  plugin.EnsureOversampler(true);
  ASSERT_NE(plugin.Oversampler, nullptr);
  auto* engine = static_cast<ZFixedOversampler*>(plugin.Oversampler.get());
  EXPECT_EQ(engine->configured, 2);
  EXPECT_TRUE(engine->highQuality);
  EXPECT_EQ(engine->channels, 2);
  EXPECT_EQ(plugin.OversamplerLatency, 7);
  EXPECT_EQ(plugin.LastOversamplerFactor, 2);

  plugin.OversamplingFactor = 1;
  plugin.EnsureOversampler(true);
  EXPECT_EQ(plugin.Oversampler.get(), engine);
  EXPECT_EQ(plugin.OversamplerLatency, 0);
  plugin.OversamplingFactor = 4;
  // With false, the call neither makes a second engine nor configures the existing one, which
  // still holds factor 2 although the plug-in now asks for 4.
  plugin.EnsureOversampler(false);
  EXPECT_EQ(plugin.oversamplersMade, 1);
  EXPECT_EQ(engine->configured, 2);
}

// The channel count sets an upper limit: 1024 below 8 channels, 512 from 8, 256 from 16 and 128
// from 32. A smaller configured size passes through, so 300 with 15 channels stays 300. Zero and
// negative sizes become 1, which keeps loops that advance by the block size moving.
TEST(ZAudioPlugin, MaximumBlockSizeShrinksWithManyChannels) {
  struct Case {
    int32_t configured, channels, effective;
  };
  const Case cases[] = {{1024, 2, 1024}, {1024, 7, 1024}, {1024, 8, 512}, {300, 15, 300}, {1024, 16, 256},
                        {1024, 31, 256}, {1024, 32, 128}, {0, 2, 1},      {-5, 64, 1}};
  for (const Case& c : cases) {
    ZBandPlugin plugin;
    plugin.ConfiguredMaxBlockSize = c.configured;
    plugin.ChannelCount = c.channels;
    plugin.UpdateMaxBlockSize();
    EXPECT_EQ(plugin.EffectiveMaxBlockSize, c.effective) << c.configured << " " << c.channels;
  }
}

// A payload that names a target puts the recheck off by a quarter of a second, 44100 / 4 = 11025
// samples, while the empty one makes it due at once with 0. The rate must be known first, since
// the delay is counted from it.
TEST(ZAudioPlugin, LatencyEventSetsTheRecheckCountdown) {
  ZBandPlugin plugin;
  plugin.HostSampleRate = 44100.0;
  int marker = 0;
  ZPluginEventPayload withTarget{nullptr, &plugin, nullptr, &marker};
  plugin.OnLatencyChanged.ExecuteImmediately(&withTarget);
  EXPECT_EQ(plugin.LatencyRecheckCountdown.load(), 11025);
  ZPluginEventPayload empty{nullptr, nullptr, nullptr, nullptr};
  plugin.OnLatencyChanged.ExecuteImmediately(&empty);
  EXPECT_EQ(plugin.LatencyRecheckCountdown.load(), 0);
}

class ZAdoptionFixture : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration: the factory scope first, then the parent,
  // then the children. Destruction runs backwards, so the children go before the parent they point
  // to, and the factory leaves last.
  ZAdoptionFixture() : parent("Host"), first("First"), second("Second"), third("Third") {}
  void SetUp() override {
    parent.Initialize();
    // Attaching initialises the child, so its modulator count must be set before that. The flag
    // true lets the latency events of `first` through to the parent; for `second` and `third` it
    // is false.
    first.ModulatorCount = 1;
    parent.AttachChild(first, true);
    parent.AttachChild(second, false);
    parent.AttachChild(third, false);
  }
  ZFactoryScope scope;
  ZBandPlugin parent;
  ZBandPlugin first;
  ZBandPlugin second;
  ZBandPlugin third;
};

// A child shares the parent's state record and processing lock, works in channel mode 11 and gets
// no MIDI or note controllers of its own. The parent takes each child as a MIDI receiver, in the
// order of attachment. Only `first` has a modulator, so `second` keeps a single input bus.
TEST_F(ZAdoptionFixture, AChildIsAdoptedAndInitialised) {
  EXPECT_EQ(first.ParentPlugin, &parent);
  EXPECT_EQ(first.SharedState, parent.SharedState);
  EXPECT_TRUE(first.IsChild);
  EXPECT_FALSE(first.IsRoot);
  EXPECT_TRUE(first.IsEmbedded());
  EXPECT_TRUE(first.Initialised);
  EXPECT_EQ(first.Settings.ChannelMode, 11);
  EXPECT_TRUE(first.MIDIControllers.empty());
  EXPECT_EQ(first.MIDIControllerCount, 0);
  EXPECT_TRUE(first.NoteControllers.empty());
  EXPECT_EQ(first.InputBuses(), 2);  // a modulated child gets a side chain
  EXPECT_TRUE(first.SideChainAdded);
  EXPECT_EQ(second.InputBuses(), 1);
  EXPECT_EQ(&first.ProcessingLock(), &parent.ProcessingLock());
  // An embedded child keeps registration order and has no names digest.
  EXPECT_EQ(first.GetParameterName(0, true).ToU16(), u"Band 1 - Gain");
  EXPECT_TRUE(first.GetParameterNamesDigest().IsEmpty());
  EXPECT_EQ(first.GetPathName().ToU16(), u"Host - First");
  ASSERT_EQ(parent.ReceiverCount(), 3);
  EXPECT_EQ(parent.Receiver(0), static_cast<ZMIDIProcessorBase*>(&first));
}

TEST_F(ZAdoptionFixture, AChildsTableEventsReachTheParent) {
  const int32_t collects = parent.collects;
  ZPluginEventPayload payload{nullptr, &second, nullptr, nullptr};
  // One child's cleared event empties its own table and the parent's too, so row numbers held for
  // either are void from here until the registered event rebuilds both.
  second.OnParametersCleared.ExecuteImmediately(&payload);
  EXPECT_EQ(parent.TableSize(), 0);
  EXPECT_EQ(second.TableSize(), 0);
  second.OnParametersRegistered.ExecuteImmediately(&payload);
  EXPECT_EQ(second.TableSize(), 6);
  EXPECT_EQ(parent.TableSize(), 6);
  EXPECT_EQ(parent.collects, collects + 1);

  int marker = 0;
  ZPluginEventPayload latency{nullptr, &first, nullptr, &marker};
  // The delay comes from the parent's rate, 48000 / 4 = 12000 samples.
  parent.HostSampleRate = 48000.0;
  first.OnLatencyChanged.ExecuteImmediately(&latency);
  EXPECT_EQ(parent.LatencyRecheckCountdown.load(), 12000);
  parent.LatencyRecheckCountdown = -1;
  // The payload is the one that was forwarded above, so it is the child whose event fires, not the
  // plug-in named in the payload, that decides whether the parent hears of it.
  second.OnLatencyChanged.ExecuteImmediately(&latency);
  EXPECT_EQ(parent.LatencyRecheckCountdown.load(), -1);  // not forwarded for this child

  parent.ConfiguredMaxBlockSize = 64;
  // The parent works out its limit again: 64 is below the 1024 allowed for two channels and is
  // taken as it stands.
  third.OnMaxBlockSizeRequest.ExecuteImmediately(&payload);
  EXPECT_EQ(parent.EffectiveMaxBlockSize, 64);
}

// The middle child is taken out, which would expose an entry removed by the wrong position. The
// remaining receivers close up and keep their order.
TEST_F(ZAdoptionFixture, ClearingAChildRemovesOnlyItsReceiverEntry) {
  second.Clear();
  ASSERT_EQ(parent.ReceiverCount(), 2);
  EXPECT_EQ(parent.Receiver(0), static_cast<ZMIDIProcessorBase*>(&first));
  EXPECT_EQ(parent.Receiver(1), static_cast<ZMIDIProcessorBase*>(&third));
  EXPECT_EQ(second.TableSize(), 0);
  EXPECT_TRUE(second.OwnParameters().empty());
}

// The parent must have its own locks before the child is attached, as the choice is made during
// adoption. The child also takes over the ChildrenOwnLocks setting, so it would be passed on to
// its own children.
TEST(ZAudioPlugin, ChildrenOfALockOwningParentGetTheirOwnLocks) {
  ZBandPlugin parent;
  ZBandPlugin child;
  parent.CreateOwnLocks();
  parent.AttachChild(child, false);
  EXPECT_NE(&child.ProcessingLock(), &parent.ProcessingLock());
  EXPECT_TRUE(child.ChildrenOwnLocks);
  child.Clear();
}

// Clear resets the arpeggiator and takes the editor down but deletes no sub-object; these live
// until the plug-in is destroyed. Their order then is fixed: arpeggiator, parameter lock, note,
// MIDI, modulators and multi-parameters last.
TEST(ZAudioPlugin, ClearAndDestructionReleaseInOrder) {
  ZFactoryScope scope;
  class Window : public ZPluginEditorWindow {
   public:
    ~Window() override { Log().push_back("delete window"); }
  };
  class Plugin : public ZBandPlugin {
   public:
    void DestroyEditorContents() override {
      Log().push_back("editor contents");
      // Thrown in the middle of the window's removal. Clear has to swallow the error and go on,
      // which the empty table below confirms.
      throw ZException(ZString("gone"));
    }
  };
  {
    auto plugin = std::make_unique<Plugin>();
    plugin->MultiParameterCount = 1;
    plugin->ModulatorCount = 1;
    plugin->MIDIControllerCount = 1;
    plugin->ArpeggiatorEnabled = true;
    plugin->Initialize();
    plugin->EditorWindow = std::make_unique<Window>();
    plugin->Clear();
    // The editor's exception ends the window's destruction quietly.
    EXPECT_EQ(Log(), (std::vector<std::string>{"reset arp", "editor contents"}));
    EXPECT_EQ(plugin->TableSize(), 0);
    plugin->EditorWindow.reset();
    Log().clear();
  }
  EXPECT_EQ(Log(), (std::vector<std::string>{"delete arp", "delete lock", "delete note", "delete midi",
                                             "delete modulator", "delete multi"}));
}

// Setup reads the list directly, so the new item counts even though its change event is still
// queued. Item 3 is 4x: 48000 * 4 = 192000 Hz, with a ramp of 192000 * 0.02 = 3840 samples and a
// meter decay based on the same processing rate. A tempo of -1 stands until a host supplies one.
TEST(ZAudioPlugin, SetupTakesRateFromTheHostAndTheFactor) {
  ZBandPlugin plugin;
  plugin.Initialize();
  plugin.HostSampleRate = 48000.0;
  plugin.OversamplingNormal.SetNormalized(3.0 / 14.0);
  plugin.Setup();
  EXPECT_TRUE(plugin.SetUpDone);
  EXPECT_EQ(plugin.OversamplingFactor, 4);
  EXPECT_DOUBLE_EQ(plugin.ProcessingRate(), 192000.0);
  EXPECT_DOUBLE_EQ(plugin.SampleRate, 192000.0);
  EXPECT_EQ(plugin.EditRampLength(), 3840);
  EXPECT_EQ(plugin.Lock(), &plugin.SettingsLock());
  EXPECT_EQ(plugin.Transport.Tempo, -1.0);
  EXPECT_EQ(plugin.Transport.TimeSigNumerator, 4);
  EXPECT_DOUBLE_EQ(plugin.MeterDecayPerSample(), std::exp(-1.0 / 192000.0));
  ZGlobalPendingEvents().ExecuteAll();
}

}  // namespace

namespace {

TEST(ZPluginSharedState, StartsWithItsDefaultsAndMakesScratchChannelsOnDemand) {
  {
    ZPluginSharedState state;
    state.replacementLog = ZOwnedText("a replacement");
    EXPECT_FALSE(state.HasScratchChannels());
    EXPECT_FALSE(state.editorOpen);
    EXPECT_EQ(state.loadedVersion, 0);
    EXPECT_EQ(state.owner, nullptr);
  }  // a record without a scratch set frees only its texts
  ZPluginSharedState state;
  // The first call creates the set and later calls return the same object, so the reference stays
  // usable for the life of the state.
  ZScratchChannelSet& set = state.ScratchChannels();
  EXPECT_EQ(&state.ScratchChannels(), &set);
  // Blocks start on a 32-byte boundary. A smaller request returns the same block and does not
  // shrink it. A larger one yields new, zeroed room, after which the old pointer should not be
  // used, since the data may have moved.
  float* block = set.Block(15, 3, 1000);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
  block[999] = 1.0f;
  EXPECT_EQ(set.Block(15, 3, 10), block);  // large enough: kept
  float* grown = set.Block(15, 3, 5000);
  EXPECT_EQ(grown[4999], 0.0f);
  // The count reaches up to the highest index requested, 3 + 1 = 4, although indices 0 to 2 were
  // not asked for. Channel 0 was not used and holds none.
  EXPECT_EQ(set.BlockCount(15), 4);
  EXPECT_EQ(set.BlockCount(0), 0);
}

}  // namespace

}  // namespace audio_plugin_test
