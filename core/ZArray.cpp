/*
 * Backs the array templates with heap blocks and resamples float arrays in place. Both heaps turn
 * a null result into std::bad_alloc, so callers never receive null. A failed reallocation throws
 * before the old block is released, leaving it with its owner.
 */
#include "core/ZArray.h"

#include "core/ZException.h"

namespace zarray {

namespace {

void* Checked(void* block) {
  if (!block) throw std::bad_alloc();
  return block;
}

// Aligned_alloc expects a size that is a multiple of the alignment: 33 becomes 64.
size_t RoundUp32(size_t bytes) { return (bytes + 31) & ~size_t(31); }

}  // namespace

void* PlainHeap::Allocate(size_t bytes) { return Checked(std::malloc(bytes)); }

void* PlainHeap::Reallocate(void* block, size_t, size_t newBytes) { return Checked(std::realloc(block, newBytes)); }

void* AlignedHeap::Allocate(size_t bytes) { return Checked(std::aligned_alloc(kAlignment, RoundUp32(bytes))); }

void* AlignedHeap::Reallocate(void* block, size_t keptBytes, size_t newBytes) {
  // There is no aligned realloc: move into a fresh aligned block.
  void* grown = Allocate(newBytes);
  if (block) {
    if (keptBytes > 0) std::memcpy(grown, block, keptBytes < newBytes ? keptBytes : newBytes);
    std::free(block);
  }
  return grown;
}

void RaiseIndexOutOfRange() { throw ZException(ZString("Index out of range.")); }

}  // namespace zarray

void StretchFloatArray(float* values, int32_t n, int32_t count) {
  // A count below 2 would divide by zero in the reciprocal.
  if (count < 2 || n == count || n == 0) return;
  if (n == 1) {
    for (int32_t i = 1; i < count; ++i) values[i] = values[0];
    return;
  }
  const double reciprocal = 1.0 / static_cast<double>(count - 1);
  // Endpoints are excluded, so j + 1 stays within n - 1. Stretching 3 values to 5, i = 3 gives a =
  // 1.5: halfway between values 1 and 2.
  auto interpolate = [&](int32_t i) {
    const double a = static_cast<double>(i) * static_cast<double>(n - 1) * reciprocal;
    const int32_t j = static_cast<int32_t>(a);
    const double lo = values[j];
    const double hi = values[j + 1];
    values[i] = static_cast<float>(lo + (hi - lo) * (a - static_cast<double>(j)));
  };
  if (n > count) {
    // Shrinking reads ahead of what it writes: ascending keeps sources intact.
    for (int32_t i = 1; i <= count - 2; ++i) interpolate(i);
    values[count - 1] = values[n - 1];
  } else {
    // Growing reads behind what it writes: descending keeps sources intact.
    values[count - 1] = values[n - 1];
    for (int32_t i = count - 2; i >= 1; --i) interpolate(i);
  }
}
