// The growable array family.
//
// ZArray<T, N> keeps up to N elements inside the object and moves to the
// heap beyond that; ZAlignedArray<T, N> takes its heap block from the 32-byte
// aligned allocator so sample data suits the vector kernels.
//
// Capacity states: 0 no storage (null data); 1..N the inline room is in use
// (the capacity holds the requested value); above N a heap block of exactly
// capacity elements.
//
// Growth: for a new count m the wanted capacity is m while m <= max(N, 2),
// else the next power of two; the storage changes only when the current
// capacity is below it. The shrink rule sets the capacity to that same
// value whenever it differs.
//
// Elements are relocated as raw bytes and never constructed or destroyed for
// a move: T must be relocatable by a byte copy (texts, pointers, plain
// records and arrays without inline room are). An array with inline room
// that is itself moved as raw bytes calls RepairInline() afterwards.
//
// No lock: one thread at a time, or under the owner's lock.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace zarray {

// Plain heap: the ordinary allocator with reallocation. Reallocate moves
// the block to newBytes keeping (at least) its first keptBytes: the
// array's elements, not its capacity.
struct PlainHeap {
  static void* Allocate(size_t bytes);
  static void* Reallocate(void* block, size_t keptBytes, size_t newBytes);
  static void Free(void* block) { std::free(block); }
};

// 32-byte aligned heap for sample arrays: Reallocate takes a fresh block
// and copies only the first keptBytes, so a reserved room that was never
// filled costs no copy when it grows.
struct AlignedHeap {
  static constexpr size_t kAlignment = 32;
  static void* Allocate(size_t bytes);
  static void* Reallocate(void* block, size_t keptBytes, size_t newBytes);
  static void Free(void* block) { std::free(block); }
};

// Raises "Index out of range." (code 0).
[[noreturn]] void RaiseIndexOutOfRange();

// The growth and shrink rules' target capacity for count m.
inline int32_t TargetCapacity(int32_t m, int32_t inlineCount) {
  const int32_t small = inlineCount > 2 ? inlineCount : 2;
  if (m <= small) return m;
  uint32_t v = static_cast<uint32_t>(m) - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int32_t>(v + 1);
}

template <typename T, int N>
struct InlineRoom {
  T* Get() { return reinterpret_cast<T*>(bytes); }
  alignas(T) unsigned char bytes[N * sizeof(T)];
};
template <typename T>
struct InlineRoom<T, 0> {
  T* Get() { return nullptr; }
};

}  // namespace zarray

template <typename T, int N = 0, typename Heap = zarray::PlainHeap>
class ZArray {
 public:
  static constexpr int32_t kInline = N;

  ZArray() = default;
  ZArray(const ZArray&) = delete;
  ZArray& operator=(const ZArray&) = delete;
  ~ZArray() { Free(); }

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  bool IsEmpty() const { return count_ == 0; }
  T* Data() { return data_; }
  const T* Data() const { return data_; }
  T& operator[](int32_t i) { return data_[i]; }
  const T& operator[](int32_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + count_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + count_; }
  // True while the data pointer refers to the object's own inline room.
  bool IsInline() const { return N > 0 && capacity_ >= 1 && capacity_ <= N; }

