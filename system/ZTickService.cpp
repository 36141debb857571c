#include "system/ZTickService.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/ZException.h"
#include "system/ZFrameworkGlobals.h"

namespace {

constexpr int64_t kNanosecondsPerMillisecond = 1000000;
// While a host call holds the lock the thread tries again this often, so a
// stop request is seen even then.
constexpr auto kLockRetry = std::chrono::milliseconds(1);


std::chrono::steady_clock::time_point TickDeadline(int64_t dueNs) {
  return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(dueNs));
}

}  // namespace

// Due times are nanoseconds of the steady clock (CLOCK_MONOTONIC), so a
// wait can be given one.
int64_t ZTickService::NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

ZTickService& ZTickService::Instance() {
  static ZTickService service;
  return service;
}

namespace {

// The audio blocks under way on this thread (ZAudioBlockMark). In the
// static TLS block (initial-exec): the module is loaded with dlopen, where
// a thread's first use of a dynamic thread-local makes the loader allocate
// its block, and a host's new audio thread would do that in its first
// block. Four bytes of the room glibc keeps for such modules.
__attribute__((tls_model("initial-exec"))) thread_local int32_t tAudioBlocks = 0;

}  // namespace

ZCriticalSection& ZTickService::Lock() {
#if SOLMERION_UI_LOCK_CHECK
  if (tAudioBlocks > 0) {
    std::fprintf(stderr, "ZTickService::Lock() asked for on the audio thread: the user-interface lock is never "
                         "taken inside an audio block\n");
    std::fflush(stderr);
    std::abort();
  }
#endif
  return ZFrameworkGlobals::Instance().WindowLock();
}

bool ZTickService::ChecksAudioThread() {
#if SOLMERION_UI_LOCK_CHECK
  return true;
#else
  return false;
#endif
}

ZAudioBlockMark::ZAudioBlockMark() { ++tAudioBlocks; }

ZAudioBlockMark::~ZAudioBlockMark() { --tAudioBlocks; }

bool ZAudioBlockMark::Active() { return tAudioBlocks > 0; }

ZTickService::~ZTickService() { Stop(); }

void ZTickService::Start() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (running_) return;
  const uint64_t generation = ++generation_;
  try {
    thread_ = std::thread([this, generation] { Run(generation); });
  } catch (...) {
    // Without a thread nothing ticks; the instances still process.
    ZReportSystemException("ZTickService::Start");
    return;
  }
  // Named here rather than by the thread itself, so that it carries its
  // name from the moment the first instance exists.
  pthread_setname_np(thread_.native_handle(), "ZTick");
  running_ = true;
  ZTimerService::Install(this);
}

void ZTickService::Stop() noexcept {
  std::thread thread;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!running_) return;
    running_ = false;
    ++generation_;
    if (ZTimerService::Current() == this) ZTimerService::Install(nullptr);
    entries_.clear();
    queue_ = nullptr;
    thread = std::move(thread_);
  }
  wake_.notify_all();
  // A stop from a tick (the last module released by a listener) cannot
  // wait for itself: the thread ends after that tick.
  if (thread.get_id() == std::this_thread::get_id())
    thread.detach();
  else if (thread.joinable())
    thread.join();
}

bool ZTickService::Running() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return running_;
}

void ZTickService::StartTimer(ZTimer& timer, int32_t periodMs) {
  const int32_t period = std::max(periodMs, 1);
  {
    std::lock_guard<std::mutex> guard(mutex_);
    const Entry entry{&timer, period, NowNs() + period * kNanosecondsPerMillisecond};
    const int32_t i = Find(&timer);
    if (i >= 0)
      entries_[static_cast<size_t>(i)] = entry;
    else
      entries_.push_back(entry);
  }
  wake_.notify_all();
}

void ZTickService::StopTimer(ZTimer& timer) {
  if (!Running()) return;  // stopped: no tick under way, no entry left
  // Ticks run under this lock: once it is held none of this timer is under
  // way (or it is the caller's own tick, on this thread).
  ZLockRefGuard ui(Lock());
  std::lock_guard<std::mutex> guard(mutex_);
  const int32_t i = Find(&timer);
  if (i >= 0) entries_.erase(entries_.begin() + i);
}

bool ZTickService::HandOver(ZTickQueue& queue, std::vector<ZTickTimer>& timers) {
  ZLockRefGuard ui(Lock());
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!running_ || queue_ != nullptr) return false;
    timers = std::move(entries_);
    entries_.clear();
    queue_ = &queue;
  }
  wake_.notify_all();
  return true;
}

void ZTickService::TakeBack(const ZTickQueue& queue, const std::vector<ZTickTimer>& timers) {
  ZLockRefGuard ui(Lock());
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (queue_ != &queue) return;
    queue_ = nullptr;
    entries_.insert(entries_.end(), timers.begin(), timers.end());
  }
  wake_.notify_all();
}

void ZTickService::Wake() {
  // Taken so that a thread between reading the due time and waiting sees
  // the notice.
  { std::lock_guard<std::mutex> guard(mutex_); }
  wake_.notify_all();
}

const ZTickQueue* ZTickService::DrivenQueue() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return queue_;
}

void ZTickService::HostViewOpened() {
  std::lock_guard<std::mutex> guard(mutex_);
  ++hostViews_;
}

