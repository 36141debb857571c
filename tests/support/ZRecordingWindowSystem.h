// A window system for GUI tests that need no display: it makes no platform
// windows, reports a 1920 x 1080 work area and the scale 1.0, and records
// the operations it was asked for, in order (with the rectangles
// SetWindowRect was given). Its loops dispatch only what was posted to it
// (no timers, no platform events); ModalLoop first runs the test's
// onModalLoop (a user acting while the loop runs), then returns when a
// posted message ends it, or at once when nothing is queued. Destroyed is
// set by its destructor (the GUI singleton owns a window system handed to
// it).
//
// Windows: the platform window operations are recorded in windowCalls
// ("create 300x200 at 0,0", "show", "hide", "title", "move 10,20",
// "rect 10,20 640x480", "maximize", "destroy", "invalidate 0,0 9,9" with
// the inclusive rectangle), and a window's visible and
// maximised states and position are kept as a platform would.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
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
    if (onModalLoop) onModalLoop(modal);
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

  // --- platform windows
  void CreateWindow(ZControl& c, const ZString&, bool, ZPoint position, int32_t width, int32_t height,
                    bool) override {
    windowCalls.push_back("create " + std::to_string(width) + "x" + std::to_string(height) + " at " +
                          std::to_string(position.x) + "," + std::to_string(position.y));
    c.WindowPosition = position;
  }
  void DestroyWindow(ZControl& c) override {
    windowCalls.push_back("destroy");
    Forget(visible, &c);
    Forget(maximized, &c);
  }
  bool IsWindowVisible(ZControl& c) override { return Has(visible, &c); }
  void ShowWindow(ZControl& c) override {
    windowCalls.push_back("show");
    if (!Has(visible, &c)) visible.push_back(&c);
  }
  void HideWindow(ZControl& c) override {
    windowCalls.push_back("hide");
    Forget(visible, &c);
  }
  void SetWindowTitle(ZControl&) override { windowCalls.push_back("title"); }
  void InvalidateRect(ZControl&, const ZRect& r) override {
    windowCalls.push_back("invalidate " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                          std::to_string(r.right) + "," + std::to_string(r.bottom));
  }
  void SetWindowPosition(ZControl& c, ZPoint p) override {
    windowCalls.push_back("move " + std::to_string(p.x) + "," + std::to_string(p.y));
    c.WindowPosition = p;
  }
  void SetWindowRect(ZControl& c, const ZRect& r) override {
    calls.push_back("SetWindowRect");
    windowRects.push_back(r);
    windowCalls.push_back("rect " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                          std::to_string(r.Width()) + "x" + std::to_string(r.Height()));
    c.WindowPosition = {r.left, r.top};
  }
  ZRect GetWindowRect(ZControl& c) override {
    return {c.WindowPosition.x, c.WindowPosition.y, c.WindowPosition.x + c.Width() - 1,
            c.WindowPosition.y + c.Height() - 1};
  }
  void MaximizeWindow(ZControl& c) override {
    windowCalls.push_back("maximize");
    if (!Has(maximized, &c)) maximized.push_back(&c);
  }
  void RestoreWindow(ZControl& c) override { Forget(maximized, &c); }
  bool IsWindowMaximized(ZControl& c) override { return Has(maximized, &c); }

  std::function<void(ZControl&)> onModalLoop;
  std::vector<std::string> windowCalls;
  std::vector<ZControl*> visible;
  std::vector<ZControl*> maximized;
  // Platform windows: the rectangles given, in order.
  std::vector<ZRect> windowRects;

  // Activation and minimising, by window.
  void ActivateWindow(ZControl& window) override { activated.push_back(&window); }
  void MinimizeWindow(ZControl& window) override { minimized.push_back(&window); }
  // The cursor numbers set, in order.
  void SetCursor(ZControl&, ZCursorImage*, int32_t number) override { cursors.push_back(number); }
  std::vector<const ZControl*> activated;
  std::vector<int32_t> cursors;
  std::vector<const ZControl*> minimized;

 private:
  static bool Has(const std::vector<ZControl*>& list, ZControl* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
  }
  static void Forget(std::vector<ZControl*>& list, ZControl* c) {
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
  }
  bool* destroyed_;
};

}  // namespace testsupport