  // Makes the storage hold exactly c elements; never changes the count.
  // The elements move; the room past the count is not carried over.
  void SetCapacity(int32_t c);
  // Exchanges contents, count and storage with another array of the type
  // (both relocatable as bytes); nothing is allocated or copied but the
  // two objects.
  void Swap(ZArray& other) {
    alignas(ZArray) unsigned char kept[sizeof(ZArray)];
    std::memcpy(static_cast<void*>(kept), static_cast<const void*>(this), sizeof(ZArray));
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(ZArray));
    std::memcpy(static_cast<void*>(&other), static_cast<const void*>(kept), sizeof(ZArray));
    RepairInline();
    other.RepairInline();
  }
  // Destroys the elements and releases the storage: null data, capacity
  // and count 0.
  void Free();
  // Appends a copy of x (which may be one of this array's elements).
  void Add(const T& x) { InsertAt(count_, x); }
  // Inserts at the index clamped into 0..count; returns the index used.
  int32_t InsertAt(int32_t index, const T& x);
  // Removes the element at index; it is destroyed unless keep. Raises
  // "Index out of range." for an index outside 0..count-1.
  void RemoveAt(int32_t index, bool keep = false, bool shrink = false);
  // Inserts x at its place in an array held in ascending order of `less`.
  template <typename Less>
  int32_t AddSorted(const T& x, Less less);
  // Value arrays of records whose all-zero bytes are an empty value: grows
  // with zero-filled elements, or destroys the elements from max(n, 0) on
  // and applies the shrink rule.
  void SetCount(int32_t n);
  // Sets the data pointer back to the inline room after the array itself
  // was moved as raw bytes.
  void RepairInline() {
    if (IsInline()) data_ = room_.Get();
  }

 protected:
  // Room for one more element at the end (growth rule); count raised.
  T* GrowBy1();
  // Opens a gap at index (already clamped); count raised.
  T* OpenGap(int32_t index);
  void ApplyShrinkRule() {
    const int32_t target = zarray::TargetCapacity(count_, N);
    if (target != capacity_) SetCapacity(target);
  }
  void DestroyRange(int32_t from, int32_t to) {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (int32_t i = from; i < to; ++i) data_[i].~T();
  }
  static void MoveBytes(T* dst, const T* src, int32_t n) {
    std::memmove(static_cast<void*>(dst), static_cast<const void*>(src), static_cast<size_t>(n) * sizeof(T));
  }

  T* data_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  // Takes no bytes without inline room: every event and receiver holds
  // such arrays, and an instance holds thousands of them.
  [[no_unique_address]] zarray::InlineRoom<T, N> room_;
};

template <typename T, int N = 0>
using ZAlignedArray = ZArray<T, N, zarray::AlignedHeap>;

template <typename T, int N, typename Heap>
void ZArray<T, N, Heap>::SetCapacity(int32_t c) {
  if (c <= 0) {
    if (capacity_ > N) Heap::Free(data_);
    data_ = nullptr;
    capacity_ = 0;
    return;
  }
  if (c > N) {
    const size_t bytes = static_cast<size_t>(c) * sizeof(T);
    if (capacity_ >= 1 && capacity_ <= N) {
      T* block = static_cast<T*>(Heap::Allocate(bytes));
      MoveBytes(block, data_, count_ < capacity_ ? count_ : capacity_);
      data_ = block;
    } else {
      const int32_t kept = count_ < capacity_ ? count_ : capacity_;
      const size_t keptBytes = static_cast<size_t>(kept < c ? kept : c) * sizeof(T);
      data_ = static_cast<T*>(Heap::Reallocate(capacity_ > N ? data_ : nullptr, keptBytes, bytes));
    }
    capacity_ = c;
    return;
  }
  if (capacity_ > N) {
    MoveBytes(room_.Get(), data_, count_ < c ? count_ : c);
    Heap::Free(data_);
  }
  data_ = room_.Get();
  capacity_ = c;
}

template <typename T, int N, typename Heap>
void ZArray<T, N, Heap>::Free() {
  DestroyRange(0, count_);
  count_ = 0;
  SetCapacity(0);
}

template <typename T, int N, typename Heap>
T* ZArray<T, N, Heap>::GrowBy1() {
  const int32_t wanted = zarray::TargetCapacity(count_ + 1, N);
  if (capacity_ < wanted) SetCapacity(wanted);
  return data_ + count_++;
}

template <typename T, int N, typename Heap>
T* ZArray<T, N, Heap>::OpenGap(int32_t index) {
  GrowBy1();
  MoveBytes(data_ + index + 1, data_ + index, count_ - 1 - index);
  return data_ + index;
}

