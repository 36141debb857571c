// The VST3 adapter around the test plug-in, in this process: creation and
// interface lookup, buses and arrangements, the parameter list and its
// queries, the unit, MIDI mapping and channel context, activation and
// set-up, parameter points, events and state.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/ZPluginModule.h"
#include "hosts/vst3/Vst3String.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "hosts/vst3/ZVst3Factory.h"
#include "hosts/vst3/ZVst3Instance.h"
#include "hosts/vst3/ZVst3Midi.h"
#include "params/ZStoreContext.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginDescription.h"
#include "tests/hosts/plugin/ZTestGainPlugin.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZTickingHost.h"
#include "tools/vst3host/ZVst3HostObjects.h"

namespace vst3_adapter_test {

using namespace vst3;
using zvst3host::ZHostAttributeList;
using zvst3host::ZHostComponentHandler;
using zvst3host::ZHostEventList;
using zvst3host::ZHostParameterChanges;
using zvst3host::ZHostStream;

namespace {

// These rows also serve as host parameter ids, since the plug-in's parameters keep their row as
// id. The bypass is 32767 and the MIDI controllers start at 10000, so the three ranges do not
// meet.
constexpr int32 kGainRow = 0;
constexpr int32 kGateRow = 1;
constexpr int32 kChannelsRow = 2;

template <class I>
I* Query(FUnknown* object) {
  void* found = nullptr;
  if (object->queryInterface(I::iid, &found) != kResultOk) return nullptr;
  return static_cast<I*>(found);
}

// Copies up to the terminator, so that a comparison looks at the characters and not at the
// addresses of two arrays.
std::u16string Text(const TChar* text) { return std::u16string(text); }

// One adapter made the way the factory makes it, initialised with a host
// application, with a recording component handler.
class Vst3AdapterTest : public ::testing::Test {
 protected:
  // After a fatal failure here the test body is skipped but TearDown still runs. That is why
  // TearDown checks each pointer for null.
  void SetUp() override {
    FUnknown* unknown = ZVst3CreateInstance("SolmerionTestGain", "", &CreateCustomPlugin);
    ASSERT_NE(unknown, nullptr);
    // The adapter inherits FUnknown through several interfaces, so there is no direct cast down
    // from it. The way leads through IAudioProcessor, whose FUnknown part the creation returns. A
    // cast through another interface would compile and give a shifted pointer.
    adapter_ = static_cast<ZAudioPluginVST3Adapter*>(static_cast<IAudioProcessor*>(unknown));
    application_ = new zvst3host::ZHostApplication(u"Test Host");
    ASSERT_EQ(adapter_->initialize(static_cast<IHostApplication*>(application_)), kResultOk);
    handler_ = new ZHostComponentHandler;
    adapter_->setComponentHandler(handler_);
  }
  // The handler and the application are released after the adapter, which may use them until it
  // has been terminated. The count must reach 0 at the adapter's release, so a test that keeps a
  // reference it got from a query fails here.
  void TearDown() override {
    if (adapter_ != nullptr) {
      adapter_->setComponentHandler(nullptr);
      adapter_->terminate();
      EXPECT_EQ(static_cast<IAudioProcessor*>(adapter_)->release(), 0u);
    }
    if (handler_ != nullptr) handler_->Release();
    if (application_ != nullptr) application_->Release();
  }

  // The unchecked cast rests on SetUp passing CreateCustomPlugin, the creator of the test plug-in.
  // A fixture with another creator could not use it.
  ZTestGainPlugin& Plugin() { return *static_cast<ZTestGainPlugin*>(adapter_->Plugin()); }
  // These three convert the adapter to the interface a host would hold, so the calls go through
  // that interface and not through the class itself.
  IComponent* Component() { return adapter_; }
  IAudioProcessor* Processor() { return adapter_; }
  IEditController* Controller() { return adapter_; }

  // Set-up comes before activation and activation before processing, the order VST3 asks of a
  // host. The largest block is 256 samples, so the 64 that Run sends by default fit. A fatal
  // failure in here leaves this helper but not the test that called it.
  void SetUpAndActivate() {
    ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
    ASSERT_EQ(Processor()->setupProcessing(setup), kResultOk);
    ASSERT_EQ(Component()->setActive(1), kResultOk);
    ASSERT_EQ(Processor()->setProcessing(1), kResultOk);
  }

  // A block of silence with the given changes and events; no buses when
  // withAudio is false.
  tresult Run(ZHostParameterChanges* changes, ZHostEventList* events, bool withAudio = true,
              ZHostEventList* out = nullptr, int32 samples = 64) {
    // The vectors start zeroed, which makes the input silent, and the outputs have their own
    // memory, so nothing is processed in place. The buffers live until process returns and no
    // longer.
    std::vector<float> l(static_cast<size_t>(samples)), r(static_cast<size_t>(samples));
    std::vector<float> ol(static_cast<size_t>(samples)), orr(static_cast<size_t>(samples));
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    AudioBusBuffers input{2, 0, {ins}};
    AudioBusBuffers output{2, 0, {outs}};
    ProcessData data{};
    data.numSamples = samples;
    // Without audio the counts alone are 0. The bus pointers stay set, so process has to go by the
    // counts.
    data.numInputs = withAudio ? 1 : 0;
    data.numOutputs = withAudio ? 1 : 0;
    data.inputs = &input;
    data.outputs = &output;
    // Each list may be null, which stands for a block without changes, without events or without a
    // place for output events. Run takes no reference of its own, and the caller releases its
    // lists afterwards.
    data.inputParameterChanges = changes;
    data.inputEvents = events;
    data.outputEvents = out;
    return Processor()->process(data);
  }

