#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "plugin/ZUndoHistory.h"
#include "settings/ZSettingsNode.h"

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

}  // namespace
