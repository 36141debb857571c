#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/ZCodec.h"
#include "core/ZException.h"
#include "core/ZUTF8.h"
#include "settings/ZXmlEntities.h"
#include "settings/ZXmlHandler.h"
#include "settings/ZXmlReader.h"
#include "system/ZBlockStream.h"
#include "system/ZCodecLines.h"

namespace xml_parser_test {

namespace {

std::string Utf8(const ZString& text) {
  const ZBuffer bytes = ConvertToUTF8(text, false);
  return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
}

ZString FromUtf8(const std::string& text) { return ConvertFromUTF8(text.data(), static_cast<int64_t>(text.size())); }

// Writes every event as a compact text: <name a=[v]>, </name>, {text}.
class Recorder : public ZXmlHandler {
 public:
  bool OnElement(const ZString& name, ZXmlAttributeList& attributes, bool closing) override {
    if (closing) {
      EXPECT_TRUE(attributes.empty());
      log += "</" + Utf8(name) + ">";
    } else {
      log += "<" + Utf8(name);
      for (const ZXmlAttribute& a : attributes) log += " " + Utf8(a.name) + "=[" + Utf8(a.value) + "]";
      log += ">";
    }
    return closing && --stopAfterCloses == 0;
  }
  bool OnText(const ZString& text) override {
    log += "{" + Utf8(text) + "}";
    return stopOnText;
  }

