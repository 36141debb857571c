// Edits a host makes through the VST3 controller are kept by the state,
// whether or not a block delivered them: the built product loaded with
// dlopen, saved and restored as hosts do (component state, then the
// controller's), its first block measured against an instance given the
// same value through a flush, and the sequence randomised validators run;
// and every edit through either face reads back and saves as set while
// the module's tick runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2EditorTypes.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "hosts/vst3/Vst3PlugView.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/hosts/ZHostValueRounds.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZSanitizer.h"
#include "tests/support/ZSignal.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostObjects.h"
#include "tools/vst3host/ZVst3HostSession.h"
#include "tools/vst3host/ZVst3HostStateRounds.h"

#ifndef SOLMERION_PRODUCT_BUNDLE
#error "the product bundle's path is a compile definition"
#endif

namespace host_edits_kept_test {

namespace {

using namespace vst3;
using namespace zvst3host;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

// One stereo block of distinct noise on each side, so that a width change
// shows in the output.
const std::vector<std::vector<float>>& StereoNoise() {
  static const std::vector<std::vector<float>> noise = {testsupport::Noise(kBlock, 11, 0.25),
                                                        testsupport::Noise(kBlock, 12, 0.25)};
  return noise;
}

class HostEditsKept : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module_.Load(testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE).c_str(), error)) << error;
    classes_ = ZVst3HostSession(module_).Classes();
    ASSERT_EQ(classes_.size(), 1u);
  }
  void TearDown() override { module_.Unload(); }

  // A new instance, created and set up for stereo at 48 kHz; null when any
  // step is refused.
  std::unique_ptr<ZVst3HostSession> Make(int32_t maxBlock = kBlock, bool setUp = true) {
    auto session = std::make_unique<ZVst3HostSession>(module_);
    std::string error;
    if (!session->Create(classes_[0], error) ||
        (setUp && !session->Setup(kRate, maxBlock, SpeakerArr::kStereo, SpeakerArr::kStereo, error))) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    return session;
  }

  // One block through the session: the stereo noise (samples > 0) or a
  // flush (0), with the given points at offset 0; the output.
  static std::vector<std::vector<float>> Block(ZVst3HostSession& session, int32_t samples,
                                               const std::vector<std::pair<ParamID, double>>& points = {}) {
    ZVst3Block block;
    block.samples = samples;
    for (const std::vector<float>& side : StereoNoise())
      block.input.emplace_back(side.begin(), side.begin() + samples);
    EXPECT_EQ(session.ProcessWithPoints(block, points), kResultOk);
    return block.output;
  }

  static double Difference(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
    if (a.size() != b.size() || a.empty()) return INFINITY;
    double most = 0.0;
    for (size_t c = 0; c < a.size(); ++c) {
      if (a[c].size() != b[c].size()) return INFINITY;
      most = std::max(most, testsupport::MaxAbsDifference(a[c].data(), b[c].data(), static_cast<int64_t>(a[c].size())));
    }
    return most;
  }

  // The host parameters (the eight macros), without the bypass.
  static std::vector<ZAutomatableParameter> Macros(ZVst3HostSession& session) {
    std::vector<ZAutomatableParameter> macros;
    for (const ZAutomatableParameter& p : AutomatableParameters(session.Controller()))
      if (p.id != 32767) macros.push_back(p);
    return macros;
  }

  // A VST2 instance of the product, opened and resumed.
  bool OpenVst2(vst2test::Vst2TestHost& host) {
    return hostvalues::OpenVst2(host, reinterpret_cast<vst2::VSTPluginMainProc>(module_.Symbol("VSTPluginMain")),
                                static_cast<float>(kRate), kBlock);
  }
  static void CloseVst2(vst2test::Vst2TestHost& host) {
    host.Dispatch(vst2::effMainsChanged, 0, 0);
    host.Close();
  }

  static ParamID IdOf(ZVst3HostSession& session, const std::string& title) {
    for (const ZAutomatableParameter& p : AutomatableParameters(session.Controller()))
      if (p.title.rfind(title, 0) == 0) return p.id;
    ADD_FAILURE() << "no parameter " << title;
    return 0;
  }

  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders users_{folder_};
  ZVst3HostModule module_;
  std::vector<ZVst3ClassEntry> classes_;
};

