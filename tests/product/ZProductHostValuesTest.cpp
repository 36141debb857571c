// What hosts show of the finished effect's values and what they may hand
// it, through its built module as hosts load it: display and label beside
// each other with the unit once, the bypass text of the value asked, typed
// texts that parse or are refused, and hostile values (not finite, out of
// range, negative zero), unknown IDs and null pointers at every entry that
// takes them, through both faces, with the parameters and the sound left
// as they were.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "hosts/vst3/Vst3ProcessContext.h"
#include "hosts/vst3/Vst3String.h"
#include "hosts/vst3/Vst3Units.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZSignal.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostObjects.h"
#include "tools/vst3host/ZVst3HostSession.h"

namespace product_host_values_test {

using namespace zvst3host;
using namespace vst3;

namespace {

constexpr int32_t kHostParameters = 8;
constexpr ParamID kBypass = 32767;
constexpr ParamID kProgramList = 32766;
constexpr int32_t kBlock = 256;

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The values hostile hosts and damaged automation hand over, and what a
// parameter holds afterwards: the clamped value, or (not finite) the value
// it had.
struct HostileValue {
  const char* what;
  double value;
  bool finite;
  double held;
};
const HostileValue kHostile[] = {{"not a number", kNan, false, 0.0},     {"+infinity", kInf, false, 0.0},
                                 {"-infinity", -kInf, false, 0.0},       {"-1", -1.0, true, 0.0},
                                 {"2", 2.0, true, 1.0},                  {"1e300", 1e300, true, 1.0},
                                 {"-0", -0.0, true, 0.0},                {"-1e300", -1e300, true, 0.0}};

// Values that no parameter of the product holds by default.
double Probe(int32_t row) { return 0.2 + 0.07 * row; }

// The step's value that a host parameter keeps for n: the three mode
// macros (rows 3 to 5) have 4, 3 and 4 positions.
double Stepped(int32_t row, double n) {
  const int32_t positions[kHostParameters] = {0, 0, 0, 4, 3, 4, 0, 0};
  const int32_t count = positions[row];
  return count < 3 ? n : std::nearbyint(n * (count - 1)) / (count - 1);
}

class ProductHostValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE).c_str(), error)) << error;
  }
  void TearDown() override { module.Unload(); }

  void Create(ZVst3HostSession& session) {
    const std::vector<ZVst3ClassEntry> classes = session.Classes();
    ASSERT_EQ(classes.size(), 1u);
    std::string error;
    ASSERT_TRUE(session.Create(classes[0], error)) << error;
    ASSERT_TRUE(session.Setup(48000.0, kBlock, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) << error;
  }

  // One block of the same noise for every instance, with the given points
  // at offset 0; both output channels.
  static std::vector<std::vector<float>> Block(ZVst3HostSession& session,
                                               const std::vector<std::pair<ParamID, double>>& points) {
    ZVst3Block block;
    block.samples = kBlock;
    block.input = {testsupport::Noise(kBlock, 3, 0.25), testsupport::Noise(kBlock, 4, 0.25)};
    EXPECT_EQ(session.ProcessWithPoints(block, points), kResultOk);
    return block.output;
  }

  // Every declared ID of the controller, the bypass and the emulated
  // controllers included.
  static std::vector<ParamID> DeclaredIds(IEditController* controller) {
    std::vector<ParamID> ids;
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
      ParameterInfo info{};
      if (controller->getParameterInfo(i, info) == kResultOk) ids.push_back(info.id);
    }
    return ids;
  }

  static std::string Text(IEditController* controller, ParamID id, double value) {
    String128 text = {};
    if (controller->getParamStringByValue(id, value, text) != kResultOk) return "(refused)";
    return ToUtf8(text);
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  ZVst3HostModule module;
};

