/*
 * Implements the test effect and editor whose calls the tests observe. Most overrides first note
 * themselves in the shared log, then record their arguments or answer from small fixed state. As
 * Note throws when throwNext is set, a failing call leaves that state as it was. The log is held
 * by reference and written even by the destructors, so it must outlive both objects. ReportLatency
 * and Automate go the other way, from the effect to the host.
 */
#include "tests/hosts/Vst2TestEffect.h"

#include <algorithm>
#include <cstdio>

#include "hosts/vst2/Vst2CanDo.h"
#include "hosts/vst2/Vst2Text.h"

namespace vst2test {

namespace {
// Indexed by parameter number, in step with values_: 0 starts at 0.5 and 1 at 0.25.
const char* const kParameterNames[2] = {"Gain", "Cutoff frequency"};
}

// Compares whole texts, so "setParameter" does not match a noted "setParameter 0".
bool Vst2EffectLog::Saw(const std::string& call) const {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Hands out the address of a member: the caller must not free it, and it is valid as long as the
// editor lives.
bool Vst2TestEditor::getRect(ERect** rect) {
  log_.Note("getRect");
  *rect = &rect_;
  return true;
}

bool Vst2TestEditor::open(void* window) {
  log_.Note("editor open");
  log_.editorWindow = window;
  // The base class keeps the window that isOpen depends on; the copy in the log stays set after
  // close.
  return AEffEditor::open(window);
}

void Vst2TestEditor::close() {
  log_.Note("editor close");
  AEffEditor::close();
}

void Vst2TestEditor::idle() { log_.Note("editor idle"); }

bool Vst2TestEditor::onKeyDown(VstKeyCode& key) {
  log_.Note("key down");
  log_.lastKey = key;
  // A character key counts as handled; one with just a virtual key, such as character 0 with virt
  // 11, does not.
  return key.character != 0;
}

bool Vst2TestEditor::onKeyUp(VstKeyCode& key) {
  log_.Note("key up");
  log_.lastKey = key;
  return false;
}

bool Vst2TestEditor::setKnobMode(VstInt32 mode) {
  log_.Note("knob mode " + std::to_string(mode));
  return true;
}

Vst2TestEffect::Vst2TestEffect(audioMasterCallback audioMaster, Vst2EffectLog& log)
    : AudioEffectX(audioMaster, 1, 2), log_(log) {
  // Calls the host before the record has been returned to it, so Vst2TestHost has to find itself
  // through gLoadingHost here.
  hostVersionAtConstruction = getMasterVersion();
  setUniqueID(CCONST('T', 's', 't', 'F'));
  setVersion(1000);
  programsAreChunks();
  // The editor gets the same log, so its calls and the effect's appear in one list in the order
  // they happened.
  setEditor(new Vst2TestEditor(this, log));
}

void Vst2TestEffect::setSampleRate(float rate) {
  log_.Note("setSampleRate");
  log_.sampleRate = rate;
  AudioEffectX::setSampleRate(rate);
}

void Vst2TestEffect::setBlockSize(VstInt32 size) {
  log_.Note("setBlockSize");
  log_.blockSize = size;
  AudioEffectX::setBlockSize(size);
}

void Vst2TestEffect::processReplacing(float** inputs, float** outputs, VstInt32 frames) {
  // Handles the switch itself instead of calling Note, so audio blocks leave no entry in calls.
  // Clearing it before the throw makes one block fail and lets the next run.
  if (log_.throwNext) {
    log_.throwNext = false;
    throw std::runtime_error("process");
  }
  // The default value 0.5 gives a gain of 1, which passes audio unchanged; 1.0 doubles it and 0
  // silences it.
  const float gain = 2.0f * values_[0];
  // The output count also indexes inputs, so there must be at least as many input channels as
  // outputs.
  for (VstInt32 c = 0; c < getAeffect()->numOutputs; ++c) {
    for (VstInt32 i = 0; i < frames; ++i) outputs[c][i] = inputs[c][i] * gain;
  }
}

void Vst2TestEffect::setParameter(VstInt32 index, float value) {
  log_.Note("setParameter " + std::to_string(index));
  // An index outside 0 and 1 is noted but stores nothing; the value itself is not clamped.
  if (index >= 0 && index < 2) values_[index] = value;
}

float Vst2TestEffect::getParameter(VstInt32 index) {
  log_.Note("getParameter " + std::to_string(index));
  return index >= 0 && index < 2 ? values_[index] : 0.0f;
}

void Vst2TestEffect::setProgram(VstInt32 program) {
  log_.Note("setProgram " + std::to_string(program));
  AudioEffectX::setProgram(program);
}

void Vst2TestEffect::setProgramName(const char* name) {
  log_.Note("setProgramName");
  // Kept at full length; the interface's limit is applied when getProgramName copies it out.
  programName_ = name;
}

void Vst2TestEffect::getProgramName(char* name) {
  log_.Note("getProgramName");
  CopyHostText(name, programName_.c_str(), kVstMaxProgNameLen);
}

void Vst2TestEffect::getParameterLabel(VstInt32 index, char* label) {
  log_.Note("getParameterLabel " + std::to_string(index));
  // Parameter 1 has no label, and its buffer is left untouched.
  if (index == 0) CopyHostText(label, "dB", kVstMaxParamStrLen);
}

void Vst2TestEffect::getParameterDisplay(VstInt32 index, char* text) {
  log_.Note("getParameterDisplay " + std::to_string(index));
  if (index < 0 || index >= 2) return;
  char display[32];
  // Five decimals turn 0.5 into "0.50000"; the copy below then applies the interface's limit.
  std::snprintf(display, sizeof display, "%.5f", static_cast<double>(values_[index]));
  CopyHostText(text, display, kVstMaxParamStrLen);
}

void Vst2TestEffect::getParameterName(VstInt32 index, char* text) {
  log_.Note("getParameterName " + std::to_string(index));
  if (index >= 0 && index < 2) CopyHostText(text, kParameterNames[index], kVstMaxParamStrLen);
}

// Lends the effect's own storage, 19 bytes without the terminator, so the caller must copy it and
// not free it. isPreset changes just the noted text.
VstInt32 Vst2TestEffect::getChunk(void** data, bool isPreset) {
  log_.Note(isPreset ? "getChunk program" : "getChunk bank");
  *data = chunk_.data();
  return static_cast<VstInt32>(chunk_.size());
}

VstInt32 Vst2TestEffect::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
  log_.Note("setChunk");
  // Copied by length, so zero bytes survive. The data goes to the log alone: parameters and the
  // chunk that getChunk returns stay as they were.
  log_.chunkLoaded.assign(static_cast<const char*>(data), static_cast<std::size_t>(byteSize));
  log_.chunkWasPreset = isPreset;
  return 1;
}

VstInt32 Vst2TestEffect::processEvents(VstEvents* events) {
  log_.Note("processEvents");
  for (VstInt32 i = 0; i < events->numEvents; ++i) {
    VstEvent* event = EventPointers(*events)[i];
    if (event->type == kVstMidiType) {
      // The cast is valid because the type was checked first. The event is copied whole, so the
      // log does not depend on the caller's list.
      log_.midi.push_back(*reinterpret_cast<VstMidiEvent*>(event));
    } else {
      log_.otherEventTypes.push_back(event->type);
    }
  }
  return 1;
}

bool Vst2TestEffect::getInputProperties(VstInt32 index, VstPinProperties* properties) {
  log_.Note("getInputProperties " + std::to_string(index));
  if (index < 0 || index >= 2) return false;
  CopyHostText(properties->label, index == 0 ? "In 1" : "In 2", kVstMaxLabelLen);
  properties->flags = kVstPinIsActive | kVstPinIsStereo;
  properties->arrangementType = kSpeakerArrStereo;
  return true;
}

bool Vst2TestEffect::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) {
  log_.Note("setSpeakerArrangement");
  // Pointers are stored, not contents, so a test may read them while the caller's arrangements
  // still exist.
  log_.inputArrangement = input;
  log_.outputArrangement = output;
  // The input side has no say: a missing output or one with more than two channels is refused.
  return output != nullptr && output->numChannels <= 2;
}

