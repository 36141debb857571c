// The gain and trim module through its host block: neutral defaults, the
// product's delay taps with their inversions and swap, delay and latency,
// the DC blocker, the detectors, math, the expression and the coder.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "modules/trim_tool/ZTrimTool.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace trim_tool_test {

namespace {

using moduletest::Buffers;
using moduletest::Jump;

constexpr double kRate = 48000.0;

struct Fixture {
  explicit Fixture(int32_t channels = 2, int32_t block = 2048)
      : module(moduletest::Make<ZTrimTool>(kRate, channels)), in(*module, 1, block), out(*module, 1, block) {}
  // A host edit: the value, the processing value and the change notice
  // delivered on this (user-interface) thread.
  void Host(ZParameterBase& p, double normalized) {
    p.SetNormalized(normalized);
    p.SetProcessingNormalized(normalized);
    Deliver();
  }
  // The change notices, also those queued while this thread ran blocks.
  void Deliver() {
    module->DeliverChangeNotices();
    ZGlobalPendingEvents().ExecuteAll();
  }
  void Run() { moduletest::Run(*module, in, out); }
  float Out(int32_t c, int32_t i) { return out.Data(c)[i]; }

  std::unique_ptr<ZTrimTool> module;
  Buffers in, out;
};

TEST(TrimTool, ParametersCarryTheirIdentityAndFlags) {
  Fixture f(2, 64);
  ZTrimTool& m = *f.module;
  EXPECT_EQ(m.OwnParameters().size(), 40u);
  struct Case {
    ZParameter* p;
    const char* id;
    const char* name;
    bool resets;
    bool flag80;
  };
  const Case cases[] = {
      {&m.Basic, "Basic", "Basic", true, true},
      {&m.Gain, "Gain", "Gain", false, false},
      {&m.PanoramaLaw, "panlaw2", "Panorama law", false, true},
      {&m.DelayMilliseconds, "DelayMilliseconds", "Milliseconds", false, false},
      {&m.RMSLength, "RMSLength", "Length", true, false},
      {&m.Release, "Release", "Release", true, true},
      {&m.ExpressionEnabled, "ExpressionEnabled", "Expression", true, false},
      {&m.Expression, "Expression", "Expression", true, true},
      {&m.CoderMode, "CoderMode", "Mode", false, false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(ZString(k.p->Id()), ZString(k.id));
    EXPECT_EQ(ZString(k.p->Name()), ZString(k.name)) << k.id;
    EXPECT_EQ(k.p->HasHostFlag(ZParameterBase::kHostMarksOwnerChanged), k.resets) << k.id;
    EXPECT_EQ(k.p->HasHostFlag(0x80), k.flag80) << k.id;
  }
  EXPECT_TRUE(m.DelayMilliseconds.HasHostFlag(ZParameterBase::kHostFineRamp));
  EXPECT_EQ(m.Gain.GetName(true), ZString("Input"));
  EXPECT_EQ(m.DelayMilliseconds.GetNormalizedText(1.0), ZString("10000 ms"));
  EXPECT_EQ(m.Basic.CollapseState(), 0);
  EXPECT_EQ(m.Coder.CollapseState(), -1);
  EXPECT_EQ(m.Expression.PresentationByte(), 2);
  EXPECT_EQ(m.DCBlockerAttenuation.Value().Count(), 6);
  EXPECT_EQ(m.CoderMode.GetNormalizedText(1.0), ZString("Left+Right -> Right"));
}

TEST(TrimTool, DefaultsPassMonoAndStereoBitExact) {
  for (int32_t channels : {1, 2}) {
    Fixture f(channels, 512);
    for (int32_t c = 0; c < channels; ++c) f.in.Set(c, testsupport::Noise(512, 3 + c, 0.8));
    f.Run();
    for (int32_t c = 0; c < channels; ++c)
      EXPECT_EQ(testsupport::MaxAbsDifference(f.in.Data(c), f.out.Data(c), 512), 0.0) << channels;
  }
}

// The depth host's taps: the bank positions of "Milliseconds" give 20 and
// 40 ms; "Tap 1 B" inverts the left channel and swaps.
TEST(TrimTool, ProductTapsDelayExactlyWithInversionAndSwap) {
  struct Case {
    double position;
    int32_t delay;
  };
  for (Case k : {Case{0.211474252688, 960}, Case{0.251486685937, 1920}}) {
    Fixture f(2, 4096);
    f.Host(f.module->DelayEnabled, 1.0);
    f.Host(f.module->DelayMilliseconds, k.position);
    f.Host(f.module->InvertLeft, 1.0);
    f.Host(f.module->SwapLeftRight, 1.0);
    f.in.Set(0, testsupport::Impulse(4096, 10, 0.5f));
    f.in.Set(1, testsupport::Impulse(4096, 20, 0.25f));
    f.Run();
    EXPECT_EQ(testsupport::PeakIndex(f.out.Data(1), 4096), 10 + k.delay);
    EXPECT_FLOAT_EQ(f.Out(1, 10 + k.delay), -0.5f);
    EXPECT_EQ(testsupport::PeakIndex(f.out.Data(0), 4096), 20 + k.delay);
    EXPECT_FLOAT_EQ(f.Out(0, 20 + k.delay), 0.25f);
  }
}

TEST(TrimTool, DelayIsPerformedOrReportedAsLatency) {
  Fixture f(2, 512);
  f.Host(f.module->DelayEnabled, 1.0);
  Jump(f.module->DelayMilliseconds, 0.001);
  f.module->Setup();
  f.in.Set(0, testsupport::Impulse(512, 0));
  f.Run();
  EXPECT_EQ(testsupport::PeakIndex(f.out.Data(0), 512), 48);
  EXPECT_EQ(f.module->GetPluginLatency(), 0);

  f.module->LatencyRecheckCountdown = -1;
  f.Host(f.module->DelayReportLatency, 1.0);
  EXPECT_EQ(f.module->LatencyRecheckCountdown.load(), 12000);  // re-reported a quarter second later
  EXPECT_EQ(f.module->GetPluginLatency(), 48);
  f.Run();
  EXPECT_EQ(testsupport::PeakIndex(f.out.Data(0), 512), 0);

  Jump(f.module->DelayMilliseconds, 10.0);
  f.module->DelaySamples.SetNormalized(1.0);
  EXPECT_EQ(f.module->DelaySamples.Get(), 10000);
  EXPECT_EQ(f.module->GetPluginLatency(), 10000 + 10 * 48000);
}

// The block keeps the delay it found while nothing it is found from moves,
// and follows each of those the next block: the time (a host edit, a jump
// of its value alone, a ramp's move of the processing value), the samples
// parameter (an edit its owner's count of parameter moves leaves out) and
// the processing rate (a set-up at another rate). Each block's impulse
// comes out that many samples later.
TEST(TrimTool, BlockDelayFollowsEachOfItsInputs) {
  constexpr int32_t kBlock = 1024;
  Fixture f(2, kBlock);
  ZTrimTool& m = *f.module;
  f.Host(m.DelayEnabled, 1.0);
  Jump(m.DelayMilliseconds, 0.001);
  m.Setup();
  f.in.Set(0, testsupport::Impulse(kBlock, 10, 0.5f));
  const auto delay = [&] {
    f.Run();
    return testsupport::PeakIndex(f.out.Data(0), kBlock) - 10;
  };
  EXPECT_EQ(delay(), 48);
  EXPECT_EQ(delay(), 48);
  Jump(m.DelayMilliseconds, 0.0005);
  EXPECT_EQ(delay(), 24);
  f.Host(m.DelayMilliseconds, m.DelayMilliseconds.Part().ToNormalized(0.00025));
  EXPECT_EQ(delay(), 12);
  moduletest::Move(m.DelayMilliseconds, 0.0005);
  EXPECT_EQ(delay(), 24);
  m.DelaySamples.SetNormalized(0.001);  // 10 samples, the value alone
  ASSERT_EQ(m.DelaySamples.Get(), 10);
  EXPECT_EQ(delay(), 34);
  EXPECT_EQ(delay(), 34);
  m.HostSampleRate = 2 * kRate;
  m.Setup();
  EXPECT_EQ(delay(), 58);
  m.DelaySamples.SetNormalized(0.0);
  EXPECT_EQ(delay(), 48);
}

// The set-up gives the lines room for the delay the settings ask for, and
// none while the delay is off. A longer delay set on a host's thread of its
// own (value and processing value, as the host's edit reaches the module)
// has its room made there and taken in by the next block, which runs it: a
// second of it, then the longest of all (10 s and 10000 samples). One that
// a block brings (the processing lock held) keeps the lines' delay until
// the tick's change notice grows them; the block that takes a room in
// allocates nothing.
TEST(TrimTool, ALongerDelayGetsItsRoomOffTheAudioThread) {
  Fixture f(2, 4096);
  EXPECT_EQ(f.module->DelayLine(0).Capacity(), 0);
  f.Host(f.module->DelayEnabled, 1.0);
  Jump(f.module->DelayMilliseconds, 0.001);
  f.module->Setup();
  EXPECT_EQ(f.module->DelayLine(0).Capacity(), 64);
  f.in.Set(0, testsupport::Impulse(4096, 10, 0.5f));
  const auto onHostThread = [](const auto& edit) { std::thread(edit).join(); };

  {
    // As a block's host value reaches the parameter: its notice queued.
    ZLockRefGuard block(f.module->ProcessingLock());
    f.module->DelayMilliseconds.SetNormalized(0.251486685937);  // 1920 samples
    f.module->DelayMilliseconds.SetProcessingNormalized(0.251486685937);
  }
  f.Run();
  EXPECT_EQ(testsupport::PeakIndex(f.out.Data(0), 4096), 10 + 48);
  EXPECT_EQ(f.module->DelayLine(0).Capacity(), 64);
  onHostThread([&] { f.Deliver(); });
  {
    ZAllocationScope scope;
    f.Run();
    EXPECT_EQ(scope.Count(), 0);
  }
  EXPECT_EQ(testsupport::PeakIndex(f.out.Data(0), 4096), 10 + 1920);
  EXPECT_EQ(f.module->DelayLine(0).Capacity(), 2048);

  onHostThread([&] {
    f.module->DelayMilliseconds.SetNormalized(0.562341325190349);  // a second: 48000 samples
    f.module->DelayMilliseconds.SetProcessingNormalized(0.562341325190349);
  });
  f.Run();
  EXPECT_EQ(f.module->DelayLine(0).Length(), 48000);
  EXPECT_EQ(f.module->DelayLine(0).Capacity(), 65536);

  onHostThread([&] {
    Jump(f.module->DelayMilliseconds, 10.0);
    f.module->DelaySamples.SetNormalized(1.0);
    f.Deliver();
  });
  f.Run();
  EXPECT_EQ(f.module->DelayLine(0).Length(), 10 * 48000 + 10000);
  EXPECT_EQ(f.module->DelayLine(0).Capacity(), 524288);
}

TEST(TrimTool, DCBlockerRemovesAConstantAndHasItsCutOff) {
  Fixture f(1, 48000);
  f.Host(f.module->DCBlocker, 1.0);
  f.Host(f.module->DCBlockerAttenuation, 1.0);  // "-36dB / octave"
  f.in.Set(0, std::vector<float>(48000, 0.5f));
  f.Run();
  EXPECT_LT(std::fabs(f.Out(0, 47999)), 1e-4);

  Fixture g(1, 48000);
  g.Host(g.module->DCBlocker, 1.0);
  g.in.Set(0, testsupport::Impulse(48000, 0));
  g.Run();
  const double cutoff = (1.0 - 0.997) * kRate / (2.0 * M_PI);
  EXPECT_NEAR(testsupport::ResponseDb(g.out.Data(0), 48000, cutoff, kRate), -3.0, 0.2);
}

TEST(TrimTool, DetectorsAndMath) {
  {
    Fixture f(1, 4800);
    f.Host(f.module->RMSEnabled, 1.0);
    f.in.Set(0, std::vector<float>(4800, 0.5f));
    f.Run();
    EXPECT_NEAR(f.Out(0, 4799), 0.5, 1e-4);
    f.in.Set(0, testsupport::Noise(4800, 9));
    f.Run();
    for (int32_t i = 0; i < 4800; ++i) ASSERT_GE(f.Out(0, i), 0.0f);
  }
  struct Case {
    bool exp;
    double base;  // normalized item position
    float in;
    float out;
  };
  for (Case k : {Case{false, 1.0, 0.001f, -3.0f}, Case{false, 1.0, 0.0f, -20.0f}, Case{false, 1.0, -0.5f, -20.0f},
                 Case{true, 0.0, 1.0f, 2.0f}}) {
    Fixture f(1, 64);
    f.Host(f.module->MathEnabled, 1.0);
    f.Host(f.module->Base, k.base);
    Jump(k.exp ? f.module->Exp : f.module->Log, 1.0);  // the amount without a ramp
    f.in.Set(0, std::vector<float>(64, k.in));
    f.Run();
    EXPECT_NEAR(f.Out(0, 63), k.out, 1e-4) << k.in;
  }
}

TEST(TrimTool, ExpressionVariablesStayWhereTheyWereAdded) {
  Fixture f(2, 64);
  for (int32_t c = 0; c < 2; ++c) {
    ZExpressionVariables& set = f.module->Variables(c);
    ASSERT_EQ(set.NameCount(), ZTrimTool::kVariableCount);
    for (int32_t v = 0; v < ZTrimTool::kVariableCount; ++v)
      EXPECT_EQ(f.module->VariableSlot(c, static_cast<ZTrimTool::Variable>(v)), set.Values() + v);
    EXPECT_EQ(*f.module->VariableSlot(c, ZTrimTool::kSR), kRate);
  }
}

TEST(TrimTool, ExpressionRunsPerSampleWithHistories) {
  Fixture f(1, 8);
  f.Host(f.module->ExpressionEnabled, 1.0);
  f.in.Set(0, {0.5f, 2.0f, -3.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f});
  f.Run();
  EXPECT_EQ(f.out.Channel(0), (std::vector<float>{0.5f, 1.0f, -1.0f, 0.25f, 0, 0, 0, 0}));

  f.module->Expression.SetText(ZString("x1"));
  f.Deliver();
  f.in.Set(0, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f});
  f.Run();
  EXPECT_FLOAT_EQ(f.Out(0, 0), 0.0f);  // the last input of the block before
  for (int32_t i = 1; i < 8; ++i) EXPECT_FLOAT_EQ(f.Out(0, i), 0.1f * i);

  f.module->Expression.SetText(ZString("x + y1"));
  f.Deliver();
  f.in.Set(0, std::vector<float>(8, 0.3f));
  f.Run();
  f.Run();
  EXPECT_FLOAT_EQ(f.Out(0, 7), 1.0f);
  EXPECT_GT(*f.module->VariableSlot(0, ZTrimTool::kY1), 3.0);
}

TEST(TrimTool, MalformedExpressionLeavesTheStageOff) {
  Fixture f(1, 16);
  f.Host(f.module->ExpressionEnabled, 1.0);
  EXPECT_EQ(f.module->GetPluginTailSize(), -1);
  f.module->Expression.SetText(ZString("x + 1"));
  f.Deliver();
  f.module->Expression.SetText(ZString("x ) + 1"));
  f.Deliver();
  EXPECT_FALSE(f.module->ExpressionCompiled());
  EXPECT_EQ(f.module->Expression.GetValueText(), ZString("x ) + 1"));
  EXPECT_EQ(f.module->GetPluginTailSize(), 0);
  f.in.Set(0, std::vector<float>(16, 3.0f));
  f.Run();
  EXPECT_FLOAT_EQ(f.Out(0, 5), 3.0f);
}

TEST(TrimTool, TailLengthRules) {
  Fixture f(2, 64);
  EXPECT_EQ(f.module->GetPluginTailSize(), 0);
  f.Host(f.module->DCBlocker, 1.0);
  EXPECT_EQ(f.module->GetPluginTailSize(), 1024);
  f.Host(f.module->RMSEnabled, 1.0);  // 4 x (0 + 10 ms)
  EXPECT_EQ(f.module->GetPluginTailSize(), 1024 + 1920);
  f.Host(f.module->EnvelopeEnabled, 1.0);  // 4 x (100 + 10 ms)
  EXPECT_EQ(f.module->GetPluginTailSize(), 1024 + 1920 + 21120);
  f.Host(f.module->DelayEnabled, 1.0);
  Jump(f.module->DelayMilliseconds, 0.001);
  f.module->Setup();
  EXPECT_EQ(f.module->GetPluginTailSize(), 48 + 1024 + 1920 + 21120);
}

TEST(TrimTool, CoderRoundTripAndMonoIgnoresTheStereoStages) {
  Fixture encode(2, 256), decode(2, 256);
  encode.Host(encode.module->Coder, 1.0);
  decode.Host(decode.module->Coder, 1.0);
  decode.Host(decode.module->CoderMode, 0.2);  // item 1
  ASSERT_EQ(decode.module->CoderMode.Get(), 1);
  encode.in.Set(0, testsupport::Noise(256, 1, 0.5));
  encode.in.Set(1, testsupport::Noise(256, 2, 0.5));
  encode.Run();
  decode.in.Set(0, encode.out.Channel(0));
  decode.in.Set(1, encode.out.Channel(1));
  decode.Run();
  for (int32_t c = 0; c < 2; ++c)
    EXPECT_LT(testsupport::MaxAbsDifference(encode.in.Data(c), decode.out.Data(c), 256), 1e-6);

  Fixture mono(1, 256);
  mono.Host(mono.module->Coder, 1.0);
  mono.Host(mono.module->InvertRight, 1.0);
  mono.Host(mono.module->SwapLeftRight, 1.0);
  Jump(mono.module->VolumeRight, 0.5);
  Jump(mono.module->Panorama, 1.0);
  mono.in.Set(0, testsupport::Noise(256, 4, 0.5));
  mono.Run();
  EXPECT_EQ(testsupport::MaxAbsDifference(mono.in.Data(0), mono.out.Data(0), 256), 0.0);
}

// Each switch the block tests reaches it as that switch: online and not
// playing, so the silence switches of the other states leave the signal.
TEST(TrimTool, EachSampleStageSwitchActsAsItself) {
  enum Result { kSame, kLeftNegated, kRightNegated, kSwapped, kSilent };
  struct Case {
    ZSwitchParameter ZTrimTool::*on;
    Result result;
  };
  const Case cases[] = {
      {&ZTrimTool::InvertLeft, kLeftNegated},   {&ZTrimTool::InvertRight, kRightNegated},
      {&ZTrimTool::SwapLeftRight, kSwapped},    {&ZTrimTool::SilenceOnline, kSilent},
      {&ZTrimTool::SilenceOffline, kSame},      {&ZTrimTool::SilencePlaybackOff, kSilent},
      {&ZTrimTool::SilencePlaybackOn, kSame},
  };
  constexpr int32_t kN = 256;
  const std::vector<float> left = testsupport::Noise(kN, 11, 0.7);
  const std::vector<float> right = testsupport::Noise(kN, 12, 0.7);
  int32_t row = 0;
  for (const Case& c : cases) {
    Fixture f(2, kN);
    f.Host((*f.module).*c.on, 1.0);
    f.in.Set(0, left);
    f.in.Set(1, right);
    f.Run();
    for (int32_t i = 0; i < kN; ++i) {
      float l = left[static_cast<size_t>(i)], r = right[static_cast<size_t>(i)];
      switch (c.result) {
        case kSame: break;
        case kLeftNegated: l = -l; break;
        case kRightNegated: r = -r; break;
        case kSwapped: std::swap(l, r); break;
        case kSilent: l = r = 0.0f; break;
      }
      ASSERT_EQ(f.Out(0, i), l) << "row " << row << ", sample " << i;
      ASSERT_EQ(f.Out(1, i), r) << "row " << row << ", sample " << i;
    }
    ++row;
  }
}

// A tap written apart from its input takes one pass per channel when its
// positions, gains and pan are neutral and at rest; in place, or with any
// of them off neutral or moving, it takes the stage-by-stage road. Both
// must give the same bits, block after block through the delay: each case
// runs one module apart and a twin in place, and one module apart against
// the switches' plain meaning (the source channel, its sign, the volume),
// with a delay shorter than the block (every block wraps the ring) and one
// longer (blocks that lie in one run of the ring and blocks that wrap it).
TEST(TrimTool, TapsGiveTheSameBitsInPlaceAndApart) {
  enum Extra { kNone, kVolumeMoves, kPositionOff, kPanOff, kInputGain, kLeftVolume, kDCBlocker };
  struct Case {
    bool invertLeft, invertRight, swap;
    double volume;
    Extra extra;
  };
  const Case cases[] = {
      {true, true, false, 1.0, kNone},         {true, false, true, 1.0, kNone},
      {true, true, false, 0.5, kNone},         {false, true, true, 0.5, kNone},
      {false, false, false, 1.0, kNone},       {false, true, true, 0.5, kVolumeMoves},
      {true, false, true, 1.0, kPositionOff},  {false, true, true, 0.5, kPanOff},
      {true, false, true, 1.0, kInputGain},    {false, true, false, 0.5, kLeftVolume},
      {true, false, true, 0.5, kDCBlocker},
  };
  constexpr int32_t kN = 64;
  constexpr int32_t kBlocks = 7;
  int32_t row = 0;
  for (const int32_t kDelay : {48, 144})
  for (const Case& k : cases) {
    Fixture apart(2, kN), inPlace(2, kN);
    for (Fixture* f : {&apart, &inPlace}) {
      ZTrimTool& m = *f->module;
      f->Host(m.DelayEnabled, 1.0);
      Jump(m.DelayMilliseconds, kDelay / 48000.0);
      f->Host(m.InvertLeft, k.invertLeft ? 1.0 : 0.0);
      f->Host(m.InvertRight, k.invertRight ? 1.0 : 0.0);
      f->Host(m.SwapLeftRight, k.swap ? 1.0 : 0.0);
      Jump(m.Volume, k.volume);
      if (k.extra == kPositionOff) Jump(m.PanoramaLeft, -0.5);
      if (k.extra == kPanOff) Jump(m.Panorama, 0.3);
      if (k.extra == kInputGain) Jump(m.Gain, -3.0);
      if (k.extra == kLeftVolume) Jump(m.VolumeLeft, 0.25);
      if (k.extra == kDCBlocker) f->Host(m.DCBlocker, 1.0);
      m.Setup();
    }
    double gain = 1.0;
    std::vector<float> history[2];
    for (int32_t b = 0; b < kBlocks; ++b) {
      if (k.extra == kVolumeMoves && b == 2)
        for (Fixture* f : {&apart, &inPlace}) moduletest::Move(f->module->Volume, 0.25);
      for (int32_t c = 0; c < 2; ++c) {
        const std::vector<float> x = testsupport::Noise(kN, 40 + 2 * b + c, 0.6);
        apart.in.Set(c, x);
        inPlace.in.Set(c, x);
        history[c].insert(history[c].end(), x.begin(), x.end());
      }
      // The module's own block, as its chain runs it (the chain copies an
      // input it is handed in place, so it is called here directly).
      apart.module->PrepareBlock(kN);
      apart.module->ProcessBasicPlugin(apart.in.Pointers(), apart.out.Pointers(), kN);
      inPlace.module->PrepareBlock(kN);
      inPlace.module->ProcessBasicPlugin(inPlace.in.Pointers(), inPlace.in.Pointers(), kN);
      // The volume's gain as its block ramp gives it at rest (kept from
      // the first block on).
      if (b == 0) {
        ASSERT_TRUE(apart.module->Volume.RestingBlockGain(1.0, &gain) || k.extra != kNone);
      }
      for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < kN; ++i) {
          ASSERT_EQ(std::bit_cast<uint32_t>(apart.Out(c, i)), std::bit_cast<uint32_t>(inPlace.in.Data(c)[i]))
              << "row " << row << ", block " << b << ", channel " << c << ", sample " << i;
          if (k.extra != kNone) continue;
          const int32_t t = b * kN + i - kDelay;
          const int32_t from = k.swap ? 1 - c : c;
          float v = t < 0 ? 0.0f : history[from][static_cast<size_t>(t)] * static_cast<float>(gain);
          if (t >= 0 && (from == 0 ? k.invertLeft : k.invertRight)) v = -v;
          ASSERT_EQ(apart.Out(c, i), v) << "row " << row << ", block " << b << ", channel " << c << ", sample " << i;
        }
    }
    ++row;
  }
}

