// The object behind one VST2 effect record. It owns the AEffect that the
// entry hands to the host, fills it with its own entry functions, and turns
// every call through the record into a call of a virtual operation below.
//
// Record entries (static, reached through AEffect::object):
//   dispatcher        → dispatcher(); effClose is answered, then the
//                       object deletes itself (the host must not touch the
//                       record afterwards)
//   process           → process() (old accumulating form)
//   processReplacing  → processReplacing()
//   processDoubleReplacing → processDoubleReplacing()
//   setParameter / getParameter → the virtual operations of that name
// An exception never leaves an entry into the host: a request then answers
// 0, a block leaves the outputs as the operation left them.
//
// Requests answered here (AudioEffectX adds the later ones):
//   effOpen open · effClose close · effSetProgram setProgram (only
//   0..numPrograms-1) · effGetProgram getProgram · effSetProgramName
//   setProgramName · effGetProgramName getProgramName · effGetParamLabel,
//   effGetParamDisplay, effGetParamName the parameter texts ·
//   effSetSampleRate setSampleRate (opt) · effSetBlockSize setBlockSize ·
//   effMainsChanged resume (value non-zero) or suspend · effEditGetRect,
//   effEditOpen, effEditClose, effEditIdle the editor · effGetChunk
//   getChunk (index 1 = program) · effSetChunk setChunk; anything else 0.
// Text requests get the host's buffer with its first byte cleared, so an
// operation that writes nothing answers an empty text; a null buffer or
// pointer argument answers 0 without calling the operation.
//
// Record fields: setNumInputs, setNumOutputs, setNumParams, setUniqueID,
// setVersion, setInitialDelay, canProcessReplacing, canDoubleReplacing,
// programsAreChunks, setEditor (also the has-editor flag). Defaults: two
// inputs, two outputs, replacing on, version 1, id 0, no delay.
//
// Host: getMasterVersion (1 when the host answers 0 or there is no host),
// setParameterAutomated (setParameter, then audioMasterAutomate), callHost
// (any request; 0 without a host). Every host call passes this record.
#pragma once

#include "hosts/vst2/AEffect.h"

namespace vst2 {

class AEffEditor;

class AudioEffect {
 public:
  AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
  virtual ~AudioEffect();
  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  AEffect* getAeffect() { return &effect_; }
  const AEffect* getAeffect() const { return &effect_; }

  // The request switch; a subclass answers its own requests and passes the
  // rest on to its base.
  virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

  virtual void open() {}
  virtual void close() {}
  virtual void suspend() {}
  virtual void resume() {}
  virtual void setSampleRate(float sampleRate) { sampleRate_ = sampleRate; }
  virtual void setBlockSize(VstInt32 blockSize) { blockSize_ = blockSize; }
  float getSampleRate() const { return sampleRate_; }
  VstInt32 getBlockSize() const { return blockSize_; }

  // Audio thread. inputs and outputs hold numInputs / numOutputs channel
  // pointers and may alias. The base forms of the accumulating and double
  // operations do nothing.
  virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames);
  virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
  virtual void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames);

  // Normalized 0..1; either thread. The base keeps no values.
  virtual void setParameter(VstInt32 index, float value);
  virtual float getParameter(VstInt32 index);
  virtual void setParameterAutomated(VstInt32 index, float value);

  virtual void setProgram(VstInt32 program) { currentProgram_ = program; }
  virtual VstInt32 getProgram() { return currentProgram_; }
  virtual void setProgramName(const char* name);
  virtual void getProgramName(char* name);
  virtual void getParameterLabel(VstInt32 index, char* label);
  virtual void getParameterDisplay(VstInt32 index, char* text);
  virtual void getParameterName(VstInt32 index, char* text);

  // The chunk stays owned by the effect; its size in bytes is answered.
  virtual VstInt32 getChunk(void** data, bool isPreset);
  // 1 when the chunk was taken; the data stays the host's.
  virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset);

  void setNumInputs(VstInt32 inputs) { effect_.numInputs = inputs; }
  void setNumOutputs(VstInt32 outputs) { effect_.numOutputs = outputs; }
  void setNumParams(VstInt32 params) { effect_.numParams = params; }
  void setUniqueID(VstInt32 id) { effect_.uniqueID = id; }
  void setVersion(VstInt32 version) { effect_.version = version; }
  void setInitialDelay(VstInt32 delay) { effect_.initialDelay = delay; }
  void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
  void canDoubleReplacing(bool state = true) { setFlag(effFlagsCanDoubleReplacing, state); }
  void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }

  // Takes ownership; a different editor held before is deleted. Null
  // removes the editor and clears the has-editor flag.
  void setEditor(AEffEditor* editor);
  AEffEditor* getEditor() const { return editor_; }

  VstInt32 getMasterVersion();

 protected:
  VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);
  bool hasHost() const { return audioMaster_ != nullptr; }
  void setFlag(VstInt32 flag, bool state);

 private:
  static AudioEffect* FromRecord(AEffect* effect);
  static VstIntPtr DispatchEntry(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt);
  static void ProcessEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
  static void ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
  static void ProcessDoubleReplacingEntry(AEffect* effect, double** inputs, double** outputs,
                                          VstInt32 sampleFrames);
  static void SetParameterEntry(AEffect* effect, VstInt32 index, float value);
  static float GetParameterEntry(AEffect* effect, VstInt32 index);

  AEffect effect_{};
  audioMasterCallback audioMaster_;
  AEffEditor* editor_ = nullptr;
  float sampleRate_ = 44100.0f;
  VstInt32 blockSize_ = 1024;
  VstInt32 currentProgram_ = 0;
};

}  // namespace vst2
