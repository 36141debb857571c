#include "plugin/ZSyncBase.h"

void InitSyncSwitch(ZByteSwitchParameter& sync, ZParameterHost* owner, const ZString& suffix) {
  ZString name("Synchronization");
  if (!suffix.IsEmpty()) {
    name.Append(ZString(" "));
    name.Append(suffix);
  }
  ZString id("sync");
  id.Append(suffix);
  const ZString help("<name>Synchronization panel</name> contains parameters for the to-host synchronization.");
  sync.InitWithDefault(owner, name, id, help, false, 0);
  sync.SetShortName(ZTinyString(ZString("Sync")));
  sync.SetColour(0xFF4F6C7F);
}

void ZSyncBase::DefineSyncParameter(ZParameterHost* owner) { InitSyncSwitch(SyncSwitch, owner, Suffix); }
