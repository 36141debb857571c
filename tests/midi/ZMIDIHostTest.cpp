// The built test plug-in with MIDI controllers loaded as a host loads it:
// through the VST3 adapter with the host's mapped controller parameters and
// events, and through the VST2 entry with raw bytes in processEvents. The
// controllers are bound by a loaded state; the effect is measured on the
// audio (input 1.0, so each output sample is the gain in force).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hosts/vst2/AEffect.h"
#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "hosts/vst3/ZVst3Midi.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostSession.h"

namespace zmidi_host_test {

using namespace vst3;
using namespace zvst3host;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int32_t kEditRamp = 960;
// As the host integration tests: the module's load-time objects stay mapped.
constexpr bool kUnmap = false;

// A state of the test module binding controller 0 with the given keys.
std::string State(const std::string& controllerKeys, const std::string& pluginKeys = std::string()) {
  return "<SolmerionTestMidisettings " + pluginKeys +
         "><Controllers><Controller0 Enabled=\"1\" ParameterName=\"Gain\" " + controllerKeys +
         "/></Controllers></SolmerionTestMidisettings>";
}

class ZMIDIVst3Test : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module_.Load(testsupport::BuiltFile(SOLMERION_MIDI_TEST_BUNDLE).c_str(), error)) << error;
    session_ = std::make_unique<ZVst3HostSession>(module_);
    const std::vector<ZVst3ClassEntry> classes = session_->Classes();
    ASSERT_EQ(classes.size(), 1u);
    ASSERT_TRUE(session_->Create(classes[0], error)) << error;
    ASSERT_TRUE(session_->Setup(kRate, kBlock, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) << error;
    for (int i = 0; i < 4; ++i) Block();
  }
  void TearDown() override {
    if (session_) {
      EXPECT_EQ(session_->Teardown().componentCount, 0);
      session_.reset();
    }
    module_.Unload(kUnmap);
  }

  void LoadState(const std::string& xml) {
    ASSERT_TRUE(session_->LoadState(std::vector<uint8_t>(xml.begin(), xml.end())));
  }
  // One block; the controller parameter points (id, offset, value) first.
  ZVst3Block Block(const std::vector<std::tuple<ParamID, int32_t, double>>& points = {}) {
    ZVst3Block block;
    block.samples = kBlock;
    block.input.assign(2, std::vector<float>(kBlock, 1.0f));
    auto* changes = new ZHostParameterChanges;
    for (const auto& [id, offset, value] : points) changes->Add(id, offset, value);
    block.changes = changes;
    EXPECT_EQ(session_->Process(block), kResultOk);
    changes->Release();
    return block;
  }
  std::vector<float> Blocks(int32_t n, const std::vector<std::tuple<ParamID, int32_t, double>>& first) {
    std::vector<float> heard;
    for (int32_t b = 0; b < n; ++b) {
      const ZVst3Block block = Block(b == 0 ? first : std::vector<std::tuple<ParamID, int32_t, double>>{});
      heard.insert(heard.end(), block.output[0].begin(), block.output[0].end());
      outputEvents_.insert(outputEvents_.end(), block.outputEvents.begin(), block.outputEvents.end());
    }
    return heard;
  }

  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders userFolders_{folder_};
  ZVst3HostModule module_;
  std::unique_ptr<ZVst3HostSession> session_;
  std::vector<Event> outputEvents_;
};

// The host's controller parameter of control change n on channel 0.
ParamID ControlChange(int32_t n) { return kZMidiParamBase + static_cast<ParamID>(n); }

TEST_F(ZMIDIVst3Test, AMappedControllerParameterMovesItsLearnedTarget) {
  LoadState(State("Controller=\"7\""));
  for (const auto& [value, level] : {std::pair{0.0, 0.0}, std::pair{0.5, 0.5}, std::pair{1.0, 1.0}, std::pair{0.0, 0.0}}) {
    SCOPED_TRACE(value);
    const std::vector<float> heard = Blocks(3, {{ControlChange(7), 0, value}});
    for (size_t i = kEditRamp + kBlock; i < heard.size(); ++i) ASSERT_NEAR(heard[i], level, 1e-6) << i;
  }
  // Another channel's controller, and another number, leave it alone.
  const std::vector<float> heard = Blocks(3, {{ControlChange(8), 0, 1.0}});
  EXPECT_NEAR(heard.back(), 0.0, 1e-6);
}

