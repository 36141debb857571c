// One row of a plug-in's host parameter table.
//
// The row is the listener object of its parameter's events, so destroying
// the row disconnects it. Hosts, adapters, automation, undo and ramps
// address a parameter only by its row index.
//
//   EditedListener            the plug-in's ParameterEdited with the row's
//                             value
//   TouchListener             the plug-in's TouchAutomation with the
//                             gesture record
//   SendAllListener           sends a moved value to the host and records
//                             undo (a hidden row records undo only)
//   ProcessingUpdateListener  ramps the processing value to the value while
//                             blocks are being processed, sets it at once
//                             otherwise
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "params/ZParameterBase.h"

class ZAudioPluginBase;
class ZMeterActivity;
class ZParameter;

struct ZHostParameterEntry : public ZEventReceiver {
  ZHostParameterEntry(ZParameter* parameter, ZAudioPluginBase* plugin, const char* fullName, bool forwarded)
      : parameter(parameter), plugin(plugin), fullName(fullName), forwarded(forwarded) {}

  void EditedListener(ZParameterEventPayload* payload);
  void TouchListener(ZParameterTouchPayload* payload);
  void SendAllListener(ZParameterEventPayload* payload);
  void ProcessingUpdateListener(ZParameterEventPayload* payload);

  ZParameter* parameter;
  ZAudioPluginBase* plugin;
  const char* fullName;  // interned in the plug-in's name pool; not owned
  double lastSent = 0.0;
  int32_t index = -1;
  // The meters a read of this row keeps filling (ZMeterActivity.h); null
  // for every row that is not a meter's. meterBit: the row's own meter in
  // that group, which a follower of the row keeps filling.
  ZMeterActivity* meterReads = nullptr;
  uint8_t meterBit = 0;
  bool forwarded;
};
