// The plug-in object driven as a busy host drives it, on real threads until
// each has done its share (300 loads, 20000 blocks and sets; ten seconds at
// most on a fast core gave about 800 loads): an audio thread processing
// blocks with host automation, a second thread setting parameters as a
// host's user-interface thread does, a third saving and loading the state. The lock layer counts every wait of
// the audio thread: it never waits for the global lock, the processing lock
// or the parameter lock; the settings lock, which the block takes waiting,
// it waits for only behind the test's own two other threads (the lock
// records whom a watched wait found holding it), and no save or load runs
// the state's work under it without the processing lock, which would keep
// a block waiting for the whole of it. What each wait was behind decides,
// never its length, which a loaded machine stretches.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ZAudioPluginRoadTestPlugin.h"
#include "ZPluginTestSupport.h"
#include "core/ZBuffer.h"
#include "core/ZEvent.h"
#include "core/ZLockWaits.h"
#include "params/ZPercentParameter.h"
#include "system/ZBlockStream.h"
#include "system/ZLockHolders.h"
#include "system/ZReadWriteLock.h"

namespace audio_plugin_busy_host_test {

namespace {

constexpr int32_t kValues = 8;
constexpr int32_t kBlock = 64;
constexpr double kRate = 48000.0;
constexpr int64_t kMillisecond = 1000000;
// Each thread's share: the threads all run on until every one has done its
// own, so the loads always meet running blocks and sets.
constexpr int64_t kLoads = 300;
constexpr int64_t kBlocks = 20000;
constexpr int64_t kSets = 20000;
// Only against a hang: a slow sanitizer build on two cores needs a few
// seconds.
constexpr auto kMostTime = std::chrono::seconds(120);

// Passes its input through, scaled by the processing value of its first
// parameter; eight stored parameters.
class ZBusyPlugin : public ZRoadPlugin {
 public:
  void DefineParameters() override {
    for (int32_t i = 0; i < kValues; ++i) {
      ZPercentParameter& p = values[i];
      p.Value().SetRange(0.0, 1.0);
      p.Value().SetDefault(0.5);
      p.Value().StoreRaw(0.5);
      const std::string name = "Value " + std::to_string(i);
      const std::string id = "v" + std::to_string(i);
      p.InitContinuous(this, ZOwnedText(name.c_str()), ZOwnedText(id.c_str()), ZString());
      p.ChangeHostFlag(ZParameterBase::kHostVisible, true);
    }
    ZRoadPlugin::DefineParameters();
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    gain = static_cast<float>(values[0].Processing());
    ZRoadPlugin::ProcessBasicPlugin(inputs, outputs, n);
  }
  // Which of the locks a block needs the state's own work runs under: a
  // save under the settings lock alone, or a load without the processing
  // lock, would keep the settings lock from a block that holds the
  // processing lock for the whole of it.
  void StoreState(const ZStoreContext& context) override {
    auto& processing = static_cast<ZReadWriteLock&>(ProcessingLock());
    auto& settings = static_cast<ZReadWriteLock&>(SettingsLock());
    const bool settingsHeld = settings.IsWrittenByCaller() || settings.ReadCountOfCaller() > 0;
    if (settingsHeld && !processing.IsWrittenByCaller())
      (context.IsSaving() ? savesUnderSettingsAlone : loadsUnderSettingsAlone).fetch_add(1);
    (context.IsSaving() ? statesSaved : statesLoaded).fetch_add(1);
    ZRoadPlugin::StoreState(context);
  }
  ZPercentParameter values[kValues];
  std::atomic<int64_t> statesSaved{0}, statesLoaded{0}, savesUnderSettingsAlone{0}, loadsUnderSettingsAlone{0};
};

ZBuffer Bytes(ZBlockStream& stream) {
  ZBuffer bytes;
  bytes.Resize(stream.GetSize());
  if (stream.GetSize() > 0) std::memcpy(bytes.Data(), stream.Data(), static_cast<size_t>(stream.GetSize()));
  return bytes;
}

class ZChangeCounter : public ZEventReceiver {
 public:
  void Listen(ZEvent<ZParameterEventPayload>& event) { event.AddListener(this, &ZChangeCounter::Heard); }
  void Heard(ZParameterEventPayload*) { ++count; }
  int32_t count = 0;
};

struct ZWaitReport {
  const char* lock;
  ZLockWaits* waits;
  bool allowed;  // the block takes it waiting
};

TEST(ZAudioPluginBusyHost, TheAudioThreadNeverWaitsLongWhileOthersSetSaveAndLoad) {
  const bool wasActive = ZGlobalLock::IsActive();
  ZGlobalLock::SetActive(true);
  {
    ZBusyPlugin plugin;
    plugin.Settings.DisableOnSilence = 0;
    plugin.Prepare(kRate, 2);
    int32_t rows[kValues];
    for (int32_t i = 0; i < kValues; ++i) {
      rows[i] = plugin.FindRowOfParameter(&plugin.values[i]);
      ASSERT_GE(rows[i], 0);
      ASSERT_LT(rows[i], plugin.GetHostParameterCount());
    }
    ZChangeCounter heard;
    heard.Listen(plugin.values[1].OnChange);

    auto& processing = static_cast<ZReadWriteLock&>(plugin.ProcessingLock());
    auto& settings = static_cast<ZReadWriteLock&>(plugin.SettingsLock());
    const ZWaitReport reports[] = {
        {"global", &ZGlobalLockWaits(), false},
        {"processing", &processing.Waits(), false},
        {"parameter", &plugin.ParameterLockWaits(), false},
        {"settings", &settings.Waits(), true},
    };
    for (const ZWaitReport& r : reports) r.waits->Reset();
    ZLockHolders::Reset();

    const int64_t busyBefore = ZAudioPlugin::BusyBlocks.load();
    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0}, saves{0}, loads{0}, sets{0};
    std::atomic<bool> sane{true};
    std::thread audio([&] {
      ZLockWaits::Watch(pthread_self());
      ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
      int64_t t = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        for (int32_t i = 0; i < kBlock; ++i, ++t)
          in.At(0, 0, i) = in.At(0, 1, i) = 0.5f * std::sin(0.01f * static_cast<float>(t));
        // The VST3 adapter's order: the thread marked, the block's
        // parameter points, then the block.
        plugin.MarkAudioThread();
        for (int32_t k = 0; k < kValues; ++k)
          plugin.SetParameterFromHost(static_cast<int32_t>((t + 7 * k) % kBlock), rows[k],
                                      static_cast<double>((t / kBlock + k) % 100) / 100.0);
        plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
        for (int32_t c = 0; c < 2; ++c)
          for (float y : out.Channel(0, c))
            if (!std::isfinite(y) || std::fabs(y) > 1.0f) sane.store(false);
        blocks.fetch_add(1, std::memory_order_relaxed);
      }
      ZLockWaits::WatchNobody();
    });
    // A host's user-interface thread: setParameter calls and the editor's
    // tick, which delivers the audio thread's change notices.
    // Who each thread is, as the locks record their holders.
    std::atomic<uint64_t> setterId{0}, storeId{0};
    std::thread setter([&] {
      setterId.store(ZReadWriteLock::CurrentThreadId());
      int64_t k = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        plugin.SetParameterFromHost(ZParameterRamp::kEndOfBlock, rows[k % kValues], static_cast<double>(k % 97) / 97.0);
        if (++k % 64 == 0) {
          plugin.DeliverChangeNotices();
          ZGlobalPendingEvents().ExecuteAll();
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        sets.fetch_add(1, std::memory_order_relaxed);
      }
    });
    std::thread store([&] {
      storeId.store(ZReadWriteLock::CurrentThreadId());
      while (!stop.load(std::memory_order_relaxed)) {
        ZBlockStream stream;
        if (!plugin.SaveChunk(stream)) continue;
        saves.fetch_add(1, std::memory_order_relaxed);
        const ZBuffer chunk = Bytes(stream);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (plugin.LoadChunk(chunk)) loads.fetch_add(1, std::memory_order_relaxed);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    const auto deadline = std::chrono::steady_clock::now() + kMostTime;
    while ((loads.load() < kLoads || blocks.load() < kBlocks || sets.load() < kSets) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    stop.store(true);
    audio.join();
    setter.join();
    store.join();

    // Later, on the user-interface thread: the queued notices arrive.
    plugin.DeliverChangeNotices();
    ZGlobalPendingEvents().ExecuteAll();
    EXPECT_FALSE(plugin.ChangeNoticesWaiting());
    EXPECT_GT(heard.count, 0);

    EXPECT_TRUE(sane.load());
    EXPECT_GT(blocks.load(), 1000);
    EXPECT_GT(plugin.processCalls, 1000);  // the chain ran, not only the pass-through
    EXPECT_GT(saves.load(), 10);
    EXPECT_GT(loads.load(), 10);
    // The loads hold the processing lock: the blocks that met it passed
    // their input through, and were counted.
    const int64_t busy = ZAudioPlugin::BusyBlocks.load() - busyBefore;
    std::printf("[ busy host ] %lld blocks, %lld sets, %lld saves, %lld loads, %lld blocks passed through\n",
                static_cast<long long>(blocks.load()), static_cast<long long>(sets.load()),
                static_cast<long long>(saves.load()), static_cast<long long>(loads.load()),
                static_cast<long long>(busy));
    EXPECT_LT(busy, blocks.load());
    for (const ZWaitReport& r : reports) {
      const ZLockWaitTotals w = r.waits->Totals();
      std::printf("[ busy host ] audio thread waits for the %s lock: %lld, %.3f ms in all, longest %.3f ms\n", r.lock,
                  static_cast<long long>(w.waits), static_cast<double>(w.totalNanoseconds) / kMillisecond,
                  static_cast<double>(w.longestNanoseconds) / kMillisecond);
      if (!r.allowed) {
        EXPECT_EQ(w.waits, 0) << r.lock;
      }
    }
    // No save or load ran the state's own work under the settings lock
    // without the processing lock: a block, which holds the processing
    // lock, would wait for the whole of it.
    std::printf("[ busy host ] states saved %lld, loaded %lld; under the settings lock without the processing lock: "
                "%lld saved, %lld loaded\n",
                static_cast<long long>(plugin.statesSaved.load()), static_cast<long long>(plugin.statesLoaded.load()),
                static_cast<long long>(plugin.savesUnderSettingsAlone.load()),
                static_cast<long long>(plugin.loadsUnderSettingsAlone.load()));
    EXPECT_GT(plugin.statesSaved.load(), 0);
    EXPECT_GT(plugin.statesLoaded.load(), 0);
    EXPECT_EQ(plugin.savesUnderSettingsAlone.load(), 0);
    EXPECT_EQ(plugin.loadsUnderSettingsAlone.load(), 0);
    // The settings lock's waits were each behind the user-interface
    // thread's sets and notices or the storing thread's steps outside the
    // state's own work (above): nobody else holds it.
    EXPECT_EQ(ZLockHolders::Lost(), 0);
    for (const ZLockHolders::Holder& h : ZLockHolders::Of(&settings)) {
      const bool setting = h.thread == setterId.load(), storing = h.thread == storeId.load();
      std::printf("[ busy host ] the settings lock's waits found it held by the %s thread %lld times\n",
                  setting ? "setting" : storing ? "saving and loading" : "other", static_cast<long long>(h.looks));
      EXPECT_TRUE(setting || storing) << "the audio thread waited for the settings lock behind thread " << h.thread;
    }
  }
  ZGlobalLock::SetActive(wasActive);
}

// Holds `lock` on a thread of its own from Hold until Release.
class ZLockHeld {
 public:
  ZLockHeld() = default;
  ZLockHeld(const ZLockHeld&) = delete;
  ZLockHeld& operator=(const ZLockHeld&) = delete;
  ~ZLockHeld() { Release(); }
  void Hold(ZLock& lock) {
    thread_ = std::thread([this, &lock] {
      lock.Lock(true, 1, false);
      held_.store(true);
      while (!release_.load()) std::this_thread::yield();
      lock.Unlock(1);
    });
    while (!held_.load()) std::this_thread::yield();
  }
  void Release() {
    release_.store(true);
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> held_{false};
  std::atomic<bool> release_{false};
  std::thread thread_;
};

// A host value that met the table busy (kept for the next block) is in a
// save made before that block and in what the save loads into: the host
// saves what it reads back, not the value before it. The save leaves the
// rows as they are and takes no lock a block needs: it finishes while
// other threads hold the table (a tick) and the processing lock (a block
// under way); the block that follows plays it and the tick after it sets
// the row.
TEST(ZAudioPluginBusyHost, ASaveHoldsAHostValueThatWaitsForTheNextBlockAndLeavesTheRowsAlone) {
  ZBusyPlugin plugin;
  plugin.Settings.DisableOnSilence = 0;
  plugin.Prepare(kRate, 2);
  const int32_t row = plugin.FindRowOfParameter(&plugin.values[1]);
  ASSERT_GE(row, 0);
  {
    ZLockHeld tick;
    tick.Hold(plugin.ParameterLock());
    plugin.SetParameterFromHost(ZParameterRamp::kEndOfBlock, row, 0.8);
  }
  EXPECT_DOUBLE_EQ(plugin.QueryNormalized(row), 0.8);

  ZBlockStream stream;
  {
    ZLockHeld tick;
    ZLockHeld block;
    tick.Hold(plugin.ParameterLock());
    block.Hold(plugin.ProcessingLock());
    // Only against a hang: a save that waits for either lock.
    auto saved = std::async(std::launch::async, [&] { return plugin.SaveChunk(stream); });
    const bool finished = saved.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    EXPECT_TRUE(finished) << "the save waited for a lock a block or a tick held";
    tick.Release();
    block.Release();
    ASSERT_TRUE(saved.get());
  }
  EXPECT_DOUBLE_EQ(plugin.values[1].GetNormalized(), 0.5) << "the save set the row";
  EXPECT_DOUBLE_EQ(plugin.QueryNormalized(row), 0.8);
  ZBusyPlugin loaded;
  loaded.Prepare(kRate, 2);
  ASSERT_TRUE(loaded.LoadChunk(Bytes(stream)));
  EXPECT_DOUBLE_EQ(loaded.values[1].GetNormalized(), 0.8);
  EXPECT_DOUBLE_EQ(loaded.values[2].GetNormalized(), 0.5) << "the others as they were";

  ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
  plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
  plugin.SetStalledHostValues();
  EXPECT_DOUBLE_EQ(plugin.values[1].GetNormalized(), 0.8);
  ZBlockStream again;
  ASSERT_TRUE(plugin.SaveChunk(again));
  EXPECT_EQ(Bytes(again).Size(), Bytes(stream).Size());
  EXPECT_EQ(std::memcmp(again.Data(), stream.Data(), static_cast<size_t>(stream.GetSize())), 0)
      << "the save after the block holds what the save before it held";
}

}  // namespace

}  // namespace audio_plugin_busy_host_test
