// Voice states made of parts: a container keeps one part for each of its
// processors, all in one allocation.
//
// Layout (built by the container's ConstructVoiceState): this header, then
// the offset table (one int32 per part), then the parts; part i lies at the
// table's address plus offset i and is a voice state of at least
// ZVoiceState::kMinimumSize bytes.
//
//   ~ZVoiceStateComposite  every part's destructor in part order; the parts
//                          are not freed (they live in this allocation). The
//                          deleting form frees the allocation, which must
//                          come from ::operator new
//   ResetVoice             every part's ResetVoice in part order
//
// ZModularVoiceState, the modular host's composite, also owns the routing
// buffers its voice road makes on demand; they go before the parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "params/ZOwnedObject.h"
#include "plugin/ZVoiceState.h"

class ZVoiceStateComposite : public ZVoiceState {
 public:
  ZVoiceStateComposite(int32_t generation, int32_t partCount, int32_t* offsets)
      : Generation(generation), PartCount(partCount), Offsets(offsets) {}
  ~ZVoiceStateComposite() override;
  void ResetVoice() override;
  static void operator delete(void* block) { ::operator delete(block); }

  ZVoiceState& Part(int32_t i) const {
    return *reinterpret_cast<ZVoiceState*>(reinterpret_cast<char*>(Offsets) + Offsets[i]);
  }

  // The container's graph generation when the state was built; a state
  // whose generation differs from its container's is stale.
  int32_t Generation = 0;
  int32_t PartCount = 0;
  int32_t* Offsets = nullptr;
};

class ZModularVoiceState final : public ZVoiceStateComposite {
 public:
  using ZVoiceStateComposite::ZVoiceStateComposite;
  ~ZModularVoiceState() override;

  std::unique_ptr<ZOwnedObject> RoutingBuffers;
};
