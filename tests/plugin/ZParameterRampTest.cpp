// Host, edit and MIDI values on their way to the processing value: ramp
// records and their insertion rules, the ramp-or-at-once decision, the MIDI
// window, the pool, the MIDI queue and host values that meet a busy lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ZRampTestSupport.h"
#include "plugin/ZAudioPlugin.h"

namespace parameter_ramp_test {

namespace {

constexpr int32_t kEnd = ZParameterRamp::kEndOfBlock;

struct Point {
  int32_t position;
  double value;
};

std::vector<Point> PointsOf(const ZParameterRamp& r) {
  std::vector<Point> out;
  for (int32_t i = 0; i < r.PointCount; ++i) out.push_back({r.Points[i].Position, r.Points[i].Value});
  return out;
}

ZParameterRamp MakeRamp(const std::vector<Point>& points) {
  ZParameterRamp r;
  r.PointCount = static_cast<int8_t>(points.size());
  for (size_t i = 0; i < points.size(); ++i) r.Points[i] = ZRampPoint{points[i].position, points[i].value};
  return r;
}

void ExpectPoints(const ZParameterRamp& r, const std::vector<Point>& expected) {
  const std::vector<Point> got = PointsOf(r);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].position, expected[i].position) << "point " << i;
    EXPECT_DOUBLE_EQ(got[i].value, expected[i].value) << "point " << i;
  }
}

// A full record: 64 points at 10, 20, ... after the start point.
std::vector<Point> FullRamp() {
  std::vector<Point> points{{0, 0.0}};
  for (int32_t i = 1; i < ZParameterRamp::kMaxPoints; ++i) points.push_back({10 * i, 0.01 * i});
  return points;
}

std::vector<Point> FullRampWithLast(Point last) {
  std::vector<Point> points = FullRamp();
  points.back() = last;
  return points;
}

std::vector<Point> FullRampCutAfter(int32_t kept, Point added) {
  std::vector<Point> points = FullRamp();
  points.resize(static_cast<size_t>(kept) + 1);
  points.push_back(added);
  return points;
}

struct InsertCase {
  const char* name;
  std::vector<Point> before;
  Point added;
  std::vector<Point> after;
};

TEST(ZParameterRamp, InsertionRules) {
  const std::vector<InsertCase> cases = {
      {"same position as an inner point: both kept, the new one after",
       {{0, 0.1}, {100, 0.2}, {200, 0.3}, {300, 0.4}},
       {200, 0.9},
       {{0, 0.1}, {100, 0.2}, {200, 0.3}, {200, 0.9}}},
      {"between two points: the later ones go",
       {{0, 0.1}, {100, 0.2}, {200, 0.3}, {300, 0.4}},
       {150, 0.9},
       {{0, 0.1}, {100, 0.2}, {150, 0.9}}},
      {"same position as the last point: replaced",
       {{0, 0.1}, {100, 0.2}},
       {100, 0.9},
       {{0, 0.1}, {100, 0.9}}},
      {"beyond every point: appended", {{0, 0.1}, {100, 0.2}}, {300, 0.9}, {{0, 0.1}, {100, 0.2}, {300, 0.9}}},
      {"before every point: point 0 stays", {{-50, 0.1}, {100, 0.2}}, {10, 0.9}, {{-50, 0.1}, {10, 0.9}}},
      {"end marker replaces point 1", {{0, 0.1}, {kEnd, 0.2}}, {kEnd, 0.9}, {{0, 0.1}, {kEnd, 0.9}}},
      {"end marker after positioned points: nothing left before it out of order",
       {{0, 0.1}, {100, 0.2}, {200, 0.3}},
       {kEnd, 0.9},
       {{0, 0.1}, {kEnd, 0.9}}},
      {"a positioned point after the end marker", {{0, 0.1}, {kEnd, 0.2}}, {50, 0.9}, {{0, 0.1}, {50, 0.9}}},
      {"full record, a later point: the last one is replaced", FullRamp(), {1000, 0.9}, FullRampWithLast({1000, 0.9})},
      {"full record, an earlier point: the order holds", FullRamp(), {205, 0.9}, FullRampCutAfter(20, {205, 0.9})},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZParameterRamp r = MakeRamp(c.before);
    r.AddPoint(c.added.position, c.added.value);
    ExpectPoints(r, c.after);
    for (int32_t i = 1; i + 1 < r.PointCount; ++i) EXPECT_LE(r.Points[i].Position, r.Points[i + 1].Position);
  }
}

TEST(ZParameterRamp, ValueNowStaysOnItsSegment) {
  // Not begun, half way, past the end (capped), a zero-length segment.
  EXPECT_DOUBLE_EQ(MakeRamp({{10, 0.3}, {20, 0.5}}).ValueNow(), 0.3);
  EXPECT_DOUBLE_EQ(MakeRamp({{-50, 0.2}, {50, 0.6}}).ValueNow(), 0.4);
  EXPECT_DOUBLE_EQ(MakeRamp({{-150, 0.2}, {-50, 0.6}}).ValueNow(), 0.6);
  EXPECT_DOUBLE_EQ(MakeRamp({{-5, 0.2}, {-5, 0.7}}).ValueNow(), 0.7);
  EXPECT_EQ(MakeRamp({{10, 0.3}, {20, 0.5}}).NextCorner(), 10);
  EXPECT_EQ(MakeRamp({{-50, 0.2}, {50, 0.6}}).NextCorner(), 50);
}

// --- host values: ramp or at once

struct DecisionCase {
  const char* name;
  int32_t position;
  bool asleep;
  bool sampleAccurate;
  bool setupPending;
  bool useStepped;
  bool expectRamp;
};

