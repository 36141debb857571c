// The VST2 adapter over the test plug-in, driven by the test host through
// the effect record only, as a host drives it: the numbers and flags it
// announces, parameters and their texts, channel properties and
// arrangements, capabilities, chunks, audio, MIDI both ways and the host's
// time information.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "settings/ZSettingsNode.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "params/ZStoreContext.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst2/ZVst2Creation.h"
#include "hosts/vst2/ZVst2Transport.h"
#include "hosts/ZPluginModule.h"
#include "plugin/ZPluginDescription.h"
#include "system/ZFrameworkTick.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/hosts/plugin/ZTestGainPlugin.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZTickingHost.h"
#include "tests/support/ZWaitFor.h"

namespace vst2test {
namespace vst2_adapter_test {
namespace {

// The four-character id travels from Entry through Dispatch into the effect record, where the
// identity test reads it back as uniqueID.
constexpr VstInt32 kUniqueId = CCONST('Z', 'T', 'G', 'n');
constexpr double kPi = 3.14159265358979323846;

// Variants of the test plug-in for what the plain one cannot show.
struct Variant {
  // latency and failSave are read each time the plug-in is asked, so they take effect on a live
  // instance. The bus counts are read once, in the constructor, and must be set before Load.
  int32_t latency = 0;
  int32_t inputBuses = 1;
  int32_t outputBuses = 1;
  bool failSave = false;
};
// A global, because the entry point and the creation function are plain functions with no argument
// that could carry a test's settings. SetUp puts it back to the defaults before each test.
Variant gVariant;

class VariantPlugin : public ZTestGainPlugin {
 public:
  // The adapter announces its channels from these counts, so changing gVariant after the load does
  // not change an instance that already exists.
  explicit VariantPlugin(const ZPluginCreationRecord& record) : ZTestGainPlugin(record) {
    SetBusCounts(gVariant.inputBuses, gVariant.outputBuses);
  }
  int32_t GetPluginLatency() const override { return gVariant.latency; }
  // A failing save: a document nested deeper than the writer takes.
  void Store(const ZStoreContext& context) override {
    // The ordinary settings go in first, so a failing save breaks on an otherwise complete
    // document. Loading returns at the next line and is never disturbed.
    ZTestGainPlugin::Store(context);
    if (!gVariant.failSave || !context.IsSaving()) return;
    ZDataNode* node = context.node;
    // Each pass goes one level down from the node just made, so the result is a single chain up to
    // 300 deep and not 300 siblings.
    for (int depth = 0; depth < 300 && node != nullptr; ++depth) node = node->ProvideSubItem(ZString("Deeper"));
  }
};

// Passed by address to ZVst2CreateInstance, which is how a VariantPlugin ends up behind the
// adapter. Load's cast to ZTestGainPlugin depends on this.
ZAudioPlugin* CreateVariant(const ZPluginDescription& description) {
  ZPluginCreationRecord record;
  record.module = description.Module();
  record.firstName = description.Name();
  return new VariantPlugin(record);
}

ZAudioPluginVSTAdapter* Dispatch(const char* name, const char* text, int32_t uniqueId, audioMasterCallback host) {
  return ZVst2CreateInstance(name, text, uniqueId, host, &CreateVariant, ZVst2Identity());
}

// What host.Load calls in place of a module's exported main. ZVst2PluginMain gets Dispatch to make
// the instance, and Dispatch hands on CreateVariant.
AEffect* Entry(audioMasterCallback host) { return ZVst2PluginMain(host, &Dispatch, "SolmerionTestGain", kUniqueId); }

// A text request answered into a roomy buffer.
std::string Text(Vst2TestHost& host, VstInt32 opcode, VstInt32 index) {
  // The fill makes an empty result mean something: the adapter must have written a terminator at
  // the first byte, since the untouched buffer holds none.
  std::vector<char> buffer(256, 'x');
  host.Dispatch(opcode, index, 0, buffer.data());
  return std::string(buffer.data());
}

// The first n characters of an ASCII text, as the host receives them.
std::string Cut(const ZString& text, size_t n) {
  std::string s;
  for (int32_t i = 0; i < text.Length() && s.size() < n; ++i) s.push_back(static_cast<char>(text.At(i)));
  return s;
}

class Vst2AdapterTest : public ::testing::Test {
 protected:
  // Without this, a latency or bus count set by one test would carry over into the next one run in
  // the same process.
  void SetUp() override { gVariant = Variant(); }

  // Loads through the entry point and finds the adapter and the plug-in behind the record. All
  // three pointers are null when the entry refuses, so a test asserts the result before using
  // them.
  AEffect* Load(VstIntPtr hostVersion = 2400) {
    // The entry asks for the version while it runs, so the answer has to be in place before the
    // load.
    host.Answer(audioMasterVersion, hostVersion);
    record = host.Load(&Entry);
    // The record holds an untyped pointer to the AudioEffect part. It must be cast back to that
    // type first and only then down to the adapter, or the address could be wrong if the base does
    // not sit at offset 0.
    adapter = record != nullptr ? static_cast<ZAudioPluginVSTAdapter*>(static_cast<AudioEffect*>(record->object))
                                : nullptr;
    plugin = adapter != nullptr ? static_cast<ZTestGainPlugin*>(adapter->Plugin()) : nullptr;
    return record;
  }

