/*
 * Checks the mark-up a menu entry builds for its caption and the objects an entry deletes. The
 * first tests compare BuildCaption's text directly. The test of a described entry goes further:
 * CellsOf takes the first row of the parsed caption and Collect gathers the text and images of its
 * cells, so the check is on what would be shown rather than on tags. That path needs
 * ZInstallContentStmlParser to have run first. The last test counts destructor calls to tell owned
 * objects from lent ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ZString.h"
#include "gui/controls/ZControlContentStml.h"
#include "gui/stml/ZStmlDocument.h"
#include "gui/stml/ZStmlElements.h"
#include "gui/stml/ZStmlParagraph.h"
#include "gui/stml/ZStmlRow.h"
#include "gui/widgets/ZListItems.h"
#include "tests/support/ZNodeKeys.h"

namespace menu_item_test {

std::string Text(const ZString& s) { return testsupport::Narrow(s); }

TEST(ZMenuItem, BuildCaptionMakesOneRowWithTheIconCell) {
  // The whole string is compared, so a change to one attribute or to their order shows here. The
  // icon is given as number 63 but written by its name.
  EXPECT_EQ(Text(ZMenuItem::BuildCaption(ZString("Copy settings"), 63, false)),
            "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
            "padding=3><center><img icon=clipboardcopy align=center valign=center></center></td>"
            "<td valign=center><left>Copy settings</td></tr>");
  // No icon: an empty first cell and no image element; the text reaches
  // the mark-up only escaped.
  const std::string plain = Text(ZMenuItem::BuildCaption(ZString("A<b>&\"c\""), -1, false));
  EXPECT_NE(plain.find("<center></center>"), std::string::npos);
  EXPECT_EQ(plain.find("<img"), std::string::npos);
  EXPECT_EQ(plain.find("A<b>"), std::string::npos);
  // The check ends before the quotes, so it does not fix how those are written.
  EXPECT_NE(plain.find("A&lt;b&gt;&amp;"), std::string::npos) << plain;
}

TEST(ZMenuItem, BoldOpensATagItNeverCloses) {
  const std::string bold = Text(ZMenuItem::BuildCaption(ZString("Title"), -1, true));
  EXPECT_NE(bold.find("<left><b>Title</td>"), std::string::npos) << bold;
  EXPECT_EQ(bold.find("</b>"), std::string::npos);
}

TEST(ZMenuItem, TheEntryHoldsItsRowAsFormattedTextWithoutBorder) {
  // The id 0 is kept as given; it does not stand for a missing id.
  const ZMenuItem item(ZString("50%"), 83, 0, false);
  EXPECT_EQ(item.Id, 0);
  const ZControlContent& content = *item.Caption;
  EXPECT_TRUE(content.IsFormatted());
  EXPECT_EQ(content.borderX, 0);
  EXPECT_EQ(content.borderY, 0);
}

namespace {

// The texts of a container's paragraphs, in order; images count in
// `images`.
void Collect(const ZStmlContainer& container, std::string& text, int32_t& images) {
  // Walks the blocks in order and enters nested containers, adding to text and images without
  // clearing them. A run without an element is text, an image is counted, and other elements are
  // passed over.
  for (const auto& block : container.blocks) {
    if (const auto* paragraph = dynamic_cast<const ZStmlParagraph*>(block.get())) {
      for (const auto& run : paragraph->runs) {
        if (dynamic_cast<const ZStmlImage*>(run->element.get()) != nullptr) ++images;
        if (run->element == nullptr) text += Text(run->text);
      }
    } else if (const auto* inner = dynamic_cast<const ZStmlContainer*>(block.get())) {
      Collect(*inner, text, images);
    }
  }
}

struct Cells {
  std::string text[2];
  int32_t images[2] = {0, 0};
  // Holds the row's real number of cells, even above 2; 0 means that no row was found.
  size_t count = 0;
};

// Returns empty Cells if there is no parsed document or its first block is not a row. An empty
// icon cell looks the same in text and images, so callers check count first.
Cells CellsOf(const ZMenuItem& item) {
  Cells out;
  const ZStmlDocument* document = ZContentStml(*item.Caption);
  if (document == nullptr || document->blocks.empty()) return out;
  const auto* row = dynamic_cast<const ZStmlRow*>(document->blocks.front().get());
  if (row == nullptr) return out;
  out.count = row->cells.size();
  // The limit of 2 keeps a longer row from writing past the two slots.
  for (size_t i = 0; i < row->cells.size() && i < 2; ++i) Collect(*row->cells[i], out.text[i], out.images[i]);
  return out;
}

// Counts its deletions.
class Counted : public ZListItemData {
 public:
  explicit Counted(int32_t& deleted) : deleted_(deleted) {}
  ~Counted() override { ++deleted_; }

 private:
  int32_t& deleted_;
};

}  // namespace

TEST(ZMenuItem, ADescribedEntryShowsItsTitleLiterallyOverItsDescription) {
  ZInstallContentStmlParser();
  // The title is escaped and shows its angle bracket, while the description is read as mark-up, so
  // just its x is left as text.
  const ZMenuItem item(ZString("A<b"), ZString("<i>x</i>"), -1, 7);
  EXPECT_EQ(item.Id, 7);
  EXPECT_TRUE(item.Header.HasCheckBox);
  EXPECT_TRUE(item.Caption->IsFormatted());
  EXPECT_EQ(item.Caption->borderX, 0);
  EXPECT_EQ(item.Caption->borderY, 0);
  const Cells cells = CellsOf(item);
  ASSERT_EQ(cells.count, 2u) << "the icon cell is there, empty";
  EXPECT_EQ(cells.text[0], "");
  EXPECT_EQ(cells.images[0], 0);
  EXPECT_NE(cells.text[1].find("A<b"), std::string::npos) << cells.text[1];
  EXPECT_NE(cells.text[1].find('x'), std::string::npos);
  EXPECT_EQ(cells.text[1].find("<i>"), std::string::npos) << "the description's mark-up is read";

  const ZMenuItem checked(ZString("On"), ZString(""), 93, 1);
  EXPECT_EQ(CellsOf(checked).images[0], 1) << "icon 93's image in the first cell";
}

TEST(ZMenuItem, AnEntryDeletesWhatItOwnsOnce) {
  int32_t deleted = 0;
  Counted lent(deleted);
  {
    ZMenuItem owner(ZString("A"), ZString(""), -1, 1);
    owner.Object = new Counted(deleted);
    owner.OwnsObject = true;
    // For a property the kind decides about ownership, where Object has the separate OwnsObject
    // flag; kind 1 in the next line leaves its object alone.
    owner.Properties[0] = ZMenuItemProperty{5, ZMenuItemProperty::kOwned, new Counted(deleted)};
    owner.Properties[3] = ZMenuItemProperty{9, 1, &lent};
    ZMenuItem borrower(ZString("B"), ZString(""), -1, 2);
    borrower.Object = &lent;  // without the owned flag
  }
  // The lent object is referred to twice, by a property of one entry and as the Object of the
  // other, and adds nothing to the count.
  EXPECT_EQ(deleted, 2) << "the owned object and the kind-2 property object, each once";
}

}  // namespace menu_item_test
