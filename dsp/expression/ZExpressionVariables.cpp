/*
 * Names and values grow separately and are tied only by index, with every growth of the values
 * going through one method that zeroes the new slots.
 */
#include "dsp/expression/ZExpressionVariables.h"

#include <cstring>

#include "core/ZArray.h"

ZExpressionVariables::~ZExpressionVariables() { zarray::AlignedHeap::Free(values_); }

double* ZExpressionVariables::Add(const ZString& name, double initialValue) {
  const int32_t index = names_.Count();
  if (valueCount_ <= index) GrowValues(index + 1, zarray::TargetCapacity(index + 1, 0));
  names_.Add(name);
  values_[index] = initialValue;
  return values_ + index;
}

void ZExpressionVariables::ReserveValues(int32_t count) {
  if (count > valueCount_) GrowValues(count, count);
}

// Both callers pass a count above valueCount_; a smaller one would make the size of the memset
// wrap to a huge value. Capacity may exceed the count, so slots are cleared when they come into
// use.
void ZExpressionVariables::GrowValues(int32_t count, int32_t capacity) {
  if (valueCapacity_ < capacity) {
    values_ = static_cast<double*>(zarray::AlignedHeap::Reallocate(
        values_, sizeof(double) * static_cast<size_t>(valueCount_), sizeof(double) * static_cast<size_t>(capacity)));
    valueCapacity_ = capacity;
  }
  std::memset(values_ + valueCount_, 0, sizeof(double) * static_cast<size_t>(count - valueCount_));
  valueCount_ = count;
}

int32_t ZExpressionVariables::Find(const ZString& name) const {
  for (int32_t i = 0; i < names_.Count(); ++i)
    if (ZCompareTextNoCase(names_[i], name) == 0) return i;
  return -1;
}
