// Records and codes of the editor requests.
//
//   ERect          8 bytes, in the order top, left, bottom, right; the
//                  plug-in answers effEditGetRect with a pointer to one it
//                  keeps
//   VstKeyCode     a key stroke as effEditKeyDown / effEditKeyUp deliver
//                  it: character (index), virtual key (value), modifier
//                  bits (opt); ours, it never crosses the interface whole
//   VstVirtualKey  the interface's virtual key numbers (value)
//   VstModifierKey the modifier bits (opt)
#pragma once

#include <cstddef>

#include "hosts/vst2/Vst2Types.h"

namespace vst2 {

struct ERect {
  VstInt16 top;
  VstInt16 left;
  VstInt16 bottom;
  VstInt16 right;
};
static_assert(sizeof(ERect) == 8);
static_assert(offsetof(ERect, top) == 0);
static_assert(offsetof(ERect, left) == 2);
static_assert(offsetof(ERect, bottom) == 4);
static_assert(offsetof(ERect, right) == 6);

struct VstKeyCode {
  VstInt32 character;      // ASCII character, 0 for a key without one
  unsigned char virt;      // VstVirtualKey, 0 for a plain character
  unsigned char modifier;  // VstModifierKey bits
};

enum VstVirtualKey : VstInt32 {
  VKEY_BACK = 1,
  VKEY_TAB = 2,
  VKEY_CLEAR = 3,
  VKEY_RETURN = 4,
  VKEY_PAUSE = 5,
  VKEY_ESCAPE = 6,
  VKEY_SPACE = 7,
  VKEY_NEXT = 8,
  VKEY_END = 9,
  VKEY_HOME = 10,
  VKEY_LEFT = 11,
  VKEY_UP = 12,
  VKEY_RIGHT = 13,
  VKEY_DOWN = 14,
  VKEY_PAGEUP = 15,
  VKEY_PAGEDOWN = 16,
  VKEY_SELECT = 17,
  VKEY_PRINT = 18,
  VKEY_ENTER = 19,
  VKEY_SNAPSHOT = 20,
  VKEY_INSERT = 21,
  VKEY_DELETE = 22,
  VKEY_HELP = 23,
  VKEY_F1 = 40,
  VKEY_F12 = 51,  // F2..F11 run in order between
  VKEY_NUMLOCK = 52,
  VKEY_SCROLL = 53,
  VKEY_SHIFT = 54,
  VKEY_CONTROL = 55,
  VKEY_ALT = 56,
  VKEY_EQUALS = 57
};

enum VstModifierKey : VstInt32 {
  MODIFIER_SHIFT = 1 << 0,
  MODIFIER_ALTERNATE = 1 << 1,
  MODIFIER_COMMAND = 1 << 2,
  MODIFIER_CONTROL = 1 << 3
};

}  // namespace vst2
