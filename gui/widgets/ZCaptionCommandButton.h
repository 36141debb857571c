// A plain caption-bar button: a name, a caption and a help text; its
// clicks reach the listeners of ClickEvent and run its command, when it
// has one. Bound to a flag byte it is a toggle: a click flips the flag
// (and shows it on the bar's button) before the command runs, and
// ShowFlag shows the flag again after it changed elsewhere. The colour
// editor's "Random" buttons and the style window's two switches use it.
// User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/ZEvent.h"
#include "gui/ZCaptionButton.h"

class ZControl;

class ZCaptionCommandButton final : public ZCaptionButton, public ZEventReceiver {
 public:
  ZCaptionCommandButton(const ZString& name, const ZControlContentRef& content, const ZString& help) {
    Name = name;
    Content = content;
    HelpText = help;
    ClickEvent.AddListener(this, &ZCaptionCommandButton::OnClick);
  }
  void SetCommand(std::function<void()> command) { command_ = std::move(command); }
  void BindFlag(uint8_t* flag) {
    flag_ = flag;
    Toggle = true;
    Pressed = flag != nullptr && *flag != 0;
  }
  // The flag on the bar's button (made by the window's style, when it is).
  void ShowFlag(ZControl& window);
  void SetCaptionContent(ZControlContentRef content) override { Content = std::move(content); }
  uint32_t StateFlags() const override { return stateFlags_; }
  void SetStateFlags(uint32_t flags) override { stateFlags_ = flags; }

  template <typename R>
  static std::unique_ptr<ZCaptionCommandButton> Make(const char* name, const char* caption, const char* help,
                                                     R* receiver,
                                                     void (std::type_identity_t<R>::*listener)(ZControlNotice*)) {
    auto button = std::make_unique<ZCaptionCommandButton>(
        ZString(name), ZControlContentRef::FromString(ZString(caption), 24), ZString(help));
    button->ClickEvent.AddListener(receiver, listener);
    return button;
  }

 private:
  void OnClick(ZControlNotice* notice);

  uint32_t stateFlags_ = 0;
  std::function<void()> command_;
  uint8_t* flag_ = nullptr;
};
