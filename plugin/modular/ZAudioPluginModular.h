// The modular host: a plug-in whose processing is a grid of module slots,
// LaneCount lanes of 16 slots. Slots run in ascending order, all lanes of a
// slot before the next; a module reads and writes lanes chosen by its slot's
// routing, every lane double-buffered so a module may read and write the
// same lane.
//
//   SetProcessor     puts a new module slot into a cell (deleting what was
//                    there); interactive: one undo snapshot, before- and
//                    after-change events, a rebuild, a latency report
//   FindProcessor    the slot whose full name is the id (case ignored)
//   ClearProcessors  run list, output mixes, every slot and cell
//   BuildRunList     the run list and routing tables from the grid, with
//                    latency alignment (see ZModularRunList.cpp)
//   Setup_Locked     the modules set up once, with their routing's bus
//                    counts from the first set-up on, then the run list
//                    built (without setting them up again) and the
//                    latency lines sized for the graph latency it found
//   ProcessBasicPlugin  every run-list entry through the module's own
//                    block road, then the output mixes
//
// Threads: graph changes and builds allocate and run on the user-interface
// thread, under the root's processing lock, plug-in lock and parameter lock
// (builds: the host's processing and plug-in locks). The audio thread only
// tries the processing lock for a block (the plug-in road does), so it
// never meets a half-built run list. A latency re-check on the audio thread
// builds nothing: it marks the host, and the interface's timer runs
// RunDeferredRebuilds on the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/ZArray.h"
#include "core/ZEvent.h"
#include "dsp/ZDelayLine.h"
#include "plugin/modular/ZAudioPluginWithModules.h"
#include "plugin/modular/ZModularLaneBuffers.h"
#include "plugin/modular/ZModuleSlot.h"

class ZAudioPluginModular;

// What every run-list entry of one block sees.
struct ZModularBlockContext {
  ZAudioPluginModular* Host = nullptr;
  float* const* Inputs = nullptr;
  float* const* Outputs = nullptr;
  int32_t Samples = 0;
  int32_t Channels = 0;
  int32_t Stride = 0;
  const ZModularLaneBuffers* Buffers = nullptr;  // null: the host's own
  // The host's transport copy, which every module of the block is handed,
  // gives every field (asked once for the block's run list).
  bool TransportComplete = false;
  // The slot meters' questions of the host, asked once for the run list.
  ZAudioPluginWithFX::MeterBlock Meters;
};

// The alignment after a slot with latency: every lane delayed by the slot's
// latency minus its own. The lines are sized at build time, so a block only
// delays (no allocation).
class ZModularLatencyStage {
 public:
  struct Lane {
    int32_t Delay = 0;
    int32_t InputBus = -1;  // host input still feeding the lane, or -1
    std::vector<float*> Sources;   // the lane's signal (without InputBus)
    std::vector<float*> Channels;  // where the delayed signal goes
    std::unique_ptr<ZDelayLine[]> Lines;
    int32_t LineCount = 0;
  };
  // A delayed lane moves into the lane's other half (or, still fed by the
  // host input, from that input into the lane), so the readers after it
  // read that half. Cost per lane with a delay: one delay pass per channel
  // (two copies a sample).
  void Process(const ZModularBlockContext& context);
  std::vector<Lane> Lanes;
};

class ZAudioPluginModular : public ZAudioPluginWithModules {
 public:
  using ModuleSlot = ZModuleSlot;

  struct BandPassRegion;

  // The channel pointers an entry holds in place: one stereo bus in and
  // out, or a stereo bus with its side-chain, without a heap block of their
  // own (more spill to the heap at build time).
  static constexpr int32_t kInlinePointers = 4;