  // Switches processing on the way a host does: open, then rate and block size while still
  // suspended, then mains on. Tests that set a speaker arrangement for processing do so before
  // this call.
  void Resume(float rate = 48000.0f, VstIntPtr block = 512) {
    host.Dispatch(effOpen);
    host.Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    host.Dispatch(effSetBlockSize, 0, block);
    host.Dispatch(effMainsChanged, 0, 1);
  }

  // The row in the plug-in's table is also the index the host uses, so the result goes straight
  // into SetParameter and the text requests.
  int32_t RowOf(ZParameterBase& parameter) { return plugin->FindRowOfParameter(&parameter); }

  std::string Fetch(VstInt32 opcode, VstInt32 index = 0) { return Text(host, opcode, index); }

  // No test touches a real user's folders.
  testsupport::TempFolder folder;
  // Declared after the folder and before the host: members are built in this order and destroyed
  // in reverse, so the redirection covers the whole life of the loaded effect.
  testsupport::ScopedUserFolders users{folder};
  Vst2TestHost host;
  AEffect* record = nullptr;
  ZAudioPluginVSTAdapter* adapter = nullptr;
  ZTestGainPlugin* plugin = nullptr;
};

TEST_F(Vst2AdapterTest, HostWithoutVersionGetsNoEffect) {
  EXPECT_EQ(Load(0), nullptr);
  // The query came before anything was made, with no effect record.
  ASSERT_EQ(host.CallsOf(audioMasterVersion).size(), 1u);
  EXPECT_EQ(host.CallsOf(audioMasterVersion)[0].effect, nullptr);
}

TEST_F(Vst2AdapterTest, RecordAnnouncesTheBusesParametersAndIdentity) {
  ASSERT_NE(Load(), nullptr);
  EXPECT_EQ(record->magic, kEffectMagic);
  EXPECT_EQ(record->numPrograms, 1);
  EXPECT_EQ(record->numParams, plugin->GetHostParameterCount());
  EXPECT_GE(record->numParams, 3);
  // One stereo bus on each side gives two channels, as gVariant's defaults are one bus in and one
  // out.
  EXPECT_EQ(record->numInputs, 2);
  EXPECT_EQ(record->numOutputs, 2);
  // Replacing, chunks and the editor the adapter installs; with inputs it
  // is no synth.
  EXPECT_EQ(record->flags, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsHasEditor);
  EXPECT_EQ(record->uniqueID, kUniqueId);
  EXPECT_EQ(record->version, 1);
  EXPECT_EQ(record->initialDelay, 0);
  EXPECT_EQ(host.Dispatch(effGetVendorVersion), 66816);
  EXPECT_EQ(Fetch(effGetEffectName), "SolmerionTestGain");
  EXPECT_EQ(Fetch(effGetProductString), "SolmerionTestGain");
  EXPECT_EQ(Fetch(effGetVendorString), "Dravenko");
  EXPECT_EQ(adapter->FormatName, ZString("VST"));
  // The latency report told the host the inputs and outputs changed.
  EXPECT_EQ(host.CallsOf(audioMasterIOChanged).size(), 1u);
  // The editor flag is set, yet an open request that passes no parent window is answered with 0.
  EXPECT_EQ(host.Dispatch(effEditOpen), 0);
}

TEST_F(Vst2AdapterTest, LatencyIsTheInitialDelay) {
  gVariant.latency = 64;
  ASSERT_NE(Load(), nullptr);
  // The delay is already in the record when the load returns, before the host has opened or
  // resumed anything.
  EXPECT_EQ(record->initialDelay, 64);
  EXPECT_EQ(adapter->ReportedLatency(), 64);
  Resume();
  EXPECT_EQ(record->initialDelay, 64);
  // One notice comes from the load, as the identity test counts exactly, so at least one more must
  // come from resuming.
  EXPECT_GE(host.CallsOf(audioMasterIOChanged).size(), 2u);
}

// New names a tick finds on the service thread, which is none of the
// host's, reach the host at its next request, on that request's thread.
TEST_F(Vst2AdapterTest, NamesFoundOnTheServiceThreadWaitForTheHostsNextRequest) {
  // Provides the service thread that RunOnServiceThread needs. This thread plays the host's.
  testsupport::ZTickServiceRunning service;
  ASSERT_NE(Load(), nullptr);
  // Drops the notices made during the load, so that the counts below belong to the name update
  // alone.
  host.ClearCalls();
  ASSERT_TRUE(testsupport::RunOnServiceThread([this] { adapter->UpdateParameterNames(); }));
  EXPECT_TRUE(host.CallsOf(audioMasterUpdateDisplay).empty());
  // Any request would serve as the carrier. This one changes nothing itself, and the second one
  // further down shows that the notice is not repeated.
  host.Dispatch(effGetProgram);
  const std::vector<HostCall> calls = host.CallsOf(audioMasterUpdateDisplay);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
  host.Dispatch(effGetProgram);
  EXPECT_EQ(host.CallsOf(audioMasterUpdateDisplay).size(), 1u) << "told once";
}

TEST_F(Vst2AdapterTest, OldHostsSeeAtLeastTwoInputsAndAMIDIPluginWithoutInputsIsASynth) {
  // Must come before the load, since the bus counts are fixed in the plug-in's constructor.
  gVariant.inputBuses = 0;
  ASSERT_NE(Load(2400), nullptr);
  EXPECT_EQ(record->numInputs, 0);
  EXPECT_NE(record->flags & effFlagsIsSynth, 0);
  EXPECT_EQ(host.Dispatch(effGetPlugCategory), kPlugCategSynth);
  host.Close();

  Vst2TestHost old;
  old.Answer(audioMasterVersion, 99);
  AEffect* effect = old.Load(&Entry);
  ASSERT_NE(effect, nullptr);
  // The same plug-in without input buses announced 0 inputs to version 2400 and announces 2 to
  // version 99. The synth flag still follows the real buses and not the raised number.
  EXPECT_EQ(effect->numInputs, 2);
  EXPECT_NE(effect->flags & effFlagsIsSynth, 0);
}

TEST_F(Vst2AdapterTest, DreamIIInAnyCaseNeverRendersOffline) {
  struct Case {
    const char* product;
    bool offlineAllowed;
  } cases[] = {{"Dream II", false}, {"dream ii", false}, {"Dream III", true}, {"", true}, {"Bitwig Studio", true}};
  for (const Case& c : cases) {
    Vst2TestHost h;
    h.productString = c.product;
    h.Answer(audioMasterVersion, 2400);
    // Every host here claims to render offline, so whether the plug-in ends up offline depends on
    // the product name alone.
    h.Answer(audioMasterGetCurrentProcessLevel, kVstProcessLevelOffline);
    AEffect* effect = h.Load(&Entry);
    ASSERT_NE(effect, nullptr);
    auto* a = static_cast<ZAudioPluginVSTAdapter*>(static_cast<AudioEffect*>(effect->object));
    EXPECT_EQ(a->OfflineAllowed, c.offlineAllowed) << c.product;
    EXPECT_EQ(a->HostName, ZString(c.product));
    // The adapter has to pass the host's process level on to the plug-in by the end of this
    // request. Offline is checked right after it, with no resume in between.
    h.Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    EXPECT_EQ(a->Plugin()->Offline, c.offlineAllowed) << c.product;
  }
}

TEST_F(Vst2AdapterTest, PinsAreNamedAfterTheBuses) {
  ASSERT_NE(Load(), nullptr);
  const std::vector<std::string> expected = {"In 1", "In 2", "Out 1", "Out 2"};
  for (int i = 0; i < 4; ++i) {
    VstPinProperties pin{};
    const VstInt32 opcode = i < 2 ? effGetInputProperties : effGetOutputProperties;
    // i runs over both sides: 0 and 1 ask for inputs 0 and 1, while 2 and 3 ask for outputs 0 and
    // 1.
    ASSERT_EQ(host.Dispatch(opcode, i % 2, 0, &pin), 1);
    EXPECT_EQ(std::string(pin.label), expected[static_cast<size_t>(i)]);
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_EQ(pin.arrangementType, kSpeakerArrStereo);
  }
  VstPinProperties untouched{};
  // The fill shows whether a refused request wrote anything. Index 2 is the first past the end,
  // and -1 lies below the range.
  std::memset(untouched.label, 'q', sizeof untouched.label);
  EXPECT_EQ(host.Dispatch(effGetInputProperties, 2, 0, &untouched), 0);
  EXPECT_EQ(host.Dispatch(effGetOutputProperties, -1, 0, &untouched), 0);
  EXPECT_EQ(untouched.label[0], 'q');
}

TEST_F(Vst2AdapterTest, ParametersAreClampedReadAndNamedWithinTheirFields) {
  ASSERT_NE(Load(), nullptr);
  Resume();
  const int32_t gain = RowOf(plugin->Gain);
  ASSERT_GE(gain, 0);
  host.SetParameter(gain, 1.5f);
  EXPECT_FLOAT_EQ(host.GetParameter(gain), 1.0f);
  host.SetParameter(gain, -0.2f);
  EXPECT_FLOAT_EQ(host.GetParameter(gain), 0.0f);
  host.SetParameter(gain, 0.75f);
  EXPECT_FLOAT_EQ(host.GetParameter(gain), 0.75f);
  // The normalized 0.75 stands for +12 dB here. The gain tests below use 0.375, which comes to
  // about -6 dB.
  EXPECT_DOUBLE_EQ(plugin->Gain.Part().Value(), 12.0);
  // numParams is the first index past the table. Reading there or at -1 gives 0 and does not reach
  // a row.
  EXPECT_EQ(host.GetParameter(record->numParams), 0.0f);
  EXPECT_EQ(host.GetParameter(-1), 0.0f);

  // Texts fit 24 bytes and the terminator: what hosts give, far beyond the
  // interface's documented 8.
  for (VstInt32 opcode : {effGetParamName, effGetParamDisplay, effGetParamLabel}) {
    for (VstInt32 row = 0; row < record->numParams; ++row) {
      char buffer[64];
      std::memset(buffer, 'x', sizeof buffer);
      host.Dispatch(opcode, row, 0, buffer);
      EXPECT_LE(std::strlen(buffer), 24u) << opcode << " " << row;
      // Bytes 0 to 23 can hold text and byte 24 the terminator, so byte 25 is the first the
      // adapter must leave alone.
      EXPECT_EQ(buffer[25], 'x') << "written past the field";
    }
  }
  EXPECT_EQ(Fetch(effGetParamName, gain), "Gain");
  EXPECT_EQ(Fetch(effGetParamDisplay, gain), "+12.00 dB");
  EXPECT_EQ(Fetch(effGetParamLabel, gain), "") << "the display holds the unit already";
  EXPECT_EQ(Fetch(effGetParamName, record->numParams), "");
  EXPECT_EQ(adapter->getAutomationState(), kVstAutomationReadWrite);
}

TEST_F(Vst2AdapterTest, NamesUpToTwentyFourCharactersArriveWhole) {
  ASSERT_NE(Load(), nullptr);
  // "Channels" has eight letters, so a field of 8 bytes with its terminator would have cut it to
  // seven.
  EXPECT_EQ(Fetch(effGetParamName, RowOf(plugin->Channels)), "Channels");
  EXPECT_EQ(Fetch(effGetParamName, RowOf(plugin->Gate)), "Gate");
}

TEST_F(Vst2AdapterTest, CapabilitiesAnswerFromTheTableExactly) {
  ASSERT_NE(Load(), nullptr);
  struct Case {
    const char* text;
    // In VST2, 1 means yes, -1 means no and 0 means not known. A capital letter or a trailing
    // space therefore turns a yes into 0, because the text must match exactly.
    VstIntPtr answer;
  } cases[] = {{"receiveVstEvents", 1},    {"receiveVstMidiEvent", 1}, {"sendVstMidiEvents", 1},
               {"receiveVstTimeInfo", 1},  {"plugAsChannelInsert", 1}, {"canMono", 1},
               {"bypass", -1},             {"offline", 0},             {"ReceiveVstTimeInfo", 0},
               {"receiveVstTimeInfo ", 0}, {"", 0}};
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(host.Dispatch(effCanDo, 0, 0, text.data()), c.answer) << '"' << c.text << '"';
  }
  // The MIDI answers follow the plug-in's flags at the time of the query, not those found at the
  // load. The answer is -1 and not 0, so the singular spellings are known as well.
  plugin->ReceivesMIDI = false;
  plugin->SendsMIDI = false;
  char receive[] = "receiveVstEvent";
  char send[] = "sendVstEvent";
  EXPECT_EQ(host.Dispatch(effCanDo, 0, 0, receive), -1);
  EXPECT_EQ(host.Dispatch(effCanDo, 0, 0, send), -1);
}

TEST_F(Vst2AdapterTest, SpeakerArrangementWithinTheBusesIsTakenOnResume) {
  ASSERT_NE(Load(), nullptr);
  VstSpeakerArrangement mono{};
  mono.type = kSpeakerArrMono;
  mono.numChannels = 1;
  VstSpeakerArrangement stereo{};
  stereo.type = kSpeakerArrStereo;
  stereo.numChannels = 2;
  VstSpeakerArrangement quad{};
  quad.numChannels = 4;

  // The input arrangement travels as a pointer in the value argument, the output one in the
  // pointer argument. Four inputs exceed the stereo bus, so the pair is refused as a whole and the
  // earlier counts stay.
  EXPECT_EQ(host.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&quad), &stereo), 0);
  EXPECT_EQ(adapter->HostInputCount, 2);
  EXPECT_TRUE(adapter->ChannelsMatch);

