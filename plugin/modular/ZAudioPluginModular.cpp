#include "plugin/modular/ZAudioPluginModular.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "plugin/ZDeferredRebuild.h"
#include "plugin/modular/ZModularNames.h"

namespace {

// Grows to the exact size below `exact` elements, to the next power of two
// above (the grid's rows and cells).
template <typename Vector, typename Value>
void ResizeGrid(Vector& v, size_t n, size_t exact, const Value& value) {
  if (n > exact) {
    size_t capacity = 1;
    while (capacity < n) capacity <<= 1;
    v.reserve(capacity);
  }
  v.resize(n, value);
}

// The graph change's hold on the root: undo off after one snapshot, the
// three locks, all given back in reverse on leaving.
class ZGraphChangeScope {
 public:
  ZGraphChangeScope(ZAudioPlugin& root, bool interactive) : root_(root) {
    if (interactive && root_.UndoRecording()) {
      root_.UndoStoreSettings(false);
      root_.SetUndoRecording(false);
      undoOff_ = true;
    }
    // The order of a state load (ZAudioPlugin::StoreLock), so a graph
    // change and a load on another thread cannot wait for each other.
    root_.ProcessingLock().Lock(true, 1, false);
    root_.SettingsLock().Lock(true, 1, false);
    root_.ParameterLock().Lock(true, 1, false);
  }
  ~ZGraphChangeScope() {
    root_.ParameterLock().Unlock(1);
    root_.SettingsLock().Unlock(1);
    root_.ProcessingLock().Unlock(1);
    if (undoOff_) root_.SetUndoRecording(true);
  }
  ZGraphChangeScope(const ZGraphChangeScope&) = delete;
  ZGraphChangeScope& operator=(const ZGraphChangeScope&) = delete;

 private:
  ZAudioPlugin& root_;
  bool undoOff_ = false;
};

}  // namespace

ZAudioPluginModular::ZAudioPluginModular(const ZPluginCreationRecord& record) : ZAudioPluginWithModules(record) {
  LaneCount = 6;
  static const bool hooked = [] {
    ZSetDeferredRebuildHook([](ZAudioPlugin& plugin) {
      auto* host = dynamic_cast<ZAudioPluginModular*>(&plugin);
      return host != nullptr && host->RunDeferredRebuilds();
    });
    return true;
  }();
  (void)hooked;
}

ZAudioPluginModular::~ZAudioPluginModular() {
  bandPassRegions_.clear();
  DropRunList();
  grid_.clear();
}

void ZAudioPluginModular::Clear() {
  ZAudioPluginWithModules::Clear();
  ClearProcessors();
}

void ZAudioPluginModular::DefineParameters() {
  ZAudioPluginWithModules::DefineParameters();
  const size_t lanes = static_cast<size_t>(std::max(LaneCount, 0));
  OutputEnabled.resize(lanes, 1);
  ResizeGrid(grid_, lanes, 7, std::vector<ModuleSlot*>());
  for (auto& row : grid_) ResizeGrid(row, static_cast<size_t>(slotsPerLane_), 17, nullptr);
}

void ZAudioPluginModular::Setup_Locked() {
  ZAudioPluginWithModules::Setup_Locked();
  // The tree's feedback table, reset, with room for this host's sends.
  ZFeedbackTable& table = FeedbackTable();
  const int32_t length = std::max(EffectiveMaxBlockSize, std::max(HostMaxBlockSize, 1024));
  const int32_t channels = std::min(std::max(ChannelCount, 2), ZFeedbackTable::kMaxChannels);
  for (auto& entry : table.Entries) entry.Length = entry.Channels = 0;
  if (SharedState != nullptr)
    for (int32_t i = 0; i < SlotCount(); ++i) {
      const int32_t e = static_cast<ModuleSlot&>(Slot(i)).FeedbackChannel;
      if (e < 0 || e >= ZFeedbackTable::kEntries || table.Entries[e].Capacity >= length) continue;
      for (int32_t k = 0; k < channels; ++k) table.Entries[e].Arrays[k] = SharedState->ScratchChannels().Block(e, k, length);
      table.Entries[e].Capacity = length;
    }
  const int32_t samples = std::max(EffectiveMaxBlockSize, std::max(HostMaxBlockSize, 1024));
  laneBuffers_.Resize(LaneCount, ChannelCount, BusChannelStride, samples);
  // The modules were set up above with their routing's bus counts
  // (BeforeProcessorsSetup), so the build sets none of them up again.
  BuildRunList(false);
  // The base sized the latency lines before the run list existed: on a
  // first set-up, or after a module's latency moved, the graph latency the
  // build found is another.
  if (GetLatency() != CompensatedLatency || GetPluginLatency() != ProcessingLatency) SetupLatencyCompensation();
}

// Until the lanes are first sized no run list has been built, and the
// modules hold the bus counts they were made with (one output group): each
// enabled slot's routing gives its module the counts the build will, so
// that its one set-up is for them (a splitter sets up all its bands).
// Later set-ups find the counts of the last build in place.
void ZAudioPluginModular::BeforeProcessorsSetup() {
  if (laneBuffers_.Sized()) return;
  const int32_t lanes = std::min(std::min(LaneCount, static_cast<int32_t>(grid_.size())), ZModuleSlot::kMaxLanes);
  const int32_t slots = std::min(slotsPerLane_, kSlotsPerLane);
  for (int32_t n = 0; n < slots; ++n)
    for (int32_t l = 0; l < lanes; ++l) {
      ModuleSlot* c = Cell(l, n);
      if (c == nullptr || !c->IsEnabled()) continue;
      c->AssignRouting(l);
      c->Module->SetBusCounts(RoutedInputs(*c), RoutedOutputs(*c));
    }
}

