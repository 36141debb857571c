// The undo history: owned steps, each a whole settings snapshot or a list
// of {row, normalized value} pairs, with the current position, the redo
// flag and the merge state of the edit that is still being made.
// Recording and replay belong to the plug-in's undo operations; this class
// keeps, steps through, removes and releases steps.
//
//   Add       (step) appends an owned step and nothing else
//   Add       (step, dropDuplicate, maximum) the recording form: cuts off
//             the steps from position-1 on when the position is not at the
//             end, clears the redo flag, drops a snapshot equal to the
//             newest one when asked (false, the step deleted), appends and
//             deletes the oldest steps beyond maximum; position = count
//   StepBack  the step to restore by undo (position lowered by one);
//             raises "Undo is not available." when CanUndo is false
//   StepForward  the step to restore by redo (position raised by one, the
//             redo flag set); raises "Redo is not available." when CanRedo
//             is false
//   CanUndo   position > 1, or position = 1 with one step
//   CanRedo   position < count
//   RemoveAt  (index, keepObject, shrink) removes one step, deleting it
//             unless kept; later steps move down. A bad index raises
//             "Index out of range." and changes nothing
//   SetCount  (count, keepObjects) drops the steps from count on; a count
//             above the current one changes nothing, below 0 counts as 0
//   Clear     (detachOnly, freeStorage) forgets every step, deleting each
//             unless detachOnly (another owner keeps it); with freeStorage
//             the array storage is returned too. Position, redo flag and
//             merge state start over
//
// The merge step is the newest list of pairs that an edit soon after the
// last one extends; whatever removes it from the history forgets it too, so
// it never points at a deleted step.
//
// User-interface thread (the thread the host uses for state calls); never
// the audio thread: every addition allocates.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class ZDataNode;

struct ZUndoStep {
  struct Pair {
    int32_t row;
    double value;
  };
  ZUndoStep();
  ~ZUndoStep();
  ZUndoStep(const ZUndoStep&) = delete;
  ZUndoStep& operator=(const ZUndoStep&) = delete;

  bool IsSnapshot() const { return snapshot != nullptr; }
  // The pair of the row, or null.
  const Pair* Find(int32_t row) const;

  std::unique_ptr<ZDataNode> snapshot;  // null for a list of pairs
  std::vector<Pair> pairs;
};

class ZUndoHistory {
 public:
  static constexpr int32_t kMaxSteps = 32;

  ZUndoHistory() = default;
  ZUndoHistory(const ZUndoHistory&) = delete;
  ZUndoHistory& operator=(const ZUndoHistory&) = delete;
  ~ZUndoHistory() { Clear(false, true); }

  void Add(ZUndoStep* step);
  bool Add(ZUndoStep* step, bool dropDuplicate, int32_t maximum);
  ZUndoStep* StepBack();
  ZUndoStep* StepForward();
  bool CanUndo() const { return position_ > 1 || (position_ == 1 && Count() == 1); }
  bool CanRedo() const { return position_ < Count(); }
  void RemoveAt(int32_t index, bool keepObject, bool shrink);
  void SetCount(int32_t count, bool keepObjects);
  void Clear(bool detachOnly, bool freeStorage);

  int32_t Count() const { return static_cast<int32_t>(steps_.size()); }
  ZUndoStep* At(int32_t i) const { return steps_[static_cast<size_t>(i)]; }
  ZUndoStep* Newest() const { return steps_.empty() ? nullptr : steps_.back(); }
  size_t Capacity() const { return steps_.capacity(); }
  int32_t Position() const { return position_; }
  void SetPosition(int32_t position) { position_ = position; }
  bool RedoFlag() const { return redo_; }

  // The merge state: the step later edits may extend (or null) and the
  // millisecond tick of the last recorded edit.
  ZUndoStep* MergeStep() const { return merge_; }
  uint32_t LastEditTick() const { return lastEdit_; }
  void SetMerge(ZUndoStep* step, uint32_t tick) { merge_ = step, lastEdit_ = tick; }
  void SetLastEditTick(uint32_t tick) { lastEdit_ = tick; }
  void ForgetMerge() { merge_ = nullptr, lastEdit_ = 0; }

 private:
  // Before a step leaves the history.
  void Forget(const ZUndoStep* step) {
    if (step == merge_) ForgetMerge();
  }

  std::vector<ZUndoStep*> steps_;
  int32_t position_ = 0;
  bool redo_ = false;
  ZUndoStep* merge_ = nullptr;
  uint32_t lastEdit_ = 0;
};
