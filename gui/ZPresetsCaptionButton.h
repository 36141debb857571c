// The caption buttons of an editor's preset manager (gui/ZEditorPresets.h
// makes them): each one runs one command of the manager on the window it
// was attached to.
//
//   ZPresetCommandButton   a caption button bound to a manager, a window
//                          and a command (step, random, save, create,
//                          copy, paste, randomizer); a click runs it. It
//                          drops its manager when the manager goes first
//                          (the manager's DestroyedEvent)
//   ZPresetsCaptionButton  the "Presets" button: its click opens the
//                          presets window, or with Ctrl (when it does not
//                          open a menu) loads a random preset; its
//                          destruction fires DestroyedEvent, upon which the
//                          manager forgets it and every button it keeps
//
// The buttons belong to the window's caption (ZControl::AddCaptionButton
// with ownership); the manager keeps pointers only. User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "gui/ZCaptionButton.h"
#include "presets/ZPresetManagerInterface.h"

class ZControl;
class ZPresetManager;
class ZPresetsCaptionButton;

class ZPresetCommandButton : public ZCaptionButton, public ZEventReceiver {
 public:
  enum Command : int32_t {
    kPresets = 0,
    kPrevious,
    kNext,
    kRandomPreset,
    kSave,
    kCreate,
    kCopy,
    kPaste,
    kRandomizer,
  };

  ZPresetCommandButton(ZPresetManager& manager, ZControl& window, Command command);
  ~ZPresetCommandButton() override = default;

  void SetCaptionContent(ZControlContentRef content) override { Content = std::move(content); }
  uint32_t StateFlags() const override { return stateFlags_; }
  void SetStateFlags(uint32_t flags) override { stateFlags_ = flags; }

  ZPresetManager* Manager() const { return manager_; }
  ZControl& Window() const { return *window_; }
  Command GetCommand() const { return command_; }
  // What a click does (the tests call it with the modifiers a click had).
  void Run(uint8_t keyModifiers);

  // The Presets button opens the presets menu instead of the window.
  bool MenuOnClick = false;
  // A click runs the command (the randomizer's button may leave it to its
  // maker).
  bool ClickBound = true;

 private:
  void OnClick(ZControlNotice* notice);
  void OnManagerDestroyed(ZPresetManagerPayload* payload);

  ZPresetManager* manager_;
  ZControl* window_;
  Command command_;
  uint32_t stateFlags_ = 0;
};

// Payload of the Presets button's destroyed event.
struct ZPresetsButtonNotice {
  ZPendingEventList* list = nullptr;
  ZPresetsCaptionButton* button = nullptr;
};

class ZPresetsCaptionButton final : public ZPresetCommandButton {
 public:
  ZPresetsCaptionButton(ZPresetManager& manager, ZControl& window);
  ~ZPresetsCaptionButton() override;

  ZEvent<ZPresetsButtonNotice> DestroyedEvent;
};
