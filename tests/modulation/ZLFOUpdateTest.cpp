/*
 * Drives a switched-on, linked modulator through audio blocks and then runs the interface's tick
 * by hand, to pin down what passes between the two. NoticeRig owns the plug-in and its buffers and
 * offers the two steps, Blocks for processing and Tick for posting and executing the deferred
 * events, while PositionListener counts what arrives. Two tests show that many changes before one
 * tick give a single event, the third that a delay line reaches its new length only after a tick.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/ZEvent.h"
#include "modulation/ZLFO.h"
#include "tests/modulation/ZModulatorTestPlugin.h"

namespace lfo_update_test {

namespace {

constexpr int32_t kBlock = 32;

struct PositionListener : ZEventReceiver {
  void OnPosition(ZSignalGeneratorPayload*) { ++calls; }
  void OnTempo(ZADSRPayload*) { ++tempoCalls; }
  int32_t calls = 0;
  int32_t tempoCalls = 0;
};

// A switched-on, linked modulator of a plug-in set up at 48 kHz, fed a
// constant input so that it never sleeps; no editor.
struct NoticeRig {
  NoticeRig() {
    std::fill(&in[0][0], &in[0][0] + 2 * kBlock, 1.0f);
    plugin.HostSampleRate = 48000.0;
    plugin.Setup();
    lfo.Enabled.SetNormalized(1.0);
    plugin.Link(lfo, plugin.mix);
  }
  void Blocks(int32_t count) {
    float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};
    for (int32_t b = 0; b < count; ++b) plugin.ProcessHostBlock(ins, outs, kBlock, nullptr);
  }
  // The framework's tick as the interface runs it, then the deferred events.
  void Tick() {
    plugin.PostSubObjectNotices();
    ZGlobalPendingEvents().ExecuteAll();
  }

  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  float in[2][kBlock] = {};
  float out[2][kBlock] = {};
};

TEST(ZLFOUpdateTest, ManyBlocksBeforeATickPostTheShapePositionOnce) {
  const bool shown = ZSignalGenerator::ShowHighlightPosition.load();
  ZSignalGenerator::ShowHighlightPosition.store(true);
  {
    // The inner scope destroys the rig and its listener before the static highlight flag, which
    // outlives this test, gets its old value back.
    NoticeRig rig;
    PositionListener listener;
    rig.lfo.Signal.Event(ZSignalGenerator::kPositionChangedEvent).AddListener(&listener, &PositionListener::OnPosition);
    rig.Blocks(100);
    rig.Tick();
    EXPECT_EQ(listener.calls, 1);
    rig.Tick();
    EXPECT_EQ(listener.calls, 1);
    // Switched off, the blocks leave nothing.
    ZSignalGenerator::ShowHighlightPosition.store(false);
    rig.Blocks(10);
    rig.Tick();
    EXPECT_EQ(listener.calls, 1);
  }
  ZSignalGenerator::ShowHighlightPosition.store(shown);
}

TEST(ZLFOUpdateTest, ManyTempoChangesBeforeATickPostTheEnvelopesTempoOnce) {
  NoticeRig rig;
  PositionListener listener;
  ZADSR& adsr = rig.lfo.Envelope.ADSR;
  ASSERT_TRUE(adsr.Rebuild());
  adsr.ChangeEvent(ZADSR::kTempoChangedEvent).AddListener(&listener, &PositionListener::OnTempo);
  // The tempos run from 100 to 199, so no call repeats the previous value and a single event
  // cannot be explained by unchanged input.
  for (int32_t k = 0; k < 100; ++k) adsr.SetTempo(adsr.Prototype, 100.0 + k);
  rig.Tick();
  EXPECT_EQ(listener.tempoCalls, 1);
  rig.Tick();
  EXPECT_EQ(listener.tempoCalls, 1);
}

TEST(ZLFOUpdateTest, TheTickGrowsTheFollowersDelayLineForTheNextBlock) {
  NoticeRig rig;
  rig.lfo.Mode = kLFOFollower;
  rig.plugin.Setup();
  rig.Blocks(1);
  ASSERT_NE(rig.lfo.Equalizer, nullptr);
  // A delay of 2.0 at the rig's 48000 Hz is 2.0 * 48000 = 96000 samples, the length expected below
  // once the tick has run.
  const double n = rig.lfo.Follower.Delay.Value().ToNormalized(2.0);
  rig.lfo.Follower.Delay.SetNormalized(n);
  rig.lfo.Follower.Delay.SetProcessingNormalized(n);
  rig.Blocks(1);
  EXPECT_LT(rig.lfo.Equalizer->followerDelay.Delay(), 96000);
  rig.Tick();
  rig.Blocks(1);
  EXPECT_EQ(rig.lfo.Equalizer->followerDelay.Delay(), 96000);
}

}  // namespace

}  // namespace lfo_update_test
