// The run list of the modular host, built from the grid (user-interface
// thread, under the host's processing and plug-in locks; allocates).
//
// Lanes are masks of 64 bits. A backward pass finds the lanes each slot
// boundary needs (N[n]); a forward pass appends an entry for every enabled
// module whose outputs are needed, points its inputs at the lanes' current
// signals (a host input bus or one buffer half) and its outputs at the
// other half, and swaps the written lanes' halves after each slot. Within
// a slot every module reads what the lanes held before the slot. After a
// slot with latency every lane is delayed to the slot's largest latency.
// Last the output stage decides, per lane reaching the output, between a
// dry copy of the host input, a direct write of the module into the host
// output and a mix of the lane's half into it.
#include <algorithm>

#include "plugin/modular/ZAudioPluginModular.h"

namespace {

uint64_t Bit(int32_t lane) { return lane >= 0 && lane < ZModuleSlot::kMaxLanes ? uint64_t{1} << lane : 0; }

// What a lane carries at one point of the run.
struct LaneSignal {
  int32_t Bus = 0;  // host input bus, or -1 for a buffer half
  int32_t Half = 0;
  int32_t Latency = 0;
  bool Read = false;
  bool ModuleWritten = false;
  ZAudioPluginModular::Processor* Writer = nullptr;
  int32_t WriterOutput = 0;
  // The half holds, every block, what a module's block wrote and clamped:
  // not where its writer's slot may skip the block while bypassed (the
  // half then keeps whatever was there, a delayed host input among them),
  // nor where a latency stage that such a slot's entry runs moved it.
  bool Clamped = false;
};

}  // namespace

int32_t ZAudioPluginModular::RoutedInputs(const ModuleSlot& slot) {
  return slot.ModuleType->InputCount == 0 ? 0 : std::min(slot.InputCount, slot.InputIndices.Count());
}

int32_t ZAudioPluginModular::RoutedOutputs(const ModuleSlot& slot) {
  return std::min(slot.OutputCount, slot.OutputIndices.Count());
}

void ZAudioPluginModular::BuildRunList(bool setup) {
  if (!laneBuffers_.Sized() || buildDepth_ > 0) return;
  ++buildDepth_;
  try {
    ZLockRefGuard processing(ProcessingLock());
    ZLockRefGuard settings(SettingsLock());
    BuildLocked(setup);
  } catch (...) {
    buildDepth_ = std::max(buildDepth_ - 1, 0);
    throw;
  }
  buildDepth_ = std::max(buildDepth_ - 1, 0);
}

