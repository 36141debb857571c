// A neutral module in a modular host: a level module at 0 dB and centre,
// or a trim at 0 with every switch off, keeps its neutral mark, and the
// host's plain road then copies its blocks without its calls. Two hosts
// run the same graph side by side, one whose neutral module has its mark
// dropped before every block (so it is processed every block, as before
// the mark): their outputs agree bit for bit and the module leaves the
// same block state, through a move away from neutral and back (a gain
// glide, a switch); the mark holds only while the module rests neutral.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "modules/level_panner/ZLevelPanner.h"
#include "modules/trim_tool/ZTrimTool.h"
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
    RegisterModuleType(std::make_unique<ZModuleType>(ZTrimTool::Type()));
  }
};

// Lane 0: slot 0 a level module at +6 dB, which reads the host input;
// slot 1 the neutral one (module type 0 a level module, 1 a trim), which
// reads the first one's (clamped) outputs.
struct ZLevelGraph {
  explicit ZLevelGraph(int32_t type) {
    host = std::make_unique<ZLevelHost>();
    host->Initialize();
    host->RebuildParameters(false);
    host->HostSampleRate = kRate;
    host->HostChannelCount = 2;
    host->Setup();
    ZModuleSlot& first = *host->SetProcessor({0, 0}, host->ModuleTypeAt(0), false);
    moduletest::Jump(dynamic_cast<ZLevelPanner&>(*first.Module).Gain, 6.0);
    ZModuleSlot& second = *host->SetProcessor({0, 1}, host->ModuleTypeAt(type), false);
    neutral = second.Module.get();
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
  ZAudioPlugin* neutral = nullptr;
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
  // The tick is the clock its own host read for the block: two hosts'
  // blocks run apart and may read it across a change, so each module is
  // held to its own host's.
  EXPECT_EQ(a.LastBlockTick(), a.ParentPlugin->LastBlockTick());
  EXPECT_EQ(b.LastBlockTick(), b.ParentPlugin->LastBlockTick());
  EXPECT_EQ(a.ProcessingResetRequested(), b.ProcessingResetRequested());
}

void Check(int32_t type, void (*away)(ZAudioPlugin&, bool), int32_t until, int32_t last) {
  ZLevelGraph passed(type), processed(type);
  constexpr int32_t kBlocks = 48;
  const std::vector<float> left = testsupport::Noise(kBlocks * kBlock, 5, 0.5);
  const std::vector<float> right = testsupport::Noise(kBlocks * kBlock, 6, 0.5);
  std::vector<float> outs[4];
  for (auto& o : outs) o.assign(left.size(), 0.0f);
  int32_t passes = 0;
  int64_t position = 0;
  for (int32_t b = 0; b < kBlocks; ++b) {
    SCOPED_TRACE(b);
    // Block 16: the module moves away from neutral (a gain glides to
    // +3 dB, a switch turns on); block 32: back (the glide back ends,
    // then the module rests neutral again).
    if (b == 16 || b == 32)
      for (ZLevelGraph* g : {&passed, &processed}) away(*g->neutral, b == 16);
    processed.neutral->NoteProcessingMove();
    const bool holds = passed.neutral->NeutralMarkHolds();
    passes += holds ? 1 : 0;
    // Neutral from its first processed blocks until the move, again only
    // once the way back has ended; never while away.
    if (b >= 16 && b <= until) {
      EXPECT_FALSE(holds);
    }
    if ((b >= 4 && b < 16) || b >= last) {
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
  // The move was heard: the left channel's gain over the input (its
  // projection on the input) at block 20 is not the one at block 8.
  const auto gainAt = [&](int32_t b) {
    double across = 0.0, power = 0.0;
    for (int32_t i = b * kBlock; i < b * kBlock + kBlock - 8; ++i)
      across += double{outs[0][static_cast<size_t>(i)]} * left[static_cast<size_t>(i)],
          power += double{left[static_cast<size_t>(i)]} * left[static_cast<size_t>(i)];
    return across / power;
  };
  EXPECT_GT(std::fabs(gainAt(20) - gainAt(8)), 0.1);
}

}  // namespace

TEST(NeutralModule, PassedBlocksLeaveWhatProcessedOnesLeaveThroughAMoveAndBack) {
  // away(module, true) at block 16 leaves neutral, away(module, false) at
  // block 32 comes back; until: the last block the mark cannot hold (the
  // glide back takes a block, a switch none); last: from which it holds.
  const struct Case {
    const char* name;
    int32_t type;
    void (*away)(ZAudioPlugin&, bool);
    int32_t until;
    int32_t last;
  } kCases[] = {
      {"level module, a gain glide", 0,
       [](ZAudioPlugin& m, bool on) { moduletest::Move(dynamic_cast<ZLevelPanner&>(m).Gain, on ? 3.0 : 0.0); }, 33,
       40},
      {"trim, a gain glide", 1,
       [](ZAudioPlugin& m, bool on) { moduletest::Move(dynamic_cast<ZTrimTool&>(m).Gain, on ? 3.0 : 0.0); }, 33, 40},
      {"trim, the left inversion", 1,
       [](ZAudioPlugin& m, bool on) { dynamic_cast<ZTrimTool&>(m).InvertLeft.SetNormalized(on ? 1.0 : 0.0); }, 32,
       36},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Check(c.type, c.away, c.until, c.last);
  }
}


}  // namespace neutral_module_test
