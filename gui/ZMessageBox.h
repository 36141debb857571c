// The framework's message boxes (the least of them the editor uses).
//
//   ShowError(owner, message, caption)  the message shown to the user,
//                 titled "Error" by default: the installed shower's, else
//                 a modal window owned by the owner's window with the text
//                 and "Close"; without a platform window (no display) the
//                 message goes where ZShowErrorMessage sends it.
//   ShowInformation(owner, message, caption)  the same box for a notice,
//                 titled "Information" by default; an empty caption takes
//                 the default one in both
//   Install       a shower in place of the window (tests record messages,
//                 errors and notices alike); null restores the window.
//
// User-interface thread.
#pragma once

#include "core/ZException.h"
#include "core/ZString.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZStatic.h"
#include "gui/windows/ZWindowsModule.h"

class ZMessageBox {
 public:
  using Shower = void (*)(ZControl* owner, const ZString& message, const ZString& caption);

  static void ShowError(ZControl* owner, const ZString& message, const ZString& caption = ZString("Error")) {
    Show(owner, message, caption.IsEmpty() ? ZString("Error") : caption, true);
  }

  static void ShowInformation(ZControl* owner, const ZString& message,
                              const ZString& caption = ZString("Information")) {
    Show(owner, message, caption.IsEmpty() ? ZString("Information") : caption, false);
  }

  static void Show(ZControl* owner, const ZString& message, const ZString& caption, bool error) {
    if (shower_ != nullptr) {
      shower_(owner, message, caption);
      return;
    }
    ZControl* root = RootOf(owner);
    if (root == nullptr || owner == nullptr || !owner->Window()->HasPlatformWindow()) {
      if (error) {
        ZShowErrorMessage(message);
      } else {
        ZShowMessage(message);
      }
      return;
    }
    ZControl window(root, ZString("MessageBox"));
    window.CaptionKind = 2;
    window.AutoSaveState = false;
    window.CreateWindow(owner->Window(), caption, 0, {0, 0}, {0, 0}, false);
    auto* text = new ZStatic(&window, ZString("Message"), ZControlContentRef::FromString(message, 24));
    (new ZSideLayout(window, ZSideLayout::kTop))->AddControl(*text);
    window.AddCloseButton();
    window.ShowModal();
  }

  static void Install(Shower shower) { shower_ = shower; }

  // The owner window of the control's module: a control made on it is a
  // window of its own.
  static ZControl* RootOf(ZControl* control) {
    if (control == nullptr) return nullptr;
    if (control->IsOwnerWindow()) return control;
    ZWindowsModule* module = control->Window()->Module();
    return module != nullptr ? module->OwnerWindow() : nullptr;
  }

 private:
  static inline Shower shower_ = nullptr;
};
