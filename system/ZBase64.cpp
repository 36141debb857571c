#include "system/ZBase64.h"

#include <algorithm>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZStringConvert.h"
#include "system/ZStream.h"
#include "system/ZTextLimits.h"

const char kBase64Digits[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

namespace {

using zsystem::kMaxTextLength;

constexpr int64_t kEncodePiece = 192;

[[noreturn]] void RaiseBlockTooLong() { throw ZException(ZString("Data block too large for a text.")); }

// Digit value of a character, -1 outside the alphabet.
int DigitValue(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'+') return 62;
  if (c == u'-') return 63;
  return -1;
}

// Appends 8-bit characters to a text, growing its room by doubling so that
// a long stream costs amortised linear time.
class TextBuilder {
 public:
  explicit TextBuilder(ZString& text) : text_(text) {}

  // Room for the whole text when its length is known up front (at most
  // kMaxTextLength); a short text then stays inside the object.
  void ReserveTotal(int64_t total) {
    if (total <= 0) return;
    room_ = total;
    text_.Reserve(static_cast<int32_t>(total));
  }

  void Append(const char* chars, int64_t n) {
    const int64_t length = text_.Length();
    if (length + n > kMaxTextLength) RaiseBlockTooLong();
    if (length + n > room_) {
      room_ = std::min(std::max({length + n, room_ * 2, int64_t{64}}), kMaxTextLength);
      text_.Reserve(static_cast<int32_t>(room_));
    }
    char16_t* out = text_.MutableData() + length;
    for (int64_t i = 0; i < n; ++i) out[i] = static_cast<char16_t>(static_cast<unsigned char>(chars[i]));
    text_.SetLength(static_cast<int32_t>(length + n));
  }

 private:
  ZString& text_;
  int64_t room_ = 0;
};

// Base64 digits from index `start` of text into out; returns the bytes made.
template <typename Text>
int64_t DecodeDigits(const Text& text, int32_t start, uint8_t* out) {
  int64_t made = 0;
  uint32_t group = 0;
  int pending = 0;
  const int32_t length = text.Length();
  for (int32_t i = start; i < length; ++i) {
    const char16_t c = text.At(i);
    if (c == u'\n') continue;
    if (c == u'=') break;
    const int value = DigitValue(c);
    // A foreign character ends the data; the digits it cut off are dropped.
    if (value < 0) return made;
    group = (group << 6) | static_cast<uint32_t>(value);
    if (++pending == 4) {
      out[made++] = static_cast<uint8_t>(group >> 16);
      out[made++] = static_cast<uint8_t>(group >> 8);
      out[made++] = static_cast<uint8_t>(group);
      group = 0;
      pending = 0;
    }
  }
  if (pending == 2) {
    out[made++] = static_cast<uint8_t>(group >> 4);
  } else if (pending == 3) {
    out[made++] = static_cast<uint8_t>(group >> 10);
    out[made++] = static_cast<uint8_t>(group >> 2);
  }
  return made;
}

int64_t DecodeHex(ZStream& stream, const ZString& text) {
  const int32_t length = text.Length();
  int64_t made = 0;
  for (int32_t i = 0; i + 1 < length; i += 2) {
    const uint8_t byte = static_cast<uint8_t>(HexDigitValue(text.At(i)) << 4 | HexDigitValue(text.At(i + 1)));
    stream.Write(&byte, 1);
    ++made;
  }
  return made;
}

}  // namespace

int64_t Base64EncodeBlock(const void* bytes, int64_t count, char* output) {
  const auto* in = static_cast<const uint8_t*>(bytes);
  char* out = output;
  int64_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const uint32_t group = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8 | in[i + 2];
    *out++ = kBase64Digits[group >> 18];
    *out++ = kBase64Digits[(group >> 12) & 63];
    *out++ = kBase64Digits[(group >> 6) & 63];
    *out++ = kBase64Digits[group & 63];
  }
  const int64_t rest = count - i;
  if (rest == 1) {
    const uint32_t group = uint32_t{in[i]} << 16;
    *out++ = kBase64Digits[group >> 18];
    *out++ = kBase64Digits[(group >> 12) & 63];
    *out++ = '=';
    *out++ = '=';
  } else if (rest == 2) {
    const uint32_t group = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8;
    *out++ = kBase64Digits[group >> 18];
    *out++ = kBase64Digits[(group >> 12) & 63];
    *out++ = kBase64Digits[(group >> 6) & 63];
    *out++ = '=';
  }
  return out - output;
}

ZString Base64EncodeBytes(const void* bytes, int64_t count, bool dollar) {
  ZString text;
  if (count < 0) count = 0;
  if (count > kMaxTextLength || Base64EncodedLength(count) + 1 > kMaxTextLength) RaiseBlockTooLong();
  TextBuilder builder(text);
  builder.ReserveTotal(Base64EncodedLength(count) + (dollar ? 1 : 0));
  if (dollar) builder.Append("$", 1);
  // Encoded in pieces so that no second copy of the whole text exists.
  const auto* in = static_cast<const uint8_t*>(bytes);
  char chars[Base64EncodedLength(kEncodePiece * 16)];
  for (int64_t done = 0; done < count;) {
    const int64_t piece = std::min(count - done, kEncodePiece * 16);
    builder.Append(chars, Base64EncodeBlock(in + done, piece, chars));
    done += piece;
  }
  return text;
}

void Base64EncodeStream(ZStream& stream, ZString& text, bool rewind, bool dollar) {
  if (rewind) stream.Seek(0, kSeekStart);
  text = ZString();
  TextBuilder builder(text);
  if (dollar) builder.Append("$", 1);
  uint8_t piece[kEncodePiece];
  char chars[Base64EncodedLength(kEncodePiece)];
  for (;;) {
    const int64_t got = stream.Read(piece, kEncodePiece);
    if (got <= 0) break;
    builder.Append(chars, Base64EncodeBlock(piece, got, chars));
  }
}

int64_t Base64Decode(ZStream& stream, const ZString& text, bool dollarForm) {
  if (text.IsEmpty()) return 0;
  int32_t start = 0;
  if (dollarForm) {
    if (text.At(0) != u'$') return DecodeHex(stream, text);
    start = 1;
  }
  ZBuffer bytes;
  // Four characters give at most three bytes.
  bytes.Resize((static_cast<int64_t>(text.Length() - start) / 4 + 1) * 3);
  const int64_t made = DecodeDigits(text, start, bytes.Data());
  if (made > 0) stream.Write(bytes.Data(), made);
  return made;
}
