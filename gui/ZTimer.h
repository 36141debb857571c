// The user-interface thread's periodic timer, as the objects that own one
// see it.
//
//   ZTimer         a periodic timer: Start(period) hands it to the installed
//                  service, Stop and the destructor take it back. At every
//                  expiry the service calls the virtual OnTimer, whose base
//                  fires the event Tick at once (a timer made for a
//                  ZTimerTarget calls the target instead). Without a
//                  service Start only records the period: nothing ticks,
//                  and OnTimer may be called directly (tests)
//   ZTimerTarget   what a target-form timer calls (the framework below the
//                  GUI, which listens to no events of its own timers)
//   ZTimerService  what drives the timers of the process. The framework's
//                  own tick service (system/ZTickService.h) installs itself
//                  with the first module; the GUI's timer queue takes its
//                  timers over while a GUI module exists, and hands them
//                  back. One service drives at a time
//
// Timers are made, started, stopped and destroyed on the user-interface
// thread (under the framework's user-interface lock).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ZEvent.h"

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
  // From now on the service calls timer.Expire() about every periodMs.
  virtual void StartTimer(ZTimer& timer, int32_t periodMs) = 0;
  // No expiry of this timer after this returns.
  virtual void StopTimer(ZTimer& timer) = 0;

  // The service of the process, or null. Install(null) removes it; timers
  // started before a service is installed stay idle.
  static ZTimerService* Current() { return current_.load(std::memory_order_acquire); }
  static void Install(ZTimerService* service) { current_.store(service, std::memory_order_release); }

 protected:
  ZTimerService() = default;
  ~ZTimerService() = default;
  // A service that takes a running timer over from another makes itself
  // the one the timer's Stop goes to.
  static void Adopt(ZTimer& timer, ZTimerService* service);

 private:
  static inline std::atomic<ZTimerService*> current_{nullptr};
};

struct ZTimerTickPayload {
  ZPendingEventList* list;
  ZTimer* source;
};

class ZTimer {
 public:
  // The event form: OnTimer fires Tick.
  ZTimer() { live_.fetch_add(1, std::memory_order_acq_rel); }
  // The target form: OnTimer calls the target.
  explicit ZTimer(ZTimerTarget& target) : target_(&target) { live_.fetch_add(1, std::memory_order_acq_rel); }
  // Virtual, as OnTimer is: a derived timer may be destroyed through this
  // base. Stops first, so no expiry reaches a destroyed timer.
  virtual ~ZTimer() {
    Stop();
    live_.fetch_sub(1, std::memory_order_acq_rel);
  }
  ZTimer(const ZTimer&) = delete;
  ZTimer& operator=(const ZTimer&) = delete;

  // (Re)starts with the period: a running timer keeps only the new one.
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

  // Every expiry. The base fires Tick with an empty payload (or calls the
  // target); an override decides itself whether to fire Tick.
  virtual void OnTimer() {
    if (target_ != nullptr) {
      target_->OnTimer();
      return;
    }
    ZTimerTickPayload payload{nullptr, this};
    Tick.ExecuteImmediately(&payload);
  }
  // Called by the service at each expiry.
  void Expire() { OnTimer(); }

  // Timers constructed and not yet destroyed in the process.
  static int32_t LiveCount() { return live_.load(std::memory_order_acquire); }

  ZEvent<ZTimerTickPayload> Tick;

 private:
  friend class ZTimerService;

  ZTimerTarget* target_ = nullptr;
  ZTimerService* service_ = nullptr;
  int32_t period_ = 0;
  static inline std::atomic<int32_t> live_{0};
};

inline void ZTimerService::Adopt(ZTimer& timer, ZTimerService* service) { timer.service_ = service; }