  EXPECT_EQ(host.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&mono), &stereo), 1);
  EXPECT_EQ(adapter->HostInputCount, 1);
  EXPECT_EQ(adapter->HostOutputCount, 2);
  EXPECT_FALSE(adapter->ChannelsMatch);
  // An accepted pair changes the counts at once: one input channel from the mono arrangement,
  // while the output keeps its two.
  EXPECT_EQ(adapter->InputChannelCount, 1);
  EXPECT_EQ(adapter->OutputChannelCount, 2);

  // No arrangement counts as no channels; a bus still has one output.
  EXPECT_EQ(host.Dispatch(effSetSpeakerArrangement, 0, 0, nullptr), 1);
  EXPECT_EQ(adapter->InputChannelCount, 0);
  EXPECT_EQ(adapter->OutputChannelCount, 1);
}

TEST_F(Vst2AdapterTest, HostEchoOfASentValueIsIgnored) {
  ASSERT_NE(Load(), nullptr);
  Resume();
  const int32_t gain = RowOf(plugin->Gain);
  host.SetParameter(gain, 0.5f);
  std::vector<float> automated;
  // Runs inside the adapter's call to the host, so the nested SetParameter arrives while the send
  // is still under way. That is the only time at which an echo is ignored.
  host.onCall = [&](const HostCall& call) {
    if (call.opcode != audioMasterAutomate) return;
    automated.push_back(call.opt);
    host.SetParameter(call.index, 0.1f);  // the host's echo, while the send runs
  };
  // The row is set first, because SendAutomation only reports a value. The check below expects the
  // row's value to survive the echo.
  plugin->Gain.SetNormalized(0.625);
  adapter->SendAutomation(gain, 0.625);
  // The callback refers to a local of this test and must not stay with the host.
  host.onCall = nullptr;
  // Exactly one entry also shows that the echo caused no second send. 0.625 is 5/8, which a float
  // holds exactly, so comparing for equality works.
  EXPECT_EQ(automated, std::vector<float>{0.625f});
  EXPECT_FLOAT_EQ(host.GetParameter(gain), 0.625f);
  // A count that stayed above zero would leave later host values ignored as echoes. The next
  // SetParameter proves they are applied.
  EXPECT_EQ(plugin->AutomationSendingCount(), 0);
  // Outside a send the host's value is applied.
  host.SetParameter(gain, 0.1f);
  EXPECT_FLOAT_EQ(host.GetParameter(gain), 0.1f);
}

