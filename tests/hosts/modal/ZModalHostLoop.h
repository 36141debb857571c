// The host's user-interface thread for the modal tests: the frame and run
// loop of the views it opens, turned by a thread of its own, which also
// runs the tasks handed to it (the host's own calls into the view), as a
// host's window thread does. Header only.
#pragma once

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "hosts/vst3/Vst3PlugView.h"
#include "tests/support/ZSanitizer.h"
#include "tools/vst3host/ZVst3HostRunLoop.h"

namespace modalhost {

using Clock = std::chrono::steady_clock;

// The one bound of the modal tests: it only turns a hang into a failure
// (the sanitizers slow every thread several times: longer there).
constexpr auto kHang = std::chrono::seconds(testsupport::kSanitized ? 20 : 5);

// Until the condition holds or the bound passes; whether it held.
inline bool WaitFor(const std::function<bool()>& condition, Clock::duration bound = kHang) {
  const Clock::time_point end = Clock::now() + bound;
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The host's frame and its run loop, turned by the host's user-interface
// thread, which also runs the tasks handed to it (the host's own calls
// into the view).
class HostLoop final : public zvst3host::ZHostRunLoop {
 public:
  HostLoop() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~HostLoop() override { close(wake_); }

  vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* size) override {
    if (view == nullptr || size == nullptr) return vst3::kInvalidArgument;
    resizes_.fetch_add(1);
    if (std::this_thread::get_id() != uiThread_) foreignCalls_.fetch_add(1);
    return view->onSize(size);
  }

  void Start() {
    thread_ = std::thread([this] { Run(); });
    uiThread_ = thread_.get_id();
  }
  void Stop() {
    stop_.store(true);
    Wake();
    if (thread_.joinable()) thread_.join();
  }
  // The task run on the user-interface thread; false when it did not end
  // within the bound (the thread is stuck).
  bool Call(std::function<void()> task) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    {
      std::lock_guard<std::mutex> guard(mutex_);
      tasks_.push_back([task, done] {
        task();
        done->store(true);
      });
    }
    Wake();
    return WaitFor([&done] { return done->load(); });
  }
  // Whether the user-interface thread comes back to its loop (answers)
  // within the bound.
  bool Answers() { return Call([] {}); }
  // A task that only marks that the loop came round; looked at later.
  std::shared_ptr<std::atomic<bool>> Ping() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    {
      std::lock_guard<std::mutex> guard(mutex_);
      tasks_.push_back([done] { done->store(true); });
    }
    Wake();
    return done;
  }
  // Keeps the user-interface thread in a task of the host's own until the
  // returned flag is set (a busy host, while input piles up for the
  // module's windows); returns once the thread is held.
  std::shared_ptr<std::atomic<bool>> Hold() {
    auto held = std::make_shared<std::atomic<bool>>(false);
    auto release = std::make_shared<std::atomic<bool>>(false);
    {
      std::lock_guard<std::mutex> guard(mutex_);
      tasks_.push_back([held, release] {
        held->store(true);
        // Bounded, so that a failed case cannot hold the thread for ever.
        WaitFor([&release] { return release->load(); });
      });
    }
    Wake();
    WaitFor([&held] { return held->load(); });
    return release;
  }
  // From a task: the module's input read now, as the loop reads it when its
  // connection has some, without the timer calls that would run what the
  // input asked for.
  void ReadInput() {
    const std::vector<Event> events = HeldEvents();
    for (const Event& e : events) e.handler->onFDIsSet(e.fd);
    LetGo(events);
  }
  int32_t Resizes() const { return resizes_.load(); }
  int32_t ForeignCalls() const { return foreignCalls_.load(); }
  // The view's timer calls the loop made so far.
  int64_t TimerCalls() const { return timerCalls_.load(); }
  std::thread::id UiThread() const { return uiThread_; }

 private:
  void Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wake_, &one, sizeof one);
  }
  void Run() {
    while (!stop_.load()) {
      std::vector<std::function<void()>> tasks;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        tasks.swap(tasks_);
      }
      for (auto& task : tasks) task();
      // Held copies, called outside the lists' lock; a late timer is due
      // again a period after it ran.
      const std::vector<Event> events = HeldEvents();
      const std::vector<Timer> timers = TakeDue(Clock::now(), Due::kFromNow);
      std::vector<pollfd> fds{{wake_, POLLIN, 0}};
      for (const Event& e : events) fds.push_back({e.fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), timers.empty() ? 10 : 0) > 0) {
        if ((fds[0].revents & POLLIN) != 0) {
          uint64_t count = 0;
          [[maybe_unused]] const ssize_t n = read(wake_, &count, sizeof count);
        }
        for (size_t i = 1; i < fds.size(); ++i)
          if ((fds[i].revents & POLLIN) != 0) events[i - 1].handler->onFDIsSet(events[i - 1].fd);
      }
      for (const Timer& t : timers) t.handler->onTimer();
      LetGo(events);
      LetGo(timers);
      timerCalls_.fetch_add(static_cast<int64_t>(timers.size()));
    }
  }

  int wake_;
  std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
  std::atomic<bool> stop_{false};
  std::atomic<int32_t> resizes_{0};
  std::atomic<int32_t> foreignCalls_{0};
  std::atomic<int64_t> timerCalls_{0};
  std::thread thread_;
  std::thread::id uiThread_;
};

}  // namespace modalhost
