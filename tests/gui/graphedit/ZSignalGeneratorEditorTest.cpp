// The signal generator editor over real generators, headless: the panel it
// builds, the edit relay with and without a modulator as owner (the
// modulator's block on a real thread), the sub-window toggles, the
// handlers, the manual hooks and the state it saves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ZEvent.h"
#include "graphics/ZAlphaMask.h"
#include "gui/ZPresetsCaptionButton.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "gui/controls/ZLayout.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/graphedit/ZOscillatorAdvancedSettings.h"
#include "gui/graphedit/ZOscillatorCustomShape.h"
#include "gui/graphedit/ZOscillatorHarmonicGenerator.h"
#include "gui/graphedit/ZSignalGeneratorEditor.h"
#include "gui/graphedit/ZSignalGeneratorViewer.h"
#include "gui/help/ZManualWriter.h"
#include "gui/envelope/ZStepSequence.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZValueButton.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "params/ZNumericValue.h"
#include "params/ZIntegerValue.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZSettingsTree.h"
#include "settings/ZStoreContext.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZRecordedWindowsScope.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace signal_generator_editor_test {
namespace {

class Counter : public ZEventReceiver {
 public:
  void On(ZSignalGeneratorPayload*) { ++count; }
  int count = 0;
};

// The generator's whole store, as text.
std::string Stored(ZSignalGenerator& g) {
  ZDataNode node;
  ZStoreContext context{ZStoreContext::kSaving, &node};
  g.Store(context);
  return zplatform::ToUtf8(node.SaveToText());
}

class SignalGeneratorEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<ZControl>(windows.Root(), ZString("Host"));
    host_->CreateWindow(nullptr, ZString("Host"), 0, ZPoint{0, 0}, ZSize{600, 400}, false);
    host_->AutoSaveState = false;
    host_->ShowWindow();
  }
  void TearDown() override {
    editor_.reset();
    host_.reset();
  }
  // An editor in the host window over the generator (its own without one).
  ZSignalGeneratorEditor& Make(ZSignalGenerator* generator = nullptr) {
    editor_.reset();
    editor_ = std::unique_ptr<ZSignalGeneratorEditor>(new ZSignalGeneratorEditor(host_.get(), ZString("Editor"),
                                                                                  generator));
    editor_->Generator().Event(ZSignalGenerator::kTableRenderedEvent).AddListener(&rendered, &Counter::On);
    return *editor_;
  }
  int Renders() {
    ZGlobalPendingEvents().ExecuteAll();
    const int n = rendered.count;
    rendered.count = 0;
    return n;
  }
  static ZNumericValue& ValueOf(ZControl* knob) { return *dynamic_cast<ZNumericValue*>(dynamic_cast<ZKnob*>(knob)->Value); }
  static void Edit(ZControl* control) {
    ASSERT_NE(control, nullptr);
    ExecuteOnChange(*control);
  }

  ZUserInterfaceGuard ui_;
  testsupport::TempFolder folder;
  testsupport::RecordedWindowsScope windows;
  std::unique_ptr<ZControl> host_;
  std::unique_ptr<ZSignalGeneratorEditor> editor_;
  Counter rendered;
};

TEST_F(SignalGeneratorEditor, TheHarmonicCountIsClampedAndTheShapeKnobShowsShapeNames) {
  const struct {
    int32_t stored, shown;
  } counts[] = {{300, 256}, {0, 1}, {32, 32}};
  for (const auto& c : counts) {
    ZSignalGenerator g;
    g.Count = c.stored;
    ZSignalGeneratorEditor& e = Make(&g);
    EXPECT_EQ(g.Count, c.shown) << c.stored;
    EXPECT_EQ(static_cast<int32_t>(e.Harmonics().Axis.labels.size()), c.shown + 1);
    editor_.reset();
  }
  ZSignalGeneratorEditor& e = Make();
  EXPECT_EQ(e.ControlType, 5);
  EXPECT_FALSE(e.TabStop);
  for (const char* name : {"ModeShape", "ConvertToHarmonics", "ModeHarmonics", "ModeNormal", "Trackers", "Shape",
                           "sin", "tri", "rect", "saw", "CustomShapeDepth", "StepDepth", "Smooth", "Advanced",
                           "Presets", "Randomize", "Viewer", "Harmonics", "Generator", "Random", "Magnitudes",
                           "Phases", "GraphName"})
    EXPECT_NE(e.Find(name), nullptr) << name;
  const struct {
    double shape;
    const char* text;
  } texts[] = {{5.0, "Sine"}, {15.0, "Mess"}, {5.5, "50% Sine, 50% Harmonics"}};
  for (const auto& t : texts) {
    ValueOf(e.ShapeKnob()).SetValue(t.shape);
    EXPECT_EQ(zplatform::ToUtf8(ValueOf(e.ShapeKnob()).GetText()), t.text) << t.shape;
  }
}

