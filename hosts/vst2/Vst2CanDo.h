// Capability texts of the VST2 interface, compared exactly (case matters).
// Answers in both directions: 1 yes, 0 don't know, -1 no.
//
//   kCanDo...      asked of the plug-in with effCanDo
//   kHostCanDo...  asked of the host with audioMasterCanDo
#pragma once

#include "hosts/vst2/Vst2Types.h"

namespace vst2 {

constexpr VstInt32 kCanDoYes = 1;
constexpr VstInt32 kCanDoMaybe = 0;
constexpr VstInt32 kCanDoNo = -1;

constexpr const char* kCanDoSendVstEvents = "sendVstEvents";
constexpr const char* kCanDoSendVstMidiEvent = "sendVstMidiEvent";
constexpr const char* kCanDoReceiveVstEvents = "receiveVstEvents";
constexpr const char* kCanDoReceiveVstMidiEvent = "receiveVstMidiEvent";
constexpr const char* kCanDoReceiveVstTimeInfo = "receiveVstTimeInfo";
constexpr const char* kCanDoReceiveVstSysexEvent = "receiveVstSysexEvent";
constexpr const char* kCanDoOffline = "offline";
constexpr const char* kCanDoMidiProgramNames = "midiProgramNames";
constexpr const char* kCanDoBypass = "bypass";
constexpr const char* kCanDoPlugAsChannelInsert = "plugAsChannelInsert";
constexpr const char* kCanDoPlugAsSend = "plugAsSend";
constexpr const char* kCanDoConformsToWindowRules = "conformsToWindowRules";

constexpr const char* kHostCanDoSendVstEvents = "sendVstEvents";
constexpr const char* kHostCanDoSendVstMidiEvent = "sendVstMidiEvent";
constexpr const char* kHostCanDoSendVstTimeInfo = "sendVstTimeInfo";
constexpr const char* kHostCanDoReceiveVstEvents = "receiveVstEvents";
constexpr const char* kHostCanDoReceiveVstMidiEvent = "receiveVstMidiEvent";
constexpr const char* kHostCanDoAcceptIOChanges = "acceptIOChanges";
constexpr const char* kHostCanDoSizeWindow = "sizeWindow";
constexpr const char* kHostCanDoOffline = "offline";
constexpr const char* kHostCanDoStartStopProcess = "startStopProcess";
constexpr const char* kHostCanDoSupplyIdle = "supplyIdle";

}  // namespace vst2
