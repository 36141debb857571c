/*
 * Plays noise through a modular host on a second thread while the test thread replaces modules and
 * loads a stored graph, then runs again with the graph at rest and expects no allocations. The two
 * threads meet in a stop flag and a block counter, both atomic. The allocation count is a plain
 * field written when the loop ends, so it may be read only after the join.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ZModularHostSupport.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "tests/support/ZAllocationCounter.h"

namespace modular_thread_test {

namespace {

// Blocks of noise through the host on a thread of its own until stopped;
// the allocations of the blocks after the first eight are counted.
struct AudioThread {
  explicit AudioThread(ZAudioPluginModular& host) : host(host) {}
  void Run(std::atomic<bool>& stop) {
    std::vector<float> in0 = testsupport::Noise(256, 1), in1 = testsupport::Noise(256, 2);
    std::vector<float> out0(256), out1(256);
    float* in[2] = {in0.data(), in1.data()};
    float* out[2] = {out0.data(), out1.data()};
    for (int32_t i = 0; i < 8; ++i) host.ProcessHostBlock(in, out, 256, nullptr);
    ZAllocationScope scope;
    while (!stop.load(std::memory_order_relaxed)) {
      host.ProcessHostBlock(in, out, 256, nullptr);
      blocks.fetch_add(1, std::memory_order_relaxed);
    }
    allocations = scope.Count();
  }
  ZAudioPluginModular& host;
  std::atomic<int64_t> blocks{0};
  // Stays -1 until Run has finished, so a count that was never taken cannot pass for zero.
  int64_t allocations = -1;
};

TEST(ZModularThreads, GraphChangesAndLoadsBesideARealAudioThread) {
  ZTestModularHost host;
  PrepareHost(host);
  for (int32_t l = 0; l < 6; ++l) host.PutGain(l, l, 0.9f);
  host.SetProcessor({2, 7}, host.Delay(), false);
  host.BuildRunList(true);
  ZDataNode saved(ZString("Graph"));
  host.Store(ZStoreContext{ZStoreContext::kSaving, &saved});

  {
    AudioThread audio(host);
    std::atomic<bool> stop{false};
    std::thread thread([&] { audio.Run(stop); });
    for (int32_t i = 0; i < 40; ++i) {
      // Walks over lanes 0 to 5 and slots 0 to 15: step 7 puts a gain at lane 1, slot 3. Every
      // eighth step, from 7 to 39, also loads the saved graph, five loads in all.
      host.SetProcessor({i % 6, (i * 5) % 16}, i % 3 == 0 ? host.Delay() : host.Gain(), true);
      if (i % 8 == 7) host.StoreLocked(ZStoreContext{0, &saved});
    }
    while (audio.blocks.load() < 20) std::this_thread::yield();
    stop = true;
    thread.join();
    EXPECT_GE(audio.blocks.load(), 20);
  }

  // Steady state: the blocks allocate nothing.
  AudioThread steady(host);
  std::atomic<bool> stop{false};
  std::thread thread([&] { steady.Run(stop); });
  while (steady.blocks.load() < 200) std::this_thread::yield();
  stop = true;
  thread.join();
  EXPECT_EQ(steady.allocations, 0);
}

}  // namespace

}  // namespace modular_thread_test