// The quick shape buttons show built-in masks of twice their shown size
// (pixel ratio 2): each traces one period of its own shape's table, the
// column's heaviest row within a pixel of the table's value.
TEST_F(SignalGeneratorEditor, TheQuickShapeButtonsShowTheirShapesAsHalfSizeMasks) {
  ZSignalGeneratorEditor& e = Make();
  const char* names[4] = {"sin", "tri", "rect", "saw"};
  for (int32_t i = 0; i < 4; ++i) {
    auto* button = dynamic_cast<ZButton*>(e.Find(names[i]));
    ASSERT_NE(button, nullptr) << names[i];
    const ZControlContent& content = **button->GetContentSlot();
    ASSERT_EQ(content.iconKind, 1) << names[i];
    const auto* mask = reinterpret_cast<const ZAlphaMask*>(content.icon);
    ASSERT_EQ(mask->Width(), 28) << names[i];
    ASSERT_EQ(mask->Height(), 20) << names[i];
    EXPECT_TRUE(mask->IsHighResolution());
    EXPECT_EQ(mask->ScaleFactor(), 2);
    const float* table = ZSignalGenerator::ShapeTable(static_cast<int32_t>(ZSignalGeneratorEditor::kQuickShapes[i]));
    // Sample x of the 26 lies on column x + 1; the rectangle's edges (at
    // samples 0, 12 and 13) are left out.
    for (int32_t x : {3, 6, 9, 16, 19, 22}) {
      int32_t heaviest = 0;
      for (int32_t y = 1; y < 20; ++y)
        if (mask->Value(x + 1, y) > mask->Value(x + 1, heaviest)) heaviest = y;
      const double expected = 10.0 - 7.5 * table[x * ZSignalGenerator::kTableSize / 25];
      EXPECT_NEAR(heaviest + 0.5, expected, 1.0) << names[i] << " sample " << x;
    }
  }
}

// The description's element builds an editor over a generator of its own,
// placed in the layout, and the element after it is built too.
TEST_F(SignalGeneratorEditor, TheElementBuildsAnEditorOfItsOwnGenerator) {
  ZControl window(host_.get(), ZString("Described"));
  window.ReadDescription(*testsupport::SheetNode(
      "<window><vertical><signalgeneratoreditor id='Oscillator'/><button/></vertical></window>"));
  ASSERT_EQ(window.Children().size(), 2u);
  auto* editor = dynamic_cast<ZSignalGeneratorEditor*>(window.Children()[0]);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(zplatform::ToUtf8(editor->Name()), "Oscillator");
  EXPECT_EQ(editor->Generator().Settings.Shape, 5.0);
  EXPECT_EQ(window.Layouts()[0]->Children().size(), 2u);
}

TEST_F(SignalGeneratorEditor, ExactlyOneModePanelIsShownAfterTheFirstLayout) {
  for (int32_t mode : {0, 1}) {
    ZSignalGenerator g;
    g.Mode = mode;
    ZSignalGeneratorEditor& e = Make(&g);
    e.UpdateVisibleRect();
    EXPECT_EQ(e.NormalPanel()->Shown, mode == 0) << mode;
    EXPECT_EQ(e.HarmonicsPanel()->Shown, mode == 1) << mode;
    EXPECT_EQ(e.ShapeModeButton()->IsOn(), mode == 0);
    EXPECT_EQ(e.HarmonicsModeButton()->IsOn(), mode == 1);
    EXPECT_EQ(e.ConvertButton()->IsEnabled(), mode == 0);
    // The Presets button shows the manager's title while no preset is
    // current.
    auto* presets = dynamic_cast<ZPresetCommandButton*>(e.Presets().CaptionButton());
    ASSERT_NE(presets, nullptr);
    ZString caption;
    presets->Content.GetText(caption);
    EXPECT_EQ(zplatform::ToUtf8(caption), zplatform::ToUtf8(e.Presets().Title()));
    editor_.reset();
  }
}

