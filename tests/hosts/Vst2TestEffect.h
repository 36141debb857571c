// A small effect and editor built on the VST2 layer for its tests. Every
// operation the layer may call notes itself in a log that outlives the
// effect, so a test can see what a request reached and whether the effect
// and its editor were deleted.
//
//   Vst2EffectLog   calls as texts ("resume", "name 1", ...), the last
//                   arguments seen, deletion counts, and a switch that
//                   makes the next operation throw
//   Vst2TestEffect  two parameters ("Gain" 0.5, "Cutoff frequency" 0.25),
//                   two ins and outs; processReplacing multiplies by
//                   twice the gain; events copied per block; a chunk of
//                   its own; names bounded by the interface's lengths
//   Vst2TestEditor  a 300 x 200 rectangle, keys noted in the log
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/vst2/AEffEditor.h"
#include "hosts/vst2/AudioEffectX.h"

namespace vst2test {

using namespace vst2;

struct Vst2EffectLog {
  std::vector<std::string> calls;
  bool throwNext = false;
  int effectsDeleted = 0;
  int editorsDeleted = 0;
  float sampleRate = 0.0f;
  VstInt32 blockSize = 0;
  void* editorWindow = nullptr;
  VstKeyCode lastKey{};
  std::vector<VstMidiEvent> midi;
  std::vector<VstInt32> otherEventTypes;
  VstSpeakerArrangement* inputArrangement = nullptr;
  VstSpeakerArrangement* outputArrangement = nullptr;
  std::string chunkLoaded;
  bool chunkWasPreset = false;

  void Note(const std::string& call) {
    calls.push_back(call);
    if (throwNext) {
      throwNext = false;
      throw std::runtime_error(call);
    }
  }
  bool Saw(const std::string& call) const;
};

class Vst2TestEditor : public AEffEditor {
 public:
  Vst2TestEditor(AudioEffect* effect, Vst2EffectLog& log) : AEffEditor(effect), log_(log) {}
  ~Vst2TestEditor() override { ++log_.editorsDeleted; }

  bool getRect(ERect** rect) override;
  bool open(void* window) override;
  void close() override;
  void idle() override;
  bool onKeyDown(VstKeyCode& key) override;
  bool onKeyUp(VstKeyCode& key) override;
  bool setKnobMode(VstInt32 mode) override;

  void* Window() const { return systemWindow; }

 private:
  Vst2EffectLog& log_;
  ERect rect_{0, 0, 200, 300};
};

class Vst2TestEffect : public AudioEffectX {
 public:
  Vst2TestEffect(audioMasterCallback audioMaster, Vst2EffectLog& log);
  ~Vst2TestEffect() override { ++log_.effectsDeleted; }

  void open() override { log_.Note("open"); }
  void close() override { log_.Note("close"); }
  void suspend() override { log_.Note("suspend"); }
  void resume() override { log_.Note("resume"); }
  void setSampleRate(float rate) override;
  void setBlockSize(VstInt32 size) override;

  void processReplacing(float** inputs, float** outputs, VstInt32 frames) override;
  void setParameter(VstInt32 index, float value) override;
  float getParameter(VstInt32 index) override;
  void setProgram(VstInt32 program) override;
  void setProgramName(const char* name) override;
  void getProgramName(char* name) override;
  void getParameterLabel(VstInt32 index, char* label) override;
  void getParameterDisplay(VstInt32 index, char* text) override;
  void getParameterName(VstInt32 index, char* text) override;
  VstInt32 getChunk(void** data, bool isPreset) override;
  VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

  VstInt32 processEvents(VstEvents* events) override;
  bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
  bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override { return 66816; }
  VstInt32 canDo(const char* text) override;
  VstInt32 getMidiKeyName(VstInt32 channel, MidiKeyName* keyName) override;

  // What an adapter does when its latency changes or the user moves a
  // control.
  bool ReportLatency(VstInt32 samples);
  void Automate(VstInt32 index, float value);

  // Host calls an adapter makes while it is being built.
  VstInt32 hostVersionAtConstruction = 0;

 private:
  Vst2EffectLog& log_;
  float values_[2] = {0.5f, 0.25f};
  std::string programName_ = "Init";
  std::string chunk_ = "<state gain=\"0.5\"/>";
};

}  // namespace vst2test