  // The order of these two matters: userFolders_ is built from folder_, and members are destroyed
  // in reverse, so the redirection ends before the folder it points to goes away.
  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders userFolders_{folder_};
  // This pointer holds the one reference the creation gave out. The two host objects below
  // likewise start with one reference each, owned by the fixture.
  ZAudioPluginVST3Adapter* adapter_ = nullptr;
  zvst3host::ZHostApplication* application_ = nullptr;
  ZHostComponentHandler* handler_ = nullptr;
};

TEST(Vst3AdapterFactory, ClassAndFactoryInformationComeFromTheModuleIdentity) {
  ZPluginModuleInfo module;
  ZDescribePluginModule(module);
  const PClassInfo2 info = ZVst3ClassInfo(module);
  // The class id is sixteen raw bytes without a terminator and may contain a zero, so a string
  // comparison could stop too early or run on past the end.
  EXPECT_EQ(std::memcmp(info.cid, module.vst3ClassId, 16), 0) << "the raw bytes, in memory order";
  EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, "SolmerionTestGain");
  EXPECT_EQ(info.classFlags, 0u);
  EXPECT_STREQ(info.subCategories, "Fx");
  EXPECT_STREQ(info.vendor, "") << "hosts show the factory's vendor";
  EXPECT_STREQ(info.version, "1.5");
  EXPECT_STREQ(info.sdkVersion, "VST 3.6.5");
  const PFactoryInfo factory = ZVst3FactoryInfo(module);
  EXPECT_STREQ(factory.vendor, "Dravenko");
  EXPECT_EQ(factory.flags, PFactoryInfo::kUnicode);
}

// The factory test counts classes and references but makes no instance, so this has to fit the
// expected signature and no more.
FUnknown* NoInstance(void*) { return nullptr; }

TEST(Vst3AdapterFactory, OneFactoryPerProcessWhileReferenced) {
  ZPluginModuleInfo module;
  ZDescribePluginModule(module);
  // Both calls give the same object and each adds a reference, so the count goes 1, 2, then 1 and
  // 0 with the releases. After the last one both pointers are dead, and only the static Current
  // may still be asked.
  IPluginFactory* first = ZVst3GetPluginFactory(module, &NoInstance);
  IPluginFactory* second = ZVst3GetPluginFactory(module, &NoInstance);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->release(), 1u);
  EXPECT_EQ(first->countClasses(), 1);
  EXPECT_EQ(first->release(), 0u);
  EXPECT_EQ(CPluginFactory::Current(), nullptr) << "no factory is handed out after the last release";
}

// Throws in place of making a plug-in. The creation function has to catch this and answer null,
// because an exception must not travel through a host's call.
ZAudioPlugin* FailingCreator(const ZPluginDescription&) { throw ZException(ZString("no plug-in today")); }

TEST(Vst3AdapterFactory, AFailedCreationGivesNull) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders userFolders(folder);
  EXPECT_EQ(ZVst3CreateInstance("SolmerionTestGain", "", &FailingCreator), nullptr);
}

// The creation's reference and the three queries kept below make a count of 4. Those taken in the
// loop are given back at once and do not show in it.
TEST_F(Vst3AdapterTest, EveryInterfaceIsTheSameObjectAndTheConnectionPointIsRefused) {
  // The pointer starts at a value other than null, so the check after the refusal proves that the
  // query itself cleared it.
  void* found = reinterpret_cast<void*>(1);
  EXPECT_EQ(Component()->queryInterface(IConnectionPoint::iid, &found), kNoInterface);
  EXPECT_EQ(found, nullptr);
  IEditController* controller = Query<IEditController>(Component());
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller, Controller());
  FUnknown* fromComponent = Query<FUnknown>(Component());
  FUnknown* fromController = Query<FUnknown>(controller);
  EXPECT_EQ(fromComponent, fromController);
  // The ids are cast to one pointer type because the loop's braced list needs elements of a single
  // type.
  for (const char* iid : {static_cast<const char*>(IComponent::iid), static_cast<const char*>(IAudioProcessor::iid),
                          static_cast<const char*>(IMidiMapping::iid),
                          static_cast<const char*>(ChannelContext::IInfoListener::iid),
                          static_cast<const char*>(IUnitInfo::iid), static_cast<const char*>(IEditController2::iid),
                          static_cast<const char*>(IPluginBase::iid)}) {
    void* part = nullptr;
    ASSERT_EQ(controller->queryInterface(iid, &part), kResultOk);
    // The interface is known here as a bare address. Treating it as FUnknown relies on each of
    // these interfaces starting with the FUnknown functions.
    static_cast<FUnknown*>(part)->release();
  }
  EXPECT_EQ(adapter_->RefCount(), 4u);
  fromController->release();
  fromComponent->release();
  controller->release();
  EXPECT_EQ(adapter_->RefCount(), 1u);
  EXPECT_TRUE(adapter_->IsTypeOf("ZAudioPluginVST3Adapter"));
  EXPECT_TRUE(adapter_->IsTypeOf("EditControllerEx1"));
  EXPECT_TRUE(adapter_->IsTypeOf("FObject"));
  EXPECT_FALSE(adapter_->IsTypeOf("EditController", false));
  EXPECT_EQ(adapter_->HostName.ToU16(), u"Test Host");
}

