// The envelope editor window and the envelope menu in real windows: what
// a user sees of both, a preset's preview in the style's colours, and a
// real right click on the graph that opens the menu at the mouse, where a
// click on "Clear points" clears the free points.
#include <gtest/gtest.h>

// Built in one unit with other X11 tests: Xlib's Status and None macros
// must not reach our names while our headers are read.
#pragma push_macro("Status")
#pragma push_macro("None")
#undef Status
#undef None

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <memory>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/envelope/ZEnvelopeEditor.h"
#include "gui/envelope/ZEnvelopeGraphMenu.h"
#include "gui/envelope/ZGraphExpressionWindow.h"
#include "gui/standard/ZEdit.h"
#include "gui/envelope/ZSampleLevelAnalyzer.h"
#include "gui/envelope/ZStepSequence.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "gui/standard/ZTextEditorWindow.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/standard/ZButton.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/widgets/ZListBox.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "settings/ZSettingsNode.h"
#include "tests/support/ZAudioTools.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZWaitFor.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"
#pragma pop_macro("None")
#pragma pop_macro("Status")

// Xlib last: its macros (Status, None) clash with names of ours.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace x11_envelope_editors_test {

void AttachCaptionPanels(ZTexturedStyle& style, ZControl& control) {
  const std::vector<ZControl*> children = control.Children().ToVector();
  if (control.CaptionKind != 0) style.AttachCaptionPanel(&control);
  for (ZControl* child : children) AttachCaptionPanels(style, *child);
}

class EnvelopeEditors : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    X11StyledGui::SetUp();
    if (HasFatalFailure()) return;
    ZGuiSettings::OpenGLMode = 0;
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(client_, &event, &error, &major, &minor));
    testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
    // The built-in style has no dial of its own: the tools' knobs take the
    // test's strip (as the standard controls' pictures do).
    testsupport::AddKnobStrip(style_, 40, true);
    const struct {
      double x, y, c;
      int32_t type;
      uint8_t flags;
    } rows[] = {{0.0, 0.1, 0.0, 1, ZEnvelopePoint::kFixedXY},
                {0.3, 0.8, 0.4, 1, 0},
                {0.55, 0.35, 0.0, 6, ZEnvelopePoint::kLocked},
                {0.8, 0.6, -0.5, 1, ZEnvelopePoint::kFixedY},
                {1.0, 0.2, 0.0, 1, ZEnvelopePoint::kFixedX}};
    for (const auto& r : rows) {
      ZEnvelopePoint p(r.x, r.y, r.c);
      p.Type = r.type;
      p.Flags |= r.flags;
      envelope_.AddPoint(p);
    }
    envelope_.Changed();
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
  // Forwarded notices (the edit's change reaching its window's) run a
  // round later: every round is run.
  void Drain() { testsupport::DrainX11AndEvents(client_, *system_); }
  void Prepare(ZControl& w) {
    w.SetStyle(&style_);
    w.AutoSaveState = false;
    w.CentreOnScreen = false;
    AttachCaptionPanels(style_, w);
  }
  void Shot(ZControl& w, const char* golden) {
    Drain();
    ZBitmap shot;
    system_->InvalidateRect(w, ZRect{0, 0, w.Width() - 1, w.Height() - 1});
    ASSERT_TRUE(system_->GetScreenshot(w, shot));
    testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, golden);
  }
  ZControl* Owner() { return scope_->Module().OwnerWindow(); }
  // The editor window of the test's envelope, shown at (80, 60).
  ZEnvelopeEditorWindow* OpenEditorWindow() {
    auto* w = new ZEnvelopeEditorWindow(*Owner(), ZString("EnvelopeEditor"), ZString("Envelope"), envelope_);
    window_.reset(w);
    Prepare(*w);
    w->MoveWindowTo(ZPoint{80, 60});
    w->ShowNonModal();
    Drain();
    return w;
  }

  Display* client_ = nullptr;
  ZEnvelope envelope_;
  std::unique_ptr<ZControl> window_;
};

