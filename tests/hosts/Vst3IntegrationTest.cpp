// The built test plug-in bundle, loaded with dlopen and driven through its
// exported entry points only, as a VST3 host drives it: factory and class,
// instance and buses, set-up at 48 kHz stereo, a 1 kHz sine through the
// gain with parameter points and notes at their samples, latency, a state
// round trip and a teardown that leaves nothing alive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ZBuiltFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZMissingPackage.h"
#include "tests/support/ZSanitizer.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostSession.h"

namespace vst3_integration_test {

using namespace vst3;
using namespace zvst3host;

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr ParamID kGain = 0;
constexpr ParamID kGate = 1;
constexpr ParamID kChannels = 2;
// The module stays mapped after its exit: the framework's load-time objects
// (pending-event list, node pool, global lock section) are never freed, not
// even when the library is unloaded. Left mapped, a leak check at the end
// of the run sees them through the module's data, and still names the code
// of any real leak of an instance.
constexpr bool kUnmap = false;

const uint8_t kTestClassId[16] = {0x5A, 0x54, 0x47, 0x6E, 0x54, 0x65, 0x73, 0x74,
                                  0x53, 0x6F, 0x6C, 0x6D, 0x47, 0x61, 0x69, 0x6E};

double GainOf(double normalized) { return std::pow(10.0, (-24.0 + 48.0 * normalized) / 20.0); }

// A session on the loaded bundle with a 1 kHz sine source that continues
// from block to block.
class Vst3IntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module_.Load(testsupport::BuiltFile(SOLMERION_TEST_PLUGIN_BUNDLE).c_str(), error)) << error;
    session_ = std::make_unique<ZVst3HostSession>(module_);
    const std::vector<ZVst3ClassEntry> classes = session_->Classes();
    ASSERT_EQ(classes.size(), 1u);
    ASSERT_TRUE(session_->Create(classes[0], error)) << error;
    ASSERT_TRUE(session_->Setup(kRate, kBlock, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) << error;
    // The plug-in starts asleep and wakes on sound: let it settle.
    for (int i = 0; i < 4; ++i) Block(nullptr, nullptr);
  }
  void TearDown() override {
    if (session_) {
      const ZVst3TeardownReport report = session_->Teardown();
      EXPECT_EQ(report.componentCount, 0) << "the last release destroys the instance";
      EXPECT_TRUE(report.singleObject);
      session_.reset();
    }
    module_.Unload(kUnmap);
    EXPECT_EQ(module_.FactoryCountAfterRelease(), 0);
    EXPECT_TRUE(module_.ModuleExitResult());
    EXPECT_EQ(ZHostObject::LiveCount(), 0) << "every host object the plug-in was given is released";
  }

  ZVst3Block Block(ZHostParameterChanges* changes, ZHostEventList* events, bool silent = false) {
    ZVst3Block block;
    block.samples = kBlock;
    block.input.assign(2, std::vector<float>(kBlock));
    for (int32_t i = 0; i < kBlock; ++i) {
      const double phase = 2.0 * M_PI * 1000.0 * static_cast<double>(position_ + i) / kRate;
      block.input[0][static_cast<size_t>(i)] = silent ? 0.0f : static_cast<float>(0.5 * std::sin(phase));
      block.input[1][static_cast<size_t>(i)] = silent ? 0.0f : static_cast<float>(0.25 * std::sin(phase));
    }
    position_ += kBlock;
    block.changes = changes;
    block.events = events;
    EXPECT_EQ(session_->Process(block), kResultOk);
    return block;
  }

  // Largest |out - gain * in| over [from, to) of both channels.
  static double Deviation(const ZVst3Block& b, double gain, int32_t from, int32_t to, bool swapped = false) {
    double worst = 0.0;
    for (int32_t c = 0; c < 2; ++c) {
      const std::vector<float>& in = b.input[static_cast<size_t>(swapped ? 1 - c : c)];
      for (int32_t i = from; i < to; ++i)
        worst = std::fmax(worst, std::fabs(b.output[static_cast<size_t>(c)][static_cast<size_t>(i)] - gain * in[static_cast<size_t>(i)]));
    }
    return worst;
  }

  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders userFolders_{folder_};
  ZVst3HostModule module_;
  std::unique_ptr<ZVst3HostSession> session_;
  int64_t position_ = 0;
};

