// The modules' audio-thread work allocates nothing: blocks with moving
// parameters through the host block, and the resets that a parameter
// change schedules on the audio thread.
#include <gtest/gtest.h>

#include "modules/auto_level/ZAutoLevel.h"
#include "modules/bass_enhancer/ZLowBooster.h"
#include "modules/crossover/ZBandSplitter.h"
#include "modules/level_panner/ZLevelPanner.h"
#include "modules/limiter/ZDynamicsPlugin.h"
#include "modules/mixer/ZSignalBlender.h"
#include "modules/saturation/ZDriveStage.h"
#include "modules/side_proportion/ZSideProportion.h"
#include "modules/stereo_spreader/ZStereoScopePlugin.h"
#include "modules/transient/ZAttackShaper.h"
#include "modules/trim_tool/ZTrimTool.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace modules_real_time_test {

namespace {

using moduletest::Buffers;
using moduletest::Move;

constexpr int32_t kBlock = 1024;

template <typename M>
int64_t AllocationsOfMovingBlocks(M& module, int32_t buses, ZContinuousParameter<double>& moved, double a, double b,
                                  int32_t outputBuses = 1) {
  Buffers in(module, buses, kBlock), out(module, outputBuses, kBlock);
  for (int32_t bus = 0; bus < buses; ++bus)
    for (int32_t c = 0; c < 2; ++c) in.Set(c, testsupport::Noise(kBlock, 3 + c + bus, 0.5), bus);
  ZAllocationScope scope;
  moduletest::Run(module, in, out);  // the first block after set-up
  for (int32_t i = 0; i < 8; ++i) {
    Move(moved, (i & 1) != 0 ? a : b);
    moduletest::Run(module, in, out);
    module.ResetProcessing();
  }
  return scope.Count();
}

TEST(ModulesRealTime, BlocksAndResetsAllocateNothing) {
  auto panner = moduletest::Make<ZLevelPanner>(48000.0, 2);
  EXPECT_EQ(AllocationsOfMovingBlocks(*panner, 1, panner->Panorama, -0.5, 0.7), 0);
  auto spreader = moduletest::Make<ZStereoScopePlugin>(48000.0, 2);
  spreader->CombEnabled.SetNormalized(1.0);
  // The lowest comb frequency and the largest ratio: the longest delays.
  Move(spreader->CombFreq, 20.0);
  Move(spreader->CombSecondaryRatio, 2.0);
  EXPECT_EQ(AllocationsOfMovingBlocks(*spreader, 1, spreader->SpectralSpread, 0.2, 0.9), 0);
  EXPECT_EQ(spreader->Comb.Delay2, 4800);
  auto level = moduletest::Make<ZAutoLevel>(48000.0, 2);
  level->PsychoAcousticPrefiltering.SetNormalized(1.0);
  EXPECT_EQ(AllocationsOfMovingBlocks(*level, 2, level->GainIn, -6.0, 6.0), 0);
  // Resolution over its whole range re-lengthens the detector's windows;
  // the saturating, shaped kernel with the curve compiled every block.
  auto shaper = moduletest::Make<ZAttackShaper>(48000.0, 2);
  Move(shaper->Attack, 6.0);
  Move(shaper->Saturation, 0.25);
  shaper->TransformationEnabled = true;
  EXPECT_EQ(AllocationsOfMovingBlocks(*shaper, 2, shaper->Resolution, 0.0, 0.2), 0);
  // The plain kernel with both stages: the gains' vector passes.
  auto plain = moduletest::Make<ZAttackShaper>(48000.0, 2);
  Move(plain->Attack, 6.0);
  Move(plain->Sustain, -4.0);
  EXPECT_EQ(AllocationsOfMovingBlocks(*plain, 2, plain->Resolution, 0.0, 0.2), 0);
}

// The band-splitting modules: their filters' first paired run and the
// redesigns a moving frequency makes on the audio thread stay within the
// storage made at set-up.
TEST(ModulesRealTime, BandModulesAllocateNothing) {
  auto booster = moduletest::Make<ZLowBooster>(48000.0, 2);
  booster->SubEnabled.SetNormalized(1.0);
  booster->Sub2Enabled.SetNormalized(1.0);
  EXPECT_EQ(AllocationsOfMovingBlocks(*booster, 1, booster->Range, 60.0, 150.0), 0);
  EXPECT_EQ(AllocationsOfMovingBlocks(*booster, 1, booster->Wet, 0.2, 0.9), 0);
  auto splitter = moduletest::Make<ZBandSplitter>(48000.0, 2);
  splitter->SetOutputGroupCount(5);
  splitter->Setup();
  EXPECT_EQ(AllocationsOfMovingBlocks(*splitter, 1, *splitter->BandLimits[1], 2.2, 2.5, 5), 0);
}

// Every stage of the trim module on, its delay moving between 10 ms and
// half a second: the set-up gives the lines room for the 10 ms they are
// set to, the half second asked for before the blocks grows them off the
// blocks (a power of two of room), and the blocks that take the room in
// and move between both allocate nothing; the ratio module ramping its
// ratio.
TEST(ModulesRealTime, TrimAndRatioBlocksAllocateNothing) {
  auto trim = moduletest::Make<ZTrimTool>(48000.0, 2);
  for (ZByteSwitchParameter* p : {&trim->DCBlocker, &trim->DelayEnabled, &trim->RMSEnabled, &trim->EnvelopeEnabled,
                                  &trim->MathEnabled, &trim->ExpressionEnabled, &trim->Coder})
    p->SetNormalized(1.0);
  Move(trim->Exp, 0.5);
  Move(trim->Log, 0.5);
  Move(trim->DelayMilliseconds, 0.01);
  trim->Setup();
  ASSERT_EQ(trim->DelayLine(0).Capacity(), 512);
  Move(trim->DelayMilliseconds, 0.5);
  EXPECT_EQ(AllocationsOfMovingBlocks(*trim, 1, trim->DelayMilliseconds, 0.01, 0.5), 0);
  EXPECT_EQ(trim->DelayLine(0).Length(), 480);
  EXPECT_EQ(trim->DelayLine(0).Capacity(), 32768);
  auto ratio = moduletest::Make<ZSideProportion>(48000.0, 2);
  ratio->Mode.SetNormalized(1.0);
  EXPECT_EQ(AllocationsOfMovingBlocks(*ratio, 2, ratio->Ratio, 0.1, 0.9), 0);
}

// The resets rebuild the limiter's curve and the compander's settings in
// place: a moving threshold or knee allocates nothing once set up.
TEST(ModulesRealTime, DynamicsModulesAllocateNothing) {
  auto limiter = moduletest::Make<ZDynamicsPlugin>(48000.0, 2);
  Move(limiter->Attack, 0.005);
  Move(limiter->Saturation, 0.4);
  limiter->Setup();
  EXPECT_EQ(AllocationsOfMovingBlocks(*limiter, 1, limiter->Threshold1, 0.3, 0.8), 0);
  EXPECT_EQ(AllocationsOfMovingBlocks(*limiter, 1, limiter->KneeSize, 0.1, 0.9), 0);
  EXPECT_EQ(AllocationsOfMovingBlocks(*limiter, 1, limiter->Attack, 0.002, 0.1), 0);
  // The curve in the logarithmic domain: the gain stage's exponential pass.
  limiter->ShapeMode.SetNormalized(1.0);
  limiter->Setup();
  ASSERT_EQ(limiter->Engine.curveDomain, 2);
  EXPECT_EQ(AllocationsOfMovingBlocks(*limiter, 1, limiter->Threshold1, 0.3, 0.8), 0);

  ZAudioPlugin container(ZPluginCreationRecord{nullptr, ZString("Container"), ZString()});
  container.SetIdentity(ZString("ZDriveStageMB"), ZString("Distortion"));
  auto band = moduletest::MakeWith<ZDriveStage>(48000.0, 2, [&](ZDriveStage& m) { m.ParentPlugin = &container; });
  band->EnableCompander.SetNormalized(1.0);
  band->Harmonics.SetNormalized(1.0);
  Move(band->H3, 0.3);
  band->Setup();
  ASSERT_TRUE(band->CompanderActive());
  EXPECT_EQ(AllocationsOfMovingBlocks(*band, 1, band->Threshold, 0.2, 0.7), 0);
  EXPECT_EQ(AllocationsOfMovingBlocks(*band, 1, band->CompanderDryWet, 0.3, 1.0), 0);
  band->ParentPlugin = nullptr;
}

}  // namespace

