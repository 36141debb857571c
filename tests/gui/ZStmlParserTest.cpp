/*
 * Parses short STML texts and checks the tree of blocks that comes out. Parse feeds the markup to
 * a new document, Kinds sums up the blocks of a container as one letter each, and Runs lists a
 * paragraph's texts with their font and colour indices, so that most expectations are plain string
 * comparisons. The later tests turn to markup that is broken, nests in the wrong order or defines
 * tag sets in terms of themselves: parsing must either end or raise a ZException, and what was
 * read before the error stays in the document.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/ZStdIconTable.h"
#include "gui/stml/ZStmlDocument.h"
#include "gui/stml/ZStmlElements.h"
#include "gui/stml/ZStmlParagraph.h"
#include "gui/stml/ZStmlRow.h"
#include "tests/support/ZStmlFixture.h"

namespace stml_parser_test {

using testsupport::StmlFixture;

// An exception from SetText leaves through here and takes the document with it, so tests that look
// at a half-read document call SetText themselves.
std::unique_ptr<ZStmlDocument> Parse(const std::string& markup) {
  auto document = std::make_unique<ZStmlDocument>();
  document->SetText(ZString::FromCString(markup.c_str()));
  return document;
}

// Gives null when the block is of another kind. The document goes on owning the block, so the
// pointer is good only as long as the document is.
template <typename T>
T* As(const std::unique_ptr<ZStmlBlock>& block) {
  return dynamic_cast<T*>(block.get());
}

// Copies the string element by element without converting anything, so that results can be
// compared with plain literals and printed in failures.
std::string Utf8(const ZString& text) {
  std::string out;
  for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(text.At(i));
  return out;
}

// The runs of a paragraph as "text|font|colour" entries.
std::vector<std::string> Runs(const ZStmlBlock* block) {
  std::vector<std::string> out;
  const auto* p = dynamic_cast<const ZStmlParagraph*>(block);
  // A block of another kind, or a null one, gives an entry that no expectation contains, so the
  // comparison fails with a readable message and nothing is dereferenced.
  if (!p) return {"not a paragraph"};
  for (const auto& run : p->runs)
    out.push_back(Utf8(run->text) + "|" + std::to_string(run->fontIndex) + "|" + std::to_string(run->colorIndex));
  return out;
}

// The kinds of a container's blocks: P paragraph, R row, L line, B
// rectangle, I indicator.
std::string Kinds(const ZStmlContainer& container) {
  // The order of the letters is the order of the blocks, so "PLP" is text, a line, and text again.
  // Blocks of kinds not tested for show as a question mark.
  std::string out;
  for (const auto& b : container.blocks) {
    if (dynamic_cast<ZStmlParagraph*>(b.get())) out += 'P';
    else if (dynamic_cast<ZStmlRow*>(b.get())) out += 'R';
    else if (dynamic_cast<ZStmlLine*>(b.get())) out += 'L';
    else if (dynamic_cast<ZStmlRectangle*>(b.get())) out += 'B';
    else if (dynamic_cast<ZStmlIndicator*>(b.get())) out += 'I';
    else out += '?';
  }
  return out;
}

TEST(ZStmlParser, TextRunsAndParagraphs) {
  struct Case {
    const char* markup;
    const char* kinds;
    std::vector<std::string> firstRuns;
  };
  // Closing a tag starts a new run, which stays empty if no text follows; that is where the
  // "|-1|-1" entries come from. Surplus closing tags change nothing. A rectangle goes after the
  // paragraph without ending it, so "two" joins "one", while a line ends it. A self-closed spacer
  // counts as an opening and a closing, and each of them adds a blank.
  const Case cases[] = {
      {"<b>bold</b> plain", "P", {"bold|1|-1", " plain|-1|-1"}},
      {"  \n  text<i> kept</i>", "P", {"text|-1|-1", " kept|2|-1", "|-1|-1"}},
      {"<b>x</b></b></i></cred></alpha>y", "P", {"x|1|-1", "y|-1|-1"}},
      {"<p><p>text", "PP", {"|-1|-1"}},
      {"one<rectangle/>two", "PB", {"onetwo|-1|-1"}},
      {"one<hline/>two", "PLP", {"one|-1|-1"}},
      {"a<spacer/>b", "P", {"a  b|-1|-1"}},
      {"a<spacer>b", "P", {"a b|-1|-1"}},
      {"<spacer/>b", "P", {"  b|-1|-1"}},
      {"<tagset name=x><b><cred></tagset><x>bold red</x> plain", "P",
       {"bold red|1|2", " plain|-1|-1"}},
      {"<cd>a<l4>b</l4></cd><s>c</s><normal>d</normal>", "P", {"a|-1|0", "b|7|0", "c|3|-1", "d|0|-1", "|-1|-1"}},
      {"<br>one<br/>two<unknown a=1>three</unknown>", "P", {"onetwothree|-1|-1"}},
  };
  for (const Case& c : cases) {
    auto document = Parse(c.markup);
    EXPECT_EQ(Kinds(*document), c.kinds) << c.markup;
    // The check of the kinds above does not stop the test, so the first block may be taken only if
    // there is one.
    if (!document->blocks.empty()) {
      EXPECT_EQ(Runs(document->blocks[0].get()), c.firstRuns) << c.markup;
    }
  }
  // The second of two opening paragraphs holds the text.
  EXPECT_EQ(Runs(Parse("<p><p>text")->blocks[1].get()), (std::vector<std::string>{"text|-1|-1"}));
  EXPECT_EQ(Runs(Parse("one<hline/>two")->blocks[2].get()), (std::vector<std::string>{"two|-1|-1"}));
  // A header breaks twice before it (when text came first) and after it.
  auto header = Parse("x<header1>Title</header1>y");
  // The five blocks are x, an empty paragraph, the title, another empty one, and y, which is why
  // the title is at index 2 and y at index 4.
  EXPECT_EQ(Kinds(*header), "PPPPP");
  EXPECT_EQ(Runs(header->blocks[2].get()), (std::vector<std::string>{"Title|4|-1", "|-1|-1"}));
  EXPECT_EQ(Runs(header->blocks[4].get()), (std::vector<std::string>{"y|-1|-1"}));
  EXPECT_EQ(Kinds(*Parse("<header2>Title</header2>")), "PPP");
}

TEST(ZStmlParser, AlignmentStaysForLaterParagraphs) {
  auto document = Parse("<center>a</center>b<right>c</right><p>d");
  ASSERT_EQ(Kinds(*document), "PPPP");
  // 1 is centred and 2 is right-aligned. The closing tags do not restore the earlier alignment: b
  // is still centred after the closing center tag, and d is still on the right.
  const uint8_t expected[] = {1, 1, 2, 2};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(As<ZStmlParagraph>(document->blocks[i])->flags & ZStmlParagraph::kAlignmentMask, expected[i]) << i;
  auto single = std::make_unique<ZStmlDocument>();
  // The default is set before the text is read. It applies to the first paragraph, and the
  // attribute on the second one overrides it.
  single->defaultSingleLine = true;
  single->SetText(ZString("a<p singleline=0>b"));
  EXPECT_FALSE(single->blocks[0]->CanWrap());
  EXPECT_TRUE(single->blocks[1]->CanWrap());
}

TEST(ZStmlParser, TagSetsReplayInDefinitionOrderAndCloseBackwards) {
  // The names y and Y mean the same set, and the second definition adds to the first without
  // replacing it. Bold is replayed before italic, so the later font, 2, is the one the text gets;
  // closing undoes both and returns to -1.
  auto document = Parse("<tagset name=y><b></tagset><tagset name=Y><i></tagset><y>t</y>u");
  EXPECT_EQ(Runs(document->blocks[0].get()), (std::vector<std::string>{"t|2|-1", "u|-1|-1"}));
  // The help preamble's kind of set: a paragraph break and a colour.
  auto help = Parse("<tagset name=shortcut><p><cgreen></tagset>Press <shortcut>Ctrl+S</shortcut> to save");
  // Closing replays the set backwards: the colour ends, then the paragraph.
  ASSERT_EQ(Kinds(*help), "PPP");
  EXPECT_EQ(Runs(help->blocks[1].get()), (std::vector<std::string>{"Ctrl+S|-1|3", "|-1|-1"}));
  // The blank after the closing tag falls at the start of a new paragraph and is dropped, hence
  // "to save" without it.
  EXPECT_EQ(Runs(help->blocks[2].get()), (std::vector<std::string>{"to save|-1|-1"}));
}

TEST(ZStmlParser, ColourTagsPushAndRestore) {
  auto document = Parse("<cred>r<c color=00FF00>g</c>r<c color=00FF0000>z</c></cred>");
  const auto* p = As<ZStmlParagraph>(document->blocks[0]);
  // Four runs hold the letters r, g, r and z, and the fifth is the empty one after the closing
  // tags.
  ASSERT_EQ(p->runs.size(), 5u);
  EXPECT_EQ(p->runs[0]->colorIndex, 2);
  // A custom colour resets the index to 0 while it is in force, and closing it brings back both
  // the index 2 and the empty custom colour.
  EXPECT_EQ(p->runs[1]->colorIndex, 0);
  EXPECT_EQ(p->runs[1]->customColor.Word(), 0xFF00FF00u) << "six digits: opaque";
  EXPECT_EQ(p->runs[2]->colorIndex, 2);
  EXPECT_EQ(p->runs[2]->customColor.Word(), 0u) << "the outer colour again";
  EXPECT_EQ(p->runs[3]->customColor.Alpha(), 0) << "eight digits ending in 00: ignored when painted";
  // The value here is decimal, unlike the fillalpha and borderalpha attributes of blocks, which
  // are read as hexadecimal. Highlighting and alpha each end with their own closing tag.
  auto alpha = Parse("<alpha value=128>a<ci>b</ci></alpha>c");
  const auto* q = As<ZStmlParagraph>(alpha->blocks[0]);
  EXPECT_EQ(q->runs[0]->alpha, 128);
  EXPECT_TRUE(q->runs[1]->highlight);
  EXPECT_FALSE(q->runs[2]->highlight);
  EXPECT_EQ(q->runs[2]->alpha, 255);
}

TEST(ZStmlParser, RowsCellsAndListItems) {
  // Text directly inside a row but outside its cells has no place to go and is left out, both
  // before the first cell and between two cells. Text after the row opens a new paragraph.
  auto document = Parse("<tr padding=3>dropped<td width=20%>kept</td>dropped too<td>x</td></tr>after");
  ASSERT_EQ(Kinds(*document), "RP");
  const auto* row = As<ZStmlRow>(document->blocks[0]);
  EXPECT_EQ(row->padding, 3);
  ASSERT_EQ(row->cells.size(), 2u);
  EXPECT_EQ(row->cells[0]->widthSize.value, 20);
  EXPECT_EQ(Runs(row->cells[0]->blocks[0].get()), (std::vector<std::string>{"kept|-1|-1"}));
  EXPECT_EQ(Kinds(*row->cells[1]), "P");
  EXPECT_EQ(Runs(document->blocks[1].get()), (std::vector<std::string>{"after|-1|-1"}));

  // An item becomes a row of two cells: an autosized one with the bullet and one with the text.
  // Without a size the second bullet is used, size 1 gives the first, and a size of 7 gives the
  // third.
  auto list = Parse("<li>one</li><li size=1>two</li><li size=7>three</li>");
  ASSERT_EQ(Kinds(*list), "RRR");
  const uint32_t bullets[] = {ZStdIconTable::kBullet2, ZStdIconTable::kBullet1, ZStdIconTable::kBullet3};
  for (size_t i = 0; i < 3; ++i) {
    const auto* item = As<ZStmlRow>(list->blocks[i]);
    ASSERT_EQ(item->cells.size(), 2u);
    EXPECT_TRUE(item->cells[0]->autosize);
    const auto* image = As<ZStmlImage>(item->cells[0]->blocks[0]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->value, bullets[i]);
    EXPECT_EQ(Kinds(*item->cells[1]), "P");
  }
  // A nested table goes into the cell, and the cell is current again after it.
  auto nested = Parse("<tr><td>a<tr><td>b</td></tr>c</td></tr>");
  const auto* outer = As<ZStmlRow>(nested->blocks[0]);
  EXPECT_EQ(Kinds(*outer->cells[0]), "PRP");
}

TEST(ZStmlParser, InlineImagesStandAsOneBlank) {
  auto document = Parse("a<img icon=bullet1 valign=Top>b");
  const auto* p = As<ZStmlParagraph>(document->blocks[0]);
  // The image splits the text into three runs: a, the blank that carries the image element, and b.
  ASSERT_EQ(p->runs.size(), 3u);
  EXPECT_EQ(Utf8(p->runs[1]->text), " ");
  ASSERT_NE(p->runs[1]->element, nullptr);
  EXPECT_EQ(p->runs[1]->element->vAlign, 0);
  EXPECT_EQ(Utf8(p->runs[2]->text), "b");
}

TEST(ZStmlParser, BadMarkupRaisesTheReadersErrorAndKeepsWhatCameBefore) {
  auto document = std::make_unique<ZStmlDocument>();
  try {
    document->SetText(ZString("<b>x</b><i/"));
    // Reached only when no exception came, so a reader that accepted the broken text would fail
    // here.
    ADD_FAILURE() << "no error";
  } catch (const ZException& e) {
    EXPECT_NE(Utf8(e.Message()).find("Invalid element finishing sequence."), std::string::npos) << Utf8(e.Message());
    EXPECT_EQ(e.Code(), 256);
  }
  // The finished closing tag had already opened the empty run, and the unfinished italic tag left
  // no trace in its font. In the next text the closing tag itself is cut off, so the run holding x
  // is the last one.
  EXPECT_EQ(Runs(document->blocks[0].get()), (std::vector<std::string>{"x|1|-1", "|-1|-1"}));
  auto unfinished = std::make_unique<ZStmlDocument>();
  EXPECT_THROW(unfinished->SetText(ZString("<b>x</b")), ZException);
  EXPECT_EQ(Runs(unfinished->blocks[0].get()), (std::vector<std::string>{"x|1|-1"}));

  auto items = std::make_unique<ZStmlDocument>();
  try {
    // An item is closed that was never opened, so there is no row or cell to go back to.
    items->SetText(ZString("text</li>"));
    ADD_FAILURE() << "no error";
  } catch (const ZException& e) {
    EXPECT_EQ(Utf8(e.Message()), "Index out of range.");
  }
}

// Sets that use their own names, directly or through each other, doubling
// at every level: without a bound they would replay for ever.
TEST(ZStmlParser, SelfContainingTagSetsEnd) {
  // The first set holds itself twice, the second pair holds each other, and the third uses
  // self-closed tags. Doubling grows fast: 20 levels alone would mean more than a million replays.
  // The limit on replayed tags also bounds the number of blocks.
  for (const char* markup : {"<tagset name=x><x><x><p></tagset><x>t</x>",
                             "<tagset name=a><b><a><a><a></tagset><tagset name=b><a><b></tagset><a>t</a>",
                             "<tagset name=x><x/><x/><x/><x/></tagset><x/>"}) {
    auto document = Parse(markup);
    EXPECT_LE(document->blocks.size(), static_cast<size_t>(ZStmlDocument::kMaxReplayedTags) + 2) << markup;
  }
}

// Every order of a few row, cell and item tags around text: nothing reads
// outside the row stack (the sanitizer build checks), and what is parsed
// lays out and paints.
class ZStmlMisnesting : public StmlFixture {};

TEST_F(ZStmlMisnesting, RowCellAndItemTagsInAnyOrder) {
  const char* tokens[] = {"<tr>", "</tr>", "<td>", "</td>", "<li>", "</li>", "t"};
  constexpr int32_t kTokens = 7;
  constexpr int32_t kLength = 4;
  UseBitmap(60, 60);
  int32_t parsed = 0;
  int32_t raised = 0;
  int32_t total = 1;
  // Four places with seven choices each make 7 * 7 * 7 * 7 = 2401 texts.
  for (int32_t i = 0; i < kLength; ++i) total *= kTokens;
  for (int32_t n = 0; n < total; ++n) {
    std::string markup;
    // Reads n as a number in base 7 with the lowest digit first. For n = 8 the digits are 1, 1, 0,
    // 0, which gives two closing row tags and then two opening ones.
    for (int32_t k = 0, v = n; k < kLength; ++k, v /= kTokens) markup += tokens[v % kTokens];
    // The final text has to find a place in whatever state the tags before it left behind.
    markup += "t";
    ZStmlDocument document;
    try {
      document.SetText(ZString::FromCString(markup.c_str()));
      ++parsed;
    } catch (const ZException& e) {
      ASSERT_EQ(Utf8(e.Message()), "Index out of range.") << markup;
      ++raised;
    }
    context.document = &document;
    // Painting also follows a failed parse, since a document that was only half read must still be
    // fit to lay out and paint.
    ZPaintStml(document, *drawer, {0, 0, 59, 59}, false, -1, ZColor());
  }
  // Both outcomes must occur, or the loop would have tested only one of the two paths.
  EXPECT_GT(parsed, 0);
  EXPECT_GT(raised, 0);
}

}  // namespace stml_parser_test
