/*
 * Checks the keyword lookup in both directions: Word turns an index into its name, and Find turns
 * a text into an index or -1, ignoring the case of ASCII letters.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ZString.h"
#include "params/ZKeywordTable33.h"

namespace keyword_table33_test {

namespace {

// Shifts a to z by 32 and copies the rest, giving a 16-bit text with the same spelling in
// capitals.
std::u16string Upper(const char* s) {
  std::u16string out;
  for (; *s != 0; ++s) out += static_cast<char16_t>(*s >= 'a' && *s <= 'z' ? *s - 32 : *s);
  return out;
}

TEST(ZKeywordTable33Test, EveryNameFindsItsIndexInAnyCase) {
  for (int32_t i = 0; i < ZKeywordTable33::kCount; ++i) {
    const char* word = ZKeywordTable33::Word(i);
    EXPECT_EQ(ZKeywordTable33::Find(ZString(word)), i) << word;
    EXPECT_EQ(ZKeywordTable33::Find(ZString(Upper(word))), i) << word;  // 16-bit text
  }
}

TEST(ZKeywordTable33Test, Lookups) {
  struct Row {
    const char16_t* text;
    int32_t index;
  };
  // The whole text has to match: "Order" finds 31 although "Order big" also begins with it, while
  // a trailing space, a cut word or extra letters give -1.
  const Row rows[] = {
      {u"SLIDER (LABEL ALIGNED)", 7},
      {u"Order big", 32},
      {u"Order", 31},
      {u"normal", 0},
      {u"XY-pad 4", 21},
      {u"Me\u0301ter up", -1},  // a combining accent is a character of its own
      {u"", -1},
      {u"Slider ", -1},
      {u"Slide", -1},
      {u"Order bigger", -1},
  };
  for (const Row& row : rows) EXPECT_EQ(ZKeywordTable33::Find(ZString(std::u16string_view(row.text))), row.index);
  EXPECT_GE(ZKeywordTable33::PrefixLength(), 1);
  EXPECT_STREQ(ZKeywordTable33::Word(24), "Meter up horizontal");
  // An index one above that of "Order big" yields an empty word, not a null pointer.
  EXPECT_STREQ(ZKeywordTable33::Word(33), "");
}

}  // namespace

}  // namespace keyword_table33_test
