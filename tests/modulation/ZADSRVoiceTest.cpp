// The envelope voice step: its states and their edges as a table, a whole
// attack-decay-sustain-release run at 48 kHz, the modulation read from the
// table, and a phase far beyond what an int32 index holds.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "dsp/envelope/ZEnvelope.h"
#include "modulation/ZADSR.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace ZADSRVoiceTest {

// An envelope of straight segments through the points, over [0, maxX].
class Curve {
 public:
  Curve(std::initializer_list<std::pair<double, double>> points, double maxX = 1.0) {
    envelope_.MaxX = maxX;
    for (const auto& [x, y] : points) envelope_.AddPoint(ZEnvelopePoint(x, y, 0.0));
    envelope_.Changed();
  }
  void CompileInto(ZADSRVoice& v) const { v.Curve.Compile(envelope_, false, true); }

 private:
  ZEnvelope envelope_;
};

// A modulation table holding one value everywhere, or a ramp i / 8192.
std::vector<float> ConstantTable(float value) { return std::vector<float>(ZADSRVoiceOwner::kTableSize + 1, value); }
std::vector<float> RampTable() {
  std::vector<float> t(ZADSRVoiceOwner::kTableSize + 1);
  for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<float>(i) / ZADSRVoiceOwner::kTableSize;
  return t;
}

// The voice's fields before a step, the curve aside.
struct Start {
  double position, sustain, release;
  double holdCountdown = -1.0;  // negative: no hold
  double fade = -1.0;           // negative: no modulation; else depth 1 at this fade
};

void Prepare(ZADSRVoice& v, const Start& s) {
  v.Position = s.position;
  v.DecayEnd = s.sustain;
  v.ReleaseStart = s.release;
  v.NoteOffPending = s.holdCountdown >= 0.0;
  v.ReleaseCountdown = s.holdCountdown;
  v.TremoloActive = s.fade >= 0.0;
  v.TremoloDepth = 1.0;
  v.TremoloFade = s.fade >= 0.0 ? s.fade : 0.0;
}

TEST(ZADSRVoice, StepsThroughItsStates) {
  const Curve rising({{0.0, 0.0}, {1.0, 1.0}});
  const Curve toHalf({{0.0, 0.25}, {0.1, 0.25}, {0.2, 0.5}, {1.0, 0.5}});
  const Curve toZero({{0.0, 0.25}, {0.1, 0.25}, {0.2, 0.0}, {1.0, 0.0}});
  const std::vector<float> table = ConstantTable(0.3f);
  struct Row {
    const char* name;
    const Curve& curve;
    Start start;
    int32_t steps;
    double dt;
    double level;     // returned by every step
    double position;  // afterwards
    bool released;
    double releaseGain;
  };
  const Row rows[] = {
      {"delay", rising, {-0.01, 0.5, 0.6}, 1, 0.004, 0.0, -0.006, false, 1.0},
      {"running", rising, {0.25, 0.5, 0.6}, 1, 0.01, 0.25, 0.26, false, 1.0},
      {"stops at the release position", rising, {0.45, 0.5, 0.46}, 1, 0.05, 0.45, 0.46, false, 1.0},
      {"held at the sustain", rising, {0.5, 0.5, 0.6}, 5, 0.01, 0.5, 0.5, false, 1.0},
      {"hold releases: gain to the level", toHalf, {0.05, 0.1, 0.2, 0.001}, 1, 0.002, 0.25, 0.2, true, 0.5},
      {"hold releases onto a zero curve", toZero, {0.05, 0.1, 0.2, 0.001}, 1, 0.002, 0.25, 0.2, true, 1.0},
      {"hold counting", toHalf, {0.05, 0.1, 0.2, 0.003}, 1, 0.002, 0.25, 0.052, false, 1.0},
      {"modulation faded out", rising, {0.2, 0.1, 0.5, -1.0, 0.0}, 1, 0.001, 0.2, 0.2, false, 1.0},
      {"modulation limited at 0", rising, {0.2, 0.1, 0.5, -1.0, 1.0}, 1, 0.001, 0.0, 0.2, false, 1.0},
  };
  for (const Row& row : rows) {
    ZADSRVoice v;
    Prepare(v, row.start);
    row.curve.CompileInto(v);
    ZADSRVoiceOwner owner;
    owner.TremoloInDecayStage = true;
    owner.Table = table.data();
    for (int32_t step = 0; step < row.steps; ++step)
      EXPECT_NEAR(ZADSR::Advance(owner, v, row.dt), row.level, 1e-6) << row.name << ", step " << step;
    EXPECT_NEAR(v.Position, row.position, 1e-12) << row.name;
    EXPECT_EQ(v.Released, row.released) << row.name;
    EXPECT_NEAR(v.ReleaseScale, row.releaseGain, 1e-9) << row.name;
  }
}

