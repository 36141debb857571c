// The sample graph's background renders on real worker threads: the
// picture equals the one drawn on the painting thread and arrives through
// the pending list with a repaint of the editor; a new buffer or the
// graph's deletion while a long render runs cancels it cleanly (no stale
// picture, no access to a freed buffer: run under the sanitizers).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "graphics/ZBitmap.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/graphedit/ZSampleGraph.h"
#include "system/ZWorkerPool.h"
#include "tests/support/ZRecordingDrawer.h"

namespace sample_graph_background_test {
namespace {

struct View : ZGraphView {
  View() { plot = ZRect{0, 0, 299, 149}; }
  void AddGraph(ZGraph*, int32_t) override {}
  void RemoveGraph(ZGraph*) override {}
};

void FillSine(ZSampleBuffer& buffer, int32_t length, double cycles) {
  buffer.SetFormat(2, 48000.0, length, true);
  for (int32_t i = 0; i < length; ++i) {
    buffer.Channel(0)[i] = static_cast<float>(0.8 * std::sin(2.0 * M_PI * cycles * i / length));
    buffer.Channel(1)[i] = 0.5f * buffer.Channel(0)[i];
  }
}

bool SamePixels(const ZBitmap& a, const ZBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Width() <= 0) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

class ZSampleGraphBackground : public ::testing::Test {
 protected:
  void SetUp() override {
    // Deferred events cross threads only under the framework's global lock.
    wasActive_ = ZGlobalLock::IsActive();
    ZGlobalLock::SetActive(true);
    pool_.SetThreadCount(2);
  }
  void TearDown() override {
    pool_.Stop();
    ZGlobalPendingEvents().ExecuteAll();
    ZGlobalLock::SetActive(wasActive_);
  }
  // Runs the pending list, as the GUI's tick does, until the graph has no
  // render under way and its picture arrived (a few seconds at most).
  static bool PumpUntilShown(ZSampleGraph& graph) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      ZGlobalPendingEvents().ExecuteAll();
      if (graph.RendersUnderWay() == 0 && graph.Bitmap().Width() > 0) {
        ZGlobalPendingEvents().ExecuteAll();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  ZWorkerPool pool_;
  bool wasActive_ = false;
};

TEST_F(ZSampleGraphBackground, ThePictureEqualsTheForegroundOneAndArrivesWithoutBlockingThePaint) {
  ZSampleBuffer buffer;
  FillSine(buffer, 48000, 7.0);
  View view;
  ZRecordingDrawer drawer;
  for (const int32_t channel : {-1, 1}) {
    ZSampleGraph foreground;
    foreground.Channel = channel;
    foreground.Source = &buffer;
    foreground.Paint(view, drawer);
    ASSERT_EQ(foreground.Bitmap().Width(), 300);

    ZSampleGraph graph;
    graph.Channel = channel;
    graph.RenderPool = &pool_;
    graph.sampleFlags |= ZSampleGraph::kRenderInBackground;
    graph.SetSource(&buffer);
    drawer.log.clear();
    graph.Paint(view, drawer);  // queues the render; nothing to stretch yet
    graph.Paint(view, drawer);  // a second paint meanwhile asks for no second render
    EXPECT_LE(graph.RendersUnderWay(), 1);
    ASSERT_TRUE(PumpUntilShown(graph));
    EXPECT_TRUE(SamePixels(graph.Bitmap(), foreground.Bitmap())) << "channel " << channel;
    // Painting again with nothing changed stretches the picture and renders nothing.
    drawer.log.clear();
    graph.Paint(view, drawer);
    EXPECT_EQ(graph.RendersUnderWay(), 0);
    ASSERT_EQ(drawer.log.size(), 1u);
    EXPECT_EQ(drawer.log[0].rfind("StretchBlt (0,0,299,149)", 0), 0u) << drawer.log[0];
  }
}

// The editor showing the graph is invalidated once the picture is taken over.
TEST_F(ZSampleGraphBackground, TheEditorIsRepaintedWhenThePictureArrives) {
  struct CountingEditor : ZGraphEditor {
    using ZGraphEditor::ZGraphEditor;
    void Invalidate() override { ++invalidations; }
    int invalidations = 0;
  } editor(nullptr, ZString("Graph"));
  ZSampleBuffer buffer;
  FillSine(buffer, 4800, 3.0);
  ZSampleGraph graph;
  graph.RenderPool = &pool_;
  graph.sampleFlags |= ZSampleGraph::kRenderInBackground;
  graph.SetSource(&buffer);
  editor.AddGraph(&graph, 0);
  editor.plot = ZRect{10, 10, 209, 109};
  ZRecordingDrawer drawer;
  editor.invalidations = 0;
  graph.Paint(editor, drawer);
  ASSERT_TRUE(PumpUntilShown(graph));
  EXPECT_EQ(editor.invalidations, 1);
  EXPECT_EQ(graph.Bitmap().Width(), 200);
  editor.RemoveGraph(&graph);
}

// Buffers long enough that a render takes a while (a min/max pass over
// every sample of every column).
constexpr int32_t kLong = 8'000'000;

TEST_F(ZSampleGraphBackground, ANewBufferWhileARenderRunsShowsOnlyTheNewPicture) {
  auto first = std::make_unique<ZSampleBuffer>();
  FillSine(*first, kLong, 3.0);
  ZSampleBuffer second;
  FillSine(second, 4800, 40.0);
  View view;
  ZRecordingDrawer drawer;
  ZSampleGraph expected;
  expected.Source = &second;
  expected.Paint(view, drawer);

  ZSampleGraph graph;
  graph.RenderPool = &pool_;
  graph.sampleFlags |= ZSampleGraph::kRenderInBackground;
  graph.SetSource(first.get());
  graph.Paint(view, drawer);
  // The old buffer may go as soon as SetSource has returned.
  graph.SetSource(&second);
  first.reset();
  EXPECT_EQ(graph.RendersUnderWay(), 0);
  graph.Paint(view, drawer);
  ASSERT_TRUE(PumpUntilShown(graph));
  EXPECT_TRUE(SamePixels(graph.Bitmap(), expected.Bitmap()));

  // Zooming while a render runs: the older render is cancelled and only
  // the newest request's picture is taken.
  auto third = std::make_unique<ZSampleBuffer>();
  FillSine(*third, kLong, 5.0);
  graph.SetSource(third.get());
  graph.Paint(view, drawer);
  const double start = 0.25, end = 0.5;
  view.zoomXStart = &start;
  view.zoomXEnd = &end;
  graph.OnEditorChanged(view);
  graph.Paint(view, drawer);
  ASSERT_TRUE(PumpUntilShown(graph));
  ZSampleGraph zoomed;
  zoomed.Source = third.get();
  zoomed.Paint(view, drawer);
  EXPECT_TRUE(SamePixels(graph.Bitmap(), zoomed.Bitmap()));
  graph.SetSource(nullptr);
}

TEST_F(ZSampleGraphBackground, AGraphDeletedWhileItsRenderRunsWaitsAndLeavesNothingPending) {
  auto buffer = std::make_unique<ZSampleBuffer>();
  FillSine(*buffer, kLong, 3.0);
  View view;
  ZRecordingDrawer drawer;
  for (int round = 0; round < 3; ++round) {
    auto graph = std::make_unique<ZSampleGraph>();
    graph->RenderPool = &pool_;
    graph->sampleFlags |= ZSampleGraph::kRenderInBackground;
    graph->SetSource(buffer.get());
    graph->Paint(view, drawer);
    // round 0 at once, later rounds once the render may have finished and
    // its payload waits in the pending list
    if (round > 0) std::this_thread::sleep_for(std::chrono::milliseconds(round * 20));
    graph.reset();
  }
  buffer.reset();  // no task reads it any more
  ZGlobalPendingEvents().ExecuteAll();  // nothing stale is delivered to a deleted graph
  EXPECT_EQ(pool_.QueuedCount(1), 0);
}

}  // namespace
}  // namespace sample_graph_background_test
