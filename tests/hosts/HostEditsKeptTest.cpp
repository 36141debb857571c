// Edits a host makes through the VST3 controller are kept by the state,
// whether or not a block delivered them: the built product loaded with
// dlopen, saved and restored as hosts do (component state, then the
// controller's), its first block measured against an instance given the
// same value through a flush, its bytes against a save after the block
// that carries the edits, and the sequence randomised validators run;
// every edit through either face reads back and saves as set while the
// module's tick runs; and saves made at once after an edit, beside an
// audio thread that plays, leave every block processed.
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

#include "hosts/aax/AaxConstants.h"
#include "hosts/aax/AaxEntry.h"
#include "hosts/aax/ZAaxDescription.h"
#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2EditorTypes.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "hosts/vst3/Vst3PlugView.h"
#include "tests/hosts/AaxTestHost.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/hosts/ZHostValueRounds.h"
#include "tests/hosts/ZVst2InstancePair.h"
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

  // Waits, 10 s at most, for an audio thread's count of blocks to reach
  // count; whether it did.
  static bool AwaitBlocks(const std::atomic<int64_t>& blocks, int64_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (blocks.load() < count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return blocks.load() >= count;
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

// The host set Width while its next block was already queued with the
// value before: that block delivers the old value after the new one was
// set. The host reads back and saves what it set; a second block with
// another value (automation that replaced the edit) is read from then on.
TEST_F(HostEditsKept, ABlockQueuedBeforeAnEditLeavesTheEditReadBackAndSaved) {
  std::unique_ptr<ZVst3HostSession> edited = Make();
  std::unique_ptr<ZVst3HostSession> reloaded = Make();
  ASSERT_TRUE(edited && reloaded);
  IEditController* controller = edited->Controller();
  const ParamID width = IdOf(*edited, "Width");
  ASSERT_EQ(controller->setParamNormalized(width, 0.5), kResultOk);
  Block(*edited, kBlock, {{width, 0.5}});
  ASSERT_NEAR(controller->getParamNormalized(width), 0.5, 1e-9);

  ASSERT_EQ(controller->setParamNormalized(width, 0.8), kResultOk);
  Block(*edited, kBlock, {{width, 0.5}});
  EXPECT_EQ(controller->getParamNormalized(width), 0.8);
  std::vector<uint8_t> state;
  ASSERT_TRUE(edited->SaveState(state));
  ASSERT_TRUE(reloaded->LoadState(state));
  EXPECT_NEAR(reloaded->Controller()->getParamNormalized(width), 0.8, 1e-9);

  Block(*edited, kBlock, {{width, 0.3}});
  EXPECT_NEAR(controller->getParamNormalized(width), 0.3, 1e-9);
  edited->Teardown();
  reloaded->Teardown();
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

// A save before the block that carries the controller's edits holds the
// bytes of one after it: every macro (a stepped one between its steps) and
// the bypass at random values through the controller alone, saved, against
// an instance given the same edits and then the block that carries them (a
// flush, or a block of audio). The state saved first, restored elsewhere,
// saves those bytes again, and the block that reaches the first instance
// after its save changes none of them.
TEST_F(HostEditsKept, ASaveBeforeTheEditsBlockHoldsTheBytesOfASaveAfterIt) {
  const struct {
    const char* name;
    int32_t samples;
  } deliveries[] = {{"a flush", 0}, {"a block", kBlock}};
  std::unique_ptr<ZVst3HostSession> restored = Make();
  ASSERT_TRUE(restored);
  std::mt19937 random(71);
  for (const auto& delivery : deliveries) {
    SCOPED_TRACE(delivery.name);
    std::unique_ptr<ZVst3HostSession> edited = Make();
    std::unique_ptr<ZVst3HostSession> delivered = Make();
    ASSERT_TRUE(edited && delivered);
    std::vector<ParamID> ids;
    for (const ZAutomatableParameter& p : AutomatableParameters(edited->Controller())) ids.push_back(p.id);
    ASSERT_EQ(ids.size(), 9u) << "the eight macros and the bypass";
    for (int32_t round = 0; round < 20 && !HasFailure(); ++round) {
      SCOPED_TRACE(testing::Message() << "round " << round);
      // The block carries what the controller answers for each edit (a
      // stepped macro's step), the value the host keeps.
      std::vector<std::pair<ParamID, double>> points;
      for (const ParamID id : ids) {
        const double v = std::uniform_real_distribution<double>(0.0, 1.0)(random);
        ASSERT_EQ(edited->Controller()->setParamNormalized(id, v), kResultOk);
        ASSERT_EQ(delivered->Controller()->setParamNormalized(id, v), kResultOk);
        points.emplace_back(id, edited->Controller()->getParamNormalized(id));
      }
      Block(*delivered, delivery.samples, points);
      std::vector<uint8_t> before;
      std::vector<uint8_t> after;
      ASSERT_TRUE(edited->SaveState(before));
      ASSERT_TRUE(delivered->SaveState(after));
      EXPECT_EQ(before, after);

      std::vector<uint8_t> again;
      ASSERT_TRUE(restored->LoadState(before));
      ASSERT_TRUE(restored->SaveState(again));
      EXPECT_EQ(again, after);
      Block(*edited, delivery.samples, points);
      ASSERT_TRUE(edited->SaveState(again));
      EXPECT_EQ(again, after);
    }
    edited->Teardown();
    delivered->Teardown();
  }
  restored->Teardown();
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

// Saves while the host's audio thread processes: the blocks go on, and
// every saved state holds the edit made before it, which no block carries.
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
  const bool wentOn = AwaitBlocks(blocks, blocks.load() + 10);
  stop.store(true);
  audio.join();
  EXPECT_TRUE(wentOn);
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

// --- saves beside a playing audio thread
//
// A host that plays while the user edits and saves at once: the audio
// thread processes block after block of noise at Width values that plainly
// change the sound, each edit carried by its next block as hosts carry it,
// while the user-interface thread sets Width through the controller and
// saves right after. A plug-in that meets its processing lock busy copies
// its input to its output: such a dry block is one whose output lies
// within kDry of its input, where every processed block lies far from it.

constexpr double kDry = 1e-6;

TEST_F(HostEditsKept, SavesRightAfterAnEditLeaveEveryPlayingBlockProcessed) {
  constexpr int32_t kSamples = 128;
  const int64_t rounds = 4000 / kEditScale;
  std::unique_ptr<ZVst3HostSession> playing = Make();
  std::unique_ptr<ZVst3HostSession> reloaded = Make();
  ASSERT_TRUE(playing && reloaded);
  IEditController* controller = playing->Controller();
  const ParamID width = IdOf(*playing, "Width");
  ASSERT_EQ(controller->setParamNormalized(width, 0.7), kResultOk);
  Block(*playing, 0, {{width, 0.7}});
  for (int i = 0; i < 8; ++i) Block(*playing, kSamples);
  ZVst3Block first;
  first.samples = kSamples;
  for (const std::vector<float>& side : StereoNoise()) first.input.emplace_back(side.begin(), side.begin() + kSamples);
  ASSERT_EQ(playing->Process(first), kResultOk);
  ASSERT_GT(Difference(first.output, first.input), 1e-2) << "the setting must change the sound plainly";

  std::atomic<double> edit{0.7};
  std::atomic<int64_t> asked{0};
  std::atomic<int64_t> blocks{0};
  std::atomic<int64_t> dry{0};
  std::atomic<bool> stop{false};
  double least = INFINITY;  // the audio thread's until it is joined
  std::thread audio([&] {
    ZVst3Block block = first;
    int64_t carried = 0;
    while (!stop.load()) {
      const int64_t now = asked.load();
      if (now > carried)
        playing->ProcessWithPoints(block, {{width, edit.load()}});
      else
        playing->Process(block);
      carried = now;
      const double difference = Difference(block.output, block.input);
      if (difference <= kDry) dry.fetch_add(1);
      least = std::min(least, difference);
      blocks.fetch_add(1);
    }
  });
  std::mt19937 random(43);
  // A block whose point the audio thread took just before the set plays
  // after it: the VST3 interface gives no order between the two, so in the
  // first two blocks after a set the read-back and the save may still show
  // the round before (the rule's known limit; rare, counted apart). Any
  // other value is wrong, and once the blocks have gone on all agree.
  int64_t readWrong = 0;
  int64_t savedWrong = 0;
  int64_t readOlder = 0;
  int64_t savedOlder = 0;
  double previous = 0.7;
  for (int64_t round = 0; round < rounds; ++round) {
    const double v = std::uniform_real_distribution<double>(0.4, 1.0)(random);
    EXPECT_EQ(controller->setParamNormalized(width, v), kResultOk);
    edit.store(v);
    asked.fetch_add(1);
    std::vector<uint8_t> state;
    const bool saved = playing->SaveState(state);
    const double read = controller->getParamNormalized(width);
    if (read != v) ++(read == previous ? readOlder : readWrong);
    const double stored = saved && reloaded->LoadState(state) ? reloaded->Controller()->getParamNormalized(width) : -1.0;
    if (stored != v) ++(stored == previous ? savedOlder : savedWrong);
    previous = v;
  }
  // The blocks go on after the saves.
  const bool wentOn = AwaitBlocks(blocks, blocks.load() + 10);
  const double readAtEnd = controller->getParamNormalized(width);
  std::vector<uint8_t> last;
  const double savedAtEnd =
      playing->SaveState(last) && reloaded->LoadState(last) ? reloaded->Controller()->getParamNormalized(width) : -1.0;
  stop.store(true);
  audio.join();
  std::printf("[ saves   ] %lld saves beside %lld blocks: %lld dry, %lld read-backs and %lld saves of the round "
              "before; the output least unlike its input by %g\n",
              static_cast<long long>(rounds), static_cast<long long>(blocks.load()),
              static_cast<long long>(dry.load()), static_cast<long long>(readOlder),
              static_cast<long long>(savedOlder), least);
  EXPECT_TRUE(wentOn);
  EXPECT_EQ(dry.load(), 0) << "blocks that passed their input through, of " << blocks.load();
  EXPECT_EQ(readWrong, 0);
  EXPECT_EQ(savedWrong, 0);
  // The older value is a narrow window's, never the rule: a read-back or a
  // save that kept the round before as a habit would show it in most rounds.
  EXPECT_LT(readOlder + savedOlder, rounds / 20) << readOlder << " read-backs and " << savedOlder << " saves older";
  EXPECT_EQ(readAtEnd, previous);
  EXPECT_EQ(savedAtEnd, previous);
  playing->Teardown();
  reloaded->Teardown();
}

// --- edits off the audio thread beside blocks in real time
//
// A host that plays while the user turns a knob in its generic panel: the
// audio thread processes 512-sample blocks of noise at the pace of real
// time, at Width values that plainly change the sound, while the host's
// user-interface thread sets Width through one face as fast as it can,
// reads every edit back and saves every sixteenth, loaded into a second
// instance and read back there. The faces: VST2 setParameter; the VST3
// controller with each edit flushed by a 0-sample process() on the
// user-interface thread; the AAX face's sets, absolute and relative in
// turn. An edit that held the processing lock while a block came would
// make that block pass its input through (a dry block, as above).

// One face of the product as a host's two threads drive it: Play on the
// audio thread only, the rest on the user-interface thread.
class PlayedFace {
 public:
  virtual ~PlayedFace() = default;
  virtual bool Ready() const = 0;
  // One block of the stereo noise: its input and output.
  virtual void Play(std::vector<std::vector<float>>& input, std::vector<std::vector<float>>& output) = 0;
  // Width set to v as the face sets it; the value the host now holds.
  virtual double Edit(int64_t edit, double v) = 0;
  virtual double ReadBack() = 0;
  // The state saved now, loaded into a second instance and read back
  // there; -1 when a step fails.
  virtual double Saved() = 0;
};

// setParameter and getParameter of the first row (Width), the chunk
// through effGetChunk and effSetChunk. Values are floats.
class Vst2Face : public PlayedFace {
 public:
  explicit Vst2Face(vst2::VSTPluginMainProc entry) : pair_(entry, static_cast<float>(kRate), kBlock, StereoNoise()) {}
  bool Ready() const override { return pair_.Ready(); }
  void Play(std::vector<std::vector<float>>& input, std::vector<std::vector<float>>& output) override {
    output = pair_.Play(pair_.Played());
    input = pair_.Input();
  }
  double Edit(int64_t, double v) override {
    const float f = static_cast<float>(v);
    pair_.Played().SetParameter(kWidth, f);
    return f;
  }
  double ReadBack() override { return pair_.Played().GetParameter(kWidth); }
  double Saved() override { return pair_.SavedValue(kWidth); }

 private:
  using Pair = hostvalues::ZVst2InstancePair;
  static constexpr int32_t kWidth = 0;
  Pair pair_;
};

// The controller's setParamNormalized, then a 0-sample process() carrying
// the value on the calling thread; read back through the controller, saved
// through the component's state.
class Vst3Face : public PlayedFace {
 public:
  Vst3Face(std::unique_ptr<ZVst3HostSession> playing, std::unique_ptr<ZVst3HostSession> reloaded, ParamID width)
      : playing_(std::move(playing)), reloaded_(std::move(reloaded)), width_(width) {
    block_.samples = kBlock;
    block_.input = StereoNoise();
    flush_.samples = 0;
    flush_.input.assign(2, {});
  }
  ~Vst3Face() override {
    if (playing_) playing_->Teardown();
    if (reloaded_) reloaded_->Teardown();
  }
  bool Ready() const override { return playing_ && reloaded_; }
  void Play(std::vector<std::vector<float>>& input, std::vector<std::vector<float>>& output) override {
    playing_->Process(block_);
    input = block_.input;
    output = block_.output;
  }
  double Edit(int64_t, double v) override {
    playing_->Controller()->setParamNormalized(width_, v);
    playing_->ProcessWithPoints(flush_, {{width_, v}});
    return v;
  }
  double ReadBack() override { return playing_->Controller()->getParamNormalized(width_); }
  double Saved() override {
    std::vector<uint8_t> state;
    if (!playing_->SaveState(state) || !reloaded_->LoadState(state)) return -1.0;
    return reloaded_->Controller()->getParamNormalized(width_);
  }

 private:
  std::unique_ptr<ZVst3HostSession> playing_;
  std::unique_ptr<ZVst3HostSession> reloaded_;
  const ParamID width_;
  ZVst3Block block_;
  ZVst3Block flush_;
};

// Instances made as an AAX host makes them (the registered effect's
// creator), processed through its component's procedure; Width found by the
// name the face gives. Even edits set the value, odd ones move it by the step
// from the value read back.
class AaxFace : public PlayedFace {
 public:
  explicit AaxFace(const ZVst3HostModule& module) : in_(StereoNoise()), out_(2, std::vector<float>(kBlock)) {
    auto registerPlugin = reinterpret_cast<aax::ACFRegisterPluginProc>(module.Symbol("ACFRegisterPlugin"));
    if (registerPlugin == nullptr || registerPlugin(&collection_) != aax::kResultOk || collection_.effects.size() != 1)
      return;
    aaxtest::TestEffectDescriptor& effect = *collection_.effects[0].second;
    if (effect.added.empty() || effect.procs.count(aax::kProcEffectParameters) == 0) return;
    process_ = effect.added.back()->process;
    const auto create = reinterpret_cast<aax::EffectParametersCreator>(effect.procs.at(aax::kProcEffectParameters));
    for (Instance* instance : {&edited_, &reloaded_}) {
      instance->effect.reset(create());
      if (!instance->effect || instance->effect->Initialize(&instance->controller, &transport_) != aax::kResultOk)
        return;
      instance->effect->InitFieldData(kZAAXFieldPrivate, instance->privateData, sizeof instance->privateData);
    }
    aax::ParameterManager& parameters = edited_.effect->Parameters();
    for (int32_t i = 0; i < parameters.NumParameters() && width_.empty(); ++i) {
      const std::string id = parameters.GetParameter(i)->Identifier();
      aax::String name;
      edited_.effect->GetParameterName(id.c_str(), &name);
      if (std::string(name.Get()).rfind("Width", 0) == 0) width_ = id;
    }
    length_ = kBlock;
    inputs_[0] = in_[0].data();
    inputs_[1] = in_[1].data();
    outputs_[0] = out_[0].data();
    outputs_[1] = out_[1].data();
    slots_[kZAAXFieldInput] = inputs_;
    slots_[kZAAXFieldOutput] = outputs_;
    slots_[kZAAXFieldLength] = &length_;
    slots_[kZAAXFieldMIDIIn] = static_cast<aax::IMidiInputNode*>(&midiIn_);
    slots_[kZAAXFieldMIDIOut] = static_cast<aax::IMidiOutputNode*>(&midiOut_);
    slots_[kZAAXFieldPrivate] = edited_.privateData;
  }
  bool Ready() const override { return process_ != nullptr && reloaded_.effect && !width_.empty(); }
  void Play(std::vector<std::vector<float>>& input, std::vector<std::vector<float>>& output) override {
    const aax::ContextRecord run[] = {slots_};
    process_(run, run + 1);
    midiOut_.posted.clear();
    input = in_;
    output = out_;
  }
  double Edit(int64_t edit, double v) override {
    if (edit % 2 == 0) {
      edited_.effect->SetParameterNormalizedValue(width_.c_str(), v);
      return v;
    }
    const double from = ReadBack();
    const double step = v - from;
    edited_.effect->SetParameterNormalizedRelative(width_.c_str(), step);
    return std::clamp(from + step, 0.0, 1.0);
  }
  double ReadBack() override { return ValueOf(edited_); }
  double Saved() override {
    uint32_t size = 0;
    if (edited_.effect->GetChunkSize(aax::kStateChunkId, &size) != aax::kResultOk) return -1.0;
    aax::ChunkRecord chunk;
    chunk.Resize(size);
    if (edited_.effect->FillChunk(aax::kStateChunkId, chunk.Header()) != aax::kResultOk ||
        reloaded_.effect->ApplyChunk(aax::kStateChunkId, chunk.Header()) != aax::kResultOk)
      return -1.0;
    return ValueOf(reloaded_);
  }

 private:
  struct Instance {
    aaxtest::TestController controller;
    std::unique_ptr<aax::EffectParameters> effect;
    alignas(8) unsigned char privateData[8] = {};
  };
  double ValueOf(Instance& instance) {
    double value = -1.0;
    instance.effect->GetParameterNormalizedValue(width_.c_str(), &value);
    return value;
  }

  aaxtest::TestCollection collection_;
  aaxtest::TestTransport transport_;
  Instance edited_;
  Instance reloaded_;
  aax::ProcessProc process_ = nullptr;
  std::string width_;
  std::vector<std::vector<float>> in_, out_;
  float* inputs_[2] = {};
  float* outputs_[2] = {};
  int32_t length_ = 0;
  aaxtest::TestMidiInput midiIn_;
  aaxtest::TestMidiOutput midiOut_;
  void* slots_[kZAAXFieldCount] = {};
};

TEST_F(HostEditsKept, EditsOffTheAudioThreadLeaveEveryRealTimeBlockProcessed) {
  const int64_t kEdits = 6000 / kEditScale;
  constexpr int64_t kSaveEvery = 16;
  // At least this many blocks in real time beside the edits (about 2 s; a
  // tenth and a thirtieth under the sanitizers).
  const int64_t kLeastBlocks = std::max<int64_t>(200 / kEditScale, 10);
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(kBlock / kRate));
  const char* const faces[] = {"VST2 setParameter", "VST3 controller and a flush", "AAX sets"};
  for (int32_t face = 0; face < 3; ++face) {
    SCOPED_TRACE(faces[face]);
    std::unique_ptr<PlayedFace> played;
    if (face == 0) {
      played = std::make_unique<Vst2Face>(reinterpret_cast<vst2::VSTPluginMainProc>(module_.Symbol("VSTPluginMain")));
    } else if (face == 1) {
      std::unique_ptr<ZVst3HostSession> playing = Make();
      std::unique_ptr<ZVst3HostSession> reloaded = Make();
      ASSERT_TRUE(playing && reloaded);
      const ParamID width = IdOf(*playing, "Width");
      played = std::make_unique<Vst3Face>(std::move(playing), std::move(reloaded), width);
    } else {
      played = std::make_unique<AaxFace>(module_);
    }
    ASSERT_TRUE(played->Ready());
    played->Edit(0, 0.7);

    // The audio thread settles the sound unpaced for a few blocks, keeps the
    // last one's distance from its input, then plays in real time.
    std::atomic<int64_t> blocks{0};
    std::atomic<int64_t> dry{0};
    std::atomic<bool> stop{false};
    double settled = 0.0;
    double least = INFINITY;  // the audio thread's until it is joined
    std::thread audio([&] {
      std::vector<std::vector<float>> input, output;
      for (int32_t i = 0; i < 16; ++i) played->Play(input, output);
      settled = Difference(output, input);
      auto next = std::chrono::steady_clock::now();
      blocks.store(1);
      while (!stop.load()) {
        next += period;
        std::this_thread::sleep_until(next);
        played->Play(input, output);
        const double difference = Difference(output, input);
        if (difference <= kDry) dry.fetch_add(1);
        least = std::min(least, difference);
        blocks.fetch_add(1);
      }
    });
    const bool started = AwaitBlocks(blocks, 1);

    std::mt19937 random(static_cast<uint32_t>(89 + face));
    int64_t edits = 0;
    int64_t readWrong = 0;
    int64_t savedWrong = 0;
    double last = 0.7;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (started && (edits < kEdits || blocks.load() < kLeastBlocks) && std::chrono::steady_clock::now() < deadline) {
      double v = last;
      while (std::fabs(v - last) < 1e-6) v = std::uniform_real_distribution<double>(0.4, 1.0)(random);
      last = v;
      const double set = played->Edit(edits, v);
      if (played->ReadBack() != set) ++readWrong;
      if (edits % kSaveEvery == kSaveEvery - 1 && played->Saved() != set) ++savedWrong;
      ++edits;
    }
    const bool wentOn = AwaitBlocks(blocks, blocks.load() + 10);
    stop.store(true);
    audio.join();
    std::printf("[ played  ] %s: %lld edits beside %lld blocks in real time: %lld dry; read back wrong %lld, "
                "saved wrong %lld; the output least unlike its input by %g\n",
                faces[face], static_cast<long long>(edits), static_cast<long long>(blocks.load()),
                static_cast<long long>(dry.load()), static_cast<long long>(readWrong),
                static_cast<long long>(savedWrong), least);
    ASSERT_TRUE(started);
    EXPECT_GT(settled, 1e-2) << "the setting must change the sound plainly";
    EXPECT_TRUE(wentOn);
    EXPECT_GE(edits, kEdits);
    EXPECT_EQ(dry.load(), 0) << "blocks that passed their input through, of " << blocks.load();
    EXPECT_EQ(readWrong, 0);
    EXPECT_EQ(savedWrong, 0);
  }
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
