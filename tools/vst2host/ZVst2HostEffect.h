// A VST2 effect loaded as a Linux host loads one: the shared object opened
// with dlopen, its VSTPluginMain (or the older "main") called with this
// host's callback, the effect record driven only through its pointers.
// Made for measuring another maker's effect beside ours, so it answers what
// effects commonly ask and nothing more.
//
//   Load     false with a reason when the file does not open, has no entry,
//            or the entry refuses (null record, wrong magic)
//   Start    effOpen, the rate, the block size, effMainsChanged(1) and
//            effStartProcess, as a host resumes an effect; false when the
//            effect has no replacing process or fewer than two inputs or
//            outputs. Open and Resume are its two halves, for a host that
//            restores a project: what it stored (SetChunk, SetParameter)
//            reaches the effect between them
//   Process  one block through processReplacing (audio thread: no
//            allocation, no lock; the callback answers from plain fields)
//   Unload   stops, suspends and closes the effect, then dlclose
//
// The callback answers: the interface version, the rate and block size,
// the process level "realtime", the host's vendor and product texts, and 0
// to everything else (no transport, no can-do). The record's host word
// holds this object; calls from inside the entry, before the record is
// returned, find it through the loading thread.
#pragma once

#include <cstdint>
#include <string>

#include "hosts/vst2/AEffect.h"

namespace zvst2host {

class ZVst2HostEffect {
 public:
  ZVst2HostEffect() = default;
  ~ZVst2HostEffect();
  ZVst2HostEffect(const ZVst2HostEffect&) = delete;
  ZVst2HostEffect& operator=(const ZVst2HostEffect&) = delete;

  bool Load(const std::string& path, std::string& error);
  bool Start(double rate, int32_t blockSize, std::string& error) {
    if (!Open(rate, blockSize, error)) return false;
    Resume();
    return true;
  }
  bool Open(double rate, int32_t blockSize, std::string& error);
  void Resume();
  // The effect's whole state (effSetChunk of a bank); false when refused.
  bool SetChunk(const void* data, int32_t size);
  void SetParameter(int32_t index, float value) { effect_->setParameter(effect_, index, value); }
  void Process(float** inputs, float** outputs, int32_t frames) {
    effect_->processReplacing(effect_, inputs, outputs, frames);
  }
  void Unload();

  vst2::AEffect* Effect() const { return effect_; }
  // The effect's own name (effGetEffectName), empty when it gives none.
  std::string EffectName();

 private:
  static vst2::VstIntPtr Callback(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index,
                                  vst2::VstIntPtr value, void* ptr, float opt);
  vst2::VstIntPtr Answer(vst2::VstInt32 opcode, void* ptr) const;
  vst2::VstIntPtr Dispatch(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                           float opt);

  void* handle_ = nullptr;
  vst2::AEffect* effect_ = nullptr;
  double rate_ = 48000.0;
  int32_t blockSize_ = 512;
  bool started_ = false;
};

}  // namespace zvst2host
