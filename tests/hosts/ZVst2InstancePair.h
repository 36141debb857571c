// Two VST2 instances of one module's entry, as the hosts' value tests
// drive them: the played one, whose edits the test makes, and a second
// that loads what the first saves (or makes states of its own). Each is
// opened as a host opens it and suspended and closed as a host closes it;
// a block plays the same stereo input through either. The chunk is the
// instance's whole state, saved with effGetChunk and loaded with
// effSetChunk. Header only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/hosts/ZHostValueRounds.h"

namespace hostvalues {

class ZVst2InstancePair {
 public:
  ZVst2InstancePair(vst2::VSTPluginMainProc entry, float rate, int32_t block, std::vector<std::vector<float>> input)
      : ready_(OpenVst2(played_, entry, rate, block) && OpenVst2(second_, entry, rate, block)),
        block_(block),
        in_(std::move(input)),
        out_(2, std::vector<float>(static_cast<size_t>(block))) {}
  ~ZVst2InstancePair() {
    for (vst2test::Vst2TestHost* host : {&played_, &second_}) {
      if (host->Effect() == nullptr) continue;
      host->Dispatch(vst2::effMainsChanged, 0, 0);
      host->Close();
    }
  }
  ZVst2InstancePair(const ZVst2InstancePair&) = delete;
  ZVst2InstancePair& operator=(const ZVst2InstancePair&) = delete;

  bool Ready() const { return ready_; }
  vst2test::Vst2TestHost& Played() { return played_; }
  vst2test::Vst2TestHost& Second() { return second_; }
  const std::vector<std::vector<float>>& Input() const { return in_; }

  // One block of the input through the instance; its output.
  const std::vector<std::vector<float>>& Play(vst2test::Vst2TestHost& host) {
    float* inputs[2] = {in_[0].data(), in_[1].data()};
    float* outputs[2] = {out_[0].data(), out_[1].data()};
    host.ProcessReplacing(inputs, outputs, block_);
    return out_;
  }
  // The played instance's chunk loaded into the second and the parameter
  // read back there; -1 when a step fails.
  double SavedValue(int32_t index) {
    const std::vector<uint8_t> state = SaveOf(played_);
    if (state.empty() || !LoadInto(second_, state)) return -1.0;
    return second_.GetParameter(index);
  }
  // The instance's chunk; empty when it gives none.
  static std::vector<uint8_t> SaveOf(vst2test::Vst2TestHost& host) {
    void* data = nullptr;
    const vst2::VstIntPtr size = host.Dispatch(vst2::effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }
  // The chunk loaded from a copy of its own (the instance may keep the
  // pointer only for the call); whether the instance took it.
  static bool LoadInto(vst2test::Vst2TestHost& host, const std::vector<uint8_t>& state) {
    std::vector<uint8_t> bytes = state;
    return host.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(bytes.size()), bytes.data()) == 1;
  }

 private:
  vst2test::Vst2TestHost played_;
  vst2test::Vst2TestHost second_;
  bool ready_;
  int32_t block_;
  std::vector<std::vector<float>> in_, out_;
};

}  // namespace hostvalues
