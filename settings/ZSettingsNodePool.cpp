// The record pools of nodes and attribute nodes.
#include <sys/mman.h>

#include <cstdint>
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
// memory stays in its block. The free-list link stays readable.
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

// Blocks are mapped from the system and aligned to their size, so a
// record finds its block's header by masking its address, and a block that
// is given back leaves the process at once (a heap would keep it resident).
void* MapBlock() {
  const size_t span = 2 * ZRecordPool::kBlockBytes;
  void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + ZRecordPool::kBlockBytes - 1) & ~uintptr_t{ZRecordPool::kBlockBytes - 1};
  if (aligned > start) munmap(mapped, aligned - start);
  const uintptr_t end = aligned + ZRecordPool::kBlockBytes;
  if (start + span > end) munmap(reinterpret_cast<void*>(end), start + span - end);
  return reinterpret_cast<void*>(aligned);
}

void UnmapBlock(void* block) {
  UnpoisonHandedOut(block, ZRecordPool::kBlockBytes);
  munmap(block, ZRecordPool::kBlockBytes);
}

}  // namespace

ZRecordPool::ZRecordPool(size_t recordSize) : recordSize_(RoundedRecordSize(recordSize)) {}

ZRecordPool::~ZRecordPool() { FreeBlocks(); }

void ZRecordPool::FreeBlocks() {
  while (blocks_) {
    BlockHeader* previous = blocks_->previous;
    UnmapBlock(blocks_);
    blocks_ = previous;
  }
  carve_ = nullptr;
  carveEnd_ = nullptr;
  freeList_ = nullptr;
  blockCount_ = 0;
  unusedBlocks_ = 0;
}

void ZRecordPool::ReleaseWhenUnused() {
  ZLockGuard guard(&lock_);
  releaseWhenUnused_ = true;
  if (inUse_ == 0) FreeBlocks();
}

void ZRecordPool::ReleaseUnusedBlocks(int64_t aboveBytes, int64_t keepBytes) {
  ZLockGuard guard(&lock_);
  constexpr int64_t kBlock = static_cast<int64_t>(kBlockBytes);
  if (unusedBlocks_ * kBlock <= aboveBytes || !blocks_) return;
  // From the newest on, the first unused blocks up to keepBytes stay (the
  // newest, being carved, in any case); the others are marked and their
  // records leave the free list.
  constexpr int64_t kLeaving = -1;
  int64_t kept = blocks_->used == 0 ? 1 : 0;
  int64_t leaving = 0;
  for (BlockHeader* block = blocks_->previous; block; block = block->previous) {
    if (block->used != 0) continue;
    if (kept * kBlock < keepBytes) {
      ++kept;
    } else {
      block->used = kLeaving;
      ++leaving;
    }
  }
  if (leaving == 0) return;
  FreeRecord** link = &freeList_;
  while (FreeRecord* record = *link) {
    if (BlockOf(record)->used == kLeaving)
      *link = record->next;
    else
      link = &record->next;
  }
  for (BlockHeader** at = &blocks_->previous; *at;) {
    BlockHeader* block = *at;
    if (block->used == kLeaving) {
      *at = block->previous;
      UnmapBlock(block);
    } else {
      at = &block->previous;
    }
  }
  blockCount_ -= leaving;
  unusedBlocks_ -= leaving;
}

int64_t ZRecordPool::RecordsInUse() const {
  ZLockGuard guard(&lock_);
  return inUse_;
}

void* ZRecordPool::Allocate() {
  ZLockGuard guard(&lock_);
  void* record;
  if (freeList_) {
    FreeRecord* released = freeList_;
    freeList_ = released->next;
    UnpoisonHandedOut(released, recordSize_);
    record = released;
  } else {
    if (!carve_ || carve_ + recordSize_ > carveEnd_) {
      BlockHeader* block = static_cast<BlockHeader*>(MapBlock());
      block->previous = blocks_;
      block->used = 0;
      blocks_ = block;
      ++blockCount_;
      ++unusedBlocks_;
      unsigned char* start = reinterpret_cast<unsigned char*>(block);
      // The first record stands eight record sizes in, clear of the header.
      carve_ = start + 8 * recordSize_;
      carveEnd_ = start + kBlockBytes;
    }
    record = carve_;
    carve_ += recordSize_;
  }
  if (BlockOf(record)->used++ == 0) --unusedBlocks_;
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
  if (--BlockOf(record)->used == 0) ++unusedBlocks_;
  if (--inUse_ == 0 && releaseWhenUnused_) FreeBlocks();
}

int64_t ZRecordPool::BlockCount() const {
  ZLockGuard guard(&lock_);
  return blockCount_;
}

int64_t ZRecordPool::UnusedBlockCount() const {
  ZLockGuard guard(&lock_);
  return unusedBlocks_;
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

void ZDataNodePool::ReleaseUnusedBlocks() {
  for (ZRecordPool* pool : {&Instance(), &ZNodePool::Instance()})
    pool->ReleaseUnusedBlocks(ZRecordPool::kReleaseAboveBytes, ZRecordPool::kKeptUnusedBytes);
}

// Not for the next file of a unity batch.
#undef SOLMERION_POOL_POISON
