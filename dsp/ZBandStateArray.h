// The per-band records of a multiband processor: five sample buffers and a
// sample count each. Records stay allocated for reuse between set-ups.
//
//   SetCount(n)          n records in use (n limited to at least 0); new
//                        records are empty. Allocates when it grows
//   Clear(keep, free)    unless keep, every record's buffers are freed and
//                        its count set to 0; with free, the record storage
//                        itself (and whatever the records still hold) goes;
//                        the count becomes 0. Clear(true, false) keeps every
//                        buffer for the next SetCount
//
// Set-up code only: no lock.
#pragma once

#include <array>
#include <cstdint>

#include "core/ZArray.h"

struct ZBandState {
  static constexpr int32_t kBufferCount = 5;
  // Frees the five buffers and sets the count to 0.
  void FreeBuffers();

  std::array<ZAlignedArray<float>, kBufferCount> buffers;
  int32_t count = 0;
};

class ZBandStateArray {
 public:
  ZBandStateArray() = default;
  ZBandStateArray(const ZBandStateArray&) = delete;
  ZBandStateArray& operator=(const ZBandStateArray&) = delete;

  int32_t Count() const { return count_; }
  // Records allocated, in use or kept.
  int32_t Records() const { return records_.Count(); }
  ZBandState& Band(int32_t i) { return records_[i]; }
  const ZBandState& Band(int32_t i) const { return records_[i]; }

  void SetCount(int32_t n);
  void Clear(bool keepContents, bool freeStorage);

 private:
  ZArray<ZBandState> records_;
  int32_t count_ = 0;
};
