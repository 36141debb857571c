// The modal name-and-information dialog, as code below the GUI asks for
// it: a one-line field and a captioned information field over the owner
// window; true when confirmed, and both texts are then returned.
//
//   ShowEditDialogWithInfo(owner, prompt, name, infoCaption, info)
//   ZEditDialogWithInfo::Install  the GUI's dialog, or null for none
//
// Until the dialogs install theirs, every call answers Cancel (false) and
// leaves both texts alone. User-interface thread only.
#pragma once

#include "core/ZString.h"

class ZPluginEditorWindow;

class ZEditDialogWithInfo {
 public:
  using Dialog = bool (*)(ZPluginEditorWindow* owner, const ZString& prompt, ZString& name, const ZString& infoCaption,
                          ZString& info);

  static void Install(Dialog dialog) { dialog_ = dialog; }
  static Dialog Current() { return dialog_; }

 private:
  static inline Dialog dialog_ = nullptr;
};

inline bool ShowEditDialogWithInfo(ZPluginEditorWindow* owner, const ZString& prompt, ZString& name,
                                   const ZString& infoCaption, ZString& info) {
  const ZEditDialogWithInfo::Dialog dialog = ZEditDialogWithInfo::Current();
  return dialog != nullptr && dialog(owner, prompt, name, infoCaption, info);
}
