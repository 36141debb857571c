// The window system on X11 through Xlib: the one implementation of
// ZWindowSystem on this platform.
//
// Xlib is called only by the holder of the framework's user-interface lock
// (ZTickService::Lock): the hosts' entry points and the ticks take it, the
// message loops take it themselves. Builds with SOLMERION_UI_LOCK_CHECK
// check it at every entry that reaches Xlib (ZX11UiLockCheck.h); another
// thread's ShowWindow and PostMessage reach no Xlib and need no lock.
//
// Making one needs no display. Init opens the connection to the display
// that DISPLAY names (raising "Could not open the X display \"{0}\"."
// when it cannot), builds the window class name that every window of this
// object carries as its WM_CLASS, and with "HDPI" on reads the primary
// scale from the Xft.dpi resource of the root window's RESOURCE_MANAGER:
// max(dpi / 96, 1.0); with "HDPI" off it reads nothing and keeps 1.0.
//
// Platform windows (ZX11PlatformWindows.cpp): a top-level control's X
// window has the default visual with a colormap of its own and border 0,
// WM_CLASS of the class name and WM_DELETE_WINDOW among its protocols; a
// free pop-up is undecorated (_MOTIF_WM_HINTS) and above the others
// (_NET_WM_STATE_ABOVE, with _NET_WM_STATE_SKIP_TASKBAR when not in the
// taskbar). The control is found from its window through an X context
// entry (removed first when the window goes). Embedding re-parents into the
// host's window at (0, 0); the host's refusals (BadWindow) are counted and
// ignored. Work areas: _NET_WORKAREA for the primary, each XRandR monitor
// cut to it, else the screen. The scale of every window is the one that
// Xft.dpi of the root's RESOURCE_MANAGER gives now (0 or none keeps the
// old one).
//
// Background windows are unmapped 1 x 1 override-redirect windows: the
// owners of selections and the like, never shown.
//
// Xlib is called on the GUI thread only (whichever thread holds the global
// GUI lock for UI work). Protocol errors on our connections go to a handler
// of our own (Xlib's default one ends the process) that counts them; those
// of any other connection in the process go on to the handler installed
// before ours.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gui/windows/ZGuiFibers.h"
#include "gui/windows/ZWindowSystem.h"

struct _XDisplay;
union _XEvent;
class ZTimerQueue;
class ZX11Clipboard;
class ZX11WindowData;
class ZX11WindowSurface;

class ZX11WindowSystem : public ZWindowSystem {
 public:
  // Makes the posted queue's wake-up (an eventfd); raises when the system
  // refuses one.
  ZX11WindowSystem();
  // Hands the clipboard on (see ZX11Clipboard) and closes the connection
  // (the server destroys the windows left on it). No road may be under way
  // (an owner that shares the system with other threads calls Release).
  ~ZX11WindowSystem() override;
  // The owner gives the system up (the GUI's end): no host's loop starts
  // another road into it, and the last road under way frees it as it
  // leaves (at once when none is). Never waits.
  void Release() override;

  ZWindowSystemDescription GetDescription() const override;
  // Also takes the GUI singleton's timer queue as the loops' timers, and
  // installs its clipboard as the process's.
  void Init(ZWindows& gui) override;
  // Answers the clipboard's waiting selection requests (no X call while
  // the clipboard has no window), and polls the scale of embedded windows.
  void OnGuiTick() override;
  // Every 200 ms (on NowMs's clock): each embedded window of the GUI's
  // list re-reads its scale (a host moves it to another screen unseen).
  void PollEmbeddedDpi();
  // Every window of the GUI's list re-reads its scale (the resources
  // changed).
  void RescaleAllWindows();

