// The variable set of an expression: named double values that a parsed
// tree reads by index.
//
// A variable's index is its position among the names; lookup by name takes
// the first match (case and accents ignored), and duplicates are accepted.
// The value count is kept apart from the name count, so that a user can
// size the values ahead of the names (ReserveValues) and keep the slot
// pointers that Add returns valid while it adds them. Without that room,
// an Add that grows the values moves them.
//
// Several sets of one layout (the same names in the same order, one per
// channel or per thread) serve one tree. Add and ReserveValues allocate;
// reading and writing values is plain memory access.
#pragma once

#include <cstdint>

#include "core/ZStringArray.h"

class ZExpressionVariables {
 public:
  ZExpressionVariables() = default;
  ZExpressionVariables(const ZExpressionVariables&) = delete;
  ZExpressionVariables& operator=(const ZExpressionVariables&) = delete;
  ~ZExpressionVariables();

  // Appends a variable and returns the address of its value, which holds
  // the initial value. When the values do not reach the new index yet, the
  // value count becomes index + 1 and the capacity grows, when needed, to
  // index + 1 for indices 0 and 1 and to the next power of two above the
  // index otherwise (which moves the values).
  double* Add(const ZString& name, double initialValue);
  // Makes room for count values (capacity exactly count when it grows; new
  // values 0) and raises the value count to it.
  void ReserveValues(int32_t count);

  // Index of the first variable of that name, or -1.
  int32_t Find(const ZString& name) const;

  int32_t NameCount() const { return names_.Count(); }
  const ZString& Name(int32_t index) const { return names_[index]; }
  int32_t ValueCount() const { return valueCount_; }
  int32_t ValueCapacity() const { return valueCapacity_; }
  // The 32-byte aligned values; valid until an Add or ReserveValues grows them.
  double* Values() { return values_; }
  const double* Values() const { return values_; }
  double Value(int32_t index) const { return values_[index]; }

 private:
  void GrowValues(int32_t count, int32_t capacity);

  double* values_ = nullptr;
  int32_t valueCapacity_ = 0;
  int32_t valueCount_ = 0;
  ZStringArray names_;
};
