#include "system/ZScratchBufferPool.h"

#include <bit>
#include <memory>

#include "core/ZArray.h"
#include "core/ZLock.h"

namespace {

constexpr int32_t kLargeList = ZScratchBufferPool::kClassCount;
constexpr int32_t kListCount = ZScratchBufferPool::kClassCount + 1;

// A doubly linked free list; every member is touched only under `lock`.
struct ScratchList {
  ZScratchBuffer* head = nullptr;
  ZScratchBuffer* tail = nullptr;
  int32_t freeCount = 0;
  ZCriticalSection lock;

  void PushFront(ZScratchBuffer* buffer) {
    buffer->previous = nullptr;
    buffer->next = head;
    if (head)
      head->previous = buffer;
    else
      tail = buffer;
    head = buffer;
    ++freeCount;
  }

  void Unlink(ZScratchBuffer* buffer) {
    if (buffer->previous)
      buffer->previous->next = buffer->next;
    else
      head = buffer->next;
    if (buffer->next)
      buffer->next->previous = buffer->previous;
    else
      tail = buffer->previous;
    buffer->previous = nullptr;
    buffer->next = nullptr;
    --freeCount;
  }

  // Empties the list under its lock and returns the former chain, so that
  // the blocks are freed without holding up borrowers.
  ZScratchBuffer* Detach() {
    ZLockRefGuard guard(lock);
    ZScratchBuffer* chain = head;
    head = nullptr;
    tail = nullptr;
    freeCount = 0;
    return chain;
  }
};

void FreeChain(ZScratchBuffer* chain) {
  while (chain) {
    ZScratchBuffer* next = chain->next;
    zarray::AlignedHeap::Free(chain->data);
    delete chain;
    chain = next;
  }
}

// The lists are never destroyed, only emptied at exit: a buffer that another
// static's destructor gives back after that still lands in a working list.
union ListStore {
  ListStore() : lists() {}
  ~ListStore() {
    for (ScratchList& list : lists) FreeChain(list.Detach());
  }
  ScratchList lists[kListCount];
};

ScratchList* ScratchLists() {
  static ListStore store;
  return store.lists;
}

// Built while the library loads, not on the first (perhaps audio-thread)
// borrow.
[[maybe_unused]] const bool gListsBuilt = (ScratchLists(), true);

// Requests of at most 256 bytes are class 0; above, the class is
// (log2 of the request rounded up to a power of two, minus 7) / 2.
int32_t ClassOf(int32_t bytes) {
  if (bytes <= 256) return 0;
  const int32_t log2 = static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(bytes) - 1u));
  return (log2 - 7) / 2;
}

int32_t ListIndex(int32_t sizeClass) {
  if (sizeClass >= 0 && sizeClass < ZScratchBufferPool::kClassCount) return sizeClass;
  if (sizeClass == ZScratchBuffer::kLarge) return kLargeList;
  return -1;
}

ZScratchBuffer* MakeBuffer(int32_t sizeClass, int32_t bytes) {
  auto record = std::make_unique<ZScratchBuffer>();
  record->data = static_cast<float*>(zarray::AlignedHeap::Allocate(static_cast<size_t>(bytes)));
  record->sizeClass = sizeClass;
  record->capacity = bytes;
  return record.release();
}

ZScratchBuffer* AcquireLarge(int32_t bytes) {
  ScratchList& list = ScratchLists()[kLargeList];
  ZScratchBuffer* largest = nullptr;
  {
    ZLockRefGuard guard(list.lock);
    // The first from the head that fits, however much bigger it is.
    for (ZScratchBuffer* b = list.head; b; b = b->next) {
      if (b->capacity >= bytes) {
        list.Unlink(b);
        return b;
      }
      if (!largest || b->capacity > largest->capacity) largest = b;
    }
    if (largest) list.Unlink(largest);
  }
  if (!largest) return MakeBuffer(ZScratchBuffer::kLarge, bytes);
  // Grow the largest free one to exactly the request; the caller owns it
  // now, so this needs no lock. When memory runs out it goes back intact.
  try {
    largest->data = static_cast<float*>(zarray::AlignedHeap::Reallocate(
        largest->data, static_cast<size_t>(largest->capacity), static_cast<size_t>(bytes)));
  } catch (...) {
    ZScratchBufferPool::Release(largest);
    throw;
  }
  largest->capacity = bytes;
  return largest;
}

}  // namespace

ZScratchBuffer* ZScratchBufferPool::Acquire(int32_t bytes) {
  if (bytes > kLargestClassBytes) return AcquireLarge(bytes);
  const int32_t sizeClass = ClassOf(bytes);
  ScratchList& list = ScratchLists()[sizeClass];
  {
    ZLockRefGuard guard(list.lock);
    if (ZScratchBuffer* b = list.head) {
      list.Unlink(b);
      return b;
    }
  }
  return MakeBuffer(sizeClass, ClassCapacity(sizeClass));
}

void ZScratchBufferPool::Release(ZScratchBuffer*& buffer) {
  ZScratchBuffer* b = buffer;
  if (!b) return;
  const int32_t index = ListIndex(b->sizeClass);
  if (index < 0) return;
  ScratchList& list = ScratchLists()[index];
  ZLockRefGuard guard(list.lock);
  list.PushFront(b);
}

void ZScratchBufferPool::FreeAll() {
  ScratchList* lists = ScratchLists();
  for (int32_t i = 0; i < kListCount; ++i) FreeChain(lists[i].Detach());
}

int32_t ZScratchBufferPool::FreeCount(int32_t sizeClass) {
  const int32_t index = ListIndex(sizeClass);
  if (index < 0) return 0;
  ScratchList& list = ScratchLists()[index];
  ZLockRefGuard guard(list.lock);
  return list.freeCount;
}

void FreeIppBuffer(void*& block) {
  if (!block) return;
  zarray::AlignedHeap::Free(block);
  block = nullptr;
}
