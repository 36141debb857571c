// The automatic gain module through its host block with a real key input:
// the main signal's power follows the key's within the range, "Set" freezes
// the compensation into the output gain, "SideChainListen" plays the key,
// and the pre-filter has the K-weighting shape.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <thread>
#include <vector>

#include "core/ZEvent.h"
#include "modules/auto_level/ZAutoLevel.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace auto_level_test {

namespace {

using moduletest::Buffers;
using moduletest::Jump;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 480;

struct Fixture {
  explicit Fixture(double speed = 0.05, double rate = kRate)
      : module(moduletest::Make<ZAutoLevel>(rate, 2)), in(*module, 2, kBlock), out(*module, 1, kBlock) {
    Jump(module->Speed, speed);
    module->Setup();
  }
  // Blocks of a 1 kHz main tone and a 1 kHz key tone of their own levels
  // (of different phase), each channel alike.
  void Run(int32_t blocks, double mainAmplitude, double keyAmplitude) {
    for (int32_t b = 0; b < blocks; ++b) {
      const double phase = 2.0 * M_PI * 1000.0 * (sample / kRate);
      const std::vector<float> main = testsupport::Sine(kBlock, 1000.0, kRate, mainAmplitude, phase);
      const std::vector<float> key = testsupport::Sine(kBlock, 1000.0, kRate, keyAmplitude, phase + 1.0);
      for (int32_t c = 0; c < 2; ++c) {
        in.Set(c, main, 0);
        in.Set(c, key, 1);
      }
      {
        const ZAllocationScope scope;
        moduletest::Run(*module, in, out);
        allocations += scope.Count();
      }
      sample += kBlock;
    }
  }
  double OutRms() { return testsupport::Rms(out.Data(0), kBlock); }
  double InRms(int32_t bus = 0) { return testsupport::Rms(in.Data(0, bus), kBlock); }
  void Switch(ZParameterBase& p, bool on) {
    p.SetNormalized(on ? 1.0 : 0.0);
    p.SetProcessingNormalized(on ? 1.0 : 0.0);
  }

