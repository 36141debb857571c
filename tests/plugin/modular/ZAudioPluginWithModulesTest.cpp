/*
 * Covers two duties of a container with modules: finding a module type by id, name or alias, and
 * passing voices on to its modules. A voice state holds one part per module and the
 * GraphGeneration it was built for; StartVoice and the events act only while that generation
 * matches the host's. MakeVoiceState builds such a state by hand, and VoiceFixture pairs it with a
 * host of three gain modules whose counters show which calls arrived.
 */
#include "plugin/modular/ZAudioPluginWithModules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "ZModularTestModules.h"
#include "plugin/modular/ZModuleSlot.h"
#include "plugin/modular/ZVoiceStateComposite.h"

namespace audio_plugin_with_modules_test {

namespace {

class ModulesHost : public ZAudioPluginWithModules {
 public:
  ModulesHost() : ZAudioPluginWithModules(ZPluginCreationRecord{nullptr, ZString("Host"), ZString()}) {}
  void Register(const char* shortName, const char* settingsId, const char* longName) {
    RegisterModuleType(std::make_unique<ZModuleType>(ZString(shortName), ZString(settingsId), ZString(longName),
                                                     ZString("Tools"), &CreateGainModule, ZString(), 1, 1, 0));
  }
  // The default of -1 for refusing matches no index, so each module accepts until a test names
  // one.
  bool ProcessorAcceptsNote(int32_t i, const ZMIDINote& note) const override {
    return i != refusing && note.Note >= 0;
  }
  int32_t refusing = -1;
};

TEST(ZAudioPluginWithModules, ASettingsIdBeatsAnEarlierName) {
  ModulesHost host;
  host.Register("Drive", "", "Tone");   // the long name "Tone" registered first
  host.Register("Tn", "Tone", "");      // the settings id "Tone" later
  host.Register("Width", "WidthSpr", "WidthSpreader");
  // "tone" matches type 0 by its long name and type 1 by its settings id. The id wins although it
  // was registered later, and case is ignored.
  EXPECT_EQ(host.FindModuleType(ZString("tone")), &host.ModuleTypeAt(1));
  EXPECT_EQ(host.FindModuleType(ZString("Drive")), &host.ModuleTypeAt(0));
  // Short names and long names are found too; the fallbacks fill the ids.
  EXPECT_EQ(host.FindModuleType(ZString("WIDTHSPREADER")), &host.ModuleTypeAt(2));
  EXPECT_EQ(host.FindModuleType(ZString("Width")), &host.ModuleTypeAt(2));
  // Type 0 was registered without a settings id and takes its short name; type 1 came without a
  // long name and takes its settings id.
  EXPECT_EQ(host.ModuleTypeAt(0).SettingsId, ZString("Drive"));
  EXPECT_EQ(host.ModuleTypeAt(1).LongName, ZString("Tone"));
  EXPECT_EQ(host.FindModuleType(ZString("Nothing")), nullptr);
}

TEST(ZAudioPluginWithModules, AliasChainsAreFollowedStepByStep) {
  ModulesHost empty;
  empty.ModuleAliases.Add(ZString("Old"), ZString("New"));
  // An empty registry reads no alias.
  EXPECT_EQ(empty.FindModuleTypeOrAlias(ZString("Old")), nullptr);

  ModulesHost host;
  host.Register("A", "", "");
  host.Register("B", "", "");
  host.Register("New", "", "");
  host.ModuleAliases.Add(ZString("Old"), ZString("Mid"));
  host.ModuleAliases.Add(ZString("Mid"), ZString("New"));
  // These two point at each other, the second in different case, so the lookup has to end by
  // itself and return null instead of circling.
  host.ModuleAliases.Add(ZString("Loop1"), ZString("Loop2"));
  host.ModuleAliases.Add(ZString("Loop2"), ZString("loop1"));
  // Two hops: "Old" leads to "Mid", which is no type either, and that leads to "New".
  EXPECT_EQ(host.FindModuleTypeOrAlias(ZString("Old")), &host.ModuleTypeAt(2));
  EXPECT_EQ(host.FindModuleTypeOrAlias(ZString("A")), &host.ModuleTypeAt(0));
  EXPECT_EQ(host.FindModuleTypeOrAlias(ZString("Loop1")), nullptr);
  EXPECT_EQ(host.FindModuleTypeOrAlias(ZString("Unknown")), nullptr);
}

// A voice part of a module: counts its resets and destruction in order.
struct TestVoice : ZVoiceState {
  TestVoice(std::vector<int>* log, int id) : log(log), id(id) {}
  // The negated id lets one log tell destruction from reset. This works because ids start at 1; an
  // id of 0 would look the same in both.
  ~TestVoice() override { log->push_back(-id); }
  void ResetVoice() override { log->push_back(id); }
  std::vector<int>* log;
  int id;
};

// A modular voice state laid out as a container builds it: the header, the
// offset table, then the parts, in one allocation from ::operator new.
ZModularVoiceState* MakeVoiceState(int32_t generation, int32_t parts, std::vector<int>* log) {
  // Sizes are rounded up to a multiple of 8 to keep each section aligned. For three parts the
  // table needs 12 bytes and takes (12 + 7) / 8 * 8 = 16.
  constexpr size_t kHeader = (sizeof(ZModularVoiceState) + 7) / 8 * 8;
  const size_t table = (sizeof(int32_t) * static_cast<size_t>(parts) + 7) / 8 * 8;
  constexpr size_t kPart = (sizeof(TestVoice) + 7) / 8 * 8;
  static_assert(kPart >= static_cast<size_t>(ZVoiceState::kMinimumSize));
  char* memory = static_cast<char*>(::operator new(kHeader + table + kPart * static_cast<size_t>(parts)));
  auto* offsets = reinterpret_cast<int32_t*>(memory + kHeader);
  // The offsets are filled in only by the loop below, so the constructor must not read them yet.
  auto* state = new (memory) ZModularVoiceState(generation, parts, offsets);
  for (int32_t i = 0; i < parts; ++i) {
    // Offsets count from the start of the table, not of the allocation. With three parts the first
    // one is therefore at 16, directly behind the table.
    offsets[i] = static_cast<int32_t>(table + kPart * static_cast<size_t>(i));
    new (reinterpret_cast<char*>(offsets) + offsets[i]) TestVoice(log, i + 1);
  }
  return state;
}

TEST(ZVoiceStateComposite, PartsAreResetAndDestroyedInOrder) {
  std::vector<int> log;
  ZModularVoiceState* state = MakeVoiceState(7, 3, &log);
  state->ResetVoice();
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  // One delete ends all parts, in forward order and not in the reverse order usual for C++
  // members, and releases the single block they share.
  delete state;
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, -1, -2, -3}));

  log.clear();
  ZModularVoiceState* empty = MakeVoiceState(0, 0, &log);
  empty->ResetVoice();
  delete empty;
  EXPECT_TRUE(log.empty());
}

