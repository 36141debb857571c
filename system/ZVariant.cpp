/*
 * Holds one value that is an integer, a floating-point number, a text or an owned byte buffer, and
 * converts, compares and serialises it. type_ decides which of value_, text_ and buffer_ is
 * meaningful, so the getters, Compare and WriteBinary switch on it before they read anything.
 * Buffers keep the bytes as stored, perhaps as a zlib stream, and are inflated only when
 * CopyBufferToStream sends them out. WriteBinary emits a tag byte with its payload, and ReadBinary
 * parses one such value and returns the position after it, so values can be read one after
 * another. Changes to the buffer pointer outside construction and reading go through ReplaceBuffer
 * or TakeFrom, which keep one owner for each record.
 */
#include "system/ZVariant.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZUTF8.h"
#include "system/ZBase64.h"
#include "system/ZBlockStream.h"
#include "system/ZCodecLines.h"
#include "system/ZTextLimits.h"
#include "system/ZZlibStream.h"

static_assert(std::endian::native == std::endian::little, "the binary form is stored in the machine's byte order");

namespace {

constexpr int32_t kBestQuality = 100;  // zlib level 9
constexpr int64_t kPiece = 65536;
// An absolute tolerance, not scaled to the operands: 1.0 and 1.00000000001 count as equal, while
// neighbouring doubles near 1e9 already lie further apart than this and stay distinct.
constexpr double kTolerance = 1e-10;
using zsystem::kMaxTextLength;

[[noreturn]] void RaiseRange() { throw ZException(ZString("Data range not available.")); }
[[noreturn]] void RaiseTextTooLong() { throw ZException(ZString("Text too long for a variant.")); }
[[noreturn]] void RaiseOverLimit() {
  throw ZException(ZString("Compressed buffer expands beyond the size limit."), kErrorReadWrite);
}

// Nearest integer, ties to even (the rounding mode the framework never
// changes), saturated to the range of Int; NaN gives 0.
template <typename Int>
Int RoundSaturated(double x) {
  // NaN has to go first: it fails both range tests below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(x)) return 0;
  const double r = std::nearbyint(x);
  // -2^(bits-1) is exact in a double; the upper bound is its negation.
  constexpr double kLow = static_cast<double>(std::numeric_limits<Int>::min());
  // The test is against 2^(bits-1), not max(), because the largest int64 has no exact double. For
  // int32, 2147483647.6 rounds to 2147483648 and saturates, while 2147483647.0 passes on to the
  // cast.
  if (r >= -kLow) return std::numeric_limits<Int>::max();
  if (r <= kLow) return std::numeric_limits<Int>::min();
  return static_cast<Int>(r);
}

// Optional '-', then decimal digits up to the first other character,
// accumulated in the unsigned width U with wrap-around.
template <typename U>
U ParseWrapped(const ZShortString& text) {
  // No whitespace or plus sign is skipped, and text without leading digits gives 0. With a 32-bit
  // U, "-12ab" gives 4294967284, which the caller's cast to int32_t turns into -12, and
  // "4294967297" wraps to 1.
  const int32_t length = text.Length();
  int32_t i = 0;
  const bool negative = length > 0 && text.At(0) == u'-';
  if (negative) i = 1;
  U value = 0;
  for (; i < length; ++i) {
    const char16_t c = text.At(i);
    if (c < u'0' || c > u'9') break;
    value = static_cast<U>(value * 10u + static_cast<U>(c - u'0'));
  }
  return negative ? static_cast<U>(U{0} - value) : value;
}

// Maps a difference to -1, 0 or 1; anything within kTolerance of zero counts as equal.
int Sign(double d) { return d < -kTolerance ? -1 : (d > kTolerance ? 1 : 0); }

template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareTexts(const ZString& a, const ZString& b) {
  const int32_t r = a.CompareNoAccent(0, b, 0, ZString::kWhole);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The caller owns the returned record and hands it to a variant's buffer_, from where
// ReplaceBuffer releases it through ZReleaseBufferRecord.
ZBuffer* NewRecord(ZBuffer&& bytes) {
  ZBuffer* record = ZAllocateBufferRecord(sizeof(ZBuffer));
  *record = std::move(bytes);
  return record;
}

ZBuffer CopyBytes(const void* data, int64_t count) {
  ZBuffer bytes;
  if (count > 0) {
    bytes.Resize(count);
    std::memcpy(bytes.Data(), data, static_cast<size_t>(count));
  }
  return bytes;
}

// Inflates the zlib stream that source holds into target, in pieces of
// 64 KiB, at most maximum bytes and never more than kMaxInflatedBytes.
// overLimit tells that the data go on beyond that limit while the maximum
// wanted more. The zlib stream's errors pass through.
int64_t InflateInto(ZStream& source, ZStream& target, int64_t maximum, bool& overLimit) {
  overLimit = false;
  // Two limits meet here. Stopping at the caller's own maximum is a normal result, while stopping
  // at kMaxInflatedBytes when more was asked for may be an error, which the probe below settles.
  const int64_t limit = std::min(maximum, ZVariant::kMaxInflatedBytes);
  ZZlibStream zlib;
  zlib.Open(&source, false, kBestQuality);
  ZBuffer piece;
  piece.Resize(kPiece);
  int64_t total = 0;
  while (total < limit) {
    const int64_t got = zlib.Read(piece.Data(), std::min(kPiece, limit - total));
    if (got <= 0) break;
    target.Write(piece.Data(), got);
    total += got;
    // A short piece means either the end of the data or the last piece before the limit. With a
    // limit of 100000 the reads ask for 65536 and then 34464 bytes.
    if (got < kPiece) break;
  }
  // Data that end exactly at the limit are no error, so one more byte is asked for to tell them
  // from data that go on. The byte is not written to target.
  if (total == limit && limit < maximum && !zlib.IsEnd()) {
    uint8_t probe;
    overLimit = zlib.Read(&probe, 1) > 0;
  }
  return total;
}

// The bytes of a text or buffer value: through the writer's block when they
// fit in its room, else straight to its stream after the pending bytes.
void PutBulk(ZWriteBuffer& writer, const void* data, int64_t count) {
  if (count <= 0) return;
  // With a block of 1024 bytes and 1000 pending, 23 bytes still go through the block and 24 go
  // straight to the stream.
  if (count <= writer.BlockSize() - 1 - writer.pending) {
    writer.Put(static_cast<const uint8_t*>(data), count);
    return;
  }
  // The pending bytes, among them this value's own tag and count, must reach the stream before the
  // bulk data, or the document would be out of order.
  writer.FlushPending();
  writer.Stream().Write(data, count);
}

// A type byte followed by a fixed-size value.
void PutTagged(ZWriteBuffer& writer, char tag, const void* value, int32_t size) {
  // One tag byte and at most eight bytes of value, so size must not exceed 8. Tag and value go to
  // the writer in a single Put.
  uint8_t bytes[9];
  bytes[0] = static_cast<uint8_t>(tag);
  if (size > 0) std::memcpy(bytes + 1, value, static_cast<size_t>(size));
  writer.Put(bytes, 1 + size);
}

void WriteText(ZWriteBuffer& writer, const ZShortString& text) {
  const int32_t length = text.Length();
  if (text.IsLiteral()) {
    // An 8-bit literal goes out as its own bytes.
    PutTagged(writer, 's', nullptr, 0);
    PutBulk(writer, text.Data8(), length);
    const uint8_t terminator = 0;
    writer.Put(&terminator, 1);
    return;
  }
  const char16_t* units = text.Data16();
  // A zero character would end an 's' text early and leave the rest of it
  // to be read as the next value; the counted form keeps the document whole.
  const bool wide = std::any_of(units, units + length, [](char16_t c) { return c > 255 || c == 0; });
  if (wide) {
    // The count that follows 'u' is in UTF-8 bytes, not characters: a lone U+20AC is written with
    // a count of 3, while a lone U+00E9 stays in the 's' form as one byte.
    const ZBuffer utf8 = ConvertToUTF8(ZString(text), false);
    const int32_t count = static_cast<int32_t>(utf8.Size());
    PutTagged(writer, 'u', &count, 4);
    PutBulk(writer, utf8.Data(), count);
    return;
  }
  // Every character is its own byte, so 's' reads back the same text.
  ZBuffer bytes;
  bytes.Resize(length + 1);
  for (int32_t i = 0; i < length; ++i) bytes.Data()[i] = static_cast<uint8_t>(units[i]);
  bytes.Data()[length] = 0;
  PutTagged(writer, 's', nullptr, 0);
  PutBulk(writer, bytes.Data(), bytes.Size());
}

// UTF-8 bytes to a text; a zero byte is a zero character (the conversion
// itself would stop there).
ZString TextFromUTF8(const uint8_t* data, int64_t size) {
  const void* zero = std::memchr(data, 0, static_cast<size_t>(size));
  if (zero == nullptr) return ConvertFromUTF8(data, size);
  ZString text;
  const char16_t nul = 0;
  // The bytes 41 00 42 become "A", a zero character and "B". After a trailing zero the search
  // covers no bytes and finds nothing, so the last pass appends an empty piece and ends.
  for (int64_t at = 0;;) {
    const auto* end = static_cast<const uint8_t*>(std::memchr(data + at, 0, static_cast<size_t>(size - at)));
    const int64_t stop = end == nullptr ? size : end - data;
    text.Append(ConvertFromUTF8(data + at, stop - at));
    if (end == nullptr) break;
    text.Append(ZString(&nul, 1));
    at = stop + 1;
  }
  return text;
}

}  // namespace

// --- lifetime

ZVariant::ZVariant(int64_t value) : type_(kInt64) { value_.i64 = value; }
ZVariant::ZVariant(int32_t value) : type_(kInt32) { value_.i32 = value; }
ZVariant::ZVariant(int16_t value) : type_(kInt16) { value_.i16 = value; }
ZVariant::ZVariant(int8_t value) : type_(kInt8) { value_.i8 = value; }
ZVariant::ZVariant(float value) : type_(kFloat) { value_.f = value; }
ZVariant::ZVariant(double value) : type_(kDouble) { value_.d = value; }
ZVariant::ZVariant(const ZString& text) : text_(text) {}
ZVariant::ZVariant(const char* literal) : text_(literal) {}

// A deep copy: each variant owns its own record, so either one can be changed or destroyed without
// touching the other's bytes.
ZVariant::ZVariant(const ZVariant& other) : type_(other.type_), value_(other.value_), text_(other.text_) {
  if (other.buffer_ != nullptr) buffer_ = NewRecord(ZBuffer(*other.buffer_));
}

ZVariant::ZVariant(ZVariant&& other) noexcept { TakeFrom(other); }

ZVariant& ZVariant::operator=(const ZVariant& other) {
  Assign(other);
  return *this;
}

ZVariant& ZVariant::operator=(ZVariant&& other) noexcept {
  // On a self-move, ReplaceBuffer would release the very record that TakeFrom is about to take.
  if (&other != this) {
    ReplaceBuffer(nullptr);
    TakeFrom(other);
  }
  return *this;
}

ZVariant::~ZVariant() { ReplaceBuffer(nullptr); }

// Overwrites buffer_ without releasing it, so the caller must own no record at this point: the
// move constructor starts without one and move assignment drops its own first. The source is left
// as an empty text that can be used again.
void ZVariant::TakeFrom(ZVariant& other) noexcept {
  type_ = other.type_;
  value_ = other.value_;
  text_ = other.text_;
  buffer_ = other.buffer_;
  other.buffer_ = nullptr;
  other.type_ = kText;
  other.text_ = ZShortString();
}

void ZVariant::ReplaceBuffer(ZBuffer* record) {
  ZBuffer* old = buffer_;
  buffer_ = record;
  ZReleaseBufferRecord(old);
}

void ZVariant::Assign(const ZVariant& other) {
  // Without this, Clear would empty the source before its value was copied.
  if (&other == this) return;
  // The copy is made first, so a failing allocation leaves this unchanged.
  ZBuffer* record = other.type_ == kBuffer && other.buffer_ != nullptr ? NewRecord(ZBuffer(*other.buffer_)) : nullptr;
  Clear();
  type_ = other.type_;
  value_ = other.value_;
  buffer_ = record;
  if (type_ == kText) text_ = other.text_;
}

void ZVariant::Clear() {
  ReplaceBuffer(nullptr);
  type_ = kText;
  value_.i64 = 0;
  text_ = ZShortString();
}

// Only texts and buffers can be empty; a number is not, even when it is zero.
bool ZVariant::IsEmpty() const {
  if (type_ == kBuffer) return buffer_ == nullptr || buffer_->Size() == 0;
  if (type_ == kText) return text_.IsEmpty();
  return false;
}

void ZVariant::AppendText(const ZString& text) {
  if (type_ == kText) {
    ZString joined(text_);
    joined.Append(text);
    text_.Assign(joined);
    return;
  }
  // A number or buffer is replaced, not converted to text first: appending "a" to the integer 12
  // leaves "a", not "12a".
  Clear();
  text_.Assign(text);
}

void ZVariant::SetBuffer(const void* bytes, int64_t count, bool compress) {
  // The old value goes first, so bytes must not point into this variant's own buffer. A count
  // below 1, or an exception further down, leaves an empty text.
  Clear();
  if (count < 1) return;
  ZBuffer stored;
  if (compress) {
    ZBlockStream collected;
    ZZlibStream zlib;
    zlib.Open(&collected, true, kBestQuality);
    zlib.Write(bytes, count);
    // Finish and Close come before TakeBuffer, so that the buffer taken holds the whole zlib
    // stream.
    zlib.Finish();
    zlib.Close();
    collected.TakeBuffer(stored);
  } else {
    stored = CopyBytes(bytes, count);
  }
  buffer_ = NewRecord(std::move(stored));
  // The type changes only once the record exists, so a failed allocation cannot leave a buffer
  // variant behind.
  type_ = kBuffer;
  value_.i64 = 0;
  value_.compressed = compress ? 1 : 0;
}

// --- getters

int64_t ZVariant::IntegerValue() const {
  // Widens with the sign kept. Types other than the integers give 0, so callers check the type
  // first.
  switch (type_) {
    case kInt64: return value_.i64;
    case kInt32: return value_.i32;
    case kInt16: return value_.i16;
    case kInt8: return value_.i8;
    default: return 0;
  }
}

bool ZVariant::GetBool() const {
  switch (type_) {
    case kInt64:
    case kInt32:
    case kInt16:
    case kInt8: return IntegerValue() != 0;
    case kFloat: return std::fabs(static_cast<double>(value_.f)) >= kTolerance;
    case kDouble: return std::fabs(value_.d) >= kTolerance;
    // Text is true only if its leading integer is not zero: "12x" is true, while "true" and "0.5"
    // are both false.
    case kText: return ParseWrapped<uint32_t>(text_) != 0;
    default: return false;
  }
}

int32_t ZVariant::GetInt32() const {
  switch (type_) {
    case kInt64:
    case kInt32:
    case kInt16:
    // An int64 outside the range keeps its low 32 bits, so 4294967301 gives 5, whereas the
    // floating-point cases below saturate.
    case kInt8: return static_cast<int32_t>(IntegerValue());
    case kFloat: return RoundSaturated<int32_t>(value_.f);
    case kDouble: return RoundSaturated<int32_t>(value_.d);
    // Parsing stops at the decimal point: the text "2.75" gives 2, while the double 2.75 rounds to
    // 3.
    case kText: return static_cast<int32_t>(ParseWrapped<uint32_t>(text_));
    default: return 0;
  }
}

// Narrows the 32-bit result by wrapping, even for floating-point values: 40000.0 gives -25536, not
// 32767.
int16_t ZVariant::GetInt16() const { return static_cast<int16_t>(GetInt32()); }

int64_t ZVariant::GetInt64() const {
  switch (type_) {
    case kInt64:
    case kInt32:
    case kInt16:
    case kInt8: return IntegerValue();
    case kFloat: return RoundSaturated<int64_t>(value_.f);
    case kDouble: return RoundSaturated<int64_t>(value_.d);
    case kText: return static_cast<int64_t>(ParseWrapped<uint64_t>(text_));
    default: return 0;
  }
}

double ZVariant::GetDouble() const {
  switch (type_) {
    case kInt64:
    case kInt32:
    case kInt16:
    // Beyond 2^53 an int64 may be rounded: 9007199254740993 becomes 9007199254740992.
    case kInt8: return static_cast<double>(IntegerValue());
    case kFloat: return value_.f;
    case kDouble: return value_.d;
    case kText: return ZString(text_).ToDouble();
    default: return 0;
  }
}

float ZVariant::GetFloat() const {
  // An int64 converts directly: through a double it could round twice.
  if (type_ == kInt64) return static_cast<float>(value_.i64);
  if (type_ == kFloat) return value_.f;
  return static_cast<float>(GetDouble());
}

ZString ZVariant::GetString() const {
  switch (type_) {
    case kInt64:
    case kInt32:
    case kInt16:
    case kInt8: return FormatInteger(IntegerValue(), 10, 0, u' ');
    case kFloat: return FormatDouble(value_.f, 6);
    case kDouble: return FormatDouble(value_.d, 12);
    case kText: return ZString(text_);
    case kBuffer:
      if (buffer_ == nullptr) return ZString("$");
      // Encodes the stored bytes as they are, so a compressed buffer yields the Base64 of its zlib
      // stream.
      return Base64EncodeBytes(buffer_->Data(), buffer_->Size(), true);
  }
  return ZString();
}

// --- buffers

int64_t ZVariant::CopyBufferToStream(ZStream& stream, bool decompress, bool dollarForm, int64_t maximum) const {
  if (type_ != kText && type_ != kBuffer) throw ZException(ZString("Not a buffer variant."));
  maximum = std::max<int64_t>(maximum, 0);

  if (type_ == kBuffer) {
    if (buffer_ == nullptr || buffer_->Size() == 0 || maximum == 0) return 0;
    // In this branch the buffer's own flag decides about inflating; the decompress and dollarForm
    // arguments matter only for the text form.
    if (value_.compressed == 0) {
      const int64_t count = std::min(buffer_->Size(), maximum);
      stream.Write(buffer_->Data(), count);
      return count;
    }
    ZBlockStream source;
    source.AttachBuffer(*buffer_);
    bool overLimit = false;
    const int64_t written = InflateInto(source, stream, maximum, overLimit);
    // By now the bytes up to the limit have been written to stream, so a caller that catches this
    // holds partial output.
    if (overLimit) RaiseOverLimit();
    return written;
  }

  ZBlockStream decoded;
  Base64Decode(decoded, ZString(text_), dollarForm);
  decoded.Seek(0, kSeekStart);
  if (decompress) {
    // Inflated aside rather than into stream, because data that fail halfway must leave nothing
    // there before the raw bytes are sent instead.
    ZBlockStream inflated;
    bool overLimit = false;
    bool isZlib = true;
    try {
      InflateInto(decoded, inflated, maximum, overLimit);
    } catch (const ZException&) {
      // The text form does not record compression: bytes that are no zlib
      // stream were stored raw.
      isZlib = false;
    }
    // Raised outside the try block: thrown inside, it would be caught as a ZException and the data
    // taken for raw bytes.
    if (overLimit) RaiseOverLimit();
    if (isZlib) {
      inflated.Seek(0, kSeekStart);
      return inflated.CopyTo(stream, inflated.GetSize());
    }
    // The failed attempt has already read from decoded, so it is rewound before the raw copy.
    decoded.Seek(0, kSeekStart);
  }
  return decoded.CopyTo(stream, maximum);
}

// --- comparison

int ZVariant::Compare(const ZVariant& other) const {
  if (type_ == other.type_) {
    switch (type_) {
      case kInt64:
      case kInt32:
      case kInt16:
      case kInt8: return Order(IntegerValue(), other.IntegerValue());
      case kFloat: {
        const float d = value_.f - other.value_.f;
        return Sign(d);
      }
      case kDouble: return Sign(value_.d - other.value_.d);
      case kText: return CompareTexts(ZString(text_), ZString(other.text_));
      case kBuffer: {
        const int64_t a = buffer_ == nullptr ? 0 : buffer_->Size();
        const int64_t b = other.buffer_ == nullptr ? 0 : other.buffer_->Size();
        // A shorter buffer sorts first whatever it contains. Stored bytes are compared and the
        // compressed flag is not, so compressed buffers are ordered by their zlib streams, not by
        // the data inside.
        if (a != b) return a < b ? -1 : 1;
        // Two empty buffers are equal, and returning here keeps a null buffer_ from being
        // dereferenced below.
        if (a == 0) return 0;
        const int r = std::memcmp(buffer_->Data(), other.buffer_->Data(), static_cast<size_t>(a));
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
      }
    }
    return 0;
  }
  // With a text or buffer on either side both are compared as strings, so the integer 10 equals
  // the text "10". The test relies on the numeric types having enumerators below kText.
  if (type_ >= kText || other.type_ >= kText) return CompareTexts(GetString(), other.GetString());
  // Different numeric types meet as doubles, so an int32 3 equals a double 3.0.
  return Sign(GetDouble() - other.GetDouble());
}

// --- binary form

void ZVariant::WriteBinary(ZWriteBuffer& writer) const {
  switch (type_) {
    case kInt64:
    case kInt32:
    case kInt16:
    case kInt8: {
      const int64_t v = IntegerValue();
      // The value picks the width, not the declared type: an int64 holding 5 is written as '1' and
      // reads back as kInt8, and 300 is written as '2' with the bytes 2C 01.
      if (v >= INT8_MIN && v <= INT8_MAX) {
        const int8_t narrow = static_cast<int8_t>(v);
        PutTagged(writer, '1', &narrow, 1);
      } else if (v >= INT16_MIN && v <= INT16_MAX) {
        const int16_t narrow = static_cast<int16_t>(v);
        PutTagged(writer, '2', &narrow, 2);
      } else if (v >= INT32_MIN && v <= INT32_MAX) {
        const int32_t narrow = static_cast<int32_t>(v);
        PutTagged(writer, '4', &narrow, 4);
      } else {
        PutTagged(writer, '8', &v, 8);
      }
      return;
    }
    case kFloat: PutTagged(writer, 'f', &value_.f, 4); return;
    case kDouble: PutTagged(writer, 'd', &value_.d, 8); return;
    case kText: WriteText(writer, text_); return;
    case kBuffer: {
      const int64_t size = buffer_ == nullptr ? 0 : buffer_->Size();
      const bool compressed = value_.compressed != 0;
      // A four-byte count serves up to INT32_MAX bytes; larger buffers take the capital tag with
      // an eight-byte count.
      if (size <= INT32_MAX) {
        const int32_t count = static_cast<int32_t>(size);
        PutTagged(writer, compressed ? 'z' : 'b', &count, 4);
      } else {
        PutTagged(writer, compressed ? 'Z' : 'B', &size, 8);
      }
      if (size > 0) PutBulk(writer, buffer_->Data(), size);
      return;
    }
  }
  // Reached only when type_ is none of the enumerators above; ReadBinary rejects this tag as
  // unknown.
  PutTagged(writer, '!', nullptr, 0);
}

int64_t ZVariant::ReadBinary(const ZBuffer& input, int64_t position) {
  const uint8_t* data = input.Data();
  const int64_t size = input.Size();
  if (position < 0 || position >= size) RaiseRange();
  const char tag = static_cast<char>(data[position]);
  int64_t at = position + 1;
  auto fixed = [&](void* out, int64_t n) {
    // Compared with what is left rather than as at + n, which could overflow for a huge count.
    // Since at never passes size, the difference is never negative.
    if (size - at < n) RaiseRange();
    std::memcpy(out, data + at, static_cast<size_t>(n));
    at += n;
  };
  // Counted bytes must lie wholly inside the input.
  auto counted = [&](int64_t n) {
    if (n < 0 || n > size - at) RaiseRange();
    const int64_t start = at;
    at += n;
    return start;
  };

  // Built aside, so that a failure leaves this variant as it was.
  ZVariant result;
  switch (tag) {
    case '1': { int8_t v; fixed(&v, 1); result = ZVariant(v); break; }
    case '2': { int16_t v; fixed(&v, 2); result = ZVariant(v); break; }
    case '4': { int32_t v; fixed(&v, 4); result = ZVariant(v); break; }
    case '8': { int64_t v; fixed(&v, 8); result = ZVariant(v); break; }
    case 'f': { float v; fixed(&v, 4); result = ZVariant(v); break; }
    case 'd': { double v; fixed(&v, 8); result = ZVariant(v); break; }
    case 's': {
      const void* zero = std::memchr(data + at, 0, static_cast<size_t>(size - at));
      if (zero == nullptr) RaiseRange();
      const int64_t n = static_cast<const uint8_t*>(zero) - (data + at);
      // Checked before the casts to int32_t below, which a longer run of bytes could overflow.
      if (n > kMaxTextLength) RaiseTextTooLong();
      ZString text;
      if (n > 0) {
        text.Reserve(static_cast<int32_t>(n));
        char16_t* out = text.MutableData();
        // Each byte becomes the character of the same number, 0 to 255, the reverse of what
        // WriteText does for 's'.
        for (int64_t i = 0; i < n; ++i) out[i] = data[at + i];
        text.SetLength(static_cast<int32_t>(n));
      }
      result = ZVariant(text);
      // Steps over the terminating zero as well, so the next value starts right after it.
      at += n + 1;
      break;
    }
    case 'u': {
      int32_t n;
      fixed(&n, 4);
      const int64_t start = counted(n);
      // UTF-8 never needs fewer bytes than UTF-16 units.
      if (n > kMaxTextLength) RaiseTextTooLong();
      result = ZVariant(TextFromUTF8(data + start, n));
      break;
    }
    case 'b':
    case 'z':
    case 'B':
    case 'Z': {
      int64_t n;
      if (tag == 'b' || tag == 'z') {
        int32_t n32;
        fixed(&n32, 4);
        n = n32;
      } else {
        fixed(&n, 8);
      }
      const int64_t start = counted(n);
      // The bytes are copied without inflating them, so a damaged zlib stream is not noticed here
      // but when CopyBufferToStream inflates it. A count of 0 gives a buffer variant with an empty
      // record.
      result.buffer_ = NewRecord(CopyBytes(data + start, n));
      result.type_ = kBuffer;
      result.value_.i64 = 0;
      result.value_.compressed = tag == 'z' || tag == 'Z' ? 1 : 0;
      break;
    }
    default: throw ZException(ZString("Unknown variant type."));
  }
  *this = std::move(result);
  return at;
}
