// The GUI singleton: one per process, shared by every GUI module
// (ZWindowsModule counts its holders), alive from the first module's
// construction to the last one's destruction.
//
// It drives the GUI with one periodic tick at "FPS" (ZGuiSettings) on the
// GUI timer queue, which takes the framework tick service's timers over
// while the singleton lives: the service thread stays the one driver, and
// the framework tick's own timer rests meanwhile, its listeners served
// here. One tick, under the global GUI lock:
//   1. denormals-are-zero and flush-to-zero for the calling thread, then
//      the window system's upkeep (OnGuiTick: the clipboard's answers)
//   2. the tick event (Tick, the timer's base), then the framework tick's
//      listeners (the host interface objects hand their notices on)
//   3. the deferred events pending when this step starts, oldest first
//   4. the repaint queue moved out (under its own lock), each of its
//      controls invalidated as a whole, in queue order
//   5. each window of the window list, in list order, hands its dirty
//      area to the platform (FlushInvalidation)
// A ZException ends the tick silently, anything else after a report; the
// next tick runs every step. Tick listeners run apart (the event catches
// each one's exception): when every one of them failed, the tick ends after
// step 2.
//
// Lock order: the global GUI lock, then the repaint-queue lock; the GUI
// module lock is never taken while the repaint-queue lock is held.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/ZArray.h"
#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZTimer.h"
#include "gui/windows/ZTimerQueue.h"

class ZControl;
class ZDataNode;
class ZStyles;
class ZWindowSystem;
class ZWindowsModule;
struct ZStoreContext;

class ZWindows final : public ZEventReceiver, public ZTimer {
 public:
  // Reads the GUI settings ("GPU.xml"; failures leave the start-up
  // values), joins the timer queue to the tick service (raises when it
  // cannot), rests the framework tick's timer and starts the tick.
  ZWindows();
  // Deletes the window system in use, hands the timers back and wakes the
  // framework tick's timer again.
  ~ZWindows() override;

  // The singleton, or null. Made and deleted by ZWindowsModule under the
  // GUI module lock.
  static ZWindows* Instance() { return instance_.load(std::memory_order_acquire); }

  void OnTimer() override;

  // Under the global GUI lock: makes sure a window system is in use. When
  // none is, the one handed in (owned from then on), else the one made by
  // an earlier call, else a new X11 one becomes it, and its Init runs with
  // this singleton (the display opens here, never before). When Init
  // raises, that window system is deleted and forgotten, and the error
  // goes on to the caller. One handed in while another is in use is
  // deleted at once.
  void EnsureWindowSystem(ZWindowSystem* handedIn = nullptr);
  // The window system in use, or null.
  ZWindowSystem* WindowSystem() const { return windowSystem_; }

  // Under the repaint-queue lock: a control to be invalidated as a whole
  // at the next tick (once, however often it is added), and its removal.
  void AddToRepaintQueue(ZControl* control);
  void RemoveFromRepaintQueue(ZControl* control);

  // The GUI settings both ways on a node (ZGuiSettings::Store).
  static void StoreSettings(const ZStoreContext& context);
  // Writes "GPU.xml" (raises when it cannot) and restarts the tick with
  // the period the settings give.
  void SaveSettings();

  // The message-pump permit: ProcessPendingMessages does nothing while it
  // is 0 (a pass over every window lowers it).
  static inline std::atomic<int32_t> MessagePumpPermit{1};

  // -1 none, else the cursor every framework window shows (1: wait).
  int32_t GetCursorOverride() const { return CursorOverride; }
  // The wait cursor on every framework window, and off again; the cursor
  // under the mouse is shown again at once.
  void BeginWaitCursor();
  void EndWaitCursor();

  ZTimerQueue& Timers() { return *timers_; }
  // Shared with the window system, whose roads may still return into a
  // timer's expiry after the GUI has ended (a loop nested in another
  // thread's call).
  std::shared_ptr<ZTimerQueue> SharedTimers() const { return timers_; }
  int32_t ReferenceCount() const { return referenceCount_.load(std::memory_order_acquire); }

  // Read and written directly by the window system and the controls.
  std::vector<ZControl*> Windows;  // top-level controls with a platform window, not owned
  int32_t CursorOverride = -1;
  bool QuitWhenNoWindowVisible = false;
  // 2 or more: the layout pass rounds platform window sizes up to its
  // multiples.
  int32_t SizeGrid = 0;
  // Process-wide, off at start: windows are not fitted to the work area
  // (neither by the layout pass nor by ZWindowsModule::EnsureWindowFitsTheScreen).
  static inline bool DisableFitToScreen = false;
  ZControl* DragSource = nullptr;
  ZString DragText;
  uint64_t ClickSuppressionEndMs = 0;
  uint64_t HideTimeMs = 0;
  // The window pop-ups open for; saved and cleared around a modal loop.
  ZControl* PopupOwner = nullptr;

  // --- shared styles: every style in use listed once with its reference
  // count; modules with equal settings share one, and a module changes
  // its style only after making it its own. The list and the counts
  // change under the GUI module lock.
  // One more reference; appended to the list.
  void AddStyle(ZStyles* style);
  // One reference less; the last one removes the style from the list and
  // deletes it. A style not in the list raises "Index out of range." after
  // its count was lowered, and is not deleted.
  void ReleaseStyle(ZStyles* style);
  // A listed style with these settings, else a new textured style given
  // them and initialised with the module; one new reference for the
  // caller. A failing new style is released and the error passed on.
  ZStyles* FindOrCreateStyle(ZWindowsModule* module, ZDataNode& settings);
  // The style the caller may change: the style itself when nobody else
  // holds it, else a private copy with the same settings (the old style
  // loses the caller's reference). Windows that use the style drop their
  // style state first. A failing copy is released, the old count restored
  // and the error passed on.
  ZStyles* MakeStyleUnique(ZStyles* style);
  // After a change: re-styles every window that uses the style and
  // renews the layout of the others, the message pump held off meanwhile.
  // An exception ends the pass (reported unless a ZException).
  void UpdateStyle(ZStyles* style);
  ZArray<ZStyles*> Styles;  // not owned here: each goes with its last reference

 private:
  friend class ZWindowsModule;

  static inline std::atomic<ZWindows*> instance_{nullptr};
  std::atomic<int32_t> referenceCount_{0};
  ZWindowSystem* windowSystem_ = nullptr;         // owned
  ZWindowSystem* createdWindowSystem_ = nullptr;  // the one made here, while kept
  std::shared_ptr<ZTimerQueue> timers_ = std::make_shared<ZTimerQueue>();
  std::mutex repaintLock_;
  std::vector<ZControl*> repaintQueue_;
  std::vector<ZControl*> repainting_;  // the tick's moved-out queue, kept for its storage
};