TEST_F(EnvelopeEditors, TheEditorWindowShowsItsGraphButtonsAndPresetsBar) {
  ZEnvelopeEditorWindow* w = OpenEditorWindow();
  EXPECT_GE(w->View()->Width(), 400);
  Shot(*w, "editor-envelope-window.png");
}

TEST_F(EnvelopeEditors, TheMenuOfOnePointShowsItsOptionsAndPanels) {
  auto* host = new ZEnvelopeEditorWindow(*Owner(), ZString("EnvelopeEditor"), ZString("Envelope"), envelope_);
  window_.reset(host);
  Prepare(*host);
  std::vector<ZEnvelopePoint*> one{&envelope_.Point(1)};
  ZEnvelopeGraphMenu menu(*host->View(), host->Graph(), ZPoint{0, 0}, one, true);
  EXPECT_EQ(zplatform::ToUtf8(menu.Caption), "Point properties");
  Prepare(menu);
  menu.MoveWindowTo(ZPoint{40, 40});
  menu.ShowNonModal();
  Drain();
  Shot(menu, "editor-envelope-menu.png");
  system_->DestroyWindow(menu);
}

// A preset's entry in a list as the presets window lists it: its name and
// the preview in the list's colours.
TEST_F(EnvelopeEditors, APresetPreviewShowsInAListInTheStylesColours) {
  auto* w = new ZControl(Owner(), ZString("PresetList"));
  window_.reset(w);
  Prepare(*w);
  auto* list = new ZContentListBox(w, ZString("List"));
  (new ZSideLayout(*w, ZSideLayout::kTop))->AddControl(*list);
  ZEnvelopeGraph graph;
  graph.SetEnvelope(&envelope_, false);
  ZDataNode preset(ZString("preset"));
  preset.SetAttribute(ZHashedName("name"), ZVariant(ZString("Two hills")));
  graph.SavePreset(preset, 0, nullptr, true, ZString());
  ZControlContentRef content;
  ASSERT_TRUE(graph.GetPresetCaption(preset, content, nullptr));
  graph.PreviewControl = list;
  ASSERT_TRUE(graph.GetPresetCaption(preset, content, nullptr));
  ASSERT_EQ(content->iconKind, 0);
  const auto* preview = reinterpret_cast<const ZBitmap*>(content->icon);
  EXPECT_EQ(preview->Width(), 48);
  EXPECT_EQ(zplatform::ToUtf8(content.GetText()), "Two hills");
  list->AddItem(std::make_unique<ZListItem>(content));
  w->CreateWindow(nullptr, ZString("Presets"), 0, ZPoint{80, 60}, ZSize{220, 90}, false);
  w->SetCaptionType(0);
  w->ShowWindow();
  Drain();
  Shot(*w, "editor-envelope-preview.png");
}

