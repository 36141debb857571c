// A VST3 host's frame and run loop in one object, as hosts often make it:
// resizeView answers with the view's onSize inside the call, registered
// descriptors and timers are kept, and RunOnce calls each handler once as
// the host's loop does when its timers fire and its descriptors read.
#pragma once

#include <algorithm>
#include <vector>

#include "hosts/vst3/FObject.h"
#include "hosts/vst3/Vst3PlugView.h"

namespace testsupport {

class HostFrame final : public vst3::FObject, public vst3::IPlugFrame, public vst3::Linux::IRunLoop {
 public:
  explicit HostFrame(bool offersRunLoop) : offersRunLoop_(offersRunLoop) {}
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override {
    vst3::tresult result = vst3::kNoInterface;
    if (!vst3::BeginLookup(iid, obj, result)) return result;
    if (vst3::AnswerInterface<vst3::IPlugFrame>(iid, this, obj)) return vst3::kResultOk;
    if (offersRunLoop_ && vst3::AnswerInterface<vst3::Linux::IRunLoop>(iid, this, obj)) return vst3::kResultOk;
    return vst3::FObject::queryInterface(iid, obj);
  }
  vst3::uint32 addRef() override { return vst3::FObject::addRef(); }
  vst3::uint32 release() override { return vst3::FObject::release(); }

  vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* size) override {
    resized.push_back(*size);
    // The host's answer inside the call.
    return view != nullptr ? view->onSize(size) : vst3::kResultFalse;
  }
  vst3::tresult registerEventHandler(vst3::Linux::IEventHandler* handler, vst3::Linux::FileDescriptor fd) override {
    handler->addRef();
    events.push_back({handler, fd});
    return vst3::kResultOk;
  }
  vst3::tresult unregisterEventHandler(vst3::Linux::IEventHandler* handler) override {
    for (auto& e : events)
      if (e.handler == handler) e.handler->release();
    events.erase(std::remove_if(events.begin(), events.end(), [&](const Event& e) { return e.handler == handler; }),
                 events.end());
    return vst3::kResultOk;
  }
  vst3::tresult registerTimer(vst3::Linux::ITimerHandler* handler, vst3::Linux::TimerInterval ms) override {
    handler->addRef();
    timers.push_back({handler, ms});
    return vst3::kResultOk;
  }
  vst3::tresult unregisterTimer(vst3::Linux::ITimerHandler* handler) override {
    for (auto& t : timers)
      if (t.handler == handler) t.handler->release();
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.handler == handler; }),
                 timers.end());
    return vst3::kResultOk;
  }
  // What the host's loop does when its timers fire and its descriptors
  // read: every handler called once.
  void RunOnce() {
    for (const Timer& t : std::vector<Timer>(timers)) t.handler->onTimer();
    for (const Event& e : std::vector<Event>(events)) e.handler->onFDIsSet(e.fd);
  }

  struct Event {
    vst3::Linux::IEventHandler* handler;
    vst3::Linux::FileDescriptor fd;
  };
  struct Timer {
    vst3::Linux::ITimerHandler* handler;
    vst3::Linux::TimerInterval ms;
  };
  std::vector<Event> events;
  std::vector<Timer> timers;
  std::vector<vst3::ViewRect> resized;

 private:
  bool offersRunLoop_;
};

}  // namespace testsupport
