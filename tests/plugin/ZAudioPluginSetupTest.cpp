// The plug-in's set-up: processing rate and oversampling choice, channel
// layout of every channel mode, latency and tail arithmetic, the latency
// compensation delay lines, limiter and automatic gain, sleep and bypass.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "dsp/ZOversamplerEngine.h"
#include "modulation/ZPluginSubObjects.h"
#include "plugin/ZAudioPlugin.h"
#include "tests/plugin/ZRecordingHost.h"

namespace audio_plugin_setup_test {

namespace {

// Stands in for the oversampling engine with a latency and a tail that do not depend on the
// factor, so the expected values below can be worked out by hand. What the plug-in hands to
// Configure and SetChannelCount is stored for the tests to read; no audio is touched.
class ZOversamplerDouble : public ZOversamplerEngine {
 public:
  ZOversamplerDouble(int32_t latency, int32_t tail) : latency_(latency), tail_(tail) {}
  bool Configure(double rate, int32_t f, bool hq) override {
    hostRate = rate;
    factor = f;
    highQuality = hq;
    return true;
  }
  int32_t GetLatency() const override { return latency_; }
  int32_t GetTail() const override { return tail_; }
  void SetChannelCount(int32_t n, int32_t block) override {
    channels = n;
    maxBlock = block;
  }

  double hostRate = 0.0;
  int32_t factor = 0;
  bool highQuality = false;
  int32_t channels = 0;
  int32_t maxBlock = 0;

 private:
  int32_t latency_;
  int32_t tail_;
};

// A plug-in with adjustable latency, tail and oversampler figures, a count for each overridden
// step and a switch that makes ResetProcessing throw. The public fields are inputs and counters in
// one; tests write the inputs before SetUpAt and read the counters afterwards.
class ZSetupPlugin : public ZAudioPlugin {
 public:
  // MaxChannels has to be set before Initialize, which derives the surround capability and the
  // channel enables from it. Initialize may run in this constructor because the base part and the
  // fields below are already built, so its virtual calls reach the overrides of this class.
  explicit ZSetupPlugin(bool oversampler = true, int32_t maxChannels = 8)
      : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Setup"), ZString()}), withOversampler(oversampler) {
    MaxChannels = maxChannels;
    Initialize();
  }
  int32_t GetPluginLatency() const override { return latency; }
  int32_t GetPluginTailSize() const override { return tail; }
  // The plug-in receives the ownership and `engine` stays a mere observer, valid as long as the
  // plug-in keeps the object. Latency and tail are copied at this moment, so a test has to set
  // oversamplerLatency and oversamplerTail before the first set-up that needs an engine. A null
  // result means that oversampling is unavailable.
  std::unique_ptr<ZOversamplerEngine> CreateOversampler() override {
    if (!withOversampler) return nullptr;
    auto made = std::make_unique<ZOversamplerDouble>(oversamplerLatency, oversamplerTail);
    engine = made.get();
    return made;
  }
  // The count goes up before the throw, so a set-up that fails here still shows one reset.
  void ResetProcessing() override {
    ++resets;
    if (failure == 1) throw ZException(ZString("stopped"));
    if (failure == 2) throw std::runtime_error("stopped");
  }
  void AfterSetup() override {
    ++afterSetups;
    ZAudioPlugin::AfterSetup();
  }
  // SetUpAt calls Setup directly and leaves this counter alone, so it shows how often the plug-in
  // itself, or a test, took the longer road that also reports the latency.
  void SetupAndReportLatency() override {
    ++latencySetups;
    ZAudioPlugin::SetupAndReportLatency();
  }

  // Host rate and channels as the host interface hands them over, then the
  // set-up.
  void SetUpAt(double rate, int32_t channels = 2) {
    HostSampleRate = rate;
    HostChannelCount = channels;
    Setup();
  }

