// A modulator's signal generator edited from every side at once, on real
// threads: the plug-in's blocks render the generator's table (audio
// thread), a host automates the bound shape parameters, the step types and
// Invert (its own thread), and on the user-interface thread the generator
// editor commits knob edits, switches the mode and Invert, its step
// sequencer window stamps step types, sets the count and commits the
// steps and saves a preset of them, the viewer renders its preview, and
// the advanced window's two transform graphs add and delete points. Run under ThreadSanitizer (tools/tsan.sh runs this program whole):
// every write of the committed copy the blocks render from must be ordered
// with the blocks' renders by the generator's lock or the plug-in's, every
// write of a single-copy field (step types, count, Invert, mode) is one
// relaxed atomic store that the render reads as one, and every point edit
// is ordered with the blocks' curve compiles by the envelopes' own lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "core/ZEvent.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/envelope/ZEnvelopeEditor.h"
#include "gui/envelope/ZStepSequence.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/graphedit/ZOscillatorAdvancedSettings.h"
#include "gui/graphedit/ZSignalGeneratorEditor.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZValueButton.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "params/ZNumericValue.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZTickService.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace generator_edit_threads_test {
namespace {

constexpr int32_t kBlock = 32;

bool Finite(const float* t) {
  for (int32_t i = 0; i < ZSignalGenerator::kTableSize; ++i)
    if (!std::isfinite(t[i])) return false;
  return true;
}

// A double click of the user on an envelope graph at the value (x, y): on
// a free spot of the line it adds a point, on a point it deletes it (the
// line's middle is its curvature handle, which a double click resets). Events carry
// window coordinates, the graph's pixels are its view's own.
void DoubleClick(ZEnvelopeEditor& editor, double x, double y) {
  ZEnvelopeGraph& graph = editor.Graph();
  ZControlEvent e;
  const ZPoint origin = editor.View()->EventPoint(e);
  e.type = ZControlEvent::kLeftDoubleClick;
  e.x = static_cast<int32_t>(std::lround(graph.XToPixel(x))) - origin.x;
  e.y = static_cast<int32_t>(std::lround(graph.YToPixel(y))) - origin.y;
  graph.OnEvent(*editor.View(), e);
}

TEST(ZGeneratorEditThreads, BlocksRenderBesideHostAutomationStepEditsAndEditorCommits) {
  ZUserInterfaceGuard ui;
  testsupport::RecordedWindowsScope windows;
  ZModulatorTestPlugin plugin;
  plugin.HostSampleRate = 48000.0;
  plugin.Setup();
  ZLFO& lfo = plugin.Modulator(0);
  lfo.Enabled.SetNormalized(1.0);
  lfo.Mode = kLFOShape;
  // A linked modulator is a running one: its blocks render.
  plugin.Link(lfo, plugin.mix);
  plugin.UpdateModulatorsActive();
  ZSignalGenerator& g = lfo.Signal;
  ASSERT_EQ(g.Owner, &lfo.Shape) << "the modulator owns the generator: editors hand their edits over";
  // An assignable generator's inner settings are host parameters too: the
  // step types and Invert write the generator's one copy.
  g.Assignable = true;
  lfo.Shape.Features.StepSequencer = true;
  plugin.RebuildParameters(false);
  ZShapeParameters* block = lfo.Shape.Block();
  ASSERT_NE(block, nullptr);
  const int32_t rows[] = {plugin.FindRowOfParameter(&lfo.Shape.Shape),
                          plugin.FindRowOfParameter(&lfo.Shape.Smoothness),
                          plugin.FindRowOfParameter(&lfo.Shape.StepSequencer),
                          plugin.FindRowOfParameter(&block->StepTypes[1]),
                          plugin.FindRowOfParameter(&block->StepTypes[2]),
                          plugin.FindRowOfParameter(&block->Invert)};
  for (const int32_t row : rows) ASSERT_GE(row, 0);
  constexpr int32_t kRows = static_cast<int32_t>(std::size(rows));

  auto host = std::make_unique<ZControl>(windows.Root(), ZString("Host"));
  host->CreateWindow(nullptr, ZString("Host"), 0, ZPoint{0, 0}, ZSize{600, 400}, false);
  host->AutoSaveState = false;
  host->ShowWindow();
  auto editor = std::make_unique<ZSignalGeneratorEditor>(host.get(), ZString("Editor"), &g);
  editor->ToggleStepSequencer(nullptr);
  ZStepSequence* steps = editor->StepSequencerWindow();
  ASSERT_NE(steps, nullptr);
  // Both transforms on (their panel opens expanded), so that every
  // normal-mode block compiles their curves while the graphs edit them.
  g.TransformEnable = true;
  g.AmplitudeTransformEnable = true;
  editor->ToggleAdvancedSettings(nullptr);
  ASSERT_NE(editor->AdvancedWindow(), nullptr);
  auto* invert = dynamic_cast<ZCheckBox*>(editor->AdvancedWindow()->Find("Invert"));
  ASSERT_NE(invert, nullptr);
  ZEnvelopeEditor* transforms[] = {editor->AdvancedWindow()->TransformEditor(),
                                   editor->AdvancedWindow()->AmplitudeTransformEditor()};
  for (ZEnvelopeEditor* t : transforms) {
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->View(), nullptr);
    t->Graph().UpdateTransform(*t->View());
  }
  const int32_t transformPoints = g.Transform.Count();
  int32_t pointEdits = 0, savedPresets = 0;
  bool previewFinite = true;
  std::vector<float> preview(ZSignalGenerator::kTableSize);
  ZControl* modes[] = {editor->Find("ModeHarmonics"), editor->Find("ModeShape")};
  for (ZControl* mode : modes) ASSERT_NE(mode, nullptr);
  auto& shapeValue = *dynamic_cast<ZNumericValue*>(editor->ShapeKnob()->Value);
  const uint32_t before = g.TableSequence();