// Without an owner every edit renders once on this thread: a sub-window's,
// a bar graph's, a quick shape's and a mode button's.
TEST_F(SignalGeneratorEditor, WithoutAnOwnerEveryEditRendersOnce) {
  ZSignalGeneratorEditor& e = Make();
  ZSignalGenerator& g = e.Generator();
  Renders();
  e.ToggleAdvancedSettings(nullptr);
  ASSERT_NE(e.AdvancedWindow(), nullptr);
  Renders();
  auto* halve = dynamic_cast<ZKnob*>(e.AdvancedWindow()->Find("Halve"));
  ASSERT_NE(halve, nullptr);
  dynamic_cast<ZNumericValue*>(halve->Value)->SetValue(-0.25);
  Edit(halve);
  EXPECT_EQ(Renders(), 1) << "the editor relays the window's change, the window does not render too";
  EXPECT_EQ(g.RenderSettings.Halve, -0.25);

  e.ToggleCustomShapeEditor(nullptr);
  ASSERT_NE(e.CustomShapeWindow(), nullptr);
  Renders();
  const uint32_t before = g.TableSequence();
  g.Envelope.AddPoint(ZEnvelopePoint(0.5, 0.75, 0.0));
  g.Envelope.Changed();
  // What the window's graph tells after a drawn point.
  ZEnvelopeChangedPayload drawn{nullptr, &e.CustomShapeWindow()->Graph(), -1};
  g.Envelope.ChangedEvent.ExecuteImmediately(&drawn);
  EXPECT_EQ(Renders(), 1) << "one render per envelope change";
  EXPECT_NE(g.TableSequence(), before);

  ZHarmonicsGraphChange change{nullptr, &e.Harmonics().Magnitudes, 3};
  g.EditedHarmonics.Magnitudes[3] = 0.5f;
  e.OnGraphEdited(&change);
  EXPECT_EQ(Renders(), 1);
  EXPECT_EQ(g.CurrentHarmonics.Magnitudes[3], 0.5f);

  g.Settings.Shape = 12.4;
  ZControlNotice saw{nullptr, e.Find("saw"), 0};
  e.OnQuickShape(&saw);
  EXPECT_EQ(g.RenderSettings.Shape, 13.0);
  EXPECT_EQ(Renders(), 1);
  ZControlNotice harmonics{nullptr, e.HarmonicsModeButton(), 0};
  e.OnModeButton(&harmonics);
  EXPECT_EQ(g.Mode, 1);
  EXPECT_EQ(Renders(), 1);
  EXPECT_TRUE(e.HarmonicsPanel()->Shown);
  EXPECT_FALSE(e.NormalPanel()->Shown);
}

