// The AAX adapter over the test plug-in, driven by the fake host: set-up
// and registration, identifiers and name shortening, values both ways,
// chunks, notifications and the processing of context records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AaxTestHost.h"
#include "core/ZException.h"
#include "core/ZLock.h"
#include "settings/ZSettingsNode.h"
#include "hosts/aax/AaxConstants.h"
#include "params/ZStoreContext.h"
#include "hosts/aax/ZAaxAdapter.h"
#include "hosts/aax/ZAaxCreation.h"
#include "hosts/aax/ZAaxDescription.h"
#include "plugin/ZPluginDescription.h"
#include "tests/hosts/plugin/ZTestGainPlugin.h"
#include "tests/support/TempFolder.h"

namespace aax_adapter_test {

namespace {

using namespace aax;
using namespace aaxtest;

// Drives the adapter in-process over a variant of the test plug-in, with fake controller,
// transport and MIDI nodes standing for the host. gVariant carries a test's wishes into the
// plug-in, and Create() or Init() then builds the adapter around it. Tests either call the adapter
// as a host would and look at the plug-in behind it, or fill a HostRecord and run it through the
// static processing procedure. The record finds its adapter through the private block, so it must
// be built after the adapter and not outlive its use.
constexpr double kPi = 3.14159265358979323846;

// What the next plug-in should be like. The bus counts are read once, in VariantPlugin's
// constructor, and have to be set before Create(); latency and failSave are read at each call and
// may change later.
struct Variant {
  int32_t latency = 0;
  int32_t inputBuses = 1;
  int32_t outputBuses = 1;
  bool failSave = false;
};
Variant gVariant;

// The test gain plug-in with adjustable buses and latency, a save that can be made to fail, and a
// record of the side-chain input it was given.
class VariantPlugin : public ZTestGainPlugin {
 public:
  explicit VariantPlugin(const ZPluginCreationRecord& record) : ZTestGainPlugin(record) {
    SetBusCounts(gVariant.inputBuses, gVariant.outputBuses);
  }
  int32_t GetPluginLatency() const override { return gVariant.latency; }
  // A failing save: a document nested deeper than the writer takes.
  void Store(const ZStoreContext& context) override {
    ZTestGainPlugin::Store(context);
    // Only saving is spoiled; loading goes through the base class unchanged.
    if (!gVariant.failSave || !context.IsSaving()) return;
    ZDataNode* node = context.node;
    // Each step goes into the node just made, so the result is a chain 300 levels deep, not 300
    // siblings.
    for (int depth = 0; depth < 300 && node != nullptr; ++depth) node = node->ProvideSubItem(ZString("Deeper"));
  }

  // What the block's side-chain slots carried, for the side-chain check.
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) override {
    if (InputBuses() > 1) {
      sideChainFirst.assign(static_cast<size_t>(BusChannelStride), 0.0f);
      for (int32_t c = 0; c < BusChannelStride; ++c) {
        // Channels of the second bus begin one stride after those of the first: with a stride of 2
        // they would be slots 2 and 3.
        const float* key = inputs[BusChannelStride + c];
        // A null slot is noted as -1, which no test feeds in, so it can be told from silence.
        sideChainFirst[static_cast<size_t>(c)] = key != nullptr ? key[0] : -1.0f;
      }
    }
    ZTestGainPlugin::ProcessBasicPlugin(inputs, outputs, samples);
  }
  std::vector<float> sideChainFirst;
};

// Given to ZAaxCreateInstance as the plug-in's maker, which is what makes the fixture's cast to
// VariantPlugin valid.
ZAudioPlugin* CreateVariant(const ZPluginDescription& description) {
  ZPluginCreationRecord record;
  record.module = description.Module();
  record.firstName = description.Name();
  return new VariantPlugin(record);
}

// One context record and the host storage behind its fields.
struct HostRecord {
  // The slots point into this object and its vectors, so a record must not be copied, moved or
  // have its buffers resized after construction. The side-chain slot stays null until a test sets
  // it.
  HostRecord(ZAudioPluginAAXAdapter& adapter, int32_t inputs, int32_t outputs, int32_t samples)
      : in(static_cast<size_t>(inputs), std::vector<float>(static_cast<size_t>(samples))),
        out(static_cast<size_t>(outputs), std::vector<float>(static_cast<size_t>(samples))),
        length(samples) {
    // ProcessRecords is static and sees only the records; the private block filled here is its way
    // back to this adapter.
    adapter.InitFieldData(kZAAXFieldPrivate, privateData, sizeof privateData);
    for (auto& c : in) inputPointers.push_back(c.data());
    for (auto& c : out) outputPointers.push_back(c.data());
    slots[kZAAXFieldInput] = inputPointers.data();
    slots[kZAAXFieldOutput] = outputPointers.data();
    slots[kZAAXFieldLength] = &length;
    // Cast to the interface first, since a void* slot keeps only an address and is read back as
    // that interface.
    slots[kZAAXFieldMIDIIn] = static_cast<IMidiInputNode*>(&midiIn);
    slots[kZAAXFieldMIDIOut] = static_cast<IMidiOutputNode*>(&midiOut);
    slots[kZAAXFieldPrivate] = privateData;
  }
  void Run() {
    // A run is a range of pointers to records, here a single one, passed as begin and one past the
    // end.
    const ContextRecord run[] = {slots};
    ZAudioPluginAAXAdapter::ProcessRecords(run, run + 1);
  }

