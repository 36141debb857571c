/*
 * Builds one button for each row of a command table and hands it to two holders: the caption gets
 * a plain pointer, the manager the ownership. The caller's vector records what was added, so
 * removal takes off those buttons alone and must run while the caption still exists.
 */
#include "gui/widgets/ZPresetCaptionButtons.h"

#include <algorithm>
#include <memory>

#include "gui/controls/ZControl.h"
#include "gui/widgets/ZCaptionCommandButton.h"
#include "presets/ZPresetManager.h"

void AddPresetCaptionButtons(ZControl& owner, ZPresetManager& manager, std::vector<ZCaptionButton*>& added) {
  struct Command {
    const char* name;
    const char* help;
    void (*run)(ZPresetManager&);
  };
  // The lambdas capture nothing, so they convert to plain function pointers and one static table
  // serves every manager.
  static const Command kCommands[] = {
      {"Previous", "<name>Previous</name> button loads the previous preset.",
       [](ZPresetManager& m) { m.StepPreset(nullptr, -1); }},
      {"Next", "<name>Next</name> button loads the next preset.", [](ZPresetManager& m) { m.StepPreset(nullptr, 1); }},
      {"Random", "<name><img icon=randomize> Random</name> button loads a random preset.",
       [](ZPresetManager& m) { m.LoadRandomPreset(nullptr); }},
      {"Create", "<name>Create</name> button saves the settings as a new preset.",
       [](ZPresetManager& m) { m.CreatePresetWithDialog(nullptr); }},
      {"Copy", "<name><img icon=clipboardcopy> Copy</name> button copies the settings onto the system clipboard.",
       [](ZPresetManager& m) { m.ClipboardCopy(nullptr); }},
      {"Paste", "<name><img icon=clipboardpaste> Paste</name> button loads the settings from the system clipboard.",
       [](ZPresetManager& m) { m.ClipboardPaste(nullptr); }},
  };
  for (const Command& command : kCommands) {
    auto button = std::make_unique<ZCaptionCommandButton>(
        ZString(command.name), ZControlContentRef::FromString(ZString(command.name), 24), ZString(command.help));
    // Taken before the move below, which leaves the unique_ptr null.
    ZCaptionCommandButton* raw = button.get();
    // The manager is captured by reference and must be alive whenever the command runs.
    raw->SetCommand([&manager, run = command.run] { run(manager); });
    added.push_back(raw);
    owner.AddCaptionButton(static_cast<ZCaptionButton*>(raw));
    manager.AddCaptionButton(std::move(button));
  }
}

void RemovePresetCaptionButtons(ZControl& owner, std::vector<ZCaptionButton*>& added) {
  auto& list = owner.CaptionButtons;
  // Only pointers are compared and nothing is deleted; a button no longer in the list changes
  // nothing.
  for (ZCaptionButton* button : added) list.erase(std::remove(list.begin(), list.end(), button), list.end());
  // Emptied so that a second call does nothing.
  added.clear();
}
