// Threads of the framework.
//
// A ZThread owns at most one system thread. The system thread is created
// suspended: it waits behind a start gate until Start opens it, so that the
// object can be prepared (priority, listeners, event target) first. Running,
// it fires the started event immediately on itself, calls Run, stores Run's
// result as the state, calls OnFinished and, when an event target is set,
// queues the finished event there (delivered later on the thread that runs
// that list).
//
// State: kRunning while started and Run has not returned, kNotRunning after
// construction and after a join, else the exit code Run returned (the
// system thread is then ending or ended but not yet joined).
//
// A system thread is always joined before its object goes: the destructor
// asks the thread to stop and waits for it without time limit (it never
// kills it). A Run that ignores the stop request therefore blocks the
// destructor. A derived class whose Run or OnFinished uses the derived
// object calls RequestStop and Join in its own destructor, since by the
// time the base destructor runs the derived part is gone. Never destroy a
// thread object on its own system thread.
#pragma once

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <sys/types.h>

#include "core/ZEvent.h"
#include "core/ZLock.h"

class ZThread;

// The payload of the started and finished events: the pending list it was
// queued on (null when fired immediately) and the thread.
struct ZThreadEventPayload {
  ZPendingEventList* list;
  ZThread* thread;
};

using ZThreadEvent = ZEvent<ZThreadEventPayload>;

// The system thread's routine, run once the start gate opens: returns 0 at
// once for a null thread or one asked to stop, else the exit code (-1 when
// Run or the notifications raised).
int32_t ZThreadProc(ZThread* thread);

class ZThread {
 public:
  static constexpr int32_t kRunning = INT32_MIN;
  static constexpr int32_t kNotRunning = INT32_MIN + 1;

  // Priority indices: 0 idle, 1 lowest, 2 below normal, 3 normal, 4 above
  // normal, 5 highest, 6 time critical.
  static constexpr int32_t kPriorityCount = 7;
  static constexpr int32_t kPriorityNormal = 3;
  static constexpr int32_t kPriorityHighest = 5;

  ZThread();
  // Asks the thread to stop and joins it (see above); then the events go.
  virtual ~ZThread();
  ZThread(const ZThread&) = delete;
  ZThread& operator=(const ZThread&) = delete;

  // Creates the system thread, suspended, unless one exists. Raises "Could
  // not create system thread." when the system refuses.
  void Create();
  // Marks the thread running, clears the stop request, creates the system
  // thread if needed and opens its start gate. A thread already started is
  // left as it is (it is never restarted while its system thread exists).
  void Start();
  // Creates the system thread if needed (suspended) and applies the
  // priority as a nice value of that thread. A priority the system refuses
  // (raising it needs privileges) is left unapplied without an error; an
  // index outside 0..6 raises "Could not set thread priority.".
  void SetPriority(int32_t index);

  // Adds 1 to the stop request; Run implementations poll IsStopRequested.
  void RequestStop();
  // Waits without time limit until the system thread has ended, then
  // forgets it: state kNotRunning, stop request 0. A thread never started
  // is released so that it ends at once without running. Nothing without a
  // system thread.
  void Join();

  bool HasSystemThread() const;
  int32_t State() const { return state_.load(std::memory_order_acquire); }
  bool IsRunning() const { return State() == kRunning; }
  int32_t StopRequest() const { return stopRequest_.load(std::memory_order_acquire); }
  bool IsStopRequested() const { return StopRequest() > 0; }

  // Where the finished event is queued; null (the default) posts nothing.
  void SetEventTarget(ZPendingEventList* target) { eventTarget_.store(target, std::memory_order_release); }
  ZPendingEventList* EventTarget() const { return eventTarget_.load(std::memory_order_acquire); }

  ZThreadEvent& StartedEvent() { return started_; }
  ZThreadEvent& FinishedEvent() { return finished_; }

 protected:
  // The thread's work; its result becomes the state. 0 in the base class.
  virtual int32_t Run();
  // Called on the thread after Run. Nothing in the base class.
  virtual void OnFinished();

 private:
  friend int32_t ZThreadProc(ZThread* thread);
  static void* Entry(void* self);
  // Opens the start gate; under lock_.
  void OpenGate();

  pthread_t handle_{};
  bool hasThread_ = false;                 // under lock_
  std::atomic<int32_t> state_{kNotRunning};
  std::atomic<int32_t> stopRequest_{0};
  mutable ZCriticalSection lock_;
  std::mutex joinLock_;                    // one joiner at a time
  std::atomic<ZPendingEventList*> eventTarget_{nullptr};
  ZThreadEvent finished_;
  ZThreadEvent started_;

  // The start gate and the system thread's id, published before it waits.
  std::mutex gateMutex_;
  std::condition_variable gateChanged_;
  bool gateOpen_ = false;
  pid_t systemId_ = 0;
  std::atomic<bool> procEnded_{false};
};
