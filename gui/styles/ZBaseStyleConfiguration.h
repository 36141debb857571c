// The style configuration window ("Style configuration"): the user changes
// the look of the whole GUI while it runs, every change applied at once to
// the style and to every open window that uses it. "Ok" (result 1) keeps
// the result, "Cancel" (result 2) applies the settings the style had when
// the window opened.
//
// The window belongs to its GUI module's hidden owner window (no child of
// any control; owned by the owner control's window), takes the configured
// style as its own so that it previews each change, and keeps neither its
// size nor its children's states. A change first makes the style the
// module's own (ZWindows::MakeStyleUnique: a style shared with another
// module is copied), then applies, initialises and re-styles
// (ZWindows::UpdateStyle). The concrete window builds the controls and
// Apply (ZTexturedStyleConfiguration.h).
//
//   OnStyleChosen     Apply(default colours, not kept)
//   OnSettingChanged  Apply(own colours, not kept)
//   OnColorPresetLoaded  Apply(own colours, kept: the preset wrote them
//                     into the style already)
//   OnCancel          the saved settings applied again, result 2
//
// User-interface thread. What the style raises while it stores, applies
// or initialises passes on to whoever delivered the event.
#pragma once

#include "gui/controls/ZControl.h"
#include "gui/styles/ZStyleSettingsPresets.h"
#include "settings/ZSettingsNode.h"

class ZStyles;

class ZBaseStyleConfiguration : public ZControl {
 public:
  ZBaseStyleConfiguration(ZControl* owner, ZStyles* style);
  ~ZBaseStyleConfiguration() override;

  virtual void Apply(bool defaultColors, bool keepSettings) = 0;
  // The window's controls made to show the style's settings again (after
  // a cancel put them back, so a window shown again shows them as they are).
  virtual void CopyFromStyle() {}

  void OnStyleChosen(ZControlNotice* notice);
  void OnSettingChanged(ZControlNotice* notice);
  void OnColorPresetLoaded(ZPresetManagerPayload* payload);
  void OnCancel(ZControlNotice* notice);
  // Initialises the window's style again and re-styles every window that
  // uses it; an open presets window keeps at least its size and comes to
  // the front, else this window does.
  void RestyleWindows(bool makeUnique);

  // The window sized to what its content demands, then laid out.
  void FitToContent();

  ZStyleSettingsPresets& Presets() { return presets_; }
  const ZDataNode& SavedSettings() const { return saved_; }

 protected:
  // The style made its module's own; this window and the presets follow
  // the copy when one was made. Answers the window's style.
  ZStyles* MakeStyleUnique();

 private:
  ZStyleSettingsPresets presets_;
  ZDataNode saved_;
};
