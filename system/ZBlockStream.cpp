/*
 * Serves reads, writes and line reads from one memory block, all moving the same position. The
 * block's own size is the capacity, while size_ marks how much of it is data, so Read and
 * ReadLineBuffer stop at size_ and not at the block's end. Write is where the block grows and
 * where borrowed bytes become an owned copy.
 */
#include "system/ZBlockStream.h"

#include <cstdint>
#include <cstring>

#include "core/ZException.h"

namespace {

// Smallest power of two not below n.
int64_t PowerOfTwoAtLeast(int64_t n) {
  int64_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

}  // namespace

ZBlockStream::~ZBlockStream() = default;

void ZBlockStream::Attach(const void* data, int64_t size) {
  block_.Attach(data, size);
  size_ = size;
  position_ = 0;
}

void ZBlockStream::AttachBuffer(const ZBuffer& buffer) { Attach(buffer.Data(), buffer.Size()); }

void ZBlockStream::Clear() {
  block_.Free();
  size_ = 0;
  position_ = 0;
}

ZBuffer& ZBlockStream::TakeBuffer(ZBuffer& out) {
  if (block_.IsBorrowed()) {
    out.Attach(block_.Data(), size_);
  } else {
    // Drops spare capacity before the move, since out knows only the block's size: 5010 data bytes
    // in an 8192-byte block leave as 5010.
    block_.Resize(size_);
    out = static_cast<ZBuffer&&>(block_);
  }
  Clear();
  return out;
}

void ZBlockStream::Write(const void* data, int64_t size) {
  if (size < 0) throw ZException(ZString("Trying to write a block of negative size."));
  if (size == 0) return;
  const int64_t capacity = block_.Size();
  const int64_t needed = position_ + size > size_ ? position_ + size : size_;
  if (needed > capacity) {
    int64_t grown = needed;
    // A first block of 5000 bytes stays exact; 10 more need 5010 and get 8192, so small appends
    // seldom reallocate.
    if (capacity != 0 && needed >= 3) grown = PowerOfTwoAtLeast(needed);
    if (grown < capacity) grown = capacity;
    // On borrowed bytes Resize takes an owned copy first.
    block_.Resize(grown);
  } else if (block_.IsBorrowed()) {
    // The room suffices, but the bytes are the lender's, so they must be copied before the memcpy
    // below.
    block_.Resize(capacity);
  }
  std::memcpy(block_.Data() + position_, data, static_cast<size_t>(size));
  position_ += size;
  if (position_ > size_) size_ = position_;
}

int64_t ZBlockStream::Read(void* buffer, int64_t size) {
  if (size < 0) throw ZException(ZString("Trying to read a block of negative size."));
  const int64_t left = size_ - position_;
  const int64_t n = size < left ? size : left;
  if (n <= 0) return 0;
  std::memcpy(buffer, block_.Data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

ZLineResult ZBlockStream::ReadLineBuffer(char* buffer, int64_t size) {
  if (size < 0) throw ZException(ZString("Trying to read a string of negative size."));
  if (size == 0) return kLineRead;
  if (position_ >= size_) {
    buffer[0] = 0;
    return kLineStreamEnd;
  }
  // A one-byte buffer holds only the terminator; said as full so that the
  // caller sees there is more.
  if (size == 1) {
    buffer[0] = 0;
    return kLineBufferFull;
  }
  const uint8_t* data = block_.Data();
  int64_t stored = 0;
  int64_t p = position_;
  while (p < size_) {
    const char c = static_cast<char>(data[p++]);
    // Carriage returns are dropped anywhere in a line, so "a\rb\n" reads as "ab".
    if (c == '\r') continue;
    if (c == '\n') {
      buffer[stored] = 0;
      position_ = p;
      return kLineRead;
    }
    buffer[stored++] = c;
    // With size 4, "abc\n" fills the buffer here; the next call meets the line feed first and
    // returns an empty line.
    if (stored == size - 1) {
      buffer[stored] = 0;
      position_ = p;
      return kLineBufferFull;
    }
  }
  buffer[stored] = 0;
  position_ = size_;
  return kLineRead;
}

void ZBlockStream::Seek(int64_t offset, int32_t origin) {
  position_ = ClampedSeekTarget(offset, origin, position_, size_);
}
