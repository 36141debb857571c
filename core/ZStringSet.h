// Stable 8-bit copies of texts, for hosts that keep plain character pointers.
//
// Copies are packed into 8192-byte blocks and stay valid until the set is
// destroyed; the set only grows. One byte a code unit: below 192 its low 8
// bits, from 192 on the base letter of an accented character (low 8 bits).
// A borrowed 8-bit literal is returned as it is, without a copy.
//
// No lock: the owner guards a shared set. Add allocates a block when the
// current one is full.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"

class ZStringSet {
 public:
  static constexpr int32_t kBlockSize = 8192;

  ZStringSet() = default;
  ZStringSet(const ZStringSet&) = delete;
  ZStringSet& operator=(const ZStringSet&) = delete;
  ~ZStringSet();

  // A NUL-terminated 8-bit copy of the text. A text of 8192 or more
  // characters raises "ZStringSet failure" and leaves the set unchanged.
  const char* Add(const ZString& text);

  int32_t BlockCount() const { return blocks_.Count(); }

 private:
  ZArray<char*, 0> blocks_;
  // A new set counts as full so that the first copy opens a block.
  int32_t used_ = kBlockSize;
};
