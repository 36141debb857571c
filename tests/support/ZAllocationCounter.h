// Counts the heap allocations of the current thread while a scope is open,
// to show that real-time code allocates nothing. A test program built with
// ZAllocationCounter.cpp (tests/CMakeLists.txt adds it to the programs that
// count) has its global allocation functions replaced with counting ones;
// outside a scope they only forward to malloc.
#pragma once

#include <cstdint>

class ZAllocationScope {
 public:
  ZAllocationScope();
  ~ZAllocationScope();
  ZAllocationScope(const ZAllocationScope&) = delete;
  ZAllocationScope& operator=(const ZAllocationScope&) = delete;

  // Allocations made on this thread since the scope opened.
  int64_t Count() const;

 private:
  int64_t start_;
};

// While open, every plain operator new of the current thread raises
// std::bad_alloc (the aligned forms and the C allocation functions are left
// alone): shows what an operation leaves behind when an allocation inside it
// fails.
class ZFailingNewScope {
 public:
  ZFailingNewScope();
  ~ZFailingNewScope();
  ZFailingNewScope(const ZFailingNewScope&) = delete;
  ZFailingNewScope& operator=(const ZFailingNewScope&) = delete;
};

// The most heap bytes the current thread held at once while the scope was
// open, above what it held when the scope opened (blocks as the allocator
// sized them): shows that a load refused a file before claiming what the
// file only declared. Under a sanitizer only operator new is seen (its
// allocator serves the C functions). One scope open at a time.
class ZAllocationPeakScope {
 public:
  ZAllocationPeakScope();
  ~ZAllocationPeakScope();
  ZAllocationPeakScope(const ZAllocationPeakScope&) = delete;
  ZAllocationPeakScope& operator=(const ZAllocationPeakScope&) = delete;

  int64_t PeakBytes() const;
};
