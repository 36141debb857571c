#include "core/ZUTF8.h"

#include "core/ZUTF8Marks.h"

namespace {

constexpr uint32_t kByteOrderMarkValue = 0xFEFF;

// Walks the bytes and hands every resulting code unit to emit. Shared by
// the measuring and the filling pass, so both see the same units.
template <typename Emit>
void DecodeUnits(const uint8_t* bytes, int64_t size, Emit&& emit) {
  int expected = 0;  // continuation bytes still to come
  uint32_t value = 0;
  auto emitValue = [&emit](uint32_t v) {
    if (v < 0x10000) {
      if (v != kByteOrderMarkValue) emit(static_cast<char16_t>(v));
      return;
    }
    emit(static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10)));
    emit(static_cast<char16_t>(0xDC00 | (v & 0x3FF)));
  };
  int64_t i = 0;
  while (i < size) {
    const uint8_t b = bytes[i];
    if (expected > 0) {
      if ((b & 0xC0) == 0x80) {
        value = (value << 6) | (b & 0x3F);
        if (--expected == 0) emitValue(value);
        ++i;
        continue;
      }
      // The byte that broke the sequence may itself start a character (a
      // line feed, say): mark the break and read it again below.
      emit(zutf8::kBrokenMark);
      expected = 0;
    }
    if (b == 0) return;
    if (b < 0x80) {
      emit(static_cast<char16_t>(b));
    } else if (b >= 0xC0 && b <= 0xDF) {
      expected = 1;
      value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      expected = 2;
      value = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF7) {
      expected = 3;
      value = b & 0x07;
    }
    // 80-BF without a lead byte and F8-FF are skipped.
    ++i;
  }
}

inline bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

uint8_t* PutValue(uint8_t* out, uint32_t v) {
  if (v < 0x80) {
    *out++ = static_cast<uint8_t>(v);
  } else if (v < 0x800) {
    *out++ = static_cast<uint8_t>(0xC0 | (v >> 6));
    *out++ = static_cast<uint8_t>(0x80 | (v & 0x3F));
  } else if (v < 0x10000) {
    *out++ = static_cast<uint8_t>(0xE0 | (v >> 12));
    *out++ = static_cast<uint8_t>(0x80 | ((v >> 6) & 0x3F));
    *out++ = static_cast<uint8_t>(0x80 | (v & 0x3F));
  } else if (v >= 0x10FE01 && v <= 0x10FEFF) {
    // This range carries single raw bytes through a text.
    *out++ = static_cast<uint8_t>(v & 0xFF);
  } else {
    *out++ = static_cast<uint8_t>(0xF0 | (v >> 18));
    *out++ = static_cast<uint8_t>(0x80 | ((v >> 12) & 0x3F));
    *out++ = static_cast<uint8_t>(0x80 | ((v >> 6) & 0x3F));
    *out++ = static_cast<uint8_t>(0x80 | (v & 0x3F));
  }
  return out;
}

}  // namespace

ZBuffer ConvertToUTF8(const ZString& text, bool terminate) {
  const int32_t n = text.Length();
  ZBuffer result;
  // The largest possible output at once (3 bytes a unit, a pair takes 4 for
  // 2 units), shrunk to its use at the end instead of growing.
  result.Resize(3 * static_cast<int64_t>(n) + 1);
  uint8_t* const start = result.Data();
  uint8_t* out = start;
  char16_t pending = 0;  // a high surrogate waiting for its partner, or 0
  for (int32_t i = 0; i < n; ++i) {
    const char16_t u = text.At(i);
    if (pending != 0) {
      const char16_t high = pending;
      pending = 0;
      if (IsLow(u)) {
        out = PutValue(out, 0x10000 + ((static_cast<uint32_t>(high) - 0xD800) << 10) + (u - 0xDC00u));
        continue;
      }
      // Only the lone high surrogate goes; u is encoded in its own right.
    }
    if (IsHigh(u))
      pending = u;
    else if (!IsLow(u))
      out = PutValue(out, u);
  }
  if (terminate) *out++ = 0;
  result.Resize(out - start);
  return result;
}

ZString ConvertFromUTF8(const void* bytes, int64_t size) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  if (!p || size <= 0) return ZString();
  // Measured first, so the text is allocated once at its exact length.
  int64_t count = 0;
  DecodeUnits(p, size, [&count](char16_t) { ++count; });
  if (count == 0) return ZString();
  // A text holds at most 2^31 - 2 units; longer input is cut there.
  constexpr int64_t kMaxUnits = 0x7FFFFFFE;
  const int32_t length = static_cast<int32_t>(count < kMaxUnits ? count : kMaxUnits);
  ZString text;
  text.Reserve(length);
  char16_t* out = text.MutableData();
  int32_t written = 0;
  DecodeUnits(p, size, [out, length, &written](char16_t u) {
    if (written < length) out[written++] = u;
  });
  text.SetLength(written);
  return text;
}

ZString ConvertFromUTF8(const ZBuffer& bytes) { return ConvertFromUTF8(bytes.Data(), bytes.Size()); }
