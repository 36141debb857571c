// A parameter's modulation evaluated for one value per block and per
// sample, through a test plug-in whose Gain owns it and the landed gain
// routine on a constant 1.0 input at 48 kHz: sums, modes, wrap, shapes,
// the block-constant road, analog drift, and what the audio thread never
// does (allocate, wait, produce NaN).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "core/ZLockWaits.h"
#include "tests/modulation/ZParameterModulationFixture.h"
#include "tests/support/ZAllocationCounter.h"

namespace ZParameterModulationTest {

using modulationfixture::Fixture;
using modulationfixture::SetProcessing;
using modulationfixture::SineSource;

TEST(ZParameterModulation, ANewObjectChangesNothing) {
  Fixture f;
  ASSERT_NE(f.modulation, nullptr);
  EXPECT_EQ(f.modulation->Evaluate(f.voice.Handle(), 64), 0.0);
  for (const double x : {-0.5, 0.0, 0.3, 1.0, 1.5}) {
    EXPECT_EQ(f.modulation->ApplyToNormalized(x, f.voice.Handle(), 64), std::clamp(x, 0.0, 1.0)) << x;
  }
  std::vector<float> values = {-0.25f, 0.0f, 0.4f, 1.0f, 1.75f};
  const std::vector<float> before = values;
  f.modulation->ApplyToBlock(f.voice.Handle(), values.data(), 5);
  EXPECT_EQ(values, before);

  // The gain equals the unmodulated gain bit for bit, moving or not.
  modulationfixture::GainPlugin plain;
  double plainLast = plain.gain.Processing();
  for (const double db : {0.0, -6.0, 3.5}) {
    f.plugin.gain.Part().StoreRaw(db);
    f.plugin.gain.CommitValue();
    plain.gain.Part().StoreRaw(db);
    plain.gain.CommitValue();
    const std::vector<float> modulated = f.GainBlock(256);
    std::vector<float> in(256, 1.0f), left(256), right(256);
    const float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {left.data(), right.data()};
    ZPrepareVoiceBlockFields(plain.gain, plainLast);
    plain.ApplyModulatedGain(nullptr, plain.gain, ins, outs, 256, 1.0f, 2);
    EXPECT_EQ(modulated, left) << db;
  }
}

TEST(ZParameterModulation, SlotsSumByTheirEntriesAndDepth) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> setUp;
    double expected;
  };
  const Case cases[] = {
      {"constant 1, amount 1, Depth 0.5",
       [](Fixture& f) {
         f.Use(0, 0, Fixture::kOne, 1.0);
         f.Block().Depth.SetProcessingNormalized(0.75);
       },
       0.5},
      {"up and down of 0.5",
       [](Fixture& f) {
         f.Use(0, 0, Fixture::kHalf, 1.0);
         f.Block().UpAndDown[0] = true;
         f.Depth(1.0);
       },
       0.0},
      {"1 at primary amount -1",
       [](Fixture& f) {
         f.Use(0, 0, Fixture::kOne, -1.0);
         f.Depth(1.0);
       },
       -1.0},
      {"two slots add",
       [](Fixture& f) {
         f.Use(0, 0, Fixture::kQuarter, 1.0);
         f.Use(1, 0, Fixture::kHalf, 0.5);
         f.Depth(1.0);
       },
       0.5},
      {"inverted 0.25",
       [](Fixture& f) {
         f.Use(0, 0, Fixture::kQuarter, 1.0);
         f.Entry(0, 0).Invert = true;
         f.Depth(-0.5);
       },
       -0.375},
      {"a switched-off first source removes its slot",
       [](Fixture& f) {
         f.Use(0, 0, Fixture::kSwitched, 1.0);
         f.Use(1, 0, Fixture::kQuarter, 1.0);
         f.Depth(1.0);
       },
       0.25},
      {"a switched-off secondary is skipped",
       [](Fixture& f) {
         f.Use(0, 0, Fixture::kOne, 1.0);
         f.Use(0, 1, Fixture::kSwitched, 1.0, ZModulationEntry::kAdd);
         f.Depth(1.0);
       },
       1.0},
      {"disabled", [](Fixture& f) {
         f.Use(0, 0, Fixture::kOne, 1.0);
         f.Depth(1.0);
         f.State().Enabled = false;
       },
       0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.setUp(f);
    EXPECT_NEAR(f.Evaluate(), c.expected, 1e-12);
    const std::vector<float> block = f.Render(100);
    for (const float v : block) ASSERT_NEAR(v, c.expected, 1e-6);
  }

  // Through the gain: the middle of the range moved by +0.5 is +24 dB.
  Fixture f;
  f.Use(0, 0, Fixture::kOne, 1.0);
  f.Block().Depth.SetProcessingNormalized(0.75);
  f.plugin.gain.Part().StoreRaw(-12.0);  // a quarter of the range
  f.plugin.gain.CommitValue();
  f.last = -12.0;
  const std::vector<float> gains = f.GainBlock(128);
  for (const float g : gains) ASSERT_NEAR(g, Fixture::Factor(12.0), 1e-5);
}

