#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "system/ZBase64.h"
#include "system/ZBlockStream.h"
#include "system/ZCodecLines.h"
#include "system/ZVariant.h"

namespace variant_test {

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Contents(ZBlockStream& s) {
  const uint8_t* p = s.Data();
  return p == nullptr ? Bytes() : Bytes(p, p + s.GetSize());
}

ZVariant BufferVariant(const Bytes& bytes, bool compress = false) {
  ZVariant v;
  v.SetBuffer(bytes.data(), static_cast<int64_t>(bytes.size()), compress);
  return v;
}

ZString Text16(const std::u16string& s) { return ZString(std::u16string_view(s)); }

// An ASCII text as a std::string, for readable failure messages.
std::string Ascii(const ZString& text) {
  std::string out;
  for (int32_t i = 0; i < text.Length(); ++i) out.push_back(static_cast<char>(text.At(i)));
  return out;
}

void ExpectRaises(const std::function<void()>& f, const char* message, int32_t code = kErrorGeneral) {
  try {
    f();
    ADD_FAILURE() << "nothing was raised: " << message;
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), ZString(message).ToU16());
    EXPECT_EQ(e.Code(), code) << message;
  }
}

// Counts what is written without keeping it, for inflations larger than
// a test should hold in memory.
class CountingStream : public ZStream {
 public:
  void Write(const void*, int64_t size) override { written += size; }
  int64_t written = 0;
};

// A reading stream that delivers at most `piece` bytes a call.
class ShortReadStream : public ZStream {
 public:
  ShortReadStream(Bytes data, int64_t piece) : data_(std::move(data)), piece_(piece) {}
  int64_t Read(void* buffer, int64_t size) override {
    const int64_t n = std::min({size, piece_, static_cast<int64_t>(data_.size()) - at_});
    if (n <= 0) return 0;
    std::memcpy(buffer, data_.data() + at_, static_cast<size_t>(n));
    at_ += n;
    return n;
  }

 private:
  Bytes data_;
  int64_t piece_;
  int64_t at_ = 0;
};

// The binary form of the variants, written in order through one writer.
Bytes Binary(const std::vector<ZVariant>& values, int32_t blockSize = ZWriteBuffer::kDefaultBlockSize) {
  ZBlockStream out;
  ZWriteBuffer writer(out, blockSize);
  for (const ZVariant& v : values) v.WriteBinary(writer);
  writer.Flush();
  return Contents(out);
}

Bytes Binary(const ZVariant& v) { return Binary(std::vector<ZVariant>{v}); }

