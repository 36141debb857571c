/*
 * Pins down how texts are compared and searched when case or accents are ignored, from the fold
 * table up to the ZString methods. Comparisons strip accents through the table, and the NoCase
 * ones then lower A-Z; their result is the difference of the first two folded units that differ.
 * Searches lower A-Z but keep accents, so a text can compare equal to a pattern that a search does
 * not find in it. Many cases expect exact differences or indexes, so a change in folding order,
 * widening or range handling shows up even where the sign would stay the same.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ZCharFold.h"
#include "core/ZString.h"

namespace text_compare_test {

namespace {

// A UTF-16 text held in its own storage (kind 1 or 2), never a literal.
ZString U(std::u16string_view s) { return ZString(s); }

TEST(ZTextCompareTable, HoldsTheDecompositionPairsInAscendingOrder) {
  EXPECT_EQ(kAccentFoldPairCount, 988);
  EXPECT_EQ(kAccentFoldPairs[0][0], 0x00C0);
  EXPECT_EQ(kAccentFoldPairs[0][1], 0x0041);
  EXPECT_EQ(kAccentFoldPairs[987][0], 0xFB4E);
  EXPECT_EQ(kAccentFoldPairs[987][1], 0x05E4);
  // The order must be strict: the bisection relies on sorted keys, and a duplicate key would make
  // its answer ambiguous.
  for (int i = 1; i < kAccentFoldPairCount; ++i)
    ASSERT_LT(kAccentFoldPairs[i - 1][0], kAccentFoldPairs[i][0]) << "row " << i;
}

TEST(ZTextCompareTable, EveryTableEntryIsFoundByTheBisection) {
  // A bisection with a wrong bound misses the first or last rows.
  for (int i = 0; i < kAccentFoldPairCount; ++i)
    ASSERT_EQ(ZCharStripAccent(kAccentFoldPairs[i][0]), kAccentFoldPairs[i][1]) << "row " << i;
}

TEST(ZTextCompareFold, FoldsAccentedLettersToTheirBase) {
  struct Case {
    char16_t in, out;
  };
  const Case cases[] = {
      {0x00C0, u'A'}, {0x00C1, u'A'}, {0x00C2, u'A'}, {0x00C3, u'A'}, {0x00C4, u'A'}, {0x00C5, u'A'},
      {0x00C7, u'C'}, {0x00E9, u'e'}, {0x01FA, u'A'},  // A ring acute: through U+00C5 to A
      {0x0419, 0x0418},                                // Cyrillic short I
      {0x30AC, 0x30AB},                                // Katakana GA
      {0x2260, u'='},                                  // not equal
      {0x1E08, u'C'},                                  // C cedilla acute: through U+00C7
  };
  // The cast to int makes a failure print the code unit as a hexadecimal number.
  for (const Case& c : cases) EXPECT_EQ(ZCharStripAccent(c.in), c.out) << std::hex << int(c.in);
}

TEST(ZTextCompareFold, LeavesOtherCharactersAlone) {
  // U+00BF and U+FB4F lie directly beside the first and last keys, U+00C0 and U+FB4E, so a range
  // check that is off by one would show here.
  const char16_t same[] = {
      0x0000, u'A', u'z', 0x00BF,  // below the table
      0x212B, 0x1F71,              // single-code-point decompositions
      0x0344,                      // two code points but a combining mark
      0x00DF, 0x00C6, 0x00D8, 0x0141,  // no decomposition: sharp s, AE, O stroke, L stroke
      0xAC00, 0xD7A3,                  // Hangul syllables are not in the table
      0xFB4F, 0xFF80, 0xFFFF,          // above the last key
  };
  for (char16_t c : same) EXPECT_EQ(ZCharStripAccent(c), c) << std::hex << int(c);
}

TEST(ZTextCompareFold, LowersOnlyAsciiCapitals) {
  EXPECT_EQ(ZCharLowerAscii(u'A'), u'a');
  EXPECT_EQ(ZCharLowerAscii(u'Z'), u'z');
  // '@' and '[' are the direct neighbours of 'A' and 'Z' and catch a range that is one too wide.
  EXPECT_EQ(ZCharLowerAscii(u'@'), u'@');
  EXPECT_EQ(ZCharLowerAscii(u'['), u'[');
  EXPECT_EQ(ZCharLowerAscii(u'a'), u'a');
  // E acute and Cyrillic A do have small letters, but lowering leaves anything outside ASCII
  // alone.
  EXPECT_EQ(ZCharLowerAscii(0x00C9), 0x00C9);
  EXPECT_EQ(ZCharLowerAscii(0x0410), 0x0410);
}

TEST(ZTextCompareText, SharpSDoesNotMatchDoubleS) {
  // Both sides agree on "stra" after lowering; then U+00DF, which has no table entry, meets a
  // single 's'. The result is 223 - 115 = 108.
  EXPECT_NE(U(u"Stra\u00DFe").CompareNoCase(0, ZString("STRASSE"), 0, ZString::kWhole), 0);
  // The first difference is sharp s against 's'.
  EXPECT_EQ(U(u"Stra\u00DFe").CompareNoCase(0, ZString("STRASSE"), 0, ZString::kWhole), 0xDF - 's');
}

TEST(ZTextCompareText, AccentsFoldInBothComparisonsButCaseOnlyInNoCase) {
  const ZString emile = U(u"\u00C9mile");
  EXPECT_EQ(emile.CompareNoCase(0, ZString("emile"), 0, ZString::kWhole), 0);
  // The accent is stripped but the capital stays, so 'E' meets 'e': 69 - 101 = -32.
  EXPECT_EQ(emile.CompareNoAccent(0, ZString("emile"), 0, ZString::kWhole), 'E' - 'e');
  EXPECT_EQ(emile.CompareNoAccent(0, ZString("Emile"), 0, ZString::kWhole), 0);
  EXPECT_EQ(U(u"\u00C4rger").CompareNoCase(0, ZString("arger"), 0, ZString::kWhole), 0);
}

TEST(ZTextCompareText, PrefixSortsFirstAndCountLimitsTheRange) {
  const ZString ab("ab"), abc("abc");
  // With equal beginnings, the text that ends first is the smaller one.
  EXPECT_LT(ab.CompareNoCase(0, abc, 0, ZString::kWhole), 0);
  EXPECT_GT(abc.CompareNoCase(0, ab, 0, ZString::kWhole), 0);
  EXPECT_LT(ab.CompareNoAccent(0, abc, 0, ZString::kWhole), 0);
  // Two units cover only the common "ab", so the 'c' is never reached.
  EXPECT_EQ(ab.CompareNoCase(0, abc, 0, 2), 0);
  // A count of 0 or a negative one such as -5 compares nothing and gives 0, even for texts that
  // differ at once.
  EXPECT_EQ(ZString("abc").CompareNoCase(0, ZString("xyz"), 0, 0), 0);
  EXPECT_EQ(ZString("abc").CompareNoAccent(0, ZString("xyz"), 0, -5), 0);
  // A count past both ends stops at the NULs.
  EXPECT_EQ(ZString("abc").CompareNoCase(0, ZString("ABC"), 0, 1000), 0);
}

TEST(ZTextCompareText, ComparesRangesFromStartOffsets) {
  const ZString path("c:/Lib/lib");
  // Index 3 is the 'L' of "Lib" and index 1 skips the first 'x'. The count of 3 keeps the closing
  // 'x' and the "/lib" out of the comparison.
  EXPECT_EQ(path.CompareNoCase(3, ZString("xLIBx"), 1, 3), 0);
  EXPECT_EQ(path.CompareNoCase(7, ZString("LIB"), 0, ZString::kWhole), 0);
  EXPECT_EQ(path.CompareNoAccent(3, ZString("lib"), 0, 3), 'L' - 'l');
  EXPECT_GT(path.CompareNoCase(3, ZString("lib"), 0, ZString::kWhole), 0);  // "Lib/lib" is longer
  EXPECT_EQ(U(u"x\u00E9t\u00E9").CompareNoCase(1, U(u"ETE"), 0, ZString::kWhole), 0);
  // Starts at the very end compare the empty remainders.
  EXPECT_EQ(path.CompareNoCase(10, ZString("abc"), 3, ZString::kWhole), 0);
}

TEST(ZTextCompareText, StartsOutsideTheTextArePinnedToIt) {
  const ZString a("abc");
  // 99 is pulled back to the end, which leaves an empty remainder: equal to "" and less than "x".
  // Below, -4 is pulled up to 0.
  EXPECT_EQ(a.CompareNoCase(99, ZString(""), 0, ZString::kWhole), 0);
  EXPECT_LT(a.CompareNoCase(99, ZString("x"), 0, ZString::kWhole), 0);
  EXPECT_EQ(a.CompareNoCase(-4, ZString("ABC"), 0, ZString::kWhole), 0);
}

TEST(ZTextCompareText, LiteralAndUtf16TextsMixInEveryOrder) {
  const ZString lit("Gain"), wide = U(u"G\u00C0IN");
  // These two checks guard the test itself: if both texts were stored alike, the mixed comparisons
  // below would not be mixed.
  ASSERT_TRUE(lit.IsLiteral());
  ASSERT_FALSE(wide.IsLiteral());
  EXPECT_EQ(lit.CompareNoCase(0, wide, 0, ZString::kWhole), 0);
  EXPECT_EQ(wide.CompareNoCase(0, lit, 0, ZString::kWhole), 0);
  EXPECT_EQ(wide.CompareNoCase(0, wide, 0, ZString::kWhole), 0);
  // U+00C0 strips to 'A' and keeps its case, so the second unit gives 97 - 65 = 32, and -32 with
  // the sides swapped.
  EXPECT_EQ(lit.CompareNoAccent(0, wide, 0, ZString::kWhole), 'a' - 'A');
  EXPECT_EQ(wide.CompareNoAccent(0, lit, 0, ZString::kWhole), 'A' - 'a');
}

// The last two letters of a name give the argument types in order: A takes char text, W takes
// char16_t text.
TEST(ZTextCompareRaw, EightFunctionsAgreeOnFoldingAndOrder) {
  EXPECT_EQ(CompareTextNoCaseAA("Gain", "gAIN", ZString::kWhole), 0);
  EXPECT_EQ(CompareTextNoCaseAW("Gain", u"G\u00C1IN", ZString::kWhole), 0);
  EXPECT_EQ(CompareTextNoCaseWA(u"G\u00E2in", "GAIN", ZString::kWhole), 0);
  EXPECT_EQ(CompareTextNoCaseWW(u"\u0419a", u"\u0418A", ZString::kWhole), 0);
  EXPECT_EQ(CompareTextNoAccentAA("Gain", "gain", ZString::kWhole), 'G' - 'g');
  EXPECT_EQ(CompareTextNoAccentAW("gain", u"g\u00E4in", ZString::kWhole), 0);
  EXPECT_EQ(CompareTextNoAccentWA(u"\u00C9", "e", ZString::kWhole), 'E' - 'e');
  EXPECT_EQ(CompareTextNoAccentWW(u"\u30AC", u"\u30AB", ZString::kWhole), 0);
  EXPECT_LT(CompareTextNoCaseAA("ab", "abc", ZString::kWhole), 0);
  EXPECT_GT(CompareTextNoCaseWW(u"abc", u"ab", ZString::kWhole), 0);
  // The count of 2 ends the comparison before 'X' and 'Y'.
  EXPECT_EQ(CompareTextNoCaseAW("abX", u"abY", 2), 0);
  EXPECT_EQ(CompareTextNoAccentWA(u"a", "b", 0), 0);
}

TEST(ZTextCompareRaw, DifferenceIsOfUnsignedUnits) {
  // A high unit sorts after ASCII: the sign follows the unsigned code units.
  EXPECT_EQ(CompareTextNoCaseWW(u"\uFFFF", u"a", ZString::kWhole), 0xFFFF - 'a');
  // 97 - 65535 is negative. Signed 16-bit units would give 97 - (-1) = 98 and turn the order
  // round.
  EXPECT_EQ(CompareTextNoCaseWW(u"a", u"\uFFFF", ZString::kWhole), 'a' - 0xFFFF);
  EXPECT_EQ(CompareTextNoAccentWA(u"\u00DF", "s", ZString::kWhole), 0xDF - 's');
}

TEST(ZTextCompareRaw, LiteralBytesAboveAsciiWidenAndNeverFold) {
  // 0xC9 is E acute in Latin-1 but widens to U+FFC9, which is not in the table.
  const char high[] = {static_cast<char>(0xC9), 0};
  // The byte widens with its sign: 0xC9 is -55 as a signed char, which becomes 0xFFC9 in 16 bits.
  EXPECT_EQ(CompareTextNoCaseAW(high, u"\uFFC9", ZString::kWhole), 0);
  // Only the right side folds, from U+00C9 through 'E' to 'e', so the texts differ although both
  // began as 0xC9.
  EXPECT_EQ(CompareTextNoCaseAW(high, u"\u00C9", ZString::kWhole), 0xFFC9 - 'e');
  EXPECT_EQ(CompareTextNoCaseAA(high, "E", ZString::kWhole), 0xFFC9 - 'e');
  EXPECT_GT(CompareTextNoAccentAA(high, "z", ZString::kWhole), 0);
}

TEST(ZTextCompareFind, FindsForwardFromStartIgnoringAsciiCase) {
  const ZString path("c:/Lib/lib");
  EXPECT_EQ(path.FindNoCase(ZString("LIB"), 0), 3);
  EXPECT_EQ(path.FindNoCase(ZString("LIB"), 3), 3);
  // The result counts from the beginning of the text, not from the start: searching from 4 passes
  // the match at 3 and gives 7.
  EXPECT_EQ(path.FindNoCase(ZString("LIB"), 4), 7);
  // Only "ib" is left from index 8, too short for the pattern.
  EXPECT_EQ(path.FindNoCase(ZString("LIB"), 8), -1);
  EXPECT_EQ(path.FindNoCase(ZString("C:"), 0), 0);
  EXPECT_EQ(path.FindNoCase(ZString("lib/"), 0), 3);
  EXPECT_EQ(path.FindNoCase(ZString("libs"), 0), -1);
  // 'T' is lowered to match 't', while the accented capital matches only because it is the same on
  // both sides.
  EXPECT_EQ(U(u"\u00C9T\u00C9").FindNoCase(U(u"t\u00C9"), 0), 1);
}

TEST(ZTextCompareFind, FindsBackwardFromIndex) {
  const ZString path("c:/Lib/lib");
  // The index is the last place where a match may begin, not where it must end. 100 comes down to
  // 10 - 3 = 7, the last start at which three units fit.
  EXPECT_EQ(path.FindLastNoCase(ZString("LIB"), 100), 7);
  EXPECT_EQ(path.FindLastNoCase(ZString("LIB"), 7), 7);
  // The match at 7 begins after index 6, so the earlier one at 3 is found.
  EXPECT_EQ(path.FindLastNoCase(ZString("LIB"), 6), 3);
  EXPECT_EQ(path.FindLastNoCase(ZString("LIB"), 2), -1);
  EXPECT_EQ(path.FindLastNoCase(ZString("C:/"), 100), 0);
  EXPECT_EQ(path.FindLastNoCase(ZString("lib"), -1), -1);
  EXPECT_EQ(ZString("ab").FindLastNoCase(ZString("abc"), 100), -1);
}

TEST(ZTextCompareFind, DoesNotFoldAccents) {
  // CompareNoCase would call these two equal; the searches do not strip accents.
  EXPECT_EQ(ZString("e").FindNoCase(U(u"\u00E9"), 0), -1);
  EXPECT_EQ(ZString("e").FindLastNoCase(U(u"\u00E9"), 100), -1);
  EXPECT_EQ(U(u"\u00E9").FindNoCase(ZString("e"), 0), -1);
  // Only A-Z lower: Cyrillic capitals stay distinct from their small letters.
  EXPECT_EQ(U(u"\u0430").FindNoCase(U(u"\u0410"), 0), -1);
}

TEST(ZTextCompareFind, LowersTheCallersPatternCopyOnly) {
  const ZString pattern = U(u"LIB");
  ZString alias(pattern);
  EXPECT_EQ(ZString("c:/lib").FindNoCase(pattern, 0), 3);
  EXPECT_EQ(ZString("c:/lib").FindLastNoCase(alias, 100), 3);
  // Lowering must happen on a private copy, or the caller's pattern and its alias would now read
  // "lib".
  EXPECT_TRUE(pattern == "LIB");
  EXPECT_TRUE(alias == "LIB");
  // A shared heap pattern is copied before lowering.
  const ZString longPattern = U(std::u16string(70, u'Q'));
  // The check makes sure that 70 units really land in a shared block, the case this part is about.
  ASSERT_EQ(longPattern.Kind(), ztext::kShared);
  const ZString text = U(u"x" + std::u16string(70, u'q'));
  EXPECT_EQ(text.FindNoCase(longPattern, 0), 1);
  // The text has 71 units and the pattern 70, so 100 comes down to start 1, past the leading 'x'.
  EXPECT_EQ(text.FindLastNoCase(longPattern, 100), 1);
  EXPECT_EQ(longPattern.At(0), u'Q');
}

TEST(ZTextCompareFind, EmptyPatternAndStartsOutsideTheText) {
  const ZString text("abc");
  EXPECT_EQ(text.FindNoCase(ZString(), 0), 0);
  EXPECT_EQ(text.FindNoCase(ZString(), 2), 2);
  // An empty pattern is found at any start up to and including the length, here 3.
  EXPECT_EQ(text.FindNoCase(ZString(), 3), 3);
  // A start beyond the end finds nothing, even for an empty pattern, whereas the comparisons pull
  // such a start back to the end.
  EXPECT_EQ(text.FindNoCase(ZString(), 4), -1);
  EXPECT_EQ(text.FindLastNoCase(ZString(), 1), 1);
  // The backward search does pull a large index back, to the length for an empty pattern, but a
  // negative one finds nothing.
  EXPECT_EQ(text.FindLastNoCase(ZString(), 100), 3);
  EXPECT_EQ(text.FindLastNoCase(ZString(), -1), -1);
  EXPECT_EQ(text.FindNoCase(ZString("a"), 4), -1);
  // A negative start counts as 0 in the forward search.
  EXPECT_EQ(text.FindNoCase(ZString("A"), -7), 0);
  EXPECT_EQ(ZString().FindNoCase(ZString(), 0), 0);
  EXPECT_EQ(ZString().FindNoCase(ZString("a"), 0), -1);
}

}  // namespace

}  // namespace text_compare_test