TEST(ZParameterModulation, SecondaryModesCombineByTheirFormulas) {
  // Slot value l = 1 from the primary, combined with w = 0.25 at amount 0.5.
  const double l = 1.0, w = 0.25, a = 0.5;
  struct Case {
    int32_t mode;
    double expected;
  };
  const Case cases[] = {{ZModulationEntry::kMul, l + a * (w * l - l)},
                        {ZModulationEntry::kAdd, l + a * w},
                        {ZModulationEntry::kSub, l - a * w},
                        {ZModulationEntry::kMax, l + a * (std::max(w, l) - l)},
                        {ZModulationEntry::kMin, l + a * (std::min(w, l) - l)},
                        {7, l}};  // any other mode leaves the slot alone
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    for (const bool perSample : {false, true}) {
      Fixture f;
      f.Depth(1.0);
      f.Use(0, 0, Fixture::kOne, 1.0);
      f.Use(0, 1, Fixture::kQuarter, a, c.mode);
      // Rendered per sample, the quarter arrives as a block to combine with.
      if (perSample) f.quarter.Flags = 0;
      EXPECT_NEAR(f.Evaluate(), c.expected, 1e-12);
      for (const float v : f.Render(40)) ASSERT_NEAR(v, c.expected, 1e-6) << (perSample ? "rendered" : "constant");
      EXPECT_EQ(f.quarter.renders, perSample ? 1 : 0);
    }
  }
}

TEST(ZParameterModulation, CircularWrapsWhatClampingStops) {
  for (const bool circular : {true, false}) {
    SCOPED_TRACE(circular ? "circular" : "clamped");
    Fixture f;
    f.Use(0, 0, Fixture::kQuarter, -1.0);
    f.Depth(1.0);
    f.State().Circular = circular;
    const double expected = circular ? 0.85 : 0.0;
    EXPECT_NEAR(f.modulation->ApplyToNormalized(0.1, f.voice.Handle(), 64), expected, 1e-12);
    std::vector<float> values(50, 0.1f);
    f.modulation->ApplyToBlock(f.voice.Handle(), values.data(), 50);
    for (const float v : values) ASSERT_NEAR(v, expected, 1e-6);
  }
}

TEST(ZParameterModulation, APerSampleSourceMovesEachSampleAndTheGainStepsPerChunk) {
  Fixture f;
  f.Use(0, 0, Fixture::kSine, 1.0);
  f.Depth(0.5);
  const double base = 0.25;
  f.plugin.gain.Part().StoreRaw(Fixture::GainAt(base));
  f.plugin.gain.CommitValue();
  f.last = f.plugin.gain.Processing();

  // ApplyToBlock: base + Depth x the source's sample, per sample.
  int64_t position = 0;
  for (int32_t block = 0; block < 20; ++block) {
    f.voice.BeginPass();
    std::vector<float> values(480, static_cast<float>(base));
    f.modulation->ApplyToBlock(f.voice.Handle(), values.data(), 480);
    for (int32_t i = 0; i < 480; ++i) ASSERT_NEAR(values[i], base + 0.5 * SineSource::At(position + i), 1e-6) << i;
    position += 480;
  }

  // The gain routine holds each 16-sample chunk at its first value.
  ASSERT_EQ(f.plugin.SharedState->modulationChunkSize, 16);
  for (int32_t block = 0; block < 10; ++block) {
    const std::vector<float> gains = f.GainBlock(200);
    for (int32_t i = 0; i < 200; ++i) {
      const int32_t held = i / 16 * 16;
      const double db = Fixture::GainAt(base + 0.5 * SineSource::At(position + held));
      ASSERT_NEAR(gains[i], Fixture::Factor(db), 2e-5 * Fixture::Factor(db)) << block << " " << i;
      if (i % 16 != 0) {
        ASSERT_EQ(gains[i], gains[i - 1]) << i;
      }
    }
    position += 200;
  }
  EXPECT_GT(f.sine.renders, 0);
}

