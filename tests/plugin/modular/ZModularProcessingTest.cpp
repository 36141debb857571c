#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "ZModularHostSupport.h"

namespace modular_processing_test {

namespace {

using Terms = std::vector<std::pair<float, const std::vector<float>*>>;
constexpr double kTolerance = 1e-6;

std::unique_ptr<ZTestModularHost> PreparedHost(int32_t inputs = 1, int32_t outputs = 1) {
  auto host = std::make_unique<ZTestModularHost>(inputs, outputs);
  PrepareHost(*host);
  return host;
}

TEST(ZModularProcessing, AnEmptyGridPassesBusZeroOrSumsTheSwitchedOnBuses) {
  auto host = PreparedHost(2, 1);
  ZModularRun run = RunModularHost(*host, 4, 256);
  EXPECT_EQ(testsupport::MaxAbsDifference(run.outputs[0].data(), run.inputs[0].data(), 1024), 0.0);
  EXPECT_EQ(testsupport::MaxAbsDifference(run.outputs[1].data(), run.inputs[1].data(), 1024), 0.0);

  host->OutputMode = 1;
  run = RunModularHost(*host, 4, 256);
  EXPECT_LT(MixError(run.outputs[0], Terms{{1.0f, &run.inputs[0]}, {1.0f, &run.inputs[2]}}), kTolerance);
  host->OutputEnabled[1] = 0;
  run = RunModularHost(*host, 4, 256);
  EXPECT_EQ(testsupport::MaxAbsDifference(run.outputs[0].data(), run.inputs[0].data(), 1024), 0.0);
}

TEST(ZModularProcessing, ALaterSlotReadsTheEarlierWritersOutput) {
  auto host = PreparedHost();
  host->PutGain(0, 1, 0.5f);
  host->PutGain(0, 3, 3.0f);
  host->BuildRunList(true);
  ASSERT_EQ(host->RunListLength(), 2);
  ZModularRun run = RunModularHost(*host, 4, 256);
  EXPECT_LT(MixError(run.outputs[0], Terms{{1.5f, &run.inputs[0]}}), kTolerance);
  EXPECT_LT(MixError(run.outputs[1], Terms{{1.5f, &run.inputs[1]}}), kTolerance);
}

// A mono host: a module that needs two channels gets its second output in
// a scratch (discarded), a mono module its one channel; both reach lane 0.
TEST(ZModularProcessing, AMonoHostFeedsStereoAndMonoModules) {
  for (const int32_t minChannels : {2, 1}) {
    auto host = PreparedHost();
    host->HostChannelCount = 1;
    host->Setup();
    ZModuleSlot& first = host->PutGain(0, 0, 0.5f);
    first.Module->MinChannels = minChannels;
    host->PutGain(0, 1, 3.0f);
    host->BuildRunList(true);
    ASSERT_EQ(host->ChannelCount, 1);
    ASSERT_GE(host->BusChannelStride, 2);
    ZModularRun run = RunModularHost(*host, 3, 2048);
    EXPECT_LT(MixError(run.outputs[0], Terms{{1.5f, &run.inputs[0]}}), kTolerance) << minChannels;
  }
}

TEST(ZModularProcessing, AModuleWhoseOutputNoLaneNeedsDoesNotRun) {
  auto host = PreparedHost();
  host->PutGain(0, 0, 0.5f);
  ZModuleSlot& second = host->PutGain(1, 0, 2.0f);
  host->BuildRunList(true);
  // Both lanes reach the output: lane 0 straight, lane 1 mixed in.
  ZModularRun run = RunModularHost(*host, 2, 256);
  EXPECT_EQ(host->RunListLength(), 2);
  EXPECT_LT(MixError(run.outputs[0], Terms{{2.5f, &run.inputs[0]}}), kTolerance);

  host->OutputEnabled[1] = 0;
  host->BuildRunList(true);
  ASSERT_EQ(host->RunListLength(), 1);
  EXPECT_EQ(host->RunListEntry(0).Slot, &host->FindProcessor(ZString("gain 1")));
  run = RunModularHost(*host, 2, 256);
  EXPECT_LT(MixError(run.outputs[0], Terms{{0.5f, &run.inputs[0]}}), kTolerance);
  (void)second;
}

TEST(ZModularProcessing, WithTwoInputBusesLanesThreeAndUpCarryTheSecond) {
  auto host = PreparedHost(2, 1);
  host->PutGain(3, 0, 2.0f);
  host->PutGain(2, 0, 0.25f);
  host->BuildRunList(true);
  ZModularRun run = RunModularHost(*host, 4, 256);
  // Lane 0 is the dry bus 0; lane 2 reads bus 0, lane 3 bus 1.
  EXPECT_LT(MixError(run.outputs[0], Terms{{1.25f, &run.inputs[0]}, {2.0f, &run.inputs[2]}}), kTolerance);
}

TEST(ZModularProcessing, AStolenLaneThatNobodyWritesIsAbsent) {
  for (const bool steal : {false, true}) {
    auto host = PreparedHost();
    host->PutGain(1, 0, 2.0f);
    ZModuleSlot& reader = host->PutGain(0, 1, 0.5f);
    reader.InputIndices[0] = 1;
    reader.InputSteal[0] = steal ? 1 : 0;
    host->BuildRunList(true);
    ZModularRun run = RunModularHost(*host, 2, 256);
    const float expected = steal ? 1.0f : 3.0f;  // lane 0: 2 * 0.5, lane 1: 2 unless stolen
    EXPECT_LT(MixError(run.outputs[0], Terms{{expected, &run.inputs[0]}}), kTolerance) << steal;
  }
}

TEST(ZModularProcessing, DirectWritesAndOutputMixesGiveIdenticalOutput) {
  auto direct = PreparedHost();
  direct->PutGain(0, 0, 0.7f);
  direct->BuildRunList(true);
  ASSERT_GE(direct->RunListEntry(0).OutputIndex[0], 0);

  // A muted reader of lane 0 on lane 1 makes lane 0's buffer read: mixed.
  auto mixed = PreparedHost();
  mixed->PutGain(0, 0, 0.7f);
  ZModuleSlot& reader = mixed->PutGain(1, 1, 1.0f);
  reader.InputIndices[0] = 0;
  reader.Mute = 1;
  mixed->BuildRunList(true);
  ASSERT_EQ(mixed->RunListLength(), 2);
  EXPECT_EQ(mixed->RunListEntry(0).OutputIndex[0], -1);

  const ZModularRun a = RunModularHost(*direct, 4, 256);
  const ZModularRun b = RunModularHost(*mixed, 4, 256);
  for (size_t c = 0; c < 2; ++c) EXPECT_EQ(a.outputs[c], b.outputs[c]);
}

// Output bus j is the input times j + 1: three buses, six channel
// pointers, more than an entry holds in place.
class ZFanOutModule : public ZGainModule {
 public:
  using ZGainModule::ZGainModule;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    for (int32_t j = 0; j < OutputBuses(); ++j)
      for (int32_t c = 0; c < ChannelCount; ++c)
        for (int32_t i = 0; i < n; ++i)
          outputs[j * BusChannelStride + c][i] = inputs[c][i] * static_cast<float>(j + 1);
  }
};

std::unique_ptr<ZAudioPlugin> CreateFanOutModule(const ZPluginDescription& description) {
  return std::make_unique<ZFanOutModule>(description);
}

// The fan-out's entry keeps its pointers on the heap; the gain after it
// reads the third lane among them, which alone reaches the output.
TEST(ZModularProcessing, AnEntryWithMoreChannelsThanItHoldsInPlaceReadsAndWritesEachOfThem) {
  auto host = PreparedHost();
  host->RegisterModuleType(std::make_unique<ZModuleType>(ZString("FanOut"), ZString(), ZString(), ZString("Tools"),
                                                         &CreateFanOutModule, ZString(), 1, 3, 0));
  host->SetProcessor(ZAudioPluginModular::Position{0, 0}, host->ModuleTypeAt(2), false);
  host->PutGain(2, 1, 0.5f);
  host->OutputEnabled.assign(static_cast<size_t>(host->LaneCount), 0);
  host->OutputEnabled[2] = 1;
  host->BuildRunList(true);
  ASSERT_EQ(host->RunListLength(), 2);
  ASSERT_GT(host->RunListEntry(0).OutputPointers.Count(), ZAudioPluginModular::kInlinePointers);
  const ZModularRun run = RunModularHost(*host, 4, 256);
  EXPECT_LT(MixError(run.outputs[0], Terms{{1.5f, &run.inputs[0]}}), kTolerance);
  EXPECT_LT(MixError(run.outputs[1], Terms{{1.5f, &run.inputs[1]}}), kTolerance);
}

TEST(ZModularProcessing, LatencyInSlotZeroDelaysEveryOtherLane) {
  auto host = PreparedHost();
  ZModuleSlot& delayed = *host->SetProcessor({0, 0}, host->Delay(), false);
  ZModuleSlot& dry = host->PutGain(1, 1, 1.0f);
  host->BuildRunList(true);
  EXPECT_EQ(host->GetLatency(), 512);

  // Lane 1 alone (lane 0 muted): the host input, delayed by the alignment.
  delayed.Mute = 1;
  ZModularRun run = RunModularHost(*host, 16, 256);
  EXPECT_EQ(testsupport::MeasureDelay(run.inputs[0].data(), run.outputs[0].data(), 4096, 1024), 512);
  EXPECT_EQ(testsupport::MaxAbsDifference(run.inputs[0].data(), run.outputs[0].data() + 512, 4096 - 512), 0.0);

  // The aligned dry lane nulls against the delayed path.
  delayed.Mute = 0;
  GainModuleOf(dry).gain = -1.0f;
  host->BuildRunList(true);
  run = RunModularHost(*host, 16, 256);
  EXPECT_EQ(testsupport::PeakAbs(run.outputs[0].data() + 1024, 3072), 0.0);
  EXPECT_GT(testsupport::PeakAbs(run.inputs[0].data(), 4096), 0.1);
}

TEST(ZModularProcessing, ALatencyChangeIsRebuiltByTheTimerNotTheAudioThread) {
  auto host = PreparedHost();
  ZModuleSlot& slot = *host->SetProcessor({0, 0}, host->Delay(), false);
  host->BuildRunList(true);
  ASSERT_EQ(host->GetLatency(), 512);
  int32_t reports = 0;
  struct Counter : ZEventReceiver {
    int32_t* count = nullptr;
    void On(ZPluginEventPayload*) { ++*count; }
  } counter;
  counter.count = &reports;
  host->OnLatencyChanged.AddListener(&counter, &Counter::On);

  static_cast<ZDelayModule&>(*slot.Module).latency = 256;
  EXPECT_FALSE(host->LatencyCheckAllowed());
  EXPECT_EQ(host->GetLatency(), 512);  // blocks keep the old run list
  EXPECT_TRUE(host->RunDeferredRebuilds());
  EXPECT_EQ(host->GetLatency(), 256);
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(host->RunDeferredRebuilds());
}

TEST(ZModularProcessing, ABlockLongerThanTheLaneBuffersRunsInPieces) {
  auto host = PreparedHost();
  host->PutGain(0, 0, 0.5f);
  host->PutGain(1, 0, 0.25f);
  host->BuildRunList(true);
  const int32_t n = host->LaneBuffers().Samples() * 2 + 100;
  std::vector<float> in0 = testsupport::Noise(n, 3), in1 = testsupport::Noise(n, 4);
  std::vector<float> out0(static_cast<size_t>(n)), out1(static_cast<size_t>(n));
  float* in[2] = {in0.data(), in1.data()};
  float* out[2] = {out0.data(), out1.data()};
  host->ProcessBasicPlugin(in, out, n);
  EXPECT_LT(MixError(out0, Terms{{0.75f, &in0}}), kTolerance);
  EXPECT_LT(MixError(out1, Terms{{0.75f, &in1}}), kTolerance);
}

// The host pointers an entry maps are taken again only when they moved:
// what writes an entry's pointers otherwise, or leaves them unmapped, must
// make the next block map again. One gain reads the host input and writes
// the host output straight; each case runs block 0 on buffers P, then
// block 1 (bypassed and skipped, or through the entry's own block on other
// buffers Q), then block 2 on buffers A, which must be the gain times A's
// input in A's output.
TEST(ZModularProcessing, AnEntryMapsTheHostPointersAgainWhereAnythingElseLeftItsOwn) {
  enum class Between { kSkippedOnA, kEntryBlockOnQ, kSameAgain };
  for (const Between between : {Between::kSkippedOnA, Between::kEntryBlockOnQ, Between::kSameAgain}) {
    SCOPED_TRACE(static_cast<int>(between));
    auto host = PreparedHost();
    ZModuleSlot& gain = host->PutGain(0, 0, 0.5f);
    gain.SkipWhenBypassed = 1;
    gain.Module->Settings.SmartBypass = 0;
    host->BuildRunList(true);
    ASSERT_EQ(host->RunListLength(), 1);
    ASSERT_NE(host->RunListEntry(0).Maps, 0);
    constexpr int32_t n = 64;
    struct Buffers {
      std::vector<float> in[2], out[2];
      std::vector<float*> inPointers, outPointers;
    };
    const int32_t stride = host->BusChannelStride;
    auto make = [&](uint32_t seed) {
      Buffers b;
      b.inPointers.assign(static_cast<size_t>(stride), nullptr);
      b.outPointers.assign(static_cast<size_t>(stride), nullptr);
      for (size_t k = 0; k < 2; ++k) {
        b.in[k] = testsupport::Noise(n, seed + static_cast<uint32_t>(k), 0.5);
        b.out[k].assign(n, 0.0f);
        b.inPointers[k] = b.in[k].data();
        b.outPointers[k] = b.out[k].data();
      }
      return b;
    };
    Buffers p = make(1), q = make(3), a = make(5);
    host->ProcessHostBlock(p.inPointers.data(), p.outPointers.data(), n, nullptr);
    if (between == Between::kSkippedOnA) {
      gain.Module->Bypass.SetNormalized(1.0);
      host->ProcessHostBlock(a.inPointers.data(), a.outPointers.data(), n, nullptr);
      gain.Module->Bypass.SetNormalized(0.0);
    } else if (between == Between::kEntryBlockOnQ) {
      host->ProcessHostBlock(a.inPointers.data(), a.outPointers.data(), n, nullptr);
      const ZModularBlockContext context{host.get(), q.inPointers.data(), q.outPointers.data(), n,
                                         host->ChannelCount, stride, nullptr, false, host->MetersForBlock()};
      const_cast<ZAudioPluginModular::Processor&>(host->RunListEntry(0)).Process(context);
    } else {
      host->ProcessHostBlock(a.inPointers.data(), a.outPointers.data(), n, nullptr);
    }
    for (size_t k = 0; k < 2; ++k) a.out[k].assign(n, 0.0f);
    host->ProcessHostBlock(a.inPointers.data(), a.outPointers.data(), n, nullptr);
    for (size_t k = 0; k < 2; ++k) EXPECT_LT(MixError(a.out[k], Terms{{0.5f, &a.in[k]}}), kTolerance) << k;
  }
}

// The mapping before the run list takes entries that then skip their
// block too: a caller without an input array (no input buses on its side)
// must not make a skipped entry read one.
TEST(ZModularProcessing, AnEntryThatSkipsItsBlockReadsNoMissingInputArray) {
  auto host = PreparedHost();
  ZModuleSlot& skipped = host->PutGain(0, 0, 0.5f);
  skipped.SkipWhenBypassed = 1;
  skipped.Module->Bypass.SetNormalized(1.0);
  host->BuildRunList(true);
  ASSERT_EQ(host->RunListLength(), 1);
  ASSERT_NE(host->RunListEntry(0).Maps & ZAudioPluginModular::Processor::kMapsInputs, 0);
  std::vector<float> out0(64, 7.0f), out1(64, 7.0f);
  std::vector<float*> out(static_cast<size_t>(host->BusChannelStride), nullptr);
  out[0] = out0.data();
  out[1] = out1.data();
  host->ProcessBasicPlugin(nullptr, out.data(), 64);
  // Skipped: the host output it writes straight into is left as it was.
  EXPECT_EQ(out0, std::vector<float>(64, 7.0f));
}

}  // namespace

}  // namespace modular_processing_test