// A real right click beside the curve opens the menu of all points at the
// mouse; a real click on "Clear points" keeps the points fixed in X or Y.
TEST_F(EnvelopeEditors, ARightClickOpensTheMenuAtTheMouseAndClearPointsKeepsTheFixedOnes) {
  ZEnvelopeEditorWindow* w = OpenEditorWindow();
  struct Count : ZEventReceiver {
    void On(ZEnvelopeChangedPayload*) { ++n; }
    int32_t n = 0;
  } changes;
  envelope_.ChangedEvent.AddListener(&changes, &Count::On);
  ZGraphEditor& view = *w->View();
  const ZRect at = system_->GetWindowRect(*w);
  // Near the top at the middle: no point, handle or segment under it.
  const ZPoint click{at.left + view.PositionInWindow.x + (view.plot.left + view.plot.right) / 2,
                     at.top + view.PositionInWindow.y + view.plot.top + 8};
  testsupport::MoveMouseX11(client_, *system_, click.x, click.y);
  // Where the menu's "Clear points" will be: the same menu opened at the
  // same place beforehand.
  ZPoint clear{0, 0};
  {
    std::vector<ZEnvelopePoint*> all;
    for (int32_t i = 0; i < envelope_.Count(); ++i) all.push_back(&envelope_.Point(i));
    ZEnvelopeGraphMenu twin(view, w->Graph(), ZPoint{0, 0}, all, true);
    twin.ApplyStyle();
    twin.MoveWindowTo(click);
    twin.ShowNonModal();
    Drain();
    const ZRect menuAt = system_->GetWindowRect(twin);
    EXPECT_LE(std::abs(menuAt.left - click.x), 2) << "opened at the mouse";
    EXPECT_LE(std::abs(menuAt.top - click.y), 2);
    ZControl* button = nullptr;
    for (ZControl* c : twin.Children())
      if (auto* b = dynamic_cast<ZButton*>(c); b != nullptr && b->ModalValue == ZEnvelopeGraphMenu::kClearResult)
        button = b;
    ASSERT_NE(button, nullptr);
    clear = ZPoint{menuAt.left + button->PositionInWindow.x + button->Width() / 2,
                   menuAt.top + button->PositionInWindow.y + button->Height() / 2};
    system_->DestroyWindow(twin);
    Drain();
  }
  // The menu runs its own loop inside the click's handler: a second client
  // waits for its window to be mapped, then clicks where the twin had the
  // button (relative to the menu's window), with an Escape as the last
  // resort.
  Window before = 0;
  {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    XQueryTree(client_, DefaultRootWindow(client_), &root, &parent, &children, &n);
    if (n > 0) before = children[n - 1];
    if (children != nullptr) XFree(children);
  }
  const ZPoint offset{clear.x - click.x, clear.y - click.y};
  std::atomic<bool> ended{false};
  std::thread clicker([before, offset, &ended] {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool clicked = false;
    while (!clicked && std::chrono::steady_clock::now() < deadline) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned int n = 0;
      XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n);
      for (unsigned int i = n; i-- > 0 && !clicked;) {
        if (children[i] == before) break;
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) {
          XTestFakeMotionEvent(d, 0, a.x + offset.x, a.y + offset.y, CurrentTime);
          XTestFakeButtonEvent(d, 1, True, 50);
          XTestFakeButtonEvent(d, 1, False, 20);
          XSync(d, False);
          clicked = true;
        }
      }
      if (children != nullptr) XFree(children);
      if (!clicked) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The Escape only ends a menu the click missed (the test then fails on
    // its points), never one that is still reading the click.
    if (!testsupport::WaitFor([&] { return ended.load(); })) {
      const KeyCode escape = XKeysymToKeycode(d, XK_Escape);
      XTestFakeKeyEvent(d, escape, True, CurrentTime);
      XTestFakeKeyEvent(d, escape, False, 20);
      XSync(d, False);
    }
    XCloseDisplay(d);
  });
  testsupport::MoveMouseX11(client_, *system_, click.x, click.y);
  XTestFakeButtonEvent(client_, 3, True, CurrentTime);
  XTestFakeButtonEvent(client_, 3, False, 20);
  XFlush(client_);
  Drain();
  ended.store(true);
  clicker.join();
  testsupport::DrainX11(client_, *system_);
  ASSERT_EQ(envelope_.Count(), 3);
  EXPECT_TRUE(envelope_.Point(0).HasAny(ZEnvelopePoint::kFixedXY));
  EXPECT_TRUE(envelope_.Point(1).HasAny(ZEnvelopePoint::kFixedY));
  EXPECT_TRUE(envelope_.Point(2).HasAny(ZEnvelopePoint::kFixedX));
  EXPECT_EQ(changes.n, 1);
}

