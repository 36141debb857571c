/*
 * Builds caption buttons for a preset manager and turns their clicks into manager commands. A
 * constant row describes each button; Describe copies it onto the button, the manager keeps a raw
 * pointer and the window takes ownership. A click passes through OnClick to Run, which wraps the
 * window and the held keys in a temporary ZControlPresetWindow and calls the manager. The buttons
 * watch the manager's destruction, so a click after it does nothing.
 */
#include "gui/ZEditorPresets.h"

#include <memory>
#include <vector>

#include "core/ZException.h"
#include "gui/ZMessageBox.h"
#include "gui/ZPluginEditorWindow.h"
#include "gui/ZPresetsCaptionButton.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/widgets/ZListBox.h"
#include "presets/ZPresetManager.h"
#include "presets/ZPresetOwner.h"

namespace {

constexpr uint8_t kCtrlKey = 0x10;
constexpr uint8_t kSingleLineCentred = 24;

// The manager's commands take the editor-window interface: this one is a
// control's, with the keys the click had.
class ZControlPresetWindow final : public ZPluginEditorWindow {
 public:
  // Holds a reference to the control and a snapshot of the keys, so a command sees the click's
  // modifiers even if the keys are released while it runs.
  ZControlPresetWindow(ZControl& control, uint8_t keys) : control_(control), keys_(keys) {}
  uint32_t GetKeyModifiers() const override { return keys_; }
  void UpdateLayout() override { control_.Invalidate(); }
  // The new preset's name dialog opens over the control.
  ZControl* DialogOwner() override { return &control_; }

 private:
  ZControl& control_;
  uint8_t keys_;
};

// One button's constant data. The key serves twice, as caption order and as style byte, and help
// may be null.
struct ButtonRow {
  const char* name;
  int32_t icon;
  int32_t key;
  const char* help;
};

const ButtonRow kPresetsRow{
    "Presets", ZEditorPresets::kPresetsIcon, 156,
    "<name><img icon=presets /> Presets</name> button displays a window where you can load and manage available "
    "presets. Hold <control>Ctrl</control> when clicking to load a random preset instead."};
const ButtonRow kPreviousRow{"Previous", ZEditorPresets::kPreviousIcon, 157,
                             "<name><img icon=lefttriangle> Left arrow</name> button loads the previous preset."};
const ButtonRow kNextRow{"Next", ZEditorPresets::kNextIcon, 158,
                         "<name><img icon=righttriangle> Right arrow</name> button loads the next preset."};
const ButtonRow kRandomRow{"Random", ZEditorPresets::kRandomIcon, 159,
                           "<name><img icon=randomize> Randomize</name> button loads a random preset."};
const ButtonRow kSaveRow{"Save", ZEditorPresets::kSaveIcon, 160,
                         "<name><img icon=save> Save</name> button replaces the current preset."};
// Without help text here, Describe leaves the button's HelpText as it was.
const ButtonRow kCreateRow{"Create", ZEditorPresets::kCreateIcon, 161, nullptr};
const ButtonRow kCopyRow{"Copy", ZEditorPresets::kCopyIcon, 165,
                         "<name><img icon=clipboardcopy> Copy</name> button copies the settings onto the system "
                         "clipboard."};
const ButtonRow kPasteRow{"Paste", ZEditorPresets::kPasteIcon, 165,
                          "<name><img icon=clipboardpaste> Paste</name> button loads the settings from the system "
                          "clipboard."};
// Shares name and icon with kRandomRow but has its own key, and Describe recognises it by address.
const ButtonRow kRandomizerRow{
    "Random", ZEditorPresets::kRandomIcon, 166,
    "<name><img icon=randomize> Random</name> button generates random settings using the existing presets."};

void Describe(ZPresetCommandButton& button, const ButtonRow& row) {
  button.Name = ZString(row.name);
  button.Content = ZControlContentRef::FromStdIcon(row.icon, 0);
  // The order is signed and the style byte is not: key 165 gives order 165 - 256 = -91, while
  // StyleByte stays 165.
  button.order = ZEditorPresets::OrderKey(row.key);
  // The style knows the buttons by their keys; the random-preset button's
  // builder gets its extra flag.
  button.StyleByte = static_cast<uint8_t>(row.key);
  // Compares addresses, not contents, so rows must reach this point by reference; a copied row
  // would silently miss the flag.
  if (&row == &kRandomizerRow) button.FlagsB = static_cast<uint8_t>(button.FlagsB | 0x04);
  if (row.help != nullptr) button.HelpText = ZString(row.help);
}

// Made, described, kept by the manager and handed to the window's caption.
ZPresetCommandButton* Attach(ZPresetManager& manager, ZControl& window, std::unique_ptr<ZPresetCommandButton> button,
                             const ButtonRow& row) {
  Describe(*button, row);
  // The raw pointer is taken before the move below empties the unique_ptr; it stays usable because
  // the window then owns the button.
  ZPresetCommandButton* made = button.get();
  manager.KeepCaptionButton(made);
  window.AddCaptionButton(std::move(button));
  return made;
}

ZPresetCommandButton* AddCommand(ZPresetManager& manager, ZControl& window, ZPresetCommandButton::Command command,
                                 const ButtonRow& row) {
  return Attach(manager, window, std::make_unique<ZPresetCommandButton>(manager, window, command), row);
}

void ShowCommandError(ZControl& window, const ZException& error) { ZMessageBox::ShowError(&window, error.Message()); }

}  // namespace

