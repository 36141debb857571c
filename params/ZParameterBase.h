// The identity and notification part of every parameter.
//
// A parameter carries three flag bytes, six events, its owner plug-in, its
// row index in the owner's host parameter table, the ID key under which its
// value is stored and a help text. Classes derived from ZParameter add the
// presentation; the value lives in the kinds.
//
// Virtual operations (neutral results where a class has no value):
//   GetKind                  1 continuous, 2 integer, 3 list, 4 switch,
//                            6 file choice, 7 multi-state switch
//   GetValuePart             the embedded value part, or null
//   GetHelp                  a copy of the help text
//   SetProcessingNormalized  the processing value from a normalized value
//   SetNormalized            the value from a normalized value; whether it
//                            moved
//   GetProcessingNormalized, GetNormalized, GetDefaultNormalized
//   CommitValue              processing value brought to the value
//   SyncMirror               the block ramp's mirror brought to the value
//   GetValueCount            0 for continuous parameters
//   Clamp, Trigger, Randomize, ApplyFactor
//   GetModulation, GetMultiParameter
//   GetName, HasCustomName, GetCustomName
//   GetValueText, GetNormalizedText, ParseNormalized
//   Store                    bidirectional, with the force flag; writing,
//                            a kind writes the value its SetNormalized
//                            would make of a value the save lists for it
//                            (ZSavedValues.h) in place of its own
//
// Notification:
//   NotifyHostValueChanged   owner's state-changed bit (host flag 0x40),
//                            then OnProcessingValue at once
//   NotifyValueChanged       OnChange posted deferred, at most one payload
//                            waiting per parameter
//   NotifyChanged            publishes a change made by program code
//
// OnChange is the only event that crosses threads: it is queued on the
// framework's pending list and delivered by the next GUI tick on the
// user-interface thread. Every other event runs its listeners at once on the
// thread that changed the parameter. The fields are plain; callers that
// change parameters outside the audio thread hold the plug-in's locks.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "params/ZStoreContext.h"

class ZMultiParameter;
class ZParameter;
class ZParameterBase;
class ZParameterHost;
class ZParameterModulation;
class ZValueBase;

// Payload of the five plain parameter events.
struct ZParameterEventPayload {
  ZPendingEventList* list;
  ZParameterBase* sender;
  void* extra;
};

// What the bound control hands to OnTouch.
struct ZTouchGesture {
  enum State : int32_t { kBegin = 0, kEnd = 3, kOther = 4 };
  // With kOther: the press that asks for the parameter's context menu.
  enum Button : int32_t { kNoButton = 0, kRightButton = 1, kMiddleButton = 2 };
  void* source;
  int32_t state;
  uint8_t modifiers;  // key-modifier bits, mask 0x70
  int32_t button = kNoButton;
  // The press in the window's coordinates (where a host's menu pops up).
  int32_t x = 0;
  int32_t y = 0;
};

struct ZParameterTouchPayload {
  ZPendingEventList* list;
  ZParameterBase* sender;
  void* extra;
  ZTouchGesture gesture;
};

class ZParameterBase : public ZEventReceiver {
 public:
  // Host flags.
  enum HostFlag : uint8_t {
    kHostFineRamp = 0x01,
    kHostStepped = 0x02,
    kHostUnregistered = 0x04,
    kHostRegistrable = 0x08,
    kHostVisible = 0x10,
    kHostRegistered = 0x20,
    kHostMarksOwnerChanged = 0x40,
    // Set at construction and without behaviour of its own; a plug-in's
    // inner parameters (macro controls', modulators') have it cleared.
    kHostConstructionBit = 0x80,
  };
  // State flags.
  enum StateFlag : uint8_t {
    kStateEnabled = 0x04,
    kStateStored = 0x80,
  };
  // Option flags.
  enum OptionFlag : uint8_t {
    // Read by the binding of a control to the parameter: a change the
    // control reports publishes the parameter again; the control's mouse
    // input becomes the host's touch gestures.
    kOptionRepublishControlChanges = 0x01,
    kOptionForwardControlInput = 0x02,
    kOptionSendAll = 0x04,
    kOptionHasModulation = 0x08,
    kOptionHasShortName = 0x10,
    kOptionGroupForce = 0x20,
    kOptionKeepLastKeyChar = 0x40,
    kOptionKeepSecondLastKeyChar = 0x80,
  };

  static constexpr uint8_t kInitialHostFlags = 0xD8;
  static constexpr uint8_t kInitialStateFlags = 0x85;
  static constexpr uint8_t kInitialOptionFlags = 0x27;

  ZParameterBase() = default;
  ZParameterBase(const ZParameterBase&) = delete;
  ZParameterBase& operator=(const ZParameterBase&) = delete;
  ~ZParameterBase() override = default;

  virtual int32_t GetKind() const { return 1; }
  virtual ZValueBase* GetValuePart() { return nullptr; }
  // This one as the kind that may own a control, null for the rest: every
  // set-up's GUI pass asks each parameter of a plug-in, and the virtual call
  // costs a fraction of a dynamic_cast.
  virtual ZParameter* AsParameter() { return nullptr; }
  virtual ZString GetHelp() const { return ZString(help_); }
  virtual void SetProcessingNormalized(double n);
  virtual bool SetNormalized(double n);
  virtual double GetProcessingNormalized() const { return GetNormalized(); }
  virtual double GetNormalized() const { return 0.0; }
  // What GetNormalized would answer once the parameter holds n: n itself
  // unless the kind answers its step grid's value.
  virtual double SnapNormalized(double n) const { return n; }
  virtual void CommitValue() {}
  virtual void SyncMirror() {}
  virtual double GetDefaultNormalized() const { return 0.5; }
  virtual int32_t GetValueCount() const { return 0; }
  virtual void Clamp() {}
  virtual void Trigger() {}
  virtual void Randomize() {}
  virtual bool ApplyFactor(double factor);
  virtual ZParameterModulation* GetModulation() const { return nullptr; }
  virtual ZMultiParameter* GetMultiParameter() const { return nullptr; }
  virtual ZString GetName(bool preferShort) const;
  virtual bool HasCustomName() const { return false; }
  virtual ZString GetCustomName(bool fullForm) const;
  virtual ZString GetValueText() const { return GetNormalizedText(GetNormalized()); }
  virtual ZString GetNormalizedText(double n) const;
  virtual double ParseNormalized(const ZString& text) const { return text.ToDouble(); }
  virtual void Store(const ZStoreContext& context, bool force);

