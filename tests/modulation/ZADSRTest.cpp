// The envelope generator: its built envelope at 48 kHz, the level it gives
// as a signal, the tremolo's rate, note events in each voice state, the
// follow-up of random settings, and its audio-thread paths under lock
// contention, allocation counting and concurrent edits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/ZLock.h"
#include "modulation/ZADSR.h"
#include "modulation/ZADSRStageQuantiser.h"
#include "modulation/ZADSRTremoloRate.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "settings/ZSettingsTree.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace ZADSRTest {

constexpr double kRate = 48000.0;
// Advance gives one level per block, so a run yields 48000 / 32 = 1500 levels a second.
constexpr int32_t kBlock = 32;

// A generator set up as a modulator's set-up leaves it: rate stored,
// rebuilt, its voice at rest with room for the prototype's curve.
struct Generator {
  // The prototype is not built here. A test calls Rebuild or Edit before it plays a note, and the
  // lock is set first so that those calls already use it.
  explicit Generator(ZLock* lock = nullptr) {
    adsr.SetLock(lock);
    adsr.SampleRate = kRate;
    adsr.ReserveVoice(voice);
    voice.Reset();
  }
  // Takes a plain function pointer, so the lambdas passed in cannot capture. The commit comes
  // before the rebuild, which has to see the new values.
  void Edit(void (*edit)(ZADSREnvelopeSettings&)) {
    edit(adsr.StoredSettings);
    adsr.CommitStagedSettings();
    EXPECT_TRUE(adsr.Rebuild());
  }
  // The level after each block of kBlock samples; note-on at 0, note-off
  // at offSample (none when negative).
  std::vector<float> Run(int64_t samples, int64_t offSample) {
    std::vector<float> out;
    adsr.NoteOn(voice, 0.0);
    for (int64_t at = 0; at < samples; at += kBlock) {
      // Finds the block that contains offSample and passes the offset inside it. With 24000 that
      // is the block starting at 24000, offset 0; with 24010 it would be the same block, offset
      // 10.
      if (offSample >= 0 && at <= offSample && offSample < at + kBlock)
        adsr.NoteOff(voice, static_cast<double>(offSample - at));
      out.push_back(static_cast<float>(adsr.Advance(voice, kBlock)));
    }
    return out;
  }
  ZADSR adsr;
  ZADSRVoice voice;
};

std::vector<double> Boundaries(const ZADSRVoice& v) {
  return {v.DelayEnd, v.AttackEnd, v.HoldEnd, v.DecayEnd, v.ReleaseStart, v.ReleaseEnd};
}

TEST(ZADSR, ConstructionGivesTheDefaultShapesAndAnUnbuiltPrototype) {
  ZADSR adsr;
  // -1e50 fills the boundaries and steps until the first build, far below any real sample
  // position.
  EXPECT_EQ(Boundaries(adsr.Prototype), std::vector<double>(6, -1e50));
  EXPECT_EQ(adsr.Prototype.FadeInStep, -1e50);
  EXPECT_EQ(adsr.Prototype.ReleaseStep, -1e50);
  EXPECT_EQ(adsr.WorkingEnvelope.Count(), 0);
  EXPECT_EQ(adsr.Tempo, 120.0);
  EXPECT_TRUE(adsr.ImmediateRelease);
  EXPECT_FALSE(adsr.RebuildPending.load());
  ASSERT_NE(adsr.TremoloGenerator, nullptr);
  const double attack[][2] = {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.5}};
  const double release[][2] = {{0.0, 1.0}, {1.0, 0.0}};
  ASSERT_EQ(adsr.EnvelopeAttack.Count(), 3);
  ASSERT_EQ(adsr.EnvelopeRelease.Count(), 2);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(adsr.EnvelopeAttack.Point(i).x, attack[i][0]);
    EXPECT_EQ(adsr.EnvelopeAttack.Point(i).y, attack[i][1]);
  }
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(adsr.EnvelopeRelease.Point(i).x, release[i][0]);
    EXPECT_EQ(adsr.EnvelopeRelease.Point(i).y, release[i][1]);
  }
}

