/*
 * Plays the host's part: it loads an effect through an entry function, forwards requests through
 * the function pointers in its record and answers what the effect asks. Calls from the effect
 * enter at the static Callback, which finds the right host object and passes them to Handle to be
 * recorded and answered. The mutex guards the recorded calls and the prepared answers.
 */
#include "tests/hosts/Vst2TestHost.h"

#include <cstring>

#include "hosts/vst2/Vst2Opcodes.h"

namespace vst2test {

namespace {
// Stands in for the record's host pointer while an effect is being built. Being per thread, it
// keeps hosts that load on different threads apart.
thread_local Vst2TestHost* gLoadingHost = nullptr;
}

Vst2TestHost::~Vst2TestHost() {
  if (effect_ != nullptr) Close();
}

AEffect* Vst2TestHost::Load(const std::function<AEffect*(audioMasterCallback)>& entry) {
  // Must be set before the entry runs, because an effect's constructor may already call the host.
  gLoadingHost = this;
  AEffect* effect = entry(&Vst2TestHost::Callback);
  gLoadingHost = nullptr;
  // A rejected record is not kept in effect_, so the destructor will not try to close it.
  if (effect == nullptr || effect->magic != kEffectMagic) return nullptr;
  // From here on Callback finds this host through the record itself.
  effect->resvd1 = reinterpret_cast<VstIntPtr>(this);
  effect_ = effect;
  return effect;
}

VstIntPtr Vst2TestHost::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // Needs a successful Load and no Close since, as effect_ is null otherwise; the forwarding calls
  // below need the same.
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

void Vst2TestHost::SetParameter(VstInt32 index, float value) { effect_->setParameter(effect_, index, value); }

float Vst2TestHost::GetParameter(VstInt32 index) { return effect_->getParameter(effect_, index); }

void Vst2TestHost::ProcessReplacing(float** inputs, float** outputs, VstInt32 frames) {
  effect_->processReplacing(effect_, inputs, outputs, frames);
}

void Vst2TestHost::ProcessDoubleReplacing(double** inputs, double** outputs, VstInt32 frames) {
  effect_->processDoubleReplacing(effect_, inputs, outputs, frames);
}

void Vst2TestHost::Process(float** inputs, float** outputs, VstInt32 frames) {
  effect_->process(effect_, inputs, outputs, frames);
}

VstIntPtr Vst2TestHost::Close() {
  AEffect* effect = effect_;
  // Cleared before the dispatch so that the destructor does not close the effect again.
  effect_ = nullptr;
  return effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// Replaces an earlier answer for the same opcode. Product string, time and event requests have
// their own cases in Handle and do not look here.
void Vst2TestHost::Answer(VstInt32 opcode, VstIntPtr result) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[opcode] = result;
}

std::vector<HostCall> Vst2TestHost::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns a copy made under the lock, so the caller can walk it while further calls arrive.
  return calls_;
}

std::vector<HostCall> Vst2TestHost::CallsOf(VstInt32 opcode) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<HostCall> result;
  for (const HostCall& call : calls_) {
    if (call.opcode == opcode) result.push_back(call);
  }
  return result;
}

void Vst2TestHost::ClearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

VstIntPtr Vst2TestHost::Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt) {
  Vst2TestHost* host = nullptr;
  // The record's own pointer goes first, so an effect already loaded keeps its host even while
  // another one is loading.
  if (effect != nullptr && effect->resvd1 != 0) host = reinterpret_cast<Vst2TestHost*>(effect->resvd1);
  if (host == nullptr) host = gLoadingHost;
  if (host == nullptr) return 0;
  const HostCall call{effect, opcode, index, value, ptr, opt};
  const VstIntPtr result = host->Handle(call);
  // Runs after Handle has released the mutex, so the hook may use Calls or Answer without
  // deadlock. The result is already fixed: an answer set here counts from the next call.
  if (host->onCall) host->onCall(call);
  return result;
}

VstIntPtr Vst2TestHost::Handle(const HostCall& call) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Turning recording off does not affect the answers.
  if (recordCalls) calls_.push_back(call);
  switch (call.opcode) {
    case audioMasterGetProductString:
      if (call.ptr != nullptr) {
        std::strncpy(static_cast<char*>(call.ptr), productString.c_str(), kVstMaxProductStrLen - 1);
        // strncpy writes no terminator when it cuts a long name.
        static_cast<char*>(call.ptr)[kVstMaxProductStrLen - 1] = '\0';
      }
      return productString.empty() ? 0 : 1;
    case audioMasterGetTime:
      // Gives the address of the member, so changes a test makes to timeInfo show up without a new
      // answer.
      return answerTime ? reinterpret_cast<VstIntPtr>(&timeInfo) : 0;
    case audioMasterProcessEvents: {
      auto events = static_cast<VstEvents*>(call.ptr);
      if (events == nullptr) return 0;
      for (VstInt32 i = 0; i < events->numEvents; ++i) {
        if (EventPointers(*events)[i]->type == kVstMidiType) {
          // Copied because the list belongs to the caller.
          receivedMidi.push_back(*reinterpret_cast<VstMidiEvent*>(EventPointers(*events)[i]));
        }
      }
      return 1;
    }
    default: {
      auto it = answers_.find(call.opcode);
      // An opcode without a prepared answer yields 0.
      return it == answers_.end() ? 0 : it->second;
    }
  }
}

}  // namespace vst2test
