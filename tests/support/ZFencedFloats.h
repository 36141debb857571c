// A float array between two inaccessible pages, flush against one of them,
// so that a kernel that reads one element too far (past the end, or before
// the start) faults instead of passing unnoticed. The elements start
// zeroed; the array is page-granular memory of its own (mmap), not heap.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace testsupport {

class ZFencedFloats {
 public:
  // Which fence the array touches: its last element lies just below the
  // upper page (kEnd), or its first just above the lower page (kStart).
  enum class Flush { kEnd, kStart };

  ZFencedFloats(int32_t n, Flush flush) : n_(n > 0 ? n : 0) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t wanted = static_cast<size_t>(n_ > 0 ? n_ : 1) * sizeof(float);
    const size_t bytes = (wanted + page - 1) / page * page;
    size_ = bytes + 2 * page;
    void* mapped = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::runtime_error("ZFencedFloats: mmap failed");
    base_ = static_cast<char*>(mapped);
    if (mprotect(base_, page, PROT_NONE) != 0 || mprotect(base_ + page + bytes, page, PROT_NONE) != 0) {
      munmap(base_, size_);
      throw std::runtime_error("ZFencedFloats: mprotect failed");
    }
    float* first = reinterpret_cast<float*>(base_ + page);
    data_ = flush == Flush::kStart ? first : reinterpret_cast<float*>(base_ + page + bytes) - n_;
  }
  ~ZFencedFloats() { munmap(base_, size_); }
  ZFencedFloats(const ZFencedFloats&) = delete;
  ZFencedFloats& operator=(const ZFencedFloats&) = delete;

  float* data() { return data_; }
  const float* data() const { return data_; }
  int32_t size() const { return n_; }

 private:
  int32_t n_;
  char* base_ = nullptr;
  size_t size_ = 0;
  float* data_ = nullptr;
};

}  // namespace testsupport
