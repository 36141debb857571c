// The four codec kinds: decoding, encoding, line reading and buffered
// writing for ascii, UTF-8, UTF-16 and the single-byte code pages.
#include <algorithm>
#include <cstring>

#include "core/ZCodec.h"
#include "core/ZException.h"
#include "core/ZUTF8.h"
#include "core/ZUTF8Marks.h"

namespace {

constexpr char16_t kCarriageReturn = 0x000D;
constexpr char16_t kLineFeed = 0x000A;
constexpr char16_t kByteOrderMarkUnit = 0xFEFF;
// A text holds at most 2^31 - 2 units; longer input is cut there.
constexpr int64_t kMaxUnits = 0x7FFFFFFE;

int32_t ClampUnits(int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, 0, kMaxUnits)); }

// Bytes before the first zero byte (all of them when there is none).
int64_t BytesBeforeZero(const ZBuffer& bytes) {
  if (!bytes.Data() || bytes.Size() <= 0) return 0;
  const void* zero = std::memchr(bytes.Data(), 0, static_cast<size_t>(bytes.Size()));
  return zero ? static_cast<const uint8_t*>(zero) - bytes.Data() : bytes.Size();
}

// A text of n units, each made from its byte by `unitOf`.
template <typename UnitOf>
ZString TextFromBytes(const uint8_t* bytes, int64_t n, UnitOf unitOf) {
  const int32_t length = ClampUnits(n);
  ZString text;
  if (length == 0) return text;
  text.Reserve(length);
  char16_t* out = text.MutableData();
  for (int32_t i = 0; i < length; ++i) out[i] = unitOf(bytes[i]);
  text.SetLength(length);
  return text;
}

// Appends characters to a line through a block of 64, so that the text
// grows a block at a time rather than a character at a time.
class LineCollector {
 public:
  explicit LineCollector(ZString& line) : line_(line) { line_ = ZString(); }

  void Add(char16_t c) {
    chunk_[count_++] = c;
    any_ = true;
    if (count_ == kChunk) Flush();
  }
  void Flush() {
    if (count_ == 0) return;
    const int32_t old = line_.Length();
    line_.Reserve(old + count_);
    std::memcpy(line_.MutableData() + old, chunk_, static_cast<size_t>(count_) * sizeof(char16_t));
    line_.SetLength(old + count_);
    count_ = 0;
  }
  bool HasAny() const { return any_; }

 private:
  static constexpr int32_t kChunk = 64;
  ZString& line_;
  char16_t chunk_[kChunk];
  int32_t count_ = 0;
  bool any_ = false;
};

// The line rules shared by every codec. `next` makes the next character
// and returns false at the end of the data; whatever it raises (a failing
// source) passes through, since a read error is no end of the data.
template <typename Next>
bool CollectLine(ZString& line, Next&& next) {
  LineCollector out(line);
  char16_t c;
  while (next(c)) {
    if (c == kCarriageReturn) continue;
    if (c == 0 || c == kLineFeed) {
      out.Flush();
      return true;
    }
    out.Add(c);
  }
  out.Flush();
  return out.HasAny();
}

// Refills an exhausted block; false at the end of the data.
bool RefillBytes(ZCodecSource& source) {
  const int64_t got = source.ReadBytes(source.BlockData(), source.BlockSize());
  source.position = 0;
  source.held = got < 1 ? 0 : static_cast<int32_t>(std::min<int64_t>(got, source.BlockSize()));
  return source.held > 0;
}

bool NextByte(ZCodecSource& source, uint8_t& byte) {
  if (source.position >= source.held && !RefillBytes(source)) return false;
  byte = source.BlockData()[source.position++];
  return true;
}

// The next little-endian unit. With fewer than two bytes left, the odd one
// moves to the front and the block is filled behind it; reads go on until
// a whole unit is there or the data ends.
bool NextUnit(ZCodecSource& source, char16_t& unit) {
  uint8_t* data = source.BlockData();
  if (source.held - source.position < 2) {
    int32_t held = std::max(source.held - source.position, 0);
    if (held == 1) data[0] = data[source.position];
    for (;;) {
      const int64_t got = source.ReadBytes(data + held, source.BlockSize() - held);
      if (got >= 1) held += static_cast<int32_t>(std::min<int64_t>(got, source.BlockSize() - held));
      source.position = 0;
      source.held = held;
      if (held >= 2) break;
      if (got < 1) return false;
    }
  }
  unit = static_cast<char16_t>(data[source.position] | (data[source.position + 1] << 8));
  source.position += 2;
  return true;
}

// UTF-8 characters from the source, with the decoder's rules; the state
// lives for one line only.
class UTF8Reader {
 public:
  explicit UTF8Reader(ZCodecSource& source) : source_(source) {}

