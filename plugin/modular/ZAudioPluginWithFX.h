// The plug-in with child effects: a plug-in that owns other plug-in objects
// as its children, one in each of its FX slots, in insertion order. It runs
// none of their audio; it keeps them set up, woken, updated, registered and
// stored together with itself, carries the slot meters the editor shows for
// each child and makes unique slot names.
//
// What reaches every child (own step first unless said otherwise):
//   Clear                 own, then every slot deleted
//   AfterLoad             the modules' first, own last
//   Setup_Locked          own, then BeforeProcessorsSetup, then per slot:
//                         the module's slot index, its set-up; then
//                         AfterProcessorsSetup
//   ProcessUpdate         own, then every module's (errors end the update)
//   ResetArpeggiator      the modules' first, own last
//   RegisterParameters    own, then per slot the slot's meters and the
//                         module's rows under the slot's full name
//   RecreateParameterObjects, IsLinkTarget, ClearLatencyRecheck  own and
//                         every module's
//   WakeUp                own; while the container may sleep, the active
//                         slots' modules in order, stopping at the first
//                         that may not (the container then may not either)
//   UpdateMaxBlockSize    own, then the smallest configured maximum of all
//                         modules (at least 1)
//   GetSleepTail          the largest of the active slots' modules (>= 0)
//   CanSleep              false only when an active, enabled slot whose
//                         module is not bypassed says no
//   FeedGainReductionMeter, FeedLevelMeter  the reporter's slot meters
//   TakesGainReductionFeed, TakesLevelFeed  whether that slot meter fills now
//
// Threads: set-up under the plug-in's lock; ProcessUpdate, the meters and
// the feeds on the audio thread without a lock of their own (a few vector
// reductions a block, no allocation); the rest on the user-interface thread
// or in state calls, under the locks their callers take.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "core/ZEvent.h"
#include "params/ZFormattedParameters.h"
#include "params/ZSwitchParameter.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZMeterActivity.h"
#include "plugin/modular/ZModuleType.h"

class ZAudioPluginWithFX : public ZAudioPlugin {
 public:
  // What every slot's meter step asks of the host, the same for all of
  // them in a block: asked once for the block (the editor's mark is taken
  // by every slot from the block's start, not from the module's turn in it:
  // meters are not samples).
  struct MeterBlock {
    bool metersOn = false;
    bool editorOpen = false;
  };

  // One child record: owns the module, its names, its "Enabled" switch and
  // six meter parameters.
  class FXSlot : public ZEventReceiver {
   public:
    // Makes the module with the creator from the host's description,
    // attaches it to the host (forwarding its latency events with the
    // host's forward option), appends the slot to the host's slots, defines
    // the meters (not in a voice instance) and listens to the module's
    // rename notification.
    FXSlot(ZAudioPluginWithFX& host, const ZString& type, const ZString& name, ZModuleCreator creator);
    // The module is cleared first, while the slot's parameters exist, and
    // deleted last.
    ~FXSlot() override;
    FXSlot(const FXSlot&) = delete;
    FXSlot& operator=(const FXSlot&) = delete;

    // The host's set-up copied to the module, whose set-up then runs.
    virtual void SetupChild();
    // The meters into the host's table under the group name (not in a
    // voice instance, only with the host's meters on; gain reduction and
    // level detector only when the module reports them). A host's read of
    // any of their rows keeps all of them filling (MeterReads); so does an
    // open editor. A follower (a macro control in meter mode) keeps only
    // the meter of the row it follows filling.
    virtual void RegisterParameters(ZAudioPlugin& host, const ZString& group);
    // Not a voice instance.
    virtual bool IsActive() const { return !Module->VoiceInstance; }
    // The module was renamed: the name counts as edited, the host's editor
    // refreshed.
    virtual void OnChildNameChanged(ZPluginEventPayload* payload);

    // "Renamed" and the module's own settings under "PluginSettings" (an
    // empty one is removed again), in the context's direction.
    void StorePluginSettings(const ZStoreContext& context);
    // One block of channels into the input or output meters (audio thread;
    // one peak reduction a channel, no allocation).
    void UpdateInputMeters(const float* const* channels, int32_t samples, int32_t channelCount);
    void UpdateOutputMeters(const float* const* channels, int32_t samples, int32_t channelCount);
    // Once a block before the meters' updates (audio thread), with the
    // host's answers for the block (MetersForBlock): which meters fill
    // this block; a meter that went unread is put at silence and stops
    // filling until a reader marks it again. Inline (below the
    // class): the run list calls it for every module a block. Answers
    // MetersFilling() as it leaves it, so that the caller need not read the
    // slot again.
    bool AdvanceMeters(int32_t samples, const MeterBlock& block);
    // Whether any meter of the slot fills this block, and whether one of
    // the meters given does.
    bool MetersFilling() const { return MeterReads.Filling() != 0; }
    bool Fills(ZMeterActivity::Meters meters) const { return (MeterReads.Filling() & meters) != 0; }
    bool IsEnabled() const { return Enabled.IsOn(); }

    ZAudioPluginWithFX& Host;
    std::unique_ptr<ZAudioPlugin> Module;
    // Beside Module, which every block reads: the meters' read mark and
    // this block's step of it (audio thread), one cache line with it.
    ZMeterActivity MeterReads;