ZBuffer InputOf(const Bytes& bytes) {
  ZBuffer b;
  b.Resize(static_cast<int64_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(b.Data(), bytes.data(), bytes.size());
  return b;
}

// A type byte, a little-endian count of `width` bytes and the payload.
Bytes Counted(char tag, int64_t count, int width, const Bytes& payload) {
  Bytes out{static_cast<uint8_t>(tag)};
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(count) >> (8 * i)));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes Deflate(const Bytes& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

Bytes Inflate(const uint8_t* data, size_t size, size_t expected) {
  Bytes out(expected + 1);
  uLongf outSize = static_cast<uLongf>(out.size());
  EXPECT_EQ(uncompress(out.data(), &outSize, data, static_cast<uLong>(size)), Z_OK);
  out.resize(outSize);
  return out;
}

// Text-like sample bytes that compress well but not trivially.
Bytes Sample(size_t size) {
  static const char* const kWords[] = {"gain ", "cutoff ", "<node name=\"", "\"/>\n", "-12 dB ", "0.25 "};
  Bytes out;
  uint32_t state = 12345;
  while (out.size() < size) {
    state = state * 1103515245u + 12345u;
    const char* w = kWords[(state >> 16) % 6];
    out.insert(out.end(), w, w + std::strlen(w));
  }
  out.resize(size);
  return out;
}

// --- getters

struct GetterCase {
  const char* name;
  ZVariant value;
  bool asBool;
  int16_t asInt16;
  int32_t asInt32;
  int64_t asInt64;
  float asFloat;
  double asDouble;
  std::u16string asString;
};

TEST(ZVariantTest, EveryGetterFromEveryType) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const GetterCase cases[] = {
      // Integers: narrower sign-extended, wider cut to the low bits.
      {"int64 5", ZVariant(int64_t{5}), true, 5, 5, 5, 5.0f, 5.0, u"5"},
      {"int64 wide", ZVariant(int64_t{0x123456789}), true, 0x6789, 0x23456789, 0x123456789, 4886718345.0f,
       4886718345.0, u"4886718345"},
      {"int64 -1", ZVariant(int64_t{-1}), true, -1, -1, -1, -1.0f, -1.0, u"-1"},
      {"int64 min", ZVariant(INT64_MIN), true, 0, 0, INT64_MIN, -9223372036854775808.0f, -9223372036854775808.0,
       u"-9223372036854775808"},
      {"int32 70000", ZVariant(int32_t{70000}), true, 4464, 70000, 70000, 70000.0f, 70000.0, u"70000"},
      {"int32 min", ZVariant(INT32_MIN), true, 0, INT32_MIN, INT32_MIN, -2147483648.0f, -2147483648.0,
       u"-2147483648"},
      {"int16 -300", ZVariant(int16_t{-300}), true, -300, -300, -300, -300.0f, -300.0, u"-300"},
      {"int8 -5", ZVariant(int8_t{-5}), true, -5, -5, -5, -5.0f, -5.0, u"-5"},
      {"int8 2", ZVariant(int8_t{2}), true, 2, 2, 2, 2.0f, 2.0, u"2"},
      {"int8 0", ZVariant(int8_t{0}), false, 0, 0, 0, 0.0f, 0.0, u"0"},
      // Float: ties to even, 6 decimals, tiny magnitudes as zero.
      {"float 2.5", ZVariant(2.5f), true, 2, 2, 2, 2.5f, 2.5, u"2.500000"},
      {"float 3.5", ZVariant(3.5f), true, 4, 4, 4, 3.5f, 3.5, u"3.500000"},
      {"float -2.5", ZVariant(-2.5f), true, -2, -2, -2, -2.5f, -2.5, u"-2.500000"},
      {"float -2.7", ZVariant(-2.75f), true, -3, -3, -3, -2.75f, -2.75, u"-2.750000"},
      {"float 1e-7", ZVariant(1e-7f), true, 0, 0, 0, 1e-7f, static_cast<double>(1e-7f), u"0.000000"},
      {"float -1e-7", ZVariant(-1e-7f), true, 0, 0, 0, -1e-7f, static_cast<double>(-1e-7f), u"0.000000"},
      {"float 1e-11", ZVariant(1e-11f), false, 0, 0, 0, 1e-11f, static_cast<double>(1e-11f), u"0.000000"},
      {"float 70000", ZVariant(70000.0f), true, 4464, 70000, 70000, 70000.0f, 70000.0, u"70000.000000"},
      // Double: %.12g.
      {"double 0.1", ZVariant(0.1), true, 0, 0, 0, 0.1f, 0.1, u"0.1"},
      {"double 1e-11", ZVariant(1e-11), false, 0, 0, 0, 1e-11f, 1e-11, u"1e-11"},
      {"double 1e-10", ZVariant(1e-10), true, 0, 0, 0, 1e-10f, 1e-10, u"1e-10"},
      {"double 70000.4", ZVariant(70000.4), true, 4464, 70000, 70000, 70000.4f, 70000.4, u"70000.4"},
      {"double 2.5", ZVariant(2.5), true, 2, 2, 2, 2.5f, 2.5, u"2.5"},
      {"double 3.5", ZVariant(3.5), true, 4, 4, 4, 3.5f, 3.5, u"3.5"},
      {"double third", ZVariant(1.0 / 3.0), true, 0, 0, 0, 1.0f / 3.0f, 1.0 / 3.0, u"0.333333333333"},
      // Beyond the 32-bit range: the 32-bit getters saturate (and GetInt16
      // cuts that), GetInt64 rounds in 64 bits; NaN gives 0.
      {"double 3e9", ZVariant(3e9), true, -1, INT32_MAX, 3000000000, 3e9f, 3e9, u"3000000000"},
      {"double -1e300", ZVariant(-1e300), true, 0, INT32_MIN, INT64_MIN, -INFINITY, -1e300, u"-1e+300"},
      {"double nan", ZVariant(nan), false, 0, 0, 0, NAN, nan, u"nan"},
      // Text: integer prefix with wrap-around, decimal parse with ','.
      {"text 12abc", ZVariant("12abc"), true, 12, 12, 12, 12.0f, 12.0, u"12abc"},
      {"text -7", ZVariant("-7"), true, -7, -7, -7, -7.0f, -7.0, u"-7"},
      {"text space 7", ZVariant(" 7"), false, 0, 0, 0, 7.0f, 7.0, u" 7"},
      {"text +7", ZVariant("+7"), false, 0, 0, 0, 7.0f, 7.0, u"+7"},
      {"text 0", ZVariant("0"), false, 0, 0, 0, 0.0f, 0.0, u"0"},
      {"text 1", ZVariant("1"), true, 1, 1, 1, 1.0f, 1.0, u"1"},
      {"text 256", ZVariant("256"), true, 256, 256, 256, 256.0f, 256.0, u"256"},
      {"text abc", ZVariant("abc"), false, 0, 0, 0, 0.0f, 0.0, u"abc"},
      {"text empty", ZVariant(""), false, 0, 0, 0, 0.0f, 0.0, u""},
      {"text 1,5", ZVariant("1,5"), true, 1, 1, 1, 1.5f, 1.5, u"1,5"},
      {"text 70000", ZVariant("70000"), true, 4464, 70000, 70000, 70000.0f, 70000.0, u"70000"},
      // 2^32 wraps to 0 in the 32-bit getters only.
      {"text 2^32", ZVariant("4294967296"), false, 0, 0, 4294967296, 4294967296.0f, 4294967296.0, u"4294967296"},
      {"text 20 digits", ZVariant("99999999999999999999"), true, -1, 1661992959, 7766279631452241919, 1e20f, 1e20,
       u"99999999999999999999"},
      {"text utf16", ZVariant(Text16(u"-42\u00e9")), true, -42, -42, -42, -42.0f, -42.0, u"-42\u00e9"},
      // Digits of other scripts are no digits.
      {"text arabic", ZVariant(Text16(u"\u0661\u0662")), false, 0, 0, 0, 0.0f, 0.0, u"\u0661\u0662"},
      // Byte buffers: no number, the "$" text of the bytes.
      {"buffer abc", BufferVariant(BytesOf("abc")), false, 0, 0, 0, 0.0f, 0.0, u"$YWJj"},
      {"buffer ff", BufferVariant(Bytes{0xFF}), false, 0, 0, 0, 0.0f, 0.0, u"$-w=="},
  };
  for (const GetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.GetBool(), c.asBool);
    EXPECT_EQ(c.value.GetInt16(), c.asInt16);
    EXPECT_EQ(c.value.GetInt32(), c.asInt32);
    EXPECT_EQ(c.value.GetInt64(), c.asInt64);
    if (std::isnan(c.asDouble)) {
      EXPECT_TRUE(std::isnan(c.value.GetFloat()));
      EXPECT_TRUE(std::isnan(c.value.GetDouble()));
    } else {
      EXPECT_EQ(c.value.GetFloat(), c.asFloat);
      EXPECT_EQ(c.value.GetDouble(), c.asDouble);
    }
    EXPECT_EQ(c.value.GetString().ToU16(), c.asString);
    ZString copied("stale");
    c.value.CopyTextTo(copied);
    EXPECT_EQ(copied.ToU16(), c.asString);
    c.value.ToString(copied);
    EXPECT_EQ(copied.ToU16(), c.asString);
    EXPECT_EQ(c.value.GetText().ToU16(), c.asString);
  }
}

