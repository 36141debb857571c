/*
 * Exercises the equalizer's redesign for heap use and for sharing between threads. The first test
 * changes band and listening settings a thousand times and counts allocations across the updates.
 * The second runs an editor, an audio loop and a curve reader at once; they meet at the lock and
 * at the NeedsUpdate flag, and the editor ends the other two through done.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "ZSideChainEqTestSupport.h"
#include "analysis/EqShapeGraph.h"
#include "core/ZEvent.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "tests/support/ZAllocationCounter.h"

namespace side_chain_eq_thread_test {

namespace {

// Six bells of sixteen linear copies each: the most sections a band list of
// six designs, with both cuts.
void FillBands(ZTestEqualizer& t) {
  for (int32_t i = 0; i < 6; ++i) {
    ZEqBand& band = t.SetBand(i, ZEqBandType::Peak, 60.0 + 15.0 * i, 3.0);
    band.HarmonicsDepth = 0.95;
    band.HarmonicsLinear = true;
  }
  t.LowCut(30.0, 11);
  t.HighCut(18000.0, 11);
}

TEST(ZSideChainEqThreads, UpdatesAllocateNothing) {
  ZTestEqualizer t(6);
  FillBands(t);
  t.eq.Update();
  // A band gives its own section and sixteen copies, 17 in all, so six bands give 102.
  ASSERT_EQ(t.eq.SectionCount, 6 * 17);
  // Counting starts after the set-up and a first full design, so what it sees is the cost of
  // repeated updates.
  ZAllocationScope scope;
  for (int32_t i = 0; i < 1000; ++i) {
    // The periods 6, 11, 17 and 13 share no factor, so no combination of band, type, order and
    // gain comes twice in 1000 rounds.
    ZEqBand& band = t.Band(i % 6);
    band.Type = i % 11;
    band.Order = i % 17;
    band.CurrentY = (i % 13) - 6.0;
    t.eq.ListenBandPass = i % 7 == 0;
    t.eq.ListenActive = i % 5 == 0;
    t.eq.ListenBand = i % 6;
    t.eq.ListenFrequency = 1000.0;
    t.eq.ParallelAllowed = i % 3 == 0;
    t.eq.ParallelMode = i % 3;
    t.eq.Update();
  }
  EXPECT_EQ(scope.Count(), 0);
}

// The band editor, the audio thread and the painting graph share the
// equalizer as their owners do: edits and the redesign under the lock, the
// curve from the graph's copies.
TEST(ZSideChainEqThreads, EditsUpdatesAndRefreshesOnThreeThreads) {
  ZTestEqualizer t(6, 48000.0, 2);
  FillBands(t);
  std::atomic<bool> done{false};
  std::atomic<int> badValues{0};

  std::thread editor([&] {
    for (int32_t i = 0; i < 400; ++i) {
      {
        ZLockGuard guard(&t.lock);
        ZEqBand& band = t.Band(i % 6);
        band.Y = (i % 25) - 12.0;
        band.X = 2.0 + (i % 20) * 0.1;
        band.Type = i % 10;
        band.L = i % 4 != 0;
        band.CopyToCurrent();
        t.eq.ListenActive = i % 9 == 0;
        t.eq.ListenBand = i % 6;
        t.eq.HighPassFrequency->SetValue(1.4 + (i % 10) * 0.1);
      }
      // Raised after the edit is complete and the lock released, so a thread that sees the flag
      // finds the whole edit in place.
      t.eq.NeedsUpdate = true;
      std::this_thread::yield();
    }
    done = true;
  });

  std::thread audio([&] {
    std::vector<float> block(64, 0.25f);
    std::vector<ZFilterSectionState> states(256);
    std::vector<ZFilterSection*> sections(256);
    std::vector<ZFilterSectionState*> statePointers(256);
    while (!done) {
      // The flag is cleared before the design, not after it; an edit that arrives during Update
      // raises it again and gets its own pass.
      if (t.eq.NeedsUpdate.exchange(false)) t.eq.Update();
      // Held from gathering the section pointers until the cascade has run, so the editor cannot
      // change a band in between.
      ZLockGuard guard(&t.lock);
      int32_t n = 0;
      for (int32_t i = 0; i < t.eq.SectionCount && n < 256; ++i) {
        if (!t.eq.Sections[i].IsOn(0)) continue;
        // Sections that are on for channel 0 are packed to the front, as the cascade takes n
        // consecutive pointers.
        sections[n] = &t.eq.Sections[i].Section;
        statePointers[n] = &states[n];
        ++n;
      }
      if (n > 0)
        zkernel::ProcessFilterCascadeIndirect(sections.data(), statePointers.data(), n, block.data(), block.data(),
                                              64, false);
    }
  });

  std::thread ui([&] {
    EqShapeGraph graph(&t.eq, 0);
    ZPendingEventList pending;
    while (!done) {
      graph.Refresh();
      for (int32_t k = 0; k < 64; ++k) {
        // 64 steps from 1.3 to 4.261 cover about 20 Hz to 18.2 kHz.
        const double db = graph.ResponseDb(1.3 + k * 0.047);
        if (std::isnan(db)) ++badValues;
      }
      t.eq.PostChanged(pending);
      pending.ExecuteAll();
      t.eq.NotifyChanged();
    }
  });

  editor.join();
  audio.join();
  ui.join();
  EXPECT_EQ(badValues.load(), 0);

  // The last edit reaches the curve.
  t.eq.NeedsUpdate = true;
  EqShapeGraph graph(&t.eq, 1);
  graph.Refresh();
  // The other threads have been joined, so it is Refresh itself that carried out the pending
  // design and cleared the flag.
  EXPECT_FALSE(t.eq.NeedsUpdate);
  EXPECT_EQ(graph.SampleRate, 48000.0);
}

}  // namespace

}  // namespace side_chain_eq_thread_test