void ZAudioPluginModular::BuildLocked(bool setup) {
  const int32_t lanes = std::min(std::min(LaneCount, static_cast<int32_t>(grid_.size())), ZModuleSlot::kMaxLanes);
  const int32_t slots = std::min(slotsPerLane_, kSlotsPerLane);
  const int32_t stride = BusChannelStride;
  const int32_t inputBuses = InputBuses();
  const int32_t outputBuses = std::max(OutputBuses(), 1);
  bandPassRegions_.clear();
  DropRunList();
  outputMixes_.clear();
  directBus_.assign(static_cast<size_t>(outputBuses), 0);
  dryLanes_.assign(static_cast<size_t>(std::max(LaneCount, 0)), 0);
  // Summed here and published once: host queries read it from any thread.
  int32_t latency = 0;

  bool anyEnabled = false;
  for (int32_t i = 0; i < SlotCount(); ++i) {
    auto& slot = static_cast<ModuleSlot&>(Slot(i));
    slot.EnabledCopy = slot.IsEnabled() ? 1 : 0;
    anyEnabled |= slot.EnabledCopy != 0;
  }
  if (!anyEnabled) {
    std::fill(dryLanes_.begin(), dryLanes_.end(), 1);
    ++GraphGeneration;
    return;
  }

  uint64_t need[kSlotsPerLane + 1] = {};
  uint64_t stolen[kSlotsPerLane + 1] = {};
  uint64_t produced[kSlotsPerLane + 1] = {};
  uint64_t available[kSlotsPerLane + 1];
  std::fill(std::begin(available), std::end(available), ~uint64_t{0});
  uint64_t switchedOn = 0;
  for (int32_t l = 0; l < lanes; ++l)
    if (OutputEnabled.size() <= static_cast<size_t>(l) || OutputEnabled[static_cast<size_t>(l)] != 0) switchedOn |= Bit(l);

  auto enabledCell = [&](int32_t l, int32_t n) -> ModuleSlot* {
    ModuleSlot* c = Cell(l, n);
    return c != nullptr && c->EnabledCopy != 0 ? c : nullptr;
  };
  auto backward = [&] {
    need[slots] = switchedOn & available[slots];
    for (int32_t n = slots - 1; n >= 0; --n) {
      uint64_t needed = 0;
      stolen[n] = produced[n] = 0;
      for (int32_t l = 0; l < lanes; ++l) {
        if (ModuleSlot* c = enabledCell(l, n)) {
          c->AssignRouting(l);
          if ((c->OutputMask & need[n + 1]) != 0) {
            needed |= c->InputMask;
            stolen[n] |= c->InputStealMask;
            produced[n] |= c->OutputMask;
          }
        } else {
          needed |= need[n + 1] & Bit(l);
        }
      }
      need[n] = needed & available[n];
    }
  };
  backward();

  // Without host inputs a module runs only when every lane it reads has
  // been written before it.
  if (inputBuses == 0) {
    uint64_t avail = 0;
    available[0] = 0;
    for (int32_t n = 0; n < slots; ++n) {
      uint64_t slotAvail = avail;
      for (int32_t l = 0; l < lanes; ++l) {
        ModuleSlot* c = enabledCell(l, n);
        if (c == nullptr) continue;
        const bool takesInputs = c->ModuleType->InputCount != 0;
        if ((c->InputMask & ~avail) != 0 || (c->InputMask == 0 && takesInputs)) {
          c->EnabledCopy = 0;
          slotAvail &= ~c->OutputMask;
        } else {
          slotAvail |= c->OutputMask;
        }
      }
      avail = slotAvail;
      available[n + 1] = avail;
    }
    backward();
  }

  // One entry at most per enabled module, allocated once: the entries never
  // move, so the pointers the build keeps to them (a lane's writer, a
  // band-pass region's modules) hold.
  int32_t enabledCells = 0;
  for (int32_t n = 0; n < slots; ++n)
    for (int32_t l = 0; l < lanes; ++l) enabledCells += enabledCell(l, n) != nullptr ? 1 : 0;
  runList_ = std::make_unique<Processor[]>(static_cast<size_t>(enabledCells) + 1);

  // Host input buses per lane.
  std::vector<int32_t> inputLane(static_cast<size_t>(lanes), -1);
  for (int32_t i = 0; i < inputBuses; ++i) {
    const int32_t lane = inputBuses < 2 ? 0 : inputBuses == 2 ? (i == 0 ? 0 : 3) : i;
    if (lane < lanes) inputLane[static_cast<size_t>(lane)] = lane;
  }
  if (inputBuses < 2 && lanes > 0) inputLane[0] = 0;
  for (int32_t l = 1; l < lanes; ++l)
    if (inputLane[static_cast<size_t>(l)] < 0) inputLane[static_cast<size_t>(l)] = inputLane[static_cast<size_t>(l - 1)];
  std::vector<LaneSignal> signal(static_cast<size_t>(lanes));
  for (int32_t l = 0; l < lanes; ++l) {
    const int32_t from = inputLane[static_cast<size_t>(l)];
    int32_t bus = 0;
    if (from >= 0 && inputBuses == 2) bus = from == 3 ? 1 : 0;
    else if (from >= 0 && inputBuses > 2) bus = from % inputBuses;
    signal[static_cast<size_t>(l)].Bus = bus;
  }

  // Forward pass.
  const bool compensate = LatencyCompensation != 0;
  for (int32_t n = 0; n < slots; ++n) {
    std::vector<LaneSignal> next = signal;
    uint64_t written = 0;
    int32_t slotLatency = 0;
    for (int32_t l = 0; l < lanes; ++l) {
      ModuleSlot* c = enabledCell(l, n);
      if (c == nullptr || (c->OutputMask & need[n + 1]) == 0) continue;
      if ((c->InputMask & need[n]) == 0 && c->ModuleType->InputCount != 0) continue;
      // Counted in only once it is whole.
      Processor& p = runList_[static_cast<size_t>(runListLength_)];
      p.Host = this;
      p.Slot = c;
      p.Module = c->Module.get();
      p.Inputs = RoutedInputs(*c);
      p.Outputs = RoutedOutputs(*c);
      c->Module->SetBusCounts(p.Inputs, p.Outputs);
      c->Latency = compensate ? c->Module->GetLatency() : 0;
      slotLatency = std::max(slotLatency, c->Latency);

      p.InputPointers.SetCount(p.Inputs * stride);
      p.InputIndex.SetCount(p.Inputs * stride);
      std::fill(p.InputIndex.begin(), p.InputIndex.end(), -1);
      p.InputLanes.assign(static_cast<size_t>(p.Inputs), 0);
      p.InputHalves.assign(static_cast<size_t>(p.Inputs), 0);
      int32_t previous = l;
      p.InputsClamped = p.Inputs > 0;
      for (int32_t i = 0; i < p.Inputs; ++i) {
        int32_t lane = c->InputIndices[i];
        if (lane < 0 || lane >= lanes) lane = (i > 0 && c->ModuleType->InputCount == 2) ? previous : l;
        previous = lane;
        LaneSignal& s = signal[static_cast<size_t>(lane)];
        p.InputsClamped = p.InputsClamped && s.Bus < 0 && s.Clamped;
        p.InputLanes[static_cast<size_t>(i)] = lane;
        p.InputHalves[static_cast<size_t>(i)] = s.Half;
        for (int32_t k = 0; k < stride; ++k) {
          const int32_t at = i * stride + k;
          if (s.Bus < 0) {
            p.InputPointers[at] = laneBuffers_.Half(lane * stride + k, s.Half);
          } else {
            p.InputIndex[at] = s.Bus * stride + k;
          }
        }
        if (s.Bus < 0) s.Read = true;
      }

      p.OutputPointers.SetCount(p.Outputs * stride);
      p.OutputIndex.SetCount(p.Outputs * stride);
      std::fill(p.OutputIndex.begin(), p.OutputIndex.end(), -1);
      p.OutputLanes.assign(static_cast<size_t>(p.Outputs), 0);
      p.OutputHalves.assign(static_cast<size_t>(p.Outputs), 0);
      for (int32_t j = 0; j < p.Outputs; ++j) {
        int32_t lane = c->OutputIndices[j];
        if (lane < 0 || lane >= lanes) lane = l;
        const int32_t half = 1 - signal[static_cast<size_t>(lane)].Half;
        p.OutputLanes[static_cast<size_t>(j)] = lane * stride;
        p.OutputHalves[static_cast<size_t>(j)] = half;
        for (int32_t k = 0; k < stride; ++k)
          p.OutputPointers[j * stride + k] = laneBuffers_.Half(lane * stride + k, half);
        LaneSignal& w = next[static_cast<size_t>(lane)];
        w = LaneSignal{-1, half, c->Latency, false, true, &p, j, c->SkipWhenBypassed == 0};
        written |= Bit(lane);
      }
      c->ApplyMIDIFilter();
      ++runListLength_;
    }
    produced[n] = written;
    // Reads of this slot were marked on the signals before it; a lane that
    // was not written keeps them.
    for (int32_t l = 0; l < lanes; ++l)
      if ((written & Bit(l)) == 0) next[static_cast<size_t>(l)].Read = signal[static_cast<size_t>(l)].Read;
    signal.swap(next);

    if (slotLatency > 0 && runListLength_ > 0) {
      auto stage = std::make_unique<ZModularLatencyStage>();
      stage->Lanes.resize(static_cast<size_t>(lanes));
      const int32_t channels = std::max(std::min(ChannelCount, stride), 1);
      for (int32_t l = 0; l < lanes; ++l) {
        LaneSignal& s = signal[static_cast<size_t>(l)];
        ZModularLatencyStage::Lane& stageLane = stage->Lanes[static_cast<size_t>(l)];
        // A lane that nothing reads after this slot needs no alignment.
        const bool needed = (need[n + 1] & Bit(l)) != 0;
        stageLane.Delay = needed ? std::max(slotLatency - s.Latency, 0) : 0;
        stageLane.InputBus = s.Bus;
        if (stageLane.Delay > 0) {
          // From the half holding the signal into the other one (a lane
          // still fed by the host input is read from that input).
          const int32_t to = s.Bus >= 0 ? s.Half : 1 - s.Half;
          stageLane.Sources.assign(static_cast<size_t>(channels), nullptr);
          stageLane.Channels.assign(static_cast<size_t>(channels), nullptr);
          for (int32_t k = 0; k < channels; ++k) {
            stageLane.Sources[static_cast<size_t>(k)] = laneBuffers_.Half(l * stride + k, s.Half);
            stageLane.Channels[static_cast<size_t>(k)] = laneBuffers_.Half(l * stride + k, to);
          }
          s.Half = to;
          // The stage runs in its entry's block: a skipped block leaves
          // the half it writes as it was.
          s.Clamped = s.Clamped && Entries().back().Slot->SkipWhenBypassed == 0;
          stageLane.Lines = std::make_unique<ZDelayLine[]>(static_cast<size_t>(channels));
          stageLane.LineCount = channels;
          for (int32_t k = 0; k < channels; ++k) stageLane.Lines[k].SetLength(stageLane.Delay);
        }
        if (s.Bus >= 0) s.Bus = -1;
        s.Latency = 0;
      }
      Entries().back().Latency = std::move(stage);
      latency += slotLatency;
    } else {
      for (auto& s : signal) s.Latency = 0;
    }
    need[n + 1] = (need[n] & ~stolen[n]) | produced[n];
  }

  // Output stage.
  bool outputWritten = false;
  const uint64_t reaching = need[slots] & switchedOn;
  for (int32_t r = 0; r < lanes; ++r) {
    if ((reaching & Bit(r)) == 0) continue;
    LaneSignal& s = signal[static_cast<size_t>(r)];
    if (OutputMode == 0 && r != 0 && !s.ModuleWritten) continue;
    if (OutputMode != 0 && s.Bus >= 0) {
      dryLanes_[static_cast<size_t>(r)] = 1;
      continue;
    }
    const bool viaMix = outputBuses == 1 ? (latency > 0 || outputWritten || s.Read)
                                         : (latency > 0 || s.Read || r >= outputBuses);
    if (viaMix || (s.Bus < 0 && s.Writer == nullptr)) {
      outputMixes_.push_back(OutputMix{r, s.Half, r});
      continue;
    }
    if (r == 0 && !s.ModuleWritten) {
      if (inputBuses > 0) dryLanes_[0] = 1;
      outputWritten = true;
      continue;
    }
    const int32_t bus = outputBuses == 1 ? 0 : r;
    for (int32_t k = 0; k < stride; ++k)
      s.Writer->OutputIndex[s.WriterOutput * stride + k] = bus * stride + k;
    directBus_[static_cast<size_t>(bus)] = 1;
    outputWritten = true;
  }

  auto maps = [](const ZArray<int32_t, kInlinePointers>& index) {
    return std::any_of(index.begin(), index.end(), [](int32_t i) { return i >= 0; });
  };
  int32_t mappedIn = 0;
  int32_t mappedOut = 0;
  for (Processor& entry : Entries()) {
    entry.Maps = static_cast<uint8_t>((maps(entry.InputIndex) ? Processor::kMapsInputs : 0) |
                                      (maps(entry.OutputIndex) ? Processor::kMapsOutputs : 0));
    for (const int32_t i : entry.InputIndex) mappedIn = std::max(mappedIn, i + 1);
    for (const int32_t i : entry.OutputIndex) mappedOut = std::max(mappedOut, i + 1);
  }
  // Exactly the host pointers the entries' indexes read: the block's test
  // of whether they moved covers all that a mapping takes.
  mappedInputs_.assign(static_cast<size_t>(mappedIn), nullptr);
  mappedOutputs_.assign(static_cast<size_t>(mappedOut), nullptr);
  mappedHeld_ = false;
  graphLatency_.store(latency, std::memory_order_relaxed);
  FindBandPassRegions();
  ++GraphGeneration;
  if (!setup) return;
  // The host's set-up sets every module up once, with the bus counts just
  // given (its own build returns at once: this one runs); the run list is
  // then built again from the latencies the modules have after it, and
  // with no pointer into lane buffers the set-up may have moved.
  Setup();
  BuildLocked(false);
}
