/*
 * Keeps the steps oldest first in an array of owned raw pointers, with the position normally one
 * past the current step's index. Recording appends at the end and trims the front, while undo and
 * redo only move the position and return a pointer the history still owns. Wherever a single step
 * is dropped, Forget runs before the delete, because it compares the step's address with the merge
 * step.
 */
#include "plugin/ZUndoHistory.h"

#include "core/ZException.h"
#include "settings/ZSettingsNode.h"

ZUndoStep::ZUndoStep() = default;
ZUndoStep::~ZUndoStep() = default;

const ZUndoStep::Pair* ZUndoStep::Find(int32_t row) const {
  for (const Pair& pair : pairs)
    if (pair.row == row) return &pair;
  return nullptr;
}

void ZUndoHistory::Add(ZUndoStep* step) { steps_.push_back(step); }

bool ZUndoHistory::Add(ZUndoStep* step, bool dropDuplicate, int32_t maximum) {
  // Owned from here on, so a step rejected as a duplicate is deleted on return.
  std::unique_ptr<ZUndoStep> owned(step);
  // A new step after undo replaces the steps that redo would have restored,
  // together with the one that undo restored last.
  if (position_ != Count()) SetCount(position_ - 1, false);
  redo_ = false;
  ZUndoStep* newest = Newest();
  if (dropDuplicate && newest != nullptr && step->IsSnapshot() && newest->IsSnapshot() &&
      step->snapshot->Compare(*newest->snapshot) == 0) {
    position_ = Count();
    return false;
  }
  steps_.push_back(owned.release());
  while (Count() > maximum && !steps_.empty()) {
    Forget(steps_.front());
    delete steps_.front();
    steps_.erase(steps_.begin());
  }
  position_ = Count();
  return true;
}

ZUndoStep* ZUndoHistory::StepBack() {
  if (!CanUndo()) throw ZException(ZString("Undo is not available."));
  redo_ = false;
  --position_;
  // With three steps at position 3, the position becomes 2 and index 1 is restored; a lone step
  // gives position 0 and still index 0.
  return At(position_ - 1 < 0 ? 0 : position_ - 1);
}

ZUndoStep* ZUndoHistory::StepForward() {
  if (!CanRedo()) throw ZException(ZString("Redo is not available."));
  redo_ = true;
  // At position 2 of 3 this returns index 2 and leaves the position at 3.
  return At(position_++);
}

void ZUndoHistory::RemoveAt(int32_t index, bool keepObject, bool shrink) {
  if (index < 0 || index >= Count()) throw ZException(ZString("Index out of range."));
  Forget(steps_[static_cast<size_t>(index)]);
  if (!keepObject) delete steps_[static_cast<size_t>(index)];
  steps_.erase(steps_.begin() + index);
  if (shrink) steps_.shrink_to_fit();
  if (position_ > Count()) position_ = Count();
}

void ZUndoHistory::SetCount(int32_t count, bool keepObjects) {
  if (count < 0) count = 0;
  if (count >= Count()) return;
  for (size_t i = static_cast<size_t>(count); i < steps_.size(); ++i) {
    Forget(steps_[i]);
    if (!keepObjects) delete steps_[i];
  }
  steps_.resize(static_cast<size_t>(count));
  steps_.shrink_to_fit();
  if (position_ > count) position_ = count;
}

void ZUndoHistory::Clear(bool detachOnly, bool freeStorage) {
  if (!detachOnly)
    for (ZUndoStep* step : steps_) delete step;
  steps_.clear();
  if (freeStorage) steps_.shrink_to_fit();
  position_ = 0;
  redo_ = false;
  ForgetMerge();
}