// The unit of a display text: what follows its number ("dB" of "+12.00 dB",
// "%" of "50.0%"); empty for a text without a number.
std::string UnitOf(const std::string& display) {
  size_t i = display.find_first_not_of(' ');
  if (i == std::string::npos) return std::string();
  if (display[i] == '+' || display[i] == '-') ++i;
  const size_t digits = i;
  while (i < display.size() && (std::isdigit(static_cast<unsigned char>(display[i])) || display[i] == '.')) ++i;
  if (i == digits) return std::string();
  const size_t from = display.find_first_not_of(' ', i);
  return from == std::string::npos ? std::string() : display.substr(from, display.find_last_not_of(' ') - from + 1);
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// --- what hosts show

// A VST2 host shows the label after the display ("+12.00 dB" beside "").
TEST_F(ProductHostValuesTest, Vst2DisplayBesideLabelShowsEachUnitOnce) {
  auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  vst2test::Vst2TestHost host;
  host.Answer(vst2::audioMasterVersion, 2400);
  ASSERT_NE(host.Load([entry](vst2::audioMasterCallback callback) { return entry(callback); }), nullptr);
  int32_t withUnit = 0;
  for (int32_t row = 0; row < kHostParameters; ++row) {
    for (const float value : {0.0f, 0.5f, 1.0f}) {
      host.SetParameter(row, value);
      char display[256] = {};
      char label[256] = {};
      host.Dispatch(vst2::effGetParamDisplay, row, 0, display);
      host.Dispatch(vst2::effGetParamLabel, row, 0, label);
      const std::string shown = std::string(display) + " " + label;
      SCOPED_TRACE(std::to_string(row) + " at " + std::to_string(value) + ": \"" + shown + "\"");
      ASSERT_STRNE(display, "");
      const std::string unit = UnitOf(display);
      if (unit.empty()) continue;
      ++withUnit;
      EXPECT_EQ(Occurrences(shown, unit), 1u);
      EXPECT_STREQ(label, "") << "the display ends with the unit already";
    }
  }
  EXPECT_GT(withUnit, 0) << "some parameter shows a unit";
  host.Close();
}

// Each declared parameter's text at 0, 0.5 and 1 reads back as a value
// with the same text; words that name no value are refused. The texts
// carry their units, so the units a host shows beside them stay empty.
TEST_F(ProductHostValuesTest, Vst3TextsReadBackAndTypedWordsThatNameNothingAreRefused) {
  ZVst3HostSession session(module);
  Create(session);
  IEditController* controller = session.Controller();
  for (int32 i = 0; i < controller->getParameterCount(); ++i) {
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
    EXPECT_EQ(ToUtf8(info.units), "") << ToUtf8(info.title);
  }
  for (int32_t row = 0; row < kHostParameters; ++row) {
    const ParamID id = static_cast<ParamID>(row);
    for (const double value : {0.0, 0.5, 1.0}) {
      const std::string text = Text(controller, id, value);
      SCOPED_TRACE(std::to_string(row) + " \"" + text + "\"");
      std::u16string typed(text.begin(), text.end());
      ParamValue parsed = -1.0;
      ASSERT_EQ(controller->getParamValueByString(id, typed.data(), parsed), kResultOk);
      EXPECT_EQ(Text(controller, id, parsed), text);
    }
    for (const char16_t* word : {u"abc", u"", u"   ", u"zzz"}) {
      std::u16string typed(word);
      ParamValue untouched = -7.0;
      EXPECT_EQ(controller->getParamValueByString(id, typed.data(), untouched), kInvalidArgument) << row;
      EXPECT_EQ(untouched, -7.0);
    }
  }
}

// The text of the value asked, whatever the bypass is now; both parse back.
TEST_F(ProductHostValuesTest, Vst3BypassTextIsTheValueAskedAndParsesBack) {
  ZVst3HostSession session(module);
  Create(session);
  IEditController* controller = session.Controller();
  for (const double state : {0.0, 1.0}) {
    SCOPED_TRACE(state);
    ASSERT_EQ(controller->setParamNormalized(kBypass, state), kResultOk);
    Block(session, {{kBypass, state}});
    EXPECT_EQ(controller->getParamNormalized(kBypass), state);
    EXPECT_EQ(Text(controller, kBypass, 1.0), "On");
    EXPECT_EQ(Text(controller, kBypass, 0.0), "Off");
    struct Case {
      const char16_t* text;
      double value;
    } cases[] = {{u"On", 1.0}, {u"Off", 0.0}, {u"on", 1.0}, {u" OFF ", 0.0}};
    for (const Case& c : cases) {
      std::u16string typed(c.text);
      ParamValue value = -1.0;
      ASSERT_EQ(controller->getParamValueByString(kBypass, typed.data(), value), kResultOk);
      EXPECT_EQ(value, c.value);
    }
    std::u16string other(u"Bypassed");
    ParamValue value = -1.0;
    EXPECT_EQ(controller->getParamValueByString(kBypass, other.data(), value), kInvalidArgument);
  }
}

// --- hostile values

// setParamNormalized refuses what is not finite and holds the rest within
// [0, 1] (a stepped parameter on its step); the read-back and the next
// block agree.
TEST_F(ProductHostValuesTest, Vst3ControllerRefusesValuesThatAreNotFiniteAndClampsTheRest) {
  ZVst3HostSession session(module);
  Create(session);
  IEditController* controller = session.Controller();
  for (const HostileValue& h : kHostile) {
    SCOPED_TRACE(h.what);
    for (int32_t row = 0; row < kHostParameters; ++row) {
      const ParamID id = static_cast<ParamID>(row);
      ASSERT_EQ(controller->setParamNormalized(id, Probe(row)), kResultOk);
      EXPECT_EQ(controller->setParamNormalized(id, h.value), h.finite ? kResultOk : kInvalidArgument) << row;
      const double expected = h.finite ? h.held : Stepped(row, Probe(row));
      const double read = controller->getParamNormalized(id);
      EXPECT_NEAR(read, expected, 1e-6) << row;
      EXPECT_FALSE(std::signbit(read)) << row;
    }
    Block(session, {});
    for (int32_t row = 0; row < kHostParameters; ++row) {
      // Steps round the probe to their nearest position: what is compared
      // is only that a refused value did not reach the parameter.
      const double read = controller->getParamNormalized(static_cast<ParamID>(row));
      EXPECT_TRUE(std::isfinite(read)) << row;
      if (h.finite) {
        EXPECT_NEAR(read, h.held, 1e-6) << row;
      } else {
        EXPECT_GT(read, 0.05) << row;
      }
    }
    EXPECT_EQ(controller->setParamNormalized(kBypass, h.value), h.finite ? kResultOk : kInvalidArgument);
  }
}

// Points that are not finite, on every declared ID and on undeclared ones,
// change nothing: the instance sounds as one that never got them.
//
// Finite points that meet the framework's tick holding the instance's
// table (a loaded machine) reach the instance a block later, kept and not
// lost, and a mode macro's switch lands on a tick: two instances given the
// same finite points in the same block may sound apart for a while, and so
// may two that load one state after different blocks (a load's values ramp
// from the values the blocks before it left). So the probe values come in
// a state that a third instance saves from what its host set, loaded into
// both before either plays, and the out-of-range points at the end are
// compared through what each reads back and saves.
TEST_F(ProductHostValuesTest, Vst3ProcessIgnoresPointsThatAreNotFinite) {
  ZVst3HostSession hostile(module);
  ZVst3HostSession reference(module);
  Create(hostile);
  Create(reference);
  std::vector<uint8_t> probed;
  {
    ZVst3HostSession maker(module);
    Create(maker);
    for (int32_t row = 0; row < kHostParameters; ++row)
      ASSERT_EQ(maker.Controller()->setParamNormalized(static_cast<ParamID>(row), Probe(row)), kResultOk);
    ASSERT_TRUE(maker.SaveState(probed));
  }
  ASSERT_TRUE(hostile.LoadState(probed));
  ASSERT_TRUE(reference.LoadState(probed));
  const std::vector<ParamID> ids = DeclaredIds(hostile.Controller());
  std::vector<double> before;
  for (int32_t row = 0; row < kHostParameters; ++row) {
    const ParamID id = static_cast<ParamID>(row);
    before.push_back(hostile.Controller()->getParamNormalized(id));
    EXPECT_NEAR(before.back(), Stepped(row, Probe(row)), 1e-6) << "row " << row;
    EXPECT_EQ(reference.Controller()->getParamNormalized(id), before.back()) << "row " << row;
  }
  for (const double value : {kNan, kInf, -kInf, -kNan}) {
    std::vector<std::pair<ParamID, double>> points;
    for (const ParamID id : ids) points.push_back({id, value});
    points.push_back({kProgramList, value});
    points.push_back({77, value});
    points.push_back({0xFFFFFFFFu, value});
    const std::vector<std::vector<float>> out = Block(hostile, points);
    const std::vector<std::vector<float>> expected = Block(reference, {});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out, expected) << value;
    for (int32_t row = 0; row < kHostParameters; ++row)
      EXPECT_EQ(hostile.Controller()->getParamNormalized(static_cast<ParamID>(row)), before[static_cast<size_t>(row)])
          << value << " row " << row;
    EXPECT_EQ(hostile.Controller()->getParamNormalized(kBypass), 0.0);
  }
  // Nor does one switch the bypass off.
  EXPECT_EQ(Block(hostile, {{kBypass, 1.0}}), Block(reference, {{kBypass, 1.0}}));
  EXPECT_EQ(Block(hostile, {{kBypass, kNan}, {kBypass, -kInf}}), Block(reference, {}));
  EXPECT_EQ(hostile.Controller()->getParamNormalized(kBypass), 1.0);
  EXPECT_EQ(Block(hostile, {{kBypass, 0.0}}), Block(reference, {{kBypass, 0.0}}));
  // Out of range but finite: held at the ends, as a reference given the
  // ends: read back at once and saved.
  std::vector<std::pair<ParamID, double>> low;
  std::vector<std::pair<ParamID, double>> lowReference;
  for (int32_t row = 0; row < kHostParameters; ++row) {
    low.push_back({static_cast<ParamID>(row), row % 2 == 0 ? -1e300 : -0.0});
    lowReference.push_back({static_cast<ParamID>(row), 0.0});
  }
  Block(hostile, low);
  Block(reference, lowReference);
  for (int32_t row = 0; row < kHostParameters; ++row) {
    const double read = hostile.Controller()->getParamNormalized(static_cast<ParamID>(row));
    EXPECT_EQ(read, 0.0) << row;
    EXPECT_EQ(read, reference.Controller()->getParamNormalized(static_cast<ParamID>(row))) << row;
    EXPECT_FALSE(std::signbit(read)) << row;
  }
  std::vector<uint8_t> hostileState;
  std::vector<uint8_t> referenceState;
  ASSERT_TRUE(hostile.SaveState(hostileState));
  ASSERT_TRUE(reference.SaveState(referenceState));
  EXPECT_EQ(hostileState, referenceState);
}

