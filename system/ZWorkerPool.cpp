#include "system/ZWorkerPool.h"

#include "core/ZException.h"
#include "core/ZSystemInfo.h"

// ---- ZWorkerThread ----

ZWorkerThread::~ZWorkerThread() {
  if (HasSystemThread()) {
    RequestStop();
    // Its own wake unit, should it be waiting for one.
    pool_->wake_.Unlock(1);
    Join();
  }
}

int32_t ZWorkerThread::Run() {
  while (!IsStopRequested()) {
    if (!pool_->wake_.Lock(true, 1, false)) continue;
    if (IsStopRequested()) break;
    try {
      if (ZWorkerTask* task = pool_->TakeNextTask(this)) task->Run(pool_, this);
    } catch (const ZException&) {
      // A chained task that could not be queued; the task itself has ended.
    }
  }
  return 1;
}

// ---- ZWorkerPool ----

ZWorkerPool::ZWorkerPool() = default;

ZWorkerPool::~ZWorkerPool() {
  Stop();
  UnlinkQueuedTasks();
}

void ZWorkerPool::SetThreadCount(int32_t count) {
  if (count < 0) {
    count = GetHardwareConcurrency();
    if (count < kMinimumAutomaticThreads) count = kMinimumAutomaticThreads;
  }
  ZLockRefGuard control(control_);
  if (count == workers_.Count()) return;
  StopLocked();
  for (int32_t i = 0; i < count; ++i) {
    ZWorkerThread* worker = new ZWorkerThread(this);
    try {
      worker->Start();
    } catch (...) {
      delete worker;
      throw;
    }
    workers_.Add(worker);
  }
  for (ZWorkerThread* worker : workers_) worker->SetPriority(priority_);
}

int32_t ZWorkerPool::ThreadCount() const {
  ZLockRefGuard control(control_);
  return workers_.Count();
}

void ZWorkerPool::Append(ZWorkerTask* task, int32_t queue) {
  Queue& q = queues_[queue];
  task->previous_ = q.tail;
  task->next_ = nullptr;
  if (q.tail)
    q.tail->next_ = task;
  else
    q.head = task;
  q.tail = task;
  ++q.count;
}

bool ZWorkerPool::Submit(ZWorkerTask* task, int32_t queue, bool rerunIfRunning) {
  if (!task) return false;
  if (queue < 0 || queue >= kQueueCount) zarray::RaiseIndexOutOfRange();
  {
    ZLockRefGuard guard(lock_);
    switch (task->State()) {
      case ZWorkerTask::kQueued:
        return false;
      case ZWorkerTask::kRunning:
        if (!rerunIfRunning) return false;
        // Queued again by FinishTask when the current run ends.
        task->SetNextTask(task);
        return true;
      default:
        break;
    }
    task->cancel_.store(0, std::memory_order_relaxed);
    task->ExchangeState(ZWorkerTask::kQueued);
    Append(task, queue);
  }
  wake_.Unlock(1);
  return true;
}

ZWorkerTask* ZWorkerPool::TakeNextTask(ZWorkerThread* worker) {
  ZLockRefGuard guard(lock_);
  for (int32_t i = kQueueCount - 1; i >= 0; --i) {
    Queue& q = queues_[i];
    ZWorkerTask* task = q.head;
    if (!task) continue;
    q.head = task->next_;
    if (q.head)
      q.head->previous_ = nullptr;
    else
      q.tail = nullptr;
    --q.count;
    task->previous_ = nullptr;
    task->next_ = nullptr;
    if (worker) worker->currentTask_ = task;
    task->ExchangeState(ZWorkerTask::kRunning);
    return task;
  }
  return nullptr;
}

int32_t ZWorkerPool::FinishTask(ZWorkerTask* task, ZWorkerThread* worker, bool dropChain) {
  ZLockRefGuard guard(lock_);
  if (worker) worker->currentTask_ = nullptr;
  ZWorkerTask* next = task->nextTask_;
  const int32_t queue = task->nextQueue_;
  task->nextTask_ = nullptr;
  if (dropChain) next = nullptr;
  if (next == task) {
    // A rerun: straight from running to queued, so that a waiter never
    // sees the task idle before its second run.
    task->cancel_.store(0, std::memory_order_relaxed);
    const int32_t old = task->ExchangeState(ZWorkerTask::kQueued);
    Append(task, queue);
    wake_.Unlock(1);
    return old;
  }
  // The chained task is queued before this one turns idle, so that whoever
  // waits for this one finds the next one already queued.
  if (next) {
    try {
      Submit(next, queue, true);
    } catch (...) {
      task->ExchangeState(ZWorkerTask::kIdle);
      throw;
    }
  }
  return task->ExchangeState(ZWorkerTask::kIdle);
}

void ZWorkerPool::Stop() {
  ZLockRefGuard control(control_);
  StopLocked();
}

void ZWorkerPool::StopLocked() {
  if (workers_.IsEmpty()) return;
  for (ZWorkerThread* worker : workers_) worker->RequestStop();
  for (int32_t i = 0; i < workers_.Count(); ++i) wake_.Unlock(1);
  // Every worker is joined, also one whose Run has already returned, so
  // that no worker object goes while its system thread still runs.
  for (ZWorkerThread* worker : workers_) worker->Join();
  workers_.DeleteAll(false, true);
}

int32_t ZWorkerPool::UnlinkQueuedTasks() {
  ZLockRefGuard guard(lock_);
  int32_t unlinked = 0;
  for (Queue& q : queues_) {
    ZWorkerTask* task = q.head;
    while (task) {
      ZWorkerTask* following = task->next_;
      task->previous_ = nullptr;
      task->next_ = nullptr;
      task->ExchangeState(ZWorkerTask::kIdle);
      ++unlinked;
      task = following;
    }
    q = Queue();
  }
  return unlinked;
}

void ZWorkerPool::SetPriority(int32_t index) {
  if (index < 0 || index >= ZThread::kPriorityCount) throw ZException(ZString("Could not set thread priority."));
  ZLockRefGuard control(control_);
  priority_ = index;
  for (ZWorkerThread* worker : workers_) worker->SetPriority(index);
}

int32_t ZWorkerPool::Priority() const {
  ZLockRefGuard control(control_);
  return priority_;
}

int32_t ZWorkerPool::QueuedCount(int32_t queue) const {
  if (queue < 0 || queue >= kQueueCount) return 0;
  ZLockRefGuard guard(lock_);
  return queues_[queue].count;
}
