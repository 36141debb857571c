// The test host's editor mode: a top-level X window of its own, a frame
// that is also the host's run loop, the plug-in's view attached into the
// window and run for some GUI ticks, then its picture written as PNG.
//
//   RunEditor(session, options, error)  createView("editor"); the view's
//           "X11EmbedWindowID" support, its size (or the given one through
//           checkSizeConstraint and onSize), the window made at that size
//           and mapped, setFrame and attached, n ticks of the run loop
//           (poll on the registered descriptors, the timeout to the next
//           timer; every due timer and readable descriptor handled), the
//           screenshot, removed and the view released. The frame's
//           resizeView resizes the window and calls onSize. False with the
//           reason when a step fails.
//           With `cycles`, the view is then made, attached, ticked,
//           removed and released that many times more in the same window
//           (what a user opening and closing the editor does): the report
//           counts what each cycle left registered, the windows left under
//           the host's, the X errors that reached the host's own handler
//           and the resident memory's growth from cycle 10 to the last.
//
//           The run lasts n ticks and at least `seconds` (and with
//           `windowTicks`, until that many timer calls came while a window
//           of the plug-in's own (`windowsShown` of them) was on the screen: a menu or dialog that
//           leaves the host its loop lets the run end by itself, one that
//           holds the loop keeps it going); closing the window
//           (WM_DELETE_WINDOW) ends it early. Every call the
//           plug-in makes towards the host while it runs (reference
//           counting aside) is recorded with its thread: the view's frame
//           (resizeView) and the run loop (its registrations) here, the
//           component handler's and the host application's calls merged
//           in by time from the session. The loop records its own turns:
//           how many, how many timer calls (and how many of them it made
//           while a window of the plug-in's own was on the screen), the
//           run's length and the longest single call into the plug-in's
//           handlers; when the run ends, the plug-in's windows on the
//           screen (top-level windows of its window class, "ZWindow...":
//           ZVst3HostXWindows.h); after the view is removed, the handlers
//           still registered and the plug-in's windows still there. The
//           lines printed of it: ZVst3HostEditorLines.h.
//
// Needs a display (DISPLAY). Host user-interface thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace zvst3host {

class ZVst3HostSession;

struct ZEditorOptions {
  std::string screenshot;  // empty: none
  int32_t ticks = 20;
  double seconds = 0.0;  // the least time the editor stays open
  int32_t windowTicks = 0;  // the least timer calls with a window of the plug-in's shown
  int32_t windowsShown = 1;  // the windows of the plug-in's that count as a window shown there
  int32_t width = 0;     // 0: the view's own size
  int32_t height = 0;
  int32_t cycles = 0;
  std::string record;  // the calls towards the host written there; empty: none
  bool audio = false;  // an audio thread renders while the editor is open
};

// One call the plug-in made towards the host, with the thread it came on.
struct ZHostCallRecord {
  std::string text;  // "beginEdit 3", "performEdit 3 0.666667", "resizeView 900 900" ...
  std::thread::id thread;
  std::chrono::steady_clock::time_point at;
};

struct ZEditorReport {
  int32_t width = 0;
  int32_t height = 0;
  int32_t descriptors = 0;
  int32_t timers = 0;
  int32_t timerIntervalMs = 0;
  int32_t ticksRun = 0;
  int32_t cyclesRun = 0;
  int32_t leftRegistered = 0;  // handlers and timers still registered after a cycle's removed
  int32_t windowsLeft = 0;     // under the host's window after the last cycle
  int32_t hostXErrors = 0;
  int64_t residentGrowth = 0;  // bytes, cycle 10 to the last
  // The loop of the editor's run: its turns and timer calls, the run's
  // length, the longest call into a handler of the plug-in's; after
  // removed, what the plug-in left registered and on the screen.
  int64_t turns = 0;
  int64_t timerCalls = 0;
  int64_t timerCallsWithPluginWindow = 0;  // made while a window of the plug-in's was shown
  double runSeconds = 0.0;
  double longestCallMs = 0.0;
  int32_t pluginWindowsAtRunEnd = 0;  // on the screen when the run ended, before removed
  int32_t handlersLeftAfterRun = 0;
  int32_t pluginWindowsLeft = 0;
  bool closed = false;         // the window was closed before the run's end
  // Every call of the host's interfaces while the editor mode ran
  // (IComponentHandler, IPlugFrame, IRunLoop, IHostApplication; their
  // reference counting aside), in order, and how many came from another
  // thread than its user-interface thread (the one that ran RunEditor).
  std::vector<ZHostCallRecord> calls;
  int32_t callsOffUiThread = 0;
};

bool RunEditor(ZVst3HostSession& session, const ZEditorOptions& options, ZEditorReport& report, std::string& error);

// A picture of 0xAARRGGBB pixels as an 8-bit RGB PNG file.
bool WritePng(const std::string& path, int32_t width, int32_t height, const uint32_t* pixels);

}  // namespace zvst3host
