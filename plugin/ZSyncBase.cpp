#include "plugin/ZSyncBase.h"

void ZSyncBase::DefineSyncParameter(ZParameterHost* owner) {
  ZString name("Synchronization");
  if (!Suffix.IsEmpty()) {
    name.Append(ZString(" "));
    name.Append(Suffix);
  }
  ZString id("sync");
  id.Append(Suffix);
  const ZString help("<name>Synchronization panel</name> contains parameters for the to-host synchronization.");
  SyncSwitch.InitWithDefault(owner, name, id, help, false, 0);
  SyncSwitch.SetShortName(ZTinyString(ZString("Sync")));
  SyncSwitch.SetColour(0xFF4F6C7F);
}
