// A neutral module in a modular host: a level module at 0 dB and centre
// keeps its neutral mark, and the run list then passes its blocks without
// its calls. Two hosts run the same graph side by side, one whose neutral
// module has its mark dropped before every block (so it is processed every
// block, as before the mark): their outputs agree bit for bit and the
// module leaves the same block state, through a glide away from neutral
// and back; the mark holds only while the module rests neutral.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "modules/level_panner/ZLevelPanner.h"
#include "plugin/modular/ZAudioPluginModular.h"
#include "plugin/modular/ZModuleType.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZSignal.h"

namespace neutral_module_test {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 32;

class ZLevelHost : public ZAudioPluginModular {
 public:
  ZLevelHost() : ZAudioPluginModular(ZPluginCreationRecord{nullptr, ZString("LevelHost"), ZString()}) {
    RegisterModuleType(std::make_unique<ZModuleType>(ZLevelPanner::Type()));
  }
};

// Lane 0: slot 0 a level module at +6 dB, which reads the host input;
// slot 1 the neutral one, which reads the first one's (clamped) outputs.
struct ZLevelGraph {
  ZLevelGraph() {
    host = std::make_unique<ZLevelHost>();
    host->Initialize();
    host->RebuildParameters(false);
    host->HostSampleRate = kRate;
    host->HostChannelCount = 2;
    host->Setup();
    ZModuleSlot& first = *host->SetProcessor({0, 0}, host->ModuleTypeAt(0), false);
    moduletest::Jump(dynamic_cast<ZLevelPanner&>(*first.Module).Gain, 6.0);
    ZModuleSlot& second = *host->SetProcessor({0, 1}, host->ModuleTypeAt(0), false);
    neutral = &dynamic_cast<ZLevelPanner&>(*second.Module);
    // Plain stereo, as the product's level modules run (a channel mode
    // takes the block loop's whole road, never passed).
    first.Module->Settings.ChannelMode = 0;
    neutral->Settings.ChannelMode = 0;
    host->BuildRunList(true);
  }
  void Block(const float* left, const float* right, float* outLeft, float* outRight, int32_t n,
             const ZTransportInfo& transport) {
    std::vector<float*> in(static_cast<size_t>(host->BusChannelStride), nullptr);
    std::vector<float*> out(in.size(), nullptr);
    in[0] = const_cast<float*>(left), in[1] = const_cast<float*>(right);
    out[0] = outLeft, out[1] = outRight;
    host->ProcessHostBlock(in.data(), out.data(), n, &transport);
  }
  std::unique_ptr<ZLevelHost> host;
  ZLevelPanner* neutral = nullptr;
};

// What a block leaves of the module that the next blocks or the host read.
void ExpectSameBlockState(const ZAudioPlugin& a, const ZAudioPlugin& b) {
  EXPECT_EQ(a.PreviousBlockLength, b.PreviousBlockLength);
  const ZTransportInfo& t = a.Transport;
  const ZTransportInfo& u = b.Transport;
  EXPECT_EQ(t.Tempo, u.Tempo);
  EXPECT_EQ(t.PPQPosition, u.PPQPosition);
  EXPECT_EQ(t.BarStartPPQ, u.BarStartPPQ);
  EXPECT_EQ(t.SamplePosition, u.SamplePosition);
  EXPECT_EQ(t.TimeSigNumerator, u.TimeSigNumerator);
  EXPECT_EQ(t.TimeSigDenominator, u.TimeSigDenominator);
  EXPECT_EQ(t.CycleStartPPQ, u.CycleStartPPQ);
  EXPECT_EQ(t.CycleEndPPQ, u.CycleEndPPQ);
  EXPECT_EQ(t.TransportFlags, u.TransportFlags);
  EXPECT_EQ(a.PreviousPPQPosition, b.PreviousPPQPosition);
  EXPECT_EQ(a.MaxSubBlockLength, b.MaxSubBlockLength);
  EXPECT_EQ(a.FineSubBlockLength, b.FineSubBlockLength);
  EXPECT_EQ(a.SetUpDone, b.SetUpDone);
  EXPECT_EQ(a.SetupPending, b.SetupPending);
  EXPECT_EQ(a.BypassFade, b.BypassFade);
  EXPECT_EQ(a.Loop.SubBlockPosition, b.Loop.SubBlockPosition);
  EXPECT_EQ(a.Loop.ModulationActive, b.Loop.ModulationActive);
  EXPECT_EQ(a.Loop.PublishedStride.load(), b.Loop.PublishedStride.load());
  EXPECT_EQ(a.Loop.PublishedHandled.load(), b.Loop.PublishedHandled.load());
  EXPECT_EQ(a.Loop.PublishedWritten.load(), b.Loop.PublishedWritten.load());
  EXPECT_EQ(a.ModulatorsActive.load(), b.ModulatorsActive.load());
  EXPECT_EQ(a.LastBlockTick(), b.LastBlockTick());
  EXPECT_EQ(a.ProcessingResetRequested(), b.ProcessingResetRequested());
}

}  // namespace