  std::vector<std::vector<float>> in, out;
  std::vector<float*> inputPointers, outputPointers;
  int32_t length;
  int32_t sideChain = 0;
  TestMidiInput midiIn;
  TestMidiOutput midiOut;
  alignas(8) unsigned char privateData[8] = {};
  void* slots[kZAAXFieldCount] = {};
};

class AaxAdapterTest : public ::testing::Test {
 protected:
  // The variant is global, so a bus count or failing save left by one test would otherwise reach
  // the next.
  void SetUp() override { gVariant = Variant(); }

  void Create() {
    // The new adapter is built before reset() frees the old one, so a second Create() in a test
    // has both alive for a moment. The plugin pointer is renewed below, as the old one dies with
    // its adapter.
    adapter.reset(ZAaxCreateInstance("SolmerionTestGain", "", &CreateVariant));
    ASSERT_NE(adapter, nullptr);
    plugin = static_cast<VariantPlugin*>(adapter->Plugin());
  }
  void Init() {
    Create();
    // Set before Initialize, so that whatever the controller echoes from then on has a receiver.
    controller.echoTo = adapter.get();
    ASSERT_EQ(adapter->Initialize(&controller, &transport), kResultOk);
  }
  // A row's identifier for the host is its table index written in decimal.
  std::string Row(ZParameterBase& p) { return std::to_string(plugin->FindRowOfParameter(&p)); }
  std::string NameOfLength(const std::string& id, int32_t length) {
    String s;
    // The call is expected to succeed for unknown rows too; those answer with an empty text.
    EXPECT_EQ(adapter->GetParameterNameOfLength(id.c_str(), &s, length), kResultOk);
    return s.Get();
  }
  std::string ValueText(const std::string& id, double value, int32_t maxLength) {
    String s;
    EXPECT_EQ(adapter->GetParameterStringFromValue(id.c_str(), value, &s, maxLength), kResultOk);
    return s.Get();
  }
  double Value(const std::string& id) {
    // Starts at a value outside 0 to 1, so an answer that was not written shows.
    double v = -1.0;
    EXPECT_EQ(adapter->GetParameterNormalizedValue(id.c_str(), &v), kResultOk);
    return v;
  }

