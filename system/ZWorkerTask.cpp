#include "system/ZWorkerTask.h"

#include "core/ZException.h"
#include "core/ZSystemInfo.h"
#include "system/ZWorkerPool.h"

void ZWorkerTask::RecordError(const ZString& message) {
  if (!errorText_.IsEmpty()) errorText_.Append(ZString("\n"));
  errorText_.Append(message);
}

int32_t ZWorkerTask::Run(ZWorkerPool* pool, ZWorkerThread* worker) {
  const bool cancelled = IsCancelled();
  if (!cancelled) {
    try {
      try {
        Execute(pool, worker);
      } catch (const ZException& e) {
        RecordError(e.Message());
      }
    } catch (...) {
      // Whatever the work threw, the task must end: a waiter would spin for
      // ever on a task left running, and the worker is still needed.
      ZReportSystemException("ZThreadProc");
    }
  }
  if (!pool) {
    if (cancelled) nextTask_ = nullptr;
    return ExchangeState(kIdle);
  }
  return pool->FinishTask(this, worker, cancelled);
}

void ZWorkerTask::SetNextTask(ZWorkerTask* next) {
  if (nextTask_) throw ZException(ZString("Next task already set."));
  nextTask_ = next;
  nextQueue_ = kChainQueue;
}

void ZWorkerTask::Wait(bool keepSpinning) const {
  const volatile int32_t* watched = &state_;
  for (;;) {
    volatile int32_t seen = State();
    if (seen == kIdle) return;
    ZSpinWait(watched, &seen).Wait(keepSpinning);
  }
}
