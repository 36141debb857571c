// The meters on two threads as a running editor uses them: a dynamics
// module feeds its time graph on an audio thread while the user-interface
// thread resizes, resets, refreshes and stores the same meters.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "gui/widgets/ZMeters.h"
#include "modules/limiter/ZDynamicsGainSource.h"
#include "modules/limiter/ZDynamicsPlugin.h"
#include "settings/ZSettingsNode.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZAllocationCounter.h"

namespace {

constexpr double kMetersRate = 48000.0;
constexpr int32_t kMetersBlock = 64;
constexpr int32_t kMetersBlocks = 10000;

}  // namespace

TEST(MetersThreads, TheAudioThreadFeedsWithoutWaitingOrAllocatingWhileTheEditorChangesTheMeters) {
  auto module =
      moduletest::MakeWith<ZDynamicsPlugin>(kMetersRate, 2, [](ZDynamicsPlugin& m) { m.ModuleMeterOption = true; });
  ASSERT_TRUE(module->MeterDisplay());
  ZMeters meters;
  auto* source = new ZDynamicsGainSource();
  auto* history = new ZTimeGraphSource(ZString("Gain reduction"));
  history->SetMeter(source);
  meters.AddMeter(source);
  meters.AddReadout(history);
  meters.SetLockOwner(module.get());
  meters.SetGuiBuilt(true);
  meters.SetChannels(2, kMetersRate);
  module->Meters = &meters;
  module->GainSource = source;
  module->HistorySource = history;
  module->MetersShown = true;
  moduletest::Jump(module->Threshold1, 0.3);
  module->Setup();

  moduletest::Buffers in(*module, 1, kMetersBlock), out(*module, 1, kMetersBlock);
  std::vector<float> tone(kMetersBlock);
  std::atomic<bool> done{false};
  std::atomic<int64_t> allocations{0};
  std::thread audio([&] {
    ZAllocationScope scope;
    for (int32_t b = 0; b < kMetersBlocks; ++b) {
      for (int32_t i = 0; i < kMetersBlock; ++i)
        tone[static_cast<size_t>(i)] =
            static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * (b * kMetersBlock + i) / kMetersRate));
      in.Set(0, tone);
      in.Set(1, tone);
      moduletest::Run(*module, in, out);
    }
    allocations = scope.Count();
    done = true;
  });
  int32_t rounds = 0;
  while (!done) {
    meters.SetChannels(1 + rounds % 2, kMetersRate);
    meters.Reset();
    meters.UpdateDisplay();
    ZDataNode node;
    meters.Store({ZStoreContext::kSaving, &node});
    ++rounds;
  }
  audio.join();
  module->Meters = nullptr;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_GT(rounds, 0);
  printf("meters: %d editor rounds beside %d blocks\n", rounds, kMetersBlocks);
}

// The editor attaches and detaches the module's graph while blocks run, and
// its panels read the readouts' channel counts while the host's set-up
// thread sets the module up again: the module reads the graph's pointer only
// under the meter lock, and the counts are written and read whole.
TEST(MetersThreads, TheEditorAttachesTheGraphBesideTheBlocksAndReadsCountsBesideTheSetUps) {
  auto module =
      moduletest::MakeWith<ZDynamicsPlugin>(kMetersRate, 2, [](ZDynamicsPlugin& m) { m.ModuleMeterOption = true; });
  ZMeters meters;
  auto* source = new ZDynamicsGainSource();
  auto* history = new ZTimeGraphSource(ZString("Gain reduction"));
  history->SetMeter(source);
  meters.AddMeter(source);
  meters.AddReadout(history);
  meters.SetLockOwner(module.get());
  meters.SetGuiBuilt(true);
  meters.SetChannels(2, kMetersRate);
  module->AttachMeters(&meters);
  module->GainSource = source;
  module->HistorySource = history;
  module->MetersShown = true;
  module->Setup();

  moduletest::Buffers in(*module, 1, kMetersBlock), out(*module, 1, kMetersBlock);
  std::vector<float> tone(kMetersBlock, 0.5f);
  in.Set(0, tone);
  in.Set(1, tone);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    for (int32_t b = 0; b < kMetersBlocks / 4; ++b) moduletest::Run(*module, in, out);
    done = true;
  });
  int32_t attaches = 0;
  while (!done) {
    module->AttachMeters((attaches++ % 2) == 0 ? nullptr : &meters);
    std::this_thread::yield();
  }
  audio.join();
  module->AttachMeters(&meters);

  done = false;
  std::thread setUp([&] {
    for (int32_t i = 0; i < 200; ++i) module->Setup();
    done = true;
  });
  int64_t counted = 0;
  while (!done) counted += history->ChannelCount();
  setUp.join();
  module->AttachMeters(nullptr);
  EXPECT_EQ(history->ChannelCount(), 2);
  EXPECT_GT(attaches, 0);
  EXPECT_GE(counted, 0);
}
