// The meter object of a modulator's follower and envelope blocks, as far as
// this framework has it: the time graph it feeds (null while no editor shows
// one), the lock the graph's updates take (written by the modulator's
// set-up) and the flag that gates the envelope's level display.
//
// The time graph belongs to the editor; while there is none, the settings
// loaded for it are held as their node and written back unchanged.
#pragma once

#include "settings/ZHeldNode.h"

class ZCriticalSection;
class ZTimeGraph;
struct ZStoreContext;

struct ZMetersLink {
  ZTimeGraph* Graph = nullptr;
  ZCriticalSection* GraphLock = nullptr;
  bool Active = false;
  // The last "Meters2" node loaded while no graph existed.
  ZHeldNode Held;
};

// The "Meters2" sub-item of a page: stored by the graph when an editor
// shows one (under its lock), else held or written back as loaded.
void StoreMetersLink(const ZStoreContext& context, ZMetersLink& link);

// The editor's graph for the page (null when the editor goes), under the
// graph lock: a node held since a load is handed to the new graph, which
// reads it as loaded, and is no longer held.
void AttachMetersGraph(ZMetersLink& link, ZTimeGraph* graph);
