#include "core/ZSystemInfo.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sched.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

#include <immintrin.h>

#include "core/ZException.h"
#include "core/ZFormatter.h"

namespace {

// Reservations remember their length in front of the range so that the
// whole of it can be released from the base alone.
constexpr int64_t kHeaderPages = 1;

int64_t WholePages(int64_t bytes) {
  const int64_t page = GetPageSize();
  return (bytes + page - 1) / page * page;
}

ZString FromAscii(const char* text) {
  const size_t n = std::strlen(text);
  std::u16string wide(n, u'\0');
  for (size_t i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(text[i]);
  return ZString(wide);
}

}  // namespace

int64_t GetPageSize() {
  static const int64_t page = [] {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? int64_t(size) : int64_t(4096);
  }();
  return page;
}

void* ReserveVirtualMemory(int64_t size) {
  if (size <= 0) return nullptr;
  const int64_t page = GetPageSize();
  const int64_t total = WholePages(size) + kHeaderPages * page;
  void* range = mmap(nullptr, static_cast<size_t>(total), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) return nullptr;
  // The header page stays committed and holds the reservation's length.
  if (mprotect(range, static_cast<size_t>(page), PROT_READ | PROT_WRITE) != 0) {
    munmap(range, static_cast<size_t>(total));
    return nullptr;
  }
  *static_cast<int64_t*>(range) = total;
  return static_cast<char*>(range) + page;
}

void ResizeVirtualMemory(void* base, int64_t oldSize, int64_t newSize) {
  const int64_t oldBytes = WholePages(oldSize < 0 ? 0 : oldSize);
  const int64_t newBytes = WholePages(newSize < 0 ? 0 : newSize);
  if (oldBytes == newBytes) return;
  char* start = static_cast<char*>(base);
  int result;
  if (newBytes > oldBytes) {
    result = mprotect(start + oldBytes, static_cast<size_t>(newBytes - oldBytes), PROT_READ | PROT_WRITE);
  } else {
    // Decommit: the pages go back to the system and become inaccessible.
    result = madvise(start + newBytes, static_cast<size_t>(oldBytes - newBytes), MADV_DONTNEED);
    if (result == 0) result = mprotect(start + newBytes, static_cast<size_t>(oldBytes - newBytes), PROT_NONE);
  }
  if (result != 0) {
    ZString message("Error reallocating virtual memory: ");
    message.Append(GetSystemErrorText());
    throw ZException(message);
  }
}

void FreeVirtualMemory(void* base) {
  if (!base) return;
  char* range = static_cast<char*>(base) - GetPageSize();
  munmap(range, static_cast<size_t>(*reinterpret_cast<int64_t*>(range)));
}

ZString GetSystemErrorText() {
  const int code = errno;
  if (code == 0) return ZString();
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not be `buffer`.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  if (!text || !*text) return ZString("No error description available.");
  return FromAscii(text);
}

void RaiseWithSystemError(const ZFormatter& message, int savedErrno) {
  ZString text(message.Result());
  errno = savedErrno;
  const ZString system = GetSystemErrorText();
  if (!system.IsEmpty()) {
    text.Append(ZString(" "));
    text.Append(system);
  }
  throw ZException(text);
}

int32_t GetHardwareConcurrency() { return static_cast<int32_t>(std::thread::hardware_concurrency()); }

// Relaxed atomic loads: the watched value is written atomically by other
// threads; the caller re-reads its condition with its own ordering.
bool ZSpinWait::Differs() const {
  return __atomic_load_n(watched_, __ATOMIC_RELAXED) != __atomic_load_n(expected_, __ATOMIC_RELAXED);
}

void ZSpinWait::Wait(bool allowLongSpin) const {
  for (int i = 0; i < 64; ++i)
    if (Differs()) return;
  auto round = [this](int pauses) {
    for (int i = 0; i < 256; ++i) {
      for (int p = 0; p < pauses; ++p) _mm_pause();
      if (Differs()) return true;
    }
    return false;
  };
  if (round(1) || round(4)) return;
  if (!allowLongSpin) {
    sched_yield();
    return;
  }
  round(16);
}
