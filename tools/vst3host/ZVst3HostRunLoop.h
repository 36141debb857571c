// The host's frame of a view and its run loop in one object, as a Linux
// host's window gives them to a plug-in (IPlugFrame and Linux::IRunLoop):
// the registrations of descriptors' handlers and timers, each handler held
// while it is registered, behind a lock (a view removed on another thread
// changes the lists too), each registration call told to Registered for
// the host's own record. What a turn of the loop does is the host's own:
//
//   HeldEvents()          the registered handlers and their descriptors,
//                         each held, to poll and call outside the lock
//   TakeDue(now, policy)  the timers due at now, held, each moved on a
//                         period: from its last due time (kKeepPhase: a
//                         late call is made up for, as a steady clock's
//                         host does) or from now (kFromNow)
//   NextDue()             the soonest due time (Clock::time_point::max()
//                         without a timer)
//   LetGo(...)            lets go of the held copies
//
// resizeView stays the host's class's. Thread-safe.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "hosts/vst3/Vst3PlugView.h"
#include "tools/vst3host/ZVst3HostObjects.h"

namespace zvst3host {

class ZHostRunLoop : public ZHostObject, public vst3::IPlugFrame, public vst3::Linux::IRunLoop {
 public:
  using Clock = std::chrono::steady_clock;
  struct Event {
    vst3::Linux::IEventHandler* handler;
    vst3::Linux::FileDescriptor fd;
  };
  struct Timer {
    vst3::Linux::ITimerHandler* handler;
    std::chrono::milliseconds interval;
    Clock::time_point due;
  };
  enum class Due { kKeepPhase, kFromNow };

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return AddRef(); }
  vst3::uint32 release() override { return Release(); }

  vst3::tresult registerEventHandler(vst3::Linux::IEventHandler* handler, vst3::Linux::FileDescriptor fd) final;
  vst3::tresult unregisterEventHandler(vst3::Linux::IEventHandler* handler) final;
  vst3::tresult registerTimer(vst3::Linux::ITimerHandler* handler, vst3::Linux::TimerInterval ms) final;
  vst3::tresult unregisterTimer(vst3::Linux::ITimerHandler* handler) final;

  std::vector<Event> HeldEvents() const;
  std::vector<Timer> TakeDue(Clock::time_point now, Due policy);
  Clock::time_point NextDue() const;
  static void LetGo(const std::vector<Event>& events);
  static void LetGo(const std::vector<Timer>& timers);

  int32_t Descriptors() const;
  int32_t Timers() const;
  // The first registered timer's interval in milliseconds; 0 without one.
  int32_t FirstInterval() const;

 protected:
  ZHostRunLoop() = default;
  // Each registration call as the host records it ("registerTimer 25",
  // "unregisterEventHandler"), on whatever thread the plug-in made it.
  virtual void Registered(std::string /*call*/) {}

 private:
  mutable std::mutex lock_;
  std::vector<Event> events_;
  std::vector<Timer> timers_;
};

}  // namespace zvst3host