TEST(ZVariantTest, CompressedBufferTextIsTheStoredBytes) {
  const Bytes data = Sample(1000);
  const ZVariant v = BufferVariant(data, true);
  ASSERT_TRUE(v.IsCompressed());
  const ZBuffer* stored = v.GetBuffer();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(v.GetString().ToU16(), Base64EncodeBytes(stored->Data(), stored->Size(), true).ToU16());
  EXPECT_FALSE(v.GetBool());
  EXPECT_EQ(v.GetInt64(), 0);
}

// --- lifetime

TEST(ZVariantTest, NewClearedAndEmptyValues) {
  ZVariant fresh;
  EXPECT_EQ(fresh.GetType(), ZVariant::kText);
  EXPECT_TRUE(fresh.IsEmpty());
  EXPECT_EQ(fresh.GetBuffer(), nullptr);

  ZVariant v = BufferVariant(BytesOf("abc"));
  EXPECT_EQ(v.GetType(), ZVariant::kBuffer);
  EXPECT_FALSE(v.IsEmpty());
  v.Clear();
  EXPECT_EQ(v.GetType(), ZVariant::kText);
  EXPECT_TRUE(v.IsEmpty());
  EXPECT_EQ(v.GetBuffer(), nullptr);

  // A count below 1 leaves an empty text, also in place of a buffer.
  ZVariant none = BufferVariant(BytesOf("xyz"), true);
  none.SetBuffer("abc", 0, false);
  EXPECT_EQ(none.GetType(), ZVariant::kText);
  EXPECT_TRUE(none.IsEmpty());
  none.SetBuffer("abc", -5, true);
  EXPECT_TRUE(none.IsEmpty());

  // Numbers are never empty, zero included.
  EXPECT_FALSE(ZVariant(int8_t{0}).IsEmpty());
  EXPECT_FALSE(ZVariant(0.0).IsEmpty());
  EXPECT_FALSE(ZVariant("x").IsEmpty());

  // A buffer read with no bytes is an empty buffer, not a text.
  ZVariant zero;
  zero.ReadBinary(InputOf(Counted('b', 0, 4, {})), 0);
  EXPECT_EQ(zero.GetType(), ZVariant::kBuffer);
  EXPECT_TRUE(zero.IsEmpty());
  EXPECT_EQ(zero.GetString().ToU16(), u"$");
}

TEST(ZVariantTest, CopiesOwnTheirBytes) {
  // The record's bytes are borrowed from a caller's block; copies must not
  // share them.
  const ZVariant original = BufferVariant(BytesOf("payload"));
  ZVariant copy(original);
  ASSERT_NE(copy.GetBuffer(), nullptr);
  EXPECT_NE(copy.GetBuffer(), original.GetBuffer());
  EXPECT_NE(copy.GetBuffer()->Data(), original.GetBuffer()->Data());
  EXPECT_FALSE(copy.GetBuffer()->IsBorrowed());
  EXPECT_EQ(copy.Compare(original), 0);

  ZVariant assigned(int32_t{9});
  assigned.Assign(original);
  EXPECT_EQ(assigned.GetType(), ZVariant::kBuffer);
  EXPECT_NE(assigned.GetBuffer(), original.GetBuffer());
  EXPECT_EQ(assigned.GetString().ToU16(), u"$cGF5bG9hZA==");

  // A compressed buffer keeps its flag through copies.
  const ZVariant packed = BufferVariant(Sample(300), true);
  ZVariant packedCopy;
  packedCopy = packed;
  EXPECT_TRUE(packedCopy.IsCompressed());
  EXPECT_EQ(packedCopy.Compare(packed), 0);

  // Assigning a buffer variant to itself keeps its bytes.
  ZVariant self = BufferVariant(BytesOf("abc"));
  ZVariant& alias = self;
  self.Assign(alias);
  self = alias;
  EXPECT_EQ(self.GetString().ToU16(), u"$YWJj");

  // Assigning a text over a buffer gives the record back.
  self.Assign(ZVariant("t"));
  EXPECT_EQ(self.GetBuffer(), nullptr);
  EXPECT_EQ(self.GetString().ToU16(), u"t");

  // A move takes the record; the source is an empty text.
  ZVariant source = BufferVariant(BytesOf("abc"));
  const ZBuffer* record = source.GetBuffer();
  ZVariant moved(std::move(source));
  EXPECT_EQ(moved.GetBuffer(), record);
  EXPECT_TRUE(source.IsEmpty());  // a moved-from variant is an empty text
  EXPECT_EQ(source.GetBuffer(), nullptr);
  ZVariant target(1.5);
  target = std::move(moved);
  EXPECT_EQ(target.GetBuffer(), record);
  EXPECT_EQ(target.GetString().ToU16(), u"$YWJj");
}

TEST(ZVariantTest, AppendTextJoinsOrReplaces) {
  ZVariant v("ab");
  v.AppendText(ZString("cd"));
  EXPECT_EQ(v.GetString().ToU16(), u"abcd");
  // Beyond the short text's inline room.
  v.AppendText(Text16(u"\u00e9fghijklmnopqrstuvwxyz0123456789"));
  EXPECT_EQ(v.GetString().ToU16(), u"abcd\u00e9fghijklmnopqrstuvwxyz0123456789");

  ZVariant number(int32_t{5});
  number.AppendText(ZString("x"));
  EXPECT_EQ(number.GetType(), ZVariant::kText);
  EXPECT_EQ(number.GetString().ToU16(), u"x");

  ZVariant buffer = BufferVariant(BytesOf("abc"));
  buffer.AppendText(ZString("y"));
  EXPECT_EQ(buffer.GetType(), ZVariant::kText);
  EXPECT_EQ(buffer.GetBuffer(), nullptr);
  EXPECT_EQ(buffer.GetString().ToU16(), u"y");
}

// --- comparison

