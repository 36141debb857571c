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

void ZDenormals::EnableFlushing() {
  SetDenormalsAreZero(true);
  SetFlushToZero(true);
}

uint32_t ZDenormals::SaveModes() {
  return _mm_getcsr() & kModes;
}

void ZDenormals::RestoreModes(uint32_t saved) {
  _mm_setcsr((_mm_getcsr() & ~kModes) | (saved & kModes));
}

ZScopedDenormalFlush::ZScopedDenormalFlush() : saved_(ZDenormals::SaveModes()) {
  ZDenormals::EnableFlushing();
}

ZScopedDenormalFlush::~ZScopedDenormalFlush() {
  ZDenormals::RestoreModes(saved_);
}