  bool withOversampler;
  int32_t latency = 0;
  // -1 passes through GetTailSize unchanged, whatever the factor; values from 0 upwards are
  // converted to host samples.
  int32_t tail = -1;
  int32_t oversamplerLatency = 0;
  int32_t oversamplerTail = 40;
  ZOversamplerDouble* engine = nullptr;
  // 0 lets the reset succeed, 1 throws the library's ZException and 2 a std::runtime_error, so
  // that both kinds of handler can be exercised.
  int32_t failure = 0;
  int32_t resets = 0;
  int32_t afterSetups = 0;
  int32_t latencySetups = 0;
};

// While rendering offline the larger of the two choices counts: normal item 7 (8x) with offline
// item 1 (2x) still gives 8x. Otherwise the offline list has no say, as in the case 0 and 7, which
// stays at 1x.
TEST(ZAudioPluginSetup, ProcessingRateFollowsTheOversamplingChoice) {
  struct Case {
    double rate;
    int32_t normal, offline;
    bool isOffline;
    int32_t factor;
  };
  // The first two numbers after the rate are list items, not factors: item 3 is 4x, 7 is 8x, 8 is
  // 16x, 9 is 32x and 14 is 1024x. The first case therefore runs at 44100 * 4 = 176400 Hz, with an
  // edit ramp of 176400 * 0.02 = 3528 samples.
  const Case cases[] = {
      {44100.0, 3, 0, false, 4},   {48000.0, 0, 7, false, 1},  {44100.0, 1, 7, true, 8},
      {44100.0, 7, 1, true, 8},    {96000.0, 14, 0, false, 1024}, {22050.0, 8, 9, true, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " normal " << c.normal << " offline " << c.offline);
    ZSetupPlugin plugin;
    plugin.OversamplingNormal.Value().StoreRaw(c.normal);
    plugin.OversamplingOffline.Value().StoreRaw(c.offline);
    plugin.Offline = c.isOffline;
    plugin.SetUpAt(c.rate);
    EXPECT_EQ(plugin.OversamplingFactor, c.factor);
    EXPECT_DOUBLE_EQ(plugin.ProcessingRate(), c.rate * c.factor);
    EXPECT_DOUBLE_EQ(plugin.SampleRate, c.rate * c.factor);
    EXPECT_EQ(plugin.EditRampLength(), static_cast<int32_t>(c.rate * c.factor * 0.02));
    EXPECT_TRUE(plugin.SetUpDone);
    EXPECT_FALSE(plugin.InSetup);
    // At 1x no engine is needed, so `engine` may still be null and must not be read. The engine
    // gets the host rate together with the factor, not the rate already multiplied.
    if (c.factor > 1) {
      ASSERT_NE(plugin.engine, nullptr);
      EXPECT_EQ(plugin.engine->factor, c.factor);
      EXPECT_DOUBLE_EQ(plugin.engine->hostRate, c.rate);
    }
  }
}

// An event position is multiplied by the factor and moved by half the oversampler's latency,
// counted in processing samples. With 4x and a latency of 32 the offset is 32 * 4 / 2 = 64, so an
// event at host sample 10 lands on 10 * 4 + 64 = 104. At 1x the latency of 32 is ignored and the
// event stays at 10.
TEST(ZAudioPluginSetup, EventPositionsFollowTheOversampler) {
  struct Case {
    int32_t index, latency, scale, offset;
  };
  for (const Case c : {Case{0, 32, 1, 0}, Case{3, 32, 4, 64}, Case{1, 7, 2, 7}}) {
    SCOPED_TRACE(c.index);
    ZSetupPlugin plugin;
    plugin.oversamplerLatency = c.latency;
    plugin.OversamplingNormal.Value().StoreRaw(c.index);
    plugin.SetUpAt(44100.0);
    EXPECT_EQ(plugin.EventPositionScale(), c.scale);
    EXPECT_EQ(plugin.EventPositionOffset(), c.offset);
    const uint8_t note[4] = {0x90, 60, 100, 0};
    plugin.ScheduleMIDIEvent(10, note);
    ASSERT_EQ(plugin.MIDIQueue().count, 1);
    EXPECT_EQ(plugin.MIDIQueue().events[0].SampleOffset, 10 * c.scale + c.offset);
    plugin.SetUpAt(44100.0);
    EXPECT_EQ(plugin.MIDIQueue().count, 0);  // events of the old set-up are dropped
  }
}

// A modulator that records its processing steps.
class ZStepModulator : public ZPluginSubObject {
 public:
  explicit ZStepModulator(bool running) : running_(running) {}
  bool IsRunning() const override { return running_; }
  // Storing whether the inputs were null, instead of the pointer, lets a step be compared by value
  // and keeps no reference to buffers that belong to the caller.
  void ProcessModulator(const float* const* inputs, int32_t length, int32_t channels) override {
    steps.push_back({inputs == nullptr, length, channels});
  }
  struct Step {
    bool noInput;
    int32_t length, channels;
    bool operator==(const Step&) const = default;
  };
  std::vector<Step> steps;

 private:
  bool running_;
};

// Answers null for the kinds other than modulators, which the plug-in has to accept. The modulator
// at index 0 reports that it is running, the others do not. The pointers in made_ are observers:
// the plug-in owns the objects, so they may be read only while it lives.
class ZModulatorFactory : public ZPluginSubObjectFactory {
 public:
  ZPluginSubObject* Create(Kind kind, ZAudioPlugin&, int32_t index, int32_t) override {
    if (kind != kModulator) return nullptr;
    auto* made = new ZStepModulator(index == 0);
    made_.push_back(made);
    return made;
  }
  std::vector<ZStepModulator*> made_;
};

// The factory is set for the whole class, not for one plug-in. The inner block ends the plug-in
// first, and the factory is taken out afterwards, before the local object it points to goes out of
// scope and later tests create plug-ins.
TEST(ZAudioPluginSetup, RunningModulatorsTakeOneEmptyStep) {
  ZModulatorFactory factory;
  ZAudioPlugin::SetSubObjectFactory(&factory);
  {
    // ModulatorCount must be known when Initialize runs. ZSetupPlugin initialises itself in its
    // own constructor, which would be too early for a count set from outside, hence a separate
    // class.
    class ZModulatedPlugin : public ZAudioPlugin {
     public:
      ZModulatedPlugin() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Modulated"), ZString()}) {
        ModulatorCount = 2;
        Initialize();
      }
    } plugin;
    ASSERT_EQ(factory.made_.size(), 2u);
    plugin.Settings.ChannelMode = 11;
    plugin.HostSampleRate = 48000.0;
    plugin.HostChannelCount = 5;
    plugin.Setup();
    // One call with null inputs, length 0 and five channels: mode 11 takes over the whole
    // five-channel bus. A modulator therefore has to cope with a step that carries no samples and
    // no input.
    EXPECT_EQ(factory.made_[0]->steps, (std::vector<ZStepModulator::Step>{{true, 0, 5}}));
    EXPECT_TRUE(factory.made_[1]->steps.empty());  // switched off or suspended
  }
  ZAudioPlugin::SetSubObjectFactory(nullptr);
}

