// Byte buffers and the pool of their records.
//
// A ZBuffer is a data pointer, a byte count and a borrowed flag. Owned bytes
// always come from malloc/realloc/free, so any owner may resize or free bytes
// that another buffer handed over. Borrowed bytes belong to someone else
// (a text's characters, a literal, a caller's block): the buffer never frees
// or reallocates them, and they are valid only as long as the lender says.
//
// A ZBuffer is used by one thread at a time; its owner serialises access.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ZLock.h"

class ZBuffer {
 public:
  // Empty and owned: null data, size 0.
  ZBuffer() = default;
  // Deep copy: a fresh owned block with the same bytes, whatever the
  // source's borrowed flag.
  ZBuffer(const ZBuffer& other);
  // Takes over data, size and flag; the source becomes empty and owned.
  ZBuffer(ZBuffer&& other) noexcept;
  ZBuffer& operator=(const ZBuffer& other);
  ZBuffer& operator=(ZBuffer&& other) noexcept;
  // Frees the bytes unless borrowed.
  ~ZBuffer();

  uint8_t* Data() { return data_; }
  const uint8_t* Data() const { return data_; }
  int64_t Size() const { return size_; }
  bool IsBorrowed() const { return borrowed_; }
  bool IsEmpty() const { return size_ == 0; }

  // Frees owned bytes or forgets borrowed ones; afterwards empty and owned.
  void Free();
  // Frees owned bytes, then borrows `size` bytes at `data`. The lender keeps
  // the bytes alive (and unchanged, if it is a constant) while they are lent.
  void Attach(const void* data, int64_t size);
  // Makes the buffer own exactly `size` bytes; the first min(old, new) bytes
  // stay, new bytes are undefined. A size of 0 or less frees the block. A
  // borrowed buffer first takes an owned copy of the bytes it keeps.
  void Resize(int64_t size);
  // Bytes of the NUL-terminated 8-bit string at `offset`, the NUL not
  // counted. Raises "Invalid buffer GetStringLength call." for an offset
  // outside the buffer and "Not a terminated string for GetStringLength."
  // when no NUL follows inside it.
  int64_t GetStringLength(int64_t offset) const;

 private:
  uint8_t* data_ = nullptr;
  int64_t size_ = 0;
  bool borrowed_ = false;
};

// Process-wide pool of ZBuffer records, so that holders of an optional buffer
// (variants, argument vectors) pay one pointer until they need one.
//
// Records are carved out of 4096-byte blocks; a released record is reused
// before any new one (last released, first reused). Blocks are kept until
// the pool is destroyed, which frees them all. Acquire and Release hold the
// pool's own critical section for their whole work: callable from any thread,
// but they may block and Acquire may allocate, so never on the audio thread.
class ZBufferPool {
 public:
  static constexpr size_t kBlockBytes = 4096;

  ZBufferPool() = default;
  ~ZBufferPool();
  ZBufferPool(const ZBufferPool&) = delete;
  ZBufferPool& operator=(const ZBufferPool&) = delete;

  // Raw storage sized and aligned for one ZBuffer; its contents are
  // undefined and the caller constructs the buffer in it. Raises "Could not
  // acquire lock." when the pool's lock cannot be had.
  void* Acquire();
  // Gives a record back; its buffer has already been destroyed (bytes freed
  // or forgotten). Null is ignored.
  void Release(void* record);

 private:
  union Record {
    Record* nextFree;
    alignas(ZBuffer) unsigned char bytes[sizeof(ZBuffer)];
  };

  void OpenBlock();

  void* blocks_ = nullptr;          // newest block; each begins with a link to the one before
  unsigned char* next_ = nullptr;   // next unused record of the newest block
  unsigned char* end_ = nullptr;    // a record may start at next_ only while next_ < end_
  Record* freeList_ = nullptr;      // released records, most recent first
  ZCriticalSection lock_;
};

// The one pool of the process.
ZBufferPool& ZGlobalBufferPool();

// An empty ZBuffer constructed in a record of the global pool. The record
// size is accepted for the allocation-function shape and not used.
ZBuffer* ZAllocateBufferRecord(size_t recordSize);
// Destroys the buffer (freeing owned bytes) and returns its record to the
// global pool. Null is ignored.
void ZReleaseBufferRecord(ZBuffer* record);
