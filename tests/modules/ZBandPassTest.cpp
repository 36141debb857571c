// The band split a host may pass through: the splitter says its bands add
// up to its input exactly when they do, the mixer says it adds its inputs
// plainly exactly when its output is their plain sum, a passed splitter
// gives its input on band 0 and silence elsewhere, and the first split
// block after a pass is the one a freshly set-up splitter gives. In a
// modular host: split, a level module per band, a mixer; the split passes
// only while every level module is bypassed and nothing after the mixer
// reads a band.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "modules/crossover/ZBandSplitter.h"
#include "modules/level_panner/ZLevelPanner.h"
#include "modules/mixer/ZSignalBlender.h"
#include "plugin/modular/ZAudioPluginModular.h"
#include "plugin/modular/ZModuleType.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace band_pass_test {

namespace {

using moduletest::Buffers;
using moduletest::Jump;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;
constexpr int32_t kBands = 5;

void Select(ZListParameter& p, int32_t index) {
  const double n = index / static_cast<double>(p.GetValueCount() - 1);
  p.SetNormalized(n);
  p.SetProcessingNormalized(n);
}

// The product's splitter: "Analog", "6dB/oct A", 80 Hz, 200 Hz, 2 kHz, 8 kHz.
std::unique_ptr<ZBandSplitter> MakeSplitter() {
  ZPluginDescription description;
  std::unique_ptr<ZAudioPlugin> made = ZBandSplitter::Create(description);
  std::unique_ptr<ZBandSplitter> module(static_cast<ZBandSplitter*>(made.release()));
  module->ProcessingOptionsEnabled = false;
  module->MaySleep = false;
  module->Initialize();
  module->SetOutputGroupCount(kBands);
  module->HostSampleRate = kRate;
  module->HostChannelCount = 2;
  module->Setup();
  Select(module->CrossoverMode, ZBandSplitter::kAnalog);
  Select(module->Slope, 0);
  const double limits[] = {80.0, 200.0, 2000.0, 8000.0};
  for (int32_t i = 0; i < 4; ++i) Jump(*module->BandLimits[static_cast<size_t>(i)], std::log10(limits[i]));
  module->ResetProcessing();
  return module;
}

// Blocks [from, to) of the noise through the splitter: per band and
// channel, the output of those blocks.
using ZBandOutputs = std::vector<std::vector<std::vector<float>>>;
ZBandOutputs Split(ZBandSplitter& module, const std::vector<float>& left, const std::vector<float>& right,
                   int32_t from, int32_t to) {
  ZBandOutputs result(kBands, std::vector<std::vector<float>>(2));
  Buffers in(module, 1, kBlock), out(module, kBands, kBlock);
  for (int32_t b = from; b < to; ++b) {
    const auto at = static_cast<long>(b) * kBlock;
    in.Set(0, std::vector<float>(left.begin() + at, left.begin() + at + kBlock));
    in.Set(1, std::vector<float>(right.begin() + at, right.begin() + at + kBlock));
    moduletest::Run(module, in, out);
    for (int32_t band = 0; band < kBands; ++band)
      for (int32_t c = 0; c < 2; ++c) {
        const std::vector<float>& o = out.Channel(c, band);
        auto& r = result[static_cast<size_t>(band)][static_cast<size_t>(c)];
        r.insert(r.end(), o.begin(), o.end());
      }
  }
  return result;
}

double SumError(const ZBandOutputs& bands, const std::vector<float>& x, int32_t c, int32_t from) {
  double worst = 0.0;
  for (size_t i = 0; i < bands[0][static_cast<size_t>(c)].size(); ++i) {
    double s = 0.0;
    for (const auto& band : bands) s += band[static_cast<size_t>(c)][i];
    worst = std::max(worst, std::fabs(s - x[static_cast<size_t>(from) * kBlock + i]));
  }
  return worst;
}

}  // namespace