  int32_t ProcessPendingMessages() override;
  // On a GUI fiber (the host's pump ran the work that opened the window)
  // the loop suspends the fiber after each step, so the host's callback
  // returns; the host's next pump resumes it for its next step. Elsewhere
  // (a program of its own, a test's thread) it waits as a loop nested in
  // its caller.
  void ModalLoop(ZControl& modal) override;
  void EndModal(ZControl& modal, int32_t result) override;
  // The rules: gui/README.md "Threads" (ZX11MessageLoops.cpp).
  void EndModalLoops(const ZControl* editor) override;
  bool ModalLoopsEnding(const ZControl& modal) override;
  ZControl* InnermostModalOf(const ZControl& editor) override;
  std::vector<ZControl*> ForsakeModalLoops(const ZControl& editor) override;
  void WindowGone(const ZControl& window) override;
  void ReleaseAfterUnwinds(const ZControl& editor, std::function<void()> release) override;
  void ReleaseUnwound(const ZControl& editor) override;
  // A frame off any fiber is a road, and holds its editor's kept releases
  // until it leaves; a fiber's frame holds nothing (a teardown cancels or
  // forsakes it, and only a road resumes it).
  void EnterModalFrame(const ZControl& modal) override;
  void LeaveModalFrame(const ZControl& modal) override;
  bool Released() const override { return released_; }
  // The fibers of the calling thread's that a teardown on another thread
  // cancelled (those of one editor, or all), unwound here, innermost first;
  // nothing on a fiber. Every entry of ours runs it first: each outermost
  // host call (ZTickService's hook), the host's pump, a teardown.
  void UnwindCancelled(const ZControl* editor);
  // The modal loops running now, on any thread; those of one editor.
  int32_t ModalLoopCount() const;
  int32_t ModalLoopCountOf(const ZControl& editor) const;
  // The editor (the top-level window of ours, free or in a host's) that a
  // window belongs to: the last of its chain of owners, or itself.
  static const ZControl* EditorOf(const ZControl& window);
  // What the host's pump runs: the fibers suspended in modal loops resumed
  // (the innermost loop takes the messages waiting), else the messages
  // waiting on a fiber of the GUI's own. From code on a fiber (a host's
  // loop nested in our call): the messages at once.
  void PumpForHost();
  // A host call's GUI work (a key it passes on) on a fiber of the GUI's
  // own; true when it ended before this returned.
  bool RunOnGuiFiber(std::function<void()> work);
  // The GUI's fibers (null before the system is made whole).
  ZGuiFibers* Fibers() const { return fibers_.get(); }
  void MainLoop() override;
  void Quit() override;
  bool PostMessage(const ZWindowMessage& message) override;

  void CreateWindow(ZControl& control, const ZString& title, bool inTaskbar, ZPoint position, int32_t width,
                    int32_t height, bool embedded) override;
  void DestroyWindow(ZControl& control) override;
  void AttachToParentWindow(ZControl& control, ZControl* owner, bool attach) override;
  void EmbedInHostWindow(ZControl& control, uint64_t host) override;
  // Whether the control's window draws through the OpenGL drawer (false:
  // the software drawer, or no window).
  bool DrawsWithOpenGL(ZControl& control);
  Drawing GetDrawing(ZControl& control) override;
  uint64_t GetNativeWindow(ZControl& control) override;
  bool HostWindowExists(uint64_t host) override;
  bool ResizeHostWindow(ZControl& control, int32_t width, int32_t height) override;
  bool IsWindowVisible(ZControl& control) override;
  void SetWindowTitle(ZControl& control) override;
  void SetWindowPosition(ZControl& control, ZPoint position) override;
  void SetWindowRect(ZControl& control, const ZRect& rect) override;
  ZRect GetWindowRect(ZControl& control) override;
  void MaximizeWindow(ZControl& control) override;
  void RestoreWindow(ZControl& control) override;
  void MinimizeWindow(ZControl& control) override;
  bool IsWindowMaximized(ZControl& control) override;
  bool IsWindowMinimized(ZControl& control) override;
  void ShowWindow(ZControl& control) override;
  void HideWindow(ZControl& control) override;
  void ActivateWindow(ZControl& control) override;
  ZControl* GetForegroundControl() override;
  ZRect GetWorkArea(ZControl& control) override;
  // 1920 x 1080 before Init.
  ZRect GetWorkAreaAt(const ZPoint* point) const override;
  double GetDpiScale(const ZControl& control) const override;
  void UpdateDpiScale(ZControl& control) override;

