// Help mark-up to HTML for the manual, and the icon tags' "This".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ZStringReplace.h"
#include "gui/controls/ZControl.h"
#include "gui/envelope/ZEnvelopeGraphMenu.h"
#include "gui/graphedit/ZEnvelopeGraph.h"
#include "gui/help/ZManualGenerator.h"
#include "settings/ZSettingsNode.h"
#include "system/ZPlatformText.h"
#include "tests/gui/envelope/ZEnvelopeFixture.h"

namespace manual_markup_test {
namespace {

std::string U(const ZString& s) { return zplatform::ToUtf8(s); }
ZString Z(const std::string& s) { return zplatform::FromUtf8(s); }

TEST(ManualMarkup, TagsBecomeSpansBreaksAndHeadingsInAnyCase) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The numbers run against those of HTML: l1 and header1 give h3, while l2 and header2 give h2.
  // An opening p becomes a line break and a closing p vanishes, so a lone closing p leaves an
  // empty string. The i, br and table tags are passed through as typed.
  const Case cases[] = {
      {"<NAME>x</Name> knob", "<span class=\"name\">x</span> knob"},
      {"<shortcutnop>Ctrl</shortcutnop>", "<span class=\"shortcutnop\">Ctrl</span>"},
      {"<shortcut>F1</shortcut>", "<span class=\"shortcut\">F1</span>"},
      {"a<p>b</p>", "a<br />b"},
      {"</p>", ""},
      {"<l1>A</l1><l2>B</l2><L3>C</l3><header1>D</header1><header2>E</header2>",
       "<h3>A</h3><h2>B</h2><h2>C</h2><h3>D</h3><h2>E</h2>"},
      {"<cred>r</cred><cblue>b</cblue><cgreen>g</cgreen>",
       "<span class=\"cred\">r</span><span class=\"cblue\">b</span><span class=\"cgreen\">g</span>"},
      {"<i>kept</i> <br> <table>", "<i>kept</i> <br> <table>"},
      {"<control>x</control><value>1</value><range>r</range><reference>f</reference><symbol>s</symbol>"
       "<example>e</example>",
       "<span class=\"control\">x</span><span class=\"value\">1</span><span class=\"range\">r</span>"
       "<span class=\"reference\">f</span><span class=\"symbol\">s</span><span class=\"example\">e</span>"},
  };
  for (const Case& c : cases) EXPECT_EQ(U(ZManualGenerator::MarkupToHtml(Z(c.in))), c.out) << c.in;
}

TEST(ManualMarkup, BareAmpersandsAndAngleBracketsBecomeEntitiesTagsAndEntitiesStay) {
  struct Case {
    const char* in;
    const char* out;
  };
  // An ampersand stays as it is when a whole entity follows: a name or a number, closed by a
  // semicolon. So reg with its semicolon stays, but regular is escaped although it begins with the
  // same letters. An angle bracket opens a tag here when a letter, a slash with a letter or an
  // exclamation mark comes right after it: the brackets of "1<2" and "<-" are escaped, and an
  // unclosed img tag keeps its bracket.
  const Case cases[] = {
      {"Gain & level", "Gain &amp; level"},
      {"a < 0 dB, b > 6 dB", "a &lt; 0 dB, b &gt; 6 dB"},
      {"<name>R&D</name> 1<2", "<span class=\"name\">R&amp;D</span> 1&lt;2"},
      {"&amp; &lt; &#38; &#x26; &nbsp;", "&amp; &lt; &#38; &#x26; &nbsp;"},
      {"& ; &# ; &#x; &a b;", "&amp; ; &amp;# ; &amp;#x; &amp;a b;"},
      {"90&deg; mid&regular; &reg;", "90&deg; mid&amp;regular; &reg;"},
      {"<img icon=x> and <b>bold</b> <!-- note -->", "<img icon=x> and <b>bold</b> <!-- note -->"},
      {"-> <- </ >", "-&gt; &lt;- &lt;/ &gt;"},
      {"broken <img icon=x", "broken <img icon=x"},
  };
  for (const Case& c : cases) {
    const ZString once = ZManualGenerator::MarkupToHtml(Z(c.in));
    EXPECT_EQ(U(once), c.out) << c.in;
    // The second pass must know the entities written by the first one, or the ampersand just
    // written would be escaped again.
    EXPECT_EQ(U(ZManualGenerator::MarkupToHtml(once)), c.out) << "converted twice: " << c.in;
  }
}

TEST(ManualMarkup, IconTagsGiveThisWhereTheSentenceNeedsASubject) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The tag vanishes when the word after it begins with a capital or a digit, since the sentence
  // then has its own subject; before a small letter, a full stop or the end of the text it becomes
  // This. A tag that is not closed takes the rest of the text with it.
  const Case cases[] = {
      {"<img icon=x> sets the gain.", "This sets the gain."},
      {"<img icon=x> Gain sets it.", " Gain sets it."},
      {"<img icon=x>", "This"},
      {"a<img icon=x>b", "aThisb"},
      {"<IMG ICON=a> 2 times <img icon=b>.", " 2 times This."},
      {"broken <img icon=x", "broken This"},
  };
  for (const Case& c : cases) {
    ZString text = Z(c.in);
    ZManualGenerator::ReplaceIconTags(text);
    EXPECT_EQ(U(text), c.out) << c.in;
  }
  ZString plain("no tags");
  // An empty search text must count as no match and leave the string alone.
  EXPECT_EQ(ZReplaceNoCase(plain, ZString(""), ZString("x")), 0);
  EXPECT_EQ(U(plain), "no tags");
}

// Over the help of the envelope menu and graph, a converted text converts
// to itself.
class ManualMarkupHelp : public envelope_test::EnvelopeFixture {};

TEST_F(ManualMarkupHelp, AConvertedTextConvertsToItself) {
  Add(0.0, 0.2);
  Add(1.0, 0.8);
  std::vector<ZEnvelopePoint*> list = All();
  ZEnvelopeGraphMenu menu(*view_, graph_, ZPoint{0, 0}, list, true);
  std::vector<ZString> texts;
  const std::function<void(ZControl&)> walk = [&](ZControl& c) {
    if (!c.HelpText.IsEmpty()) texts.push_back(c.HelpText);
    for (ZControl* child : c.Children()) walk(*child);
  };
  walk(menu);
  for (const ZCaptionButton* b : menu.CaptionButtons)
    if (!b->HelpText.IsEmpty()) texts.push_back(b->HelpText);
  ZDataNode help(ZString("help"));
  graph_.ExportHelpInfo(help);
  for (const ZDataNode* item = help.SubItems().First(); item != nullptr; item = item->Next())
    texts.push_back(item->Value().GetString());
  // Without texts the loop would pass with nothing checked.
  ASSERT_GT(texts.size(), 20u);
  for (const ZString& t : texts) {
    const ZString once = ZManualGenerator::MarkupToHtml(t);
    EXPECT_EQ(U(ZManualGenerator::MarkupToHtml(once)), U(once)) << U(t);
    // A converter that returned its input unchanged would also pass the check above, so the name
    // tag must be gone as well.
    EXPECT_EQ(U(once).find("<name>"), std::string::npos);
  }
}

}  // namespace
}  // namespace manual_markup_test