TEST(ZParameterRamp, HostValueRampsOnlyWhileSampleAccurateAndRunning) {
  const std::vector<DecisionCase> cases = {
      {"positioned, running", 100, false, true, false, false, true},
      {"no position from the host", kEnd, false, true, false, false, true},
      {"asleep", 100, true, true, false, false, false},
      {"sample-accurate events off", 100, false, false, false, false, false},
      {"position 0", 0, false, true, false, false, false},
      {"negative position", -5, false, true, false, false, false},
      {"stepped parameter", 100, false, true, false, true, false},
      {"before the first block after a set-up", 100, false, true, true, false, false},
  };
  for (const DecisionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZRampPlugin plugin;
    plugin.asleep = c.asleep;
    plugin.sampleAccurate = c.sampleAccurate;
    plugin.setupPending = c.setupPending;
    ZRampProbe& p = c.useStepped ? plugin.stepped : plugin.a;
    ZRampPlugin::Start(p, 0.2);

    plugin.SetParameterFromHost(c.position, p.Index(), 0.7);

    EXPECT_DOUBLE_EQ(p.value, 0.7);
    const ZParameterRamp* r = plugin.RampOf(p);
    if (c.expectRamp) {
      ASSERT_NE(r, nullptr);
      ExpectPoints(*r, {{0, 0.2}, {c.position, 0.7}});
      EXPECT_DOUBLE_EQ(p.processing, 0.2);
      EXPECT_EQ(plugin.PendingRamps().EndOfBlock, c.position == kEnd);
    } else {
      EXPECT_EQ(r, nullptr);
      EXPECT_DOUBLE_EQ(p.processing, 0.7);
    }
  }
}

TEST(ZParameterRamp, SecondHostValueBeforeTheBlockReplacesTheTarget) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.2);
  plugin.SetParameterFromHost(kEnd, plugin.a.Index(), 0.5);
  plugin.SetParameterFromHost(kEnd, plugin.a.Index(), 0.6);
  ASSERT_NE(plugin.RampOf(plugin.a), nullptr);
  ExpectPoints(*plugin.RampOf(plugin.a), {{0, 0.2}, {kEnd, 0.6}});
  EXPECT_EQ(plugin.PendingRamps().Count(), 1);
}

TEST(ZParameterRamp, ValueAtTheProcessingValueMakesNoRecord) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.4);
  plugin.SetParameterEdited(100, plugin.a.Index(), 0.4 + 5e-9);
  EXPECT_EQ(plugin.RampOf(plugin.a), nullptr);
  plugin.SetParameterEdited(100, plugin.a.Index(), 0.4 + 2e-8);
  EXPECT_NE(plugin.RampOf(plugin.a), nullptr);
}

TEST(ZParameterRamp, HostPositionsScaleToTheProcessingRate) {
  ZRampPlugin plugin;
  plugin.SetEventPosition(4, 6);
  ZRampPlugin::Start(plugin.a, 0.2);
  plugin.SetParameterFromHost(100, plugin.a.Index(), 0.7);
  ASSERT_NE(plugin.RampOf(plugin.a), nullptr);
  EXPECT_EQ(plugin.RampOf(plugin.a)->Points[1].Position, 406);
  // The end marker is not a position and is not scaled.
  plugin.SetParameterFromHost(kEnd, plugin.a.Index(), 0.8);
  EXPECT_EQ(plugin.RampOf(plugin.a)->Points[1].Position, kEnd);
}

TEST(ZParameterRamp, ImmediateValueDropsThePendingRampOfItsRow) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.2);
  ZRampPlugin::Start(plugin.b, 0.2);
  plugin.SetParameterEdited(300, plugin.a.Index(), 0.9);
  plugin.SetParameterEdited(300, plugin.b.Index(), 0.9);
  plugin.SetParameterEdited(0, plugin.a.Index(), 0.5);

  EXPECT_EQ(plugin.RampOf(plugin.a), nullptr);
  EXPECT_NE(plugin.RampOf(plugin.b), nullptr);
  // The block that follows leaves a where the immediate value put it.
  int32_t maxSub = 1024;
  plugin.InterpolationPrepare(512, maxSub, 256);
  plugin.InterpolationProcess(512, 1024);
  plugin.InterpolationFinish();
  EXPECT_DOUBLE_EQ(plugin.a.processing, 0.5);
  EXPECT_DOUBLE_EQ(plugin.b.processing, 0.9);
}

TEST(ZParameterRamp, RowsOutsideTheTableAreIgnored) {
  ZRampPlugin plugin;
  plugin.SetParameterFromHost(100, -1, 0.5);
  plugin.SetParameterFromHost(100, plugin.TableSize(), 0.5);
  plugin.SetParameterEdited(100, plugin.TableSize() + 3, 0.5);
  plugin.SetParameterFromMIDI(-2, 0.5);
  EXPECT_EQ(plugin.PendingRamps().Count(), 0);
}

// The plug-in object answers the decision from its sleep flag, its set-up
// flag and its "SampleAccurateEvents" setting.
class ZRampedObject : public ZAudioPlugin {
 public:
  ZRampedObject() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Ramped"), ZString()}) {}
  ZRampProbe gain{this, "Gain"};
};

TEST(ZParameterRamp, PluginObjectRampsOnlyAwakeSampleAccurateAndAfterItsFirstBlock) {
  ZRampedObject plugin;
  plugin.HostSampleRate = 48000.0;
  plugin.Initialize();
  plugin.Setup();
  const int32_t row = plugin.gain.Index();
  ASSERT_GE(row, 0);
  plugin.Asleep = false;
  ZRampPlugin::Start(plugin.gain, 0.1);

  // Set up, no block yet: at once.
  plugin.SetParameterFromHost(100, row, 0.3);
  EXPECT_DOUBLE_EQ(plugin.gain.processing, 0.3);
  plugin.SetUpDone = false;  // what the block loop does at its first block
  plugin.SetParameterFromHost(100, row, 0.5);
  EXPECT_DOUBLE_EQ(plugin.gain.processing, 0.3);
  EXPECT_NE(plugin.PendingRamps().Find(row), nullptr);

  plugin.DiscardPendingRamps();
  plugin.Asleep = true;
  plugin.SetParameterFromHost(100, row, 0.6);
  EXPECT_DOUBLE_EQ(plugin.gain.processing, 0.6);
  plugin.Asleep = false;
  plugin.Settings.SampleAccurateEvents = 0;
  plugin.SetParameterFromHost(100, row, 0.7);
  EXPECT_DOUBLE_EQ(plugin.gain.processing, 0.7);
  EXPECT_EQ(plugin.PendingRamps().Count(), 0);
}

// --- MIDI-learned values

struct MIDICase {
  const char* name;
  int64_t lastBlockOffset;  // last block tick minus now
  bool expectRamp;
};

