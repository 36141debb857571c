// The pointer message of an XInput2 touch event: begin is a pointer down,
// update a pointer update, end a pointer up, each of the first button, in
// contact until the end; the touch id's low 16 bits are the pointer id and
// the root position (rounded) the screen point. False for any other event.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "gui/windows/ZWindowSystem.h"

namespace zx11 {

bool PointerMessageOfTouch(const XIDeviceEvent& event, ZWindowMessage& message);

}  // namespace zx11
