// The meter object of a modulator's follower and envelope blocks, as far as
// this framework has it: the time graph it feeds (null while no editor shows
// one), the lock the graph's updates take (written by the modulator's
// set-up) and the flag that gates the envelope's level display.
#pragma once

class ZCriticalSection;
class ZTimeGraph;

struct ZMetersLink {
  ZTimeGraph* Graph = nullptr;
  ZCriticalSection* GraphLock = nullptr;
  bool Active = false;
};