TEST(ZADSR, RebuildLaysOutTheStagesAndTheTremoloSteps) {
  Generator g;
  ASSERT_TRUE(g.adsr.Rebuild());
  const ZADSRVoice& p = g.adsr.Prototype;
  // At 48 kHz the attack of 0.01 s ends at 480, the hold is empty, and the decay ends at 960. The
  // release starts 2400 samples after the decay and lasts another 2400.
  EXPECT_EQ(Boundaries(p), (std::vector<double>{0, 480, 480, 960, 3360, 5760}));
  // The fourth point sits just before ReleaseStart and repeats the sustain level, so the curve
  // stays flat at 0.5 from 960 on and falls only in the release.
  const double points[][2] = {{0, 0}, {480, 1}, {960, 0.5}, {3360 - 1e-10, 0.5}, {5760, 0}};
  ASSERT_EQ(g.adsr.WorkingEnvelope.Count(), 5);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(g.adsr.WorkingEnvelope.Point(i).x, points[i][0]) << i;
    EXPECT_EQ(g.adsr.WorkingEnvelope.Point(i).y, points[i][1]) << i;
  }
  // Tremolo off: neutral steps.
  EXPECT_FALSE(p.TremoloActive);
  EXPECT_EQ(p.FadeInStep, 1.0);
  EXPECT_EQ(p.ReleaseStep, 1.0);
  EXPECT_EQ(p.TremoloStep, 0.0);
  EXPECT_EQ(p.TremoloDepth, 0.0);

  struct Row {
    const char* name;
    int32_t sync;
    bool randomPhase;
    double fadeIn;
    double step, fadeInStep;
  };
  // Steps are per sample. "1/4" gives 4 cycles in a whole note, which lasts 240 / 120 = 2 s, so 2
  // Hz. A fade-in of 0.1 s takes 4800 samples; random phase raises a zero fade-in to 960 samples.
  const Row rows[] = {
      {"free 6 Hz", 0, false, 0.0, 6.0 / kRate, 1.0},
      {"1/4 at 120 bpm", 15, false, 0.0, 4.0 * 120.0 / (240.0 * kRate), 1.0},
      {"fade-in 0.1 s", 0, false, 0.1, 6.0 / kRate, 1.0 / 4800.0},
      {"random phase: at least 0.02 s", 0, true, 0.0, 6.0 / kRate, 1.0 / 960.0},
  };
  for (const Row& row : rows) {
    Generator t;
    t.adsr.TempoSync = row.sync;
    t.adsr.TremoloRandomPhase = row.randomPhase;
    t.adsr.StoredSettings.Tremolo = 0.5;
    t.adsr.StoredSettings.TremoloFadeIn = row.fadeIn;
    t.adsr.CommitStagedSettings();
    ASSERT_TRUE(t.adsr.Rebuild());
    EXPECT_TRUE(t.adsr.Prototype.TremoloActive) << row.name;
    EXPECT_NEAR(t.adsr.Prototype.TremoloStep, row.step, 1e-15) << row.name;
    EXPECT_NEAR(t.adsr.Prototype.FadeInStep, row.fadeInStep, 1e-15) << row.name;
    EXPECT_EQ(t.adsr.Prototype.TremoloDepth, 0.5) << row.name;
    // With the tremolo active the release step is one over the release's 2400 samples, not the
    // neutral 1.0 seen above.
    EXPECT_EQ(t.adsr.Prototype.ReleaseStep, 1.0 / 2400.0) << row.name;
  }
}