// The answer follows what the bands do: true where they add up to the
// input (within float rounding) with no latency, false for a steeper slope
// (an all-pass), a linear-phase mode (latency), a band gain or a muted band.
TEST(BandPass, SplitterSaysItSumsToItsInputExactlyWhenItDoes) {
  const struct Case {
    const char* name;
    std::function<void(ZBandSplitter&)> change;
    bool sums;
  } kCases[] = {
      {"the product's split", [](ZBandSplitter&) {}, true},
      {"6dB/oct B", [](ZBandSplitter& m) { Select(m.Slope, 1); }, true},
      {"24dB/oct", [](ZBandSplitter& m) { Select(m.Slope, 3); }, false},
      {"Linear-phase", [](ZBandSplitter& m) { Select(m.CrossoverMode, ZBandSplitter::kLinearPhase); }, false},
      {"band 3 at +3 dB", [](ZBandSplitter& m) { Jump(*m.BandGains[2], 3.0); }, false},
      {"band 2 muted", [](ZBandSplitter& m) { m.MuteFlags[1] = 1; }, false},
  };
  const std::vector<float> left = testsupport::Noise(8 * kBlock, 3, 0.5);
  const std::vector<float> right = testsupport::Noise(8 * kBlock, 4, 0.5);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto module = MakeSplitter();
    c.change(*module);
    // A mode change builds its filters in the settings' listener.
    module->DeliverChangeNotices();
    ZGlobalPendingEvents().ExecuteAll();
    module->ResetProcessing();
    const ZBandOutputs bands = Split(*module, left, right, 0, 8);
    const bool sums = module->GetPluginLatency() == 0 && SumError(bands, left, 0, 0) < 1e-6 &&
                      SumError(bands, right, 1, 0) < 1e-6;
    EXPECT_EQ(sums, c.sums);
    EXPECT_EQ(module->SplitSumsToInput(), c.sums);
  }
}

// Passed, band 0 is the input bit for bit and every other band silence;
// the first split block after is a fresh splitter's, bit for bit, and its
// bands add up to the input.
TEST(BandPass, PassedSplitterRestartsAsAFreshOne) {
  const std::vector<float> left = testsupport::Noise(12 * kBlock, 5, 0.5);
  const std::vector<float> right = testsupport::Noise(12 * kBlock, 6, 0.5);
  auto module = MakeSplitter();
  Split(*module, left, right, 0, 4);
  module->PassBandsThrough = true;
  const ZBandOutputs passed = Split(*module, left, right, 4, 8);
  for (int32_t c = 0; c < 2; ++c) {
    const std::vector<float>& x = c == 0 ? left : right;
    EXPECT_TRUE(std::equal(x.begin() + 4 * kBlock, x.begin() + 8 * kBlock, passed[0][static_cast<size_t>(c)].begin()));
    for (int32_t band = 1; band < kBands; ++band)
      EXPECT_EQ(testsupport::PeakAbs(passed[static_cast<size_t>(band)][static_cast<size_t>(c)].data(), 4 * kBlock), 0.0)
          << band;
  }
  module->PassBandsThrough = false;
  const ZBandOutputs after = Split(*module, left, right, 8, 12);
  auto fresh = MakeSplitter();
  const ZBandOutputs expected = Split(*fresh, left, right, 8, 12);
  EXPECT_EQ(after, expected);
  EXPECT_LT(SumError(after, left, 0, 8), 1e-6);
  EXPECT_LT(SumError(after, right, 1, 8), 1e-6);
}

// The mixer's answer against its output: true exactly where the output is
// the inputs' plain sum in order.
TEST(BandPass, MixerSaysItSumsPlainlyExactlyWhenItDoes) {
  const struct Case {
    const char* name;
    std::function<void(ZSignalBlender&)> change;
    bool plain;
  } kCases[] = {
      {"defaults", [](ZSignalBlender&) {}, true},
      {"input 2 at half volume", [](ZSignalBlender& m) { Jump(m.Input(1).Volume, 0.5); }, false},
      {"input 3 ramping to unity", [](ZSignalBlender& m) {
         Jump(m.Input(2).Volume, 0.5);
         moduletest::Move(m.Input(2).Volume, 1.0);
       }, false},
      {"input 1 panned", [](ZSignalBlender& m) { Jump(m.Input(0).Panorama, 0.5); }, false},
      {"input 2 muted", [](ZSignalBlender& m) { m.Input(1).Mute.SetNormalized(1.0); }, false},
      {"input 3 merged by a mode", [](ZSignalBlender& m) { m.Input(2).Mode.SetNormalized(1.0 / 7.0); }, false},
  };
  const std::vector<float> a = testsupport::Noise(kBlock, 7, 0.5), b = testsupport::Noise(kBlock, 8, 0.5),
                           d = testsupport::Noise(kBlock, 9, 0.5);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ZPluginDescription description;
    ZAudioPlugin host(ZPluginCreationRecord{description.Module(), ZString("Host"), ZString()});
    host.LaneCount = 6;
    std::unique_ptr<ZAudioPlugin> made = ZSignalBlender::Create(description);
    std::unique_ptr<ZSignalBlender> mixer(static_cast<ZSignalBlender*>(made.release()));
    mixer->ProcessingOptionsEnabled = false;
    mixer->MaySleep = false;
    host.AttachChild(*mixer, false);
    mixer->SetInputGroupCount(3);
    mixer->HostSampleRate = kRate;
    mixer->HostChannelCount = 2;
    mixer->Setup();
    c.change(*mixer);
    const bool answer = mixer->SumsInputsPlainly();
    Buffers in(*mixer, 3, kBlock), out(*mixer, 1, kBlock);
    for (int32_t ch = 0; ch < 2; ++ch) {
      in.Set(ch, a, 0);
      in.Set(ch, b, 1);
      in.Set(ch, d, 2);
    }
    mixer->ProcessBasicPlugin(in.Pointers(), out.Pointers(), kBlock);
    bool plain = true;
    for (int32_t ch = 0; ch < 2; ++ch)
      for (int32_t i = 0; i < kBlock; ++i) {
        const auto k = static_cast<size_t>(i);
        plain = plain && out.Channel(ch)[k] == (a[k] + b[k]) + d[k];
      }
    EXPECT_EQ(plain, c.plain);
    EXPECT_EQ(answer, c.plain);
  }
}