// A real modulator owns the generator: three edits before a tick post one
// notification; the modulator's own block, on a thread of its own,
// renders the handed-over edit without ever waiting for the editor.
TEST_F(SignalGeneratorEditor, WithAModulatorAsOwnerEditsBeforeATickAreHandedOverOnce) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  ZSignalGenerator& g = lfo.Signal;
  ASSERT_EQ(g.Owner, &lfo.Shape);
  ZSignalGeneratorEditor& e = Make(&g);
  Renders();
  ZEvent<ZSignalGeneratorPayload>& notice = g.Event(ZSignalGenerator::kEditNotificationEvent);
  Counter notified;
  notice.AddListener(&notified, &Counter::On);
  const uint32_t before = g.TableSequence();
  for (double halve : {0.1, 0.2, 0.3}) {
    g.Settings.Halve = halve;
    e.OnSubWindowEdited(nullptr);
  }
  EXPECT_EQ(notice.PendingCount(), 1) << "one notification for three edits";
  EXPECT_EQ(g.TableSequence(), before) << "nothing rendered on this thread";
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(notified.count, 1);
  EXPECT_TRUE(g.RenderRequested.load());
  EXPECT_EQ(g.RenderSettings.Halve, 0.3) << "the owner committed the edit";

  std::atomic<int32_t> blocks{0};
  std::atomic<int64_t> longest{0};
  std::thread audio([&] {
    const float silence[32] = {};
    const float* channels[2] = {silence, silence};
    while (g.RenderRequested.load() && blocks.load() < 100000) {
      const auto start = std::chrono::steady_clock::now();
      lfo.ProcessBlock(channels, 32, 2);
      const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
      longest = std::max<int64_t>(longest.load(), took.count());
      ++blocks;
    }
  });
  audio.join();
  EXPECT_FALSE(g.RenderRequested.load());
  EXPECT_NE(g.TableSequence(), before) << "the block rendered the new table";
  std::printf("[ measure ] %d block(s) until the handed-over edit was rendered, longest %lld us\n", blocks.load(),
              static_cast<long long>(longest.load()));

  // The flag off: the edit renders at once, owner or not.
  g.DeferredUpdate = false;
  Renders();
  g.Settings.Halve = -0.5;
  e.OnSubWindowEdited(nullptr);
  EXPECT_EQ(Renders(), 1);
  EXPECT_EQ(notice.PendingCount(), 0);
  EXPECT_EQ(g.RenderSettings.Halve, -0.5);
}

TEST_F(SignalGeneratorEditor, AShapeKnobEditReachesTheModulatorsHostParameter) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  ZSignalGeneratorEditor& e = Make(&lfo.Signal);
  ValueOf(e.ShapeKnob()).SetValue(11.0);
  Edit(e.ShapeKnob());
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_DOUBLE_EQ(lfo.Shape.Shape.Value().Value(), 11.0);
  EXPECT_EQ(zplatform::ToUtf8(lfo.Shape.Shape.Value().GetText()), "Rectangle");
}

TEST_F(SignalGeneratorEditor, TheSubWindowButtonsToggleTheirWindows) {
  ZSignalGeneratorEditor& e = Make();
  // Kept: open, close, open the same object with its values.
  e.ToggleHarmonicGenerator(nullptr);
  ZOscillatorHarmonicGenerator* first = e.HarmonicGeneratorWindow();
  ASSERT_NE(first, nullptr);
  first->PerformLayout();
  EXPECT_TRUE(first->IsVisibleWithParents());
  e.Generator().EditedHarmonics.Slope = 0.25;
  e.ToggleHarmonicGenerator(nullptr);
  EXPECT_EQ(e.HarmonicGeneratorWindow(), first);
  EXPECT_FALSE(first->IsVisibleWithParents());
  e.ToggleHarmonicGenerator(nullptr);
  EXPECT_EQ(e.HarmonicGeneratorWindow(), first);
  EXPECT_TRUE(first->IsVisibleWithParents());
  EXPECT_EQ(e.Generator().EditedHarmonics.Slope, 0.25);

  // Made anew: build, delete, build.
  for (auto [toggle, window] :
       {std::pair{&ZSignalGeneratorEditor::ToggleStepSequencer, +[](ZSignalGeneratorEditor& x) -> ZControl* {
          return x.StepSequencerWindow();
        }},
        std::pair{&ZSignalGeneratorEditor::ToggleCustomShapeEditor,
                  +[](ZSignalGeneratorEditor& x) -> ZControl* { return x.CustomShapeWindow(); }}}) {
    (e.*toggle)(nullptr);
    ASSERT_NE(window(e), nullptr);
    window(e)->PerformLayout();
    (e.*toggle)(nullptr);
    EXPECT_EQ(window(e), nullptr);
    (e.*toggle)(nullptr);
    EXPECT_NE(window(e), nullptr);
  }
  EXPECT_EQ(zplatform::ToUtf8(e.CustomShapeWindow()->Name()), "SignalGenerator_EnvelopeEditor");
  EXPECT_EQ(&e.CustomShapeWindow()->Generator(), &e.Generator());
}

