// The follower's output delay measured on audio: a click through the
// follower mode, in one-sample host blocks so that the linked target moves
// with every sample, after a live raise of Delay that the block has to cut
// to the line it holds until the framework's tick grows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "analysis/ZEqualizer.h"
#include "core/ZEvent.h"
#include "modulation/ZLFO.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/ZAllocationCounter.h"

namespace ZLFOFollowerDelayTest {

constexpr double kRate = 48000.0;

template <typename P>
void SetPlain(P& p, double v) {
  const double n = p.Value().ToNormalized(v);
  p.SetNormalized(n);
  p.SetProcessingNormalized(n);
}

// A follower with an immediate detector linked to "Mix", awake on silence.
struct DelayRig {
  explicit DelayRig(double delaySeconds) {
    plugin.HostSampleRate = kRate;
    plugin.Settings.DisableOnSilence = 0;
    for (ZTimeParameter* t : {&lfo.Follower.Attack, &lfo.Follower.Release, &lfo.Follower.Hold,
                              &lfo.Follower.RMSLength})
      SetPlain(*t, 0.0);
    SetPlain(lfo.Follower.Delay, delaySeconds);
    lfo.Mode = kLFOFollower;
    plugin.Setup();
    lfo.Enabled.SetNormalized(1.0);
    plugin.Link(lfo, plugin.mix);
  }
  // One host block of one sample; the target after it.
  double Sample(float x) {
    in[0] = in[1] = x;
    float* ins[2] = {&in[0], &in[1]};
    float* outs[2] = {&out[0], &out[1]};
    plugin.ProcessHostBlock(ins, outs, 1, nullptr);
    return plugin.mix.Processing();
  }
  // Samples from a click (sample 0) to the target's rise, searched up to
  // `limit` samples; -1 when it never rises.
  int64_t ClickDelay(int64_t limit) {
    if (Sample(1.0f) > 0.1) return 0;
    for (int64_t i = 1; i <= limit; ++i)
      if (Sample(0.0f) > 0.1) return i;
    return -1;
  }
  void Tick() {
    plugin.PostSubObjectNotices();
    ZGlobalPendingEvents().ExecuteAll();
  }

  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  float in[2] = {};
  float out[2] = {};
};

TEST(ZLFOFollowerDelayTest, AClickComesOutAfterTheDelay) {
  struct Case {
    double seconds;
    int64_t samples;
  };
  for (const Case& c : {Case{0.0, 0}, Case{0.1, 4800}, Case{0.25, 12000}}) {
    DelayRig rig(c.seconds);
    for (int32_t i = 0; i < 64; ++i) (void)rig.Sample(0.0f);
    const int64_t measured = rig.ClickDelay(c.samples + 100);
    EXPECT_NEAR(static_cast<double>(measured), static_cast<double>(c.samples), 1.0) << c.seconds;
  }
}

TEST(ZLFOFollowerDelayTest, ALiveRaiseTo2sTakesFullEffectAfterOneTick) {
  DelayRig rig(0.1);
  for (int32_t i = 0; i < 64; ++i) (void)rig.Sample(0.0f);
  SetPlain(rig.lfo.Follower.Delay, 2.0);
  {
    // The block cuts the delay to the line it holds and asks for more.
    ZAllocationScope scope;
    for (int32_t i = 0; i < 64; ++i) (void)rig.Sample(0.0f);
    EXPECT_EQ(scope.Count(), 0);
  }
  ASSERT_NE(rig.lfo.Equalizer, nullptr);
  EXPECT_LT(rig.lfo.Equalizer->followerDelay.Delay(), 96000);
  EXPECT_EQ(rig.lfo.FollowerDelayGrow.load(), 1);
  rig.Tick();
  // The line's history (silence) ends before the click passes.
  const int64_t measured = rig.ClickDelay(96000 + 100);
  EXPECT_NEAR(static_cast<double>(measured), 96000.0, 1.0);
}

}  // namespace ZLFOFollowerDelayTest
