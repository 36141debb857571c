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

ZRecordPool::~ZRecordPool() { FreeBlocks(); }

void ZRecordPool::FreeBlocks() {
  while (blocks_) {
    void* previous = *static_cast<void**>(blocks_);
    UnpoisonHandedOut(blocks_, kBlockBytes);
    std::free(blocks_);
    blocks_ = previous;
  }
  carve_ = nullptr;
  carveEnd_ = nullptr;
  freeList_ = nullptr;
}

void ZRecordPool::ReleaseWhenUnused() {
  ZLockGuard guard(&lock_);
  releaseWhenUnused_ = true;
  if (inUse_ == 0) FreeBlocks();
}

int64_t ZRecordPool::RecordsInUse() const {
  ZLockGuard guard(&lock_);
  return inUse_;
}

void* ZRecordPool::Allocate() {
  ZLockGuard guard(&lock_);
  if (freeList_) {
    FreeRecord* record = freeList_;
    freeList_ = record->next;
    UnpoisonHandedOut(record, recordSize_);
    ++inUse_;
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
  ++inUse_;
  return record;
}

void ZRecordPool::Free(void* record) {
  if (!record) return;
  ZLockGuard guard(&lock_);
  FreeRecord* released = static_cast<FreeRecord*>(record);
  released->next = freeList_;
  freeList_ = released;
  PoisonReleased(record, recordSize_);
  if (--inUse_ == 0 && releaseWhenUnused_) FreeBlocks();
}

int64_t ZRecordPool::BlockCount() const {
  ZLockGuard guard(&lock_);
  return blockCount_;
}

namespace {

// Built in place and never destroyed: roots that are static objects may
// give their records back after every other static has gone, so the pool
// object (with its lock) lives in the library's own storage until the
// library is unmapped. Its blocks go back to the heap at unload, once the
// last record is back.
template <typename Record>
ZRecordPool& PoolOf() {
  alignas(ZRecordPool) static unsigned char storage[sizeof(ZRecordPool)];
  static ZRecordPool* pool = new (storage) ZRecordPool(sizeof(Record));
  return *pool;
}

// Destroyed at unload, after the statics built after it and before those
// built earlier; whatever record comes back later frees the blocks then.
struct PoolRelease {
  ~PoolRelease() {
    ZDataNodePool::Instance().ReleaseWhenUnused();
    ZNodePool::Instance().ReleaseWhenUnused();
  }
};
const PoolRelease gPoolRelease;

}  // namespace

ZRecordPool& ZDataNodePool::Instance() { return PoolOf<ZDataNode>(); }

ZRecordPool& ZNodePool::Instance() { return PoolOf<ZAttribute>(); }
