/*
 * Manages byte blocks with malloc, realloc and free, and hands out pooled storage for the objects
 * that hold them. A borrowed flag travels with each pointer and decides whether the block may be
 * freed or reallocated. Pool records come from the free list first, then from the newest block; a
 * buffer is constructed in its record after Acquire and destroyed before Release.
 */
#include "core/ZBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/ZException.h"

namespace {

uint8_t* AllocateBytes(int64_t size) {
  auto* p = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

ZBuffer::ZBuffer(const ZBuffer& other) {
  if (other.size_ <= 0) return;
  data_ = AllocateBytes(other.size_);
  std::memcpy(data_, other.data_, static_cast<size_t>(other.size_));
  size_ = other.size_;
}

ZBuffer::ZBuffer(ZBuffer&& other) noexcept : data_(other.data_), size_(other.size_), borrowed_(other.borrowed_) {
  other.data_ = nullptr;
  other.size_ = 0;
  other.borrowed_ = false;
}

ZBuffer& ZBuffer::operator=(const ZBuffer& other) {
  if (&other != this) {
    // The copy is made before the old bytes are freed, so a failed allocation leaves this buffer
    // as it was.
    ZBuffer copy(other);
    *this = static_cast<ZBuffer&&>(copy);
  }
  return *this;
}

ZBuffer& ZBuffer::operator=(ZBuffer&& other) noexcept {
  if (&other != this) {
    Free();
    data_ = other.data_;
    size_ = other.size_;
    borrowed_ = other.borrowed_;
    other.data_ = nullptr;
    other.size_ = 0;
    other.borrowed_ = false;
  }
  return *this;
}

ZBuffer::~ZBuffer() {
  if (!borrowed_) std::free(data_);
}

void ZBuffer::Free() {
  if (!borrowed_) std::free(data_);
  data_ = nullptr;
  size_ = 0;
  borrowed_ = false;
}

void ZBuffer::Attach(const void* data, int64_t size) {
  Free();
  // Borrowed bytes are never written through the buffer by the framework;
  // the pointer loses its const only to share one field with owned bytes.
  data_ = static_cast<uint8_t*>(const_cast<void*>(data));
  size_ = size;
  borrowed_ = true;
}

void ZBuffer::Resize(int64_t size) {
  if (size <= 0) {
    Free();
    return;
  }
  if (borrowed_) {
    // Foreign bytes cannot be reallocated: keep what stays in an own block.
    uint8_t* own = AllocateBytes(size);
    const int64_t keep = size < size_ ? size : size_;
    if (keep > 0) std::memcpy(own, data_, static_cast<size_t>(keep));
    data_ = own;
    borrowed_ = false;
  } else {
    // realloc of a null pointer allocates, which covers an empty buffer. The result goes to a
    // local first, because on failure the old block is still valid and data_ must keep owning it.
    void* grown = std::realloc(data_, static_cast<size_t>(size));
    if (!grown) throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(grown);
  }
  size_ = size;
}

int64_t ZBuffer::GetStringLength(int64_t offset) const {
  // An offset equal to the size is refused too, so room is at least 1. For the bytes 61 62 00,
  // offset 1 gives 1 and offset 3 raises.
  if (offset < 0 || offset >= size_) throw ZException(ZString("Invalid buffer GetStringLength call."));
  const size_t room = static_cast<size_t>(size_ - offset);
  const void* nul = std::memchr(data_ + offset, 0, room);
  if (!nul) throw ZException(ZString("Not a terminated string for GetStringLength."));
  return static_cast<const uint8_t*>(nul) - (data_ + offset);
}

// --- pool

namespace {

// Records follow the link to the previous block, aligned for a ZBuffer.
constexpr size_t kFirstRecordOffset = (sizeof(void*) + alignof(ZBuffer) - 1) / alignof(ZBuffer) * alignof(ZBuffer);

}  // namespace

ZBufferPool::~ZBufferPool() {
  void* block = blocks_;
  while (block) {
    void* previous;
    // The link lies inside the block, so it is read out before the block is freed.
    std::memcpy(&previous, block, sizeof previous);
    std::free(block);
    block = previous;
  }
}

void ZBufferPool::OpenBlock() {
  auto* block = static_cast<unsigned char*>(std::malloc(kBlockBytes));
  if (!block) throw std::bad_alloc();
  std::memcpy(block, &blocks_, sizeof blocks_);
  blocks_ = block;
  next_ = block + kFirstRecordOffset;
  // One past the last address where a whole record still fits. With 24-byte records and an 8-byte
  // link the last permitted start is 4072, and 170 records fit.
  end_ = block + kBlockBytes - sizeof(Record) + 1;
}

void* ZBufferPool::Acquire() {
  ZLockRefGuard guard(lock_);
  if (freeList_) {
    Record* record = freeList_;
    freeList_ = record->nextFree;
    return record;
  }
  if (next_ >= end_) OpenBlock();
  void* record = next_;
  next_ += sizeof(Record);
  return record;
}

void ZBufferPool::Release(void* record) {
  if (!record) return;
  ZLockRefGuard guard(lock_);
  auto* r = static_cast<Record*>(record);
  r->nextFree = freeList_;
  freeList_ = r;
}

ZBufferPool& ZGlobalBufferPool() {
  static ZBufferPool pool;
  return pool;
}

ZBuffer* ZAllocateBufferRecord(size_t) { return ::new (ZGlobalBufferPool().Acquire()) ZBuffer(); }

void ZReleaseBufferRecord(ZBuffer* record) {
  if (!record) return;
  // The buffer is destroyed first, since Release writes its link over the same bytes.
  record->~ZBuffer();
  ZGlobalBufferPool().Release(record);
}
