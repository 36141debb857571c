// The arpeggiator as a real-time thread needs it: 60 s of blocks at 3200
// bpm and "1/64x T" (37.5 samples a step), chords of 24 notes changing,
// Bank automated, notes eight steps long, processed as fast as the machine
// goes while another thread saves the state. The audio thread allocates
// nothing and waits for no lock, and every note the host hears ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "core/ZLockWaits.h"
#include "system/ZBlockStream.h"
#include "tests/arp/ZArpTestRig.h"
#include "tests/support/ZAllocationCounter.h"

namespace zarp_real_time_test {

using namespace zarptest;

TEST(ZArpRealTime, SixtySecondsAtTopSpeedWithAStateSaverAllocateAndWaitForNothing) {
  Rig rig;
  rig.On(9);
  rig.transport.Tempo = 3200.0;
  rig.Arp().NoteLength8 = 1;
  Rig::SetInt(rig.Arp().Octaves, 3);
  // Bank 2 plays every held note in each step.
  Rig::SetInt(rig.Arp().BankNumber, 2);
  rig.Block();
  ZArpBank& chord = rig.Arp().Bank(2);
  std::memset(chord.Notes, 0, sizeof chord.Notes);
  std::memset(chord.Notes + 24 * ZArpBank::kSteps, 1, ZArpBank::kSteps);
  constexpr int32_t kBlocks = static_cast<int32_t>(60 * kRate / kBlock);
  rig.sent.reserve(4 * 1000 * 1000);

  std::atomic<bool> stop{false};
  std::atomic<int32_t> saves{0};
  std::thread saver([&] {
    while (!stop.load()) {
      ZBlockStream stream;
      if (rig.plugin.SaveChunk(stream)) saves.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });

  int64_t allocations = 0;
  ZLockWaitTotals waits;
  std::thread audio([&] {
    rig.plugin.MarkAudioThread();
    ZLockWaits::Everywhere().Reset();
    ZLockWaits::Watch(pthread_self());
    std::vector<Message> messages;
    messages.reserve(64);
    for (int32_t b = 0; b < kBlocks; ++b) {
      messages.clear();
      // Every 40 blocks the chord of 24 notes changes.
      if (b % 40 == 0) {
        const int32_t base = 30 + (b / 40) % 12;
        for (int32_t i = 0; i < 24; ++i) {
          if (b > 0) messages.push_back(NoteOff(base - 1 + 2 * i, 0, 0));
          messages.push_back(NoteOn(base + 2 * i, 90, 0, 1));
        }
      }
      Rig::SetInt(rig.Arp().BankNumber, 1 + b % 3);  // banks 1, 2, 3 in turn
      const ZAllocationScope scope;
      rig.Block(messages);
      allocations += scope.Count();
    }
    ZLockWaits::WatchNobody();
    waits = ZLockWaits::Everywhere().Totals();
  });
  audio.join();
  stop = true;
  saver.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(waits.waits, 0) << "longest " << waits.longestNanoseconds << " ns";
  EXPECT_GT(saves.load(), 0);
  EXPECT_EQ(rig.Arp().DroppedNotes(), 0);
  EXPECT_GT(rig.NoteOns().size(), 100000u);
  // Everything still pending ends within the next blocks.
  rig.Arp().Enabled.SetNormalized(0.0);
  rig.Block();
  EXPECT_TRUE(rig.EveryNoteEnds());
}

}  // namespace zarp_real_time_test
