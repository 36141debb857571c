// The saturation module through its host block: the variants a module's
// place chooses, the ratio texts, the drum product's doubled gain, and the
// processing on real tones: distortion against the threshold, the clip,
// the disabled mode, the dry/wet ramp, the harmonics and the compander.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "dsp/ZHarmonicShaper.h"
#include "modules/saturation/ZDriveStage.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZSignal.h"

namespace drive_stage_test {

namespace {

using moduletest::Buffers;
using moduletest::Container;
using moduletest::FindParameter;
using moduletest::Jump;

// Builds a saturation module for one of its places, drives it with known tones and judges it by
// its parameters, its stored document or the samples that come out. The audio tests share one
// path: a Fixture makes the module, the test sets parameters, Reset passes them through the
// module's Setup, and Run feeds whole blocks and gathers channel 0 for measuring. A parameter
// changed after the last Reset is deliberate, as in the dry/wet ramp test. The store tests go
// through a ZDataNode instead and compare the values before and after a load.
constexpr double kRate = 48000.0;
// At kRate a block lasts 10 ms and holds exactly 10 periods of the 1000 Hz tones below. The
// 4800-sample tails hold 100 whole periods, so the tone measurements see no cut-off cycle.
constexpr int32_t kBlock = 480;

struct Fixture {
  explicit Fixture(std::function<void(ZDriveStage&)> prepare = [](ZDriveStage&) {})
      : module(moduletest::MakeWith<ZDriveStage>(kRate, 2, prepare)), in(*module, 1, kBlock), out(*module, 1, kBlock) {}
  void Reset() { module->Setup(); }
  // A list parameter takes a normalized position, so the index goes through the value's own
  // PositionOf, which stays right when a variant has 9 modes instead of 10.
  void Select(ZListParameter& p, int32_t index) { p.SetNormalized(p.Value().PositionOf(index)); }
  // Sets the normalized value and the processing value together. With only the first set, the two
  // could disagree when Reset and the first block read them.
  void Switch(ZParameterBase& p, bool on) {
    p.SetNormalized(on ? 1.0 : 0.0);
    p.SetProcessingNormalized(on ? 1.0 : 0.0);
  }
  // Blocks of one signal on both channels; the output is collected.
  void Run(const std::vector<float>& signal) {
    // Each Run measures its own signal only. The module is left as it is, so a test that needs a
    // fresh Setup calls Reset first.
    output.clear();
    // Only whole blocks are played: a rest shorter than kBlock is dropped, so 1000 samples would
    // give 960 of output.
    for (size_t at = 0; at + kBlock <= signal.size(); at += kBlock) {
      const std::vector<float> part(signal.begin() + static_cast<long>(at),
                                    signal.begin() + static_cast<long>(at + kBlock));
      for (int32_t c = 0; c < 2; ++c) in.Set(c, part);
      moduletest::Run(*module, in, out);
      // The next block reuses the same output buffer, so the samples are copied out now.
      output.insert(output.end(), out.Data(0), out.Data(0) + kBlock);
    }
  }
  // The last `count` samples of the output.
  const float* Tail(int64_t count) const { return output.data() + output.size() - count; }
  double Peak() const { return testsupport::PeakAbs(output.data(), static_cast<int64_t>(output.size())); }

