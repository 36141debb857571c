// The menu-entry list box: a list box whose rows are menu entries
// (ZMenuItem), the base of the pop-up and drop-down menus. It keeps the
// list box's rows, columns, check boxes, selection, keys, wheel and
// reordering drag, and adds what a list of entries needs of its own:
//
//   - a new list owns an (empty) entry array, so entries can be added at
//     once and go with the list; the current entry stays selected in a
//     multi-selection list (AutoSelect), every other option is off;
//   - its saved state is only the control's: entries are rebuilt by their
//     owner on every run, so their captions name nothing worth keeping,
//     and loading a state clears every check and selection instead.
//
// The events are the list box's: SelectionChanged (posted), ItemActivated
// (posted), CheckChanged (posted with the entry's index), ItemMoving (at
// once, {origin, target}) and ItemsMoved (posted when a drag ends, {origin,
// final row}).
//
// User-interface thread.
#pragma once

#include "gui/widgets/ZListBox.h"

class ZMenuListBox : public ZListBox<ZMenuItem> {
 public:
  ZMenuListBox(ZControl* parent, const ZString& name);
  // Another list's settings, an empty entry array of its own.
  ZMenuListBox(const ZMenuListBox& source);

  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;
};
