// The processing settings of a plug-in object that the user changes from
// the editor's menus, and their storage with the plug-in's state.
//
//   StoreSettings              channel mode (with the surround settings),
//                              bypass, block sizes, gain and limiter
//                              switches, latency, sleep, oversampling,
//                              then the controller slots; skipped by the
//                              caller for preset documents
//   StoreInstanceSettings      modulator block size, parallelization,
//                              sample-accurate events, MIDI thru, Sinc,
//                              SynchronizePhase
//   StoreMIDIControllerSlots   "MC1".."MC16" and, with MPE, "MCmpe1".."16"
//   StoreMultiParameterValues  the compact state: these settings and the
//                              macro-control values as one byte buffer
//   StoreState                 the compact or the full store, by option
//
// Everything a store needs of the plug-in beyond these members comes
// through ZPluginSettingsHost. A key equal to its default is not written;
// a missing key reads as its default. Node errors propagate to the caller's
// guard. User-interface thread, under the plug-in's locks.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "plugin/ZSurroundSettings.h"

struct ZStoreContext;

// Settings of the record a root plug-in shares with its descendants.
struct ZSharedPluginSettings {
  int32_t MaxLFOBlockSize = 32;
  int32_t MaxLFOBlockSizeOffline = 2048;
  uint8_t Sinc = 0;
  uint8_t SynchronizePhase = 0;
};

// What the settings stores read and set of the plug-in object.
class ZPluginSettingsHost {
 public:
  virtual bool IsChildPlugin() const = 0;
  virtual int32_t GetMaxChannels() const = 0;
  // MIDI thru is stored for a root with no input bus or with its
  // sub-objects created.
  virtual bool HasInputBus() const = 0;
  virtual bool SubObjectsCreated() const = 0;
  virtual ZSharedPluginSettings& SharedSettings() = 0;

  // The "Bypass" parameter: read, and set directly without change events.
  virtual bool GetBypass() const = 0;
  virtual void SetBypassDirect(bool on) = 0;
  // "Oversampling (normal)" / "(offline)": the list index 0..14; setting
  // clamps to the items and marks the value changed.
  virtual int32_t GetOversamplingIndex(bool offline) const = 0;
  virtual void SetOversamplingIndex(bool offline, int32_t index) = 0;
  // "HQ oversampling": read, and set directly.
  virtual bool GetHQOversampling() const = 0;
  virtual void SetHQOversamplingDirect(bool on) = 0;
  // Recomputes the factor in force after a load.
  virtual void UpdateOversamplingFactor() = 0;

  // --- the compact state
  // The full virtual Store of the plug-in.
  virtual void StoreFull(const ZStoreContext& context) = 0;
  virtual int32_t MultiParameterCount() const = 0;
  // The value of macro control i's Value parameter (a save: its SavedValue).
  virtual double MultiParameterValue(int32_t i) const = 0;
  // Whether macro control i takes part in a load: not (mode "Trigger" with
  // "Randomizer" on), and "StorableInPresets" for a preset, else "Storable".
  virtual bool MultiParameterTakesPart(int32_t i, bool preset) const = 0;
  // Clamps v to the Value parameter's range, sets its processing value and
  // value (both marked changed), then refreshes the macro control.
  virtual void LoadMultiParameterValue(int32_t i, double v) = 0;
  // "ControlsMPs" of macro control i.
  virtual bool MultiParameterControlsOthers(int32_t i) const = 0;
  // Re-publishes the Value parameter (second event and listeners) and
  // drives the links.
  virtual void RepublishMultiParameter(int32_t i) = 0;
  virtual void ApplyMultiParameterLinks(int32_t i) = 0;
  // Sets the flag by which the next block completes every ramp at once.
  virtual void RequestJumpRamps() = 0;
  virtual void Setup() = 0;

 protected:
  ZPluginSettingsHost() = default;
  ~ZPluginSettingsHost() = default;
};

class ZPluginSettings {
 public:
  static constexpr int32_t kChannelModeCount = 13;
  static constexpr int32_t kSurroundMode = 11;
  static constexpr int32_t kAmbisonicsMode = 12;
  static constexpr int32_t kOversamplingCount = 15;
  static constexpr int32_t kControllerSlots = 16;
  static constexpr int32_t kUnassignedSlot = 135;

  // Option flags that decide whether a key is stored.
  struct Options {
    uint8_t BypassParameterRegistered = 1;
    uint8_t AutomaticGain = 1;
    uint8_t LimiterOption = 1;
    uint8_t AuditionDifferenceOption = 0;
    uint8_t ParallelizationOption = 0;
    uint8_t SincOption = 0;
    uint8_t SynchronizePhaseOption = 0;
    uint8_t NoSynchronizePhase = 0;
    uint8_t MPEOption = 0;
    uint8_t CompactState = 0;
  };

  ZPluginSettings();

  void StoreSettings(const ZStoreContext& context, ZPluginSettingsHost& host);
  void StoreInstanceSettings(const ZStoreContext& context, ZPluginSettingsHost& host);
  void StoreMIDIControllerSlots(const ZStoreContext& context);
  void StoreMultiParameterValues(const ZStoreContext& context, ZPluginSettingsHost& host);
  void StoreState(const ZStoreContext& context, ZPluginSettingsHost& host);

  // The default channel mode: "Surround" for a child, else "Left + Right".
  static int32_t DefaultChannelMode(bool child) { return child ? kSurroundMode : 0; }
  // The mode names, index 0..12.
  static const char* ChannelModeName(int32_t mode);
  // ASCII case ignored; -1 for a name not in the table.
  static int32_t FindChannelMode(const ZString& name);
  // Oversampling factors 1..8, 16, ..., 1024 by list index 0..14.
  static int32_t OversamplingFactor(int32_t index);
  // A stored factor to a list index: below 2 and above 1024 give 0, others
  // the index of the smallest factor not below it.
  static int32_t OversamplingIndexOfFactor(int32_t factor);
  static int32_t DefaultControllerSlot(int32_t slot);

  // First: a plug-in's block reads these (the bypass fade, the sleep, the
  // difference audition, the event timing, the surround gains), and the
  // plug-in keeps its own per-block state right before its settings, in
  // the same cache lines.
  int32_t ChannelMode = 0;
  uint8_t SmartBypass = 1;
  uint8_t RandomizerCompensation = 1;
  uint8_t AGC = 0;
  uint8_t Limiter = 0;
  uint8_t AuditionDifference = 0;
  uint8_t EnableLatencyReporting = 1;
  uint8_t DisableOnSilence = 1;
  uint8_t Parallelization = 0;
  uint8_t SampleAccurateEvents = 1;
  // Read on the audio thread: loads store it through std::atomic_ref.
  uint8_t MIDIThru = 0;
  ZSurroundSettings Surround;

  Options Option;
  int32_t MIDIControllerSlots[kControllerSlots];
  uint8_t MIDIControllerSlotMPE[kControllerSlots];
};