// The expression tool typed into through XTest: the graph follows the
// text; an incomplete formula leaves the points.
TEST_F(EnvelopeEditors, TheExpressionToolFollowsTheTypedFormula) {
  ZEnvelopeEditorWindow* host = OpenEditorWindow();
  auto tool = std::make_unique<ZGraphExpressionWindow>(*host, host->Graph());
  Prepare(*tool);
  tool->MoveWindowTo(ZPoint{520, 60});
  tool->ShowNonModal();
  Drain();
  tool->ActivateWindow();
  Drain();
  tool->Edit().SetFocus();
  Drain();
  // Keys reach the window the server gives the focus: under load that may
  // take a while, so the text is waited for.
  const auto awaitText = [&](const char* text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (zplatform::ToUtf8(tool->Text()) != text && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Drain();
    }
  };
  const auto type = [&](const std::vector<KeySym>& keys) {
    for (const KeySym key : keys) {
      const KeyCode code = XKeysymToKeycode(client_, key);
      const bool shifted = key == XK_asterisk || key == XK_parenleft || key == XK_plus;
      const KeyCode shift = XKeysymToKeycode(client_, XK_Shift_L);
      if (shifted) XTestFakeKeyEvent(client_, shift, True, CurrentTime);
      XTestFakeKeyEvent(client_, code, True, CurrentTime);
      XTestFakeKeyEvent(client_, code, False, CurrentTime);
      if (shifted) XTestFakeKeyEvent(client_, shift, False, CurrentTime);
      Drain();
    }
  };
  type({XK_x, XK_asterisk, XK_x});
  awaitText("x*x");
  EXPECT_EQ(zplatform::ToUtf8(tool->Text()), "x*x");
  ASSERT_EQ(envelope_.Count(), 16);
  for (int32_t i = 0; i < 16; ++i) EXPECT_NEAR(envelope_.Point(i).y, (i / 15.0) * (i / 15.0), 1e-12) << i;
  type({XK_plus, XK_s, XK_i, XK_n, XK_parenleft});
  awaitText("x*x+sin(");
  EXPECT_EQ(zplatform::ToUtf8(tool->Text()), "x*x+sin(");
  EXPECT_NEAR(envelope_.Point(15).y, 1.0, 1e-12) << "x*x+sin( does not parse: the points stay";
  ASSERT_NE(tool->CountKnob(), nullptr);
  EXPECT_GE(tool->CountKnob()->Height(), 40) << tool->CountKnob()->Width() << " x " << tool->CountKnob()->Height()
                                             << " shown " << tool->CountKnob()->Shown;
  // The picture with the caret shown, whatever the blink's phase.
  tool->Edit().BlinkTimer().Stop();
  if (!tool->Edit().CaretShown()) tool->Edit().OnBlinkTimer();
  Shot(*tool, "editor-expression-window.png");
  system_->DestroyWindow(*tool);
}

// The analyzer with a sox-written file loaded, as the user sees it.
TEST_F(EnvelopeEditors, TheSampleLevelAnalyzerShowsTheLoadedWaveformAndItsMarks) {
  ZEnvelopeEditorWindow* host = OpenEditorWindow();
  const std::string file = scope_->Temp().Path("analyzer.wav");
  // Without dither (-D): sox dithers a 16-bit file with a fresh seed in
  // every run, and the fade's last column, at level 0 on a pixel's edge,
  // then came out one pixel taller or shorter from run to run.
  ASSERT_EQ(testsupport::RunAudioTool({"sox", "-D", "-n", "-r", "48000", "-c", "1", "-b", "16", file, "synth", "1.5",
                                       "sine", "50", "vol", "0.6", "fade", "t", "0.2", "1.5", "0.6"},
                                      "sox"),
            "");
  auto analyzer = std::make_unique<ZSampleLevelAnalyzer>(*host, host->Graph());
  Prepare(*analyzer);
  ASSERT_TRUE(analyzer->LoadFile(zplatform::FromUtf8(file)));
  EXPECT_EQ(envelope_.Count(), 100);
  // The portion from 0.25 s to 1.25 s, its marks inside the picture.
  analyzer->Start = 0.25;
  analyzer->End = 1.25;
  analyzer->Analyse();
  EXPECT_EQ(envelope_.Count(), 100);
  analyzer->MoveWindowTo(ZPoint{40, 40});
  analyzer->ShowNonModal();
  Drain();
  // The waveform's picture is made at the first paint of the laid-out
  // view; the shot is of a paint after it.
  system_->InvalidateRect(*analyzer, ZRect{0, 0, analyzer->Width() - 1, analyzer->Height() - 1});
  Drain();
  ZBitmap shot;
  ASSERT_TRUE(system_->GetScreenshot(*analyzer, shot));
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "editor-sample-level-analyzer.png");
  system_->DestroyWindow(*analyzer);
}

