// A real dynamics engine's side-chain filter processing blocks on its own
// thread while the user-interface thread drags bands, widens one while
// listening, listens to regions and paints: the sanitizer sees no race and
// the processing thread never waits for the equalizer's lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "analysis/ZDynamicsEngine.h"
#include "analysis/display/ZSideChainEqDisplay.h"
#include "core/ZLockWaits.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "ZEqDisplayTestSupport.h"
#include "tests/support/ZRecordingDrawer.h"

namespace eq_display_thread_test {
namespace {

using Event = ZControlEvent;

// One equalizer is shared by a thread that runs filter.Process in a loop and a thread that sends
// synthetic mouse events to the display's graphs, which edit the same bands. They meet at the lock
// whose address the equalizer holds and at NeedsUpdate, the flag that asks a processed block for a
// new design. The second test follows a single edit on one thread: drag, copy to the current
// values, flag, then measured change against the drawn curve. Both need the graphs' mappings
// updated before pixels are computed from them.
TEST(ZEqDisplayThreads, EditsListensAndPaintsBesideTenThousandBlocks) {
  // Declared before the engine so that it is destroyed after it, since the equalizer keeps a plain
  // pointer to it.
  ZCountingCriticalSection lock;
  ZDynamicsEngine engine;
  ZSideChainFilter& filter = engine.sideChain;
  filter.equalizer.Lock = &lock;
  filter.equalizerEnabled = true;
  filter.SetSampleRate(48000.0);
  ZSideChainFilterState state;
  filter.ConfigureState(state);
  for (int32_t i = 0; i < filter.equalizer.Bands.Count(); ++i) filter.equalizer.Bands[i].Enabled = true;

  eqdisplaytest::HeadlessEditor headless;
  ZGraphEditor* editor = headless.editor;
  ZSideChainEqDisplay display(filter.equalizer);
  display.AddTo(*editor);
  for (ZGraph* g : std::initializer_list<ZGraph*>{&display.LeftCurve, &display.RightCurve, &display.Points,
                                                  &display.Listen})
    g->UpdateMapping(*editor);

  constexpr int32_t kBlocks = 10000;
  std::atomic<bool> started{false}, done{false};
  std::thread audio([&] {
    ZLockWaits::Watch(pthread_self());
    // Set only after Watch, so no edit can start before this thread's waits are being recorded.
    started = true;
    std::vector<float> block(64);
    for (int32_t b = 0; b < kBlocks; ++b) {
      for (int32_t i = 0; i < 64; ++i) block[i] = static_cast<float>(std::sin((b * 64 + i) * 0.05));
      filter.Process(state, block.data(), block.data(), 64, true);
    }
    done = true;
  });
  while (!started) std::this_thread::yield();

  const auto send = [&](ZGraph& graph, int32_t type, ZPoint p, uint8_t modifiers) {
    eqdisplaytest::Send(graph, *editor, type, p, modifiers);
  };
  const ZRect plot = editor->plot;
  ZRecordingDrawer drawer;
  drawer.clip = plot;
  int32_t round = 0;
  while (!done) {
    ZPoint p;
    {
      // The other thread may be designing from the bands, so the position is read under the lock.
      // The scope closes before the events are sent.
      ZLockGuard hold(&lock, true, 0);
      const ZEqBand& band = filter.equalizer.Bands[round % 6];
      p = ZPoint{static_cast<int32_t>(display.Points.mapping.MapX(band.X)),
                 static_cast<int32_t>(display.Points.mapping.MapY(band.Y))};
    }
    send(display.Points, Event::kLeftDown, p, 0);
    // The offsets run from +3 to -3 across and +2 to -2 down. As 7 and 5 share no factor, 35
    // rounds go through every pair.
    send(display.Points, Event::kMove, ZPoint{p.x + 3 - (round % 7), p.y + 2 - (round % 5)}, Event::kLeftButton);
    // From the previous move this is 2 to 6 pixels upwards, so the Alt+Shift step always widens.
    send(display.Points, Event::kMove, ZPoint{p.x, p.y - 4}, Event::kAltKey | Event::kShiftKey);
    send(display.Points, Event::kLeftUp, p, 0);
    send(display.Listen, Event::kLeftDown, ZPoint{plot.left + round % 500, plot.top + 30}, Event::kShiftKey);
    // Shift matters only for the press; a probe already listening follows a plain move.
    send(display.Listen, Event::kMove, ZPoint{plot.left + (round * 7) % 500, plot.top + 60}, 0);
    send(display.Listen, Event::kLeftUp, ZPoint{0, 0}, 0);
    for (ZGraph* g : std::initializer_list<ZGraph*>{&display.LeftCurve, &display.Points, &display.Listen})
      g->Paint(*editor, drawer);
    ++round;
  }
  audio.join();
  // After the join the thread's id may be reused, so the watch must not outlive it.
  ZLockWaits::WatchNobody();
  // Without one full round beside the blocks, a count of zero waits would prove nothing.
  EXPECT_GT(round, 0);
  EXPECT_EQ(lock.Waits().Totals().waits, 0) << "the processing thread waited";
  // Every skipped block's request was kept: after the last edit a block designs.
  std::vector<float> block(64, 0.0f);
  filter.Process(state, block.data(), block.data(), 64, true);
  EXPECT_FALSE(filter.equalizer.NeedsUpdate.load());
  std::printf("%d editing rounds beside %d blocks; %lld blocks ran unequalized while an edit held the lock\n", round,
              kBlocks, static_cast<long long>(filter.equalizerSkips));
}

// A drag of band 0 from 1 kHz to the column of 2 kHz reaches the audio:
// the processing thread's detector input for a 2 kHz sine changes by the
// curve's response there.
TEST(ZEqDisplayThreads, ADraggedBandReachesTheDetectorInput) {
  ZCriticalSection lock;
  ZDynamicsEngine engine;
  ZSideChainFilter& filter = engine.sideChain;
  filter.equalizer.Lock = &lock;
  filter.equalizerEnabled = true;
  filter.SetSampleRate(48000.0);
  // With the other bands off, the response at 2 kHz comes from band 0 alone.
  for (int32_t i = 1; i < filter.equalizer.Bands.Count(); ++i) filter.equalizer.Bands[i].Enabled = false;
  ZEqBand& band = filter.equalizer.Bands[0];
  band.Enabled = true;
  band.Type = static_cast<int32_t>(ZEqBandType::Peak);
  band.X = std::log10(1000.0);
  band.Y = 6.0;
  filter.equalizer.SnapBands();
  filter.equalizer.NeedsUpdate.store(true);

  eqdisplaytest::HeadlessEditor headless;
  ZGraphEditor* editor = headless.editor;
  ZSideChainEqDisplay display(filter.equalizer);
  display.AddTo(*editor);
  display.Points.UpdateMapping(*editor);
  display.LeftCurve.UpdateMapping(*editor);
  const auto send = [&](int32_t type, ZPoint p) {
    return eqdisplaytest::Send(display.Points, *editor, type, p, type == Event::kMove ? Event::kLeftButton : 0);
  };
  const ZGraphMapping& m = display.Points.mapping;
  const ZPoint from{static_cast<int32_t>(m.MapX(band.X)), static_cast<int32_t>(m.MapY(band.Y))};
  const auto column = static_cast<int32_t>(std::lround(m.MapX(std::log10(2000.0))));
  ASSERT_TRUE(send(Event::kLeftDown, from));
  // A drag moves the band by the pointer's travel, so keeping from.y leaves the gain at 6 dB.
  send(Event::kMove, ZPoint{column, from.y});
  send(Event::kLeftUp, ZPoint{column, from.y});
  EXPECT_NEAR(band.X, std::log10(2000.0), m.xUnitsPerPixel) << "within one pixel's worth";
  // The design reads the current values, which the editor's owner copies.
  {
    ZLockGuard hold(&lock);
    band.CopyToCurrent();
  }
  // Raised after the copy, so that the design it requests reads the moved band and not the old
  // current values.
  filter.equalizer.NeedsUpdate.store(true);

  const double measured = eqdisplaytest::DetectorChangeDb(filter, 2000.0);
  display.LeftCurve.Refresh();
  EXPECT_NEAR(measured, display.LeftCurve.ResponseDb(std::log10(2000.0)), 0.1);
  // Agreement with the curve alone would also hold if both still had the peak at 1 kHz; nearly the
  // full 6 dB here shows that it moved.
  EXPECT_GT(measured, 5.0) << "the peak is at 2 kHz now";
}

}  // namespace
}  // namespace eq_display_thread_test