TEST(ZVariantTest, CompareBySignAcrossTypes) {
  struct Case {
    const char* name;
    ZVariant a, b;
    int sign;
  };
  const Case cases[] = {
      {"int32 extremes", ZVariant(INT32_MAX), ZVariant(int32_t{-1}), 1},
      {"int64 extremes", ZVariant(INT64_MIN), ZVariant(INT64_MAX), -1},
      {"int16", ZVariant(int16_t{-1}), ZVariant(int16_t{1}), -1},
      {"int8 equal", ZVariant(int8_t{7}), ZVariant(int8_t{7}), 0},
      {"int8 and int64", ZVariant(int8_t{-5}), ZVariant(int64_t{-5}), 0},
      {"int32 and double", ZVariant(int32_t{2}), ZVariant(2.5), -1},
      {"double and float", ZVariant(1.0), ZVariant(1.0f), 0},
      {"double within tolerance", ZVariant(1.0), ZVariant(1.0 + 1e-11), 0},
      {"double beyond tolerance", ZVariant(1.0), ZVariant(1.0 + 1e-9), -1},
      {"float neighbours", ZVariant(1.0f), ZVariant(std::nextafter(1.0f, 2.0f)), -1},
      {"float equal", ZVariant(0.1f), ZVariant(0.1f), 0},
      {"accent folded", ZVariant("E"), ZVariant(Text16(u"\u00c9")), 0},
      {"case counts", ZVariant("a"), ZVariant("A"), 1},
      {"prefix first", ZVariant("abc"), ZVariant("abcd"), -1},
      {"empty texts", ZVariant(""), ZVariant(), 0},
      {"int32 and text", ZVariant(int32_t{5}), ZVariant("5"), 0},
      {"float and text", ZVariant(0.5f), ZVariant("0.5"), 1},
      {"float and its text", ZVariant(0.5f), ZVariant("0.500000"), 0},
      {"buffer and its text", BufferVariant(BytesOf("abc")), ZVariant("$YWJj"), 0},
      {"shorter buffer", BufferVariant(BytesOf("ab")), BufferVariant(BytesOf("abc")), -1},
      {"longer buffer", BufferVariant(BytesOf("zzzz")), BufferVariant(BytesOf("abc")), 1},
      {"unsigned bytes", BufferVariant(Bytes{0x80}), BufferVariant(Bytes{0x7F}), 1},
      {"equal buffers", BufferVariant(BytesOf("abc")), BufferVariant(BytesOf("abc")), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int forward = c.a.Compare(c.b);
    const int backward = c.b.Compare(c.a);
    EXPECT_EQ((forward > 0) - (forward < 0), c.sign);
    EXPECT_EQ((backward > 0) - (backward < 0), -c.sign);
  }
}

// --- base64

TEST(ZBase64Test, EncodesEveryLengthModThree) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const int64_t n = static_cast<int64_t>(std::strlen(c.bytes));
    char out[16] = {};
    EXPECT_EQ(Base64EncodeBlock(c.bytes, n, out), static_cast<int64_t>(std::strlen(c.text)));
    EXPECT_STREQ(out, c.text);
    EXPECT_EQ(Base64EncodedLength(n), static_cast<int64_t>(std::strlen(c.text)));
    EXPECT_EQ(Base64EncodeBytes(c.bytes, n, true), (std::string("$") + c.text).c_str());

    ZBlockStream decoded;
    EXPECT_EQ(Base64Decode(decoded, ZString(c.text), false), n);
    EXPECT_EQ(Contents(decoded), BytesOf(c.bytes));
  }
}

TEST(ZBase64Test, AllByteValuesBothWays) {
  // RFC 4648 base64 of the bytes 0..255 with '-' in place of '/'.
  const char* const kExpected =
      "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVW"
      "V1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6yt"
      "rq+wsbKztLW2t7i5uru8vb6-wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t-g4eLj5OXm5+jp6uvs7e7v8PHy8-T19vf4+fr7-P3+-w==";
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  // Each length mod 3: the last group and its padding differ.
  const struct {
    size_t n;
    const char* lastGroup;
  } lengths[] = {{256, "-w=="}, {255, "-P3+"}, {254, "-P0="}};
  for (const auto& [n, lastGroup] : lengths) {
    SCOPED_TRACE(n);
    const ZString text = Base64EncodeBytes(all.data(), static_cast<int64_t>(n), false);
    const size_t length = static_cast<size_t>(Base64EncodedLength(static_cast<int64_t>(n)));
    const std::string expected = std::string(kExpected).substr(0, length - 4) + lastGroup;
    EXPECT_EQ(Ascii(text), expected);
    ZBlockStream decoded;
    EXPECT_EQ(Base64Decode(decoded, text, false), static_cast<int64_t>(n));
    EXPECT_EQ(Contents(decoded), Bytes(all.begin(), all.begin() + static_cast<long>(n)));
  }
  // The last two digits.
  const uint8_t plus[] = {0xFB, 0xEF, 0xBE};
  const uint8_t minus[] = {0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Base64EncodeBytes(plus, 3, false), "++++");
  EXPECT_EQ(Base64EncodeBytes(minus, 3, false), "----");
}