TEST_F(Vst3AdapterTest, BusesFollowThePlugin) {
  EXPECT_EQ(Component()->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(Component()->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(Component()->getBusCount(kEvent, kInput), 1);
  EXPECT_EQ(Component()->getBusCount(kEvent, kOutput), 1);
  // Media type 7 is neither audio nor event, and is answered with no buses and not with an error.
  EXPECT_EQ(Component()->getBusCount(7, kInput), 0);
  struct Case {
    MediaType type;
    BusDirection dir;
    const char16_t* name;
    int32 channels;
  };
  const Case cases[] = {{kAudio, kInput, u"In", 2},
                        {kAudio, kOutput, u"Out", 2},
                        {kEvent, kInput, u"Midi In", 16},
                        {kEvent, kOutput, u"Midi Out", 16}};
  for (const Case& c : cases) {
    BusInfo info{};
    ASSERT_EQ(Component()->getBusInfo(c.type, c.dir, 0, info), kResultTrue);
    EXPECT_EQ(Text(info.name), c.name);
    EXPECT_EQ(info.channelCount, c.channels);
    EXPECT_EQ(info.busType, kMain);
    EXPECT_EQ(info.flags, BusInfo::kDefaultActive);
    EXPECT_EQ(info.mediaType, c.type);
    EXPECT_EQ(info.direction, c.dir);
  }
  // There is one bus in each direction, so index 1 is the first one past the end.
  BusInfo info{};
  EXPECT_EQ(Component()->getBusInfo(kAudio, kInput, 1, info), kResultFalse);
  EXPECT_EQ(Component()->activateBus(kAudio, kOutput, 0, 1), kResultTrue);
  EXPECT_EQ(Component()->activateBus(kAudio, kOutput, 3, 1), kResultFalse);
  EXPECT_EQ(Component()->activateBus(5, kOutput, 0, 1), kResultFalse);
  // A second initialisation changes nothing.
  EXPECT_EQ(adapter_->initialize(static_cast<IHostApplication*>(application_)), kResultOk);
  // The 131 are 130 controllers and the bypass. If the second initialisation built the list again
  // without a check, the count would grow by a whole list.
  EXPECT_EQ(Controller()->getParameterCount(), Plugin().GetHostParameterCount() + 131);
}

TEST_F(Vst3AdapterTest, ArrangementsAreCheckedAgainstTheChannelLimit) {
  struct Case {
    const char* what;
    std::vector<SpeakerArrangement> ins, outs;
    tresult result;
    int32_t inputs, outputs;  // channel counts afterwards
  };
  // The rows run in order on one adapter, and their order matters. The first sets 1 and 2
  // channels, the three refused rows must leave exactly these, and the last shows that a good
  // request still works after refusals.
  const Case cases[] = {
      {"mono in, stereo out", {SpeakerArr::kMono}, {SpeakerArr::kStereo}, kResultTrue, 1, 2},
      {"5.1 in is more than the plug-in takes", {SpeakerArr::k51}, {SpeakerArr::kStereo}, kResultFalse, 1, 2},
      {"no input channels with an input bus", {SpeakerArr::kEmpty}, {SpeakerArr::kStereo}, kResultFalse, 1, 2},
      {"no output channels", {SpeakerArr::kStereo}, {SpeakerArr::kEmpty}, kResultFalse, 1, 2},
      {"stereo both", {SpeakerArr::kStereo}, {SpeakerArr::kStereo}, kResultTrue, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The call takes pointers to arrangements it could change, so it gets copies and not the
    // constant table.
    std::vector<SpeakerArrangement> ins = c.ins, outs = c.outs;
    EXPECT_EQ(Processor()->setBusArrangements(ins.data(), static_cast<int32>(ins.size()), outs.data(),
                                              static_cast<int32>(outs.size())),
              c.result);
    EXPECT_EQ(adapter_->InputChannelCount, c.inputs);
    EXPECT_EQ(adapter_->OutputChannelCount, c.outputs);
    SpeakerArrangement in = 0;
    ASSERT_EQ(Processor()->getBusArrangement(kInput, 0, in), kResultTrue);
    EXPECT_EQ(SpeakerArr::getChannelCount(in), c.inputs);
  }
  SpeakerArrangement none = 0;
  EXPECT_EQ(Processor()->getBusArrangement(kOutput, 1, none), kResultFalse);
}

TEST_F(Vst3AdapterTest, TheParameterListHoldsPluginBypassAndControllers) {
  const int32 n = Plugin().GetHostParameterCount();
  ASSERT_EQ(n, 4);
  ASSERT_EQ(Controller()->getParameterCount(), n + 131);
  struct Case {
    int32 index;
    ParamID id;
    const char16_t* title;
    int32 steps;
    double defaultValue;
    int32 flags;
  };
  // Index and id part after the plug-in's four parameters: index 4 is the bypass with id 32767,
  // and index 5 is controller 0 with id 10000. Index 134, the pitch bend, is the last of the 135.
  // The flags 0x10001 are the automation bit and, in bit 16, the bypass mark. The controllers have
  // no flags, so they are not offered for automation.
  const Case cases[] = {
      {0, 0, u"Gain", 0, 0.5, ParameterInfo::kCanAutomate},
      {1, 1, u"Gate", 1, 0.0, ParameterInfo::kCanAutomate},
      {2, 2, u"Channels", 2, 0.0, ParameterInfo::kCanAutomate},
      {3, 3, u"Left Output Trim Level Control", 0, 0.5, ParameterInfo::kCanAutomate},
      {4, 32767, u"Bypass", 1, 0.0, 0x10001},
      {5, 10000, u"MIDI CC 0", 0, 0.0, 0},
      {5 + 129, 10129, u"MIDI CC 129", 0, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ParameterInfo info{};
    ASSERT_EQ(Controller()->getParameterInfo(c.index, info), kResultTrue);
    EXPECT_EQ(info.id, c.id);
    EXPECT_EQ(Text(info.title), c.title);
    EXPECT_EQ(info.stepCount, c.steps);
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, c.defaultValue);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_EQ(info.unitId, kRootUnitId);
  }
}

// A value set through the controller side is kept in a pending entry and answers the host's
// queries until a block brings a change for that parameter. The plug-in's own value changes with
// the block, not with the call.
TEST_F(Vst3AdapterTest, HostValuesReadBackUntilABlockDeliversThem) {
  SetUpAndActivate();
  ASSERT_EQ(Controller()->setParamNormalized(kGainRow, 0.25), kResultOk);
  ASSERT_EQ(Controller()->setParamNormalized(kGainRow, 0.3), kResultOk);
  EXPECT_EQ(adapter_->PendingHostValueCount(), 1) << "one entry per parameter, the last value";
  EXPECT_DOUBLE_EQ(Controller()->getParamNormalized(kGainRow), 0.3);
  EXPECT_DOUBLE_EQ(Plugin().Gain.GetNormalized(), 0.5) << "the plug-in itself is not changed here";
  // A controller parameter accepts the value but does not keep it: it reads back 0 and makes no
  // pending entry, as the count of 2 further down shows, which is the gain and the bypass.
  Controller()->setParamNormalized(10005, 0.7);
  EXPECT_EQ(Controller()->getParamNormalized(10005), 0.0);
  EXPECT_EQ(Controller()->setParamNormalized(9999, 0.7), kResultFalse) << "no such parameter";
  ASSERT_EQ(Controller()->setParamNormalized(32767, 1.0), kResultOk);
  EXPECT_EQ(Controller()->getParamNormalized(32767), 1.0) << "the bypass reads back what the host set";
  EXPECT_FALSE(Plugin().Bypass.IsOn());

  // A block that does not carry the values leaves them what the host set.
  ASSERT_EQ(Run(nullptr, nullptr), kResultOk);
  EXPECT_EQ(adapter_->PendingHostValueCount(), 2);
  EXPECT_DOUBLE_EQ(Controller()->getParamNormalized(kGainRow), 0.3);

  // The block carries both waiting parameters, so both entries go and the queries answer from the
  // plug-in again. The gain is compared with a tolerance because it has passed through the
  // plug-in's own representation.
  auto* changes = new ZHostParameterChanges;
  changes->Add(kGainRow, 0, 0.3);
  changes->Add(32767, 0, 1.0);
  ASSERT_EQ(Run(changes, nullptr), kResultOk);
  changes->Release();
  EXPECT_EQ(adapter_->PendingHostValueCount(), 0);
  EXPECT_DOUBLE_EQ(Controller()->getParamNormalized(kGainRow), Plugin().Gain.GetNormalized());
  EXPECT_NEAR(Controller()->getParamNormalized(kGainRow), 0.3, 1e-9);
  EXPECT_EQ(Controller()->getParamNormalized(32767), 1.0);
  EXPECT_TRUE(Plugin().Bypass.IsOn());
}

TEST_F(Vst3AdapterTest, ValueTexts) {
  String128 text = {};
  struct Case {
    ParamID id;
    double value;
    const char16_t* expected;
  };
  // The gain texts fit a span of 48 dB around 0.5: a quarter of it above the centre, 0.75, is +12
  // dB, and the 6 dB typed below are an eighth, so 0.625.
  const Case cases[] = {
      {kGainRow, 0.75, u"+12.00 dB"}, {kGateRow, 1.0, u"On"},       {kChannelsRow, 0.5, u"Swap"},
      {10000, 0.5, u"0.5000"},        {32767, 1.0, u"On"},           {32767, 0.0, u"Off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_EQ(Controller()->getParamStringByValue(c.id, c.value, text), kResultOk);
    EXPECT_EQ(Text(text), c.expected);
  }
  EXPECT_EQ(Controller()->getParamStringByValue(77, 0.5, text), kInvalidArgument) << "no such parameter";
  Plugin().SetBypass(true);
  ASSERT_EQ(Controller()->getParamStringByValue(32767, 0.0, text), kResultOk);
  EXPECT_EQ(Text(text), u"Off") << "the bypass shows the value asked, whatever its state";
  EXPECT_EQ(Controller()->getParamNormalized(32767), 1.0);

  char16_t typed[] = u"6 dB";
  // The start value of -1 cannot be a normalised result, so 0.625 must come from the call. The
  // refused bypass text afterwards has to leave the variable as it was.
  ParamValue value = -1.0;
  ASSERT_EQ(Controller()->getParamValueByString(kGainRow, typed, value), kResultOk);
  EXPECT_DOUBLE_EQ(value, 0.625);
  EXPECT_EQ(Controller()->getParamValueByString(32767, typed, value), kInvalidArgument) << "not a bypass text";
  EXPECT_DOUBLE_EQ(value, 0.625);
  // A table lock held elsewhere neither blocks nor empties the answers.
  Plugin().ParameterLock().Lock(true, 1, false);
  // The queries come from a second thread because this one holds the lock, and a lock that lets
  // its owner in again would prove nothing.
  std::thread other([&] {
    ParamValue busy = -1.0;
    EXPECT_EQ(Controller()->getParamValueByString(kGainRow, typed, busy), kResultOk);
    EXPECT_DOUBLE_EQ(busy, 0.625);
    String128 busyText = {};
    ASSERT_EQ(Controller()->getParamStringByValue(kGainRow, 0.75, busyText), kResultOk);
    EXPECT_EQ(Text(busyText), u"+12.00 dB");
    EXPECT_DOUBLE_EQ(Controller()->getParamNormalized(kGainRow), 0.5);
  });
  // The join comes before the unlock, so all the queries run while the lock is held. A query that
  // waited for the lock would hang the test here.
  other.join();
  Plugin().ParameterLock().Unlock(1);
}

TEST_F(Vst3AdapterTest, UnitProgramsAndMidiMapping) {
  UnitInfo unit{};
  ASSERT_EQ(adapter_->getUnitInfo(0, unit), kResultOk);
  EXPECT_EQ(unit.id, 0);
  EXPECT_EQ(unit.parentUnitId, -1);
  EXPECT_EQ(Text(unit.name), u"Root");
  // The unit names its program list by this id, and the list below must carry the same one, or a
  // host could not connect the two. Its 128 programs are numbered 0 to 127, and the name is the
  // number itself.
  EXPECT_EQ(unit.programListId, 32766);
  EXPECT_EQ(adapter_->getUnitInfo(1, unit), kResultFalse);
  ProgramListInfo list{};
  ASSERT_EQ(adapter_->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(list.id, 32766);
  EXPECT_EQ(Text(list.name), u"Presets");
  EXPECT_EQ(list.programCount, 128);
  String128 name = {};
  ASSERT_EQ(adapter_->getProgramName(32766, 127, name), kResultOk);
  EXPECT_EQ(Text(name), u"127");
  EXPECT_EQ(adapter_->getProgramName(32766, 128, name), kResultFalse);
  EXPECT_EQ(adapter_->getProgramName(5, 0, name), kResultFalse);
  EXPECT_EQ(adapter_->hasProgramPitchNames(32766, 0), kResultFalse);

  struct Case {
    int16 channel;
    int16 controller;
    tresult result;
    ParamID id;
  };
  // Channel 3 gets the same id for controller 7 as channel 0 would, 10007 and not 10000 + 130 * 3
  // + 7. Just one channel's controllers are declared here, so the channel is checked for its range
  // but does not enter the id.
  const Case cases[] = {{3, 7, kResultOk, 10007}, {0, 129, kResultOk, 10129}, {0, 130, kResultFalse, 0},
                        {0, -1, kResultFalse, 0}, {16, 7, kResultFalse, 0}};
  for (const Case& c : cases) {
    ParamID id = 0;
    EXPECT_EQ(adapter_->getMidiControllerAssignment(0, c.channel, c.controller, id), c.result)
        << c.channel << "/" << c.controller;
    if (c.result == kResultOk) {
      EXPECT_EQ(id, c.id);
    }
  }
}

TEST_F(Vst3AdapterTest, ChannelContextIsStored) {
  EXPECT_EQ(adapter_->setChannelContextInfos(nullptr), kResultFalse);
  auto* list = new ZHostAttributeList;
  list->setString(ChannelContext::kChannelNameKey, u"Vocals");
  // The colour has 33 bits here. Its low 32 are 0xFF00FF00, which is a negative number in the
  // signed field, so the expected value is cast the same way.
  list->setInt(ChannelContext::kChannelColorKey, 0x1FF00FF00ll);
  list->setInt(ChannelContext::kChannelPluginLocationKey, ChannelContext::kPostVolumeFader);
  ASSERT_EQ(adapter_->setChannelContextInfos(list), kResultOk);
  EXPECT_EQ(Plugin().HostChannelName.ToU16(), u"Vocals");
  EXPECT_EQ(Plugin().HostChannelColor, static_cast<int32_t>(0xFF00FF00u)) << "the low 32 bits";
  EXPECT_TRUE(Plugin().HostChannelPostFader);
  list->setInt(ChannelContext::kChannelPluginLocationKey, ChannelContext::kUsedAsPanner);
  // The name and the location change in one call. The name is left alone because it differs in
  // case alone, while the new location must still take effect.
  list->setString(ChannelContext::kChannelNameKey, u"VOCALS");
  ASSERT_EQ(adapter_->setChannelContextInfos(list), kResultOk);
  EXPECT_EQ(Plugin().HostChannelName.ToU16(), u"Vocals") << "a change of letter case only is no change";
  EXPECT_FALSE(Plugin().HostChannelPostFader);
  list->Release();
}

TEST_F(Vst3AdapterTest, SetUpAndActivation) {
  // The refused set-up must leave no trace: the process mode stays at -1, its value before the
  // first accepted set-up.
  ProcessSetup doubles{kRealtime, kSample64, 512, 96000.0};
  EXPECT_EQ(Processor()->setupProcessing(doubles), kResultFalse);
  EXPECT_EQ(adapter_->CurrentProcessMode, -1);
  ProcessSetup offline{kOffline, kSample32, 512, 96000.0};
  EXPECT_EQ(Processor()->setupProcessing(offline), kResultOk);
  EXPECT_EQ(adapter_->CurrentProcessMode, kOffline);
  EXPECT_TRUE(Plugin().Offline);
  EXPECT_EQ(Plugin().HostSampleRate, 96000.0);
  // The call succeeds and the mode does change back from offline, but the rate of 100 is passed
  // over, so the 96000 of the set-up before stays in force.
  ProcessSetup slow{kRealtime, kSample32, 512, 100.0};
  EXPECT_EQ(Processor()->setupProcessing(slow), kResultOk);
  EXPECT_FALSE(Plugin().Offline);
  EXPECT_EQ(Plugin().HostSampleRate, 96000.0) << "a rate of 100 or less changes nothing";
  EXPECT_EQ(Component()->setActive(1), kResultOk);
  EXPECT_TRUE(adapter_->IsActive());
  // Activating an active adapter is accepted and not treated as an error.
  EXPECT_EQ(Component()->setActive(1), kResultOk);
  EXPECT_EQ(Processor()->setProcessing(1), kResultOk);
  EXPECT_TRUE(adapter_->IsProcessing());
  EXPECT_EQ(Processor()->setProcessing(0), kResultOk);
  EXPECT_EQ(Component()->setActive(0), kResultOk);
  EXPECT_FALSE(adapter_->IsActive());
  EXPECT_EQ(Processor()->canProcessSampleSize(kSample64), kResultFalse);
  // A negative tail size from the plug-in stands for an endless tail, which VST3 expresses with a
  // constant of its own. A plain cast to unsigned would give some huge number of samples instead.
  EXPECT_EQ(Processor()->getTailSamples(), Plugin().GetTailSize() < 0 ? kInfiniteTail : uint32(Plugin().GetTailSize()));
}

TEST_F(Vst3AdapterTest, BypassPointsSwitchAboveOneHalf) {
  SetUpAndActivate();
  // The values alternate between on and off, so each block has to switch the state and none passes
  // by leaving it alone. Exactly 0.5 counts as off.
  const std::pair<double, bool> cases[] = {{0.51, true}, {0.5, false}, {1.0, true}, {0.0, false}};
  for (const auto& [value, on] : cases) {
    auto* changes = new ZHostParameterChanges;
    changes->Add(32767, 0, value);
    EXPECT_EQ(Run(changes, nullptr), kResultOk);
    EXPECT_EQ(Plugin().Bypass.IsOn(), on) << value;
    changes->Release();
  }
}

TEST_F(Vst3AdapterTest, EveryPointOfABlockWithManyChangedParametersArrives) {
  SetUpAndActivate();
  // 130 controllers, the bypass and the gain: more than a hundred changed
  // parameters in one block. Without audio buses process stops after the
  // events, so the MIDI queue shows what arrived.
  auto* changes = new ZHostParameterChanges;
  // The offsets stay below 60 and so inside the 64-sample block. They start again at 0 with
  // controller 60, so the parameters do not arrive sorted by time.
  for (ParamID k = 0; k < 130; ++k) changes->Add(10000 + k, static_cast<int32>(k % 60), 1.0);
  changes->Add(32767, 0, 1.0);
  changes->Add(kGainRow, 10, 0.75);
  // Guards the test itself: with 132 changed parameters a fixed limit of a hundred would show,
  // with fewer the checks below would prove little.
  ASSERT_GT(changes->getParameterCount(), 100);
  ASSERT_EQ(Run(changes, nullptr, false), kResultOk);
  EXPECT_EQ(Plugin().MIDIQueue().count, 130);
  EXPECT_TRUE(Plugin().Bypass.IsOn());
  EXPECT_DOUBLE_EQ(Plugin().Gain.GetNormalized(), 0.75);
  changes->Release();
}

TEST_F(Vst3AdapterTest, ControllersOutsideTheDeclaredRangeAreIgnored) {
  SetUpAndActivate();
  auto* changes = new ZHostParameterChanges;
  // Five changes go in and one message comes out. 10000 + 130 * 16 = 12080 is the first id after
  // the sixteenth channel, and the last id is far above every range.
  changes->Add(10129, 0, 0.5);           // declared: pitch bend of channel 0
  changes->Add(10130, 0, 0.5);           // channel 1: not declared with an input bus
  changes->Add(10000 + 130 * 16, 0, 0.5);
  changes->Add(9000, 0, 0.5);            // no such plug-in parameter
  changes->Add(0x7FFFFFFF, 0, 0.5);
  ASSERT_EQ(Run(changes, nullptr, false), kResultOk);
  // A fatal check, because the next line reads the first queue entry and must not do so when the
  // queue is empty.
  ASSERT_EQ(Plugin().MIDIQueue().count, 1);
  EXPECT_EQ(Plugin().MIDIQueue().events[0].Message[0], 0xE0);
  changes->Release();
}

TEST_F(Vst3AdapterTest, NotesInAndOutWithTheirOffsets) {
  SetUpAndActivate();
  auto* events = new ZHostEventList;
  // The note makes the whole round: host event, MIDI message, plug-in, and back to a host event
  // within the same block. The offset of 5 must survive both conversions.
  Event on{};
  on.type = Event::kNoteOnEvent;
  on.sampleOffset = 5;
  on.noteOn = {0, 60, 0.0f, 1.0f, 0, -1};
  events->addEvent(on);
  auto* out = new ZHostEventList;
  ASSERT_EQ(Run(nullptr, events, true, out), kResultOk);
  ASSERT_EQ(out->getEventCount(), 1) << "the test plug-in sends every note back";
  Event sent{};
  out->getEvent(0, sent);
  EXPECT_EQ(sent.type, Event::kNoteOnEvent);
  EXPECT_EQ(sent.noteOn.pitch, 60);
  EXPECT_EQ(sent.sampleOffset, 5);
  events->Release();
  out->Release();
}

// Notes the plug-in sends from another thread while blocks run arrive with
// the blocks, beside the notes sent back from inside the blocks.
TEST_F(Vst3AdapterTest, OutputEventsFromAnotherThreadReachTheHostBesideTheBlocks) {
  SetUpAndActivate();
  ASSERT_EQ(Run(nullptr, nullptr), kResultOk);  // this thread is the audio thread from here
  constexpr int32_t kSent = 200;
  std::thread other([&] {
    // Pitch 61 marks the notes of this thread, since those sent back from the blocks have pitch
    // 60. The offsets are kept below 64, the length of a block.
    const uint8_t note[4] = {0x90, 61, 100, 0};
    for (int32_t i = 0; i < kSent; ++i) adapter_->GenerateMIDIEvent(i % 64, note);
  });
  int32_t fromOther = 0, fromBlocks = 0;
  // Counts a block's output by origin. The conditional picks the counter and the increment applies
  // to it.
  auto collect = [&](ZHostEventList* out) {
    for (int32 i = 0; i < out->getEventCount(); ++i) {
      Event e{};
      out->getEvent(i, e);
      if (e.type == Event::kNoteOnEvent) ++(e.noteOn.pitch == 61 ? fromOther : fromBlocks);
    }
  };
  for (int32_t block = 0; block < 50; ++block) {
    auto* events = new ZHostEventList;
    Event on{};
    on.type = Event::kNoteOnEvent;
    on.sampleOffset = 3;
    on.noteOn = {0, 60, 0.0f, 1.0f, 0, -1};
    events->addEvent(on);
    auto* out = new ZHostEventList;
    ASSERT_EQ(Run(nullptr, events, true, out), kResultOk);
    collect(out);
    events->Release();
    out->Release();
  }
  other.join();
  // Notes may have been queued after the last of the fifty blocks had taken its output. Once the
  // thread has ended, one more block without input fetches them. Without it the count would depend
  // on timing.
  auto* out = new ZHostEventList;
  ASSERT_EQ(Run(nullptr, nullptr, true, out), kResultOk);
  collect(out);
  out->Release();
  // Exact counts show that nothing was lost and nothing was delivered twice. The last block has no
  // input note, so it adds none to the fifty.
  EXPECT_EQ(fromBlocks, 50);
  EXPECT_EQ(fromOther, kSent);
  EXPECT_EQ(adapter_->DroppedOutputEvents(), 0);
}

TEST_F(Vst3AdapterTest, OutputEventsBeyondTheQueueAreDroppedNotGrown) {
  SetUpAndActivate();
  const uint8_t note[4] = {0x90, 60, 100, 1};
  // No block runs during the loop, so nothing empties the queue and the five calls beyond its
  // capacity are counted as dropped. The next block then delivers a full queue.
  for (int32_t i = 0; i < ZAudioPluginVST3Adapter::kOutputEventCapacity + 5; ++i) adapter_->GenerateMIDIEvent(i, note);
  EXPECT_EQ(adapter_->DroppedOutputEvents(), 5);
  auto* out = new ZHostEventList;
  ASSERT_EQ(Run(nullptr, nullptr, true, out), kResultOk);
  EXPECT_EQ(out->getEventCount(), ZAudioPluginVST3Adapter::kOutputEventCapacity);
  out->Release();
}

TEST_F(Vst3AdapterTest, BypassAutomationRaisesTheCounterAroundTheSend) {
  // The bypass goes out as a single value without begin and end around it. The counter must be
  // back at 0 afterwards, or the adapter would go on as if a send were still under way.
  adapter_->SendBypassAutomation(true);
  std::vector<ZHostComponentHandler::Call> calls = handler_->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, 'p');
  EXPECT_EQ(calls[0].id, 32767u);
  EXPECT_EQ(calls[0].value, 1.0);
  EXPECT_EQ(Plugin().AutomationSendingCount(), 0);
  // The handler keeps its calls, so the three of this gesture follow the bypass call at places 1
  // to 3 in the order begin, perform, end.
  adapter_->BeginParameterGesture(2);
  adapter_->SendParameterValue(2, 0.5);
  adapter_->EndParameterGesture(2);
  calls = handler_->Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].kind, 'b');
  EXPECT_EQ(calls[2].kind, 'p');
  EXPECT_EQ(calls[3].kind, 'e');
}

TEST_F(Vst3AdapterTest, LatencyReportsAskForARestartOutsideActivation) {
  // Calls recorded during SetUp are dropped first, so that what is found below comes from the
  // report. The handler stores the restart flags in value, which is why they are compared as a
  // double.
  handler_->ClearCalls();
  adapter_->ReportLatency(64);
  std::vector<ZHostComponentHandler::Call> calls = handler_->Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().kind, 'r');
  EXPECT_EQ(calls.back().value, static_cast<double>(kLatencyChanged));
  handler_->ClearCalls();
  adapter_->UpdateParameterNames();
  calls = handler_->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].value, static_cast<double>(kParamTitlesChanged | kParamValuesChanged));
  // Reading the names again must leave the bypass, which is the adapter's own parameter, with its
  // title and at its index after the plug-in's four.
  ParameterInfo bypass{};
  ASSERT_EQ(Controller()->getParameterInfo(4, bypass), kResultTrue);
  EXPECT_EQ(Text(bypass.title), u"Bypass");
}

