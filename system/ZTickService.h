// The framework's own driver of the user-interface timers: one service
// thread that ticks every started timer at its period, with no display, no
// editor and no host run loop. On this system no host promises a run loop
// while no view is open, so the framework keeps its own heartbeat.
//
// A tick is the user-interface thread's work, so every tick runs under the
// framework's user-interface lock (ZFrameworkGlobals::WindowLock). Every
// host adapter entry point on the host's user-interface thread takes the
// same lock (ZUserInterfaceGuard), so a timer's work never runs beside a
// host call into the module, and a host call never runs beside a tick. The
// audio thread never takes it.
//
//   Start          from the first module's set-up: starts the thread and
//                  installs the service (ZTimerService::Current); timers
//                  started before it stay idle until started again
//   Stop           from the release of the last module: uninstalls, stops
//                  every timer and joins the thread; no tick after it
//                  returns. Safe while the caller holds the lock: the
//                  thread only ever tries the lock, so it sees the stop
//   StartTimer     (re)starts a timer: first tick one period from now
//   StopTimer      takes the lock, so a tick under way on the service
//                  thread ends first; from a tick (the service thread
//                  itself) the timer is removed at once; a stopped service
//                  takes no lock
//
//   HandOver       the GUI's timer queue takes the timers over (with their
//                  periods and due times) and the thread drives the queue
//                  from then on: at each of its due times the thread runs
//                  its RunDue under the lock. TakeBack ends that, the
//                  timers back in the service's list as they were. Both
//                  under the lock, so no tick runs in between: none is lost
//                  or doubled, and the thread is the one driver throughout
//
//   HostViewOpened while at least one host shows an editor view, the host's
//   HostViewClosed user-interface thread is the GUI thread: it drives the
//                  handed-over queue through its own run loop (the view's
//                  handlers, idle calls, the GUI's host pump), and the
//                  service thread drives none of it, so no GUI work, no
//                  editor event and no Xlib call runs on it then. Its own
//                  list (no GUI living) it keeps ticking. When the host
//                  stops calling its handlers with a view open, the GUI's
//                  timers (and the framework tick they carry) rest until
//                  the host calls again; the last view closed, the service
//                  thread drives the queue again. A modal loop counts as a
//                  view while it runs: it drives the queue itself
//
// Periods are kept on CLOCK_MONOTONIC; a tick that comes late does not make
// up for the missed ones (the next is one period after it). A timer's tick
// is its Tick(); what it raises is caught, reported, and the next tick runs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ZLock.h"
#include "gui/ZTimer.h"

// What the service thread drives while its timers are handed over.
class ZTickQueue {
 public:
  // The next due time (ZTickService::NowNs's clock), or kNoneDue. Any
  // thread; takes no lock but the queue's own.
  static constexpr int64_t kNoneDue = INT64_MAX;
  virtual int64_t NextDueNs() const = 0;
  // Expires every timer due at nowNs, each once. Under the lock.
  virtual void RunDue(int64_t nowNs) = 0;

 protected:
  ZTickQueue() = default;
  ~ZTickQueue() = default;
};

// One timer of the service: its period and the next due time.
struct ZTickTimer {
  ZTimer* timer;
  int32_t periodMs;
  int64_t dueNs;
};

// The calling thread runs an audio block while a mark lives (the plug-in's
// block road and the adapters' audio calls make one): nothing in it may ask
// for the user-interface lock. One thread-local count, raised and lowered.
class ZAudioBlockMark {
 public:
  ZAudioBlockMark();
  ~ZAudioBlockMark();
  ZAudioBlockMark(const ZAudioBlockMark&) = delete;
  ZAudioBlockMark& operator=(const ZAudioBlockMark&) = delete;
  static bool Active();
};

class ZTickService final : public ZTimerService {
 public:
  // The clock of every due time: CLOCK_MONOTONIC in nanoseconds.
  static int64_t NowNs();

  // The process's one service; lives as long as the library.
  static ZTickService& Instance();
  // The framework's user-interface lock, which ticks run under. Never
  // asked for inside an audio block (ZAudioBlockMark): where
  // SOLMERION_UI_LOCK_CHECK is on (the builds the suite runs in), asking
  // there ends the process with a message.
  static ZCriticalSection& Lock();
  // Whether this build checks that rule.
  static bool ChecksAudioThread();

  void Start();
  void Stop() noexcept;
  bool Running() const;

  void StartTimer(ZTimer& timer, int32_t periodMs) override;
  void StopTimer(ZTimer& timer) override;

