// Help mark-up turned into plain text.
#include <gtest/gtest.h>

#include "core/ZString.h"

namespace markup_text_test {

TEST(ZMarkupTextTest, PlainText) {
  struct Case {
    const char* markup;
    const char* plain;
  };
  // A "<" before a space is kept as text, but a stray ">" is dropped. "x&amp;nbsp;y" is decoded
  // twice: first to "&nbsp;", then to a space. Unknown tags such as "cred" vanish too.
  const Case cases[] = {
      {"a<br/>b", "a\nb"},
      {"a<BR />b<br>c", "a\nb\nc"},
      {"<b>word</b>", "word"},
      {"1 < 2", "1 < 2"},
      {"a > b", "a  b"},
      {"x&amp;nbsp;y", "x y"},
      {"&lt;tag&gt;", "<tag>"},
      {"<p>one</p><cred>two", "onetwo"},
  };
  for (const Case& c : cases) {
    ZString text(c.markup);
    text.MarkupToPlainText();
    EXPECT_TRUE(text == c.plain) << c.markup;
  }
}

}  // namespace markup_text_test