  // No test touches a real user's folders.
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  TestController controller;
  TestTransport transport;
  // Declared after the controller, the transport and the folders, so it is destroyed before them
  // and never outlives what it was given.
  std::unique_ptr<ZAudioPluginAAXAdapter> adapter;
  // Borrowed from the adapter, valid only until the adapter is replaced or reset.
  VariantPlugin* plugin = nullptr;
};

TEST_F(AaxAdapterTest, ConstructionAttachesAndSetsUpAsProTools) {
  Create();
  EXPECT_TRUE(adapter->Ready());
  EXPECT_EQ(adapter->HostName, ZString("ProTools"));
  EXPECT_EQ(adapter->FormatName, ZString("AAX"));
  EXPECT_EQ(plugin->HostSampleRate, 44100.0);
  // The count is static, shared by all adapters of the process, so this also shows that earlier
  // tests left none behind.
  EXPECT_EQ(ZAudioPluginAAXAdapter::LiveInstances(), 1);
  adapter.reset();
  EXPECT_EQ(ZAudioPluginAAXAdapter::LiveInstances(), 0);
}

TEST_F(AaxAdapterTest, InitialisationRegistersBypassFirstThenEveryRowWithItsDefault) {
  Create();
  const int32_t gain = plugin->FindRowOfParameter(&plugin->Gain);
  plugin->Gain.SetNormalized(0.9);  // not where the host's reset should go
  controller.sampleRate = 96000.0f;
  controller.input = kStemMono;
  controller.output = kStemStereo;
  // Set after Create() on purpose: the plug-in reads it at each call, and Initialize is what
  // reports it to the controller.
  gVariant.latency = 32;
  ASSERT_EQ(adapter->Initialize(&controller, &transport), kResultOk);
  EXPECT_EQ(plugin->HostSampleRate, 96000.0);
  EXPECT_EQ(adapter->HostInputChannels, 1);
  EXPECT_EQ(adapter->HostOutputChannels, 2);
  ASSERT_FALSE(controller.latencies.empty());
  EXPECT_EQ(controller.latencies.back(), 32);

  ParameterManager& registered = adapter->Parameters();
  // One more than the plug-in's own rows, for the bypass at index 0; row i therefore sits at index
  // i + 1 but keeps the identifier i.
  ASSERT_EQ(registered.NumParameters(), plugin->GetHostParameterCount() + 1);
  const Parameter* bypass = registered.GetParameter(0);
  EXPECT_EQ(bypass->Identifier(), "MasterBypassID");
  EXPECT_EQ(bypass->Name(), "Master Bypass");
  EXPECT_EQ(bypass->Type(), kParameterDiscrete);
  EXPECT_EQ(bypass->NumberOfSteps(), 2);
  EXPECT_EQ(bypass->DefaultNormalized(), 0.0);
  for (int32_t i = 0; i < plugin->GetHostParameterCount(); ++i) {
    EXPECT_EQ(registered.GetParameter(i + 1)->Identifier(), std::to_string(i));
  }
  const Parameter* g = registered.GetParameterByID(std::to_string(gain).c_str());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Name(), "Gain");
  // The default is the parameter's own, although its value was moved to 0.9 before the
  // registration.
  EXPECT_DOUBLE_EQ(g->DefaultNormalized(), plugin->Gain.GetDefaultNormalized());
  EXPECT_EQ(g->Type(), kParameterContinuous);
  const Parameter* list = registered.GetParameterByID(Row(plugin->Channels).c_str());
  EXPECT_EQ(list->Type(), kParameterDiscrete);
  EXPECT_EQ(list->NumberOfSteps(), 3);
  double reset = -1.0;
  EXPECT_EQ(adapter->QueryDefaultNormalized(std::to_string(gain).c_str(), &reset), kResultOk);
  EXPECT_DOUBLE_EQ(reset, plugin->Gain.GetDefaultNormalized());

  // The bypass packet goes to field 4.
  EXPECT_EQ(adapter->Packets().NumRegistrations(), 1);
  ASSERT_EQ(adapter->GeneratePackets(), kResultOk);
  ASSERT_EQ(controller.packets.size(), 1u);
  EXPECT_EQ(controller.packets[0].field, kZAAXFieldBypass);
  EXPECT_EQ(controller.packets[0].bytes.size(), 4u);
}

// A host rate that is not finite, not above 100 Hz or beyond any
// converter's leaves the rate set up at construction.
TEST_F(AaxAdapterTest, InitialisationIgnoresARateOutOfRange) {
  const float rates[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e9f,
                         50.0f, -48000.0f};
  for (const float rate : rates) {
    SCOPED_TRACE(rate);
    // A fresh adapter for each rate, so 44100 is what construction set and not something kept from
    // the round before.
    Create();
    controller.sampleRate = rate;
    ASSERT_EQ(adapter->Initialize(&controller, &transport), kResultOk);
    EXPECT_EQ(plugin->HostSampleRate, 44100.0);
    adapter.reset();
  }
}

