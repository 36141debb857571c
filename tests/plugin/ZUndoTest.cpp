#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ZPluginTestSupport.h"
#include "ZRecordingHost.h"
#include "core/ZException.h"
#include "gui/ZEnableableControl.h"
#include "params/ZPercentParameter.h"
#include "params/ZStoreContext.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZUndoHistory.h"
#include "settings/ZSettingsNode.h"

namespace undo_test {

namespace {

// --- the history's own rules, without a plug-in

ZUndoStep* Pairs(int32_t row, double value) {
  auto* step = new ZUndoStep();
  step->pairs.push_back({row, value});
  return step;
}

ZUndoStep* Snapshot(double value) {
  auto* step = new ZUndoStep();
  step->snapshot = std::make_unique<ZDataNode>(ZString("Undo"));
  step->snapshot->SetAttribute(ZHashedName("#x"), ZVariant(value));
  return step;
}

TEST(ZUndoHistory, AddCutsTheStepsAheadAndKeepsAtMostTheMaximum) {
  ZUndoHistory history;
  for (int32_t i = 0; i < 5; ++i) EXPECT_TRUE(history.Add(Pairs(i, 0.0), false, 3));
  EXPECT_EQ(history.Count(), 3);
  EXPECT_EQ(history.Position(), 3);
  EXPECT_EQ(history.At(0)->pairs[0].row, 2);

  // Back to position 2: the step restored last (index 1) and the one ahead
  // go, the new step follows the oldest.
  history.StepBack();
  EXPECT_EQ(history.Position(), 2);
  history.Add(Pairs(9, 0.0), false, 3);
  ASSERT_EQ(history.Count(), 2);
  EXPECT_EQ(history.At(0)->pairs[0].row, 2);
  EXPECT_EQ(history.At(1)->pairs[0].row, 9);
  EXPECT_EQ(history.Position(), 2);
}

TEST(ZUndoHistory, EqualSnapshotsAreDroppedOnlyWhenAsked) {
  ZUndoHistory history;
  EXPECT_TRUE(history.Add(Snapshot(0.25), true, 32));
  EXPECT_FALSE(history.Add(Snapshot(0.25), true, 32));
  EXPECT_EQ(history.Count(), 1);
  EXPECT_TRUE(history.Add(Snapshot(0.25), false, 32));
  EXPECT_TRUE(history.Add(Snapshot(0.5), true, 32));
  EXPECT_EQ(history.Count(), 3);
  // Lists of pairs are never compared.
  EXPECT_TRUE(history.Add(Pairs(1, 0.5), true, 32));
  EXPECT_TRUE(history.Add(Pairs(1, 0.5), true, 32));
  EXPECT_EQ(history.Count(), 5);
}

TEST(ZUndoHistory, StepsBackAndForthWithTheRedoFlag) {
  ZUndoHistory history;
  try {
    history.StepBack();
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), u"Undo is not available.");
  }
  try {
    history.StepForward();
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), u"Redo is not available.");
  }
  for (int32_t i = 0; i < 3; ++i) history.Add(Pairs(i, 0.0), false, 32);
  EXPECT_EQ(history.StepBack()->pairs[0].row, 1);
  EXPECT_EQ(history.StepBack()->pairs[0].row, 0);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.RedoFlag());
  EXPECT_EQ(history.StepForward()->pairs[0].row, 1);
  EXPECT_TRUE(history.RedoFlag());
  EXPECT_EQ(history.StepForward()->pairs[0].row, 2);
  EXPECT_FALSE(history.CanRedo());
  history.StepBack();
  EXPECT_FALSE(history.RedoFlag());
  history.StepForward();
  history.Add(Pairs(7, 0.0), false, 32);
  EXPECT_FALSE(history.RedoFlag());
}

TEST(ZUndoHistory, WhateverRemovesTheMergeStepForgetsIt) {
  ZUndoHistory history;
  ZUndoStep* first = Pairs(0, 0.0);
  history.Add(first, false, 2);
  history.SetMerge(first, 1234);
  history.Add(Pairs(1, 0.0), false, 2);
  EXPECT_EQ(history.MergeStep(), first);
  history.Add(Pairs(2, 0.0), false, 2);  // the oldest goes beyond the maximum
  EXPECT_EQ(history.MergeStep(), nullptr);
  EXPECT_EQ(history.LastEditTick(), 0u);

  history.SetMerge(history.Newest(), 99);
  history.SetCount(1, false);
  EXPECT_EQ(history.MergeStep(), nullptr);
  EXPECT_EQ(history.Position(), 1);

  history.SetMerge(history.Newest(), 99);
  history.Clear(false, true);
  EXPECT_EQ(history.MergeStep(), nullptr);
  EXPECT_EQ(history.Position(), 0);
  EXPECT_EQ(history.Count(), 0);
}