// Width set through the controller, then nothing, a flush or a block
// carrying it, then a save; a block carrying it once more after the save
// (the host's late delivery). The saving instance sounds as one that got
// the value through a flush (the edit applied once, no jump back), and an
// instance restored from the state reads it and uses it from its first
// block.
TEST_F(HostEditsKept, WidthSetThroughTheControllerIsSavedWithOrWithoutABlock) {
  enum Delivery { kNone, kFlush, kBlockCarrying };
  for (const Delivery delivery : {kNone, kFlush, kBlockCarrying}) {
    SCOPED_TRACE(testing::Message() << "delivery " << delivery);
    std::unique_ptr<ZVst3HostSession> edited = Make();
    std::unique_ptr<ZVst3HostSession> reference = Make();
    std::unique_ptr<ZVst3HostSession> untouched = Make();
    ASSERT_TRUE(edited && reference && untouched);
    const ParamID width = IdOf(*edited, "Width");
    const double before = edited->Controller()->getParamNormalized(width);
    ASSERT_GT(std::fabs(before - 0.9), 0.1);

    ASSERT_EQ(edited->Controller()->setParamNormalized(width, 0.9), kResultOk);
    if (delivery == kFlush) Block(*edited, 0, {{width, 0.9}});
    if (delivery == kBlockCarrying) Block(*edited, kBlock, {{width, 0.9}});
    Block(*reference, 0, {{width, 0.9}});
    if (delivery == kBlockCarrying) Block(*reference, kBlock);
    if (delivery == kBlockCarrying) Block(*untouched, kBlock);

    ZHostState state;
    ASSERT_TRUE(SaveHostState(*edited, state));
    EXPECT_EQ(state.component, state.controller);
    EXPECT_NEAR(edited->Controller()->getParamNormalized(width), 0.9, 1e-6);
    const std::vector<std::vector<float>> late = Block(*edited, kBlock, {{width, 0.9}});
    EXPECT_LT(Difference(late, Block(*reference, kBlock)), 1e-6);
    const double widthAudible = Difference(Block(*untouched, kBlock), late);
    EXPECT_GT(widthAudible, 1e-3);

    std::unique_ptr<ZVst3HostSession> restored = Make();
    std::unique_ptr<ZVst3HostSession> flushed = Make();
    ASSERT_TRUE(restored && flushed);
    ASSERT_TRUE(RestoreHostState(*restored, state));
    EXPECT_NEAR(restored->Controller()->getParamNormalized(width), 0.9, 1e-6);
    Block(*flushed, 0, {{width, 0.9}});
    EXPECT_LT(Difference(Block(*restored, kBlock), Block(*flushed, kBlock)), 1e-6);
  }
}

