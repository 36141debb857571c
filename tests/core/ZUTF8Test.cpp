/*
 * Checks the conversion between UTF-8 bytes and UTF-16 text in both directions, mostly through
 * tables of named cases. Decode and Encode wrap the two converters so that a case is a plain
 * vector of bytes and a plain string of units, and a mismatch prints the name of the case.
 * Separate tests pin down what broken input costs, how the text and the buffer hold their memory,
 * and that characters survive a trip through both converters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/ZBuffer.h"
#include "core/ZString.h"
#include "core/ZUTF8.h"

namespace utf8_test {

namespace {

using Bytes = std::vector<uint8_t>;

// The length is passed explicitly, so a zero byte inside a case reaches the decoder instead of
// cutting the input short here.
std::u16string Decode(const Bytes& bytes) {
  return ConvertFromUTF8(bytes.data(), static_cast<int64_t>(bytes.size())).ToU16();
}

// The bytes are copied out while the local buffer is still alive; with terminate set, the closing
// zero byte is part of the result.
Bytes Encode(const ZString& text, bool terminate = false) {
  const ZBuffer buffer = ConvertToUTF8(text, terminate);
  return Bytes(buffer.Data(), buffer.Data() + buffer.Size());
}

// Goes through a view, which carries the length, so a text holding a zero unit is encoded whole.
Bytes Encode(const std::u16string& units) { return Encode(ZString(std::u16string_view(units))); }

struct DecodeCase {
  const char* name;
  Bytes bytes;
  std::u16string text;
};

TEST(ZUTF8Test, DecodesTheTable) {
  // Worked values: E2 82 AC is 2<<12 | 2<<6 | 2C = 20AC. F4 90 80 80 computes to 110000; less
  // 10000 and shifted right by ten that is 400, so the high half becomes D800 + 400 = DC00, and
  // the low half is DC00 as well.
  const DecodeCase cases[] = {
      {"empty", {}, u""},
      {"ascii", {0x41, 0x62, 0x0A, 0x7F}, u"Ab\n\x7F"},
      {"two bytes", {0xC3, 0xA9}, u"\u00E9"},
      {"two bytes, highest", {0xDF, 0xBF}, u"\u07FF"},
      {"three bytes", {0xE2, 0x82, 0xAC}, u"\u20AC"},
      {"three bytes, highest", {0xEF, 0xBF, 0xBF}, u"\uFFFF"},
      {"four bytes give a surrogate pair", {0xF0, 0x9F, 0x98, 0x80, 0x41}, u"\xD83D\xDE00\x41"},
      {"lowest four-byte value", {0xF0, 0x90, 0x80, 0x80}, u"\xD800\xDC00"},
      {"byte-order mark dropped at the start", {0xEF, 0xBB, 0xBF, 0x41}, u"A"},
      {"byte-order mark dropped anywhere", {0x41, 0xEF, 0xBB, 0xBF, 0x42}, u"AB"},
      {"zero byte ends the text", {0x41, 0x00, 0x42}, u"A"},
      {"stray continuation bytes skipped", {0x80, 0xBF, 0x41, 0x9F}, u"A"},
      {"bytes F8 to FF skipped", {0xF8, 0xFB, 0xFC, 0xFE, 0xFF, 0x41}, u"A"},
      {"cut off at the end gives nothing", {0x41, 0xE2, 0x82}, u"A"},
      {"cut off four-byte sequence", {0xF0, 0x9F, 0x98}, u""},
      // Overlong forms, encoded surrogates and values above U+10FFFF are
      // taken as computed.
      {"overlong two-byte A", {0xC1, 0x81}, u"A"},
      {"overlong three-byte A", {0xE0, 0x81, 0x81}, u"A"},
      {"overlong zero is a unit", {0xC0, 0x80, 0x41}, std::u16string(u"\0A", 2)},
      {"encoded surrogate", {0xED, 0xA0, 0x80}, u"\xD800"},
      {"value above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, u"\xDC00\xDC00"},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(Decode(c.bytes), c.text) << c.name;
}

// A broken sequence gives U+0001, and the byte that broke it is read again:
// what follows the break is never lost.
TEST(ZUTF8Test, BrokenSequenceKeepsTheByteThatBrokeIt) {
  // Letters after U+0001 are written as \x41 or \x42 because a hex escape takes as many digits as
  // follow: \x01A would be the single unit 1A. In C3 C3 A9 the second C3 breaks the first
  // sequence, is read again as a lead byte and joins A9 to give E9.
  const DecodeCase cases[] = {
      {"letter after a lead byte", {0xC3, 0x41}, u"\x01\x41"},
      {"line feed inside a three-byte sequence", {0xE2, 0x82, 0x0A, 0x42}, u"\x01\n\x42"},
      {"new lead byte starts its own character", {0xC3, 0xC3, 0xA9}, u"\x01\u00E9"},
      {"four-byte lead after a lead", {0xE2, 0xF0, 0x9F, 0x98, 0x80}, u"\x01\xD83D\xDE00"},
      {"stray byte after the break is skipped", {0xC3, 0xFF, 0x41}, u"\x01\x41"},
      {"zero byte breaks and then ends", {0xC3, 0x00, 0x42}, u"\x01"},
      {"two breaks in a row", {0xC3, 0xC3, 0x41}, u"\x01\x01\x41"},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(Decode(c.bytes), c.text) << c.name;
}

TEST(ZUTF8Test, DecodesAWholeBufferAndLongTexts) {
  ZBuffer buffer;
  const uint8_t bytes[] = {0x4D, 0xC3, 0xBC, 0x6C, 0x6C, 0x65, 0x72};
  buffer.Attach(bytes, sizeof bytes);
  EXPECT_EQ(ConvertFromUTF8(buffer).ToU16(), u"M\u00FCller");
  EXPECT_EQ(ConvertFromUTF8(ZBuffer()).Length(), 0);
  // A null pointer gives an empty text even when the length claims five bytes.
  EXPECT_EQ(ConvertFromUTF8(nullptr, 5).Length(), 0);

  // Longer than the inline room: the text lives in a heap block.
  Bytes many;
  std::u16string expected;
  for (int i = 0; i < 500; ++i) {
    // Four bytes make two units, so 500 rounds give 2000 bytes and 1000 units.
    many.insert(many.end(), {0xE2, 0x82, 0xAC, 0x61});
    expected += u"\u20AC" u"a";
  }
  const ZString text = ConvertFromUTF8(many.data(), static_cast<int64_t>(many.size()));
  EXPECT_EQ(text.Kind(), ztext::kShared);
  EXPECT_EQ(text.ToU16(), expected);
}

struct EncodeCase {
  const char* name;
  std::u16string text;
  Bytes bytes;
};

TEST(ZUTF8Test, EncodesTheTable) {
  // D83D DE00 joins to 10000 + (3D<<10) + 200 = 1F600, which is F0 9F 98 80. The zero unit needs a
  // string built with an explicit length, since a bare literal would end at it.
  const EncodeCase cases[] = {
      {"empty", u"", {}},
      {"ascii", u"Ab\n", {0x41, 0x62, 0x0A}},
      {"zero unit is a byte", std::u16string(u"\0", 1), {0x00}},
      {"two bytes", u"\u00E9\u07FF", {0xC3, 0xA9, 0xDF, 0xBF}},
      {"three bytes", u"\u0800\uFFFF", {0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
      {"surrogate pair joined", u"\x41\xD83D\xDE00\x42", {0x41, 0xF0, 0x9F, 0x98, 0x80, 0x42}},
      {"highest value", u"\xDBFF\xDFFF", {0xF4, 0x8F, 0xBF, 0xBF}},
      {"U+10FE00 has four bytes", u"\xDBFF\xDE00", {0xF4, 0x8F, 0xB8, 0x80}},
      {"U+10FE41 is the single byte 41", u"\xDBFF\xDE41", {0x41}},
      {"U+10FEFF is the single byte FF", u"\xDBFF\xDEFF", {0xFF}},
      {"U+10FF00 has four bytes again", u"\xDBFF\xDF00", {0xF4, 0x8F, 0xBC, 0x80}},
      {"lone low surrogate dropped", u"\xDC00", {}},
      {"lone high surrogate at the end dropped", u"\x41\xD800", {0x41}},
  };
  for (const EncodeCase& c : cases) EXPECT_EQ(Encode(c.text), c.bytes) << c.name;
}

// A high surrogate that is not followed by a low one costs only itself.
TEST(ZUTF8Test, LoneHighSurrogateDropsOnlyItself) {
  const EncodeCase cases[] = {
      {"letter after it", u"\xD800\x41", {0x41}},
      {"line feed after it", u"\xD800\n", {0x0A}},
      {"another high surrogate starts a pair", u"\xD800\xD83D\xDE00", {0xF0, 0x9F, 0x98, 0x80}},
      {"two-byte character after it", u"\xDBFF\u00E9", {0xC3, 0xA9}},
      {"low surrogate after a pair is lone", u"\xD83D\xDE00\xDE00", {0xF0, 0x9F, 0x98, 0x80}},
  };
  for (const EncodeCase& c : cases) EXPECT_EQ(Encode(c.text), c.bytes) << c.name;
}

TEST(ZUTF8Test, TerminatorCountsInTheSizeAndBufferIsOwnedAndExact) {
  ZBuffer a = ConvertToUTF8(ZString(u"A"), true);
  // A fatal check, because the lines below index both bytes.
  ASSERT_EQ(a.Size(), 2);
  EXPECT_EQ(a.Data()[0], 0x41);
  EXPECT_EQ(a.Data()[1], 0x00);
  EXPECT_FALSE(a.IsBorrowed());

  // With a terminator even an empty text fills one byte; without one the size is zero.
  EXPECT_EQ(Encode(ZString(), true), Bytes{0x00});
  EXPECT_EQ(ConvertToUTF8(ZString(), false).Size(), 0);
  // The block is shrunk to what was written, not left at 3 bytes a unit.
  EXPECT_EQ(ConvertToUTF8(ZString(u"abc"), false).Size(), 3);
}

TEST(ZUTF8Test, LiteralCharactersAreReadSignExtended) {
  EXPECT_EQ(Encode(ZString("abc")), (Bytes{0x61, 0x62, 0x63}));
  // The byte E9 of a literal reads as U+FFE9.
  EXPECT_EQ(Encode(ZString("\xE9")), (Bytes{0xEF, 0xBF, 0xA9}));
}

TEST(ZUTF8Test, EveryCharacterSurvivesTheRoundTrip) {
  std::u16string all;
  // Left out are values that cannot come back: zero ends the decoded text, surrogates are no
  // characters by themselves, and FEFF is dropped as a byte-order mark.
  for (uint32_t c = 1; c < 0x10000; ++c)
    if ((c < 0xD800 || c > 0xDFFF) && c != 0xFEFF) all.push_back(static_cast<char16_t>(c));
  // Supplementary values outside the single-byte range U+10FE01-U+10FEFF.
  for (uint32_t c = 0x10000; c <= 0x10FFFF; c += 0x3FF) {
    if (c >= 0x10FE01 && c <= 0x10FEFF) continue;
    // The high half needs 10000 subtracted before the shift; the low half can mask c directly, as
    // 10000 has no bits among the lowest ten. For 103FF this gives D800 DFFF.
    all.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    all.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
  }
  const ZBuffer bytes = ConvertToUTF8(ZString(std::u16string_view(all)), false);
  EXPECT_EQ(ConvertFromUTF8(bytes).ToU16(), all);
}

}  // namespace

}  // namespace utf8_test