    // A module slot's mute, its skip of the module while the module's
    // bypass is on, and its feedback send's entry (-1: none; ZModuleSlot
    // sets them, the run list reads them each block): here, on the line
    // of Module and the meters' mark, which the block reads anyway, so
    // that the run list's first test of a slot does not wait for a line
    // of its own.
    uint8_t Mute = 0;
    uint8_t SkipWhenBypassed = 0;
    int32_t FeedbackChannel = -1;
    // The type's short name at construction; every store makes it the name.
    ZString Type;
    // Unique within the host; the group prefix of the module's host names.
    ZString FullName;
    // The module type id under which settings name the slot.
    ZString Name;
    uint8_t NameEdited = 0;
    ZSwitchParameter Enabled;
    ZGainParameter MeterIn;
    ZDecibelParameter MeterInDB;
    ZGainParameter MeterOut;
    ZDecibelParameter MeterOutDB;
    ZDecibelParameter MeterGainReduction;
    ZGainParameter MeterLevelDetector;

    // The meters' bits in MeterReads: a follower of a row keeps that
    // row's meter filling.
    static constexpr ZMeterActivity::Meters kMeterIn = 0x01;
    static constexpr ZMeterActivity::Meters kMeterInDB = 0x02;
    static constexpr ZMeterActivity::Meters kMeterOut = 0x04;
    static constexpr ZMeterActivity::Meters kMeterOutDB = 0x08;
    static constexpr ZMeterActivity::Meters kMeterGainReduction = 0x10;
    static constexpr ZMeterActivity::Meters kMeterLevelDetector = 0x20;

   private:
    void DefineMeters();
    // The meters given put at their silent values.
    void SilenceMeters(ZMeterActivity::Meters meters);
    void UpdateMeterPair(ZGainParameter& linear, ZDecibelParameter& decibels, ZMeterActivity::Meters pair,
                         const float* const* channels, int32_t samples, int32_t channelCount);
  };

  MeterBlock MetersForBlock() const {
    return MeterBlock{(FXOptions & kMetersOn) != 0,
                      SharedState != nullptr && SharedState->editorOpen.load(std::memory_order_relaxed)};
  }

  static constexpr uint8_t kChildrenHidden = 0x01;  // children's rows not host-visible
  static constexpr uint8_t kForwardChildLatency = 0x02;
  static constexpr uint8_t kMetersOn = 0x04;

  explicit ZAudioPluginWithFX(const ZPluginCreationRecord& record);
  ~ZAudioPluginWithFX() override;

  // A slot name from base that no slot's full name uses (case ignored,
  // accents folded): base, a space and the first free number from 1.
  ZString MakeUniqueName(const ZString& base) const;
  int32_t SlotCount() const { return slots_.Count(); }
  FXSlot& Slot(int32_t i) const { return *slots_[i]; }
  // Each slot's module.
  int32_t ChildPluginCount() const override { return SlotCount(); }
  ZAudioPlugin* ChildPlugin(int32_t i) const override { return Slot(i).Module.get(); }
  // Removes and deletes one slot; the others keep their order. The host's
  // parameters are rebuilt afterwards by the caller (rows name the slot's).
  void DeleteSlot(FXSlot* slot);
  // Takes a slot out of the array without deleting it (a slot whose
  // construction failed after it joined).
  void DetachSlot(const FXSlot* slot);
  // This container and every slot's module (not the modules' children).
  void CollectPlugins(std::vector<ZAudioPlugin*>& list);
  // Before and after the modules' set-up; nothing here.
  virtual void BeforeProcessorsSetup() {}
  virtual void AfterProcessorsSetup() {}

  uint8_t FXOptions = kChildrenHidden;

  // --- what reaches every child
  void Clear() override;
  void AfterLoad() override;
  void Setup_Locked() override;
  void ProcessUpdate() override;
  void ResetArpeggiator() override;
  void RegisterParameters() override;
  bool RecreateParameterObjects() override;
  bool IsLinkTarget(const ZParameterBase* parameter) const override;
  void ClearLatencyRecheck() override;
  void WakeUp() override;
  void UpdateMaxBlockSize() override;
  int32_t GetSleepTail() override;
  bool CanSleep() override;
  void FeedGainReductionMeter(ZAudioPlugin* reporter, const float* const* gains, int32_t samples,
                              int32_t channels) override;
  void FeedLevelMeter(ZAudioPlugin* reporter, const float* const* levels, int32_t samples,
                      int32_t channels) override;
  bool TakesLevelFeed(const ZAudioPlugin* reporter) const override;
  bool TakesGainReductionFeed(const ZAudioPlugin* reporter) const override;

 private:
  friend class FXSlot;
  void DeleteAllSlots();
  // The slot of a reporting module, or null.
  FXSlot* SlotOfReporter(const ZAudioPlugin* reporter) const;

  ZArray<FXSlot*> slots_;
};

// Audio thread: ZMeterActivity's few operations a block; on a meter's
// stop, one write and change notice per meter stopped. Most slots' meters
// are paused and unread: Advance would change nothing, and the module's
// rate (a line of the module's state) is not fetched. Inline in the run
// list's block, which calls it for each of its modules: no call and frame
// of its own (about 8 instructions a module).
inline bool ZAudioPluginWithFX::FXSlot::AdvanceMeters(int32_t samples, const MeterBlock& block) {
  if (!block.metersOn) return MetersFilling();
  // Idle: nothing fills (StaysIdle found the filling meters none).
  if (!block.editorOpen && MeterReads.StaysIdle()) return false;
  const ZMeterActivity::Meters filling = MeterReads.Advance(samples, Module->ProcessingRate(), block.editorOpen);
  if (MeterReads.Stopped() != 0) [[unlikely]] SilenceMeters(MeterReads.Stopped());
  return filling != 0;
}
