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
//   keys      through ProcessVSTKeyDown (hosts/ZVSTKeys.h) on the thread
//             that opened the view and idles it. A key call on another
//             thread (Ardour's LXVST face passes keys on from its own
//             user-interface thread while a thread of its plug-in support
//             opens and idles the editor) is handed to that thread's next
//             idle and waited for, every level of the lock left meanwhile:
//             a window the key opens (F1's help box) then waits on a fiber
//             of the thread that pumps its events and comes back to resume
//             it. A key the view's thread takes no idle for within
//             kHandedKeyWait (a host that holds it), or one left when the
//             view closes, is answered unused: the host's
//
// Every request under the user-interface lock; the host's user-interface
// thread (the view's), but for the keys.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "hosts/vst2/AEffEditor.h"
#include "hosts/vst2/Vst2EditorTypes.h"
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

  static constexpr std::chrono::milliseconds kHandedKeyWait{250};

 private:
  // A key call handed from another thread to the view's.
  struct HandedKey {
    vst2::VstKeyCode key;
    bool down = false;
    bool taken = false;
    bool done = false;
    bool used = false;
  };
  bool Key(vst2::VstKeyCode& keyCode, bool down);
  bool HandKeyToViewThread(const vst2::VstKeyCode& keyCode, bool down);
  // On the view's thread, under the lock: the keys handed to it, in order.
  void RunHandedKeys();
  // Those not taken yet answered unused (the view closes).
  void DropHandedKeys();
  // From open to close the host's idle calls drive the GUI.
  ZHostViewCount hostView_;
  // The thread that opened the view and idles it (none while closed), and
  // the keys handed to it; under handedLock_.
  std::mutex handedLock_;
  std::condition_variable handedChanged_;
  std::thread::id viewThread_;
  std::deque<std::shared_ptr<HandedKey>> handed_;
};
