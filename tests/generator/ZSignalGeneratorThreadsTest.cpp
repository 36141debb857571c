// The generator between threads: renders beside edits and readers, the
// non-waiting render of the audio thread, its notices, and no allocation
// on the render road.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ZLock.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "presets/ZPresetManager.h"
#include "tests/support/ZAllocationCounter.h"

namespace ZSignalGeneratorThreadsTest {

constexpr int32_t kN = 8192;

// Counts deliveries of one generator event.
class Listener : public ZEventReceiver {
 public:
  void OnEvent(ZSignalGeneratorPayload* payload) {
    ++calls;
    generator = payload->Generator;
  }
  int32_t calls = 0;
  ZSignalGenerator* generator = nullptr;
};

// The whole guarded table: t[-1] .. t[8193].
std::vector<float> Guarded(const float* t) { return std::vector<float>(t - 1, t + kN + 2); }

// Holds the generator's lock on a thread of its own until released.
class LockHolder {
 public:
  explicit LockHolder(ZLock* lock) : thread_([this, lock] {
      lock->Lock(true, 1, false);
      held_.store(true);
      while (!release_.load()) std::this_thread::yield();
      lock->Unlock(1);
    }) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!held_.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  }
  ~LockHolder() {
    release_.store(true);
    thread_.join();
  }
  bool Held() const { return held_.load(); }

 private:
  std::atomic<bool> held_{false};
  std::atomic<bool> release_{false};
  std::thread thread_;
};

// A renderer on the audio thread's road, an editor that switches the shape
// under the lock and renders on its own, and a reader that pins the shown
// table without a lock: every table it reads is one whole cycle of one of
// the two shapes, however many renders pass while it reads.
TEST(ZSignalGeneratorThreads, ReadersSeeWholeCyclesWhileTwoThreadsRender) {
  ZSignalGenerator g;
  g.Interpolate10 = true;
  const std::vector<float> sine = Guarded(g.Table());
  {
    ZLockGuard guard(g.Lock);
    g.RenderSettings.Shape = 13;
  }
  g.RenderTable();
  const std::vector<float> saw = Guarded(g.Table());
  ASSERT_NE(sine, saw);

  // Each thread runs until the others have done their share, or the
  // deadline: a loaded machine may starve any one of them for a while.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto late = [&] { return std::chrono::steady_clock::now() > deadline; };
  std::atomic<bool> editorDone{false}, rendererDone{false};
  std::atomic<int64_t> tries{0}, whole{0};
  std::thread renderer([&] {
    while (!(editorDone.load() && tries.load() >= 100 && whole.load() >= 100) && !late())
      if (g.TryRenderTable()) tries.fetch_add(1);
    rendererDone.store(true);
  });
  std::thread editor([&] {
    for (int32_t i = 0; i < 300; ++i) {
      {
        ZLockGuard guard(g.Lock);
        g.RenderSettings.Shape = (i % 2 == 0) ? 5.0 : 13.0;
      }
      g.RenderTable();
    }
    editorDone.store(true);
  });
  int64_t torn = 0;
  std::vector<float> copy(kN + 3);
  while (!rendererDone.load() && !late()) {
    {
      ZSignalTableView view(g);
      std::memcpy(copy.data(), view.Data() - 1, sizeof(float) * copy.size());
    }
    if (copy == sine || copy == saw)
      whole.fetch_add(1);
    else
      ++torn;
  }
  editor.join();
  renderer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_GE(whole.load(), 100);
  EXPECT_GE(tries.load(), 100);
}

// Readers pinning older tables leave a non-waiting render no table to
// write: it gives up until one lets go, and a pinned table never changes.
TEST(ZSignalGeneratorThreads, PinnedTablesAreNeverRewritten) {
  ZSignalGenerator g;
  auto sine = std::make_unique<ZSignalTableView>(g);
  const std::vector<float> sineTable = Guarded(sine->Data());
  g.RenderSettings.Shape = 13;
  ASSERT_TRUE(g.TryRenderTable());
  ZSignalTableView saw(g);
  const std::vector<float> sawTable = Guarded(saw.Data());
  g.RenderSettings.Shape = 11;
  ASSERT_TRUE(g.TryRenderTable());  // the third table
  const uint32_t sequence = g.TableSequence();
  g.RenderSettings.Shape = 1;
  EXPECT_FALSE(g.TryRenderTable());
  EXPECT_EQ(g.TableSequence(), sequence);
  EXPECT_EQ(g.Table()[2000], 1.0f);  // the rectangle still shown
  sine.reset();
  EXPECT_TRUE(g.TryRenderTable());
  EXPECT_EQ(g.Table()[1024], 0.5f);  // the triangle
  EXPECT_EQ(Guarded(saw.Data()), sawTable);
  EXPECT_NE(sineTable, sawTable);
}

// Previews render without the generator's lock beside renders of the
// table: each keeps compiled curves of its own and they share the smoother
// under its lock, so both give their own settings' tables throughout.
TEST(ZSignalGeneratorThreads, PreviewsRenderBesideTheTable) {
  ZSignalGenerator g;
  g.RenderSettings.EnvelopeDepth = 0.5;
  g.RenderSettings.Smoothness = 0.5;
  g.Settings.EnvelopeDepth = 0.8;
  g.Settings.Smoothness = 0.3;
  g.Settings.Shape = 12;
  g.TransformEnable = true;
  g.RenderTable();
  const std::vector<float> table = Guarded(g.Table());
  std::vector<float> expected(kN), preview(kN);
  g.RenderInto(expected.data());
  std::atomic<bool> stop{false};
  std::atomic<int64_t> bad{0};
  std::thread renderer([&] {
    while (!stop.load())
      if (g.TryRenderTable() && Guarded(g.Table()) != table) bad.fetch_add(1);
  });
  for (int32_t i = 0; i < 200; ++i) {
    g.RenderInto(preview.data());
    if (preview != expected) bad.fetch_add(1);
  }
  stop.store(true);
  renderer.join();
  EXPECT_EQ(bad.load(), 0);
}