// Deleting the custom shape window leaves the generator's envelope (and
// the points drawn in it).
TEST_F(SignalGeneratorEditor, ClosingTheCustomShapeWindowKeepsTheEnvelope) {
  ZSignalGeneratorEditor& e = Make();
  ZEnvelope& envelope = e.Generator().Envelope;
  e.ToggleCustomShapeEditor(nullptr);
  envelope.AddPoint(ZEnvelopePoint(0.3, 0.2, 0.0));
  envelope.Changed();
  const int32_t points = envelope.Count();
  e.ToggleCustomShapeEditor(nullptr);
  e.ToggleCustomShapeEditor(nullptr);
  e.ToggleCustomShapeEditor(nullptr);
  EXPECT_EQ(envelope.Count(), points);
}

TEST_F(SignalGeneratorEditor, RandomizingMovesTheHarmonicsGeneratorByTheAmount) {
  ZSignalGeneratorEditor& e = Make();
  ZHarmonicsRecord& r = e.Generator().EditedHarmonics;
  auto settings = [&r] {
    return std::vector<double>{r.Harmonicity, r.Slope, r.Fullness, r.FundamentalMinimum, r.SampleRatio,
                               r.Sharpen, r.Noise, r.Clean, r.Compress, r.Harmonize};
  };
  Renders();
  for (int32_t round = 0; round < 20; ++round) {
    const std::vector<double> before = settings();
    e.RandomizeHarmonics(0.1);
    const std::vector<double> after = settings();
    for (size_t i = 0; i < before.size(); ++i) EXPECT_LE(std::fabs(after[i] - before[i]), 0.1 + 1e-12) << i;
  }
  EXPECT_EQ(Renders(), 20) << "without an owner each randomizing renders";
  // Without Ctrl (no keys held over a window without a screen): 1.0.
  const int64_t seed = e.Generator().Seed;
  ZControlNotice click{nullptr, e.Find("Random"), 0};
  e.RandomizeHarmonics(&click);
  EXPECT_NE(e.Generator().Seed, seed) << "a complete randomizing draws a new seed";
  EXPECT_EQ(e.Generator().CurrentHarmonics.Slope, r.Slope) << "committed";
}

TEST_F(SignalGeneratorEditor, ConvertAxisResetAndManual) {
  ZSignalGenerator g;
  ZSignalGeneratorEditor& e = Make(&g);
  // 32 harmonics: 33 marks 0..32 at i / 32.
  ASSERT_EQ(e.Harmonics().Axis.labels.size(), 33u);
  for (size_t i = 0; i <= 32; ++i) {
    ZString text;
    e.Harmonics().Axis.labels[i]->content.GetText(text);
    EXPECT_EQ(zplatform::ToUtf8(text), std::to_string(i));
    EXPECT_DOUBLE_EQ(e.Harmonics().Axis.labels[i]->value, static_cast<double>(i) / 32.0);
  }
  EXPECT_EQ(e.MagnitudesEditor()->XAxis, &e.Harmonics().Axis);
  EXPECT_EQ(e.PhasesEditor()->XAxis, &e.Harmonics().Axis);

  // Convert in harmonics mode: nothing changes, the display refreshes.
  g.Mode = 1;
  g.SaveAsHostState();
  const std::string stored = Stored(g);
  e.OnConvert(nullptr);
  EXPECT_EQ(Stored(g), stored);
  EXPECT_TRUE(e.HarmonicsPanel()->Shown);

  // The manual's reset.
  g.Settings.Shape = 9.0;
  e.Unfold();
  EXPECT_EQ(g.Mode, 0);
  EXPECT_EQ(g.Settings.Shape, 5.0);
  EXPECT_EQ(g.Settings.EnvelopeDepth, 0.25);
  EXPECT_EQ(g.Settings.StepDepth, 0.25);
  EXPECT_EQ(g.Settings.Smoothness, 0.5);

  // The manual: the harmonics panel documented over the shape's harmonics,
  // then back to the normal mode.
  struct Writer : ZManualWriter {
    void WriteSubWindowSection(ZControl& window, const ZString& name, int32_t mode) override {
      sections.push_back(zplatform::ToUtf8(window.Name()) + "|" + zplatform::ToUtf8(name) + "|" +
                         std::to_string(mode) + "|" + std::to_string(generator->Mode));
    }
    ZSignalGenerator* generator = nullptr;
    std::vector<std::string> sections;
  } writer;
  writer.generator = &g;
  e.AddToManual(&writer);
  ASSERT_EQ(writer.sections.size(), 1u);
  EXPECT_EQ(writer.sections[0], "ModeHarmonics|#|1|1");
  EXPECT_EQ(g.Mode, 0);
  EXPECT_GT(g.EditedHarmonics.Magnitudes[0], 0.1f) << "the harmonics of the sine";
  EXPECT_TRUE(e.NormalPanel()->Shown);

  // The sub-window buttons' manual hooks build, document and drop their
  // windows.
  writer.sections.clear();
  ZButtonManualNotice notice{nullptr, nullptr, &writer};
  e.DocumentAdvancedSettings(&notice);
  e.DocumentHarmonicGenerator(&notice);
  e.DocumentStepSequencer(&notice);
  e.DocumentCustomShapeEditor(&notice);
  ASSERT_EQ(writer.sections.size(), 4u);
  EXPECT_EQ(writer.sections[0].rfind("SignalGenerator_AdvancedSettings|", 0), 0u);
  EXPECT_EQ(writer.sections[3].rfind("SignalGenerator_EnvelopeEditor|", 0), 0u);
}

