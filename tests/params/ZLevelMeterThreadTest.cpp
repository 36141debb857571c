/*
 * Runs meters under the load they meet in use: an audio thread feeds them while the main thread
 * resizes, clears, resets, copies and reads. The shared test checks that what the editor side
 * reads stays finite and that fed values get through. A separate test counts allocations during
 * steady feeding, after the buffers have reached their size.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "params/ZChannelLevelMeter.h"
#include "params/ZDualLevelMeter.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/params/ZTimeGraphTestDoubles.h"
#include "tests/support/ZSignal.h"

namespace level_meter_thread_test {

namespace {

// Larger than the 480-sample blocks, so the fill position shifts from feed to feed.
constexpr int32_t kFeed = 512;

template <typename Meter>
void FeedWhileTheEditorWorks() {
  ZTestTimeGraph graph;
  graph.SetBlockLength(480);
  auto* meter = new Meter();
  graph.AddMeter(meter);
  meter->Setup(2, 48000.0);
  meter->SetHistoryLength(200);

  const std::vector<float> left = testsupport::Sine(kFeed * 8, 997.0, 48000.0, 0.8);
  const std::vector<float> right = testsupport::Noise(kFeed * 8, 7, 0.5);
  std::atomic<bool> stop{false};
  std::atomic<int32_t> feeds{0};
  // The thread borrows the locals by reference, so it has to be joined before this function
  // returns.
  std::thread audio([&] {
    while (!stop.load(std::memory_order_relaxed)) {
      // Steps through the eight stretches of both signals and starts again. This thread alone
      // writes feeds, so reading it here and adding later loses no count.
      const int32_t at = (feeds % 8) * kFeed;
      const float* p[2] = {left.data() + at, right.data() + at};
      meter->Feed(p, kFeed, 2);
      feeds.fetch_add(1, std::memory_order_relaxed);
    }
  });

  ZAlignedArray<float> history, second;
  int32_t start = 0;
  bool finite = true;
  bool sawSignal = false;  // feeds got through while the editor worked
  while (feeds.load(std::memory_order_relaxed) < 10) std::this_thread::yield();
  // Until both sides have run long enough and a fed value has been seen
  // (the cap ends a run in which feeds never get through).
  const auto more = [&](int round) {
    // At least 3000 rounds and 4000 feeds must pass and a signal must have been seen. Two million
    // feeds end the loop in any case, and the checks below then report what was not seen.
    const int32_t fed = feeds.load(std::memory_order_relaxed);
    return (round < 3000 || fed < 4000 || !sawSignal) && fed < 2000000;
  };
  for (int round = 0; more(round); ++round) {
    // Multiples of 97 alternate between odd and even, so the channel count switches between 1 and
    // 2 while the audio thread keeps passing two channels.
    if (round % 97 == 0) meter->Setup(1 + round % 2, 44100.0 + round);
    // Lengths run from 50 to 349, changing every fifth round.
    if (round % 5 == 0) meter->SetHistoryLength(50 + (round * 37) % 300);
    // Positions reach 59, which can lie beyond a history as short as 50 and then empties it; the
    // next resize brings a history back.
    if (round % 211 == 0) meter->SetWritePosition(round % 60);
    if (round % 301 == 0) meter->ClearHistory();
    if (round % 89 == 0) meter->Reset();
    meter->CopyHistory(history, start);
    meter->CopyHistoryOf(1, second, start);
    for (float v : history) {
      finite = finite && std::isfinite(v);
      // Unwritten slots hold the floor, which stays 0 here, so a positive value must come from a
      // feed.
      sawSignal = sawSignal || v > 0.0f;
    }
    for (float v : second) {
      finite = finite && std::isfinite(v);
      sawSignal = sawSignal || v > 0.0f;
    }
    const double values[] = {meter->Level(),         meter->HoldLevel(),      meter->Maximum(),
                             meter->ChannelLevel(0), meter->ChannelHold(1),   meter->ChannelMaximum(0),
                             meter->ReadoutLevel(),  meter->ToHistory(meter->Level())};
    for (double v : values) finite = finite && std::isfinite(v);
  }
  // The flag lets the feeding loop end and join waits for it, so the feed below runs without a
  // second thread.
  stop = true;
  audio.join();
  EXPECT_TRUE(finite);
  EXPECT_TRUE(sawSignal);
  const float* p[2] = {left.data(), right.data()};
  // A Reset may have come last in the loop, so one more feed gives the hold level something to
  // show.
  meter->Feed(p, kFeed, 2);
  EXPECT_GT(meter->HoldLevel(), 0.0);
}

TEST(ZLevelMeterThreadTest, DecibelMeterFedWhileResizedCopiedAndRead) { FeedWhileTheEditorWorks<ZDecibelLevelMeter>(); }

TEST(ZLevelMeterThreadTest, RangeMeterFedWhileResizedCopiedAndRead) { FeedWhileTheEditorWorks<ZLevelRangeMeter>(); }

TEST(ZLevelMeterThreadTest, SteadyFeedsAllocateNothing) {
  ZTestTimeGraph graph;
  graph.SetBlockLength(480);
  auto* meter = new ZDecibelLevelMeter();
  auto* range = new ZLevelRangeMeter();
  graph.AddMeter(meter);
  graph.AddMeter(range);
  // The casts give the list one element type, as the two meters are of different classes.
  for (ZLevelMeter* m : {static_cast<ZLevelMeter*>(meter), static_cast<ZLevelMeter*>(range)}) {
    m->Setup(2, 48000.0);
    m->SetHistoryLength(300);
  }
  const std::vector<float> x = testsupport::Noise(kFeed * 4, 3, 0.5);
  const float* p[2] = {x.data(), x.data() + kFeed};
  // These first calls go through both ways of feeding so that buffers grow before counting begins.
  meter->Feed(p, kFeed, 2);  // the block buffers grow once
  range->Feed(p, kFeed, 2);
  meter->FeedChannel(0, x.data(), kFeed);
  meter->FeedChannel(1, x.data() + kFeed, kFeed);

  // Allocations are counted from here on, so nothing that sets up the meters may move below this
  // line.
  ZAllocationScope scope;
  // The decibel meter takes three feeds of 512 per round, 640 blocks in all, so its 300-slot ring
  // wraps within the counted stretch.
  for (int i = 0; i < 200; ++i) {
    meter->Feed(p, kFeed, 2);
    range->Feed(p, kFeed, 2);
    meter->Feed(nullptr, kFeed, 2);
    meter->FeedChannel(0, x.data(), kFeed);
    meter->FeedChannel(1, x.data() + kFeed, kFeed);
  }
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace

}  // namespace level_meter_thread_test
