// A minute of audio through a plug-in whose modulators run every mode
// (shape, follower with transient and pitch blending, note- and
// side-chain-gated envelope, randomizer, pitch), with notes, automation
// of the detectors' times and of the pitch mode's input switch, and a
// thread saving the state meanwhile. Processed
// as fast as the machine goes: the audio thread allocates nothing and
// waits for no lock but the settings lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/ZLockWaits.h"
#include "modulation/ZLFO.h"
#include "system/ZBlockStream.h"
#include "system/ZReadWriteLock.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace ZLFOAnalysingRealTimeTest {

constexpr int32_t kBlock = 32;
constexpr double kRate = 48000.0;
constexpr int64_t kBlocks = static_cast<int64_t>(60 * kRate) / kBlock;
constexpr int32_t kModulators = 6;

template <typename P>
void SetPlain(P& p, double v) {
  const double n = p.Value().ToNormalized(v);
  p.SetNormalized(n);
  p.SetProcessingNormalized(n);
}

TEST(ZLFOAnalysingRealTimeTest, AMinuteOfEveryModeAllocatesNothing) {
  ZModulatorTestPlugin plugin({.count = kModulators});
  plugin.SetBusCounts(2, plugin.OutputBuses());  // main input and side-chain
  plugin.HostSampleRate = kRate;
  plugin.Setup();
  const int32_t modes[kModulators] = {kLFOShape, kLFOFollower, kLFOEnvelope, kLFOEnvelope, kLFORandomizer, kLFOPitch};
  ZParameterBase* targets[3] = {&plugin.mix, &plugin.depth, &plugin.tone};
  std::vector<int32_t> automated;
  for (int32_t m = 0; m < kModulators; ++m) {
    ZLFO& lfo = plugin.Modulator(m);
    lfo.Enabled.SetNormalized(1.0);
    lfo.Mode = modes[m];
    lfo.Envelope.TriggerSource = m == 3 ? 1 : 0;  // the second envelope gated by the audio
    lfo.SideChain.ValueByte() = m == 3 ? 1 : 0;     // and by the side-chain
    plugin.Link(lfo, *targets[m % 3]);
    if (modes[m] == kLFOFollower) {
      SetPlain(lfo.TransientModulation, 0.5);
      SetPlain(lfo.PitchModulation, 0.5);
      SetPlain(lfo.Follower.BandPassMin, 200.0);
      SetPlain(lfo.Follower.BandPassMax, 4000.0);
      automated.push_back(plugin.FindRowOfParameter(&lfo.Follower.Attack));
      automated.push_back(plugin.FindRowOfParameter(&lfo.Follower.Release));
    }
    if (m == 3) automated.push_back(plugin.FindRowOfParameter(&lfo.Envelope.Release));
    if (modes[m] == kLFOPitch) {
      automated.push_back(plugin.FindRowOfParameter(&lfo.Pitch.MinFrequency));
      automated.push_back(plugin.FindRowOfParameter(&lfo.SideChain));  // switched between the inputs
    }
  }
  plugin.Setup();
  for (const int32_t row : automated) ASSERT_GE(row, 0);
  auto& settings = static_cast<ZReadWriteLock&>(plugin.SettingsLock());
  settings.Waits().Reset();
  ZLockWaits::Everywhere().Reset();

  const std::vector<float> x = testsupport::NoiseBursts(static_cast<int64_t>(2.0 * kRate), kRate, 0.25, 0.05, 0.5, 5);
  const std::vector<float> side = testsupport::GatedSine(static_cast<int64_t>(1.5 * kRate), 12000, 220.0, 0.5, kRate, 0.3);
  std::atomic<bool> stop{false};
  std::atomic<int64_t> saves{0};
  std::atomic<int64_t> rendered{0};  // blocks
  int64_t allocations = -1;
  bool finite = true;
  std::thread audio([&] {
    ZLockWaits::Watch(pthread_self());
    float in[4][kBlock];
    float out[2][kBlock];
    float* ins[4] = {in[0], in[1], in[2], in[3]};
    float* outs[2] = {out[0], out[1]};
    size_t at = 0;
    {
      const ZAllocationScope scope;
      for (int64_t b = 0; b < kBlocks; ++b) {
        for (int32_t i = 0; i < kBlock; ++i) {
          in[0][i] = in[1][i] = x[(at + static_cast<size_t>(i)) % x.size()];
          in[2][i] = in[3][i] = side[(at + static_cast<size_t>(i)) % side.size()];
        }
        at = (at + kBlock) % x.size();
        plugin.MarkAudioThread();
        if (b % 150 == 0) {
          const uint8_t note[4] = {static_cast<uint8_t>(b % 300 == 0 ? 0x90 : 0x80), 60, 90, 0};
          plugin.ScheduleMIDIEvent(static_cast<int32_t>(b % kBlock), note);
        }
        if (b % 8 == 0)
          for (size_t r = 0; r < automated.size(); ++r)
            plugin.SetParameterFromHost(static_cast<int32_t>((b + static_cast<int64_t>(r)) % kBlock), automated[r],
                                        static_cast<double>((b / 8 + static_cast<int64_t>(r) * 17) % 100) / 100.0);
        plugin.ProcessHostBlock(ins, outs, kBlock, nullptr);
        for (ZPercentParameter* p : {&plugin.mix, &plugin.depth, &plugin.tone})
          if (!std::isfinite(p->Processing())) finite = false;
        rendered.store(b + 1, std::memory_order_relaxed);
      }
      allocations = scope.Count();
    }
    ZLockWaits::WatchNobody();
    stop.store(true);
  });
  // A save each kBlocksPerSave blocks of the audio's clock (about the pace a
  // millisecond's pause between saves gives the plain build): a slower build
  // (a sanitizer's) saves as often per block rather than more often, when its
  // saves spent most of their time spinning for the lock the blocks hold.
  constexpr int64_t kBlocksPerSave = 32;
  std::thread saver([&] {
    for (int64_t next = kBlocksPerSave; !stop.load(std::memory_order_relaxed); next += kBlocksPerSave) {
      ZBlockStream stream;
      if (plugin.SaveChunk(stream)) saves.fetch_add(1, std::memory_order_relaxed);
      do std::this_thread::sleep_for(std::chrono::milliseconds(1));
      while (!stop.load(std::memory_order_relaxed) && rendered.load(std::memory_order_relaxed) < next);
    }
  });
  audio.join();
  saver.join();

  EXPECT_EQ(allocations, 0);
  // Every wait the audio thread had was one for the settings lock: a save
  // holds it while it writes each modulator's signal generator, and the
  // block takes it waiting.
  EXPECT_EQ(ZLockWaits::Everywhere().Totals().waits, settings.Waits().Totals().waits);
  EXPECT_TRUE(finite);
  EXPECT_GT(saves.load(), 0);
}

}  // namespace ZLFOAnalysingRealTimeTest
