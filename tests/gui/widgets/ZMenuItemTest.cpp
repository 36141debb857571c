#include <gtest/gtest.h>

#include "core/ZString.h"
#include "gui/widgets/ZListItems.h"
#include "tests/support/ZNodeKeys.h"

namespace menu_item_test {

std::string Text(const ZString& s) { return testsupport::Narrow(s); }

TEST(ZMenuItem, BuildCaptionMakesOneRowWithTheIconCell) {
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
  EXPECT_NE(plain.find("A&lt;b&gt;&amp;"), std::string::npos) << plain;
}

TEST(ZMenuItem, BoldOpensATagItNeverCloses) {
  const std::string bold = Text(ZMenuItem::BuildCaption(ZString("Title"), -1, true));
  EXPECT_NE(bold.find("<left><b>Title</td>"), std::string::npos) << bold;
  EXPECT_EQ(bold.find("</b>"), std::string::npos);
}

TEST(ZMenuItem, TheEntryHoldsItsRowAsFormattedTextWithoutBorder) {
  const ZMenuItem item(ZString("50%"), 83, 0, false);
  EXPECT_EQ(item.Id, 0);
  const ZControlContent& content = *item.Caption;
  EXPECT_TRUE(content.IsFormatted());
  EXPECT_EQ(content.borderX, 0);
  EXPECT_EQ(content.borderY, 0);
}

}  // namespace menu_item_test
