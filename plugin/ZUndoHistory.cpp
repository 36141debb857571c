#include "plugin/ZUndoHistory.h"

#include "core/ZException.h"
#include "settings/ZSettingsNode.h"

ZUndoStep::ZUndoStep() = default;
ZUndoStep::~ZUndoStep() = default;

void ZUndoHistory::Add(ZUndoStep* step) { steps_.push_back(step); }

void ZUndoHistory::RemoveAt(int32_t index, bool keepObject, bool shrink) {
  if (index < 0 || index >= Count()) throw ZException(ZString("Index out of range."));
  if (!keepObject) delete steps_[static_cast<size_t>(index)];
  steps_.erase(steps_.begin() + index);
  if (shrink) steps_.shrink_to_fit();
}

void ZUndoHistory::SetCount(int32_t count, bool keepObjects) {
  if (count < 0) count = 0;
  if (count >= Count()) return;
  if (!keepObjects)
    for (size_t i = static_cast<size_t>(count); i < steps_.size(); ++i) delete steps_[i];
  steps_.resize(static_cast<size_t>(count));
  steps_.shrink_to_fit();
}

void ZUndoHistory::Clear(bool detachOnly, bool freeStorage) {
  if (!detachOnly)
    for (ZUndoStep* step : steps_) delete step;
  steps_.clear();
  if (freeStorage) steps_.shrink_to_fit();
}