TEST(ZParameterRamp, MIDIValueRampsOverTheEditLengthWhileBlocksRun) {
  const std::vector<MIDICase> cases = {
      {"1024 ms after the last block", -1024, true},
      {"1025 ms after the last block", -1025, false},
      {"clock behind the last block by 1024 ms", 1024, true},
      {"clock behind the last block by 1025 ms", 1025, false},
  };
  for (const MIDICase& c : cases) {
    SCOPED_TRACE(c.name);
    ZRampPlugin plugin;
    // Under oversampling the edit length, already counted at the processing
    // rate, still lasts 20 ms.
    plugin.SetEventPosition(2, 3);
    plugin.SetLastBlockTick(static_cast<uint32_t>(static_cast<int64_t>(plugin.tick) + c.lastBlockOffset));
    ZRampPlugin::Start(plugin.a, 0.1);
    ZRampPlugin::Start(plugin.b, 0.1);
    // A ramp of a that a value at once must drop.
    plugin.SetParameterEdited(kEnd, plugin.a.Index(), 0.3);

    plugin.SetParameterFromMIDI(plugin.a.Index(), 0.8);
    plugin.SetParameterFromMIDI(plugin.b.Index(), 0.6);

    if (c.expectRamp) {
      ASSERT_NE(plugin.RampOf(plugin.b), nullptr);
      ExpectPoints(*plugin.RampOf(plugin.b), {{0, 0.1}, {960, 0.6}});
      ExpectPoints(*plugin.RampOf(plugin.a), {{0, 0.1}, {960, 0.8}});
      EXPECT_DOUBLE_EQ(plugin.b.processing, 0.1);
    } else {
      EXPECT_EQ(plugin.RampOf(plugin.a), nullptr);
      EXPECT_EQ(plugin.RampOf(plugin.b), nullptr);
      EXPECT_DOUBLE_EQ(plugin.a.processing, 0.8);
      EXPECT_DOUBLE_EQ(plugin.b.processing, 0.6);
    }
  }
}

// --- the pool

TEST(ZParameterRamp, RecordsComeFromAPoolFilledAtRegistration) {
  ZRampPlugin plugin;
  const int32_t rows = plugin.TableSize();
  ASSERT_EQ(rows, 5);
  EXPECT_EQ(plugin.PendingRamps().Capacity(), rows);
  EXPECT_EQ(plugin.PendingRamps().PoolCount(), rows);

  // Many blocks of ramps on every row never need a record more.
  for (int32_t block = 0; block < 20; ++block) {
    for (ZRampProbe* p : {&plugin.a, &plugin.b, &plugin.c, &plugin.fine})
      plugin.SetParameterEdited(50 + block, p->Index(), (block % 2) != 0 ? 0.9 : 0.1);
    int32_t maxSub = 1024;
    int32_t left = 512;
    int32_t next = plugin.InterpolationPrepare(512, maxSub, 64);
    while (left > 0) {
      const int32_t length = std::max(1, std::min(next, left));
      next = plugin.InterpolationProcess(length, maxSub);
      left -= length;
    }
    plugin.InterpolationFinish();
  }
  EXPECT_EQ(plugin.PendingRamps().Capacity(), rows);
  EXPECT_EQ(plugin.PendingRamps().Count(), 0);
  EXPECT_EQ(plugin.PendingRamps().PoolCount(), rows);
  // RemoveParameterRamp and DiscardPendingRamps return records to the pool.
  plugin.SetParameterEdited(100, plugin.a.Index(), 0.5);
  plugin.SetParameterEdited(100, plugin.b.Index(), 0.5);
  plugin.RemoveParameterRamp(plugin.a.Index());
  EXPECT_EQ(plugin.PendingRamps().Count(), 1);
  plugin.DiscardPendingRamps();
  EXPECT_EQ(plugin.PendingRamps().Count(), 0);
  EXPECT_EQ(plugin.PendingRamps().PoolCount(), rows);
}

// Find answers from the row index for reserved rows and by the walk beyond
// them; a row that was pending before the index grew over it is found.
TEST(ZParameterRamp, FindServesIndexedAndUnindexedRowsAlike) {
  ZParameterRampList list;
  list.Reserve(2);
  ZParameterRamp* beyond = list.Acquire(5, false, 0.0, 10, 1.0);
  ZParameterRamp* inside = list.Acquire(1, false, 0.0, 10, 1.0);
  EXPECT_EQ(list.Find(1), inside);
  EXPECT_EQ(list.Find(5), beyond);
  EXPECT_EQ(list.Find(0), nullptr);
  EXPECT_EQ(list.Find(7), nullptr);
  list.Reserve(8);
  EXPECT_EQ(list.Find(5), beyond);
  list.Release(inside);
  EXPECT_EQ(list.Find(1), nullptr);
  ZParameterRamp* again = list.Acquire(1, true, 0.5, 20, 0.0);
  EXPECT_EQ(list.Find(1), again);
  list.ReleaseAll();
  for (int32_t row = 0; row < 8; ++row) EXPECT_EQ(list.Find(row), nullptr) << row;
}

// --- the MIDI queue

TEST(ZMIDIQueue, EventsGoInAtTheirProcessingPosition) {
  ZRampPlugin plugin;
  plugin.SetEventPosition(2, 5);
  const uint8_t on[4] = {0x90, 60, 100, 0};
  const uint8_t bend[4] = {0xE3, 0x01, 0x40, 0x07};
  plugin.ScheduleMIDIEvent(10, on);
  plugin.ScheduleMIDIEvent(0, bend);

  // In the order they fall due: the dispatch serves the queue from the front.
  const ZMIDIQueueView queue = plugin.MIDIQueue();
  ASSERT_EQ(queue.count, 2);
  EXPECT_EQ(queue.events[0].SampleOffset, 5);
  EXPECT_EQ(queue.events[0].ToWord(), 0x07'40'01'E3'00000005ull);
  EXPECT_EQ(queue.events[1].SampleOffset, 25);
  // The echo gets the host offset, not the processing position.
  ASSERT_EQ(plugin.echoed.size(), 2u);
  EXPECT_EQ(plugin.echoed[0].SampleOffset, 10);
  EXPECT_EQ(plugin.echoed[0].Message[1], 60);
}