// 0.5 Hz is refused before anything happens: the rate stays 0, no reset is counted and SetUpDone
// stays false. A plug-in whose host has not yet given a rate, where HostSampleRate is still 0, is
// covered by the same limit.
TEST(ZAudioPluginSetup, AHostRateBelowOneHertzLeavesThePluginAsItWas) {
  ZSetupPlugin plugin;
  plugin.SetUpAt(0.5);
  EXPECT_EQ(plugin.ProcessingRate(), 0.0);
  EXPECT_FALSE(plugin.SetUpDone);
  EXPECT_EQ(plugin.resets, 0);
}

// The stored item and the factor in use are two things. Item 3 stays selected while the set-up
// falls back to 1x, so a preset keeps its choice even where no engine can be made.
TEST(ZAudioPluginSetup, WithoutAnOversamplerTheSetUpRunsAtTheHostRate) {
  ZSetupPlugin plugin(false);
  plugin.OversamplingNormal.Value().StoreRaw(3);  // "4x", e.g. from a preset
  plugin.SetUpAt(44100.0);
  EXPECT_EQ(plugin.OversamplingFactor, 1);
  EXPECT_DOUBLE_EQ(plugin.ProcessingRate(), 44100.0);
  EXPECT_EQ(plugin.OversamplingNormal.Get(), 3);  // the stored choice is kept

  // Asking for it explicitly is refused and changes nothing.
  try {
    // Refusal has to come before the list is written or a set-up starts. The item is still 3
    // afterwards, and the count of latency set-ups is still 0 because neither StoreRaw nor SetUpAt
    // adds to it.
    plugin.SetOversampling(2);
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), u"Oversampling is not available.");
  }
  EXPECT_EQ(plugin.OversamplingNormal.Get(), 3);
  EXPECT_EQ(plugin.latencySetups, 0);
  // A factor of 1 needs no engine and is accepted; moving the list from item 3 to item 0 is what
  // causes the one new set-up.
  plugin.SetOversampling(1);
  EXPECT_EQ(plugin.OversamplingNormal.Get(), 0);
  EXPECT_EQ(plugin.latencySetups, 1);
}

// A factor between two items is rounded up to the next one: 9 and 12 become 16x, 17 becomes 32x,
// 100 becomes 128x and 513 becomes 1024x. Factors below 1 select item 0, and so does 1025, for
// which no item is large enough.
TEST(ZAudioPluginSetup, SetOversamplingSelectsTheItemOfAFactorAndSetsUpAgain) {
  struct Case {
    int32_t factor, index, effective;
  };
  const Case cases[] = {{0, 0, 1},     {1, 0, 1},     {2, 1, 2},     {8, 7, 8},      {9, 8, 16},
                        {12, 8, 16},   {16, 8, 16},   {17, 9, 32},   {100, 11, 128}, {513, 14, 1024},
                        {1024, 14, 1024}, {1025, 0, 1}, {-4, 0, 1}};
  ZSetupPlugin plugin;
  plugin.SetUpAt(48000.0);
  // One plug-in goes through the cases in order, so each starts from the item the previous one
  // left. After 9 has selected item 8, the factors 12 and 16 stay on it and must not cause another
  // set-up; reordering the table changes which rows move, and `moves` is worked out for that
  // reason.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    const int32_t before = plugin.latencySetups;
    const bool moves = plugin.OversamplingNormal.Get() != c.index;
    plugin.SetOversampling(c.factor);
    EXPECT_EQ(plugin.OversamplingNormal.Get(), c.index);
    EXPECT_EQ(plugin.latencySetups - before, moves ? 1 : 0);
    EXPECT_EQ(plugin.OversamplingFactor, c.effective);
    EXPECT_DOUBLE_EQ(plugin.ProcessingRate(), 48000.0 * c.effective);
  }
}

