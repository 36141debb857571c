/*
 * Exercises the editing, splitting, trimming, number reading and byte export of ZString. A text
 * appears here in three kinds of storage: a pointer to 8-bit literal characters, UTF-16 characters
 * inline in the object, or a reference-counted block that several texts may share. An edit has to
 * give the same characters for each kind, so many cases run through BothKinds, while Repeat makes
 * texts long enough for a shared block. Kind, ShareCount and the data pointers show whether
 * storage was kept, shared or replaced, and At(Length()) checks that the terminating zero follows
 * the new end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/ZArray.h"
#include "core/ZBuffer.h"
#include "core/ZCharFilter.h"
#include "core/ZException.h"
#include "core/ZString.h"
#include "core/ZStringArray.h"
#include "core/ZStringConvert.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ZMissingPackage.h"

namespace string_edit_test {

namespace {

// Tests that need a shared block ask for 60 characters or more. Shorter results may be stored
// inline.
ZString Repeat(char16_t c, int n) { return ZString(std::u16string(static_cast<size_t>(n), c)); }

// The same characters as an 8-bit literal and as UTF-16 text: every edit
// must read both kinds alike.
std::vector<ZString> BothKinds(const char* ascii) {
  std::u16string wide;
  for (const char* p = ascii; *p; ++p) wide += static_cast<char16_t>(*p);
  // The literal kind points at the caller's characters and doesn't copy them, so ascii has to
  // outlive the returned texts.
  return {ZString(ascii), ZString(wide)};
}

std::vector<std::u16string> Fields(const ZStringArray& a) {
  std::vector<std::u16string> out;
  for (const ZString& s : a) out.push_back(s.ToU16());
  return out;
}

// --- Delete and Mid

TEST(ZStringEdit, DeleteClipsItsRange) {
  struct Case {
    int32_t index, count;
    const char* expected;
  };
  // A count that runs past the end is cut: from index 2 only four characters remain, which leaves
  // "ab". An index of -1 or one at or past the end deletes nothing, and so does a count of zero or
  // less.
  for (Case c : {Case{2, 100, "ab"}, {6, 1, "abcdef"}, {-1, 1, "abcdef"}, {1, 2, "adef"}, {0, 6, ""}, {3, 0, "abcdef"},
                 {3, -2, "abcdef"}, {9, 1, "abcdef"}}) {
    // Each text is taken by value because Delete changes it in place.
    for (ZString s : BothKinds("abcdef")) {
      s.Delete(c.index, c.count);
      EXPECT_EQ(s.ToU16(), ZString(c.expected).ToU16()) << c.index << "," << c.count << " kind " << s.Kind();
      EXPECT_EQ(s.At(s.Length()), 0);
    }
  }
}

TEST(ZStringEdit, DeletingNothingLeavesTheStorageAlone) {
  static const char kText[] = "abcdef";
  ZString literal(kText);
  literal.Delete(6, 1);
  literal.Delete(-1, 1);
  EXPECT_EQ(literal.Kind(), ztext::kLiteral);
  // The pointer is still the caller's array, so a deletion that removes nothing made no writable
  // copy.
  EXPECT_EQ(literal.Data8(), kText);

  ZString a = Repeat(u'z', 80);
  ZString b(a);
  // Index 80 is the end of the text, so nothing goes and both holders keep the one block.
  b.Delete(80, 5);
  EXPECT_EQ(a.ShareCount(), 2);
  EXPECT_EQ(b.Data16(), a.Data16());
}

TEST(ZStringEdit, MidTakesAClippedPart) {
  struct Case {
    int32_t start, count;
    const char* expected;
  };
  // A negative start is treated differently from Delete: it moves to 0 and the count stays whole,
  // so start -3 with count 2 gives "ab".
  for (Case c : {Case{-3, 2, "ab"}, {4, 100, "ef"}, {7, 1, ""}, {6, 1, ""}, {2, 2, "cd"}, {0, 100, "abcdef"},
                 {1, 0, ""}, {1, -1, ""}}) {
    for (const ZString& s : BothKinds("abcdef")) {
      const ZString part = s.Mid(c.start, c.count);
      EXPECT_EQ(part.ToU16(), ZString(c.expected).ToU16()) << c.start << "," << c.count;
      EXPECT_EQ(part.At(part.Length()), 0);
      if (part.IsEmpty()) {
        // An empty part comes back as a literal whatever kind the source was, so it holds no
        // block.
        EXPECT_EQ(part.Kind(), ztext::kLiteral);
      }
    }
  }
}

TEST(ZStringEdit, MidOfTheWholeTextFollowsTheCopyRule) {
  ZString long100 = Repeat(u'q', 100);
  const ZString whole = long100.Mid(0, 100);
  // Taking the whole text acts like a copy: the result joins the existing block and raises its
  // share count to two.
  EXPECT_EQ(whole.Data16(), long100.Data16());
  EXPECT_EQ(long100.ShareCount(), 2);

  // A long part gets a new block of its own size.
  const ZString part = long100.Mid(10, 70);
  EXPECT_EQ(part.Kind(), ztext::kShared);
  EXPECT_EQ(part.BlockCapacity(), ztext::BlockSize(70));
  EXPECT_EQ(part.ShareCount(), 1);
  EXPECT_EQ(part.Length(), 70);

  // A part of a literal is widened into an inline text.
  static const char kText[] = "literal";
  const ZString lit(kText);
  const ZString piece = lit.Mid(3, 3);
  EXPECT_EQ(piece.Kind(), ztext::kInline);
  EXPECT_EQ(piece, "era");
  // The whole of a literal keeps pointing at the original bytes, unlike the part above.
  EXPECT_EQ(lit.Mid(0, 7).Data8(), kText);
}

// --- Append

TEST(ZStringEdit, AppendWidensLiteralsOnEitherSide) {
  ZString s("abc");
  s.Append(ZString("def"));
  EXPECT_EQ(s, "abcdef");
  // The joined characters exist nowhere as one literal, so the text must have moved to writable
  // storage.
  EXPECT_NE(s.Kind(), ztext::kLiteral);
  s.Append(ZString(u"ghi"));
  EXPECT_EQ(s, "abcdefghi");
}

TEST(ZStringEdit, AppendingEmptyLeavesTheStorageAlone) {
  static const char kText[] = "abc";
  ZString literal(kText);
  literal.Append(ZString());
  EXPECT_EQ(literal.Data8(), kText);

  ZString a = Repeat(u'r', 90);
  ZString b(a);
  b.Append(ZString(""));
  EXPECT_EQ(a.ShareCount(), 2);
}

TEST(ZStringEdit, AppendingATextToItselfDoublesIt) {
  std::vector<ZString> texts = BothKinds("abc");
  texts.push_back(Repeat(u'w', 40));   // crosses the inline room when doubled
  texts.push_back(Repeat(u'v', 100));  // heap block, grows in place
  for (ZString& s : texts) {
    const std::u16string before = s.ToU16();
    // Source and destination are one object here. If the storage is replaced while growing, the
    // characters still to be copied must not be lost with it.
    s.Append(s);
    EXPECT_EQ(s.ToU16(), before + before);
    EXPECT_EQ(s.At(s.Length()), 0);
  }
  // A shared block: the other holder keeps the single copy.
  ZString a = Repeat(u'm', 70);
  ZString b(a);
  b.Append(b);
  // b has to leave the shared block before it grows, so a keeps its 70 characters and becomes the
  // only holder.
  EXPECT_EQ(b.Length(), 140);
  EXPECT_EQ(a.Length(), 70);
  EXPECT_EQ(a.ShareCount(), 1);
}

TEST(ZStringEdit, AppendingGrowsAHeapTextInPowerOfTwoSteps) {
  ZString s = Repeat(u'x', 60);
  ASSERT_EQ(s.Kind(), ztext::kShared);
  const ZString piece(u"abc");
  int32_t steps = 0;
  int32_t lastCapacity = s.BlockCapacity();
  for (int i = 0; i < 400; ++i) {
    s.Append(piece);
    const int32_t capacity = s.BlockCapacity();
    // Exactly the block size for the length: the block never grows early
    // and is never left too small.
    EXPECT_EQ(capacity, ztext::BlockSize(s.Length())) << s.Length();
    // A power of two shares no bit with the number below it: 512 & 511 is 0.
    EXPECT_EQ(capacity & (capacity - 1), 0);
    if (capacity != lastCapacity) {
      // Three more characters never skip a size, so each change of capacity is exactly one
      // doubling.
      EXPECT_EQ(capacity, 2 * lastCapacity);
      ++steps;
    }
    lastCapacity = capacity;
  }
  // 400 appends of three characters add 1200 to the first 60.
  EXPECT_EQ(s.Length(), 60 + 1200);
  EXPECT_EQ(steps, 4);  // 256 -> 512 -> 1024 -> 2048 -> 4096
  // The appended part starts at index 60, so 60, 61 and 62 read a, b, c and the pattern repeats,
  // also across each move to a larger block.
  for (int32_t i = 60; i < s.Length(); ++i) ASSERT_EQ(s.At(i), u"abc"[(i - 60) % 3]) << i;
}

// --- Replacing characters

TEST(ZStringEdit, ReplaceCharCountsAndReplacesEveryUnit) {
  for (ZString s : BothKinds("banana")) {
    EXPECT_EQ(s.ReplaceChar(u'a', u'o'), 3);
    EXPECT_EQ(s, "bonono");
  }
  ZString s(u"Aa");
  EXPECT_EQ(s.ReplaceChar(u'a', u'b'), 1);  // case counts
  EXPECT_EQ(s, "Ab");

  // The arguments may refer into the text itself.
  ZString self(u"xyx");
  // Writing y to position 0 also changes the character the first argument refers to. If the search
  // read it again afterwards, it would look for y and leave the last x in place.
  EXPECT_EQ(self.ReplaceChar(self.MutableData()[0], self.MutableData()[1]), 2);
  EXPECT_EQ(self, "yyy");
}

TEST(ZStringEdit, ReplaceCharOnEmptyTextDoesNotMakeItWritable) {
  ZString empty;
  EXPECT_EQ(empty.ReplaceChar(u'a', u'b'), 0);
  // With nothing to replace, the text stays a literal and gets no writable storage.
  EXPECT_EQ(empty.Kind(), ztext::kLiteral);
}

TEST(ZStringEdit, ReplaceCharWithTextIgnoresAsciiCase) {
  struct Case {
    const char* text;
    char16_t c;
    const char* replacement;
    const char* expected;
    int32_t count;
  };
  // Unlike ReplaceChar, this search folds ASCII case, so b finds the B of "Banana". The
  // replacement goes in exactly as written.
  for (Case c : {Case{"Banana", u'a', "xy", "Bxynxynxy", 3},
                 {"Banana", u'A', "xy", "Bxynxynxy", 3},
                 {"Banana", u'b', "", "anana", 1},
                 {"Banana", u'n', "", "Baaa", 2},
                 {"aba", u'a', "aa", "aabaa", 2},  // the replacement is never searched again
                 {"Banana", u'q', "zz", "Banana", 0},
                 {"", u'a', "b", "", 0}}) {
    for (ZString s : BothKinds(c.text)) {
      // The result counts the characters replaced, not the characters inserted: three for "Banana"
      // with "xy", although six go in.
      EXPECT_EQ(s.ReplaceCharWithText(c.c, ZString(c.replacement)), c.count) << c.text;
      EXPECT_EQ(s.ToU16(), ZString(c.expected).ToU16()) << c.text;
      EXPECT_EQ(s.At(s.Length()), 0);
    }
  }
}

TEST(ZStringEdit, ReplaceCharWithTextGrowsIntoTheHeapAndAcceptsItself) {
  ZString s = Repeat(u'a', 50);
  EXPECT_EQ(s.ReplaceCharWithText(u'A', ZString(u"xyz")), 50);
  EXPECT_EQ(s.Length(), 150);
  EXPECT_EQ(s.Kind(), ztext::kShared);
  for (int32_t i = 0; i < 150; ++i) ASSERT_EQ(s.At(i), u"xyz"[i % 3]) << i;

  ZString t(u"ab");
  // The text is its own replacement, so it must be read as it was before the edit: the a becomes
  // "ab" and the old b follows, giving "abb".
  EXPECT_EQ(t.ReplaceCharWithText(u'a', t), 1);
  EXPECT_EQ(t, "abb");
}

// --- Splitting and joining

struct SplitCase {
  const char* text;
  std::vector<std::u16string> fields;
};

TEST(ZStringEdit, SplitCutsAtEverySeparatorAndDropsAnEmptyLastField) {
  // The fill takes the place of an empty field, which makes an empty field visible and tells it
  // apart from a dropped one.
  const ZString fill("F");
  for (const SplitCase& c : std::vector<SplitCase>{{"a,b", {u"a", u"b"}},
                                                   {"a,,b", {u"a", u"F", u"b"}},
                                                   {",a", {u"F", u"a"}},
                                                   {"a,", {u"a"}},
                                                   {"a,,", {u"a", u"F"}},
                                                   {",", {u"F"}},
                                                   {"", {}},
                                                   {"abc", {u"abc"}}}) {
    for (const ZString& s : BothKinds(c.text)) {
      ZStringArray out;
      s.Split(u',', out, fill);
      EXPECT_EQ(Fields(out), c.fields) << c.text << " kind " << s.Kind();
    }
  }
  for (const ZString& s : BothKinds("/usr//lib/")) {
    ZStringArray out;
    s.Split(u'/', out, fill);
    // The empty field before the first slash and the one between the double slashes are filled.
    // Nothing follows the last slash, so no field is added for it.
    EXPECT_EQ(Fields(out), (std::vector<std::u16string>{u"F", u"usr", u"F", u"lib"}));
  }
}

TEST(ZStringEdit, SplitAppendsBehindWhatTheArrayHolds) {
  ZStringArray out;
  out.Add(ZString("first"));
  ZString("x|y").Split(u'|', out, ZString());
  EXPECT_EQ(Fields(out), (std::vector<std::u16string>{u"first", u"x", u"y"}));
  // Separators compare as code units, without case folding.
  ZStringArray cased;
  ZString("aXbxc").Split(u'x', cased, ZString());
  // Only the lower-case x cuts, so "aXb" stays in one piece.
  EXPECT_EQ(Fields(cased), (std::vector<std::u16string>{u"aXb", u"c"}));
}

TEST(ZStringEdit, SplitIntoTheArrayThatHoldsTheTextAndTheFill) {
  // Adding fields moves the array's storage; the text and the fill being
  // elements of that array must not matter.
  ZStringArray a;
  a.Add(ZString(u"p,,q,,r,,s,,t"));
  a.Add(ZString(u"-"));
  a[0].Split(u',', a, a[1]);
  EXPECT_EQ(Fields(a), (std::vector<std::u16string>{u"p,,q,,r,,s,,t", u"-", u"p", u"-", u"q", u"-", u"r", u"-", u"s",
                                                    u"-", u"t"}));
}

TEST(ZStringEdit, SplitToIntegersReadsOneNumberAField) {
  struct Case {
    const char* text;
    std::vector<int32_t> values;
  };
  for (const Case& c : std::vector<Case>{{"1,,-3,", {1, 0, -3}},
                                         {",5", {-7, 5}},
                                         {" 2", {0}},
                                         {"12ab,-", {12, 0}},
                                         {"", {}},
                                         // Beyond int32 the number saturates.
                                         {"99999999999,-99999999999", {2147483647, -2147483647 - 1}},
                                         {"2147483647,-2147483648", {2147483647, -2147483647 - 1}}}) {
    for (const ZString& s : BothKinds(c.text)) {
      ZIntegerList out;
      // The 42 is there first to show that the numbers are appended. That is why the count and the
      // indices below are shifted by one.
      out.Add(42);
      // Texts that start with a separator use -7 as the default, so a filled field can't be
      // mistaken for one that was read as 0.
      s.SplitToIntegers(u',', out, c.text[0] == ',' ? -7 : 0);
      ASSERT_EQ(out.Count(), static_cast<int32_t>(c.values.size()) + 1) << c.text;
      EXPECT_EQ(out[0], 42);
      for (int32_t i = 0; i < out.Count() - 1; ++i) EXPECT_EQ(out[i + 1], c.values[static_cast<size_t>(i)]) << c.text;
    }
  }
}

TEST(ZStringEdit, SplitWordsTreatsEveryBlankAsASeparator) {
  const ZString fill("F");
  // Runs of blanks aren't merged: the two spaces in "a  b" enclose an empty field, which gets the
  // fill. Control characters such as 0x01 and 0x1F separate words just as a space does.
  for (const SplitCase& c : std::vector<SplitCase>{{"a  b", {u"a", u"F", u"b"}},
                                                   {"a\tb\nc", {u"a", u"b", u"c"}},
                                                   {" a", {u"F", u"a"}},
                                                   {"a ", {u"a"}},
                                                   {"  ", {u"F", u"F"}},
                                                   {"\x01x\x1fy", {u"F", u"x", u"y"}}}) {
    for (const ZString& s : BothKinds(c.text)) {
      ZStringArray out;
      s.SplitWords(out, fill);
      EXPECT_EQ(Fields(out), c.fields) << c.text;
    }
  }
}

TEST(ZStringEdit, SplitFieldOfTheWholeTextSharesItsBlock) {
  const ZString text = Repeat(u'k', 100);
  ZStringArray out;
  text.Split(u',', out, ZString());
  // Without a comma in the text there is one field, equal to the whole, and it shares the block
  // where a copy of 100 characters would otherwise be needed.
  ASSERT_EQ(out.Count(), 1);
  EXPECT_EQ(out[0].Data16(), text.Data16());
  EXPECT_EQ(text.ShareCount(), 2);
}

TEST(ZStringEdit, ConcatenateJoinsWithNothingBetween) {
  ZStringArray empty;
  // An array with no elements gives an empty literal, so no storage is taken for the result.
  EXPECT_EQ(empty.Concatenate().Kind(), ztext::kLiteral);
  EXPECT_TRUE(empty.Concatenate().IsEmpty());

  ZStringArray a;
  a.Add(ZString(u"ab"));
  a.Add(ZString("cd"));
  a.Add(ZString());
  a.Add(Repeat(u'e', 300));  // longer than any single gathering step
  const ZString joined = a.Concatenate();
  EXPECT_EQ(joined.ToU16(), u"abcd" + std::u16string(300, u'e'));
  EXPECT_EQ(joined.At(joined.Length()), 0);

  ZStringArray blanks;
  blanks.Add(ZString());
  blanks.Add(ZString(u""));
  EXPECT_TRUE(blanks.Concatenate().IsEmpty());
}

// --- Trimming, filtering, lowering

TEST(ZStringEdit, TrimRemovesLeadingAndTrailingBlanks) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
  };
  for (Case c : {Case{"  ab ", "ab ", "  ab"}, {"ab", "ab", "ab"}, {"   ", "", ""}, {"", "", ""},
                 {"\t\x01x y\r\n", "x y\r\n", "\t\x01x y"}}) {
    for (const ZString& s : BothKinds(c.text)) {
      // Each trim gets its own copy, so the result of one can't hide a mistake in the other.
      ZString left(s), right(s);
      left.TrimLeft();
      right.TrimRight();
      EXPECT_EQ(left.ToU16(), ZString(c.left).ToU16()) << c.text;
      EXPECT_EQ(right.ToU16(), ZString(c.right).ToU16()) << c.text;
      EXPECT_EQ(left.At(left.Length()), 0);
      EXPECT_EQ(right.At(right.Length()), 0);
    }
  }
  // Blanks are compared unsigned: U+FFxx (a widened high byte) is no blank.
  ZString high(u"\xff20 ");
  // Read as a signed 16-bit number, 0xFF20 would be -224, which is below the space, and it would
  // be trimmed away. Both characters must stay, as the only blank is at the end.
  high.TrimLeft();
  EXPECT_EQ(high.Length(), 2);
}

TEST(ZStringEdit, TrimRightOfBlanksGivesEmptyHeapText) {
  ZString blanks = Repeat(u' ', 100);
  blanks.TrimRight();
  EXPECT_TRUE(blanks.IsEmpty());
  // The text is now empty, so index 0 is where the terminating zero has to be.
  EXPECT_EQ(blanks.At(0), 0);
}

// Accepts the ASCII digits and counts how often it is asked. The count is never reset, so a test
// that checks it needs a fresh filter.
class DigitFilter final : public ZCharFilter {
 public:
  bool Accept(const char16_t& c) const override {
    ++calls;
    return c >= u'0' && c <= u'9';
  }
  // Mutable because Accept is const and still has to count.
  mutable int calls = 0;
};

TEST(ZStringEdit, RemovingAndKeepingCharacters) {
  struct Case {
    std::u16string text;
    std::function<void(ZString&)> edit;
    std::u16string expected;
  };
  // Each rule works on ASCII alone. Whitespace ends at the space, so 0x7F and the no-break space
  // stay. é is dropped as not alphanumeric, and Ä isn't lowered. The @ and [ are the neighbours of
  // A and Z and catch a range that is one too wide.
  const std::vector<Case> cases = {
      {u" a b\tc\n", [](ZString& s) { s.RemoveWhitespace(); }, u"abc"},
      {u"\x01\x7f\xa0", [](ZString& s) { s.RemoveWhitespace(); }, u"\x7f\xa0"},
      {u"a-B_9\u00e9Z0", [](ZString& s) { s.KeepAlphanumeric(); }, u"aB9Z0"},
      {u"\u00c4BC-xyZ@[", [](ZString& s) { s.MakeLower(); }, u"\u00c4bc-xyz@["},
  };
  for (const Case& c : cases) {
    ZString s(c.text);
    c.edit(s);
    EXPECT_EQ(s.ToU16(), c.expected);
    EXPECT_EQ(s.At(s.Length()), 0);
  }
  // Literal sources are read the same way.
  ZString lit("a1 b2");
  lit.RemoveWhitespace();
  EXPECT_EQ(lit, "a1b2");
}

TEST(ZStringEdit, FilterAsksOncePerCharacter) {
  DigitFilter digits;
  ZString s("a1b22c3");
  s.Filter(digits);
  EXPECT_EQ(s, "1223");
  // The text has seven characters. A filter that made one pass to measure and another to copy
  // would ask fourteen times.
  EXPECT_EQ(digits.calls, 7);
}

// --- Copy-on-write

TEST(ZStringEdit, EditingATextThatSharesItsBlockLeavesTheOtherHolderAlone) {
  // The Filter entry below captures this object by reference, so it has to live as long as the
  // table of edits.
  DigitFilter digits;
  const std::vector<std::pair<const char*, std::function<void(ZString&)>>> edits = {
      {"Delete", [](ZString& s) { s.Delete(0, 3); }},
      {"Append", [](ZString& s) { s.Append(ZString("tail")); }},
      {"ReplaceChar", [](ZString& s) { s.ReplaceChar(u'a', u'#'); }},
      {"ReplaceCharWithText", [](ZString& s) { s.ReplaceCharWithText(u'a', ZString("<>")); }},
      {"TrimLeft", [](ZString& s) { s.TrimLeft(); }},
      {"TrimRight", [](ZString& s) { s.TrimRight(); }},
      {"RemoveWhitespace", [](ZString& s) { s.RemoveWhitespace(); }},
      {"MakeLower", [](ZString& s) { s.MakeLower(); }},
      {"Filter", [&digits](ZString& s) { s.Filter(digits); }},
      {"KeepAlphanumeric", [](ZString& s) { s.KeepAlphanumeric(); }},
  };
  // The text has something for each edit to change: blanks at both ends, capitals, the letter a,
  // and characters that are no digits. Its 83 characters also put it in a shared block.
  const std::u16string original = u"  Aa Bb 12 " + std::u16string(70, u'a') + u"  ";
  for (const auto& [name, edit] : edits) {
    const ZString a(original);
    ASSERT_EQ(a.Kind(), ztext::kShared);
    ZString b(a);
    ASSERT_EQ(a.ShareCount(), 2);
    edit(b);
    EXPECT_EQ(a.ToU16(), original) << name;
    // The edited text has left the block, so the original is its only holder again.
    EXPECT_EQ(a.ShareCount(), 1) << name;
    // An edit that did nothing would pass the checks on the original's characters, so the edited
    // text must differ as well.
    EXPECT_NE(b.ToU16(), original) << name;
  }
}

// --- Numbers

TEST(ZStringEdit, ToDoubleReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double expected;
  };
  const std::string longDigits = "1" + std::string(200, '0');  // beyond any small copy buffer
  const std::string longBlanks = std::string(300, ' ') + "2.5";
  // A comma counts as a decimal point, but only once: "1,234,5" stops at the second and gives
  // 1.234. An exponent without digits is ignored, so "1e+" is 1. Too large a number becomes
  // infinity with its sign and too small a one 0. Hexadecimal isn't read: "0x10" ends after its
  // first 0.
  for (Case c : {Case{"12.5e2", 1250.0}, {"abc", 0.0}, {"1,5", 1.5}, {"1,234,5", 1.234}, {"  -3.25xyz", -3.25},
                 {"+.5", 0.5}, {"1e", 1.0}, {"1e+", 1.0}, {"2E-3", 0.002}, {"--5", 0.0}, {"+-5", 0.0}, {"", 0.0},
                 {"\t\n7", 7.0}, {"5.", 5.0}, {".", 0.0}, {"0.1", 0.1}, {"3.14159265358979323846", 3.14159265358979323846},
                 {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL}, {"1e-400", 0.0}, {"4.9e-324", 4.9e-324},
                 {"0x10", 0.0}, {"12 34", 12.0}, {longDigits.c_str(), 1e200}, {longBlanks.c_str(), 2.5}}) {
    for (const ZString& s : BothKinds(c.text)) EXPECT_EQ(s.ToDouble(), c.expected) << c.text << " kind " << s.Kind();
  }
  // -0.0 and 0.0 compare equal, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(ZString("-0").ToDouble()));
  EXPECT_EQ(ZString(u"\u0663").ToDouble(), 0.0);  // only ASCII digits count
  EXPECT_EQ(ZString(u"\u00a07").ToDouble(), 0.0);  // no-break space is not skipped
}

TEST(ZStringEdit, ToDoubleDoesNotDependOnTheProcessLocale) {
  testsupport::ScopedLocale locale;
  if (!locale.SetDecimalComma()) SOLMERION_SKIP_WITHOUT_PACKAGE("locales", testsupport::kNoDecimalCommaLocale);
  // Under a decimal-comma locale the C library's strtod would stop at the point and read 2. Both
  // spellings must give 2.75 whatever the locale.
  EXPECT_EQ(ZString("2.75").ToDouble(), 2.75);
  EXPECT_EQ(ZString("2,75").ToDouble(), 2.75);
}

TEST(ZStringEdit, HexDigitValueReadsTheSixteenDigits) {
  const std::u16string digits = u"0123456789ABCDEFabcdef";
  // The values run in step with the digits above. The last six repeat 10 to 15 for the lower-case
  // letters.
  const uint8_t values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
  for (size_t i = 0; i < digits.size(); ++i) EXPECT_EQ(HexDigitValue(digits[i]), values[i]) << i;
}

TEST(ZStringEdit, HexDigitValueRaisesOnAnyOtherCharacter) {
  // These include the characters just outside the valid ranges: / and : around the digits, @ and G
  // around A to F, ` and g around a to f. The last two are digits elsewhere in Unicode and must be
  // refused too.
  for (char16_t c : {u'g', u'G', u'/', u':', u'@', u'`', u' ', u'\0', u'\uff10', u'\u0660'}) {
    try {
      (void)HexDigitValue(c);
      // Reached only if the call returns, so a missing exception fails the test.
      ADD_FAILURE() << "no exception for " << static_cast<int>(c);
    } catch (const ZException& e) {
      EXPECT_EQ(e.Message(), "Invalid character to be converted to a number.");
      EXPECT_EQ(e.Code(), 0);
    }
  }
}

// --- Byte buffers

TEST(ZStringEdit, ToAnsiBufferFoldsAccentsAndKeepsTheLowByte) {
  const ZString text(u"\u00c4rger");
  const ZBuffer terminated = text.ToAnsiBuffer(true);
  ASSERT_EQ(terminated.Size(), 6);
  // The folded bytes exist nowhere in the text, so the buffer has to own them.
  EXPECT_FALSE(terminated.IsBorrowed());
  EXPECT_EQ(std::memcmp(terminated.Data(), "Arger", 6), 0);  // with the NUL

  const ZBuffer plain = ZString(u"\u00e9\u0141\u4e2d").ToAnsiBuffer(false);
  ASSERT_EQ(plain.Size(), 3);
  EXPECT_EQ(plain.Data()[0], 'e');
  EXPECT_EQ(plain.Data()[1], 0x41);  // no base letter in the table: low byte
  // U+4E2D has no base letter either and keeps its low byte, 0x2D.
  EXPECT_EQ(plain.Data()[2], 0x2d);
}

TEST(ZStringEdit, ToAnsiBufferOfALiteralBorrowsItsBytes) {
  static const char kText[] = "plain";
  const ZString text(kText);
  const ZBuffer with = text.ToAnsiBuffer(true);
  EXPECT_TRUE(with.IsBorrowed());
  EXPECT_EQ(with.Data(), reinterpret_cast<const uint8_t*>(kText));
  // Five characters and the literal's own terminating zero, which is borrowed along with them.
  EXPECT_EQ(with.Size(), 6);
  const ZBuffer without = text.ToAnsiBuffer(false);
  EXPECT_EQ(without.Size(), 5);
  // Leaving out the terminator only shortens the size; the bytes are still the caller's.
  EXPECT_EQ(without.Data(), reinterpret_cast<const uint8_t*>(kText));
}

TEST(ZStringEdit, ToUTF16BufferBorrowsTheTextsOwnCharacters) {
  const ZString inlineText(u"abc");
  const ZBuffer b = inlineText.ToUTF16Buffer(false);
  EXPECT_TRUE(b.IsBorrowed());
  // Sizes count bytes, so three UTF-16 characters make 6.
  EXPECT_EQ(b.Size(), 6);
  EXPECT_EQ(b.Data(), reinterpret_cast<const uint8_t*>(inlineText.Data16()));
  // The characters of an inline text lie inside the text object itself.
  const auto* object = reinterpret_cast<const uint8_t*>(&inlineText);
  // Because the bytes lie in the object, the buffer is valid only while that text exists and isn't
  // changed.
  EXPECT_GE(b.Data(), object);
  EXPECT_LE(b.Data() + b.Size(), object + sizeof(ZString));

  const ZString heap = Repeat(u'h', 100);
  const ZBuffer t = heap.ToUTF16Buffer(true);
  EXPECT_TRUE(t.IsBorrowed());
  // 100 characters and the terminator at two bytes each.
  EXPECT_EQ(t.Size(), 202);
  EXPECT_EQ(t.Data(), reinterpret_cast<const uint8_t*>(heap.Data16()));
  EXPECT_EQ(t.Data()[200], 0);
  EXPECT_EQ(t.Data()[201], 0);
}

TEST(ZStringEdit, ToUTF16BufferOfALiteralOwnsWidenedCharacters) {
  const ZString text("ab");
  const ZBuffer b = text.ToUTF16Buffer(true);
  // A literal holds 8-bit characters, so there is no UTF-16 text to borrow and the widened copy
  // belongs to the buffer.
  EXPECT_FALSE(b.IsBorrowed());
  ASSERT_EQ(b.Size(), 6);
  char16_t units[3];
  // The buffer hands out bytes, and copying them into char16_t units avoids reading through a
  // pointer of another type.
  std::memcpy(units, b.Data(), 6);
  EXPECT_EQ(units[0], u'a');
  EXPECT_EQ(units[1], u'b');
  EXPECT_EQ(units[2], 0);
  EXPECT_EQ(text.ToUTF16Buffer(false).Size(), 4);
  EXPECT_EQ(ZString().ToUTF16Buffer(false).Size(), 0);
}

}  // namespace

}  // namespace string_edit_test