  void InvalidateRect(ZControl& control, const ZRect& rect) override;
  void UpdateWindow(ZControl& control) override;
  ZDrawer* GetWindowDrawer(ZControl& control) override;
  bool GetScreenshot(ZControl& control, ZBitmap& bitmap) override;
  // Through the screen's device context (the window surfaces), on the
  // root over every window.
  void DrawDragFrame(int32_t x, int32_t y, int32_t width, int32_t height) override;
  // The window announces (XdndAware) whether it takes dropped files; the
  // paint does it as the control's flag says.
  void SetAcceptsFiles(ZControl& control, bool accepts);
  // Software paints reach the server through shared memory (MIT-SHM)
  // when it offers the extension and can attach our segments (not over a
  // network), else through the connection (XPutImage). False: always the
  // connection (the paint bench compares both).
  void UseSharedMemory(bool allowed) { sharedMemoryAllowed_ = allowed; }
  // False once the server refused shared memory (the extension missing,
  // a segment it could not attach): the connection serves from then on.
  bool SharedMemoryRefused() const { return sharedMemoryRefused_; }
  // The local file paths of a text/uri-list (other hosts, other schemes,
  // names over 1024 characters or with a NUL skipped), decoded.
  static std::vector<ZString> LocalPathsOfUriList(const std::string& list, const std::string& hostName);
  // A paint of the window's area (right and bottom exclusive): the dirty
  // controls into the back buffer, then the area plus two pixels copied to
  // the window (the back buffer, at a new size made again, repaints all).
  void PaintWindow(ZControl& control, const ZRect& area);
  // One OpenGL frame of the window (area right and bottom exclusive; the
  // whole window when the drawer asks for it).
  void PaintOpenGLFrame(ZControl& control, ZX11WindowData& data, ZRect area, int32_t width, int32_t height);

  // Touches and pens (ZX11TouchInput.cpp): a pointer message (the message
  // numbers and wParam bits of ZWindowSystem) of the control's window
  // becomes mouse events of the control each finger first touched: one
  // finger the left button (a pen's barrel button the right), a second tap
  // within 400 ms and the style's 16 pixels a double click, a second
  // finger within 200 ms and 150 pixels a right click. No warping of the
  // mouse while one is handled. The answer says whether a control took it.
  int32_t HandlePointerMessage(uint32_t message, uint64_t wParam, int64_t lParam, ZControl& control);
  // The server offers XInput 2.2 touches (Init asks): every window then
  // takes its touches as pointer messages.
  bool TouchEventsAvailable() const { return xiOpcode_ != 0; }
  // The slave pointers taken for pens (ZX11PenInput.cpp), found at Init
  // and again whenever the server's devices change. Every window takes
  // their events as pointer messages, and the pointer event the server
  // makes of the same action for the master pointer is dropped, so a pen
  // never also acts as the mouse.
  const std::vector<int32_t>& PenDevices() const { return penDevices_; }

  ZPoint GetCursorPos(ZControl& control) override;
  uint8_t GetMouseKeyState() override;
  ZPoint GetScreenCursorPos() override;
  void SetCursor(ZControl& control, ZCursorImage* image, int32_t number) override;
  bool SetCursorPos(ZControl& control, ZPoint point) override;
  void SetMouseCapture(ZControl& control, bool capture) override;
  void SetPopupGrab(ZControl* popup) override;
  void TrackMouseLeave(ZControl& control, bool track) override;
  // The control whose window holds the capture, or null.
  ZControl* CaptureControl() const { return captured_; }
  // The shown windows an editor in a host's window owns close (a modal one
  // as Cancel, a pop-up's chain as a press outside it) once the editor is
  // no longer viewable (its host hid it); at each run of the messages.
  void CloseWindowsOfHiddenEditors();

