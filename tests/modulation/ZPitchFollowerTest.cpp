// The modulator's pitch follower on real sines: frame sizes for the rate,
// the two mappings of the detected pitch, the shift, auto-tune, and a live
// change of the frame size handed over by a ticking thread while the audio
// thread keeps feeding without allocating.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "modulation/ZPitchFollower.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"
#include "tests/support/ZTickingHost.h"

namespace ZPitchFollowerTest {

using namespace testsupport;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

// Min 100 Hz, max 1000 Hz, recognized up to 3000 Hz.
ZPitchFollowerSettings Settings() {
  ZPitchFollowerSettings s;
  s.minLog = 2.0;
  s.maxLog = 3.0;
  s.maxRecognizedLog = std::log10(3000.0);
  return s;
}

// The result after feeding seconds of a sine in host-sized blocks.
double Follow(ZPitchFollower& follower, const ZPitchFollowerSettings& s, double hz, double seconds, bool linear,
              double rate = kRate) {
  const auto count = static_cast<int64_t>(seconds * rate);
  const std::vector<float> x = Sine(count, hz, rate, 0.5);
  double r = 0.0;
  for (int64_t i = 0; i + kBlock <= count; i += kBlock) r = follower.Detect(s, x.data() + i, kBlock, linear);
  return r;
}

// The frequency a bipolar result stands for, on the range lo..hi.
double HzOf(double bipolar, double lo, double hi) { return std::pow(10.0, lo + (bipolar + 1.0) * 0.5 * (hi - lo)); }

TEST(ZPitchFollowerTest, FrameSizeFollowsTheRate) {
  struct Case {
    double rate;
    int32_t exponent;
    int32_t size;
  };
  const Case cases[] = {
      {44100.0, 12, 4096},  // e = 3763: 4096 is nearer than 2048
      {48000.0, 12, 4096}, {88200.0, 12, 8192}, {96000.0, 12, 8192}, {48000.0, 8, 256},
      {48000.0, 14, 16384}, {32000.0, 12, 2048},  // e = 2731: 2048 is nearer than 4096
      {10.0, 12, 256},                            // e = 1: raised to the smallest frame
      {0.0, 12, 256},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZPitchFollower::FrameSizeFor(c.rate, c.exponent), c.size) << c.rate << " " << c.exponent;
  EXPECT_DOUBLE_EQ(ZPitchFollower::OverlapFor(0.0), 0.7);
  EXPECT_DOUBLE_EQ(ZPitchFollower::OverlapFor(1.0), 0.995);

  ZPitchFollower follower;
  follower.Setup(96000.0, 12, 0.8);
  ASSERT_NE(follower.Detector(), nullptr);
  EXPECT_EQ(follower.Detector()->Size(), 8192);
  EXPECT_EQ(follower.Detector()->Tracker().Size(), 8192);
  follower.Setup(0.5, 12, 0.8);  // no rate: no detector, no pitch, no fault
  EXPECT_EQ(follower.Detector(), nullptr);
  const float silence[kBlock] = {};
  EXPECT_EQ(follower.Detect(Settings(), silence, kBlock, false), 0.0);
}

TEST(ZPitchFollowerTest, MappingEdges) {
  struct Case {
    double g, lo, hi;
    bool linear;
    double expected;
  };
  const Case cases[] = {
      {100.0, 2.0, 3.0, true, 9.999999747378752e-05},  // Min itself never gives exactly 0
      {1000.0, 2.0, 3.0, true, 9.999999747378752e-05 + 0.9998999834060669},  // the float constants
      {50.0, 2.0, 3.0, true, 0.0},
      {316.22776601683796, 2.0, 3.0, false, 0.0},
      {100.0, 2.0, 3.0, false, -1.0},
      {20.0, 2.0, 3.0, false, -1.0},
      {1000.0, 2.0, 3.0, false, 1.0},
      {5000.0, 2.0, 3.0, false, 1.0},
      {632.4555320336759, 2.5, 2.5, false, 0.0},  // equal bounds map over 20 Hz..20 kHz
      {20000.0, 2.5, 2.5, false, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ZPitchFollower::Map(c.g, c.lo, c.hi, c.linear), c.expected, 1e-9) << c.g << " " << c.linear;
}

TEST(ZPitchFollowerTest, SinesMapOntoTheRange) {
  struct Case {
    double hz;
    int32_t octaves;
    double expected;
  };
  const Case cases[] = {
      {316.23, 0, 0.0}, {80.0, 0, -1.0}, {100.0, 0, -1.0}, {1000.0, 0, 1.0}, {1500.0, 0, 1.0},
      {158.11, 1, 0.0},  // one octave up lands on the middle
  };
  for (const Case& c : cases) {
    ZPitchFollower follower;
    follower.Setup(kRate, 12, 0.5);
    ZPitchFollowerSettings s = Settings();
    s.shiftOctaves = c.octaves;
    EXPECT_NEAR(Follow(follower, s, c.hz, 1.0, false), c.expected, 0.02) << c.hz;
  }
}

TEST(ZPitchFollowerTest, BeforeTheFirstFrameBothMappingsGiveZero) {
  ZPitchFollower follower;
  follower.Setup(kRate, 12, 0.5);
  const std::vector<float> x = Sine(kBlock, 440.0, kRate, 0.5);
  EXPECT_EQ(follower.Detect(Settings(), x.data(), kBlock, false), 0.0);
  EXPECT_EQ(follower.Detect(Settings(), x.data(), kBlock, true), 0.0);
  EXPECT_LT(follower.Pitch(), 20.0);
  // Once a pitch is found it is kept through silence.
  const double found = Follow(follower, Settings(), 440.0, 0.5, false);
  EXPECT_GT(found, 0.0);
  const std::vector<float> silence(static_cast<size_t>(kRate / 2), 0.0f);
  double r = 0.0;
  for (size_t i = 0; i + kBlock <= silence.size(); i += kBlock)
    r = follower.Detect(Settings(), silence.data() + i, kBlock, false);
  EXPECT_TRUE(std::isfinite(r));
  EXPECT_NEAR(r, found, 0.02);
}

TEST(ZPitchFollowerTest, AutoTunePullsToTheNearestNote) {
  struct Case {
    double rate;
    int32_t frame;
  };
  for (const Case& c : {Case{44100.0, 4096}, Case{48000.0, 4096}, Case{96000.0, 8192}}) {
    ZPitchFollower follower;
    follower.Setup(c.rate, 12, 0.5);
    EXPECT_EQ(follower.Detector()->Size(), c.frame);
    ZPitchFollowerSettings s = Settings();
    s.autoTune = true;
    s.autoTuneDepth = 1.0;
    s.autoTuneSpeed = 1.0;
    const double r = Follow(follower, s, 445.0, 0.5, false, c.rate);
    EXPECT_NEAR(HzOf(r, s.minLog, s.maxLog), 440.0, 0.5) << c.rate;
    s.autoTune = false;
    EXPECT_NEAR(HzOf(Follow(follower, s, 445.0, 0.3, false, c.rate), s.minLog, s.maxLog), 445.0, 2.0) << c.rate;
  }
}

// The tick runs on its own thread every 25 ms, as the framework's does.
TEST(ZPitchFollowerTest, LiveFrameSizeChangeIsHandedOverByTheTick) {
  ZPitchFollower follower;
  follower.Setup(kRate, 12, 0.5);
  std::atomic<bool> stop{false};
  std::thread tick([&] {
    while (!stop.load()) {
      follower.Service();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  });
  ZPitchFollowerSettings s = Settings();
  const std::vector<float> x = Sine(static_cast<int64_t>(kRate), 316.23, kRate, 0.5);
  int64_t allocations = 0;
  int64_t at = 0;
  auto block = [&] {
    ZAllocationScope scope;
    const double r = follower.Detect(s, x.data() + at, kBlock, false);
    allocations += scope.Count();
    at = (at + kBlock + kBlock <= static_cast<int64_t>(x.size())) ? at + kBlock : 0;
    return r;
  };
  for (int i = 0; i < 40; ++i) block();
  s.fftExponent = 13;
  s.accuracy = 0.9;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (follower.Detector()->Size() != 8192 && std::chrono::steady_clock::now() < deadline) {
    block();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(follower.Detector()->Size(), 8192);
  EXPECT_DOUBLE_EQ(follower.Detector()->Overlap(), ZPitchFollower::OverlapFor(0.9));
  double r = 0.0;
  for (int i = 0; i < 200; ++i) r = block();
  stop.store(true);
  tick.join();
  follower.Service();  // the replaced detector is collected off the audio thread
  EXPECT_EQ(allocations, 0);
  EXPECT_NEAR(r, 0.0, 0.02);
}

// The same hand-over on a real plug-in: the framework's own tick reaches
// the modulator through its host interface.
TEST(ZPitchFollowerTest, TheFrameworkTickHandsOverTheModulatorsDetector) {
  ZTickServiceRunning ticking;
  ZLatencyRecordingHost host;
  auto* plugin = new ZModulatorTestPlugin;  // the host owns it once attached
  ZLFO& lfo = plugin->Modulator(0);
  // Before the tick can reach it: set-up and tick never overlap.
  lfo.SetupPitchDetector(kRate);
  {
    ZUserInterfaceGuard ui;  // as an adapter's entry point: no tick meanwhile
    host.AttachStereo(plugin, kRate, kBlock);
  }
  ASSERT_EQ(lfo.PitchFollower.Detector()->Size(), 4096);
  lfo.Pitch.FFTSize.Value().StoreRawValue(13);
  const std::vector<float> x = Sine(kBlock, 316.23, kRate, 0.5);
  const float* ch[1] = {x.data()};
  int64_t allocations = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (lfo.PitchFollower.Detector()->Size() != 8192 && std::chrono::steady_clock::now() < deadline) {
    {
      ZAllocationScope scope;
      lfo.DetectPitch(ch, kBlock, false);
      allocations += scope.Count();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(lfo.PitchFollower.Detector()->Size(), 8192);
  EXPECT_EQ(allocations, 0);
  ZUserInterfaceGuard ui;
  host.ReleasePlugin();
}

}  // namespace ZPitchFollowerTest
