/*
 * Checks how a module slot turns its stored settings into routing, MIDI filtering, banks and
 * registered parameters. The slots live in a small host whose run-list build only counts itself
 * and publishes a preset latency, so a test can see what a switch set off. Moving a parameter such
 * as the bank selector or the enabled switch is followed by running the global pending events, and
 * the effects are checked after that.
 */
#include "plugin/modular/ZModuleSlot.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZModularTestModules.h"
#include "core/ZEvent.h"
#include "modulation/ZPluginSubObjects.h"
#include "plugin/modular/ZAudioPluginWithModules.h"
#include "settings/ZSettingsNode.h"

namespace module_slot_test {

namespace {

class ModularHost : public ZAudioPluginWithModules {
 public:
  explicit ModularHost(int32_t lanes) : ZAudioPluginWithModules(ZPluginCreationRecord{nullptr, ZString("Host"), ZString()}) {
    LaneCount = lanes;
  }
  ZModuleSlot& Add(const ZModuleType& type) { return *new ZModuleSlot(*this, type); }
  // The graph's latency after the next build.
  void BuildRunList(bool setup) override {
    ++builds;
    (void)setup;
    latency = latencyAfterBuild;
  }
  int32_t GetPluginLatency() const override { return latency; }
  int32_t builds = 0;
  int32_t latency = 0;
  // Set this before the event that builds. GetPluginLatency returns it only once BuildRunList has
  // copied it, which lets a test choose whether a build changes the latency.
  int32_t latencyAfterBuild = 0;
};

// A negative count marks a variable number: with -1 inputs the slot follows its input mask, with
// -2 outputs it starts with two.
ZModuleType TypeWith(int32_t inputs, int32_t outputs) {
  return ZModuleType(ZString("Gain"), ZString(), ZString(), ZString("Tools"), &CreateGainModule, ZString(), inputs,
                     outputs, 0);
}

// Copies only the first n entries, since the list can be longer than the count in use: a host of
// six lanes gives it six entries.
std::vector<int32_t> Indices(const ZModuleSlot::IndexList& list, int32_t n) {
  return std::vector<int32_t>(list.begin(), list.begin() + n);
}

TEST(ZModuleSlot, FixedInputsDeriveTheirMasksFromTheIndices) {
  // An index of -1 means unassigned, and bit l of the mask stands for lane l. In the first case
  // input 0 has lane 3, giving 0b1000, and the unassigned input 1 adds no bit for the first lane,
  // 5.
  struct Case {
    int32_t inputs;
    int32_t index0, index1;
    int32_t firstLane;
    uint64_t mask;
  };
  const Case cases[] = {
      {2, 3, -1, 5, 0b1000},    // the side-chain follows input 0's lane
      {2, -1, -1, 2, 0b0100},   // both on the first lane
      {2, 1, 4, 0, 0b10010},    // two lanes of their own
      {1, -1, 7, 6, 0b1000000}, // a single input takes only its own
  };
  const ZModuleType types[] = {TypeWith(2, 1), TypeWith(1, 1)};
  for (const Case& c : cases) {
    ModularHost host(8);
    ZModuleSlot& slot = host.Add(types[c.inputs == 2 ? 0 : 1]);
    slot.InputIndices[0] = c.index0;
    slot.InputIndices[1] = c.index1;
    slot.InputSteal[0] = 1;
    slot.AssignRouting(c.firstLane);
    EXPECT_EQ(slot.InputMask, c.mask) << c.index0 << "," << c.index1;
    // Input 0 steals: its lane is the steal mask.
    const uint64_t lane0 = uint64_t{1} << (c.index0 >= 0 ? c.index0 : c.firstLane);
    // In the third case lanes 1 and 4 are read but only input 0 steals, so the steal mask is 0b10
    // against an input mask of 0b10010.
    EXPECT_EQ(slot.InputStealMask, lane0);
  }
}

TEST(ZModuleSlot, VariableInputsFollowTheMask) {
  const ZModuleType type = TypeWith(-1, 1);
  ModularHost host(6);
  ZModuleSlot& slot = host.Add(type);
  // Here the mask is the source and the indices are the result, the reverse of fixed inputs. Bits
  // 0, 1 and 3 become three inputs in lane order, and the steal bit of lane 1 lands on the second
  // of them.
  slot.InputMask = 0b1011;
  slot.InputStealMask = 0b0010;
  slot.AssignRouting(0);
  ASSERT_EQ(slot.InputCount, 3);
  EXPECT_EQ(Indices(slot.InputIndices, 3), (std::vector<int32_t>{0, 1, 3}));
  EXPECT_EQ(std::vector<uint8_t>(slot.InputSteal.begin(), slot.InputSteal.begin() + 3),
            (std::vector<uint8_t>{0, 1, 0}));
  EXPECT_EQ(slot.Module->InputGroupCount(), 3);
}

TEST(ZModuleSlot, OutputsTakeConsecutiveLanesAndWrap) {
  const ZModuleType type = TypeWith(1, 3);
  ModularHost host(4);
  ZModuleSlot& slot = host.Add(type);
  slot.OutputMask = 0xFF00;  // a loaded mask is replaced
  slot.AssignRouting(3);
  // From lane 3 of four the next outputs wrap to 0 and 1; bits 3, 0 and 1 together make 0b1011.
  EXPECT_EQ(Indices(slot.OutputIndices, 3), (std::vector<int32_t>{3, 0, 1}));
  EXPECT_EQ(slot.OutputMask, 0b1011u);
  EXPECT_EQ(slot.Module->OutputGroupCount(), 3);
}

TEST(ZModuleSlot, ConstructionTakesTheTypesCounts) {
  const ZModuleType generator = TypeWith(0, -2);
  ModularHost host(6);
  ZModuleSlot& slot = host.Add(generator);
  EXPECT_EQ(slot.Module->InputGroupCount(), 0);
  EXPECT_EQ(slot.OutputCount, 2);
  // The active count keeps the type's sign, while OutputCount holds the plain number of outputs.
  EXPECT_EQ(slot.ActiveOutputCount, -2);
  EXPECT_EQ(slot.InputIndices.Count(), 6);
  EXPECT_EQ(slot.FullName, ZString("Gain"));
  EXPECT_EQ(slot.Name, ZString("Gain"));
  // The module consults the slot's sink; its MIDI input follows the type.
  EXPECT_EQ(slot.Module->Filter(), &slot.TriggerSink);
  EXPECT_FALSE(slot.Module->IsEnabled());
  slot.MIDIInput = 1;
  // Channels count from 1 here, so channel 3 is bit 2 of the module's mask, 0b100.
  slot.MIDIChannel = 3;
  slot.NoteMin = 36;
  slot.NoteMax = 48;
  slot.ApplyMIDIFilter();
  EXPECT_TRUE(slot.Module->IsEnabled());
  EXPECT_EQ(slot.Module->ChannelMask(), 0b100u);
  EXPECT_EQ(slot.Module->LowestNote(), 36);
  EXPECT_EQ(slot.Module->HighestNote(), 48);
}

TEST(ZModuleSlot, BanksFollowTheBankCount) {
  const ZModuleType type = TypeWith(1, 1);
  ModularHost host(6);
  ZModuleSlot& slot = host.Add(type);

  slot.BankCount = 1;
  slot.UpdateBanks(false);
  // The selector's maximum is 1 even with a single bank, so it can still be moved to a bank that
  // does not exist; that move must leave the bank and the gain alone.
  EXPECT_EQ(slot.Bank.Value().Max(), 1);
  EXPECT_EQ(slot.CurrentBank, 0);
  // With one bank the selector switches nothing.
  GainModuleOf(slot).gain = 0.5f;
  slot.Bank.SetNormalized(1.0);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(slot.CurrentBank, 0);
  EXPECT_EQ(GainModuleOf(slot).gain, 0.5f);

  slot.BankCount = 3;
  // A current bank beyond the end is pulled back to the last one, index 2 of three.
  slot.CurrentBank = 5;
  slot.UpdateBanks(false);
  EXPECT_EQ(slot.CurrentBank, 2);
  EXPECT_EQ(slot.Bank.Value().Max(), 2);
  EXPECT_EQ(slot.BankNodes.size(), 3u);

  slot.BankCount = 4;
  slot.UpdateBanks(false);
  ZDataNode* kept[4] = {slot.BankNodes[0].get(), slot.BankNodes[1].get(), slot.BankNodes[2].get(),
                        slot.BankNodes[3].get()};
  slot.BankCount = 2;
  slot.UpdateBanks(false);
  // Lowering the count without the trim flag keeps the surplus nodes, so their settings are still
  // there if the count goes up again.
  EXPECT_EQ(slot.BankNodes.size(), 4u);
  slot.UpdateBanks(true);
  ASSERT_EQ(slot.BankNodes.size(), 2u);
  // Compares addresses: trimming must keep the first two nodes themselves, not replace them. The
  // other two pointers in kept are not to be followed any more.
  EXPECT_EQ(slot.BankNodes[0].get(), kept[0]);
  EXPECT_EQ(slot.BankNodes[1].get(), kept[1]);
}

TEST(ZModuleSlot, TheBankSelectorLoadsTheChosenBankIntoTheModule) {
  const ZModuleType type = TypeWith(1, 1);
  ModularHost host(6);
  ZModuleSlot& slot = host.Add(type);
  PrepareHost(host);
  slot.BankCount = 2;
  slot.CurrentBank = 0;
  slot.UpdateBanks(false);
  GainModuleOf(slot).gain = 0.25f;
  // Writes a gain of 0.25 into bank 1 by way of the module's own store. The live gain is then
  // moved to 1.0, so only a load from that bank can bring 0.25 back.
  slot.Module->StoreLocked(ZStoreContext{ZStoreContext::kSaving, slot.BankNodes[1].get()});
  GainModuleOf(slot).gain = 1.0f;

  slot.Bank.SetNormalized(1.0);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(slot.CurrentBank, 1);
  EXPECT_EQ(GainModuleOf(slot).gain, 0.25f);
}

// A macro control that counts how it was pushed through its links.
struct TestMacro : ZPluginSubObject {
  explicit TestMacro(bool locked) : locked(locked) {}
  // Adds 1 only when both flags are set and 100 otherwise, so a total of 1 proves exactly one push
  // with notify and jump.
  bool ApplyToLinks(bool notify, bool jump) override { return applied += notify && jump ? 1 : 100, true; }
  bool LockedAgainstUpdates() const override { return locked; }
  bool locked;
  int32_t applied = 0;
};

TEST(ZModuleSlot, ABankSwitchPushesTheListedMacroControlsThroughAgain) {
  const ZModuleType type = TypeWith(1, 1);
  ModularHost host(6);
  ZModuleSlot& slot = host.Add(type);
  PrepareHost(host);
  TestMacro* macros[3] = {new TestMacro(false), new TestMacro(true), new TestMacro(false)};
  for (TestMacro* macro : macros) host.MultiParameterList.emplace_back(macro);
  slot.BankCount = 2;
  slot.CurrentBank = 1;
  // 0 and 7 are out of range; macro 2 is locked against updates.
  slot.BankUpdateList = ZString("3,,7,2,1");
  // The list counts macros from 1: entry 3 reaches macros[2] and entry 1 reaches macros[0]. The
  // empty item and 7 match no macro and must be passed over without ending the walk.
  slot.SwitchBank();
  EXPECT_EQ(macros[0]->applied, 1);
  EXPECT_EQ(macros[1]->applied, 0);
  EXPECT_EQ(macros[2]->applied, 1);
}

TEST(ZModuleSlot, TheEnabledSwitchRebuildsTheRunListAndReportsALatencyChange) {
  const ZModuleType type = TypeWith(1, 1);
  ModularHost host(6);
  ZModuleSlot& slot = host.Add(type);
  PrepareHost(host);
  int32_t reports = 0;
  struct Counter : ZEventReceiver {
    int32_t* count;
    void On(ZPluginEventPayload*) { ++*count; }
  } counter;
  counter.count = &reports;
  host.OnLatencyChanged.AddListener(&counter, &Counter::On);

  slot.Enabled.SetNormalized(0.0);
  ZGlobalPendingEvents().ExecuteAll();
  // Switching off builds once, but the latency stays 0, so the listener hears nothing. Only the
  // second build, from 0 to 64, is reported.
  EXPECT_EQ(host.builds, 1);
  EXPECT_EQ(reports, 0);
  EXPECT_FALSE(slot.IsActive());

  // A build that changes the latency tells the host's listeners.
  host.latencyAfterBuild = 64;
  slot.Enabled.SetNormalized(1.0);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(host.builds, 2);
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(slot.IsActive());
}

TEST(ZModuleSlot, RegistersMetersThenEnabledThenBank) {
  const ZModuleType type = TypeWith(1, 1);
  ModularHost host(6);
  host.FXOptions |= ZAudioPluginWithFX::kMetersOn;
  ZModuleSlot& slot = host.Add(type);
  // The name has to be set before PrepareHost rebuilds the parameters, because it becomes the
  // prefix of the names looked up below.
  slot.FullName = ZString("Gain 1");
  PrepareHost(host);
  for (const char* name : {"Gain 1 - Meters - In", "Gain 1 - Enabled", "Gain 1 - Bank"}) {
    bool found = false;
    for (int32_t i = 0; i < host.TableSize(); ++i)
      found = found || host.GetParameterFullName(i).CompareNoCase(0, ZString(name), 0, ZString::kWhole) == 0;
    EXPECT_TRUE(found) << name;
  }
}

}  // namespace

}  // namespace module_slot_test
