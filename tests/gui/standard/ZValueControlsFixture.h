// What the value controls' tests share: a GUI module over the recording
// window system (no display; the pointer is never moved, so drags follow
// the events), a window on the module's owner window laid out by the
// built-in style, a scripted menu maker, values with listed items, and
// injected events.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/ZPopupMenu.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZWindowsModule.h"
#include "params/ZNumericValue.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZRecordingWindowSystem.h"

namespace testsupport {

// A value of listed items over a position (item i at i / (n - 1)).
class ListedValue : public ZNumericValue {
 public:
  explicit ListedValue(std::vector<std::string> names) : ZNumericValue(0.0, 1.0, 0.0), names_(std::move(names)) {}
  int32_t GetValueCount() const override { return static_cast<int32_t>(names_.size()); }
  ZString GetItemText(int32_t i) const override {
    return i >= 0 && i < GetValueCount() ? zplatform::FromUtf8(names_[static_cast<size_t>(i)]) : ZString();
  }
  ZString GetText() const override { return GetItemText(Item()); }
  int32_t Item() const {
    const int32_t n = GetValueCount();
    return n < 2 ? 0 : static_cast<int32_t>(std::lround(GetNormalized() * (n - 1)));
  }

 private:
  std::vector<std::string> names_;
};

// A menu of the tests: it records what it was given and answers the
// scripted choice.
struct MenuRecord {
  std::vector<std::string> texts;
  std::vector<std::string> helps;
  std::vector<int32_t> icons;
  std::vector<int64_t> ids;
  int32_t columns = 1;
  bool shown = false;
  int32_t made = 0;
};
inline MenuRecord gMenu;
inline int64_t gMenuAnswer = -1;

class ScriptedMenu : public ZPopupMenu {
 public:
  void AddItem(const ZString& caption, const ZString& help, int32_t icon, int64_t id) override {
    gMenu.texts.push_back(zplatform::ToUtf8(caption));
    gMenu.helps.push_back(zplatform::ToUtf8(help));
    gMenu.icons.push_back(icon);
    gMenu.ids.push_back(id);
  }
  void AddSeparator() override {}
  int64_t RunModal() override { return gMenuAnswer; }
  void AddDescribedItem(const ZString&, const ZString&, int32_t, int64_t) override {}
  int32_t Count() const override { return static_cast<int32_t>(gMenu.texts.size()); }
  void Show() override { gMenu.shown = true; }
  void AddContentItem(const ZControlContentRef& caption, const ZString&, int32_t icon, int64_t id, bool) override {
    AddItem(caption.GetText(), ZString(), icon, id);
  }
  void SetColumnCount(int32_t columns) override { gMenu.columns = columns; }
  // The user picks an entry of the shown menu.
  void Choose(int64_t id) {
    SetChoice(id, ZString());
    ZMenuChoice choice{nullptr, this, id};
    OnChoice.ExecuteImmediately(&choice);
  }
};

inline std::unique_ptr<ZPopupMenu> MakeScriptedMenu(ZControl&) {
  ++gMenu.made;
  return std::make_unique<ScriptedMenu>();
}

inline ZControlEvent Event(int32_t type, ZPoint at, uint8_t modifiers = 0, int32_t value = 0, int32_t key = 0) {
  ZControlEvent e;
  e.type = type;
  e.x = at.x;
  e.y = at.y;
  e.modifiers = modifiers;
  e.value = value;
  e.keyCode = key;
  return e;
}

class ValueControlsFixture : public ::testing::Test {
 protected:
  ValueControlsFixture() {
    scope_.Module().InitGUI(system = new RecordingWindowSystem());
    window = new ZControl(scope_.Module().OwnerWindow(), ZString("ValueWindow"));
    window->SetBounds(0, 0, 240, 160);
    gMenu = MenuRecord();
    gMenuAnswer = -1;
    ZPopupMenu::InstallMaker(&MakeScriptedMenu);
  }
  ~ValueControlsFixture() override {
    ZPopupMenu::InstallMaker(nullptr);
    delete window;
  }
  // Lays the window out and gives the control its place, by hand.
  void Place(ZControl& control, int32_t x, int32_t y, int32_t w, int32_t h) {
    control.SetBounds(x, y, w, h);
    window->LayoutActive = true;
    window->MarkLayoutDirty();
  }
  int32_t Send(const ZControlEvent& e) { return window->DispatchEvent(e); }
  // Changed events the control ran.
  struct ChangeCounter : ZEventReceiver {
    void OnChanged(ZControlNotice*) { ++count; }
    int32_t count = 0;
  };

  GuiModuleScope scope_;
  RecordingWindowSystem* system = nullptr;
  ZControl* window = nullptr;
};

}  // namespace testsupport