// --- recording and replay on a plug-in

class ZButton : public ZEnableableControl {
 public:
  void SetEnabled(bool on) override { enabled = on ? 1 : 0; }
  int enabled = -1;
};

ZPluginCreationRecord Record(const char* name) {
  return ZPluginCreationRecord{nullptr, ZOwnedText(name), ZString()};
}

// Two host-visible parameters X and Y and a hidden one H on a clock the
// test moves.
class ZUndoPlugin : public ZAudioPlugin {
 public:
  explicit ZUndoPlugin(const char* name = "Undo Test") : ZAudioPlugin(Record(name)) {}
  void DefineParameters() override {
    Define(this, x, "X", "x", 0.2);
    Define(this, y, "Y", "y", 0.3);
    Define(this, h, "H", "h", 0.4);
    h.ChangeHostFlag(ZParameterBase::kHostVisible, false);
    ZAudioPlugin::DefineParameters();
  }
  uint32_t CurrentTick() const override { return tick; }
  // While a snapshot loads: what another thread finds of the locks, the
  // sending counter and the recording flag.
  void Store(const ZStoreContext& context) override {
    ZAudioPlugin::Store(context);
    if (context.IsSaving() || !probe) return;
    std::thread other([this] {
      ZLock* locks[3] = {&ProcessingLock(), &SettingsLock(), &ParameterLock()};
      for (int i = 0; i < 3; ++i) {
        busy[i] = !locks[i]->Lock(false, 1, false);
        if (!busy[i]) locks[i]->Unlock(1);
      }
    });
    other.join();
    sendingDuringLoad = AutomationSendingCount();
    recordingDuringLoad = UndoRecording();
  }

  static void Define(ZParameterHost* owner, ZPercentParameter& p, const char* name, const char* id, double def) {
    p.Value().SetRange(0.0, 1.0);
    p.Value().SetDefault(def);
    p.Value().StoreRaw(def);
    p.InitContinuous(owner, ZString(name), ZString(id), ZString());
  }

  uint32_t tick = 100000;
  ZPercentParameter x, y, h;
  bool probe = false;
  bool busy[3] = {false, false, false};
  int32_t sendingDuringLoad = -1;
  bool recordingDuringLoad = true;
};

class ZUndoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    host.AttachPlugin(plugin, ZString("VST"));
    plugin->SetUndoControls(&undo, &redo);
    X = plugin->FindRowOfParameter(&plugin->x);
    Y = plugin->FindRowOfParameter(&plugin->y);
    H = plugin->FindRowOfParameter(&plugin->h);
    ASSERT_GE(X, 0);
    ASSERT_GE(Y, 0);
    ASSERT_GE(H, 0);
    ASSERT_TRUE(plugin->IsRoot);
  }

  // An edit from the editor: value and processing value, then the table's
  // edit path.
  void Edit(int32_t row, double value, uint32_t afterMs = 0) {
    plugin->tick += afterMs;
    plugin->Row(row).parameter->SetNormalized(value);
    plugin->Row(row).parameter->SetProcessingNormalized(value);
    plugin->ParameterEdited(row, value);
  }
  double Value(int32_t row) { return plugin->Row(row).parameter->GetNormalized(); }
  std::vector<std::pair<int32_t, double>> PairsOf(int32_t index) {
    std::vector<std::pair<int32_t, double>> out;
    for (const ZUndoStep::Pair& p : plugin->UndoHistory().At(index)->pairs) out.emplace_back(p.row, p.value);
    return out;
  }

  ZButton undo, redo;
  ZUndoPlugin* plugin = new ZUndoPlugin();  // owned by the host interface
  ZRecordingHost host;
  int32_t X = -1, Y = -1, H = -1;
};