TEST(ZMIDIQueue, MIDIThruEchoesEveryEventToTheHostAsItIsQueued) {
  ZRampedObject plugin;
  ZRecordingHost host;
  host.LinkPlugin(&plugin);
  const uint8_t on[4] = {0x91, 64, 90, 0};
  plugin.ScheduleMIDIEvent(12, on);
  EXPECT_TRUE(host.midi.empty());  // "MIDIThru" is off by default

  plugin.Settings.MIDIThru = 1;
  plugin.ScheduleMIDIEvent(30, on);
  ASSERT_EQ(host.midi.size(), 1u);
  EXPECT_EQ(host.midi[0].offset, 30);
  EXPECT_EQ(host.midi[0].message[0], 0x91);
  EXPECT_EQ(host.midi[0].message[2], 90);
  EXPECT_EQ(plugin.MIDIQueue().count, 2);
  host.LinkPlugin(nullptr);
  plugin.SetHostInterface(nullptr);
}

TEST(ZMIDIQueue, FullQueueRefusesTheNewEventAndKeepsTheQueuedOnes) {
  ZRampPlugin plugin;
  for (int32_t i = 0; i < ZMIDIEventQueue::kCapacity; ++i) {
    const uint8_t message[4] = {static_cast<uint8_t>((i % 2) != 0 ? 0x80 : 0x90), static_cast<uint8_t>(i % 128),
                                64, 0};
    plugin.ScheduleMIDIEvent(i, message);
  }
  const uint8_t late[4] = {0x90, 1, 2, 3};
  plugin.ScheduleMIDIEvent(7, late);

  ZMIDIQueueView queue = plugin.MIDIQueue();
  ASSERT_EQ(queue.count, 1025);
  EXPECT_EQ(queue.events[0].SampleOffset, 0);
  EXPECT_EQ(queue.events[1023].Message[0], 0x80);  // a note-off near the end survives
  EXPECT_EQ(queue.events[1024].SampleOffset, 1024);

  plugin.DropMIDIEvents(1000);
  queue = plugin.MIDIQueue();
  ASSERT_EQ(queue.count, 25);
  EXPECT_EQ(queue.events[0].SampleOffset, 1000);
  plugin.ScheduleMIDIEvent(7, late);
  EXPECT_EQ(plugin.MIDIQueue().count, 26);
  plugin.ClearMIDIQueue();
  EXPECT_EQ(plugin.MIDIQueue().count, 0);
}

// --- host values that meet a busy lock

// Holds one of the plug-in's locks on a thread of its own until released.
class ZLockHolder {
 public:
  explicit ZLockHolder(ZLock& lock) {
    std::future<void> released = release_.get_future();
    thread_ = std::thread([&lock, this, released = std::move(released)]() mutable {
      lock.Lock(true, 1, false);
      held_.set_value();
      released.wait();
      lock.Unlock(1);
    });
    held_.get_future().wait();
  }
  ~ZLockHolder() {
    release_.set_value();
    thread_.join();
  }
  ZLockHolder(const ZLockHolder&) = delete;
  ZLockHolder& operator=(const ZLockHolder&) = delete;

 private:
  std::promise<void> held_;
  std::promise<void> release_;
  std::thread thread_;
};

// Runs one block of 512 as the block loop does, in sub-blocks of up to 128.
void RunBlock(ZAudioPluginBase& plugin) {
  int32_t maxSub = 128;
  int32_t left = 512;
  int32_t next = plugin.InterpolationPrepare(512, maxSub, 64);
  while (left > 0) {
    const int32_t length = std::max(1, std::min(next, left));
    next = plugin.InterpolationProcess(length, maxSub);
    left -= length;
  }
  plugin.InterpolationFinish();
}

TEST(ZParameterRampBusyLock, ValueMeetingABusyProcessingLockIsSetAndRampsInTheNextBlock) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.2);
  ZRampPlugin::Start(plugin.stepped, 0.0);
  {
    ZLockHolder audio(plugin.ProcessingLock());
    plugin.SetParameterFromHost(kEnd, plugin.a.Index(), 0.8);
    plugin.SetParameterFromHost(kEnd, plugin.stepped.Index(), 1.0);
    EXPECT_DOUBLE_EQ(plugin.a.value, 0.8);
    EXPECT_DOUBLE_EQ(plugin.a.processing, 0.2);
    EXPECT_DOUBLE_EQ(plugin.stepped.processing, 0.0);
    EXPECT_EQ(plugin.PendingRamps().Count(), 0);
  }
  RunBlock(plugin);
  EXPECT_DOUBLE_EQ(plugin.a.processing, 0.8);
  EXPECT_DOUBLE_EQ(plugin.stepped.processing, 1.0);
  // a ramped across the block in four steps (the block start, where the
  // ramp stands at the processing value, sets nothing); the stepped one
  // jumped.
  ASSERT_EQ(plugin.a.history.size(), 4u);
  EXPECT_DOUBLE_EQ(plugin.a.history[0], 0.35);
  EXPECT_EQ(plugin.stepped.history.size(), 1u);
}

TEST(ZParameterRampBusyLock, ValueMeetingABusyParameterLockWaitsForTheNextBlock) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.2);
  ZRampPlugin::Start(plugin.b, 0.2);
  {
    ZLockHolder table(plugin.ParameterLock());
    plugin.SetParameterFromHost(kEnd, plugin.a.Index(), 0.5);
    plugin.SetParameterFromHost(kEnd, plugin.a.Index(), 0.6);  // the newest wins
    plugin.SetParameterFromHost(kEnd, plugin.b.Index(), 0.4);
    // The table may be changing under the lock: nothing is touched yet,
    // not even by a block that starts while the lock is still held.
    EXPECT_DOUBLE_EQ(plugin.a.value, 0.2);
    EXPECT_DOUBLE_EQ(plugin.b.value, 0.2);
    RunBlock(plugin);
    EXPECT_DOUBLE_EQ(plugin.a.value, 0.2);
    EXPECT_TRUE(plugin.a.history.empty());
  }
  RunBlock(plugin);
  EXPECT_DOUBLE_EQ(plugin.a.value, 0.6);
  EXPECT_DOUBLE_EQ(plugin.a.processing, 0.6);
  EXPECT_DOUBLE_EQ(plugin.b.value, 0.4);
  EXPECT_DOUBLE_EQ(plugin.b.processing, 0.4);
  // Served once: a second block changes nothing.
  plugin.a.history.clear();
  RunBlock(plugin);
  EXPECT_TRUE(plugin.a.history.empty());
}

