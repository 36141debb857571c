// The root part of every plug-in object: its own parameter list, its
// description, its processing and settings locks, the module and names it
// was created with, extension slots, the change event and two flag bytes.
//
//   Store            bidirectional state operation: the "#" marker, then
//                    every parameter of the list stored by its owner (state
//                    flag 0x80), each with force off
//   StoreIdMarker    saving writes "#" = "1"; loading sets the context's
//                    hash-prefix flag from bit 0 of the stored number (a
//                    missing "#" clears it)
//   StoreParameterRun
//                    the marker, then the parameter and those after it in
//                    the list, up to but not including the next one that
//                    starts a group (GUI flag 0x08) and is either of kind 8
//                    or a section switch (kind 7) without section option
//                    0x04; the first one never stops the run. Each passes
//                    its own option bit 0x20 as force when the first one
//                    has it set, else force off. False (after the marker)
//                    for a parameter not in the list
//   SetMarksOwnerDirty
//                    sets or clears host flag 0x40 on every listed parameter
//   ClearParameterList
//                    empties the list and frees its storage; the parameters
//                    themselves are not touched
//   SetSettingsTag   the settings tag: the ASCII letters and digits of the
//                    name followed by "settings"
//   ProcessingLock   the lock held while a block is processed; the audio
//                    thread only tries it
//   SettingsLock     guards the settings and the pending parameter ramps
//   UseLocksOf       borrow another plug-in's two locks (a child shares its
//                    root's); CreateOwnLocks makes a fresh pair
//   MarkStateChanged sets the state-changed bit; lock-free, audio-safe
//
// Both locks are recursive reader/writer locks: re-entrant for their owner,
// with tries and shared and exclusive modes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/ZPluginEvents.h"
#include "system/ZReadWriteLock.h"

class ZModule;
class ZOwnedObject;
class ZParameterBase;
struct ZStoreContext;

// What a plug-in object is created from.
struct ZPluginCreationRecord {
  ZModule* module = nullptr;
  ZString firstName;
  ZString secondName;
};

// The plug-in's own locks; final, so that they are deleted as what they are.
class ZPluginLock final : public ZReadWriteLock {};

class ZPresetable : public ZEventReceiver {
 public:
  enum RootFlag : uint8_t {
    kRootInitial = 0x10,
    kRootInherited = 0x40,
    kRootEmbedded = 0x80,
  };
  enum StateBit : uint8_t {
    kStateChanged = 0x02,
  };
  struct ExtensionSlot {
    int32_t key = -1;
    int32_t kind = 0;  // 0 free, 1 borrowed, 2 owned
    void* object = nullptr;
    ZOwnedObject* owned = nullptr;
  };
  static constexpr int32_t kExtensionSlots = 8;

  explicit ZPresetable(const ZPluginCreationRecord& record);
  ~ZPresetable() override;
  ZPresetable(const ZPresetable&) = delete;
  ZPresetable& operator=(const ZPresetable&) = delete;

  virtual void Store(const ZStoreContext& context);
  virtual void SetSettingsTag(const ZString& name);
  virtual void ClearParameterList();
  virtual bool StoreParameterRun(ZParameterBase* first, const ZStoreContext& context);
  static void StoreIdMarker(ZStoreContext& context);
  void SetMarksOwnerDirty(bool on);

  // The concrete (final) lock, so that the audio thread's tries and
  // unlocks compile to the lock's inline fast path, not an indirect call.
  ZPluginLock& ProcessingLock() { return *processingLock_; }
  ZPluginLock& SettingsLock() { return *settingsLock_; }
  // Taken for writing only (mode 1): its try and release are the lock's
  // inline fast path, one compare-and-swap and a few plain stores, where a
  // system mutex costs two library calls and two locked instructions.
  ZPluginLock& InnerLock() { return innerLock_; }
  void UseLocksOf(ZPresetable& other);
  void CreateOwnLocks();
  bool HasOwnLocks() const { return processingLock_ == ownProcessingLock_.get(); }
  // Whether both locks are other's. The two move as a pair (the
  // constructor, UseLocksOf and CreateOwnLocks, their only writers, set
  // both from one pair), so the processing lock answers for both: one
  // compare on the block's road.
  bool SharesLocksWith(const ZPresetable& other) const { return processingLock_ == other.processingLock_; }

  std::vector<ZParameterBase*>& OwnParameters() { return ownParameters_; }
  const std::vector<ZParameterBase*>& OwnParameters() const { return ownParameters_; }
  ZPluginDescription& Description() { return *description_; }
  const ZPluginDescription& Description() const { return *description_; }
  ZModule* Module() const { return module_; }
  const ZString& FirstName() const { return firstName_; }
  const ZString& SecondName() const { return secondName_; }
  const ZString& SettingsTag() const { return settingsTag_; }

  // Owned objects are deleted with the plug-in; false when all slots are taken.
  bool AdoptExtension(int32_t key, ZOwnedObject* object);
  const ExtensionSlot& Extension(int32_t i) const { return extensions_[i]; }

  uint8_t RootFlags() const { return rootFlags_; }
  void SetRootFlags(uint8_t flags) { rootFlags_ = flags; }
  bool IsEmbedded() const { return (rootFlags_ & kRootEmbedded) != 0; }
  uint8_t StateBits() const { return stateBits_.load(std::memory_order_relaxed); }
  // Tested first: a set bit (the usual case while a host automates) costs a
  // load, not a locked read-modify-write of a line other threads read.
  void MarkStateChangedBit() {
    if ((stateBits_.load(std::memory_order_relaxed) & kStateChanged) == 0)
      stateBits_.fetch_or(kStateChanged, std::memory_order_relaxed);
  }
  void ClearStateChangedBit() { stateBits_.fetch_and(static_cast<uint8_t>(~kStateChanged), std::memory_order_relaxed); }

  ZEvent<ZPluginEventPayload> OnChange;

 private:
  std::vector<ZParameterBase*> ownParameters_;
  ZPluginDescription descriptionStorage_;
  ZPluginDescription* description_ = &descriptionStorage_;
  std::unique_ptr<ZPluginLock> ownSettingsLock_;
  std::unique_ptr<ZPluginLock> ownProcessingLock_;
  // Every block reads the two lock pointers and a child's block tries the
  // inner lock: together, the lock's state word beside the pointers.
  ZPluginLock* settingsLock_ = nullptr;
  ZPluginLock* processingLock_ = nullptr;
  ZPluginLock innerLock_;
  ZModule* module_;
  ZString firstName_;
  ZString secondName_;
  ExtensionSlot extensions_[kExtensionSlots];
  ZString settingsTag_;
  ZString secondNameCopy_;
  uint8_t rootFlags_ = kRootInitial;
  std::atomic<uint8_t> stateBits_{0};
};