// The text editor's one-line and two-editor layouts as a user sees them.
TEST_F(EnvelopeEditors, TheTextEditorsLayoutsShowAsTheirGoldens) {
  for (const int32_t layout : {ZTextEditorWindow::kSingleLine, ZTextEditorWindow::kLineAndText}) {
    auto w = std::make_unique<ZTextEditorWindow>(*Owner(), ZString("EditDialog"), ZString("Name"),
                                                 ZString("Soft pad"), true, nullptr, false, layout, false);
    Prepare(*w);
    w->MoveWindowTo(ZPoint{60, 60});
    w->ShowNonModal();
    Drain();
    Shot(*w, layout == 0 ? "editor-text-editor-line.png" : "editor-text-editor-two.png");
    system_->DestroyWindow(*w);
  }
}

// The generator's step sequencer: a real drag on a bar changes the
// generator's rendered table while the window is open; its picture.
TEST_F(EnvelopeEditors, ADragInTheGeneratorsStepSequencerRendersItsTableAtOnce) {
  ZEnvelopeEditorWindow* host = OpenEditorWindow();
  ZSignalGenerator generator;
  generator.StepItemCount = 8;
  generator.Settings.StepDepth = 1.0;
  for (int32_t i = 0; i < 8; ++i) generator.Settings.Steps[i] = i % 2 == 0 ? 0.5 : -0.5;
  generator.SaveAsHostState();
  generator.RenderTable();
  std::vector<float> before(generator.Table(), generator.Table() + 2048);
  auto editor = std::make_unique<ZStepSequence>(*host, ZString("SignalGenerator_StepSequencer"),
                                                ZString("Step sequencer"), generator);
  Prepare(*editor);
  editor->MoveWindowTo(ZPoint{60, 40});
  editor->ShowNonModal();
  Drain();
  ZGraphEditor& view = *editor->View();
  const ZRect at = system_->GetWindowRect(*editor);
  const ZPoint origin{at.left + view.PositionInWindow.x, at.top + view.PositionInWindow.y};
  const int32_t x = origin.x + view.plot.left + (view.plot.right - view.plot.left) / 16;
  testsupport::MoveMouseX11(client_, *system_, x, origin.y + view.plot.top + (view.plot.bottom - view.plot.top) / 2);
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  Drain();
  testsupport::MoveMouseX11(client_, *system_, x, origin.y + view.plot.top + 3);
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Drain();
  EXPECT_GT(generator.Settings.Steps[0], 0.9) << "bar 0 dragged to the top";
  const float* after = generator.Table();
  double moved = 0.0;
  for (int32_t i = 0; i < 2048; ++i) moved = std::max(moved, std::fabs(double{after[i]} - before[i]));
  EXPECT_GT(moved, 0.1) << "the table was rendered again before the window closed";
  Shot(*editor, "editor-step-sequencer.png");
  system_->DestroyWindow(*editor);
}

