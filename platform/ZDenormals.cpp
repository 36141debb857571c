#include "platform/ZDenormals.h"

#include <xmmintrin.h>

namespace {

constexpr uint32_t kFlushToZero = 0x8000;      // MXCSR bit 15
constexpr uint32_t kDenormalsAreZero = 0x0040;  // MXCSR bit 6
constexpr uint32_t kModes = kFlushToZero | kDenormalsAreZero;

void SetBits(uint32_t bits, bool on) {
  const uint32_t csr = _mm_getcsr();
  _mm_setcsr(on ? (csr | bits) : (csr & ~bits));
}

}  // namespace

bool ZDenormals::FlushToZero() {
  return (_mm_getcsr() & kFlushToZero) != 0;
}

bool ZDenormals::DenormalsAreZero() {
  return (_mm_getcsr() & kDenormalsAreZero) != 0;
}

void ZDenormals::SetFlushToZero(bool on) {
  SetBits(kFlushToZero, on);
}

void ZDenormals::SetDenormalsAreZero(bool on) {
  SetBits(kDenormalsAreZero, on);
}

// Every host block asks for both modes, and nearly every time the thread
// has them on already: the register is read once and written only when a
// mode is missing. A write of it waits for the operations in flight (a
// few dozen cycles a block, where the two read-modify-writes took about
// 0.4 % of a 32-sample block); a read does not.
void ZDenormals::EnableFlushing() {
  const uint32_t csr = _mm_getcsr();
  if ((csr & kModes) != kModes) [[unlikely]] _mm_setcsr(csr | kModes);
}

uint32_t ZDenormals::SaveModes() {
  return _mm_getcsr() & kModes;
}

// Written only where a mode differs (see EnableFlushing).
void ZDenormals::RestoreModes(uint32_t saved) {
  const uint32_t csr = _mm_getcsr();
  const uint32_t restored = (csr & ~kModes) | (saved & kModes);
  if (restored != csr) _mm_setcsr(restored);
}

ZScopedDenormalFlush::ZScopedDenormalFlush() : saved_(ZDenormals::SaveModes()) {
  ZDenormals::EnableFlushing();
}

ZScopedDenormalFlush::~ZScopedDenormalFlush() {
  ZDenormals::RestoreModes(saved_);
}
