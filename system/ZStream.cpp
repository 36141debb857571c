/*
 * Supplies the common part of a byte stream: operations that mostly raise until a derived stream
 * implements them, and services built on those it does implement. Line, text, hex and copy
 * services pull bytes through the virtual Read, while text and zero fill go out through the
 * virtual Write, so an override of either changes what they do. The base holds no data; what one
 * call leaves for the next is the derived stream's own position.
 */
#include "system/ZStream.h"

#include <cerrno>
#include <cstring>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZUTF8.h"

namespace {

// Appends n bytes to the text, each widened to one code unit by sign
// extension, the way every 8-bit text of the framework reads.
void AppendBytes(ZString& text, const char* bytes, int32_t n) {
  if (n <= 0) return;
  const int32_t old = text.Length();
  // Room is reserved before the pointer is taken, since growing may move the storage; the length
  // is set last, once the new units are filled.
  text.Reserve(old + n);
  char16_t* out = text.MutableData() + old;
  for (int32_t i = 0; i < n; ++i) out[i] = ztext::WidenByte(bytes[i]);
  text.SetLength(old + n);
}

}  // namespace

ZStream::~ZStream() = default;

void ZStream::RaiseNotImplemented(const char* service) {
  ZFormatter message(ZString("Service \"{0}\" is not implemented."));
  message.AddString(ZString(service));
  throw ZException(message.Result(), kErrorNotImplemented);
}

void ZStream::RaiseInvalidOrigin() { throw ZException(ZString("Invalid seek origin."), kErrorInvalidArgument); }

namespace {

// a + b, held at the int64 limits instead of overflowing.
int64_t SaturatedSum(int64_t a, int64_t b) {
  int64_t sum;
  // The sum can only overflow when both operands have the same sign, so the sign of b alone tells
  // which limit was passed.
  if (__builtin_add_overflow(a, b, &sum)) return b < 0 ? INT64_MIN : INT64_MAX;
  return sum;
}

}  // namespace

int64_t ZStream::ClampedSeekTarget(int64_t offset, int32_t origin, int64_t position, int64_t size) {
  int64_t target;
  switch (origin) {
    case kSeekStart:
      target = offset;
      break;
    case kSeekCurrent:
      target = SaturatedSum(position, offset);
      break;
    case kSeekEnd:
      target = SaturatedSum(size, offset);
      break;
    default:
      RaiseInvalidOrigin();
  }
  // With size 100 and position 90, an offset of 20 from the position gives 110 and lands at 100;
  // an offset of -30 from the end lands at 70.
  return target < 0 ? 0 : (target > size ? size : target);
}

void ZStream::RaiseStreamReadError() {
  throw ZException(ZString("Could not read the required data from stream."), kErrorReadWrite);
}

ZString ZStream::ErrorText() { return ErrorText(errno); }

ZString ZStream::ErrorText(int errorNumber) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not be `buffer`.
  const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
  if (!text) return ZString();
  return ConvertFromUTF8(text, static_cast<int64_t>(std::strlen(text)));
}

// --- defaults

ZStream* ZStream::GetSubStream() { RaiseNotImplemented("return substream"); }

void ZStream::Write(const void*, int64_t) { RaiseNotImplemented("write to stream"); }

void ZStream::WriteZeros(int64_t count) {
  if (count <= 0) return;
  unsigned char zeros[1024];
  std::memset(zeros, 0, sizeof zeros);
  while (count > 0) {
    const int64_t piece = count < 1024 ? count : 1024;
    Write(zeros, piece);
    count -= piece;
  }
}

int64_t ZStream::Read(void*, int64_t) { RaiseNotImplemented("read from stream"); }

ZLineResult ZStream::ReadLineBuffer(char* buffer, int64_t size) {
  if (size < 2) {
    if (size > 0) buffer[0] = 0;
    return kLineBufferFull;
  }
  ZLineResult result = kLineStreamEnd;
  int64_t stored = 0;
  for (;;) {
    // The space check comes before the read, so no byte is consumed that cannot be stored. With
    // size 4, the line "abcd" comes back as "abc" with kLineBufferFull, and the next call returns
    // "d" with kLineRead.
    if (size - stored <= 1) {
      result = kLineBufferFull;
      break;
    }
    char c;
    if (Read(&c, 1) <= 0) break;
    // A carriage return leaves result untouched, so a stream that holds nothing else before its
    // end still reports kLineStreamEnd.
    if (c == '\r') continue;
    if (c == '\n' || c == 0) {
      result = kLineRead;
      break;
    }
    buffer[stored++] = c;
    result = kLineRead;
  }
  buffer[stored] = 0;
  return result;
}

