// The processor module base: its stereo feed reaches the block collector
// from inside a real host block, and its control update reaches the
// companion on each of its roads.
#include "modules/common/ZProcessorModule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugin/ZPluginDescription.h"
#include "tests/modules/ZModuleTestSupport.h"

namespace processor_module_test {

namespace {

// The host blocks of 1, 37, 64, 150 and 9 frames below are chosen around this size: some leave a
// collector block part filled, and the one of 150 completes two.
constexpr int32_t kCollectorBlock = 64;

// Feeds its input through FeedStereoBlock and passes it on unchanged;
// keeps a copy of every collected block.
class CollectingModule : public ZProcessorModule {
 public:
  explicit CollectingModule(const ZPluginDescription& description)
      : ZProcessorModule(ZPluginCreationRecord{description.module, ZString("CollectingModule"), ZString()}) {}

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description) {
    return std::make_unique<CollectingModule>(description);
  }

  // The collector gets its 2 channels and 64 frames here, after the base has done its own reset.
  // The first test asserts both figures right after Make, before it feeds a block.
  void ResetForSetup() override {
    ZProcessorModule::ResetForSetup();
    SetupBlockCollector(2, kCollectorBlock);
  }
  // The copy loop is fixed at two channels, so the module has to be made with two, as each test
  // here does.
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    FeedStereoBlock(inputs[0], inputs[1], n);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < n; ++i) outputs[c][i] = inputs[c][i];
  }

  // Indexed as block, channel, sample, in the order the collector delivered them.
  std::vector<std::vector<std::vector<float>>> blocks;

 protected:
  void ProcessCollectedBlock(const float* const* channels, int32_t channelCount, int32_t blockSize) override {
    std::vector<std::vector<float>> block;
    // The iterator pair copies blockSize samples out of the collector's channel, so the comparison
    // at the end of the test doesn't depend on what the pointers show later.
    for (int32_t c = 0; c < channelCount; ++c) block.emplace_back(channels[c], channels[c] + blockSize);
    blocks.push_back(std::move(block));
  }
};

// Records each update it handles, and whether the plug-in object's own
// update had run by then.
class RecordingCompanion : public ZModuleCompanion {
 public:
  RecordingCompanion(std::string name, uint8_t result, std::vector<std::string>& log)
      : name_(std::move(name)), result_(result), log_(log) {}

  uint8_t UpdateFromModule(const ZCompanionRecord& record) override {
    // A zero request count stands for "the own update has run", which tells something only if a
    // refresh was requested beforehand. A record without a module counts as "before", which is
    // what the direct UpdateCompanion test expects.
    const bool ownUpdateRan = record.Module != nullptr && record.Module->EditorRequests.load() == 0;
    log_.push_back(name_ + (ownUpdateRan ? " after the module's update" : " before the module's update"));
    return result_;
  }

 private:
  std::string name_;
  uint8_t result_;
  // Companion and handler of one test share this log, so a single list shows who was called, how
  // often and in what order.
  std::vector<std::string>& log_;
};

// Each sample differs from its neighbour by 1, and whole numbers of this size are exact in a
// float. With offsets 0 and 10000 the two channels share no value, so a lost, doubled or swapped
// sample breaks the comparison.
std::vector<float> Ramp(int32_t n, float offset) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = offset + static_cast<float>(i);
  return v;
}

TEST(ProcessorModule, HostBlocksReachTheCollectorThroughTheStereoFeed) {
  auto module = moduletest::Make<CollectingModule>(48000.0, 2);
  ASSERT_EQ(module->BlockCollector().Channels(), 2);
  ASSERT_EQ(module->BlockCollector().BlockSize(), kCollectorBlock);
  // Host blocks of ragged sizes: 1, odd, one collector block, larger.
  const std::vector<int32_t> hostBlocks = {1, 37, 64, 150, 9};
  int32_t total = 0;
  for (int32_t n : hostBlocks) total += n;
  const std::vector<float> left = Ramp(total, 0.0f), right = Ramp(total, 10000.0f);
  int32_t at = 0;
  for (int32_t n : hostBlocks) {
    moduletest::Buffers in(*module, 1, n), out(*module, 1, n);
    in.Set(0, std::vector<float>(left.begin() + at, left.begin() + at + n));
    in.Set(1, std::vector<float>(right.begin() + at, right.begin() + at + n));
    moduletest::Run(*module, in, out);
    at += n;
  }
  // The total is 261 frames, so 261 / 64 gives 4 full blocks. The first is made of 1 + 37 + 26
  // frames from three host blocks; the last takes 60 from the block of 150 and 4 from the final 9.
  ASSERT_EQ(module->blocks.size(), static_cast<size_t>(total / kCollectorBlock));
  for (size_t b = 0; b < module->blocks.size(); ++b) {
    const int64_t from = static_cast<int64_t>(b) * kCollectorBlock;
    ASSERT_EQ(module->blocks[b].size(), 2u);
    EXPECT_EQ(module->blocks[b][0], std::vector<float>(left.begin() + from, left.begin() + from + kCollectorBlock))
        << b;
    EXPECT_EQ(module->blocks[b][1], std::vector<float>(right.begin() + from, right.begin() + from + kCollectorBlock))
        << b;
  }
  // 261 - 4 * 64 leaves 5 frames waiting.
  EXPECT_EQ(module->BlockCollector().Fill(), total % kCollectorBlock);

  // A processing reset drops the partial block.
  module->ResetProcessing();
  EXPECT_EQ(module->BlockCollector().Fill(), 0);
}