TEST_F(AaxAdapterTest, BypassNamesAndTextsByLength) {
  Init();
  // The longest form that fits is taken: the full name needs 13 characters, \"Mast Byp\" 8,
  // \"MstByp\" 6 and \"MByp\" 4. A length between two steps, such as 12 or 7, falls to the next
  // shorter form.
  const struct {
    int32_t length;
    const char* name;
  } names[] = {{13, "Master Bypass"}, {12, "Mast Byp"}, {8, "Mast Byp"}, {7, "MstByp"},
               {6, "MstByp"},         {5, "MByp"},     {4, "MByp"},     {2, "MB"}};
  for (const auto& c : names) EXPECT_EQ(NameOfLength("MasterBypassID", c.length), c.name) << c.length;
  EXPECT_EQ(ValueText("MasterBypassID", 0.0, 8), "Off");
  EXPECT_EQ(ValueText("MasterBypassID", 1.0, 8), "Bypassed");
  // \"Bypassed\" has exactly 8 characters, so one less already switches to the short text.
  EXPECT_EQ(ValueText("MasterBypassID", 1.0, 7), "Byp");
  String full;
  adapter->GetParameterName("MasterBypassID", &full);
  EXPECT_STREQ(full.Get(), "Master Bypass");
}

TEST_F(AaxAdapterTest, RowNamesShortenWordWiseAndUnknownRowsAnswerNothing) {
  Init();
  const std::string channels = Row(plugin->Channels);
  EXPECT_EQ(NameOfLength(channels, 32), "Channels");
  // A single word with no shorter form is simply cut at the length.
  EXPECT_EQ(NameOfLength(channels, 5), "Chann");
  EXPECT_EQ(ValueText(Row(plugin->Channels), 1.0, 32), "Mono");
  EXPECT_EQ(ValueText(Row(plugin->Channels), 1.0, 2), "Mo");
  // An index past the table's end. Reads still succeed, with 0 for the value and empty texts.
  const std::string beyond = std::to_string(plugin->TableSize() + 2);
  double v = -1.0;
  EXPECT_EQ(adapter->GetParameterNormalizedValue(beyond.c_str(), &v), kResultOk);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(ValueText(beyond, 0.5, 32), "");
  EXPECT_EQ(NameOfLength(beyond, 32), "");
  // The identifier has to be a number as a whole; leading digits do not make this row 12.
  EXPECT_EQ(NameOfLength("12abc", 32), "");
}

TEST_F(AaxAdapterTest, HostValuesReachThePluginAndItsEchoIsIgnored) {
  Init();
  const std::string gain = Row(plugin->Gain);
  ASSERT_EQ(adapter->SetParameterNormalizedValue(gain.c_str(), 0.75), kResultOk);
  EXPECT_DOUBLE_EQ(Value(gain), 0.75);
  EXPECT_DOUBLE_EQ(adapter->Parameters().GetParameterByID(gain.c_str())->NormalizedValue(), 0.75);
  // Clamped to 1.0, so the relative step of -0.25 below arrives at 0.75 and not at 1.45.
  adapter->SetParameterNormalizedValue(gain.c_str(), 1.7);
  EXPECT_DOUBLE_EQ(Value(gain), 1.0);
  adapter->SetParameterNormalizedRelative(gain.c_str(), -0.25);
  EXPECT_DOUBLE_EQ(Value(gain), 0.75);

  // The host's settled value is applied at once ...
  adapter->UpdateParameterNormalizedValue(gain.c_str(), 0.25);
  EXPECT_DOUBLE_EQ(Value(gain), 0.25);
  // ... but not while the plug-in itself sends: the echo comes back through
  // the controller during SendAutomation.
  plugin->Gain.SetNormalized(0.5);
  // Emptied so that the search below sees only what SendAutomation asks for.
  controller.requests.clear();
  adapter->SendAutomation(plugin->FindRowOfParameter(&plugin->Gain), 0.6);
  // Sending only reports 0.6 to the host; neither it nor the echo moves the plug-in's own value.
  EXPECT_DOUBLE_EQ(Value(gain), 0.5);
  bool set = false;
  for (const AutomationRequest& r : controller.requests)
    if (r.kind == "set" && r.id == gain) set = std::fabs(r.value - 0.6) < 1e-9;
  EXPECT_TRUE(set);
  EXPECT_EQ(plugin->AutomationSendingCount(), 0);
}

