// The built test plug-in module as the fake AAX host finds it: the ACF
// entries and the framework's own exports, the description it registers,
// instances made through the registered procedure, processed through the
// component's procedure and saved and restored through their chunks.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AaxTestHost.h"
#include "hosts/aax/AaxEffectGUI.h"
#include "hosts/aax/AaxConstants.h"
#include "hosts/aax/AaxEntry.h"
#include "hosts/aax/ZAaxDescription.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/TempFolder.h"

#ifndef SOLMERION_TEST_PLUGIN_MODULE
#error "the test plug-in module's path is a compile definition"
#endif

namespace aax_adapter_module_test {

namespace {

using namespace aax;
using namespace aaxtest;

// Loads the built plug-in module with dlopen and drives it only through its exported names, as a
// host does. The fixture opens the module and Find() turns a name into a typed procedure. The
// longest test follows an instance through its life: registration yields the creating procedure,
// the instance is initialised, its private block is filled, blocks run through the component's
// procedure, and the state goes out and back as a chunk. ACFCanUnloadNow is asked along the way,
// as its answer follows the number of living instances.
constexpr double kPi = 3.14159265358979323846;

using InformationProc = void (*)(const char* name, const char* text, ZAAXPluginInformation* record);
using CreateGUIProc = EffectGUI* (*)(const char* name);

// The user folders are redirected by a member, which is constructed before SetUp runs, so the
// redirection already holds when dlopen runs the module's load-time code.
class AaxAdapterModuleTest : public ::testing::Test {
 protected:
  // The module stays mapped (no dlclose): the framework's load-time objects
  // are not freed when the library is unloaded, and left mapped a leak check
  // sees them through the module's data while still naming any real leak of
  // an instance.
  void SetUp() override {
    // RTLD_NOW resolves every function at once, so an unresolved symbol fails here with dlerror's
    // text and not in the middle of a test. RTLD_LOCAL keeps the module's symbols out of the
    // lookup for libraries loaded later.
    handle = dlopen(testsupport::BuiltFile(SOLMERION_TEST_PLUGIN_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
  }
  template <class T>
  T Find(const char* name) {
    // dlsym knows no types, so T has to match the exported function's real signature. An absent
    // name gives null.
    return reinterpret_cast<T>(dlsym(handle, name));
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  void* handle = nullptr;
};

TEST_F(AaxAdapterModuleTest, EntriesAreExported) {
  for (const char* name : {"ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory", "ACFCanUnloadNow",
                           "ACFStartup", "ACFShutdown", "ACFGetSDKVersion", "ZAAXDispatchCreateInstance",
                           "ZAAXDispatchCreateGUI", "ZAAXDispatchGetPluginInformation", "ZAAXProcessCallback"}) {
    EXPECT_NE(dlsym(handle, name), nullptr) << name;
  }
  EXPECT_EQ(Find<ACFStartupProc>("ACFStartup")(), kResultOk);
  uint64_t version = 0;
  EXPECT_EQ(Find<ACFGetSDKVersionProc>("ACFGetSDKVersion")(&version), kResultOk);
  EXPECT_EQ(version, kLayerVersion);
  EXPECT_EQ(Find<ACFRegisterComponentProc>("ACFRegisterComponent")(0), kResultOk);
  EXPECT_EQ(Find<ACFShutdownProc>("ACFShutdown")(), kResultOk);
}

TEST_F(AaxAdapterModuleTest, InformationRecordComesFromATemporaryPlugin) {
  ZAAXPluginInformation record;
  std::memset(static_cast<void*>(&record), 0x7F, sizeof record);  // every field set to something else first
  Find<InformationProc>("ZAAXDispatchGetPluginInformation")("SolmerionTestGain", "", &record);
  EXPECT_EQ(record.InputBuses, 1);
  EXPECT_EQ(record.OutputBuses, 1);
  EXPECT_EQ(record.MinChannels, 1);
  EXPECT_EQ(record.MaxChannels, 2);
  EXPECT_EQ(record.ReceivesMIDI, 1);
  EXPECT_EQ(record.SendsMIDI, 1);
  // The editor object, the host's to delete.
  aax::EffectGUI* gui = Find<CreateGUIProc>("ZAAXDispatchCreateGUI")("SolmerionTestGain");
  EXPECT_NE(gui, nullptr);
  delete gui;
  // The plug-in made to read the record is gone by now, so nothing keeps the module loaded.
  EXPECT_EQ(Find<ACFCanUnloadNowProc>("ACFCanUnloadNow")(), kResultOk);
}

TEST_F(AaxAdapterModuleTest, RegisteredEffectCreatesProcessesAndRestores) {
  TestCollection host;
  ASSERT_EQ(Find<ACFRegisterPluginProc>("ACFRegisterPlugin")(&host), kResultOk);
  ASSERT_EQ(host.effects.size(), 1u);
  EXPECT_EQ(host.effects[0].first, "SolmerionTestGain");
  EXPECT_EQ(host.manufacturer, "Dravenko");
  TestEffectDescriptor& effect = *host.effects[0].second;
  // One or two channels: mono, mono to stereo, stereo.
  ASSERT_EQ(effect.added.size(), 3u);
  const TestComponent& stereo = *effect.added[2];
  ASSERT_NE(stereo.process, nullptr);
  std::vector<std::string> midi;
  for (const FieldDecl& f : stereo.fields)
    if (f.kind == "midi") midi.push_back(f.name);
  EXPECT_EQ(midi, (std::vector<std::string>{"SolmerionTestGain", "SolmerionTestGain Out"}));

  ProcPtr factory = nullptr;
  ASSERT_EQ(Find<ACFGetClassFactoryProc>("ACFGetClassFactory")(kProcEffectParameters, &factory), kResultOk);
  // Both ways to the creating procedure, the class factory and the registered description, lead to
  // the same address.
  EXPECT_EQ(factory, effect.procs.at(kProcEffectParameters));
  auto create = reinterpret_cast<EffectParametersCreator>(effect.procs.at(kProcEffectParameters));
  std::unique_ptr<EffectParameters> instance(create());
  ASSERT_NE(instance, nullptr);
  // While the instance lives the answer is 1, not kResultOk; it changes back once the instance is
  // reset at the end.
  EXPECT_EQ(Find<ACFCanUnloadNowProc>("ACFCanUnloadNow")(), 1);
  TestController controller;
  TestTransport transport;
  controller.sampleRate = 48000.0f;
  controller.echoTo = instance.get();
  ASSERT_EQ(instance->Initialize(&controller, &transport), kResultOk);

  // The gain row is found by its name.
  std::string gain;
  // Row 0 is the master bypass, so the search starts at 1. The identifier is what the calls below
  // take, not the name.
  for (int32_t i = 1; i < instance->Parameters().NumParameters(); ++i)
    if (instance->Parameters().GetParameter(i)->Name() == "Gain") gain = instance->Parameters().GetParameter(i)->Identifier();
  ASSERT_FALSE(gain.empty());
  ASSERT_EQ(instance->SetParameterNormalizedValue(gain.c_str(), 0.375), kResultOk);
  // The normalized value 0.375 stands for -6 dB here, a factor of about 0.501.
  const double expected = std::pow(10.0, -6.0 / 20.0);

  constexpr int32_t kBlock = 256;
  std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
  float* inputs[] = {inL.data(), inR.data()};
  float* outputs[] = {outL.data(), outR.data()};
  int32_t length = kBlock;
  TestMidiInput midiIn;
  TestMidiOutput midiOut;
  alignas(8) unsigned char privateData[8] = {};
  // The procedure receives nothing but context records, so this block is what leads it to the
  // instance; it has to be filled before the first run.
  instance->InitFieldData(kZAAXFieldPrivate, privateData, sizeof privateData);
  // Slots that are not set below, such as the side-chain's, stay null.
  void* slots[kZAAXFieldCount] = {};
  slots[kZAAXFieldInput] = inputs;
  slots[kZAAXFieldOutput] = outputs;
  slots[kZAAXFieldLength] = &length;
  // The cast comes before the conversion to void*, because the reader turns the slot back into the
  // interface and a derived object's address need not be the same.
  slots[kZAAXFieldMIDIIn] = static_cast<IMidiInputNode*>(&midiIn);
  slots[kZAAXFieldMIDIOut] = static_cast<IMidiOutputNode*>(&midiOut);
  slots[kZAAXFieldPrivate] = privateData;
  const ContextRecord run[] = {slots};
  // The buffers are overwritten by each block and compared only after the loop, so eleven blocks
  // pass before the one that is measured.
  for (int block = 0; block < 12; ++block) {
    for (int i = 0; i < kBlock; ++i) {
      // The phase runs on across blocks. A period is 48 samples and 256 is no multiple of it, so
      // restarting at i = 0 would put a jump at each block's start.
      inL[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(2.0 * kPi * 1000.0 * (block * kBlock + i) / 48000.0));
      // The right channel is the left one inverted, so swapped or doubled channels would fail the
      // comparison.
      inR[static_cast<size_t>(i)] = -inL[static_cast<size_t>(i)];
    }
    // A note-on in the last block only, so that exactly one posted packet is expected.
    if (block == 11) midiIn.packets.push_back(MidiPacket{5, 4, {0x90, 62, 80, 0}, 0, {0, 0, 0}});
    stereo.process(run, run + 1);
  }
  for (int i = 0; i < kBlock; ++i) {
    ASSERT_NEAR(outL[static_cast<size_t>(i)], inL[static_cast<size_t>(i)] * expected, 1e-4) << i;
    ASSERT_NEAR(outR[static_cast<size_t>(i)], inR[static_cast<size_t>(i)] * expected, 1e-4) << i;
  }
  ASSERT_EQ(midiOut.posted.size(), 1u);
  EXPECT_EQ(midiOut.posted[0].data[1], 62);

  // State through the plug-in's own chunk.
  uint32_t size = 0;
  ASSERT_EQ(instance->GetChunkSize(kStateChunkId, &size), kResultOk);
  ChunkRecord chunk;
  chunk.Resize(size);
  ASSERT_EQ(instance->FillChunk(kStateChunkId, chunk.Header()), kResultOk);
  // Moved away from the saved 0.375, so that the value read afterwards can only come from the
  // chunk.
  instance->SetParameterNormalizedValue(gain.c_str(), 0.9);
  ASSERT_EQ(instance->ApplyChunk(kStateChunkId, chunk.Header()), kResultOk);
  double restored = 0.0;
  instance->GetParameterNormalizedValue(gain.c_str(), &restored);
  EXPECT_NEAR(restored, 0.375, 1e-6);

  instance.reset();
  EXPECT_EQ(Find<ACFCanUnloadNowProc>("ACFCanUnloadNow")(), kResultOk);
}

}  // namespace

}  // namespace aax_adapter_module_test