TEST(ZParameterModulation, ConstantSourcesTakeTheSingleValueRoad) {
  struct Case {
    const char* name;
    int32_t source;
    bool constant;
  };
  const Case cases[] = {{"constant", Fixture::kQuarter, true},
                        {"switched off", Fixture::kSwitched, true},
                        {"ramp", Fixture::kRamp, false},
                        {"no source", -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.Use(0, 0, Fixture::kOne, 1.0);
    f.Use(0, 1, c.source, 0.5, ZModulationEntry::kAdd);
    EXPECT_EQ(f.modulation->IsBlockConstant(), c.constant);
  }
  {
    // The first entry counts even when the slot's count says 0.
    Fixture f;
    f.Use(0, 0, Fixture::kRamp, 1.0);
    f.State().EntryCounts[0] = 0;
    EXPECT_FALSE(f.modulation->IsBlockConstant());
    // Drift moves every sample.
    Fixture g;
    g.Use(0, 0, Fixture::kOne, 1.0);
    g.Drift(0.5);
    EXPECT_FALSE(g.modulation->IsBlockConstant());
  }

  // Only constants: one value per block, no rendered block on the way.
  Fixture f;
  f.Use(0, 0, Fixture::kOne, 1.0);
  f.Use(0, 1, Fixture::kQuarter, 1.0, ZModulationEntry::kSub);
  f.Depth(0.5);
  for (int32_t block = 0; block < 5; ++block) {
    const std::vector<float> gains = f.GainBlock(256);
    for (const float g : gains) ASSERT_NEAR(g, Fixture::Factor(Fixture::GainAt(0.5 + 0.5 * 0.75)), 1e-5);
  }
  EXPECT_EQ(f.plugin.gain.BlockRate(), 1);
  EXPECT_EQ(f.one.queries + f.quarter.queries, 0);  // the per-sample road asks each source first
  EXPECT_EQ(f.one.renders + f.quarter.renders, 0);
  EXPECT_EQ(f.one.values, 5);
}

TEST(ZParameterModulation, EntriesWithoutASource) {
  // A primary without a source zeroes everything, the other slots included.
  Fixture f;
  f.Use(0, 0, Fixture::kOne, 1.0);
  f.Use(1, 0, -1, 1.0);
  f.Depth(1.0);
  f.Drift(1.0);
  EXPECT_EQ(f.Evaluate(), 0.0);
  for (const float v : f.Render(64)) ASSERT_EQ(v, 0.0f);

  // A secondary without one: 0 from Evaluate; the block ends the slot there.
  Fixture g;
  g.Use(0, 0, Fixture::kHalf, 1.0);
  g.Use(0, 1, -1, 1.0, ZModulationEntry::kAdd);
  g.Use(0, 2, Fixture::kOne, 1.0, ZModulationEntry::kAdd);
  g.Use(1, 0, Fixture::kQuarter, 1.0);
  g.Depth(1.0);
  EXPECT_EQ(g.Evaluate(), 0.0);
  for (const float v : g.Render(64)) ASSERT_NEAR(v, 0.75, 1e-6);
}

void SetLine(ZEnvelope& e, double y0, double y1) {
  e.ResetToLine(y0, y1);
  e.Changed();
}

TEST(ZParameterModulation, TheOutputCurveAndEntryShapes) {
  struct Case {
    double y0, y1;
    double expected;  // of the sum 0.25
  };
  for (const Case c : {Case{0.0, 1.0, 0.25}, Case{1.0, 0.0, 0.75}}) {
    SCOPED_TRACE(c.y0);
    Fixture f;
    f.Use(0, 0, Fixture::kQuarter, 1.0);
    f.Depth(1.0);
    f.State().OutputShapeEnabled = true;
    SetLine(f.State().Output, c.y0, c.y1);
    EXPECT_NEAR(f.Evaluate(), c.expected, 1e-6);
    for (const float v : f.Render(64)) ASSERT_NEAR(v, c.expected, 1e-6);
  }

  // An entry shape bends the value and the block alike.
  Fixture f;
  f.Use(0, 0, Fixture::kSine, 1.0);
  f.Depth(1.0);
  ZModulationEntry& e = f.Entry(0, 0);
  e.ProvideTransformation();
  e.ShapeEnabled = true;
  e.Transformation->DeletePoints();
  e.Transformation->AddPoint(ZEnvelopePoint(0.0, 0.0, 0.0));
  e.Transformation->AddPoint(ZEnvelopePoint(0.5, 0.9, 0.0));
  e.Transformation->AddPoint(ZEnvelopePoint(1.0, 1.0, 0.0));
  e.Transformation->Changed();
  ZEnvelopeCurve reference;
  reference.Compile(*e.Transformation, false, true);
  int64_t position = 0;
  for (int32_t block = 0; block < 8; ++block) {
    f.voice.BeginPass();
    const std::vector<float> rendered = f.Render(600);
    for (int32_t i = 0; i < 600; ++i)
      ASSERT_NEAR(rendered[i], reference.Evaluate(SineSource::At(position + i)), 1e-6) << i;
    position += 600;
    // The single value is the shape at the source's value.
    const double value = f.Evaluate(600);
    ASSERT_NEAR(value, reference.Evaluate(SineSource::At(position)), 1e-6);
    position += 600;
  }
}

TEST(ZParameterModulation, AnalogDriftIsASmoothBoundedWalkPerVoice) {
  auto driftOnly = [](uint64_t seed, double speed, int32_t blocks, int32_t n, std::vector<int64_t>* draws) {
    Fixture f(seed);
    f.Depth(0.0);
    f.Use(0, 0, Fixture::kOne, 1.0);
    f.Drift(1.0);
    f.plugin.SharedState->globalDriftSpeed = speed;
    std::vector<float> all;
    for (int32_t b = 0; b < blocks; ++b) {
      f.voice.BeginPass();
      const uint64_t before = f.voice.RandomState();
      const std::vector<float> block = f.Render(n);
      // After the first block's four points, each draw is a new point.
      if (draws != nullptr && b > 0 && f.voice.RandomState() != before) draws->push_back(int64_t{b} * n);
      all.insert(all.end(), block.begin(), block.end());
    }
    return all;
  };
  // Depth 0 leaves only the drift, within +-Cd (0.5 x the global 0.5) and
  // moving smoothly.
  const std::vector<float> a = driftOnly(1, 0.0, 300, 480, nullptr);
  const double cd = 0.5;
  double peak = 0.0, step = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    peak = std::max(peak, std::fabs(static_cast<double>(a[i])));
    if (i > 0) step = std::max(step, std::fabs(static_cast<double>(a[i] - a[i - 1])));
  }
  EXPECT_LE(peak, cd + 1e-6);
  EXPECT_GT(peak, 0.05);
  EXPECT_LT(step, 1e-3);

  // Speed 0 at 48 kHz: R = 0.5, step 2R / rate, a new point every 48000
  // samples (one a second).
  std::vector<int64_t> draws;
  driftOnly(3, 0.0, 1000, 480, &draws);
  ASSERT_EQ(draws.size(), 9u);
  for (size_t i = 0; i < draws.size(); ++i) EXPECT_NEAR(draws[i], 48000.0 * (i + 1), 480.0) << i;
  // Full speed: R = 8, sixteen points a second.
  std::vector<int64_t> fast;
  driftOnly(3, 1.0, 100, 480, &fast);
  EXPECT_EQ(fast.size(), 15u);

  // Voices differ; the same random state gives the same drift bit for bit.
  EXPECT_NE(driftOnly(2, 0.3, 50, 256, nullptr), driftOnly(5, 0.3, 50, 256, nullptr));
  EXPECT_EQ(driftOnly(2, 0.3, 50, 256, nullptr), driftOnly(2, 0.3, 50, 256, nullptr));

  // The single value road draws white noise within +-Cd.
  Fixture f;
  f.Depth(0.0);
  f.Drift(1.0);
  double lo = 1.0, hi = -1.0;
  for (int32_t i = 0; i < 2000; ++i) {
    const double v = f.Evaluate();
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, -cd);
  EXPECT_LT(hi, cd);
  EXPECT_LT(lo, -0.4);
  EXPECT_GT(hi, 0.4);

  // Suppressed or switched off: no drift.
  f.plugin.SharedState->driftSuppressed = true;
  EXPECT_FALSE(f.modulation->IsDriftActive());
  EXPECT_EQ(f.Evaluate(), 0.0);
}

