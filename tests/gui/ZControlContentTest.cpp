// The shared content: copy-on-write through references, owned painters
// cloned and deleted, the two SetText rules, cut borders, the standard
// icon builder (also under failing allocations) and the description
// reader's order and fallbacks, with and without the mark-up parser.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "gui/ZControlContent.h"
#include "gui/controls/ZControlContentStml.h"
#include "settings/ZSettingsNode.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace control_content_test {

namespace {

// Counts the painters alive.
class CountedPainter final : public ZContentPainter {
 public:
  // Counts in the caller's variable, which must be declared before whatever owns the painters so
  // that it outlives them.
  explicit CountedPainter(int& alive) : alive_(alive) { ++alive_; }
  ~CountedPainter() override { --alive_; }
  // Goes through the counting constructor. The implicit copy constructor would bind the same
  // counter without raising it, and the clone's destructor would then take the count too low.
  ZContentPainter* Clone() const override { return new CountedPainter(alive_); }
  void Paint(const ZControlContentRef&, ZDrawer&, const ZRect&, uint8_t) override {}
  void GetSize(const ZControlContentRef&, ZDrawer&, int32_t& w, int32_t& h) override { w = h = 0; }
  bool CanWrap(const ZControlContentRef&) override { return false; }
  int32_t GetWidthForHeight(const ZControlContentRef&, ZDrawer&, int32_t) override { return 0; }
  int32_t GetHeightForWidth(const ZControlContentRef&, ZDrawer&, int32_t, int32_t*) override { return 0; }
  int32_t GetMinWidth(const ZControlContentRef&, ZDrawer&) override { return 0; }
  int32_t GetMinHeight(const ZControlContentRef&, ZDrawer&) override { return 0; }

 private:
  int& alive_;
};

// Installs a parser (or none) for the scope, then puts the previous back.
class ParserScope {
 public:
  // The current parser is saved in the initializer list, before the body replaces it. Nested
  // scopes unwind in reverse order, so each one restores what it found.
  explicit ParserScope(ZControlContent::StmlParser parser) : saved_(ZControlContent::CurrentStmlParser()) {
    ZControlContent::InstallStmlParser(parser);
  }
  ~ParserScope() { ZControlContent::InstallStmlParser(saved_); }

 private:
  ZControlContent::StmlParser saved_;
};

// Obtains the GUI's parser by installing it and reading it back. Starting from none means a stale
// parser cannot be mistaken for it. The return value is taken before the scope ends, so the caller
// gets the parser while the installed one is again what it was.
ZControlContent::StmlParser GuiParser() {
  ParserScope scope(nullptr);
  ZInstallContentStmlParser();
  return ZControlContent::CurrentStmlParser();
}

// The node is reached through a temporary that lasts until the end of the statement, so the
// returned content must not depend on it.
ZControlContent Read(const char* xml) {
  ZControlContent content;
  content.ReadDescription(*testsupport::SheetNode(xml));
  return content;
}

}  // namespace

TEST(ZControlContent, AChangeThroughOneOfTwoReferencesLeavesTheOther) {
  const ZControlContentRef one = ZControlContentRef::FromString(ZString("Old"), 24);
  // Copying a reference shares the block, which gives the count of 2. The SetText below detaches
  // the second reference first, leaving each with a block of its own.
  ZControlContentRef two = one;
  EXPECT_EQ(one.Count(), 2);
  two.SetText(ZString("New"));
  EXPECT_EQ(one.GetText(), ZString("Old"));
  EXPECT_EQ(two.GetText(), ZString("New"));
  EXPECT_EQ(one.Count(), 1);
  EXPECT_EQ(two.Count(), 1);
  EXPECT_EQ(two->textFlags, 24) << "the copy keeps the other fields";

  ZControlContentRef empty;
  EXPECT_EQ(empty.Count(), 0);
  empty.Edit().SetStdIcon(3);
  EXPECT_EQ(empty.Count(), 1) << "an empty reference gets a block of its own";
}