// Holds the plug-in's table on a thread of its own while it lives, as a
// tick or a query on another thread does.
class TableHeld {
 public:
  // Returns only once the other thread has the lock, so the caller can count on a busy table from
  // the next line on. The flags are declared before the thread, so they exist when it starts.
  explicit TableHeld(ZAudioPlugin& plugin) : thread_([this, &plugin] {
    ZLockRefGuard table(plugin.ParameterLock());
    held_.store(true);
    while (!release_.load()) std::this_thread::yield();
  }) {
    while (!held_.load()) std::this_thread::yield();
  }
  // The guard ends with the thread's function, so after the join the table is free again.
  ~TableHeld() {
    release_.store(true);
    thread_.join();
  }
  TableHeld(const TableHeld&) = delete;
  TableHeld& operator=(const TableHeld&) = delete;

 private:
  std::atomic<bool> held_{false};
  std::atomic<bool> release_{false};
  std::thread thread_;
};

// Until the condition holds; only against a hang.
bool Eventually(const std::function<bool()>& condition) {
  // Polls every millisecond and gives up after ten seconds, returning false.
  return testsupport::WaitFor(condition, std::chrono::seconds(10), std::chrono::milliseconds(1));
}

// A value that met the table busy while the host processes nothing (its
// transport stopped) reaches its row at a tick of the framework's, with no
// block; its processing value follows at the next block. Until then, and
// after, the host reads back what it set.
TEST_F(Vst2AdapterTest, AValueThatMetABusyTableReachesItsRowAtATickWithoutABlock) {
  testsupport::ZTickServiceRunning service;
  ASSERT_NE(Load(), nullptr);
  Resume();
  const int32_t gain = RowOf(plugin->Gain);
  const double before = plugin->Gain.GetNormalized();
  {
    // The lock must be held by another thread, and the host's call must come back while it is
    // held. If SetParameter waited for the table, this scope would never end.
    TableHeld tick(*plugin);
    host.SetParameter(gain, 0.75f);
    EXPECT_FLOAT_EQ(host.GetParameter(gain), 0.75f);
    EXPECT_DOUBLE_EQ(plugin->Gain.GetNormalized(), before) << "the row is not set while the table is busy";
  }
  EXPECT_FLOAT_EQ(host.GetParameter(gain), 0.75f);
  // No block is processed before this point, so only a tick can have moved the value into the row.
  EXPECT_TRUE(Eventually([&] { return std::fabs(plugin->Gain.GetNormalized() - 0.75) < 1e-9; }))
      << "no tick set the waiting value";
  EXPECT_FLOAT_EQ(host.GetParameter(gain), 0.75f);
  constexpr int kBlock = 512;
  std::vector<float> in(kBlock, 0.5f), outL(kBlock), outR(kBlock);
  float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {outL.data(), outR.data()};
  // One block is enough to carry the row's value over to the processing side, which the ticks do
  // not touch.
  host.ProcessReplacing(inputs, outputs, kBlock);
  EXPECT_NEAR(plugin->Gain.GetProcessingNormalized(), 0.75, 1e-9);
}