TEST(ZParameterModulation, TheRandomNumbersFollowThe48BitStep) {
  ZModulationContext voice(0, 16, 12345);
  uint64_t s = 12345;
  for (int32_t i = 0; i < 1000; ++i) {
    s = (s * 25214903917ULL + 11ULL) & ((uint64_t{1} << 48) - 1);
    const auto u = static_cast<uint32_t>(s >> 16);
    const double expected = u == 4294967295U ? 0.0 : u * (1.0 / 4294967296.0 + 1.0 / 18446744073709551616.0);
    ASSERT_EQ(voice.NextUniform(), expected) << i;
  }
  // The draw 4294967295 counts as 0: the state whose next step gives it.
  // s' = a s + 11 with bits 16..47 all set and the low bits 0.
  const uint64_t target = uint64_t{0xFFFFFFFF} << 16;
  // a is odd, so it has an inverse modulo 2^48.
  uint64_t inverse = 1;
  for (int32_t i = 0; i < 48; ++i) inverse *= 2 - 25214903917ULL * inverse;
  voice.SetRandomState(((target - 11) * inverse) & ((uint64_t{1} << 48) - 1));
  EXPECT_EQ(voice.NextUniform(), 0.0);
}

TEST(ZParameterModulation, TheAudioThreadAllocatesNothingAndStaysFinite) {
  Fixture f;
  f.Use(0, 0, Fixture::kSine, 1.0);
  f.Use(0, 1, Fixture::kRamp, 0.5, ZModulationEntry::kMax);
  f.Use(1, 0, Fixture::kRamp, -0.5);
  f.Depth(0.5);
  f.Drift(0.7);
  f.State().OutputShapeEnabled = true;
  ZModulationEntry& e = f.Entry(0, 1);
  e.ProvideTransformation();
  e.ShapeEnabled = true;
  e.Invert = true;
  f.GainBlock(64);  // compiles the curves once
  std::vector<float> in(512, 1.0f), left(512), right(512), values(2048, 0.5f);
  const float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {left.data(), right.data()};
  {
    ZAllocationScope scope;
    for (int32_t block = 0; block < 10000; ++block) {
      f.voice.BeginPass();
      ZPrepareVoiceBlockFields(f.plugin.gain, f.last);
      f.plugin.ApplyModulatedGain(f.voice.Handle(), f.plugin.gain, ins, outs, 512, 1.0f, 2);
      if (block % 100 == 0) f.modulation->ApplyToBlock(f.voice.Handle(), values.data(), 2048);  // in pieces
    }
    // Evaluations that never start a pass share the last drift state.
    for (int32_t i = 0; i < 200; ++i) f.modulation->ApplyToBlock(f.voice.Handle(), values.data(), 64);
    EXPECT_EQ(scope.Count(), 0);
  }
  EXPECT_EQ(f.voice.DriftStateCount(), ZModulationContext::kDriftCapacity);

  // NaN drift counts as active but adds nothing; NaN depth and amounts too.
  struct Case {
    const char* name;
    std::function<void(Fixture&)> spoil;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {{"drift", [nan](Fixture& g) { SetProcessing(g.Block().AnalogDrift, nan); }},
                        {"depth", [nan](Fixture& g) { SetProcessing(g.Block().Depth, nan); }},
                        {"amount", [nan](Fixture& g) { SetProcessing(g.Entry(0, 0).Amount, nan); }},
                        {"global amount", [nan](Fixture& g) { g.plugin.SharedState->globalDriftAmount = nan; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool circular : {false, true}) {
      Fixture g;
      g.Use(0, 0, Fixture::kSine, 1.0);
      g.Depth(0.5);
      g.Drift(0.5);
      g.State().Circular = circular;
      c.spoil(g);
      if (std::string(c.name) == "drift") {
        EXPECT_TRUE(g.modulation->IsDriftActive());
      }
      for (int32_t block = 0; block < 4; ++block)
        for (const float gain : g.GainBlock(256)) ASSERT_TRUE(std::isfinite(gain));
      EXPECT_TRUE(std::isfinite(g.modulation->ApplyToNormalized(0.5, g.voice.Handle(), 64)));
    }
  }
}

TEST(ZParameterModulation, EditorsNeverMakeTheAudioThreadWait) {
  Fixture f;
  f.Use(0, 0, Fixture::kSine, 1.0);
  f.Use(0, 1, Fixture::kQuarter, 1.0, ZModulationEntry::kAdd);
  f.Depth(0.5);
  ZModulationEntry& primary = f.Entry(0, 0);
  ZModulationEntry& secondary = f.Entry(0, 1);
  for (ZModulationEntry* e : {&primary, &secondary}) {
    e->ProvideTransformation();
    e->ShapeEnabled = true;
  }
  f.State().OutputShapeEnabled = true;

  // While the editor holds every curve lock the audio thread goes on,
  // unshaped: 0.5 x (sine + 0.25) per sample.
  {
    const ZLockRefGuard a(primary.Lock), b(secondary.Lock), c(f.State().Lock);
    std::atomic<int32_t> done{0};
    std::thread audio([&] {
      ZLockWaits::Watch(pthread_self());
      int64_t position = 0;
      for (int32_t block = 0; block < 50; ++block) {
        f.voice.BeginPass();
        const std::vector<float> out = f.Render(256);
        for (int32_t i = 0; i < 256; ++i)
          if (std::fabs(out[i] - 0.5 * (SineSource::At(position + i) + 0.25)) > 1e-6) return;
        position += 256;
        done.fetch_add(1);
      }
    });
    audio.join();
    EXPECT_EQ(done.load(), 50);
  }

  // Edits and evaluation side by side: no wait counted on the audio thread.
  ZLockWaits::Everywhere().Reset();
  std::atomic<bool> stop{false};
  std::thread editor([&] {
    for (int32_t i = 0; !stop.load(); ++i) {
      for (ZModulationEntry* e : {&primary, &secondary}) {
        const ZLockRefGuard guard(e->Lock);
        SetLine(*e->Transformation, (i % 2) * 0.5, 1.0);
      }
      const ZLockRefGuard guard(f.State().Lock);
      SetLine(f.State().Output, 0.0, i % 3 == 0 ? 0.5 : 1.0);
    }
  });
  int64_t blocks = 0;
  std::thread audio([&] {
    ZLockWaits::Watch(pthread_self());
    for (int32_t block = 0; block < 3000; ++block) {
      f.voice.BeginPass();
      const std::vector<float> out = f.Render(128);
      const double v = f.Evaluate(128);
      for (const float x : out) ASSERT_TRUE(std::isfinite(x));
      ASSERT_TRUE(std::isfinite(v));
      ++blocks;
    }
    ZLockWaits::WatchNobody();
  });
  audio.join();
  stop.store(true);
  editor.join();
  EXPECT_EQ(blocks, 3000);
  EXPECT_EQ(ZLockWaits::Everywhere().Totals().waits, 0);
}

}  // namespace ZParameterModulationTest
