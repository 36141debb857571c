// Small services between the runtime library and the operating system:
// virtual memory for very large sample buffers, the last system error as
// text, the hardware thread count and the worker threads' back-off wait.
#pragma once

#include <cstdint>

#include "core/ZString.h"

// A reserved, uncommitted address range of size bytes (whole pages), or
// null for a size of 0 or less or when the system refuses.
void* ReserveVirtualMemory(int64_t size);
// Commits or decommits the pages between the two sizes (whole pages).
// Raises "Error reallocating virtual memory: " and the system's text.
void ResizeVirtualMemory(void* base, int64_t oldSize, int64_t newSize);
// Releases a whole reservation; null is ignored.
void FreeVirtualMemory(void* base);
// The system page size, read once.
int64_t GetPageSize();

// The system's description of the calling thread's last error (errno);
// empty when there is no last error, "No error description available."
// when the system has no text for it.
ZString GetSystemErrorText();

class ZFormatter;
// Raises the formatter's text (code 0) followed by one blank and the
// system's description of `savedErrno` when there is one: the form of every
// failing file-system call's message.
[[noreturn]] void RaiseWithSystemError(const ZFormatter& message, int savedErrno);

// Hardware threads the runtime reports; 0 when the system does not tell.
int32_t GetHardwareConcurrency();

// Waits with back-off for a watched value to differ from an expected one.
// Both are read again at every check; no lock is taken.
class ZSpinWait {
 public:
  ZSpinWait(const volatile int32_t* watched, const volatile int32_t* expected)
      : watched_(watched), expected_(expected) {}

  // Returns when the values differ or the back-off ran out (it says not
  // which: callers test their condition again). Without long spins it
  // yields the time slice once at the end.
  void Wait(bool allowLongSpin) const;

 private:
  bool Differs() const;

  const volatile int32_t* watched_;
  const volatile int32_t* expected_;
};