TEST(ZBase64Test, DecodeForms) {
  struct Case {
    std::u16string text;
    bool dollarForm;
    const char* bytes;
    int64_t count;
  };
  const Case cases[] = {
      {u"$YWJj", true, "abc", 3},
      {u"616263", true, "abc", 3},         // hexadecimal without "$"
      {u"aBcD", true, "\xab\xcd", 2},      // either case
      {u"61626", true, "ab", 2},           // an odd last character is ignored
      {u"$YW", true, "a", 1},              // two pending digits at the end
      {u"$YWI", true, "ab", 2},            // three pending digits
      {u"$YW Jj", true, "", 0},            // a space stops; pending digits dropped
      {u"$YWJj YWJj", true, "abc", 3},     // only what came before the space
      {u"$YWJj\rYWJj", true, "abc", 3},    // a carriage return is foreign too
      {u"$YW/Jj", true, "", 0},            // and so is a slash
      {u"$YW\nJj\n", true, "abc", 3},      // line feeds are skipped
      {u"$YQ==YWJj", true, "a", 1},        // "=" ends the data
      {u"$", true, "", 0},
      {u"", true, "", 0},
      {u"", false, "", 0},
      {u"YWJj", false, "abc", 3},          // the whole text is base64
      {u"$YWJj", false, "", 0},            // "$" is foreign without the dollar form
      {u"$YW\u00e9Jj", true, "", 0},       // a character beyond ASCII is foreign
      {u"$YWJj\uff59", true, "abc", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    ZBlockStream out;
    EXPECT_EQ(Base64Decode(out, Text16(c.text), c.dollarForm), c.count);
    EXPECT_EQ(Contents(out), Bytes(c.bytes, c.bytes + c.count));
  }
  // An 8-bit literal decodes as its characters; a byte of 0x80 and above
  // widens beyond ASCII and ends the data.
  ZBlockStream literal;
  EXPECT_EQ(Base64Decode(literal, ZString("$YWJj\xff"), true), 3);
  EXPECT_EQ(Contents(literal), BytesOf("abc"));
}

TEST(ZBase64Test, BadHexRaisesAfterTheBytesBefore) {
  ZBlockStream out;
  ExpectRaises([&] { Base64Decode(out, ZString("61 62"), true); }, "Invalid character to be converted to a number.");
  // Bytes go out as they are decoded: the one before the space arrived.
  EXPECT_EQ(Contents(out), BytesOf("a"));
  ZBlockStream other;
  ExpectRaises([&] { Base64Decode(other, ZString("6G"), true); }, "Invalid character to be converted to a number.");
  EXPECT_TRUE(Contents(other).empty());
}

TEST(ZBase64Test, EncodeStreamReadsInPieces) {
  const Bytes data = Sample(1000);
  ZBlockStream stream;
  stream.Write(data.data(), static_cast<int64_t>(data.size()));
  const ZString whole = Base64EncodeBytes(data.data(), static_cast<int64_t>(data.size()), true);

  // Rewound: everything; the text's old contents are replaced.
  ZString text("old");
  Base64EncodeStream(stream, text, true, true);
  EXPECT_EQ(text.ToU16(), whole.ToU16());

  // Not rewound: only the rest, without "$".
  stream.Seek(990, kSeekStart);
  Base64EncodeStream(stream, text, false, false);
  EXPECT_EQ(text.ToU16(), Base64EncodeBytes(data.data() + 990, 10, false).ToU16());

  // At the end: the empty text, or only "$".
  Base64EncodeStream(stream, text, false, true);
  EXPECT_EQ(text, "$");

  // Each read is encoded by itself: a stream that delivers 100 bytes a
  // read pads every piece.
  ShortReadStream shortReads(BytesOf("abcd"), 2);
  Base64EncodeStream(shortReads, text, false, false);
  EXPECT_EQ(text, "YWI=Y2Q=");
}

// --- binary form

TEST(ZVariantBinaryTest, ExactBytesOfEachForm) {
  struct Case {
    const char* name;
    ZVariant value;
    Bytes bytes;
  };
  const Case cases[] = {
      {"int64 300", ZVariant(int64_t{300}), {'2', 0x2C, 0x01}},
      {"int32 -1", ZVariant(int32_t{-1}), {'1', 0xFF}},
      {"int64 5", ZVariant(int64_t{5}), {'1', 0x05}},
      {"int16 127", ZVariant(int16_t{127}), {'1', 0x7F}},
      {"int16 128", ZVariant(int16_t{128}), {'2', 0x80, 0x00}},
      {"int64 -129", ZVariant(int64_t{-129}), {'2', 0x7F, 0xFF}},
      {"int64 32768", ZVariant(int64_t{32768}), {'4', 0x00, 0x80, 0x00, 0x00}},
      {"int32 min", ZVariant(INT32_MIN), {'4', 0x00, 0x00, 0x00, 0x80}},
      {"int64 2^31", ZVariant(int64_t{2147483648}), {'8', 0, 0, 0, 0x80, 0, 0, 0, 0}},
      {"float 1.5", ZVariant(1.5f), {'f', 0x00, 0x00, 0xC0, 0x3F}},
      {"double -0.25", ZVariant(-0.25), {'d', 0, 0, 0, 0, 0, 0, 0xD0, 0xBF}},
      {"empty text", ZVariant(), {'s', 0}},
      {"literal", ZVariant("abc"), {'s', 'a', 'b', 'c', 0}},
      // An 8-bit literal's bytes go out unchanged.
      {"literal high byte", ZVariant("caf\xe9"), {'s', 'c', 'a', 'f', 0xE9, 0}},
      // Each character's own byte: no folding of accents.
      {"latin-1 text", ZVariant(Text16(u"M\u00fcller")), {'s', 'M', 0xFC, 'l', 'l', 'e', 'r', 0}},
      {"wide text", ZVariant(Text16(u"\u00e9\u20ac")), {'u', 5, 0, 0, 0, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
      {"zero character", ZVariant(Text16(std::u16string(u"a\0b", 3))), {'u', 3, 0, 0, 0, 'a', 0, 'b'}},
      {"buffer", BufferVariant(BytesOf("abc")), {'b', 3, 0, 0, 0, 'a', 'b', 'c'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Binary(c.value), c.bytes);
  }

  const ZVariant packed = BufferVariant(Sample(500), true);
  const ZBuffer* stored = packed.GetBuffer();
  EXPECT_EQ(Binary(packed), Counted('z', stored->Size(), 4, Bytes(stored->Data(), stored->Data() + stored->Size())));
}

TEST(ZVariantBinaryTest, RoundTripOfEveryType) {
  std::u16string latin1;
  for (char16_t c = 1; c <= 255; ++c) latin1.push_back(c);
  const std::vector<ZVariant> values = {
      ZVariant(int64_t{5}),        ZVariant(int64_t{-300}),          ZVariant(int64_t{70000}),
      ZVariant(INT64_MIN),         ZVariant(INT64_MAX),              ZVariant(int32_t{-2}),
      ZVariant(int16_t{-32768}),   ZVariant(int8_t{-128}),           ZVariant(1.25f),
      ZVariant(-1e300),            ZVariant(""),                     ZVariant("plain"),
      ZVariant(Text16(u"M\u00fcller")), ZVariant(Text16(latin1)),   ZVariant(Text16(u"\u20ac \U0001F3B9 \u00e9")),
      ZVariant(Text16(std::u16string(u"a\0b\0", 4))), BufferVariant(BytesOf("abc")), BufferVariant(Sample(3000), true),
      BufferVariant(Bytes{0}),
  };
  const ZBuffer input = InputOf(Binary(values));
  int64_t at = 0;
  for (const ZVariant& expected : values) {
    SCOPED_TRACE(expected.GetString().ToU16().size());
    ZVariant read(3.0);
    at = read.ReadBinary(input, at);
    // Integers come back in the width the form chose; everything else keeps its type.
    if (expected.GetType() > ZVariant::kInt8) {
      EXPECT_EQ(read.GetType(), expected.GetType());
    }
    EXPECT_EQ(read.Compare(expected), 0);
    EXPECT_EQ(read.GetInt64(), expected.GetInt64());
    EXPECT_EQ(read.GetString().ToU16(), expected.GetString().ToU16());
    EXPECT_EQ(read.IsCompressed(), expected.IsCompressed());
  }
  EXPECT_EQ(at, input.Size());

  // The width of the form decides the type read back.
  ZVariant narrowed;
  narrowed.ReadBinary(InputOf(Binary(ZVariant(int64_t{5}))), 0);
  EXPECT_EQ(narrowed.GetType(), ZVariant::kInt8);
  EXPECT_EQ(narrowed.GetInt32(), 5);
  narrowed.ReadBinary(InputOf(Binary(ZVariant(int8_t{-1}))), 0);
  EXPECT_EQ(narrowed.GetType(), ZVariant::kInt8);
  narrowed.ReadBinary(InputOf(Binary(ZVariant(int64_t{-40000}))), 0);
  EXPECT_EQ(narrowed.GetType(), ZVariant::kInt32);
}

TEST(ZVariantBinaryTest, ReadsWhatEarlierWritersProduced) {
  // Texts folded to unaccented letters, and 's' bytes above 127, which
  // read as the characters of the same number.
  ZVariant v;
  EXPECT_EQ(v.ReadBinary(InputOf({'s', 'M', 'u', 'l', 'l', 'e', 'r', 0}), 0), 8);
  EXPECT_EQ(v.GetString().ToU16(), u"Muller");
  v.ReadBinary(InputOf({'s', 'c', 'a', 'f', 0xE9, 0}), 0);
  EXPECT_EQ(v.GetString().ToU16(), u"caf\u00e9");
  // A 'u' text without a zero character, and the 64-bit buffer forms.
  v.ReadBinary(InputOf(Counted('u', 2, 4, {0xC3, 0xA9})), 0);
  EXPECT_EQ(v.GetString().ToU16(), u"\u00e9");
  v.ReadBinary(InputOf(Counted('B', 3, 8, BytesOf("abc"))), 0);
  EXPECT_EQ(v.GetType(), ZVariant::kBuffer);
  EXPECT_FALSE(v.IsCompressed());
  EXPECT_EQ(v.GetString().ToU16(), u"$YWJj");
  const Bytes packed = Deflate(BytesOf("hello hello hello"));
  v.ReadBinary(InputOf(Counted('Z', static_cast<int64_t>(packed.size()), 8, packed)), 0);
  EXPECT_TRUE(v.IsCompressed());
  ZBlockStream out;
  EXPECT_EQ(v.CopyBufferToStream(out, true, true, INT64_MAX), 17);
  EXPECT_EQ(Contents(out), BytesOf("hello hello hello"));

  // Reading at a position inside a larger input.
  const Bytes two = Binary({ZVariant(int32_t{1000}), ZVariant("x")});
  ZVariant second;
  EXPECT_EQ(second.ReadBinary(InputOf(two), 3), static_cast<int64_t>(two.size()));
  EXPECT_EQ(second.GetString().ToU16(), u"x");
}

TEST(ZVariantBinaryTest, LargeValuesPassTheWriterBlockInOrder) {
  // Texts and buffers larger than the block go straight to the stream
  // after the pending bytes; small values stay in the block.
  const std::u16string longText(3000, u'\u00e9');
  const Bytes bytes = Sample(5000);
  for (int32_t blockSize : {2, 16, 1024}) {
    SCOPED_TRACE(blockSize);
    const std::vector<ZVariant> values = {
        ZVariant(int32_t{1}), ZVariant(Text16(longText)),       ZVariant(int8_t{2}), BufferVariant(bytes),
        ZVariant(2.5),        ZVariant(Text16(u"\u4e2d\u6587")), ZVariant("abc"),
    };
    const Bytes written = Binary(values, blockSize);
    EXPECT_EQ(written, Binary(values, 1 << 20));
    const ZBuffer input = InputOf(written);
    int64_t at = 0;
    for (const ZVariant& expected : values) {
      ZVariant read;
      at = read.ReadBinary(input, at);
      EXPECT_EQ(read.Compare(expected), 0);
    }
    EXPECT_EQ(at, input.Size());
  }
}

TEST(ZVariantBinaryTest, MalformedInputRaisesAndKeepsTheValue) {
  const char* const kRange = "Data range not available.";
  const char* const kUnknown = "Unknown variant type.";
  const struct {
    const char* name;
    Bytes bytes;
    int64_t position;
    const char* message;
  } cases[] = {
      {"empty input", {}, 0, kRange},
      {"position at the end", {'1', 5}, 2, kRange},
      {"negative position", {'1', 5}, -1, kRange},
      {"int8 cut off", {'1'}, 0, kRange},
      {"int16 cut off", {'2', 1}, 0, kRange},
      {"int32 cut off", {'4', 1, 2, 3}, 0, kRange},
      {"int64 cut off", {'8', 1, 2, 3, 4, 5, 6, 7}, 0, kRange},
      {"float cut off", {'f', 0, 0}, 0, kRange},
      {"double cut off", {'d', 0, 0, 0, 0, 0, 0, 0}, 0, kRange},
      {"text without terminator", {'s', 'a', 'b'}, 0, kRange},
      {"text without bytes", {'s'}, 0, kRange},
      {"utf8 count cut off", {'u', 1, 0}, 0, kRange},
      {"utf8 negative count", Counted('u', -1, 4, BytesOf("abc")), 0, kRange},
      {"utf8 count beyond", Counted('u', 4, 4, BytesOf("abc")), 0, kRange},
      {"buffer count beyond", Counted('b', 4, 4, BytesOf("abc")), 0, kRange},
      {"buffer negative count", Counted('z', -3, 4, BytesOf("abc")), 0, kRange},
      {"buffer huge count", Counted('b', INT32_MAX, 4, BytesOf("abc")), 0, kRange},
      {"64-bit huge count", Counted('B', INT64_MAX, 8, BytesOf("abc")), 0, kRange},
      {"64-bit negative count", Counted('Z', INT64_MIN, 8, BytesOf("abc")), 0, kRange},
      {"64-bit count cut off", {'B', 3, 0, 0, 0}, 0, kRange},
      {"unknown type", {'x', 0, 0, 0, 0}, 0, kUnknown},
      {"the invalid marker", {'!'}, 0, kUnknown},
      {"zero type byte", {0}, 0, kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZVariant v = BufferVariant(BytesOf("keep"));
    const ZBuffer input = InputOf(c.bytes);
    ExpectRaises([&] { v.ReadBinary(input, c.position); }, c.message);
    EXPECT_EQ(v.GetString().ToU16(), u"$a2VlcA==");
  }
}

// --- buffers and their streams

TEST(ZVariantBufferTest, CompressedBufferRoundTrip) {
  // More than three 64 KiB pieces.
  const Bytes data = Sample(200000);
  const ZVariant v = BufferVariant(data, true);
  ASSERT_TRUE(v.IsCompressed());
  const ZBuffer* stored = v.GetBuffer();
  ASSERT_NE(stored, nullptr);
  EXPECT_FALSE(stored->IsBorrowed());
  EXPECT_LT(stored->Size(), static_cast<int64_t>(data.size()) / 2);
  // One complete zlib stream at level 9 (header 78 DA) that the system's
  // zlib inflates.
  EXPECT_EQ(stored->Data()[0], 0x78);
  EXPECT_EQ(stored->Data()[1], 0xDA);
  EXPECT_EQ(Inflate(stored->Data(), static_cast<size_t>(stored->Size()), data.size()), data);

  ZBlockStream out;
  EXPECT_EQ(v.CopyBufferToStream(out, true, true, INT64_MAX), static_cast<int64_t>(data.size()));
  EXPECT_EQ(Contents(out), data);

  // The maximum cuts the inflated bytes, in and between pieces.
  for (int64_t maximum : {int64_t{0}, int64_t{1}, int64_t{65536}, int64_t{100000}}) {
    ZBlockStream part;
    EXPECT_EQ(v.CopyBufferToStream(part, true, true, maximum), maximum);
    EXPECT_EQ(Contents(part), Bytes(data.begin(), data.begin() + maximum));
  }

  // Through the binary form and back.
  ZVariant reread;
  reread.ReadBinary(InputOf(Binary(v)), 0);
  ZBlockStream again;
  EXPECT_EQ(reread.CopyBufferToStream(again, false, false, INT64_MAX), static_cast<int64_t>(data.size()));
  EXPECT_EQ(Contents(again), data);
}

TEST(ZVariantBufferTest, PlainBufferCopiesItsBytes) {
  const Bytes data = Sample(70000);
  const ZVariant v = BufferVariant(data);
  EXPECT_FALSE(v.IsCompressed());
  ZBlockStream out;
  EXPECT_EQ(v.CopyBufferToStream(out, true, true, INT64_MAX), 70000);
  EXPECT_EQ(Contents(out), data);
  ZBlockStream part;
  EXPECT_EQ(v.CopyBufferToStream(part, false, false, 10), 10);
  EXPECT_EQ(Contents(part), Bytes(data.begin(), data.begin() + 10));
  ZBlockStream none;
  EXPECT_EQ(v.CopyBufferToStream(none, false, false, -1), 0);
}

TEST(ZVariantBufferTest, TextFormCarriesTheBytes) {
  const Bytes data = Sample(150000);
  const ZVariant packed = BufferVariant(data, true);
  // What the markup form of a document keeps: a text variant.
  const ZVariant text(packed.GetString());
  ASSERT_EQ(text.GetType(), ZVariant::kText);

  // The reader tries to inflate.
  ZBlockStream inflated;
  EXPECT_EQ(text.CopyBufferToStream(inflated, true, true, INT64_MAX), static_cast<int64_t>(data.size()));
  EXPECT_EQ(Contents(inflated), data);
  ZBlockStream limited;
  EXPECT_EQ(text.CopyBufferToStream(limited, true, true, 70000), 70000);
  EXPECT_EQ(Contents(limited), Bytes(data.begin(), data.begin() + 70000));

  // Without decompress: the zlib bytes themselves.
  const ZBuffer* stored = packed.GetBuffer();
  ZBlockStream raw;
  EXPECT_EQ(text.CopyBufferToStream(raw, false, true, INT64_MAX), stored->Size());
  EXPECT_EQ(Contents(raw), Bytes(stored->Data(), stored->Data() + stored->Size()));

  // Bytes that are no zlib stream come out raw, also when inflating was asked.
  const ZVariant plainText(BufferVariant(BytesOf("not compressed")).GetString());
  ZBlockStream fallback;
  EXPECT_EQ(plainText.CopyBufferToStream(fallback, true, true, INT64_MAX), 14);
  EXPECT_EQ(Contents(fallback), BytesOf("not compressed"));
  ZBlockStream fallbackCut;
  EXPECT_EQ(plainText.CopyBufferToStream(fallbackCut, true, true, 3), 3);
  EXPECT_EQ(Contents(fallbackCut), BytesOf("not"));

  // A zlib stream cut short is no zlib stream either: the raw bytes.
  const Bytes whole = Deflate(Sample(5000));
  const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  const ZVariant cutText(Base64EncodeBytes(cut.data(), static_cast<int64_t>(cut.size()), true));
  ZBlockStream cutOut;
  EXPECT_EQ(cutText.CopyBufferToStream(cutOut, true, true, INT64_MAX), static_cast<int64_t>(cut.size()));
  EXPECT_EQ(Contents(cutOut), cut);

  // The hexadecimal form (no "$"), and a text read without the dollar form.
  ZBlockStream hex;
  EXPECT_EQ(ZVariant("616263").CopyBufferToStream(hex, true, true, INT64_MAX), 3);
  EXPECT_EQ(Contents(hex), BytesOf("abc"));
  ZBlockStream bare;
  EXPECT_EQ(ZVariant("YWJj").CopyBufferToStream(bare, false, false, INT64_MAX), 3);
  EXPECT_EQ(Contents(bare), BytesOf("abc"));
  ZBlockStream empty;
  EXPECT_EQ(ZVariant().CopyBufferToStream(empty, true, true, INT64_MAX), 0);
  ExpectRaises([] {
    ZBlockStream s;
    ZVariant("6x").CopyBufferToStream(s, true, true, INT64_MAX);
  }, "Invalid character to be converted to a number.");
}

TEST(ZVariantBufferTest, NumbersHaveNoBuffer) {
  for (const ZVariant& v : {ZVariant(int64_t{1}), ZVariant(int32_t{1}), ZVariant(int16_t{1}), ZVariant(int8_t{1}),
                            ZVariant(1.0f), ZVariant(1.0)}) {
    ZBlockStream out;
    ExpectRaises([&] { v.CopyBufferToStream(out, true, true, INT64_MAX); }, "Not a buffer variant.");
  }
}

TEST(ZVariantBufferTest, DamagedCompressedBufferRaises) {
  // Bytes flagged as compressed that are no zlib stream.
  ZVariant garbage;
  garbage.ReadBinary(InputOf(Counted('z', 5, 4, BytesOf("hello"))), 0);
  ExpectRaises([&] {
    ZBlockStream out;
    garbage.CopyBufferToStream(out, true, true, INT64_MAX);
  }, "Source compressed stream has invalid content.", kErrorReadWrite);

  // A zlib stream that stops before its end.
  const Bytes whole = Deflate(Sample(20000));
  const Bytes cut(whole.begin(), whole.end() - 10);
  ZVariant truncated;
  truncated.ReadBinary(InputOf(Counted('z', static_cast<int64_t>(cut.size()), 4, cut)), 0);
  ExpectRaises([&] {
    ZBlockStream out;
    truncated.CopyBufferToStream(out, true, true, INT64_MAX);
  }, "Source compressed stream has invalid content.", kErrorGeneral);

  // A damaged checksum.
  Bytes badSum = whole;
  badSum.back() ^= 0x55;
  ZVariant checksum;
  checksum.ReadBinary(InputOf(Counted('z', static_cast<int64_t>(badSum.size()), 4, badSum)), 0);
  ExpectRaises([&] {
    CountingStream out;
    checksum.CopyBufferToStream(out, true, true, INT64_MAX);
  }, "Source compressed stream has invalid content.", kErrorReadWrite);
}

// A zlib stream of `size` zero bytes, made in pieces: a few hundred
// kilobytes standing for far more.
Bytes DeflatedZeros(int64_t size) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 1), Z_OK);
  const Bytes zeros(1 << 20, 0);
  Bytes out;
  uint8_t chunk[1 << 16];
  for (int64_t left = size; left >= 0;) {
    const int64_t piece = std::min<int64_t>(left, static_cast<int64_t>(zeros.size()));
    z.next_in = const_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(piece);
    left -= piece;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int result;
    do {
      z.next_out = chunk;
      z.avail_out = sizeof chunk;
      result = deflate(&z, flush);
      out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    } while (z.avail_out == 0);
    if (flush == Z_FINISH) {
      EXPECT_EQ(result, Z_STREAM_END);
      break;
    }
  }
  deflateEnd(&z);
  return out;
}

TEST(ZVariantBufferTest, InflatingStopsAtTheSizeLimit) {
  // A small buffer that would inflate far beyond what a document holds.
  const Bytes bomb = DeflatedZeros(ZVariant::kMaxInflatedBytes + (1 << 20));
  ASSERT_LT(bomb.size(), size_t{2} << 20);
  ZVariant packed;
  packed.ReadBinary(InputOf(Counted('z', static_cast<int64_t>(bomb.size()), 4, bomb)), 0);

  CountingStream counted;
  ExpectRaises([&] { packed.CopyBufferToStream(counted, true, true, INT64_MAX); },
               "Compressed buffer expands beyond the size limit.", kErrorReadWrite);
  EXPECT_LE(counted.written, ZVariant::kMaxInflatedBytes);

  // A caller's maximum below the limit is a plain cut, not an error.
  CountingStream part;
  EXPECT_EQ(packed.CopyBufferToStream(part, true, true, 1000), 1000);
  EXPECT_EQ(part.written, 1000);

  // The text path inflates into memory first: it stops at the limit too
  // and reaches the target with nothing.
  const ZVariant text(packed.GetString());
  CountingStream fromText;
  ExpectRaises([&] { text.CopyBufferToStream(fromText, true, true, INT64_MAX); },
               "Compressed buffer expands beyond the size limit.", kErrorReadWrite);
  EXPECT_EQ(fromText.written, 0);

  // Exactly the limit is still fine.
  const Bytes full = DeflatedZeros(ZVariant::kMaxInflatedBytes);
  ZVariant atLimit;
  atLimit.ReadBinary(InputOf(Counted('z', static_cast<int64_t>(full.size()), 4, full)), 0);
  CountingStream all;
  EXPECT_EQ(atLimit.CopyBufferToStream(all, true, true, INT64_MAX), ZVariant::kMaxInflatedBytes);
}

}  // namespace

}  // namespace variant_test
