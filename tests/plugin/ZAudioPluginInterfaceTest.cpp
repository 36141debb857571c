// The host interface object: attaching, the set-up calls, the timer's
// latency report and host detection.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ZAudioPluginInterfaceTestPlugin.h"
#include "ZPluginTestSupport.h"
#include "core/ZBuffer.h"
#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "gui/ZHostQuirks.h"
#include "gui/ZTimer.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginInterface.h"
#include "system/ZBlockStream.h"
#include "system/ZFrameworkTick.h"

namespace audio_plugin_interface_test {

TEST(ZAudioPluginInterface, StartsWithTheDocumentedFieldsAndNoPlugin) {
  ZRecordingHost host;
  EXPECT_EQ(host.Plugin(), nullptr);
  EXPECT_EQ(host.InputChannelCount, 1);
  EXPECT_EQ(host.OutputChannelCount, 1);
  EXPECT_EQ(host.ReportedLatency(), 0);
  EXPECT_EQ(host.LatencyCheckPending.load(), 0);
  EXPECT_FALSE(host.LatencyReported());
  EXPECT_TRUE(host.Touches().IsEmpty());
  EXPECT_EQ(host.Timer().Period(), 100);
  EXPECT_FALSE(host.Timer().Running());  // no timer service installed: nothing ticks
  EXPECT_EQ(host.Transport.Tempo, -1.0);
  EXPECT_EQ(host.Transport.PPQPosition, -1.0);
  EXPECT_EQ(host.Transport.SamplePosition, -1);
  EXPECT_EQ(host.Transport.TimeSigNumerator, 4);
  // Without a plug-in the set-up calls change nothing and raise nothing.
  EXPECT_FALSE(host.SetSampleRate(44100.0));
  EXPECT_FALSE(host.SetOffline(true));
  host.UpdateSetup(false);
  EXPECT_TRUE(host.latencies.empty());
}

TEST(ZAudioPluginInterface, AttachLinksBothWaysInitialisesAndTakesTheMaximumChannelCount) {
  ZRecordingHost host;
  auto* plugin = new ZInterfaceTestPlugin();
  plugin->MaxChannels = 6;
  host.AttachPlugin(plugin, ZString("AAX"));
  EXPECT_EQ(host.Plugin(), plugin);
  EXPECT_EQ(plugin->HostInterface(), &host);
  EXPECT_EQ(host.FormatName.ToU16(), u"AAX");
  EXPECT_TRUE(plugin->Initialised);
  EXPECT_EQ(plugin->GetHostParameterCount(), 2);
  EXPECT_EQ(host.InputChannelCount, 6);
  EXPECT_EQ(host.OutputChannelCount, 6);
  EXPECT_EQ(plugin->HostChannelCount, 6);
}

TEST(ZAudioPluginInterface, AFailedInitialisationIsShownAndAttachingGoesOn) {
  ZMessageCapture messages;
  ZRecordingHost host;
  auto* plugin = new ZInterfaceTestPlugin();
  plugin->failInitialize = true;
  plugin->MaxChannels = 2;
  host.AttachPlugin(plugin, ZString("VST"));
  ASSERT_EQ(ZMessageCapture::Messages().size(), 1u);
  EXPECT_EQ(ZMessageCapture::Messages()[0], u"No parameters today.");
  EXPECT_EQ(host.Plugin(), plugin);
  EXPECT_EQ(plugin->HostInterface(), &host);
  EXPECT_EQ(host.InputChannelCount, 2);
  EXPECT_EQ(plugin->HostChannelCount, 2);
}

// By the time the interface part goes, the adapter's part is gone: the
// plug-in is unlinked first, so nothing it does while it is cleared can
// reach the host.
TEST(ZAudioPluginInterface, DestructionUnlinksClearsThenDeletesThePlugin) {
  std::vector<std::string> log;
  {
    ZRecordingHost host;
    host.AttachPlugin(new ZInterfaceTestPlugin(&log), ZString("VST"));
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"clear", "delete"}));
}