  std::string log;
  int stopAfterCloses = -1;
  bool stopOnText = false;
};

enum class Source { kMemory, kStream };

struct ParseResult {
  bool result = false;
  std::string log;
};

// Parses a UTF-8 document either as one text in memory or line by line
// from a stream through the UTF-8 codec.
ParseResult Parse(const std::string& document, Source source, Recorder& recorder) {
  ParseResult r;
  if (source == Source::kMemory) {
    ZXmlReader reader(FromUtf8(document));
    r.result = recorder.Parse(reader);
  } else {
    ZBlockStream stream;
    stream.Attach(document.data(), static_cast<int64_t>(document.size()));
    ZReadBuffer buffer(stream);
    ZXmlReader reader(buffer, ZCodec::UTF8());
    r.result = recorder.Parse(reader);
  }
  r.log = recorder.log;
  return r;
}

ParseResult Parse(const std::string& document, Source source) {
  Recorder recorder;
  return Parse(document, source, recorder);
}

// Message and code of the exception a parse raises, "" when none.
std::string ParseError(const std::string& document, Source source, int32_t* code = nullptr) {
  try {
    Parse(document, source);
  } catch (const ZException& e) {
    if (code) *code = e.Code();
    return Utf8(e.Message());
  }
  return "";
}

struct EventCase {
  const char* document;
  const char* events;
};

// Documents that read the same in memory and from a stream.
const EventCase kEventCases[] = {
    {"<a/>", "<a></a>"},
    {"<a></a>", "<a></a>"},
    {"< a / >", "<a></a>"},
    // Blanks between tags are a text of one blank; trimming is the handler's.
    {"<a\n>\t</\na\n>", "<a>{ }</a>"},
    {"<a b=\"1\" c=\"x  y\">t</a>", "<a b=[1] c=[x  y]>{t}</a>"},
    {"<a b = \"1\"/>", "<a b=[1]></a>"},
    {"<a>  hello \t\n world  </a>", "<a>{ hello world }</a>"},
    {"<a>x<b/>y</a>", "<a>{x}<b></b>{y}</a>"},
    // Attribute values, numbers included, are texts; repeated names stay.
    {"<a x=\"1\" x=\"2\" y=3/>", "<a x=[1] x=[2] y=[3]></a>"},
    // Bare tokens end at a blank or a special character.
    {"<a b=c d=e/>", "<a b=[c] d=[e]></a>"},
    {"<a b='xy' c=\"1\"/>", "<a b=['xy'] c=[1]></a>"},
    {"<a b=\"\"/>", "<a b=[]></a>"},
    // Names are taken as they stand and never decoded.
    {"<a&amp;b c;d=\"1\"/>", "<a&amp;b c;d=[1]></a&amp;b>"},
    {"<\xC3\xA9l\xC3\xA9ment/>", "<\xC3\xA9l\xC3\xA9ment></\xC3\xA9l\xC3\xA9ment>"},
    // Comments, sections and declarations.
    {"<a><!-- x -- > y -->b</a>", "<a>{b}</a>"},
    {"<a><!--x-->y</a>", "<a>{y}</a>"},
    {"<a><![CDATA[  x<y &amp;   z ]]></a>", "<a>{x<y &amp; z}</a>"},
    {"<a><![cdata[q]]></a>", "<a>{q}</a>"},
    {"<a><![FOO[ zz ]]>w</a>", "<a>{w}</a>"},
    {"<a><![CDATA[ ]]></a>", "<a></a>"},
    {"<!DOCTYPE a [x]><a/>", "<a></a>"},
    {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", "<a></a>"},
    {"<?xml version=\"1.0\"?> <!-- c --><a/>", "{ }<a></a>"},
    {"<?pi a=\"1\" ?><a/>", "<a></a>"},
    // Stray mark-up: "<" and the special character after it are dropped.
    {"<a>x<<y</a>", "<a>{x}{y}</a>"},
    {"<a>x<>y</a>", "<a>{x}{y}</a>"},
    {"<a>x<=y</a>", "<a>{x}{y}</a>"},
    // Entities decode once, in text and attribute values.
    {"<a v=\"&lt;&amp;lt;\">&quot;&apos;&gt;&amp;amp;</a>", "<a v=[<&lt;]>{\"'>&amp;}</a>"},
    {"<a>&AMP; &Lt;</a>", "<a>{& <}</a>"},
    // A reference needs its ';'; the character after a name always stays.
    {"<a>&#100; &amp &ampx &lt</a>", "<a>{d &amp &ampx &lt}</a>"},
    // The document may end anywhere inside elements.
    {"<a><b>", "<a><b>"},
    {"<a><b x=\"1\"/><c>text", "<a><b x=[1]></b><c>{text}"},
};

class ZXmlParserEvents : public ::testing::TestWithParam<Source> {};

TEST_P(ZXmlParserEvents, TableOfDocuments) {
  for (const EventCase& c : kEventCases) {
    SCOPED_TRACE(c.document);
    const ParseResult r = Parse(c.document, GetParam());
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.log, c.events);
  }
}

TEST_P(ZXmlParserEvents, ResultIsFalseOnlyBeforeTheFirstTag) {
  EXPECT_FALSE(Parse("", GetParam()).result);
  EXPECT_FALSE(Parse("  \n\t ", GetParam()).result);
  const ParseResult text = Parse("no tags here", GetParam());
  EXPECT_FALSE(text.result);
  EXPECT_EQ(text.log, "{no tags here}");
  EXPECT_TRUE(Parse("<!-- only a comment -->", GetParam()).result);

  Recorder stopper;
  stopper.stopOnText = true;
  const ParseResult stopped = Parse("first <a/>", GetParam(), stopper);
  EXPECT_FALSE(stopped.result);
  EXPECT_EQ(stopped.log, "{first }");
}

TEST_P(ZXmlParserEvents, HandlerStopsTheParse) {
  Recorder recorder;
  recorder.stopAfterCloses = 1;
  // Nothing after the first end tag is read, not even the broken tag.
  const ParseResult r = Parse("<a><b/></a><", GetParam(), recorder);
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.log, "<a><b></b>");
}

INSTANTIATE_TEST_SUITE_P(BothSources, ZXmlParserEvents, ::testing::Values(Source::kMemory, Source::kStream));

TEST(ZXmlParserStream, LineEndsAreBlanksAndQuotedValuesDropThem) {
  // In a quoted value only the line end itself disappears.
  EXPECT_EQ(Parse("<a b=\"x\n y\"/>", Source::kStream).log, "<a b=[x y]></a>");
  EXPECT_EQ(Parse("<a b=\"x\r\ny\"/>", Source::kStream).log, "<a b=[xy]></a>");
  // A line end right after a tag is no text; in memory it is a blank.
  EXPECT_EQ(Parse("<a>\n</a>", Source::kStream).log, "<a></a>");
  EXPECT_EQ(Parse("<a>\n</a>", Source::kMemory).log, "<a>{ }</a>");
  EXPECT_EQ(Parse("<?xml version=\"1.0\"?>\n<!-- c -->\n<a/>", Source::kStream).log, "<a></a>");
  // A name never continues across a line end.
  EXPECT_EQ(Parse("<a\nb=\"1\"/>", Source::kStream).log, "<a b=[1]></a>");
}

TEST(ZXmlParserStream, ByteOrderMarkAndLineEndsReadAlike) {
  const std::string plain = "<a x=\"1\">\n\tone\n\t<b/>\n\ttwo\n</a>";
  // The handler sees the indentation as one blank; trimming is its business.
  EXPECT_EQ(Parse(plain, Source::kStream).log, "<a x=[1]>{ one }<b></b>{ two }</a>");
  std::string crlf;
  for (char c : plain) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EXPECT_EQ(Parse(crlf, Source::kStream).log, Parse(plain, Source::kStream).log);
  EXPECT_EQ(Parse("\xEF\xBB\xBF" + plain, Source::kStream).log, Parse(plain, Source::kStream).log);
  EXPECT_EQ(Parse("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + plain, Source::kStream).log,
            Parse(plain, Source::kStream).log);
}

TEST(ZXmlParserStream, EncodingDeclarationSwitchesTheCodec) {
  std::string document = "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n";
  const std::u16string rest = u"<a b=\"\u00e9\u4e2d\"/>";
  for (char16_t c : rest) {
    document += static_cast<char>(c & 0xFF);
    document += static_cast<char>(c >> 8);
  }
  EXPECT_EQ(Parse(document, Source::kStream).log, "<a b=[\xC3\xA9\xE4\xB8\xAD]></a>");

  int32_t code = -1;
  EXPECT_EQ(ParseError("<?xml encoding=\"nope\"?><a/>", Source::kStream, &code), "No codec found for encoding nope.");
  EXPECT_EQ(code, 0);
  // Apostrophes are no quotes: the value keeps them and the '?'.
  EXPECT_EQ(ParseError("<?xml encoding='utf-8'?><a/>", Source::kStream), "No codec found for encoding 'utf-8'?.");
  // A text in memory has no codec to switch.
  EXPECT_EQ(Parse("<?xml encoding=\"nope\"?><a/>", Source::kMemory).log, "<a></a>");
}

struct ErrorCase {
  const char* document;
  const char* message;  // after "Invalid file contents. "
};

// Every complaint of the parser, with the inputs that raise it.
const ErrorCase kErrorCases[] = {
    {"<a></a b>", "Invalid closing element syntax. 'a'"},
    {"<a></a", "Invalid closing element syntax. 'a'"},
    {"<a></>", "Invalid closing element syntax. '>'"},
    {"<a></a/>", "Invalid closing element syntax. 'a'"},
    {"<", "No element name found. ' '"},
    {"<a>  <  ", "No element name found. ' '"},
    {"<?xml ? x>", "Invalid special element sequence. ' '"},
    {"<?xml ?/>", "Invalid special element sequence. '/'"},
    {"<?xml ?", "Invalid special element sequence. ' '"},
    {"<a ?>", "Invalid special element sequence. '?'"},
    {"<a b>", "Invalid character found where attribute was expected. '>'"},
    {"<a b/>", "Invalid character found where attribute was expected. '/'"},
    {"<a b c=\"1\">", "Invalid character found where attribute was expected. ' '"},
    {"<a b", "Invalid character found where attribute was expected. ' '"},
    {"<a b=\"1\" ", "Invalid character found where attribute was expected. ' '"},
    {"<a b='x y'/>", "Invalid character found where attribute was expected. '/'"},
    {"<a b=\"1\"=>", "Special character found where attribute was expected. '='"},
    {"<a b=\"1\"\"x\">", "Special character found where attribute was expected. '\"'"},
    {"<a !>", "Special character found where attribute was expected. '!'"},
    {"<a <b>", "Special character found where attribute was expected. '<'"},
    {"<a/x>", "Invalid element finishing sequence. ' '"},
    {"<a/=>", "Invalid element finishing sequence. '='"},
    {"<a/", "Invalid element finishing sequence. ' '"},
    {"<a b=\"1", "No ending delimiter found."},
    {"<a b=\"1\n2", "No ending delimiter found."},
    {"<a><!-- x", "No ending delimiter found."},
    {"<a><!-- x --", "No ending delimiter found."},
    {"<a><![CDATA[ x ]]", "No ending delimiter found."},
    {"<!DOCTYPE x", "No ending delimiter found."},
};

class ZXmlParserErrors : public ::testing::TestWithParam<Source> {};

TEST_P(ZXmlParserErrors, TableOfMalformedInputs) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.document);
    int32_t code = -1;
    EXPECT_EQ(ParseError(c.document, GetParam(), &code), std::string("Invalid file contents. ") + c.message);
    EXPECT_EQ(code, 256);
  }
}

