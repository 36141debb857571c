/*
 * Checks how ZStringArray orders, sorts, inserts, joins and removes texts. The comparison is
 * pinned down first by its sign, and ZTextLessNoCase then drives the std::stable_sort that serves
 * as reference for the array's own sort. Texts turns an array into UTF-16 strings, so order can be
 * compared whatever way each text is stored. Where storage itself matters, the tests look at share
 * counts, kinds and data pointers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZStringArray.h"

namespace string_array_test {

namespace {

ZString Repeat(char16_t c, int n) { return ZString(std::u16string(static_cast<size_t>(n), c)); }

std::vector<std::u16string> Texts(const ZStringArray& a) {
  std::vector<std::u16string> out;
  for (const ZString& s : a) out.push_back(s.ToU16());
  return out;
}

TEST(ZStringArrayOrder, ComparesWholeTextsIgnoringCaseAndAccentsAcrossKinds) {
  struct Case {
    ZString a, b;
    int sign;
  };
  // "Straße" and "STRASSE" first differ at the fifth character, where ß (0xDF) lies above both s
  // and S, so the longer text still sorts first.
  const Case cases[] = {
      {ZString("Gain"), ZString(u"GAIN"), 0},
      {ZString(u"\u00C9mile"), ZString("emile"), 0},  // É folds to E
      {ZString("ab"), ZString(u"abc"), -1},           // a prefix sorts first
      {ZString(u"abc"), ZString("ab"), 1},
      {ZString(u"Stra\u00DFe"), ZString("STRASSE"), 1},  // ß has no decomposition
      {ZString(""), ZString(u"a"), -1},
  };
  for (const Case& c : cases) {
    const int32_t d = ZCompareTextNoCase(c.a, c.b);
    // Only the sign of the result is compared, so a difference of 5 and one of 1 both count as 1.
    EXPECT_EQ((d > 0) - (d < 0), c.sign) << std::string(c.a.ToU16().begin(), c.a.ToU16().end());
    EXPECT_EQ(ZTextLessNoCase(c.a, c.b), c.sign < 0);
  }
}

TEST(ZStringArraySort, IgnoresCaseAndKeepsEqualTextsInOrder) {
  ZStringArray a;
  for (const char* s : {"b", "A", "a", "B"}) a.Add(ZString(s));
  a.Sort();
  EXPECT_EQ(Texts(a), (std::vector<std::u16string>{u"A", u"a", u"b", u"B"}));

  ZStringArray accents;
  // Three of the four compare equal and must keep the order they were added in. Only "eta" moves,
  // as a sorts before e at the third letter.
  for (const char16_t* s : {u"\u00E9t\u00E9", u"Ete", u"eta", u"ETE"}) accents.Add(ZString(std::u16string_view(s)));
  accents.Sort();
  EXPECT_EQ(Texts(accents), (std::vector<std::u16string>{u"eta", u"\u00E9t\u00E9", u"Ete", u"ETE"}));
}

TEST(ZStringArraySort, ShortArraysAreLeftAlone) {
  ZStringArray empty;
  empty.Sort();
  EXPECT_EQ(empty.Count(), 0);
  ZStringArray one;
  one.Add(ZString("z"));
  one.Sort();
  EXPECT_EQ(Texts(one), (std::vector<std::u16string>{u"z"}));
}

TEST(ZStringArraySort, MovesTextsWithoutTouchingTheirReferenceCounts) {
  const ZString shared = Repeat(u'q', 80);
  ZStringArray a;
  a.Add(ZString("z"));
  a.Add(shared);
  a.Add(ZString("a"));
  // The local and the array's element are the two holders. A copy left behind by the sort would
  // make it three.
  ASSERT_EQ(shared.ShareCount(), 2);
  a.Sort();
  EXPECT_EQ(shared.ShareCount(), 2);
  EXPECT_EQ(a[0].Data8()[0], 'a');
  // The same data pointer shows that the element still uses the original block and not a duplicate
  // with equal characters.
  EXPECT_EQ(a[1].Data16(), shared.Data16());
  a.Free();
  EXPECT_EQ(shared.ShareCount(), 1);
}

// Random keys from a small alphabet with case and accent variants, so many
// texts compare equal and stability is visible; both text kinds are mixed.
// The sizes straddle the stack/heap boundary of the scratch area.
TEST(ZStringArraySort, MatchesAStableSortWithTheSameOrder) {
  static const char* const kLiterals[] = {"a", "A", "b", "B", "ab", "AB", "e", "E", "ba", "", "c"};
  static const char16_t* const kWide[] = {u"\u00E9", u"\u00C9", u"\u00E1b", u"\u00C0", u"\u00C7a", u"a\u00E9"};
  std::mt19937 random(1234);
  for (int n : {3, 17, 1000, 1599, 1600, 1601, 4099}) {
    ZStringArray a;
    std::vector<ZString> reference;
    for (int i = 0; i < n; ++i) {
      ZString key;
      // Picks 0 to 10 choose one of the eleven literals and 11 to 16 one of the six wide texts.
      const uint32_t pick = random() % 17;
      if (pick < 11) {
        key = ZString(kLiterals[pick]);
      } else {
        key = ZString(std::u16string_view(kWide[pick - 11]));
      }
      if (random() % 3 == 0) {  // a longer tail spreads the keys further
        std::u16string s = key.ToU16();
        s += static_cast<char16_t>(u'a' + random() % 3);
        key = ZString(std::u16string_view(s));
      }
      a.Add(key);
      reference.push_back(key);
    }
    std::stable_sort(reference.begin(), reference.end(), ZTextLessNoCase);
    a.Sort();
    ASSERT_EQ(a.Count(), n);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(a[i].ToU16(), reference[static_cast<size_t>(i)].ToU16()) << "n=" << n << " i=" << i;
      // The literal "ab" and a wide "ab" made from "a" with the tail "b" read alike. Only their
      // kinds show whether the two were swapped.
      ASSERT_EQ(a[i].Kind(), reference[static_cast<size_t>(i)].Kind()) << "n=" << n << " i=" << i;
    }
  }
}

TEST(ZStringArrayAddSorted, EqualKeysGoBeforeInShortArraysAndAfterTheLastInLongOnes) {
  ZStringArray shortArray;
  for (const char* s : {"c", "a", "b"}) shortArray.AddSorted(ZString(s));
  EXPECT_EQ(Texts(shortArray), (std::vector<std::u16string>{u"a", u"b", u"c"}));
  // In a, b, c the equal b is at index 1, and the new text takes that place, pushing b back.
  EXPECT_EQ(shortArray.AddSorted(ZString("B")), 1);

  ZStringArray longArray;
  // The texts are added already in order, so that the positions returned below have a meaning.
  for (const char* s : {"a", "b", "c", "d", "e", "f", "g", "h"}) longArray.Add(ZString(s));
  // H equals the last element h and goes behind it, at index 8. A text equal to an earlier element
  // still goes in front, as the next insertion shows.
  EXPECT_EQ(longArray.AddSorted(ZString("H")), 8);
  EXPECT_EQ(longArray.AddSorted(ZString(u"\u00C0")), 0);  // À equals a: goes before it
  // The array now starts À, a, b, c, so "cc" belongs right after index 3.
  EXPECT_EQ(longArray.AddSorted(ZString("cc")), 4);
  EXPECT_EQ(Texts(longArray), (std::vector<std::u16string>{u"\u00C0", u"a", u"b", u"c", u"cc", u"d", u"e", u"f",
                                                           u"g", u"h", u"H"}));
}

TEST(ZStringArrayJoin, PutsTheSeparatorBetweenTexts) {
  struct Case {
    std::vector<ZString> texts;
    ZString separator;
    std::u16string expected;
  };
  const Case cases[] = {
      {{}, ZString("/"), u""},
      {{ZString("x")}, ZString("/"), u"x"},
      {{ZString("a"), ZString("b"), ZString("c")}, ZString("/"), u"a/b/c"},
      {{ZString("a"), ZString(u"\u00E9"), ZString("c")}, ZString(u"\u2013"), u"a\u2013\u00E9\u2013c"},
      {{ZString(""), ZString("")}, ZString(""), u""},
      {{ZString(""), ZString("")}, ZString(", "), u", "},
      {{ZString("a"), ZString("b")}, ZString(""), u"ab"},
  };
  for (const Case& c : cases) {
    ZStringArray a;
    for (const ZString& t : c.texts) a.Add(t);
    const ZString joined = a.Join(c.separator);
    EXPECT_EQ(joined.ToU16(), c.expected);
    EXPECT_EQ(joined.Length(), static_cast<int32_t>(c.expected.size()));
  }
}

TEST(ZStringArrayJoin, BuildsLongTextsFromBothKinds) {
  static const char* const kLiterals[] = {"", "a", "bc", "def"};
  ZStringArray a;
  std::u16string expected;
  for (int i = 0; i < 300; ++i) {
    std::u16string part;
    if (i % 2) {
      part.assign(static_cast<size_t>(i % 5), u'\u00FC');
      a.Add(ZString(std::u16string_view(part)));
    } else {
      const char* literal = kLiterals[i % 4];
      part.assign(literal, literal + std::strlen(literal));
      a.Add(ZString(literal));
    }
    // No separator precedes the first part, so 300 parts take 299 of them. These alone make 598
    // characters, far past what fits inline.
    if (i) expected += u"; ";
    expected += part;
  }
  const ZString joined = a.Join(ZString("; "));
  EXPECT_EQ(joined.ToU16(), expected);
  EXPECT_EQ(joined.Kind(), ztext::kShared);
}

TEST(ZStringArrayRemoveAt, ReleasesTheTextUnlessKeep) {
  const ZString shared = Repeat(u'r', 70);
  ZStringArray a;
  a.Add(shared);
  a.Add(shared);
  // The local and the two elements each hold the block.
  ASSERT_EQ(shared.ShareCount(), 3);
  a.RemoveAt(0, false, true);
  EXPECT_EQ(shared.ShareCount(), 2);
  EXPECT_EQ(a.Count(), 1);
  // One element is left, so index 1 equals the count and is already out of range.
  EXPECT_THROW(a.RemoveAt(1), ZException);
}

}  // namespace

}  // namespace string_array_test