// The menu's "Step sequencer" through real clicks: the menu opened by a
// right click, its button clicked, the sequencer's Ok clicked as it opens:
// the envelope becomes 9 "Stairs" points and the menu closes.
TEST_F(EnvelopeEditors, TheMenusStepSequencerConfirmedAsOpenedGivesNineStairs) {
  ZEnvelopeEditorWindow* w = OpenEditorWindow();
  ZGraphEditor& view = *w->View();
  const ZRect at = system_->GetWindowRect(*w);
  const ZPoint click{at.left + view.PositionInWindow.x + (view.plot.left + view.plot.right) / 2,
                     at.top + view.PositionInWindow.y + view.plot.top + 8};
  // Where the buttons will be, from twins opened the same way.
  ZPoint stepButton{0, 0}, okButton{0, 0};
  {
    std::vector<ZEnvelopePoint*> all;
    for (int32_t i = 0; i < envelope_.Count(); ++i) all.push_back(&envelope_.Point(i));
    ZEnvelopeGraphMenu twin(view, w->Graph(), ZPoint{0, 0}, all, true);
    twin.ApplyStyle();
    twin.MoveWindowTo(click);
    twin.ShowNonModal();
    Drain();
    const ZRect menuAt = system_->GetWindowRect(twin);
    for (ZControl* c : twin.Children())
      if (c->Name() == ZString("StepSequencer"))
        stepButton = ZPoint{c->PositionInWindow.x + c->Width() / 2, c->PositionInWindow.y + c->Height() / 2};
    (void)menuAt;
    int32_t count = 8;
    double values[32] = {};
    ZStepSequence sequencer(twin, ZString("EnvelopeStepSequencerEditor"), ZString("Step sequencer"), &count, values,
                            nullptr);
    sequencer.ApplyStyle();
    sequencer.ShowNonModal();
    Drain();
    for (ZControl* c : sequencer.Children())
      if (c->Name() == ZString("Ok"))
        okButton = ZPoint{c->PositionInWindow.x + c->Width() / 2, c->PositionInWindow.y + c->Height() / 2};
    system_->DestroyWindow(sequencer);
    system_->DestroyWindow(twin);
    Drain();
  }
  ASSERT_NE(stepButton.x, 0);
  ASSERT_NE(okButton.x, 0);
  const auto topWindow = [](Display* d) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n);
    Window top = n > 0 ? children[n - 1] : 0;
    if (children != nullptr) XFree(children);
    return top;
  };
  const Window before = topWindow(client_);
  std::atomic<bool> ended{false};
  std::thread clicker([before, stepButton, okButton, topWindow, &ended] {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return;
    Window seen = before;
    for (const ZPoint target : {stepButton, okButton}) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline) {
        const Window top = topWindow(d);
        XWindowAttributes a{};
        if (top != seen && top != 0 && XGetWindowAttributes(d, top, &a) && a.map_state == IsViewable) {
          XTestFakeMotionEvent(d, 0, a.x + target.x, a.y + target.y, CurrentTime);
          XTestFakeButtonEvent(d, 1, True, 50);
          XTestFakeButtonEvent(d, 1, False, 20);
          XSync(d, False);
          seen = top;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    // The Escapes only end windows a click missed.
    if (!testsupport::WaitFor([&] { return ended.load(); })) {
      const KeyCode escape = XKeysymToKeycode(d, XK_Escape);
      for (int i = 0; i < 2; ++i) {
        XTestFakeKeyEvent(d, escape, True, CurrentTime);
        XTestFakeKeyEvent(d, escape, False, 20);
      }
      XSync(d, False);
    }
    XCloseDisplay(d);
  });
  testsupport::MoveMouseX11(client_, *system_, click.x, click.y);
  XTestFakeButtonEvent(client_, 3, True, CurrentTime);
  XTestFakeButtonEvent(client_, 3, False, 20);
  XFlush(client_);
  Drain();
  ended.store(true);
  clicker.join();
  testsupport::DrainX11(client_, *system_);
  ASSERT_EQ(envelope_.Count(), 9);
  for (int32_t i = 0; i <= 8; ++i) {
    EXPECT_DOUBLE_EQ(envelope_.Point(i).x, i * 0.125) << i;
    EXPECT_EQ(envelope_.Point(i).Type, kPointStairs) << i;
  }
  EXPECT_TRUE(envelope_.Point(0).HasAny(ZEnvelopePoint::kFixedX)) << "the old first point was fixed in X";
  EXPECT_TRUE(envelope_.Point(8).HasAny(ZEnvelopePoint::kFixedX)) << "the old last point was fixed in X";
  EXPECT_EQ(envelope_.Point(4).Flags, 0x8C);
}

}  // namespace x11_envelope_editors_test
