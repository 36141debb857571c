// The bass enhancer on real audio: the crossover road with its gains
// against the analog crossover run directly, the octave dividers' tones in
// the spectrum, the stages' shaping, levels and wet ramp, the linear-phase
// bank's length and delay, and the parameter table.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "modules/bass_enhancer/ZBassEnhancerConstants.h"
#include "modules/bass_enhancer/ZLowBooster.h"
#include "plugin/modular/ZModuleType.h"
#include "system/ZPlatformText.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZSignal.h"

namespace low_booster_test {

namespace {

using moduletest::Buffers;
using moduletest::Jump;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

// A host's edit: value and processing value, which resets the module
// before the next block when the parameter asks for it.
void Edit(ZContinuousParameter<double>& p, double v) {
  const double n = p.Part().ToNormalized(v);
  p.SetNormalized(n);
  p.SetProcessingNormalized(n);
}

void Switch(ZParameterBase& p, bool on) {
  p.SetNormalized(on ? 1.0 : 0.0);
  p.SetProcessingNormalized(on ? 1.0 : 0.0);
}

void Select(ZListParameter& p, int32_t index) {
  const double n = p.GetValueCount() > 1 ? index / static_cast<double>(p.GetValueCount() - 1) : 0.0;
  p.SetNormalized(n);
  p.SetProcessingNormalized(n);
}

struct Fixture {
  explicit Fixture(double rate = kRate, int32_t channels = 2)
      : module(moduletest::Make<ZLowBooster>(rate, channels)), in(*module, 1, kBlock), out(*module, 1, kBlock) {}

  // Runs the signal through in blocks (the same on every channel unless
  // right is given) and returns every output sample of channel ch.
  std::vector<float> Run(const std::vector<float>& left, int32_t ch = 0, const std::vector<float>* right = nullptr) {
    std::vector<float> result;
    for (size_t at = 0; at + kBlock <= left.size(); at += kBlock) {
      std::vector<float> l(left.begin() + static_cast<long>(at), left.begin() + static_cast<long>(at + kBlock));
      in.Set(0, l);
      in.Set(1, right != nullptr ? std::vector<float>(right->begin() + static_cast<long>(at),
                                                      right->begin() + static_cast<long>(at + kBlock))
                                 : l);
      moduletest::Run(*module, in, out);
      result.insert(result.end(), out.Channel(ch).begin(), out.Channel(ch).end());
    }
    return result;
  }
  // The generators off, as the tests of the dry road need.
  void GeneratorsOff() {
    Switch(module->BassEnabled, false);
    Switch(module->SubEnabled, false);
    Switch(module->Sub2Enabled, false);
  }
  // Only the wet signal reaches the output.
  void WetOnly() {
    Jump(module->HighBand, 0.0);
    Jump(module->Dry, 0.0);
  }
  // Delivers the queued change notices (the editor's timer does it).
  void Deliver() {
    module->DeliverChangeNotices();
    ZGlobalPendingEvents().ExecuteAll();
  }

