// The grid and grouped forms of the value choice menu.
#include <vector>

#include "params/ZValuePart.h"
#include "gui/controls/ZValueControl.h"

void ZValueControl::ShowGridMenu() {}

void ZValueControl::ShowGroupedMenu(bool groupMarks, std::vector<ZControlContentRef>& contents) {
  (void)groupMarks;
  ShowListMenu(contents);
}
