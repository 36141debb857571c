/*
 * Hosts one VST2 effect from a shared library: Load finds the entry and creates the effect, Open
 * configures it, Resume starts it, and Unload undoes this in reverse. Requests from the effect
 * arrive at the static Callback, which finds the owning object and lets Answer reply from the
 * stored rate and block size.
 */
#include "tools/vst2host/ZVst2HostEffect.h"

#include <dlfcn.h>

#include <cstring>

#include "hosts/vst2/Vst2Opcodes.h"

namespace zvst2host {

using namespace vst2;

namespace {

// The object whose Load is running the entry on this thread. An effect may call back from inside
// its entry, before resvd1 can point to its host.
thread_local ZVst2HostEffect* gLoading = nullptr;

void CopyText(void* to, const char* text, size_t capacity) {
  if (to == nullptr) return;
  // strncpy leaves no terminator when the text fills the space, so the last byte is set by hand.
  std::strncpy(static_cast<char*>(to), text, capacity - 1);
  static_cast<char*>(to)[capacity - 1] = '\0';
}

}  // namespace

ZVst2HostEffect::~ZVst2HostEffect() { Unload(); }

bool ZVst2HostEffect::Load(const std::string& path, std::string& error) {
  Unload();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    error = "cannot open " + path + ": " + (reason != nullptr ? reason : "unknown error");
    return false;
  }
  void* entry = dlsym(handle_, "VSTPluginMain");
  // Older effects export their entry as "main".
  if (entry == nullptr) entry = dlsym(handle_, "main");
  if (entry == nullptr) {
    error = path + " has no VST2 entry";
    Unload();
    return false;
  }
  gLoading = this;
  AEffect* effect = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(entry)(&ZVst2HostEffect::Callback);
  gLoading = nullptr;
  if (effect == nullptr || effect->magic != kEffectMagic) {
    error = path + ": the entry gave no effect";
    // As effect_ is still null, Unload only closes the library and sends the effect nothing.
    Unload();
    return false;
  }
  // From here on Callback finds this object through the effect, so the object must keep its
  // address while the effect is loaded.
  effect->resvd1 = reinterpret_cast<VstIntPtr>(this);
  effect_ = effect;
  return true;
}

// Needs a successful Load first, since effect_ is used unchecked.
bool ZVst2HostEffect::Open(double rate, int32_t blockSize, std::string& error) {
  if (effect_->processReplacing == nullptr || (effect_->flags & effFlagsCanReplacing) == 0) {
    error = "the effect has no replacing process";
    return false;
  }
  if (effect_->numInputs < 2 || effect_->numOutputs < 2) {
    error = "the effect is not stereo";
    return false;
  }
  // Stored before effOpen, because the effect may ask for both while it opens.
  rate_ = rate;
  blockSize_ = blockSize;
  Dispatch(effOpen, 0, 0, nullptr, 0.0f);
  Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
  Dispatch(effSetBlockSize, 0, blockSize, nullptr, 0.0f);
  return true;
}

// Switches the effect on before processing starts; started_ makes Unload send the two opposite
// calls.
void ZVst2HostEffect::Resume() {
  Dispatch(effMainsChanged, 0, 1, nullptr, 0.0f);
  Dispatch(effStartProcess, 0, 0, nullptr, 0.0f);
  started_ = true;
}

// Index 0 selects the whole bank rather than a single program. The cast only fits the dispatcher's
// signature.
bool ZVst2HostEffect::SetChunk(const void* data, int32_t size) {
  return Dispatch(effSetChunk, 0, size, const_cast<void*>(data), 0.0f) != 0;
}

std::string ZVst2HostEffect::EffectName() {
  // Zeroed, so an effect that writes no name yields an empty string.
  char name[kVstMaxEffectNameLen + 1] = {};
  Dispatch(effGetEffectName, 0, 0, name, 0.0f);
  name[kVstMaxEffectNameLen] = '\0';
  return name;
}

// The effect must be closed before dlclose, as its dispatcher lives in the library. Cleared
// pointers make a repeated call do nothing.
void ZVst2HostEffect::Unload() {
  if (effect_ != nullptr) {
    if (started_) {
      Dispatch(effStopProcess, 0, 0, nullptr, 0.0f);
      Dispatch(effMainsChanged, 0, 0, nullptr, 0.0f);
    }
    Dispatch(effClose, 0, 0, nullptr, 0.0f);
    effect_ = nullptr;
    started_ = false;
  }
  if (handle_ != nullptr) {
    dlclose(handle_);
    handle_ = nullptr;
  }
}

VstIntPtr ZVst2HostEffect::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

VstIntPtr ZVst2HostEffect::Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                    float opt) {
  (void)index, (void)value, (void)opt;
  const ZVst2HostEffect* host = gLoading;
  if (effect != nullptr && effect->resvd1 != 0) host = reinterpret_cast<const ZVst2HostEffect*>(effect->resvd1);
  // The version needs no host object, so it is answered even when none was found.
  if (opcode == audioMasterVersion) return kVstVersion;
  return host != nullptr ? host->Answer(opcode, ptr) : 0;
}

VstIntPtr ZVst2HostEffect::Answer(VstInt32 opcode, void* ptr) const {
  switch (opcode) {
    case audioMasterGetSampleRate:
      // A fractional rate is cut to a whole number: 44100.5 is reported as 44100.
      return static_cast<VstIntPtr>(rate_);
    case audioMasterGetBlockSize:
      return blockSize_;
    case audioMasterGetCurrentProcessLevel:
      return kVstProcessLevelRealtime;
    case audioMasterGetVendorString:
      CopyText(ptr, "Solmerion", kVstMaxVendorStrLen);
      return 1;
    case audioMasterGetProductString:
      CopyText(ptr, "Solmerion benchmark host", kVstMaxProductStrLen);
      return 1;
    default:
      // Zero tells the effect that the request is not supported.
      return 0;
  }
}

}  // namespace zvst2host
