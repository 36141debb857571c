// The element factories of the edit family for the element creator table
// (gui/controls/ZElementCreators.cpp): each builds its control as the
// parent's last child with the element's defaults; the creator then reads
// the description and places it.
//
//   "edit"           a single-line ZEdit with the "Key" button
//   "multilineedit"  the same, multi-line, stretching vertically (layout
//                    ratio y 100), asking room for five lines
//   "scrollbar"      a vertical ZScrollBar over 0..100 with a page of 10
//   "comboedit"      a ZComboEdit with its "Menu" button
//
// User-interface thread.
#pragma once

class ZControl;

ZControl* CreateEditElement(ZControl& parent);
ZControl* CreateMultiLineEditElement(ZControl& parent);
ZControl* CreateScrollBarElement(ZControl& parent);
ZControl* CreateComboEditElement(ZControl& parent);