TEST_F(ZUndoFixture, EditsMergeByTheirDistanceInTime) {
  struct EditStep {
    char row;      // 'X' or 'Y'; 'r' releases the control first
    uint32_t dt;   // ms after the edit before
    double value;
  };
  struct Case {
    const char* what;
    std::vector<EditStep> edits;
    // Old values per step, oldest step first.
    std::vector<std::vector<std::pair<char, double>>> steps;
  };
  const Case cases[] = {
      {"one knob three times 100 ms apart",
       {{'X', 0, 0.5}, {'X', 100, 0.6}, {'X', 100, 0.7}},
       {{{'X', 0.2}}}},
      {"X then Y 150 ms later",
       {{'X', 0, 0.5}, {'Y', 150, 0.6}},
       {{{'X', 0.2}, {'Y', 0.3}}}},
      // A new step also carries the rows of the step before at their
      // current values.
      {"X then Y 500 ms later", {{'X', 0, 0.5}, {'Y', 500, 0.6}}, {{{'X', 0.2}}, {{'X', 0.5}, {'Y', 0.3}}}},
      {"X then X 1.5 s later", {{'X', 0, 0.5}, {'X', 1500, 0.6}}, {{{'X', 0.2}}}},
      {"X and X 2.5 s later", {{'X', 0, 0.5}, {'X', 2500, 0.6}}, {{{'X', 0.2}}, {{'X', 0.5}}}},
      {"released between edits 100 ms apart",
       {{'X', 0, 0.5}, {'r', 100, 0.6}},
       {{{'X', 0.2}}, {{'X', 0.5}}}},
  };
  for (const Case& c : cases) {
    ZRecordingHost caseHost;
    auto* p = new ZUndoPlugin();
    caseHost.AttachPlugin(p, ZString("VST"));
    const int32_t rx = p->FindRowOfParameter(&p->x);
    const int32_t ry = p->FindRowOfParameter(&p->y);
    for (const EditStep& e : c.edits) {
      p->tick += e.dt;
      int32_t row = e.row == 'Y' ? ry : rx;
      if (e.row == 'r') {
        ZTouchGesture gesture{nullptr, ZTouchGesture::kEnd, 0};
        p->TouchAutomation(rx, gesture);
      }
      p->Row(row).parameter->SetNormalized(e.value);
      p->ParameterEdited(row, e.value);
    }
    ZUndoHistory& history = p->UndoHistory();
    ASSERT_EQ(history.Count(), static_cast<int32_t>(c.steps.size())) << c.what;
    for (size_t s = 0; s < c.steps.size(); ++s) {
      const auto& pairs = history.At(static_cast<int32_t>(s))->pairs;
      ASSERT_EQ(pairs.size(), c.steps[s].size()) << c.what << " step " << s;
      for (size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(pairs[i].row, c.steps[s][i].first == 'Y' ? ry : rx) << c.what;
        EXPECT_EQ(pairs[i].value, c.steps[s][i].second) << c.what;
      }
    }
  }
}

TEST_F(ZUndoFixture, UndoKeepsWhatMovedWithoutAnEditSinceThePreviousStep) {
  Edit(X, 0.5);
  // The host automates X: no step is recorded for it.
  plugin->x.SetNormalized(0.9);
  Edit(Y, 0.6, 3000);
  EXPECT_EQ(PairsOf(1), (std::vector<std::pair<int32_t, double>>{{X, 0.9}, {Y, 0.3}}));
  // Undoing Y's edit leaves X where the host had put it, not where the
  // editor left it.
  plugin->Undo();
  EXPECT_EQ(Value(X), 0.9);
  EXPECT_EQ(Value(Y), 0.3);
  plugin->Undo();
  EXPECT_EQ(Value(X), 0.2);
}

TEST_F(ZUndoFixture, KeepsThirtyTwoStepsAndDropsTheOldest) {
  for (int32_t i = 1; i <= 33; ++i) Edit(X, i / 100.0, 3000);
  ZUndoHistory& history = plugin->UndoHistory();
  EXPECT_EQ(history.Count(), ZUndoHistory::kMaxSteps);
  EXPECT_EQ(history.Position(), 32);
  // The step of the first edit (old value 0.2) is gone; the oldest left is
  // the second edit's, whose old value was the first edit's new one.
  EXPECT_EQ(PairsOf(0), (std::vector<std::pair<int32_t, double>>{{X, 0.01}}));
  EXPECT_EQ(PairsOf(31), (std::vector<std::pair<int32_t, double>>{{X, 0.32}}));
}

