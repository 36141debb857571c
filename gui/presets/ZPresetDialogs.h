// The questions the preset windows ask the user: a name (one line), a text
// (several lines), a Yes/No question, a choice of three, a notice; each
// over an owner control, through the framework's dialogs
// (gui/dialogs/ZEditDialogs.h, gui/dialogs/ZMessageBox.h: "Yes" is the
// default). Tests install recorders in their place; null restores the
// framework's. Without a platform window they answer Cancel and No.
//
//   AskName, AskText  true with the text confirmed; the text stays as it
//                     was otherwise
//   AskQuestion       true for Yes
//   AskChoice         three buttons' texts given, the first answers 1, the
//                     second 2, the third 3 (the default, and the answer
//                     when the box is closed)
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
