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

  static void Install(TextDialog text, QuestionDialog question) {
    text_ = text;
    question_ = question;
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

  static bool OwnTextDialog(ZControl* owner, const ZString& caption, ZString& text, bool multiLine);
  static bool OwnQuestionDialog(ZControl* owner, const ZString& question, bool markup);

 private:
  static inline TextDialog text_ = nullptr;
  static inline QuestionDialog question_ = nullptr;
};
