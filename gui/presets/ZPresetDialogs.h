// The questions the preset windows ask the user: a name (one line), a text
// (several lines) and a Yes/No question, each over an owner control. The
// GUI's dialogs may be installed in place of the windows' own (a value-
// entry window confirmed by Ok or Enter, and a box with "Yes", the default,
// and "No"); tests install recorders. Null restores the own ones. Without
// a platform window the own dialogs answer Cancel and No.
//
//   AskName, AskText  true with the text confirmed; the text stays as it
//                     was otherwise
//   AskQuestion       true for Yes
//   AskChoice         the buttons' texts given, the first answers 1, the
//                     second 2 and so on; the last is the default; 0 or
//                     the last's number when the box is closed
//   Inform            a message with the caption "Information"
//
// User-interface thread.
#pragma once

#include "core/ZString.h"

class ZControl;

class ZPresetDialogs {
 public:
  using TextDialog = bool (*)(ZControl* owner, const ZString& caption, ZString& text, bool multiLine);
  // markup: the question is formatted text (mark-up), else plain text.
  using QuestionDialog = bool (*)(ZControl* owner, const ZString& question, bool markup);

  using ChoiceDialog = int32_t (*)(ZControl* owner, const ZString& question, const char* const* buttons,
                                   int32_t count);
  using InformDialog = void (*)(ZControl* owner, const ZString& message);

  static void Install(TextDialog text, QuestionDialog question, ChoiceDialog choice = nullptr,
                      InformDialog inform = nullptr) {
    text_ = text;
    question_ = question;
    choice_ = choice;
    inform_ = inform;
  }

  static bool AskName(ZControl* owner, const ZString& caption, ZString& text) {
    return (text_ != nullptr ? text_ : &OwnTextDialog)(owner, caption, text, false);
  }
  static bool AskText(ZControl* owner, const ZString& caption, ZString& text) {
    return (text_ != nullptr ? text_ : &OwnTextDialog)(owner, caption, text, true);
  }
  static bool AskQuestion(ZControl* owner, const ZString& question, bool markup = false) {
    return (question_ != nullptr ? question_ : &OwnQuestionDialog)(owner, question, markup);
  }

  static int32_t AskChoice(ZControl* owner, const ZString& question, const char* const* buttons, int32_t count) {
    return (choice_ != nullptr ? choice_ : &OwnChoiceDialog)(owner, question, buttons, count);
  }
  static void Inform(ZControl* owner, const ZString& message) {
    (inform_ != nullptr ? inform_ : &OwnInformDialog)(owner, message);
  }

  static int32_t OwnChoiceDialog(ZControl* owner, const ZString& question, const char* const* buttons, int32_t count);
  static void OwnInformDialog(ZControl* owner, const ZString& message);
  static bool OwnTextDialog(ZControl* owner, const ZString& caption, ZString& text, bool multiLine);
  static bool OwnQuestionDialog(ZControl* owner, const ZString& question, bool markup);

 private:
  static inline TextDialog text_ = nullptr;
  static inline QuestionDialog question_ = nullptr;
  static inline ChoiceDialog choice_ = nullptr;
  static inline InformDialog inform_ = nullptr;
};