// While another thread holds the plug-in's table (a tick), a host's reads
// answer the value it set, its names and texts are there, and a relative change
// starts from that value: nothing reads 0, blank or the older value, also
// once the table is free again before a block sets the row.
TEST_F(AaxAdapterTest, ReadsWhileTheTableIsBusyAnswerTheHostsValue) {
  Init();
  const std::string gain = Row(plugin->Gain);
  ASSERT_EQ(adapter->SetParameterNormalizedValue(gain.c_str(), 0.25), kResultOk);
  // Taken while the table is free, as the reference for the answers under the lock.
  const std::string textAtHalf = ValueText(gain, 0.5, 32);
  const std::string name = NameOfLength(gain, 32);
  ASSERT_FALSE(textAtHalf.empty());
  ASSERT_FALSE(name.empty());
  std::mutex m;
  std::condition_variable cv;
  bool held = false, release = false;
  // The table is locked on a second thread so that the test's own calls find it busy. Waiting on
  // the condition gives up m but not the table, which stays held until release is set.
  std::thread tick([&] {
    ZLockRefGuard table(plugin->ParameterLock());
    std::unique_lock<std::mutex> lock(m);
    held = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  });
  {
    std::unique_lock<std::mutex> lock(m);
    // Without this wait the reads below could run before the other thread has the table.
    cv.wait(lock, [&] { return held; });
  }
  EXPECT_DOUBLE_EQ(Value(gain), 0.25);
  ASSERT_EQ(adapter->SetParameterNormalizedValue(gain.c_str(), 0.75), kResultOk);
  EXPECT_DOUBLE_EQ(Value(gain), 0.75);
  EXPECT_EQ(ValueText(gain, 0.5, 32), textAtHalf);
  EXPECT_EQ(NameOfLength(gain, 32), name);
  adapter->SetParameterNormalizedRelative(gain.c_str(), -0.25);
  // 0.75 - 0.25: the step starts from the waiting value. Starting from the older 0.25 would have
  // given 0.
  EXPECT_DOUBLE_EQ(Value(gain), 0.5);
  {
    std::lock_guard<std::mutex> lock(m);
    release = true;
  }
  cv.notify_all();
  tick.join();
  // With the table free and no block yet, the waiting value reads back.
  EXPECT_DOUBLE_EQ(Value(gain), 0.5);
}

// Values that are not finite leave the row, the bypass and the host's own
// record alone, through each of the three ways a value arrives.
TEST_F(AaxAdapterTest, HostValuesThatAreNotFiniteAreIgnored) {
  Init();
  const std::string gain = Row(plugin->Gain);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double bad : {nan, inf, -inf}) {
    SCOPED_TRACE(bad);
    // Row and bypass are put back to known values in each round, so a change by one bad value
    // cannot hide behind the next.
    ASSERT_EQ(adapter->SetParameterNormalizedValue(gain.c_str(), 0.75), kResultOk);
    adapter->SetParameterNormalizedValue("MasterBypassID", 1.0);
    EXPECT_EQ(adapter->SetParameterNormalizedValue(gain.c_str(), bad), kResultOk);
    adapter->SetParameterNormalizedRelative(gain.c_str(), bad);
    adapter->UpdateParameterNormalizedValue(gain.c_str(), bad);
    adapter->SetParameterNormalizedValue("MasterBypassID", bad);
    adapter->UpdateParameterNormalizedValue("MasterBypassID", bad);
    EXPECT_DOUBLE_EQ(Value(gain), 0.75);
    EXPECT_DOUBLE_EQ(adapter->Parameters().GetParameterByID(gain.c_str())->NormalizedValue(), 0.75);
    EXPECT_TRUE(plugin->Bypass.IsOn());
  }
}

TEST_F(AaxAdapterTest, BypassFollowsTheHostAndRelativeChangesOfItDoNothing) {
  Init();
  adapter->SetParameterNormalizedValue("MasterBypassID", 1.0);
  EXPECT_TRUE(plugin->Bypass.IsOn());
  // Taken as a step from 1.0 this would switch the bypass off; it stays on.
  adapter->SetParameterNormalizedRelative("MasterBypassID", -1.0);
  EXPECT_TRUE(plugin->Bypass.IsOn());
  // The bypass is a switch, and 0.2 counts as off.
  adapter->UpdateParameterNormalizedValue("MasterBypassID", 0.2);
  EXPECT_FALSE(plugin->Bypass.IsOn());
  // With no echo, the last request on record is the one SendBypassAutomation made.
  controller.echoTo = nullptr;
  adapter->SendBypassAutomation(true);
  ASSERT_FALSE(controller.requests.empty());
  EXPECT_EQ(controller.requests.back().id, "MasterBypassID");
  EXPECT_EQ(controller.requests.back().value, 1.0);
}