TEST(NeutralModule, PassedBlocksLeaveWhatProcessedOnesLeaveThroughAGlideAndBack) {
  ZLevelGraph passed, processed;
  constexpr int32_t kBlocks = 48;
  const std::vector<float> left = testsupport::Noise(kBlocks * kBlock, 5, 0.5);
  const std::vector<float> right = testsupport::Noise(kBlocks * kBlock, 6, 0.5);
  std::vector<float> outs[4];
  for (auto& o : outs) o.assign(left.size(), 0.0f);
  int32_t passes = 0;
  int64_t position = 0;
  for (int32_t b = 0; b < kBlocks; ++b) {
    SCOPED_TRACE(b);
    // Block 16: a host value moves the gain to +3 dB (it glides there);
    // block 32: back to 0 dB (it glides back, then rests neutral again).
    if (b == 16 || b == 32)
      for (ZLevelGraph* g : {&passed, &processed}) moduletest::Move(g->neutral->Gain, b == 16 ? 3.0 : 0.0);
    processed.neutral->NoteProcessingMove();
    const bool holds = passed.neutral->NeutralMarkHolds();
    passes += holds ? 1 : 0;
    // Neutral from its first processed blocks until the move, again only
    // once the glide back has ended; never while away from 0 dB.
    if (b >= 16 && b <= 33) {
      EXPECT_FALSE(holds);
    }
    if ((b >= 4 && b < 16) || b >= 40) {
      EXPECT_TRUE(holds);
    }
    // Blocks of 32, 24 and 16 frames in turn at a playing host's positions.
    const int32_t n = kBlock - 8 * (b % 3);
    ZTransportInfo transport;
    transport.Tempo = 120.0;
    transport.SamplePosition = position;
    transport.PPQPosition = static_cast<double>(position) * 2.0 / kRate;
    transport.BarStartPPQ = 0.0;
    transport.TransportFlags = ZTransportInfo::kPlaying;
    const auto at = static_cast<size_t>(b) * kBlock;
    passed.Block(left.data() + at, right.data() + at, outs[0].data() + at, outs[1].data() + at, n, transport);
    processed.Block(left.data() + at, right.data() + at, outs[2].data() + at, outs[3].data() + at, n, transport);
    position += n;
    EXPECT_EQ(0, std::memcmp(outs[0].data() + at, outs[2].data() + at, kBlock * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(outs[1].data() + at, outs[3].data() + at, kBlock * sizeof(float)));
    ExpectSameBlockState(*passed.neutral, *processed.neutral);
  }
  EXPECT_GT(passes, 20);
  // The module at +3 dB was heard: the outputs are not the first module's alone.
  EXPECT_NE(0, std::memcmp(outs[0].data() + 20 * kBlock, left.data() + 20 * kBlock, kBlock * sizeof(float)));
}

}  // namespace neutral_module_test
