/*
 * Replaces the program's global operator new and delete and, where no sanitizer is in use, the C
 * allocation functions, with versions that keep per-thread tallies before handing the work to the
 * real allocator. The scope classes hold almost nothing themselves: their constructors and
 * destructors raise and lower thread-local counters, which the allocation paths test on each call.
 * A request through operator new goes to Allocate or AllocateAligned, and its block comes back
 * through Release. Since the tallies belong to a thread, a scope has to be opened, read and closed
 * on the same one.
 */
#include "tests/support/ZAllocationCounter.h"

#include <malloc.h>

#include <cerrno>
#include <cstdlib>
#include <new>

// Without a sanitizer (which brings its own allocator) the C allocation
// functions count too: the arrays and the aligned sample blocks take their
// storage from them rather than from operator new.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SOLMERION_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(SOLMERION_SANITIZED_ALLOCATOR)
#define SOLMERION_COUNT_MALLOC 0
#else
#define SOLMERION_COUNT_MALLOC 1
extern "C" {
// glibc's own entry points, which reach the allocator without passing through the replacements
// below; a replacement that called malloc by its usual name would call itself.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}
#endif

namespace {

// Only ever rises; a scope measures by difference, so nested scopes don't disturb each other.
thread_local int64_t allocations = 0;
thread_local int32_t openScopes = 0;
thread_local int32_t failingNewScopes = 0;
thread_local int32_t peakScopes = 0;
// Signed, because freeing a block taken before the scope opened brings it below zero: after giving
// back 1000 older bytes and taking 600 it stands at -400, and the peak stays 0.
thread_local int64_t liveBytes = 0;
thread_local int64_t peakBytes = 0;

void NoteTaken(void* p) {
  if (peakScopes == 0 || p == nullptr) return;
  // The usable size, not the requested one, so that the same block adds and later subtracts the
  // same number.
  liveBytes += static_cast<int64_t>(malloc_usable_size(p));
  if (liveBytes > peakBytes) peakBytes = liveBytes;
}

// Has to run before the block is released, as the size is read from the block itself.
void NoteGiven(void* p) {
  if (peakScopes > 0 && p != nullptr) liveBytes -= static_cast<int64_t>(malloc_usable_size(p));
}

// operator delete's release: where the C functions count, free notes it.
void Release(void* p) {
#if !SOLMERION_COUNT_MALLOC
  NoteGiven(p);
#endif
  std::free(p);
}

// Bypasses the counting malloc, which would count and note a second time what Allocate already
// records.
void* CountlessMalloc(std::size_t size) {
#if SOLMERION_COUNT_MALLOC
  return __libc_malloc(size);
#else
  return std::malloc(size);
#endif
}

void* CountlessMemalign(std::size_t alignment, std::size_t size) {
#if SOLMERION_COUNT_MALLOC
  return __libc_memalign(alignment, size);
#else
  return std::aligned_alloc(alignment, size);
#endif
}

void* Allocate(std::size_t size) {
  // Counted before anything can fail, so a refused request is in the count too.
  if (openScopes > 0) ++allocations;
  if (failingNewScopes > 0) throw std::bad_alloc();
  // malloc may answer a size of 0 with null, which would be taken for a failure below; operator
  // new owes a non-null pointer.
  if (size == 0) size = 1;
  void* p = CountlessMalloc(size);
  if (p == nullptr) throw std::bad_alloc();
  NoteTaken(p);
  return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  if (openScopes > 0) ++allocations;
  const std::size_t a = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become (20 + 15) / 16 * 16 =
  // 32. A size of 0 stays 0 here, and one whole alignment unit is asked for instead.
  const std::size_t rounded = (size + a - 1) / a * a;
  void* p = CountlessMemalign(a, rounded == 0 ? a : rounded);
  if (p == nullptr) throw std::bad_alloc();
  NoteTaken(p);
  return p;
}

}  // namespace

ZAllocationScope::ZAllocationScope() : start_(allocations) { ++openScopes; }
ZAllocationScope::~ZAllocationScope() { --openScopes; }
int64_t ZAllocationScope::Count() const { return allocations - start_; }

ZAllocationPeakScope::ZAllocationPeakScope() {
  ++peakScopes;
  // The tallies are shared by the thread, so opening a second scope would wipe the first one's
  // peak.
  liveBytes = 0;
  peakBytes = 0;
}
ZAllocationPeakScope::~ZAllocationPeakScope() { --peakScopes; }
int64_t ZAllocationPeakScope::PeakBytes() const { return peakBytes; }

ZFailingNewScope::ZFailingNewScope() { ++failingNewScopes; }
ZFailingNewScope::~ZFailingNewScope() { --failingNewScopes; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
// The non-throwing forms too, so that every form a library uses (the
// standard algorithms' temporary buffers take the non-throwing one) comes
// from the same allocator as the deletes below, and counts.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // An open ZFailingNewScope shows up here as a null result, since the bad_alloc thrown by
  // Allocate is caught.
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, a);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, a);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }

#if SOLMERION_COUNT_MALLOC
extern "C" {
void* malloc(std::size_t size) {
  if (openScopes > 0) ++allocations;
  void* p = __libc_malloc(size);
  NoteTaken(p);
  return p;
}
void* calloc(std::size_t count, std::size_t size) {
  if (openScopes > 0) ++allocations;
  // A product of count and size that overflows gives null, which NoteTaken ignores.
  void* p = __libc_calloc(count, size);
  NoteTaken(p);
  return p;
}
void* realloc(void* p, std::size_t size) {
  if (openScopes > 0) ++allocations;
  // The old size is taken off first, while p is still valid. Growing a lone block from 100 to 300
  // usable bytes thus records a peak of 300, not 400, even if the data moves.
  NoteGiven(p);
  void* q = __libc_realloc(p, size);
  // On failure the old block still belongs to the caller, so its size is added back; with a size
  // of 0 a null result means it was freed, and nothing is.
  NoteTaken(q != nullptr ? q : (size == 0 ? nullptr : p));
  return q;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  if (openScopes > 0) ++allocations;
  void* p = __libc_memalign(alignment, size);
  NoteTaken(p);
  return p;
}
void* memalign(std::size_t alignment, std::size_t size) {
  if (openScopes > 0) ++allocations;
  void* p = __libc_memalign(alignment, size);
  NoteTaken(p);
  return p;
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  if (openScopes > 0) ++allocations;
  void* p = __libc_memalign(alignment, size);
  // Failure is reported by the return value, and the caller's pointer is left untouched.
  if (p == nullptr) return ENOMEM;
  NoteTaken(p);
  *out = p;
  return 0;
}
void free(void* p) {
  NoteGiven(p);
  __libc_free(p);
}
}
#endif