  bool Next(char16_t& c) {
    if (low_ != 0) {
      c = low_;
      low_ = 0;
      return true;
    }
    for (;;) {
      uint8_t b;
      if (!NextByte(source_, b)) return false;  // a cut-off sequence gives nothing
      if (expected_ > 0) {
        if ((b & 0xC0) == 0x80) {
          value_ = (value_ << 6) | (b & 0x3F);
          if (--expected_ == 0 && Emit(c)) return true;
          continue;
        }
        // The byte that broke the sequence is read again: a line feed
        // right after a damaged character still ends its line.
        expected_ = 0;
        --source_.position;
        c = zutf8::kBrokenMark;
        return true;
      }
      if (b < 0x80) {
        c = b;
        return true;
      }
      if (b >= 0xC0 && b <= 0xDF) {
        expected_ = 1;
        value_ = b & 0x1F;
      } else if (b >= 0xE0 && b <= 0xEF) {
        expected_ = 2;
        value_ = b & 0x0F;
      } else if (b >= 0xF0 && b <= 0xF7) {
        expected_ = 3;
        value_ = b & 0x07;
      }
      // Stray continuation bytes and F8..FF are skipped.
    }
  }

 private:
  // The completed value as one unit or a surrogate pair; false for U+FEFF.
  bool Emit(char16_t& c) {
    if (value_ < 0x10000) {
      if (value_ == kByteOrderMarkUnit) return false;
      c = static_cast<char16_t>(value_);
      return true;
    }
    c = static_cast<char16_t>(0xD800 + ((value_ - 0x10000) >> 10));
    low_ = static_cast<char16_t>(0xDC00 | (value_ & 0x3FF));
    return true;
  }

  ZCodecSource& source_;
  int expected_ = 0;
  uint32_t value_ = 0;
  char16_t low_ = 0;  // second half of a pair still to deliver
};

// A code page's bytes for a text: units below 0x80 as themselves, others
// through the reverse table, dropped when the page has no byte for them.
ZBuffer EncodeWithPage(const ZCodePage& page, const ZString& text, bool terminate) {
  const ZCodePageReverseTable& reverse = page.ReverseTable();
  const int32_t n = text.Length();
  ZBuffer out;
  out.Resize(static_cast<int64_t>(n) + (terminate ? 1 : 0));
  uint8_t* p = out.Data();
  int64_t written = 0;
  for (int32_t i = 0; i < n; ++i) {
    const char16_t unit = text.At(i);
    if (unit < 0x80) {
      p[written++] = static_cast<uint8_t>(unit);
    } else {
      const int32_t byte = reverse.Find(unit);
      if (byte >= 0) p[written++] = static_cast<uint8_t>(byte);
    }
  }
  if (terminate) p[written++] = 0;
  out.Resize(written);
  return out;
}

}  // namespace

// --- ascii

ZString ZCodecAscii::GetName() const { return ZString("ascii"); }

ZString ZCodecAscii::Decode(const ZBuffer& bytes) const {
  return TextFromBytes(bytes.Data(), BytesBeforeZero(bytes),
                       [](uint8_t b) { return ztext::WidenByte(static_cast<char>(b)); });
}

ZBuffer ZCodecAscii::Encode(const ZString& text, bool terminate) const {
  ZBuffer bytes = text.ToAnsiBuffer(terminate);
  // A literal's bytes come back borrowed; the caller owns what Encode gives.
  if (bytes.IsBorrowed()) return ZBuffer(bytes);
  return bytes;
}

bool ZCodecAscii::ReadLine(ZCodecSource& source, ZString& line) const {
  return CollectLine(line, [&source](char16_t& c) {
    uint8_t b;
    if (!NextByte(source, b)) return false;
    c = ztext::WidenByte(static_cast<char>(b));
    return true;
  });
}

void ZCodecAscii::WriteText(ZCodecSink& sink, const ZString& text) const {
  if (text.IsLiteral()) {
    sink.Put(reinterpret_cast<const uint8_t*>(text.Data8()), text.Length());
    return;
  }
  uint8_t chunk[256];
  const char16_t* units = text.Data16();
  for (int32_t i = 0; i < text.Length();) {
    const int32_t n = std::min<int32_t>(text.Length() - i, sizeof chunk);
    for (int32_t k = 0; k < n; ++k) chunk[k] = static_cast<uint8_t>(units[i + k]);
    sink.Put(chunk, n);
    i += n;
  }
}

// --- UTF-8

ZString ZCodecUTF8::GetName() const { return ZString("utf8"); }

