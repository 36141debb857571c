// A hosted module's block inside its host's: a module that shares its
// host's locks runs on the locks the host's block holds; one with locks of
// its own still tries them, and passes its input through while another
// thread holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "ZAudioPluginRoadTestPlugin.h"

namespace audio_plugin_child_block_test {

namespace {

constexpr int32_t kBlock = 32;

// Runs its child in its own processing, in place.
class ZHostingPlugin : public ZRoadPlugin {
 public:
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    float* in[2] = {inputs[0], inputs[1]};
    float* out[2] = {outputs[0], outputs[1]};
    if (in[0] != out[0])
      for (int32_t c = 0; c < 2; ++c) std::copy(in[c], in[c] + n, out[c]);
    child->ProcessChildBlock(out, out, n, &Transport);
  }
  ZRoadPlugin* child = nullptr;
};

struct ChildBlockCase {
  const char* name;
  bool ownLocks;
};

class ZChildBlockTest : public ::testing::TestWithParam<ChildBlockCase> {
 protected:
  void SetUp() override {
    host.ChildrenOwnLocks = GetParam().ownLocks;
    host.AttachChild(child, false);
    host.child = &child;
    host.Prepare(48000.0, 2);
    child.Prepare(48000.0, 2);
    child.gain = 0.5f;
  }
  void TearDown() override { child.Clear(); }

  // One host block of 1.0 on both channels; the first output sample.
  float Block() {
    ZRoadBuffers in(host, 1, kBlock);
    ZRoadBuffers out(host, 1, kBlock);
    in.Fill(1.0f);
    host.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
    return out.At(0, 1, kBlock - 1);
  }

  ZHostingPlugin host;
  ZRoadPlugin child;
};

TEST_P(ZChildBlockTest, TheChildProcessesInsideTheHostsBlockAndABusyOwnLockPassesThrough) {
  EXPECT_EQ(&child.ProcessingLock() == &host.ProcessingLock(), !GetParam().ownLocks);
  EXPECT_FLOAT_EQ(Block(), 0.5f);
  EXPECT_EQ(child.processCalls, 1);
  // The child's road left no lock of the host's taken behind it.
  EXPECT_FALSE(host.ProcessingLock().IsWrittenByCaller());
  EXPECT_FALSE(host.SettingsLock().IsWrittenByCaller());
  if (!GetParam().ownLocks) return;

  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::thread holder([&] {
    child.ProcessingLock().Lock(true, 1, false);
    held = true;
    while (!release) std::this_thread::yield();
    child.ProcessingLock().Unlock(1);
  });
  while (!held) std::this_thread::yield();
  const int64_t busy = ZAudioPlugin::BusyBlocks.load();
  EXPECT_FLOAT_EQ(Block(), 1.0f);
  EXPECT_EQ(child.processCalls, 1);
  EXPECT_EQ(ZAudioPlugin::BusyBlocks.load(), busy + 1);
  release = true;
  holder.join();
  EXPECT_FLOAT_EQ(Block(), 0.5f);
  EXPECT_EQ(child.processCalls, 2);
}

INSTANTIATE_TEST_SUITE_P(Locks, ZChildBlockTest,
                         ::testing::Values(ChildBlockCase{"SharedLocks", false}, ChildBlockCase{"OwnLocks", true}),
                         [](const ::testing::TestParamInfo<ChildBlockCase>& info) { return info.param.name; });

}  // namespace

}  // namespace audio_plugin_child_block_test
