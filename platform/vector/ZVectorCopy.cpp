/*
 * Copies, moves, fills and reverses arrays: thin typed overloads call one template per operation,
 * which deals with empty counts before using the C library, std::reverse or loops::Fill. Zero
 * calls memset directly.
 */
#include "platform/vector/ZVectorCopy.h"

#include <algorithm>
#include <cstring>

#include "platform/vector/ZVectorLoops.h"

namespace zvec {
namespace {

template <class T>
void CopyArray(const T* src, T* dst, int32_t n) {
  // The count is tested before the cast, since n = -1 as size_t would be an enormous length. Equal
  // pointers leave early because memcpy forbids any overlap, even a complete one.
  if (n <= 0 || src == dst) return;
  std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(T));
}

template <class T>
void MoveArray(const T* src, T* dst, int32_t n) {
  if (n <= 0 || src == dst) return;
  std::memmove(dst, src, static_cast<size_t>(n) * sizeof(T));
}

template <class T>
void SetArray(T value, T* dst, int32_t n) {
  if (n > 0) loops::Fill(dst, n, value);
}

template <class T>
void ReverseArray(T* p, int32_t n) {
  // One element is its own reverse, and a negative n would put the end before the start.
  if (n <= 1) return;
  std::reverse(p, p + n);
}

}  // namespace

void Copy(const float* src, float* dst, int32_t n) { CopyArray(src, dst, n); }
void Copy(const double* src, double* dst, int32_t n) { CopyArray(src, dst, n); }
void Copy(const int64_t* src, int64_t* dst, int32_t n) { CopyArray(src, dst, n); }

void Move(const float* src, float* dst, int32_t n) { MoveArray(src, dst, n); }
void Move(const double* src, double* dst, int32_t n) { MoveArray(src, dst, n); }

void Set(float value, float* dst, int32_t n) { SetArray(value, dst, n); }
void Set(double value, double* dst, int32_t n) { SetArray(value, dst, n); }

// All-bits-zero is +0 for IEEE floats and doubles.
void Zero(float* dst, int32_t n) {
  if (n > 0) std::memset(dst, 0, static_cast<size_t>(n) * sizeof(float));
}
void Zero(double* dst, int32_t n) {
  if (n > 0) std::memset(dst, 0, static_cast<size_t>(n) * sizeof(double));
}

void Reverse(float* srcDst, int32_t n) { ReverseArray(srcDst, n); }
void Reverse(double* srcDst, int32_t n) { ReverseArray(srcDst, n); }

}  // namespace zvec
