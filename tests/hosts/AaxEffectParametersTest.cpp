// The effect-parameters base driven by a host: initialisation through the
// controller, parameters through the parameter manager, automation
// requests with the host's echo, gestures and the bypass packet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "AaxTestEffect.h"
#include "AaxTestHost.h"
#include "hosts/aax/AaxConstants.h"

namespace aax_effect_parameters_test {

namespace {

using namespace aax;
using namespace aaxtest;

// Gives each test a fresh effect that is already initialised, so the tests start from registered
// parameters and a bound controller. The two stem formats differ on purpose: a mix-up of input and
// output would show as 5 and 1 instead of 1 and 5.
class AaxEffectParametersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller.input = kStemMono;
    controller.output = kStem5;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an effect
    // that did not initialise.
    ASSERT_EQ(effect.Initialize(&controller, &transport), kResultOk);
  }
  // Reads the start of packet i as a float. The bytes are copied because a byte vector must not be
  // read through a float pointer, and at() throws if that packet was never posted.
  float PacketValue(size_t i) const {
    float v = 0.0f;
    std::memcpy(&v, controller.packets.at(i).bytes.data(), sizeof v);
    return v;
  }

  // Members are destroyed in reverse order, so the effect goes before the controller and transport
  // it was bound to.
  TestController controller;
  TestTransport transport;
  TestEffect effect{3};
};

TEST_F(AaxEffectParametersTest, InitialisationReadsControllerAndRegisters) {
  EXPECT_EQ(effect.sampleRate, 48000.0f);
  EXPECT_EQ(effect.inputChannels, 1);
  EXPECT_EQ(effect.outputChannels, 5);
  // One entry also proves that the latency was reported exactly once.
  EXPECT_EQ(controller.latencies, std::vector<int32_t>{64});
  // Bypass is registered first, then "0", "1" and "2", which makes four and leaves index 4 as the
  // first one past the end.
  ASSERT_EQ(effect.Parameters().NumParameters(), 4);
  EXPECT_EQ(effect.Parameters().GetParameter(0)->Identifier(), kBypassId);
  const Parameter* bypass = effect.Parameters().GetParameterByID(kBypassId);
  // TestEffect gives the bypass two state texts and sets neither type nor step count, so both
  // answers must come from Parameter itself.
  EXPECT_EQ(bypass->Type(), kParameterDiscrete);
  EXPECT_EQ(bypass->NumberOfSteps(), 2);
  const Parameter* stepped = effect.Parameters().GetParameterByID("1");
  EXPECT_EQ(stepped->Type(), kParameterDiscrete);
  EXPECT_EQ(stepped->NumberOfSteps(), 5);
  EXPECT_EQ(effect.Parameters().GetParameterByID("0")->Type(), kParameterContinuous);
  EXPECT_EQ(effect.Parameters().GetParameterByID("3"), nullptr);
  EXPECT_EQ(effect.Parameters().GetParameterByID(nullptr), nullptr);
  EXPECT_EQ(effect.Parameters().GetParameter(4), nullptr);
  EXPECT_EQ(effect.Parameters().GetParameter(-1), nullptr);
}

TEST_F(AaxEffectParametersTest, FailedStemQueryLeavesNoChannels) {
  TestController failing;
  // The failing queries return before they write, so the kStemNone that EffectInit starts from is
  // what gets counted, as 0 channels.
  failing.failStems = true;
  TestEffect other(1);
  other.Initialize(&failing, nullptr);
  EXPECT_EQ(other.inputChannels, 0);
  EXPECT_EQ(other.outputChannels, 0);
}

TEST_F(AaxEffectParametersTest, DuplicateOrNullRegistrationKeepsTheFirst) {
  ParameterManager& m = effect.Parameters();
  // The rejected parameter differs in name, default and automation flag; the name check below
  // shows that the first one is still in place.
  EXPECT_EQ(m.AddParameter(std::make_unique<Parameter>("0", "Other", 0.9, false)), kErrorNoObject);
  EXPECT_EQ(m.AddParameter(nullptr), kErrorNoObject);
  EXPECT_EQ(m.NumParameters(), 4);
  EXPECT_EQ(m.GetParameterByID("0")->Name(), "Param 0");
}