// A value that met the table's lock busy reads back as the host gave it
// at every step: while the lock is still held (the published copy and the
// mailbox), once it is free but before the block and the tick that set the
// row (the live row still holds the older value then), and after them.
TEST(ZParameterRampBusyLock, ValueMeetingABusyParameterLockReadsBackBeforeItsBlock) {
  enum Step { kLockHeld, kLockFree, kAfterBlock };
  const struct {
    const char* name;
    Step step;
  } steps[] = {{"lock held", kLockHeld}, {"lock free, no block yet", kLockFree}, {"after the block", kAfterBlock}};
  for (const bool onAudioThread : {false, true}) {
    for (const auto& s : steps) {
      SCOPED_TRACE(std::string(s.name) + (onAudioThread ? ", on the audio thread" : ", off it"));
      ZRampPlugin plugin;
      if (onAudioThread) plugin.MarkAudioThread();
      ZRampPlugin::Start(plugin.a, 0.2);
      ZRampPlugin::Start(plugin.b, 0.2);
      const int32_t a = plugin.a.Index();
      const int32_t b = plugin.b.Index();
      // The untouched row's live value, published by a query.
      EXPECT_DOUBLE_EQ(plugin.QueryNormalized(b), 0.2);
      const ZString textBefore = plugin.QueryValueText(b);
      {
        std::optional<ZLockHolder> table(std::in_place, plugin.ParameterLock());
        plugin.SetParameterFromHost(kEnd, a, 0.7);
        EXPECT_DOUBLE_EQ(plugin.a.value, 0.2) << "not set while the table's lock is busy";
        if (s.step != kLockHeld) table.reset();
        if (s.step == kAfterBlock) {
          RunBlock(plugin);
          plugin.SetStalledHostValues();
          EXPECT_DOUBLE_EQ(plugin.a.value, 0.7);
        }
        EXPECT_DOUBLE_EQ(plugin.QueryNormalized(a), 0.7);
        EXPECT_EQ(plugin.QueryValueText(a), plugin.a.GetNormalizedText(0.7));
        // A second query reads the same: the first one published nothing
        // older over the host's value.
        EXPECT_DOUBLE_EQ(plugin.QueryNormalized(a), 0.7);
        EXPECT_DOUBLE_EQ(plugin.QueryNormalized(b), 0.2);
        EXPECT_EQ(plugin.QueryValueText(b), textBefore);
      }
      RunBlock(plugin);
      EXPECT_DOUBLE_EQ(plugin.a.processing, 0.7) << "heard in the block";
      plugin.SetStalledHostValues();
      EXPECT_DOUBLE_EQ(plugin.a.value, 0.7);
      EXPECT_DOUBLE_EQ(plugin.QueryNormalized(a), 0.7);
    }
  }
}

// A plug-in of many rows, more than a thousand.
class ZWideRampPlugin : public ZAudioPluginBase {
 public:
  explicit ZWideRampPlugin(int32_t rows) : ZAudioPluginBase(ZPluginCreationRecord{nullptr, ZString("Wide"), ZString()}) {
    probes.reserve(static_cast<size_t>(rows));
    for (int32_t i = 0; i < rows; ++i)
      probes.push_back(std::make_unique<ZRampProbe>(this, ("Row " + std::to_string(i)).c_str()));
    Initialize();
    SetLastBlockTick(CurrentTick());
  }
  std::vector<std::unique_ptr<ZRampProbe>> probes;
};

// Every row of a table of 1500 rows meets the table busy at once, each with
// a value whose every mantissa bit counts (the lowest set): each reads back
// bit for bit while it waits, the rows stay as they were until a block, and
// that block sets every row, value and processing value, bit for bit.
TEST(ZParameterRampBusyLock, EveryRowOfAWideTableThatMeetsItBusyKeepsItsValueBitForBit) {
  constexpr int32_t kRows = 1500;
  ZWideRampPlugin plugin(kRows);
  ASSERT_EQ(plugin.TableSize(), kRows);
  const auto exact = [](int32_t row) {
    return std::bit_cast<double>(std::bit_cast<uint64_t>((row + 0.5) / (kRows + 1.0)) | uint64_t{1});
  };
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  int32_t wrong = 0;
  {
    ZLockHolder table(plugin.ParameterLock());
    for (int32_t row = 0; row < kRows; ++row) plugin.SetParameterFromHost(kEnd, row, exact(row));
    for (int32_t row = 0; row < kRows; ++row) wrong += bits(plugin.QueryNormalized(row)) != bits(exact(row));
  }
  EXPECT_EQ(wrong, 0) << "read back while the table is held";
  wrong = 0;
  for (int32_t row = 0; row < kRows; ++row) {
    wrong += bits(plugin.QueryNormalized(row)) != bits(exact(row));
    wrong += plugin.probes[static_cast<size_t>(row)]->value != 0.0;
  }
  EXPECT_EQ(wrong, 0) << "read back before the block, the rows as they were";
  RunBlock(plugin);
  wrong = 0;
  for (int32_t row = 0; row < kRows; ++row) {
    const ZRampProbe& p = *plugin.probes[static_cast<size_t>(row)];
    wrong += bits(p.value) != bits(exact(row));
    wrong += bits(p.processing) != bits(exact(row));
    wrong += bits(plugin.QueryNormalized(row)) != bits(exact(row));
  }
  EXPECT_EQ(wrong, 0) << "after the block";
}

// A probe that tells whether its value moved, as the parameter kinds do.
class ZMovingProbe : public ZRampProbe {
 public:
  using ZRampProbe::ZRampProbe;
  bool SetNormalized(double n) override {
    const bool moved = value != n;
    value = n;
    return moved;
  }
};

class ZMovingProbePlugin : public ZAudioPluginBase {
 public:
  ZMovingProbePlugin() : ZAudioPluginBase(ZPluginCreationRecord{nullptr, ZString("Moving"), ZString()}) {
    Initialize();
    SetLastBlockTick(CurrentTick());
  }
  ZMovingProbe a{this, "A"};
};

