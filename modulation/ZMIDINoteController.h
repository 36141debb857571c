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
#include "modulation/ZMIDINoteControllerState.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/ZIntegerParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZTargetValueLinkParameter.h"
#include "plugin/ZParameterProvider.h"

class ZAudioPluginBase;

class ZMIDINoteController : public ZPluginSubObject, public ZParameterProvider, public ZMIDINoteControllerState {
 public:
  static constexpr int32_t kRegisteredCount = 32;
  static constexpr int32_t kVersion = 73;
  static constexpr int32_t kShiftVersion = 110000;

  ZMIDINoteController(ZAudioPluginBase& owner, int32_t index);
  ~ZMIDINoteController() override;

  void Unbind();
  void Store(const ZStoreContext& context) override;
  static const char* ModeName(int32_t mode);
  static int32_t FindMode(const ZString& name);

  // --- sub-object hooks
  ZMIDINoteControllerState* AsNoteController() override { return this; }
  ZParameterProvider* ParameterProvider() override { return this; }
  void RegisterParametersInto(ZAudioPluginBase& plugin) override;
  void ResetToDefaults() override { Unbind(); }
  void ResolveLinks(ZAudioPluginBase& plugin) override;
  bool IsLinkTarget(const ZParameterBase* parameter) const override;

};
