/*
 * Unpacks the untyped arguments of a host request into typed calls of virtual operations, and
 * packs calls in the other direction into callHost. The switch guards most pointer arguments
 * before an operation runs, so overrides can rely on that when reached through it, and it folds
 * bool answers into 1 or 0. Requests without a case here fall through to the base class. The
 * default operations decline or answer from the effect record's flags and parameter count; nothing
 * here keeps state of its own.
 */
#include "hosts/vst2/AudioEffectX.h"

#include "hosts/vst2/AEffEditor.h"
#include "hosts/vst2/Vst2Opcodes.h"

namespace vst2 {

namespace {

// The modifier bits arrive as a float; anything outside a byte means none.
unsigned char ModifierByte(float opt) {
  // The range test comes before the cast because converting a float that does not fit the target
  // type is undefined. NaN fails both comparisons and also gives 0. A fraction is cut off: 3.0
  // gives 3, shift plus alternate, while 256.0 gives 0.
  return opt >= 0.0f && opt <= 255.0f ? static_cast<unsigned char>(opt) : 0;
}

}  // namespace

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effProcessEvents:
      return ptr != nullptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
      return canParameterBeAutomated(index) ? 1 : 0;
    case effGetInputProperties:
      // The && binds tighter than the ?:, so a null record answers 0 without reaching the virtual
      // call.
      return ptr != nullptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
      return ptr != nullptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
      return getPlugCategory();
    case effSetSpeakerArrangement:
      // The input pointer travels as an integer in value. Nulls are passed on unchecked, so an
      // override must test both pointers before reading them.
      return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                   static_cast<VstSpeakerArrangement*>(ptr))
                 ? 1
                 : 0;
    case effGetSpeakerArrangement: {
      auto input = reinterpret_cast<VstSpeakerArrangement**>(value);
      auto output = static_cast<VstSpeakerArrangement**>(ptr);
      // Both slots are checked, then cleared before the call, so an override that declines or
      // fills only one leaves null in the other rather than a stale pointer.
      if (input == nullptr || output == nullptr) return 0;
      *input = nullptr;
      *output = nullptr;
      return getSpeakerArrangement(input, output) ? 1 : 0;
    }
    case effGetEffectName:
      if (text == nullptr) return 0;
      text[0] = '\0';
      return getEffectName(text) ? 1 : 0;
    case effGetVendorString:
      if (text == nullptr) return 0;
      text[0] = '\0';
      return getVendorString(text) ? 1 : 0;
    case effGetProductString:
      if (text == nullptr) return 0;
      text[0] = '\0';
      return getProductString(text) ? 1 : 0;
    case effGetVendorVersion:
      return getVendorVersion();
    case effCanDo:
      return text != nullptr ? canDo(text) : 0;
    case effGetVstVersion:
      return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
      AEffEditor* editor = getEditor();
      if (editor == nullptr) return 0;
      // Only the low byte of value is kept as the virtual key: 0x128 becomes 0x28, which is 40,
      // VKEY_F1.
      VstKeyCode key{index, static_cast<unsigned char>(value & 0xFF), ModifierByte(opt)};
      bool used = opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
      return used ? 1 : 0;
    }
    case effSetEditKnobMode: {
      AEffEditor* editor = getEditor();
      return editor != nullptr && editor->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
    }
    case effGetMidiKeyName:
      return ptr != nullptr ? getMidiKeyName(index, static_cast<MidiKeyName*>(ptr)) : 0;
    case effString2Parameter:
      // The text is input here, so it is neither cleared nor refused when null; an override has to
      // handle null itself.
      return string2parameter(index, text) ? 1 : 0;
    case effSetProcessPrecision:
      return setProcessPrecision(static_cast<VstInt32>(value)) ? 1 : 0;
    default:
      // The qualified name calls the base version directly; an unqualified call would dispatch
      // back here and recurse without end.
      return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}

VstInt32 AudioEffectX::processEvents(VstEvents* /*events*/) { return 0; }

bool AudioEffectX::string2parameter(VstInt32 /*index*/, char* /*text*/) { return false; }

bool AudioEffectX::canParameterBeAutomated(VstInt32 index) {
  // With numParams 3, indices 0 to 2 pass, while -1 and 3 are refused.
  return index >= 0 && index < getAeffect()->numParams;
}

bool AudioEffectX::getInputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }

bool AudioEffectX::getOutputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }

VstPlugCategory AudioEffectX::getPlugCategory() {
  return (getAeffect()->flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategEffect;
}

bool AudioEffectX::setSpeakerArrangement(VstSpeakerArrangement* /*input*/, VstSpeakerArrangement* /*output*/) {
  return false;
}

bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) {
  // The dispatcher has already done this for its own calls; the tests cover direct callers that
  // pass null.
  if (input != nullptr) *input = nullptr;
  if (output != nullptr) *output = nullptr;
  return false;
}

bool AudioEffectX::getEffectName(char* /*name*/) { return false; }

bool AudioEffectX::getVendorString(char* /*text*/) { return false; }

bool AudioEffectX::getProductString(char* /*text*/) { return false; }

VstInt32 AudioEffectX::getVendorVersion() { return 0; }

VstInt32 AudioEffectX::canDo(const char* /*text*/) { return 0; }

VstInt32 AudioEffectX::getVstVersion() { return kVstVersion; }

VstInt32 AudioEffectX::getMidiKeyName(VstInt32 /*channel*/, MidiKeyName* /*keyName*/) { return 0; }

bool AudioEffectX::setProcessPrecision(VstInt32 precision) {
  // The choice is only answered, not stored, so a subclass that must know the current precision
  // has to override this.
  if (precision == kVstProcessPrecision32) return true;
  return precision == kVstProcessPrecision64 && (getAeffect()->flags & effFlagsCanDoubleReplacing) != 0;
}

VstInt32 AudioEffectX::getAutomationState() {
  return static_cast<VstInt32>(callHost(audioMasterGetAutomationState));
}

bool AudioEffectX::beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffectX::endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }

bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }

bool AudioEffectX::ioChanged() { return callHost(audioMasterIOChanged) != 0; }

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
  // Width goes in the index argument and height in value.
  return callHost(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::wantEvents(VstInt32 filter) { return callHost(audioMasterWantMidi, 0, filter) != 0; }

VstInt32 AudioEffectX::getCurrentProcessLevel() {
  return static_cast<VstInt32>(callHost(audioMasterGetCurrentProcessLevel));
}

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
  // The host's answer is an address carried as an integer, so 0 turns into null and callers must
  // test before reading.
  return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
  if (events == nullptr) return false;
  return callHost(audioMasterProcessEvents, 0, 0, events) != 0;
}

bool AudioEffectX::getHostProductString(char* text) {
  if (text == nullptr) return false;
  return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

}  // namespace vst2