// --- the buttons

ZPresetCommandButton::ZPresetCommandButton(ZPresetManager& manager, ZControl& window, Command command)
    : manager_(&manager), window_(&window), command_(command) {
  manager.DestroyedEvent.AddListener(this, &ZPresetCommandButton::OnManagerDestroyed);
  ClickEvent.AddListener(this, &ZPresetCommandButton::OnClick);
}

// The window owns the button, so it can outlive the manager; clearing the pointer makes Run return
// early.
void ZPresetCommandButton::OnManagerDestroyed(ZPresetManagerPayload* payload) {
  (void)payload;
  manager_ = nullptr;
}

void ZPresetCommandButton::OnClick(ZControlNotice* notice) {
  (void)notice;
  // The listener is attached in every case and ClickBound is tested at each click, so the flag can
  // be set after construction.
  if (ClickBound) Run(window_->GetKeyModifiers());
}

void ZPresetCommandButton::Run(uint8_t keyModifiers) {
  // A manager without an owner has no settings to act on, so the click is ignored just as when the
  // manager is gone.
  if (manager_ == nullptr || manager_->Owner() == nullptr) return;
  ZPresetManager& manager = *manager_;
  // Lives on the stack, so the pointer given to the commands is valid only until Run returns.
  ZControlPresetWindow window(*window_, keyModifiers);
  switch (command_) {
    case kPresets:
      // Ctrl is tested as a mask, so other held keys don't matter: 0x18 & 0x10 is still non-zero.
      // With MenuOnClick set, the menu opens whatever keys are held.
      if (!MenuOnClick && (keyModifiers & kCtrlKey) != 0)
        manager.LoadRandomPreset(&window);
      else
        ZEditorPresets::ShowPresetsWindow(manager, *window_, &window);
      break;
    case kPrevious:
      manager.StepPreset(&window, -1);
      break;
    case kNext:
      manager.StepPreset(&window, 1);
      break;
    case kRandomPreset:
      manager.LoadRandomPreset(&window);
      break;
    case kSave:
      // A ZException from saving is shown over the window instead of leaving the click handler.
      try {
        manager.SaveCurrentPreset(&window);
      } catch (const ZException& error) {
        ShowCommandError(*window_, error);
      }
      break;
    case kCreate:
      try {
        manager.CreatePresetWithDialog(&window);
      } catch (const ZException& error) {
        ShowCommandError(*window_, error);
      }
      break;
    case kCopy:
      manager.ClipboardCopy(&window);
      break;
    case kPaste:
      // Repaints only when the paste reports success.
      if (manager.ClipboardPaste(&window)) window_->Invalidate();
      break;
    case kRandomizer:
      manager.GenerateRandomSettings();
      break;
  }
}

ZPresetsCaptionButton::ZPresetsCaptionButton(ZPresetManager& manager, ZControl& window)
    : ZPresetCommandButton(manager, window, kPresets) {}

