#include "system/ZFrameworkWorkerPools.h"

ZWorkerPool& ZFrameworkWorkerPools::First() {
  static ZWorkerPool pool;
  return pool;
}

ZWorkerPool& ZFrameworkWorkerPools::Second() {
  static ZWorkerPool pool;
  return pool;
}

void ZFrameworkWorkerPools::InitializeOnce() { Second().SetPriority(ZThread::kPriorityHighest); }

void ZFrameworkWorkerPools::ReleaseShared() {
  for (ZWorkerPool* pool : {&First(), &Second()}) {
    if (pool->ThreadCount() == 0) continue;
    pool->Stop();
    pool->UnlinkQueuedTasks();
  }
}