// The state of an embedded editor, saved to a file and loaded into a new
// editor, gives the generator's store byte for byte.
TEST_F(SignalGeneratorEditor, AnEmbeddedEditorsStateRestoresTheGenerator) {
  ZSignalGeneratorEditor& e = Make();
  ZSignalGenerator& g = e.Generator();
  g.Settings.Shape = 7.25;
  g.Settings.Smoothness = 0.125;
  g.Count = 48;
  g.Envelope.AddPoint(ZEnvelopePoint(0.4, -0.3, 0.0));
  g.Envelope.Changed();
  g.SaveAsHostState();
  const std::string stored = Stored(g);
  ZDataNode state;
  EXPECT_TRUE(e.SaveState(state));
  ASSERT_NE(state.FindSubItem(ZString("value")), nullptr);
  const std::string path = folder.Path("editor.xml");
  state.SaveToFile(zplatform::FromUtf8(path), false);

  ZSignalGeneratorEditor& again = Make();
  ZDataNode loaded;
  loaded.LoadFromFile(zplatform::FromUtf8(path));
  again.LoadState(loaded);
  EXPECT_EQ(Stored(again.Generator()), stored);
  EXPECT_EQ(again.Harmonics().Axis.labels.size(), 49u);
  EXPECT_GE(Renders(), 1) << "the load rendered";

  // An editor that is a window of its own keeps its generator out of the
  // state unless asked to.
  ZSignalGeneratorEditor window(windows.Root(), ZString("Own"));
  window.CreateWindow(nullptr, ZString("Own"), 0, ZPoint{0, 0}, ZSize{400, 300}, false);
  window.SaveSubControlState = false;
  ZDataNode own;
  window.SaveState(own);
  EXPECT_EQ(own.FindSubItem(ZString("value")), nullptr);
}

TEST_F(SignalGeneratorEditor, AChosenShapeIsWholeAndNoChoiceChangesNothing) {
  ZSignalGeneratorEditor& e = Make();
  ZSignalGenerator& g = e.Generator();
  g.Settings.Shape = 12.4;
  g.SaveAsHostState();
  const std::string stored = Stored(g);
  Renders();
  e.OnShapeChosen(-1);
  EXPECT_EQ(Stored(g), stored);
  EXPECT_EQ(Renders(), 0);
  e.OnShapeChosen(13);
  EXPECT_EQ(g.Settings.Shape, 13.0);
  EXPECT_EQ(g.RenderSettings.Shape, 13.0);
  EXPECT_EQ(Renders(), 1);
}

