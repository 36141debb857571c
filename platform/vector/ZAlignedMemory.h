// Aligned blocks for sample arrays.
//
// Blocks start on a 32-byte boundary (one AVX register, the alignment the
// vector primitives and the real FFT run fastest on). The contents are not
// initialised. These calls allocate: never on the audio thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zvec {

constexpr size_t kVectorAlignment = 32;

// A block of at least the given size; null for 0 bytes or when memory is
// exhausted (no throw).
void* AllocateAligned(size_t bytes);

// Blocks of count floats or doubles; null for a count of 0 or less.
float* AllocateFloats(int32_t count);
double* AllocateDoubles(int32_t count);

// Releases a block from the calls above; null does nothing.
void FreeAligned(void* block);

// Whether p lies on a kVectorAlignment boundary.
inline bool IsVectorAligned(const void* p) {
  return (reinterpret_cast<uintptr_t>(p) & (kVectorAlignment - 1)) == 0;
}

}  // namespace zvec
