// The focus leaving a hidden or disabled path, as SetVisible and
// EnableControl call it; the focus code gives it its walk along the ring.
#include "gui/controls/ZControl.h"

void ZControl::MoveFocusOffPath() {}