// Modes 0, 5 and 6 process both channels of a pair, the other modes up to 10 one of the two they
// handle. Mode 11 takes the bus up to eight channels. In mode 12 the order value n stands for (n +
// 2) squared channels, limited by the bus: 0 gives 4, 2 gives 16, and 1 would give 9 but gets 8 on
// an eight-channel bus.
TEST(ZAudioPluginSetup, EveryChannelModeGivesItsLayout) {
  struct Case {
    int32_t mode, maxChannels, host, order;
    int32_t effective, modeCount, handled, processed, stride;
    bool midSide;
    int32_t maxBlock;
  };
  // Modes 11 and 12 fall back to 0 where the plug-in allows only two channels, while the stored
  // setting keeps its number. The stride follows the bus but is at least 2, even for a mono host.
  // The block limit follows the processed channels, not the stride: mode 12 with four channels on
  // a bus of 64 keeps 1024, eight channels get 512, sixteen 256 and sixty-four 128.
  const Case cases[] = {
      {0, 8, 2, 0, 0, 2, 2, 2, 2, false, 1024},     {1, 8, 2, 0, 1, 1, 2, 1, 2, false, 1024},
      {2, 8, 2, 0, 2, 1, 2, 1, 2, false, 1024},     {3, 8, 2, 0, 3, 1, 2, 1, 2, true, 1024},
      {4, 8, 2, 0, 4, 1, 2, 1, 2, true, 1024},      {5, 8, 2, 0, 5, 2, 2, 2, 2, true, 1024},
      {6, 8, 2, 0, 6, 2, 2, 2, 2, false, 1024},     {7, 8, 2, 0, 7, 1, 2, 1, 2, false, 1024},
      {8, 8, 2, 0, 8, 1, 2, 1, 2, false, 1024},     {9, 8, 2, 0, 9, 1, 2, 1, 2, true, 1024},
      {10, 8, 2, 0, 10, 1, 2, 1, 2, true, 1024},    {0, 8, 1, 0, 0, 2, 1, 1, 2, false, 1024},
      {0, 8, 6, 0, 0, 2, 2, 2, 6, false, 1024},     {11, 2, 2, 0, 0, 2, 2, 2, 2, false, 1024},
      {12, 2, 2, 3, 0, 2, 2, 2, 2, false, 1024},    {11, 8, 6, 0, 11, 6, 6, 6, 6, false, 1024},
      {11, 8, 8, 0, 11, 8, 8, 8, 8, false, 512},    {11, 64, 16, 0, 11, 8, 8, 8, 16, false, 512},
      {12, 64, 64, 0, 12, 4, 4, 4, 64, false, 1024}, {12, 64, 64, 2, 12, 16, 16, 16, 64, false, 256},
      {12, 64, 64, 6, 12, 64, 64, 64, 64, false, 128}, {12, 64, 8, 1, 12, 8, 8, 8, 8, false, 512},
      {12, 64, 64, 9, 12, 64, 64, 64, 64, false, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " max " << c.maxChannels << " host " << c.host
                                      << " order " << c.order);
    ZSetupPlugin plugin(true, c.maxChannels);
    plugin.Settings.ChannelMode = c.mode;
    plugin.Settings.Surround.AmbisonicsOrder = c.order;
    plugin.SetUpAt(48000.0, c.host);
    EXPECT_EQ(plugin.EffectiveChannelMode, c.effective);
    EXPECT_EQ(plugin.ModeChannelCount, c.modeCount);
    EXPECT_EQ(plugin.ChannelsHandled, c.handled);
    EXPECT_EQ(plugin.ChannelCount, c.processed);
    EXPECT_EQ(plugin.ProcessingChannels(), c.processed);
    EXPECT_EQ(plugin.BusChannelStride, c.stride);
    EXPECT_EQ(plugin.SharedState->midSide, c.midSide);
    EXPECT_EQ(plugin.EffectiveMaxBlockSize, c.maxBlock);
    EXPECT_EQ(plugin.Settings.ChannelMode, c.mode);
  }
}

// At least one channel has to be processed, so channel 0 is switched on in the working copy when
// no channel of the bus is enabled. In the third case channels 6 and 7 are on but lie outside a
// six-channel bus: the count is 1, and the working copy shows channel 0 added beside the two
// untouched entries.
TEST(ZAudioPluginSetup, SurroundCountsOnlyTheEnabledChannels) {
  struct Case {
    std::vector<uint8_t> enabled;
    int32_t host, enabledCount, processed;
    std::vector<uint8_t> work;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0}, 6, 1, 1, {1, 0, 0, 0, 0, 0, 0, 0}},
      {{1, 0, 1, 0, 1, 0, 0, 0}, 6, 3, 3, {1, 0, 1, 0, 1, 0, 0, 0}},
      {{0, 0, 0, 0, 0, 0, 1, 1}, 6, 1, 1, {1, 0, 0, 0, 0, 0, 1, 1}},  // enables beyond the bus do not count
      {{1, 1, 1, 1, 1, 1, 1, 1}, 8, 8, 8, {1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    ZSetupPlugin plugin;
    plugin.Settings.ChannelMode = 11;
    plugin.Settings.Surround.ChannelEnabled = c.enabled;
    // Without any latency no delay lines are made, and the expectation on the dry lines below
    // would have nothing to measure.
    plugin.latency = 32;
    plugin.SetUpAt(48000.0, c.host);
    EXPECT_EQ(plugin.EnabledChannelCount, c.enabledCount);
    EXPECT_EQ(plugin.ChannelsHandled, c.host);
    EXPECT_EQ(plugin.ChannelCount, c.processed);
    EXPECT_EQ(plugin.ChannelEnabledWork, c.work);
    EXPECT_EQ(plugin.Settings.Surround.ChannelEnabled, c.enabled);  // the stored enables stay
    // One processed channel keeps one dry line; a partly enabled bus one per
    // channel for the skipped ones; a fully enabled bus none.
    const int32_t dry = c.processed == 1 ? 1 : (c.enabledCount != c.host ? c.host : 0);
    EXPECT_EQ(plugin.DryDelays.Count(), dry);
  }
}

