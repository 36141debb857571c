// The worker pool: worker threads started on demand and five priority
// queues of tasks.
//
// Calling order of a user: SetThreadCount (usually -1), Submit for each
// task, then ZWorkerTask::Wait for each task that must be seen finished.
// Queue 4 is served first, queue 0 last; within a queue tasks run in the
// order they were submitted. A pool without workers keeps what is
// submitted; it runs once workers exist.
//
// Locks: the pool lock guards the queues, the tasks' links and (as far as
// the pool changes them) states and chained tasks, and the workers' current
// tasks; tasks run outside it. A second lock serialises changes of the
// worker set (SetThreadCount, Stop, SetPriority); workers never take it, so
// those calls may wait for running tasks. They must not be made from a
// task (a worker cannot wait for itself).
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZLock.h"
#include "system/ZSemaphoreLock.h"
#include "system/ZThread.h"
#include "system/ZWorkerTask.h"

class ZWorkerPool;

// One worker: takes a wake unit, then the next task, until asked to stop.
class ZWorkerThread : public ZThread {
 public:
  explicit ZWorkerThread(ZWorkerPool* pool) : pool_(pool) {}
  // Ends the thread first (the pool has normally done so already).
  ~ZWorkerThread() override;

  ZWorkerPool* Pool() const { return pool_; }
  // The task being run; null between tasks. Read on the worker's own
  // thread, or under the pool's lock.
  ZWorkerTask* CurrentTask() const { return currentTask_; }

 protected:
  // The worker loop; returns 1 once asked to stop.
  int32_t Run() override;

 private:
  friend class ZWorkerPool;

  ZWorkerPool* pool_;
  ZWorkerTask* currentTask_ = nullptr;
};

class ZWorkerPool {
 public:
  static constexpr int32_t kQueueCount = 5;
  static constexpr int32_t kMinimumAutomaticThreads = 8;

  ZWorkerPool();
  // Stops the workers; tasks still queued are unlinked, neither run nor
  // freed, and left idle.
  ~ZWorkerPool();
  ZWorkerPool(const ZWorkerPool&) = delete;
  ZWorkerPool& operator=(const ZWorkerPool&) = delete;

  // Replaces the workers by count new ones (negative: the hardware threads,
  // at least 8), unless there are that many already. Waits for the running
  // tasks of the old workers. The new workers start at normal priority and
  // then get the pool's.
  void SetThreadCount(int32_t count);
  int32_t ThreadCount() const;

  // Queues an idle task at the tail of the queue (0..4; others raise "Index
  // out of range.") and wakes one worker: true. A queued task: false,
  // nothing changes. A running task: with rerunIfRunning it chains itself
  // and runs once more afterwards, from queue 2 (true; raises "Next task
  // already set." when another task is chained to it); without, false.
  // Cost: one critical section; the wake semaphore is touched only when a
  // worker waits on it.
  bool Submit(ZWorkerTask* task, int32_t queue, bool rerunIfRunning);

  // The oldest task of the highest non-empty queue, unlinked and marked
  // running as the worker's current task; null when all queues are empty.
  ZWorkerTask* TakeNextTask(ZWorkerThread* worker);

  // Asks every worker to stop, wakes them all, waits for each to end and
  // deletes them. Tasks still queued stay queued for later workers.
  void Stop();

  // Unlinks every queued task (neither run nor freed) and returns it to
  // idle, so that waiters return and it may be submitted again. Returns how
  // many there were.
  int32_t UnlinkQueuedTasks();

  // The workers' priority index (0..6, see ZThread; 3 after construction),
  // applied at once to every worker and to later ones.
  void SetPriority(int32_t index);
  int32_t Priority() const;

  // Tasks waiting in a queue (0 for an index outside 0..4).
  int32_t QueuedCount(int32_t queue) const;

 private:
  friend class ZWorkerThread;
  friend class ZWorkerTask;

  struct Queue {
    ZWorkerTask* head = nullptr;
    ZWorkerTask* tail = nullptr;
    int32_t count = 0;
  };

  // Under the pool lock.
  void Append(ZWorkerTask* task, int32_t queue);
  // The end of a task's run: the worker's current task cleared, the chained
  // task queued (unless dropped), the state back to idle, or to queued for
  // a rerun. Returns the state before.
  int32_t FinishTask(ZWorkerTask* task, ZWorkerThread* worker, bool dropChain);
  void StopLocked();

  Queue queues_[kQueueCount];
  mutable ZCriticalSection lock_;
  ZCountingSemaphoreLock wake_;
  ZPointerArray<ZWorkerThread> workers_;  // under control_
  mutable ZCriticalSection control_;
  int32_t priority_ = ZThread::kPriorityNormal;  // under control_
};