// Covers the read side. Each answer comes from the Parameter objects and not from the effect's own
// copies.
TEST_F(AaxEffectParametersTest, HostReadsNamesTextsAndValues) {
  String text;
  EXPECT_EQ(effect.GetParameterName("2", &text), kResultOk);
  EXPECT_STREQ(text.Get(), "Param 2");
  EXPECT_EQ(effect.GetParameterNameOfLength("2", &text, 3), kResultOk);
  EXPECT_STREQ(text.Get(), "Par");
  // A negative length is accepted and gives an empty text instead of an error.
  EXPECT_EQ(effect.GetParameterNameOfLength("2", &text, -1), kResultOk);
  EXPECT_STREQ(text.Get(), "");

  struct Case {
    const char* id;
    double value;
    int32_t maxLength;
    const char* expected;
  };
  // A length of 0 means no limit. A two-state parameter switches at 0.5, so 0.49 still reads
  // "bypass". Values outside 0 to 1 are clamped before formatting (2.0 gives "1.000"), and the
  // limit cuts the finished text, so "0.500" with length 3 becomes "0.5".
  const Case cases[] = {
      {kBypassId, 0.0, 0, "bypass"}, {kBypassId, 0.49, 0, "bypass"}, {kBypassId, 0.5, 0, "on"},
      {kBypassId, 1.0, 0, "on"},     {kBypassId, 1.0, 1, "o"},       {"0", 0.25, 0, "0.250"},
      {"0", 2.0, 0, "1.000"},        {"0", -3.0, 0, "0.000"},        {"0", 0.5, 3, "0.5"},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since all rows share the same two checks.
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.value));
    ASSERT_EQ(effect.GetParameterStringFromValue(c.id, c.value, &text, c.maxLength), kResultOk);
    EXPECT_STREQ(text.Get(), c.expected);
  }

  // Starts outside the valid range, so a call that returned kResultOk without writing would be
  // noticed.
  double v = -1.0;
  EXPECT_EQ(effect.QueryDefaultNormalized("0", &v), kResultOk);
  EXPECT_DOUBLE_EQ(v, 0.25);
  EXPECT_EQ(effect.GetParameterNormalizedValue(kBypassId, &v), kResultOk);
  EXPECT_EQ(v, 0.0);
}

TEST_F(AaxEffectParametersTest, UnknownIdentifierAnswersNoObjectAndLeavesOutValues) {
  // The text and the 0.75 below are markers: a lookup that fails must return before it writes to
  // its out value. "12" is a well-formed number but lies past the last parameter.
  String text("kept");
  double v = 0.75;
  EXPECT_EQ(effect.GetParameterName("12", &text), kErrorNoObject);
  EXPECT_EQ(effect.GetParameterNameOfLength("12", &text, 5), kErrorNoObject);
  EXPECT_EQ(effect.GetParameterStringFromValue("12", 0.5, &text, 8), kErrorNoObject);
  EXPECT_STREQ(text.Get(), "kept");
  EXPECT_EQ(effect.GetParameterNormalizedValue("12", &v), kErrorNoObject);
  EXPECT_EQ(effect.QueryDefaultNormalized(nullptr, &v), kErrorNoObject);
  EXPECT_EQ(v, 0.75);
  EXPECT_EQ(effect.UpdateParameterNormalizedValue("12", 0.5), kErrorNoObject);
  EXPECT_EQ(effect.TouchParameter("12"), kErrorNoObject);
  EXPECT_EQ(effect.ReleaseParameter("12"), kErrorNoObject);
  // Touch and release must check the identifier before they ask the host, or the host would get
  // requests for a parameter it does not know.
  EXPECT_TRUE(controller.requests.empty());
}

TEST_F(AaxEffectParametersTest, HostSetsAndConfirmsValuesClamped) {
  // Each value lives twice, in effect.values and in the Parameter, so both copies are checked
  // after each clamped write.
  EXPECT_EQ(effect.SetParameterNormalizedValue("2", 1.5), kResultOk);
  EXPECT_EQ(effect.values[2], 1.0);
  double v = 0.0;
  effect.GetParameterNormalizedValue("2", &v);
  EXPECT_EQ(v, 1.0);

  EXPECT_EQ(effect.UpdateParameterNormalizedValue("0", -0.5), kResultOk);
  EXPECT_EQ(effect.values[0], 0.0);
  effect.GetParameterNormalizedValue("0", &v);
  EXPECT_EQ(v, 0.0);

  // A value that is not a number leaves the stored one alone.
  effect.UpdateParameterNormalizedValue("0", 0.5);
  // Goes straight to the parameter, so only its own check is exercised and effect.values takes no
  // part.
  effect.Parameters().GetParameterByID("0")->SetNormalizedValue(std::numeric_limits<double>::quiet_NaN());
  effect.GetParameterNormalizedValue("0", &v);
  EXPECT_EQ(v, 0.5);

  EXPECT_EQ(effect.UpdateParameterNormalizedValue(kBypassId, 0.7), kResultOk);
  EXPECT_TRUE(effect.bypass);
}

