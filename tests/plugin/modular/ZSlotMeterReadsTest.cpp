#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "ZModularHostSupport.h"
#include "ZModularTestModules.h"
#include "core/ZLockWaits.h"
#include "plugin/modular/ZAudioPluginWithFX.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace slot_meter_reads_test {

namespace {

using FXSlot = ZAudioPluginWithFX::FXSlot;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 480;  // 10 ms

class MeterHost : public ZAudioPluginWithFX {
 public:
  MeterHost() : ZAudioPluginWithFX(ZPluginCreationRecord{nullptr, ZString("MeterHost"), ZString()}) {
    FXOptions |= kMetersOn;
  }
  FXSlot& Add(const char* fullName, ZModuleCreator creator = &CreateGainModule) {
    auto* slot = new FXSlot(*this, ZString("GainModule"), ZString("GainModule"), creator);
    slot->FullName = ZString(fullName);
    return *slot;
  }
  int32_t RowNamed(const char* name) const {
    for (int32_t i = 0; i < TableSize(); ++i)
      if (GetParameterFullName(i).CompareNoCase(0, ZString(name), 0, ZString::kWhole) == 0) return i;
    return -1;
  }
};

// Blocks of a stereo sine through the slot as the modular host runs them:
// the meters advanced, fed before and after the module.
void Play(FXSlot& slot, double seconds, double amplitude) {
  const std::vector<float> signal = testsupport::Sine(kBlock, 1000.0, kRate, amplitude);
  std::vector<float> inL(signal), inR(signal), outL(signal.size()), outR(signal.size());
  float* inputs[2] = {inL.data(), inR.data()};
  float* outputs[2] = {outL.data(), outR.data()};
  for (int32_t b = 0; b < static_cast<int32_t>(seconds * kRate / kBlock); ++b) {
    slot.AdvanceMeters(kBlock, slot.Host.MetersForBlock());
    slot.UpdateInputMeters(inputs, kBlock, 2);
    slot.Module->ProcessHostBlock(inputs, outputs, kBlock, nullptr);
    slot.UpdateOutputMeters(outputs, kBlock, 2);
  }
}

struct SlotMeterReads : ::testing::Test {
  void SetUp() override {
    PrepareHost(host, kRate);
    row = host.RowNamed("Gain 1 - Meters - In dB");
    ASSERT_GE(row, 0);
  }
  MeterHost host;
  FXSlot& slot = host.Add("Gain 1");
  int32_t row = -1;
};

TEST_F(SlotMeterReads, UnreadMetersFallSilentAndARestartShowsOnlyWhatCameAfter) {
  // A fresh instance meters before anyone has read.
  Play(slot, 0.2, 0.5);
  EXPECT_NEAR(slot.MeterInDB.Part().Value(), testsupport::AmplitudeToDb(0.5), 0.01);

  // Unread for longer than the window, the meters stand at silence however
  // loud the audio, and so does the host's first read after the pause.
  Play(slot, 1.0, 0.5);
  EXPECT_FALSE(slot.MetersFilling());
  EXPECT_EQ(slot.MeterInDB.Part().Value(), -80.0);
  EXPECT_EQ(slot.MeterIn.Part().Value(), 0.0);
  EXPECT_EQ(slot.MeterOutDB.Part().Value(), -80.0);
  EXPECT_EQ(host.QueryNormalized(row), 0.0);

  // After the read, one quiet block reads that block: neither the loud peak
  // nor its falling hold from before the pause.
  Play(slot, 0.01, 0.01);
  EXPECT_TRUE(slot.MetersFilling());
  EXPECT_NEAR(slot.MeterInDB.Part().Value(), testsupport::AmplitudeToDb(0.01), 0.01);
  EXPECT_NEAR(std::pow(slot.MeterIn.Part().Value(), 2.0), 0.01, 1e-4);
}

TEST_F(SlotMeterReads, ReadersKeepTheMetersFilling) {
  struct Case {
    const char* reader;
    void (*read)(SlotMeterReads&);
  };
  const Case cases[] = {
      {"host query of the row", [](SlotMeterReads& f) { f.host.QueryNormalized(f.row); }},
      // A read of one row keeps the whole group filling.
      {"a read of another meter of the slot",
       [](SlotMeterReads& f) { f.host.NoteRowRead(f.host.RowNamed("Gain 1 - Meters - Out")); }},
      {"an open editor", [](SlotMeterReads& f) { f.host.SharedState->editorOpen = true; }},
  };
  ASSERT_NE(host.SharedState, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    Play(slot, 1.0, 0.0);  // paused
    ASSERT_FALSE(slot.MetersFilling());
    // Read every 100 ms (the editor stays open) over 2 s of a falling level.
    for (int32_t i = 0; i < 20; ++i) {
      c.read(*this);
      Play(slot, 0.1, 0.5 / (1 + i));
      ASSERT_TRUE(slot.MetersFilling()) << i;
    }
    EXPECT_NEAR(slot.MeterInDB.Part().Value(), testsupport::AmplitudeToDb(0.5 / 20), 0.01);
    host.SharedState->editorOpen = false;
  }
}

// A follower (what a macro control in meter mode does each block) keeps
// its own meter filling, with the bits a host's reads of the group give it
// (a twin slot, read by the host, fed the same audio); the slot's other
// meters stand at silence and take no feed, whether they were paused or
// filling when the host's reads stopped; a host read brings the group back
// from silence; with the follower gone too, every meter pauses.
TEST_F(SlotMeterReads, AFollowerKeepsOnlyItsOwnMeterFilling) {
  FXSlot& twin = host.Add("Gain 2");
  PrepareHost(host, kRate);
  const int32_t followed = host.RowNamed("Gain 1 - Meters - Out"), twinRow = host.RowNamed("Gain 2 - Meters - In dB");
  ASSERT_GE(followed, 0);
  ASSERT_GE(twinRow, 0);
  const std::vector<float> half(kBlock, 0.5f);
  const float* gains[2] = {half.data(), half.data()};
  const auto bits = [](const ZParameter& p) { return std::bit_cast<uint64_t>(p.GetNormalized()); };
  const auto play = [&](double seconds, double amplitude, bool follow, bool hostReadsSlot) {
    for (int32_t i = 0; i < static_cast<int32_t>(seconds / 0.1); ++i) {
      if (follow) host.NoteRowFollowed(followed);
      if (hostReadsSlot) host.QueryNormalized(row);
      host.QueryNormalized(twinRow);
      Play(slot, 0.1, amplitude);
      Play(twin, 0.1, amplitude);
    }
  };
  const auto expectOnlyOutFills = [&](const char* phase) {
    SCOPED_TRACE(phase);
    EXPECT_TRUE(slot.MetersFilling());
    EXPECT_EQ(bits(slot.MeterOut), bits(twin.MeterOut));
    EXPECT_GT(slot.MeterOut.Part().Value(), 0.0);
    EXPECT_EQ(slot.MeterIn.Part().Value(), 0.0);
    EXPECT_EQ(slot.MeterInDB.Part().Value(), -80.0);
    EXPECT_EQ(slot.MeterOutDB.Part().Value(), -80.0);
    host.FeedGainReductionMeter(slot.Module.get(), gains, kBlock, 2);
    EXPECT_EQ(slot.MeterGainReduction.Part().Value(), 0.0);
  };

  Play(slot, 1.0, 0.0);  // both paused, at silence
  Play(twin, 1.0, 0.0);
  ASSERT_FALSE(slot.MetersFilling());
  ASSERT_FALSE(twin.MetersFilling());
  play(2.0, 0.5, true, false);
  expectOnlyOutFills("followed from a pause, over 2 s");

  play(0.5, 0.3, true, true);
  EXPECT_NEAR(slot.MeterInDB.Part().Value(), testsupport::AmplitudeToDb(0.3), 0.01);
  play(1.0, 0.2, true, false);
  expectOnlyOutFills("the host's reads stopped 1 s ago");

  host.QueryNormalized(row);
  Play(slot, 0.01, 0.01);
  EXPECT_NEAR(slot.MeterInDB.Part().Value(), testsupport::AmplitudeToDb(0.01), 0.01);

  Play(slot, 1.0, 0.5);
  EXPECT_FALSE(slot.MetersFilling());
  EXPECT_EQ(slot.MeterOut.Part().Value(), 0.0);
  EXPECT_EQ(slot.MeterInDB.Part().Value(), -80.0);
}

TEST_F(SlotMeterReads, APausedSlotTakesNoGainReductionFeed) {
  const std::vector<float> half(kBlock, 0.5f);
  const float* gains[2] = {half.data(), half.data()};
  Play(slot, 1.0, 0.0);
  ASSERT_FALSE(slot.MetersFilling());
  host.FeedGainReductionMeter(slot.Module.get(), gains, kBlock, 2);
  host.FeedLevelMeter(slot.Module.get(), gains, kBlock, 2);
  EXPECT_EQ(slot.MeterGainReduction.Part().Value(), 0.0);
  const double detector = slot.MeterLevelDetector.Part().Value();

  host.QueryNormalized(row);
  Play(slot, 0.01, 0.0);
  host.FeedGainReductionMeter(slot.Module.get(), gains, kBlock, 2);
  host.FeedLevelMeter(slot.Module.get(), gains, kBlock, 2);
  EXPECT_NEAR(slot.MeterGainReduction.Part().Value(), -6.0206, 1e-3);
  EXPECT_NE(slot.MeterLevelDetector.Part().Value(), detector);
}

// A modular host's audio thread over 1000 blocks while a reader thread
// reads the slot meters for 1 s of audio, then leaves them for 1 s, in
// turn: the meters pause and restart, and the audio thread neither
// allocates nor waits for a lock meanwhile.
TEST(SlotMeterReadsThreads, MetersSwitchingBetweenReadAndUnreadNeitherAllocateNorWait) {
  constexpr int32_t kBlocks = 1000;
  constexpr int32_t kPhase = 100;  // blocks of 10 ms
  ZTestModularHost host;
  host.FXOptions |= ZAudioPluginWithFX::kMetersOn;
  PrepareHost(host, kRate);
  for (int32_t l = 0; l < 4; ++l) host.PutGain(l, l, 0.5f);
  host.BuildRunList(true);
  host.RebuildParameters(false);  // the slots' meter rows
  ASSERT_EQ(host.SlotCount(), 4);

  std::vector<float> in0 = testsupport::Noise(kBlock, 1), in1 = testsupport::Noise(kBlock, 2);
  std::vector<float> out0(kBlock), out1(kBlock);
  float* in[2] = {in0.data(), in1.data()};
  float* out[2] = {out0.data(), out1.data()};
  for (int32_t i = 0; i < 8; ++i) host.ProcessHostBlock(in, out, kBlock, nullptr);

  // The host's queries of each slot's "Out" meter row.
  std::vector<int32_t> rows;
  for (int32_t i = 0; i < host.SlotCount(); ++i)
    for (int32_t r = 0; r < host.TableSize(); ++r)
      if (host.Row(r).parameter == &host.Slot(i).MeterOut) rows.push_back(r);
  ASSERT_EQ(rows.size(), 4u);
  for (const int32_t r : rows) ASSERT_LT(r, host.GetHostParameterCount());
  std::atomic<int32_t> block{0};
  std::atomic<int32_t> readUpTo{0};
  std::atomic<bool> done{false};
  const auto ReadPhase = [](int32_t blocks) { return (blocks / kPhase) % 2 == 0; };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<uint8_t> filling(kBlocks, 0);
  int64_t allocations = -1;
  ZLockWaitTotals waits, globalWaits;
  std::thread audio([&] {
    ZLockWaits::Watch(pthread_self());
    ZLockWaits::Everywhere().Reset();
    ZGlobalLockWaits().Reset();
    {
      const ZAllocationScope scope;
      for (int32_t b = 0; b < kBlocks; ++b) {
        host.ProcessHostBlock(in, out, kBlock, nullptr);
        filling[static_cast<size_t>(b)] = host.Slot(0).MetersFilling() ? 1 : 0;
        block.store(b + 1);
        // In a read phase the audio thread goes on only once the reader has
        // read the meters after the block before, so the phases hold however
        // the threads are scheduled while reads still overlap the processing
        // (a spin: no lock, no allocation).
        if (ReadPhase(b) && ReadPhase(b + 1))
          while (readUpTo.load() < b && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
      }
      allocations = scope.Count();
    }
    waits = ZLockWaits::Everywhere().Totals();
    globalWaits = ZGlobalLockWaits().Totals();
    ZLockWaits::WatchNobody();
    done.store(true);
  });
  double sum = 0.0;
  std::thread reader([&] {
    while (!done.load()) {
      const int32_t b = block.load();
      if (ReadPhase(b) && readUpTo.load() < b) {
        for (const int32_t r : rows) sum += host.QueryNormalized(r);
        readUpTo.store(b);
      }
      std::this_thread::yield();
    }
  });
  audio.join();
  reader.join();

  EXPECT_EQ(allocations, 0) << "the audio thread allocated";
  EXPECT_EQ(waits.waits, 0) << "the audio thread waited for a lock";
  EXPECT_EQ(globalWaits.waits, 0) << "the audio thread waited for the global lock";
  // Each unread phase paused the meters and each read one restarted them.
  int32_t pauses = 0, restarts = 0;
  for (int32_t b = 1; b < kBlocks; ++b) {
    pauses += filling[static_cast<size_t>(b - 1)] == 1 && filling[static_cast<size_t>(b)] == 0;
    restarts += filling[static_cast<size_t>(b - 1)] == 0 && filling[static_cast<size_t>(b)] == 1;
  }
  EXPECT_GE(pauses, kBlocks / kPhase / 2);
  EXPECT_GE(restarts, kBlocks / kPhase / 2 - 1);
  EXPECT_GT(sum, 0.0);
}

}  // namespace

}  // namespace slot_meter_reads_test