namespace {

// Every merge mode in turn, a change of mode inside the block road each
// time, with both delay reads; and a block longer than the stack scratch.
TEST(ModulesRealTime, MixerModeChangesAllocateNothing) {
  {
    // The kernels' first calls pick their builds once per process.
    ZSignalMerger warm;
    warm.Reserve(1, 48000.0, 480, false);
    std::vector<float> c = testsupport::Noise(64, 1), m = testsupport::Noise(64, 2);
    float* cp[1] = {c.data()};
    float* mp[1] = {m.data()};
    for (int32_t mode = 0; mode < ZSignalMerger::kModeCount; ++mode) {
      warm.Init(mode);
      warm.Process(mp, cp, 64, 0.5, 0.001, true, 0.5, 0.001, true);
    }
  }
  for (const bool sinc : {false, true}) {
    ZPluginDescription description;
    ZAudioPlugin host(ZPluginCreationRecord{description.Module(), ZString("Host"), ZString()});
    host.LaneCount = 6;
    std::unique_ptr<ZAudioPlugin> made = ZSignalBlender::Create(description);
    auto& mixer = static_cast<ZSignalBlender&>(*made);
    mixer.ProcessingOptionsEnabled = false;
    mixer.MaySleep = false;
    host.AttachChild(mixer, false);
    ASSERT_NE(mixer.SharedState, nullptr);
    mixer.SharedState->sinc = sinc;
    mixer.SetInputGroupCount(3);
    mixer.HostSampleRate = 48000.0;
    mixer.HostChannelCount = 2;
    mixer.Setup();
    const int32_t n = 3000;
    Buffers in(mixer, 3, n), out(mixer, 1, n);
    for (int32_t bus = 0; bus < 3; ++bus)
      for (int32_t c = 0; c < 2; ++c) in.Set(c, testsupport::Noise(n, 5 + c + bus, 0.5), bus);
    mixer.Input(2).Mode.SetNormalized(3.0 / 7.0);
    mixer.ProcessBasicPlugin(in.Pointers(), out.Pointers(), n);  // warms the scratch pool's class
    // Only the blocks count: the edits before them post their changes.
    int64_t allocations = 0;
    for (int32_t round = 0; round < 2; ++round) {
      for (int32_t mode = 0; mode < ZSignalMerger::kModeCount; ++mode) {
        mixer.Input(1).Mode.SetNormalized(mode / 7.0);
        mixer.Input(2).Mode.SetNormalized(((mode + 3) % 8) / 7.0);
        Move(mixer.Input(2).Depth, (mode & 1) != 0 ? 1.0 : 0.1);
        Move(mixer.Input(2).DryWet, (mode & 1) != 0 ? -1.5 : 1.5);
        ZAllocationScope scope;
        mixer.ProcessBasicPlugin(in.Pointers(), out.Pointers(), round == 0 ? 512 : n);
        allocations += scope.Count();
      }
    }
    EXPECT_EQ(allocations, 0) << sinc;
    EXPECT_EQ(mixer.Merger(1).Ring(0).Size, 1024);
    made.reset();
  }
}

}  // namespace

}  // namespace modules_real_time_test