// The relative call is not overridden in TestEffect, yet effect.values changes. That only happens
// if the base ends in the virtual SetParameterNormalizedValue.
TEST_F(AaxEffectParametersTest, RelativeChangeGoesThroughTheSetPath) {
  effect.SetParameterNormalizedValue("0", 0.5);
  EXPECT_EQ(effect.SetParameterNormalizedRelative("0", 0.25), kResultOk);
  EXPECT_DOUBLE_EQ(effect.values[0], 0.75);
  // 0.75 + 5.0 is 5.75, which the set path clamps to 1.0.
  EXPECT_EQ(effect.SetParameterNormalizedRelative("0", 5.0), kResultOk);
  EXPECT_EQ(effect.values[0], 1.0);
  EXPECT_EQ(effect.SetParameterNormalizedRelative("9", 0.1), kErrorNoObject);
}

TEST_F(AaxEffectParametersTest, PluginSendReachesHostAndItsEchoIsIgnored) {
  // From here the controller answers each set-value request by calling
  // UpdateParameterNormalizedValue before the request returns, so the echo arrives inside Send.
  controller.echoTo = &effect;
  // The plug-in moves parameter 1 to 0.8; while its send runs, the host's
  // echo must not be applied over the plug-in's own value.
  effect.values[1] = 0.3;
  effect.sending.store(0);
  EXPECT_EQ(effect.TouchParameter("1"), kResultOk);
  EXPECT_EQ(effect.Send(1, 0.8), kResultOk);
  EXPECT_EQ(effect.ReleaseParameter("1"), kResultOk);
  // Exactly three requests also shows that the echo did not set off another one.
  ASSERT_EQ(controller.requests.size(), 3u);
  EXPECT_EQ(controller.requests[0].kind, "touch");
  EXPECT_EQ(controller.requests[1].kind, "set");
  EXPECT_EQ(controller.requests[1].id, "1");
  EXPECT_DOUBLE_EQ(controller.requests[1].value, 0.8);
  EXPECT_EQ(controller.requests[2].kind, "release");
  EXPECT_DOUBLE_EQ(effect.values[1], 0.8);
  double v = 0.0;
  effect.GetParameterNormalizedValue("1", &v);
  EXPECT_DOUBLE_EQ(v, 0.8);

  // An echo outside a send is the host's own change and is applied.
  effect.UpdateParameterNormalizedValue("1", 0.1);
  // The send count is back at zero, so the update reaches effect.values again.
  EXPECT_DOUBLE_EQ(effect.values[1], 0.1);
}

TEST_F(AaxEffectParametersTest, SendWithoutControllerStoresButReportsNoObject) {
  TestEffect lone(2);
  lone.Initialize(nullptr, nullptr);
  // The error comes from the request that found no controller; the value must have been stored all
  // the same.
  EXPECT_EQ(lone.Send(0, 0.6), kErrorNoObject);
  double v = 0.0;
  lone.GetParameterNormalizedValue("0", &v);
  // Compared in single precision, so a value that went through a float on its way to the parameter
  // still matches.
  EXPECT_FLOAT_EQ(static_cast<float>(v), 0.6f);
}