// All eight macros at random values (a stepped one on a step) through the
// controller alone, never processed: a new instance restored from the
// state reads every one and saves the same bytes again; every tenth round
// its first block sounds as that of an instance restored from a state saved
// after a flush delivered the same values.
TEST_F(HostEditsKept, EveryMacroSetWithoutABlockSurvivesSaveAndRestore) {
  std::unique_ptr<ZVst3HostSession> edited = Make();
  ASSERT_TRUE(edited);
  const std::vector<ZAutomatableParameter> macros = Macros(*edited);
  ASSERT_EQ(macros.size(), 8u);
  std::mt19937 random(59);
  for (int32_t round = 0; round < 100; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    std::vector<double> set;
    for (const ZAutomatableParameter& p : macros) {
      double v = std::uniform_real_distribution<double>(0.0, 1.0)(random);
      if (p.stepCount > 0) v = std::round(v * p.stepCount) / p.stepCount;
      set.push_back(v);
      ASSERT_EQ(edited->Controller()->setParamNormalized(p.id, v), kResultOk);
    }
    ZHostState state;
    ASSERT_TRUE(SaveHostState(*edited, state));
    std::unique_ptr<ZVst3HostSession> restored = Make();
    ASSERT_TRUE(restored);
    ASSERT_TRUE(RestoreHostState(*restored, state));
    for (size_t i = 0; i < macros.size(); ++i) {
      EXPECT_NEAR(edited->Controller()->getParamNormalized(macros[i].id), set[i], 1e-6) << macros[i].title;
      EXPECT_NEAR(restored->Controller()->getParamNormalized(macros[i].id), set[i], 1e-6) << macros[i].title;
    }
    ZHostState again;
    ASSERT_TRUE(SaveHostState(*restored, again));
    EXPECT_EQ(again.component, state.component);
    if (round % 10 == 0) {
      // The first block sounds as that of an instance restored from a state
      // saved after a flush delivered the values.
      std::unique_ptr<ZVst3HostSession> flushed = Make();
      std::unique_ptr<ZVst3HostSession> reference = Make();
      ASSERT_TRUE(flushed && reference);
      std::vector<std::pair<ParamID, double>> points;
      for (size_t i = 0; i < macros.size(); ++i) points.emplace_back(macros[i].id, set[i]);
      Block(*flushed, 0, points);
      ZHostState delivered;
      ASSERT_TRUE(SaveHostState(*flushed, delivered));
      ASSERT_TRUE(RestoreHostState(*reference, delivered));
      EXPECT_LT(Difference(Block(*restored, kBlock), Block(*reference, kBlock)), 1e-6);
    }
    if (HasFailure()) return;
  }
}

// A loaded state wins over an edit no block delivered: the state saved
// afterwards holds the loaded value, not the stale edit.
TEST_F(HostEditsKept, ALoadedStateDropsTheEditsNoBlockDelivered) {
  std::unique_ptr<ZVst3HostSession> session = Make();
  ASSERT_TRUE(session);
  const ParamID width = IdOf(*session, "Width");
  ASSERT_EQ(session->Controller()->setParamNormalized(width, 0.2), kResultOk);
  ZHostState low;
  ASSERT_TRUE(SaveHostState(*session, low));

  ASSERT_EQ(session->Controller()->setParamNormalized(width, 0.9), kResultOk);
  ASSERT_TRUE(RestoreHostState(*session, low));
  EXPECT_NEAR(session->Controller()->getParamNormalized(width), 0.2, 1e-6);
  ZHostState saved;
  ASSERT_TRUE(SaveHostState(*session, saved));
  std::unique_ptr<ZVst3HostSession> restored = Make();
  ASSERT_TRUE(restored && RestoreHostState(*restored, saved));
  EXPECT_NEAR(restored->Controller()->getParamNormalized(width), 0.2, 1e-6);
}

// The validators' sequence, 1000 rounds from fixed seeds, in small blocks:
// every round keeps every edit in the same instance and in another, a new
// one every 50 rounds (making one costs more than a round; a new one every
// round is shown above), whose values each round's state replaces.
TEST_F(HostEditsKept, RandomisedValidatorStateSequenceKeepsEveryEdit) {
  constexpr int32_t kSmallBlock = 32;
  for (const uint32_t seed : {3u, 10u}) {
    std::unique_ptr<ZVst3HostSession> session = Make(kSmallBlock);
    ASSERT_TRUE(session);
    ZStateRoundOptions options;
    options.seed = seed;
    options.rounds = 500;
    options.blockSamples = kSmallBlock;
    options.freshEvery = 50;
    const ZStateRoundReport report = RunStateRounds(
        *session, [this] { return Make(kSmallBlock, false); }, options);
    EXPECT_EQ(report.fault, "") << "seed " << seed;
    EXPECT_EQ(report.rounds, options.rounds) << "seed " << seed;
    // Both kinds of round ran: edits a block carried and edits none did.
    EXPECT_GT(report.processed, options.rounds / 2);
    EXPECT_LT(report.processed, options.rounds);
  }
}