TEST_F(ZUndoFixture, UndoAndRedoWalkTheStatesInOrder) {
  // S0: X 0.2, Y 0.3; A makes S1 (X 0.5); B makes S2 (Y 0.7).
  Edit(X, 0.5);
  Edit(Y, 0.7, 3000);
  ZUndoHistory& history = plugin->UndoHistory();
  EXPECT_EQ(history.Count(), 2);
  EXPECT_EQ(history.Position(), 2);
  EXPECT_EQ(undo.enabled, 1);
  EXPECT_EQ(redo.enabled, 0);

  struct Step {
    bool undo;
    int32_t count, position;
    double x, y;
    int undoOn, redoOn;
  };
  const Step walk[] = {
      {true, 3, 2, 0.5, 0.3, 1, 1},   // S2 recorded first, then S1 applied
      {true, 3, 1, 0.2, 0.3, 0, 1},   // S0
      {true, 3, 1, 0.2, 0.3, 0, 1},   // nothing further back
      {false, 3, 2, 0.5, 0.3, 1, 1},  // S1
      {false, 3, 3, 0.5, 0.7, 1, 0},  // S2
      {false, 3, 3, 0.5, 0.7, 1, 0},  // nothing further ahead
  };
  int n = 0;
  for (const Step& s : walk) {
    host.sent.clear();
    if (s.undo)
      plugin->Undo();
    else
      plugin->Redo();
    EXPECT_EQ(history.Count(), s.count) << n;
    EXPECT_EQ(history.Position(), s.position) << n;
    EXPECT_EQ(Value(X), s.x) << n;
    EXPECT_EQ(Value(Y), s.y) << n;
    // Applied at once, not ramped.
    EXPECT_EQ(plugin->x.Processing(), s.x) << n;
    EXPECT_EQ(undo.enabled, s.undoOn) << n;
    EXPECT_EQ(redo.enabled, s.redoOn) << n;
    ++n;
  }
  // The host heard the restored values of the last real step, and the
  // values it knows are the restored ones (no echo recorded as an edit).
  plugin->Undo();
  EXPECT_FALSE(host.sent.empty());
  EXPECT_EQ(host.sent.back(), std::make_pair(Y, 0.3));
  EXPECT_EQ(plugin->Row(Y).lastSent, 0.3);
  EXPECT_EQ(history.Count(), 3);

  // A new edit at position 2 replaces S1 and S2 by the new step.
  Edit(X, 0.9, 3000);
  EXPECT_EQ(history.Count(), 2);
  EXPECT_EQ(history.Position(), 2);
  EXPECT_EQ(PairsOf(0), (std::vector<std::pair<int32_t, double>>{{X, 0.2}}));
  EXPECT_EQ(PairsOf(1), (std::vector<std::pair<int32_t, double>>{{X, 0.5}}));
  EXPECT_EQ(redo.enabled, 0);
}

TEST_F(ZUndoFixture, UndoOfTheOnlyStepRecordsTheCurrentValuesFirst) {
  Edit(H, 0.9);
  ZUndoHistory& history = plugin->UndoHistory();
  ASSERT_EQ(history.Count(), 1);
  EXPECT_EQ(undo.enabled, 1);
  host.sent.clear();
  plugin->Undo();
  EXPECT_EQ(Value(H), 0.4);
  EXPECT_EQ(history.Count(), 2);
  EXPECT_EQ(history.Position(), 1);
  EXPECT_EQ(PairsOf(1), (std::vector<std::pair<int32_t, double>>{{H, 0.9}}));
  EXPECT_EQ(undo.enabled, 0);
  EXPECT_EQ(redo.enabled, 1);
  // A hidden row is not something the host knows.
  for (const auto& sent : host.sent) EXPECT_NE(sent.first, H);
  plugin->Redo();
  EXPECT_EQ(Value(H), 0.9);
}