TEST_P(ZXmlParserErrors, NestingDeeperThan256LevelsIsRefused) {
  auto nested = [](int levels, bool closed) {
    std::string d;
    for (int i = 0; i < levels; ++i) d += "<n>";
    if (closed)
      for (int i = 0; i < levels; ++i) d += "</n>";
    return d;
  };
  EXPECT_EQ(ParseError(nested(256, true), GetParam()), "");
  // An empty element at the deepest level would make level 257.
  EXPECT_EQ(ParseError(nested(256, false) + "<leaf/>", GetParam()),
            "Invalid file contents. The document is nested deeper than 256 levels.");
  int32_t code = -1;
  EXPECT_EQ(ParseError(nested(100000, false), GetParam(), &code),
            "Invalid file contents. The document is nested deeper than 256 levels.");
  EXPECT_EQ(code, 256);
  // Siblings do not add up: only elements open at once count.
  std::string wide = "<r>";
  for (int i = 0; i < 1000; ++i) wide += "<n><m/></n>";
  EXPECT_EQ(ParseError(wide + "</r>", GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(BothSources, ZXmlParserErrors, ::testing::Values(Source::kMemory, Source::kStream));

// Random bytes and mutated documents: the parser either finishes or raises
// a ZException, and never reads outside its input (checked by the
// sanitizer build).
TEST(ZXmlParserRobustness, ArbitraryInputEndsInAResultOrAZException) {
  std::mt19937 random(12345);
  const std::string seed =
      "<?xml version=\"1.0\"?>\n<a x=\"1\" y=z>\n\t<b>t &amp; &#100; <![CDATA[c]]></b><!-- c -->\n</a>\n";
  const std::string alphabet = "<>/!?=\"'&;#[]-aCDATx \n\t\r\x01\xC3\xA9";
  for (int round = 0; round < 3000; ++round) {
    std::string d = seed;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      const size_t at = random() % (d.size() + 1);
      switch (random() % 3) {
        case 0: d.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        case 1: if (at < d.size()) d.erase(at, 1); break;
        default: d = d.substr(0, at); break;
      }
    }
    for (Source s : {Source::kMemory, Source::kStream}) {
      try {
        Parse(d, s);
      } catch (const ZException&) {
      }
    }
  }
}

TEST(ZXmlReaderSteps, ReadUntilSequenceFindsTheSequenceInsideOneWord) {
  ZXmlReader reader(ZString("a  b-->c d"));
  EXPECT_EQ(Utf8(reader.ReadUntilSequence(ZString("-->"))), "a b");
  EXPECT_EQ(Utf8(reader.ReadName()), "c");
  // Split by a blank, the sequence is not found.
  ZXmlReader split(ZString("x -- > y"));
  EXPECT_THROW(split.ReadUntilSequence(ZString("-->")), ZException);
  // ASCII case is ignored.
  ZXmlReader upper(ZString("abc]]X q"));
  EXPECT_EQ(Utf8(upper.ReadUntilSequence(ZString("]]x"))), "abc");
}

TEST(ZXmlReaderSteps, UsedUpInputGivesEmptyResultsWithoutError) {
  ZXmlReader reader{ZString()};
  EXPECT_EQ(reader.ReadDelimited(u'"', false).Length(), 0);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadUntilSequence(ZString("-->")).Length(), 0);
  EXPECT_EQ(reader.ReadName().Length(), 0);
  EXPECT_EQ(reader.ReadSpecial(), 0);
}

TEST(ZXmlReaderSteps, TextUntilCollapsesBlankRuns) {
  ZXmlReader reader(ZString(" \t a \n\n b  <rest"));
  EXPECT_EQ(Utf8(reader.ReadTextUntil(u'<')), " a b ");
  EXPECT_EQ(Utf8(reader.ReadName()), "rest");
  ZXmlReader word(ZString("ab<"));
  EXPECT_EQ(Utf8(word.ReadTextUntil(u'<')), "ab");
  EXPECT_FALSE(word.AtEnd());
}

struct UnescapeCase {
  const char* text;
  const char* decoded;
};

const UnescapeCase kUnescapeCases[] = {
    {"plain", "plain"},
    {"&amp;&lt;&gt;&apos;&quot;&#10;", "&<>'\"\n"},
    {"&AMP;&Quot;", "&\""},
    // Decoded once: the ampersand produced is not read again.
    {"&amp;lt;", "&lt;"},
    {"&amp;amp;", "&amp;"},
    // Without its ';' a reference stays; the character after it is kept.
    {"&amp", "&amp"},
    {"&ampx", "&ampx"},
    {"&lt<", "&lt<"},
    {"&#10", "&#10"},
    {"&#10x", "&#10x"},
    {"&", "&"},
    {"&;", "&;"},
    {"&#;", "&#;"},
    {"&#x;", "&#x;"},
    // Numeric references are decoded as their character.
    {"&#100;", "d"},
    {"&#x41;&#X62;", "Ab"},
    {"&#233;", "\xC3\xA9"},
    {"&#x1F600;", "\xF0\x9F\x98\x80"},
    // Values that are no characters stay as written.
    {"&#0;", "&#0;"},
    {"&#xD800;", "&#xD800;"},
    {"&#x110000;", "&#x110000;"},
    {"&#99999999999999999999;", "&#99999999999999999999;"},
    {"&unknown;", "&unknown;"},
    {"a&&lt;b", "a&<b"},
};

TEST(ZXmlEntities, UnescapeTable) {
  const ZXmlEntityTable table;
  for (const UnescapeCase& c : kUnescapeCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Utf8(table.Unescape(FromUtf8(c.text))), c.decoded);
  }
}

