// The framework's tagged value: every value and attribute of a settings
// document, and so every key a persistent object reads or writes.
//
// Types (kept in documents; the numbers never change):
//   0 int64, 1 int32, 2 int16, 3 int8, 4 float, 5 double,
//   6 text, 7 byte buffer (optionally a zlib stream, level 9).
// A new or cleared variant is an empty text.
//
// Getters convert from every type and never fail:
//   GetBool    integers: non-zero; float/double: magnitude at least 1e-10;
//              text: its integer (32-bit) non-zero; buffer: false
//   GetInt16/32/64
//              integers: sign-extended or cut to the low bits; float and
//              double: nearest integer, ties to even (GetInt16/GetInt32
//              round to 32 bits, then cut; values beyond the range saturate,
//              NaN gives 0); text: optional '-', then decimal digits up to
//              the first other character, accumulated with wrap-around in 32
//              bits (64 for GetInt64); buffer: 0
//   GetFloat/GetDouble
//              numbers converted; text: ZString::ToDouble (',' as '.');
//              buffer: 0
//   GetString  integers: decimal digits; float: 6 decimals (magnitudes below
//              1e-6 as zero); double: %.12g; text: itself; buffer: "$" and the
//              base64 text of the stored (possibly compressed) bytes
//
// Compare (only the sign counts): the same type by value, integers exactly,
// float and double by their difference (a float's in single precision)
// with a tolerance of 1e-10; texts with accents folded, case counting;
// buffers by size, then bytes as unsigned. When the types differ and either
// is a text or buffer, their GetString texts compare as texts (an int32 5
// equals the text "5", a float 0.5 does not equal "0.5"); different numeric
// types compare as doubles with the tolerance.
//
// Binary form (ZBX documents; little-endian): a type byte and the value.
//   '1' '2' '4' '8'  the smallest integer width that holds the value
//   'f' 'd'          float, double
//   's'              8-bit characters and a zero byte: an 8-bit literal's
//                    bytes, or a text whose characters are all 1..255 with
//                    each character's own byte
//   'u'              int32 count and UTF-8: a text with a character above
//                    255 or a zero character
//   'b' 'z' / 'B' 'Z' int32 / int64 count and the bytes of a plain /
//                    compressed buffer (the 64-bit forms above 2^31-1 bytes)
//   '!'              the mark of a type outside 0..7 (which a variant
//                    never holds); readers refuse it
// Readers accept every other form above, also 's' texts that an earlier
// writer folded to unaccented letters.
//
// Errors (code 0):
//   "Not a buffer variant."          CopyBufferToStream on a number
//   "Unknown variant type."          a type byte the form does not list
//   "Data range not available."      a value, count or text terminator that
//                                    lies outside the input
//   "Text too long for a variant."   a binary text beyond the longest text
//   "Compressed buffer expands beyond the size limit." (code 256) a zlib
//       buffer whose bytes inflate beyond kMaxInflatedBytes
// and the zlib stream's own errors ("Source compressed stream has invalid
// content.").
//
// No lock: the owner serialises access. Buffer records come from the
// locked ZBufferPool, so variants may be created and destroyed on any
// thread, but not on the audio thread (the pool and copies allocate). A
// variant holds no pointer into itself: arrays may move it as raw bytes.
#pragma once

#include <cstdint>

#include "core/ZBuffer.h"
#include "core/ZString.h"

class ZStream;
class ZWriteBuffer;

class ZVariant {
 public:
  enum Type : int32_t {
    kInt64 = 0,
    kInt32 = 1,
    kInt16 = 2,
    kInt8 = 3,
    kFloat = 4,
    kDouble = 5,
    kText = 6,
    kBuffer = 7,
  };

  // Inflating never produces more than this (256 MiB), whatever maximum a
  // caller passes, so a small damaged or hostile buffer cannot exhaust
  // memory.
  static constexpr int64_t kMaxInflatedBytes = int64_t{256} << 20;

  ZVariant() = default;
  ZVariant(int64_t value);
  ZVariant(int32_t value);
  ZVariant(int16_t value);
  ZVariant(int8_t value);
  ZVariant(float value);
  ZVariant(double value);
  ZVariant(const ZString& text);
  ZVariant(const char* literal);
  // Copies type, value and text; a buffer is copied into a new owned record.
  ZVariant(const ZVariant& other);
  // Takes the other's value and buffer; the other becomes an empty text.
  ZVariant(ZVariant&& other) noexcept;
  ZVariant& operator=(const ZVariant& other);
  ZVariant& operator=(ZVariant&& other) noexcept;
  ~ZVariant();

  // Clear, then a copy of the other's type and value, and its text or a
  // copy of its buffer's bytes. Assigning a variant to itself keeps it.
  void Assign(const ZVariant& other);
  // An empty text; a buffer record goes back to the pool.
  void Clear();
  // Buffer: no bytes; text: no characters; numbers: never.
  bool IsEmpty() const;
  // A text gets the text appended; any other type becomes that text.
  void AppendText(const ZString& text);
  // Clear; for count >= 1 a byte buffer holding a copy of the bytes, or with
  // compress their zlib stream (level 9). A failing compression leaves an
  // empty text.
  void SetBuffer(const void* bytes, int64_t count, bool compress);

  Type GetType() const { return type_; }
  // True for a byte buffer that holds a zlib stream.
  bool IsCompressed() const { return type_ == kBuffer && value_.compressed != 0; }
  // The byte buffer; null unless the type is kBuffer.
  const ZBuffer* GetBuffer() const { return buffer_; }

  bool GetBool() const;
  int16_t GetInt16() const;
  int32_t GetInt32() const;
  int64_t GetInt64() const;
  float GetFloat() const;
  double GetDouble() const;
  ZString GetString() const;
  ZString GetText() const { return GetString(); }
  void CopyTextTo(ZString& text) const { text = GetString(); }
  void ToString(ZString& text) const { text = GetString(); }

  // Writes the bytes the variant holds, or that its text form encodes, to
  // stream; at most maximum bytes; returns the number written.
  //   numbers: raise "Not a buffer variant."
  //   plain buffer: its bytes, in one write
  //   compressed buffer: inflated, in pieces of up to 64 KiB
  //   text: Base64Decode with dollarForm; with decompress the decoded bytes
  //     are inflated, and written raw instead when they are no zlib stream
  //     (nothing reaches the stream before that is known)
  // Inflating stops at kMaxInflatedBytes: beyond it raises rather than cut
  // the data short.
  int64_t CopyBufferToStream(ZStream& stream, bool decompress, bool dollarForm, int64_t maximum) const;

  int Compare(const ZVariant& other) const;

  // Appends the binary form to the settings writer's buffer: the type byte
  // and fixed-size values through the buffer, a text's or buffer's bytes
  // that do not fit in the block straight to its stream after the pending
  // bytes.
  void WriteBinary(ZWriteBuffer& writer) const;
  // Reads one binary form at position of input and returns the position
  // after it. On failure the variant is unchanged.
  int64_t ReadBinary(const ZBuffer& input, int64_t position);

 private:
  union Value {
    int64_t i64;
    int32_t i32;
    int16_t i16;
    int8_t i8;
    float f;
    double d;
    uint8_t compressed;
  };

  // The integer types' value, sign-extended.
  int64_t IntegerValue() const;
  // The buffer record gives way to the new one (or to none).
  void ReplaceBuffer(ZBuffer* record);
  void TakeFrom(ZVariant& other) noexcept;

  Type type_ = kText;
  Value value_{0};
  ZShortString text_;
  ZBuffer* buffer_ = nullptr;  // from ZBufferPool, owned; set for kBuffer only
};