  // One entry of the run list: a module to run with its channel pointers.
  // The entries sit side by side in one array that a build allocates whole
  // and never moves, so a block walks them without a pointer chase from one
  // to the next, and the build's and band-pass regions' pointers to them
  // hold until the next build.
  struct Processor {
    // What every block reads of the entry comes first, on its first two
    // cache lines; the tables of the build and of the mapped roads after.
    ZAudioPluginModular* Host = nullptr;
    ModuleSlot* Slot = nullptr;
    // The slot's module (set with Slot: a slot keeps its module for its
    // life), so that a block reaches it without a read of the slot first.
    ZAudioPlugin* Module = nullptr;
    // Whether InputIndex / OutputIndex map any host pointer (kMapsInputs,
    // kMapsOutputs), found when the run list is built. Most entries read
    // and write lanes only: one test skips both scans and the two heap
    // arrays' lines.
    static constexpr uint8_t kMapsInputs = 1;
    static constexpr uint8_t kMapsOutputs = 2;
    uint8_t Maps = 0;
    // Every input is a lane last written by a module (whose block clamps
    // what it writes), not a host input: a neutral module's copy of it
    // needs no clamp check.
    bool InputsClamped = false;
    int32_t Inputs = 0;
    int32_t Outputs = 0;
    // Set on a band splitter's entry whose bands meet again in a mixer.
    const BandPassRegion* PassRegion = nullptr;
    std::unique_ptr<ZModularLatencyStage> Latency;
    ZArray<float*, kInlinePointers> InputPointers;
    ZArray<float*, kInlinePointers> OutputPointers;
    ZArray<int32_t, kInlinePointers> InputIndex;   // into the host's input array, or -1
    ZArray<int32_t, kInlinePointers> OutputIndex;  // into the host's output array, or -1
    std::vector<int32_t> InputLanes;
    std::vector<int32_t> InputHalves;
    std::vector<int32_t> OutputLanes;
    std::vector<int32_t> OutputHalves;

    // The normal road: the module's block inside the host's (ProcessChildBlock), mute, meters,
    // feedback, the latency stage. Audio thread; never throws.
    void Process(const ZModularBlockContext& context);
    // The same, inline in the host's run list (ZModularProcessing.cpp only).
    void ProcessInline(const ZModularBlockContext& context);
    void WriteFeedback(const ZModularBlockContext& context);
    // The host pointers the entry's indexes name into its own pointers
    // (where Maps says it has any).
    void MapHostPointers(const ZModularBlockContext& context);

   private:
    // The module's block and what follows it, pointers mapped.
    void Run(const ZModularBlockContext& context);
    // A mono host: second channels follow the first; a stereo module's
    // second output goes to a stack scratch. Only this road has one.
    void RunMono(const ZModularBlockContext& context);
  };

  // A band split, the single-lane modules on its bands and the mixer that
  // adds the bands back (ZModularBandPass.cpp). While Holds(), the split
  // and its sum are the input within rounding, so the splitter passes its
  // input on band 0 and silence on the others.
  struct BandPassRegion {
    const Processor* Splitter = nullptr;
    const Processor* Mixer = nullptr;
    std::vector<const Processor*> Between;
    // Audio thread, before the splitter's block: a few loads per module.
    bool Holds() const;
  };

  struct Position {
    int32_t Lane = 0;
    int32_t Slot = 0;
  };
  struct OutputMix {
    int32_t Lane = 0;
    int32_t Half = 0;
    int32_t Bus = 0;
  };

  static constexpr int32_t kSlotsPerLane = 16;

  explicit ZAudioPluginModular(const ZPluginCreationRecord& record);
  ~ZAudioPluginModular() override;