// The rate at which the parent processes is the child's host rate: 44100 Hz at 2x makes 88200 Hz
// for the child. The child's wider maximum of 16 is cut to the parent's 8, and its Offline flag is
// overwritten with the parent's.
TEST(ZAudioPluginSetup, AChildTakesItsLayoutFromItsParent) {
  ZSetupPlugin parent(true, 8);
  parent.Settings.ChannelMode = 11;
  parent.OversamplingNormal.Value().StoreRaw(1);
  parent.SetUpAt(44100.0, 6);
  ASSERT_EQ(parent.ChannelCount, 6);

  ZSetupPlugin child(true, 16);
  child.MinChannels = 1;
  parent.AttachChild(child, true);
  child.Offline = true;
  parent.CopySetupToChild(child, true);
  EXPECT_EQ(child.MaxChannels, 8);
  EXPECT_EQ(child.BusChannelStride, 6);
  EXPECT_EQ(child.HostChannelCount, 6);
  EXPECT_DOUBLE_EQ(child.HostSampleRate, 88200.0);
  EXPECT_FALSE(child.Offline);
  // A child in the surround mode processes every channel it is given.
  EXPECT_EQ(child.EffectiveChannelMode, 11);
  EXPECT_EQ(child.ChannelsHandled, 6);
  EXPECT_EQ(child.ChannelCount, 6);
  EXPECT_DOUBLE_EQ(child.ProcessingRate(), 88200.0);

  // The child's minimum wins over a narrower parent; without the set-up the
  // child only takes the values.
  ZSetupPlugin wide(true, 8);
  wide.MinChannels = 8;
  parent.AttachChild(wide, false);
  const int32_t resets = wide.resets;
  parent.CopySetupToChild(wide, false);
  EXPECT_EQ(wide.HostChannelCount, 8);
  EXPECT_EQ(wide.ChannelsHandled, 8);
  EXPECT_EQ(wide.ChannelCount, 8);
  // No new reset shows that the last argument false copied the layout without running the set-up.
  EXPECT_EQ(wide.resets, resets);

  // Both counters end at exactly 1, which also shows that the earlier set-ups of parent and child
  // did not come through AfterSetup.
  wide.AfterSetup();
  EXPECT_EQ(wide.afterSetups, 1);
  EXPECT_EQ(parent.afterSetups, 1);  // handed to the parent, which ends it
}

// The plug-in's own latency counts processing samples. It is divided by the factor, rounded down,
// and the oversampler's latency is added when the factor is above 1: 100 / 4 + 32 = 57, 3 / 4 + 32
// = 32 and 7 / 2 + 5 = 8. The tail works the same way with the engine's 40: 500 / 4 + 40 = 165.
// ProcessingLatency keeps the undivided value.
TEST(ZAudioPluginSetup, LatencyAndTailInHostSamples) {
  struct Case {
    int32_t normal;  // list index
    int32_t own, oversampler, tail;
    int32_t latency, tailSize;
  };
  const Case cases[] = {
      {0, 100, 32, -1, 100, -1}, {3, 100, 32, -1, 57, -1}, {3, 3, 32, 0, 32, 40},
      {0, 0, 0, 500, 0, 500},    {3, 0, 32, 500, 32, 165}, {1, 7, 5, 9, 8, 44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "index " << c.normal << " own " << c.own);
    ZSetupPlugin plugin;
    plugin.latency = c.own;
    plugin.oversamplerLatency = c.oversampler;
    plugin.tail = c.tail;
    plugin.OversamplingNormal.Value().StoreRaw(c.normal);
    plugin.SetUpAt(44100.0);
    EXPECT_EQ(plugin.GetLatency(), c.latency);
    EXPECT_EQ(plugin.GetTailSize(), c.tailSize);
    EXPECT_EQ(plugin.ProcessingLatency, c.own);
    EXPECT_EQ(plugin.GetReportedLatency(), c.latency);
    plugin.Settings.EnableLatencyReporting = 0;
    EXPECT_EQ(plugin.GetReportedLatency(), 0);
  }
}

