/*
 * Shows a plug-in's editor in an X window, drives it from a poll loop on the calling thread and
 * measures what it does. The frame is given to the view before it is attached, so the view can
 * register descriptors and timers while attaching; Turn then calls those handlers. Calls towards
 * the host are recorded under a lock because they may come on other threads, while the loop's own
 * counters are kept without one. After the run the view is removed first, then loses its frame,
 * and only then is the window destroyed. The separate call records are finally merged by time.
 */
#include "tools/vst3host/ZVst3HostEditor.h"

#include <poll.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst3/Vst3PlugView.h"
#include "tools/vst3host/ZVst3HostObjects.h"
#include "tools/vst3host/ZVst3HostRunLoop.h"
#include "tools/vst3host/ZVst3HostSession.h"
// Xlib last: its macros would rename the interfaces' names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tools/vst3host/ZVst3HostXWindows.h"

using namespace vst3;

namespace zvst3host {
namespace {

using Clock = std::chrono::steady_clock;

// The window's frame and the host's run loop in one object.
class EditorFrame final : public ZHostRunLoop {
 public:
  EditorFrame(Display* display, ::Window window) : display_(display), window_(window) {}

  // Recorded before the arguments are checked, so a refused call with a null size or view shows in
  // the record too.
  tresult resizeView(IPlugView* view, ViewRect* size) override {
    if (size != nullptr)
      Record("resizeView " + std::to_string(size->right - size->left) + " " + std::to_string(size->bottom - size->top));
    else
      Record("resizeView null");
    if (view == nullptr || size == nullptr) return kInvalidArgument;
    // X refuses a window of zero width or height, so both are kept at 1 or more.
    XResizeWindow(display_, window_, static_cast<unsigned>(std::max(size->right - size->left, 1)),
                  static_cast<unsigned>(std::max(size->bottom - size->top, 1)));
    // The server has handled the new size before the view hears of it in onSize.
    XSync(display_, False);
    return view->onSize(size);
  }

  // One turn of the loop: wait for a descriptor or the next timer, then
  // every readable descriptor and due timer (a late timer keeps its
  // phase). Whether a timer ran.
  bool Turn() {
    // The loop works on its own copy, so a handler may register or unregister while it is being
    // called. events[i] and fds[i] belong together by index; LetGo below ends the hold on the
    // entries.
    const std::vector<Event> events = HeldEvents();
    std::vector<pollfd> fds;
    for (const Event& e : events) fds.push_back({e.fd, POLLIN, 0});
    const Clock::time_point now = Clock::now();
    const Clock::time_point next = NextDue();
    // No timer waits 100 ms, an overdue one 0, one due in 250 ms is cut to 100, so the caller's
    // end conditions are looked at again soon. Fractions are dropped: 16.7 ms waits 16, and a turn
    // that wakes just short of the timer returns false and leaves it to the next one.
    const int timeout = next == Clock::time_point::max()
                            ? 100
                            : static_cast<int>(std::clamp<int64_t>(
                                  std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count(), 0, 100));
    if (poll(fds.data(), fds.size(), timeout) > 0) {
      for (size_t i = 0; i < fds.size(); ++i)
        if ((fds[i].revents & POLLIN) != 0) Timed([&] { events[i].handler->onFDIsSet(events[i].fd); });
    }
    LetGo(events);
    // The time is read afresh after the descriptors were served, so a timer that fell due during
    // the wait or in those handlers still runs in this turn.
    const std::vector<Timer> due = TakeDue(Clock::now(), Due::kKeepPhase);
    // Asked once a turn that has a timer due: whether the loop turns while
    // a menu or dialog of the plug-in's is on the screen.
    const int64_t windowShown = !due.empty() && PluginWindowsShown(display_) >= windowsCounted_ ? 1 : 0;
    for (const Timer& t : due) {
      Timed([&] { t.handler->onTimer(); });
      ++timerCalls_;
      timerCallsWithWindow_ += windowShown;
    }
    LetGo(due);
    ++turns_;
    return !due.empty();
  }
  // The loop's own record: its turns, its timer calls (and those made with
  // a window of the plug-in's shown), the longest call into a handler.
  int64_t TurnCount() const { return turns_; }
  int64_t TimerCalls() const { return timerCalls_; }
  int64_t TimerCallsWithPluginWindow() const { return timerCallsWithWindow_; }
  // How many windows of the plug-in's must be on the screen for a timer
  // call to count as made with a window shown (a dialog over a dialog: 2).
  void CountWindowsFrom(int32_t windows) { windowsCounted_ = std::max(windows, 1); }
  double LongestCallMs() const { return longestCallMs_; }
  // The frame's and the run loop's calls so far (resizeView, the
  // registrations), in order.
  std::vector<ZHostCallRecord> Calls() const {
    const std::lock_guard<std::mutex> guard(callsLock_);
    return calls_;
  }

