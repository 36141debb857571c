// A graph editor in a real window: a real wheel notch over the plot zooms
// in at the pointer and a real Alt drag zooms to the dragged rectangle.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>

#include "gui/controls/ZControl.h"
#include "gui/envelope/ZEnvelopeEditor.h"
#include "gui/graphedit/ZEnvelopeGraph.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_graph_editor_input_test {

class GraphEditorInput : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    X11StyledGui::SetUp();
    if (HasFatalFailure()) return;
    ZGuiSettings::OpenGLMode = 0;
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(client_, &event, &error, &major, &minor));
    window_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("Graph"));
    window_->SetStyle(&style_);
    window_->ReadDescription(*testsupport::SheetNode("<window id='Graph' controltype='window'>"
                                                     "<grapheditor id='editor' minclientsizex='360' minclientsizey='240'/></window>"));
    window_->SaveWindowPosition = false;
    window_->SaveWindowSize = false;
    window_->CreateWindow(nullptr, ZString("Graph"), 0, ZPoint{100, 100}, ZSize{420, 300}, false);
    window_->SetCaptionType(0);
    testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
    window_->ShowWindow();
    Drain();
    window_->ActivateWindow();
    Drain();
    // The element makes an envelope editor; its view is the graph editor.
    for (ZControl* child : window_->Children())
      if (auto* envelope = dynamic_cast<ZEnvelopeEditor*>(child)) {
        panel_ = envelope;
        editor_ = envelope->View();
      }
    ASSERT_NE(editor_, nullptr);
  }
  void TearDown() override {
    if (window_ && window_->HasPlatformWindow()) system_->DestroyWindow(*window_);
    window_.reset();
    ZGlobalPendingEvents().ExecuteAll();
    if (client_ != nullptr) {
      XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
      XSync(client_, False);
      XCloseDisplay(client_);
    }
    X11StyledGui::TearDown();
  }
  // The server's events and every round of deferred events: a control's
  // change may reach its listeners forwarded, a round later.
  void Drain() { testsupport::DrainX11AndEvents(client_, *system_); }
  // The screen point of a pair of fractions under the current zoom.
  ZPoint OnScreen(double fx, double fy) {
    const ZRect p = editor_->plot;
    const ZPoint origin = window_->WindowPosition;
    const double x = p.left + (fx - editor_->XStart.Get()) * (p.right - p.left) /
                                  (editor_->XEnd.Get() - editor_->XStart.Get());
    const double y = p.bottom - (fy - editor_->YStart.Get()) * (p.bottom - p.top) /
                                    (editor_->YEnd.Get() - editor_->YStart.Get());
    return {origin.x + editor_->PositionInWindow.x + static_cast<int32_t>(x),
            origin.y + editor_->PositionInWindow.y + static_cast<int32_t>(y)};
  }

  Display* client_ = nullptr;
  std::unique_ptr<ZControl> window_;
  ZEnvelopeEditor* panel_ = nullptr;
  ZGraphEditor* editor_ = nullptr;
};

TEST_F(GraphEditorInput, AWheelNotchZoomsInAndAnAltDragZoomsToTheRectangle) {
  ASSERT_NE(editor_, nullptr);
  ASSERT_FALSE(editor_->plot.IsEmpty());
  // A notch away from the user (button 4) at the middle of the plot.
  const ZPoint middle = OnScreen(0.5, 0.5);
  testsupport::MoveMouseX11(client_, *system_, middle.x, middle.y);
  XTestFakeButtonEvent(client_, 4, True, CurrentTime);
  XTestFakeButtonEvent(client_, 4, False, CurrentTime);
  Drain();
  EXPECT_NEAR(editor_->XEnd.Get() - editor_->XStart.Get(), 0.8, 0.01);
  EXPECT_NEAR(editor_->YEnd.Get() - editor_->YStart.Get(), 0.8, 0.01);
  EXPECT_NEAR((editor_->XStart.Get() + editor_->XEnd.Get()) / 2, 0.5, 0.01);

  // Alt held, a left drag from (0.3, 0.6) to (0.7, 0.4).
  const ZPoint from = OnScreen(0.3, 0.6), to = OnScreen(0.7, 0.4);
  const KeyCode alt = XKeysymToKeycode(client_, XK_Alt_L);
  testsupport::MoveMouseX11(client_, *system_, from.x, from.y);
  XTestFakeKeyEvent(client_, alt, True, CurrentTime);
  Drain();
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  Drain();
  testsupport::MoveMouseX11(client_, *system_, (from.x + to.x) / 2, (from.y + to.y) / 2);
  testsupport::MoveMouseX11(client_, *system_, to.x, to.y);
  EXPECT_NE(editor_->ViewFlags & ZGraphEditor::kZoomRectDrag, 0);
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Drain();
  XTestFakeKeyEvent(client_, alt, False, CurrentTime);
  Drain();
  EXPECT_EQ(editor_->ViewFlags & ZGraphEditor::kZoomRectDrag, 0);
  // Within the pixels' rounding of the plot.
  EXPECT_NEAR(editor_->XStart.Get(), 0.3, 0.01);
  EXPECT_NEAR(editor_->XEnd.Get(), 0.7, 0.01);
  EXPECT_NEAR(editor_->YStart.Get(), 0.4, 0.01);
  EXPECT_NEAR(editor_->YEnd.Get(), 0.6, 0.01);
}

// A five-point envelope with curved segments, smoothing, a selected and a
// locked point, filled below, as the window shows it.
TEST_F(GraphEditorInput, AnEnvelopeGraphShowsItsCurveHandlesAndBars) {
  ASSERT_NE(editor_, nullptr);
  ZEnvelopeGraph graph;
  graph.OwnFlags |= ZEnvelopeGraph::kFillBelow;
  ZEnvelope& e = *graph.Envelope();
  struct Row {
    double x, y, c;
    int32_t type;
    double smoothing;
    uint8_t extra;
  } const rows[] = {{0.0, 0.1, 0.0, kPointMode2, 0.0, ZEnvelopePoint::kFixedXY},
                    {0.25, 0.8, 0.5, kPointMode2, 0.6, 0},
                    {0.5, 0.4, -0.6, kPointFree1, 0.0, ZEnvelopePoint::kSelected},
                    {0.75, 0.7, 0.0, kPointSmooth1, 0.3, 0},
                    {1.0, 0.2, 0.0, kPointMode2, 0.0, ZEnvelopePoint::kLocked}};
  for (const Row& r : rows) {
    ZEnvelopePoint p(r.x, r.y, r.c);
    p.Type = r.type;
    p.cx = r.type == kPointFree1 ? 0.4 : 0.0;
    p.SmoothX1 = r.smoothing;
    p.Flags |= r.extra;
    e.AddPoint(p);
  }
  e.Changed();
  // The editor's own envelope (the element's straight line) stays out of
  // the picture: only the graph under test is drawn.
  panel_->Graph().SetVisible(false);
  editor_->AddGraph(&graph, 0);
  Drain();
  ZBitmap shot;
  system_->InvalidateRect(*window_, ZRect{0, 0, window_->Width() - 1, window_->Height() - 1});
  ASSERT_TRUE(system_->GetScreenshot(*window_, shot));
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "graphedit-envelope.png");
  editor_->RemoveGraph(&graph);
  panel_->Graph().SetVisible(true);
}

}  // namespace x11_graph_editor_input_test
