/*
 * Keeps the contents in a byte vector, with one position shared by read, write, seek and tell. The
 * position may lie past the end, after a seek or after setStreamSize shrinks the contents; read
 * then yields 0 bytes and write fills the gap first. Checks and allocation come before any change,
 * so a refused or failed call leaves contents and position as they were.
 */
#include "hosts/vst3/MemoryStream.h"

#include <cstring>
#include <new>

namespace vst3 {

MemoryStream::MemoryStream(const void* bytes, int64 size) {
  // A null pointer or a size of 0 or less gives an empty stream.
  if (bytes != nullptr && size > 0)
    bytes_.assign(static_cast<const uint8*>(bytes), static_cast<const uint8*>(bytes) + size);
}

tresult MemoryStream::queryInterface(const TUID iid, void** obj) {
  tresult result = kNoInterface;
  if (!BeginLookup(iid, obj, result)) return result;
  if (AnswerInterface<IBStream>(iid, this, obj)) return kResultOk;
  if (AnswerInterface<ISizeableStream>(iid, this, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  if (numBytesRead != nullptr) *numBytesRead = 0;
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
  const int64 left = Size() - position_;
  // The comparison is made in 64 bits, and left is narrowed only when it is below numBytes, so it
  // always fits. With 10 bytes, position 7 and numBytes 5, left is 3 and 3 bytes are copied; at
  // position 12 left is -2 and the count is 0.
  const int32 count = left <= 0 ? 0 : (left < numBytes ? static_cast<int32>(left) : numBytes);
  if (count > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(count));
  position_ += count;
  if (numBytesRead != nullptr) *numBytesRead = count;
  return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytesWritten != nullptr) *numBytesWritten = 0;
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
  // Leaving early means that an empty write past the end does not grow the stream.
  if (numBytes == 0) return kResultOk;
  int64 end = 0;
  if (__builtin_add_overflow(position_, static_cast<int64>(numBytes), &end)) return kInvalidArgument;
  try {
    // Resizes only to grow, so a write in the middle keeps the bytes after it. With 4 bytes,
    // position 6 and numBytes 2, end is 8: bytes 4 and 5 become zeros and the copy fills 6 and 7.
    if (end > Size()) bytes_.resize(static_cast<size_t>(end), 0);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (const std::length_error&) {
    return kOutOfMemory;
  }
  std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(numBytes));
  position_ = end;
  if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
  int64 base = 0;
  switch (mode) {
    case kIBSeekSet: base = 0; break;
    case kIBSeekCur: base = position_; break;
    case kIBSeekEnd: base = Size(); break;
    default: return kInvalidArgument;
  }
  int64 target = 0;
  // pos may be negative: -4 from the end of 10 bytes gives 6, while -11 gives -1 and is refused.
  // There is no upper limit besides overflow.
  if (__builtin_add_overflow(base, pos, &target) || target < 0) return kInvalidArgument;
  position_ = target;
  if (result != nullptr) *result = position_;
  return kResultOk;
}

tresult MemoryStream::tell(int64* pos) {
  if (pos == nullptr) return kInvalidArgument;
  *pos = position_;
  return kResultOk;
}

tresult MemoryStream::getStreamSize(int64& size) {
  size = Size();
  return kResultOk;
}

tresult MemoryStream::setStreamSize(int64 size) {
  if (size < 0) return kInvalidArgument;
  try {
    bytes_.resize(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (const std::length_error&) {
    return kOutOfMemory;
  }
  return kResultOk;
}

bool MemoryStream::IsTypeOf(const char* name, bool askBaseClass) const {
  return IsName(name, "MemoryStream") || (askBaseClass && FObject::IsTypeOf(name, true));
}

}  // namespace vst3
