/*
 * Checks the conversions between ZString's UTF-16 units and UTF-8 bytes, and the stricter one for
 * system paths. Malformed input to the first two is replaced by U+FFFD rather than refused;
 * ToSystemPath can fail and reports it through its result and errno.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/ZString.h"
#include "system/ZPlatformText.h"

namespace platform_text_test {

namespace {

// Takes a view with its own length, so a text with a zero inside arrives whole.
ZString T(std::u16string_view units) { return ZString(units); }

TEST(ZPlatformTextTest, WellFormedTextsRoundTrip) {
  // The cases sit on the edges of the encoded lengths: U+07FF is the last two-byte character,
  // U+0800 the first of three bytes, and U+10FFFF the last code point.
  const struct {
    std::u16string_view units;
    std::string bytes;
  } cases[] = {
      {u"", ""},
      {u"plain /path", "plain /path"},
      {u"caf\u00e9", "caf\xC3\xA9"},
      {u"\u20ac\u0800\u07ff", "\xE2\x82\xAC\xE0\xA0\x80\xDF\xBF"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {u"\uFFFD\uFFFF", "\xEF\xBF\xBD\xEF\xBF\xBF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zplatform::ToUtf8(T(c.units)), c.bytes);
    EXPECT_EQ(zplatform::FromUtf8(c.bytes).ToU16(), c.units);
  }
}

TEST(ZPlatformTextTest, LoneSurrogatesBecomeTheReplacementCharacter) {
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::u16string units;
    std::string bytes;
  } cases[] = {
      {std::u16string(1, char16_t(0xD800)), r},
      {std::u16string(1, char16_t(0xDC00)), r},
      {std::u16string{u'a', char16_t(0xD83D)}, "a" + r},
      {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, r + r},  // the wrong order
      {std::u16string{char16_t(0xD83D), u'x', char16_t(0xDE00)}, r + "x" + r},
  };
  for (const auto& c : cases) EXPECT_EQ(zplatform::ToUtf8(T(c.units)), c.bytes);
}

// Bytes that validly begin a character but are cut short share one replacement; a byte that cannot
// continue starts afresh. After E0 an 80 is not allowed, so E0 80 80 gives three, while F0 9F 98
// gives one and the following C3 A9 is still read.
TEST(ZPlatformTextTest, IllFormedBytesBecomeOneReplacementEach) {
  const char16_t r = 0xFFFD;
  const struct {
    std::string bytes;
    std::u16string units;
  } cases[] = {
      {"\x80", {r}},
      {"\xFF", {r}},
      {"a\xF5z", {u'a', r, u'z'}},
      {"\xC0\xAF", {r, r}},              // overlong: no valid lead
      {"\xE0\x80\x80", {r, r, r}},       // overlong three-byte form
      {"\xED\xA0\x80", {r, r, r}},       // an encoded surrogate
      {"\xF4\x90\x80\x80", {r, r, r, r}},  // above U+10FFFF
      {"\xE2\x82", {r}},                 // cut short: one replacement for the beginning
      {"\xE2\x82" "A", {r, u'A'}},
      {"\xF0\x9F\x98", {r}},
      {"\xF0\x9F\x98\xC3\xA9", {r, u'\u00e9'}},
  };
  for (const auto& c : cases) EXPECT_EQ(zplatform::FromUtf8(c.bytes).ToU16(), c.units);
}

TEST(ZPlatformTextTest, LiteralBytesAreWidenedFirst) {
  // A byte of 0x80 or more in a literal widens to U+FF80..U+FFFF.
  EXPECT_EQ(zplatform::ToUtf8(ZString("a\xE9")), "a\xEF\xBF\xA9");
}

TEST(ZPlatformTextTest, SystemPathRefusesAnEmbeddedNul) {
  std::string out = "untouched";
  const std::u16string units{u'a', u'\0', u'b'};
  // Cleared first, so that EINVAL can only come from the call below.
  errno = 0;
  EXPECT_FALSE(zplatform::ToSystemPath(T(units), out));
  EXPECT_EQ(errno, EINVAL);
  // A refused path leaves the output as it was. The system's calls would end the path at the zero
  // and open "a" instead.
  EXPECT_EQ(out, "untouched");
  EXPECT_TRUE(zplatform::ToSystemPath(ZString("/a/b"), out));
  EXPECT_EQ(out, "/a/b");
}

}  // namespace

}  // namespace platform_text_test