TEST(Vst3Bundle, FactoryAndClassAsAHostSeesThem) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders userFolders(folder);
  EXPECT_EQ(ResolveModulePath(testsupport::BuiltFile(SOLMERION_TEST_PLUGIN_BUNDLE)), testsupport::BuiltFile(SOLMERION_TEST_PLUGIN_MODULE));
  ZVst3HostModule module;
  std::string error;
  ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_TEST_PLUGIN_BUNDLE).c_str(), error)) << error;
  for (const char* name : {"InitDll", "ExitDll", "ZVST3DispatchCreateInstance"})
    EXPECT_NE(module.Symbol(name), nullptr) << name;
  {
    ZVst3HostSession session(module);
    PFactoryInfo info{};
    ASSERT_TRUE(session.FactoryInfo(info));
    EXPECT_STREQ(info.vendor, "Dravenko");
    EXPECT_EQ(info.flags, 16);
    const std::vector<ZVst3ClassEntry> classes = session.Classes();
    ASSERT_EQ(classes.size(), 1u);
    const ZVst3ClassEntry& c = classes[0];
    EXPECT_TRUE(c.hasInfo2);
    EXPECT_EQ(std::memcmp(c.cid, kTestClassId, 16), 0);
    EXPECT_EQ(c.cardinality, 0x7FFFFFFF);
    EXPECT_EQ(c.category, "Audio Module Class");
    EXPECT_EQ(c.name, "SolmerionTestGain");
    EXPECT_EQ(c.subCategories, "Fx");
    EXPECT_EQ(c.vendor, "");
    EXPECT_EQ(c.version, "1.5");
    EXPECT_EQ(c.sdkVersion, "VST 3.6.5");
    EXPECT_EQ(c.classFlags, 0u);
  }
  // A second factory request answers the same factory with one more
  // reference; the module's own is released on unloading.
  using GetFactory = IPluginFactory* (*)();
  IPluginFactory* again = reinterpret_cast<GetFactory>(module.Symbol("GetPluginFactory"))();
  EXPECT_EQ(again, module.Factory());
  EXPECT_EQ(again->release(), 1u);
  module.Unload(kUnmap);
  EXPECT_EQ(module.FactoryCountAfterRelease(), 0);
}

using testsupport::kSanitized;

TEST(Vst3Bundle, OnlyTheEntryPointsAreExported) {
  if (!testsupport::ProgramOnPath("nm")) SOLMERION_SKIP_WITHOUT_PACKAGE("binutils", "nm is not on the PATH");
  FILE* pipe = popen((std::string("nm -D --defined-only '") + testsupport::BuiltFile(SOLMERION_TEST_PLUGIN_MODULE) + "' 2>/dev/null").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> exported;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    char address[64], kind[8], name[900];
    if (std::sscanf(line, "%63s %7s %899s", address, kind, name) == 3) exported.insert(name);
  }
  const int status = pclose(pipe);
  ASSERT_EQ(status, 0) << "nm failed on the module";
  ASSERT_FALSE(exported.empty()) << "nm listed nothing of the module";
  const std::set<std::string> entries = {
      "GetPluginFactory", "ModuleEntry", "ModuleExit", "InitDll", "ExitDll", "ZVST3DispatchCreateInstance",
      // The other formats' entry points of the same module.
      "VSTPluginMain", "main", "MAIN", "ZVST2DispatchCreateInstance", "ACFRegisterPlugin", "ACFRegisterComponent",
      "ACFGetClassFactory", "ACFCanUnloadNow", "ACFStartup", "ACFShutdown", "ACFGetSDKVersion",
      "ZAAXDispatchCreateInstance", "ZAAXDispatchCreateGUI", "ZAAXDispatchGetPluginInformation", "ZAAXProcessCallback"};
  for (const char* required : {"GetPluginFactory", "ModuleEntry", "ModuleExit", "InitDll", "ExitDll",
                               "ZVST3DispatchCreateInstance"})
    EXPECT_TRUE(exported.count(required)) << required;
  for (const std::string& name : exported) {
    // clang's undefined-behaviour checks of calls through function pointers
    // give each function type its type information and name, of default
    // visibility; they come from the instrumentation, not from the module.
    if (kSanitized && (name.rfind("_ZTSF", 0) == 0 || name.rfind("_ZTIF", 0) == 0)) continue;
    EXPECT_TRUE(entries.count(name)) << "exported but no entry point: " << name;
  }
}

TEST_F(Vst3IntegrationTest, BusesAndParametersOfTheInstance) {
  int audioIn = 0, audioOut = 0, eventIn = 0, eventOut = 0;
  for (const ZVst3BusEntry& bus : session_->Buses()) {
    const std::string name = ToUtf8(bus.info.name);
    if (bus.type == kAudio && bus.direction == kInput) {
      ++audioIn;
      EXPECT_EQ(name, "In");
      EXPECT_EQ(bus.info.channelCount, 2);
    } else if (bus.type == kAudio) {
      ++audioOut;
      EXPECT_EQ(name, "Out");
      EXPECT_EQ(bus.info.channelCount, 2);
    } else if (bus.direction == kInput) {
      ++eventIn;
      EXPECT_EQ(name, "Midi In");
    } else {
      ++eventOut;
      EXPECT_EQ(name, "Midi Out");
    }
  }
  EXPECT_EQ(audioIn, 1);
  EXPECT_EQ(audioOut, 1);
  EXPECT_EQ(eventIn, 1);
  EXPECT_EQ(eventOut, 1);
  IEditController* controller = session_->Controller();
  EXPECT_EQ(controller->getParameterCount(), 4 + 1 + 130);
  ParameterInfo gain{};
  ASSERT_EQ(controller->getParameterInfo(0, gain), kResultTrue);
  EXPECT_EQ(ToUtf8(gain.title), "Gain");
  EXPECT_EQ(session_->Latency(), 0u);
}

