// What a host's own event loop runs for the GUI while an editor is
// embedded in one of its windows (a VST3 host's run loop, a VST2 host's
// idle calls): the descriptors to watch, a pump that never waits, and the
// GUI tick's interval. The window system installs its pump when it starts
// and removes it when it goes; the format adapters reach it only through
// this header.
//
//   GetDescriptors(fds, capacity)  the descriptors whose readability asks
//                  for a pump (the display connection, the posted queue's
//                  wake-up); how many were written
//   Pump           everything waiting now: posted messages, X events, the
//                  GUI timers due and the paints; it takes the
//                  user-interface lock itself and returns without waiting.
//                  While a menu or dialog of ours is open it is that
//                  window's next step: the window never holds the host's
//                  thread, its loop goes on at each pump
//   Run            a host call's GUI work (a key passed on, a context
//                  menu's entry) on the GUI's own stack, so that a window
//                  it opens (the help box) waits as every menu and dialog
//                  does; true when the work ended before the call returned.
//                  RunGuiWork: through the pump installed, else at once
//   TickIntervalMs the GUI tick's period (25 ms at 40 frames a second)
//   WindowExists   whether a host's window id names a window now (asking
//                  is safe for any id)
//
// Pump and Run come on the host's user-interface thread; GetDescriptors,
// TickIntervalMs and WindowExists on any thread that holds or takes the
// user-interface lock. A view's teardown (on whichever thread the host
// makes it) ends its editor's menus and dialogs through the editor
// (ZPluginEditorWindow::EndModalWindows), not through the pump.
#pragma once

#include <cstdint>
#include <functional>

class ZHostEventPump {
 public:
  static constexpr int32_t kMaxDescriptors = 4;

  virtual int32_t GetDescriptors(int* fds, int32_t capacity) = 0;
  virtual void Pump() = 0;
  virtual bool Run(const std::function<void()>& work) = 0;
  virtual int32_t TickIntervalMs() const = 0;
  virtual bool WindowExists(uint64_t window) = 0;

  // The pump of the process, or null; Install(null) removes it.
  static ZHostEventPump* Current() { return current_; }
  static bool RunGuiWork(const std::function<void()>& work) {
    if (ZHostEventPump* pump = Current()) return pump->Run(work);
    work();
    return true;
  }
  static void Install(ZHostEventPump* pump) { current_ = pump; }

 protected:
  ZHostEventPump() = default;
  ~ZHostEventPump() = default;

 private:
  static inline ZHostEventPump* current_ = nullptr;
};
