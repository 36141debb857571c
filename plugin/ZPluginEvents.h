// Payload of the plug-in object's own events: the firing plug-in and two
// free words (the latency-change event reads the second one).
#pragma once

class ZAudioPluginBase;
class ZPendingEventList;

struct ZPluginEventPayload {
  ZPendingEventList* list;
  ZAudioPluginBase* sender;
  void* extra;
  void* third;
};