// Every controller entry that takes an ID, a value or a pointer, given
// unknown IDs, hostile values and null pointers: refused or neutral
// answers, nothing changed.
TEST_F(ProductHostValuesTest, Vst3ControllerEntriesAnswerUnknownIdsAndNullPointers) {
  ZVst3HostSession session(module);
  Create(session);
  IEditController* controller = session.Controller();
  for (int32_t row = 0; row < kHostParameters; ++row)
    controller->setParamNormalized(static_cast<ParamID>(row), Probe(row));
  Block(session, {});
  std::vector<double> before;
  for (int32_t row = 0; row < kHostParameters; ++row)
    before.push_back(controller->getParamNormalized(static_cast<ParamID>(row)));

  const ParamID unknown[] = {static_cast<ParamID>(kHostParameters), 77, kProgramList, 10000 + 130 * 16, 0x7FFFFFFFu,
                             0xFFFFFFFFu};
  String128 text = {};
  std::u16string typed(u"0.5");
  for (const ParamID id : unknown) {
    SCOPED_TRACE(id);
    EXPECT_EQ(controller->getParamNormalized(id), 0.0);
    EXPECT_EQ(controller->getParamStringByValue(id, 0.5, text), kInvalidArgument);
    ParamValue value = -7.0;
    EXPECT_EQ(controller->getParamValueByString(id, typed.data(), value), kInvalidArgument);
    EXPECT_EQ(value, -7.0);
    EXPECT_NE(controller->setParamNormalized(id, 0.5), kResultOk);
    EXPECT_NE(controller->setParamNormalized(id, kNan), kResultOk);
  }
  std::vector<ParamID> ids = DeclaredIds(controller);
  for (const ParamID id : ids) {
    SCOPED_TRACE(id);
    for (const HostileValue& h : kHostile) {
      const tresult result = controller->getParamStringByValue(id, h.value, text);
      if (h.finite) {
        ASSERT_EQ(result, kResultOk) << h.what;
        EXPECT_EQ(ToUtf8(text), Text(controller, id, h.held)) << h.what;
      } else {
        EXPECT_EQ(result, kInvalidArgument) << h.what;
      }
      (void)controller->normalizedParamToPlain(id, h.value);
      (void)controller->plainParamToNormalized(id, h.value);
    }
    EXPECT_EQ(controller->getParamStringByValue(id, 0.5, nullptr), kInvalidArgument);
    ParamValue value = -7.0;
    EXPECT_EQ(controller->getParamValueByString(id, nullptr, value), kInvalidArgument);
    EXPECT_EQ(value, -7.0);
  }
  ParameterInfo info{};
  EXPECT_NE(controller->getParameterInfo(-1, info), kResultOk);
  EXPECT_NE(controller->getParameterInfo(controller->getParameterCount(), info), kResultOk);
  for (int32_t row = 0; row < kHostParameters; ++row)
    EXPECT_EQ(controller->getParamNormalized(static_cast<ParamID>(row)), before[static_cast<size_t>(row)]) << row;
}