// New names a tick finds on the service thread, which is none of the
// host's, reach the host at its next call into the adapter, on that call's
// thread.
TEST_F(Vst3AdapterTest, NamesFoundOnTheServiceThreadWaitForTheHostsNextCall) {
  // The service has to run for the whole test, since the next step hands it work. It is a local
  // object, so it ends with the test.
  testsupport::ZTickServiceRunning service;
  handler_->ClearCalls();
  ASSERT_TRUE(testsupport::RunOnServiceThread([this] { adapter_->UpdateParameterNames(); }));
  EXPECT_TRUE(handler_->Calls().empty());
  // The value is not used. The call matters because it enters the adapter on a host thread, which
  // is when the waiting notice can be passed on.
  Controller()->getParamNormalized(0);
  const std::vector<ZHostComponentHandler::Call> calls = handler_->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, 'r');
  EXPECT_EQ(calls[0].value, static_cast<double>(kParamTitlesChanged | kParamValuesChanged));
  EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
  Controller()->getParamNormalized(0);
  EXPECT_EQ(handler_->Calls().size(), 1u) << "told once";
}

TEST_F(Vst3AdapterTest, StateRoundTripAndRefusedStates) {
  SetUpAndActivate();
  Plugin().Gain.SetNormalized(0.8);
  Plugin().Gate.SetNormalized(1.0);
  Plugin().Channels.SetNormalized(1.0);
  auto* saved = new ZHostStream;
  ASSERT_EQ(Component()->getState(saved), kResultOk);
  EXPECT_EQ(saved->writeCalls, 1) << "the whole chunk in one write";
  ASSERT_FALSE(saved->bytes.empty());
  // All three values are moved away from the saved ones, so a restore that did nothing would fail
  // the checks.
  Plugin().Gain.SetNormalized(0.1);
  Plugin().Gate.SetNormalized(0.0);
  Plugin().Channels.SetNormalized(0.0);

  // The state is saved through the component and restored through the controller. Both are the
  // same object, so either side must bring back the whole state.
  auto* again = new ZHostStream(saved->bytes);
  // The adapter must go on reading until the stream gives no more. One read that took its short
  // result for the whole state would see at most 100 bytes.
  again->readPiece = 100;  // a host that hands its bytes in small pieces
  ASSERT_EQ(Controller()->setState(again), kResultOk);
  EXPECT_NEAR(Plugin().Gain.GetNormalized(), 0.8, 1e-9);
  EXPECT_TRUE(Plugin().Gate.IsOn());
  EXPECT_EQ(Plugin().Channels.Get(), 2);

  // Half a chunk starts like a valid one, so the damage shows only on the way through it. The gain
  // must still be 0.8 afterwards, which means that nothing may be applied before the state has
  // been accepted.
  std::vector<uint8_t> cut(saved->bytes.begin(), saved->bytes.begin() + static_cast<long>(saved->bytes.size() / 2));
  auto* truncated = new ZHostStream(cut);
  EXPECT_EQ(Component()->setState(truncated), kInternalError);
  EXPECT_NEAR(Plugin().Gain.GetNormalized(), 0.8, 1e-9) << "a refused state changes nothing";
  auto* empty = new ZHostStream;
  EXPECT_EQ(Component()->setState(empty), kInternalError);

  // A host stream that refuses the write, or takes only part of it, never
  // has a state reported as written.
  auto* failing = new ZHostStream;
  failing->failWrites = true;
  EXPECT_NE(Component()->getState(failing), kResultOk);
  auto* partial = new ZHostStream;
  // The stream takes 10 bytes of the chunk. The adapter reports failure after this one write and
  // does not send the rest in a second.
  partial->writeLimit = 10;
  EXPECT_EQ(Component()->getState(partial), kInternalError);
  EXPECT_EQ(partial->writeCalls, 1);
  for (ZHostStream* s : {saved, again, truncated, empty, failing, partial}) s->Release();
}