TEST(ZADSR, StageTimesFollowTheTempoAndATempoThatIsNotPositiveQuantisesNothing) {
  struct Row {
    const char* name;
    int32_t mode;
    double tempo;
    double attack;
    double attackEnd;  // samples
  };
  // At 120 bpm a beat is 0.5 s. Straight takes 0.3 s to a whole beat and 0.01 s to 1/32 of one,
  // Triplets (8) takes 0.1 s to a third of a beat, and 1/16 takes 0.2 s to two sixteenths of 0.125
  // s.
  const Row rows[] = {
      {"Straight 0.3 s", kStageSyncStraight, 120.0, 0.3, 0.5 * kRate},
      {"Straight 0.01 s", kStageSyncStraight, 120.0, 0.01, 0.015625 * kRate},
      {"Triplets (8) 0.1 s", kStageSyncTriplets8, 120.0, 0.1, kRate / 6.0},
      {"1/16 0.2 s", kStageSyncSixteenth, 120.0, 0.2, 0.25 * kRate},
      {"tempo 0", kStageSyncStraight, 0.0, 0.3, 0.3 * kRate},
      {"tempo -1", kStageSyncStraight, -1.0, 0.3, 0.3 * kRate},
      {"tempo NaN", kStageSyncStraight, NAN, 0.3, 0.3 * kRate},
  };
  for (const Row& row : rows) {
    Generator g;
    g.adsr.ADSRTempoSync = row.mode;
    g.adsr.StoredSettings.Attack = row.attack;
    g.adsr.CommitStagedSettings();
    // The tempo has to be in place before the rebuild, which is where the stage times are
    // quantised.
    g.adsr.SetTempo(g.adsr.Prototype, row.tempo);
    ASSERT_TRUE(g.adsr.Rebuild());
    EXPECT_NEAR(g.adsr.Prototype.AttackEnd, row.attackEnd, 1e-6) << row.name;
  }
  // NaN settings still give finite boundaries.
  Generator g;
  g.Edit([](ZADSREnvelopeSettings& s) { s.Attack = s.Decay = s.Release = s.Sustain = s.Hold = NAN; });
  for (double b : Boundaries(g.adsr.Prototype)) EXPECT_TRUE(std::isfinite(b));
}

TEST(ZADSR, AsASignalItRisesHoldsTheSustainAndFallsToZero) {
  Generator g;
  ASSERT_TRUE(g.adsr.Rebuild());
  const std::vector<float> level = g.Run(36000, 24000);
  // Block k returns the level at sample k * 32.
  const int64_t reached = 480 / kBlock;
  EXPECT_NEAR(level[reached], 1.0, 1e-6);
  EXPECT_LT(level[reached - 1], 1.0);
  for (int64_t k = 3360 / kBlock; k < 24000 / kBlock; ++k) ASSERT_NEAR(level[k], 0.5, 1e-6) << k;
  // Released at the first block after the note-off, over 2400 samples.
  const int64_t end = (24000 + 2400) / kBlock + 1;
  EXPECT_GT(level[end - 3], 0.0);
  for (size_t k = end + 1; k < level.size(); ++k) ASSERT_EQ(level[k], 0.0f) << k;
}

TEST(ZADSR, TheTremoloRunsAtItsFreeOrSyncedRate) {
  struct Row {
    int32_t sync;
    double hz;
  };
  for (const Row& row : {Row{0, 6.0}, Row{15, 2.0}}) {
    Generator g;
    g.adsr.TempoSync = row.sync;
    g.Edit([](ZADSREnvelopeSettings& s) { s.Tremolo = 0.5; });
    // Four seconds hold about 24 cycles at 6 Hz and 8 at 2 Hz. The note is not released, so the
    // sustain lasts to the end of the run.
    std::vector<float> level = g.Run(4 * 48000, -1);
    // Skips the first 106 levels so that the attack and decay add no crossings. The crossings are
    // counted at 0.5, the default sustain, over levels that come at 1500 a second.
    const int64_t from = 3360 / kBlock + 1;
    const double hz = testsupport::CrossingFrequency(level.data() + from, static_cast<int64_t>(level.size()) - from, 0.5,
                                        kRate / kBlock);
    EXPECT_NEAR(hz, row.hz, row.hz / 120.0) << row.sync;
    EXPECT_GT(testsupport::PeakAbs(level.data() + from, static_cast<int64_t>(level.size()) - from), 0.9) << row.sync;
  }
}

