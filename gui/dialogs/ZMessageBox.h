// The small modal windows through which the GUI reports an error, tells
// the user something or asks a question.
//
//   ZMessageBox     the message window: a fixed top-level window over the
//                   owner's window with the message in the static "Info"
//                   (at most 800 design units wide and never wider than the
//                   owner's screen, at least 150) and a bottom row of 1
//                   to 8 buttons "Button0".. of modal value 1; the
//                   default one takes Enter and the focus. The
//                   caller's message content is copied, never changed
//   ShowError       "Error" (when the caption is empty) and "Close" with the
//                   close icon; without a platform window the message goes
//                   where ZShowErrorMessage sends it
//   ShowErrorWithoutLoop  ShowError's box over the editor, shown without a
//                   loop of its own (ShowNonModal), so that it needs no
//                   stack: for where no modal loop can run. It returns at
//                   once; its Close hides the box. One such box at a
//                   time: the next one deletes it, as the editor's window
//                   going does, CloseErrorWithoutLoopOf the editor (its
//                   teardown; null: any) and CloseErrorWithoutLoop when
//                   the box stands on the module's owner window given
//                   (that window's end)
//   ShowInformation "Information" and a plain "Close"
//   AskQuestion     "Question", "Yes" (3) and "No" (4): true for Yes;
//                   Escape does not end it
//   AskChoice       "Question" with three caller-made buttons (1, 2, 3); 0
//                   when the system closed the window or no window could
//                   be shown; Escape does not end it
//   Install         a shower of errors in place of the box (tests record
//                   messages); null restores the box
//
// Modal results: 0 closed by the system, 1 a button's default, 2 Escape,
// 3 Yes, 4 No. Every function builds the box on its stack, runs it under a
// ZModalCursorGuard and destroys it before it returns, also when an
// exception leaves it.
//
// User-interface thread only: the box runs a modal loop (ZControl::ShowModal).
#pragma once

#include <array>
#include <cstdint>

#include "core/ZString.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"

class ZButton;
class ZSideLayout;
class ZStatic;

class ZMessageBox : public ZControl {
 public:
  static constexpr int32_t kMaxButtons = 8;
  // The widest message in design units, and the narrowest message control.
  static constexpr int32_t kMaxMessageWidth = 800;
  static constexpr int32_t kMinMessageWidth = 150;

  using Shower = void (*)(ZControl* owner, const ZString& message, const ZString& caption);

  // owner: any control (its top-level window owns the box); buttonCount
  // is clamped to 1 .. 8; a defaultIndex outside the buttons leaves the
  // box without a default button and without a focused one.
  ZMessageBox(ZControl* owner, const ZString& caption, ZControlContentRef message, int32_t buttonCount,
              int32_t defaultIndex);
  ~ZMessageBox() override;

  ZStatic* MessageControl() const { return message_; }
  ZButton* Button(int32_t index) const;
  int32_t ButtonCount() const { return buttonCount_; }
  ZSideLayout* ButtonRow() const { return row_; }
  // Runs the box under the cursor guard: the modal result.
  int32_t Run();

  static void ShowError(ZControl* owner, const ZControlContentRef& message, const ZString& caption = ZString());
  static void ShowError(ZControl* owner, const ZString& message, const ZString& caption = ZString());
  static void ShowErrorWithoutLoop(ZControl* owner, const ZString& message);
  static void CloseErrorWithoutLoopOf(const ZControl* editor);
  static void CloseErrorWithoutLoop(const ZControl* ownerWindow);
  static void ShowInformation(ZControl* owner, const ZControlContentRef& message,
                              const ZString& caption = ZString());
  static void ShowInformation(ZControl* owner, const ZString& message, const ZString& caption = ZString());
  static bool AskQuestion(ZControl* owner, const ZControlContentRef& message, bool yesIsDefault,
                          const ZString& caption = ZString());
  static int32_t AskChoice(ZControl* owner, const ZControlContentRef& message, const ZControlContentRef& first,
                           const ZControlContentRef& second, const ZControlContentRef& third, int32_t defaultIndex,
                           const ZString& caption = ZString());

  // A shower in place of the window for errors and notices alike (tests
  // record them); null restores the window.
  static void Install(Shower shower) { shower_ = shower; }

  // The owner window of the control's module: a control made on it is a
  // window of its own. Null without a control or a module.
  static ZControl* RootOf(ZControl* control);
  // How wide a box may be to stand centred over the window and inside its
  // monitor's work area (0: no work area known).
  static int32_t RoomCentredOver(ZControl& window);

 private:
  ZStatic* message_ = nullptr;
  std::array<ZButton*, kMaxButtons> buttons_{};
  ZSideLayout* row_ = nullptr;
  int32_t buttonCount_ = 0;

  static inline Shower shower_ = nullptr;
};