TEST(ZControlContent, OwnedPaintersAreClonedWithTheCopyAndDeletedByClear) {
  int alive = 0;
  {
    ZControlContentRef first;
    // The second argument hands the painter over. The count then runs 1 here, still 1 while the
    // block is shared, 2 once the edit clones, 1 when the first reference is dropped, and 0 after
    // Clear.
    first.Edit().SetPainter(new CountedPainter(alive), true);
    ZControlContentRef second = first;
    second.Edit().iconSpacing = 3;  // the copy clones
    EXPECT_EQ(alive, 2);
    EXPECT_NE(first->painter, second->painter);
    first = ZControlContentRef();
    EXPECT_EQ(alive, 1) << "the other's painter stays";
    // This reference is now the sole holder, so Edit works on the block in place and Clear deletes
    // the only painter left.
    second.Edit().Clear();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(second->painter, nullptr);
    EXPECT_EQ(second->flags, 0);
  }
  // Lives on the stack and raises the count from 0 to 1. Both contents below are destroyed before
  // the last check, so a count still at 1 shows that neither deleted a painter it did not own.
  CountedPainter borrowed(alive);
  {
    ZControlContent content;
    content.SetPainter(&borrowed, false);
    const ZControlContent copy(content);
    EXPECT_EQ(copy.painter, &borrowed) << "a borrowed painter is shared";
  }
  EXPECT_EQ(alive, 1);
}

TEST(ZControlContent, TheTwoSetTextsAndTheBorders) {
  ZControlContentRef ref;
  // While a provider is set, its answer hides the stored text. Replacing the text for good
  // therefore has to go through the content's own SetText.
  ref.Edit().textProvider = [](ZString& out, const ZControlContentRef&) { out = ZString("Provided"); };
  ref.SetText(ZString("Stored"));
  EXPECT_EQ(ref.GetText(), ZString("Provided")) << "the reference's SetText keeps the provider";
  ref.Edit().SetText(ZString("Stored"));
  EXPECT_EQ(ref.GetText(), ZString("Stored")) << "the content's SetText clears it";

  ZControlContent content;
  // Borders are kept in 16 bits and wrap instead of being clamped: 70000 becomes 4464 and -40000
  // becomes 25536. The call also sets both 0x60 flag bits, which the description reader leaves
  // alone.
  content.SetBorder(70000, -40000);
  EXPECT_EQ(content.borderX, static_cast<int16_t>(70000 - 65536));
  EXPECT_EQ(content.borderY, static_cast<int16_t>(-40000 + 65536));
  EXPECT_EQ(content.flags & 0x60, 0x60);

  // Clearing keeps the colour, borders and alignment.
  content.explicitColor = 0x80112233u;
  content.alignment = 2;
  content.SetText(ZString("x"));
  content.Clear();
  EXPECT_EQ(content.flags, 0);
  EXPECT_EQ(content.explicitColor, 0x80112233u);
  EXPECT_EQ(content.alignment, 2);
  // The border value survives although Clear has dropped the flags that marked it as given.
  EXPECT_EQ(content.borderX, static_cast<int16_t>(70000 - 65536));
}

TEST(ZControlContent, MakeTextWithOptionsBorrowsTheTextAndLeaksNothingWhenAllocationFails) {
  ZControlContentRef ref = ZControlContentRef::FromString(ZString("before"), 0);
  ZControlContent::MakeTextWithOptions(ref, "Favourites", 109, 3);
  EXPECT_EQ(ref.Count(), 1);
  // The text refers to the caller's characters instead of copying them, so the string passed in
  // must outlive the content. A literal does.
  EXPECT_TRUE(ref->text.IsLiteral());
  EXPECT_EQ(ref.GetText(), ZString("Favourites"));
  EXPECT_EQ(ref->iconKind, 2);
  EXPECT_EQ(ref->icon, 109);
  EXPECT_EQ(ref->iconPlacement, 3);
  EXPECT_EQ(ref->flags, ZControlContent::kHasText | ZControlContent::kHasIcon);

  // The sanitizer build shows that nothing leaks.
  ZControlContentRef failed;
  {
    // Covers only the call under test, so the expectation after it can allocate again. The
    // reference must still be empty there: a failed build may not leave a half-made content
    // behind.
    ZFailingNewScope failing;
    EXPECT_THROW(ZControlContent::MakeTextWithOptions(failed, "Show", 109, 1), std::bad_alloc);
  }
  EXPECT_FALSE(failed);
}

