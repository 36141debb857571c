// Described menu entries and the scrolling of a menu's entries.
//
// MakeMenuItemMarkup(title, description, icon): the caption of an entry as
// a formatted-text table row: an icon cell (empty for icon -1, else the
// standard icon named by its number) and a bold title above a dimmed
// description. The title is escaped for the mark-up and shows literally;
// the description may carry mark-up of its own.
//
// MenuFirstVisibleEntry: the first entry a menu shows at a scroll position:
// n entries (one more with the extra row), c columns; the position times c,
// at least 0, lowered to a multiple of c (c >= 2); past the end the last
// page, aligned to c. -1 for a menu without entries (the scroll bar is
// ignored).
//
// Any thread; both allocate nothing but the returned text.
#pragma once

#include <cstdint>

#include "core/ZString.h"

ZString MakeMenuItemMarkup(const ZString& title, const ZString& description, int32_t icon);

int32_t MenuFirstVisibleEntry(int32_t entryCount, bool extraRow, int32_t columns, int32_t scrollPosition,
                              int32_t visibleCount);
