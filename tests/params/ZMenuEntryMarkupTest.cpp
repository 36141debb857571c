/*
 * Checks the text markup built for a two-line menu entry, the table that turns icon numbers into
 * names, and the calculation of the first entry a scrolled menu shows. The markup takes its icon
 * name from that table, so the numbers 92 and 93 appear in both groups of tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/ZStdIconTable.h"
#include "params/ZMenuEntryMarkup.h"

namespace menu_entry_markup_test {

namespace {

std::u16string U(const ZString& s) { return s.ToU16(); }

// Compares the complete string, so a changed attribute or space fails here. Icon -1 keeps the icon
// cell but leaves its center empty.
TEST(ZMenuEntryMarkupTest, ExactMarkupWithAndWithoutIcon) {
  EXPECT_EQ(U(MakeMenuItemMarkup("Reset", "All values", -1)),
            u"<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
            u"padding=3><center></center></td><td valign=center autosize=1><left><b>Reset</b><p><alpha "
            u"value=128>All values</td></tr>");
  EXPECT_EQ(U(MakeMenuItemMarkup("Maximum value", "Shows it", 93)),
            u"<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
            u"padding=3><center><img icon=checkboxon align=center valign=center></center></td><td valign=center "
            u"autosize=1><left><b>Maximum value</b><p><alpha value=128>Shows it</td></tr>");
}

// Only the title is escaped. The description goes in as markup, so a caller with plain text has to
// escape it first.
TEST(ZMenuEntryMarkupTest, TitleIsEscapedDescriptionKept) {
  const std::u16string m = U(MakeMenuItemMarkup("<a & b>", "<b>bold</b> &amp;", 92));
  EXPECT_NE(m.find(u"<b>&lt;a &amp; b&gt;</b>"), std::u16string::npos);
  EXPECT_NE(m.find(u"<alpha value=128><b>bold</b> &amp;</td>"), std::u16string::npos);
  EXPECT_NE(m.find(u"<img icon=checkboxoff "), std::u16string::npos);
}

TEST(ZMenuEntryMarkupTest, IconNames) {
  EXPECT_STREQ(ZStdIconTable::Name(0), "left");
  EXPECT_STREQ(ZStdIconTable::Name(19), "rotate-right");
  EXPECT_STREQ(ZStdIconTable::Name(92), "checkboxoff");
  EXPECT_STREQ(ZStdIconTable::Name(93), "checkboxon");
  EXPECT_STREQ(ZStdIconTable::Name(137), "stepsequencer");
  // 137 is the last icon; numbers outside the table give an empty string, not a null pointer.
  EXPECT_STREQ(ZStdIconTable::Name(138), "");
  EXPECT_STREQ(ZStdIconTable::Name(-2), "");
}

TEST(ZMenuEntryMarkupTest, ScrollingShowsWholePagesAlignedToTheColumns) {
  struct Case {
    int32_t entries;
    bool extraRow;
    int32_t columns, position, visible, first;
  };
  // The last page starts at entries minus visible, 10 - 4 = 6 in a single column. With three
  // columns 10 - 6 = 4 would begin inside a row, so the start moves up to 6.
  const Case cases[] = {
      {10, false, 1, 3, 4, 3},    // within the list
      {10, false, 1, 20, 4, 6},   // past the end: the last page
      {10, false, 3, 1, 6, 3},    // rows of three
      {10, false, 3, 5, 6, 6},    // past the end, aligned to the columns
      {11, true, 3, 9, 6, 6},     // the extra row counts
      {10, false, 1, -4, 4, 0},   // before the start
      {3, false, 1, 2, 8, 0},     // fewer entries than rows
  };
  for (const Case& c : cases)
    EXPECT_EQ(MenuFirstVisibleEntry(c.entries, c.extraRow, c.columns, c.position, c.visible), c.first)
        << c.entries << " " << c.columns << " " << c.position;
  EXPECT_EQ(MenuFirstVisibleEntry(0, false, 1, 3, 4), -1);  // empty: ignored
}

}  // namespace

}  // namespace menu_entry_markup_test
