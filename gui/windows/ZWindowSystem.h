// The one seam between the GUI and the platform's windows: every top-level
// control reaches its platform window only through this interface, which
// grows here with the parts of the window system that are built. One object
// per process, owned by the GUI singleton, which runs Init on the GUI
// thread.
//
//   GetCapabilities  bit 0: the platform reports the mouse leaving a
//                    window; bit 1: windows move and resize live
//   Init             start-up on the GUI thread (the platform connection,
//                    the window class name, the primary scale); raises when
//                    the platform cannot be reached
//
// The message-loop counter (ZMessageLoopScope) is the one cross-thread
// guard: while a thread is inside an operation that can make the platform
// deliver messages, a message handled on another thread fails its check.
#pragma once

#include <cstdint>

#include "core/ZLock.h"
#include "core/ZString.h"

class ZControl;
class ZWindows;

struct ZWindowSystemDescription {
  int32_t number = 0;
  ZString name;
  ZString author;
};

class ZWindowSystem {
 public:
  static constexpr int32_t kWindowDataTag = 0x44573357;  // "W3WD": a window's record
  static constexpr int32_t kCursorDataTag = 0x44433357;  // "W3CD": a cursor image's

  ZWindowSystem() = default;
  virtual ~ZWindowSystem() = default;
  ZWindowSystem(const ZWindowSystem&) = delete;
  ZWindowSystem& operator=(const ZWindowSystem&) = delete;

  virtual uint32_t GetCapabilities() const { return 3; }
  virtual ZWindowSystemDescription GetDescription() const = 0;
  virtual void Init(ZWindows& gui) = 0;
  void SetInputEnabled(bool mouse, bool keyboard) {
    MouseInputEnabled = mouse;
    KeyboardInputEnabled = keyboard;
  }
  // Told when a window's hover and pressed controls were reset.
  virtual void OnPointerStateReset(ZControl&) {}
  virtual bool PlatformQuery(ZControl&) const { return false; }
  // The controls move their windows themselves.
  virtual bool BeginSystemMove(ZControl&) { return false; }
  // No control lies under the mouse.
  virtual void ResetCursor(ZControl&) {}

  // --- state read by the other parts
  ZWindows* Gui = nullptr;
  double PrimaryScale = 1.0;  // the scale of windows whose own cannot be read
  int64_t GuiThread = 0;      // the thread that ran Init
  bool MouseInputEnabled = true;
  bool KeyboardInputEnabled = true;
  bool StandardCursorsAvailable = false;
  bool MouseWarpingAllowed = true;
  const ZString& ClassName() const { return className_; }

  // While set, every framework window but this one leaves its messages to
  // default processing (the manual generator's captures).
  static inline ZControl* ExclusiveWindow = nullptr;

  // --- the message-loop counter (ZMessageLoopScope)
  int32_t MessageLoopCounter() const;

 protected:
  // "ZWindow" and this object's address in upper-case hexadecimal.
  void BuildClassName();

 private:
  friend class ZMessageLoopScope;

  ZString className_;
  mutable ZCriticalSection counterLock_;
  int32_t counter_ = 0;
  int64_t counterThread_ = 0;
};

// Enter: the counter raised for the scope's duration, the calling thread
// recorded. Check: raises "MessageLoopCounter not available." when another
// thread holds the counter above 0.
class ZMessageLoopScope {
 public:
  enum Mode { kEnter, kCheck };
  ZMessageLoopScope(ZWindowSystem& system, Mode mode);
  ~ZMessageLoopScope();
  ZMessageLoopScope(const ZMessageLoopScope&) = delete;
  ZMessageLoopScope& operator=(const ZMessageLoopScope&) = delete;

 private:
  ZWindowSystem& system_;
  Mode mode_;
};
