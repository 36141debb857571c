// Every value a host sets is the value it reads back and the value its
// save holds, whatever the framework's tick is doing and whether or not a
// block follows: the built product loaded with dlopen, Width set through
// each face as hosts set it, tens of thousands of times, with the module's
// own tick running at its period (it holds the plug-in's table now and
// then, and a value that meets it waits in the plug-in's mailbox). The
// same rounds run with the editor open in the GUI program
// (tests/hosts/modal/HostValuesEditorTest.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/hosts/ZHostValueRounds.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZSanitizer.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostSession.h"
#include "tools/vst3host/ZVst3HostStateRounds.h"

#ifndef SOLMERION_PRODUCT_BUNDLE
#error "the product bundle's path is a compile definition"
#endif

namespace host_values_kept_test {
namespace {

using namespace vst3;
using namespace zvst3host;
using hostvalues::ZDelivery;
using hostvalues::ZValueRoundReport;
using hostvalues::ZValueRounds;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
// The sanitizers slow every thread several times: fewer edits there.
constexpr int64_t kScale = testsupport::kSanitized ? 10 : 1;

void Print(const char* face, const char* mode, const ZValueRoundReport& report) {
  std::printf("[ values  ] %s, %s: %lld edits, %lld saves, %lld blocks; read back wrong %lld, saved wrong %lld\n",
              face, mode, static_cast<long long>(report.edits), static_cast<long long>(report.saves),
              static_cast<long long>(report.blocks), static_cast<long long>(report.readBackWrong),
              static_cast<long long>(report.savedWrong));
}

class HostValuesKept : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module_.Load(testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE).c_str(), error)) << error;
    classes_ = ZVst3HostSession(module_).Classes();
    ASSERT_EQ(classes_.size(), 1u);
  }
  void TearDown() override { module_.Unload(); }

  std::unique_ptr<ZVst3HostSession> Make() {
    auto session = std::make_unique<ZVst3HostSession>(module_);
    std::string error;
    if (!session->Create(classes_[0], error) ||
        !session->Setup(kRate, kBlock, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    return session;
  }
  bool Open(vst2test::Vst2TestHost& host) {
    auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(module_.Symbol("VSTPluginMain"));
    host.Answer(vst2::audioMasterVersion, 2400);
    if (entry == nullptr || host.Load(entry) == nullptr) return false;
    host.Dispatch(vst2::effOpen);
    host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    host.Dispatch(vst2::effSetBlockSize, 0, kBlock);
    host.Dispatch(vst2::effMainsChanged, 0, 1);
    return true;
  }
  static void Close(vst2test::Vst2TestHost& host) {
    host.Dispatch(vst2::effMainsChanged, 0, 0);
    host.Close();
  }
  static ParamID Width(ZVst3HostSession& session) {
    for (const ZAutomatableParameter& p : AutomatableParameters(session.Controller()))
      if (p.title.rfind("Width", 0) == 0) return p.id;
    ADD_FAILURE() << "no Width";
    return 0;
  }

  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders users_{folder_};
  ZVst3HostModule module_;
  std::vector<ZVst3ClassEntry> classes_;
};

// Through the controller, then a flush with no block after it, a flush and
// a save at once, or the next block of a running audio thread.
TEST_F(HostValuesKept, EveryVst3EditReadsBackAndSavesAsSet) {
  const struct {
    const char* name;
    ZDelivery delivery;
    int64_t edits;
  } modes[] = {{"a flush, no block after it", ZDelivery::kFlush, 30000},
               {"a flush, saved at once", ZDelivery::kFlushThenSave, 6000},
               {"the next block of an audio thread", ZDelivery::kBlocks, 30000}};
  std::unique_ptr<ZVst3HostSession> reloaded = Make();
  ASSERT_TRUE(reloaded);
  uint32_t seed = 11;
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    std::unique_ptr<ZVst3HostSession> edited = Make();
    ASSERT_TRUE(edited);
    ZValueRounds rounds;
    rounds.edits = mode.edits / kScale;
    rounds.seed = seed++;
    const ZValueRoundReport report =
        hostvalues::RunVst3Rounds(*edited, *reloaded, Width(*edited), mode.delivery, rounds);
    Print("VST3", mode.name, report);
    EXPECT_EQ(report.edits, rounds.edits);
    EXPECT_EQ(report.readBackWrong, 0) << report.first;
    EXPECT_EQ(report.savedWrong, 0) << report.first;
    edited->Teardown();
  }
  reloaded->Teardown();
}

// setParameter with no block, and beside an audio thread.
TEST_F(HostValuesKept, EveryVst2EditReadsBackAndSavesAsSet) {
  const struct {
    const char* name;
    bool blocks;
    int64_t edits;
  } modes[] = {{"no block", false, 30000}, {"beside an audio thread", true, 30000}};
  vst2test::Vst2TestHost reloaded;
  ASSERT_TRUE(Open(reloaded));
  uint32_t seed = 21;
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    vst2test::Vst2TestHost edited;
    ASSERT_TRUE(Open(edited));
    ZValueRounds rounds;
    rounds.edits = mode.edits / kScale;
    rounds.seed = seed++;
    const ZValueRoundReport report = hostvalues::RunVst2Rounds(edited, reloaded, 0, mode.blocks, rounds);
    Print("VST2", mode.name, report);
    EXPECT_EQ(report.edits, rounds.edits);
    EXPECT_EQ(report.readBackWrong, 0) << report.first;
    EXPECT_EQ(report.savedWrong, 0) << report.first;
    Close(edited);
  }
  Close(reloaded);
}

}  // namespace
}  // namespace host_values_kept_test
