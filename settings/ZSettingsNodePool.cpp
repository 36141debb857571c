// The record pools of nodes and attribute nodes.
#include <cstdlib>
#include <new>

#include "settings/ZSettingsNode.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOLMERION_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLMERION_POOL_POISON 1
#endif
#endif

#ifdef SOLMERION_POOL_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Records keep the alignment of the widest member of a node.
constexpr size_t kRecordAlignment = alignof(std::max_align_t);

size_t RoundedRecordSize(size_t size) {
  if (size < sizeof(void*)) size = sizeof(void*);
  return (size + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment;
}

// With the address sanitizer, a released record stays poisoned until it is
// handed out again, so a use after Delete is reported even though the
// memory never goes back to the heap. The free-list link stays readable.
void PoisonReleased(void* record, size_t size) {
#ifdef SOLMERION_POOL_POISON
  ASAN_POISON_MEMORY_REGION(static_cast<unsigned char*>(record) + sizeof(void*), size - sizeof(void*));
#else
  (void)record;
  (void)size;
#endif
}

void UnpoisonHandedOut(void* record, size_t size) {
#ifdef SOLMERION_POOL_POISON
  ASAN_UNPOISON_MEMORY_REGION(record, size);
#else
  (void)record;
  (void)size;
#endif
}

}  // namespace

ZRecordPool::ZRecordPool(size_t recordSize) : recordSize_(RoundedRecordSize(recordSize)) {}

ZRecordPool::~ZRecordPool() {
  while (blocks_) {
    void* previous = *static_cast<void**>(blocks_);
    UnpoisonHandedOut(blocks_, kBlockBytes);
    std::free(blocks_);
    blocks_ = previous;
  }
}

void* ZRecordPool::Allocate() {
  ZLockGuard guard(&lock_);
  if (freeList_) {
    FreeRecord* record = freeList_;
    freeList_ = record->next;
    UnpoisonHandedOut(record, recordSize_);
    return record;
  }
  if (!carve_ || carve_ + recordSize_ > carveEnd_) {
    void* block = std::malloc(kBlockBytes);
    if (!block) throw std::bad_alloc();
    *static_cast<void**>(block) = blocks_;
    blocks_ = block;
    ++blockCount_;
    unsigned char* start = static_cast<unsigned char*>(block);
    // The first record stands eight record sizes in, clear of the link.
    carve_ = start + 8 * recordSize_;
    carveEnd_ = start + kBlockBytes;
  }
  void* record = carve_;
  carve_ += recordSize_;
  return record;
}

void ZRecordPool::Free(void* record) {
  if (!record) return;
  ZLockGuard guard(&lock_);
  FreeRecord* released = static_cast<FreeRecord*>(record);
  released->next = freeList_;
  freeList_ = released;
  PoisonReleased(record, recordSize_);
}

int64_t ZRecordPool::BlockCount() const {
  ZLockGuard guard(&lock_);
  return blockCount_;
}

// Neither pool is ever destroyed: roots that are static objects may give
// their records back after every other static has gone. The blocks stay
// reachable through the pool, so leak checkers see them as in use.
ZRecordPool& ZDataNodePool::Instance() {
  static ZRecordPool* pool = new ZRecordPool(sizeof(ZDataNode));
  return *pool;
}

ZRecordPool& ZNodePool::Instance() {
  static ZRecordPool* pool = new ZRecordPool(sizeof(ZAttribute));
  return *pool;
}
