// The base of a processor module that works on fixed-size blocks of what it
// is fed, whatever the host's block size, and that an editor may pair with
// a companion object updated with the module's controls.
//
//   SetupBlockCollector(channels, blockSize)  sizes the block collector
//                   (set-up side, allocates; the module calls it from its
//                   ResetForSetup)
//   FeedStereoBlock(left, right, count)  the two channels, channel count 2,
//                   into the block collector; every full block reaches
//                   ProcessCollectedBlock, in order (audio thread: no
//                   allocation, no lock; one copy per sample and channel)
//   ResetProcessing the partial block is dropped
//   UpdateCompanion(companion, record)  the companion's update with the
//                   record, run on the record's own handler when it carries
//                   one, else on the companion; its result
//   ControlUpdate   the module's control update: ZAudioPlugin's
//                   ProcessUpdate, then UpdateCompanion when a companion is
//                   attached (its result), else kNoCompanionUpdate
//   ProcessUpdate   ControlUpdate, so a container that updates every module
//                   reaches the companion; an exception of either is
//                   reported and ends only this module's update
//
// The companion and the record's handler are not owned; the editor that
// attaches them detaches them before it lets them go. Attaching, detaching
// and the control update run on the user-interface thread.
#pragma once

#include <cstdint>

#include "dsp/ZBlockCollector.h"
#include "plugin/ZAudioPlugin.h"

class ZModuleCompanion;
class ZProcessorModule;

// What a companion's update is given: the module whose controls changed,
// and the object that handles this record's updates when it is not the
// companion itself (a panel of one module inside a shared companion).
struct ZCompanionRecord {
  ZProcessorModule* Module = nullptr;
  ZModuleCompanion* Handler = nullptr;
};

class ZModuleCompanion {
 public:
  virtual ~ZModuleCompanion() = default;
  // One control update of the module; the byte the module's control update
  // returns. User-interface thread.
  virtual uint8_t UpdateFromModule(const ZCompanionRecord& record) = 0;
};

class ZProcessorModule : public ZAudioPlugin {
 public:
  // The control update's result when no companion is attached: the plug-in
  // object's ProcessUpdate reports nothing.
  static constexpr uint8_t kNoCompanionUpdate = 0;

  explicit ZProcessorModule(const ZPluginCreationRecord& record);
  ~ZProcessorModule() override = default;

  // --- the block collector
  void SetupBlockCollector(int32_t channels, int32_t blockSize) { collector_.Setup(channels, blockSize); }
  void FeedStereoBlock(const float* left, const float* right, int32_t count);
  const ZBlockCollector& BlockCollector() const { return collector_; }
  void ResetProcessing() override { collector_.Reset(); }

  // --- the companion
  // The handler, when given, takes this module's updates in the
  // companion's place. Null detaches.
  void AttachCompanion(ZModuleCompanion* companion, ZModuleCompanion* handler = nullptr);
  ZModuleCompanion* Companion() const { return companion_; }
  const ZCompanionRecord& CompanionRecord() const { return record_; }
  static uint8_t UpdateCompanion(ZModuleCompanion& companion, const ZCompanionRecord& record);
  uint8_t ControlUpdate();
  void ProcessUpdate() override;

 protected:
  // One full block of the collector: channelCount pointers of blockSize
  // samples, valid during the call. Nothing in the base. Audio thread: no
  // allocation, no lock.
  virtual void ProcessCollectedBlock(const float* const* channels, int32_t channelCount, int32_t blockSize);

 private:
  class Collector : public ZBlockCollector {
   public:
    explicit Collector(ZProcessorModule& owner) : owner_(owner) {}

   protected:
    void OnBlock(const float* const* channels, int32_t channelCount, int32_t blockSize) override {
      owner_.ProcessCollectedBlock(channels, channelCount, blockSize);
    }

   private:
    ZProcessorModule& owner_;
  };

  Collector collector_{*this};
  ZModuleCompanion* companion_ = nullptr;
  ZCompanionRecord record_;
};