// A host value that gets the locks while an older one waits (the audio
// thread left it: the settings lock was another thread's) is the newer
// one: the block that serves the mailbox later does not bring the older
// value back, also when the newer one is the row's own value (nothing
// moves, so nothing else follows it).
TEST(ZParameterRampBusyLock, AHostValueThatGetsTheLocksIsNewerThanOneStillWaiting) {
  for (const double newer : {0.9, 0.2}) {
    SCOPED_TRACE(newer);
    ZMovingProbePlugin plugin;
    plugin.MarkAudioThread();
    plugin.a.value = plugin.a.processing = 0.2;
    const int32_t row = plugin.a.Index();
    {
      ZLockHolder table(plugin.ParameterLock());
      plugin.SetParameterFromHost(kEnd, row, 0.5);
    }
    {
      ZLockHolder settings(plugin.SettingsLock());
      plugin.SetParameterFromHost(kEnd, row, newer);
      EXPECT_DOUBLE_EQ(plugin.a.value, newer);
      EXPECT_DOUBLE_EQ(plugin.QueryNormalized(row), newer);
    }
    RunBlock(plugin);
    RunBlock(plugin);
    EXPECT_DOUBLE_EQ(plugin.a.value, newer);
    EXPECT_DOUBLE_EQ(plugin.a.processing, newer);
    EXPECT_DOUBLE_EQ(plugin.QueryNormalized(row), newer);
  }
}

TEST(ZParameterRampBusyLock, AHostValueThatGetsTheLocksServesTheWaitingOnesFirst) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.2);
  {
    ZLockHolder table(plugin.ParameterLock());
    plugin.SetParameterFromHost(kEnd, plugin.a.Index(), 0.5);
  }
  plugin.SetParameterFromHost(kEnd, plugin.a.Index(), 0.9);
  EXPECT_DOUBLE_EQ(plugin.a.value, 0.9);
  ASSERT_NE(plugin.RampOf(plugin.a), nullptr);
  ExpectPoints(*plugin.RampOf(plugin.a), {{0, 0.2}, {kEnd, 0.9}});
}

// A block's values through one batch, on the audio thread: with the locks
// free they are set and ramp as single values do, with any lock busy each
// takes the single value's way and none is lost.
TEST(ZParameterRampBusyLock, ABatchOfHostValuesKeepsEveryValueWhicheverLockIsBusy) {
  enum Busy { kNone, kParameter, kProcessing, kSettings };
  const struct {
    const char* name;
    Busy busy;
  } cases[] = {{"no lock busy", kNone},
               {"parameter lock busy", kParameter},
               {"processing lock busy", kProcessing},
               {"settings lock busy", kSettings}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZRampPlugin plugin;
    plugin.MarkAudioThread();
    ZRampPlugin::Start(plugin.a, 0.2);
    ZRampPlugin::Start(plugin.b, 0.2);
    ZRampPlugin::Start(plugin.stepped, 0.0);
    {
      ZLock* busy = c.busy == kParameter    ? &plugin.ParameterLock()
                    : c.busy == kProcessing ? &plugin.ProcessingLock()
                    : c.busy == kSettings   ? &plugin.SettingsLock()
                                            : nullptr;
      std::optional<ZLockHolder> holder;
      if (busy != nullptr) holder.emplace(*busy);
      ZAudioPluginBase::HostValueBatch batch(plugin);
      batch.Set(kEnd, plugin.a.Index(), 0.8);
      batch.Set(kEnd, plugin.b.Index(), 0.4);
      batch.Set(kEnd, plugin.stepped.Index(), 1.0);
      batch.Set(kEnd, -1, 0.5);
      batch.Set(kEnd, plugin.TableSize(), 0.5);
      if (c.busy == kNone) {
        ASSERT_NE(plugin.RampOf(plugin.a), nullptr);
        ExpectPoints(*plugin.RampOf(plugin.a), {{0, 0.2}, {kEnd, 0.8}});
        EXPECT_DOUBLE_EQ(plugin.stepped.processing, 1.0);
      }
      // Released before the lock holder lets go.
      batch.Release();
    }
    RunBlock(plugin);
    // The block plays every value; the tick sets the rows that waited.
    plugin.SetStalledHostValues();
    EXPECT_DOUBLE_EQ(plugin.a.value, 0.8);
    EXPECT_DOUBLE_EQ(plugin.a.processing, 0.8);
    EXPECT_DOUBLE_EQ(plugin.b.value, 0.4);
    EXPECT_DOUBLE_EQ(plugin.b.processing, 0.4);
    EXPECT_DOUBLE_EQ(plugin.stepped.processing, 1.0);
    EXPECT_EQ(plugin.PendingRamps().Count(), 0);
    // The host's queries read back what it set.
    EXPECT_DOUBLE_EQ(plugin.QueryNormalized(plugin.a.Index()), 0.8);
  }
}

// A parameter whose value and processing value may be read on one thread
// while another writes them.
class ZSharedProbe : public ZTestParameter {
 public:
  ZSharedProbe(ZParameterHost* owner, const char* name) : ZTestParameter(owner, name) {}
  double GetNormalized() const override { return shared.load(); }
  bool SetNormalized(double n) override {
    shared.store(n);
    return true;
  }
  double GetProcessingNormalized() const override { return sharedProcessing.load(); }
  void SetProcessingNormalized(double n) override { sharedProcessing.store(n); }
  void CommitValue() override { sharedProcessing.store(shared.load()); }

  std::atomic<double> shared{0.0};
  std::atomic<double> sharedProcessing{0.0};
};

class ZSharedPlugin : public ZAudioPluginBase {
 public:
  ZSharedPlugin() : ZAudioPluginBase(ZPluginCreationRecord{nullptr, ZString("Shared"), ZString()}) { Initialize(); }
  ZSharedProbe gain{this, "Gain"};
};