TEST(ZADSR, NoteEventsFollowTheVoiceState) {
  struct Row {
    const char* name;
    void (*setUp)(ZADSR&);
    double beforeRetrigger;  // samples advanced before the second note-on (negative: none)
    double offAt;            // note-off after this many samples (negative: none)
    double position;         // expected afterwards
    bool released;
    double releaseScale;
    double countdown;
  };
  // The attack runs from 0 to 480, so its middle is 240. At 144 samples the level is 144 / 480 =
  // 0.3, and against the sustain of 0.5 that gives a release scale of 0.6. A countdown of 1e50
  // means that no release is waiting.
  const Row rows[] = {
      {"sustain retrigger: the middle of the attack", [](ZADSR&) {}, 4000, -1, 240, false, 1.0, 1e50},
      {"retrigger in the attack keeps the position", [](ZADSR&) {}, 160, -1, 160, false, 1.0, 1e50},
      {"a delay restarts from zero", [](ZADSR& a) { a.StoredSettings.Delay = 0.001; }, 4000, -1, 0, false, 1.0, 1e50},
      {"release at 0.3 scales by 0.6", [](ZADSR&) {}, -1, 144, 3360, true, 0.6, -16},
      // The countdown runs to the decay's end (960) from the note-off at 144.
      {"late release waits for the decay", [](ZADSR& a) { a.ImmediateRelease = false; }, -1, 144, 160, false, 1.0,
       816 - 16},
  };
  for (const Row& row : rows) {
    Generator g;
    row.setUp(g.adsr);
    g.adsr.CommitStagedSettings();
    ASSERT_TRUE(g.adsr.Rebuild());
    g.adsr.NoteOn(g.voice, 0.0);
    const double first = row.beforeRetrigger >= 0 ? row.beforeRetrigger : row.offAt;
    // Steps of 16 divide 4000, 160 and 144 evenly, so the voice stands exactly at the wanted
    // sample when the event comes.
    for (double at = 0; at < first; at += 16) g.adsr.Advance(g.voice, 16);
    if (row.beforeRetrigger >= 0) g.adsr.NoteOn(g.voice, 0.0);
    if (row.offAt >= 0) {
      g.adsr.NoteOff(g.voice, 0.0);
      // The released row must return 0.3, the level the voice had before the note-off: scaling the
      // release curve is what avoids a jump. This advance also takes 16 off the countdown, hence
      // -16 and 816 - 16 in the table.
      const double v = g.adsr.Advance(g.voice, 16);
      if (row.released) {
        EXPECT_NEAR(v, 0.3, 1e-9) << row.name;
      }
    }
    EXPECT_NEAR(g.voice.Position, row.position, 1e-6) << row.name;
    EXPECT_EQ(g.voice.Released, row.released) << row.name;
    EXPECT_NEAR(g.voice.ReleaseScale, row.releaseScale, 1e-9) << row.name;
    EXPECT_EQ(g.voice.ReleaseCountdown, row.countdown) << row.name;
  }
  // A note-off on an idle voice only marks it finished.
  Generator g;
  ASSERT_TRUE(g.adsr.Rebuild());
  g.adsr.NoteOff(g.voice, 0.0);
  EXPECT_TRUE(g.voice.Finished);
  EXPECT_FALSE(g.voice.NoteOffPending);
}