// The manager is told to forget its buttons only if this is the one it holds as its caption
// button. The event then runs inside the destructor body, while the button's members still exist
// for the listeners.
ZPresetsCaptionButton::~ZPresetsCaptionButton() {
  if (ZPresetManager* manager = Manager(); manager != nullptr && manager->CaptionButton() == this)
    manager->ForgetCaptionButtons();
  ZPresetsButtonNotice notice{nullptr, this};
  DestroyedEvent.ExecuteImmediately(&notice);
}

// --- the operations

void ZEditorPresets::SetType(ZPresetManager& manager, ZPresetOwner* owner, const char* type, ZControl* window,
                             const char* settingsName) {
  (void)window, (void)settingsName;
  manager.SetType(owner, ZString(type), nullptr, ZString());
}

ZCaptionButton* ZEditorPresets::AddRandomButton(ZPresetManager& manager, ZControl& window, bool textCaption,
                                                bool bindClick) {
  auto button = std::make_unique<ZPresetCommandButton>(manager, window, ZPresetCommandButton::kRandomizer);
  button->ClickBound = bindClick;
  ZPresetCommandButton* made = Attach(manager, window, std::move(button), kRandomizerRow);
  // Has to follow Attach, where Describe sets the icon as content; set earlier, the text would be
  // overwritten.
  if (textCaption) made->Content = ZControlContentRef::FromString(ZString("Random"), kSingleLineCentred);
  return made;
}

ZPresetsCaptionButton* ZEditorPresets::AddCaptionButtons(ZPresetManager& manager, ZControl& window, int32_t showName,
                                                         bool menuOnClick, bool random, bool stepping) {
  manager.SetShowNameOnCaption(showName > 0);
  auto owned = std::make_unique<ZPresetsCaptionButton>(manager, window);
  ZPresetsCaptionButton* presets = owned.get();
  presets->MenuOnClick = menuOnClick;
  // Attach's steps are spelled out here because the manager must know its caption button before
  // UpdateCaption can give it a text.
  Describe(*presets, kPresetsRow);
  manager.SetCaptionButton(presets);
  manager.KeepCaptionButton(presets);
  // With the name shown, the manager's caption refresh gives the button
  // its text (the current preset's name, else the title) beside the icon.
  if (showName > 0) manager.UpdateCaption();
  window.AddCaptionButton(std::move(owned));
  // Tracks the last button made, which gets the gap. With stepping alone that is Next; with
  // stepping and random it is Random; with neither it is Presets itself.
  ZCaptionButton* last = presets;
  if (stepping) {
    AddCommand(manager, window, ZPresetCommandButton::kPrevious, kPreviousRow);
    last = AddCommand(manager, window, ZPresetCommandButton::kNext, kNextRow);
  }
  if (random) last = AddCommand(manager, window, ZPresetCommandButton::kRandomPreset, kRandomRow);
  // The editing switch is read once, while the bar is built; changing it later doesn't alter
  // existing bars.
  if (stepping && showName > 0 && PresetEditing()) {
    AddCommand(manager, window, ZPresetCommandButton::kSave, kSaveRow);
    last = AddCommand(manager, window, ZPresetCommandButton::kCreate, kCreateRow);
  }
  last->GapAfter = true;
  return presets;
}

void ZEditorPresets::AddClipboardButtons(ZPresetManager& manager, ZControl& window) {
  AddCommand(manager, window, ZPresetCommandButton::kCopy, kCopyRow);
  // Only Paste gets the gap, which keeps the pair together as one group.
  AddCommand(manager, window, ZPresetCommandButton::kPaste, kPasteRow)->GapAfter = true;
}

void ZEditorPresets::ShowPresetsWindow(ZPresetManager& manager, ZControl& window, ZPluginEditorWindow* editor) {
  // The presets menu first; its "Presets" entry asks for the full window.
  // Without an editor window the control stands for one, so "Add" has a
  // window for its name dialog.
  ZControlPresetWindow standIn(window, 0);
  if (editor == nullptr) editor = &standIn;
  try {
    // A result of 1 asks for the full window; any other result ends here. One catch covers both
    // calls, so a failure in either is shown over the window.
    if (manager.ShowPresetsMenu(window, editor) == 1) manager.ShowPresetsWindow(&window);
  } catch (const ZException& error) {
    ShowCommandError(window, error);
  }
}
