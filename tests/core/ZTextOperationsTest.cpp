// Sentence case and the name match score.
#include <gtest/gtest.h>

#include "core/ZSentenceCase.h"
#include "core/ZString.h"

namespace text_operations_test {

TEST(ZTextOperationsTest, SentenceCase) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"  PRESET NAME  ", "Preset name"}, {"my Preset", "My Preset"}, {"x1 TEST", "X1 test"},
      {"\t ", ""},                        {"a", "A"},                 {"-- HI", "-- hi"},
  };
  for (const Case& c : cases) EXPECT_TRUE(ToSentenceCase(ZString(c.text)) == c.expected) << c.text;
  // A non-ASCII first letter stays as it is; the rest is still lowered.
  const ZString text(u"\u00e9TAT", 4);
  EXPECT_TRUE(ToSentenceCase(text) == ZString(u"\u00e9tat", 4));
}

TEST(ZTextOperationsTest, MatchScore) {
  EXPECT_EQ(ZString::MatchScore(ZString("Low"), ZString("low")), 5994);
  EXPECT_EQ(ZString::MatchScore(ZString("Low Mid"), ZString("low")), 2990);
  EXPECT_EQ(ZString::MatchScore(ZString("low"), ZString("Low Mid")), 2990);
  EXPECT_EQ(ZString::MatchScore(ZString("Hi Cut"), ZString("Highs")), 2);
  // Overlapping occurrences each count.
  EXPECT_EQ(ZString::MatchScore(ZString("aaa"), ZString("aa")), 1000 * 4 - 5);
  EXPECT_EQ(ZString::MatchScore(ZString("Bass"), ZString("")), 0);
}

}  // namespace text_operations_test