TEST(ZAudioPluginInterface, SetSampleRateChangesOnlyForADifferenceOfAtLeastTheTolerance) {
  ZAttachedInterface a;
  EXPECT_EQ(a.plugin->HostSampleRate, 48000.0);
  struct Case {
    double rate;
    bool changed;
    double stored;
  };
  const Case cases[] = {
      {48000.0, false, 48000.0},
      {48000.0 + 5e-11, false, 48000.0},
      {48000.0 - 5e-11, false, 48000.0},
      {48000.0 + 1e-9, true, 48000.0 + 1e-9},
      {44100.0, true, 44100.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(a.host.SetSampleRate(c.rate), c.changed) << c.rate;
    EXPECT_EQ(a.plugin->HostSampleRate, c.stored) << c.rate;
  }
  EXPECT_EQ(a.plugin->setups, 0);  // storing reconfigures nothing
}

TEST(ZAudioPluginInterface, SetChannelCountsAndSetOfflineTellWhetherSomethingChanged) {
  ZAttachedInterface a;
  EXPECT_FALSE(a.host.SetChannelCounts(2, 2));
  EXPECT_TRUE(a.host.SetChannelCounts(1, 2));
  EXPECT_TRUE(a.host.SetChannelCounts(2, 2));
  EXPECT_FALSE(a.host.SetChannelCounts(2, 2));
  EXPECT_EQ(a.host.InputChannelCount, 2);

  EXPECT_TRUE(a.host.SetOffline(true));
  EXPECT_TRUE(a.plugin->Offline);
  EXPECT_FALSE(a.host.SetOffline(true));
  EXPECT_TRUE(a.host.SetOffline(false));
  EXPECT_EQ(a.plugin->setups, 0);

  a.host.SetOfflineAndUpdate(false);  // unchanged: no set-up
  EXPECT_EQ(a.plugin->setups, 0);
  a.host.SetOfflineAndUpdate(true);
  EXPECT_EQ(a.plugin->setups, 1);
  EXPECT_TRUE(a.plugin->Offline);
}

TEST(ZAudioPluginInterface, ChannelContextIsStoredOnlyWhenItDiffers) {
  ZAttachedInterface a;
  EXPECT_TRUE(a.host.SetChannelName(ZString("Drums")));
  EXPECT_FALSE(a.host.SetChannelName(ZString("DRUMS")));  // ASCII case ignored
  EXPECT_EQ(a.plugin->HostChannelName.ToU16(), u"Drums");
  EXPECT_TRUE(a.host.SetChannelName(ZString("Drums 2")));
  EXPECT_TRUE(a.host.SetChannelColor(0x00ff8800));
  EXPECT_FALSE(a.host.SetChannelColor(0x00ff8800));
  EXPECT_EQ(a.plugin->HostChannelColor, 0x00ff8800);
  EXPECT_TRUE(a.host.SetChannelPostFader(true));
  EXPECT_FALSE(a.host.SetChannelPostFader(true));
  EXPECT_TRUE(a.plugin->HostChannelPostFader);
}

TEST(ZAudioPluginInterface, UpdateSetupSetsUpReportsTheLatencyAndLeavesACheckPending) {
  ZAttachedInterface a(64);
  a.plugin->LatencyRecheckCountdown = 500;
  a.host.UpdateSetup(false);
  EXPECT_EQ(a.plugin->setups, 1);
  EXPECT_EQ(a.plugin->HostChannelCount, 2);
  EXPECT_EQ(a.host.latencies, (std::vector<int32_t>{64}));
  EXPECT_EQ(a.plugin->ReportedLatency, 64);
  EXPECT_EQ(a.host.ReportedLatency(), 64);
  EXPECT_TRUE(a.host.LatencyReported());
  // The first block re-checks the delay lines under its own lock; the
  // timer reports once more.
  EXPECT_EQ(a.plugin->LatencyRecheckCountdown.load(), 0);
  EXPECT_FALSE(a.plugin->LatencyLinesMoved.load());
  EXPECT_EQ(a.host.LatencyCheckPending.load(), 1);

  // Unchanged channel count: no set-up, no report.
  a.host.LatencyCheckPending = 0;
  a.host.UpdateSetup(true);
  EXPECT_EQ(a.plugin->setups, 1);
  EXPECT_EQ(a.host.latencies.size(), 1u);
  EXPECT_EQ(a.host.LatencyCheckPending.load(), 0);

  // A changed one sets up again.
  a.host.SetChannelCounts(1, 1);
  a.host.UpdateSetup(true);
  EXPECT_EQ(a.plugin->setups, 2);
  EXPECT_EQ(a.plugin->HostChannelCount, 1);
}

TEST(ZAudioPluginInterface, LatencyReportingOffReportsZeroWhateverTheLatency) {
  ZAttachedInterface a(100000);
  a.plugin->Settings.EnableLatencyReporting = 0;
  a.host.UpdateSetup(false);
  a.host.LatencyCheckPending = 2;
  a.host.OnTimer();
  EXPECT_EQ(a.host.latencies, (std::vector<int32_t>{0, 0}));
  // The plug-in still keeps its true latency.
  EXPECT_EQ(a.plugin->ReportedLatency, 100000);
  EXPECT_FALSE(a.host.LatencyReported());
}

TEST(ZAudioPluginInterface, TheTimerComparesWithTheLatencyItSawItselfLast) {
  ZAttachedInterface a(64);
  a.host.UpdateSetup(false);
  ASSERT_EQ(a.host.latencies, (std::vector<int32_t>{64}));
  // First tick: the timer has seen 0 so far, so it reports 64 again.
  a.host.OnTimer();
  EXPECT_EQ(a.host.latencies, (std::vector<int32_t>{64, 64}));
  EXPECT_EQ(a.host.TimerLatency(), 64);
  EXPECT_EQ(a.host.LatencyCheckPending.load(), 0);
  // Later set-ups with the latency still 64: the tick reports nothing and
  // clears the pending flag.
  a.host.UpdateSetup(false);
  a.host.OnTimer();
  EXPECT_EQ(a.host.latencies, (std::vector<int32_t>{64, 64, 64}));
  EXPECT_EQ(a.host.LatencyCheckPending.load(), 0);
  // Nothing pending: nothing reported.
  a.plugin->latency = 128;
  a.host.OnTimer();
  EXPECT_EQ(a.host.latencies.size(), 3u);
  // A pending check with a new latency reports it; a forced one (2) reports
  // even an unchanged one.
  a.host.LatencyCheckPending = 1;
  a.plugin->LatencyRecheckCountdown = 10;
  a.host.OnTimer();
  EXPECT_EQ(a.host.latencies.back(), 128);
  EXPECT_EQ(a.plugin->ReportedLatency, 128);
  EXPECT_EQ(a.plugin->LatencyRecheckCountdown.load(), -1);
  a.host.LatencyCheckPending = 2;
  a.host.OnTimer();
  EXPECT_EQ(a.host.latencies, (std::vector<int32_t>{64, 64, 64, 128, 128}));
}

// One block of 64 silent stereo samples on a thread of its own, as a
// host's audio thread plays it.
void PlayBlockElsewhere(ZAudioPlugin& plugin) {
  std::thread audio([&plugin] {
    std::vector<float> in(64, 0.0f), out(128, 0.0f);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out.data(), out.data() + 64};
    plugin.ProcessHostBlock(inputs, outputs, 64, nullptr);
  });
  audio.join();
}