  // The control whose window this is, or null.
  ZControl* FindControl(uint64_t window) const;
  // Whether the control still has the X window it had before a handler
  // ran: a handler may close and delete the window it was called for (a
  // click that toggles it, a modal loop run inside its paint). Only the
  // window's context entry is read, never the control, which may be gone.
  bool StillWindowOf(const ZControl& control, uint64_t window) const {
    return window != 0 && FindControl(window) == &control;
  }

  // The millisecond clock of click suppression, the double click and every
  // bound on a wait for another thread (a test's own); null: the monotonic
  // clock.
  using MillisecondClock = int64_t (*)();
  // The DPI poll takes a clock behind its last poll as due, so a poll on
  // the old clock (the GUI's tick may run first) never holds it off.
  void UseClock(MillisecondClock clock) { clock_.store(clock, std::memory_order_release); }
  int64_t NowMs() const;
  // The child of the root that a window lies in.
  uint64_t TopLevelWindowOf(uint64_t window) const;

  // The timers whose expiries the loops take as timer messages (a test's
  // queue on a clock of its own); null: none.
  void UseTimers(ZTimerQueue* timers) { timers_ = timers; }

  // Raises "Could not create temporary background window." without a
  // connection or when the server refuses.
  uint64_t CreateBackgroundWindow();
  void DestroyBackgroundWindow(uint64_t window);

  // The connection; null before Init.
  _XDisplay* Display() const { return display_; }
  // The Xft.dpi that Init read, or 0 when it read none.
  double ResourceDpi() const { return resourceDpi_; }
  // Protocol errors on the process's window-system connections so far.
  static int32_t ProtocolErrorCount();
  // BadWindow or BadDrawable errors on windows a host destroyed under us
  // (its window, ours in it): expected, counted apart from the others.
  static int32_t HostGoneErrorCount();
  // A window the host may destroy is watched from embedding until we let
  // it go (after a sync, so that its late errors are still told apart).
  static void WatchHostOwnedWindow(uint64_t window, bool watch);
  // Whether this build checks the one-lock rule at every entry that
  // reaches Xlib (ZX11UiLockCheck.h).
  static bool ChecksUiLock();

 protected:
  // A posted message dispatched: a window shown or hidden for another
  // thread.
  virtual void HandlePostedMessage(const ZWindowMessage& message);
  // An X event dispatched (the clipboard's selection traffic).
  virtual void HandleEvent(_XEvent& event);

 private:
  // The window procedure (ZX11WindowProc.cpp): an event of one of our
  // windows becomes the control's messages; false for any other window.
  bool HandleWindowEvent(_XEvent& event);
  // The paint message of a window: painted when no event waits, else
  // queued again behind them.
  void HandlePaintMessage(ZControl& control);
  void QueuePaint(ZControl& control);
  void HandleButton(ZControl& control, _XEvent& event);
  void HandleKey(ZControl& control, _XEvent& event);
  // Where a key that arrived at the control's window goes: while a modal
  // window of the same editor's runs on this thread, the innermost one
  // takes the keys of every other window of that editor's (its owners are
  // blocked, and a key such as Escape is the menu's or the dialog's), else
  // the control itself: another instance's editor keeps its own keys.
  ZControl& KeyTarget(ZControl& control);
  void HandleFocus(ZControl& control, _XEvent& event);
  // A window manager's maximise of a free window (its _NET_WM_STATE) is
  // undone: the window manager is asked to drop the state, and the window
  // covers the work area as the record's own maximise does.
  void HandleStateChange(ZControl& control, _XEvent& event);
  // WndProcMouse: 0 when nothing took it.
  int32_t DeliverMouse(ZControl& control, int32_t type, int32_t wheel, bool fromCursor, bool activating,
                       ZPoint position, uint8_t modifiers);

  // XInput2's touch events and the pens' pointer events: selected on each
  // window, and translated; a change of the devices finds the pens again
  // and selects anew on every window.
  void SelectTouchEvents(uint64_t window);
  bool HandleTouchEvent(_XEvent& event);
  int32_t xiOpcode_ = 0;  // 0: no XInput 2.2

