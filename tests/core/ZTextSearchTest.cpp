#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/ZCharFold.h"
#include "core/ZSearchQuery.h"
#include "core/ZString.h"
#include "core/ZStringArray.h"
#include "core/ZTextSearch.h"

namespace text_search_test {

namespace {

ZString U16(std::u16string_view s) { return ZString(s); }

struct FindCase {
  std::u16string pattern;
  bool matchCase;
  std::u16string text;
  int32_t start;
  int32_t expected;
};

TEST(ZTextSearch, FindsWithFoldedCaseAndAccents) {
  const FindCase cases[] = {
      {u"cafe", false, u"Le CAF\u00c9", 0, 3},
      {u"cafe", true, u"le caf\u00e9", 0, 3},
      {u"cafe", true, u"CAFE", 0, -1},
      {u"CAF\u00c9", false, u"le cafe", 0, 3},
      {u"caf\u00e9", true, u"le cafe", 0, 3},
      {u"ecole", false, u"L'\u00c9COLE", 0, 2},
      {u"\u00c5ngstr\u00f6m", false, u"10 angstrom", 0, 3},
      {u"ab", false, u"aab", 0, 1},
      {u"ab", false, u"aab", 2, -1},
      {u"ab", false, u"ab", 1, -1},
      {u"abc", false, u"ab", 0, -1},
      {u"b", false, u"abab", 2, 3},
      {u"b", false, u"abab", -5, 1},  // a negative start counts as 0
      {u"aab", true, u"aaaaab", 0, 3},
      {u"needle", true, u"haystack with a needle", 0, 16},
      // Only A-Z change case: accented and non-Latin capitals stay.
      {u"\u00e6", false, u"\u00c6", 0, -1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern #" << (&c - cases) << " start " << c.start);
    const ZTextSearch search(U16(c.pattern), c.matchCase);
    EXPECT_EQ(search.Find(U16(c.text), c.start), c.expected);
  }
}

// Characters of U+0080 and above in the pattern must match themselves and
// only themselves.
TEST(ZTextSearch, MatchesPatternCharactersAbove127) {
  const FindCase cases[] = {
      {u"\u00df", true, u"Stra\u00dfe", 0, 4},            // ß, not in the accent table
      {u"stra\u00dfe", false, u"STRA\u00dfE", 0, 0},
      {u"\u00b0C", true, u"21 \u00b0C", 0, 3},             // below 192: never folded
      {u"\u65e5\u672c", true, u"\u3053\u3093\u306b\u3061\u306f\u65e5\u672c\u8a9e", 0, 5},
      {u"\u0141", true, u"\u0141A", 0, 0},
      {u"\u0141", true, u"LA", 0, -1},                     // U+0141's low byte is 'A'
      {u"A", true, u"\u0141\u0241A", 0, 2},
      {u"\u0416\u0417", false, u"\u0416\u0416\u0417", 0, 1},
      {u"\u0419", true, u"\u0418", 0, 0},                  // Й folds to И
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern #" << (&c - cases));
    const ZTextSearch search(U16(c.pattern), c.matchCase);
    EXPECT_EQ(search.Find(U16(c.text), c.start), c.expected);
  }
}

TEST(ZTextSearch, EmptyPatternIsFoundAtEveryStartUpToTheEnd) {
  const ZTextSearch search(ZString(""), false);
  const ZString text("abc");
  for (int32_t start = 0; start <= 3; ++start) EXPECT_EQ(search.Find(text, start), start);
  EXPECT_EQ(search.Find(text, 4), -1);
  EXPECT_EQ(search.Find(ZString(), 0), 0);
}

TEST(ZTextSearch, SearchesLiteralTextsWithCaseFoldingOnly) {
  const ZTextSearch search(ZString("cafe"), false);
  EXPECT_EQ(search.Find(ZString("Le CAFE noir"), 0), 3);
  // The pattern may be a literal too: it is widened, never written.
  const char* const literal = "Gain";
  const ZString pattern(literal);
  const ZTextSearch exact(pattern, true);
  EXPECT_TRUE(pattern.IsLiteral());
  EXPECT_EQ(exact.Find(U16(u"Input Gain"), 0), 6);
  EXPECT_EQ(exact.Find(ZString("input gain"), 0), -1);
}

// The reference: every window compared unit by unit after folding.
int32_t NaiveFind(const std::u16string& pattern, const std::u16string& text, int32_t start, bool matchCase) {
  auto fold = [matchCase](char16_t c) {
    const char16_t base = ZCharStripAccent(c);
    return matchCase ? base : ZCharLowerAscii(base);
  };
  const int32_t n = static_cast<int32_t>(text.size());
  const int32_t m = static_cast<int32_t>(pattern.size());
  for (int32_t s = start; s <= n - m; ++s) {
    int32_t j = 0;
    while (j < m && fold(text[static_cast<size_t>(s + j)]) == fold(pattern[static_cast<size_t>(j)])) ++j;
    if (j == m) return s;
  }
  return -1;
}

// The alphabet mixes case, accents and units that share a low byte
// (A, U+0141, U+0241) or have a low byte of 0 (U+3000, like the text's
// terminating NUL), where a wrong shift would skip a match.
TEST(ZTextSearch, AgreesWithANaiveSearchOnRandomTexts) {
  const std::u16string alphabet = u"aAb\u00e1\u00c1\u0141\u0241\u3000";
  std::mt19937 random(12345);
  auto pick = [&](int32_t length) {
    std::u16string s;
    for (int32_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 4000; ++round) {
    const std::u16string pattern = pick(1 + static_cast<int32_t>(random() % 4));
    const std::u16string text = pick(static_cast<int32_t>(random() % 24));
    const bool matchCase = round % 2 == 0;
    const int32_t start = static_cast<int32_t>(random() % 6);
    const ZTextSearch search(U16(pattern), matchCase);
    ASSERT_EQ(search.Find(U16(text), start), NaiveFind(pattern, text, start, matchCase)) << "round " << round;
  }
}

TEST(ZTextSearch, OnePreparedSearchServesSeveralThreads) {
  const ZTextSearch search(U16(u"CAF\u00c9"), false);
  std::vector<ZString> texts;
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < 64; ++i) {
    std::u16string t(static_cast<size_t>(i), u'x');
    t += i % 3 == 0 ? u"Caf\u00e9" : u"cafx";
    texts.push_back(U16(t));
    expected.push_back(i % 3 == 0 ? i : -1);
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k) {
    threads.emplace_back([&] {
      for (int pass = 0; pass < 200; ++pass)
        for (size_t i = 0; i < texts.size(); ++i)
          if (search.Find(texts[i], 0) != expected[i]) wrong.fetch_add(1);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(ZStripAccents, ReplacesAccentedLettersInPlace) {
  ZString text = U16(u"\u00c4rger \u01fa \u0419 \u00df \u00b0 \u30ac");
  ZStripAccents(text);
  EXPECT_EQ(text.ToU16(), u"Arger A \u0418 \u00df \u00b0 \u30ab");

  // A literal is widened into storage of its own.
  ZString literal("plain");
  ZStripAccents(literal);
  EXPECT_FALSE(literal.IsLiteral());
  EXPECT_EQ(literal, "plain");

  // A text sharing its block with another leaves the other alone.
  const std::u16string longText = std::u16string(70, u'x') + u"\u00e9";
  const ZString original = U16(longText);
  ZString copy = original;
  ASSERT_EQ(original.ShareCount(), 2);
  ZStripAccents(copy);
  EXPECT_EQ(original.ToU16(), longText);
  EXPECT_EQ(copy.ToU16(), std::u16string(70, u'x') + u"e");
}

void Words(ZStringArray& list, std::initializer_list<const char16_t*> words) {
  for (const char16_t* w : words) list.Add(U16(w));
}

int32_t Score(std::initializer_list<const char16_t*> a, std::initializer_list<const char16_t*> b) {
  ZStringArray listA, listB;
  Words(listA, a);
  Words(listB, b);
  return ZMatchScore(listA, listB);
}

TEST(ZMatchScore, ScoresWordLists) {
  struct Case {
    std::initializer_list<const char16_t*> a;
    std::initializer_list<const char16_t*> b;
    int32_t expected;
  };
  const Case cases[] = {
      // only "1" matches with case kept, so the runs are scored
      {{u"Band", u"1", u"Gain"}, {u"band", u"1", u"gain"}, 229376},
      {{u"Band", u"1", u"Gain"}, {u"Band", u"1", u"Gain"}, 2147483647},
      // complete matches: the closer the lengths, the higher
      {{u"Gain"}, {u"Gain", u"Out"}, 2147483646},
      {{u"Gain", u"Out"}, {u"Gain"}, 2147483646},
      {{u"a", u"a"}, {u"a", u"b", u"c"}, 2147483646},
      {{}, {u"x", u"y"}, 2147483645},
      {{}, {}, 2147483647},
      {{u"Caf\u00e9"}, {u"Cafe", u"Noir"}, 2147483646},  // accents fold in the first step
      // partial matches
      {{u"Low", u"Mid"}, {u"low", u"x"}, 16384},
      {{u"Hi", u"Cut"}, {u"Highs"}, 2},              // "Hi" shares two characters
      {{u"hi", u"x"}, {u"Highs", u"y"}, 0},          // the common beginning counts case
      {{u"Res", u"X"}, {u"Reso", u"Resonance"}, 6},  // 3 with each word of b
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case #" << (&c - cases));
    EXPECT_EQ(Score(c.a, c.b), c.expected);
  }
}

// 400 words equal but for case: one run alone is 16384 * 400^2, beyond
// 32 bits. The score stays below every complete match of such lists.
TEST(ZMatchScore, LongRunsDoNotOverflow) {
  ZStringArray a, b;
  for (int i = 0; i < 400; ++i) {
    const std::string w = "w" + std::to_string(i);
    const std::u16string lower(w.begin(), w.end());
    std::u16string upper = lower;
    upper[0] = u'W';
    a.Add(U16(upper));
    b.Add(U16(lower));
  }
  a.Add(U16(u"tailA"));
  b.Add(U16(u"tailB"));
  const int32_t score = ZMatchScore(a, b);
  EXPECT_EQ(score, 2147483647 - 1 - 401);
  EXPECT_GT(score, Score({u"W1", u"W2", u"x"}, {u"w1", u"w2", u"y"}));
}

TEST(ZSearchQuery, ParsesAlternativesOfTerms) {
  ZSearchQuery query;
  query.Parse(ZString("bass&warm|pad"));
  ASSERT_EQ(query.Count(), 2);
  ASSERT_EQ(query[0].Count(), 2);
  EXPECT_EQ(query[0][0]->PatternLength(), 4);
  EXPECT_EQ(query[0][1]->PatternLength(), 4);
  ASSERT_EQ(query[1].Count(), 1);
  EXPECT_FALSE(query[1][0]->MatchesCase());

  struct Case {
    const char16_t* text;
    bool matches;
  };
  const Case cases[] = {
      {u"Warm Bass Lead", true}, {u"Soft PAD", true},     {u"Bass only", false},
      {u"w\u00c2rm b\u00e1ss", true}, {u"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(query.Matches(U16(c.text)), c.matches) << (&c - cases);
}

TEST(ZSearchQuery, EdgesOfTheExpression) {
  ZSearchQuery query;
  query.Parse(ZString(""));
  EXPECT_EQ(query.Count(), 0);
  EXPECT_TRUE(query.Matches(ZString("anything")));

  // Empty alternatives add nothing; an empty term is found everywhere.
  query.Parse(ZString("|a||b|"));
  EXPECT_EQ(query.Count(), 2);
  query.Parse(ZString("a&&b"));
  ASSERT_EQ(query.Count(), 1);
  EXPECT_EQ(query[0].Count(), 3);
  EXPECT_TRUE(query.Matches(ZString("ba")));
  EXPECT_FALSE(query.Matches(ZString("a")));

  // Every parse starts afresh.
  query.Parse(ZString("x|y|z"));
  EXPECT_EQ(query.Count(), 3);
  query.Parse(ZString("q"));
  EXPECT_EQ(query.Count(), 1);
  EXPECT_FALSE(query.Matches(ZString("x")));

  query.Clear(false, true);
  EXPECT_EQ(query.Count(), 0);
  EXPECT_TRUE(query.Matches(ZString("x")));
}

}  // namespace

}  // namespace text_search_test
