// A window system for GUI tests that need no display: it makes no platform
// windows, reports a 1920 x 1080 work area and the scale 1.0, and records
// the operations it was asked for, in order (with the rectangles
// SetWindowRect was given). Its loops dispatch only what
// was posted to it (no timers, no platform events); ModalLoop returns when
// a posted message ends it, or at once when nothing is queued. Destroyed
// is set by its destructor (the GUI singleton owns a window system handed
// to it).
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "graphics/ZDrawer.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZWindowSystem.h"

namespace testsupport {

class RecordingWindowSystem : public ZWindowSystem {
 public:
  explicit RecordingWindowSystem(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~RecordingWindowSystem() override {
    if (destroyed_ != nullptr) *destroyed_ = true;
  }

  static ZRect WorkArea() { return ZRect{0, 0, 1919, 1079}; }

  ZWindowSystemDescription GetDescription() const override {
    return {0, ZString("Recording window-system"), ZString("tests")};
  }
  void Init(ZWindows& gui) override {
    calls.push_back("Init");
    Gui = &gui;
    BuildClassName();
  }
  int32_t ProcessPendingMessages() override {
    calls.push_back("ProcessPendingMessages");
    int32_t n = 0;
    for (; !posted.empty(); ++n) {
      dispatched.push_back(posted.front());
      posted.pop_front();
    }
    return n;
  }
  void ModalLoop(ZControl& modal) override {
    calls.push_back("ModalLoop");
    while (modal.ModalResult == 0 && !posted.empty()) {
      const ZWindowMessage message = posted.front();
      posted.pop_front();
      if (message.message == kQuitMessage) return;
      if (message.message == kUserMessage && message.lParam == reinterpret_cast<intptr_t>(&modal)) return;
      dispatched.push_back(message);
    }
  }
  void EndModal(ZControl& modal, int32_t result) override {
    calls.push_back("EndModal");
    if (modal.ModalResult != 0) return;
    modal.ModalResult = result;
    PostMessage({kUserMessage, &modal, 0, reinterpret_cast<intptr_t>(&modal)});
  }
  void MainLoop() override { calls.push_back("MainLoop"); }
  void Quit() override {
    calls.push_back("Quit");
    PostMessage({kQuitMessage, nullptr, 0, 0});
  }
  bool PostMessage(const ZWindowMessage& message) override {
    posted.push_back(message);
    return true;
  }

  std::vector<std::string> calls;
  std::deque<ZWindowMessage> posted;
  std::vector<ZWindowMessage> dispatched;

  // Screens: a window's own scale when the test gave it one.
  double GetDpiScale(const ZControl& window) const override {
    for (const auto& [control, scale] : dpiScales)
      if (control == &window) return scale;
    return PrimaryScale;
  }
  std::vector<std::pair<const ZControl*, double>> dpiScales;
  ZRect GetWorkAreaAt(const ZPoint*) const override { return WorkArea(); }
  ZRect GetWorkArea(ZControl&) override { return WorkArea(); }

  // Platform windows: the rectangles given, in order.
  void SetWindowRect(ZControl&, const ZRect& rect) override {
    calls.push_back("SetWindowRect");
    windowRects.push_back(rect);
  }
  std::vector<ZRect> windowRects;

  // Activation, minimising and the maximised state, by window.
  void ActivateWindow(ZControl& window) override { activated.push_back(&window); }
  void MinimizeWindow(ZControl& window) override { minimized.push_back(&window); }
  bool IsWindowMaximized(ZControl& window) override {
    for (const ZControl* c : maximized)
      if (c == &window) return true;
    return false;
  }
  bool IsWindowVisible(ZControl& window) override {
    for (const ZControl* c : visible)
      if (c == &window) return true;
    return false;
  }
  // The cursor numbers set, in order.
  void SetCursor(ZControl&, ZCursorImage*, int32_t number) override { cursors.push_back(number); }
  std::vector<const ZControl*> activated;
  std::vector<const ZControl*> visible;
  std::vector<int32_t> cursors;
  std::vector<const ZControl*> minimized;
  std::vector<const ZControl*> maximized;

 private:
  bool* destroyed_;
};

}  // namespace testsupport
