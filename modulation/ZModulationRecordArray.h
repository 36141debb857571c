// The records the modulation evaluation keeps per source: four floats and
// one integer each. Up to 16 records live inside the owner, more in a
// 32-byte aligned heap block.
//
//   SetCapacity(n)  0: frees a heap block, no storage, empty; 1..16: the
//                   records move back inside (a heap block is freed);
//                   above 16: an aligned heap block of n records (the
//                   inside records copied in) or the heap block resized.
//                   The count never exceeds the capacity afterwards
//
// Allocates above 16 records: the evaluation sizes it when its sources
// change, on the user-interface thread.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

struct ZModulationRecord {
  float values[4];
  int32_t tag;
};

class ZModulationRecordArray : public ZAlignedArray<ZModulationRecord, 16> {
 public:
  static constexpr int32_t kInside = 16;

  void SetCapacity(int32_t n) {
    if (n < 0) n = 0;
    if (Count() > n) SetCount(n);
    ZAlignedArray<ZModulationRecord, 16>::SetCapacity(n);
  }
};
