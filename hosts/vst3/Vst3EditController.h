// The edit controller, its extensions and the host's component handler.
//
//   IEditController     (after IPluginBase) setComponentState, setState,
//                       getState, getParameterCount, getParameterInfo,
//                       getParamStringByValue, getParamValueByString,
//                       normalizedParamToPlain, plainParamToNormalized,
//                       getParamNormalized, setParamNormalized,
//                       setComponentHandler, createView (caller owns it)
//   IEditController2    setKnobMode, openHelp, openAboutBox
//   IMidiMapping        getMidiControllerAssignment
//   IComponentHandler   beginEdit, performEdit, endEdit, restartComponent
//                       (all from the user-interface thread)
//   IComponentHandler2  setDirty, requestOpenEditor, startGroupEdit,
//                       finishGroupEdit
//   ParameterInfo, RestartFlags, KnobModes, ControllerNumbers
#pragma once

#include <cstddef>

#include "hosts/vst3/Vst3PluginBase.h"

namespace vst3 {

// Forward declarations suffice here because these types appear below only as pointers.
class IBStream;
class IPlugView;
class IComponentHandler;

// Plug-in and host exchange this record by reference across a binary boundary, so field order and
// widths are fixed. Inserting or resizing a field would make one side read the other's data at
// wrong offsets.
struct ParameterInfo {
  // Independent bits combined in flags: an automatable bypass parameter carries 1 | 65536 = 65537.
  enum ParameterFlags : int32 {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };

  // The stable key that the value methods take. It is unrelated to the index given to
  // getParameterInfo.
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // n steps give n + 1 states, so 3 places the states at normalized 0, 1/3, 2/3 and 1.
  int32 stepCount;  // 0 continuous, 1 toggle, n discrete steps
  // Normalized to 0..1 like the other exchanged values; normalizedParamToPlain turns it into the
  // displayed unit.
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};
// The 4-byte id and three 256-byte strings end at 772, and stepCount brings that to 776, already a
// multiple of 8. The double therefore needs no padding, and the last two 4-byte fields end the
// record at 792.
static_assert(sizeof(ParameterInfo) == 792);
static_assert(alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, title) == 4);
static_assert(offsetof(ParameterInfo, shortTitle) == 260);
static_assert(offsetof(ParameterInfo, units) == 516);
static_assert(offsetof(ParameterInfo, stepCount) == 772);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(offsetof(ParameterInfo, unitId) == 784);
static_assert(offsetof(ParameterInfo, flags) == 788);

// A bit mask for restartComponent, so one call can report several changes: new values and new
// titles together are 4 | 16 = 20.
enum RestartFlags : int32 {
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
  kMidiCCAssignmentChanged = 1 << 5,
  kNoteExpressionChanged = 1 << 6,
  kIoTitlesChanged = 1 << 7,
  kPrefetchableSupportChanged = 1 << 8,
  kRoutingInfoChanged = 1 << 9,
  kKeyswitchChanged = 1 << 10,
  kParamIDMappingChanged = 1 << 11,
};

enum KnobModes : int32 { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

// MIDI controller numbers; 0..127 are the standard controllers.
enum ControllerNumbers : int16 {
  kCtrlModWheel = 1,
  kCtrlVolume = 7,
  kCtrlPan = 10,
  kCtrlExpression = 11,
  kCtrlSustainOnOff = 64,
  kCtrlAllSoundsOff = 120,
  kCtrlResetAllCtrlers = 121,
  kCtrlAllNotesOff = 123,
  // Aftertouch and pitch bend are MIDI channel messages of their own, so they get numbers above
  // the 7-bit controller range.
  kAfterTouch = 128,
  kPitchBend = 129,
  // One past kPitchBend, so a table of this size covers 0..129. kCtrlProgramChange has the same
  // value, and one switch cannot hold both labels.
  kCountCtrlNumber = 130,
  // Only for legacy controller output events.
  kCtrlProgramChange = 130,
  kCtrlPolyPressure = 131,
  kCtrlQuarterFrame = 132,
};

namespace ViewType {
// Compare view names by content; plug-in and host may hold the same text at different addresses.
constexpr const char* kEditor = "editor";
}

// The declaration order of the virtual methods is the binary call table. Adding, removing or
// reordering one breaks plug-ins already built, which is why extensions are separate interfaces.
class IEditController : public IPluginBase {
 public:
  static constexpr Uid iid{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};

  // Receives the state written by the processor component, so the controller can show matching
  // values. The next two methods carry the controller's own state instead.
  virtual tresult setComponentState(IBStream* state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  virtual int32 getParameterCount() = 0;
  // paramIndex runs from 0 to getParameterCount() - 1; the returned id is what the other calls
  // need.
  virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  // The array parameter is really a pointer, so the compiler does not check its size. The caller
  // must provide room for 128 UTF-16 units.
  virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
  virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
  // Returns the value directly, leaving no result code to report an unknown id. With a linear
  // 0..200 range, 0.25 becomes 50, and plainParamToNormalized turns 50 back into 0.25.
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue getParamNormalized(ParamID id) = 0;
  // Not echoed back to the component handler.
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* createView(FIDString name) = 0;
};

// Derives from FUnknown, not from IEditController, so it must be queried by its own iid and may be
// absent.
class IEditController2 : public FUnknown {
 public:
  static constexpr Uid iid{0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038};

  virtual tresult setKnobMode(KnobMode mode) = 0;
  // With onlyCheck set, the call only asks whether help exists and opens nothing.
  virtual tresult openHelp(TBool onlyCheck) = 0;
  virtual tresult openAboutBox(TBool onlyCheck) = 0;
};

// Lets the host turn incoming controllers into parameter changes. kMidiCCAssignmentChanged tells
// it to ask for the assignments again.
class IMidiMapping : public FUnknown {
 public:
  static constexpr Uid iid{0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5};

  // kResultTrue when the controller is mapped to a parameter.
  virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                              ParamID& id) = 0;
};

class IComponentHandler : public FUnknown {
 public:
  static constexpr Uid iid{0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6};

  // Brackets a gesture: one beginEdit, a performEdit per movement, then one endEdit for the same
  // id. Hosts rely on the pair to record automation correctly.
  virtual tresult beginEdit(ParamID id) = 0;
  virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult endEdit(ParamID id) = 0;
  virtual tresult restartComponent(int32 flags) = 0;
};

class IComponentHandler2 : public FUnknown {
 public:
  static constexpr Uid iid{0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC};

  virtual tresult setDirty(TBool state) = 0;
  virtual tresult requestOpenEditor(FIDString name) = 0;
  // Wraps the complete edits of several parameters so the host can give them a common time;
  // finishGroupEdit must follow.
  virtual tresult startGroupEdit() = 0;
  virtual tresult finishGroupEdit() = 0;
};

}  // namespace vst3