TEST_F(ZUndoFixture, SnapshotsRestoreTheWholeStateAndDropDuplicates) {
  ZUndoHistory& history = plugin->UndoHistory();
  plugin->UndoStoreSettings(false);
  ASSERT_EQ(history.Count(), 1);
  ASSERT_TRUE(history.At(0)->IsSnapshot());
  EXPECT_TRUE(history.At(0)->snapshot->IsPresetDocument());
  plugin->UndoStoreSettings(false);  // the same state: dropped
  EXPECT_EQ(history.Count(), 1);
  EXPECT_EQ(history.Position(), 1);
  plugin->UndoStoreSettings(true);  // kept on request
  EXPECT_EQ(history.Count(), 2);

  // X moved without an edit; the snapshot makes it the value the host knows.
  plugin->x.SetNormalized(0.6);
  EXPECT_EQ(plugin->Row(X).lastSent, 0.2);
  plugin->UndoStoreSettings(false);
  EXPECT_EQ(history.Count(), 3);
  EXPECT_EQ(plugin->Row(X).lastSent, 0.6);

  // Something replaces many values at once after the snapshot.
  plugin->x.SetNormalized(0.75);
  plugin->y.SetNormalized(0.125);
  plugin->h.SetNormalized(0.625);
  plugin->probe = true;
  plugin->Undo();
  plugin->probe = false;
  // Loaded under all three locks, the host's echo kept away, recording off.
  EXPECT_TRUE(plugin->busy[0] && plugin->busy[1] && plugin->busy[2]);
  EXPECT_GE(plugin->sendingDuringLoad, 1);
  EXPECT_FALSE(plugin->recordingDuringLoad);
  EXPECT_EQ(plugin->AutomationSendingCount(), 0);
  EXPECT_EQ(Value(X), 0.6);
  EXPECT_EQ(Value(Y), 0.3);
  EXPECT_EQ(Value(H), 0.4);
  EXPECT_EQ(history.Count(), 4);  // the changed state was recorded first
  EXPECT_EQ(history.Position(), 3);
  plugin->Redo();
  EXPECT_EQ(Value(X), 0.75);
  EXPECT_EQ(Value(Y), 0.125);
  EXPECT_EQ(Value(H), 0.625);
  // Applying recorded nothing and left recording on.
  EXPECT_EQ(history.Count(), 4);
  EXPECT_TRUE(plugin->IsRoot);
  // Undo right after redo up to the end goes straight back.
  plugin->Undo();
  EXPECT_EQ(Value(X), 0.6);
  EXPECT_EQ(history.Count(), 4);
  plugin->Redo();
  // After a snapshot an edit starts a step of its own.
  Edit(X, 0.5);
  EXPECT_EQ(history.Count(), 5);
  EXPECT_EQ(PairsOf(4), (std::vector<std::pair<int32_t, double>>{{X, 0.75}}));
}

TEST_F(ZUndoFixture, ALoadThatKeepsTheHistoryCanBeUndone) {
  // A state of the same plug-in with other values, as a preset brings it.
  ZUndoPlugin other("Other");
  other.Initialize();
  other.x.SetNormalized(0.9);
  other.y.SetNormalized(0.8);
  ZDataNode document(ZString("Preset"));
  ZStoreContext writing;
  writing.flags = ZStoreContext::kSaving;
  writing.node = &document;
  other.Store(writing);

  Edit(H, 0.7);
  ZStoreContext reading;
  reading.node = &document;
  plugin->StoreLock(reading, false, true);
  EXPECT_EQ(Value(X), 0.9);
  EXPECT_EQ(Value(Y), 0.8);
  EXPECT_EQ(Value(H), 0.4);  // missing from the document: its default
  ZUndoHistory& history = plugin->UndoHistory();
  ASSERT_EQ(history.Count(), 2);  // the edit, then the state before the load
  EXPECT_TRUE(history.At(1)->IsSnapshot());
  EXPECT_TRUE(plugin->IsRoot);

  plugin->Undo();
  EXPECT_EQ(Value(X), 0.2);
  EXPECT_EQ(Value(Y), 0.3);
  EXPECT_EQ(Value(H), 0.7);
  plugin->Undo();
  EXPECT_EQ(Value(H), 0.4);
  plugin->Redo();
  plugin->Redo();
  EXPECT_EQ(Value(X), 0.9);
  EXPECT_EQ(Value(H), 0.4);
}

TEST_F(ZUndoFixture, NothingIsRecordedOrReplayedWithRecordingOff) {
  // A child adopted by a parent records nothing.
  ZUndoPlugin parent("Parent");
  ZUndoPlugin child("Child");
  parent.Initialize();
  EXPECT_TRUE(parent.UndoRecording());
  parent.AttachChild(child, false);
  EXPECT_FALSE(child.IsRoot);
  EXPECT_FALSE(child.UndoRecording());
  const int32_t cx = child.FindRowOfParameter(&child.x);
  child.UndoStore(cx, 0.2);
  child.UndoStoreSettings(false);
  EXPECT_EQ(child.UndoHistory().Count(), 0);

  // A root whose recording is off (inside a store) keeps its history as it
  // is: neither undo nor redo moves.
  Edit(X, 0.5);
  Edit(Y, 0.7, 3000);
  plugin->Undo();
  ZUndoHistory& history = plugin->UndoHistory();
  plugin->SetUndoRecording(false);
  Edit(X, 0.1, 3000);
  plugin->Undo();
  plugin->Redo();
  EXPECT_EQ(history.Count(), 3);
  EXPECT_EQ(history.Position(), 2);
  EXPECT_EQ(Value(X), 0.1);
  plugin->SetUndoRecording(true);
}

}  // namespace

}  // namespace undo_test
