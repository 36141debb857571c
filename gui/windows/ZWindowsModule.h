// The GUI module: the module object of every product with a GUI. Its
// instances share the GUI singleton (ZWindows), counted per module; the
// first one made creates it, the last one destroyed deletes it, both under
// the GUI module lock, so modules made and destroyed on different threads
// never make two or delete one in use.
//
//   InitGUI        the module's GUI: the process's window system (made,
//                  and the display opened, at the first call), then the
//                  module's hidden owner window. A failure is shown to the
//                  user ("Could not initialize the GUI subsystem.\n\n
//                  Error: " and the message), leaves the module with no
//                  owner window and goes on to the caller. Again does
//                  nothing more
//   CloseZWindows  the module's GUI goes: its owner window is deleted (the
//                  field cleared first). Twice does nothing more
//
// A module's GUI (owner window and style) comes with its first editor;
// creating a module needs no display, and a module whose GUI failed still
// processes audio.
#pragma once

#include <cstdint>

#include "system/ZModule.h"

class ZControl;
class ZStyles;
class ZWindowSystem;
class ZWindows;

class ZWindowsModule : public ZModule {
 public:
  // Raises when the singleton cannot be made (its tick cannot join the
  // framework's tick service).
  ZWindowsModule();
  ~ZWindowsModule() override;
  ZWindowsModule(const ZWindowsModule&) = delete;
  ZWindowsModule& operator=(const ZWindowsModule&) = delete;

  // On the user-interface thread. A window system handed in is owned by
  // the GUI singleton from then on (ZWindows::EnsureWindowSystem).
  void InitGUI(ZWindowSystem* windowSystem = nullptr);
  void CloseZWindows() noexcept;

  ZControl* OwnerWindow() const { return ownerWindow_; }

  // 1 the module's own style settings file, 0 the shared one, negative
  // none yet.
  int32_t StyleSettingsFileInUse = 0;
  bool PreferOwnStyleSettings = true;
  bool SaveStyleSettingsAfterInit = false;

  // The module's current style, which every window without its own uses
  // (ZControl::GetStyle); not owned here, null until a style is set.
  ZStyles* Style = nullptr;

 private:
  ZControl* ownerWindow_ = nullptr;
};
