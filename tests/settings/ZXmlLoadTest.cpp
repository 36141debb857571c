/*
 * Loads XML documents into ZDataNode trees and compares the outcome with literals. Load feeds the
 * bytes through a block stream into a node; Describe then turns the tree into one line of text,
 * while LoadError turns a raised ZException into a message and a code. Compress makes deflated
 * input for the loads that go through LoadXmlFromStream. The document limits are set by static
 * calls and outlive a test body, so the tests that change them share a fixture that resets them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/ZException.h"
#include "core/ZUTF8.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZXmlReader.h"
#include "settings/ZXmlSettingsHandler.h"
#include "system/ZBlockStream.h"
#include "system/ZZlibStream.h"
#include "tests/support/ZAllocationCounter.h"

namespace xml_load_test {

namespace {

// Built from pointer and size, so a zero character inside the text would show up in a comparison
// instead of ending the string early.
std::string Utf8(const ZString& text) {
  const ZBuffer bytes = ConvertToUTF8(text, false);
  return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
}

// With fromStream set the bytes may be plain or compressed, as the tests below pass both; LoadXml
// is given plain documents here.
void Load(ZDataNode& node, const std::string& bytes, bool fromStream = false) {
  ZBlockStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  if (fromStream)
    node.LoadXmlFromStream(stream);
  else
    node.LoadXml(stream);
}

struct Failure {
  std::string message;
  // Stays -1 when nothing was raised, which keeps success apart from the loader's errors that
  // carry code 0.
  int32_t code = -1;
};

// The node belongs to the caller, who can look at what a failed load left in it. A load that
// succeeds gives an empty message and code -1; exceptions of other types pass through and fail the
// test.
Failure LoadError(ZDataNode& node, const std::string& bytes, bool fromStream = false) {
  Failure f;
  try {
    Load(node, bytes, fromStream);
  } catch (const ZException& e) {
    f.message = Utf8(e.Message());
    f.code = e.Code();
  }
  return f;
}

// The node is fresh and unnamed, which matters for documents without elements: a named node
// accepts them.
Failure LoadError(const std::string& bytes, bool fromStream = false) {
  ZDataNode node;
  return LoadError(node, bytes, fromStream);
}

std::string Compress(const std::string& bytes) {
  ZBlockStream target;
  {
    // The inner block ends the deflating stream before the target is read, and the target,
    // declared outside, outlives the stream that was given its address. Finish comes before Close
    // so that the compressed data is complete.
    ZZlibStream deflating;
    deflating.Open(&target, true, 100);
    deflating.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    deflating.Finish();
    deflating.Close();
  }
  return std::string(reinterpret_cast<const char*>(target.Data()), static_cast<size_t>(target.GetSize()));
}

// The tree as a compact text: name[attr=value ...]{value}(children).
std::string Describe(const ZDataNode& node) {
  std::string s = Utf8(node.Name());
  // Walks the list instead of looking names up, so repeated attributes appear in order, as in "a
  // x=[1] x=[2]".
  for (const ZAttribute* a = node.Attributes().First(); a; a = a->Next())
    s += " " + Utf8(ZString(a->key.name)) + "=[" + Utf8(a->value.GetString()) + "]";
  // An empty value leaves no braces, so it looks the same as no value at all.
  if (!node.Value().IsEmpty()) s += "{" + Utf8(node.Value().GetString()) + "}";
  if (node.SubItems().First()) {
    s += "(";
    // The first child gets no comma, the later ones do: children b and c give "(b,c)". The
    // recursion goes as deep as the tree.
    for (const ZDataNode* c = node.SubItems().First(); c; c = c->Next()) s += (c == node.SubItems().First() ? "" : ",") + Describe(*c);
    s += ")";
  }
  return s;
}

std::string LoadAndDescribe(const std::string& bytes) {
  ZDataNode node;
  Load(node, bytes);
  return Describe(node);
}

TEST(ZXmlLoad, TreesFromEvents) {
  // The length is given because a plain literal would end at its first zero: 4 characters of tag,
  // 2 of line end and 3 zeros make 9.
  const std::string padded("<a/>\r\n\0\0\0", 9);  // a host's chunk padded with zeros
  const struct {
    std::string document;
    const char* tree;
  } cases[] = {
      {"<a/>", "a"},
      {"<a x=\"1\" x=\"2\"><b/><b y=\"3\"/></a>", "a x=[1] x=[2](b,b y=[3])"},
      // Text pieces are trimmed and joined by one blank wherever they stand.
      {"<a>  x   y <b/> z <!-- c --> w </a>", "a{x y z w}(b)"},
      {"<a>\n\tone\n\ttwo\n</a>", "a{one two}"},
      // Line feed entities stay inside a value, not at its ends.
      {"<a>&#10;x&#10;y&#10;</a>", "a{x\ny}"},
      {"<a v=\" x\t &#10;\"/>", "a v=[ x\t \n]"},
      {"<a><![CDATA[ <b> &amp; ]]>tail</a>", "a{<b> &amp; tail}"},
      {"<a><![OTHER[ dropped ]]></a>", "a"},
      // An end tag may differ in ASCII case.
      {"<Root><Item></ITEM></root>", "Root(Item)"},
      {"<?xml version=\"1.0\"?><!DOCTYPE a><a/>", "a"},
      // Blanks, comments and instructions may follow the root's end tag.
      {"<a/>\n<!-- saved -->\n<?pi x?>\n<?other ?>\n", "a"},
      {padded, "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadAndDescribe(c.document), c.tree) << c.document;
}

TEST(ZXmlLoad, ByteOrderMarkLineEndsAndDeclarationGiveTheSameTree) {
  const std::string body = "<doc a=\"1\">\n\t<item>v  w</item>\n\t<empty/>\n</doc>";
  const std::string tree = LoadAndDescribe(body);
  // Pins the reference tree itself; otherwise the comparisons below could agree on a wrong one.
  // The two blanks in "v  w" have become one, which lets the one-line document at the end match.
  EXPECT_EQ(tree, "doc a=[1](item{v w},empty)");
  std::string crlf;
  for (char c : body) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EXPECT_EQ(LoadAndDescribe(crlf), tree);
  EXPECT_EQ(LoadAndDescribe("\xEF\xBB\xBF" + body), tree);
  EXPECT_EQ(LoadAndDescribe("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body + "\n"), tree);
  // One line without a final line end.
  EXPECT_EQ(LoadAndDescribe("<doc a=\"1\"><item>v w</item><empty/></doc>"), tree);
}

TEST(ZXmlLoad, CompressedAndPlainLoadTheSameTree) {
  const std::string body = "<?xml version=\"1.0\"?>\n<r><s k=\"v\">t</s></r>\n";
  ZDataNode plain, compressed;
  Load(plain, body, true);
  Load(compressed, Compress(body), true);
  EXPECT_EQ(Describe(plain), "r(s k=[v]{t})");
  EXPECT_EQ(compressed.Compare(plain), 0);
  // A compressed document's own complaint is reported, not that of its
  // zlib bytes read as text.
  EXPECT_EQ(LoadError(Compress("<a></b>"), true).message, "Invalid file contents. Invalid closing element name.");
  std::string large = "<r>";
  // A fixed seed gives the same letters on every run, and unsigned overflow simply wraps. The
  // first step yields 1103527590, whose upper half 16838 leaves 16 modulo 26, the letter 'q'. Such
  // text compresses poorly, so half of the result still holds much valid data before the cut.
  uint32_t state = 1;
  for (int i = 0; i < 50000; ++i) {
    state = state * 1103515245u + 12345u;
    large += static_cast<char>('a' + (state >> 16) % 26);
  }
  const std::string full = Compress(large + "</r>");
  const std::string damaged = full.substr(0, full.size() / 2);
  EXPECT_EQ(LoadError(damaged, true).message, "Source compressed stream has invalid content.");
  // Values are always texts.
  EXPECT_EQ(plain.FindSubItem(ZString("s"))->Attributes().First()->value.GetType(), ZVariant::kText);
}

// Attributes and children are cleared even when the document brings no element; the name alone
// survives, and it decides whether such a document is accepted.
TEST(ZXmlLoad, LoadReplacesTheContentsButKeepsAName) {
  ZDataNode node(ZString("kept"));
  node.SetAttribute(ZHashedName("old"), ZVariant(int32_t{1}));
  node.AppendSubItem(ZString("oldchild"));
  // Only a declaration and comments: no element, but the node has a name.
  Load(node, "<?xml version=\"1.0\"?>\n<!-- nothing -->\n");
  EXPECT_EQ(Describe(node), "kept");

  ZDataNode unnamed;
  const Failure f = LoadError(unnamed, "<?xml version=\"1.0\"?>\n<!-- nothing -->\n");
  EXPECT_EQ(f.message, "The XML does not contain any elements.");
  EXPECT_EQ(f.code, 0);

  // The root element renames the node.
  Load(node, "<fresh/>");
  EXPECT_EQ(Describe(node), "fresh");
}

// Messages starting with "Invalid file contents." carry code 256, the others here code 0. Stray
// text is quoted only in part: of the 43 characters in the long digits case the message shows the
// first 32.
TEST(ZXmlLoad, ErrorTableOfTheLoader) {
  const struct {
    const char* document;
    const char* message;
    int32_t code;
  } cases[] = {
      {"", "Error parsing a XML file.", 0},
      {" \n\t\r\n ", "Error parsing a XML file.", 0},
      {"<!-- c -->", "The XML does not contain any elements.", 0},
      {"<a></b>", "Invalid file contents. Invalid closing element name.", 256},
      {"<a><b></a>", "Invalid file contents. Invalid closing element name.", 256},
      {"</a>", "Invalid file contents. Invalid closing element name.", 256},
      {"hello <a/>", "Text outside of any element. 'hello'", 0},
      {"0123456789 0123456789 0123456789 0123456789<a/>", "Text outside of any element. '0123456789 0123456789 0123456789'", 0},
      {"<a b=\"x", "Invalid file contents. No ending delimiter found.", 256},
      {"<a></a b>", "Invalid file contents. Invalid closing element syntax. 'a'", 256},
      {"<a b>", "Invalid file contents. Invalid character found where attribute was expected. '>'", 256},
      {"<?xml version=\"1.0\" encoding=\"klingon\"?><a/>", "No codec found for encoding klingon.", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    const Failure f = LoadError(c.document);
    EXPECT_EQ(f.message, c.message);
    EXPECT_EQ(f.code, c.code);
  }
}

// A document ends at its root's end tag: a document saved twice, or cut
// short, is no whole document. The message names the line.
TEST(ZXmlLoad, ADocumentEndsAtItsRootsEndTagAndNotBefore) {
  const std::string once = "<?xml version=\"1.0\"?>\n<r a=\"1\">\n  <s k=\"v\">t</s>\n</r>\n";
  const struct {
    std::string document;
    const char* message;
  } cases[] = {
      {once + once, "Invalid file contents. Text after the end of the document's root element on line 6."},
      {"<?xml version=\"1.0\"?><r a=\"1\"><b>",
       "Invalid file contents. The document ends on line 1 before the element 'b' is closed."},
      {once.substr(0, once.size() - 5),
       "Invalid file contents. The document ends on line 3 before the element 'r' is closed."},
      {"<a/>junk", "Invalid file contents. Text after the end of the document's root element on line 1."},
      {"<a>\n</a>\n\n <!-- c -->  x",
       "Invalid file contents. Text after the end of the document's root element on line 4."},
      {"<a/><!DOCTYPE a>", "Invalid file contents. Text after the end of the document's root element on line 1."},
      {"<a/></a>", "Invalid file contents. Text after the end of the document's root element on line 1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    for (const bool compressed : {false, true}) {
      const Failure f = LoadError(compressed ? Compress(c.document) : c.document, compressed);
      EXPECT_EQ(f.message, c.message) << compressed;
      EXPECT_EQ(f.code, 256);
    }
    // Through the loader of every stored form the reader's own message
    // reaches the caller, and the node is dropped.
    ZDataNode node;
    // Unlike LoadXml, which keeps the nodes built before an error, LoadFromStream must leave no
    // children behind.
    ZBlockStream stream;
    stream.Attach(c.document.data(), static_cast<int64_t>(c.document.size()));
    try {
      node.LoadFromStream(stream, stream.GetSize());
      ADD_FAILURE() << "loaded";
    } catch (const ZException& e) {
      EXPECT_EQ(Utf8(e.Message()), c.message);
    }
    EXPECT_TRUE(node.SubItems().First() == nullptr);
  }
  EXPECT_EQ(LoadAndDescribe(once), "r a=[1](s k=[v]{t})");

  // The document saved twice and the one left open: what their refusal
  // costs, above an empty load's.
  auto measure = [](const std::string& bytes, int64_t* peakBytes) {
    const auto start = std::chrono::steady_clock::now();
    // Opened before the load and read while still in scope, so the peak covers the node, the parse
    // and the exception's message.
    ZAllocationPeakScope peak;
    LoadError(bytes);
    *peakBytes = peak.PeakBytes();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  // An empty document is refused too, so subtracting its peak takes out the shared cost of a
  // failing load.
  int64_t empty = 0;
  measure("", &empty);
  // Picks the cases by position: the first two rows of the table must remain the doubled and the
  // unclosed document.
  for (const std::string& bytes : {cases[0].document, cases[1].document}) {
    int64_t peak = 0;
    const double ms = measure(bytes, &peak);
    std::printf("[ measured ] %zu-byte XML refused: %.3f ms, peak %lld bytes above an empty load\n", bytes.size(), ms,
                static_cast<long long>(peak - empty));
    // What a refusal must not do is build what the document declares: its
    // claim on memory tells that, whatever the machine's pace (the time is
    // printed for a reader).
    EXPECT_LT(peak - empty, int64_t{16} << 20);
  }
}

TEST(ZXmlLoad, NodesBuiltBeforeAnErrorStay) {
  ZDataNode node;
  EXPECT_EQ(LoadError(node, "<a><b/><c x=\"1\"></d>").message, "Invalid file contents. Invalid closing element name.");
  EXPECT_EQ(Describe(node), "a(b,c x=[1])");
}

// The load works on a node that has a parent and a following sibling. The slot keeps what its own
// root element brought, v=1, although the load ends in an error at "<extra/>".
TEST(ZXmlLoad, ARootInsideATreeNeverTouchesItsParent) {
  ZDataNode document(ZString("doc"));
  ZDataNode* slot = document.AppendSubItem(ZString("slot"));
  document.AppendSubItem(ZString("sibling"));
  // Elements after the root's end tag, even end tags naming the ancestors,
  // must not reach the surrounding tree: they are refused.
  EXPECT_EQ(LoadError(*slot, "<slot v=\"1\"/><extra/></doc><outside/>").message,
            "Invalid file contents. Text after the end of the document's root element on line 1.");
  EXPECT_EQ(Describe(document), "doc(slot v=[1],sibling)");
}

TEST(ZXmlLoad, NestingDeeperThan256LevelsIsRefused) {
  std::string open, ok, deep;
  for (int i = 0; i < 256; ++i) open += "<n>";
  ok = open;
  for (int i = 0; i < 256; ++i) ok += "</n>";
  // One level too many and no end tags: the depth complaint must come before the one about
  // unclosed elements.
  deep = open + "<n>";
  ZDataNode node;
  Load(node, ok);
  int depth = 0;
  // The root counts as level 1, so following first children passes 256 nodes.
  for (const ZDataNode* n = &node; n; n = n->SubItems().First()) ++depth;
  EXPECT_EQ(depth, 256);
  const Failure f = LoadError(deep);
  EXPECT_EQ(f.message, "Invalid file contents. The document is nested deeper than 256 levels.");
  EXPECT_EQ(f.code, 256);
  // Compressed, the refusal stays the refusal.
  EXPECT_EQ(LoadError(Compress(deep), true).message, f.message);
}

class ZXmlLoadLimits : public ::testing::Test {
 protected:
  // Runs even when an assertion ends the test body early, so a small limit can't reach the tests
  // that follow.
  ~ZXmlLoadLimits() override { ZDocumentLimits::Set(0, 0); }
};

TEST_F(ZXmlLoadLimits, NodeAndAttributeCountIsBounded) {
  ZDocumentLimits::Set(0, 100);
  std::string d = "<r>";
  // The root, 60 elements and 60 attributes make 121. Neither kind alone passes 100, so the
  // refusal shows that both are counted together.
  for (int i = 0; i < 60; ++i) d += "<n a=\"1\"/>";
  d += "</r>";
  const Failure f = LoadError(d);
  EXPECT_EQ(f.message, "Invalid file contents. The document holds more than 100 nodes and attributes.");
  EXPECT_EQ(f.code, 256);
  ZDataNode small;
  Load(small, "<r><n a=\"1\"/></r>");
  EXPECT_EQ(Describe(small), "r(n a=[1])");
}

TEST_F(ZXmlLoadLimits, DecompressedTextIsBounded) {
  ZDocumentLimits::Set(4096, 0);
  // A small compressed input that unfolds into a megabyte of text.
  const std::string bomb = Compress("<r>" + std::string(1 << 20, ' ') + "</r>");
  // Guards the test's point: the compressed bytes must fit the limit themselves, so that the
  // refusal can come only from the unpacked size of 1048583 bytes.
  ASSERT_LT(bomb.size(), 4096u);
  const Failure f = LoadError(bomb, true);
  EXPECT_EQ(f.message, "Invalid file contents. The document is larger than 4096 bytes.");
  EXPECT_EQ(f.code, 256);
  // The limit holds for plain documents as well, here 8196 bytes of which nearly all are blanks.
  EXPECT_EQ(LoadError(std::string(8192, ' ') + "<r/>").message,
            "Invalid file contents. The document is larger than 4096 bytes.");
  ZDataNode fits;
  // Unpacks to 1008 bytes, below the limit; the blanks before "x" are then trimmed from the value.
  Load(fits, Compress("<r>" + std::string(1000, ' ') + "x</r>"), true);
  EXPECT_EQ(Describe(fits), "r{x}");
}

// Drives handler and reader directly, without a stream or a codec. The root is declared before the
// handler that fills it and so outlives it.
TEST(ZXmlLoadHandler, ParsesATextInMemory) {
  ZDataNode root;
  ZDataNodeXmlHandler handler(root);
  ZXmlReader reader(ZString("<m a=\"1\">x<n/></m>"));
  EXPECT_TRUE(handler.Parse(reader));
  EXPECT_EQ(Describe(root), "m a=[1]{x}(n)");
  EXPECT_EQ(handler.RecordCount(), 3);
}

}  // namespace

}  // namespace xml_load_test
