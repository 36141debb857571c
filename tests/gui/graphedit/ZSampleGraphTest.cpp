// The sample graph: its length label, what a missing channel or a zoom past
// the buffer gives, and a golden of a 1 kHz sine in a graph editor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audiofile/ZSampleBuffer.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/graphedit/ZSampleGraph.h"
#include "gui/styles/ZTexturedStyle.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZZoomButtonsInView.h"
#include "tests/support/ZRecordingDrawer.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZTestBaseStyle.h"

namespace sample_graph_test {
namespace {

constexpr uint32_t kBackground = 0xFF202830u;

TEST(ZSampleGraph, LengthLabels) {
  struct Case {
    int64_t samples;
    double rate;
    const char* text;
  } const cases[] = {
      {48000, 48000.0, "1.000"}, {70000000, 48000.0, "1458.333"}, {0, 48000.0, "0.000"}, {24, 48000.0, "0.001"},
      {100, 0.0, "0.000"},  // no rate: no length rather than a division by 0
  };
  for (const Case& c : cases) EXPECT_EQ(zplatform::ToUtf8(ZSampleGraph::LengthText(c.samples, c.rate)), c.text);
}

// One stereo buffer shown in a 200 x 100 plot without an editor.
struct Shown {
  Shown() {
    buffer.SetFormat(2, 48000.0, 480, true);
    for (int32_t i = 0; i < 480; ++i) buffer.Channel(0)[i] = static_cast<float>(std::sin(i * 0.13));
    view.plot = ZRect{0, 0, 199, 99};
    graph.Source = &buffer;
  }
  struct View : ZGraphView {
    void AddGraph(ZGraph*, int32_t) override {}
    void RemoveGraph(ZGraph*) override {}
  } view;
  ZSampleBuffer buffer;
  ZSampleGraph graph;
  ZRecordingDrawer drawer;
};

TEST(ZSampleGraph, AMissingChannelPaintsNothingAndAZoomPastTheBufferClamps) {
  Shown s;
  s.graph.Paint(s.view, s.drawer);
  EXPECT_EQ(s.graph.Bitmap().Width(), 200);
  EXPECT_EQ(s.graph.Bitmap().Height(), 100);
  ASSERT_EQ(s.drawer.log.size(), 1u);
  EXPECT_EQ(s.drawer.log[0].rfind("StretchBlt (0,0,199,99)", 0), 0u) << s.drawer.log[0];

  // Channel 2 of a stereo buffer: the bitmap goes, nothing is drawn.
  s.graph.Channel = 2;
  s.graph.OnEditorChanged(s.view);
  s.drawer.log.clear();
  s.graph.Paint(s.view, s.drawer);
  EXPECT_EQ(s.graph.Bitmap().Width(), 0);
  EXPECT_TRUE(s.drawer.log.empty());

  // Channel 1 alone is silent; the zoom reaches far past both ends.
  s.graph.Channel = 1;
  const double start = -3.0, end = 7.5;
  s.view.zoomXStart = &start;
  s.view.zoomXEnd = &end;
  s.graph.OnEditorChanged(s.view);
  s.graph.Paint(s.view, s.drawer);
  ASSERT_EQ(s.graph.Bitmap().Width(), 200);
  int32_t drawn = 0;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 200; ++x) drawn += (s.graph.Bitmap().Pixel(x, y) >> 24) != 0;
  EXPECT_GT(drawn, 0);  // the zero line
  // A plot of no size frees the bitmap.
  s.view.plot = ZRect{0, 0, -1, 99};
  s.graph.Paint(s.view, s.drawer);
  EXPECT_EQ(s.graph.Bitmap().Width(), 0);
  // The bitmap is not rendered again while nothing changed.
  s.view.plot = ZRect{0, 0, 199, 99};
  s.graph.Paint(s.view, s.drawer);
  s.graph.Channel = 0;
  s.graph.Paint(s.view, s.drawer);
  EXPECT_EQ(s.graph.Bitmap().Pixel(100, 10) >> 24, 0u) << "kept the silent picture";
}

class ZSampleGraphGolden : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
  }
  ZTexturedStyle style;
};

// Ten periods of a 1 kHz sine at 48 kHz (480 samples), labelled with its
// length, in a 300 x 200 editor.
TEST_F(ZSampleGraphGolden, ASineWithItsLength) {
  style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString("1")));
  style.Initialize(nullptr);
  ZSampleBuffer sine;
  sine.SetFormat(1, 48000.0, 480, true);
  for (int32_t i = 0; i < 480; ++i)
    sine.Channel(0)[i] = static_cast<float>(0.8 * std::sin(2.0 * M_PI * 1000.0 * i / 48000.0));
  ZSampleGraph graph;
  graph.Source = &sine;
  graph.sampleFlags |= ZSampleGraph::kShowLength;
  testsupport::Styled<ZControl> window(nullptr, 2);
  window.CaptionKind = 0;
  auto* editor = new ZGraphEditor(&window, ZString("Graph"));
  editor->AddGraph(&graph, 0);
  window.SetStyle(&style);
  window.SetBounds(0, 0, 300, 200);
  // The client control: it gets the client area inside the window's frame.
  window.SetMainControl(editor);
  ZBitmap picture = testsupport::SolidBitmap(300, 200, kBackground);
  ZDrawerToZBitmap drawer(&picture);
  window.LayoutActive = true;
  window.MarkLayoutDirty();
  window.PerformPaintDispatch(drawer, window.RectInWindow());
  EXPECT_EQ(testsupport::ExpectZoomButtonsWhole(window), 8);
  testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, "graphedit-sample-sine.png", 2);
  editor->RemoveGraph(&graph);
}

}  // namespace
}  // namespace sample_graph_test
