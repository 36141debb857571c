// What the plug-in's MIDI handlers read of a note controller
// (ZMIDINoteController.h): its modes and settings and the pitch-following
// mapping, in a record without virtual functions, read inline by the
// plug-in library (as ZMIDIControllerState.h, for the same reason).
#pragma once

#include <cmath>
#include <cstdint>

#include "core/ZString.h"
#include "modulation/ZMIDIControllerMapping.h"
#include "params/ZIntegerParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZTargetValueLinkParameter.h"

class ZAudioPluginBase;

class ZMIDINoteControllerState {
 public:
  enum Mode : int32_t {
    kKey,
    kLinear,
    kLogarithmic,
    kOnOff,
    kOnOffAllOctaves,
    kSwitch,
    kSwitchAllOctaves,
    kVelocity,
    kVelocityOn,
    kVelocityOff,
    kNoteOnVelocity,
    kConstant,
    kLength,
    kModeCount
  };
  static constexpr int32_t kNoTarget = -1;
  static constexpr int32_t kDefaultNote = 48;
  // As the MIDI controllers: the first 32 get hidden host rows.

  ZMIDINoteControllerState(ZAudioPluginBase* owner, int32_t index) : Owner(owner), index_(index) {}
  ZMIDINoteControllerState(const ZMIDINoteControllerState&) = delete;
  ZMIDINoteControllerState& operator=(const ZMIDINoteControllerState&) = delete;

  // --- what the handlers read (inline: audio thread, another library)
  bool IsOn() const { return Enabled.IsOn(); }
  bool FollowsPitch() const { return NoteMode >= kKey && NoteMode <= kLogarithmic; }
  bool MapNote(int32_t note, double offset, double& result) const {
    if (!FONR && (note < NoteMin || note > NoteMax)) return false;
    double t;
    if (NoteMode == kKey) {
      const int32_t span = NoteMax - NoteMin;
      t = span != 0 ? zmidimap::Clamp01(static_cast<double>(note - NoteMin) / span) : (note >= NoteMin ? 1.0 : 0.0);
    } else {
      const bool logarithmic = NoteMode == kLogarithmic;
      const double f = zmidimap::NoteFrequency(note + Shift.Get() + offset);
      if (NoteMin != 0 || NoteMax != 127) {
        const double low = zmidimap::NoteFrequency(NoteMin);
        const double high = zmidimap::NoteFrequency(NoteMax);
        const double span = logarithmic ? std::log10(high) - std::log10(low) : high - low;
        const double at = logarithmic ? std::log10(f) - std::log10(low) : f - low;
        t = span != 0.0 ? zmidimap::Clamp01(at / span) : (at >= 0.0 ? 1.0 : 0.0);
      } else {
        t = logarithmic ? std::log10(f) / 3.0 - kLog10Of20Over3 : (f - kSpanLowHz) / kSpanHz;
      }
    }
    const double v = Value.Processing();
    result = zmidimap::Clamp01(v + (MaxValue.Processing() - v) * t);
    return true;
  }

  ZAudioPluginBase* Owner;
  ZSwitchParameter Enabled;
  ZTargetValueLinkParameter Value;
  ZTargetValueLinkParameter MaxValue;
  ZIntegerParameter Shift;
  int32_t TargetIndex = kNoTarget;
  ZString ParameterName;
  int32_t NoteMode = kLogarithmic;
  int32_t Channel = 0;  // 0 any, 1..16 that channel only
  int32_t Note = kDefaultNote;
  int32_t NoteMin = 0;
  int32_t NoteMax = 127;
  // Notes outside NoteMin..NoteMax are mapped too (clamped) in modes 0 to 2.
  bool FONR = false;

 protected:
  // Only the controller itself is deleted, through its own class.
  ~ZMIDINoteControllerState() = default;

 protected:
  // log10(20) / 3: the full range's logarithmic span starts at 20 Hz.
  static constexpr double kLog10Of20Over3 = 0.4336766652213271;
  static constexpr double kSpanLowHz = 20.0;
  static constexpr double kSpanHz = 19980.0;

  int32_t index_;
};
