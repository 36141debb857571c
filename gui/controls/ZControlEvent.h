// One input event for the control tree, as the window system fills it.
//   types  0, 1, 2 left, right, middle button down; 3, 4, 5 up; 6, 7, 8
//          double click; 9 move; 10 wheel (value 120 a notch); 11 mouse
//          enter; 12 mouse leave (also the end of a capture); 13 key down,
//          14 key up (Windows key codes); 15 character (one UTF-16 unit);
//          16 focus got, 17 focus lost (the control concerned); 18 the
//          window's platform focus (gained or lost; other: the framework
//          window that takes it); 19 hidden; 21 window activated (other 1).
//          Kind 20 is sent by nobody. A copy a mouse hook marks with -1 is
//          swallowed.
//   modifiers  0x01 left, 0x02 middle, 0x04 right button, 0x10 Ctrl,
//          0x20 Alt, 0x40 Shift
#pragma once

#include <cstdint>

class ZControl;

struct ZControlEvent {
  static constexpr int32_t kLeftDown = 0;
  static constexpr int32_t kRightDown = 1;
  static constexpr int32_t kMiddleDown = 2;
  static constexpr int32_t kLeftUp = 3;
  static constexpr int32_t kRightUp = 4;
  static constexpr int32_t kMiddleUp = 5;
  static constexpr int32_t kLeftDoubleClick = 6;
  static constexpr int32_t kRightDoubleClick = 7;
  static constexpr int32_t kMiddleDoubleClick = 8;
  static constexpr int32_t kMove = 9;
  static constexpr int32_t kWheel = 10;
  static constexpr int32_t kMouseEnter = 11;
  // The mouse left the control, or the capture ended: one kind.
  static constexpr int32_t kCaptureLost = 12;
  static constexpr int32_t kMouseLeave = 12;
  static constexpr int32_t kKeyDown = 13;
  static constexpr int32_t kKeyUp = 14;
  static constexpr int32_t kCharacter = 15;
  static constexpr int32_t kFocusGot = 16;
  static constexpr int32_t kFocusLost = 17;
  static constexpr int32_t kFocus = 18;
  static constexpr int32_t kHidden = 19;
  static constexpr int32_t kWindowActivated = 21;

  // Key codes the routing and the base handler act on.
  static constexpr int32_t kTabKey = 9;
  static constexpr int32_t kEnterKey = 13;
  static constexpr int32_t kEscapeKey = 27;
  static constexpr int32_t kLeftKey = 37;
  static constexpr int32_t kUpKey = 38;
  static constexpr int32_t kRightKey = 39;
  static constexpr int32_t kDownKey = 40;
  // Keys the lists and menus act on.
  static constexpr int32_t kSpaceKey = 32;
  static constexpr int32_t kPageUpKey = 33;
  static constexpr int32_t kPageDownKey = 34;
  static constexpr int32_t kEndKey = 35;
  static constexpr int32_t kHomeKey = 36;
  static constexpr int32_t kDeleteKey = 46;
  static constexpr int32_t kAKey = 65;
  static constexpr int32_t kHKey = 72;
  static constexpr int32_t kF1Key = 112;

  static constexpr uint8_t kLeftButton = 0x01;
  static constexpr uint8_t kMiddleButton = 0x02;
  static constexpr uint8_t kRightButton = 0x04;
  static constexpr uint8_t kControlKey = 0x10;
  static constexpr uint8_t kAltKey = 0x20;
  static constexpr uint8_t kShiftKey = 0x40;

  ZControl* control = nullptr;
  int32_t type = 0;
  int32_t x = 0;
  int32_t y = 0;
  uint8_t modifiers = 0;
  int32_t keyCode = 0;
  char16_t character = 0;
  int32_t value = 0;
  int32_t touch = 0;
  bool focusGained = false;
  ZControl* other = nullptr;

  // Kinds 0 to 12 take the mouse's route (a negative kind none).
  bool IsMouse() const { return type >= 0 && type <= kMouseLeave; }
  bool IsKey() const { return type >= kKeyDown && type <= kCharacter; }
};
