/*
 * Builds the table-row caption of a described menu entry and, independently of it, works out which
 * entry heads the visible page.
 */
#include "params/ZMenuEntryMarkup.h"

#include "core/ZFormatter.h"
#include "gui/ZStdIconTable.h"
#include "settings/ZXmlEntities.h"

ZString MakeMenuItemMarkup(const ZString& title, const ZString& description, int32_t icon) {
  ZString iconCell;
  // Icon -1 leaves only the cell's content empty; the row keeps its fixed-width icon column.
  if (icon != -1)
    iconCell = ZFormatter("<img icon={0} align=center valign=center>").AddString(ZStdIconTable::Name(icon)).Result();
  return ZFormatter(
             "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
             "padding=3><center>{0}</center></td><td valign=center autosize=1><left><b>{1}</b><p><alpha "
             "value=128>{2}</td></tr>")
      .AddString(iconCell)
      .AddString(EscapeXmlText(title))
      .AddString(description)
      .Result();
}

int32_t MenuFirstVisibleEntry(int32_t entryCount, bool extraRow, int32_t columns, int32_t scrollPosition,
                              int32_t visibleCount) {
  const int32_t n = entryCount + (extraRow ? 1 : 0);
  if (n <= 0) return -1;
  const int32_t c = columns > 1 ? columns : 1;
  int32_t first = scrollPosition * c;
  if (first < 0) first = 0;
  if (c >= 2) first -= first % c;
  if (first + visibleCount > n) {
    // Adding c - 1 before rounding down keeps a partly filled last row in view: 11 entries, 3
    // columns and 6 visible give m = 7 and first = 6.
    const int32_t m = n + c - 1 - visibleCount;
    first = m - m % c;
    // Fewer entries than fit on the page make m negative.
    if (first < 0) first = 0;
  }
  return first;
}