TEST_F(AaxEffectParametersTest, BypassPacketPostedWhenChangedOnly) {
  ASSERT_EQ(effect.Packets().NumRegistrations(), 1);
  EXPECT_EQ(effect.GeneratePackets(), kResultOk);
  // A newly registered packet is due at once, so the first dispatch posts although nothing has
  // changed.
  ASSERT_EQ(controller.packets.size(), 1u);
  EXPECT_EQ(controller.packets[0].field, kFieldBypass);
  EXPECT_EQ(controller.packets[0].bytes.size(), 4u);
  EXPECT_EQ(PacketValue(0), 0.0f);

  // Posting cleared the due mark, so a second dispatch without a change adds nothing.
  EXPECT_EQ(effect.GeneratePackets(), kResultOk);
  EXPECT_EQ(controller.packets.size(), 1u);

  effect.UpdateParameterNormalizedValue("0", 0.9);  // not a packet parameter
  effect.GeneratePackets();
  EXPECT_EQ(controller.packets.size(), 1u);

  effect.UpdateParameterNormalizedValue(kBypassId, 1.0);
  effect.GeneratePackets();
  ASSERT_EQ(controller.packets.size(), 2u);
  EXPECT_EQ(PacketValue(1), 1.0f);
}

TEST_F(AaxEffectParametersTest, FailedPacketIsRetriedNextDispatch) {
  // Gets the initial bypass packet out of the way, so that later counts cover only what this test
  // causes.
  effect.GeneratePackets();
  controller.packets.clear();
  // A handler without a generator makes nothing and fails.
  ASSERT_EQ(effect.Packets().RegisterPacket("0", 9, PacketHandler()), kResultOk);
  EXPECT_EQ(effect.Packets().RegisterPacket(nullptr, 9, PacketHandler(SingleValuePacket)), kErrorNoObject);
  // The same error twice shows that a failed packet stays due. The bypass packet is not due here,
  // so nothing is posted.
  EXPECT_EQ(effect.GeneratePackets(), kErrorNoObject);
  EXPECT_EQ(effect.GeneratePackets(), kErrorNoObject);
  EXPECT_TRUE(controller.packets.empty());

  // Without a controller the bypass packet stays due until one is there.
  effect.UpdateParameterNormalizedValue(kBypassId, 1.0);
  effect.Uninitialize();
  EXPECT_EQ(effect.GeneratePackets(), kErrorNoObject);
  effect.Controller().Bind(&controller);
  // The result is not checked because the handler for "0" still fails; the bypass packet must go
  // out regardless.
  effect.GeneratePackets();
  ASSERT_EQ(controller.packets.size(), 1u);
  EXPECT_EQ(PacketValue(0), 1.0f);
}

TEST_F(AaxEffectParametersTest, InitFieldDataStoresTheInstanceInPrivateData) {
  alignas(8) unsigned char block[8];
  // A non-zero fill makes sure that the pointer read back below was really written by the call.
  std::memset(block, 0xAB, sizeof block);
  EXPECT_EQ(effect.InitFieldData(kFieldPrivate, block, sizeof block), kResultOk);
  TestEffect* stored = nullptr;
  std::memcpy(&stored, block, sizeof stored);
  EXPECT_EQ(stored, &effect);

  // The base zeroes any other field's block.
  EffectParameters plain;
  unsigned char other[4] = {1, 2, 3, 4};
  EXPECT_EQ(plain.InitFieldData(3, other, sizeof other), kResultOk);
  // The bitwise or is 0 only if all four bytes are 0.
  EXPECT_EQ(other[0] | other[1] | other[2] | other[3], 0);
  // A null block is accepted whatever size is given.
  EXPECT_EQ(plain.InitFieldData(3, nullptr, 16), kResultOk);
}

// Uses the plain base, because TestEffect overrides the set call and never asks the host from it.
TEST(AaxEffectParametersBase, BaseSetAsksHostOnlyForAutomatableParameters) {
  TestController controller;
  EffectParameters base;
  base.Initialize(&controller, nullptr);
  base.Parameters().AddParameter(std::make_unique<Parameter>("a", "Auto", 0.0, true));
  base.Parameters().AddParameter(std::make_unique<Parameter>("m", "Manual", 0.0, false));
  EXPECT_EQ(base.SetParameterNormalizedValue("a", 0.4), kResultOk);
  EXPECT_EQ(base.SetParameterNormalizedValue("m", 0.6), kResultOk);
  // Both values are stored, but only "a" was created as automatable, so it alone reaches the host.
  ASSERT_EQ(controller.requests.size(), 1u);
  EXPECT_EQ(controller.requests[0].id, "a");
  double v = 0.0;
  base.GetParameterNormalizedValue("m", &v);
  EXPECT_DOUBLE_EQ(v, 0.6);
  EXPECT_EQ(base.HandleNotification(kNotificationTrackName, "x", 2), kResultOk);
}

}  // namespace

}  // namespace aax_effect_parameters_test