  std::unique_ptr<ZAutoLevel> module;
  Buffers in, out;
  int64_t sample = 0;
  // What the module's blocks allocated.
  int64_t allocations = 0;
};

TEST(AutoLevel, EqualKeyAndMainGiveUnityGain) {
  Fixture f;
  f.Run(10, 0.3, 0.3);
  EXPECT_NEAR(testsupport::AmplitudeToDb(f.OutRms() / f.InRms()), 0.0, 0.01);
}

TEST(AutoLevel, AQuietMainFollowsTheKeyWithinAWindow) {
  for (const bool weighted : {false, true}) {
    Fixture f;
    f.Switch(f.module->PsychoAcousticPrefiltering, weighted);
    f.Run(6, 0.05, 0.5);  // one window of 2400 samples and a block more
    EXPECT_NEAR(testsupport::AmplitudeToDb(f.OutRms() / f.InRms(1)), 0.0, 0.5) << weighted;
  }
}

TEST(AutoLevel, TheGainStaysWithinTheRange) {
  struct Case {
    double range, main, key, gain;
  };
  // A main below the power floor gets the largest gain the range allows.
  for (const Case c : {Case{40.0, 1e-6, 0.5, 100.0}, Case{0.0, 0.05, 0.5, 1.0}, Case{12.0, 0.5, 0.0, 0.25119}}) {
    Fixture f;
    Jump(f.module->Range, c.range);
    f.Run(8, c.main, c.key);
    EXPECT_NEAR(f.OutRms() / f.InRms(), c.gain, c.gain * 1e-3) << c.range;
  }
}

TEST(AutoLevel, WindowsLastTheSpeed) {
  Fixture a(0.3, 48000.0);
  EXPECT_EQ(a.module->MainWindow.Length(), 14400);
  EXPECT_EQ(a.module->KeyWindow.Length(), 14400);
  Fixture b(0.001, 44100.0);
  EXPECT_EQ(b.module->MainWindow.Length(), 44);
}

// A new Speed set on a host's thread of its own takes effect in the next
// block, keeping the windows' content: the set-up gave them room for the
// Speed set, a longer one grows them on that thread and the block takes
// the larger rooms in, so no block allocates, up to 10 s and back.
TEST(AutoLevel, ANewSpeedTakesEffectInItsBlockKeepingTheWindowsContent) {
  Fixture f;
  EXPECT_EQ(f.module->MainWindow.Capacity(), 4096);  // 50 ms: 2400 samples
  f.Run(10, 0.05, 0.5);
  const double before = f.OutRms() / f.InRms();
  ZParameterBase& speed = f.module->Speed;
  const auto move = [&](double seconds) {
    std::thread([&] {
      speed.SetNormalized(f.module->Speed.Part().ToNormalized(seconds));
      speed.SetProcessingNormalized(speed.GetNormalized());
    }).join();
  };
  const int64_t allocated = f.allocations;
  move(0.3);
  f.Run(1, 0.05, 0.5);
  EXPECT_EQ(f.module->MainWindow.Length(), 14400);
  EXPECT_EQ(f.module->KeyWindow.Length(), 14400);
  // The measurement went on from the old windows: no jump in the gain.
  EXPECT_NEAR(f.OutRms() / f.InRms(), before, before * 0.01);
  move(10.0);
  f.Run(1, 0.05, 0.5);
  EXPECT_EQ(f.module->MainWindow.Length(), 480000);
  move(0.01);
  f.Run(1, 0.05, 0.5);
  EXPECT_EQ(f.module->MainWindow.Length(), 480);
  EXPECT_EQ(f.allocations - allocated, 0);
}

struct EditCounter : ZEventReceiver {
  void OnEdited(ZParameterEventPayload*) { ++edits; }
  int32_t edits = 0;
};

TEST(AutoLevel, SetFreezesTheCompensationIntoTheOutputGain) {
  Fixture f;
  EditCounter counter;
  f.module->GainOut.OnEdited.AddListener(&counter, &EditCounter::OnEdited);
  f.Run(10, 0.05, 0.5);
  f.Switch(f.module->Set, true);
  f.Run(1, 0.05, 0.5);
  EXPECT_NEAR(f.module->GainOut.Part().Value(), 20.0, 0.1);
  EXPECT_EQ(f.module->GainOut.Processing(), f.module->GainOut.Part().Value());
  EXPECT_EQ(counter.edits, 1);
  // Frozen: the output gain ramps in over one block, then the input times it.
  f.Run(2, 0.05, 0.01);
  EXPECT_NEAR(f.OutRms() / f.InRms(), std::pow(10.0, f.module->GainOut.Part().Value() / 20.0), 1e-3);
  f.Switch(f.module->Set, false);
  f.Run(1, 0.05, 0.5);
  EXPECT_EQ(f.module->GainOut.Part().Value(), 0.0);
  EXPECT_EQ(counter.edits, 2);
}

TEST(AutoLevel, SideChainListenPlaysTheKey) {
  Fixture f;
  Jump(f.module->GainIn, 12.0);
  Jump(f.module->GainOut, -6.0);
  f.Switch(f.module->SideChainListen, true);
  f.Run(2, 0.05, 0.5);
  for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(f.out.Channel(c), f.in.Channel(c, 1));
}

// |H(e^jw)| of a section with the framework's sign convention.
double Magnitude(double b0, double b1, double b2, double p1, double p2, double f, double rate) {
  const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / rate);
  return std::abs((b0 + b1 * z1 + b2 * z1 * z1) / (1.0 - p1 * z1 - p2 * z1 * z1));
}

TEST(AutoLevel, ThePrefilterHasTheKWeightingShape) {
  Fixture f;
  const ZFilterSection& shelf = f.module->Prefilter[0];
  const ZFilterSection& highPass = f.module->Prefilter[1];
  for (double hz = 20.0; hz <= 20000.0; hz *= 1.05) {
    // The two stages of ITU-R BS.1770 at 48 kHz.
    const double reference =
        Magnitude(1.53512485958697, -2.69169618940638, 1.19839281085285, 1.69065929318241, -0.73248077421585, hz,
                  kRate) *
        Magnitude(1.0, -2.0, 1.0, 1.99004745483398, -0.99007225036621, hz, kRate);
    const double ours = Magnitude(shelf.b0, shelf.b1, shelf.b2, shelf.p1, shelf.p2, hz, kRate) *
                        Magnitude(highPass.b0, highPass.b1, highPass.b2, highPass.p1, highPass.p2, hz, kRate);
    ASSERT_NEAR(20.0 * std::log10(ours / reference), 0.0, 0.1) << hz;
  }
}

}  // namespace

}  // namespace auto_level_test
