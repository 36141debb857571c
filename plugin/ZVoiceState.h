// The common beginning of every voice state: the record that keeps one
// voice's signal-processing state of a plug-in whose parameters the voices
// share. A plug-in builds its state in memory its container provides
// (ConstructVoiceState) and continues it with its own fields.
//
//   ResetVoice   the voice's state back to the start; nothing here
//   Owner        the plug-in whose state it is
//   TakesPart    whether the plug-in takes part in this voice (its note
//                filter accepted the note that started it)
#pragma once

#include <cstdint>

class ZAudioPlugin;

class ZVoiceState {
 public:
  // The smallest state a container lays out for one plug-in: a plug-in
  // that keeps no voice state of its own gets an empty one of this size.
  static constexpr int32_t kMinimumSize = 40;

  ZVoiceState() = default;
  ZVoiceState(const ZVoiceState&) = delete;
  ZVoiceState& operator=(const ZVoiceState&) = delete;
  virtual ~ZVoiceState() = default;
  virtual void ResetVoice() {}

  ZAudioPlugin* Owner = nullptr;
  uint8_t TakesPart = 0;
};