  // Under the lock (taken here too): the service's timers move into
  // timers, each adopted by the queue, and the thread drives the queue.
  // False, with nothing moved, while the service is stopped or another
  // queue has it.
  bool HandOver(ZTickQueue& queue, std::vector<ZTickTimer>& timers);
  // Under the lock: the queue's timers (which it has made the service's
  // again) come back, and the thread drives its own list. A queue that is
  // not the one driven is ignored.
  void TakeBack(const ZTickQueue& queue, const std::vector<ZTickTimer>& timers);
  // The driven queue's next due time changed.
  void Wake();
  // The queue the thread drives, or null.
  const ZTickQueue* DrivenQueue() const;
  // Counted across starts and stops; any thread.
  void HostViewOpened();
  void HostViewClosed();
  int32_t HostViews() const;
  // Whether the service thread drives the handed-over queue now: one is
  // handed over and no host view is open.
  bool DrivesQueue() const;

  // Host calls under way, counted by ZHostCallGuard from before each
  // thread's outermost call takes the lock to after it has left it. A loop
  // that keeps the lock through a long run of work (a modal loop that
  // always finds a timer or a paint due, on a loaded machine) lets the
  // calls of other threads through between its steps, so that none of
  // them waits for more than one step. Lock-free; any thread.
  static void HostCallBegan();
  static void HostCallEnded();
  // Those under way on threads other than the caller.
  static int32_t OtherHostCalls();
  // The GUI's windows that a teardown on another thread cancelled unwind
  // on their own thread, at its next outermost host call: while any wait
  // (SetUnwindsPending above zero) HostCallBegan runs the hook first, before
  // the call takes the lock. One load of an atomic a call otherwise.
  static void SetUnwindHook(void (*hook)());
  static void SetUnwindsPending(int32_t count);
  // A host's pump (its run loop's timer or descriptor, an idle), before it
  // takes the lock: a thread blocked on the lock goes first. The lock is no
  // queue, and on a loaded machine the host's thread, back at once from its
  // last pump, would take it again before that thread runs, pump after pump
  // (the GUI's run ends a pump early for it). Nothing for a caller that
  // holds the lock; bounded (50 ms), so that a pump always comes.
  static void LetLockWaitersIn();

  // For checks: the system id of the service thread (0 when stopped), the
  // number of timers started, and whether the caller is the service thread.
  int64_t ThreadId() const;
  int32_t TimerCount() const;
  // The due time of a timer of the service's own list; -1 when not there.
  int64_t DueOf(const ZTimer& timer) const;
  bool OnServiceThread() const;

  ZTickService(const ZTickService&) = delete;
  ZTickService& operator=(const ZTickService&) = delete;

 private:
  using Entry = ZTickTimer;

  ZTickService() = default;
  ~ZTickService();

  // The thread of one start: it runs while the generation is its own, so a
  // thread still ending after a stop never ticks beside the next start's.
  void Run(uint64_t generation);
  // Waits until a timer is due or the generation changes; true to go on.
  bool WaitForDue(std::unique_lock<std::mutex>& guard, uint64_t generation);
  // Under the lock: ticks every timer due now, each one at most once.
  void TickDue(uint64_t generation);
  int32_t Find(const ZTimer* timer) const;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Entry> entries_;
  std::vector<ZTimer*> due_;  // the timers of one tick, kept for its storage
  ZTickQueue* queue_ = nullptr;  // handed over to it while set
  std::thread thread_;
  int64_t threadId_ = 0;
  uint64_t generation_ = 0;  // changed by every start and stop
  bool running_ = false;
  int32_t hostViews_ = 0;
};

// One host view's part in ZTickService::HostViews: counted from Open to
// Close (or the holder's end), once however often either is called.
class ZHostViewCount {
 public:
  ZHostViewCount() = default;
  ~ZHostViewCount() { Close(); }
  ZHostViewCount(const ZHostViewCount&) = delete;
  ZHostViewCount& operator=(const ZHostViewCount&) = delete;
  void Open() {
    if (open_) return;
    open_ = true;
    ZTickService::Instance().HostViewOpened();
  }
  void Close() {
    if (!open_) return;
    open_ = false;
    ZTickService::Instance().HostViewClosed();
  }

 private:
  bool open_ = false;
};

// The framework's user-interface lock for the scope of a host entry point
// (or of a test acting as the host's user-interface thread). Recursive;
// counted as a host call under way (ZTickService::HostCallBegan).
class ZUserInterfaceGuard {
 public:
  ZUserInterfaceGuard() = default;
  ZUserInterfaceGuard(const ZUserInterfaceGuard&) = delete;
  ZUserInterfaceGuard& operator=(const ZUserInterfaceGuard&) = delete;

 private:
  struct Counted {
    Counted() { ZTickService::HostCallBegan(); }
    ~Counted() { ZTickService::HostCallEnded(); }
  };
  // In this order: counted before the lock is asked for, and until after
  // it is left.
  Counted counted_;
  ZLockRefGuard guard_{ZTickService::Lock()};
};
