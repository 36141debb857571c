// The VST2 editor: what a host's editor requests reach (effEditGetRect,
// effEditOpen with the host's X window id, effEditIdle, effEditClose,
// effEditKeyDown and effEditKeyUp). The adapter installs it at
// construction, so the effect reports an editor.
//
//   getRect   the editor made when needed; its displayed size in one
//             rectangle shared by every instance (the host reads it at
//             once); a side below 5 becomes 0
//   open      a display needed; the host's window checked before anything
//             is embedded in it (a window that does not exist gives 0);
//             the editor embedded, open and shown; size requests during
//             the opening ignored
//   idle      the GUI's pump (its events, timers and paints), then the
//             plug-in's display update
//   close     the editor released from the host's window (kept for the
//             next open)
//   keys      through ProcessVSTKeyDown (hosts/ZVSTKeys.h)
//
// Every request under the user-interface lock; the host's user-interface
// thread.
#pragma once

#include "hosts/vst2/AEffEditor.h"
#include "system/ZTickService.h"

class ZAudioPluginVSTAdapter;

class ZAudioPluginVSTEditor final : public vst2::AEffEditor {
 public:
  explicit ZAudioPluginVSTEditor(ZAudioPluginVSTAdapter& owner);

  bool getRect(vst2::ERect** rect) override;
  bool open(void* window) override;
  void close() override;
  void idle() override;
  bool onKeyDown(vst2::VstKeyCode& keyCode) override;
  bool onKeyUp(vst2::VstKeyCode& keyCode) override;

  ZAudioPluginVSTAdapter& OwnerAdapter;

 private:
  bool Key(vst2::VstKeyCode& keyCode, bool down);
  // From open to close the host's idle calls drive the GUI.
  ZHostViewCount hostView_;
};