// The processing side and the other controller interfaces, given bad
// indexes, null pointers, blocks that do not match their buses and a
// transport that is not finite: refused or neutral answers, and the next
// ordinary block is sound.
TEST_F(ProductHostValuesTest, Vst3ComponentEntriesAnswerBadIndexesPointersAndTransports) {
  ZVst3HostSession session(module);
  Create(session);
  IComponent* component = session.Component();
  IAudioProcessor* processor = session.Processor();
  IEditController* controller = session.Controller();
  ASSERT_NE(component, nullptr);
  ASSERT_NE(processor, nullptr);

  BusInfo bus{};
  SpeakerArrangement arrangement = 0;
  for (const int32 index : {-1, 1, 99, 0x7FFFFFFF}) {
    SCOPED_TRACE(index);
    for (const MediaType type : {kAudio, kEvent}) {
      for (const BusDirection dir : {kInput, kOutput}) {
        EXPECT_NE(component->getBusInfo(type, dir, index, bus), kResultOk);
        EXPECT_NE(component->activateBus(type, dir, index, 1), kResultOk);
      }
    }
    EXPECT_NE(processor->getBusArrangement(kInput, index, arrangement), kResultOk);
    EXPECT_NE(processor->getBusArrangement(kOutput, index, arrangement), kResultOk);
  }
  EXPECT_NE(component->getBusInfo(99, kInput, 0, bus), kResultOk);
  EXPECT_NE(processor->canProcessSampleSize(99), kResultOk);
  EXPECT_NE(component->getControllerClassId(nullptr), kResultOk);
  EXPECT_NE(component->getState(nullptr), kResultOk);
  EXPECT_NE(component->setState(nullptr), kResultOk);
  EXPECT_NE(processor->setBusArrangements(nullptr, 1, nullptr, 1), kResultOk);

  auto* units = static_cast<IUnitInfo*>(nullptr);
  auto* mapping = static_cast<IMidiMapping*>(nullptr);
  void* found = nullptr;
  ASSERT_EQ(controller->queryInterface(IUnitInfo::iid, &found), kResultOk);
  units = static_cast<IUnitInfo*>(found);
  ASSERT_EQ(controller->queryInterface(IMidiMapping::iid, &found), kResultOk);
  mapping = static_cast<IMidiMapping*>(found);
  UnitInfo unit{};
  ProgramListInfo list{};
  String128 name = {};
  EXPECT_NE(units->getUnitInfo(-1, unit), kResultOk);
  EXPECT_NE(units->getProgramListInfo(-1, list), kResultOk);
  for (const int32 program : {-1, 128, 0x7FFFFFFF}) EXPECT_NE(units->getProgramName(kProgramList, program, name), kResultOk);
  EXPECT_NE(units->getProgramName(kProgramList, 0, nullptr), kResultOk);
  EXPECT_NE(units->getProgramPitchName(kProgramList, 0, 60, nullptr), kResultOk);
  ParamID mapped = 12345;
  for (const auto& [channel, number] : {std::pair<int16, CtrlNumber>{-1, 7}, {16, 7}, {0, -1}, {0, 32767}})
    EXPECT_NE(mapping->getMidiControllerAssignment(0, channel, number, mapped), kResultOk) << channel << " " << number;
  EXPECT_EQ(mapped, 12345u);
  units->release();
  mapping->release();

  // Blocks that do not match their buses: no buffers, fewer buses than
  // declared, channels without buffers, a negative length.
  std::vector<float> silence(kBlock, 0.0f);
  float* channels[2] = {silence.data(), silence.data()};
  float* missing[2] = {nullptr, nullptr};
  AudioBusBuffers in{2, 0, {channels}};
  AudioBusBuffers out{2, 0, {channels}};
  AudioBusBuffers holes{2, 0, {missing}};
  AudioBusBuffers none{2, 0, {nullptr}};
  struct Shape {
    const char* what;
    int32 samples;
    int32 inputs;
    AudioBusBuffers* in;
    int32 outputs;
    AudioBusBuffers* out;
  } shapes[] = {{"no buffers", kBlock, 1, nullptr, 1, nullptr},     {"no buses", kBlock, 0, nullptr, 0, nullptr},
                {"channels without buffers", kBlock, 1, &holes, 1, &holes},
                {"no channel list", kBlock, 1, &none, 1, &none},     {"negative length", -5, 1, &in, 1, &out},
                {"longer than set up", kBlock * 64, 0, nullptr, 0, nullptr}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = shape.samples;
    data.numInputs = shape.inputs;
    data.inputs = shape.in;
    data.numOutputs = shape.outputs;
    data.outputs = shape.out;
    (void)processor->process(data);
  }

  // A transport whose every field is out of its range.
  for (const double bad : {kNan, kInf, -kInf, -1e300, 1e300}) {
    SCOPED_TRACE(bad);
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kCycleActive | ProcessContext::kProjectTimeMusicValid |
                    ProcessContext::kBarPositionValid | ProcessContext::kCycleValid | ProcessContext::kTempoValid |
                    ProcessContext::kTimeSigValid | ProcessContext::kContTimeValid | ProcessContext::kSystemTimeValid;
    context.sampleRate = bad;
    context.projectTimeSamples = -1;
    context.continousTimeSamples = std::numeric_limits<TSamples>::min();
    context.projectTimeMusic = bad;
    context.barPositionMusic = bad;
    context.cycleStartMusic = bad;
    context.cycleEndMusic = -bad;
    context.tempo = bad;
    context.timeSigNumerator = 0;
    context.timeSigDenominator = -4;
    ZVst3Block block;
    block.samples = kBlock;
    block.input = {testsupport::Noise(kBlock, 3, 0.25), testsupport::Noise(kBlock, 4, 0.25)};
    block.context = &context;
    EXPECT_EQ(session.Process(block), kResultOk);
    ASSERT_EQ(block.output.size(), 2u);
    for (const std::vector<float>& channel : block.output)
      for (const float x : channel) ASSERT_TRUE(std::isfinite(x));
  }

  // Events whose values are out of their range or not numbers, and offsets
  // outside the block.
  auto* events = new ZHostEventList;
  for (const float amount : {static_cast<float>(kNan), static_cast<float>(kInf), -1.0f, 1e30f}) {
    for (const int16 pitch : {int16{-1}, int16{60}, int16{128}, int16{32767}}) {
      for (const int32 offset : {-1, 0, kBlock, 0x7FFFFFFF}) {
        Event on{};
        on.type = Event::kNoteOnEvent;
        on.sampleOffset = offset;
        on.noteOn = {static_cast<int16>(offset & 0x7FFF), pitch, 0.0f, amount, 0, -1};
        events->events.push_back(on);
        Event pressure{};
        pressure.type = Event::kPolyPressureEvent;
        pressure.sampleOffset = offset;
        pressure.polyPressure = {-1, pitch, amount, -1};
        events->events.push_back(pressure);
        Event off{};
        off.type = Event::kNoteOffEvent;
        off.sampleOffset = offset;
        off.noteOff = {32767, pitch, amount, -1, amount};
        events->events.push_back(off);
      }
    }
  }
  Event data{};
  data.type = Event::kDataEvent;
  data.data = {4, DataEvent::kMidiSysEx, nullptr};
  events->events.push_back(data);
  ZVst3Block withEvents;
  withEvents.samples = kBlock;
  withEvents.input = {testsupport::Noise(kBlock, 3, 0.25), testsupport::Noise(kBlock, 4, 0.25)};
  withEvents.events = events;
  EXPECT_EQ(session.Process(withEvents), kResultOk);
  events->release();

  const std::vector<std::vector<float>> after = Block(session, {});
  ASSERT_EQ(after.size(), 2u);
  for (const float x : after[0]) ASSERT_TRUE(std::isfinite(x));
}

