// The layout pass's entries as windows, sizes and state files call them;
// the layout pass gives them their work.
#include "gui/controls/ZControl.h"

void ZControl::PerformLayout() {}

void ZControl::ApplyWindowRect() {}

void ZControl::MarkLayoutDirty() {}