  // Members are built in the order they are declared. The module has to stay above the buffers,
  // because their constructors dereference it.
  std::unique_ptr<ZDriveStage> module;
  Buffers in, out;
  std::vector<float> output;
};

// The same id can mean different parameters: "Gain" is the harmonics gain in a plain module, but
// the input gain in a product, voice or band module, where the harmonics gain becomes "HGain".
TEST(Saturation, VariantsFollowWhereTheModuleSits) {
  struct Case {
    const char* name;
    std::function<void(ZDriveStage&)> prepare;
    const char* inputId;     // null: none
    const char* harmonicsId;  // null: none
    bool clip, compander;
    double range;
  };
  // The prepare functions store a pointer to this container's plugin, so it is declared before the
  // fixtures and outlives them.
  Container saturatorMB("ZDriveStageMB");
  const Case cases[] = {
      {"plain", [](ZDriveStage&) {}, "GainIn", "Gain", false, false, 24.0},
      {"product", [](ZDriveStage& m) { m.ProductGraph = true; }, "Gain", "HGain", true, false, 24.0},
      {"wide product", [](ZDriveStage& m) { m.ProductGraph = m.WideGainRange = true; }, "Gain", "HGain", true, false,
       48.0},
      {"voice", [](ZDriveStage& m) { m.VoiceInstance = true; }, "Gain", "HGain", true, true, 24.0},
      {"saturator band", [&](ZDriveStage& m) { m.ParentPlugin = &saturatorMB.plugin; }, "Gain", "HGain", true, true,
       24.0},
  };
  for (const Case& c : cases) {
    Fixture f(c.prepare);
    ZDriveStage& m = *f.module;
    EXPECT_TRUE(m.IsFullVariant()) << c.name;
    EXPECT_NE(FindParameter(m, c.inputId, 1), nullptr) << c.name;
    // Comparing addresses proves that the id leads to the harmonics gain itself and not to another
    // parameter with that id.
    EXPECT_EQ(FindParameter(m, c.harmonicsId, 1), &m.HarmonicsGain) << c.name;
    EXPECT_EQ(FindParameter(m, "Clip") != nullptr, c.clip) << c.name;
    EXPECT_EQ(FindParameter(m, "EnableCompander") != nullptr, c.compander) << c.name;
    EXPECT_EQ(FindParameter(m, "CompanderRatio") != nullptr, c.compander) << c.name;
    EXPECT_DOUBLE_EQ(m.GainIn.Part().Max(), c.range) << c.name;
    EXPECT_EQ(m.Mode.GetValueCount(), 10) << c.name;
    EXPECT_NE(FindParameter(m, "Antialiasing"), nullptr) << c.name;
  }

  Container limiterMB("ZCeilingStageMB");
  Fixture f([&](ZDriveStage& m) { m.ParentPlugin = &limiterMB.plugin; });
  ZDriveStage& m = *f.module;
  EXPECT_TRUE(m.IsCeilingVariant());
  EXPECT_EQ(FindParameter(m, "GainIn"), nullptr);
  EXPECT_EQ(FindParameter(m, "OutputGain"), &m.OutputGain);
  EXPECT_EQ(m.OutputGain.GetName(false), ZString("Ceiling"));
  EXPECT_DOUBLE_EQ(m.OutputGain.Part().Max(), 0.0);
  EXPECT_EQ(m.Mode.GetValueCount(), 9);
  for (const char* id : {"Antialiasing", "Harmonics", "H2", "EnableCompander"})
    EXPECT_EQ(FindParameter(m, id), nullptr) << id;
  EXPECT_DOUBLE_EQ(m.DryWet.Part().Default(), 0.2);
  // The output gain is in decibels and starts at its maximum of 0, which as a linear level is
  // 10^(0/20) = 1.
  EXPECT_DOUBLE_EQ(m.GetOutputCeiling(), 1.0);
}

// The product's settings of its saturator: the compander keys a graph
// document may hold are no parameters of a product-graph module, so
// loading leaves them unread and the module runs without a compander.
TEST(Saturation, ProductGraphModulesLeaveCompanderKeysUnread) {
  ZDataNode node;
  {
    Fixture saved([](ZDriveStage& m) { m.ProductGraph = true; });
    Jump(saved.module->GainIn, 6.0);
    Jump(saved.module->HarmonicsGain, -3.0);
    saved.Switch(saved.module->Clip, false);
    saved.module->Store(ZStoreContext{ZStoreContext::kSaving | ZStoreContext::kHashPrefix, &node});
  }
  // A product-graph module has no compander parameters that could write these keys, so they are
  // added by hand, with the "#" that kHashPrefix gives parameter keys.
  node.SetAttribute(ZHashedName("#EnableCompander"), ZVariant(int32_t{1}));
  node.SetAttribute(ZHashedName("#CompanderRatio"), ZVariant(4.0));
  node.SetAttribute(ZHashedName("#CompanderThreshold"), ZVariant(0.5));
  Fixture f([](ZDriveStage& m) { m.ProductGraph = true; });
  f.module->Store(ZStoreContext{ZStoreContext::kHashPrefix, &node});
  f.Reset();
  // These three values show that the document really was read. Otherwise a load that did nothing
  // would also leave the compander off.
  EXPECT_DOUBLE_EQ(f.module->GainIn.Part().Value(), 6.0);
  EXPECT_DOUBLE_EQ(f.module->HarmonicsGain.Part().Value(), -3.0);
  EXPECT_FALSE(f.module->Clip.IsOn());
  EXPECT_FALSE(f.module->CompanderDefined());
  EXPECT_FALSE(f.module->CompanderActive());
  f.Run(testsupport::Sine(kBlock * 4, 1000.0, kRate, 0.5));
  // A gain of 6 dB takes the 0.5 tone to about 0.5 * 10^(6/20) = 1.0, so the peak has to rise
  // above the input yet stay of that order.
  EXPECT_GT(f.Peak(), 0.5);
  EXPECT_LT(f.Peak(), 2.0);
}

TEST(Saturation, RatioTexts) {
  EXPECT_EQ(ZRatioValue::TextOf(20.0), ZString("Infinity"));
  EXPECT_EQ(ZRatioValue::TextOf(4.0), ZString("4.00 : 1"));
  // Ratios below 1 are expansion, written as 1 : (2 - value): 0.5 gives 1.50, and "1 : 3" parses
  // back to 2 - 3 = -1.
  EXPECT_EQ(ZRatioValue::TextOf(0.5), ZString("1 : 1.50"));
  EXPECT_DOUBLE_EQ(ZRatioValue::ParseRatio(ZString("1 : 3")), -1.0);
  EXPECT_DOUBLE_EQ(ZRatioValue::ParseRatio(ZString("2,5")), 2.5);
  Fixture f([](ZDriveStage& m) { m.VoiceInstance = true; });
  f.module->CompanderRatio.Part().SetFromText(ZString("1 : 3"));
  // The text parses to -1, but the parameter's range starts at 1, so the compander is never set to
  // expand.
  EXPECT_DOUBLE_EQ(f.module->CompanderRatio.Part().Value(), 1.0);
  EXPECT_EQ(f.module->CompanderRatio.GetNormalizedText(1.0), ZString("Infinity"));
  // The top of the range stands for an infinite ratio. The curve gets a huge but finite double, so
  // dividing by it gives practically zero and no infinity enters the arithmetic.
  EXPECT_DOUBLE_EQ(ZDriveStage::CompanderCurveRatio(20.0), 1.7e308);
  EXPECT_DOUBLE_EQ(ZDriveStage::CompanderCurveRatio(4.0), 4.0);
}

// A document of the drum product without "halfgain" keeps half the input
// gain: loading doubles it, limited to the range.
TEST(Saturation, DrumProductDocumentsWithoutHalfGainDoubleTheInputGain) {
  struct Case {
    double stored, loaded;
    bool withKey;
  };
  // Without the key 5 becomes 10, and 20 would become 40 but stops at the range's 24. With the key
  // 5 stays 5.
  for (const Case c : {Case{5.0, 10.0, false}, Case{20.0, 24.0, false}, Case{5.0, 5.0, true}}) {
    // The host name in the creation record is what places the module inside the drum product, so
    // it is constructed directly and Initialize is called here.
    ZDriveStage module(ZPluginCreationRecord{nullptr, ZString("ZBeatHost"), ZString()});
    module.Initialize();
    ASSERT_TRUE(module.InsideDrumProduct());
    Jump(module.GainIn, c.stored);
    ZDataNode node;
    module.Store(ZStoreContext{ZStoreContext::kSaving | ZStoreContext::kHashPrefix, &node});
    ASSERT_TRUE(node.HasAttribute(ZHashedName("halfgain")));
    EXPECT_EQ(node.GetAttributeText(ZHashedName("halfgain"), ZString()), ZString("0"));
    if (!c.withKey) node.RemoveAttribute(ZHashedName("halfgain"));
    // Clearing the gain between saving and loading makes sure the value checked below comes from
    // the document.
    Jump(module.GainIn, 0.0);
    module.Store(ZStoreContext{ZStoreContext::kHashPrefix, &node});
    EXPECT_DOUBLE_EQ(module.GainIn.Part().Value(), c.loaded) << c.stored;
    // The processing value has to be doubled too, or the audio would run at another gain than the
    // one shown.
    EXPECT_DOUBLE_EQ(module.GainIn.Processing(), c.loaded) << c.stored;
  }
  Fixture plain;
  EXPECT_FALSE(plain.module->InsideDrumProduct());
  ZDataNode node;
  plain.module->Store(ZStoreContext{ZStoreContext::kSaving | ZStoreContext::kHashPrefix, &node});
  EXPECT_FALSE(node.HasAttribute(ZHashedName("halfgain")));
}

TEST(Saturation, DistortionRisesAsTheThresholdFalls) {
  // Distortion is not negative, so the first threshold passes against -1 and each later one is
  // compared with the one before it.
  double previous = -1.0;
  for (const double threshold : {0.99, 0.8, 0.6, 0.3}) {
    Fixture f;
    Jump(f.module->Threshold, threshold);
    // Even harmonics would add distortion of their own and hide the part that comes from the
    // threshold.
    Jump(f.module->EvenHarmonics, 0.0);
    f.Reset();
    f.Run(testsupport::Sine(kBlock * 12, 1000.0, kRate, 1.0));
    const double thd = testsupport::HarmonicDistortion(f.Tail(4800), 4800, 1000.0, kRate);
    EXPECT_GT(thd, previous) << threshold;
    previous = thd;
  }
  EXPECT_GT(previous, 0.01);
}

TEST(Saturation, TheClipHoldsFullScale) {
  struct Case {
    bool clipOn;
    double dryWet;
    bool within;
  };
  // At 99 % the dry part of a loud input passes the curve, so only the
  // clipper keeps it within full scale.
  for (const Case c : {Case{true, 0.99, true}, Case{false, 0.99, false}, Case{true, 1.0, true}}) {
    Fixture f([](ZDriveStage& m) { m.ProductGraph = true; });
    f.Switch(f.module->Clip, c.clipOn);
    Jump(f.module->DryWet, c.dryWet);
    Jump(f.module->EvenHarmonics, 0.0);
    f.Reset();
    f.Run(testsupport::Sine(kBlock * 4, 1000.0, kRate, 3.0));
    // Comparing the two truth values makes the unclipped row fail unless it really passes full
    // scale: with the curve near 1, 0.99 * 1 + 0.01 * 3 = 1.02.
    EXPECT_EQ(f.Peak() <= 1.0, c.within) << c.clipOn << " " << c.dryWet << " " << f.Peak();
  }
}

TEST(Saturation, DisabledModeRunsOnlyTheHarmonicsScaledByTheDryWet) {
  double second[2] = {};
  for (const double dryWet : {1.0, 0.5}) {
    Fixture f;
    f.Select(f.module->Mode, ZDriveStage::kDisabledMode);
    Jump(f.module->DryWet, dryWet);
    f.Reset();
    const std::vector<float> tone = testsupport::Sine(kBlock * 10, 1000.0, kRate, 0.5);
    f.Run(tone);
    // The difference must be exactly zero at both dry/wet settings: with the harmonics off, this
    // mode neither changes nor delays a sample.
    EXPECT_EQ(testsupport::MaxAbsDifference(f.Tail(kBlock), tone.data() + tone.size() - kBlock, kBlock), 0.0);
    f.Switch(f.module->Harmonics, true);
    Jump(f.module->H2, 0.4);
    f.Reset();
    f.Run(tone);
    // The input has nothing at 2000 Hz, so what is measured there comes from the harmonics
    // generator.
    second[dryWet == 1.0 ? 0 : 1] = testsupport::ToneAmplitude(f.Tail(4800), 4800, 2000.0, kRate);
  }
  EXPECT_GT(second[0], 0.01);
  EXPECT_NEAR(second[1], 0.5 * second[0], 1e-4);
}

// A move of the dry/wet from 0.5 to 1.0 reaches the curve's mix over the
// next block: 0.5 + 0.005 i on a block of 100 samples.
TEST(Saturation, TheDryWetRampsAcrossTheBlock) {
  Fixture f;
  Jump(f.module->DryWet, 0.5);
  Jump(f.module->EvenHarmonics, 0.0);
  f.Switch(f.module->Antialiasing, false);
  f.Reset();
  constexpr int32_t n = 100;
  Buffers in(*f.module, 1, n), out(*f.module, 1, n);
  // With a constant input, (out - x) / (shaped - x) gives the mix factor of each sample directly.
  const float x = 0.5f;
  for (int32_t c = 0; c < 2; ++c) in.Set(c, std::vector<float>(n, x));
  // The first block ramps from the definition's value; the second holds.
  moduletest::Run(*f.module, in, out);
  moduletest::Run(*f.module, in, out);
  // The probe computes the fully wet value of x outside the module, with squareAmount at 0 to
  // match the even harmonics set to 0 above.
  ZDriveStageVoiceState probe;
  probe.SetChannelCount(1);
  probe.waveshaper.SetType(0, 1e-80, false);
  probe.waveshaper.amount = 1.0f;
  probe.waveshaper.squareAmount = 0.0f;
  const double shaped = probe.waveshaper.ProcessSample(nullptr, x);
  // This difference is the divisor below. If the curve barely changed x, rounding would swamp the
  // ratio.
  ASSERT_GT(std::fabs(shaped - x), 0.01);
  EXPECT_NEAR((out.Data(0)[n - 1] - x) / (shaped - x), 0.5, 1e-5);
  moduletest::Move(f.module->DryWet, 1.0);
  moduletest::Run(*f.module, in, out);
  // The first sample still has the old mix of 0.5 and the last has 0.995, so 1.0 is first reached
  // by the block that follows.
  for (int32_t i = 0; i < n; ++i) EXPECT_NEAR((out.Data(0)[i] - x) / (shaped - x), 0.5 + 0.005 * i, 1e-5) << i;
}

TEST(Saturation, HarmonicsKeepTheGeneratorsProportions) {
  Fixture f;
  f.Select(f.module->Mode, ZDriveStage::kDisabledMode);
  f.Switch(f.module->Harmonics, true);
  Jump(f.module->H2, 0.4);
  Jump(f.module->H3, 0.3);
  Jump(f.module->H4, 0.2);
  Jump(f.module->H5, 0.1);
  f.Reset();
  const std::vector<float> tone = testsupport::Sine(kBlock * 10, 1000.0, kRate, 0.8);
  f.Run(tone);
  // The generator works in place on the same last 4800 input samples that Tail returns from the
  // output, so both measurements cover the same stretch of tone.
  std::vector<float> expected(tone.end() - 4800, tone.end());
  ZHarmonicShaper generator;
  generator.weight1 = 1.0;
  generator.weight2 = 0.4;
  generator.weight3 = 0.3;
  generator.weight4 = 0.2;
  generator.weight5 = 0.1;
  generator.Process(expected.data(), 4800);
  for (int32_t h = 2; h <= 5; ++h) {
    const double got = testsupport::ToneAmplitude(f.Tail(4800), 4800, 1000.0 * h, kRate);
    EXPECT_GT(got, 1e-3) << h;
    EXPECT_NEAR(got, testsupport::ToneAmplitude(expected.data(), 4800, 1000.0 * h, kRate), 1e-5) << h;
  }
}

// Below the curve's knee the compander's compression is undone exactly;
// with a low knee the curve sees the compressed signal and the result
// differs from the curve alone.
TEST(Saturation, TheCompanderUndoesItsCompression) {
  Container saturatorMB("ZDriveStageMB");
  Fixture f([&](ZDriveStage& m) { m.ParentPlugin = &saturatorMB.plugin; });
  ASSERT_TRUE(f.module->CompanderDefined());
  // The tone peaks at 0.5, above the compander threshold of 0.3, so compression really takes place
  // in both cases.
  Jump(f.module->CompanderRatio, 4.0);
  Jump(f.module->CompanderThreshold, 0.3);
  Jump(f.module->EvenHarmonics, 0.0);
  const std::vector<float> tone = testsupport::Sine(kBlock * 10, 1000.0, kRate, 0.5);
  struct Case {
    double knee;
    bool same;
  };
  for (const Case c : {Case{0.999, true}, Case{0.1, false}}) {
    Jump(f.module->Threshold, c.knee);
    std::vector<float> outputs[2];
    for (const bool on : {false, true}) {
      f.Switch(f.module->EnableCompander, on);
      f.Reset();
      ASSERT_EQ(f.module->CompanderActive(), on);
      f.Run(tone);
      outputs[on ? 1 : 0].assign(f.Tail(kBlock), f.Tail(kBlock) + kBlock);
    }
    // The last pass had the compander on. Two points would only make a straight line, so more than
    // two show that the curve has a bend.
    EXPECT_GT(f.module->CompanderCurve().Count(), 2);
    const double difference = testsupport::MaxAbsDifference(outputs[0].data(), outputs[1].data(), kBlock);
    if (c.same)
      EXPECT_LT(difference, 1e-5);
    else
      EXPECT_GT(difference, 1e-2);
  }
}

}  // namespace

}  // namespace drive_stage_test