void ZStream::WriteText(const ZString& text) {
  if (text.IsLiteral()) {
    // An empty text makes no Write call, so it passes even on a stream that cannot write.
    if (text.Length() > 0) Write(text.Data8(), text.Length());
    return;
  }
  const ZBuffer bytes = ConvertToUTF8(text, false);
  if (bytes.Size() > 0) Write(bytes.Data(), bytes.Size());
}

void ZStream::WriteLine(const ZString& text) {
  WriteText(text);
  static const char kLineEnd[2] = {13, 10};
  Write(kLineEnd, 2);
}

void ZStream::Seek(int64_t offset, int32_t origin) {
  int64_t distance;
  switch (origin) {
    case kSeekStart:
      distance = offset - GetPosition();
      break;
    case kSeekCurrent:
      // Needs no position, so a stream that implements only Read can still skip ahead.
      distance = offset;
      break;
    case kSeekEnd:
      distance = offset + GetSize() - GetPosition();
      break;
    default:
      RaiseInvalidOrigin();
  }
  if (distance < 0) RaiseNotImplemented("backward seek in a stream");
  unsigned char scratch[1024];
  while (distance > 0) {
    const int64_t piece = distance < 1024 ? distance : 1024;
    if (Read(scratch, piece) < piece) return;  // the end of the stream
    distance -= piece;
  }
}

int64_t ZStream::GetPosition() { RaiseNotImplemented("get stream position"); }

void ZStream::Flush() { RaiseNotImplemented("flush stream"); }

bool ZStream::IsEnd() { RaiseNotImplemented("end of stream test"); }

void ZStream::Truncate() { RaiseNotImplemented("truncate stream"); }

int64_t ZStream::GetSize() { RaiseNotImplemented("stream size detection"); }

bool ZStream::IsOpen() { return true; }

// --- services

bool ZStream::ReadTextLine(ZString& line) {
  line = ZString();
  char buffer[256];
  ZLineResult result;
  do {
    result = ReadLineBuffer(buffer, sizeof buffer);
    // Bytes after a stored zero byte are not part of the line.
    AppendBytes(line, buffer, static_cast<int32_t>(strnlen(buffer, sizeof buffer)));
  } while (result == kLineBufferFull);
  // A last line of exactly 255 bytes without a line end fills the buffer first and then meets
  // kLineStreamEnd; the text already gathered makes it count as a line.
  return !(result == kLineStreamEnd && line.IsEmpty());
}

ZString ZStream::ReadLine() {
  ZString line;
  if (!ReadTextLine(line)) throw ZException(ZString("Could not load a line from stream."), kErrorReadWrite);
  return line;
}

ZString ZStream::ReadAllText(bool fromStart) {
  if (fromStart) Seek(0, kSeekStart);
  ZString text;
  char piece[256];
  for (;;) {
    const int64_t n = Read(piece, sizeof piece);
    if (n < 1) break;
    for (int64_t i = 0; i < n; ++i)
      if (piece[i] == 0) piece[i] = 10;
    AppendBytes(text, piece, static_cast<int32_t>(n));
  }
  return text;
}

ZString ZStream::ReadAllHex(bool fromStart) {
  static const char kDigits[] = "0123456789ABCDEF";
  if (fromStart) Seek(0, kSeekStart);
  ZString text;
  // Unsigned, so that the shift below gives an index of 0 to 15: a byte 0x3C becomes "3" and "C".
  // A full piece of 128 bytes fills the 256 digits exactly.
  unsigned char piece[128];
  char digits[256];
  for (;;) {
    const int64_t n = Read(piece, sizeof piece);
    if (n < 1) break;
    for (int64_t i = 0; i < n; ++i) {
      digits[2 * i] = kDigits[piece[i] >> 4];
      digits[2 * i + 1] = kDigits[piece[i] & 15];
    }
    AppendBytes(text, digits, static_cast<int32_t>(2 * n));
  }
  return text;
}

int64_t ZStream::CopyTo(ZStream& target, int64_t count) {
  if (count <= 0) return 0;
  constexpr int64_t kPiece = 65536;
  unsigned char buffer[kPiece];
  int64_t total = 0;
  for (;;) {
    const int64_t n = Read(buffer, count < kPiece ? count : kPiece);
    if (n <= 0) break;
    total += n;
    target.Write(buffer, n);
    count -= n;
    // For a count of 100000 the first pass moves 65536 bytes and the second 34464, which ends the
    // copy without another Read.
    if (n != kPiece || count <= 0) break;
  }
  return total;
}

void ZStream::ReadExactly(void* buffer, int64_t size) {
  auto* p = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const int64_t n = Read(p, size);
    // Bytes delivered before the early end are already in the buffer and consumed from the stream.
    if (n <= 0) RaiseStreamReadError();
    p += n;
    size -= n;
  }
}
