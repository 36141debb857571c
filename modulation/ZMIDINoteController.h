// A note controller: drives one learned parameter of its plug-in's host
// table from notes, by Mode:
//   0 Key          the note's place in NoteMin..NoteMax, linear in note number
//   1 Linear       the shifted note's frequency, linear in hertz
//   2 Logarithmic  the same, linear in its decimal logarithm
//   3, 4 On/Off (all octaves)      note-on sets MaxValue, note-off Value
//   5, 6 Switch (all octaves)      note-on flips between Value and MaxValue
//   7, 8, 9 Velocity (on) (off)    Value + (MaxValue - Value) x velocity
//   10..12 Note-on velocity, Constant, Length: no action
// Modes 0 to 2 go through MapNote; the handlers apply the others.
//
//   MapNote(note, offset, result)  the pitch-following mapping of modes 0
//                  to 2 with a fractional note offset (the pitch bend);
//                  false, result untouched, for a note outside
//                  NoteMin..NoteMax without FONR. With the full range
//                  0..127 the span is the fixed 20 Hz..20 kHz (t not
//                  clamped); otherwise the range's own frequencies. A range
//                  of one note gives 1 at and above it, 0 below; a reversed
//                  range stays finite. The result is clamped to 0..1.
//                  Audio thread: one power, at most three logarithms.
//   ModeName, FindMode  the 13 stored names; FindMode -1 for none
//
// The rest as for ZMIDIController (construction, reset, storage and
// registration on the user-interface thread under the plug-in's locks).
#pragma once

#include <cmath>
#include <cstdint>

#include "core/ZString.h"
#include "modulation/ZMIDIControllerMapping.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/ZIntegerParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZTargetValueLinkParameter.h"
#include "plugin/ZParameterProvider.h"

class ZAudioPluginBase;

class ZMIDINoteController : public ZPluginSubObject, public ZParameterProvider {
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
  static constexpr int32_t kShiftVersion = 110000;

  ZMIDINoteController(ZAudioPluginBase& owner, int32_t index);
  ~ZMIDINoteController() override;

  void Reset() override;
  void Store(const ZStoreContext& context) override;
  static const char* ModeName(int32_t mode);
  static int32_t FindMode(const ZString& name);

  // --- sub-object hooks
  ZMIDINoteController* AsNoteController() override { return this; }
  ZParameterProvider* ParameterProvider() override { return this; }
  void RegisterParametersInto(ZAudioPluginBase& plugin) override;
  void ResetToDefaults() override { Reset(); }
  void ResolveLinks(ZAudioPluginBase& plugin) override;
  bool IsLinkTarget(const ZParameterBase* parameter) const override;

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

 private:
  // log10(20) / 3: the full range's logarithmic span starts at 20 Hz.
  static constexpr double kLog10Of20Over3 = 0.4336766652213271;
  static constexpr double kSpanLowHz = 20.0;
  static constexpr double kSpanHz = 19980.0;

  int32_t index_;
};
