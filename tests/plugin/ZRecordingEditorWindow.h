// Doubles of the editor side for the plug-in tests: an editor window that
// logs every call the plug-in makes to it, the pop-up menus it makes, and
// an installed window maker.
//
//   ZEditorLog()            the one log of a test, in call order; the
//                           windows, menus, makers and test plug-ins write
//                           into it
//   ZRecordingEditorWindow  logs each call (prefixed with its name unless
//                           it is "window"); with lockProbe set, a call made
//                           while another thread cannot take that lock
//                           gets " locked" appended. Platform window and
//                           content bit are kept; the menus record their
//                           entries into menuEntries and answer choice;
//                           ShowInformation records (caption, text). Sizing:
//                           scale, minimum 100 x 80, a 1920 x 1080 work
//                           area; RequestSize logs "size W H"
//   ZRecordingWindowMaker   installed while it lives; makes recording
//                           windows and logs "make <name>", or raises
//                           what throwKind says (1 ZException, 2 another)
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/ZEditorSizing.h"
#include "gui/ZPluginEditorWindow.h"
#include "gui/ZPopupMenu.h"

inline std::vector<std::string>& ZEditorLog() {
  static std::vector<std::string> log;
  return log;
}

inline std::string ZNarrow(const ZString& text) {
  const std::u16string units = text.ToU16();
  return std::string(units.begin(), units.end());
}

struct ZRecordedMenuEntry {
  std::string caption;
  std::string toolTip;
  int32_t icon;
  int32_t id;  // -1 for a separator
};

class ZRecordingMenu : public ZPopupMenu {
 public:
  ZRecordingMenu(std::vector<ZRecordedMenuEntry>& entries, int32_t choice) : entries_(entries), choice_(choice) {}
  ~ZRecordingMenu() override { ZEditorLog().push_back("menu deleted"); }
  void AddItem(const ZString& caption, const ZString& toolTip, int32_t icon, int64_t id) override {
    entries_.push_back({ZNarrow(caption), ZNarrow(toolTip), icon, static_cast<int32_t>(id)});
  }
  void AddSeparator() override { entries_.push_back({"", "", 0, -1}); }
  void AddDescribedItem(const ZString& title, const ZString&, int32_t icon, int64_t id) override {
    AddItem(title, ZString(), icon, id);
  }
  int32_t Count() const override { return static_cast<int32_t>(entries_.size()); }
  void Show() override {}
  int64_t RunModal() override {
    ZEditorLog().push_back("menu run");
    return choice_;
  }

 private:
  std::vector<ZRecordedMenuEntry>& entries_;
  int32_t choice_;
};

class ZRecordingEditorWindow : public ZPluginEditorWindow, public ZEditorSizing {
 public:
  explicit ZRecordingEditorWindow(std::string name = "window") : name_(std::move(name)) {}
  ~ZRecordingEditorWindow() override { Log("deleted"); }

  bool HasPlatformWindow() const override { return platform; }
  bool CreateHostedWindow(bool visible, bool embedded) override {
    Log(std::string("hosted ") + (visible ? "visible" : "hidden") + (embedded ? " embedded" : ""));
    if (platform) return false;
    platform = true;
    return true;
  }
  void OnCloseWindow() override { Log("close"); }
  void ReleaseHostParent() override { Log("release"); }
  void UnregisterWindow() override { Log("unregister"); }

  void ApplyEditorWindowFlags() override { Log("flags"); }
  void SetFocus() override { Log("focus"); }
  bool WantsScreenFitting() const override { return screenFitting; }
  void FitToScreen(bool allowStyleChange, int32_t x, int32_t y) override {
    Log("fit " + std::to_string(allowStyleChange) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void BuildFocusRing() override { Log("focus ring"); }
  void UpdateLayout() override { Log("layout"); }
  bool ContentBit() const override { return contentBit; }
  void SetContentBit(bool on) override {
    contentBit = on;
    Log(on ? "bit on" : "bit off");
  }

  std::unique_ptr<ZPopupMenu> CreatePopupMenu(void* control) override {
    Log("menu");
    menuControl = control;
    if (!makesMenus) return nullptr;
    return std::make_unique<ZRecordingMenu>(menuEntries, choice);
  }
  void ShowInformation(const ZString& caption, const ZString& text) override {
    Log("information");
    information.emplace_back(ZNarrow(caption), ZNarrow(text));
  }

  double GuiScale() const override { return scale; }
  int32_t MinimumWidth() const override { return 100; }
  int32_t MinimumHeight() const override { return 80; }
  ZScreenArea WorkArea() const override { return ZScreenArea{0, 0, 1919, 1079}; }
  void RequestSize(int32_t width, int32_t height) override {
    Log("size " + std::to_string(width) + " " + std::to_string(height));
  }

  bool platform = false;
  bool screenFitting = false;
  bool contentBit = false;
  double scale = 1.0;
  bool makesMenus = true;
  int32_t choice = -1;
  void* menuControl = nullptr;
  std::vector<ZRecordedMenuEntry> menuEntries;
  std::vector<std::pair<std::string, std::string>> information;
  ZLock* lockProbe = nullptr;

 private:
  void Log(const std::string& what) {
    std::string entry = name_ == "window" ? what : name_ + " " + what;
    if (lockProbe != nullptr) {
      bool held = false;
      std::thread other([&] {
        held = !lockProbe->Lock(false, 1, false);
        if (!held) lockProbe->Unlock(1);
      });
      other.join();
      if (held) entry += " locked";
    }
    ZEditorLog().push_back(entry);
  }

  std::string name_;
};

class ZRecordingWindowMaker : public ZEditorWindowMaker {
 public:
  ZRecordingWindowMaker() { ZEditorWindowMaker::Install(this); }
  ~ZRecordingWindowMaker() { ZEditorWindowMaker::Install(nullptr); }
  ZRecordingWindowMaker(const ZRecordingWindowMaker&) = delete;
  ZRecordingWindowMaker& operator=(const ZRecordingWindowMaker&) = delete;

  std::unique_ptr<ZPluginEditorWindow> MakePluginWindow(ZAudioPlugin&, const ZString& name) override {
    if (throwKind == 1) throw ZException(ZString("no window"));
    if (throwKind == 2) throw std::runtime_error("no window");
    ZEditorLog().push_back("make " + ZNarrow(name));
    auto window = std::make_unique<ZRecordingEditorWindow>();
    window->screenFitting = screenFitting;
    window->scale = scale;
    window->lockProbe = lockProbe;
    made = window.get();
    return window;
  }

  int32_t throwKind = 0;
  bool screenFitting = false;
  double scale = 1.0;
  ZLock* lockProbe = nullptr;
  ZRecordingEditorWindow* made = nullptr;
};
