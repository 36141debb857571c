// The record a root plug-in shares with all its descendants: editor-open
// flag, replacement log, modulator block sizes, activity slots, analyzer
// taps, the feedback table and the scratch channel set. Made by the root (which owns it) and
// only pointed to by children.
//
// The scratch channel set is created on first use and deleted with the
// record; a record that never made one frees only its texts.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "plugin/ZFeedbackTable.h"

class ZAudioPluginBase;
class ZModulationSourceList;

// Sixteen entries, each a list of 32-byte aligned sample blocks.
class ZScratchChannelSet {
 public:
  static constexpr int32_t kEntries = 16;

  ZScratchChannelSet() = default;
  ZScratchChannelSet(const ZScratchChannelSet&) = delete;
  ZScratchChannelSet& operator=(const ZScratchChannelSet&) = delete;
  virtual ~ZScratchChannelSet();

  // Block `index` of entry `entry` with room for `samples` floats (zeroed
  // when new or grown). Allocates: not on the audio thread.
  float* Block(int32_t entry, int32_t index, int32_t samples);
  int32_t BlockCount(int32_t entry) const { return static_cast<int32_t>(entries_[entry].size()); }

 private:
  struct Block_ {
    float* data = nullptr;
    int32_t samples = 0;
  };
  std::vector<Block_> entries_[kEntries];
};

struct ZActivitySlot {
  uint8_t flag = 0;
  int32_t count = 0;
  int32_t limit = 0;
  double value = 0.0;
  double pendingValue = 0.0;
  // As a modulators' phase group (ZSyncPhaseGroup): flag = claimed, count
  // = calls this sub-block, limit = the leader's call number, value = the
  // group phase, pendingValue = the phase after the sub-block, and the
  // group's increment in cycles per sample.
  double increment = 0.0;
};

struct ZPluginSharedState {
  ZPluginSharedState() = default;
  ZPluginSharedState(const ZPluginSharedState&) = delete;
  ZPluginSharedState& operator=(const ZPluginSharedState&) = delete;
  ~ZPluginSharedState() = default;

  ZScratchChannelSet& ScratchChannels();
  bool HasScratchChannels() const { return scratch != nullptr; }

  // Null unless a plug-in made the record for itself.
  ZAudioPluginBase* owner = nullptr;
  bool sinc = false;
  bool synchronizePhase = false;
  // Atomic: the audio thread reads it per block (the meters) while the
  // host's user-interface thread opens and closes the editor.
  std::atomic<bool> editorOpen{false};
  bool midSide = false;
  bool lockFree = false;
  int32_t loadedVersion = 0;
  ZString replacementLog;
  ZString secondText;
  ZString thirdText;
  // Atomic: every instance's audio thread reads them per block while any
  // instance's settings store writes them.
  std::atomic<int32_t> maxLFOBlockSize{32};
  std::atomic<int32_t> maxLFOBlockSizeOffline{2048};
  int32_t modulationBlockSize = 0;
  // Per-parameter modulation. The source table a plug-in offers its
  // parameters (null: none, and no parameter gets a modulation object);
  // the analog drift's switch, its suppression, its global amount and
  // speed (0..1: 1 to 16 new random points per second). The chunk size is
  // how many samples a per-sample gain holds each modulated value for; it
  // is not the modulation block size above (the step of a rendered width),
  // and both are kept.
  ZModulationSourceList* modulationHostLink = nullptr;
  bool driftSwitch = false;
  bool driftSuppressed = false;
  double globalDriftAmount = 0.5;
  double globalDriftSpeed = 0.0;
  int32_t modulationChunkSize = 16;
  ZActivitySlot activity[4];
  // Set by whatever first writes an activity slot. Fresh slots roll over
  // to themselves, so until then the per-sub-block rollover is skipped:
  // one byte load instead of four slot updates, twice per sub-block per
  // module.
  bool activityWritten = false;
  ZFeedbackTable feedback;
  std::unique_ptr<ZScratchChannelSet> scratch;
};
