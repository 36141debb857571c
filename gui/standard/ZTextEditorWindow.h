// The value-entry window, the least of it that value controls and dialogs
// use (the graph editors' text editor completes it): a window titled with
// the prompt, an edit holding the text with the value kind's filter, the
// on-screen keyboard under it, a client area for entry panels, and Ok and
// Cancel. Confirming (Ok, or Enter, which the default Ok button takes)
// fires Entered once with the window and the edit's text, then the window
// hides; Cancel and Esc hide it without a word.
//
// As the owner of a value's entry panels: frequency values add the note
// panel (AddFrequencyEntryControl), times the tempo panel
// (AddNoteToFrequencyControl), both into the client area.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZValueControlOwner.h"
#include "gui/controls/ZControl.h"

class ZButton;
class ZCharacterFilter;
class ZEdit;
class ZOnScreenKeyboard;
class ZTextEditorWindow;

// The payload of Entered: the window and the text confirmed.
struct ZTextEntered {
  ZPendingEventList* list;
  ZTextEditorWindow* window;
  const ZString* text;
};

class ZTextEditorWindow : public ZControl, public ZValueControlOwner {
 public:
  // flag: 1 for value controls, 0 for the others (no difference yet);
  // filter: the value kind's, or null for any character.
  ZTextEditorWindow(ZControl& owner, const ZString& name, const ZString& prompt, const ZString& text, int32_t flag,
                    const ZCharacterFilter* filter);
  ~ZTextEditorWindow() override;

  void AddNoteToFrequencyControl(ZValuePart& value) override;
  void AddFrequencyEntryControl(ZValuePart& value, double minHz, double maxHz) override;

  ZEdit& Edit() const { return *edit_; }
  ZControl& ClientArea() const { return *client_; }
  ZOnScreenKeyboard* Keyboard() const { return keyboard_; }
  ZButton* OkButton() const { return ok_; }
  const ZString& Prompt() const { return prompt_; }
  // The edit's text now.
  ZString Text() const;

  // Fires Entered with the edit's text (once a showing) and hides.
  void Confirm();
  void OnOk(ZControlNotice* notice);
  void ShowNonModal() override;

  ZEvent<ZTextEntered> Entered;

 private:
  ZString prompt_;
  ZEdit* edit_ = nullptr;
  ZOnScreenKeyboard* keyboard_ = nullptr;
  ZControl* client_ = nullptr;
  ZButton* ok_ = nullptr;
  bool confirmed_ = false;
};

// The standard edit dialog, not modal: a value-entry window named
// "EditDialog" over the owner, the listener on its Entered event, shown;
// the caller owns it.
template <typename R>
ZTextEditorWindow* EditDialog(ZControl& owner, const ZString& prompt, const ZString& text, R* receiver,
                              void (std::type_identity_t<R>::*listener)(ZTextEntered*), int32_t flag,
                              const ZCharacterFilter* filter) {
  auto* dialog = new ZTextEditorWindow(owner, ZString("EditDialog"), prompt, text, flag, filter);
  if (receiver != nullptr) dialog->Entered.AddListener(receiver, listener);
  dialog->ShowNonModal();
  return dialog;
}
