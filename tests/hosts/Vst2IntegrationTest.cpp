// The built test plug-in module loaded as a Linux VST2 host loads it: the
// shared object opened with dlopen, its entry found by name (VSTPluginMain,
// and "main" for older hosts), and the effect driven through its record
// with a scripted host callback: set-up, parameters, state, audio, MIDI
// and time information, then closed.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/TempFolder.h"

#ifndef SOLMERION_TEST_PLUGIN_MODULE
#error "the test plug-in module's path is a compile definition"
#endif

namespace vst2test {
namespace vst2_integration_test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kBlock = 480;

// The module stays mapped once opened: the framework's load-time objects
// (pending-event list, node pool, global lock section) are not freed when
// the library is unloaded, and left mapped a leak check at the end of the
// run sees them through the module's data while still naming any real leak
// of an instance. Each test opens it again (dlopen counts the references).
class Vst2Module {
 public:
  Vst2Module() { handle_ = dlopen(testsupport::BuiltFile(SOLMERION_TEST_PLUGIN_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL); }
  Vst2Module(const Vst2Module&) = delete;
  Vst2Module& operator=(const Vst2Module&) = delete;
  void* Handle() const { return handle_; }
  VSTPluginMainProc Entry(const char* name) const {
    return handle_ != nullptr ? reinterpret_cast<VSTPluginMainProc>(dlsym(handle_, name)) : nullptr;
  }

 private:
  void* handle_ = nullptr;
};

class Vst2IntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(module.Handle(), nullptr) << dlerror();
    entry = module.Entry("VSTPluginMain");
    ASSERT_NE(entry, nullptr);
    host.Answer(audioMasterVersion, 2400);
    host.productString = "Solmerion Test Host";
    record = host.Load(entry);
    ASSERT_NE(record, nullptr);
  }

  // The order a host follows after loading.
  void Start() {
    host.Dispatch(effOpen);
    EXPECT_GE(host.Dispatch(effGetVstVersion), 2400);
    host.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host.Dispatch(effSetBlockSize, 0, kBlock);
    host.Dispatch(effMainsChanged, 0, 1);
  }

  VstInt32 FindParameter(const std::string& name) {
    for (VstInt32 i = 0; i < record->numParams; ++i) {
      char text[64] = {};
      host.Dispatch(effGetParamName, i, 0, text);
      if (name == text) return i;
    }
    return -1;
  }

  std::string Display(VstInt32 index) {
    char text[64] = {};
    host.Dispatch(effGetParamDisplay, index, 0, text);
    return text;
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  Vst2Module module;
  Vst2TestHost host;
  VSTPluginMainProc entry = nullptr;
  AEffect* record = nullptr;
};

TEST_F(Vst2IntegrationTest, ModuleExportsTheEntryUnderBothNames) {
  VSTPluginMainProc legacy = module.Entry("main");
  ASSERT_NE(legacy, nullptr);
  Vst2TestHost other;
  other.Answer(audioMasterVersion, 2400);
  AEffect* second = other.Load(legacy);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, record);
  EXPECT_EQ(second->uniqueID, record->uniqueID);
  EXPECT_EQ(module.Entry("MAIN"), nullptr);
  EXPECT_NE(dlsym(module.Handle(), "ZVST2DispatchCreateInstance"), nullptr);
  // Framework symbols stay inside the module.
  EXPECT_EQ(dlsym(module.Handle(), "ZShowMessage"), nullptr);
}

TEST_F(Vst2IntegrationTest, RecordFieldsAndFlags) {
  EXPECT_EQ(record->magic, kEffectMagic);
  EXPECT_EQ(record->uniqueID, CCONST('Z', 'T', 'G', 'n'));
  EXPECT_EQ(record->numPrograms, 1);
  EXPECT_GE(record->numParams, 3);
  EXPECT_EQ(record->numInputs, 2);
  EXPECT_EQ(record->numOutputs, 2);
  EXPECT_EQ(record->flags, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsHasEditor);
  EXPECT_EQ(record->version, 1);
  EXPECT_EQ(record->initialDelay, 0);
  char name[64] = {};
  EXPECT_EQ(host.Dispatch(effGetEffectName, 0, 0, name), 1);
  EXPECT_STREQ(name, "SolmerionTestGain");
  char vendor[64] = {};
  host.Dispatch(effGetVendorString, 0, 0, vendor);
  EXPECT_STREQ(vendor, "Dravenko");
  char canDo[] = "receiveVstTimeInfo";
  EXPECT_EQ(host.Dispatch(effCanDo, 0, 0, canDo), 1);
  // The constructor asked the host for its version and name, and reported
  // its latency.
  EXPECT_FALSE(host.CallsOf(audioMasterGetProductString).empty());
  EXPECT_EQ(host.CallsOf(audioMasterIOChanged).size(), 1u);
}

