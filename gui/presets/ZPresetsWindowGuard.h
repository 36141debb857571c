// The presets window's common error rule for its commands (the preset and
// folder command files share it): the message shown over the window, and
// with reload the set read again from its file and the tree rebuilt, so
// the window shows what the file holds.
#pragma once

#include "core/ZException.h"
#include "gui/ZMessageBox.h"
#include "gui/presets/ZPresetsWindow.h"
#include "presets/ZPresetManager.h"

template <typename Body>
void ZPresetsWindow::Guarded(bool reload, Body body) {
  try {
    body();
  } catch (const ZException& e) {
    ZMessageBox::ShowError(this, e.Message());
    if (!reload) return;
    try {
      manager_->ReloadSet();
      RebuildTree();
    } catch (const ZException& again) {
      ZMessageBox::ShowError(this, again.Message());
    }
  }
}
