// ZControlEvent, one input event as the window system hands it to a
// control, is declared with the window system's view of the controls
// (gui/windows/ZWindowClient.h), which delivers it.
#pragma once

#include "gui/windows/ZWindowClient.h"
