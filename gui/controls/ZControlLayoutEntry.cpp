// The layout pass's and the focus code's entries as windows, sizes and
// state files call them; those give them their work.
#include "gui/controls/ZControl.h"

void ZControl::PerformLayout() {}

void ZControl::ApplyWindowRect() {}

void ZControl::MarkLayoutDirty() {}

void ZControl::MoveFocusOffPath() {}