TEST_F(AaxAdapterTest, ChunkRoundTripThroughTheHostRecord) {
  Init();
  int32_t count = 0;
  ASSERT_EQ(adapter->CountChunks(&count), kResultOk);
  EXPECT_EQ(count, 2);
  uint32_t id = 1;
  EXPECT_EQ(adapter->ChunkIdAt(0, &id), kResultOk);
  EXPECT_EQ(id, FourChar("elck"));
  EXPECT_EQ(adapter->ChunkIdAt(1, &id), kResultOk);
  EXPECT_EQ(id, FourChar("Vorq"));
  // An index past the last chunk fails and also sets the id to 0, so the previous id does not
  // linger.
  EXPECT_EQ(adapter->ChunkIdAt(2, &id), kErrorNoSuchChunk);
  EXPECT_EQ(id, 0u);

  const std::string gain = Row(plugin->Gain);
  const std::string gate = Row(plugin->Gate);
  adapter->SetParameterNormalizedValue(gain.c_str(), 0.8);
  adapter->SetParameterNormalizedValue(gate.c_str(), 1.0);
  uint32_t size = 0;
  // The size query already saves the state and keeps it. FillChunk hands that copy out and empties
  // the buffer, which is checked after it.
  ASSERT_EQ(adapter->GetChunkSize(kStateChunkId, &size), kResultOk);
  ASSERT_GT(size, 0u);
  ChunkRecord record;
  record.Resize(size);
  ASSERT_EQ(adapter->FillChunk(kStateChunkId, record.Header()), kResultOk);
  EXPECT_EQ(record.Header()->size, size);
  EXPECT_TRUE(adapter->ChunkBufferEmpty());

  // Both values are moved away first, so that reading 0.8 and 1.0 again proves the chunk was
  // applied.
  adapter->SetParameterNormalizedValue(gain.c_str(), 0.1);
  adapter->SetParameterNormalizedValue(gate.c_str(), 0.0);
  ASSERT_EQ(adapter->ApplyChunk(kStateChunkId, record.Header()), kResultOk);
  EXPECT_DOUBLE_EQ(Value(gain), 0.8);
  EXPECT_DOUBLE_EQ(Value(gate), 1.0);

  // A read without a size query saves by itself.
  ChunkRecord direct;
  direct.Resize(size);
  EXPECT_EQ(adapter->FillChunk(kStateChunkId, direct.Header()), kResultOk);
  EXPECT_EQ(direct.Header()->size, size);
}

TEST_F(AaxAdapterTest, ChunksThatDoNotFitOrDoNotParseAreRefused) {
  Init();
  std::vector<std::string> messages;
  // The sink's lambda captures nothing, so it reaches this test's vector through a static pointer.
  static std::vector<std::string>* sink = nullptr;
  sink = &messages;
  ZSetMessageSink([](const ZString&) { sink->push_back("message"); });
  uint32_t size = 0;
  ASSERT_EQ(adapter->GetChunkSize(kStateChunkId, &size), kResultOk);
  ChunkRecord small;
  small.Resize(size / 2);
  std::memset(small.Data(), 0x5A, size / 2);
  EXPECT_EQ(adapter->FillChunk(kStateChunkId, small.Header()), kErrorNoObject);
  EXPECT_EQ(small.Header()->size, size / 2);
  EXPECT_EQ(small.Data()[0], 0x5A);  // nothing written

  const std::string gain = Row(plugin->Gain);
  adapter->SetParameterNormalizedValue(gain.c_str(), 0.3);
  ChunkRecord garbage;
  garbage.Resize(24);
  // 23 characters and the terminator fill the 24 bytes exactly.
  std::memcpy(garbage.Data(), "not a settings document", 24);
  EXPECT_EQ(adapter->ApplyChunk(kStateChunkId, garbage.Header()), kErrorChunkRejected);
  EXPECT_DOUBLE_EQ(Value(gain), 0.3);
  // One message for the two refusals together.
  EXPECT_EQ(messages.size(), 1u);
  // The sink writes to a vector local to this test, so it has to be removed before the test
  // returns.
  ZSetMessageSink(nullptr);
}