// -1 means that no recheck is waiting, and a finished report has to restore it, or the countdown
// of 500 would go on although the value is already fresh. In the second round 40 / 4 + 32 gives
// 42.
TEST(ZAudioPluginSetup, ReportingStoresTheLatencyAndCancelsTheRecheck) {
  ZSetupPlugin plugin;
  plugin.latency = 100;
  plugin.oversamplerLatency = 32;
  plugin.OversamplingNormal.Value().StoreRaw(3);
  plugin.HostSampleRate = 44100.0;
  plugin.LatencyRecheckCountdown = 500;
  plugin.Settings.EnableLatencyReporting = 0;
  plugin.SetupAndReportLatency();
  EXPECT_EQ(plugin.ReportedLatency, 57);  // the real value, even when not reported
  EXPECT_EQ(plugin.GetReportedLatency(), 0);
  EXPECT_EQ(plugin.LatencyRecheckCountdown.load(), -1);

  plugin.latency = 40;
  plugin.LatencyRecheckCountdown = 12;
  // Cleared first, so that the set bit below can only come from LockedSetup.
  plugin.ClearStateChangedBit();
  plugin.LockedSetup();
  EXPECT_EQ(plugin.ReportedLatency, 42);
  EXPECT_EQ(plugin.LatencyRecheckCountdown.load(), -1);
  EXPECT_NE(plugin.StateBits() & ZPresetable::kStateChanged, 0);

  // An embedded plug-in tells its parent, which checks again at once.
  ZSetupPlugin parent;
  ZSetupPlugin child;
  parent.AttachChild(child, true);
  // Starting from -1 makes the later 0, a recheck that is due now, visible as the child's doing.
  parent.LatencyRecheckCountdown = -1;
  child.HostSampleRate = 44100.0;
  child.SetupAndReportLatency();
  EXPECT_EQ(parent.LatencyRecheckCountdown.load(), 0);
}

// Switching reporting off sends the host a 0 instead of sending nothing, so a delay it already
// compensates is withdrawn. ReportedLatency still holds the real 57.
TEST(ZAudioPluginSetup, TheAttachedHostHearsTheLatencyUnlessReportingIsOff) {
  ZSetupPlugin plugin;
  ZRecordingHost host;
  host.LinkPlugin(&plugin);
  plugin.latency = 100;
  plugin.oversamplerLatency = 32;
  plugin.OversamplingNormal.Value().StoreRaw(3);
  plugin.HostSampleRate = 44100.0;
  plugin.SetupAndReportLatency();
  plugin.Settings.EnableLatencyReporting = 0;
  plugin.SetupAndReportLatency();
  EXPECT_EQ(host.latencies, (std::vector<int32_t>{57, 0}));
  EXPECT_EQ(plugin.ReportedLatency, 57);
  EXPECT_EQ(host.LatencyCheckPending.load(), 1);
  // The host object was declared after the plug-in and is destroyed first, so both directions of
  // the link are cut while the two still exist.
  plugin.SetHostInterface(nullptr);
  host.LinkPlugin(nullptr);
}

// Four sets are sized separately. Unprocessed lines cover the bus channels beyond the handled
// ones, (6 - 2) * 2 buses = 8 in the seventh case, and bypass lines the handled channels, 2 * 2 =
// 4. A single processed channel adds one dry line. Audition lines cover the handled channels of
// the input buses, so a second input doubles them to 4 while the bypass lines stay at 2.
TEST(ZAudioPluginSetup, DelayLineSetsFollowTheLatencyAndTheLayout) {
  struct Case {
    int32_t inputs, outputs, host, mode, own, index;
    bool audition;
    int32_t unprocessed, bypass, dry, auditions, length, dryLength;
  };
  // Lines at the host rate hold the total latency, dry and audition lines the plug-in's own
  // latency in processing samples. The last case shows both: 100 / 4 + 32 = 57 against 100. With
  // no inputs or no latency the four sets stay empty; a length listed beside an empty set is not
  // compared.
  const Case cases[] = {
      {1, 1, 2, 0, 64, 0, false, 0, 2, 0, 0, 64, 0},    {1, 1, 2, 0, 0, 0, true, 0, 0, 0, 0, 0, 0},
      {1, 1, 2, 1, 64, 0, false, 0, 2, 1, 0, 64, 64},   {1, 1, 6, 0, 64, 0, false, 4, 2, 0, 0, 64, 0},
      {1, 1, 2, 0, 64, 0, true, 0, 2, 0, 2, 64, 64},    {2, 1, 2, 0, 64, 0, true, 0, 2, 0, 4, 64, 64},
      {2, 2, 6, 0, 100, 3, false, 8, 4, 0, 0, 57, 0},   {0, 1, 2, 1, 64, 0, false, 0, 0, 0, 0, 64, 0},
      {1, 1, 2, 3, 100, 3, true, 0, 2, 1, 2, 57, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.inputs << "x" << c.outputs << " host " << c.host << " mode " << c.mode
                                      << " latency " << c.own);
    ZSetupPlugin plugin;
    plugin.SetBusCounts(c.inputs, c.outputs);
    plugin.Settings.ChannelMode = c.mode;
    plugin.Settings.AuditionDifference = c.audition ? 1 : 0;
    plugin.latency = c.own;
    plugin.oversamplerLatency = 32;
    plugin.OversamplingNormal.Value().StoreRaw(c.index);
    plugin.SetUpAt(44100.0, c.host);
    EXPECT_EQ(plugin.UnprocessedDelays.Count(), c.unprocessed);
    EXPECT_EQ(plugin.BypassDelays.Count(), c.bypass);
    EXPECT_EQ(plugin.DryDelays.Count(), c.dry);
    EXPECT_EQ(plugin.AuditionDelays.Count(), c.auditions);
    for (int32_t i = 0; i < plugin.UnprocessedDelays.Count(); ++i) EXPECT_EQ(plugin.UnprocessedDelays[i].Delay(), c.length);
    for (int32_t i = 0; i < plugin.BypassDelays.Count(); ++i) EXPECT_EQ(plugin.BypassDelays[i].Delay(), c.length);
    for (int32_t i = 0; i < plugin.DryDelays.Count(); ++i) EXPECT_EQ(plugin.DryDelays[i].Delay(), c.dryLength);
    for (int32_t i = 0; i < plugin.AuditionDelays.Count(); ++i) EXPECT_EQ(plugin.AuditionDelays[i].Delay(), c.dryLength);
  }
}

