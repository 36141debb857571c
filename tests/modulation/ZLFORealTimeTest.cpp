#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "core/ZLockWaits.h"
#include "modulation/ZLFO.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZParameterRamp.h"
#include "system/ZReadWriteLock.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/ZAllocationCounter.h"

namespace lfo_real_time_test {

namespace {

constexpr int32_t kBlock = 32;
constexpr int32_t kModulators = 8;
// 20 s of audio, processed as fast as the machine goes.
constexpr int64_t kBlocks = 20 * 48000 / kBlock;

// Four links of a modulator onto the plug-in's three targets (one twice).
void LinkFour(ZModulatorTestPlugin& plugin, ZLFO& lfo) {
  ZParameterBase* targets[4] = {&plugin.mix, &plugin.depth, &plugin.tone, &plugin.mix};
  for (ZParameterBase* t : targets) {
    auto link = std::make_unique<ZParameterLink>(&plugin);
    link->TargetIndex = plugin.FindRowOfParameter(t);
    lfo.Links().push_back(std::move(link));
  }
  lfo.AttachLinks();
}

// Eight modulators (shape and randomizer in turn, four links each) under
// tempo changes and an automated Frequency, while another thread loads
// link lists the way a settings load does (processing, settings, then the
// group's lock) and edits values: the audio thread allocates nothing and
// waits for no lock but the settings lock, which a block takes waiting.
TEST(ZLFORealTimeTest, BlocksNeitherAllocateNorWaitWhileLinksAreLoaded) {
  ZModulatorTestPlugin plugin({.count = kModulators});
  plugin.HostSampleRate = 48000.0;
  plugin.Setup();
  int32_t frequencyRows[kModulators];
  for (int32_t m = 0; m < kModulators; ++m) {
    ZLFO& lfo = plugin.Modulator(m);
    lfo.Enabled.SetNormalized(1.0);
    lfo.Mode = m % 2 == 0 ? kLFOShape : kLFORandomizer;
    lfo.Randomizer.EachTargetDifferent = 1;
    lfo.PhaseSyncGroup = m % 3;
    lfo.Sync.SyncSwitch.SetNormalized(m % 4 == 0 ? 1.0 : 0.0);
    LinkFour(plugin, lfo);
    frequencyRows[m] = plugin.FindRowOfParameter(&lfo.Frequency);
    ASSERT_GE(frequencyRows[m], 0);
  }
  auto& settings = static_cast<ZReadWriteLock&>(plugin.SettingsLock());
  settings.Waits().Reset();
  ZLockWaits::Everywhere().Reset();

  std::atomic<bool> stop{false};
  std::atomic<int64_t> loads{0};
  int64_t allocations = -1;
  bool sane = true;
  std::thread audio([&] {
    ZLockWaits::Watch(pthread_self());
    float in[2][kBlock];
    float out[2][kBlock];
    std::fill(&in[0][0], &in[0][0] + 2 * kBlock, 0.5f);
    float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};
    ZTransportInfo transport;
    transport.TransportFlags = ZTransportInfo::kPlaying;
    transport.PPQPosition = 0.0;
    {
      const ZAllocationScope scope;
      for (int64_t b = 0; b < kBlocks; ++b) {
        transport.Tempo = 90.0 + static_cast<double>(b % 600) * 0.1;
        transport.PPQPosition += kBlock / 48000.0 * transport.Tempo / 60.0;
        plugin.MarkAudioThread();
        for (int32_t m = 0; m < kModulators; ++m)
          plugin.SetParameterFromHost(static_cast<int32_t>((b + m) % kBlock), frequencyRows[m],
                                      static_cast<double>((b / 8 + m) % 100) / 100.0);
        plugin.ProcessHostBlock(ins, outs, kBlock, &transport);
        for (ZPercentParameter* p : {&plugin.mix, &plugin.depth, &plugin.tone}) {
          const double v = p->GetNormalized();
          if (!(v >= 0.0 && v <= 1.0)) sane = false;
        }
      }
      allocations = scope.Count();
    }
    ZLockWaits::WatchNobody();
    stop.store(true);
  });
  std::thread loader([&] {
    int64_t k = 0;
    while (!stop.load(std::memory_order_relaxed)) {
      ZLFO& lfo = plugin.Modulator(static_cast<int32_t>(k % kModulators));
      {
        ZLockRefGuard processing(plugin.ProcessingLock());
        ZLockRefGuard locked(plugin.SettingsLock());
        ZLockRefGuard group(lfo.GroupLock());
        lfo.Links().clear();
        LinkFour(plugin, lfo);
      }
      lfo.Randomizer.Smoothness.SetNormalized(static_cast<double>(k % 10) / 10.0);
      loads.fetch_add(1, std::memory_order_relaxed);
      ++k;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  audio.join();
  loader.join();

  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(sane);
  EXPECT_GT(loads.load(), 0);
  // Every wait the audio thread had was one for the settings lock.
  EXPECT_EQ(ZLockWaits::Everywhere().Totals().waits, settings.Waits().Totals().waits);
}

}  // namespace

}  // namespace lfo_real_time_test
