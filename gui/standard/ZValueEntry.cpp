// ZValueControl::EnterValueByText: the value typed as text in a value-entry
// window next to the control.
#include "gui/controls/ZValueControl.h"

void ZValueControl::EnterValueByText(bool second) { (void)second; }
