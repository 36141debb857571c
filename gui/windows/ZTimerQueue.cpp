/*
 * Keeps the queued timers in one unsorted vector, searched linearly, with at most one entry per
 * timer started here. Two locks are nested in a fixed order: the user-interface lock outside,
 * which keeps expiries apart from joining, leaving and stopping, and the queue's mutex inside,
 * which covers the vector and the joined flag. ExpireEntry drops the mutex while a timer runs, so
 * indexes and references into the vector do not outlast that call.
 */
#include "gui/windows/ZTimerQueue.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZLock.h"

namespace {

constexpr int64_t kQueueNanosecondsPerMs = 1000000;

}  // namespace

ZTimerQueue::~ZTimerQueue() {
  Leave();
  std::lock_guard<std::mutex> guard(mutex_);
  for (const ZTickTimer& t : entries_) Adopt(*t.timer, nullptr);
  entries_.clear();
}

void ZTimerQueue::Join() {
  ZTickService& service = ZTickService::Instance();
  ZLockRefGuard ui(ZTickService::Lock());
  // Joined locks the mutex itself, so it has to be asked before the block below takes it:
  // std::mutex is not recursive.
  if (Joined()) return;
  std::vector<ZTickTimer> timers;
  // A refusal throws before anything here has changed, so the queue stays unjoined and Join can be
  // called again.
  if (!service.HandOver(*this, timers)) throw ZException(ZString("Could not create temporary background window."));
  {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const ZTickTimer& t : timers) {
      Adopt(*t.timer, this);
      entries_.push_back(t);
    }
    joined_ = true;
  }
  ZTimerService::Install(this);
  service.Wake();
}

void ZTimerQueue::Leave() noexcept {
  ZTickService& service = ZTickService::Instance();
  ZLockRefGuard ui(ZTickService::Lock());
  std::vector<ZTickTimer> timers;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!joined_) return;
    joined_ = false;
    timers = std::move(entries_);
    entries_.clear();
    // A stopped service takes the timers' stops as nothing, as its own.
    for (const ZTickTimer& t : timers) Adopt(*t.timer, &service);
  }
  // If another service has been installed meanwhile, it is left in place.
  if (ZTimerService::Current() == this) ZTimerService::Install(service.Running() ? &service : nullptr);
  try {
    service.TakeBack(*this, timers);
  } catch (...) {
    // Only the storage of the service's list can fail: those timers stay
    // silent until started again.
    ZReportSystemException("ZTimerQueue::Leave");
  }
}

bool ZTimerQueue::Joined() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return joined_;
}

void ZTimerQueue::StartTimer(ZTimer& timer, int32_t periodMs) {
  const int32_t period = std::max(periodMs, 1);
  bool joined = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The 64-bit constant widens the product: 3000 ms gives 3000000000 ns, too large for 32 bits.
    const ZTickTimer entry{&timer, period, clock_() + period * kQueueNanosecondsPerMs};
    const int32_t i = Find(&timer);
    if (i >= 0)
      entries_[static_cast<size_t>(i)] = entry;
    else
      entries_.push_back(entry);
    joined = joined_;
  }
  // Woken after the mutex is released, so the service thread does not block on it when reading the
  // next due time.
  if (joined) ZTickService::Instance().Wake();
}

void ZTimerQueue::StopTimer(ZTimer& timer) {
  // Expiries run under this lock: once it is held none of this timer is
  // under way (or it is the caller's own, on this thread).
  ZLockRefGuard ui(ZTickService::Lock());
  std::lock_guard<std::mutex> guard(mutex_);
  const int32_t i = Find(&timer);
  if (i >= 0) entries_.erase(entries_.begin() + i);
}

int64_t ZTimerQueue::NextDueNs() const {
  std::lock_guard<std::mutex> guard(mutex_);
  int64_t due = kNoneDue;
  for (const ZTickTimer& t : entries_) due = std::min(due, t.dueNs);
  return due;
}

void ZTimerQueue::RunDue(int64_t nowNs) {
  std::unique_lock<std::mutex> guard(mutex_);
  // A timer's OnTimer may run a loop that runs RunDue again: that inner
  // round gets its own list.
  std::vector<ZTimer*> due;
  due.swap(due_);
  due.clear();
  for (const ZTickTimer& t : entries_)
    if (t.dueNs <= nowNs) due.push_back(t.timer);
  for (ZTimer* timer : due) {
    // An earlier expiry of this round may have stopped or restarted it.
    const int32_t i = Find(timer);
    // Find compares addresses only, so a timer already taken out and deleted is skipped without
    // being touched.
    if (i < 0 || entries_[static_cast<size_t>(i)].dueNs > nowNs) continue;
    ExpireEntry(guard, static_cast<size_t>(i), nowNs);
  }
  due.clear();
  if (due_.capacity() < due.capacity()) due_.swap(due);
}

bool ZTimerQueue::RunOneDue() {
  const int64_t nowNs = clock_();
  std::unique_lock<std::mutex> guard(mutex_);
  // The list's size stands for "none found"; on equal due times the entry nearer the front wins.
  size_t earliest = entries_.size();
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].dueNs <= nowNs && (earliest == entries_.size() || entries_[i].dueNs < entries_[earliest].dueNs))
      earliest = i;
  if (earliest == entries_.size()) return false;
  ExpireEntry(guard, earliest, nowNs);
  return true;
}

void ZTimerQueue::ExpireEntry(std::unique_lock<std::mutex>& guard, size_t index, int64_t nowNs) {
  ZTickTimer& t = entries_[index];
  // Copied out because the handler may add or erase entries, which can leave the reference
  // dangling.
  ZTimer* timer = t.timer;
  const int64_t period = t.periodMs * kQueueNanosecondsPerMs;
  // With a 10 ms period and a due time of 100 ms, running at 104 gives 110, while running at 125
  // gives 135. The result is later than now, and it is set before the handler runs, so a nested
  // RunDue at the same time skips this timer.
  t.dueNs = t.dueNs + period > nowNs ? t.dueNs + period : nowNs + period;
  // The handler may call StartTimer or StopTimer, which lock this mutex.
  guard.unlock();
  try {
    timer->Expire();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZTimer::TimerProc");
  }
  guard.lock();
}

int32_t ZTimerQueue::TimerCount() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return static_cast<int32_t>(entries_.size());
}

int64_t ZTimerQueue::DueOf(const ZTimer& timer) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const int32_t i = Find(&timer);
  return i < 0 ? -1 : entries_[static_cast<size_t>(i)].dueNs;
}

int32_t ZTimerQueue::Find(const ZTimer* timer) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].timer == timer) return static_cast<int32_t>(i);
  return -1;
}