namespace {

class ZBandHost : public ZAudioPluginModular {
 public:
  ZBandHost() : ZAudioPluginModular(ZPluginCreationRecord{nullptr, ZString("BandHost"), ZString()}) {
    RegisterModuleType(std::make_unique<ZModuleType>(ZBandSplitter::Type()));
    RegisterModuleType(std::make_unique<ZModuleType>(ZLevelPanner::Type()));
    RegisterModuleType(std::make_unique<ZModuleType>(ZSignalBlender::Type()));
  }
};

// Lane 0 slot 0 splits into lanes 0..2 (the product's split, three bands),
// slot 1 has a bypassed level module on each band, slot 2 the mixer on
// lane 0 reading (and, unless a reader follows, stealing) the three lanes;
// with a reader, a level module at +6 dB on lane 1 in slot 3 that reaches
// the output.
struct ZBandGraph {
  explicit ZBandGraph(bool laterReader) {
    host = std::make_unique<ZBandHost>();
    host->Initialize();
    host->RebuildParameters(false);
    host->HostSampleRate = kRate;
    host->HostChannelCount = 2;
    host->Setup();
    ZModuleSlot& split = *host->SetProcessor({0, 0}, host->ModuleTypeAt(0), false);
    split.OutputCount = 3;
    split.AssignRouting(0);
    splitter = &dynamic_cast<ZBandSplitter&>(*split.Module);
    Select(splitter->Slope, 0);
    for (int32_t l = 0; l < 3; ++l) {
      ZModuleSlot& level = *host->SetProcessor({l, 1}, host->ModuleTypeAt(1), false);
      level.InputIndices[0] = l;
      level.Module->SetBypass(true);
      levels.push_back(&dynamic_cast<ZLevelPanner&>(*level.Module));
    }
    mixer = host->SetProcessor({0, 2}, host->ModuleTypeAt(2), false);
    mixer->InputMask = 0b111;
    mixer->InputStealMask = 0b111;
    mixer->AssignRouting(0);
    if (laterReader) AddReader(false);
    host->BuildRunList(true);
  }
  void AddReader(bool rebuild) {
    mixer->InputStealMask = 0;
    mixer->AssignRouting(0);
    ZModuleSlot& reader = *host->SetProcessor({1, 3}, host->ModuleTypeAt(1), false);
    reader.InputIndices[0] = 1;
    Jump(dynamic_cast<ZLevelPanner&>(*reader.Module).Gain, 6.0);
    if (rebuild) host->BuildRunList(true);
  }
  // Noise through the host in kBlock blocks: left and right in, out.
  std::vector<std::vector<float>> Run(int32_t blocks, uint32_t seed) {
    const int64_t n = static_cast<int64_t>(blocks) * kBlock;
    std::vector<std::vector<float>> io = {testsupport::Noise(n, seed, 0.5), testsupport::Noise(n, seed + 1, 0.5),
                                          std::vector<float>(static_cast<size_t>(n)),
                                          std::vector<float>(static_cast<size_t>(n))};
    const int32_t stride = host->BusChannelStride;
    std::vector<float*> in(static_cast<size_t>(stride), nullptr), out(static_cast<size_t>(stride), nullptr);
    for (int32_t b = 0; b < blocks; ++b)
      for (int32_t k = 0; k < 2; ++k) {
        const auto at = static_cast<int64_t>(b) * kBlock;
        in[static_cast<size_t>(k)] = io[static_cast<size_t>(k)].data() + at;
        out[static_cast<size_t>(k)] = io[static_cast<size_t>(2 + k)].data() + at;
        if (k == 1) host->ProcessHostBlock(in.data(), out.data(), kBlock, nullptr);
      }
    return io;
  }
  std::unique_ptr<ZBandHost> host;
  ZBandSplitter* splitter = nullptr;
  ZModuleSlot* mixer = nullptr;
  std::vector<ZLevelPanner*> levels;
};

// The largest difference between output and input over the last blocks.
double LateDifference(const std::vector<std::vector<float>>& io, int32_t lastBlocks) {
  const auto n = static_cast<int64_t>(io[0].size());
  const int64_t from = n - static_cast<int64_t>(lastBlocks) * kBlock;
  double worst = 0.0;
  for (int32_t c = 0; c < 2; ++c)
    worst = std::max(worst, testsupport::MaxAbsDifference(io[static_cast<size_t>(2 + c)].data() + from,
                                                         io[static_cast<size_t>(c)].data() + from, n - from));
  return worst;
}

}  // namespace

