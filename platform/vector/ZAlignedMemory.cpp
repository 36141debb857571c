#include "platform/vector/ZAlignedMemory.h"

#include <cstdlib>
#include <limits>

namespace zvec {

void* AllocateAligned(size_t bytes) {
  if (bytes == 0) return nullptr;
  // Whole 32-byte units, so that a vector load of the last element stays
  // inside the block.
  if (bytes > std::numeric_limits<size_t>::max() - (kVectorAlignment - 1)) return nullptr;
  const size_t rounded = (bytes + kVectorAlignment - 1) & ~(kVectorAlignment - 1);
  void* block = nullptr;
  if (posix_memalign(&block, kVectorAlignment, rounded) != 0) return nullptr;
  return block;
}

float* AllocateFloats(int32_t count) {
  if (count <= 0) return nullptr;
  return static_cast<float*>(AllocateAligned(static_cast<size_t>(count) * sizeof(float)));
}

double* AllocateDoubles(int32_t count) {
  if (count <= 0) return nullptr;
  return static_cast<double*>(AllocateAligned(static_cast<size_t>(count) * sizeof(double)));
}

void FreeAligned(void* block) { std::free(block); }

}  // namespace zvec
