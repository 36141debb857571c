// The keys a VST2 or VST3 host passes to the editor, in the hosts' common
// coding (a character, or 0 and a virtual key: 1 back, 2 tab, 4 return,
// 6 escape, 7 space, 8 next ... 23 help), made the control framework's
// key and character events.
//
//   TranslateVSTKey  the events for one key: with a character, a virtual
//                    key of 32 makes it a blank; Shift makes a lower-case
//                    letter upper case and a digit the character above it
//                    (")!@#$%^&*(" from 0), else an upper-case letter is
//                    made lower case; down sends the character (kind 15),
//                    then letters and digits also their key code (a letter
//                    its capital), other characters nothing more. With
//                    character 0 the virtual key's code by the table (the
//                    space key as the character 32), F1 to F12 (40 to 51)
//                    the codes 0x70 to 0x7B; other virtual keys (clear,
//                    pause, select, snapshot, the keypad and modifier
//                    keys, 0) give nothing
//   ProcessVSTKeyDown  those events to the editor window with its modifier
//                    byte: whether one was used
//
// User-interface thread.
#pragma once

#include <cstdint>

class ZPluginEditorWindow;

struct ZVSTKeyEvents {
  struct Event {
    int32_t kind;  // 13 key down, 14 key up, 15 character
    int32_t keyCode;
    char16_t character;
  };
  Event events[2];
  int32_t count = 0;
};

// Bit 0x40 of modifiers is Shift (the control events' byte).
ZVSTKeyEvents TranslateVSTKey(int32_t character, int32_t virtualKey, uint8_t modifiers, bool down);
bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, ZPluginEditorWindow& window, bool down);
