// The parameters whose gesture is open at the host, in the order their
// gestures began; a row occurs at most once.
//
//   Find      position of a row, -1 when absent
//   Append    adds {row, stamp}; storage starts at 16 entries and doubles
//   RemoveAt  removes one entry, the later ones keep their order
//   Clear     empties the list and frees its storage
//
// Not locked itself: the host interface object guards it with its interface
// lock. Appending (the only growth) happens on the user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ZTouchEntry {
  int32_t row;
  int64_t stamp;  // millisecond tick when the gesture began or last moved
};

class ZTouchList {
 public:
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  bool IsEmpty() const { return entries_.empty(); }
  ZTouchEntry& At(int32_t i) { return entries_[static_cast<size_t>(i)]; }
  const ZTouchEntry& At(int32_t i) const { return entries_[static_cast<size_t>(i)]; }

  int32_t Find(int32_t row) const;
  void Append(int32_t row, int64_t stamp);
  void RemoveAt(int32_t i);
  void Clear();
  // Entries the storage holds without growing.
  int32_t Capacity() const { return static_cast<int32_t>(entries_.capacity()); }

 private:
  std::vector<ZTouchEntry> entries_;
};