TEST(ZADSR, RandomSettingsSwitchTheTremoloOffWhenTheDrawIsNotAMultipleOfThree) {
  for (uint64_t seed : {1ull, 2ull, 3ull, 12345ull, 987654321ull, 42ull}) {
    ZADSR adsr;
    // Set in both copies because no commit follows: AfterRandomize itself has to clear the stored
    // and the effective value.
    adsr.StoredSettings.Tremolo = adsr.EffectiveSettings.Tremolo = 0.4;
    adsr.Prototype.TremoloActive = true;
    ZRandomState::Set(seed);
    // Works out the first draw after the seed by one step of the same generator, then takes the
    // bits from 16 up. AfterRandomize must therefore use that first draw for its decision.
    const uint64_t next = (seed * ZRandomState::kMultiplier + ZRandomState::kIncrement) & ZRandomState::kMask;
    const bool off = static_cast<uint32_t>(next >> 16) % 3 != 0;
    adsr.AfterRandomize();
    EXPECT_EQ(adsr.StoredSettings.Tremolo, off ? 0.0 : 0.4) << seed;
    EXPECT_EQ(adsr.EffectiveSettings.Tremolo, off ? 0.0 : 0.4) << seed;
    EXPECT_EQ(adsr.Prototype.TremoloActive, !off) << seed;
  }
}

TEST(ZADSR, ShortOfRoomOrLockTheRebuildStaysPendingAndThePrototypeKeepsItsCurve) {
  Generator g;
  ASSERT_TRUE(g.adsr.Rebuild());
  const std::vector<double> before = Boundaries(g.adsr.Prototype);
  // A drawn attack of 20 points does not fit the 16 points of room.
  g.adsr.CustomShape = true;
  // Adds 18 points to the default 3, so the attack has 21 and the working curve needs 23 with the
  // 2 of the release.
  for (int32_t i = 1; i <= 18; ++i) g.adsr.EnvelopeAttack.AddPoint(ZEnvelopePoint(i / 20.0, 0.5, 0.0));
  g.adsr.EnvelopeAttack.SortPoints();
  g.adsr.EnvelopeAttack.Changed();
  EXPECT_FALSE(g.adsr.Rebuild());
  EXPECT_TRUE(g.adsr.RebuildPending.load());
  // A failed rebuild must leave the old boundaries whole, because voices can go on playing from
  // the prototype while the new one waits.
  EXPECT_EQ(Boundaries(g.adsr.Prototype), before);
  // Growing is a call of its own, as Rebuild does not allocate; it reports the lack of room and
  // leaves the flag set for a later try.
  g.adsr.GrowEnvelopeRoom();
  EXPECT_TRUE(g.adsr.Rebuild());
  EXPECT_FALSE(g.adsr.RebuildPending.load());
  EXPECT_EQ(g.adsr.WorkingEnvelope.Count(), 21 + 2);
  EXPECT_EQ(g.adsr.Prototype.AttackEnd, 480.0);

  // Lock held by another thread: no wait, pending.
  ZCriticalSection lock;
  Generator locked(&lock);
  std::atomic<int> stage{0};
  // The lock has to be held by a second thread, since the thread that holds it can still rebuild,
  // as later tests do. Stage 1 says the lock is taken, and stage 2 lets the holder go.
  std::thread holder([&] {
    ZLockRefGuard guard(lock);
    stage = 1;
    while (stage.load() != 2) std::this_thread::yield();
  });
  while (stage.load() != 1) std::this_thread::yield();
  EXPECT_FALSE(locked.adsr.Rebuild());
  EXPECT_TRUE(locked.adsr.RebuildPending.load());
  stage = 2;
  holder.join();
  EXPECT_TRUE(locked.adsr.Rebuild());
  EXPECT_EQ(locked.adsr.Prototype.AttackEnd, 480.0);
}