// The timer's check after a state load, while blocks run, with a block in
// progress on another thread (the processing lock held). A block that met
// that lock held by the timer would pass its input through: a dry block
// after the load. The timer reports the latency in any case, and takes the
// lock only where the load's first block found the delay lines moved: it
// never waits for the block in progress when nothing moved.
TEST(ZAudioPluginInterface, AfterALoadTheTimerTakesTheProcessingLockOnlyToMoveTheDelayLines) {
  ZAttachedInterface a(64);
  a.host.UpdateSetup(false);
  PlayBlockElsewhere(*a.plugin);
  a.host.OnTimer();
  ASSERT_EQ(a.host.LatencyCheckPending.load(), 0);
  ZBlockStream saved;
  ASSERT_TRUE(a.plugin->SaveChunk(saved));
  ZBuffer state;
  state.Resize(saved.GetSize());
  std::memcpy(state.Data(), saved.Data(), static_cast<size_t>(saved.GetSize()));

  // The timer's check, run while another thread holds the processing lock
  // as a block in progress does; whether it ended without that lock (it
  // gets the lock once the holder lets go, 10 s at most).
  const auto checkBesideABlock = [&a] {
    std::promise<void> held, done;
    std::thread block([&] {
      ZLockRefGuard processing(a.plugin->ProcessingLock());
      held.set_value();
      done.get_future().wait();
    });
    held.get_future().wait();
    a.plugin->SetLastBlockTick(a.plugin->CurrentTick());
    auto timer = std::async(std::launch::async, [&a] { a.host.OnTimer(); });
    const bool ended = timer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    done.set_value();
    block.join();
    timer.wait();
    return ended;
  };

  struct Case {
    const char* name;
    int32_t latency;  // the plug-in's latency after the load
  };
  const Case cases[] = {{"the latency as it was", 64}, {"a new latency", 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t reports = a.host.latencies.size();
    ASSERT_TRUE(a.plugin->LoadChunk(state));
    a.plugin->latency = c.latency;
    EXPECT_EQ(a.host.LatencyCheckPending.load(), 2);
    // Before the load's first block: the timer leaves the check to it.
    EXPECT_TRUE(checkBesideABlock()) << "the timer waited for a block before the lines were compared";
    EXPECT_EQ(a.host.latencies.size(), reports);
    EXPECT_EQ(a.host.LatencyCheckPending.load(), 2);
    PlayBlockElsewhere(*a.plugin);
    if (c.latency == 64) {
      // Nothing moved: reported again, no lock taken.
      EXPECT_TRUE(checkBesideABlock()) << "the timer waited for a block although nothing moved";
    } else {
      EXPECT_TRUE(a.plugin->LatencyLinesMoved.load());
      a.host.OnTimer();
    }
    EXPECT_EQ(a.host.latencies.size(), reports + 1);
    EXPECT_EQ(a.host.latencies.back(), c.latency);
    EXPECT_EQ(a.host.LatencyCheckPending.load(), 0);
    EXPECT_EQ(a.plugin->CompensatedLatency, c.latency);
    EXPECT_FALSE(a.plugin->LatencyLinesMoved.load());
  }
}

TEST(ZAudioPluginInterface, DetectHostSetsTheQuirkFlagOnlyForAHostNamedBitwig) {
  struct Case {
    const char* name;
    bool sets;
  };
  const Case cases[] = {
      {"", false},       {"Bitwi", false},          {"Cubase", false},        {"Bitwag Studio", false},
      {"bitwig", true},  {"Bitwig Studio", true},   {"BITWIG STUDIO 5", true},
  };
  for (const Case& c : cases) {
    ZHostQuirkKeyMessages = 0;
    ZRecordingHost host;
    host.HostName = ZOwnedText(c.name);
    host.DetectHost();
    EXPECT_EQ(ZHostQuirkKeyMessages != 0, c.sets) << c.name;
  }
  // Never cleared by a later host.
  ZRecordingHost other;
  other.HostName = ZString("Reaper");
  other.DetectHost();
  EXPECT_EQ(ZHostQuirkKeyMessages, 1);
  ZHostQuirkKeyMessages = 0;
}

TEST(ZAudioPluginInterface, BaseOperationsOfTheTable) {
  ZRecordingHost host;
  EXPECT_FALSE(host.ZAudioPluginInterface::ChangeEditorSize(800, 600));
  host.ZAudioPluginInterface::ReportLatency(0);
  EXPECT_FALSE(host.LatencyReported());
  host.ZAudioPluginInterface::ReportLatency(12);
  EXPECT_EQ(host.ReportedLatency(), 12);
  EXPECT_TRUE(host.LatencyReported());
  host.ZAudioPluginInterface::ReportLatency(0);
  EXPECT_EQ(host.ReportedLatency(), 0);
  EXPECT_TRUE(host.LatencyReported());  // stays set
  host.ZAudioPluginInterface::ResendParameterValue(3, 0.25);
  EXPECT_EQ(host.sent, (std::vector<std::pair<int32_t, double>>{{3, 0.25}}));
}

namespace {

// A timer service that only records what it is asked.
class ZRecordingTimerService : public ZTimerService {
 public:
  void StartTimer(ZTimer& timer, int32_t periodMs) override {
    started = &timer;
    period = periodMs;
  }
  void StopTimer(ZTimer& timer) override {
    if (started == &timer) started = nullptr;
    ++stops;
  }
  ZTimer* started = nullptr;
  int32_t period = 0;
  int32_t stops = 0;
};

}  // namespace

TEST(ZAudioPluginInterface, TheTimerRunsAt100MsThroughAnInstalledServiceAndStopsWithTheObject) {
  ZRecordingTimerService service;
  ZTimerService::Install(&service);
  {
    ZAttachedInterface a(32);
    EXPECT_EQ(service.period, 100);
    ASSERT_EQ(service.started, &a.host.Timer());
    EXPECT_TRUE(a.host.Timer().Running());
    a.host.UpdateSetup(false);
    service.started->Expire();  // as the service would
    EXPECT_EQ(a.host.latencies, (std::vector<int32_t>{32, 32}));
  }
  EXPECT_EQ(service.started, nullptr);
  EXPECT_GE(service.stops, 1);
  ZTimerService::Install(nullptr);
}

namespace {

class ZNoticeCounter : public ZEventReceiver {
 public:
  void Heard(ZParameterEventPayload*) { ++count; }
  int32_t count = 0;
};

}  // namespace

// A value changed on the audio thread only queues its notice there; one
// framework tick delivers it on the user-interface side, although nothing
// else changes there.
TEST(ZAudioPluginInterface, OneFrameworkTickDeliversTheChangeNoticesOfTheAudioThread) {
  ZAttachedInterface a;
  ZNoticeCounter heard;
  a.plugin->gain.OnChange.AddListener(&heard, &ZNoticeCounter::Heard);
  std::thread audio([&] {
    a.plugin->MarkAudioThread();
    a.plugin->gain.SetNormalized(0.75);
    a.plugin->gain.NotifyValueChanged();
  });
  audio.join();
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_TRUE(a.plugin->ChangeNoticesWaiting());
  EXPECT_EQ(heard.count, 0);

  ZFrameworkTick::Instance().OnTimer();
  EXPECT_FALSE(a.plugin->ChangeNoticesWaiting());
  EXPECT_EQ(heard.count, 1);
}

// A latency change heard on the audio thread: the block's re-check neither
// calls into the host nor sizes the delay lines there; the interface's
// timer, off that thread, does both, once.
TEST(ZAudioPluginInterface, TheBlocksLatencyRecheckLeavesTheReportAndTheDelayLinesToTheTimer) {
  ZAttachedInterface a(0);
  a.host.UpdateSetup(false);
  a.host.OnTimer();
  a.host.Forget();
  ASSERT_EQ(a.plugin->BypassDelays.Count(), 0);
  std::vector<float> left(64), right(64);
  float* channels[2] = {left.data(), right.data()};
  std::thread audio([&] {
    a.plugin->latency = 32;
    ZPluginEventPayload payload{nullptr, nullptr, nullptr, nullptr};
    a.plugin->OnLatencyChanged.ExecuteImmediately(&payload);
    a.plugin->ProcessHostBlock(channels, channels, 64, nullptr);
  });
  audio.join();
  EXPECT_TRUE(a.host.latencies.empty());
  EXPECT_EQ(a.plugin->BypassDelays.Count(), 0);
  EXPECT_EQ(a.plugin->LatencyRecheckCountdown.load(), -1);
  EXPECT_EQ(a.host.LatencyCheckPending.load(), 1);

  a.host.OnTimer();
  EXPECT_EQ(a.host.latencies, (std::vector<int32_t>{32}));
  EXPECT_EQ(a.plugin->ReportedLatency, 32);
  EXPECT_EQ(a.plugin->BypassDelays.Count(), 2);
  EXPECT_EQ(a.plugin->BypassDelays[0].Length(), 32);
  a.host.OnTimer();
  EXPECT_EQ(a.host.latencies.size(), 1u);
}

}  // namespace audio_plugin_interface_test