  void FindPenDevices();
  bool IsPenDevice(int32_t device) const;
  // The master pointer's event of a pen's event (its core type and server
  // time): taken from the queue when it is there, its position the
  // message's; else expected, and dropped when it comes next (IsPenEcho
  // true for that one).
  void TakePenEcho(int32_t xiType, unsigned long time, ZWindowMessage& message);
  bool IsPenEcho(const _XEvent& event);
  std::vector<int32_t> penDevices_;
  int32_t penEchoType_ = 0;  // 0: none expected
  unsigned long penEchoTime_ = 0;

  // The drop target (ZX11FileDrops.cpp): a minimal XDND target of
  // version 5 that takes "text/uri-list".
  bool HandleDropMessage(ZControl& control, _XEvent& event);
  void HandleDropData(ZControl& control, _XEvent& event);
  // XdndFinished for our window `ours` (its id: the drop's handler may
  // have deleted the control).
  void FinishDrop(uint64_t ours, bool accepted);
  uint64_t dropSource_ = 0;

  // The capture's end told to its control (ZControl::OnCaptureLost).
  void EndCapture();
  // Grabs the pointer and the keyboard for popupGrab_ when its window is
  // viewable.
  void GrabForPopup();
  // The desktop hints of a free window, set while it is unmapped
  // (ZX11DesktopHints.cpp); the top-level window a window is transient
  // for (0: none).
  void SetDesktopHints(ZControl& control, ZX11WindowData& data);
  // A pop-up's window is override-redirect before anything moves it, so
  // that no window manager takes its moves for requests (a free window
  // while it is unmapped).
  void SetOverrideRedirect(ZControl& control, ZX11WindowData& data);
  uint64_t TransientParentOf(ZControl& control);
  // The keyboard focus a pop-up takes, noted before it takes it, and
  // given back to that window as the pop-up hides or goes, where the
  // pop-up still has it (ZX11PopupFocus.cpp).
  void NoteFocusBeforePopup(ZX11WindowData& data);
  void GiveFocusBackFromPopup(ZX11WindowData& data);
  // A press outside the pop-up's window while it holds the grab.
  bool HandlePopupPress(ZControl& control, const _XEvent& event);
  // The pop-up's chain ends as another window's activation (null: none,
  // a press outside every window of ours).
  void EndPopupChain(ZControl* other);
  // Leave and enter events: the tracked leave, a broken grab.
  void HandleCrossing(ZControl& control, _XEvent& event);

  ZControl* captured_ = nullptr;
  ZControl* popupGrab_ = nullptr;
  ZControl* trackingLeave_ = nullptr;
  uint64_t standardCursors_[16] = {};
  // False once the connection closed (the image cursors look at it).
  std::shared_ptr<bool> connectionOpen_ = std::make_shared<bool>(true);

  // The last button press, for the double clicks X does not make.
  struct Press {
    uint32_t button = 0;
    int64_t timeMs = 0;
    ZPoint position;
  };
  Press lastPress_;
  int64_t lastDpiPollMs_ = 0;

  // Where a loop's next message is: the posted queue, a due timer, the
  // connection; kNone: nothing waits (without waiting).
  enum Source { kNone, kPosted, kTimer, kEvent };
  Source NextSource(bool wait, ZWindowMessage& posted);
  // Until a message may be there: a post, the connection's data or the
  // next due time.
  void WaitForMessage();
  void YieldToHostCalls();
  void Dispatch(Source source, const ZWindowMessage& posted);
  // The messages waiting now, within ProcessPendingMessages' bounds; the
  // step of a modal loop (modal given) also ends when that loop has ended.
  // None at all while modal loops are being ended.
  int32_t RunMessages(const ZControl* modal);
  // A posted message that ends a modal loop (its WM_USER, or WM_QUIT for
  // the innermost one) marks the loop's run and is taken, not dispatched.
  bool TakeModalEnd(const ZWindowMessage& posted);
  // Tells the user that the window could not open for want of a stack,
  // once at a time: in a box of ours that needs no loop, over its editor
  // (ShowErrorWithoutLoop), else where ZShowErrorMessage sends it.
  void ReportStackless(const ZControl& modal);
  // The two forms of ModalLoop.
  void SuspendingModalLoop(ZControl& modal);
  void NestedModalLoop(ZControl& modal);

