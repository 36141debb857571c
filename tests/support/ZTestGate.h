// A gate a thread under test waits at, with every lock of the system
// under test left, until the test opens it: Wait() is the held road's
// side; AwaitInside() tells the test the road has arrived, Passed() whether
// it went on once opened.
#pragma once

#include <condition_variable>
#include <mutex>

namespace testsupport {

class Gate {
 public:
  void Wait() {
    std::unique_lock<std::mutex> guard(lock_);
    inside_ = true;
    changed_.notify_all();
    changed_.wait(guard, [this] { return open_; });
    passed_ = true;
  }
  // Whether the road held here went on.
  bool Passed() {
    std::lock_guard<std::mutex> guard(lock_);
    return passed_;
  }
  void AwaitInside() {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return inside_; });
  }
  void Open() {
    std::lock_guard<std::mutex> guard(lock_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool inside_ = false;
  bool open_ = false;
  bool passed_ = false;
};

}  // namespace testsupport
