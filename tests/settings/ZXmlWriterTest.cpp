/*
 * Checks the XML that a settings tree is saved as, byte for byte, and that the reader turns it
 * back into an equal tree. Small hand-built trees go through Save and are compared with literal
 * text, or through SaveError when the writer has to refuse them. The round trips build large trees
 * from fixed seeds, save them in several forms and compare the loaded result with a copy passed
 * through AsTexts, because the XML keeps values as text without their types. Memory streams carry
 * the bytes, except in the last test, which uses real files.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZUTF8.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZXmlEntities.h"
#include "settings/ZXmlWriter.h"
#include "system/ZBlockStream.h"
#include "system/ZFileStream.h"
#include "system/ZZlibStream.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZMissingPackage.h"

namespace xml_writer_test {

namespace {

// Passes the buffer's size along with its pointer, so a zero character inside the text does not
// end the result early.
std::string Utf8(const ZString& text) {
  const ZBuffer bytes = ConvertToUTF8(text, false);
  return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
}

ZString FromUtf8(const std::string& text) { return ConvertFromUTF8(text.data(), static_cast<int64_t>(text.size())); }

// Takes the stream's storage and total size, so the position left behind by the writing does not
// matter and no seek is needed.
std::string Bytes(ZBlockStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.GetSize()));
}

// Without flags this is the indented form. Setting compress brings the compact layout with it,
// even when compact is false.
std::string Save(const ZDataNode& node, bool compress = false, bool compact = false) {
  ZBlockStream stream;
  node.SaveXml(stream, compress, compact);
  return Bytes(stream);
}

// Reads block by block until a call returns nothing or fails. A failure therefore shows up as a
// text that is too short, which the caller's comparison catches. The source is declared before the
// stream that points to it, so it is destroyed after it.
std::string Inflate(const std::string& bytes) {
  ZBlockStream source;
  source.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  ZZlibStream inflating;
  inflating.Open(&source, false, 100);
  std::string out;
  char block[4096];
  for (;;) {
    const int64_t n = inflating.Read(block, sizeof block);
    if (n <= 0) break;
    out.append(block, static_cast<size_t>(n));
  }
  return out;
}

// The round trips set fromStream because that loader takes compressed documents as well as plain
// ones, without being told which it gets.
void Load(ZDataNode& node, const std::string& bytes, bool fromStream = false) {
  ZBlockStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  if (fromStream)
    node.LoadXmlFromStream(stream);
  else
    node.LoadXml(stream);
}

// Returns the message of the refusal, or an empty string when the save went through. The output is
// copied out only after an exception, so callers preset written to "unset": finding it empty
// proves both that the save threw and that no byte had reached the stream. The stream lives
// outside the try block so that the handler can still read it.
std::string SaveError(const ZDataNode& node, std::string* written = nullptr) {
  ZBlockStream stream;
  try {
    node.SaveXml(stream, false, false);
  } catch (const ZException& e) {
    if (written) *written = Bytes(stream);
    return Utf8(e.Message());
  }
  return "";
}

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

TEST(ZXmlWriterOutput, EmptyRootIsTwoLines) {
  ZDataNode root(ZString("R"));
  EXPECT_EQ(Save(root), kDeclaration + "<R/>\n");
  EXPECT_EQ(Save(root, false, true), kDeclaration + "<R/>\n");
}

TEST(ZXmlWriterOutput, IndentedDocumentByteExact) {
  ZDataNode root(ZString("doc"));
  root.SetAttribute(ZHashedName("a"), ZVariant(int32_t{2}));
  // The same 0.5 is written with six decimals as a float and without trailing zeros as a double,
  // so the variant's type decides the format.
  root.SetAttribute(ZHashedName("f"), ZVariant(0.5f));
  root.SetAttribute(ZHashedName("d"), ZVariant(0.5));
  // Needs more than 32 bits, so a writer that narrowed the value would be noticed.
  root.SetAttribute(ZHashedName("big"), ZVariant(int64_t{-9000000000}));
  root.AppendSubItem(ZString("item"))->Value() = ZVariant(ZString("hello"));
  ZDataNode* empty = root.AppendSubItem(ZString("empty"));
  empty->SetAttribute(ZHashedName("x"), ZVariant(ZString()));
  ZDataNode* group = root.AppendSubItem(ZString("group"));
  group->Value() = ZVariant(int32_t{7});
  group->AppendSubItem(ZString("leaf"));
  // An eight-bit integer has to come out as the number -3, not as a character.
  group->AppendSubItem(ZString("leaf"))->SetAttribute(ZHashedName("n"), ZVariant(int8_t{-3}));

  // A value stands on a line of its own, one tab deeper than its tag and ahead of the sub-items,
  // as the 7 in group does. An element with neither value nor sub-items closes itself, and an
  // empty attribute text is still written.
  EXPECT_EQ(Save(root), kDeclaration +
                            "<doc a=\"2\" f=\"0.500000\" d=\"0.5\" big=\"-9000000000\">\n"
                            "\t<item>\n"
                            "\t\thello\n"
                            "\t</item>\n"
                            "\t<empty x=\"\"/>\n"
                            "\t<group>\n"
                            "\t\t7\n"
                            "\t\t<leaf/>\n"
                            "\t\t<leaf n=\"-3\"/>\n"
                            "\t</group>\n"
                            "</doc>\n");

  // The compact form: the root's start tag runs into its first child; each
  // further child of the root and the root's end tag on a line of its own.
  EXPECT_EQ(Save(root, false, true), kDeclaration +
                                         "<doc a=\"2\" f=\"0.500000\" d=\"0.5\" big=\"-9000000000\">"
                                         "<item>hello</item>\n"
                                         "<empty x=\"\"/>\n"
                                         "<group>7<leaf/><leaf n=\"-3\"/></group>\n"
                                         "</doc>\n");
}

TEST(ZXmlWriterOutput, CompressedSaveIsTheCompactFormInOneZlibStream) {
  ZDataNode root(ZString("root"));
  root.AppendSubItem(ZString("one"));
  root.AppendSubItem(ZString("two"))->Value() = ZVariant(ZString("2"));
  const std::string compact = Save(root, false, true);
  EXPECT_EQ(compact, kDeclaration + "<root><one/>\n<two>2</two>\n</root>\n");
  const std::string compressed = Save(root, true, false);
  ASSERT_GE(compressed.size(), 2u);
  // 0x78 is the usual first byte of a zlib stream: deflate with a 32 KB window.
  EXPECT_EQ(static_cast<unsigned char>(compressed[0]), 0x78);
  EXPECT_EQ(Inflate(compressed), compact);
}

TEST(ZXmlWriterOutput, EntityCharactersAreEscapedTabAndCrAreNot) {
  ZDataNode root(ZString("r"));
  root.SetAttribute(ZHashedName("v"), ZVariant(FromUtf8("&<>'\"\n\t\r\xC3\xA9")));
  root.Value() = ZVariant(ZString("a&b"));
  // Of the three control characters only the line feed turns into a reference; tab, carriage
  // return and the two bytes of the accented letter go out as they are.
  EXPECT_EQ(Save(root), kDeclaration + "<r v=\"&amp;&lt;&gt;&apos;&quot;&#10;\t\r\xC3\xA9\">\n\ta&amp;b\n</r>\n");
}

// A line ends at the first blank found 60 or more characters after its start; the break replaces
// that blank and counting begins again behind it. With 130 characters and blanks at 60 and 121,
// the first line is 0 to 59, the second starts at 61 and may end from 121 on, exactly where the
// next blank is, so the third runs from 122 to 129. A blank at 59 comes too early, and the 200
// characters without a blank stay on one line.
TEST(ZXmlWriterOutput, LongValuesBreakAtTheFirstBlankFromSixtyCharacters) {
  auto valueWithBlanks = [](int length, std::vector<int> blanks) {
    std::string v(static_cast<size_t>(length), 'x');
    for (int b : blanks) v[static_cast<size_t>(b)] = ' ';
    return v;
  };
  struct Case {
    int length;
    std::vector<int> blanks;
    std::vector<std::pair<int, int>> lines;  // [first, last] character of each line
  };
  const Case cases[] = {
      {150, {58, 63, 130}, {{0, 62}, {64, 129}, {131, 149}}},
      {60, {10, 30}, {{0, 59}}},
      {61, {59}, {{0, 60}}},
      {80, {60}, {{0, 59}, {61, 79}}},
      {200, {}, {{0, 199}}},
      {130, {60, 121}, {{0, 59}, {61, 120}, {122, 129}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string v = valueWithBlanks(c.length, c.blanks);
    ZDataNode root(ZString("r"));
    ZDataNode* child = root.AppendSubItem(ZString("c"));
    child->Value() = ZVariant(FromUtf8(v));
    std::string expected = kDeclaration + "<r>\n\t<c>\n";
    for (auto [first, last] : c.lines) expected += "\t\t" + v.substr(first, last - first + 1) + "\n";
    expected += "\t</c>\n</r>\n";
    EXPECT_EQ(Save(root), expected);

    // The breaks read back as the blanks they replaced.
    ZDataNode back;
    Load(back, Save(root));
    EXPECT_EQ(Utf8(back.FindSubItem(ZString("c"))->Value().GetString()), v);
  }
}

TEST(ZXmlWriterOutput, IndentationStopsGrowingAtThirtyTwoTabs) {
  ZDataNode root(ZString("n0"));
  ZDataNode* node = &root;
  // Root included, this makes 40 levels, with the node added in step i at depth i.
  for (int i = 1; i < 40; ++i) node = node->AppendSubItem(ZString("n"));
  node->Value() = ZVariant(ZString("v"));
  const std::string text = Save(root);
  std::vector<std::string> lines;
  size_t at = kDeclaration.size();
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 81u);  // 40 start tags, one value line, 40 end tags
  auto tabs = [](const std::string& line) { return static_cast<int>(line.find_first_not_of('\t')); };
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(tabs(lines[static_cast<size_t>(i)]), std::min(i, 32)) << i;
    EXPECT_EQ(tabs(lines[static_cast<size_t>(80 - i)]), std::min(i, 32)) << i;
  }
  // The value still goes one tab deeper than its tag: the tag at depth 39 has 32 tabs, the value
  // 33.
  EXPECT_EQ(lines[40], std::string(33, '\t') + "v");
}

TEST(ZXmlWriterOutput, NumbersIgnoreTheLocale) {
  // The locale has to be switched before the save. Number formatting that followed it would then
  // show 0,25 for 0.25.
  testsupport::ScopedLocale locale;
  if (!locale.SetDecimalComma()) SOLMERION_SKIP_WITHOUT_PACKAGE("locales", testsupport::kNoDecimalCommaLocale);
  ZDataNode root(ZString("r"));
  root.SetAttribute(ZHashedName("d"), ZVariant(0.25));
  root.SetAttribute(ZHashedName("f"), ZVariant(-1.5f));
  EXPECT_EQ(Save(root), kDeclaration + "<r d=\"0.25\" f=\"-1.500000\"/>\n");
}

TEST(ZXmlWriterOutput, ByteBuffersAreDollarBase64) {
  ZDataNode root(ZString("r"));
  const uint8_t bytes[] = {'M', 'a', 'n'};
  root.SetBinaryValue(bytes, 3, false);
  // Three bytes are 24 bits, so they fill exactly four Base64 characters and need no padding.
  EXPECT_EQ(Save(root), kDeclaration + "<r>\n\t$TWFu\n</r>\n");
  ZDataNode back;
  Load(back, Save(root));
  uint8_t out[3] = {};
  // The loaded node holds plain text; the getter decodes it and returns the number of bytes.
  EXPECT_EQ(back.GetBinaryValue(out, 3, false, 0), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "Man");
}

TEST(ZXmlWriterNames, NamesTheReaderCannotTakeAreEscaped) {
  // Characters that look special are accepted here: the hash, ampersand, semicolon, apostrophe,
  // and a question mark that does not come first.
  EXPECT_TRUE(IsXmlNameWritable(ZString("#gain")));
  EXPECT_TRUE(IsXmlNameWritable(FromUtf8("\xC3\xA9t\xC3\xA9&x;y'z?")));
  EXPECT_FALSE(IsXmlNameWritable(ZString("")));
  EXPECT_FALSE(IsXmlNameWritable(ZString("?x")));
  // An escaped character becomes _x, its code in four hexadecimal digits, and an underscore: a
  // blank is 0x20 and gives _x0020_. For the question mark the position counts: it is escaped at
  // the start, as in ?pi, and kept in a?b.
  const struct {
    const char* name;
    const char* written;
  } cases[] = {
      {"plain", "plain"},
      {"a b", "a_x0020_b"},
      {"x><evil/><y", "x_x003E__x003C_evil_x002F__x003E__x003C_y"},
      {"k=\"v\"", "k_x003D__x0022_v_x0022_"},
      {"?pi", "_x003F_pi"},
      {"a?b", "a?b"},
      {"!x", "_x0021_x"},
      {"tab\there", "tab_x0009_here"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(EscapeXmlName(FromUtf8(c.name))), c.written) << c.name;
}

TEST(ZXmlWriterNames, HostileNamesFromOutsideCannotInjectElements) {
  // A tree as a binary document from outside could hold it.
  ZDataNode root(ZString("r"));
  // Written as it stands, this name would close its own tag and start an element named evil.
  ZDataNode* child = root.AppendSubItem(FromUtf8("x><evil/><y"));
  child->SetAttribute(ZHashedName(FromUtf8("a=\"1\"><injected")), ZVariant(ZString("v")));
  child->AppendSubItem(ZString("?xml"));
  const std::string text = Save(root);
  EXPECT_EQ(text.find("<evil"), std::string::npos);
  EXPECT_EQ(text.find("<injected"), std::string::npos);

  ZDataNode back;
  Load(back, text);
  ASSERT_EQ(back.SubItems().Count(), 1);
  const ZDataNode* c = back.SubItems().First();
  // The reader does not undo the escape, so the tree that comes back carries the escaped spelling
  // as its name.
  EXPECT_EQ(Utf8(c->Name()), "x_x003E__x003C_evil_x002F__x003E__x003C_y");
  ASSERT_EQ(c->Attributes().Count(), 1);
  EXPECT_EQ(Utf8(ZString(c->Attributes().First()->key.name)), "a_x003D__x0022_1_x0022__x003E__x003C_injected");
  ASSERT_EQ(c->SubItems().Count(), 1);
  EXPECT_EQ(Utf8(c->SubItems().First()->Name()), "_x003F_xml");
}

TEST(ZXmlWriterNames, EmptyNamesAreRefusedBeforeAnythingIsWritten) {
  std::string written = "unset";
  ZDataNode unnamed;
  EXPECT_EQ(SaveError(unnamed, &written), "XML entity cannot have empty name.");
  EXPECT_EQ(written, "");

  ZDataNode root(ZString("r"));
  root.AppendSubItem(ZString("ok"));
  // The nameless node sits behind a named sibling and one level further down. A writer that
  // checked names while writing would have put out the declaration and the first tags by then, so
  // the empty output shows that the whole tree is checked first.
  root.AppendSubItem(ZString("deep"))->AppendSubItem(ZString(""));
  EXPECT_EQ(SaveError(root, &written), "XML entity cannot have empty name.");
  EXPECT_EQ(written, "");

  ZDataNode attributes(ZString("r"));
  attributes.SetAttribute(ZHashedName(ZString("")), ZVariant(ZString("v")));
  EXPECT_EQ(SaveError(attributes, &written), "XML entity cannot have empty name.");
  EXPECT_EQ(written, "");
}

TEST(ZXmlWriterLimits, TreesTheReaderWouldRefuseAreNotWritten) {
  // The levels include the root, so the loop adds one node fewer: 256 levels take 255 additions.
  auto chain = [](ZDataNode& root, int levels) {
    ZDataNode* node = &root;
    for (int i = 1; i < levels; ++i) node = node->AppendSubItem(ZString("n"));
  };
  ZDataNode ok(ZString("n"));
  chain(ok, 256);
  ZDataNode back;
  Load(back, Save(ok));
  // These nodes hold no values, so the loaded tree can be compared directly, without AsTexts.
  EXPECT_EQ(back.Compare(ok), 0);

  ZDataNode deep(ZString("n"));
  chain(deep, 257);
  std::string written = "unset";
  EXPECT_EQ(SaveError(deep, &written), "Invalid file contents. The document is nested deeper than 256 levels.");
  EXPECT_EQ(written, "");
}

// --- round trips through the reader

const char* const kWords[] = {"alpha", "b&c", "<tag>", "\"q\"", "it's", "\xC3\xA9t\xC3\xA9", "\xE4\xB8\xAD",
                              "\xF0\x9F\x8E\xB5", "x;y", "#10", "&amp;", "]]>", "-->", "a=b", "1.5"};
// Each name has to survive unchanged, because AsTexts leaves names alone. One that needed
// EscapeXmlName would come back in its escaped spelling and fail the comparison.
const char* const kNames[] = {"node", "Preset", "#param", "x-y.z", "\xC3\xA9l\xC3\xA9ment", "n1", "_", "a:b",
                              "k&v", "q'"};

// Joins zero to maxWords words with single blanks and none at the ends. In the indented form a
// value stands between line feeds and tabs, so blanks at its edges could not be told from the
// layout.
std::string RandomWords(std::mt19937& random, int maxWords) {
  const int count = static_cast<int>(random() % static_cast<unsigned>(maxWords + 1));
  std::string s;
  for (int i = 0; i < count; ++i) {
    if (i) s += ' ';
    s += kWords[random() % std::size(kWords)];
  }
  return s;
}

// Attribute values keep blanks, tabs and line feeds exactly.
std::string RandomAttributeText(std::mt19937& random) {
  const char* const pieces[] = {" ", "  ", "\t", "\n", "word", "&", "<>", "\"", "'", "\xC3\xA9", "\xF0\x9F\x8E\xB5"};
  std::string s;
  const int count = static_cast<int>(random() % 6);
  for (int i = 0; i < count; ++i) s += pieces[random() % std::size(pieces)];
  return s;
}

// Two of the six draws fall through to text, which keeps to RandomWords for node values and may
// hold free white space in attributes. The doubles are 16-bit integers divided by 1024; the
// largest, 32767 / 1024, is 31.9990234375, which is exactly twelve digits.
ZVariant RandomValue(std::mt19937& random, bool attribute) {
  switch (random() % 6) {
    case 0: return ZVariant(static_cast<int32_t>(random()));
    case 1: return ZVariant(static_cast<int64_t>(random()) << 20);
    // Twelve significant digits hold these exactly.
    case 2: return ZVariant(static_cast<double>(static_cast<int16_t>(random())) / 1024.0);
    case 3: {
      uint8_t bytes[16];
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
      ZVariant v;
      // Takes 1 to 16 bytes, so a random buffer is never empty.
      v.SetBuffer(bytes, 1 + random() % 16, false);
      return v;
    }
    default: return ZVariant(FromUtf8(attribute ? RandomAttributeText(random) : RandomWords(random, 4)));
  }
}

// A random tree of about `nodes` nodes, nested up to `maxDepth` levels.
void BuildRandomTree(ZDataNode& root, std::mt19937& random, int nodes, int maxDepth) {
  // Holds the nodes that may still get children, each with its level; the root is level 1.
  std::vector<std::pair<ZDataNode*, int>> open = {{&root, 1}};
  auto decorate = [&](ZDataNode* n) {
    const int attributes = static_cast<int>(random() % 4);
    // Distinct names: the tree comparison looks attributes up by name.
    for (int i = 0; i < attributes; ++i)
      n->SetAttribute(ZHashedName(FromUtf8(kNames[random() % std::size(kNames)])), RandomValue(random, true));
    if (random() % 2) n->Value() = RandomValue(random, false);
  };
  decorate(&root);
  for (int i = 1; i < nodes; ++i) {
    // The pair is copied, so parent and level stay valid when push_back below makes the vector
    // move its elements.
    auto [parent, level] = open[random() % open.size()];
    ZDataNode* child = parent->AppendSubItem(FromUtf8(kNames[random() % std::size(kNames)]));
    decorate(child);
    // A child at level maxDepth is created but not opened, so nothing is hung below it.
    if (level + 1 < maxDepth) open.push_back({child, level + 1});
  }
}

// The tree as the reader gives it back: every value its text.
void AsTexts(const ZDataNode& from, ZDataNode& to) {
  to.Assign(from);
  ZDataNodeIterator walk;
  walk.Start(to);
  while (walk.Next()) {
    ZDataNode* n = walk.Current();
    // GetString gives the text the typed value is expected to have in the file, so an int32 7
    // becomes the text "7". Without this step the comparison would set numbers against texts.
    n->Value() = ZVariant(n->Value().GetString());
    for (ZAttribute* a = n->Attributes().First(); a; a = a->Next()) a->value = ZVariant(a->value.GetString());
  }
}

// The parameter seeds the generator, so a failing case can be repeated with the same tree.
class ZXmlRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(ZXmlRoundTrip, RandomTreesReadBackEqual) {
  std::mt19937 random(static_cast<uint32_t>(GetParam()));
  ZDataNode tree(ZString("root"));
  BuildRandomTree(tree, random, 3000, 40);
  ZDataNode expected;
  AsTexts(tree, expected);

  // Compress together with compact is left out, since compression already implies the compact
  // form.
  const struct {
    bool compress, compact;
  } forms[] = {{false, false}, {false, true}, {true, false}};
  for (const auto& form : forms) {
    // The trace shows 0 for indented, 1 for compact and 2 for compressed.
    SCOPED_TRACE(form.compress * 2 + form.compact);
    const std::string text = Save(tree, form.compress, form.compact);
    // Starts under another name, so the comparison also shows that loading replaces the root's
    // name.
    ZDataNode back(ZString("other"));
    Load(back, text, true);
    EXPECT_EQ(back.Compare(expected), 0);
    // The typed getters bring numbers and buffers back.
    ZDataNodeIterator a, b;
    a.Start(tree);
    b.Start(back);
    // Both trees are walked in step and the walk stops with the shorter one; a difference in shape
    // has already been reported by Compare.
    while (a.Next() && b.Next()) {
      const ZVariant& original = a.Current()->Value();
      const ZVariant& read = b.Current()->Value();
      // The type has to come from the original, as the loaded value is text. Exact equality is
      // fair even for doubles, because RandomValue picks ones whose decimal form is exact.
      if (original.GetType() == ZVariant::kInt32) {
        ASSERT_EQ(read.GetInt32(), original.GetInt32());
      } else if (original.GetType() == ZVariant::kInt64) {
        ASSERT_EQ(read.GetInt64(), original.GetInt64());
      } else if (original.GetType() == ZVariant::kDouble) {
        ASSERT_EQ(read.GetDouble(), original.GetDouble());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ZXmlRoundTrip, ::testing::Values(1, 2, 3));

TEST(ZXmlRoundTripFiles, PlainAndCompressedThroughRealFiles) {
  // Declared before the file streams, so the folder is destroyed after they are gone.
  testsupport::TempFolder folder;
  std::mt19937 random(99);
  ZDataNode tree(ZString("settings"));
  BuildRandomTree(tree, random, 5000, 12);
  ZDataNode expected;
  AsTexts(tree, expected);
  for (bool compress : {false, true}) {
    const ZString path = FromUtf8(folder.Path(compress ? "doc.xml.z" : "doc.xml"));
    {
      // The inner block ends the writing stream's life before the same path is opened for reading.
      ZFileStream file(path, ZFileStream::kWrite | ZFileStream::kCreate);
      tree.SaveXml(file, compress, false);
      file.Close();
    }
    ZFileStream file(path, ZFileStream::kRead);
    ZDataNode back;
    back.LoadXmlFromStream(file);
    EXPECT_EQ(back.Compare(expected), 0) << compress;
  }
}

}  // namespace

}  // namespace xml_writer_test