 private:
  // Wraps both descriptor and timer handlers. It keeps only the maximum, since one long call is
  // what stalls the loop.
  template <typename Call>
  void Timed(Call call) {
    const Clock::time_point start = Clock::now();
    call();
    longestCallMs_ = std::max(longestCallMs_, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  void Registered(std::string call) override { Record(std::move(call)); }
  // From whatever thread the plug-in calls on.
  void Record(std::string text) {
    const std::lock_guard<std::mutex> guard(callsLock_);
    calls_.push_back({std::move(text), std::this_thread::get_id(), Clock::now()});
  }

  Display* display_;
  ::Window window_;
  int64_t turns_ = 0;
  int64_t timerCalls_ = 0;
  int64_t timerCallsWithWindow_ = 0;
  int32_t windowsCounted_ = 1;
  double longestCallMs_ = 0.0;
  // Guards calls_ alone; mutable because the const Calls() locks it as well.
  mutable std::mutex callsLock_;
  std::vector<ZHostCallRecord> calls_;
};

// The component handler's calls from `since` on, as records.
std::vector<ZHostCallRecord> HandlerCalls(const ZHostComponentHandler& handler, Clock::time_point since) {
  // Gives the handler's calls the same text form as the frame's, so that both fit one list.
  std::vector<ZHostCallRecord> out;
  for (const ZHostComponentHandler::Call& c : handler.Calls()) {
    // The session's handler may hold calls from before the editor was opened; they are left out.
    if (c.at < since) continue;
    char value[64];
    std::string text;
    switch (c.kind) {
      case 'b': text = "beginEdit " + std::to_string(c.id); break;
      case 'e': text = "endEdit " + std::to_string(c.id); break;
      case 'p':
        std::snprintf(value, sizeof value, " %.6f", c.value);
        text = "performEdit " + std::to_string(c.id) + value;
        break;
      default:
        // The value holds flags here and is printed in hex: 4 becomes "restartComponent 0x4".
        std::snprintf(value, sizeof value, " 0x%x", static_cast<unsigned>(c.value));
        text = std::string("restartComponent") + value;
        break;
    }
    out.push_back({text, c.thread, c.at});
  }
  return out;
}

// A close from the user (the window manager's WM_DELETE_WINDOW) waiting on
// the host's own connection.
bool CloseAsked(Display* display, ::Window window, Atom deleteWindow) {
  // Empties the whole queue, even after a match, and drops the other events. XNextEvent does not
  // block here, because XPending has just found an event.
  bool asked = false;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage && event.xclient.window == window &&
        static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
      asked = true;
  }
  return asked;
}

// Highest byte first, as PNG wants its numbers: 900 is written as 00 00 03 84.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, but the checksum covers the type and the data, so start is
// taken after the length was written. An empty chunk has length 0 and a checksum over its four
// type letters.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The host's own X error handler: the plug-in's handler passes on the
// errors of connections that are not its own.
int hostXErrors = 0;
// Xlib's default handler ends the process on an error; this one counts it and lets the run go on.
// It is a plain function without a context argument, hence the counter outside it.
int CountHostError(Display*, XErrorEvent*) {
  ++hostXErrors;
  return 0;
}

// The second number in statm is the resident size in pages, taken as 4096 bytes each: 1000 pages
// give 4096000. The result is 0 when the file cannot be opened or parsed.
int64_t ResidentBytes() {
  long pages = 0;
  long resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<int64_t>(resident) * 4096;
}

int32_t ChildCount(Display* display, ::Window window) {
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  // Only the count is wanted, but Xlib allocates the list of children and it has to be freed. A
  // failed query counts as 0 children.
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
  if (children != nullptr) XFree(children);
  return static_cast<int32_t>(count);
}

// Opens and closes the editor `cycles` times in the host's window, as the
// editor's user does; false with the reason when a view is refused.
bool RunCycles(IEditController* controller, Display* display, ::Window window, EditorFrame* frame, int32_t cycles,
               ZEditorReport& report, std::string& error) {
  // Taken anew when cycle 10 begins, so the growth leaves out the first ten cycles. With ten
  // cycles or fewer this first value stands and the growth covers them all.
  int64_t atTen = ResidentBytes();
  for (int32_t cycle = 0; cycle < cycles; ++cycle) {
    if (cycle == 10) atTen = ResidentBytes();
    IPlugView* view = controller->createView("editor");
    if (view == nullptr) return error = "cycle " + std::to_string(cycle) + ": no view", false;
    view->setFrame(frame);
    // The result is kept instead of returning at once, so that a refused view still loses its
    // frame and is released below; removed is called only on a view that was attached.
    const bool attached = view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(window)),
                                         kPlatformTypeX11EmbedWindowID) == kResultTrue;
    if (attached) {
      // Until one GUI tick has run (at most 1 s).
      const Clock::time_point deadline = Clock::now() + std::chrono::seconds(1);
      while (Clock::now() < deadline) {
        XSync(display, False);
        if (frame->Turn()) break;
      }
      view->removed();
    }
    view->setFrame(nullptr);
    view->release();
    if (!attached) return error = "cycle " + std::to_string(cycle) + ": attached refused the window", false;
    // A sum over the cycles, in which a registration that stays is counted again each time: one
    // timer left behind per cycle makes 1 + 2 + 3 = 6 after three.
    report.leftRegistered += frame->Descriptors() + frame->Timers();
    ++report.cyclesRun;
  }
  XSync(display, False);
  report.windowsLeft = ChildCount(display, window);
  report.residentGrowth = ResidentBytes() - atTen;
  return true;
}

}  // namespace