TEST_F(Vst2IntegrationTest, ParametersGetSetAndDisplay) {
  Start();
  const VstInt32 gain = FindParameter("Gain");
  ASSERT_GE(gain, 0);
  host.SetParameter(gain, 1.0f);
  EXPECT_FLOAT_EQ(host.GetParameter(gain), 1.0f);
  const std::string loud = Display(gain);
  host.SetParameter(gain, 0.0f);
  EXPECT_FLOAT_EQ(host.GetParameter(gain), 0.0f);
  const std::string quiet = Display(gain);
  EXPECT_NE(loud, quiet);
  EXPECT_NE(loud.find("24"), std::string::npos) << loud;
  EXPECT_NE(quiet.find("24"), std::string::npos) << quiet;
  EXPECT_EQ(loud, "+24.00 dB") << "the whole text, unit included";
}

TEST_F(Vst2IntegrationTest, ChunkRoundTrip) {
  Start();
  const VstInt32 gain = FindParameter("Gain");
  const VstInt32 gate = FindParameter("Gate");
  ASSERT_GE(gain, 0);
  ASSERT_GE(gate, 0);
  host.SetParameter(gain, 0.8f);
  host.SetParameter(gate, 1.0f);
  void* data = nullptr;
  const VstIntPtr size = host.Dispatch(effGetChunk, 0, 0, &data);
  ASSERT_GT(size, 0);
  std::vector<char> saved(static_cast<char*>(data), static_cast<char*>(data) + size);
  host.SetParameter(gain, 0.2f);
  host.SetParameter(gate, 0.0f);
  EXPECT_EQ(host.Dispatch(effSetChunk, 0, size, saved.data()), 1);
  EXPECT_FLOAT_EQ(host.GetParameter(gain), 0.8f);
  EXPECT_FLOAT_EQ(host.GetParameter(gate), 1.0f);
}

TEST_F(Vst2IntegrationTest, SineThroughWithTheSetGainMIDIAndTime) {
  Start();
  const VstInt32 gain = FindParameter("Gain");
  ASSERT_GE(gain, 0);
  host.SetParameter(gain, 0.375f);  // -6 dB on the -24..+24 dB range
  const double expected = std::pow(10.0, -6.0 / 20.0);

  host.answerTime = true;
  host.timeInfo.sampleRate = 48000.0;
  host.timeInfo.tempo = 120.0;
  host.timeInfo.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;

  std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
  double peakIn = 0.0, peakOut = 0.0;
  for (int block = 0; block < 20; ++block) {
    host.timeInfo.samplePos = static_cast<double>(block * kBlock);
    host.timeInfo.ppqPos = block * kBlock / 24000.0;
    for (int i = 0; i < kBlock; ++i) {
      const double t = static_cast<double>(block * kBlock + i) / 48000.0;
      inL[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(2.0 * kPi * 1000.0 * t));
      inR[static_cast<size_t>(i)] = inL[static_cast<size_t>(i)];
    }
    if (block == 19) {
      VstMidiEvent on{};
      on.type = kVstMidiType;
      on.byteSize = sizeof on;
      on.deltaFrames = 12;
      on.midiData[0] = static_cast<char>(0x90);
      on.midiData[1] = 67;
      on.midiData[2] = 100;
      alignas(VstEvents) unsigned char storage[VstEventsByteSize(1)];
      auto* list = reinterpret_cast<VstEvents*>(storage);
      list->numEvents = 1;
      list->reserved = 0;
      list->events[0] = reinterpret_cast<VstEvent*>(&on);
      EXPECT_EQ(host.Dispatch(effProcessEvents, 0, 0, list), 1);
    }
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    host.ProcessReplacing(in, out, kBlock);
    if (block < 10) continue;
    for (int i = 0; i < kBlock; ++i) {
      ASSERT_NEAR(outL[static_cast<size_t>(i)], inL[static_cast<size_t>(i)] * expected, 1e-4) << block << " " << i;
      peakIn = std::max(peakIn, std::fabs(static_cast<double>(inL[static_cast<size_t>(i)])));
      peakOut = std::max(peakOut, std::fabs(static_cast<double>(outR[static_cast<size_t>(i)])));
    }
  }
  EXPECT_NEAR(peakOut / peakIn, expected, 1e-3);
  // The host was asked for its time every block, with the full request.
  const std::vector<HostCall> times = host.CallsOf(audioMasterGetTime);
  ASSERT_EQ(times.size(), 20u);
  EXPECT_EQ(times[0].value, 0x3EC7);
  // The plug-in echoes each note back, at its position.
  ASSERT_EQ(host.receivedMidi.size(), 1u);
  EXPECT_EQ(static_cast<unsigned char>(host.receivedMidi[0].midiData[0]), 0x90);
  EXPECT_EQ(host.receivedMidi[0].midiData[1], 67);
  EXPECT_EQ(host.receivedMidi[0].deltaFrames, 12);
  EXPECT_EQ(record->initialDelay, 0);
}

}  // namespace
}  // namespace vst2_integration_test
}  // namespace vst2test
