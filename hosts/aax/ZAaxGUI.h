// The AAX stand-in's editor object: what the effect description's GUI
// procedure makes. It binds itself to the instance's adapter, lets the
// plug-in make its editor, embeds the editor in the host's view container
// (type 3 carries the host's X window id on Linux) and answers the host's
// size query, vertical first.
//
//   CreateViewContents   once: bound to the adapter, the editor made
//   CreateViewContainer  a container of type 3 with a window that exists:
//                        the editor embedded, open and shown; any other
//                        leaves it closed
//   DeleteViewContainer  the editor released from the host's window
//   QueryViewSize        the editor's displayed size; -20004 without one
//   TimerWakeup          the host's periodic call: the GUI's pump (events,
//                        timers, paints), then the plug-in's display update
//   destruction          the adapter forgets this GUI and the plug-in's
//                        editor window is destroyed
//
// The host's user-interface thread; every step under the user-interface
// lock.
#pragma once

#include "hosts/aax/AaxEffectGUI.h"
#include "system/ZTickService.h"

class ZAudioPluginAAXAdapter;

class ZAAXGUI final : public aax::EffectGUI {
 public:
  ZAAXGUI() = default;
  ~ZAAXGUI() override;

  aax::Result QueryViewSize(aax::ViewSize* size) override;
  aax::Result TimerWakeup() override;
  ZAudioPluginAAXAdapter* Adapter() const { return adapter_; }

 protected:
  void CreateViewContents() override;
  void CreateViewContainer() override;
  void DeleteViewContainer() override;

 private:
  ZAudioPluginAAXAdapter* adapter_ = nullptr;
  // While the editor is in the host's container the host's timer drives
  // the GUI.
  ZHostViewCount hostView_;
};