TEST(ProcessorModule, ControlUpdateReachesTheCompanionOnEachRoad) {
  struct Case {
    const char* name;
    bool companion, handler;
    uint8_t result;
    std::vector<std::string> log;
  };
  // Results 7 and 9 differ, so the returned value tells which object answered. In the last case
  // the log holds the handler's line alone: the companion itself must not be called as well.
  const Case cases[] = {
      {"no companion", false, false, ZProcessorModule::kNoCompanionUpdate, {}},
      {"companion", true, false, 7, {"companion after the module's update"}},
      {"record with its own handler", true, true, 9, {"handler after the module's update"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto module = moduletest::Make<CollectingModule>(48000.0, 2);
    std::vector<std::string> log;
    RecordingCompanion companion("companion", 7, log), handler("handler", 9, log);
    if (c.companion) module->AttachCompanion(&companion, c.handler ? &handler : nullptr);
    // A pending refresh that the plug-in object's own update clears.
    module->RequestEditorUpdate(ZAudioPlugin::kEditorRefresh);

    EXPECT_EQ(module->ControlUpdate(), c.result);
    EXPECT_EQ(module->EditorRequests.load(), 0);
    EXPECT_EQ(log, c.log);
    // This holds in the case without a companion too: the record names its module whether or not
    // anything is attached.
    EXPECT_EQ(module->CompanionRecord().Module, module.get());

    // A container's update of its modules takes the same road.
    log.clear();
    // The first update cleared the request, so it has to be made again; otherwise the count would
    // be zero from the start and "after" would prove nothing.
    module->RequestEditorUpdate(ZAudioPlugin::kEditorRefresh);
    module->ProcessUpdate();
    EXPECT_EQ(log, c.log);
  }
}

TEST(ProcessorModule, UpdateCompanionRunsOnTheRecordsHandlerWhenItCarriesOne) {
  std::vector<std::string> log;
  RecordingCompanion companion("companion", 3, log), handler("handler", 4, log);
  ZCompanionRecord record;
  EXPECT_EQ(ZProcessorModule::UpdateCompanion(companion, record), 3);
  record.Handler = &handler;
  EXPECT_EQ(ZProcessorModule::UpdateCompanion(companion, record), 4);
  // One entry for each call: once the record carries a handler, the companion passed as argument
  // is not run.
  EXPECT_EQ(log,
            (std::vector<std::string>{"companion before the module's update", "handler before the module's update"}));
}

TEST(ProcessorModule, DetachingTheCompanionForgetsItsHandler) {
  auto module = moduletest::Make<CollectingModule>(48000.0, 2);
  std::vector<std::string> log;
  RecordingCompanion companion("companion", 7, log), handler("handler", 9, log);
  module->AttachCompanion(&companion, &handler);
  // A handler passed along with a null companion must not be kept, or the next attached companion
  // would be bypassed in its favour.
  module->AttachCompanion(nullptr, &handler);
  EXPECT_EQ(module->Companion(), nullptr);
  EXPECT_EQ(module->CompanionRecord().Handler, nullptr);
  EXPECT_EQ(module->ControlUpdate(), ZProcessorModule::kNoCompanionUpdate);
  module->AttachCompanion(&companion);
  EXPECT_EQ(module->ControlUpdate(), 7);
  // A single entry also shows that the update made while detached reached neither object.
  EXPECT_EQ(log, std::vector<std::string>{"companion after the module's update"});
}

}  // namespace

}  // namespace processor_module_test
