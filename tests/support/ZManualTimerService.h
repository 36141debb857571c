// A timer service on a clock the test moves: Advance runs every expiry due
// up to the new time in time order (a timer restarted by its own tick is
// due again after its new period), with Now() at the expiry's time.
// Installs itself while it lives.
#pragma once

#include <cstdint>
#include <map>

#include "gui/ZTimer.h"

namespace testsupport {

class ManualTimerService final : public ZTimerService {
 public:
  ManualTimerService() : previous_(ZTimerService::Current()) { ZTimerService::Install(this); }
  ~ManualTimerService() {
    while (!due_.empty()) due_.begin()->first->Stop();
    ZTimerService::Install(previous_);
  }
  ManualTimerService(const ManualTimerService&) = delete;
  ManualTimerService& operator=(const ManualTimerService&) = delete;

  void StartTimer(ZTimer& timer, int32_t periodMs) override { due_[&timer] = {now_ + periodMs, periodMs}; }
  void StopTimer(ZTimer& timer) override { due_.erase(&timer); }

  void Advance(int64_t ms) {
    const int64_t end = now_ + ms;
    for (;;) {
      ZTimer* next = nullptr;
      int64_t at = end + 1;
      for (const auto& [timer, entry] : due_)
        if (entry.at < at) {
          at = entry.at;
          next = timer;
        }
      if (next == nullptr) break;
      now_ = at;
      // Due again after its period unless the tick restarts or stops it.
      due_[next].at = at + due_[next].period;
      next->Expire();
    }
    now_ = end;
  }
  int64_t Now() const { return now_; }
  bool Runs(const ZTimer& timer) const { return due_.count(const_cast<ZTimer*>(&timer)) != 0; }

 private:
  struct Entry {
    int64_t at;
    int32_t period;
  };
  std::map<ZTimer*, Entry> due_;
  int64_t now_ = 0;
  ZTimerService* previous_;
};

}  // namespace testsupport
