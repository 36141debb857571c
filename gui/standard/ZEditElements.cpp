/*
 * Builds four stock controls in their initial state, the multi-line edit being the single-line one
 * with a flag, a layout ratio and a line count changed after construction.
 */
#include "gui/standard/ZEditElements.h"

#include "gui/controls/ZScrollBar.h"
#include "gui/standard/ZComboEdit.h"
#include "gui/standard/ZEdit.h"

ZControl* CreateEditElement(ZControl& parent) { return new ZEdit(&parent, ZString("IDNotDefined"), ZString(), true); }

ZControl* CreateMultiLineEditElement(ZControl& parent) {
  auto* edit = new ZEdit(&parent, ZString("IDNotDefined"), ZString(), true);
  // Or-ing the flag in keeps the others the constructor set.
  edit->EditFlags |= ZEdit::kMultiLine;
  edit->LayoutRatioY = 100;
  edit->MinimumLines = 5;
  return edit;
}

ZControl* CreateScrollBarElement(ZControl& parent) {
  return new ZScrollBar(&parent, ZString(), ZScrollBar::kVertical, 0, 100, 0, 10, 1);
}

ZControl* CreateComboEditElement(ZControl& parent) { return new ZComboEdit(&parent); }