  std::atomic<bool> stop{false};
  std::atomic<int64_t> blocks{0}, automated{0};
  bool finite = true;
  std::thread audio([&] {
    // Sound, so that the plug-in never sleeps on silence.
    float in[2][kBlock];
    float out[2][kBlock];
    std::fill(&in[0][0], &in[0][0] + 2 * kBlock, 0.5f);
    float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};
    ZTransportInfo transport;
    transport.Tempo = 120.0;
    while (!stop.load(std::memory_order_relaxed)) {
      plugin.ProcessHostBlock(ins, outs, kBlock, &transport);
      const ZSignalTableView view(g);
      finite = finite && Finite(view.Data());
      blocks.fetch_add(1, std::memory_order_relaxed);
      // A device's thread waits between periods; this one gives its core
      // up between blocks, so that on a core it shares the user-interface
      // thread, back from each pause, takes its turn at once rather than
      // after the blocks' whole time slice.
      std::this_thread::yield();
    }
  });
  std::thread automation([&] {
    for (int64_t k = 0; !stop.load(std::memory_order_relaxed); ++k) {
      plugin.SetParameterFromHost(0, rows[k % kRows], static_cast<double>(k % 97) / 96.0);
      automated.fetch_add(1, std::memory_order_relaxed);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  // The user-interface thread: a knob edit handed to the owner, a step
  // drawn in the graph, a type stamped into a step, the count knob, the
  // sequence's commit, Invert and the mode switched, and the ticks'
  // deliveries.
  for (int32_t k = 0; k < 300; ++k) {
    shapeValue.SetValue(static_cast<double>(k % 16));
    ExecuteOnChange(*editor->ShapeKnob());
    g.Settings.Steps[k % 8] = static_cast<double>(k % 5) / 4.0 - 0.5;
    ZStepGraphChange drawn{nullptr, &steps->Graph(), k % 8};
    steps->Graph().Changed.ExecuteImmediately(&drawn);
    steps->Graph().SelectedType = k % ZStepSequence::kStepShapeCount;
    steps->Graph().ResetBar(*steps->View(), (k + 3) % 8);
    if (k % 10 == 0) {
      steps->CountValue().SetValue(ZStepSequence::kMinSteps + k % 7);
      steps->OnStepsChanged(nullptr);
    }
    if (k % 10 == 5) steps->OnRandomShapes(nullptr);
    if (k % 10 == 7) {
      ZDataNode preset(ZString("preset"));
      savedPresets += steps->SavePreset(preset, 0, nullptr, true, ZString());
    }
    if (k % 10 == 3) {
      g.RenderInto(preview.data());
      previewFinite = previewFinite && Finite(preview.data());
    }
    if (k % 7 == 0) invert->Toggle();
    if (k % 50 == 20 || k % 50 == 30) {
      ZControlNotice pressed{nullptr, modes[k % 50 == 20 ? 0 : 1]};
      editor->OnModeButton(&pressed);
    }
    // A point added into each transform's line and taken out again.
    for (ZEnvelopeEditor* t : transforms) {
      const double at = t->Envelope()->MinX + (t->Envelope()->MaxX - t->Envelope()->MinX) * (0.2 + (k % 4) * 0.05);
      const int32_t counted = t->Envelope()->Count();
      DoubleClick(*t, at, at);
      pointEdits += t->Envelope()->Count() == counted + 1;
      DoubleClick(*t, at, at);
      pointEdits += t->Envelope()->Count() == counted;
    }
    g.PostPendingEvents();
    ZGlobalPendingEvents().ExecuteAll();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  while (blocks.load() < 100 || automated.load() < 100) std::this_thread::yield();
  stop.store(true);
  audio.join();
  automation.join();
  ZGlobalPendingEvents().ExecuteAll();

  EXPECT_TRUE(finite);
  EXPECT_TRUE(previewFinite);
  EXPECT_EQ(savedPresets, 30);
  EXPECT_NE(g.TableSequence(), before) << "the blocks rendered the edits";
  EXPECT_EQ(pointEdits, 4 * 300) << "each double click added or deleted a point";
  EXPECT_EQ(g.Transform.Count(), transformPoints);
  std::printf("[ measure ] %lld blocks, %lld host values, %u renders, %d point edits\n",
              static_cast<long long>(blocks.load()), static_cast<long long>(automated.load()),
              g.TableSequence() - before, pointEdits);
  editor.reset();
  host.reset();
}


// A host saves the plug-in's state on its own thread while the user edits
// the generator's single-copy fields in its editors: the step graph stamps
// types and draws values, the count knob and the harmonics count turn, the
// mode switches and Invert toggles. The save reads those fields under the
// generator's lock, so each editor write takes it too (under
// ThreadSanitizer: no report), and every save reads back.
TEST(ZGeneratorEditThreads, HostSavesBesideEditorWritesOfTheSingleCopyFields) {
  ZUserInterfaceGuard ui;
  testsupport::RecordedWindowsScope windows;
  ZModulatorTestPlugin plugin;
  plugin.HostSampleRate = 48000.0;
  plugin.Setup();
  ZLFO& lfo = plugin.Modulator(0);
  lfo.Enabled.SetNormalized(1.0);
  lfo.Mode = kLFOShape;
  ZSignalGenerator& g = lfo.Signal;
  lfo.Shape.Features.StepSequencer = true;
  plugin.RebuildParameters(false);

  auto host = std::make_unique<ZControl>(windows.Root(), ZString("Host"));
  host->CreateWindow(nullptr, ZString("Host"), 0, ZPoint{0, 0}, ZSize{600, 400}, false);
  host->AutoSaveState = false;
  host->ShowWindow();
  auto editor = std::make_unique<ZSignalGeneratorEditor>(host.get(), ZString("Editor"), &g);
  editor->ToggleStepSequencer(nullptr);
  ZStepSequence* steps = editor->StepSequencerWindow();
  ASSERT_NE(steps, nullptr);
  editor->ToggleAdvancedSettings(nullptr);
  ASSERT_NE(editor->AdvancedWindow(), nullptr);
  auto* invert = dynamic_cast<ZCheckBox*>(editor->AdvancedWindow()->Find("Invert"));
  ASSERT_NE(invert, nullptr);
  ASSERT_NE(editor->HarmonicCountButton(), nullptr);
  auto* harmonics = dynamic_cast<ZIntegerValue*>(editor->HarmonicCountButton()->Value);
  ASSERT_NE(harmonics, nullptr);
  ZControl* modes[] = {editor->Find("ModeHarmonics"), editor->Find("ModeShape")};
  for (ZControl* mode : modes) ASSERT_NE(mode, nullptr);

  std::atomic<bool> stop{false};
  std::atomic<int64_t> saves{0};
  std::thread saver([&] {
    while (!stop.load(std::memory_order_relaxed)) {
      ZBlockStream stream;
      if (plugin.SaveChunk(stream)) saves.fetch_add(1, std::memory_order_relaxed);
      std::this_thread::yield();
    }
  });
  for (int32_t k = 0; k < 200; ++k) {
    steps->Graph().SelectedType = k % ZStepSequence::kStepShapeCount;
    steps->Graph().ResetBar(*steps->View(), k % 8);
    steps->CountValue().SetValue(8 + k % 7);
    steps->OnStepsChanged(nullptr);
    if (k % 10 == 5) steps->OnRandomValues(nullptr);
    harmonics->SetValue(8 + k % 16);
    if (k % 7 == 0) invert->Toggle();
    if (k % 20 == 10 || k % 20 == 15) {
      ZControlNotice pressed{nullptr, modes[k % 20 == 10 ? 0 : 1]};
      editor->OnModeButton(&pressed);
    }
    ZGlobalPendingEvents().ExecuteAll();
    if (k % 20 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  while (saves.load() < 10) std::this_thread::yield();
  stop.store(true);
  saver.join();
  ZGlobalPendingEvents().ExecuteAll();

  // The last edits are what a save now holds.
  ZBlockStream stream;
  ASSERT_TRUE(plugin.SaveChunk(stream));
  EXPECT_EQ(LoadShared(g.StepItemCount), 8 + 199 % 7);
  EXPECT_EQ(LoadShared(g.Types[199 % 8]), 199 % ZStepSequence::kStepShapeCount);
  EXPECT_EQ(LoadShared(g.Count), 8 + 199 % 16);
  editor.reset();
  host.reset();
}

}  // namespace
}  // namespace generator_edit_threads_test