TEST(BandPass, HostPassesTheSplitOnlyWhileEveryBandPassesAndNoBandIsReadLater) {
  constexpr int32_t kBlocks = 16;
  {
    ZBandGraph g(false);
    const auto io = g.Run(kBlocks, 21);
    EXPECT_TRUE(g.splitter->PassBandsThrough);
    EXPECT_LT(LateDifference(io, kBlocks / 2), 1e-6);
    // A band module back in: the split runs again, from zero, and its
    // bands still add up to the input.
    g.levels[2]->SetBypass(false);
    const auto back = g.Run(8, 23);
    EXPECT_FALSE(g.splitter->PassBandsThrough);
    EXPECT_LT(LateDifference(back, 8), 1e-6);
  }
  {
    // Lane 1 read after the mixer: its band must stay there.
    ZBandGraph g(true);
    const auto io = g.Run(kBlocks, 21);
    EXPECT_FALSE(g.splitter->PassBandsThrough);
    EXPECT_GT(LateDifference(io, kBlocks / 2), 0.05);
  }
  {
    // The reader added to a passing graph: the rebuilt graph splits again.
    ZBandGraph g(false);
    g.Run(kBlocks, 21);
    ASSERT_TRUE(g.splitter->PassBandsThrough);
    g.AddReader(true);
    const auto io = g.Run(kBlocks, 25);
    EXPECT_FALSE(g.splitter->PassBandsThrough);
    EXPECT_GT(LateDifference(io, kBlocks / 2), 0.05);
  }
}

// 1000 blocks with the pass switching on and off (a band module muted and
// back every few blocks, so the split restarts each time): nothing
// allocated on the audio thread, and the output stays the input.
TEST(BandPassRealTime, SwitchingThePassAllocatesNothing) {
  ZBandGraph g(false);
  g.Run(16, 31);  // past the bypass fades (50 ms)
  const std::vector<float> left = testsupport::Noise(kBlock, 33, 0.5), right = testsupport::Noise(kBlock, 34, 0.5);
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  const int32_t stride = g.host->BusChannelStride;
  std::vector<float*> in(static_cast<size_t>(stride), nullptr), out(static_cast<size_t>(stride), nullptr);
  in[0] = const_cast<float*>(left.data());
  in[1] = const_cast<float*>(right.data());
  out[0] = outLeft.data();
  out[1] = outRight.data();
  ZModuleSlot& muted = *g.host->RunListEntry(2).Slot;
  int32_t passed = 0;
  double worst = 0.0;
  {
    ZAllocationScope scope;
    for (int32_t b = 0; b < 1000; ++b) {
      muted.Mute = (b / 5) % 2 == 1 ? 1 : 0;
      g.host->ProcessHostBlock(in.data(), out.data(), kBlock, nullptr);
      passed += g.splitter->PassBandsThrough ? 1 : 0;
      if (muted.Mute == 0 && b % 5 != 0) {
        worst = std::max(worst, testsupport::MaxAbsDifference(outLeft.data(), left.data(), kBlock));
        worst = std::max(worst, testsupport::MaxAbsDifference(outRight.data(), right.data(), kBlock));
      }
    }
    EXPECT_EQ(scope.Count(), 0);
  }
  EXPECT_EQ(passed, 500);
  EXPECT_LT(worst, 1e-6);
}

}  // namespace band_pass_test
