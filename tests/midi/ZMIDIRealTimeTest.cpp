// The MIDI handlers as a real-time thread needs them: 10 000 messages of
// every kind (and malformed ones) over 60 s of blocks, processed as fast as
// the machine goes, with every kind of controller bound, MIDI thru on and
// another thread saving the state meanwhile. The audio thread allocates
// nothing and waits for no lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/ZLockWaits.h"
#include "system/ZBlockStream.h"
#include "tests/midi/ZMidiTestRig.h"
#include "tests/support/ZAllocationCounter.h"

namespace zmidi_real_time_test {

using namespace zmiditest;

// Every kind of controller and note controller, bound to the three targets.
const char* const kEveryKind =
    "<MidiTestsettings MIDIThru=\"1\" NoteControllersEnabled=\"1\"><Controllers SingleChannel=\"1\">"
    "<Controller0 Enabled=\"1\" ParameterName=\"Gain\" Controller=\"7\"/>"
    "<Controller1 Enabled=\"1\" ParameterName=\"Level\" Controller=\"20\" Trigger=\"1\"/>"
    "<Controller2 Enabled=\"1\" ParameterName=\"Switch\" Controller=\"80\" Toggle=\"1\"/>"
    "<Controller3 Enabled=\"1\" ParameterName=\"Level\" Controller=\"128\" FullRange=\"0\" Value=\"0.5\"/>"
    "<Controller4 Enabled=\"1\" ParameterName=\"Level\" Controller=\"129\" FullRange=\"1\" Range=\"0.3\"/>"
    "<Controller5 Enabled=\"1\" ParameterName=\"Gain\" Controller=\"130\" Interpolated=\"0\"/>"
    "<Controller6 Enabled=\"1\" ParameterName=\"Level\" Controller=\"137\" FullRange=\"2\"/>"
    "<Controller7 Enabled=\"1\" ParameterName=\"Switch\" Controller=\"132\" Toggle=\"1\" Trigger=\"1\"/>"
    "</Controllers><NoteControllers>"
    "<NoteController0 Enabled=\"1\" ParameterName=\"Level\" Mode=\"Logarithmic\"/>"
    "<NoteController1 Enabled=\"1\" ParameterName=\"Gain\" Mode=\"Key\" NoteMin=\"40\" NoteMax=\"80\"/>"
    "<NoteController2 Enabled=\"1\" ParameterName=\"Switch\" Mode=\"Switch (all octaves)\"/>"
    "<NoteController3 Enabled=\"1\" ParameterName=\"Level\" Mode=\"Velocity\"/>"
    "</NoteControllers></MidiTestsettings>";

// The 48-bit generator's step, for a repeatable message mix.
uint32_t Next(uint64_t& s) {
  s = (s * 25214903917ull + 11ull) & ((1ull << 48) - 1);
  return static_cast<uint32_t>(s >> 16);
}

Message Any(uint64_t& s, int32_t offset) {
  const uint32_t r = Next(s);
  const uint8_t channel = static_cast<uint8_t>(r & 3);
  const uint8_t a = static_cast<uint8_t>(Next(s) & 0x7F);
  const uint8_t b = static_cast<uint8_t>(Next(s) & 0x7F);
  static const uint8_t kNumbers[] = {7, 20, 80, 74, 11, 64, 66, 1, 10, 123, 0, 32, 39};
  switch ((r >> 8) % 10) {
    case 0: return {offset, static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(36 + a % 48), b};
    case 1: return {offset, static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(36 + a % 48), b};
    case 2:
    case 3: return {offset, static_cast<uint8_t>(0xB0 | channel), kNumbers[a % 13], b};
    case 4: return {offset, static_cast<uint8_t>(0xA0 | channel), a, b};
    case 5: return {offset, static_cast<uint8_t>(0xD0 | channel), a, 0};
    case 6: return {offset, static_cast<uint8_t>(0xE0 | channel), a, b};
    case 7: return {offset, static_cast<uint8_t>(0xC0 | channel), a, 0};
    case 8: return {offset, 0xB0, 0xFF, 0xFF};  // data bytes above 127
    default: return {offset, static_cast<uint8_t>(r & 0xFF), 0, 0};  // anything, status or not
  }
}

TEST(ZMIDIRealTime, TenThousandMessagesWithAStateSaverAllocateAndWaitForNothing) {
  Rig rig;
  rig.Load(kEveryKind);
  ASSERT_TRUE(rig.plugin.ControllersEnabled);
  for (int32_t i = 0; i < 8; ++i) rig.Block({NoteOn(60, 100), NoteOff(60), CC(7, 64), CC(20, 127)});

  std::atomic<bool> stop{false};
  std::atomic<int32_t> saves{0};
  std::thread saver([&] {
    while (!stop.load()) {
      ZBlockStream stream;
      if (rig.plugin.SaveChunk(stream)) saves.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });

  // The blocks start once the saver has saved, and go on past the minute
  // until it has saved again: on a busy machine the minute of blocks may
  // take less time than the saver's first save.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (saves.load() == 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  const int32_t savesBefore = saves.load();
  if (savesBefore == 0) {
    stop = true;
    saver.join();
    FAIL() << "the saver saved nothing";
  }

  constexpr int32_t kBlocks = static_cast<int32_t>(60 * kRate / kBlock);
  constexpr int32_t kMessages = 10000;
  uint64_t seed = 0x5DEECE66Dull;
  int64_t allocations = 0;
  ZLockWaitTotals waits;
  bool finite = true;
  std::thread audio([&] {
    rig.plugin.MarkAudioThread();
    ZLockWaits::Everywhere().Reset();
    ZLockWaits::Watch(pthread_self());
    std::vector<Message> messages;
    messages.reserve(8);
    int32_t sent = 0;
    for (int32_t b = 0; b < kBlocks || saves.load() == savesBefore; ++b) {
      messages.clear();
      const int32_t due = static_cast<int32_t>(static_cast<int64_t>(kMessages) * std::min(b + 1, kBlocks) / kBlocks);
      while (sent < due) messages.push_back(Any(seed, static_cast<int32_t>(Next(seed) % kBlock))), ++sent;
      const ZAllocationScope scope;
      const std::vector<float>& out = rig.Block(messages);
      allocations += scope.Count();
      finite = finite && std::isfinite(out[0]) && std::isfinite(out[kBlock - 1]) && out[0] >= 0.0f && out[0] <= 1.0f;
    }
    ZLockWaits::WatchNobody();
    waits = ZLockWaits::Everywhere().Totals();
  });
  audio.join();
  stop = true;
  saver.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(waits.waits, 0) << "longest " << waits.longestNanoseconds << " ns";
  EXPECT_TRUE(finite);
  EXPECT_GT(saves.load(), savesBefore);
}

}  // namespace zmidi_real_time_test