TEST(ZADSRVoice, TheModulationReadsTheTableAtTheFractionOfItsPhase) {
  const Curve flat({{0.0, 1.0}, {1.0, 1.0}});
  const std::vector<float> ramp = RampTable();
  struct Row {
    double phase;
    double rate;
    double expected;  // level: 1 - table at the phase
    double phaseAfter;
  };
  const Row rows[] = {
      {1.25, 0.0, 0.75, 0.25},          // entry 2048
      {300000.25, 0.0, 0.75, 0.25},     // far beyond an int32 index: still entry 2048
      {0.5, -1000.0, 0.5, 0.5},         // a negative rate keeps the phase in [0, 1)
      {0.0, 1000.0 * 0.25, 1.0, 0.25},  // moved after the read: a quarter cycle per step
      {NAN, 1.0, 1.0, 0.0},
  };
  for (const Row& row : rows) {
    ZADSRVoice v;
    Prepare(v, {0.5, 0.1, 0.9, -1.0, 1.0});  // at the sustain, full depth and fade
    v.TremoloPhase = row.phase;
    v.TremoloStep = row.rate;
    flat.CompileInto(v);
    ZADSRVoiceOwner owner;
    owner.Table = ramp.data();
    EXPECT_NEAR(ZADSR::Advance(owner, v, 0.001), row.expected, 1e-6) << row.phase;
    EXPECT_NEAR(v.TremoloPhase, row.phaseAfter, 1e-9) << row.phase;
    EXPECT_GE(v.TremoloPhase, 0.0);
    EXPECT_LT(v.TremoloPhase, 1.0);
  }

  // Without the flag for the sustain's approach there is no modulation
  // before the sustain, and during the release only with its own flag.
  ZADSRVoice v;
  Prepare(v, {0.2, 0.5, 0.6, -1.0, 1.0});
  v.TremoloPhase = 0.5;
  flat.CompileInto(v);
  ZADSRVoiceOwner owner;
  owner.Table = ramp.data();
  EXPECT_NEAR(ZADSR::Advance(owner, v, 0.001), 1.0, 1e-12);
  v.Released = true;
  EXPECT_NEAR(ZADSR::Advance(owner, v, 0.001), 1.0, 1e-12);
  owner.TremoloInReleaseStage = true;
  EXPECT_NEAR(ZADSR::Advance(owner, v, 0.001), 0.5, 1e-6);

  // A hold that ends under the modulation: the release starts from the
  // level without it when the release modulates (it is subtracted there
  // again), from the modulated level when it does not.
  for (bool duringRelease : {true, false}) {
    ZADSRVoice held;
    Prepare(held, {0.5, 0.1, 0.9, 0.0005, 1.0});
    held.TremoloPhase = 0.5;
    flat.CompileInto(held);
    ZADSRVoiceOwner modulating;
    modulating.Table = ramp.data();
    modulating.TremoloInReleaseStage = duringRelease;
    EXPECT_NEAR(ZADSR::Advance(modulating, held, 0.001), 0.5, 1e-6);
    EXPECT_TRUE(held.Released);
    EXPECT_NEAR(held.ReleaseScale, duringRelease ? 1.0 : 0.5, 1e-6) << duringRelease;
  }
}

