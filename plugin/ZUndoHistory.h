// The undo history's storage: owned steps, each a whole settings snapshot
// or a list of {row, normalized value} pairs, with the current position.
// Recording and replay belong to the plug-in's undo operations; this class
// only keeps, removes and releases steps.
//
//   Add       appends an owned step
//   RemoveAt  (index, keepObject, shrink) removes one step, deleting it
//             unless kept; later steps move down. A bad index raises
//             "Index out of range." and changes nothing
//   SetCount  (count, keepObjects) drops the steps from count on; a count
//             above the current one changes nothing, below 0 counts as 0
//   Clear     (detachOnly, freeStorage) forgets every step, deleting each
//             unless detachOnly (another owner keeps it); with freeStorage
//             the array storage is returned too
//
// Kept by the user-interface thread under the plug-in's settings lock.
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
  void RemoveAt(int32_t index, bool keepObject, bool shrink);
  void SetCount(int32_t count, bool keepObjects);
  void Clear(bool detachOnly, bool freeStorage);

  int32_t Count() const { return static_cast<int32_t>(steps_.size()); }
  ZUndoStep* At(int32_t i) const { return steps_[static_cast<size_t>(i)]; }
  size_t Capacity() const { return steps_.capacity(); }
  int32_t Position() const { return position_; }
  void SetPosition(int32_t position) { position_ = position; }

 private:
  std::vector<ZUndoStep*> steps_;
  int32_t position_ = 0;
};
