/*
 * Saves the forced cursor, sets -1 for the scope and restores it afterwards; nested guards must
 * therefore end in reverse order of creation.
 */
#include "gui/standard/ZCursorOverrideGuard.h"

#include "gui/controls/ZControl.h"
#include "gui/windows/ZWindows.h"

ZCursorOverrideGuard::ZCursorOverrideGuard(ZControl& control) : control_(control) {
  if (ZWindows* gui = ZWindows::Instance()) {
    saved_ = gui->CursorOverride;
    gui->CursorOverride = -1;
  }
  control_.Window()->UpdateCursor();
}

ZCursorOverrideGuard::~ZCursorOverrideGuard() {
  if (ZWindows* gui = ZWindows::Instance()) gui->CursorOverride = saved_;
  control_.Window()->UpdateCursor();
}