// Saves while the host's audio thread processes: a save applies its edit
// between blocks, never beside one, the blocks go on, and every saved
// state holds the edit made before it.
TEST_F(HostEditsKept, SavesBesideRunningBlocksHoldTheEditMadeBeforeThem) {
  std::unique_ptr<ZVst3HostSession> playing = Make();
  std::unique_ptr<ZVst3HostSession> restored = Make();
  ASSERT_TRUE(playing && restored);
  const ParamID width = IdOf(*playing, "Width");
  std::atomic<bool> stop{false};
  std::atomic<int64_t> blocks{0};
  std::thread audio([&] {
    ZVst3Block block;
    block.samples = 64;
    block.input.assign(2, std::vector<float>(64, 0.25f));
    while (!stop.load()) {
      playing->Process(block);
      blocks.fetch_add(1);
    }
  });
  std::mt19937 random(7);
  for (int32_t round = 0; round < 50 && !HasFailure(); ++round) {
    const double v = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    ASSERT_EQ(playing->Controller()->setParamNormalized(width, v), kResultOk);
    ZHostState state;
    ASSERT_TRUE(SaveHostState(*playing, state));
    ASSERT_TRUE(RestoreHostState(*restored, state));
    EXPECT_NEAR(restored->Controller()->getParamNormalized(width), v, 1e-6) << "round " << round;
  }
  const int64_t seen = blocks.load();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (blocks.load() < seen + 10 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop.store(true);
  audio.join();
  EXPECT_GE(blocks.load(), seen + 10);
}

// The VST2 face sets the value itself, so a chunk taken with no block since
// the edit holds it too.
TEST_F(HostEditsKept, Vst2ChunkHoldsAnEditNoBlockFollowed) {
  vst2test::Vst2TestHost edited;
  vst2test::Vst2TestHost restored;
  ASSERT_TRUE(OpenVst2(edited) && OpenVst2(restored));
  edited.SetParameter(0, 0.9f);
  void* data = nullptr;
  const vst2::VstIntPtr size = edited.Dispatch(vst2::effGetChunk, 0, 0, &data);
  ASSERT_GT(size, 0);
  ASSERT_NE(data, nullptr);
  const std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  ASSERT_EQ(restored.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(chunk.size()),
                              const_cast<uint8_t*>(chunk.data())),
            1);
  EXPECT_NEAR(restored.GetParameter(0), 0.9f, 1e-6f);
  edited.Dispatch(vst2::effMainsChanged, 0, 0);
  restored.Dispatch(vst2::effMainsChanged, 0, 0);
  edited.Close();
  restored.Close();
}

// --- values that meet the plug-in's table busy
//
// Every value a host sets is the value it reads back and the value its
// save holds, whatever the framework's tick is doing and whether or not a
// block follows: Width set through each face as hosts set it, tens of
// thousands of times (the host-value rounds, tests/hosts/
// ZHostValueRounds.h), with the module's own tick running at its period
// (it takes the plug-in's table when something waits, and a host value
// that meets it waits in the plug-in's mailbox). The same rounds run with
// the editor open in the GUI program (tests/hosts/modal/). Under the
// sanitizers a tenth of the edits, under ThreadSanitizer a thirtieth.

constexpr int64_t kEditScale = testsupport::kThreadSanitized ? 30 : testsupport::kSanitized ? 10 : 1;

void PrintRounds(const char* face, const char* mode, const hostvalues::ZValueRoundReport& report) {
  std::printf("[ values  ] %s, %s: %lld edits, %lld saves, %lld blocks; read back wrong %lld, saved wrong %lld\n",
              face, mode, static_cast<long long>(report.edits), static_cast<long long>(report.saves),
              static_cast<long long>(report.blocks), static_cast<long long>(report.readBackWrong),
              static_cast<long long>(report.savedWrong));
}