  void NotifyHostValueChanged();
  bool NotifyValueChanged();
  // Every caller passes edited = true, force = false, post = true. An edit
  // takes its stamp first thing (ZSetStamps.h), before any listener runs.
  void NotifyChanged(bool edited = true, bool force = false, bool post = true);
  // The stamp of the edit being announced, taken out (0 once taken, or when
  // OnEdited was fired without NotifyChanged).
  uint64_t TakeEditStamp() { return editStamp_.exchange(0, std::memory_order_acq_rel); }
  // The stamp of the latest edit announced, kept: a processing value that
  // follows an older waiting host value never overrides that edit's.
  uint64_t LastEditStamp() const { return lastEditStamp_.load(std::memory_order_acquire); }

  // --- fields
  int32_t OrderNumber() const { return orderNumber_; }
  void SetOrderNumber(int32_t n) { orderNumber_ = n; }
  // The version number of the parameter's identity: registration raises
  // it to the constant of the release that brought the parameter in.
  int32_t VersionNumber() const { return versionNumber_; }
  void SetVersionNumber(int32_t version) { versionNumber_ = version; }
  uint8_t HostFlags() const { return hostFlags_; }
  void SetHostFlags(uint8_t flags) { hostFlags_ = flags; }
  bool HasHostFlag(uint8_t bits) const { return (hostFlags_ & bits) != 0; }
  void ChangeHostFlag(uint8_t bits, bool on) { hostFlags_ = static_cast<uint8_t>(on ? hostFlags_ | bits : hostFlags_ & ~bits); }
  uint8_t StateFlags() const { return stateFlags_; }
  void SetStateFlags(uint8_t flags) { stateFlags_ = flags; }
  bool IsStored() const { return (stateFlags_ & kStateStored) != 0; }
  bool IsEnabled() const { return (stateFlags_ & kStateEnabled) != 0; }
  void SetEnabled(bool on) { stateFlags_ = static_cast<uint8_t>(on ? stateFlags_ | kStateEnabled : stateFlags_ & ~kStateEnabled); }
  uint8_t OptionFlags() const { return optionFlags_; }
  void SetOptionFlags(uint8_t flags) { optionFlags_ = flags; }
  bool HasOptionFlag(uint8_t bits) const { return (optionFlags_ & bits) != 0; }
  void ChangeOptionFlag(uint8_t bits, bool on) {
    optionFlags_ = static_cast<uint8_t>(on ? optionFlags_ | bits : optionFlags_ & ~bits);
  }

  ZParameterHost* Owner() const { return owner_; }
  void SetOwner(ZParameterHost* owner) { owner_ = owner; }
  int32_t Index() const { return index_; }
  void SetIndex(int32_t index) { index_ = index; }
  const ZTinyString& Id() const { return id_; }
  void SetId(const ZTinyString& id) { id_ = id; }
  const ZTinyString& HelpText() const { return help_; }
  void SetHelp(const ZTinyString& help) { help_ = help; }

  // The deferred post to OnChange itself, under the global lock: only with
  // a listener and nothing queued yet (the owner's delivery of queued
  // notices calls it).
  void PostChangeNow();
  // Where the owner's change-notice queue put this parameter's last notice
  // (the queue reads and writes it; see ZChangeNoticeQueue).
  std::atomic<uint32_t>& ChangeNoticeTicket() { return changeNoticeTicket_; }

  ZEvent<ZParameterEventPayload> OnChange;
  ZEvent<ZParameterEventPayload> OnProcessingValue;
  ZEvent<ZParameterEventPayload> OnEdited;
  ZEvent<ZParameterEventPayload> OnProcessingUpdate;
  ZEvent<ZParameterEventPayload> OnSendAll;
  ZEvent<ZParameterTouchPayload> OnTouch;

 protected:
  // The processing value or the block mirror moved: the owner's count of
  // moves (ZParameterHost::ProcessingMoves) takes it.
  void NoteOwnerProcessingMove();
  // Fires one of the plain events now on this thread.
  void FireNow(ZEvent<ZParameterEventPayload>& event);
  // The deferred post to OnChange: only with a listener and nothing queued;
  // through the owner's queue on its audio thread.
  void PostChange();
  void ClearStoredFlag() { stateFlags_ = static_cast<uint8_t>(stateFlags_ & ~kStateStored); }

  int32_t orderNumber_ = 0;
  int32_t versionNumber_ = 0;
  uint8_t hostFlags_ = kInitialHostFlags;
  uint8_t stateFlags_ = kInitialStateFlags;
  uint8_t optionFlags_ = kInitialOptionFlags;
  ZParameterHost* owner_ = nullptr;
  int32_t index_ = 0;
  ZTinyString id_;
  ZTinyString help_;
  std::atomic<uint32_t> changeNoticeTicket_{0};
  std::atomic<uint64_t> editStamp_{0};
  std::atomic<uint64_t> lastEditStamp_{0};
};