TEST(ZADSRVoice, TheReleaseFadesTheModulationInOrOut) {
  const Curve flat({{0.0, 0.5}, {1.0, 0.5}});
  const std::vector<float> table = ConstantTable(0.25f);
  struct Row {
    bool fadingIn;
    double fade;
    double gain;
    double level;      // gain * 0.5 - 0.25 * fade, at least 0
    double fadeAfter;  // dt 0.1, fade-in rate 4, fade-out rate 2
    bool fadingInAfter;
  };
  const Row rows[] = {
      {true, 0.5, 1.0, 0.375, 0.9, true},
      {true, 0.8, 1.0, 0.3, 1.0, false},  // reaches 1: the fade-in ends
      {false, 0.5, 1.0, 0.375, 0.3, false},
      {false, 0.1, 1.0, 0.475, 0.0, false},  // no lower than 0
      {false, 1.0, 0.2, 0.0, 0.8, false},    // the level limited at 0
  };
  for (const Row& row : rows) {
    ZADSRVoice v;
    Prepare(v, {0.3, 0.1, 0.2, -1.0, row.fade});
    v.Released = true;
    v.ReleaseScale = row.gain;
    v.FadingIn = row.fadingIn;
    v.FadeInStep = 4.0;
    v.ReleaseStep = 2.0;
    flat.CompileInto(v);
    ZADSRVoiceOwner owner;
    owner.TremoloInReleaseStage = true;
    owner.Table = table.data();
    EXPECT_NEAR(ZADSR::Advance(owner, v, 0.1), row.level, 1e-9) << row.fade;
    EXPECT_NEAR(v.TremoloFade, row.fadeAfter, 1e-12) << row.fade;
    EXPECT_EQ(v.FadingIn, row.fadingInAfter) << row.fade;
    EXPECT_NEAR(v.Position, 0.4, 1e-12) << "a released voice moves on";
  }
}

// Attack 30 ms to 1, decay 100 ms to the sustain 0.5 at 0.13 s, release
// 200 ms from there to 0.
const Curve& AdsrCurve() {
  static const Curve curve({{0.0, 0.0}, {0.03, 1.0}, {0.13, 0.5}, {0.33, 0.0}, {1.0, 0.0}});
  return curve;
}

// The levels of as many steps at 48 kHz as the array holds.
void RunVoice(ZADSRVoice& v, const ZADSRVoiceOwner& owner, std::vector<float>& levels) {
  for (float& level : levels) level = static_cast<float>(ZADSR::Advance(owner, v, 1.0 / 48000.0));
}

TEST(ZADSRVoice, AnEnvelopeAtFortyEightKilohertzPeaksSustainsAndReleasesWithoutAStep) {
  const ZADSRVoiceOwner owner;
  {
    ZADSRVoice v;
    Prepare(v, {0.0, 0.13, 0.13});
    AdsrCurve().CompileInto(v);
    std::vector<float> levels(48000);
    RunVoice(v, owner, levels);
    EXPECT_NEAR(testsupport::PeakAbs(levels.data(), static_cast<int64_t>(levels.size())), 1.0, 1e-4);
    EXPECT_NEAR(testsupport::PeakIndex(levels.data(), static_cast<int64_t>(levels.size())), 0.03 * 48000, 1.0);
    for (size_t i = static_cast<size_t>(0.14 * 48000); i < levels.size(); ++i) ASSERT_EQ(levels[i], 0.5f) << "the sustain holds, step " << i;
    EXPECT_EQ(v.Position, 0.13);
  }
  {
    ZADSRVoice v;
    Prepare(v, {0.0, 0.13, 0.13, 0.05});  // released by a 50 ms hold, in the decay
    AdsrCurve().CompileInto(v);
    std::vector<float> levels(20000);
    ZAllocationScope scope;
    RunVoice(v, owner, levels);
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_TRUE(v.Released);
    EXPECT_LT(testsupport::MaxStep(levels.data(), static_cast<int64_t>(levels.size())), 1e-3) << "the release starts from the voice's level";
    const size_t atRelease = static_cast<size_t>(0.05 * 48000);
    EXPECT_NEAR(levels[atRelease + 1], levels[atRelease - 1], 1e-3);
    EXPECT_GT(levels[atRelease], 0.7f);
    const size_t ended = atRelease + static_cast<size_t>(0.2 * 48000) + 2;
    for (size_t i = ended; i < levels.size(); ++i) ASSERT_EQ(levels[i], 0.0f) << "the release ends at 0, step " << i;
  }
}

}  // namespace ZADSRVoiceTest
