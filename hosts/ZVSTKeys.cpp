#include "hosts/ZVSTKeys.h"

#include <memory>

#include "core/ZException.h"
#include "gui/ZHostEventPump.h"
#include "gui/ZPluginEditorWindow.h"

namespace vst_keys {

constexpr uint8_t kShift = 0x40;
constexpr int32_t kKeyDown = 13;
constexpr int32_t kKeyUp = 14;
constexpr int32_t kCharacter = 15;
constexpr int32_t kSpaceKey = 7;
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// The key codes (Windows virtual-key codes) of the virtual keys 0 to 23;
// -1: not passed on; 0: the space key, handled as its character.
constexpr int32_t kKeyCodes[24] = {-1, 8,  9,  -1, 13, -1, 27, 0,  34, 35, 36, 37,
                                   38, 39, 40, 33, 34, -1, 42, 13, -1, 45, 46, 47};
// The function keys F1 to F12 (virtual keys 40 to 51) give the key codes
// 0x70 to 0x7B: a host that passes F1 on (Ardour's VST2 face, once its
// plug-in window's keyboard button is on) opens the help box with it, as
// the key does over the editor's own window.
constexpr int32_t kFirstFunctionKey = 40;
constexpr int32_t kLastFunctionKey = 51;
constexpr int32_t kF1Code = 0x70;

}  // namespace vst_keys

ZVSTKeyEvents TranslateVSTKey(int32_t character, int32_t virtualKey, uint8_t modifiers, bool down) {
  using namespace vst_keys;
  ZVSTKeyEvents out;
  if (character == 0) {
    if (virtualKey >= kFirstFunctionKey && virtualKey <= kLastFunctionKey) {
      out.events[out.count++] = {down ? kKeyDown : kKeyUp, kF1Code + virtualKey - kFirstFunctionKey, 0};
      return out;
    }
    if (virtualKey < 0 || virtualKey >= 24 || kKeyCodes[virtualKey] < 0) return out;
    if (virtualKey != kSpaceKey) {
      out.events[out.count++] = {down ? kKeyDown : kKeyUp, kKeyCodes[virtualKey], 0};
      return out;
    }
    character = ' ';
  }
  if (virtualKey == 32) character = ' ';
  if ((modifiers & kShift) != 0) {
    if (character >= 'a' && character <= 'z') character -= 'a' - 'A';
    else if (character >= '0' && character <= '9') character = kShiftedDigits[character - '0'];
  } else if (character >= 'A' && character <= 'Z') {
    character += 'a' - 'A';
  }
  // Its low 8 bits as a signed value, widened.
  if (down)
    out.events[out.count++] = {kCharacter, 0, static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(character)))};
  int32_t code = 0;
  if (character >= 'a' && character <= 'z') code = character - 'a' + 'A';
  else if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9')) code = character;
  else return out;
  out.events[out.count++] = {down ? kKeyDown : kKeyUp, code, 0};
  return out;
}

bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, ZPluginEditorWindow& window, bool down) {
  // On the GUI's own stack: a key that opens a window (F1's help box) gives
  // the host its thread back while the window is open, and counts as used.
  auto used = std::make_shared<bool>(true);
  ZHostEventPump::RunGuiWork([used, character, virtualKey, &window, down] {
    try {
      const uint8_t modifiers = window.GetHostKeyModifiers();
      const ZVSTKeyEvents keys = TranslateVSTKey(character, virtualKey, modifiers, down);
      bool any = false;
      for (int32_t i = 0; i < keys.count; ++i) {
        const ZVSTKeyEvents::Event& e = keys.events[i];
        any = window.HostKeyEvent(e.kind, e.keyCode, e.character, modifiers) || any;
      }
      *used = any;
    } catch (const ZException&) {
      *used = false;
    } catch (...) {
      ZReportSystemException("ProcessVSTKeyDown");
      *used = false;
    }
  });
  return *used;
}
