/*
 * Connects one module of the grid to its host: lane routing, MIDI filter, enabling and banks. The
 * run list build calls AssignRouting to turn the slot's lane lists into masks, decides from these
 * which modules run, and applies the MIDI filter to those that do. Changing Enabled rebuilds the
 * list; changing Bank goes through UpdateBanks and SwitchBank to the module and then to the listed
 * macros.
 */
#include "plugin/modular/ZModuleSlot.h"

#include <algorithm>
#include <cstdlib>

#include "modulation/ZPluginSubObjects.h"
#include "params/ZOwnedObject.h"
#include "params/ZParameterRegistration.h"
#include "plugin/modular/ZAudioPluginWithModules.h"
#include "plugin/modular/ZModuleType.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"

namespace {

// Lane 3 gives 8; a lane out of range gives 0, which adds nothing to a mask and avoids an
// undefined shift.
uint64_t LaneBit(int32_t lane) {
  return lane >= 0 && lane < ZModuleSlot::kMaxLanes ? uint64_t{1} << lane : 0;
}

}  // namespace

// A negative input count marks a type whose inputs AssignRouting takes from InputMask. A negative
// output count is stored as its magnitude in OutputCount, while ActiveOutputCount keeps the sign.
ZModuleSlot::ZModuleSlot(ZAudioPluginWithModules& host, const ZModuleType& type)
    : FXSlot(host, type.ShortName, type.SettingsId, type.Creator),
      ModularHost(host),
      ModuleType(&type),
      InputCount(type.InputCount),
      ActiveInputCount(type.InputCount),
      OutputCount(std::abs(type.OutputCount)),
      ActiveOutputCount(type.OutputCount),
      MIDIInput(type.ProcessorFlag) {
  try {
    const int32_t lanes = std::max(host.LaneCount, 0);
    // One entry per host lane; -1 stands for no lane chosen, which AssignRouting resolves when it
    // builds the masks.
    for (int32_t i = 0; i < lanes; ++i) {
      InputIndices.Add(-1);
      InputSteal.Add(0);
      OutputIndices.Add(-1);
    }
    Enabled.OnChange.AddListener(this, &ZModuleSlot::OnEnabledChanged);
    Bank.Init(nullptr, ZString("Bank"), ZString("~"), ZString(), 0, 1, 0);
    Bank.OnChange.AddListener(this, &ZModuleSlot::OnBankChanged);
    if (type.InputCount == 0) Module->SetInputGroupCount(0);
    // With the forward option AttachChild already passes the latency on.
    if ((host.FXOptions & ZAudioPluginWithFX::kForwardChildLatency) == 0)
      Module->OnLatencyChanged.AddListener(&host, &ZAudioPluginWithModules::OnChildLatencyChanged);
    Module->SetFilter(&TriggerSink);
    ApplyMIDIFilter();
  } catch (...) {
    // The destructor does not run when the constructor throws, so the sink has to be taken from
    // the module here as well.
    host.DetachSlot(this);
    Module->SetFilter(nullptr);
    throw;
  }
}

ZModuleSlot::~ZModuleSlot() {
  // The module outlives this part of the slot: it must not keep the sink.
  if (Module) Module->SetFilter(nullptr);
}

void ZModuleSlot::NodeDeleter::operator()(ZDataNode* node) const { ZDataNode::Delete(node); }

// The lists keep the size they got at construction, so a host that gains lanes later must not lead
// to indexes past their end.
int32_t ZModuleSlot::LaneCount() const { return std::min(ModularHost.LaneCount, InputIndices.Count()); }

void ZModuleSlot::RegisterParameters(ZAudioPlugin& host, const ZString& group) {
  FXSlot::RegisterParameters(host, group);
  RegisterParameter(host, Enabled, group);
  RegisterParameter(host, Bank, group);
}

void ZModuleSlot::OnChildNameChanged(ZPluginEventPayload* payload) {
  FXSlot::OnChildNameChanged(payload);
  ModularHost.SetupGUI();
}

void ZModuleSlot::ApplyMIDIFilter() {
  Module->SetEnabled(MIDIInput != 0);
  // Channel 10 gives the mask 0x200; 0 or a number above 16 lets every channel through.
  Module->SetChannelMask(MIDIChannel >= 1 && MIDIChannel <= 16 ? 1u << (MIDIChannel - 1) : 0xFFFFFFFFu);
  Module->SetNoteRange(NoteMin, NoteMax);
}