bool Vst2TestEffect::getEffectName(char* name) {
  log_.Note("getEffectName");
  CopyHostText(name, "Test effect with a name longer than its field", kVstMaxEffectNameLen);
  return true;
}

bool Vst2TestEffect::getVendorString(char* text) {
  log_.Note("getVendorString");
  CopyHostText(text, "Dravenko", kVstMaxVendorStrLen);
  return true;
}

bool Vst2TestEffect::getProductString(char* text) {
  log_.Note("getProductString");
  CopyHostText(text, "Solmerion", kVstMaxProductStrLen);
  return true;
}

// Gives each of the three possible answers: yes for receiving MIDI events, no for bypass and maybe
// for any other text, unknown ones included.
VstInt32 Vst2TestEffect::canDo(const char* text) {
  log_.Note(std::string("canDo ") + text);
  if (std::string(text) == kCanDoReceiveVstMidiEvent) return kCanDoYes;
  if (std::string(text) == kCanDoBypass) return kCanDoNo;
  return kCanDoMaybe;
}

VstInt32 Vst2TestEffect::getMidiKeyName(VstInt32 channel, MidiKeyName* keyName) {
  log_.Note("getMidiKeyName " + std::to_string(channel));
  // Key 36 alone has a name; for other keys the name field is left as it came.
  if (keyName->thisKeyNumber != 36) return 0;
  CopyHostText(keyName->keyName, "Kick", kVstMaxNameLen);
  return 1;
}

bool Vst2TestEffect::ReportLatency(VstInt32 samples) {
  // Set before ioChanged, so the new latency is in place when the host is told.
  setInitialDelay(samples);
  return ioChanged();
}

// The begin and end calls bracket the change, so the host can treat it as one gesture.
void Vst2TestEffect::Automate(VstInt32 index, float value) {
  beginEdit(index);
  setParameterAutomated(index, value);
  endEdit(index);
}

}  // namespace vst2test