// With a modulator as owner a chosen shape is handed over: a second
// choice before the tick queues nothing more, yet sets the shape and
// keeps the edit marked.
TEST_F(SignalGeneratorEditor, ShapeChoicesBeforeATickQueueOneHandOver) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  ZSignalGenerator& g = lfo.Signal;
  ZSignalGeneratorEditor& e = Make(&g);
  Renders();
  ZEvent<ZSignalGeneratorPayload>& notice = g.Event(ZSignalGenerator::kEditNotificationEvent);
  e.OnShapeChosen(13);
  e.OnShapeChosen(1);
  EXPECT_EQ(notice.PendingCount(), 1);
  EXPECT_EQ(g.Settings.Shape, 1.0);
  EXPECT_TRUE(g.SettingsChanged);
  EXPECT_EQ(Renders(), 0) << "the audio side renders";
  EXPECT_EQ(g.RenderSettings.Shape, 1.0) << "the owner committed the last choice at the tick";
  EXPECT_FALSE(g.SettingsChanged);
  EXPECT_TRUE(g.RenderRequested.load());
  e.OnShapeChosen(100);
  EXPECT_EQ(g.Settings.Shape, 1.0) << "no such shape: nothing changes";
  EXPECT_EQ(notice.PendingCount(), 0);
}

// The modulator's blocks run on their own thread while the editor hands
// edits over tick after tick: every block returns without waiting, and
// the last edit is the table the blocks end with.
TEST_F(SignalGeneratorEditor, ThreadsEditsBesideRunningBlocksReachTheTable) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  ZSignalGenerator& g = lfo.Signal;
  ZSignalGeneratorEditor& e = Make(&g);
  std::atomic<bool> stop{false};
  std::atomic<int64_t> blocks{0};
  std::atomic<int64_t> slow{0};
  std::thread audio([&] {
    const float silence[32] = {};
    const float* channels[2] = {silence, silence};
    while (!stop.load()) {
      const auto start = std::chrono::steady_clock::now();
      lfo.ProcessBlock(channels, 32, 2);
      // A block that waited for the editor would take as long as a render
      // on this thread and the editor's whole turn: count the long ones.
      if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(50)) ++slow;
      ++blocks;
    }
  });
  for (int32_t i = 1; i <= 40; ++i) {
    g.Settings.Halve = i / 80.0;
    e.OnSubWindowEdited(nullptr);
    ZGlobalPendingEvents().ExecuteAll();  // the tick: the owner takes the edit
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (g.RenderRequested.load() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop = true;
  audio.join();
  EXPECT_FALSE(g.RenderRequested.load());
  EXPECT_EQ(g.RenderSettings.Halve, 0.5);
  std::vector<float> expected(ZSignalGenerator::kTableSize);
  g.RenderInto(expected.data());
  ZSignalTableView shown(g);
  for (int32_t i = 0; i < ZSignalGenerator::kTableSize; i += 256) EXPECT_NEAR(shown.Data()[i], expected[i], 1e-5f) << i;
  std::printf("[ measure ] %lld blocks beside 40 handed-over edits, %lld over 50 ms\n",
              static_cast<long long>(blocks.load()), static_cast<long long>(slow.load()));
}

// Editors made and deleted with their windows open leave the generator
// without listeners of theirs.
TEST_F(SignalGeneratorEditor, HundredCreateDestroyCyclesLeaveTheGeneratorClean) {
  ZSignalGenerator g;
  for (int32_t i = 0; i < 100; ++i) {
    ZSignalGeneratorEditor& e = Make(&g);
    if (i % 10 == 0) {
      e.ToggleAdvancedSettings(nullptr);
      e.ToggleHarmonicGenerator(nullptr);
      e.ToggleStepSequencer(nullptr);
      e.ToggleCustomShapeEditor(nullptr);
    }
    editor_.reset();
  }
  for (int32_t i = 0; i < ZSignalGenerator::kEventCount; ++i) {
    if (i == ZSignalGenerator::kTableRenderedEvent) continue;  // the fixture's counter
    EXPECT_EQ(g.Event(static_cast<ZSignalGenerator::EventId>(i)).ListenerCount(), 0) << i;
  }
  EXPECT_EQ(g.Envelope.DeferredEvent.ListenerCount(), 0);
}

}  // namespace
}  // namespace signal_generator_editor_test
