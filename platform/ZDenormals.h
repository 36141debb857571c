// Denormal handling of the calling thread's SSE/AVX unit (the MXCSR
// register; every float and double operation on x86-64 runs there).
//
// Flush-to-zero: results too small for a normal number become zero.
// Denormals-are-zero: denormal operands are read as zero.
// Decaying filter and envelope states otherwise end in denormal values,
// which cost tens to hundreds of cycles per operation. The modes belong to
// one thread; a new thread starts with its creator's.
//
// Cost: a few cycles per call (one register read; a write only where a mode
// changes); real-time safe.
#pragma once

#include <cstdint>

class ZDenormals {
 public:
  static bool FlushToZero();
  static bool DenormalsAreZero();
  static void SetFlushToZero(bool on);
  static void SetDenormalsAreZero(bool on);
  // Denormals-are-zero on, then flush-to-zero on: what the processing and
  // user-interface threads switch on.
  static void EnableFlushing();

  // The two mode bits as they are now, for Restore.
  static uint32_t SaveModes();
  // Puts back the two mode bits from SaveModes; the rest of the register
  // (rounding, exception masks and flags) is left as it is.
  static void RestoreModes(uint32_t saved);
};

// Both modes on for its lifetime; the previous modes come back at its end.
// Scopes nest.
class ZScopedDenormalFlush {
 public:
  ZScopedDenormalFlush();
  ~ZScopedDenormalFlush();
  ZScopedDenormalFlush(const ZScopedDenormalFlush&) = delete;
  ZScopedDenormalFlush& operator=(const ZScopedDenormalFlush&) = delete;

 private:
  uint32_t saved_;
};