// Through the controller, then a flush with no block after it, a flush and
// a save at once, or the next block of a running audio thread.
TEST_F(HostEditsKept, EveryVst3EditBesideTheTickReadsBackAndSavesAsSet) {
  const struct {
    const char* name;
    hostvalues::ZDelivery delivery;
    int64_t edits;
  } modes[] = {{"a flush, no block after it", hostvalues::ZDelivery::kFlush, 30000},
               {"a flush, saved at once", hostvalues::ZDelivery::kFlushThenSave, 6000},
               {"the next block of an audio thread", hostvalues::ZDelivery::kBlocks, 30000}};
  std::unique_ptr<ZVst3HostSession> reloaded = Make();
  ASSERT_TRUE(reloaded);
  uint32_t seed = 11;
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    std::unique_ptr<ZVst3HostSession> edited = Make();
    ASSERT_TRUE(edited);
    hostvalues::ZValueRounds rounds;
    rounds.edits = mode.edits / kEditScale;
    rounds.seed = seed++;
    const hostvalues::ZValueRoundReport report =
        hostvalues::RunVst3Rounds(*edited, *reloaded, IdOf(*edited, "Width"), mode.delivery, rounds);
    PrintRounds("VST3", mode.name, report);
    EXPECT_EQ(report.edits, rounds.edits);
    EXPECT_EQ(report.readBackWrong, 0) << report.first;
    EXPECT_EQ(report.savedWrong, 0) << report.first;
    edited->Teardown();
  }
  reloaded->Teardown();
}

// setParameter with no block, and beside an audio thread.
TEST_F(HostEditsKept, EveryVst2EditBesideTheTickReadsBackAndSavesAsSet) {
  const struct {
    const char* name;
    bool blocks;
    int64_t edits;
  } modes[] = {{"no block", false, 30000}, {"beside an audio thread", true, 30000}};
  vst2test::Vst2TestHost reloaded;
  ASSERT_TRUE(OpenVst2(reloaded));
  uint32_t seed = 21;
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    vst2test::Vst2TestHost edited;
    ASSERT_TRUE(OpenVst2(edited));
    hostvalues::ZValueRounds rounds;
    rounds.edits = mode.edits / kEditScale;
    rounds.seed = seed++;
    const hostvalues::ZValueRoundReport report = hostvalues::RunVst2Rounds(edited, reloaded, 0, mode.blocks, rounds);
    PrintRounds("VST2", mode.name, report);
    EXPECT_EQ(report.edits, rounds.edits);
    EXPECT_EQ(report.readBackWrong, 0) << report.first;
    EXPECT_EQ(report.savedWrong, 0) << report.first;
    CloseVst2(edited);
  }
  CloseVst2(reloaded);
}

// With no display the built product still reports its editor, but a
// host's requests to open it get "no editor" at once: no crash, no message
// box, the instance goes on processing and saving.
TEST_F(HostEditsKept, WithoutADisplayTheEditorRequestsAnswerNoEditor) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display != nullptr ? display : "";
  unsetenv("DISPLAY");
  auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(module_.Symbol("VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  vst2test::Vst2TestHost host;
  host.Answer(vst2::audioMasterVersion, 2400);
  ASSERT_NE(host.Load(entry), nullptr);
  host.Dispatch(vst2::effOpen);
  EXPECT_NE(host.Effect()->flags & vst2::effFlagsHasEditor, 0);
  vst2::ERect* rect = nullptr;
  EXPECT_EQ(host.Dispatch(vst2::effEditGetRect, 0, 0, &rect), 0);
  EXPECT_EQ(host.Dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t{0x200001})), 0);
  host.Dispatch(vst2::effEditIdle);
  host.Dispatch(vst2::effEditClose);

  auto session = Make();
  ASSERT_NE(session, nullptr);
  IPlugView* view = session->Controller()->createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t{0x200001}), kPlatformTypeX11EmbedWindowID),
            kResultFalse);
  view->release();
  EXPECT_FALSE(Block(*session, kBlock).empty()) << "it still processes";
  std::vector<uint8_t> state;
  EXPECT_TRUE(session->SaveState(state));
  session->Teardown();
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace

}  // namespace host_edits_kept_test
