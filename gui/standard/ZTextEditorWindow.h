// The framework's window for entering or showing a text: one or two edits
// named "Editor", Ok (modal result 1, the default button) and optionally
// Cancel (2). A window shown with ShowNonModal and ended with Ok (or Enter,
// which the default Ok button takes) fires Entered once with the window and
// the first edit's text as it hides; Cancel and Esc end it without a word.
// A modal run fires nothing: its caller reads the edit. A window whose
// owner is a control inside a window opens next to that control. Every
// text change of an editor is forwarded to the window's Changed event.
//
// The text editor (owner, name, caption, text, withCancel, filter, masked,
// layout, large):
//   layout 0   one single-line editor over a frameless panel, its on-screen
//              keyboard the window's main control; the whole text selected
//   layout 1   one multi-line editor (the "multilineedit" element, at least
//              200 x 200), without large its keyboard below it
//   layout 2   a single-line editor above a multi-line one, both holding
//              the text (only the first one's is confirmed)
//   large      at least a quarter of the work area wide, the first editor
//              wraps, the multi-line layouts get no keyboard; otherwise
//              the window's size is not remembered
//   masked     the first editor shows "#" for every character
//   an empty caption gives a window without caption bar; the filter goes to
//   the first editor and its keyboard (in layout 2 to the second too)
//
// The value-entry window (owner, name, prompt, text, flag, filter), as value
// controls use it: titled with the prompt (shown once, as the caption), the
// edit, the keyboard under it, a client area for a value's entry panels, Ok and
// Cancel. As the owner of those panels: frequency values add the note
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
  ZTextEditorWindow(ZControl& owner, const ZString& name, const ZString& caption, const ZString& text,
                    bool withCancel, const ZCharacterFilter* filter, bool masked, int32_t layout, bool large);
  ~ZTextEditorWindow() override;

  void AddNoteToFrequencyControl(ZValuePart& value) override;
  void AddFrequencyEntryControl(ZValuePart& value, double minHz, double maxHz) override;

  // Layouts of the text editor.
  static constexpr int32_t kSingleLine = 0;
  static constexpr int32_t kMultiLine = 1;
  static constexpr int32_t kLineAndText = 2;

  ZEdit& Edit() const { return *edit_; }
  // The multi-line editor of layout 2, else null.
  ZEdit* SecondEdit() const { return second_; }
  ZButton* CancelButton() const { return cancel_; }
  // The frameless panel below the editors (null in the value-entry window).
  ZControl* Panel() const { return panel_; }
  ZControl& ClientArea() const { return *client_; }
  ZOnScreenKeyboard* Keyboard() const { return keyboard_; }
  ZButton* OkButton() const { return ok_; }
  const ZString& Prompt() const { return prompt_; }
  // The edit's text now.
  ZString Text() const;

  // Fires Entered with the edit's text (once a showing) and hides.
  void Confirm();
  void OnOk(ZControlNotice* notice);
  // Hidden with result 1 (Ok of a window shown with ShowNonModal): Entered
  // with the first edit's text, before this returns.
  void OnHide() override;
  void ShowNonModal() override;

  ZEvent<ZTextEntered> Entered;

 private:
  ZString prompt_;
  void OnEditChanged(ZControlNotice* notice);
  ZEdit* AddEditor(bool multiLine, const ZString& text);

  ZEdit* edit_ = nullptr;
  ZEdit* second_ = nullptr;
  ZOnScreenKeyboard* keyboard_ = nullptr;
  ZControl* client_ = nullptr;
  ZControl* panel_ = nullptr;
  ZButton* ok_ = nullptr;
  ZButton* cancel_ = nullptr;
  bool confirmed_ = false;
};