struct VoiceFixture : ::testing::Test {
  VoiceFixture() {
    // Modules with locks of their own, so that one can be busy alone.
    host.CreateOwnLocks();
    for (int i = 0; i < 3; ++i) new ZModuleSlot(host, type);
    PrepareHost(host);
    // Built after PrepareHost because preparing builds the graph; a state made earlier could carry
    // an outdated generation and be ignored.
    state.reset(MakeVoiceState(host.GraphGeneration, 3, &log));
  }
  ZGainModule& Module(int32_t i) { return GainModuleOf(host.Slot(i)); }

  ModulesHost host;
  ZModuleType type{ZString("Gain"), ZString(), ZString(), ZString("Tools"), &CreateGainModule, ZString(), 1, 1, 0};
  std::vector<int> log;
  // Declared after log and so destroyed before it: the destructors of the parts still write to the
  // log.
  std::unique_ptr<ZModularVoiceState> state;
  ZMIDINote note{0, 0.0, 0, 60, ZMIDINote::kNoteOn, 0.8};
};

TEST_F(VoiceFixture, AStartedVoiceReachesTheModulesThatAcceptTheNote) {
  host.refusing = 1;
  // A module that refuses the note does not make the start fail; it is only marked as not taking
  // part.
  EXPECT_TRUE(host.StartVoice(note, state.get()));
  EXPECT_EQ(Module(0).voicesStarted, 1);
  EXPECT_EQ(Module(1).voicesStarted, 0);
  EXPECT_EQ(Module(2).voicesStarted, 1);
  // Each module receives the part with its own index, also when a module before it was left out.
  EXPECT_EQ(Module(2).lastVoice, &state->Part(2));
  EXPECT_EQ(state->Part(1).TakesPart, 0);

  // Events skip the module that does not take part.
  host.VoiceEventA(5, state.get());
  EXPECT_EQ(Module(0).eventSum, 5);
  EXPECT_EQ(Module(1).eventSum, 0);
  EXPECT_EQ(Module(2).eventSum, 5);
}

TEST_F(VoiceFixture, AStaleStateTouchesNoModule) {
  state->Generation = host.GraphGeneration - 1;
  EXPECT_FALSE(host.StartVoice(note, state.get()));
  host.VoiceEventA(5, state.get());
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Module(i).voicesStarted, 0);
    EXPECT_EQ(Module(i).eventSum, 0);
  }
}

TEST_F(VoiceFixture, ABusyModuleMakesTheStateStale) {
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    ZLockRefGuard busy(Module(1).ProcessingLock());
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  // The lock is released only after this call returns, so StartVoice must give up on a busy
  // module; waiting for it would hang the test.
  EXPECT_FALSE(host.StartVoice(note, state.get()));
  release = true;
  holder.join();

  // Module 0 had already started when module 1 turned out to be busy, and that start is not taken
  // back. Changing the state's generation is what keeps later events from reaching a half-started
  // voice.
  EXPECT_EQ(Module(0).voicesStarted, 1);
  EXPECT_EQ(Module(1).voicesStarted, 0);
  EXPECT_NE(state->Generation, host.GraphGeneration);
  // Every later event for that state does nothing.
  host.VoiceEventA(5, state.get());
  EXPECT_FALSE(host.StartVoice(note, state.get()));
  EXPECT_EQ(Module(0).eventSum, 0);
  EXPECT_EQ(Module(0).voicesStarted, 1);
}

TEST_F(VoiceFixture, PreparingAVoiceBlockRunsEveryPendingReset) {
  for (int32_t i = 0; i < 3; ++i) Module(i).resets = 0;
  Module(2).RequestProcessingReset();
  host.PrepareVoiceBlock(64);
  EXPECT_EQ(Module(0).resets, 0);
  EXPECT_EQ(Module(2).resets, 1);
  host.PrepareVoiceBlock(64);
  // The first block used up the request, so the second one resets nothing and the count stays 1.
  EXPECT_EQ(Module(2).resets, 1);
}

}  // namespace

}  // namespace audio_plugin_with_modules_test