  std::unique_ptr<ZLowBooster> module;
  Buffers in, out;
};

// The tone's level over whole seconds from skip (a whole number of cycles
// of every tone measured).
double Level(const std::vector<float>& x, double hz, int64_t skip) {
  const int64_t count = (static_cast<int64_t>(x.size()) - skip) / 48000 * 48000;
  return testsupport::ToneLevelDb(x.data() + skip, count > 0 ? count : 24000, hz, kRate);
}

TEST(LowBooster, ParametersInTheirOrderWithTheirDefaults) {
  Fixture f;
  const char* ids[] = {"GainIn",        "GainOut",        "HighBand",    "Dry",         "Wet",
                       "WetHP",         "Crossover",      "Range",       "Separation",  "LinearPhase",
                       "SoloBass",      "Range20kHz",     "BassEnabled", "BassLevel",   "BassTone",
                       "BassSaturation", "SubEnabled",    "SubLevel",    "SubTone",     "SubSaturation",
                       "Sub2Enabled",   "Sub2Level",      "Sub2Tone",    "Sub2Saturation"};
  const auto& own = f.module->OwnParameters();
  std::vector<std::string> found;
  for (const ZParameterBase* p : own) {
    for (const char* want : ids)
      if (p->Id() == want) found.push_back(want);
  }
  ASSERT_EQ(found.size(), 24u);
  for (size_t i = 0; i < 24; ++i) EXPECT_EQ(found[i], ids[i]);

  ZLowBooster& m = *f.module;
  EXPECT_TRUE(m.BassEnabled.IsOn());
  EXPECT_FALSE(m.SubEnabled.IsOn());
  EXPECT_FALSE(m.Sub2Enabled.IsOn());
  EXPECT_FALSE(m.LinearPhase.IsOn());
  EXPECT_TRUE(m.Separation.GetValueText() == "24dB/oct");
  EXPECT_NEAR(m.Range.Part().Value(), 100.0, 1e-9);
  EXPECT_NEAR(m.CrossoverFrequency, 100.0, 1e-9);
  EXPECT_TRUE(m.WetHP.GetValueText() == "Off");
  EXPECT_FALSE(m.WetHighPassActive);
  EXPECT_NEAR(m.BassLevel.Part().Value(), 0.5, 1e-12);
  EXPECT_EQ(m.GetPluginLatency(), 0);
  EXPECT_EQ(m.GetPluginTailSize(), 1024);
  EXPECT_TRUE(ZLowBooster::Type().Category == "Special");
}

TEST(LowBooster, RangeTo20kHzWidensTheCrossoverFrequency) {
  struct Case {
    double range;
    bool wide;
    double hz;
  };
  for (const Case c : {Case{200.0, true, 20000.0}, Case{20.0, true, 20.0}, Case{200.0, false, 200.0},
                       Case{63.245553203367585, true, 632.45553203367585}}) {
    Fixture f;
    Switch(f.module->Range20kHz, c.wide);
    Jump(f.module->Range, c.range);
    f.Run(testsupport::Noise(kBlock, 3, 0.1));
    EXPECT_NEAR(f.module->CrossoverFrequency, c.hz, 1e-6 * c.hz) << c.range << " " << c.wide;
  }
  Fixture f;
  Switch(f.module->Range20kHz, true);
  Jump(f.module->Range, 200.0);
  // The text reads on the wide scale; the stored value stays 200 Hz.
  EXPECT_NE(zplatform::ToUtf8(f.module->Range.GetValueText()).find("20"), std::string::npos);
  EXPECT_NEAR(f.module->Range.ParseNormalized(ZString("20 kHz")), 1.0, 1e-6);
  EXPECT_NEAR(f.module->Range.ParseNormalized(ZString("632.456 Hz")), 0.5, 1e-5);
}

TEST(LowBooster, LinearPhaseLengthAndLatency) {
  EXPECT_EQ(ZLowBooster::LinearPhaseLength(44100.0), 8192);
  EXPECT_EQ(ZLowBooster::LinearPhaseLength(48000.0), 8192);
  EXPECT_EQ(ZLowBooster::LinearPhaseLength(96000.0), 16384);
  for (const int32_t slope : {0, 1}) {
    Fixture f(44100.0);
    Select(f.module->Separation, slope);
    Switch(f.module->LinearPhase, true);
    f.Deliver();
    f.Run(testsupport::Noise(2 * kBlock, 5, 0.1));
    EXPECT_FALSE(f.module->LinearPhaseActive) << slope;
    EXPECT_EQ(f.module->GetPluginLatency(), 0) << slope;
  }
}

TEST(LowBooster, LinearPhaseBankArrivesFromTheSwitchAndDelaysAnImpulse) {
  Fixture f(44100.0);
  f.GeneratorsOff();
  int fired = 0;
  struct Counter : ZEventReceiver {
    int* count;
    void On(ZPluginEventPayload* p) { *count += p->third != nullptr ? 1 : 100; }
  } counter;
  counter.count = &fired;
  f.module->OnLatencyChanged.AddListener(&counter, &Counter::On);
  Switch(f.module->LinearPhase, true);
  f.Deliver();
  EXPECT_EQ(fired, 1);  // once, delayed
  const int32_t latency = 12288;
  std::vector<float> x = testsupport::Impulse(latency + 4 * kBlock, 0, 1.0f);
  const std::vector<float> y = f.Run(x);
  ASSERT_TRUE(f.module->LinearPhaseActive);
  EXPECT_EQ(f.module->GetPluginLatency(), latency);
  EXPECT_EQ(testsupport::PeakIndex(y.data(), static_cast<int64_t>(y.size())), latency);
  EXPECT_NEAR(y[latency], 1.0, 0.02);
}

// The dry road against the analog crossover run on the same signal.
TEST(LowBooster, WithoutGeneratorsTheBandsTakeTheirLevels) {
  struct Case {
    bool solo;
    double high, dry;
  };
  for (const Case c : {Case{false, 0.5, 0.7}, Case{false, 1.0, 0.0}, Case{true, 0.8, 0.6}, Case{true, 1.0, 0.0}}) {
    Fixture f;
    f.GeneratorsOff();
    Switch(f.module->SoloBass, c.solo);
    Jump(f.module->HighBand, c.high);
    Jump(f.module->Dry, c.dry);
    const std::vector<float> x = testsupport::Noise(8 * kBlock, 17, 0.5);
    const std::vector<float> y = f.Run(x);

    ZAnalogCrossover reference;
    const double split = 100.0;
    reference.Design(2, &split, kRate, 3);
    ZAnalogCrossoverState state;
    state.SetBandCount(2);
    std::vector<float> low(x.size()), high(x.size());
    for (size_t at = 0; at < x.size(); at += kBlock) {
      reference.ProcessBand(state, 0, x.data() + at, low.data() + at, kBlock);
      reference.ProcessBand(state, 1, x.data() + at, high.data() + at, kBlock);
    }
    const double hb = c.high * c.high, d = c.dry * c.dry;
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
      const double want = hb * ((c.solo ? 0.0 : high[i]) + d * low[i]);
      worst = std::max(worst, std::fabs(want - y[i]));
    }
    EXPECT_LT(worst, 1e-5) << c.solo << " " << c.high << " " << c.dry;
    if (c.solo && c.dry == 0.0) {
      EXPECT_EQ(testsupport::PeakAbs(y.data(), static_cast<int64_t>(y.size())), 0.0);
    }
  }
}

TEST(LowBooster, OctaveDividersAddTonesOneAndTwoOctavesDown) {
  const std::vector<float> x = testsupport::Sine(48000 * 2 + kBlock, 80.0, kRate, 0.5);
  const int64_t skip = 48000;
  struct Case {
    bool sub, sub2;
    double tone;
  };
  Fixture off;
  off.GeneratorsOff();
  off.WetOnly();
  Jump(off.module->Range, 100.0);
  const std::vector<float> silent = off.Run(x);
  EXPECT_LT(testsupport::PeakAbs(silent.data() + skip, skip), 1e-6);
  for (const Case c : {Case{true, false, 40.0}, Case{false, true, 20.0}}) {
    Fixture f;
    f.GeneratorsOff();
    f.WetOnly();
    Jump(f.module->Range, 100.0);
    Switch(f.module->SubEnabled, c.sub);
    Switch(f.module->Sub2Enabled, c.sub2);
    const std::vector<float> y = f.Run(x);
    const double tone = Level(y, c.tone, skip);
    EXPECT_GT(tone, -30.0) << c.tone;
    // The new tone dominates the neighbouring bins of the spectrum.
    EXPECT_GT(tone, Level(y, c.tone * 1.5, skip) + 6.0) << c.tone;
  }
}

TEST(LowBooster, SaturationShapesTheBassStageFromMinus100Percent) {
  const std::vector<float> x = testsupport::Sine(48000 + 24000 + kBlock, 60.0, kRate, 0.5);
  const int64_t skip = 24000;
  for (const double saturation : {-1.0, 0.0, 1.0}) {
    Fixture f;
    f.WetOnly();
    Jump(f.module->BassSaturation, saturation);
    const std::vector<float> y = f.Run(x);
    const double fundamental = Level(y, 60.0, skip);
    const double third = Level(y, 180.0, skip) - fundamental;
    if (saturation < 0.0) {
      EXPECT_LT(third, -90.0);
    } else {
      EXPECT_GT(third, -60.0);
    }
    if (saturation > 0.0) {
      EXPECT_GT(Level(y, 120.0, skip) - fundamental, -60.0);  // the even harmonic
    }
  }
}

TEST(LowBooster, LevelZeroSilencesItsStageAndWetRampsEveryStage) {
  const std::vector<float> x = testsupport::Sine(8 * kBlock, 60.0, kRate, 0.5);
  {
    Fixture f;
    f.WetOnly();
    Jump(f.module->BassLevel, 0.0);
    const std::vector<float> y = f.Run(x);
    // The first block ramps down from the default level 0.5.
    EXPECT_EQ(testsupport::PeakAbs(y.data() + kBlock, static_cast<int64_t>(y.size()) - kBlock), 0.0);
  }
  // Two runs of the same signal; in the second the Wet value moves before
  // the last block, which then ramps from 1 to 0.25 (0.5 squared).
  for (const bool sub : {false, true}) {
    Fixture a, b;
    for (Fixture* f : {&a, &b}) {
      f->WetOnly();
      Switch(f->module->SubEnabled, sub);
      Switch(f->module->BassEnabled, !sub);
    }
    const std::vector<float> head(x.begin(), x.end() - kBlock);
    const std::vector<float> tail(x.end() - kBlock, x.end());
    a.Run(head);
    b.Run(head);
    moduletest::Move(b.module->Wet, 0.5);
    const std::vector<float> ya = a.Run(tail);
    const std::vector<float> yb = b.Run(tail);
    for (const int32_t k : {64, kBlock / 2, kBlock - 1}) {
      if (std::fabs(ya[static_cast<size_t>(k)]) < 1e-3) continue;
      const double want = 1.0 - 0.75 * k / kBlock;
      EXPECT_NEAR(yb[static_cast<size_t>(k)] / ya[static_cast<size_t>(k)], want, 2e-3) << sub << " " << k;
    }
  }
}

TEST(LowBooster, HarmonicsKeepTheOffsetOfTheSecondOrder) {
  struct Case {
    ZHarmonicsSettings settings;
    float x, want;
  };
  for (const Case c : {Case{{1.0, 0.0, 1.0, 0.0}, 0.5f, 0.5f},          // 2x^2
                       Case{{1.0, 0.0, 0.0, 1.0}, 0.5f, -1.0f},         // 4x^3 - 3x
                       Case{{2.0, 1.0, 0.0, 0.0}, 0.75f, 1.5f},         // first order: no clamp
                       Case{{2.0, 1.0, 0.0, 1e-9}, 0.75f, 1.5f},        // tiny a3: first order
                       Case{{2.0, 1.0, 0.5, 0.0}, 0.75f, 2.0f},         // clamped to 1: 1 + 0.5 * 2
                       Case{{1.0, 0.0, 0.0, 0.0}, 0.75f, 0.0f}}) {
    float y = c.x;
    ApplyHarmonics(c.settings, &y, 1);
    EXPECT_NEAR(y, c.want, 1e-6) << c.x;
  }
}

TEST(LowBooster, ToneCutoffsStopBelowHalfTheRate) {
  Fixture f;
  Switch(f.module->Range20kHz, true);
  Jump(f.module->Range, 200.0);
  Jump(f.module->BassTone, 1.0);
  Switch(f.module->SubEnabled, true);
  Jump(f.module->SubTone, 1.0);
  const std::vector<float> y = f.Run(testsupport::Noise(4 * kBlock, 9, 0.5));
  EXPECT_NEAR(f.module->Bass.LowPass.frequency, 0.499 * kRate, 1e-6);
  EXPECT_NEAR(f.module->SubDivider.LowPass[0].frequency, 0.499 * kRate, 1e-6);
  for (const float v : y) ASSERT_TRUE(std::isfinite(v));
}

TEST(LowBooster, WetHighPassFollowsItsSetting) {
  Fixture f;
  Edit(f.module->WetHP, 80.0);
  f.Run(testsupport::Noise(kBlock, 2, 0.1));
  EXPECT_TRUE(f.module->WetHighPassActive);
  EXPECT_NEAR(f.module->WetHighPass.frequency, 80.0, 1e-9);
  Edit(f.module->WetHP, 20.0);
  f.Run(testsupport::Noise(kBlock, 2, 0.1));
  EXPECT_FALSE(f.module->WetHighPassActive);
}

// The crossover runs both channels of a stereo pair through each filter
// loop at once; with the generators off (nothing mixes the channels) each
// channel must see only its own signal and state: channel 0 of (left,
// right) is channel 0 of (left, left), bit for bit, and channel 1 that of
// (right, right), solo or not.
TEST(LowBooster, StereoChannelsStayApartOnTheDryRoad) {
  const std::vector<float> left = testsupport::Noise(6 * kBlock, 31, 0.5);
  const std::vector<float> right = testsupport::Noise(6 * kBlock, 32, 0.5);
  for (const bool solo : {false, true}) {
    auto run = [&](int32_t ch, const std::vector<float>& l, const std::vector<float>& r) {
      Fixture f;
      f.GeneratorsOff();
      Switch(f.module->SoloBass, solo);
      Jump(f.module->Dry, 0.7);
      return f.Run(l, ch, &r);
    };
    EXPECT_EQ(run(0, left, right), run(0, left, left)) << "solo " << solo;
    EXPECT_EQ(run(1, left, right), run(1, right, right)) << "solo " << solo;
  }
}

// The stereo pair's crossover reads the inputs themselves when the input
// gain rests at unity: apart and in place give the same bits, block after
// block, with the bass solo or not and the input gain at unity or not, and
// the inputs of a block apart stay as they were.
TEST(LowBooster, InPlaceAndApartGiveTheSameBits) {
  constexpr int32_t kN = 64;
  for (const bool solo : {false, true}) {
    for (const double gainDB : {0.0, 6.0}) {
      Fixture apart, inPlace;
      for (Fixture* f : {&apart, &inPlace}) {
        Switch(f->module->SoloBass, solo);
        Jump(f->module->GainIn, gainDB);
        Jump(f->module->Dry, 0.7);
      }
      for (int32_t b = 0; b < 4; ++b) {
        const std::vector<float> l = testsupport::Noise(kN, 70 + 2 * b, 0.5);
        const std::vector<float> r = testsupport::Noise(kN, 71 + 2 * b, 0.5);
        for (Fixture* f : {&apart, &inPlace}) {
          f->in.Set(0, l);
          f->in.Set(1, r);
        }
        // The module's own block, as its chain runs it (the chain copies an
        // input it is handed in place, so it is called here directly).
        apart.module->PrepareBlock(kN);
        apart.module->ProcessBasicPlugin(apart.in.Pointers(), apart.out.Pointers(), kN);
        inPlace.module->PrepareBlock(kN);
        inPlace.module->ProcessBasicPlugin(inPlace.in.Pointers(), inPlace.in.Pointers(), kN);
        for (int32_t i = 0; i < kN; ++i) {
          ASSERT_EQ(apart.in.Channel(0)[static_cast<size_t>(i)], l[static_cast<size_t>(i)]);
          ASSERT_EQ(apart.in.Channel(1)[static_cast<size_t>(i)], r[static_cast<size_t>(i)]);
          for (int32_t c = 0; c < 2; ++c)
            ASSERT_EQ(std::bit_cast<uint32_t>(apart.out.Channel(c)[static_cast<size_t>(i)]),
                      std::bit_cast<uint32_t>(inPlace.in.Channel(c)[static_cast<size_t>(i)]))
                << "solo " << solo << ", gain " << gainDB << ", block " << b << ", channel " << c << ", sample " << i;
        }
      }
    }
  }
}

// Two stages through one call give each what its own call gives, bit for
// bit, whether their low-passes match (one shared loop) or not, with the
// roads switching from block to block, level and wet ramps, saturation on
// and an odd block length; each block's low-pass follows its cutoff.
TEST(LowBooster, PairedStagesMatchTheirOwnCalls) {
  struct Block {
    int32_t n;
    double cutoffA, cutoffB;
    double levelA, levelB;
    bool wetChanged;
    double saturation;
  };
  const Block blocks[] = {{kBlock, 100.0, 100.0, 0.5, 0.1, false, 0.0},  // shared
                          {kBlock, 100.0, 141.0, 0.5, 0.1, false, 0.0},  // apart
                          {37, 80.0, 80.0, 0.7, 0.3, true, 0.4},         // shared, ramped, odd
                          {kBlock, 80.0, 40.0, 0.7, 0.3, true, -0.5},    // apart, ramped
                          {kBlock, 60.0, 60.0, 0.2, 0.2, false, 0.0}};   // shared again
  ZBassGenerator a, b, ownA, ownB;
  const std::vector<float> x = testsupport::Noise(2 * kBlock, 41, 0.8);
  for (const Block& k : blocks) {
    std::vector<float> ya(x.begin(), x.begin() + k.n), yb(x.begin() + kBlock, x.begin() + kBlock + k.n);
    std::vector<float> wantA = ya, wantB = yb;
    const ZWetRamp wet{k.wetChanged, 0.9, k.wetChanged ? -0.2 : 0.0};
    const ZBassStageInput inA{k.levelA, wet, k.saturation, k.cutoffA};
    const ZBassStageInput inB{k.levelB, wet, k.saturation, k.cutoffB};
    ProcessBassPair(a, ya.data(), inA, b, yb.data(), inB, k.n, kRate);
    ownA.Process(wantA.data(), k.n, k.levelA, wet, k.saturation, kRate, k.cutoffA);
    ownB.Process(wantB.data(), k.n, k.levelB, wet, k.saturation, kRate, k.cutoffB);
    EXPECT_EQ(ya, wantA) << k.cutoffA << " " << k.cutoffB << " " << k.n;
    EXPECT_EQ(yb, wantB) << k.cutoffA << " " << k.cutoffB << " " << k.n;
    // A kept design is the one the block's cutoff asks for.
    ZFilterSection fresh;
    fresh.Design(ZFilterSectionType::LowPass, 0.0, k.cutoffB, kRate, zbass::kButterworthQ);
    EXPECT_EQ(b.LowPass.b0, fresh.b0) << k.cutoffB;
    EXPECT_EQ(b.LowPass.p1, fresh.p1) << k.cutoffB;
    EXPECT_EQ(b.LowPass.p2, fresh.p2) << k.cutoffB;
  }
}

// The Bass stage alone runs its low-pass and the wet high-pass as one
// cascade; beside it a silent Sub2 keeps the separate calls. Both give the
// same wet signal up to rounding, on steady blocks and across a Wet ramp.
TEST(LowBooster, BassAloneThroughTheWetHighPassMatchesTheSeparateRoad) {
  const std::vector<float> x = testsupport::Noise(24 * kBlock, 43, 0.5);
  const size_t half = 12 * kBlock;
  Fixture alone, beside;
  for (Fixture* f : {&alone, &beside}) {
    f->WetOnly();
    Jump(f->module->Range, 80.0);
    Edit(f->module->WetHP, 80.0);
  }
  Switch(beside.module->Sub2Enabled, true);
  Jump(beside.module->Sub2Level, 0.0);
  std::vector<float> a = alone.Run(std::vector<float>(x.begin(), x.begin() + half));
  std::vector<float> b = beside.Run(std::vector<float>(x.begin(), x.begin() + half));
  moduletest::Move(alone.module->Wet, 0.5);
  moduletest::Move(beside.module->Wet, 0.5);
  const std::vector<float> a2 = alone.Run(std::vector<float>(x.begin() + half, x.end()));
  const std::vector<float> b2 = beside.Run(std::vector<float>(x.begin() + half, x.end()));
  a.insert(a.end(), a2.begin(), a2.end());
  b.insert(b.end(), b2.begin(), b2.end());
  // Sub2 ramps down from its default level over the first block; its trace
  // in the high-pass has faded after a few blocks.
  const size_t skip = 6 * kBlock;
  const double peak = testsupport::PeakAbs(b.data() + skip, static_cast<int64_t>(b.size() - skip));
  ASSERT_GT(peak, 1e-3);
  double worst = 0.0;
  for (size_t i = skip; i < a.size(); ++i) worst = std::max(worst, std::fabs(double(a[i]) - double(b[i])));
  EXPECT_LT(worst, 1e-5 * peak);
}

}  // namespace

}  // namespace low_booster_test