// Must run before the masks are read. For types with a negative input count InputMask is the
// source and the index list follows from it; for the others the list is the source and the masks
// are rebuilt.
void ZModuleSlot::AssignRouting(int32_t firstLane) {
  const int32_t lanes = LaneCount();
  OutputMask = 0;
  SustainState = 0;
  ControllerState = 0;
  if (ModuleType->InputCount < 0) {
    InputCount = 0;
    // Mask bits 0, 1 and 3 give the indices 0, 1, 3 and an InputCount of 3, with the steal flags
    // taken from the same bits.
    for (int32_t lane = 0; lane < std::min(lanes, kMaxLanes); ++lane) {
      if ((InputMask & LaneBit(lane)) == 0) continue;
      InputIndices[InputCount] = lane;
      InputSteal[InputCount] = (InputStealMask & LaneBit(lane)) != 0 ? 1 : 0;
      ++InputCount;
    }
    Module->SetInputGroupCount(InputCount);
  } else {
    InputMask = 0;
    InputStealMask = 0;
    const int32_t inputs = std::min(InputCount, InputIndices.Count());
    uint64_t firstBit = 0;
    for (int32_t i = 0; i < inputs; ++i) {
      uint64_t bit = LaneBit(InputIndices[i] >= 0 ? InputIndices[i] : firstLane);
      // The side-chain of a main and side-chain type reads the main lane.
      if (ModuleType->InputCount == 2 && i == 1 && InputIndices[1] == -1) bit = firstBit;
      if (i == 0) firstBit = bit;
      InputMask |= bit;
      if (InputSteal[i] != 0) InputStealMask |= bit;
    }
  }
  const int32_t outputs = std::min(OutputCount, OutputIndices.Count());
  // Outputs take consecutive lanes from the slot's own and wrap: on lane 3 of 4, two outputs use
  // lanes 3 and 0.
  int32_t lane = firstLane;
  for (int32_t j = 0; j < outputs; ++j) {
    OutputIndices[j] = lane;
    OutputMask |= LaneBit(lane);
    if (++lane >= lanes) lane = 0;
  }
  Module->SetOutputGroupCount(OutputCount);
}

// Three banks give a maximum of 2; with fewer than two the maximum stays 1. Lowering BankCount
// keeps the surplus nodes, and so their contents, until a call with shrink set.
void ZModuleSlot::UpdateBanks(bool shrink) {
  Bank.Value().SetMax(std::max(2, BankCount) - 1);
  CurrentBank = std::max(std::min(CurrentBank, BankCount - 1), 0);
  while (static_cast<int32_t>(BankNodes.size()) < BankCount) BankNodes.emplace_back(ZDataNode::New(ZString("Bank")));
  const size_t kept = static_cast<size_t>(std::max(BankCount, 0));
  if (shrink && BankNodes.size() >= kept) {
    BankNodes.resize(kept);
    BankNodes.shrink_to_fit();
  }
}

void ZModuleSlot::SwitchBank() {
  UpdateBanks(false);
  // With a BankCount of 0 there may be no node to use.
  if (CurrentBank < 0 || CurrentBank >= static_cast<int32_t>(BankNodes.size())) return;
  Module->StoreLocked(ZStoreContext{0, BankNodes[static_cast<size_t>(CurrentBank)].get()});
  if (BankUpdateList.IsEmpty()) return;
  ZIntegerList numbers;
  BankUpdateList.SplitToIntegers(u',', numbers, 0);
  ZAudioPlugin& target = BankUpdateRoot != 0 ? *ModularHost.RootPlugin() : ModularHost;
  const int32_t count = static_cast<int32_t>(target.MultiParameterList.size());
  for (const int32_t n : numbers) {
    // The list holds numbers starting at 1: "1,4" updates entries 0 and 3. Numbers outside the
    // target's list are ignored.
    if (n < 1 || n > count) continue;
    ZPluginSubObject& macro = *target.MultiParameterList[static_cast<size_t>(n - 1)];
    if (!macro.LockedAgainstUpdates()) macro.ApplyToLinks(true, true);
  }
}

void ZModuleSlot::OnEnabledChanged(ZParameterEventPayload*) {
  // Read before the rebuild, which may change it; listeners hear of the latency only if it differs
  // afterwards.
  const int32_t before = ModularHost.GetLatency();
  ModularHost.BuildRunList(true);
  if (ModularHost.GetLatency() != before) {
    ZPluginEventPayload payload{nullptr, nullptr, nullptr, nullptr};
    ModularHost.OnLatencyChanged.ExecuteImmediately(&payload);
  }
}

void ZModuleSlot::OnBankChanged(ZParameterEventPayload*) {
  UpdateBanks(false);
  if (BankCount < 2 || Bank.Get() == CurrentBank) return;
  // Set before the call, because SwitchBank picks the node by CurrentBank.
  CurrentBank = Bank.Get();
  SwitchBank();
}