void ZTickService::HostViewClosed() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (hostViews_ > 0) --hostViews_;
  }
  // The queue may be due already: the thread takes it over at once.
  wake_.notify_all();
}

namespace {

std::atomic<int32_t> hostCalls{0};
thread_local int32_t hostCallDepth = 0;
std::atomic<int32_t> unwindsPending{0};
std::atomic<void (*)()> unwindHook{nullptr};

}  // namespace

void ZTickService::HostCallBegan() {
  if (hostCallDepth++ != 0) return;
  hostCalls.fetch_add(1, std::memory_order_acq_rel);
  if (unwindsPending.load(std::memory_order_acquire) <= 0) return;
  if (void (*hook)() = unwindHook.load(std::memory_order_acquire)) hook();
}

void ZTickService::SetUnwindHook(void (*hook)()) { unwindHook.store(hook, std::memory_order_release); }

void ZTickService::SetUnwindsPending(int32_t count) { unwindsPending.store(count, std::memory_order_release); }

void ZTickService::HostCallEnded() {
  if (--hostCallDepth == 0) hostCalls.fetch_sub(1, std::memory_order_acq_rel);
}

void ZTickService::LetLockWaitersIn() {
  ZCriticalSection& lock = Lock();
  if (!lock.HasWaiters() || lock.HeldByCallingThread()) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  for (int32_t tries = 0; lock.HasWaiters() && std::chrono::steady_clock::now() < until; ++tries) {
    if (tries < 64) {
      sched_yield();
      continue;
    }
    const timespec pause{0, 100000};
    nanosleep(&pause, nullptr);
  }
}

int32_t ZTickService::OtherHostCalls() {
  return hostCalls.load(std::memory_order_acquire) - (hostCallDepth > 0 ? 1 : 0);
}

int32_t ZTickService::HostViews() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return hostViews_;
}

bool ZTickService::DrivesQueue() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return queue_ != nullptr && hostViews_ == 0;
}

int64_t ZTickService::DueOf(const ZTimer& timer) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const int32_t i = Find(&timer);
  return i < 0 ? -1 : entries_[static_cast<size_t>(i)].dueNs;
}

int64_t ZTickService::ThreadId() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return running_ ? threadId_ : 0;
}

int32_t ZTickService::TimerCount() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return static_cast<int32_t>(entries_.size());
}

bool ZTickService::OnServiceThread() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return thread_.get_id() == std::this_thread::get_id();
}

int32_t ZTickService::Find(const ZTimer* timer) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].timer == timer) return static_cast<int32_t>(i);
  return -1;
}

void ZTickService::Run(uint64_t generation) {
  std::unique_lock<std::mutex> guard(mutex_);
  if (generation_ == generation) threadId_ = static_cast<int64_t>(gettid());
  while (WaitForDue(guard, generation)) {
    guard.unlock();
    const bool held = Lock().Lock(false, 1, false);
    if (held) {
      TickDue(generation);
      Lock().Unlock(1);
    }
    guard.lock();
    // A host call holds the lock: try again soon, or stop.
    if (!held) wake_.wait_for(guard, kLockRetry, [this, generation] { return generation_ != generation; });
  }
}

bool ZTickService::WaitForDue(std::unique_lock<std::mutex>& guard, uint64_t generation) {
  for (;;) {
    if (generation_ != generation) return false;
    int64_t due = ZTickQueue::kNoneDue;
    // With a host view open the host's thread drives the queue: nothing
    // is due here until the last view closes (which wakes the thread).
    if (queue_ != nullptr) {
      if (hostViews_ == 0) due = queue_->NextDueNs();
    } else {
      for (const Entry& e : entries_) due = std::min(due, e.dueNs);
    }
    if (due == ZTickQueue::kNoneDue) {
      wake_.wait(guard);
      continue;
    }
    if (NowNs() >= due) return true;
    wake_.wait_until(guard, TickDeadline(due));
  }
}

void ZTickService::TickDue(uint64_t generation) {
  const int64_t now = NowNs();
  std::unique_lock<std::mutex> guard(mutex_);
  // Handed over: the queue runs its own due timers. Read under the lock,
  // which a take-back also holds, so the queue is still there.
  if (queue_ != nullptr) {
    // A view opened since the wait ended: its host drives the queue now.
    if (hostViews_ > 0) return;
    ZTickQueue* queue = queue_;
    guard.unlock();
    try {
      queue->RunDue(now);
    } catch (...) {
      ZReportSystemException("ZTickService::Run");
    }
    return;
  }
  due_.clear();
  for (const Entry& e : entries_)
    if (e.dueNs <= now) due_.push_back(e.timer);
  // Indexed: a tick may start timers, which only appends to entries_.
  for (size_t k = 0; k < due_.size() && generation_ == generation; ++k) {
    ZTimer* timer = due_[k];
    // An earlier tick of this round may have stopped or restarted it.
    const int32_t i = Find(timer);
    if (i < 0 || entries_[static_cast<size_t>(i)].dueNs > now) continue;
    Entry& e = entries_[static_cast<size_t>(i)];
    const int64_t period = e.periodMs * kNanosecondsPerMillisecond;
    e.dueNs = e.dueNs + period > now ? e.dueNs + period : now + period;
    guard.unlock();
    try {
      timer->Expire();
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("ZTickService::Run");
    }
    guard.lock();
  }
}
