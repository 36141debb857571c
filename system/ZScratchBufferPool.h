// Scratch buffers: 32-byte aligned float blocks lent for the length of one
// processing call and kept in free lists afterwards, so that once every
// class a routine uses has been warmed up, lending never allocates.
//
// Size classes (capacity in bytes): 0: 256 (requests of at most 256 bytes,
// 0 and negative ones included), 1: 1024, 2: 4096, 3: 16384, 4: 65536; a
// request above 65536 bytes gets a large buffer (class -1) of exactly the
// requested size, kept in a sixth list and reused by any later request it
// is big enough for.
//
// Any thread may borrow and give back, the audio thread included. Each of
// the six lists has its own critical section, held only while a buffer is
// linked, unlinked or (large list) searched; blocks are allocated after the
// lock is left, so a thread making a new buffer never holds up the others.
#pragma once

#include <cstdint>

// One lent block. While it lies in a free list the links chain it there;
// while it is lent both are null.
struct ZScratchBuffer {
  static constexpr int32_t kLarge = -1;
  // A caller's own memory wrapped in a record: giving it back does nothing.
  static constexpr int32_t kNotPooled = 2147483647;

  ZScratchBuffer* previous = nullptr;
  ZScratchBuffer* next = nullptr;
  float* data = nullptr;    // 32-byte aligned for pool buffers
  int32_t sizeClass = kNotPooled;
  int32_t capacity = 0;     // bytes
};

// The one process-wide pool. Its lists exist from load on and outlive the
// other statics: at exit the free buffers are freed, and a buffer given back
// later still finds a working list.
class ZScratchBufferPool {
 public:
  static constexpr int32_t kClassCount = 5;
  static constexpr int32_t kLargestClassBytes = 65536;

  // A buffer of at least `bytes` bytes, lent until Release. Its contents are
  // whatever the previous borrower left.
  // Cost from a list holding a free buffer: one uncontended lock and unlock
  // and a few pointer writes, no allocation; a thread may wait as long as
  // another one links or unlinks in the same list. The first borrow of a
  // class with an empty list allocates a record and a block. Large requests
  // also walk the free large buffers (a handful in practice) and allocate
  // when none is big enough. Raises std::bad_alloc when memory runs out.
  static ZScratchBuffer* Acquire(int32_t bytes);
  // Puts the buffer at the head of its list, so it is the next one lent
  // (last in, first out). Null and not-pooled records are ignored; the
  // caller's pointer is left as it was. Same cost as a borrow from a
  // non-empty list; never allocates.
  static void Release(ZScratchBuffer*& buffer);
  // Frees the block and record of every free buffer in all six lists; the
  // lists stay usable and fill again on demand. Lent buffers are not
  // tracked and stay valid. Not for the audio thread.
  static void FreeAll();

  // Free buffers in the list of a class (0..4, or kLarge); 0 for any other
  // value.
  static int32_t FreeCount(int32_t sizeClass);
  // 256 x 4^sizeClass for classes 0..4.
  static constexpr int32_t ClassCapacity(int32_t sizeClass) { return 256 << (2 * sizeClass); }
};

// Borrows a buffer for the lifetime of a scope and gives it back at its end
// (also when an exception leaves the scope). Default-constructed it holds
// nothing until Acquire, for scopes that borrow only on some paths.
class ZScopedScratchBuffer {
 public:
  ZScopedScratchBuffer() : buffer_(nullptr) {}
  explicit ZScopedScratchBuffer(int32_t bytes) : buffer_(ZScratchBufferPool::Acquire(bytes)) {}
  // Inline test first: the audio road's scopes mostly borrow nothing.
  ~ZScopedScratchBuffer() {
    if (buffer_ != nullptr) ZScratchBufferPool::Release(buffer_);
  }
  ZScopedScratchBuffer(const ZScopedScratchBuffer&) = delete;
  ZScopedScratchBuffer& operator=(const ZScopedScratchBuffer&) = delete;

  // Borrows `bytes` (giving back what was held) and returns the floats.
  float* Acquire(int32_t bytes) {
    ZScratchBufferPool::Release(buffer_);
    buffer_ = ZScratchBufferPool::Acquire(bytes);
    return buffer_->data;
  }
  float* Data() const { return buffer_->data; }
  int32_t Capacity() const { return buffer_->capacity; }
  ZScratchBuffer* Buffer() const { return buffer_; }

 private:
  ZScratchBuffer* buffer_;
};

// Gives back a block allocated by the vector layer (32-byte aligned
// allocation) and sets the pointer to null; a null pointer is ignored.
void FreeIppBuffer(void*& block);

template <typename T>
void FreeIppBuffer(T*& block) {
  void* untyped = block;
  FreeIppBuffer(untyped);
  block = nullptr;
}