TEST(ZADSR, TheAudioThreadPathsAllocateNothingAfterTheFirstBuild) {
  for (bool drawn : {false, true}) {
    ZCriticalSection lock;
    Generator g(&lock);
    g.adsr.CustomShape = drawn;
    g.adsr.ADSRTempoSync = kStageSyncStraight;
    g.adsr.TremoloInDecayStage = g.adsr.TremoloInReleaseStage = g.adsr.TremoloRandomPhase = true;
    // Edit does the first build before the allocation scope opens. The settings switch on as many
    // stages and options as they can, so that the counted loop takes the longer paths.
    g.Edit([](ZADSREnvelopeSettings& s) {
      s.Tremolo = 0.3;
      s.Delay = 0.001;
      s.Hold = 0.01;
      s.Smoothing = 0.2;
      s.AttackShape = 0.5;
      s.DecayShape = -0.4;
      s.Sustain = 0.0;
    });
    g.adsr.NoteOn(g.voice, 0.0);
    ZLockRefGuard block(lock);
    ZAllocationScope scope;
    double sum = 0.0;
    for (int32_t i = 0; i < 10000; ++i) {
      // The tempo changes every 100 blocks. With the stages synced to it, the rebuilds in the loop
      // have to lay out different stage times and not repeat one result.
      g.adsr.SetTempo(g.adsr.Prototype, i % 200 < 100 ? 120.0 : 96.0);
      if (i % 7 == 0) g.adsr.Rebuild();
      // Notes start every 50 blocks and end 20 blocks later, at offsets 3 and 5 inside the block,
      // so retriggers and releases are counted too.
      if (i % 50 == 0) g.adsr.NoteOn(g.voice, 3.0);
      if (i % 50 == 20) g.adsr.NoteOff(g.voice, 5.0);
      sum += g.adsr.Advance(g.voice, kBlock);
    }
    EXPECT_EQ(scope.Count(), 0) << drawn;
    // A NaN or infinite level from any block would carry through the sum, so one check covers the
    // whole run.
    EXPECT_TRUE(std::isfinite(sum));
  }
}

TEST(ZADSR, EditsOnOneThreadWhileAnotherRebuildsStayConsistent) {
  ZCriticalSection lock;
  Generator g(&lock);
  ASSERT_TRUE(g.adsr.Rebuild());
  std::atomic<bool> stop{false};
  std::atomic<int64_t> rebuilds{0};
  std::thread audio([&] {
    while (!stop.load()) {
      // A block holds the settings lock when it can have it at once.
      ZTryLockGuard block(lock);
      if (!block.Held()) continue;
      g.adsr.SetTempo(g.adsr.Prototype, 120.0);
      // The flag is cleared before the rebuild, not after, so an edit marked meanwhile sets it
      // again and is not lost. A rebuild that fails sets the flag itself and is tried again in a
      // later block.
      if (g.adsr.RebuildPending.exchange(false) && g.adsr.Rebuild()) ++rebuilds;
      g.adsr.NoteOn(g.voice, 0.0);
      const double v = g.adsr.Advance(g.voice, kBlock);
      EXPECT_TRUE(std::isfinite(v));
    }
  });
  // The deadline bounds both the edit loop and the wait after it, so a rebuild that never comes
  // fails the checks below and does not hang the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int32_t i = 0; i < 2000 && std::chrono::steady_clock::now() < deadline; ++i) {
    {
      // The inner scope frees the lock before the commit and the mark, which gives the audio
      // thread a chance to take it between edits.
      ZLockRefGuard edit(lock);
      g.adsr.StoredSettings.Attack = 0.001 * (i % 50 + 1);
      g.adsr.StoredSettings.Tremolo = i % 2 == 0 ? 0.0 : 0.4;
    }
    g.adsr.CommitStagedSettings();
    g.adsr.MarkChanged();
    if (i % 100 == 0) std::this_thread::yield();
  }
  while (g.adsr.RebuildPending.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  stop = true;
  audio.join();
  EXPECT_GT(rebuilds.load(), 0);
  // The last edit (attack 0.05 s, tremolo 0.4) is what the prototype holds.
  ZLockRefGuard settled(lock);
  g.adsr.Rebuild();
  // After all 2000 passes the last i is 1999: 1999 % 50 + 1 = 50 gives 0.05 s, and an odd i gives
  // the tremolo 0.4.
  EXPECT_EQ(g.adsr.EffectiveSettings.Attack, 0.05);
  EXPECT_EQ(g.adsr.Prototype.AttackEnd, 0.05 * kRate);
  EXPECT_TRUE(g.adsr.Prototype.TremoloActive);
}

}  // namespace ZADSRTest
