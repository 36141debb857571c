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
//                  field cleared first), then its style is released. Twice
//                  does nothing more
//
// A module's GUI (owner window and style) comes with its first editor;
// creating a module needs no display, and a module whose GUI failed still
// processes audio.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "system/ZModule.h"

class ZControl;
class ZDataNode;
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
  void InitGUI(ZWindowSystem* windowSystem = nullptr) { InitGUI(nullptr, nullptr, windowSystem); }
  // The same, and then the module's style when it has none: the style
  // handed in (registered and initialised), else one made from the
  // built-in library with the settings merged in, else from the user's
  // style settings file (CreateStyle). With SaveStyleSettingsAfterInit
  // and no settings file read, the settings file is written. A failure
  // also releases the module's style.
  void InitGUI(ZDataNode* settings, ZStyles* style, ZWindowSystem* windowSystem);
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

  // --- the module's style (gui/windows/ZWindowsModuleStyles.cpp)

  // The folder of the style files; empty: the module file's folder.
  ZString StyleFolder;

  // Shrinks the module's style until the window plus the margin fits the
  // primary monitor's work area: "Resize" down in steps of 0.2 (not below
  // 1.0 on a monitor of scale below 1.5, else 0.6), then the "Neon" style
  // with its default colours. True when the window fits (at once or
  // after); with save, the changed settings are written. False when even
  // "Neon" does not fit (nothing saved; the style keeps "Neon"). With
  // ZWindows::DisableFitToScreen set: true at once, nothing changed.
  bool EnsureWindowFitsTheScreen(ZControl& window, bool save, int32_t marginX, int32_t marginY);
  // The module's own style settings file when it prefers that and it
  // exists (file in use 1), else the shared one (0). True when the module
  // preferred its own file but read the shared one. The loader's failure
  // passes on.
  bool LoadStyleSettings(ZDataNode& node);
  // Names the node "StyleConfiguration" and writes the style's settings.
  void StoreStyleConfiguration(ZDataNode& node);

 private:
  // Releases the module's style from the singleton and clears the field
  // (left set when the release raises).
  void ReleaseModuleStyle();

  ZControl* ownerWindow_ = nullptr;
};
