// Acts inside a modal run that a call under test starts and blocks in: a
// GUI timer looks for the innermost modal window of the process on each
// tick and hands it to the next step of the script (clicks and keys of a
// client connection, reads of the window). A step returns true when it is
// done; the next step waits for a later tick. A run that outlives the
// watchdog is ended with result 99, so a lost event fails a test instead
// of hanging it.
//
// User-interface thread (the timer runs in the modal loop).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "graphics/ZBitmap.h"
#include "gui/ZTimer.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11WindowSystem.h"

namespace testsupport {

// The server's picture of a shown window (painted now), opaque: what the
// user sees.
inline ZBitmap ServerPicture(Display* client, ZX11WindowSystem& system, ZControl& window) {
  system.InvalidateRect(window, ZRect{0, 0, window.Width() - 1, window.Height() - 1});
  system.UpdateWindow(window);
  XSync(system.Display(), False);
  ZBitmap out(window.Width(), window.Height());
  XImage* image = XGetImage(client, static_cast<Window>(system.GetNativeWindow(window)), 0, 0,
                            static_cast<unsigned>(out.Width()), static_cast<unsigned>(out.Height()), AllPlanes,
                            ZPixmap);
  if (image == nullptr) return out;
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x)
      out.SetPixel(x, y, 0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu));
  XDestroyImage(image);
  return out;
}

class ModalScript : public ZTimerTarget {
 public:
  using Step = std::function<bool(ZControl& modal)>;
  static constexpr int32_t kWatchdogResult = 99;

  ModalScript(Display* client, ZX11WindowSystem& system) : client_(client), system_(system) {}
  ~ModalScript() { timer_.Stop(); }

  ModalScript& Then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  // Arms the script for the next modal run.
  void Start() {
    started_ = std::chrono::steady_clock::now();
    timer_.Start(30);
  }
  bool WatchdogFired() const { return fired_; }
  bool Finished() const { return next_ >= steps_.size(); }
  // The modal window the last step saw.
  ZControl* Seen() const { return seen_; }

  // Input from the client connection, flushed at once; the loop reads it.
  void Key(KeySym key, unsigned long delayMs = 0) {
    const KeyCode code = XKeysymToKeycode(client_, key);
    XTestFakeKeyEvent(client_, code, True, delayMs);
    XTestFakeKeyEvent(client_, code, False, 10);
    XFlush(client_);
  }
  // A left click in the middle of a control of a shown window.
  void Click(const ZControl& control, unsigned int button = 1) {
    const ZRect at = system_.GetWindowRect(*control.Window());
    XTestFakeMotionEvent(client_, 0, at.left + control.PositionInWindow.x + control.Width() / 2,
                         at.top + control.PositionInWindow.y + control.Height() / 2, CurrentTime);
    XTestFakeButtonEvent(client_, button, True, 40);
    XTestFakeButtonEvent(client_, button, False, 10);
    XFlush(client_);
  }
  // A last step: clicks the control the pick names in the modal window,
  // again every few ticks while the window still runs (a click sent while
  // a loaded server had not yet mapped the window lands below it).
  Step ClickUntilEnded(std::function<ZControl*(ZControl&)> pick) {
    return [this, pick, ticks = 0](ZControl& modal) mutable {
      if (ticks++ % 12 == 0)
        if (ZControl* target = pick(modal)) Click(*target);
      return false;
    };
  }
  // The window manager's close, as a second client sends it.
  void SendClose(ZControl& window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = static_cast<Window>(system_.GetNativeWindow(window));
    e.xclient.message_type = XInternAtom(client_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(client_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(client_, e.xclient.window, False, NoEventMask, &e);
    XFlush(client_);
  }

  void OnTimer() override {
    // A step that runs a nested modal loop sees this timer's ticks again.
    if (busy_) return;
    ZControl* modal = Innermost();
    if (std::chrono::steady_clock::now() - started_ > std::chrono::seconds(8)) {
      fired_ = true;
      timer_.Stop();
      if (modal != nullptr) modal->EndModal(kWatchdogResult);
      return;
    }
    // A step waits for a laid-out window that the server has shown for a
    // few ticks (input sent earlier would go to what lies below it).
    if (modal == nullptr || next_ >= steps_.size() || !modal->LayoutActive || !system_.IsWindowVisible(*modal))
      return;
    if (modal != seen_) {
      seen_ = modal;
      settled_ = 0;
    }
    if (++settled_ < 4) return;
    busy_ = true;
    const bool done = steps_[next_](*modal);
    busy_ = false;
    if (done) ++next_;
  }

 private:
  // The last registered window that runs modally: nested runs register
  // later.
  static ZControl* Innermost() {
    ZWindows* gui = ZWindows::Instance();
    if (gui == nullptr) return nullptr;
    for (auto it = gui->Windows.rbegin(); it != gui->Windows.rend(); ++it)
      if ((*it)->Modal && (*it)->ModalResult == 0) return *it;
    return nullptr;
  }

  Display* client_;
  ZX11WindowSystem& system_;
  ZTimer timer_{*this};
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool fired_ = false;
  bool busy_ = false;
  int32_t settled_ = 0;
  ZControl* seen_ = nullptr;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace testsupport
