// The pointer messages of XInput2 events.
//
//   PointerMessageOfTouch  begin is a pointer down, update a pointer
//                          update, end a pointer up, each of the first
//                          button, in contact until the end; the touch
//                          id's low 16 bits are the pointer id. False for
//                          any other event.
//   PointerMessageOfPen    a pen's press, release or motion: the tip
//                          (button 1) is the contact, its press a pointer
//                          down and its release a pointer up; any other
//                          press, release or motion an update, in contact
//                          while the tip is down. A barrel button (2 or 3)
//                          held makes it the second button's, else the
//                          first's. The pointer id is 0xFF00 + the device
//                          id's low byte. False for the further buttons
//                          (a wheel's) and any other event.
//   IsPenDeviceInfo        an enabled slave pointer without touches whose
//                          name holds "stylus", "pen" or "eraser" (any
//                          case), or with a valuator labelled with the
//                          pressure atom (None: no such label)
//
// The root position (rounded) is the screen point.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "gui/windows/ZWindowSystem.h"

namespace zx11 {

bool PointerMessageOfTouch(const XIDeviceEvent& event, ZWindowMessage& message);
bool PointerMessageOfPen(const XIDeviceEvent& event, ZWindowMessage& message);
bool IsPenDeviceInfo(const XIDeviceInfo& device, Atom pressure);

}  // namespace zx11