TEST_F(AaxAdapterTest, FailedSaveFailsTheChunkCalls) {
  Init();
  static int shown = 0;
  // A static keeps its value when the test is repeated in the same process, so it is reset by
  // hand.
  shown = 0;
  ZSetMessageSink([](const ZString&) { ++shown; });
  gVariant.failSave = true;
  // A marker: a failed query must leave the caller's size as it was.
  uint32_t size = 77;
  EXPECT_EQ(adapter->GetChunkSize(kStateChunkId, &size), kErrorNoObject);
  EXPECT_EQ(size, 77u);
  ChunkRecord record;
  record.Resize(64);
  record.Data()[0] = 0x33;
  EXPECT_EQ(adapter->FillChunk(kStateChunkId, record.Header()), kErrorNoObject);
  EXPECT_EQ(record.Header()->size, 64u);
  EXPECT_EQ(record.Data()[0], 0x33);
  // One message for each call: with no saved state left by the failed query, FillChunk tries a
  // save of its own.
  EXPECT_EQ(shown, 2);
  gVariant.failSave = false;
  // The same adapter saves again once the cause is gone, so a failure leaves nothing behind that
  // blocks later calls.
  EXPECT_EQ(adapter->GetChunkSize(kStateChunkId, &size), kResultOk);
  ZSetMessageSink(nullptr);
}

TEST_F(AaxAdapterTest, AuxiliaryOutputsKeepTheirOwnStems) {
  gVariant.outputBuses = 2;
  Create();
  controller.input = kStemMono;
  controller.output = kStemMono;
  ASSERT_EQ(adapter->Initialize(&controller, &transport), kResultOk);
  ASSERT_GE(plugin->BusChannelStride, 1);
  // Mono main output, then the stereo stem of the second bus.
  HostRecord r(*adapter, 1, 3, 128);
  for (int block = 0; block < 4; ++block) {
    // A ramp from 0.25 to 0.377, never zero, so a copy of the main output in a stem cannot pass
    // for silence.
    for (int i = 0; i < 128; ++i) r.in[0][static_cast<size_t>(i)] = 0.25f + 0.001f * static_cast<float>(i);
    // Refilled before each run, so what the stems hold afterwards belongs to the last block or is
    // still the 9.0.
    for (int c = 1; c < 3; ++c) std::fill(r.out[static_cast<size_t>(c)].begin(), r.out[static_cast<size_t>(c)].end(), 9.0f);
    r.Run();
  }
  EXPECT_NEAR(r.out[0][100], r.in[0][100], 1e-5);
  // The main bus's second channel never lands in the stem of the next bus.
  for (int i = 0; i < 128; ++i) EXPECT_NE(r.out[1][static_cast<size_t>(i)], r.out[0][static_cast<size_t>(i)]) << i;
}

TEST_F(AaxAdapterTest, NotificationsNameTheTrackWithinTheirSizeAndSwitchOffline) {
  Init();
  const char name[] = {'D', 'r', 'u', 'm', 's', 'X', 'X', 'X'};  // no terminator within size 5
  adapter->HandleNotification(kNotificationTrackName, name, 5);
  EXPECT_EQ(plugin->HostChannelName, ZString("Drums"));
  adapter->HandleNotification(kNotificationOfflineStart, nullptr, 0);
  EXPECT_TRUE(plugin->Offline);
  adapter->HandleNotification(kNotificationOfflineEnd, nullptr, 0);
  EXPECT_FALSE(plugin->Offline);
}

