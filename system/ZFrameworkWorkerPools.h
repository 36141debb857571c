// The framework's two worker pools, shared by every plug-in instance of the
// process.
//
// The first pool serves the framework's background work (building large
// resource libraries, rendering waveforms of audio files); each user sets
// its thread count before submitting. The second pool runs at the highest
// priority once the framework is set up and is given no tasks by the
// framework itself.
//
// Both exist from their first use until the process ends (their destruction
// stops their workers) and start no thread until a thread count is set.
#pragma once

#include <cstdint>

#include "system/ZWorkerPool.h"

class ZFrameworkWorkerPools {
 public:
  static ZWorkerPool& First();
  static ZWorkerPool& Second();

  // Called by the framework's once-per-load set-up: the second pool's
  // priority becomes the highest, for its present and later workers.
  static void InitializeOnce();
  // Called when the last module goes and the shared state is released:
  // each pool that has workers is stopped, then every task still queued in
  // it is unlinked (not run, not freed; it belongs to whoever submitted
  // it). The pools themselves stay and start again when a thread count is
  // set. Harmless to call again.
  static void ReleaseShared();
};