  void Clear() override;
  void Setup_Locked() override;
  void BeforeProcessorsSetup() override;
  void DefineParameters() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) override;
  void ProcessUpdate() override;
  int32_t GetPluginLatency() const override { return graphLatency_.load(std::memory_order_relaxed); }
  bool LatencyCheckAllowed() override;
  void BuildRunList(bool setup) override;

  // --- the voice road (ZModularVoice.cpp): the run list's modules as
  // the processors, one composite state part each.
  int32_t GetProcessorCount() const override { return RunListLength(); }
  FXSlot& GetProcessor(int32_t i) const override { return *runList_[static_cast<size_t>(i)].Slot; }
  bool ProcessorAcceptsNote(int32_t i, const ZMIDINote& note) const override;
  int32_t ConstructVoiceState(void* memory) override;
  int32_t ProcessVoice(const ZProcessingContext* context, ZVoiceState* state, float** inputs, float** outputs,
                       int32_t samples, bool ownBuffers) override;
  void VoiceBroadcast(int64_t argument) override;

  // The graph document (ZModularGraphStore.cpp).
  void Store(const ZStoreContext& context) override;
  static void StoreOutputEnabled(uint8_t& enabled, const ZStoreContext& context);

  ModuleSlot* SetProcessor(Position position, const ZModuleType& type, bool interactive);
  ModuleSlot& FindProcessor(const ZString& id) const;
  void ClearProcessors();
  // The latency re-check's rebuild hook: rebuilds under the locks and
  // reports a changed latency. True.
  bool PrepareLatencyUpdate();
  // Builds this host and every marked host nested in its modules, deepest
  // first; true when one was built (user-interface thread, the timer).
  bool RunDeferredRebuilds();

  ModuleSlot* Cell(int32_t lane, int32_t slot) const;
  int32_t SlotsPerLane() const { return slotsPerLane_; }
  int32_t RunListLength() const { return runListLength_; }
  const Processor& RunListEntry(int32_t i) const { return runList_[static_cast<size_t>(i)]; }
  const ZModularLaneBuffers& LaneBuffers() const { return laneBuffers_; }
  // The tree's table, in the shared state.
  ZFeedbackTable& FeedbackTable() { return SharedState->feedback; }

  // Payload: the host. Fired around interactive changes and loads.
  ZEvent<ZPluginEventPayload> OnBeforeGraphChange;
  ZEvent<ZPluginEventPayload> OnAfterGraphChange;

  std::vector<uint8_t> OutputEnabled;  // one per lane, 1: reaches the output
  std::vector<ZString> InputBusNames;
  uint8_t OutputMode = 0;
  uint8_t LatencyCompensation = 1;

 protected:
  void FireGraphEvent(ZEvent<ZPluginEventPayload>& event);

 private:
  friend struct Processor;
  void BuildLocked(bool setup);
  // The bus counts an enabled slot's routing gives its module, as the
  // build hands them over.
  static int32_t RoutedInputs(const ModuleSlot& slot);
  static int32_t RoutedOutputs(const ModuleSlot& slot);
  void LoadGraph(ZDataNode& base, const ZStoreContext& context);
  void LoadSingleModule(ZDataNode& base, const ZStoreContext& context);
  void ProcessPiece(float* const* inputs, float* const* outputs, int32_t samples);
  // The band-pass regions of the run list just built (ZModularBandPass.cpp).
  void FindBandPassRegions();

  // Written by the run list's build (under the processing lock), read by
  // the block and by latency queries from any thread.
  std::atomic<int32_t> graphLatency_{0};
  int32_t slotsPerLane_ = kSlotsPerLane;
  // The run list's entries, runListLength_ of them in use (a build sizes
  // the array for every enabled module and one more, which stays empty:
  // the block's loop reads the next entry's pointers without a test for
  // the last).
  std::span<Processor> Entries() { return {runList_.get(), static_cast<size_t>(runListLength_)}; }
  std::span<const Processor> Entries() const { return {runList_.get(), static_cast<size_t>(runListLength_)}; }
  void DropRunList() {
    runList_.reset();
    runListLength_ = 0;
    mappedHeld_ = false;
  }
  // Whether the entries that map host pointers hold these values already:
  // true when the block's host pointers are the ones the last block mapped
  // and nothing wrote an entry's pointers since; keeps them for the next
  // block (ZModularProcessing.cpp).
  bool TakeMappedPointers(float* const* inputs, float* const* outputs);
  // The host pointers the mapped entries took on the last block, as many
  // as the run list's indexes reach (sized by the build, so a block only
  // compares and stores), and whether they still hold: every other writer
  // of a mapped entry's pointers clears it (a build, the mono road, an
  // entry's block outside the run list).
  std::vector<float*> mappedInputs_;
  std::vector<float*> mappedOutputs_;
  bool mappedHeld_ = false;
  std::unique_ptr<Processor[]> runList_;
  int32_t runListLength_ = 0;
  std::vector<std::unique_ptr<BandPassRegion>> bandPassRegions_;
  std::vector<uint8_t> dryLanes_;
  std::vector<OutputMix> outputMixes_;
  std::vector<uint8_t> directBus_;  // output buses a module writes straight into
  ZModularLaneBuffers laneBuffers_;
  std::vector<std::vector<ModuleSlot*>> grid_;
  int32_t buildDepth_ = 0;
  std::atomic<bool> rebuildPending_{false};
};