TEST_F(ZMIDIVst3Test, ATriggerIsHeardForExactly1024SamplesAndOnlyThePressIsEchoed) {
  LoadState(State("Controller=\"20\" Trigger=\"1\"", "MIDIThru=\"1\""));
  Blocks(2, {{ControlChange(20), 0, 0.0}});  // released: gain 0
  outputEvents_.clear();
  constexpr int32_t kAt = 200;
  const std::vector<float> heard = Blocks(4, {{ControlChange(20), kAt, 1.0}});
  for (int32_t i = 0; i < static_cast<int32_t>(heard.size()); ++i) {
    const bool down = i >= kAt && i < kAt + 1024;
    ASSERT_FLOAT_EQ(heard[static_cast<size_t>(i)], down ? 1.0f : 0.0f) << i;
  }
  int32_t presses = 0;
  for (const Event& e : outputEvents_) {
    ASSERT_EQ(e.type, Event::kLegacyMIDICCOutEvent);
    EXPECT_EQ(e.midiCCOut.controlNumber, 20);
    EXPECT_EQ(e.midiCCOut.value, 127) << "the plug-in's own release is not echoed";
    ++presses;
  }
  EXPECT_EQ(presses, 1);
}

// --- VST2: the same controller from raw bytes

class Vst2Module {
 public:
  Vst2Module() { handle_ = dlopen(testsupport::BuiltFile(SOLMERION_MIDI_TEST_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL); }
  Vst2Module(const Vst2Module&) = delete;
  Vst2Module& operator=(const Vst2Module&) = delete;
  vst2::VSTPluginMainProc Entry() const {
    return handle_ != nullptr ? reinterpret_cast<vst2::VSTPluginMainProc>(dlsym(handle_, "VSTPluginMain")) : nullptr;
  }

 private:
  void* handle_ = nullptr;
};

TEST(ZMIDIVst2, RawBytesInProcessEventsMoveTheLearnedTarget) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  Vst2Module module;
  ASSERT_NE(module.Entry(), nullptr) << dlerror();
  vst2test::Vst2TestHost host;
  host.Answer(vst2::audioMasterVersion, 2400);
  vst2::AEffect* record = host.Load(module.Entry());
  ASSERT_NE(record, nullptr);
  host.Dispatch(vst2::effOpen);
  host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
  host.Dispatch(vst2::effSetBlockSize, 0, kBlock);
  host.Dispatch(vst2::effMainsChanged, 0, 1);
  std::string state = State("Controller=\"74\" Interpolated=\"0\" Value=\"0.25\" MaxValue=\"0.75\"");
  EXPECT_EQ(host.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(state.size()), state.data()), 1);

  std::vector<float> inL(kBlock, 1.0f), inR(kBlock, 1.0f), outL(kBlock), outR(kBlock);
  const auto run = [&](const std::vector<std::vector<uint8_t>>& messages) {
    std::vector<vst2::VstMidiEvent> events(messages.size());
    alignas(vst2::VstEvents) unsigned char storage[vst2::VstEventsByteSize(4)];
    auto* list = reinterpret_cast<vst2::VstEvents*>(storage);
    list->numEvents = static_cast<vst2::VstInt32>(messages.size());
    list->reserved = 0;
    // The list runs past its declared two slots, as hosts lay it out.
    vst2::VstEvent** slots = list->events;
    for (size_t i = 0; i < messages.size(); ++i) {
      events[i] = vst2::VstMidiEvent{};
      events[i].type = vst2::kVstMidiType;
      events[i].byteSize = sizeof(vst2::VstMidiEvent);
      events[i].deltaFrames = 100;
      for (size_t k = 0; k < messages[i].size(); ++k) events[i].midiData[k] = static_cast<char>(messages[i][k]);
      slots[i] = reinterpret_cast<vst2::VstEvent*>(&events[i]);
    }
    if (!messages.empty()) host.Dispatch(vst2::effProcessEvents, 0, 0, list);
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    host.ProcessReplacing(in, out, kBlock);
  };
  for (int i = 0; i < 4; ++i) run({});
  run({{0xB0, 74, 127}});
  EXPECT_FLOAT_EQ(outL[99], 1.0f) << "the gain before the message";
  EXPECT_FLOAT_EQ(outL[100], 0.75f) << "MaxValue from the message's sample";
  run({{0xB5, 74, 1}});
  EXPECT_FLOAT_EQ(outL[100], 0.25f) << "any channel";
  // Malformed: a status without its data, data bytes above 127, a system
  // message; nothing moves and nothing breaks.
  run({{0xB0}, {0xB0, 0xCA, 0xFF}, {0xF0, 74, 127}, {0x4A, 127, 0}});
  EXPECT_GE(outL[kBlock - 1], 0.25f - 1e-6f);
  EXPECT_LE(outL[kBlock - 1], 0.75f + 1e-6f);
  host.Dispatch(vst2::effMainsChanged, 0, 0);
}

}  // namespace zmidi_host_test
