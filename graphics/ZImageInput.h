// What an image file can still hold, so that a reader holds the picture a
// header declares against the bytes that are really there before it claims
// memory for it: a few header bytes must not cost hundreds of megabytes.
#pragma once

#include <cstdint>

#include "core/ZException.h"
#include "system/ZStream.h"

namespace zimage {

// The most that deflate unfolds: a 258-byte match in two bits (a one-bit
// length code and a one-bit distance code).
constexpr int64_t kDeflateMostUnfolding = 1032;

// The bytes from the stream's position to its end; -1 when the stream
// cannot tell (an inflating stream), and then only the pixel cap bounds
// the picture.
inline int64_t BytesLeft(ZStream& source) {
  try {
    const int64_t left = source.GetSize() - source.GetPosition();
    return left < 0 ? 0 : left;
  } catch (const ZException&) {
    return -1;
  }
}

// True when `needed` bytes cannot be there: the stream knows its size and
// has fewer left.
inline bool CannotHold(ZStream& source, int64_t needed) {
  const int64_t left = BytesLeft(source);
  return left >= 0 && left < needed;
}

}  // namespace zimage