// Builds the whole file in memory before opening the path, so a failed compression leaves an
// existing file as it was.
bool WritePng(const std::string& path, int32_t width, int32_t height, const uint32_t* pixels) {
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
  for (int32_t y = 0; y < height; ++y) {
    // Each row starts with its filter type, 0 for none, followed by three bytes a pixel: a 2 by 2
    // picture takes 2 * (1 + 6) = 14 bytes.
    raw.push_back(0);
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      // The top byte, alpha, is dropped: 0xFF336699 gives 33 66 99.
      raw.push_back(static_cast<uint8_t>(p >> 16));
      raw.push_back(static_cast<uint8_t>(p >> 8));
      raw.push_back(static_cast<uint8_t>(p));
    }
  }
  // The buffer must hold the worst case; compress2 then sets packedSize to the length really used,
  // and the resize cuts off the rest.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
  packed.resize(packedSize);
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  // 8 bits a channel, colour type 2 (RGB), then the standard compression, standard filtering and
  // no interlace.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose comes first so that the file is closed after a short write too. Its result counts
  // because buffered bytes may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

bool RunEditor(ZVst3HostSession& session, const ZEditorOptions& options, ZEditorReport& report, std::string& error) {
  // Marks off this run's calls from the session's earlier ones in the merge at the end.
  const Clock::time_point began = Clock::now();
  const std::thread::id uiThread = std::this_thread::get_id();
  IEditController* controller = session.Controller();
  if (controller == nullptr) return error = "no edit controller", false;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return error = "no X display (DISPLAY)", false;
  hostXErrors = 0;
  const XErrorHandler previousHandler = XSetErrorHandler(CountHostError);
  IPlugView* view = controller->createView("editor");
  if (view == nullptr) {
    XCloseDisplay(display);
    return error = "the plug-in made no editor view", false;
  }
  // From here on there is no early return: success and failure both pass through the release and
  // the merging of calls below.
  bool ok = false;
  if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue) {
    error = "the view does not support X11EmbedWindowID";
  } else {
    ViewRect size{0, 0, 0, 0};
    view->getSize(&size);
    // Both must be given; with only one, the view's own size stands. The view may then change the
    // wished size in checkSizeConstraint, and the window is made at the result.
    if (options.width > 0 && options.height > 0) {
      size = ViewRect{0, 0, options.width, options.height};
      view->checkSizeConstraint(&size);
    }
    // A view that leaves the rectangle empty gets a window of 1 by 1.
    const int32_t w = std::max(size.right - size.left, 1), h = std::max(size.bottom - size.top, 1);
    const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(w),
                                                static_cast<unsigned>(h), 0, 0, 0);
    XStoreName(display, window, kHostWindowName);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Asks the window manager to send a message on closing, which CloseAsked looks for, instead of
    // cutting the connection.
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XMapWindow(display, window);
    // The window has to exist on the server before its ID goes to the view, which may use it over
    // another connection.
    XSync(display, False);
    // Counted by reference: this function's own reference is given up by the release further down,
    // after the view and the cycles are done with the frame.
    auto* frame = new EditorFrame(display, window);
    view->setFrame(frame);
    if (view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(window)), kPlatformTypeX11EmbedWindowID) !=
        kResultTrue) {
      error = "attached refused the window";
    } else {
      if (options.width > 0) view->onSize(&size);
      // Read before the first turn, so these are the registrations made while attaching.
      report.descriptors = frame->Descriptors();
      report.timers = frame->Timers();
      report.timerIntervalMs = frame->FirstInterval();
      frame->CountWindowsFrom(options.windowsShown);
      const Clock::time_point start = Clock::now();
      const auto least = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
      // A tick that never comes (or a window of the plug-in's that never
      // shows) ends the run too, 30 s after its length.
      const Clock::time_point deadline = start + least + std::chrono::seconds(30);
      // Goes on while any one of the three wishes is unmet: 20 ticks and 2 seconds run past the
      // twentieth tick until 2 s are over, and to 32 s at most if ticks stay out. The deadline is
      // looked at between turns, so a handler that holds the loop delays it.
      while ((report.ticksRun < options.ticks || Clock::now() - start < least ||
              frame->TimerCallsWithPluginWindow() < options.windowTicks) &&
             Clock::now() < deadline) {
        XSync(display, False);
        if (CloseAsked(display, window, deleteWindow)) {
          report.closed = true;
          break;
        }
        // Counts turns that had a timer due, not timers: two due in one turn add one tick but two
        // timer calls.
        if (frame->Turn()) ++report.ticksRun;
      }
      report.runSeconds = std::chrono::duration<double>(Clock::now() - start).count();
      report.turns = frame->TurnCount();
      report.timerCalls = frame->TimerCalls();
      report.timerCallsWithPluginWindow = frame->TimerCallsWithPluginWindow();
      report.longestCallMs = frame->LongestCallMs();
      report.pluginWindowsAtRunEnd = PluginWindowsShown(display);
      XWindowAttributes a{};
      // Asked from the server, because resizeView may have changed the size during the run.
      XGetWindowAttributes(display, window, &a);
      report.width = a.width;
      report.height = a.height;
      // A run that was closed early or met the deadline succeeds as well; the caller tells them
      // apart by the report's closed and its counts.
      ok = true;
      if (!options.screenshot.empty()) {
        // Taken before removed, while the view's content is still in the window.
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width),
                                  static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (image == nullptr) {
          ok = false;
          error = "the window's picture could not be read";
        } else {
          std::vector<uint32_t> pixels(static_cast<size_t>(a.width) * a.height);
          for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
              pixels[static_cast<size_t>(y) * a.width + x] = static_cast<uint32_t>(XGetPixel(image, x, y));
          XDestroyImage(image);
          if (!WritePng(options.screenshot, a.width, a.height, pixels.data())) {
            ok = false;
            error = "could not write " + options.screenshot;
          }
        }
      }
      view->removed();
      XSync(display, False);
      report.handlersLeftAfterRun = frame->Descriptors() + frame->Timers();
      report.pluginWindowsLeft = PluginWindowsShown(display);
    }
    view->setFrame(nullptr);
    // Runs only after a good first run, and a refused cycle turns the result to false with the
    // report kept. The first view is removed by now but not yet released, so it exists beside each
    // cycle's view.
    if (ok && options.cycles > 0) ok = RunCycles(controller, display, window, frame, options.cycles, report, error);
    // Copied while the frame is surely alive, and after the cycles so that their calls are
    // included.
    report.calls = frame->Calls();
    frame->release();
    XDestroyWindow(display, window);
  }
  view->release();
  // Errors arrive later than the requests that caused them; this round trip brings in those of the
  // teardown before the counter is read.
  XSync(display, False);
  report.hostXErrors = hostXErrors;
  XSetErrorHandler(previousHandler);
  XCloseDisplay(display);
  if (session.Handler() != nullptr) {
    const std::vector<ZHostCallRecord> handled = HandlerCalls(*session.Handler(), began);
    report.calls.insert(report.calls.end(), handled.begin(), handled.end());
  }
  if (session.Application() != nullptr)
    for (const ZHostApplication::Call& c : session.Application()->Calls())
      if (c.at >= began) report.calls.push_back({c.name, c.thread, c.at});
  // Calls with the same time stay in the order they were appended: the frame's, the component
  // handler's, the application's.
  std::stable_sort(report.calls.begin(), report.calls.end(),
                   [](const ZHostCallRecord& a, const ZHostCallRecord& b) { return a.at < b.at; });
  report.callsOffUiThread = static_cast<int32_t>(std::count_if(
      report.calls.begin(), report.calls.end(), [&](const ZHostCallRecord& c) { return c.thread != uiThread; }));
  return ok;
}

}  // namespace zvst3host