// An audio thread runs blocks as the audio road does (it only tries the
// processing lock), a reader thread keeps taking the parameter lock, and
// the host sends a stream of values: the last one is where both values end.
TEST(ZParameterRampBusyLock, NoHostValueIsLostBesideAnAudioThreadAndATableReader) {
  ZSharedPlugin plugin;
  const int32_t row = plugin.gain.Index();
  std::atomic<bool> stop{false};
  std::atomic<int32_t> blocks{0};
  std::thread audio([&] {
    while (!stop.load()) {
      if (!plugin.ProcessingLock().Lock(false, 1, false)) continue;
      {
        ZLockRefGuard settings(plugin.SettingsLock());
        int32_t maxSub = 64;
        int32_t left = 256;
        int32_t next = plugin.InterpolationPrepare(256, maxSub, 32);
        while (left > 0) {
          const int32_t length = std::max(1, std::min(next, left));
          next = plugin.InterpolationProcess(length, maxSub);
          left -= length;
        }
        plugin.InterpolationFinish();
      }
      plugin.ProcessingLock().Unlock(1);
      blocks.fetch_add(1);
    }
  });
  std::thread reader([&] {
    while (!stop.load()) {
      ZLockRefGuard table(plugin.ParameterLock());
      (void)plugin.TableSize();
    }
  });
  for (int32_t i = 0; i < 20000; ++i) plugin.SetParameterFromHost(kEnd, row, (i % 100) / 100.0);
  const double last = (19999 % 100) / 100.0;
  // Let the audio thread run a few more blocks before everything stops.
  const int32_t seen = blocks.load();
  while (blocks.load() < seen + 3) std::this_thread::yield();
  stop.store(true);
  audio.join();
  reader.join();

  for (int32_t i = 0; i < 2; ++i) {
    int32_t maxSub = 256;
    plugin.InterpolationPrepare(256, maxSub, 32);
    plugin.InterpolationProcess(256, 256);
    plugin.InterpolationFinish();
  }
  EXPECT_DOUBLE_EQ(plugin.gain.shared.load(), last);
  EXPECT_DOUBLE_EQ(plugin.gain.sharedProcessing.load(), last);
  EXPECT_EQ(plugin.PendingRamps().Count(), 0);
}

// A plug-in that shows a child's parameters as rows of its own table.
class ZParentRampPlugin : public ZRampPlugin {
 public:
  explicit ZParentRampPlugin(ZRampPlugin& child) : child_(child) {
    ClearParameters();
    ReindexParameters(true);
  }
  void CollectParameters() override {
    ZAudioPluginBase::CollectParameters();
    for (int32_t i = 0; i < child_.TableSize(); ++i) RegisterChildParameter(child_.Row(i), ZString("Child"));
  }

 private:
  ZRampPlugin& child_;
};

TEST(ZParameterRamp, ChildRowsRampInTheChildThatOwnsThem) {
  ZRampPlugin child;
  ZParentRampPlugin parent(child);
  const int32_t row = parent.FindRowOfParameter(&child.b);
  ASSERT_GE(row, child.TableSize());
  ZRampPlugin::Start(child.b, 0.2);

  parent.SetParameterFromHost(kEnd, row, 0.7);
  EXPECT_DOUBLE_EQ(child.b.value, 0.7);
  EXPECT_EQ(parent.PendingRamps().Count(), 0);
  ASSERT_NE(child.RampOf(child.b), nullptr);
  ExpectPoints(*child.RampOf(child.b), {{0, 0.2}, {kEnd, 0.7}});

  // Met with a busy processing lock, the change waits for the child's block.
  child.DiscardPendingRamps();
  {
    ZLockHolder audio(parent.ProcessingLock());
    parent.SetParameterFromHost(kEnd, row, 0.9);
  }
  EXPECT_DOUBLE_EQ(child.b.value, 0.9);
  RunBlock(child);
  EXPECT_DOUBLE_EQ(child.b.processing, 0.9);
}

// An embedded child answers no host and keeps no published copy of its
// rows: its parent's copy answers for them while another thread holds the
// parent's table, with the names and with a value the child's row was
// edited to (the parent's row hears the edit too).
TEST(ZParameterRamp, AParentsPublishedCopyAnswersForItsEmbeddedChildsRows) {
  ZRampPlugin child;
  child.ClearParameters();
  child.SetRootFlags(static_cast<uint8_t>(child.RootFlags() | ZPresetable::kRootEmbedded));
  child.ReindexParameters(true);
  ZParentRampPlugin parent(child);
  struct Case {
    ZRampProbe* parameter;
    double edited;
  };
  const Case cases[] = {{&child.a, 0.25}, {&child.b, 0.75}, {&child.fine, 0.0}};
  for (const Case& c : cases) {
    const int32_t row = parent.FindRowOfParameter(c.parameter);
    ASSERT_GE(row, child.TableSize());
    const ZString name = parent.QueryName(row);
    const ZString text = c.parameter->GetNormalizedText(c.edited);
    c.parameter->SetNormalized(c.edited);
    c.parameter->NotifyChanged();
    ZLockHolder table(parent.ParameterLock());
    EXPECT_DOUBLE_EQ(parent.QueryNormalized(row), c.edited) << row;
    EXPECT_EQ(parent.QueryName(row), name) << row;
    EXPECT_EQ(parent.QueryValueText(row), text) << row;
  }
}

// A child's row that met the child's table busy waits in the child's
// mailbox: the parent's query reads back the host's value, not the child
// row's older one, until and after the child's block sets it.
TEST(ZParameterRamp, AChildRowWaitingForTheChildsBlockReadsBackAsTheHostGaveIt) {
  ZRampPlugin child;
  ZParentRampPlugin parent(child);
  const int32_t row = parent.FindRowOfParameter(&child.b);
  ASSERT_GE(row, child.TableSize());
  ZRampPlugin::Start(child.b, 0.2);
  EXPECT_DOUBLE_EQ(parent.QueryNormalized(row), 0.2);
  {
    ZLockHolder table(child.ParameterLock());
    parent.SetParameterFromHost(kEnd, row, 0.6);
  }
  EXPECT_DOUBLE_EQ(child.b.value, 0.2) << "waits for the child's block";
  EXPECT_DOUBLE_EQ(parent.QueryNormalized(row), 0.6);
  EXPECT_DOUBLE_EQ(parent.QueryNormalized(row), 0.6);
  RunBlock(child);
  EXPECT_DOUBLE_EQ(child.b.value, 0.6);
  EXPECT_DOUBLE_EQ(parent.QueryNormalized(row), 0.6);
}

