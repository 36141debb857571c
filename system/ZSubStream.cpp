/*
 * Confines reads, writes and seeks to a stretch of an inner stream by counting a position of its
 * own. Reads and writes continue from wherever the inner stream stands, so nobody else may move it
 * between calls; only Seek puts it back in step.
 */
#include "system/ZSubStream.h"

#include "core/ZException.h"

ZSubStream::~ZSubStream() { ReleaseInner(); }

void ZSubStream::Attach(ZStream* inner, int64_t size, bool seekable, bool owns) {
  // Attaching the same stream again must not delete it, as the new window still uses it.
  if (inner != inner_) ReleaseInner();
  inner_ = inner;
  size_ = size < 0 ? 0 : size;
  seekable_ = seekable;
  owns_ = owns;
  position_ = 0;
  start_ = seekable && inner ? inner->GetPosition() : 0;
}

void ZSubStream::ReleaseInner() {
  ZStream* inner = inner_;
  inner_ = nullptr;
  if (owns_) delete inner;
  owns_ = false;
}

ZStream& ZSubStream::Inner() const {
  if (!inner_) throw ZException(ZString("Sub-stream is not attached."), kErrorNotInitialized);
  return *inner_;
}

void ZSubStream::Write(const void* data, int64_t size) {
  ZStream& inner = Inner();
  if (size < 0) {
    // The inner stream reports the bad size in its own words.
    inner.Write(data, size);
    return;
  }
  const int64_t left = size_ - position_;
  const int64_t n = size < left ? size : left;
  if (n > 0) {
    // At position 8 of a 10-byte window, a write of 5 passes on 2 bytes, moves the position to 10
    // and then raises.
    inner.Write(data, n);
    position_ += n;
  }
  if (size > n)
    throw ZException(ZString("The stream cannot be written, because its size is out of range."), kErrorReadWrite);
}

int64_t ZSubStream::Read(void* buffer, int64_t size) {
  ZStream& inner = Inner();
  if (size < 0) {
    inner.Read(buffer, size);
    return 0;
  }
  const int64_t left = size_ - position_;
  const int64_t n = size < left ? size : left;
  if (n <= 0) return 0;
  const int64_t got = inner.Read(buffer, n);
  if (got > 0) position_ += got;
  return got > 0 ? got : 0;
}

void ZSubStream::Seek(int64_t offset, int32_t origin) {
  ZStream& inner = Inner();
  int64_t target;
  bool overflow;
  switch (origin) {
    case kSeekStart:
      target = offset;
      overflow = false;
      break;
    case kSeekCurrent:
      overflow = __builtin_add_overflow(position_, offset, &target);
      break;
    case kSeekEnd:
      overflow = __builtin_add_overflow(size_, offset, &target);
      break;
    default:
      RaiseInvalidOrigin();
  }
  if (overflow) target = offset < 0 ? 0 : size_;
  if (!seekable_) {
    // Compared before clamping: at the end of a 10-byte window, a seek to 10 is accepted and one
    // to 12 raises.
    if (target == position_) return;
    throw ZException(ZString("Seeking operation is forbidden for the size-stream."), kErrorReadWrite);
  }
  position_ = target < 0 ? 0 : (target > size_ ? size_ : target);
  inner.Seek(start_ + position_, kSeekStart);
}

void ZSubStream::Flush() { Inner().Flush(); }