// A plug-in whose state cannot be written.
class UnsavablePlugin : public ZTestGainPlugin {
 public:
  using ZTestGainPlugin::ZTestGainPlugin;
  // The base class stores first, so the chunk already has contents when the exception comes, and a
  // careless save could hand these to the host. Without the saving flag nothing is thrown, so
  // creation and loading work as usual.
  void Store(const ZStoreContext& context) override {
    ZTestGainPlugin::Store(context);
    if ((context.flags & ZStoreContext::kSaving) != 0) throw ZException(ZString("disk on fire"));
  }
};

// Builds the creation record from the description by hand, as the plug-in's constructor takes the
// record. The new object passes to the caller.
ZAudioPlugin* CreateUnsavable(const ZPluginDescription& description) {
  ZPluginCreationRecord record;
  record.module = description.Module();
  record.firstName = description.Name();
  return new UnsavablePlugin(record);
}

TEST(Vst3AdapterState, AFailedSaveWritesNothingAndFails) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders userFolders(folder);
  FUnknown* unknown = ZVst3CreateInstance("SolmerionTestGain", "", &CreateUnsavable);
  ASSERT_NE(unknown, nullptr);
  auto* component = Query<IComponent>(unknown);
  ASSERT_NE(component, nullptr);
  // Initialisation without a host application must succeed too.
  ASSERT_EQ(component->initialize(nullptr), kResultOk);
  auto* stream = new ZHostStream;
  EXPECT_EQ(component->getState(stream), kInternalError);
  EXPECT_EQ(stream->writeCalls, 0) << "no partial state reaches the host";
  stream->Release();
  component->terminate();
  // The query added a reference to the one from the creation, so two releases are needed. The
  // second, through the first pointer, must bring the count to 0.
  component->release();
  EXPECT_EQ(unknown->release(), 0u);
}

}  // namespace

}  // namespace vst3_adapter_test