// A tick that finds nothing waiting (no change notice, no host value)
// leaves the plug-in's table free: a thread trying it all along, over ten
// ticks, never finds it held, so no host value meets it busy.
TEST_F(Vst2AdapterTest, ATickWithNothingWaitingLeavesTheTableFree) {
  testsupport::ZTickServiceRunning service;
  ASSERT_NE(Load(), nullptr);
  Resume();
  ZFrameworkTick& ticks = ZFrameworkTick::Instance();
  // What the set-up left for the ticks goes first.
  const int64_t started = ticks.Count();
  // Three full ticks give the notices left over from the load and the resume time to be worked
  // off. Otherwise the count below would include ticks with real work.
  ASSERT_TRUE(Eventually([&] { return ticks.Count() >= started + 3; }));
  ASSERT_FALSE(plugin->ChangeNoticesWaiting());
  std::atomic<bool> stop{false};
  std::atomic<int64_t> tries{0}, busy{0};
  std::thread trier([&] {
    while (!stop.load()) {
      // A try that does not get the table returns false and is counted. A successful one is
      // released at once, so that the trier does not keep the ticks out for long.
      if (plugin->ParameterLock().Lock(false, 1, false))
        plugin->ParameterLock().Unlock(1);
      else
        busy.fetch_add(1);
      tries.fetch_add(1);
    }
  });
  const int64_t measured = ticks.Count();
  EXPECT_TRUE(Eventually([&] { return ticks.Count() >= measured + 10; }));
  stop.store(true);
  // Joined before the counters are read, so tries and busy are final and belong together.
  trier.join();
  // Keeps the zero below from being empty: with only a handful of tries, a tick holding the table
  // could have been missed.
  EXPECT_GT(tries.load(), 1000);
  EXPECT_EQ(busy.load(), 0) << "of " << tries.load() << " tries over " << ticks.Count() - measured << " ticks";
}

