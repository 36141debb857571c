// The editor view, the host's frame around it and the Linux run loop.
//
//   IPlugView       isPlatformTypeSupported, attached(parent, type),
//                   removed, onWheel, onKeyDown, onKeyUp (kResultTrue only
//                   when handled), getSize, onSize, onFocus, setFrame,
//                   canResize, checkSizeConstraint
//   IPlugFrame      resizeView(view, rect): the host answers with onSize in
//                   the same call when the size changed; until then getSize
//                   reports the old size
//   IPlugViewContentScaleSupport  setContentScaleFactor
//   IParameterFinder              findParameter(x, y, id out)
//   Linux::IRunLoop, Linux::IEventHandler, Linux::ITimerHandler: the host's
//                   user-interface loop, reached from the frame or from the
//                   factory's host context
//   ViewRect (physical pixels on Linux), platform type names, KeyModifier
#pragma once

#include <cstddef>

#include "hosts/vst3/Vst3Unknown.h"

namespace vst3 {

struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;

  int32 getWidth() const { return right - left; }
  int32 getHeight() const { return bottom - top; }
};
static_assert(sizeof(ViewRect) == 16);
static_assert(offsetof(ViewRect, top) == 4);
static_assert(offsetof(ViewRect, right) == 8);
static_assert(offsetof(ViewRect, bottom) == 12);

// On Linux the parent handed to attached is an X11 window id (XEmbed).
constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
constexpr const char* kPlatformTypeHWND = "HWND";
constexpr const char* kPlatformTypeNSView = "NSView";
constexpr const char* kPlatformTypeUIView = "UIView";
constexpr const char* kPlatformTypeHIView = "HIView";
constexpr const char* kPlatformTypeWaylandSurfaceID = "WaylandSurfaceID";

enum KeyModifier : int16 { kShiftKey = 1 << 0, kAlternateKey = 1 << 1, kCommandKey = 1 << 2, kControlKey = 1 << 3 };

class IPlugFrame;

class IPlugView : public FUnknown {
 public:
  static constexpr Uid iid{0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29};

  virtual tresult isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult attached(void* parent, FIDString type) = 0;
  virtual tresult removed() = 0;
  virtual tresult onWheel(float distance) = 0;
  virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult getSize(ViewRect* size) = 0;
  virtual tresult onSize(ViewRect* newSize) = 0;
  virtual tresult onFocus(TBool state) = 0;
  virtual tresult setFrame(IPlugFrame* frame) = 0;
  virtual tresult canResize() = 0;
  virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
};

class IPlugFrame : public FUnknown {
 public:
  static constexpr Uid iid{0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3};

  virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

class IPlugViewContentScaleSupport : public FUnknown {
 public:
  static constexpr Uid iid{0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F};

  using ScaleFactor = float;

  virtual tresult setContentScaleFactor(ScaleFactor factor) = 0;
};

class IParameterFinder : public FUnknown {
 public:
  static constexpr Uid iid{0x0F618302, 0x215D4587, 0xA512073C, 0x77B9D383};

  virtual tresult findParameter(int32 xPos, int32 yPos, ParamID& resultTag) = 0;
};

namespace Linux {

using TimerInterval = uint64;  // milliseconds
using FileDescriptor = int;

class IEventHandler : public FUnknown {
 public:
  static constexpr Uid iid{0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983};

  virtual void onFDIsSet(FileDescriptor fd) = 0;
};

class ITimerHandler : public FUnknown {
 public:
  static constexpr Uid iid{0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9};

  virtual void onTimer() = 0;
};

class IRunLoop : public FUnknown {
 public:
  static constexpr Uid iid{0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389};

  virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
  virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
  // Repeats until unregistered.
  virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
  virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
};

}  // namespace Linux

}  // namespace vst3