TEST(TrimTool, SilenceKeepsEveryState) {
  Fixture f(1, 100);
  f.Host(f.module->DelayEnabled, 1.0);
  f.Host(f.module->DelaySamples, 0.005);  // 50 samples
  ASSERT_EQ(f.module->DelaySamples.Get(), 50);
  f.module->Setup();
  f.in.Set(0, testsupport::Impulse(100, 80));
  f.Run();  // the impulse waits in the line
  f.Host(f.module->SilenceOnline, 1.0);
  f.in.Set(0, std::vector<float>(100, 0.0f));
  f.Run();
  EXPECT_EQ(testsupport::PeakAbs(f.out.Data(0), 100), 0.0);
  f.Host(f.module->SilenceOnline, 0.0);
  f.Run();
  EXPECT_EQ(testsupport::PeakIndex(f.out.Data(0), 100), 30);
  EXPECT_FLOAT_EQ(f.Out(0, 30), 1.0f);
}

// Texts compiled on the editing thread while another thread runs blocks:
// every block sees a whole tree (the old or the new one).
TEST(TrimTool, ExpressionChangesWhileBlocksRun) {
  Fixture f(2, 256);
  f.Host(f.module->ExpressionEnabled, 1.0);
  for (int32_t c = 0; c < 2; ++c) f.in.Set(c, testsupport::Noise(256, 7 + c, 0.9));
  std::atomic<bool> done{false};
  std::atomic<bool> bad{false};
  std::thread audio([&] {
    while (!done.load()) {
      f.Run();
      for (int32_t i = 0; i < 256; ++i)
        if (!(std::fabs(f.Out(0, i)) <= 1.0f)) bad = true;
    }
  });
  const char* const texts[] = {"x", "0.3*x + 0.2*x1 - 0.3*x2 - 0.1*y1 + 0.4*y2", "x )", "sin(x * p1) + y1 / 2"};
  for (int32_t i = 0; i < 200; ++i) {
    f.module->Expression.SetText(ZString(texts[i % 4]));
    f.Deliver();
  }
  done = true;
  audio.join();
  EXPECT_FALSE(bad.load());
  EXPECT_TRUE(f.module->ExpressionCompiled());
}

}  // namespace

}  // namespace trim_tool_test