TEST_F(Vst2AdapterTest, ChunkRoundTripRestoresEveryParameter) {
  ASSERT_NE(Load(), nullptr);
  Resume();
  const int32_t gain = RowOf(plugin->Gain);
  const int32_t gate = RowOf(plugin->Gate);
  const int32_t channels = RowOf(plugin->Channels);
  host.SetParameter(gain, 0.75f);
  host.SetParameter(gate, 1.0f);
  host.SetParameter(channels, 1.0f);
  // Compared against what the host reads back and not against the numbers set, so the test holds
  // whatever value a stepped parameter settles on.
  const std::vector<float> saved = {host.GetParameter(gain), host.GetParameter(gate), host.GetParameter(channels)};

  void* data = nullptr;
  const VstIntPtr size = host.Dispatch(effGetChunk, 0, 0, &data);
  ASSERT_GT(size, 0);
  ASSERT_NE(data, nullptr);
  // Copied at once, because the memory belongs to the plug-in and the next request for a chunk may
  // replace it.
  const std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);
  void* again = nullptr;
  ASSERT_EQ(host.Dispatch(effGetChunk, 1, 0, &again), size);  // bank or program: the same chunk
  EXPECT_EQ(std::vector<char>(static_cast<char*>(again), static_cast<char*>(again) + size), chunk);

  // Every parameter is moved away from its saved value, so one that the chunk fails to restore
  // shows up.
  host.SetParameter(gain, 0.25f);
  host.SetParameter(gate, 0.0f);
  host.SetParameter(channels, 0.0f);
  std::vector<char> copy = chunk;
  EXPECT_EQ(host.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.data()), 1);
  EXPECT_EQ((std::vector<float>{host.GetParameter(gain), host.GetParameter(gate), host.GetParameter(channels)}),
            saved);
}

TEST_F(Vst2AdapterTest, DamagedChunkIsRefusedAndChangesNothing) {
  ASSERT_NE(Load(), nullptr);
  Resume();
  std::vector<std::string> messages;
  // The sink is a lambda without captures, so it reaches the test's list through this static
  // pointer.
  static std::vector<std::string>* sink = nullptr;
  sink = &messages;
  ZSetMessageSink([](const ZString& text) { sink->push_back(Cut(text, 200)); });
  const int32_t gain = RowOf(plugin->Gain);
  host.SetParameter(gain, 0.75f);
  char garbage[] = "this is not a settings document";
  EXPECT_EQ(host.Dispatch(effSetChunk, 0, sizeof garbage, garbage), 0);
  // Taken out before the checks and before messages goes out of scope, since the sink writes
  // through a pointer to it.
  ZSetMessageSink(nullptr);
  EXPECT_FLOAT_EQ(host.GetParameter(gain), 0.75f);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(Vst2AdapterTest, FailedSaveGivesTheHostNoChunk) {
  ASSERT_NE(Load(), nullptr);
  Resume();
  static int shown = 0;
  shown = 0;
  ZSetMessageSink([](const ZString&) { ++shown; });
  gVariant.failSave = true;
  // Starts non-null, so that a null afterwards shows the adapter cleared the host's pointer and
  // did not just leave it alone.
  void* data = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(host.Dispatch(effGetChunk, 0, 0, &data), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(shown, 1);
  // The same instance saves again, which shows that a failed save leaves nothing behind that
  // blocks the next one.
  gVariant.failSave = false;
  EXPECT_GT(host.Dispatch(effGetChunk, 0, 0, &data), 0);
  ZSetMessageSink(nullptr);
}

// start carries the phase on from block to block. At 48 kHz a 1 kHz period is 48 samples and 512
// is no multiple of that, so restarting at 0 would put a jump at every block edge.
std::vector<float> Sine(int n, int start, double amplitude) {
  std::vector<float> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * kPi * 1000.0 * (start + i) / 48000.0));
  return s;
}

