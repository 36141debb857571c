// The help of a control and of the parts it is made of, shown in a modal
// "Help" box over the control's window.
//
//   ShowHelp           the box for a control (null: nothing): the help
//                      texts of the control, of its parents while it uses
//                      its parent's help, and its parts' listing with the
//                      F1 hint; nothing is shown when there is no text at
//                      all. Installed as the controls' help hook when a GUI
//                      module starts (F1, Ctrl+F1, Ctrl+H, the "Help" menu
//                      entry)
//   GetHelpMarkup      the mark-up the box shows for the control: the tag-set
//                      prefix, "<p><s/>" and the text, the listing, the
//                      hint; empty when nothing is shown
//   GetSubControlHelp  the listing of a control's parts: its visible caption
//                      buttons' and its visible children's help texts, each
//                      after "<p><s/><left>" and each text once (the box
//                      also leaves out the control's own); a help root
//                      stands for its own parts. Empty when the control
//                      lists no parts
//   HelpTagSets        the nine tag-set definitions every help text may use
//
// User-interface thread only (the box runs a modal loop, ZControl::ShowModal).
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZControl;
class ZWindowsModule;

ZString HelpTagSets();
ZString GetSubControlHelp(ZControl& control);
ZString GetHelpMarkup(ZControl* control);
void ShowHelp(ZControl* control);
// The box for a mark-up (after the tag sets) over the owner's window.
void ShowHelpMarkup(ZControl* owner, const ZString& markup, const ZString& caption);
// The controls' help hook (ZControl::InstallHelpHook) for ShowHelp.
void ShowHelpFromHook(ZWindowsModule* module, int32_t mode, ZControl* control);