TEST(ZAudioPluginSetup, ASecondSetUpEmptiesAndShrinksTheDelayLines) {
  ZSetupPlugin plugin;
  plugin.latency = 4;
  plugin.SetUpAt(48000.0, 6);
  ASSERT_EQ(plugin.BypassDelays.Count(), 2);
  float block[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  // Four samples fill a line of length 4 exactly, so without a reset they would come out with the
  // next block of four.
  plugin.BypassDelays[0].Process(block, 4);

  plugin.SetUpAt(48000.0, 6);
  float silence[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  plugin.BypassDelays[0].Process(silence, 4);
  for (float v : silence) EXPECT_EQ(v, 0.0f);  // what was held before is gone

  // Three channels leave one unprocessed. Count and capacity both fall, so surplus lines are
  // released and not merely left unused; a latency of 0 then gives back the rest.
  plugin.SetUpAt(48000.0, 3);  // fewer unprocessed channels
  EXPECT_EQ(plugin.UnprocessedDelays.Count(), 1);
  EXPECT_EQ(plugin.UnprocessedDelays.Capacity(), 1);
  plugin.latency = 0;
  plugin.SetUpAt(48000.0, 3);
  EXPECT_EQ(plugin.UnprocessedDelays.Count(), 0);
  EXPECT_EQ(plugin.UnprocessedDelays.Capacity(), 0);
  EXPECT_EQ(plugin.BypassDelays.Capacity(), 0);
}

// The limiter's release is a factor per sample, exp(-100 / 48000), about 0.9979, and has to be
// worked out again when the rate changes. State is kept for the three processed channels, and the
// automatic gain receives the latency of 64 and the same channel count.
TEST(ZAudioPluginSetup, LimiterAndAutomaticGainArePreparedFromTheOptions) {
  ZSetupPlugin plugin(true, 8);
  plugin.Settings.Limiter = 1;
  plugin.Settings.AGC = 1;
  plugin.Settings.ChannelMode = 11;
  plugin.latency = 64;
  plugin.SetUpAt(48000.0, 3);
  EXPECT_TRUE(plugin.Rare.LimiterActive);
  EXPECT_DOUBLE_EQ(plugin.LimiterState.release, std::exp(-100.0 / 48000.0));
  EXPECT_EQ(plugin.LimiterState.gain, 1.0);
  EXPECT_EQ(plugin.LimiterState.powerWeight, 1.0);
  EXPECT_EQ(plugin.LimiterState.attack, 0.0);
  ASSERT_EQ(plugin.LimiterState.channels.Count(), 3);
  EXPECT_EQ(plugin.LimiterState.channels.Capacity(), 4);
  EXPECT_TRUE(plugin.Rare.AGCActive);
  EXPECT_EQ(plugin.AutomaticGainControl.Latency(), 64);
  EXPECT_EQ(plugin.AutomaticGainControl.Channels(), 3);
  EXPECT_DOUBLE_EQ(plugin.AutomaticGainControl.SampleRate(), 48000.0);

  // The per-channel state starts from silence at every set-up.
  plugin.LimiterState.channels[1].level = 3.0;
  plugin.SetUpAt(44100.0, 3);
  EXPECT_EQ(plugin.LimiterState.channels[1].level, 0.0);
  EXPECT_DOUBLE_EQ(plugin.LimiterState.release, std::exp(-100.0 / 44100.0));

  plugin.Settings.Limiter = 0;
  plugin.Settings.AGC = 0;
  plugin.SetUpAt(44100.0, 3);
  EXPECT_FALSE(plugin.Rare.LimiterActive);
  EXPECT_FALSE(plugin.Rare.AGCActive);

  ZLimiterState idle;
  // A rate of 0 gives a release of 0, the value exp(-100 / rate) approaches as the rate falls, and
  // no channels means no storage.
  idle.Setup(0.0, 0);
  EXPECT_EQ(idle.release, 0.0);
  EXPECT_EQ(idle.channels.Capacity(), 0);
}

// MaySleep decides both the state after a set-up and the effect of WakeUp. When it is false,
// WakeUp raises SleepChanged, clears SleepTail and starts the countdown at 96000, which is 2 *
// 48000, two seconds at this rate. When it is true, the call leaves these three fields as they
// were.
TEST(ZAudioPluginSetup, SetUpEndsAsleepAndWakeUpFollowsTheCapability) {
  for (const bool maySleep : {true, false}) {
    SCOPED_TRACE(maySleep);
    ZSetupPlugin plugin;
    plugin.MaySleep = maySleep;
    plugin.SetUpAt(48000.0);
    EXPECT_EQ(plugin.SleepArmed, maySleep);
    EXPECT_EQ(plugin.Asleep, maySleep);  // a plug-in that may not sleep was woken
    EXPECT_EQ(plugin.SilenceCountdown, -100000000);
    EXPECT_TRUE(plugin.SleepTail);

    // The set-up may have raised the flag already; lowering it here isolates what WakeUp does.
    plugin.SleepChanged = false;
    plugin.WakeUp();
    EXPECT_EQ(plugin.SleepChanged.load(), !maySleep);
    EXPECT_EQ(plugin.SilenceCountdown, maySleep ? -100000000 : 96000);
    EXPECT_EQ(plugin.SleepTail, maySleep);
  }
}

// Overrides of ResetProcessing must bear being called twice in one set-up. The first call comes
// before the delay lines are made, as the next test shows.
TEST(ZAudioPluginSetup, SetUpResetsTheProcessingTwiceAndClearsThePendingReset) {
  ZSetupPlugin plugin;
  plugin.SetupPending = true;
  plugin.SetUpAt(48000.0);
  EXPECT_EQ(plugin.resets, 2);
  EXPECT_FALSE(plugin.SetupPending);
}

TEST(ZAudioPluginSetup, AnErrorInsideTheSetUpEndsItWithoutLeavingIt) {
  for (const int32_t failure : {1, 2}) {
    SCOPED_TRACE(failure);
    ZSetupPlugin plugin;
    // A latency of 16 would give two bypass lines in a completed set-up, so a count of 0 proves
    // that the work stopped at the throw.
    plugin.latency = 16;
    plugin.failure = failure;
    EXPECT_NO_THROW(plugin.SetUpAt(48000.0));
    EXPECT_EQ(plugin.resets, 1);
    EXPECT_FALSE(plugin.InSetup);
    EXPECT_EQ(plugin.BypassDelays.Count(), 0);  // the later steps were skipped
    // Both locks were given back: another thread can take them.
    bool taken = false;
    // The second lock is tried only after the first was granted, and they are released in the
    // opposite order. `taken` is written by the other thread and may be read only after the join.
    std::thread other([&] {
      taken = plugin.ProcessingLock().Lock(false, 1, false) && plugin.SettingsLock().Lock(false, 1, false);
      if (taken) {
        plugin.SettingsLock().Unlock(1);
        plugin.ProcessingLock().Unlock(1);
      }
    });
    other.join();
    EXPECT_TRUE(taken);
  }
}

// ValidateChannelCount corrects its argument in place and returns the same number, here raising 0
// and 1 to the minimum of 2. The ceiling reads -1 until it is enabled, even when a value is
// stored. SetBypass answers whether the state changed, so asking twice for the same state gives
// false.
TEST(ZAudioPluginSetup, SmallQueries) {
  ZSetupPlugin plugin;
  plugin.MinChannels = 2;
  struct Count {
    int32_t in, out;
  };
  for (const Count c : {Count{0, 2}, Count{1, 2}, Count{2, 2}, Count{6, 6}}) {
    int32_t n = c.in;
    EXPECT_EQ(plugin.ValidateChannelCount(n), c.out);
    EXPECT_EQ(n, c.out);
  }

  EXPECT_EQ(plugin.GetOutputCeiling(), -1.0);
  plugin.OutputCeiling = 0.5;
  EXPECT_EQ(plugin.GetOutputCeiling(), -1.0);
  plugin.CeilingEnabled = true;
  EXPECT_EQ(plugin.GetOutputCeiling(), 0.5);

  EXPECT_TRUE(plugin.SetBypass(true));
  EXPECT_TRUE(plugin.Bypass.IsOn());
  EXPECT_FALSE(plugin.SetBypass(true));
  EXPECT_TRUE(plugin.SetBypass(false));
  EXPECT_FALSE(plugin.Bypass.IsOn());
}

// The automatic choice needs the rate of an earlier set-up, so the first SetUpAt merely provides
// one and the second makes the choice: item 1, or 2x, in both lists. AutomaticOversamplingApplied
// then keeps later set-ups from overwriting what the user picks.
TEST(ZAudioPluginSetup, AutomaticOversamplingIsChosenOnceFromThePreviousRate) {
  ZSetupPlugin plugin;
  plugin.SetUpAt(96000.0);
  plugin.AutomaticOversampling = true;
  plugin.SetUpAt(96000.0);
  EXPECT_TRUE(plugin.AutomaticOversamplingApplied);
  EXPECT_EQ(plugin.OversamplingNormal.Get(), 1);
  EXPECT_EQ(plugin.OversamplingOffline.Get(), 1);
  EXPECT_EQ(plugin.OversamplingFactor, 2);

  // Applied once only: a later choice stays.
  plugin.OversamplingNormal.Value().StoreRaw(0);
  plugin.SetUpAt(96000.0);
  EXPECT_EQ(plugin.OversamplingNormal.Get(), 0);
  // The event queue is shared by the whole program. Running it here handles what the changed lists
  // left behind while the plug-in still exists.
  ZGlobalPendingEvents().ExecuteAll();
}

}  // namespace

}  // namespace audio_plugin_setup_test
