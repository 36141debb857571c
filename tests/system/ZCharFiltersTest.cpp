/*
 * Checks the four shared character filters: which 16-bit code units they accept, which groups of
 * keys they report as a bit set, and what they leave of a text. The accepted sets are tested
 * twice, by a sweep over the whole range against a predicate and by picked values at the edges of
 * the ranges.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "core/ZString.h"
#include "system/ZCharFilters.h"

namespace char_filters_test {

namespace {

// Every code unit the filter accepts, checked against the expected set over
// the whole 16-bit range.
void ExpectAcceptsExactly(const ZCharacterFilter& filter, bool (*expected)(char16_t), const char* name) {
  // Stops after five mismatches, so a filter that is wrong everywhere does not report 65536
  // failures.
  int wrong = 0;
  // The counter is wider than a code unit because a 16-bit one would wrap from 0xFFFF to 0 and
  // never end the loop.
  for (uint32_t u = 0; u <= 0xFFFF && wrong < 5; ++u) {
    const char16_t c = static_cast<char16_t>(u);
    if (filter.Accept(c) != expected(c)) {
      ADD_FAILURE() << name << " wrong for U+" << std::hex << u;
      ++wrong;
    }
  }
}

bool InRange(char16_t c, char16_t lo, char16_t hi) { return c >= lo && c <= hi; }

TEST(ZCharFiltersTest, AcceptedSetsOverAllCodeUnits) {
  ExpectAcceptsExactly(ZAnyCharacterFilter(), [](char16_t) { return true; }, "any");
  ExpectAcceptsExactly(
      ZAlphanumericFilter(),
      [](char16_t c) { return InRange(c, u'A', u'Z') || InRange(c, u'a', u'z') || InRange(c, u'0', u'9'); },
      "alphanumeric");
  ExpectAcceptsExactly(ZIntegerFilter(), [](char16_t c) { return InRange(c, u'0', u'9') || c == u'-'; }, "integer");
  ExpectAcceptsExactly(
      ZNumberFilter(),
      [](char16_t c) { return InRange(c, u'0', u'9') || c == u',' || c == u'-' || c == u'.'; }, "number");
}

TEST(ZCharFiltersTest, NeighboursOfTheAcceptedRanges) {
  const struct {
    const ZCharacterFilter& filter;
    std::initializer_list<char16_t> accepted;
    // Holds the direct neighbours of the ranges, such as 0x40 and 0x5B around A to Z, and
    // lookalikes such as the minus sign 0x2212. 0x0141 and 0x0161 have the low bytes of A and a,
    // so they catch a filter that drops the high byte.
    std::initializer_list<char16_t> refused;
  } cases[] = {
      {ZAlphanumericFilter(),
       {u'A', u'Z', u'a', u'z', u'0', u'9', u'M', u'q'},
       {0x40, 0x5B, 0x5F, 0x60, 0x7B, 0x2F, 0x3A, 0xC4, 0xE4, 0x0141, 0x0161, 0xFF21, 0x20, 0, 0xFFFF}},
      {ZIntegerFilter(), {u'0', u'9', u'-'}, {u'+', u'.', u',', u' ', u'e', 0x2F, 0x3A, 0x2212}},
      {ZNumberFilter(), {u'0', u'9', u',', u'.', u'-'}, {u'+', u'e', u'E', u' ', u'/', 0x3A, 0x2212}},
      {ZAnyCharacterFilter(), {0, u' ', u'+', 0xC4, 0xD800, 0xFFFF}, {}},
  };
  for (const auto& c : cases) {
    for (char16_t ch : c.accepted) EXPECT_TRUE(c.filter.Accept(ch)) << std::hex << static_cast<int>(ch);
    for (char16_t ch : c.refused) EXPECT_FALSE(c.filter.Accept(ch)) << std::hex << static_cast<int>(ch);
  }
}

TEST(ZCharFiltersTest, KeyGroups) {
  // The kinds are sums of the bits checked below: 23 is 16 + 4 + 2 + 1, everything but
  // kKeysMoreLetters; 3 is letters and digits; 6 is digits and number signs.
  EXPECT_EQ(ZAnyCharacterFilter().GetKeyboardKind(), 23);
  EXPECT_EQ(ZAlphanumericFilter().GetKeyboardKind(), 3);
  EXPECT_EQ(ZIntegerFilter().GetKeyboardKind(), 2);
  EXPECT_EQ(ZNumberFilter().GetKeyboardKind(), 6);
  EXPECT_EQ(kKeysWithoutFilter, ZAnyCharacterFilter().GetKeyboardKind());

  EXPECT_EQ(kKeysLetters, 1);
  EXPECT_EQ(kKeysDigits, 2);
  EXPECT_EQ(kKeysNumberSigns, 4);
  EXPECT_EQ(kKeysMoreLetters, 8);
  EXPECT_EQ(kKeysSymbols, 16);

  EXPECT_TRUE(OffersLetterKeys(ZAnyCharacterFilter().GetKeyboardKind()));
  EXPECT_TRUE(OffersLetterKeys(ZAlphanumericFilter().GetKeyboardKind()));
  EXPECT_FALSE(OffersLetterKeys(ZIntegerFilter().GetKeyboardKind()));
  EXPECT_FALSE(OffersLetterKeys(ZNumberFilter().GetKeyboardKind()));
  // Either of the two letter bits is enough to offer letter keys.
  EXPECT_TRUE(OffersLetterKeys(kKeysMoreLetters));
  EXPECT_FALSE(OffersLetterKeys(kKeysNumberSigns | kKeysSymbols));
  for (const ZCharacterFilter* f : {&ZAnyCharacterFilter(), &ZAlphanumericFilter(), &ZIntegerFilter(), &ZNumberFilter()})
    EXPECT_TRUE(OffersKeypad(f->GetKeyboardKind()));
  // The keypad needs the digits bit: the other four together, 29, do not bring it.
  EXPECT_FALSE(OffersKeypad(kKeysLetters | kKeysNumberSigns | kKeysMoreLetters | kKeysSymbols));
}

// Repeated calls give the same object, and no two filters share one, so a filter can be told by
// its address.
TEST(ZCharFiltersTest, OneSharedInstanceEach) {
  EXPECT_EQ(&ZIntegerFilter(), &ZIntegerFilter());
  const ZCharacterFilter* all[] = {&ZAnyCharacterFilter(), &ZAlphanumericFilter(), &ZIntegerFilter(), &ZNumberFilter()};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(all[i], all[j]);
}

// Filtering judges characters one at a time and does not care whether the rest still means the
// same number: the integer filter turns "-12.5e+3 dB" into "-1253".
TEST(ZCharFiltersTest, FilteringATextKeepsAcceptedCharacters) {
  const struct {
    const ZCharacterFilter& filter;
    ZString input;
    ZString kept;
  } cases[] = {
      {ZIntegerFilter(), "-12.5e+3 dB", "-1253"},
      {ZNumberFilter(), "-12,5e+3 dB", "-12,53"},
      {ZNumberFilter(), "1.5", "1.5"},
      {ZAlphanumericFilter(), ZString(u"Gr\u00FC\u00DFe 42_x"), "Gre42x"},
      {ZAnyCharacterFilter(), ZString(u"\u00C4 b-"), ZString(u"\u00C4 b-")},
      {ZIntegerFilter(), "", ""},
  };
  for (const auto& c : cases) {
    // Filter changes the string in place, so it works on a copy of the constant row.
    ZString s = c.input;
    s.Filter(c.filter);
    EXPECT_EQ(s.ToU16(), c.kept.ToU16());
  }
}

}  // namespace

}  // namespace char_filters_test