TEST_F(AaxAdapterTest, ContextRecordRunsASineThroughWithTransportAndMIDI) {
  Init();
  adapter->SetParameterNormalizedValue(Row(plugin->Gain).c_str(), 0.375);
  // Decibels to a factor, taken from the plug-in's value and not written out, so the test holds if
  // the parameter's range changes.
  const double expected = std::pow(10.0, plugin->Gain.Part().Value() / 20.0);
  transport.tempo = 90.0;
  transport.ticks = static_cast<int64_t>(6.5 * kTicksPerQuarter);
  transport.playing = true;
  transport.sample = 4800;
  constexpr int32_t kBlock = 256;
  HostRecord r(*adapter, 2, 2, kBlock);
  for (int block = 0; block < 8; ++block) {
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < kBlock; ++i)
        r.in[static_cast<size_t>(c)][static_cast<size_t>(i)] =
            static_cast<float>(0.5 * std::sin(2.0 * kPi * 1000.0 * (block * kBlock + i) / 48000.0));
    // Added before the last block only, so one posted packet is expected and not one a block.
    if (block == 7) r.midiIn.packets.push_back(MidiPacket{3, 4, {0x90, 64, 90, 0}, 0, {0, 0, 0}});
    r.Run();
  }
  for (int i = 0; i < kBlock; ++i)
    ASSERT_NEAR(r.out[1][static_cast<size_t>(i)], r.in[1][static_cast<size_t>(i)] * expected, 1e-5) << i;
  EXPECT_DOUBLE_EQ(adapter->PlaybackInfo().PPQPosition, 6.5);
  // Position 6.5 lies in the second bar of four quarters, which starts at 4.
  EXPECT_DOUBLE_EQ(adapter->PlaybackInfo().BarStartPPQ, 4.0);
  EXPECT_DOUBLE_EQ(adapter->PlaybackInfo().Tempo, 90.0);
  EXPECT_EQ(adapter->PlaybackInfo().SamplePosition, 4800);
  EXPECT_TRUE(adapter->PlaybackInfo().IsPlaying());
  ASSERT_EQ(r.midiOut.posted.size(), 1u);
  EXPECT_EQ(r.midiOut.posted[0].data[0], 0x90);
  EXPECT_EQ(r.midiOut.posted[0].data[1], 64);
  EXPECT_EQ(r.midiOut.posted[0].length, 4u);
  EXPECT_EQ(adapter->QueuedMIDIOutCount(), 0);
}

TEST_F(AaxAdapterTest, SideChainReadsOnlyTheChannelTheHostHas) {
  gVariant.inputBuses = 2;
  Init();
  // Stereo main inputs, then the side-chain channel: three host channels.
  HostRecord r(*adapter, 3, 2, 64);
  // Each channel's first sample names the channel: 1, 2 and 3.
  for (int c = 0; c < 3; ++c) r.in[static_cast<size_t>(c)][0] = static_cast<float>(c + 1);
  // Counted from zero, so 2 is the third host channel, the one that starts with 3.
  r.sideChain = 2;
  r.slots[kZAAXFieldSideChain] = &r.sideChain;
  r.Run();
  ASSERT_EQ(plugin->sideChainFirst.size(), static_cast<size_t>(plugin->BusChannelStride));
  // Every slot of the second bus shows the one side-chain channel; a read past it would give
  // something other than 3.
  for (float key : plugin->sideChainFirst) EXPECT_EQ(key, 3.0f);

  // A plug-in with one input bus ignores the field.
  gVariant.inputBuses = 1;
  Init();
  // A new record is needed, because r's private block was filled by the adapter that Init() has
  // just replaced.
  HostRecord single(*adapter, 2, 2, 64);
  single.slots[kZAAXFieldSideChain] = &single.sideChain;
  single.Run();
  // Empty because the plug-in notes the side-chain only when it has more than one input bus.
  EXPECT_TRUE(plugin->sideChainFirst.empty());
}

TEST_F(AaxAdapterTest, QueuedMIDIIsPostedInOrderAndTheQueueEmptied) {
  Init();
  HostRecord r(*adapter, 2, 2, 32);
  const uint8_t a[4] = {0xB0, 1, 2, 0}, b[4] = {0xB0, 3, 4, 0}, c[4] = {0xC0, 5, 0, 0};
  // The times 7, 2 and 9 are out of order on purpose: packets are posted in the order they were
  // queued, not sorted by time.
  adapter->GenerateMIDIEvent(7, a);
  adapter->GenerateMIDIEvent(2, b);
  adapter->GenerateMIDIEvent(9, c);
  EXPECT_EQ(adapter->QueuedMIDIOutCount(), 3);
  r.Run();
  ASSERT_EQ(r.midiOut.posted.size(), 3u);
  EXPECT_EQ(r.midiOut.posted[0].timestamp, 7u);
  EXPECT_EQ(r.midiOut.posted[1].data[1], 3);
  EXPECT_EQ(r.midiOut.posted[2].data[0], 0xC0);
  EXPECT_EQ(adapter->QueuedMIDIOutCount(), 0);
}

}  // namespace

}  // namespace aax_adapter_test
