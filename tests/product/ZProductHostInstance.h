// One instance of the finished effect as a host drives it through the built
// module, through either face: set up for a rate and a block size in
// stereo, its eight host parameters set at a block's first sample from the
// block's thread, its state saved and loaded.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/ZSignal.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostSession.h"

namespace product_host_instance {

const char* const kHostParameters[] = {"Width", "Depth", "Height", "W Mode", "D Mode", "H Mode", "In", "Out"};
enum HostParameter : int32_t { kWidth, kDepth, kHeight, kWMode, kDMode, kHMode, kIn, kOut, kHostParameterCount };
// D Mode's three banks.
constexpr double kTight = 0.0, kNormal = 0.5, kDeep = 1.0;

// One host parameter change, at the first sample of a block.
struct Change {
  int32_t parameter;
  double value;
};

class Instance {
 public:
  Instance(double rate, int32_t block) : rate_(rate), block_(block) {}
  virtual ~Instance() = default;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  double Rate() const { return rate_; }
  int32_t BlockSize() const { return block_; }
  // One block of stereo audio, the changes applied at its first sample.
  virtual void Process(const float* left, const float* right, float* outLeft, float* outRight,
                       const std::vector<Change>& changes) = 0;
  virtual uint32_t Latency() = 0;
  virtual std::vector<uint8_t> SaveState() = 0;
  virtual bool LoadState(const std::vector<uint8_t>& state) = 0;

 protected:
  double rate_;
  int32_t block_;
};

class Vst3Instance final : public Instance {
 public:
  explicit Vst3Instance(zvst3host::ZVst3HostModule& module, double rate = 48000.0, int32_t block = 512)
      : Instance(rate, block), session_(module) {
    const std::vector<zvst3host::ZVst3ClassEntry> classes = session_.Classes();
    std::string error;
    ok_ = classes.size() == 1 && session_.Create(classes[0], error) &&
          session_.Setup(rate, block, vst3::SpeakerArr::kStereo, vst3::SpeakerArr::kStereo, error);
    for (int32_t i = 0; ok_ && i < session_.Controller()->getParameterCount(); ++i) {
      vst3::ParameterInfo info{};
      if (session_.Controller()->getParameterInfo(i, info) != vst3::kResultOk) continue;
      const std::string title = zvst3host::ToUtf8(info.title);
      for (int32_t k = 0; k < kHostParameterCount; ++k)
        if (title.rfind(std::string(kHostParameters[k]) + " (", 0) == 0) ids_[k] = info.id;
    }
  }
  bool Ok() const { return ok_; }
  zvst3host::ZVst3HostSession& Session() { return session_; }
  vst3::ParamID Id(int32_t parameter) const { return ids_[parameter]; }

  // As a host automates: the controller told, and the point in the block.
  void Process(const float* left, const float* right, float* outLeft, float* outRight,
               const std::vector<Change>& changes) override {
    zvst3host::ZHostParameterChanges* points = changes.empty() ? nullptr : new zvst3host::ZHostParameterChanges;
    for (const Change& c : changes) {
      session_.Controller()->setParamNormalized(ids_[c.parameter], c.value);
      points->Add(ids_[c.parameter], 0, c.value);
    }
    zvst3host::ZVst3Block block;
    block.samples = block_;
    block.input = {std::vector<float>(left, left + block_), std::vector<float>(right, right + block_)};
    block.changes = points;
    EXPECT_EQ(session_.Process(block), vst3::kResultOk);
    if (points != nullptr) points->Release();
    std::memcpy(outLeft, block.output[0].data(), static_cast<size_t>(block_) * sizeof(float));
    std::memcpy(outRight, block.output[1].data(), static_cast<size_t>(block_) * sizeof(float));
  }
  uint32_t Latency() override { return session_.Latency(); }
  std::vector<uint8_t> SaveState() override {
    std::vector<uint8_t> state;
    EXPECT_TRUE(session_.SaveState(state));
    return state;
  }
  bool LoadState(const std::vector<uint8_t>& state) override { return session_.LoadState(state); }