TEST(ZXmlEntities, SharedEntriesInTableOrder) {
  const ZXmlEntity* e = ZXmlEntityTable::Entries();
  const ZXmlEntityTable table;
  ASSERT_EQ(table.Count(), 6);
  const char16_t characters[] = {u'&', u'<', u'>', u'\'', u'"', u'\n'};
  const char* names[] = {"amp", "lt", "gt", "apos", "quot", "#10"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(e[i].character, characters[i]);
    EXPECT_STREQ(e[i].name, names[i]);
  }
}

TEST(ZXmlEntities, EscapeWritesTheSixEntitiesAndCopiesTheRest) {
  ZXmlEntityTable table;
  const ZString text = FromUtf8("a&b<c>d'e\"f\ng\th\ri\xC3\xA9&amp;");
  const std::string expected = "a&amp;b&lt;c&gt;d&apos;e&quot;f&#10;g\th\ri\xC3\xA9&amp;amp;";
  EXPECT_EQ(Utf8(table.Escape(text)), expected);
  EXPECT_FALSE(table.HasLookup());
  table.BuildLookup();
  EXPECT_TRUE(table.HasLookup());
  EXPECT_EQ(Utf8(table.Escape(text)), expected);
  EXPECT_EQ(Utf8(EscapeXmlText(text)), expected);
  EXPECT_EQ(Utf8(table.Unescape(table.Escape(text))), Utf8(text));
}

TEST(ZXmlEntities, BothEscapePathsAgreeOnRandomTexts) {
  ZXmlEntityTable lookup;
  lookup.BuildLookup();
  const ZXmlEntityTable plain;
  std::mt19937 random(7);
  const char16_t pool[] = {u'&', u'<', u'>', u'\'', u'"', u'\n', u'\r', u'\t', u'a', u'Z', u';', u'#',
                           0x00E9, 0x0126, 0x0100, 0x013C, 0xD83D, 0xFFFF};
  for (int round = 0; round < 300; ++round) {
    std::u16string s(random() % 3000, u' ');
    for (char16_t& c : s) c = pool[random() % std::size(pool)];
    const ZString text(s);
    const ZString a = lookup.Escape(text);
    ASSERT_EQ(a, plain.Escape(text));
    ASSERT_EQ(a, EscapeXmlText(text));
    ASSERT_EQ(lookup.Unescape(a), text);
  }
}

}  // namespace

}  // namespace xml_parser_test
