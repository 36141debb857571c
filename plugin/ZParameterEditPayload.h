// Payload of the plug-in's parameter-edited event: the row of the host
// parameter table and the normalized value it was edited to.
#pragma once

#include <cstdint>

class ZAudioPluginBase;
class ZPendingEventList;

struct ZParameterEditPayload {
  ZPendingEventList* list;
  ZAudioPluginBase* sender;
  int32_t row;
  double normalized;
};