TEST_F(Vst3IntegrationTest, UnityGainPassesTheSineUnchanged) {
  const ZVst3Block b = Block(nullptr, nullptr);
  EXPECT_LT(Deviation(b, 1.0, 0, kBlock), 1e-6);
  double peak = 0.0;
  for (float s : b.output[0]) peak = std::fmax(peak, std::fabs(s));
  EXPECT_NEAR(peak, 0.5, 0.01) << "real audio came through";
}

TEST_F(Vst3IntegrationTest, AGainPointTakesEffectAtItsSample) {
  const int32_t at = 200;
  auto* changes = new ZHostParameterChanges;
  changes->Add(kGain, at, 0.25);  // -12 dB
  const ZVst3Block b = Block(changes, nullptr);
  changes->Release();
  EXPECT_LT(Deviation(b, GainOf(0.25), at, kBlock), 1e-5) << "from the point's sample on";
  // Before the point the gain is on its way from the old value, never past
  // either end.
  for (int32_t i = 0; i < at; ++i)
    EXPECT_LE(std::fabs(b.output[0][static_cast<size_t>(i)]), std::fabs(b.input[0][static_cast<size_t>(i)]) + 1e-6) << i;
  const ZVst3Block next = Block(nullptr, nullptr);
  EXPECT_LT(Deviation(next, GainOf(0.25), 0, kBlock), 1e-5);
  EXPECT_NEAR(session_->Controller()->getParamNormalized(kGain), 0.25, 1e-9);
}

TEST_F(Vst3IntegrationTest, SwitchAndListPointsApplyAndNotesOpenTheGate) {
  auto* changes = new ZHostParameterChanges;
  changes->Add(kChannels, 0, 0.5);  // "Swap"
  const ZVst3Block swapped = Block(changes, nullptr);
  changes->Release();
  EXPECT_LT(Deviation(swapped, 1.0, 0, kBlock, true), 1e-6);

  changes = new ZHostParameterChanges;
  changes->Add(kChannels, 0, 0.0);
  changes->Add(kGate, 0, 1.0);
  const int32_t noteAt = 300;
  auto* events = new ZHostEventList;
  Event on{};
  on.type = Event::kNoteOnEvent;
  on.sampleOffset = noteAt;
  on.noteOn = {0, 64, 0.0f, 0.8f, 0, -1};
  events->addEvent(on);
  const ZVst3Block gated = Block(changes, events);
  changes->Release();
  events->Release();
  EXPECT_LT(Deviation(gated, 0.0, 0, noteAt), 1e-7) << "closed before the note";
  EXPECT_LT(Deviation(gated, 1.0, noteAt, kBlock), 1e-6) << "open from the note's sample";
  ASSERT_EQ(gated.outputEvents.size(), 1u) << "the plug-in sends the note back";
  EXPECT_EQ(gated.outputEvents[0].type, Event::kNoteOnEvent);
  EXPECT_EQ(gated.outputEvents[0].noteOn.pitch, 64);
  EXPECT_NEAR(gated.outputEvents[0].noteOn.velocity, 102.0f / 127.0f, 1e-6);
}

TEST_F(Vst3IntegrationTest, StateRoundTripRestoresEveryParameter) {
  auto* changes = new ZHostParameterChanges;
  changes->Add(kGain, 0, 0.9);
  changes->Add(kGate, 0, 1.0);
  changes->Add(kChannels, 0, 1.0);
  Block(changes, nullptr);
  changes->Release();
  std::vector<uint8_t> state;
  ASSERT_TRUE(session_->SaveState(state));
  ASSERT_FALSE(state.empty());

  changes = new ZHostParameterChanges;
  changes->Add(kGain, 0, 0.1);
  changes->Add(kGate, 0, 0.0);
  changes->Add(kChannels, 0, 0.0);
  Block(changes, nullptr);
  changes->Release();
  IEditController* controller = session_->Controller();
  EXPECT_NEAR(controller->getParamNormalized(kGain), 0.1, 1e-9);

  ASSERT_TRUE(session_->LoadState(state));
  EXPECT_NEAR(controller->getParamNormalized(kGain), 0.9, 1e-9);
  EXPECT_EQ(controller->getParamNormalized(kGate), 1.0);
  EXPECT_EQ(controller->getParamNormalized(kChannels), 1.0);
  std::vector<uint8_t> again;
  ASSERT_TRUE(session_->SaveState(again));
  EXPECT_EQ(again, state) << "what was loaded saves the same";

  // The restored values are what the audio gets: the gate is shut again.
  const ZVst3Block shut = Block(nullptr, nullptr);
  EXPECT_LT(Deviation(shut, 0.0, 0, kBlock), 1e-7);

  std::vector<uint8_t> cut(state.begin(), state.begin() + static_cast<long>(state.size() / 3));
  EXPECT_FALSE(session_->LoadState(cut));
  EXPECT_NEAR(controller->getParamNormalized(kGain), 0.9, 1e-9) << "a damaged state changes nothing";
}

}  // namespace

}  // namespace vst3_integration_test
