// The base of the tempo-synchronisation objects: an on/off "Synchronization"
// switch, a suffix that names it and an event. Derived classes supply what
// synchronises.
//
//   DefineSyncParameter(owner)  the switch: name "Synchronization" (a blank
//                               and the suffix when there is one), ID "sync"
//                               directly followed by the suffix, off by
//                               default, short name "Sync", colour
//                               0xFF4F6C7F
//
// InitSyncSwitch defines such a switch for any sync block that keeps its
// own (the modulators' tempo sync blocks); DefineSyncParameter uses it.
#pragma once

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "params/ZByteSwitchParameter.h"
#include "plugin/ZPluginEvents.h"

class ZParameterHost;

void InitSyncSwitch(ZByteSwitchParameter& sync, ZParameterHost* owner, const ZString& suffix);

class ZSyncBase : public ZEventReceiver {
 public:
  ZSyncBase() = default;
  ~ZSyncBase() override = default;

  virtual void ApplySync() = 0;
  virtual void ResetSync() = 0;

  void DefineSyncParameter(ZParameterHost* owner);

  double SyncValue = -1.0;
  ZByteSwitchParameter SyncSwitch;
  ZString Suffix;
  ZEvent<ZPluginEventPayload> OnSyncChanged;
};