template <typename T, int N, typename Heap>
int32_t ZArray<T, N, Heap>::InsertAt(int32_t index, const T& x) {
  if (index < 0) index = 0;
  if (index > count_) index = count_;
  // x may live in this array: copy it before the storage moves.
  alignas(T) unsigned char copy[sizeof(T)];
  ::new (static_cast<void*>(copy)) T(x);
  std::memcpy(static_cast<void*>(OpenGap(index)), copy, sizeof(T));
  return index;
}

template <typename T, int N, typename Heap>
void ZArray<T, N, Heap>::RemoveAt(int32_t index, bool keep, bool shrink) {
  if (index < 0 || index >= count_) zarray::RaiseIndexOutOfRange();
  if (!keep) DestroyRange(index, index + 1);
  --count_;
  MoveBytes(data_ + index, data_ + index + 1, count_ - index);
  if (shrink) ApplyShrinkRule();
}

template <typename T, int N, typename Heap>
template <typename Less>
int32_t ZArray<T, N, Heap>::AddSorted(const T& x, Less less) {
  int32_t at;
  if (count_ <= 7) {
    at = 0;
    while (at < count_ && less(data_[at], x)) ++at;
  } else if (!less(x, data_[count_ - 1])) {
    at = count_;
  } else if (!less(data_[0], x)) {
    at = 0;
  } else {
    // Invariant: element lo is less than x, element hi greater.
    int32_t lo = 0, hi = count_ - 1;
    at = -1;
    while (hi != lo + 1) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (less(data_[mid], x)) {
        lo = mid;
      } else if (less(x, data_[mid])) {
        hi = mid;
      } else {
        at = mid;
        break;
      }
    }
    if (at < 0) at = hi;
  }
  return InsertAt(at, x);
}

template <typename T, int N, typename Heap>
void ZArray<T, N, Heap>::SetCount(int32_t n) {
  if (n > count_) {
    const int32_t old = count_;
    const int32_t wanted = zarray::TargetCapacity(n, N);
    if (capacity_ < wanted) SetCapacity(wanted);
    std::memset(static_cast<void*>(data_ + old), 0, static_cast<size_t>(n - old) * sizeof(T));
    count_ = n;
    return;
  }
  if (n < 0) n = 0;
  DestroyRange(n, count_);
  count_ = n;
  ApplyShrinkRule();
}

// An array of object pointers that owns the objects; null elements are
// allowed and skipped. Objects are deleted through their (virtual) destructor.
template <typename T>
class ZPointerArray : public ZArray<T*, 0> {
  using Base = ZArray<T*, 0>;

 public:
  ZPointerArray() = default;
  ~ZPointerArray() { DeleteAll(false, true); }

  // Removes the element at index, deleting its object unless keep.
  void RemoveAt(int32_t index, bool keep = false, bool shrink = false) {
    if (index < 0 || index >= this->count_) zarray::RaiseIndexOutOfRange();
    T* object = this->data_[index];
    Base::RemoveAt(index, true, shrink);
    if (!keep) delete object;
  }
  // Deletes every object unless keep; the count becomes 0; free releases
  // the pointer storage too.
  void DeleteAll(bool keep, bool free);
  // Deletes (unless keep) the objects from max(n, 0) on, when n is at most
  // the count, and applies the shrink rule.
  void Truncate(int32_t n, bool keep);
};

template <typename T>
void ZPointerArray<T>::DeleteAll(bool keep, bool free) {
  for (int32_t i = 0; i < this->count_; ++i) {
    T* object = this->data_[i];
    this->data_[i] = nullptr;
    if (!keep) delete object;
  }
  this->count_ = 0;
  if (free) this->SetCapacity(0);
}

template <typename T>
void ZPointerArray<T>::Truncate(int32_t n, bool keep) {
  if (n > this->count_) return;
  if (n < 0) n = 0;
  for (int32_t i = n; i < this->count_; ++i) {
    T* object = this->data_[i];
    this->data_[i] = nullptr;
    if (!keep) delete object;
  }
  this->count_ = n;
  this->ApplyShrinkRule();
}

// Resamples the first n floats of `values` in place to `count` floats by
// linear interpolation; the array holds at least max(n, count) floats.
void StretchFloatArray(float* values, int32_t n, int32_t count);
