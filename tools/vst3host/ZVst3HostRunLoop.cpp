/*
 * Keeps a list of descriptor handlers and a list of timers, filled by the plug-in's calls and read
 * by the host's loop, under one mutex. A list entry owns one reference to its handler, and a copy
 * given to the loop owns another, so a handler unregistered in mid-turn lives until LetGo. The
 * loop can therefore call handlers from its copies with the mutex free, and must hand each copied
 * list to LetGo once.
 */
#include "tools/vst3host/ZVst3HostRunLoop.h"

#include <algorithm>

using namespace vst3;

namespace zvst3host {

tresult ZHostRunLoop::queryInterface(const TUID iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  // Both interfaces derive from FUnknown, so one of them must stand for the object's identity;
  // answering with IPlugFrame keeps that pointer the same at each query.
  if (IsSameUid(iid, IPlugFrame::iid) || IsSameUid(iid, FUnknown::iid)) {
    IPlugFrame* face = this;
    face->addRef();
    *obj = face;
    return kResultOk;
  }
  if (IsSameUid(iid, Linux::IRunLoop::iid)) {
    Linux::IRunLoop* face = this;
    face->addRef();
    *obj = face;
    return kResultOk;
  }
  return kNoInterface;
}

tresult ZHostRunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) {
  // Told before the lock is taken, so an override may call Descriptors() or Timers() without
  // blocking on the non-recursive mutex. A call refused below is told too.
  Registered("registerEventHandler " + std::to_string(fd));
  if (handler == nullptr) return kInvalidArgument;
  const std::lock_guard<std::mutex> guard(lock_);
  handler->addRef();
  events_.push_back({handler, fd});
  return kResultOk;
}

tresult ZHostRunLoop::unregisterEventHandler(Linux::IEventHandler* handler) {
  Registered("unregisterEventHandler");
  const std::lock_guard<std::mutex> guard(lock_);
  // Goes through the whole list, since one handler may be registered for several descriptors, and
  // each entry gives back its own reference. An unknown handler changes nothing and still gets
  // kResultOk.
  for (auto it = events_.begin(); it != events_.end();) {
    if (it->handler == handler) {
      it->handler->release();
      it = events_.erase(it);
    } else {
      ++it;
    }
  }
  return kResultOk;
}

tresult ZHostRunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) {
  Registered("registerTimer " + std::to_string(ms));
  if (handler == nullptr || ms == 0) return kInvalidArgument;
  const std::lock_guard<std::mutex> guard(lock_);
  handler->addRef();
  timers_.push_back({handler, std::chrono::milliseconds(ms), Clock::now() + std::chrono::milliseconds(ms)});
  return kResultOk;
}

tresult ZHostRunLoop::unregisterTimer(Linux::ITimerHandler* handler) {
  Registered("unregisterTimer");
  const std::lock_guard<std::mutex> guard(lock_);
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->handler == handler) {
      it->handler->release();
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
  return kResultOk;
}

std::vector<ZHostRunLoop::Event> ZHostRunLoop::HeldEvents() const {
  const std::lock_guard<std::mutex> guard(lock_);
  for (const Event& e : events_) e.handler->addRef();
  return events_;
}

std::vector<ZHostRunLoop::Timer> ZHostRunLoop::TakeDue(Clock::time_point now, Due policy) {
  std::vector<Timer> due;
  const std::lock_guard<std::mutex> guard(lock_);
  for (Timer& t : timers_) {
    if (now < t.due) continue;
    // With an interval of 25 ms, a due time of 100 and now at 160, kKeepPhase gives 125, which the
    // next call finds due again, while kFromNow gives 185. One call takes a timer once, however
    // late it is.
    t.due = (policy == Due::kKeepPhase ? t.due : now) + t.interval;
    t.handler->addRef();
    due.push_back(t);
  }
  return due;
}

ZHostRunLoop::Clock::time_point ZHostRunLoop::NextDue() const {
  const std::lock_guard<std::mutex> guard(lock_);
  Clock::time_point next = Clock::time_point::max();
  for (const Timer& t : timers_) next = std::min(next, t.due);
  return next;
}

void ZHostRunLoop::LetGo(const std::vector<Event>& events) {
  for (const Event& e : events) e.handler->release();
}

void ZHostRunLoop::LetGo(const std::vector<Timer>& timers) {
  for (const Timer& t : timers) t.handler->release();
}

int32_t ZHostRunLoop::Descriptors() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int32_t>(events_.size());
}

int32_t ZHostRunLoop::Timers() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int32_t>(timers_.size());
}

int32_t ZHostRunLoop::FirstInterval() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return timers_.empty() ? 0 : static_cast<int32_t>(timers_.front().interval.count());
}

}  // namespace zvst3host