TEST_F(Vst2AdapterTest, SineComesOutWithTheSetGain) {
  ASSERT_NE(Load(), nullptr);
  Resume();
  const int32_t gain = RowOf(plugin->Gain);
  host.SetParameter(gain, 0.375f);
  // Taken from the parameter's own decibel value: -6 dB gives 10^(-6/20), about 0.501.
  const double expected = std::pow(10.0, plugin->Gain.Part().Value() / 20.0);
  EXPECT_NEAR(expected, 0.5, 0.01);  // about -6 dB
  constexpr int kBlock = 512;
  std::vector<float> outL(kBlock), outR(kBlock);
  for (int block = 0; block < 8; ++block) {
    // The two sides differ in level, so swapped or doubled channels would fail the comparison.
    std::vector<float> inL = Sine(kBlock, block * kBlock, 0.5), inR = Sine(kBlock, block * kBlock, 0.25);
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    host.ProcessReplacing(in, out, kBlock);
    // Only the last of eight blocks is compared, so a gain still moving in the 3,584 samples
    // before it does not matter.
    if (block < 7) continue;
    for (int i = 0; i < kBlock; ++i) {
      ASSERT_NEAR(outL[static_cast<size_t>(i)], inL[static_cast<size_t>(i)] * expected, 1e-5) << i;
      ASSERT_NEAR(outR[static_cast<size_t>(i)], inR[static_cast<size_t>(i)] * expected, 1e-5) << i;
    }
  }
}

TEST_F(Vst2AdapterTest, MonoHostChannelFeedsBothPluginChannels) {
  ASSERT_NE(Load(), nullptr);
  VstSpeakerArrangement mono{};
  mono.numChannels = 1;
  // Mono on both sides and before Resume, so from here on the host hands over a single pointer
  // each way.
  ASSERT_EQ(host.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&mono), &mono), 1);
  Resume();
  host.SetParameter(RowOf(plugin->Gain), 0.375f);
  const double expected = std::pow(10.0, plugin->Gain.Part().Value() / 20.0);
  constexpr int kBlock = 256;
  std::vector<float> out(kBlock);
  for (int block = 0; block < 8; ++block) {
    std::vector<float> in = Sine(kBlock, block * kBlock, 0.5);
    float* ins[] = {in.data()};
    float* outs[] = {out.data()};
    host.ProcessReplacing(ins, outs, kBlock);
    if (block < 7) continue;
    for (int i = 0; i < kBlock; ++i) {
      ASSERT_NEAR(out[static_cast<size_t>(i)], in[static_cast<size_t>(i)] * expected, 1e-5);
    }
  }
}

VstMidiEvent Midi(VstInt32 delta, unsigned char status, unsigned char data1, unsigned char data2) {
  VstMidiEvent e{};
  e.type = kVstMidiType;
  e.byteSize = sizeof e;
  e.deltaFrames = delta;
  // midiData holds plain char, so on platforms where char is signed a status such as 0x90 becomes
  // negative. The checks cast it back to unsigned before comparing.
  e.midiData[0] = static_cast<char>(status);
  e.midiData[1] = static_cast<char>(data1);
  e.midiData[2] = static_cast<char>(data2);
  return e;
}

TEST_F(Vst2AdapterTest, MIDIFromTheHostReachesThePluginAndItsNotesComeBack) {
  ASSERT_NE(Load(), nullptr);
  Resume();
  VstMidiEvent on = Midi(5, 0x90, 60, 100);
  VstMidiEvent off = Midi(9, 0x80, 60, 0);
  VstMidiSysexEvent sysex{};
  sysex.type = kVstSysExType;
  sysex.byteSize = sizeof sysex;
  // VstEvents itself has room for two pointers only. The storage is sized for three and aligned
  // for the struct laid over it.
  alignas(VstEvents) unsigned char storage[VstEventsByteSize(3)];
  auto* list = reinterpret_cast<VstEvents*>(storage);
  list->numEvents = 3;
  list->reserved = 0;
  // The list's pointers run on past the two it declares.
  auto** slots = reinterpret_cast<VstEvent**>(storage + offsetof(VstEvents, events));
  slots[0] = reinterpret_cast<VstEvent*>(&on);
  slots[1] = reinterpret_cast<VstEvent*>(&sysex);
  slots[2] = reinterpret_cast<VstEvent*>(&off);
  EXPECT_EQ(host.Dispatch(effProcessEvents, 0, 0, list), 1);
  EXPECT_EQ(adapter->QueuedMIDIInCount(), 2);  // the SysEx dump is dropped

  // A block of no samples leaves everything queued.
  std::vector<float> l(64), r(64);
  // The same buffers serve as input and output, as hosts that process in place do.
  float* io[] = {l.data(), r.data()};
  host.ProcessReplacing(io, io, 0);
  EXPECT_EQ(adapter->QueuedMIDIInCount(), 2);
  // An empty block ends before the host is even asked for its time, so the queued events keep
  // waiting for a block with samples.
  EXPECT_TRUE(host.CallsOf(audioMasterGetTime).empty());

  host.ProcessReplacing(io, io, 64);
  EXPECT_EQ(adapter->QueuedMIDIInCount(), 0);
  ASSERT_EQ(host.receivedMidi.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(host.receivedMidi[0].midiData[0]), 0x90);
  EXPECT_EQ(host.receivedMidi[0].midiData[1], 60);
  // The note comes back at the sample offset it was sent with, 5, and is not moved to the start of
  // the block.
  EXPECT_EQ(host.receivedMidi[0].deltaFrames, 5);
  EXPECT_EQ(host.receivedMidi[0].byteSize, 32);
  EXPECT_EQ(static_cast<unsigned char>(host.receivedMidi[1].midiData[0]), 0x80);
  EXPECT_EQ(adapter->QueuedMIDIOutCount(), 0);
  // The host was asked for MIDI when processing resumed.
  EXPECT_FALSE(host.CallsOf(audioMasterWantMidi).empty());
}

