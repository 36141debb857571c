// A host of our own for the VST2 layer's tests: it loads an effect through
// an entry function as a real host calls VSTPluginMain, drives it only
// through the AEffect record's function pointers, and records every call
// the effect makes back to it.
//
//   Load            runs the entry with the host's callback, checks the
//                   magic, keeps the record (null when refused)
//   Dispatch, SetParameter, GetParameter, ProcessReplacing,
//   ProcessDoubleReplacing, Process   through the record
//   Close           effClose; the record is gone afterwards
//   Answer          what the callback answers to an opcode (default 0)
//   productString, timeInfo, answerTime   answers of those requests
//   Calls, CallsOf  recorded callback calls, in order, each with the
//                   thread it came on (none recorded while recordCalls is
//                   false: a host whose audio thread must not allocate
//                   answers without keeping them)
//   receivedMidi    MIDI events copied out of audioMasterProcessEvents
//   onCall          run after each callback is answered, outside the
//                   host's lock, so that it may call the effect back (a
//                   host echoing an automated value, say)
//
// Callbacks that arrive before Load has the record (from inside the entry)
// find the host through the loading thread; afterwards through the
// record's host-reserved word, as hosts do.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst2/AEffect.h"
#include "hosts/vst2/Vst2Events.h"
#include "hosts/vst2/Vst2TimeInfo.h"

namespace vst2test {

using namespace vst2;

struct HostCall {
  AEffect* effect;
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  void* ptr;
  float opt;
  // The thread the effect called on (the record is made in the callback).
  std::thread::id thread = std::this_thread::get_id();
};

class Vst2TestHost {
 public:
  Vst2TestHost() = default;
  ~Vst2TestHost();
  Vst2TestHost(const Vst2TestHost&) = delete;
  Vst2TestHost& operator=(const Vst2TestHost&) = delete;

  AEffect* Load(const std::function<AEffect*(audioMasterCallback)>& entry);
  AEffect* Effect() const { return effect_; }

  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);
  void SetParameter(VstInt32 index, float value);
  float GetParameter(VstInt32 index);
  void ProcessReplacing(float** inputs, float** outputs, VstInt32 frames);
  void ProcessDoubleReplacing(double** inputs, double** outputs, VstInt32 frames);
  void Process(float** inputs, float** outputs, VstInt32 frames);
  VstIntPtr Close();

  void Answer(VstInt32 opcode, VstIntPtr result);
  std::vector<HostCall> Calls() const;
  std::vector<HostCall> CallsOf(VstInt32 opcode) const;
  void ClearCalls();

  std::string productString;
  VstTimeInfo timeInfo{};
  bool answerTime = false;
  std::vector<VstMidiEvent> receivedMidi;
  std::function<void(const HostCall&)> onCall;
  bool recordCalls = true;

  static VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                            float opt);

 private:
  VstIntPtr Handle(const HostCall& call);

  AEffect* effect_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<HostCall> calls_;
  std::map<VstInt32, VstIntPtr> answers_;
};

}  // namespace vst2test