// A sample rate that is not finite or beyond any converter's (the set-up
// turns it into sample counts) is ignored: the instance keeps the rate it
// had and sounds as one that never got it; so does a length that is not
// a block's.
TEST_F(ProductHostValuesTest, SampleRatesOutOfRangeKeepTheRateSetUp) {
  const double rates[] = {kNan, kInf, -kInf, 1e300, 3e9, -48000.0};
  {
    ZVst3HostSession hostile(module);
    ZVst3HostSession reference(module);
    Create(hostile);
    Create(reference);
    // Both go through the same set-up again, the reference with its rate,
    // on a thread of their own as a host's user-interface thread makes it
    // (on the audio thread setProcessing leaves the set-up as it is).
    auto setUp = [](ZVst3HostSession& session, double rate) {
      std::thread host([&] {
        EXPECT_EQ(session.Processor()->setProcessing(0), kResultOk);
        EXPECT_EQ(session.Component()->setActive(0), kResultOk);
        ProcessSetup setup{kRealtime, kSample32, kBlock, rate};
        (void)session.Processor()->setupProcessing(setup);
        EXPECT_EQ(session.Component()->setActive(1), kResultOk);
        EXPECT_EQ(session.Processor()->setProcessing(1), kResultOk);
      });
      host.join();
    };
    for (const double rate : rates) {
      SCOPED_TRACE(rate);
      setUp(hostile, rate);
      setUp(reference, 48000.0);
      EXPECT_EQ(hostile.Processor()->getLatencySamples(), reference.Processor()->getLatencySamples());
      EXPECT_EQ(Block(hostile, {{0, 0.8}, {1, 0.6}}), Block(reference, {{0, 0.8}, {1, 0.6}}));
    }
  }
  auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  vst2test::Vst2TestHost hosts[2];
  for (vst2test::Vst2TestHost& host : hosts) {
    host.Answer(vst2::audioMasterVersion, 2400);
    ASSERT_NE(host.Load([entry](vst2::audioMasterCallback callback) { return entry(callback); }), nullptr);
    host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host.Dispatch(vst2::effSetBlockSize, 0, kBlock);
    host.Dispatch(vst2::effMainsChanged, 0, 1);
    host.SetParameter(0, 0.8f);
  }
  std::vector<float> in = testsupport::Noise(kBlock, 6, 0.25);
  float* inputs[2] = {in.data(), in.data()};
  for (const double rate : rates) {
    SCOPED_TRACE(rate);
    for (int32_t i = 0; i < 2; ++i) {
      hosts[i].Dispatch(vst2::effMainsChanged, 0, 0);
      hosts[i].Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, i == 0 ? static_cast<float>(rate) : 48000.0f);
      hosts[i].Dispatch(vst2::effSetBlockSize, 0, -1);
      hosts[i].Dispatch(vst2::effSetBlockSize, 0, kBlock);
      hosts[i].Dispatch(vst2::effMainsChanged, 0, 1);
    }
    std::vector<std::vector<float>> out(4, std::vector<float>(kBlock));
    float* first[2] = {out[0].data(), out[1].data()};
    float* second[2] = {out[2].data(), out[3].data()};
    hosts[0].ProcessReplacing(inputs, first, kBlock);
    hosts[1].ProcessReplacing(inputs, second, kBlock);
    EXPECT_EQ(out[0], out[2]);
    EXPECT_EQ(out[1], out[3]);
  }
  for (vst2test::Vst2TestHost& host : hosts) {
    host.Dispatch(vst2::effMainsChanged, 0, 0);
    host.Close();
  }
}

