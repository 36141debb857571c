// Control events as the window system makes them, for the template
// controls' tests: mouse events at window coordinates with the buttons
// held, wheel deltas and keys.
#pragma once

#include <cstdint>
#include <string>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"

namespace testsupport {

inline ZControlEvent MouseEvent(int32_t type, int32_t x, int32_t y, uint8_t modifiers = 0) {
  ZControlEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  if (type == ZControlEvent::kLeftDown || type == ZControlEvent::kLeftDoubleClick) modifiers |= ZControlEvent::kLeftButton;
  if (type == ZControlEvent::kRightDown) modifiers |= ZControlEvent::kRightButton;
  e.modifiers = modifiers;
  return e;
}

inline ZControlEvent WheelEvent(int32_t delta, int32_t x = 1, int32_t y = 1) {
  ZControlEvent e = MouseEvent(ZControlEvent::kWheel, x, y);
  e.value = delta;
  return e;
}

inline ZControlEvent KeyEvent(int32_t type, int32_t key) {
  ZControlEvent e;
  e.type = type;
  e.keyCode = key;
  return e;
}

// An ASCII message as a narrow text.
inline std::string Utf8(const ZString& text) {
  std::string out;
  for (const char16_t c : text.ToU16()) out += static_cast<char>(c);
  return out;
}

// Sends the event to the control alone, as the routing does for the
// control under the point.
inline int32_t Send(ZControl& control, int32_t type, int32_t x, int32_t y, uint8_t modifiers = 0) {
  return ZControl::SendEvent(control, MouseEvent(type, x, y, modifiers), false);
}

}  // namespace testsupport
