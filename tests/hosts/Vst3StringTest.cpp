// The fixed-size text fields: copies cut to the room with a terminator,
// never in the middle of a character, and never read past an
// unterminated buffer.
#include <gtest/gtest.h>

#include <string>

#include "hosts/vst3/Vst3String.h"

namespace vst3_string_test {

using namespace vst3;

namespace {

std::u16string Units(const char16* text) { return std::u16string(text); }

}  // namespace

TEST(Vst3String, RoundTripThroughAString128) {
  const ZString cases[] = {ZString(), ZString("Midi In"), ZString(u"Gr\u00fc\u00dfe \u266b"),
                           ZString(std::u16string(59, u'a')), ZString(std::u16string(127, u'b'))};
  for (const ZString& text : cases) {
    String128 buffer;
    EXPECT_EQ(ToString128(text, buffer), text.Length());
    EXPECT_TRUE(FromString16(buffer) == text) << text.Length();
  }
}

TEST(Vst3String, LongTextsKeep127UnitsAndTheTerminator) {
  String128 buffer;
  buffer[127] = u'#';
  const ZString text(std::u16string(200, u'x'));
  EXPECT_EQ(ToString128(text, buffer), 127);
  EXPECT_EQ(buffer[127], 0);
  EXPECT_EQ(Units(buffer), std::u16string(127, u'x'));

  // The same from a borrowed 8-bit literal and from UTF-16.
  const std::string wide8(150, 'y');
  ZString literal;
  literal.SetLiteral(wide8.c_str());
  EXPECT_EQ(ToString128(literal, buffer), 127);
  EXPECT_EQ(Units(buffer), std::u16string(127, u'y'));

  const std::u16string source(128, u'z');
  EXPECT_EQ(CopyString16(buffer, 128, source.c_str()), 127);
  EXPECT_EQ(Units(buffer), std::u16string(127, u'z'));
}

TEST(Vst3String, CutsDoNotSplitACharacter) {
  // 126 units, then a surrogate pair that would straddle the cut.
  std::u16string text(126, u'a');
  text += u"\U0001F3B5";
  String128 buffer;
  EXPECT_EQ(CopyString16(buffer, 128, text.c_str()), 126);
  EXPECT_EQ(Units(buffer), std::u16string(126, u'a'));
  // With one more unit of room the pair fits whole.
  char16 room[129];
  EXPECT_EQ(CopyString16(room, 129, text.c_str()), 128);

  // UTF-8: "aé" into three bytes keeps only "a".
  char small[3];
  EXPECT_EQ(String16ToUtf8(u"a\u00e9", small, 3), 1);
  EXPECT_STREQ(small, "a");
  char enough[4];
  EXPECT_EQ(String16ToUtf8(u"a\u00e9", enough, 4), 3);
  EXPECT_STREQ(enough, "a\xC3\xA9");
  EXPECT_EQ(CopyString8(small, 3, "a\xC3\xA9"), 1);
}

TEST(Vst3String, EightBitTextsAreUtf8) {
  char16 buffer[64];
  EXPECT_EQ(Utf8ToString16("Solmerion", buffer, 64), 9);
  EXPECT_EQ(Units(buffer), u"Solmerion");
  EXPECT_EQ(Utf8ToString16("\xE2\x99\xAB ok", buffer, 64), 4);
  EXPECT_EQ(Units(buffer), u"\u266b ok");
  char back[64];
  EXPECT_EQ(String16ToUtf8(buffer, back, 64), 6);
  EXPECT_STREQ(back, "\xE2\x99\xAB ok");
}

TEST(Vst3String, NullAndEmptyRooms) {
  char16 buffer[4] = {u'q', u'q', u'q', u'q'};
  EXPECT_EQ(CopyString16(buffer, 4, nullptr), 0);
  EXPECT_EQ(buffer[0], 0);
  buffer[0] = u'q';
  EXPECT_EQ(CopyString16(buffer, 0, u"abc"), 0);
  EXPECT_EQ(buffer[0], u'q');  // no room: nothing written, not even the terminator
  EXPECT_EQ(CopyString16(buffer, 1, u"abc"), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(CopyString16(nullptr, 4, u"abc"), 0);
  char bytes[2] = {'q', 'q'};
  EXPECT_EQ(CopyString8(bytes, 2, nullptr), 0);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(Utf8ToString16(nullptr, buffer, 4), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_TRUE(FromString16(nullptr).IsEmpty());
}

TEST(Vst3String, UnterminatedBuffersAreReadNoFurther) {
  char16 host[130];
  for (char16& c : host) c = u'h';
  host[129] = 0;
  EXPECT_EQ(FromString16(host).Length(), 128);
  EXPECT_EQ(FromString16(host, 5).ToU16(), u"hhhhh");
  EXPECT_TRUE(FromString16(host, 0).IsEmpty());
}

}  // namespace vst3_string_test
