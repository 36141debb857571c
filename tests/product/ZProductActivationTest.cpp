// The set-ups of the finished effect's plug-in objects while a host opens an
// instance with a stored state and activates it, through both faces of the
// built module (the product with the real-time probe's entries, which count
// every set-up each plug-in object runs): what comes before the activation
// (rate, block size, the state with its oversampling) only marks the
// set-up, and the activation runs it once, at the rate the state asks for;
// a later activation, and a state loaded while active, set each object up
// once more.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/ZBuiltFile.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostSession.h"

#ifndef SOLMERION_PROBED_PRODUCT_BUNDLE
#error "the probed product module's bundle is a compile definition"
#endif

namespace product_activation_test {

namespace {

using namespace zvst3host;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

// The product's state with its oversampling choice (0 to 3: 1x to 8x).
std::vector<uint8_t> StateWithOversampling(int32_t choice) {
  const std::string text = "<Solmerionsettings Oversampling=\"" + std::to_string(choice) + "\"></Solmerionsettings>";
  return std::vector<uint8_t>(text.begin(), text.end());
}

// One plug-in object's line of the probe: its place in the tree, class id,
// the rate it processes at and its set-ups since the count started.
struct Counted {
  std::string place, classId;
  int64_t rate = 0, setups = 0;
};

class SetupProbe {
 public:
  explicit SetupProbe(ZVst3HostModule& module)
      : count_(reinterpret_cast<void (*)(bool)>(module.Symbol("SolmerionProbeCountSetups"))),
        counts_(reinterpret_cast<int32_t (*)(char*, int32_t)>(module.Symbol("SolmerionProbeSetupCounts"))) {}
  ~SetupProbe() {
    if (Ok()) count_(false);
  }
  SetupProbe(const SetupProbe&) = delete;
  SetupProbe& operator=(const SetupProbe&) = delete;
  bool Ok() const { return count_ != nullptr && counts_ != nullptr; }
  // Counting from nothing.
  void Start() { count_(true); }
  std::vector<Counted> Counts() const {
    std::vector<char> text(1 << 16);
    counts_(text.data(), static_cast<int32_t>(text.size()));
    std::vector<Counted> all;
    std::istringstream lines(text.data());
    Counted c;
    while (lines >> c.place >> c.classId >> c.rate >> c.setups) all.push_back(c);
    return all;
  }

 private:
  void (*count_)(bool);
  int32_t (*counts_)(char*, int32_t);
};

// Every object of the tree set up exactly once since the count started, at
// the rate given.
void ExpectOnceEach(const SetupProbe& probe, int64_t rate, const char* when) {
  SCOPED_TRACE(when);
  const std::vector<Counted> counts = probe.Counts();
  // The root, its embedded graph's modules and the nested host's modules.
  EXPECT_GT(counts.size(), 20u);
  for (const Counted& c : counts) {
    EXPECT_EQ(c.setups, 1) << c.place << " " << c.classId;
    EXPECT_EQ(c.rate, rate) << c.place << " " << c.classId;
  }
}

// A host's face of the instance: opened with a stored state (the calls a
// host makes when it restores a project), activated, fed blocks.
class Face {
 public:
  virtual ~Face() = default;
  virtual bool Open(const std::vector<uint8_t>& state) = 0;
  // Deactivated and activated again, a new block size announced between.
  virtual void Reactivate() = 0;
  virtual bool LoadState(const std::vector<uint8_t>& state) = 0;
  virtual void Block() = 0;
};

class Vst3Face final : public Face {
 public:
  explicit Vst3Face(ZVst3HostModule& module) : session_(module) {}
  bool Open(const std::vector<uint8_t>& state) override {
    std::string error;
    const std::vector<ZVst3ClassEntry> classes = session_.Classes();
    return classes.size() == 1 && session_.Create(classes[0], error) && session_.LoadState(state) &&
           session_.Setup(kRate, kBlock, vst3::SpeakerArr::kStereo, vst3::SpeakerArr::kStereo, error);
  }
  void Reactivate() override {
    session_.Processor()->setProcessing(0);
    session_.Component()->setActive(0);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kBlock / 2, kRate};
    session_.Processor()->setupProcessing(setup);
    session_.Component()->setActive(1);
    session_.Processor()->setProcessing(1);
  }
  bool LoadState(const std::vector<uint8_t>& state) override { return session_.LoadState(state); }
  void Block() override {
    ZVst3Block block;
    block.samples = kBlock / 2;
    block.input = {std::vector<float>(kBlock / 2, 0.25f), std::vector<float>(kBlock / 2, -0.25f)};
    EXPECT_EQ(session_.Process(block), vst3::kResultOk);
  }

