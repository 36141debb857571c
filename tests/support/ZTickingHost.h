// What the tests of deferred work need beside the plug-in: the framework's
// tick service running as a module's first set-up starts it (before any
// interface object starts its timers in its constructor, stopped after the
// last one is gone), work run on its thread as a tick's, and a host
// interface that records the latency it was told last, from whichever
// thread told it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "core/ZLock.h"
#include "plugin/ZAudioPluginInterface.h"
#include "system/ZFrameworkTick.h"
#include "system/ZTickService.h"

namespace testsupport {

// Declare it before the interface object, so it outlives the interface.
class ZTickServiceRunning {
 public:
  // Starts the service and the framework tick, with the process-wide lock
  // active, as a module's set-up leaves them (the tick's pending events and
  // a host thread's changes meet under that lock). A service already
  // running belongs to a module, whose set-up started all three: they are
  // left to that module.
  ZTickServiceRunning() : started_(!ZTickService::Instance().Running()), globalWasActive_(ZGlobalLock::IsActive()) {
    if (!started_) return;
    ZGlobalLock::SetActive(true);
    ZTickService::Instance().Start();
    ZFrameworkTick::Instance().Start();
  }
  ~ZTickServiceRunning() {
    if (!started_) return;
    ZFrameworkTick::Instance().Stop();
    ZTickService::Instance().Stop();
    ZGlobalLock::SetActive(globalWasActive_);
  }
  ZTickServiceRunning(const ZTickServiceRunning&) = delete;
  ZTickServiceRunning& operator=(const ZTickServiceRunning&) = delete;

 private:
  bool started_;
  bool globalWasActive_;
};

// Runs work once on the running service's thread, as a tick runs what it
// finds; whether it had run within ten seconds.
inline bool RunOnServiceThread(const std::function<void()>& work) {
  struct Once final : ZTimerTarget {
    explicit Once(const std::function<void()>& w) : work(w) {}
    void OnTimer() override {
      if (ran.load()) return;
      work();
      ran.store(true);
    }
    const std::function<void()>& work;
    std::atomic<bool> ran{false};
  } once(work);
  ZTimer timer(once);
  ZTickService& service = ZTickService::Instance();
  service.StartTimer(timer, 1);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!once.ran.load() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  service.StopTimer(timer);
  return once.ran.load();
}

class ZLatencyRecordingHost : public ZAudioPluginInterface {
 public:
  ~ZLatencyRecordingHost() override { ReleasePlugin(); }
  void BeginParameterGesture(int32_t) override {}
  void SendParameterValue(int32_t, double) override {}
  void EndParameterGesture(int32_t) override {}
  int32_t GenerateMIDIEvent(int32_t, const uint8_t*) override { return 0; }
  void ReportLatency(int32_t samples) override {
    ZAudioPluginInterface::ReportLatency(samples);
    told.store(samples);
  }
  // Takes the plug-in as a VST3 host would, set up for stereo blocks of
  // at most `block` samples at `rate`.
  void AttachStereo(ZAudioPlugin* plugin, double rate, int32_t block) {
    AttachPlugin(plugin, ZString("VST3"));
    InputChannelCount = OutputChannelCount = 2;
    SetSampleRate(rate);
    SetMaxBlockSize(block);
    UpdateSetup(false);
  }
  // -1 until the first report.
  std::atomic<int32_t> told{-1};
};

}  // namespace testsupport