 private:
  zvst3host::ZVst3HostSession session_;
  vst3::ParamID ids_[kHostParameterCount] = {};
  bool ok_ = false;
};

class Vst2Instance final : public Instance {
 public:
  explicit Vst2Instance(zvst3host::ZVst3HostModule& module, double rate = 48000.0, int32_t block = 512)
      : Instance(rate, block) {
    auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain"));
    host_.Answer(vst2::audioMasterVersion, 2400);
    if (entry == nullptr || host_.Load([entry](vst2::audioMasterCallback callback) { return entry(callback); }) ==
                                nullptr)
      return;
    host_.Dispatch(vst2::effOpen);
    host_.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    host_.Dispatch(vst2::effSetBlockSize, 0, block);
    host_.Dispatch(vst2::effMainsChanged, 0, 1);
    host_.Dispatch(vst2::effStartProcess);
    ok_ = true;
  }
  ~Vst2Instance() override {
    if (!ok_) return;
    host_.Dispatch(vst2::effStopProcess);
    host_.Dispatch(vst2::effMainsChanged, 0, 0);
    host_.Close();
  }
  bool Ok() const { return ok_; }
  vst2test::Vst2TestHost& Host() { return host_; }

  // As hosts automate: setParameter from the processing thread, before
  // the block.
  void Process(const float* left, const float* right, float* outLeft, float* outRight,
               const std::vector<Change>& changes) override {
    for (const Change& c : changes) host_.SetParameter(c.parameter, static_cast<float>(c.value));
    std::vector<float> in[2] = {std::vector<float>(left, left + block_), std::vector<float>(right, right + block_)};
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {outLeft, outRight};
    host_.ProcessReplacing(inputs, outputs, block_);
  }
  uint32_t Latency() override { return static_cast<uint32_t>(host_.Effect()->initialDelay); }
  std::vector<uint8_t> SaveState() override {
    void* data = nullptr;
    const vst2::VstIntPtr size = host_.Dispatch(vst2::effGetChunk, 0, 0, &data);
    EXPECT_GT(size, 0);
    if (size <= 0 || data == nullptr) return {};
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }
  bool LoadState(const std::vector<uint8_t>& state) override {
    std::vector<uint8_t> copy = state;
    return host_.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(copy.size()), copy.data()) == 1;
  }

 private:
  vst2test::Vst2TestHost host_;
  bool ok_ = false;
};

// The probe burst of DepthEchoes: 5 ms of 1 kHz.
constexpr double kBurstHz = 1000.0;
constexpr double kBurstSeconds = 0.005;

// The echoes of a burst that Depth adds, from the left outputs of an
// instance at some Depth and one at Depth 0 fed the same burst: their
// difference holds Depth's own path, its direct copy and the copies of its
// two taps, all through the same band of the crossover. The two taps, in
// ms after the direct copy (which carries the band's group delay too), with
// their amplitudes; empty unless exactly those three are found.
inline std::vector<testsupport::ZEcho> DepthEchoes(const float* depth, const float* dry, int64_t frames,
                                                   double rate) {
  std::vector<float> difference(static_cast<size_t>(frames));
  for (size_t i = 0; i < difference.size(); ++i) difference[i] = depth[i] - dry[i];
  // 5 ms apart at least: a burst's length.
  const int64_t spacing = static_cast<int64_t>(kBurstSeconds * rate);
  std::vector<testsupport::ZEcho> echoes =
      testsupport::FindBurstEchoes(difference.data(), frames, kBurstHz, kBurstSeconds, rate, 3, spacing);
  if (echoes.size() != 3) return {};
  const double direct = echoes[0].lag;
  echoes.erase(echoes.begin());
  for (testsupport::ZEcho& e : echoes) e.lag = (e.lag - direct) * 1000.0 / rate;
  return echoes;
}

// A variable unset for the scope, restored afterwards.
class ScopedUnset {
 public:
  explicit ScopedUnset(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
    unsetenv(name);
  }
  ~ScopedUnset() {
    if (saved_) setenv(name_, saved_->c_str(), 1);
  }
  ScopedUnset(const ScopedUnset&) = delete;
  ScopedUnset& operator=(const ScopedUnset&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

}  // namespace product_host_instance