  // The modal loops running, innermost last: each its control, the editor
  // it belongs to, its fiber (null: a loop nested in its caller) and the
  // fiber's work (ZGuiFibers::WorkOf), the thread it runs on (a fiber's
  // never changes) and whether its end message was taken.
  struct ModalRun {
    ZControl* modal;
    const ZControl* editor;
    ZGuiFibers::Fiber* fiber;
    uint64_t work;
    int64_t thread;
    bool ended;
  };
  // The run of a modal loop listed now, or null; under modalRunsLock_.
  ModalRun* FindRun(const ZControl* modal);
  bool RunEnded(const ZControl& modal);
  bool IsInnermostRun(const ZControl& modal);
  // A run of the same editor listed after the modal's (opened over it).
  bool HasInnerRun(const ZControl& modal);
  // Whether an EndModalLoops under way ends the editor's runs (null: one
  // that ends every editor's).
  bool EndingFor(const ZControl* editor) const;
  // Loops nested in another thread's call that `pick` picks, ended
  // already: waited for with the lock left, at most kOtherThreadWaitMs on
  // NowMs's clock (latency only: their frames hold what they return into);
  // whether they unwound. (Fibers are never waited for.)
  bool WaitForOtherThreadsRuns(const std::function<bool(const ModalRun&)>& pick);
  static constexpr int64_t kOtherThreadWaitMs = 500;
  // Each run listed counts as a host view while listed (the loop drives the
  // GUI's timers), so a frame set aside for good holds no count. Erases the
  // runs `pick` picks (at most `most`), their counts closed, and wakes the
  // waiters.
  void UnlistRuns(const std::function<bool(const ModalRun&)>& pick, size_t most);
  // A run on another thread's suspended fiber, ended as Cancel by a
  // teardown here: unlisted, its end message dropped, its fiber recorded
  // to unwind on its own thread.
  void CancelOnItsThread(const ModalRun& run);
  // The fibers whose windows a teardown on another thread ended and hid,
  // innermost first, each with the work it cancelled, the editor, its
  // thread and those windows: each unwinds on its own thread at that
  // thread's next entry of ours (UnwindCancelled). A fiber that was running
  // then (between two switches) ends its work itself; its record then
  // cancels nothing of the fiber's next work. Under modalRunsLock_.
  struct CancelledFiber {
    ZGuiFibers::Fiber* fiber;
    uint64_t work;
    const ZControl* editor;
    int64_t thread;
    std::vector<ZControl*> windows;
  };
  std::vector<CancelledFiber> cancelled_;
  // What a view's close took down while fibers of its editor waited to
  // unwind on another thread, or frames of its were nested in a call
  // (ReleaseAfterUnwinds), each with its editor: released once none of
  // them waits. Under the user-interface lock.
  struct KeptRelease {
    const ZControl* editor;
    std::function<void()> release;
  };
  std::vector<KeptRelease> keptReleases_;
  // The modal frames off any fiber under way (ZControl::ShowModal: a loop
  // nested in its caller), each with its editor, innermost last, under the
  // user-interface lock. Each is a road, and while one of an editor's is
  // under way what a teardown hands to ReleaseAfterUnwinds for it is kept:
  // a teardown's bounded wait for such a loop only lets the teardown go on,
  // never frees what the frame returns into.
  struct NestedFrame {
    const ZControl* modal;
    const ZControl* editor;
  };
  std::vector<NestedFrame> nestedFrames_;
  // Whether the editor's releases wait: a fiber of its to unwind, or a
  // nested frame of its under way.
  bool Waits(const ZControl* editor) const;
  // Those of the editors (null: every one) for which nothing waits.
  void RunKeptReleases(const ZControl* editor);
  // The last time each thread's host pump came (NowMs), under
  // modalRunsLock_: a teardown on another thread waits for a thread that
  // keeps pumping to unwind its cancelled fibers (within a pump, before
  // the teardown goes on to what their frames refer to), and no longer
  // than kQuietPumpMs past that thread's last pump (a host whose thread
  // waits for the teardown itself: they unwind at its next entry).
  std::map<int64_t, int64_t> lastPumpMs_;
  static constexpr int64_t kQuietPumpMs = 75;
  void WaitForCancelledUnwinds(const ZControl* editor);
  // A fiber that runs now on another thread (its road resumed it or gave
  // it a work, and it has not switched back yet) may reach anything of any
  // editor's until its next switch: a teardown waits for it with no bound,
  // the lock left (the fiber needs only the lock to get to its switch, and
  // holds it until then), and goes on holding the lock, none running. So
  // what a teardown takes down, no running frame is in, and every frame
  // it cancels or forsakes is suspended.
  void WaitForFibersElsewhere();
  void EndRuns(const ZControl* editor);
  bool IsCancelled(const ZGuiFibers::Fiber* fiber, const ZControl* editor) const;
  void CountPendingUnwinds() const;
  // The host-call hook (ZTickService::SetUnwindHook) and the window system
  // it unwinds for, under the user-interface lock.
  static void UnwindHook();
  static ZX11WindowSystem* unwinder_;
  // The windows an opener may open as Cancel at once while its editor ends
  // before its fiber is set aside (an opener that asks until it gets an
  // answer).
  static constexpr int32_t kCancelledOpensKept = 8;
  mutable std::mutex modalRunsLock_;
  std::condition_variable modalRunEnded_;
  std::vector<ModalRun> modalRuns_;
  // The editors whose EndModalLoops runs now (null: every editor), under
  // the user-interface lock; the opens each fiber had cancelled meanwhile.
  std::vector<const ZControl*> endingEditors_;
  std::map<ZGuiFibers::Fiber*, int32_t> cancelledOpens_;
  // Set while the message that a modal window could not open is shown.
  bool reportingStackless_ = false;
  std::unique_ptr<ZGuiFibers> fibers_;

