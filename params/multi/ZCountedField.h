// A macro control's motion state field: an atomic whose every store counts
// as a move of its plug-in's processing values (ZParameterHost's move
// count), so that an answer kept against that count (the block set-up's
// macro controls at rest) cannot miss a write: a writer has no road to the
// value that leaves the count as it was, and a field without its plug-in
// does not compile.
//
// Loads and stores have the atomic's default order, as the plain atomics
// they replace; the count is stored after the value (with release), so a
// block that finds a new count reads the new value. Cost: a store adds one
// load and one store of the count.
#pragma once

#include <atomic>

#include "plugin/ZParameterHost.h"

template <typename T>
class ZCountedField {
 public:
  ZCountedField(ZParameterHost& host, T value) : host_(host), value_(value) {}
  ZCountedField(const ZCountedField&) = delete;
  ZCountedField& operator=(const ZCountedField&) = delete;

  T load() const { return value_.load(); }
  operator T() const { return value_.load(); }
  void store(T value) {
    value_.store(value);
    host_.NoteProcessingMove();
  }
  T operator=(T value) {
    store(value);
    return value;
  }
  T operator+=(T step) {
    const T sum = value_.fetch_add(step) + step;
    host_.NoteProcessingMove();
    return sum;
  }

 private:
  ZParameterHost& host_;
  std::atomic<T> value_;
};