ZString ZCodecUTF8::Decode(const ZBuffer& bytes) const { return ConvertFromUTF8(bytes); }

ZBuffer ZCodecUTF8::Encode(const ZString& text, bool terminate) const { return ConvertToUTF8(text, terminate); }

bool ZCodecUTF8::ReadLine(ZCodecSource& source, ZString& line) const {
  UTF8Reader reader(source);
  return CollectLine(line, [&reader](char16_t& c) { return reader.Next(c); });
}

void ZCodecUTF8::WriteText(ZCodecSink& sink, const ZString& text) const {
  const ZBuffer bytes = ConvertToUTF8(text, false);
  sink.Put(bytes.Data(), bytes.Size());
}

// --- UTF-16

ZString ZCodecUTF16::GetName() const { return ZString("utf16"); }

ZString ZCodecUTF16::Decode(const ZBuffer& bytes) const {
  const uint8_t* p = bytes.Data();
  const int64_t units = p && bytes.Size() > 0 ? bytes.Size() / 2 : 0;
  int64_t n = 0;
  while (n < units && (p[2 * n] | p[2 * n + 1]) != 0) ++n;
  const int32_t length = ClampUnits(n);
  ZString text;
  if (length == 0) return text;
  text.Reserve(length);
  char16_t* out = text.MutableData();
  for (int32_t i = 0; i < length; ++i) out[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
  text.SetLength(length);
  return text;
}

ZBuffer ZCodecUTF16::Encode(const ZString& text, bool terminate) const {
  const int32_t n = text.Length();
  ZBuffer out;
  out.Resize(2 * (static_cast<int64_t>(n) + (terminate ? 1 : 0)));
  uint8_t* p = out.Data();
  for (int32_t i = 0; i < n; ++i) {
    const char16_t unit = text.At(i);
    p[2 * i] = static_cast<uint8_t>(unit);
    p[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
  }
  if (terminate) p[2 * n] = p[2 * n + 1] = 0;
  return out;
}

void ZCodecUTF16::ReadHeader(ZCodecSource& source) const {
  auto take = [&source]() -> uint8_t {
    if (source.position < source.held) return source.BlockData()[source.position++];
    uint8_t b = 0;
    if (source.ReadBytes(&b, 1) != 1)
      throw ZException(ZString("Could not read the required data from stream."), kErrorReadWrite);
    return b;
  };
  const uint8_t first = take();
  const uint8_t second = take();
  if (first != 0xFF || second != 0xFE)
    throw ZException(ZString("The UTF-16 text does not begin with the byte-order mark FF FE."), kErrorGeneral);
}

void ZCodecUTF16::WriteHeader(ZCodecSink& sink) const {
  // Bytes already waiting in the block go first, so the mark keeps its place.
  sink.FlushPending();
  static constexpr uint8_t kMark[2] = {0xFF, 0xFE};
  sink.WriteBytes(&kMark[0], 1);
  sink.WriteBytes(&kMark[1], 1);
}

bool ZCodecUTF16::ReadLine(ZCodecSource& source, ZString& line) const {
  return CollectLine(line, [&source](char16_t& c) { return NextUnit(source, c); });
}

void ZCodecUTF16::WriteText(ZCodecSink& sink, const ZString& text) const {
  if (!text.IsLiteral()) {
    sink.PutUnits(text.Data16(), text.Length());
    return;
  }
  char16_t chunk[128];
  const char* bytes = text.Data8();
  for (int32_t i = 0; i < text.Length();) {
    const int32_t n = std::min<int32_t>(text.Length() - i, 128);
    ztext::Widen(chunk, bytes + i, n);
    sink.PutUnits(chunk, n);
    i += n;
  }
}

// --- code pages

ZString ZCodecCodePage::GetName() const { return ZString(page_.Table().names[0]); }

ZString ZCodecCodePage::Decode(const ZBuffer& bytes) const {
  return TextFromBytes(bytes.Data(), BytesBeforeZero(bytes), [this](uint8_t b) { return page_.ToUnicode(b); });
}

ZBuffer ZCodecCodePage::Encode(const ZString& text, bool terminate) const {
  return EncodeWithPage(page_, text, terminate);
}

bool ZCodecCodePage::ReadLine(ZCodecSource& source, ZString& line) const {
  return CollectLine(line, [this, &source](char16_t& c) {
    uint8_t b;
    if (!NextByte(source, b)) return false;
    c = page_.ToUnicode(b);
    return true;
  });
}

void ZCodecCodePage::WriteText(ZCodecSink& sink, const ZString& text) const {
  const ZBuffer bytes = EncodeWithPage(page_, text, false);
  sink.Put(bytes.Data(), bytes.Size());
}