// VST2: values that are not finite are ignored, the rest held within
// [0, 1]; typed words that name nothing set nothing; unknown indexes and
// null buffers answer neutrally.
TEST_F(ProductHostValuesTest, Vst2EntriesIgnoreHostileValuesIndexesAndPointers) {
  auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  vst2test::Vst2TestHost host;
  host.Answer(vst2::audioMasterVersion, 2400);
  ASSERT_NE(host.Load([entry](vst2::audioMasterCallback callback) { return entry(callback); }), nullptr);
  host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
  host.Dispatch(vst2::effSetBlockSize, 0, kBlock);
  host.Dispatch(vst2::effMainsChanged, 0, 1);
  std::vector<float> left(kBlock), right(kBlock);
  std::vector<float> in = testsupport::Noise(kBlock, 5, 0.25);
  float* inputs[2] = {in.data(), in.data()};
  float* outputs[2] = {left.data(), right.data()};

  for (const HostileValue& h : kHostile) {
    SCOPED_TRACE(h.what);
    const float value = static_cast<float>(h.value);  // 1e300 is +infinity as a float
    const bool finite = std::isfinite(value);
    for (int32_t row = 0; row < kHostParameters; ++row) {
      host.SetParameter(row, static_cast<float>(Probe(row)));
      const float probe = host.GetParameter(row);
      host.SetParameter(row, value);
      const float read = host.GetParameter(row);
      EXPECT_EQ(read, finite ? static_cast<float>(h.held) : probe) << row;
      EXPECT_FALSE(std::signbit(read)) << row;
    }
    host.ProcessReplacing(inputs, outputs, kBlock);
    for (int32_t i = 0; i < kBlock; ++i) ASSERT_TRUE(std::isfinite(left[static_cast<size_t>(i)]));
    for (const vst2::VstInt32 index : {-1, kHostParameters, 1 << 30}) host.SetParameter(index, value);
  }

  for (int32_t row = 0; row < kHostParameters; ++row) {
    host.SetParameter(row, static_cast<float>(Probe(row)));
    const float probe = host.GetParameter(row);
    for (const char* word : {"abc", "", "  "}) {
      std::string typed(word);
      EXPECT_EQ(host.Dispatch(vst2::effString2Parameter, row, 0, typed.data()), 0) << row << " " << word;
      EXPECT_EQ(host.GetParameter(row), probe) << row << " " << word;
    }
  }
  for (const vst2::VstInt32 index : {-1, kHostParameters, 1 << 30}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(host.GetParameter(index), 0.0f);
    for (const vst2::VstInt32 opcode : {vst2::effGetParamName, vst2::effGetParamDisplay, vst2::effGetParamLabel}) {
      char text[64];
      std::memset(text, 'x', sizeof text);
      host.Dispatch(opcode, index, 0, text);
      EXPECT_STREQ(text, "") << opcode;
      host.Dispatch(opcode, index, 0, nullptr);
    }
    std::string typed("0.5");
    EXPECT_EQ(host.Dispatch(vst2::effString2Parameter, index, 0, typed.data()), 0);
  }
  for (const vst2::VstInt32 opcode : {vst2::effGetParamName, vst2::effGetParamDisplay, vst2::effGetParamLabel,
                                vst2::effGetProgramName, vst2::effGetEffectName, vst2::effGetVendorString,
                                vst2::effGetProductString, vst2::effCanDo, vst2::effGetChunk, vst2::effSetChunk,
                                vst2::effGetInputProperties, vst2::effGetOutputProperties,
                                vst2::effSetSpeakerArrangement, vst2::effGetMidiKeyName, vst2::effSetProgramName,
                                vst2::effGetProgramNameIndexed, vst2::effGetParameterProperties,
                                vst2::effCanBeAutomated, vst2::effGetMidiProgramName, vst2::effGetSpeakerArrangement,
                                vst2::effProcessEvents, vst2::effGetErrorText})
    host.Dispatch(opcode, 0, 0, nullptr);
  host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, std::numeric_limits<float>::quiet_NaN());
  host.ProcessReplacing(inputs, outputs, kBlock);
  for (int32_t i = 0; i < kBlock; ++i) ASSERT_TRUE(std::isfinite(left[static_cast<size_t>(i)]));

  // A host time whose every field is out of its range.
  host.answerTime = true;
  for (const double bad : {kNan, kInf, -kInf, 1e300, -1e300}) {
    SCOPED_TRACE(bad);
    vst2::VstTimeInfo& time = host.timeInfo;
    time = vst2::VstTimeInfo{};
    time.samplePos = bad;
    time.sampleRate = bad;
    time.nanoSeconds = bad;
    time.ppqPos = bad;
    time.tempo = bad;
    time.barStartPos = bad;
    time.cycleStartPos = -bad;
    time.cycleEndPos = bad;
    time.timeSigNumerator = -3;
    time.timeSigDenominator = 0;
    time.samplesToNextClock = INT32_MIN;
    time.flags = -1;
    host.ProcessReplacing(inputs, outputs, kBlock);
    for (int32_t i = 0; i < kBlock; ++i) ASSERT_TRUE(std::isfinite(left[static_cast<size_t>(i)]));
  }
  host.answerTime = false;
  host.Dispatch(vst2::effMainsChanged, 0, 0);
  host.Close();
}

}  // namespace

}  // namespace product_host_values_test
