// The component and controller bases: host context and peer, the
// component handler's references, and the parameter container behind the
// controller's parameter queries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <iterator>
#include <string>

#include "hosts/vst3/EditControllerEx1.h"
#include "hosts/vst3/Vst3HostApplication.h"
#include "hosts/vst3/Vst3String.h"

namespace vst3_controller_test {

using namespace vst3;

namespace {

class TestHost : public FObject, public IHostApplication {
 public:
  tresult queryInterface(const TUID iid, void** obj) override {
    tresult result = kNoInterface;
    if (!BeginLookup(iid, obj, result)) return result;
    if (AnswerInterface<IHostApplication>(iid, this, obj)) return kResultOk;
    return FObject::queryInterface(iid, obj);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  tresult getName(String128 name) override {
    CopyString16(name, 128, u"Test Host");
    return kResultOk;
  }
  tresult createInstance(TUID, TUID, void** obj) override {
    *obj = nullptr;
    return kNotImplemented;
  }
};

// A handler that offers IComponentHandler2 only when asked to.
class TestHandler : public FObject, public IComponentHandler, public IComponentHandler2 {
 public:
  explicit TestHandler(bool second) : second_(second) {}
  tresult queryInterface(const TUID iid, void** obj) override {
    tresult result = kNoInterface;
    if (!BeginLookup(iid, obj, result)) return result;
    if (AnswerInterface<IComponentHandler>(iid, this, obj)) return kResultOk;
    if (second_ && AnswerInterface<IComponentHandler2>(iid, this, obj)) return kResultOk;
    return FObject::queryInterface(iid, obj);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  tresult beginEdit(ParamID) override { return kResultOk; }
  tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult endEdit(ParamID) override { return kResultOk; }
  tresult restartComponent(int32) override { return kResultOk; }
  tresult setDirty(TBool) override { return kResultOk; }
  tresult requestOpenEditor(FIDString) override { return kResultOk; }
  tresult startGroupEdit() override { return kResultOk; }
  tresult finishGroupEdit() override { return kResultOk; }

 private:
  bool second_;
};

class Vst3ControllerFixture : public ::testing::Test {
 protected:
  void TearDown() override { controller->release(); }
  EditControllerEx1* controller = new EditControllerEx1;
};

TEST_F(Vst3ControllerFixture, SecondInitializeChangesNothingAndTerminateLetsTheContextGo) {
  auto* host = new TestHost;
  auto* other = new TestHost;
  EXPECT_EQ(controller->initialize(host->Unknown()), kResultOk);
  EXPECT_EQ(host->RefCount(), 2u);
  EXPECT_EQ(controller->initialize(other->Unknown()), kResultFalse);
  EXPECT_EQ(controller->GetHostContext(), host->Unknown());
  EXPECT_EQ(other->RefCount(), 1u);

  EXPECT_EQ(controller->terminate(), kResultOk);
  EXPECT_EQ(host->RefCount(), 1u);
  EXPECT_EQ(controller->GetHostContext(), nullptr);
  // After terminate the object may be initialised again.
  EXPECT_EQ(controller->initialize(other->Unknown()), kResultOk);
  EXPECT_EQ(other->RefCount(), 2u);
  host->release();
  controller->terminate();
  other->release();
}

TEST_F(Vst3ControllerFixture, InitializeWithoutContextStillCountsAsInitialised) {
  EXPECT_EQ(controller->initialize(nullptr), kResultOk);
  EXPECT_EQ(controller->initialize(nullptr), kResultFalse);
}

TEST_F(Vst3ControllerFixture, PeerIsCountedAndOnlyItsOwnDisconnectWorks) {
  auto* peer = new EditController;
  auto* stranger = new EditController;
  EXPECT_EQ(controller->connect(nullptr), kInvalidArgument);
  EXPECT_EQ(controller->connect(peer), kResultOk);
  EXPECT_EQ(peer->RefCount(), 2u);
  EXPECT_EQ(controller->connect(stranger), kResultFalse);
  EXPECT_EQ(controller->disconnect(stranger), kResultFalse);
  EXPECT_EQ(controller->disconnect(peer), kResultOk);
  EXPECT_EQ(peer->RefCount(), 1u);
  EXPECT_EQ(controller->notify(nullptr), kResultFalse);
  // A peer still connected at terminate is let go.
  EXPECT_EQ(controller->connect(peer), kResultOk);
  controller->terminate();
  EXPECT_EQ(peer->RefCount(), 1u);
  peer->release();
  stranger->release();
}

TEST_F(Vst3ControllerFixture, ComponentHandlerReferencesFollowEachReplacement) {
  auto* first = new TestHandler(true);
  auto* second = new TestHandler(false);
  EXPECT_EQ(controller->setComponentHandler(first), kResultOk);
  EXPECT_EQ(first->RefCount(), 3u);  // the handler and its second interface
  EXPECT_EQ(controller->GetComponentHandler(), first);
  EXPECT_NE(controller->GetComponentHandler2(), nullptr);
  EXPECT_EQ(controller->setComponentHandler(first), kResultOk);
  EXPECT_EQ(first->RefCount(), 3u);

  EXPECT_EQ(controller->setComponentHandler(second), kResultOk);
  EXPECT_EQ(first->RefCount(), 1u);
  EXPECT_EQ(second->RefCount(), 2u);
  EXPECT_EQ(controller->GetComponentHandler2(), nullptr);

  EXPECT_EQ(controller->setComponentHandler(nullptr), kResultOk);
  EXPECT_EQ(second->RefCount(), 1u);
  EXPECT_EQ(controller->setComponentHandler(first), kResultOk);
  controller->terminate();
  EXPECT_EQ(first->RefCount(), 1u);
  EXPECT_EQ(controller->GetComponentHandler(), nullptr);
  first->release();
  second->release();
}

TEST_F(Vst3ControllerFixture, ParameterQueriesGoByIdentifierAndIndex) {
  ParameterContainer& parameters = controller->GetParameters();
  ASSERT_NE(parameters.AddParameter(u"Gain", u"dB", 0, 0.5, ParameterInfo::kCanAutomate, 7), nullptr);
  ASSERT_NE(parameters.AddParameter(u"Bypass", nullptr, 1, 0.0,
                                    ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, 32767),
            nullptr);
  // A second parameter with a taken identifier would make lookups ambiguous.
  EXPECT_EQ(parameters.AddParameter(u"Again", nullptr, 0, 0.0, 0, 7), nullptr);
  EXPECT_EQ(controller->getParameterCount(), 2);

  ParameterInfo info{};
  EXPECT_EQ(controller->getParameterInfo(1, info), kResultTrue);
  EXPECT_EQ(info.id, 32767u);
  EXPECT_EQ(info.flags, 0x10001);
  EXPECT_EQ(FromString16(info.title).ToU16(), u"Bypass");
  EXPECT_EQ(info.units[0], 0);
  EXPECT_EQ(controller->getParameterInfo(2, info), kResultFalse);
  EXPECT_EQ(controller->getParameterInfo(-1, info), kResultFalse);

  EXPECT_EQ(controller->getParamNormalized(7), 0.5);
  EXPECT_EQ(controller->setParamNormalized(7, 0.75), kResultTrue);
  EXPECT_EQ(controller->getParamNormalized(7), 0.75);
  EXPECT_EQ(controller->setParamNormalized(8, 0.75), kResultFalse);
  EXPECT_EQ(controller->getParamNormalized(8), 0.0);
  EXPECT_EQ(controller->normalizedParamToPlain(8, 0.3), 0.3);
  String128 text{};
  EXPECT_EQ(controller->getParamStringByValue(8, 0.3, text), kResultFalse);
  ParamValue value = -1.0;
  char16 number[] = u"0.25";
  EXPECT_EQ(controller->getParamValueByString(8, number, value), kResultFalse);
  EXPECT_EQ(controller->getParamValueByString(7, number, value), kResultTrue);
  EXPECT_EQ(value, 0.25);

  // State and views are a subclass's.
  EXPECT_EQ(controller->setComponentState(nullptr), kNotImplemented);
  EXPECT_EQ(controller->getState(nullptr), kNotImplemented);
  EXPECT_EQ(controller->createView("editor"), nullptr);

  controller->terminate();
  EXPECT_EQ(controller->getParameterCount(), 0);
  EXPECT_EQ(controller->getParamNormalized(7), 0.0);
}

TEST(Vst3Parameter, ValuesAreHeldWithinZeroToOne) {
  ParameterContainer parameters;
  Parameter* p = parameters.AddParameter(u"P", nullptr, 0, 2.0, 0, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetNormalized(), 1.0);  // a default beyond the range starts at its end
  struct Case {
    double in;
    double held;
  };
  const Case cases[] = {{0.3, 0.3}, {-1.0, 0.0}, {2.0, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0},
                        {std::numeric_limits<double>::infinity(), 1.0}, {0.0, 0.0}, {1.0, 1.0}};
  for (const Case& c : cases) {
    p->SetNormalized(c.in);
    EXPECT_EQ(p->GetNormalized(), c.held) << c.in;
  }
  EXPECT_FALSE(p->SetNormalized(1.0));
  EXPECT_TRUE(p->SetNormalized(0.5));
}

TEST(Vst3Parameter, TextsParseAndPrintWithAPoint) {
  ParameterContainer parameters;
  Parameter* p = parameters.AddParameter(u"P", nullptr, 0, 0.0, 0, 1);
  struct Case {
    const char16_t* text;
    bool ok;
    double value;
  };
  const Case cases[] = {{u"0.5", true, 0.5},   {u" 0.25", true, 0.25}, {u"+0.125", true, 0.125},
                        {u"1.5", true, 1.0},   {u"-3", true, 0.0},     {u"abc", false, 0.0},
                        {u"", false, 0.0},     {u"\u00e90.5", false, 0.0}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    ParamValue value = -7.0;
    EXPECT_EQ(p->FromString(cases[i].text, value), cases[i].ok) << "case " << i;
    if (cases[i].ok) {
      EXPECT_EQ(value, cases[i].value) << "case " << i;
    }
  }
  ParamValue untouched = -7.0;
  EXPECT_FALSE(p->FromString(nullptr, untouched));
  EXPECT_EQ(untouched, -7.0);
  String128 text{};
  p->ToString(0.5, text);
  EXPECT_EQ(FromString16(text).ToU16(), u"0.5000");
  p->SetPrecision(1);
  p->ToString(0.25, text);
  EXPECT_EQ(FromString16(text).ToU16(), u"0.2");
}

TEST(Vst3Parameter, LongTitlesAreCutToTheRecord) {
  std::u16string longTitle(200, u'x');
  ParameterContainer parameters;
  Parameter* p = parameters.AddParameter(longTitle.c_str(), nullptr, 0, 0.0, 0, 1);
  EXPECT_EQ(FromString16(p->GetInfo().title).Length(), 127);
  // The owner may rename the parameter and change its steps in place.
  CopyString16(p->GetInfo().title, 128, u"Renamed");
  p->GetInfo().stepCount = 3;
  EXPECT_EQ(FromString16(parameters.GetParameter(1)->GetInfo().title).ToU16(), u"Renamed");
  EXPECT_EQ(parameters.GetParameterByIndex(0)->GetInfo().stepCount, 3);
}

TEST_F(Vst3ControllerFixture, UnitBaseDescribesNothingButRemembersTheSelection) {
  EXPECT_EQ(controller->getUnitCount(), 0);
  EXPECT_EQ(controller->getProgramListCount(), 0);
  UnitInfo unit{};
  EXPECT_EQ(controller->getUnitInfo(0, unit), kResultFalse);
  String128 text{};
  EXPECT_EQ(controller->getProgramInfo(0, 0, "x", text), kResultFalse);
  EXPECT_EQ(controller->getSelectedUnit(), kRootUnitId);
  EXPECT_EQ(controller->selectUnit(3), kResultOk);
  EXPECT_EQ(controller->getSelectedUnit(), 3);
}

}  // namespace

}  // namespace vst3_controller_test