TEST(ZSignalGeneratorThreads, ANonWaitingRenderOfALockedGeneratorFailsAtOnceAndPostsNothing) {
  ZSignalGenerator g;
  Listener listener;
  g.Event(ZSignalGenerator::kTableRenderedEvent).AddListener(&listener, &Listener::OnEvent);
  g.RenderSettings.Shape = 13;
  const uint32_t sequence = g.TableSequence();
  {
    LockHolder holder(g.Lock);
    ASSERT_TRUE(holder.Held());
    EXPECT_FALSE(g.TryRenderTable());
    EXPECT_EQ(g.TableSequence(), sequence);
    g.PostPendingEvents();
    EXPECT_EQ(g.Event(ZSignalGenerator::kTableRenderedEvent).PendingCount(), 0);
  }
  EXPECT_TRUE(g.TryRenderTable());
  EXPECT_EQ(g.Table()[0], ZSignalGenerator::ShapeTable(13)[0]);
  EXPECT_EQ(g.Event(ZSignalGenerator::kTableRenderedEvent).PendingCount(), 0);  // a notice only
  EXPECT_TRUE(g.TryRenderTable());
  g.PostPendingEvents();
  g.PostPendingEvents();
  EXPECT_EQ(g.Event(ZSignalGenerator::kTableRenderedEvent).PendingCount(), 1);  // one per event at most
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(listener.generator, &g);

  g.RenderTable();  // the user-interface thread's render posts at once
  EXPECT_EQ(g.Event(ZSignalGenerator::kTableRenderedEvent).PendingCount(), 1);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(listener.calls, 2);
}

TEST(ZSignalGeneratorThreads, TheRenderRoadAllocatesNothingAfterTheFirstRender) {
  ZSignalGenerator g;
  // Every stage on, smoothing on the FFT path.
  ZShapeSettings& s = g.RenderSettings;
  s.Shape = 6.3;
  s.EnvelopeDepth = 0.4;
  s.StepDepth = 0.3;
  s.Phase = 0.1;
  s.Skew = 0.4;
  s.FullSkew = -0.2;
  s.Halve = 0.3;
  s.Harmonic[1] = 0.5;
  s.HarmonicPhase[1] = 0.25;
  s.Smoothness = 1.0;
  s.PostEnable = true;
  s.PostScale = 1.5;
  g.Types[2] = 5;
  g.TransformEnable = true;
  g.AmplitudeTransformEnable = true;
  g.Invert = true;
  ASSERT_TRUE(g.TryRenderTable());
  g.Mode = ZSignalGenerator::kModeHarmonics;
  g.HarmonicsChanged = true;
  ASSERT_TRUE(g.TryRenderTable());
  g.Mode = ZSignalGenerator::kModeNormal;
  {
    ZAllocationScope scope;
    for (double smoothness : {1.0, 0.5, 0.05, 0.0}) {
      s.Smoothness = smoothness;
      ASSERT_TRUE(g.TryRenderTable());
    }
    g.Mode = ZSignalGenerator::kModeHarmonics;
    g.HarmonicsChanged = true;
    ASSERT_TRUE(g.TryRenderTable());
    EXPECT_EQ(scope.Count(), 0);
  }
  for (int32_t i = -1; i <= kN + 1; ++i) ASSERT_TRUE(std::isfinite(g.Table()[i]));
}

// A preset manager that applies presets when told.
class FakePresetManager : public ZPresetManager {
 public:
  void GenerateRandomSettings() override {}
  void UpdateCaption() override {}
  void SetType(ZEventReceiver* owner, const char* fileType, const char*) override {
    this->owner = owner;
    type = fileType;
  }
  void Apply() {
    ZPresetManagerPayload payload{nullptr, this, 0};
    SettingsChangedEvent.ExecuteImmediately(&payload);
  }
  ZEventReceiver* owner = nullptr;
  std::string type;
};

TEST(ZSignalGeneratorThreads, AnAppliedPresetAsksForARenderAndPostsOnceWhilePending) {
  ZSignalGenerator g;
  auto manager = std::make_unique<FakePresetManager>();
  FakePresetManager* presets = manager.get();
  g.AdoptPresetManager(std::move(manager));
  EXPECT_EQ(presets->owner, &g);
  EXPECT_EQ(presets->type, "ZSignalGenerator");
  Listener loaded, position;
  g.Event(ZSignalGenerator::kPresetLoadedEvent).AddListener(&loaded, &Listener::OnEvent);
  g.Event(ZSignalGenerator::kPositionChangedEvent).AddListener(&position, &Listener::OnEvent);
  presets->Apply();
  presets->Apply();
  EXPECT_TRUE(g.RenderRequested.load());
  EXPECT_TRUE(g.HarmonicsChanged);
  EXPECT_EQ(g.Event(ZSignalGenerator::kPresetLoadedEvent).PendingCount(), 1);

  g.PostPositionChanged();
  g.PostPositionChanged();
  EXPECT_EQ(g.Event(ZSignalGenerator::kPositionChangedEvent).PendingCount(), 1);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(loaded.calls, 1);
  EXPECT_EQ(position.calls, 1);

  ZSignalGenerator::ShowHighlightPosition.store(false);
  g.PostPositionChanged();
  ZSignalGenerator::ShowHighlightPosition.store(true);
  EXPECT_EQ(g.Event(ZSignalGenerator::kPositionChangedEvent).PendingCount(), 0);
}

}  // namespace ZSignalGeneratorThreadsTest
