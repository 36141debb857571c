// The VST 2.x effect: AudioEffect with the later requests and the host
// calls that go with them.
//
// Requests answered here, the rest go to AudioEffect:
//   effProcessEvents processEvents (before the block they belong to) ·
//   effCanBeAutomated canParameterBeAutomated · effGetInputProperties,
//   effGetOutputProperties the pin records · effGetPlugCategory ·
//   effSetSpeakerArrangement (value = input, ptr = output; either may be
//   null) · effGetSpeakerArrangement · effGetEffectName,
//   effGetVendorString, effGetProductString · effGetVendorVersion ·
//   effCanDo · effGetVstVersion · effEditKeyDown, effEditKeyUp (index =
//   character, value = virtual key, opt = modifiers) and
//   effSetEditKnobMode to the editor · effGetMidiKeyName ·
//   effSetProcessPrecision · effString2Parameter string2parameter.
// Defaults: no events taken, parameters 0..numParams-1 automatable,
// category synth when the synth flag is set else effect, no arrangement
// (both answered null), no names, version 0, every capability "don't
// know", interface version 2400, 32-bit precision only unless the double
// flag is set, the automation state asked of the host.
//
// Host calls (answers as the host gives them; 0 / false / null without a
// host): beginEdit, endEdit (gesture around setParameterAutomated),
// updateDisplay, ioChanged (after numbers or the initial delay changed),
// sizeWindow (width, height), wantEvents, getCurrentProcessLevel,
// getTimeInfo (request mask of kVst...Valid flags; the record is the
// host's, valid during the block), sendVstEventsToHost (the host copies
// what it needs during the call), getHostProductString (into a buffer of
// at least kVstMaxProductStrLen bytes).
//
// Flags: isSynth.
#pragma once

#include "hosts/vst2/AudioEffect.h"
#include "hosts/vst2/Vst2Events.h"
#include "hosts/vst2/Vst2MidiNames.h"
#include "hosts/vst2/Vst2Speakers.h"
#include "hosts/vst2/Vst2TimeInfo.h"

namespace vst2 {

class AudioEffectX : public AudioEffect {
 public:
  using AudioEffect::AudioEffect;

  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

  // 1 when the events were taken. The list and its events are the host's,
  // valid only during the call.
  virtual VstInt32 processEvents(VstEvents* events);
  virtual bool canParameterBeAutomated(VstInt32 index);
  virtual bool getInputProperties(VstInt32 index, VstPinProperties* properties);
  virtual bool getOutputProperties(VstInt32 index, VstPinProperties* properties);
  virtual VstPlugCategory getPlugCategory();
  virtual bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output);
  virtual bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output);
  // Buffers of kVstMaxEffectNameLen, kVstMaxVendorStrLen and
  // kVstMaxProductStrLen bytes.
  virtual bool getEffectName(char* name);
  virtual bool getVendorString(char* text);
  virtual bool getProductString(char* text);
  virtual VstInt32 getVendorVersion();
  virtual VstInt32 canDo(const char* text);
  virtual VstInt32 getVstVersion();
  virtual VstInt32 getMidiKeyName(VstInt32 channel, MidiKeyName* keyName);
  virtual bool setProcessPrecision(VstInt32 precision);
  virtual VstInt32 getAutomationState();
  // effString2Parameter: true when the text was taken (a null text asks
  // whether the parameter takes texts). The base takes none.
  virtual bool string2parameter(VstInt32 index, char* text);

  bool beginEdit(VstInt32 index);
  bool endEdit(VstInt32 index);
  bool updateDisplay();
  bool ioChanged();
  bool sizeWindow(VstInt32 width, VstInt32 height);
  bool wantEvents(VstInt32 filter = 1);
  VstInt32 getCurrentProcessLevel();
  VstTimeInfo* getTimeInfo(VstInt32 filter);
  bool sendVstEventsToHost(VstEvents* events);
  bool getHostProductString(char* text);

  void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
};

}  // namespace vst2