  _XDisplay* display_ = nullptr;
  int32_t windowContext_ = 0;  // the XContext of window to control
  // Read by waits with the lock left.
  std::atomic<MillisecondClock> clock_{nullptr};
  double resourceDpi_ = 0.0;
  ZTimerQueue* timers_ = nullptr;
  // The GUI's queue, held for as long as this system: a road may return
  // into a timer's expiry after the GUI has ended.
  std::shared_ptr<ZTimerQueue> guiTimers_;
  int wakeFd_ = -1;
  std::mutex postedLock_;
  std::deque<ZWindowMessage> posted_;
  std::unique_ptr<ZX11Clipboard> clipboard_;
  // The host's view of the loop (gui/ZHostEventPump.h), installed from
  // Init until this system goes (gui/windows/ZX11HostPump.cpp).
  class HostPump;
  friend class HostPump;
  std::unique_ptr<HostPump> hostPump_;
  void InstallHostPump();
  void RemoveHostPump();
  // The roads into this system under way, on any thread: a host's pump or
  // key, an unwind of cancelled fibers, a teardown's end of modal loops, a
  // loop nested in its caller (MainLoop too). Each may leave the lock
  // inside (a fiber's switch, a wait, a poll), so a Release on another
  // thread may come in meanwhile; the last road to leave then frees the
  // system. Counted under the user-interface lock. A fiber's frame is no
  // road: only a road resumes it.
  class Road;
  int32_t roads_ = 0;
  bool released_ = false;
  bool sharedMemoryAllowed_ = true;
  bool sharedMemoryRefused_ = false;
  // The editor windows in hosts that draw in software for a software GL
  // renderer: while one is open, every other window (its menus, dialogs)
  // does so too, so that no GL context starts the renderer after all.
  int32_t softwareRendererEditors_ = 0;
  // The GDI stand-in's window surfaces, installed while Init has run.
  std::unique_ptr<ZX11WindowSurface> surface_;
};
