// A unit of background work for a ZWorkerPool.
//
// A task class supplies Execute. The pool links tasks into its queues
// through their own fields; tasks belong to whoever creates them, and a
// task must stay alive while it is queued or running (Wait, then destroy).
//
// States: 0 idle (never queued, or finished), 1 queued, 2 running. A task
// may chain one next task, queued (to queue 2) when this one has run.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ZString.h"

class ZWorkerPool;
class ZWorkerThread;

class ZWorkerTask {
 public:
  static constexpr int32_t kIdle = 0;
  static constexpr int32_t kQueued = 1;
  static constexpr int32_t kRunning = 2;
  // The queue a chained task (and a rerun) goes to.
  static constexpr int32_t kChainQueue = 2;

  ZWorkerTask() = default;
  virtual ~ZWorkerTask() = default;
  ZWorkerTask(const ZWorkerTask&) = delete;
  ZWorkerTask& operator=(const ZWorkerTask&) = delete;

  // The work, on a worker thread (or wherever Run is called). A ZException
  // it raises is recorded in the error text; any other exception is
  // reported as "SYSTEM EXCEPTION! ZThreadProc". Either way the task ends
  // normally: its state returns to idle and its chained task is queued.
  virtual void Execute(ZWorkerPool* pool, ZWorkerThread* worker) = 0;

  // Runs the work once (skipped, and the chained task dropped, when the
  // cancel flag is set), then queues the chained task through the pool and
  // returns the task to idle. Returns the state it had before. A task that
  // chained itself (a rerun) goes from running straight back to queued.
  int32_t Run(ZWorkerPool* pool, ZWorkerThread* worker);

  // Chains a task to queue after this one has run. Raises "Next task
  // already set." when one is chained. Takes no lock: the caller holds the
  // pool's lock or owns both tasks exclusively.
  void SetNextTask(ZWorkerTask* next);
  ZWorkerTask* NextTask() const { return nextTask_; }

  // Returns once the task is idle, waiting with back-off; without
  // keepSpinning the waiter yields its time slice between rounds.
  void Wait(bool keepSpinning) const;

  int32_t State() const {
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(state_)).load(std::memory_order_acquire);
  }

  // The cancel flag makes the next Run skip the work; submitting clears it.
  void Cancel() { cancel_.store(1, std::memory_order_release); }
  bool IsCancelled() const { return cancel_.load(std::memory_order_acquire) != 0; }

  // The messages of the ZException errors the work raised, one per line.
  // Read it while the task is idle.
  const ZString& ErrorText() const { return errorText_; }
  void ClearErrorText() { errorText_ = ZString(); }

 private:
  friend class ZWorkerPool;

  int32_t ExchangeState(int32_t state) { return std::atomic_ref<int32_t>(state_).exchange(state, std::memory_order_acq_rel); }
  void RecordError(const ZString& message);

  ZWorkerTask* previous_ = nullptr;
  ZWorkerTask* next_ = nullptr;
  std::atomic<int32_t> cancel_{0};
  // Plain storage changed atomically, so that the back-off wait can watch it.
  alignas(std::atomic_ref<int32_t>::required_alignment) int32_t state_ = kIdle;
  ZWorkerTask* nextTask_ = nullptr;
  int32_t nextQueue_ = kChainQueue;
  ZString errorText_;
};
