// The user-interface thread's periodic timer, as the objects that own one
// see it.
//
//   ZTimerTarget   what a timer calls: OnTimer, on the user-interface thread
//   ZTimerService  what drives the timers of the process: the window system
//                  installs one when it starts (its hidden timer window or
//                  its event loop); a host adapter without a window system
//                  may install one that its idle calls drive
//   ZTimer         constructed empty; Start(period) hands it to the installed
//                  service, Stop and the destructor take it back. Without a
//                  service Start only records the period: nothing ticks, and
//                  the owner's OnTimer may be called directly (tests)
//
// Start, Stop and the service's install run on the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>

class ZTimer;

class ZTimerTarget {
 public:
  virtual void OnTimer() = 0;

 protected:
  ZTimerTarget() = default;
  ~ZTimerTarget() = default;
};

class ZTimerService {
 public:
  // From now on the service calls timer.Tick() about every periodMs.
  virtual void StartTimer(ZTimer& timer, int32_t periodMs) = 0;
  // No tick of this timer after this returns.
  virtual void StopTimer(ZTimer& timer) = 0;

  // The service of the process, or null. Install(null) removes it; timers
  // started before a service is installed stay idle. The framework's own
  // service (system/ZTickService.h) installs itself with the first module.
  static ZTimerService* Current() { return current_.load(std::memory_order_acquire); }
  static void Install(ZTimerService* service) { current_.store(service, std::memory_order_release); }

 protected:
  ZTimerService() = default;
  ~ZTimerService() = default;

 private:
  static inline std::atomic<ZTimerService*> current_{nullptr};
};

class ZTimer {
 public:
  explicit ZTimer(ZTimerTarget& target) : target_(target) {}
  ~ZTimer() { Stop(); }
  ZTimer(const ZTimer&) = delete;
  ZTimer& operator=(const ZTimer&) = delete;

  void Start(int32_t periodMs) {
    Stop();
    period_ = periodMs;
    service_ = ZTimerService::Current();
    if (service_ != nullptr) service_->StartTimer(*this, periodMs);
  }
  void Stop() {
    if (service_ != nullptr) service_->StopTimer(*this);
    service_ = nullptr;
    period_ = 0;
  }
  // Whether a service drives this timer now.
  bool Running() const { return service_ != nullptr; }
  // The period of the last Start; 0 when stopped.
  int32_t Period() const { return period_; }
  // Called by the service.
  void Tick() { target_.OnTimer(); }

 private:
  ZTimerTarget& target_;
  ZTimerService* service_ = nullptr;
  int32_t period_ = 0;
};