TEST(ZControlContent, TheReaderTakesItsKeysInOrderWithItsFallbacks) {
  struct Case {
    const char* what;
    const char* xml;
    int32_t iconKind;
    int64_t icon;
    int32_t fontIndex;
  };
  // An unknown icon or bitmap name still sets its kind and falls back to number 0. For fonts, a
  // missing key leaves -1 while an unknown name gives 0, so the two stay distinguishable.
  const Case cases[] = {
      {"an empty icon name", "<c icon=''/>", 2, 0, -1},
      {"an unknown icon name", "<c icon='nosuchicon'/>", 2, 0, -1},
      {"a known icon name, any case", "<c icon='HeartFull'/>", 2, 109, -1},
      {"an icon wins over a bitmap", "<c icon='up' bitmap='no'/>", 2, 2, -1},
      {"a style bitmap", "<c bitmap='question'/>", 3, 3, -1},
      {"an unknown style bitmap", "<c bitmap='maybe'/>", 3, 0, -1},
      {"the bold font", "<c font='Bold'/>", 0, 0, 1},
      {"the last font name", "<c font='blue'/>", 0, 0, 12},
      {"an unknown font", "<c font='wide'/>", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ZControlContent content = Read(c.xml);
    EXPECT_EQ(content.iconKind, c.iconKind);
    EXPECT_EQ(content.icon, c.icon);
    EXPECT_EQ(content.fontIndex, c.fontIndex);
  }

  // Two alignment words joined by a comma combine into one value, 10 here and 5 for left and top
  // in the next test. 70000 wraps to 4464, just as in SetBorder.
  const ZControlContent shared = Read(
      "<c text='Plain' alignment='Right,Bottom' borderx='70000' bordery='-3' spacebetweentextandbitmap='7.6'/>");
  EXPECT_EQ(shared.text, ZString("Plain"));
  EXPECT_EQ(shared.alignment, 10);
  EXPECT_EQ(shared.borderX, static_cast<int16_t>(70000 - 65536));
  EXPECT_EQ(shared.borderY, -3);
  EXPECT_EQ(shared.flags & 0x60, 0) << "the borders are stored, not given";
  // Parsing 7.6 stops at the point and gives 7. Nothing is rounded.
  EXPECT_EQ(shared.iconSpacing, 7) << "a text is parsed up to its first other character";
  // An unknown alignment word falls back to 0.
  EXPECT_EQ(Read("<c alignment='middle'/>").alignment, 0);
}

TEST(ZControlContent, StmlTakesOnlyTheFormattedTextWithOrWithoutTheParser) {
  // The description also carries a plain text and an icon, to show that both are ignored once stml
  // is present. Font, alignment, borders and spacing are still read. The escaped entities reach
  // the reader as real angle brackets.
  const char* xml =
      "<c stml='&lt;b&gt;Bold&lt;/b&gt; text' text='Plain' icon='up' font='bold' alignment='left,top' "
      "borderx='4' bordery='5' spacebetweentextandbitmap='6'/>";
  for (const bool parser : {false, true}) {
    SCOPED_TRACE(parser ? "with the parser" : "without it");
    // GuiParser puts the previous parser back before it returns, so this scope saves the right one
    // and alone decides what is installed during the pass.
    ParserScope scope(parser ? GuiParser() : nullptr);
    const ZControlContent content = Read(xml);
    // Compares the whole flag word, so a stray text, icon or border bit fails as well.
    EXPECT_EQ(content.flags, ZControlContent::kFormattedText);
    EXPECT_EQ(content.iconKind, 0);
    EXPECT_EQ(content.fontIndex, 1);
    EXPECT_EQ(content.alignment, 5);
    EXPECT_EQ(content.borderX, 4);
    EXPECT_EQ(content.borderY, 5);
    EXPECT_EQ(content.iconSpacing, 6);
    EXPECT_EQ(content.textFlags, 8);
    if (parser) {
      // A failed assertion returns from the test at once, and the scope's destructor still
      // restores the parser.
      ASSERT_NE(ZContentStml(content), nullptr);
      EXPECT_TRUE(content.text.IsEmpty());
      // Copying must duplicate the parsed document, since two contents sharing one pointer would
      // both own it.
      const ZControlContent copy(content);
      EXPECT_NE(copy.stml, content.stml) << "the copy owns a document of its own";
      EXPECT_NE(ZContentStml(copy), nullptr);
    } else {
      EXPECT_EQ(content.stml, nullptr);
      EXPECT_EQ(content.text, ZString("<b>Bold</b> text")) << "kept for painting as plain text";
    }
  }
}

TEST(ZControlContent, AListTextBeginningWithATildeIsMarkUp) {
  ParserScope scope(GuiParser());
  // The tilde is only a marker and is stripped. Unlike the reader with a parser, which leaves the
  // content's text empty, this path still returns the mark-up source from GetText.
  const ZControlContentRef formatted = ZControlContentRef::FromText(ZString("~<b>Hi</b>"), 0);
  EXPECT_TRUE(formatted->IsFormatted());
  EXPECT_NE(ZContentStml(*formatted), nullptr);
  EXPECT_EQ(formatted.GetText(), ZString("<b>Hi</b>")) << "lists still find it by its text";
  // The same parser is installed here, so it is the missing tilde alone that makes this text
  // plain.
  const ZControlContentRef plain = ZControlContentRef::FromText(ZString("Hi"), 0);
  EXPECT_FALSE(plain->IsFormatted());
  EXPECT_TRUE(plain->HasText());
}

}  // namespace control_content_test
