// The designed sections of the side-chain equalizer, and the copies its
// response graphs keep of them.
//
// A record is a ZFilterSection followed by two channel bytes: the section
// runs on even-numbered channels when Left is set, on odd ones when Right
// is. Records are held by value; a new record is all zero (an undesigned
// section on no channel).
//
//   SetCount(n, shrink)  n at least the count: zero records appended, the
//                        storage growing to the next power of two of the
//                        new count when full; a smaller n truncates (keep
//                        off) only with shrink
//   Truncate(n, keep)    nothing when n exceeds the count; n below 0 is 0;
//                        the records from n on are destroyed; without keep
//                        the storage becomes n rounded up to a power of two
//                        (n itself up to 2, none for 0), with keep it stays
//   Reserve(n)           storage for n records, so that growing to n never
//                        allocates (the audio thread's redesign relies on it)
//
// Growing beyond the storage and shrinking it allocate; nothing else does.
// No lock: the owner's lock guards the list.
#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

#include "dsp/ZFilterSection.h"

struct ZEqSection {
  ZFilterSection Section;
  uint8_t Left = 0;
  uint8_t Right = 0;

  // The byte that counts for a channel: Left for even, Right for odd.
  bool IsOn(int32_t channel) const { return ((channel & 1) == 0 ? Left : Right) != 0; }
};

class ZSectionList {
 public:
  int32_t Count() const { return static_cast<int32_t>(records_.size()); }
  int32_t Capacity() const { return static_cast<int32_t>(records_.capacity()); }
  ZEqSection& operator[](int32_t i) { return records_[static_cast<size_t>(i)]; }
  const ZEqSection& operator[](int32_t i) const { return records_[static_cast<size_t>(i)]; }

  void SetCount(int32_t n, bool shrink);
  void Truncate(int32_t n, bool keep);
  void Reserve(int32_t n);

 private:
  void Reallocate(int32_t capacity);

  std::vector<ZEqSection> records_;
};

// Copies the design of a section (type, gain, frequency, rate, quality,
// intermediate values, coefficients) into another record, leaving that
// record's cached blocks to it and marking its coefficients changed, so
// any cached product is rebuilt before use. Allocates nothing.
void ZCopySectionDesign(ZFilterSection& to, const ZFilterSection& from);
// Clears a record's design values (as a new record has them) without
// touching its cached blocks, and marks its coefficients changed.
void ZClearSectionDesign(ZFilterSection& section);