// The MIDI lists have their room from construction and the audio thread
// never grows them: what one block cannot take is dropped.
TEST_F(Vst2AdapterTest, MIDIBeyondOneFullBlockIsDroppedNotGrownInto) {
  ASSERT_NE(Load(), nullptr);
  Resume();
  constexpr int32_t kSent = 1500;
  std::vector<VstMidiEvent> notes;
  for (int32_t i = 0; i < kSent; ++i) notes.push_back(Midi(i % 64, 0x90, 60, 100));
  std::vector<unsigned char> storage(VstEventsByteSize(kSent));
  auto* list = reinterpret_cast<VstEvents*>(storage.data());
  list->numEvents = kSent;
  list->reserved = 0;
  auto** slots = reinterpret_cast<VstEvent**>(storage.data() + offsetof(VstEvents, events));
  // The pointers are taken only after notes has stopped growing, since a reallocation would leave
  // earlier ones dangling.
  for (int32_t i = 0; i < kSent; ++i) slots[i] = reinterpret_cast<VstEvent*>(&notes[static_cast<size_t>(i)]);
  // The answer is still 1 when part of the list was dropped. The host gets no sign of it.
  EXPECT_EQ(host.Dispatch(effProcessEvents, 0, 0, list), 1);
  EXPECT_EQ(adapter->QueuedMIDIInCount(), static_cast<int32_t>(ZAudioPluginVSTAdapter::kMIDIEventCapacity));
  const uint8_t note[4] = {0x90, 60, 100, 0};
  int32_t taken = 0;
  // Each call returns 1 for a queued event and 0 for a dropped one, so the sum is the number
  // taken. No block runs here, so nothing empties the list in between.
  for (int32_t i = 0; i < kSent; ++i) taken += adapter->GenerateMIDIEvent(i % 64, note);
  EXPECT_EQ(taken, static_cast<int32_t>(ZAudioPluginVSTAdapter::kMIDIEventCapacity));
  EXPECT_EQ(adapter->QueuedMIDIOutCount(), taken);
}

TEST_F(Vst2AdapterTest, TimeInfoOfTheHostFillsTheTransportEachBlock) {
  ASSERT_NE(Load(), nullptr);
  Resume();
  host.answerTime = true;
  host.timeInfo.samplePos = 96000.0;
  host.timeInfo.sampleRate = 48000.0;
  host.timeInfo.ppqPos = 8.5;
  host.timeInfo.tempo = 120.0;
  host.timeInfo.barStartPos = 8.2;
  host.timeInfo.timeSigNumerator = 3;
  host.timeInfo.timeSigDenominator = 4;
  // A time record is read by its flags: position, tempo, bar start and signature count only when
  // their valid bit is set.
  host.timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
  std::vector<float> l(128), r(128);
  float* io[] = {l.data(), r.data()};
  host.ProcessReplacing(io, io, 128);
  const std::vector<HostCall> asked = host.CallsOf(audioMasterGetTime);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].value, 0x3EC7);
  EXPECT_EQ(adapter->Transport.SamplePosition, 96000);
  EXPECT_DOUBLE_EQ(adapter->Transport.PPQPosition, 8.5);
  EXPECT_DOUBLE_EQ(adapter->Transport.Tempo, 120.0);
  // The host's 8.2 arrives as 8.0: the bar start is brought to a whole quarter note.
  EXPECT_DOUBLE_EQ(adapter->Transport.BarStartPPQ, 8.0);
  EXPECT_EQ(adapter->Transport.TimeSigNumerator, 3);
  EXPECT_TRUE(adapter->Transport.IsPlaying());

  host.answerTime = false;  // no record: every value back to not given
  host.ProcessReplacing(io, io, 128);
  // The earlier 8.5 and 120 must not linger. A block without a time record resets them to -1,
  // which stands for not given.
  EXPECT_EQ(adapter->Transport.PPQPosition, -1.0);
  EXPECT_EQ(adapter->Transport.Tempo, -1.0);
  EXPECT_FALSE(adapter->Transport.IsPlaying());
}

TEST_F(Vst2AdapterTest, ProgramsAreIgnoredAndNamelessWithinTheirField) {
  ASSERT_NE(Load(), nullptr);
  host.Dispatch(effSetProgram, 0, 0);
  EXPECT_EQ(host.Dispatch(effGetProgram), 0);
  EXPECT_EQ(Fetch(effGetProgramName), "");
  MidiKeyName key{};
  key.thisKeyNumber = 60;
  // Zero tells the host that the key has no name of its own.
  EXPECT_EQ(host.Dispatch(effGetMidiKeyName, 0, 0, &key), 0);
}

}  // namespace
}  // namespace vst2_adapter_test
}  // namespace vst2test
