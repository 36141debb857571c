/*
 * Supplies the built-in dialogs that the class falls back on while no replacement is installed.
 * Each function passes its owner and texts on to a framework dialog, wrapping questions and button
 * texts as control content where the box wants that. Nothing is kept between calls.
 */
#include "gui/presets/ZPresetDialogs.h"

#include "gui/controls/ZControl.h"
#include "gui/dialogs/ZEditDialogs.h"
#include "gui/dialogs/ZMessageBox.h"

namespace preset_dialogs {

constexpr uint8_t kCaptionFlags = 24;

ZControlContentRef Plain(const char* text) { return ZControlContentRef::FromString(ZString(text), kCaptionFlags); }

}  // namespace preset_dialogs

bool ZPresetDialogs::OwnTextDialog(ZControl* owner, const ZString& caption, ZString& text, bool multiLine) {
  // The edit dialogs are given the owner by reference, so a null owner is answered like Cancel and
  // the text stays untouched.
  if (owner == nullptr) return false;
  return multiLine ? EditDialogMultiLine(*owner, caption, text) : EditDialog(*owner, caption, text);
}

bool ZPresetDialogs::OwnQuestionDialog(ZControl* owner, const ZString& question, bool markup) {
  ZControlContentRef content = ZControlContentRef::FromString(question, preset_dialogs::kCaptionFlags);
  if (markup) {
    content = ZControlContentRef();
    content.Edit().SetStml(question);
  }
  return ZMessageBox::AskQuestion(owner, content, true);
}

int32_t ZPresetDialogs::OwnChoiceDialog(ZControl* owner, const ZString& question, const char* const* buttons,
                                        int32_t count) {
  // The framework's box has three buttons; the last is the default.
  if (count != 3) return count;
  const int32_t result =
      ZMessageBox::AskChoice(owner, ZControlContentRef::FromString(question, preset_dialogs::kCaptionFlags),
                             preset_dialogs::Plain(buttons[0]), preset_dialogs::Plain(buttons[1]),
                             preset_dialogs::Plain(buttons[2]), 2);
  // Answers count from 1, though the default button above is given by its index 2. A result
  // outside 1 to 3, such as 0, becomes count, which is 3 here.
  return result >= 1 && result <= 3 ? result : count;
}

void ZPresetDialogs::OwnInformDialog(ZControl* owner, const ZString& message) {
  ZMessageBox::ShowInformation(owner, message);
}