 private:
  ZVst3HostSession session_;
};

class Vst2Face final : public Face {
 public:
  explicit Vst2Face(ZVst3HostModule& module) : module_(module) {}
  ~Vst2Face() override {
    if (!open_) return;
    host_.Dispatch(vst2::effStopProcess);
    host_.Dispatch(vst2::effMainsChanged, 0, 0);
    host_.Close();
  }
  bool Open(const std::vector<uint8_t>& state) override {
    auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(module_.Symbol("VSTPluginMain"));
    host_.Answer(vst2::audioMasterVersion, 2400);
    if (entry == nullptr || host_.Load([entry](vst2::audioMasterCallback callback) { return entry(callback); }) ==
                                nullptr)
      return false;
    open_ = true;
    host_.Dispatch(vst2::effOpen);
    host_.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    host_.Dispatch(vst2::effSetBlockSize, 0, kBlock);
    if (!LoadState(state)) return false;
    host_.Dispatch(vst2::effMainsChanged, 0, 1);
    host_.Dispatch(vst2::effStartProcess);
    return true;
  }
  void Reactivate() override {
    host_.Dispatch(vst2::effStopProcess);
    host_.Dispatch(vst2::effMainsChanged, 0, 0);
    host_.Dispatch(vst2::effSetBlockSize, 0, kBlock / 2);
    host_.Dispatch(vst2::effMainsChanged, 0, 1);
    host_.Dispatch(vst2::effStartProcess);
  }
  bool LoadState(const std::vector<uint8_t>& state) override {
    std::vector<uint8_t> chunk = state;
    return host_.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(chunk.size()), chunk.data()) == 1;
  }
  void Block() override {
    std::vector<float> in[2] = {std::vector<float>(kBlock / 2, 0.25f), std::vector<float>(kBlock / 2, -0.25f)};
    std::vector<float> out[2] = {std::vector<float>(kBlock / 2), std::vector<float>(kBlock / 2)};
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    host_.ProcessReplacing(inputs, outputs, kBlock / 2);
  }

 private:
  ZVst3HostModule& module_;
  vst2test::Vst2TestHost host_;
  bool open_ = false;
};

class ProductActivationTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module_.Load(testsupport::BuiltFile(SOLMERION_PROBED_PRODUCT_BUNDLE), error)) << error;
    probe_ = std::make_unique<SetupProbe>(module_);
    ASSERT_TRUE(probe_->Ok());
  }
  void TearDown() override {
    face_.reset();
    probe_.reset();
  }
  Face& MakeFace() {
    if (std::string(GetParam()) == "VST3")
      face_ = std::make_unique<Vst3Face>(module_);
    else
      face_ = std::make_unique<Vst2Face>(module_);
    return *face_;
  }

  ZVst3HostModule module_;
  std::unique_ptr<SetupProbe> probe_;
  std::unique_ptr<Face> face_;
};

TEST_P(ProductActivationTest, EachObjectIsSetUpOncePerActivation) {
  Face& face = MakeFace();
  probe_->Start();
  ASSERT_TRUE(face.Open(StateWithOversampling(2)));
  face.Block();
  ExpectOnceEach(*probe_, 4 * static_cast<int64_t>(kRate), "opened with a state at 4x");

  probe_->Start();
  face.Reactivate();
  face.Block();
  ExpectOnceEach(*probe_, 4 * static_cast<int64_t>(kRate), "activated again with another block size");

  probe_->Start();
  ASSERT_TRUE(face.LoadState(StateWithOversampling(1)));
  face.Block();
  ExpectOnceEach(*probe_, 2 * static_cast<int64_t>(kRate), "a state at 2x loaded while active");
}

INSTANTIATE_TEST_SUITE_P(Faces, ProductActivationTest, ::testing::Values("VST3", "VST2"));

}  // namespace

}  // namespace product_activation_test