void ZAudioPluginModular::ProcessUpdate() {
  try {
    ZAudioPluginWithModules::ProcessUpdate();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginModular::ProcessUpdate");
  }
}

ZAudioPluginModular::ModuleSlot* ZAudioPluginModular::Cell(int32_t lane, int32_t slot) const {
  if (lane < 0 || lane >= static_cast<int32_t>(grid_.size())) return nullptr;
  const auto& row = grid_[static_cast<size_t>(lane)];
  return slot >= 0 && slot < static_cast<int32_t>(row.size()) ? row[static_cast<size_t>(slot)] : nullptr;
}

void ZAudioPluginModular::FireGraphEvent(ZEvent<ZPluginEventPayload>& event) {
  ZPluginEventPayload payload{nullptr, this, nullptr, nullptr};
  event.ExecuteImmediately(&payload);
}

ZAudioPluginModular::ModuleSlot* ZAudioPluginModular::SetProcessor(Position position, const ZModuleType& type,
                                                                     bool interactive) {
  ZAudioPlugin& root = *RootPlugin();
  ModuleSlot* created = nullptr;
  {
    ZGraphChangeScope scope(root, interactive);
    if (interactive) FireGraphEvent(OnBeforeGraphChange);
    ModuleSlot*& cell = grid_.at(static_cast<size_t>(position.Lane)).at(static_cast<size_t>(position.Slot));
    if (cell != nullptr) {
      ModuleSlot* old = cell;
      cell = nullptr;
      DeleteSlot(old);
    }
    const ZString name = MakeUniqueName(type.ShortName);
    created = new ModuleSlot(*this, type);
    created->FullName = name;
    cell = created;
    if (interactive) {
      // The table's rows named the old slot's parameters.
      root.RebuildParametersQuietly();
      FireGraphEvent(OnAfterGraphChange);
      const int32_t before = graphLatency_.load(std::memory_order_relaxed);
      BuildRunList(true);
      if (graphLatency_.load(std::memory_order_relaxed) != before) FireGraphEvent(OnLatencyChanged);
      root.WakeUp();
    }
  }
  return created;
}

ZAudioPluginModular::ModuleSlot& ZAudioPluginModular::FindProcessor(const ZString& id) const {
  for (int32_t i = 0; i < SlotCount(); ++i)
    if (zmodular::SameName(Slot(i).FullName, id)) return static_cast<ModuleSlot&>(Slot(i));
  throw ZException::FromFormatter(ZString(), ZFormatter(ZString("Module with id {0} has not been found.")).AddString(id),
                                  kErrorGeneral);
}

void ZAudioPluginModular::ClearProcessors() {
  bandPassRegions_.clear();
  DropRunList();
  outputMixes_.clear();
  directBus_.clear();
  for (auto& row : grid_) std::fill(row.begin(), row.end(), nullptr);
  while (SlotCount() > 0) DeleteSlot(&Slot(SlotCount() - 1));
}

bool ZAudioPluginModular::PrepareLatencyUpdate() {
  if (!ProcessingLock().Lock(false, 1, false)) throw ZException(ZString("Could not acquire lock."));
  const int32_t before = graphLatency_.load(std::memory_order_relaxed);
  {
    ZLockRefGuard processing(ProcessingLock());
    ZLockRefGuard settings(SettingsLock());
    BuildRunList(false);
  }
  ProcessingLock().Unlock(1);
  if (graphLatency_.load(std::memory_order_relaxed) != before) FireGraphEvent(OnLatencyChanged);
  return true;
}

// The run list holds each module's latency as it was built with. Only a
// module whose latency moved since needs the build, which allocates and so
// is left to the tick (it takes the processing lock, and a block meeting it
// passes its input through): a change that leaves every latency as it was
// (a delay performed rather than reported, a mode switch) builds nothing,
// and the blocks go on as the stream defines them. Cost: one latency query
// per module of the run list, once per re-check.
bool ZAudioPluginModular::LatencyCheckAllowed() {
  const bool compensate = LatencyCompensation != 0;
  for (const Processor& entry : Entries()) {
    ZAudioPlugin* module = entry.Slot != nullptr ? entry.Slot->Module.get() : nullptr;
    if (module == nullptr) continue;
    // An oversampler not made yet would be made by the query.
    const bool unsized = module->OversamplingFactor >= 2 && !module->Oversampler;
    if (unsized || (compensate ? module->GetLatency() : 0) != entry.Slot->Latency) {
      rebuildPending_.store(true, std::memory_order_relaxed);
      return false;
    }
  }
  return true;
}

bool ZAudioPluginModular::RunDeferredRebuilds() {
  bool built = false;
  for (int32_t i = 0; i < SlotCount(); ++i) if (auto* nested = dynamic_cast<ZAudioPluginModular*>(Slot(i).Module.get())) built |= nested->RunDeferredRebuilds();
  if (rebuildPending_.exchange(false, std::memory_order_relaxed) || built) {
    // Nested hosts were rebuilt above; this one follows their latencies.
    for (int32_t i = 0; i < SlotCount(); ++i)
      if (auto* nested = dynamic_cast<ZAudioPluginModular*>(Slot(i).Module.get())) nested->PrepareLatencyUpdate();
    PrepareLatencyUpdate();
    ClearLatencyRecheck();
    built = true;
  }
  return built;
}