// The mailbox of host values holds a word per row of the table it was
// sized for, however large: a value still to be set waits as posted, a
// mark that the processing value is to follow never hides one, a row
// outside the table and a value that is no number are refused, and a
// table that grew gets a larger set, into which what waits in the old one
// moves.
TEST(ZParameterRamp, PendingHostValuesHoldAWordPerRowAndKeepTheirValuesWhenTheTableGrows) {
  ZPendingHostValues pending;
  EXPECT_FALSE(pending.Post(0, 0.5, true));  // no words yet
  EXPECT_EQ(pending.Capacity(), 0);
  pending.Allocate(2);
  EXPECT_EQ(pending.Capacity(), 2);
  EXPECT_TRUE(pending.Post(1, 0.25, true));
  EXPECT_TRUE(pending.Post(0, 0.75, false));
  EXPECT_TRUE(pending.Post(1, 0.5, false));  // the value waits on: its set brings the processing value
  EXPECT_FALSE(pending.Post(2, 0.125, true));  // outside the table
  EXPECT_FALSE(pending.Post(-1, 0.125, true));
  EXPECT_FALSE(pending.Post(0, std::nan(""), true));
  double waiting = 0.0;
  EXPECT_FALSE(pending.ValueWaiting(0, waiting)) << "a mark to follow is no value";
  ASSERT_TRUE(pending.ValueWaiting(1, waiting));
  EXPECT_EQ(waiting, 0.25);
  pending.Allocate(1);
  EXPECT_EQ(pending.Capacity(), 2);  // never smaller
  pending.Allocate(3);
  EXPECT_EQ(pending.Capacity(), 3);
  EXPECT_TRUE(pending.Post(2, 0.125, true));
  std::vector<std::tuple<int32_t, double, bool>> served;
  pending.Serve([&](int32_t row, double value, bool toSet) {
    served.emplace_back(row, value, toSet);
    // As the plug-in does once the row holds the value.
    if (toSet) pending.Settle(row, value);
  });
  const std::vector<std::tuple<int32_t, double, bool>> expected = {{0, 0.0, false}, {1, 0.25, true},
                                                                   {2, 0.125, true}};
  EXPECT_EQ(served, expected);
  EXPECT_FALSE(pending.AnyWaiting());
  pending.Allocate(5000);
  EXPECT_EQ(pending.Capacity(), 5000);
}

// Every row of a table far larger than a thousand waits at once, with a
// value whose every mantissa bit counts (the lowest one set): each reads
// back bit for bit while it waits, a newer value replaces it, and a serve
// hands every row its newest value exactly, once. A value the serve does
// not settle waits on for the next one; one settled after a newer came
// stays for the newer.
TEST(ZParameterRamp, PendingHostValuesCarryEveryValueExactlyWithEveryRowWaiting) {
  constexpr int32_t kRows = 3000;
  const auto exact = [](int32_t row, int32_t round) {
    return std::bit_cast<double>(std::bit_cast<uint64_t>((row + 0.5) / (kRows + round)) | uint64_t{1});
  };
  ZPendingHostValues pending;
  pending.Allocate(kRows);
  for (const int32_t round : {1, 2}) {
    for (int32_t row = 0; row < kRows; ++row) ASSERT_TRUE(pending.Post(row, exact(row, round), true)) << row;
    for (int32_t row = 0; row < kRows; ++row) {
      double waiting = 0.0;
      ASSERT_TRUE(pending.ValueWaiting(row, waiting)) << row;
      ASSERT_EQ(std::bit_cast<uint64_t>(waiting), std::bit_cast<uint64_t>(exact(row, round))) << row;
    }
  }
  std::vector<int32_t> times(kRows, 0);
  int32_t wrong = 0;
  pending.Serve([&](int32_t row, double value, bool toSet) {
    ++times[static_cast<size_t>(row)];
    if (!toSet || std::bit_cast<uint64_t>(value) != std::bit_cast<uint64_t>(exact(row, 2))) ++wrong;
    // Every row but the first two is set: the first is left waiting, the
    // second gets a newer value before it is settled.
    if (row == 1) pending.Post(row, 0.75, true);
    if (row != 0) pending.Settle(row, value);
  });
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(std::count(times.begin(), times.end(), 1), kRows);
  std::vector<std::pair<int32_t, double>> left;
  pending.Serve([&](int32_t row, double value, bool) {
    left.emplace_back(row, value);
    pending.Settle(row, value);
  });
  const std::vector<std::pair<int32_t, double>> expected = {{0, exact(0, 2)}, {1, 0.75}};
  EXPECT_EQ(left, expected);
  EXPECT_FALSE(pending.AnyWaiting());
}

// Values posted from another thread while the set is replaced by larger
// ones are never lost: after the poster stops, every row serves the last
// value it posted.
TEST(ZParameterRamp, PendingHostValuesPostedWhileTheSetGrowsAreNotLost) {
  constexpr int32_t kRows = 64;
  ZPendingHostValues pending;
  pending.Allocate(1);
  std::atomic<bool> go{false};
  std::atomic<bool> grown{false};
  std::vector<double> last(kRows, -1.0);
  std::thread poster([&] {
    while (!go.load()) std::this_thread::yield();
    // Rounds until the set has grown to every row, then a few more.
    int32_t after = 3;
    for (int32_t round = 0; !grown.load() || after-- > 0; ++round)
      for (int32_t row = 0; row < kRows; ++row) {
        const double value = (round % 4096 * kRows + row + 0.1) / 262147.0;
        if (pending.Post(row, value, true)) last[static_cast<size_t>(row)] = value;
      }
  });
  std::vector<double> seen(kRows, -1.0);
  const auto serve = [&] {
    pending.Serve([&](int32_t row, double value, bool) {
      seen[static_cast<size_t>(row)] = value;
      pending.Settle(row, value);
    });
  };
  go.store(true);
  for (int32_t rows = 2; rows <= kRows; rows += 2) {
    pending.Allocate(rows);
    serve();
  }
  grown.store(true);
  poster.join();
  serve();
  for (int32_t row = 0; row < kRows; ++row)
    EXPECT_EQ(seen[static_cast<size_t>(row)], last[static_cast<size_t>(row)]) << row;
  EXPECT_GE(last[kRows - 1], 0.0);  // the last rows found words once the set had grown
}

}  // namespace

}  // namespace parameter_ramp_test
