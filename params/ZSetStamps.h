// The one counter every set of a host row takes its stamp from, whatever
// its road and thread: an edit announced through NotifyChanged (the
// editor's, a macro's, a link's), and a host value that waits in a plug-in's
// mailbox. A waiting host value is dropped by an edit only when its stamp
// is older than the edit's, so a host value posted on another thread while
// the edit runs its listeners stays, being the newer.
//
//   ZTakeSetStamp  the next stamp (from 1; 0 is no stamp): one relaxed
//                  fetch-and-add, lock-free, any thread (the audio thread
//                  takes one for each host value that waits)
#pragma once

#include <cstdint>

uint64_t ZTakeSetStamp();
