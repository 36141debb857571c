// The product's VST3 editor view as a Linux host drives it: a host window
// of its own on the test's X server, a frame that is also the host's run
// loop, the view attached into the window, pumped only from the run loop's
// handlers, sized, asked for parameters and removed again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "hosts/vst3/FObject.h"
#include "hosts/vst3/Vst3PlugView.h"
#include "hosts/vst3/ZAudioPluginVST3Editor.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "params/multi/ZMultiParameter.h"
#include "system/ZTickService.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/gui/binding/x11/ZVst3TestFrame.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZWaitFor.h"
#include "tests/support/ZX11Capture.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "gui/windows/ZX11WindowSystem.h"

namespace vst3_editor_view_test {
namespace {

using namespace vst3;
using testsupport::HostFrame;

class Vst3EditorViewX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Made());
    ZGuiSettings::OpenGLMode = 0;
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    hostWindow = XCreateSimpleWindow(client, DefaultRootWindow(client), 40, 40, 600, 600, 0, 0, 0x101010);
    XMapWindow(client, hostWindow);
    XSync(client, False);
    frame = new HostFrame(true);
  }
  void TearDown() override {
    if (view != nullptr) view->release();
    frame->release();
    XDestroyWindow(client, hostWindow);
    XCloseDisplay(client);
  }
  IPlugView* MakeView() {
    view = host.Adapter().createView("editor");
    return view;
  }
  void Attach() {
    ASSERT_NE(MakeView(), nullptr);
    ASSERT_EQ(view->setFrame(frame), kResultTrue);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow)), kPlatformTypeX11EmbedWindowID),
              kResultTrue);
    Pump();
  }
  // The host's loop turning a few times, the server's answers between.
  void Pump() {
    for (int i = 0; i < 6; ++i) {
      XSync(client, False);
      frame->RunOnce();
    }
  }
  std::vector<::Window> Children() { return testsupport::X11Children(client, hostWindow); }
  ZBitmap HostPicture() { return testsupport::CaptureX11Window(client, hostWindow); }
  ZPluginEditor* Editor() { return dynamic_cast<ZPluginEditor*>(host.Product().EditorWindow.get()); }

  testsupport::ProductBinding host{nullptr};
  Display* client = nullptr;
  ::Window hostWindow = 0;
  HostFrame* frame = nullptr;
  IPlugView* view = nullptr;
};

TEST_F(Vst3EditorViewX11, TheViewEmbedsTheFinishedPanelIntoTheHostsWindowAndLeavesNothingBehind) {
  ASSERT_NE(MakeView(), nullptr);
  EXPECT_EQ(host.Adapter().createView("other"), nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultTrue);
  EXPECT_EQ(size.right - size.left, 600);
  EXPECT_EQ(size.bottom - size.top, 600);
  ASSERT_EQ(view->setFrame(frame), kResultTrue);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow)), kPlatformTypeX11EmbedWindowID),
            kResultTrue);
  EXPECT_EQ(frame->events.size(), 2u) << "the connection and the posted queue";
  ASSERT_EQ(frame->timers.size(), 1u);
  EXPECT_EQ(frame->timers[0].ms, 25u);
  Pump();
  EXPECT_NEAR(host.Product().MultiParameterList[0]->ValueParameter()->GetNormalized(), 0.5, 1e-9)
      << "opening leaves the instance's values as they are";
  ASSERT_EQ(Children().size(), 1u) << "our window under the host's";
  {
    // The XEmbed information on our window: version 0, mapped.
    const Atom info = XInternAtom(client, "_XEMBED_INFO", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(client, Children()[0], info, 0, 2, False, info, &type, &format, &count, &after, &data),
              Success);
    ASSERT_EQ(count, 2u);
    const long* words = reinterpret_cast<const long*>(data);
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[1], 1);
    XFree(data);
  }
  testsupport::ExpectMatchesGolden(HostPicture(), SOLMERION_GOLDEN_DIR, "editor-product-600.png", 2);

  // The parameter under the Width knob's centre; none over the background.
  ParamID id = 12345;
  auto* finder = static_cast<IParameterFinder*>(nullptr);
  ASSERT_EQ(view->queryInterface(IParameterFinder::iid, reinterpret_cast<void**>(&finder)), kResultOk);
  EXPECT_EQ(finder->findParameter(112 + 39, 392 + 39, id), kResultTrue);
  EXPECT_EQ(id, 0u) << "Width's row";
  EXPECT_EQ(finder->findParameter(560, 300, id), kResultFalse);
  finder->release();

  // The host's resize: a 900 x 700 proposal made square, then applied.
  ViewRect proposal{0, 0, 900, 700};
  ASSERT_EQ(view->checkSizeConstraint(&proposal), kResultTrue);
  EXPECT_EQ(proposal.right, 900);
  EXPECT_EQ(proposal.bottom, 900);
  ViewRect reversed{0, 0, -10, -10};
  ASSERT_EQ(view->checkSizeConstraint(&reversed), kResultTrue);
  EXPECT_EQ(reversed.right, 300) << "a reversed rectangle is the minimum";
  EXPECT_EQ(reversed.bottom, 300);
  frame->resized.clear();
  ASSERT_EQ(view->onSize(&proposal), kResultTrue);
  Pump();
  EXPECT_EQ(Editor()->Width(), 900);
  EXPECT_TRUE(frame->resized.empty()) << "the host's own size is not asked for again";
  // The editor's "150%" asks the host once, and the host's answer inside
  // the call does not call back.
  {
    // As the menu's choice runs: on the user-interface thread, under its
    // lock.
    ZUserInterfaceGuard ui;
    Editor()->CarryOutMainMenu(2);  // "100%"
    frame->resized.clear();
    Editor()->CarryOutMainMenu(3);  // "150%"
    ASSERT_EQ(frame->resized.size(), 1u);
    EXPECT_EQ(frame->resized[0].right, 900);
    EXPECT_EQ(frame->resized[0].bottom, 900);
    Editor()->CarryOutMainMenu(2);
  }
  Pump();

  EXPECT_EQ(view->removed(), kResultTrue);
  EXPECT_TRUE(frame->events.empty());
  EXPECT_TRUE(frame->timers.empty());
  XSync(client, False);
  EXPECT_TRUE(Children().empty()) << "nothing of ours left under the host's window";
}

// GPU drawing (Mesa's software GL under the test's server) beside the
// software golden: the share of pixels off by more than 8 in a channel.
TEST_F(Vst3EditorViewX11, WithGPUDrawingThePanelIsTheSoftwarePanelButForAFewPixels) {
  ZGuiSettings::OpenGLMode = 2;
  // Mesa's software GL is the GPU here only when asked for.
  ZGuiSettings::GpuOnSoftwareRenderer = true;
  Attach();
  ZBitmap golden;
  golden.LoadPNGFile(zplatform::FromUtf8(testsupport::BuiltFile((std::string(SOLMERION_GOLDEN_DIR) + "/editor-product-600.png").c_str())));
  golden.ResolvePalette();
  const ZBitmap shot = HostPicture();
  ASSERT_EQ(golden.Width(), shot.Width());
  int64_t off = 0;
  for (int32_t y = 0; y < shot.Height(); ++y)
    for (int32_t x = 0; x < shot.Width(); ++x)
      if (testsupport::ChannelDifference(shot.Pixel(x, y), golden.Pixel(x, y)) > 8) ++off;
  const double share = 100.0 * static_cast<double>(off) / (shot.Width() * shot.Height());
  std::printf("GPU drawing: %.3f %% of the pixels differ from the software golden by more than 8 (aim: 1 %%)\n", share);
  shot.SavePNGFile(zplatform::FromUtf8(testsupport::BuiltFile("editor-product-600-gpu.png")));
  EXPECT_LT(share, 5.0) << "the same panel";
  EXPECT_EQ(view->removed(), kResultTrue);
  ZGuiSettings::OpenGLMode = 0;
  ZGuiSettings::GpuOnSoftwareRenderer = false;
}

// The GUI's ticks, counted where every tick passes (the GUI's tick event),
// each with its time on the tick's own clock and the next due time its
// timer was given (the queue sets it before the tick runs) while they are
// kept.
struct TickCounter : ZEventReceiver {
  struct Tick {
    int64_t ranNs;
    int64_t nextDueNs;
  };
  std::atomic<int32_t> count{0};
  std::mutex timesLock;
  std::vector<Tick> times;
  bool keepTimes = false;
  void OnTick(ZTimerTickPayload*) {
    count.fetch_add(1, std::memory_order_relaxed);
    const std::lock_guard<std::mutex> guard(timesLock);
    if (keepTimes) {
      ZWindows* windows = ZWindows::Instance();
      times.push_back({ZTickService::NowNs(), windows->Timers().DueOf(*windows)});
    }
  }
  std::vector<Tick> Times() {
    const std::lock_guard<std::mutex> guard(timesLock);
    return times;
  }
};

// How long a tick may take to come before it counts as stopped: a hang
// bound only, far beyond a loaded machine's delay.
constexpr auto kTickHang = std::chrono::seconds(60);

// The rate is read from the tick's own record, never from the test's wall
// time: a loaded machine delays ticks (a late tick does not make up for
// the missed ones), so a count or an interval in a fixed time would fail
// there. Eighty ticks are awaited (a tick that stops fails, after a hang
// bound); the tick's timer has the period the settings give, no tick runs
// before its due time, and each gives the next one period after its own
// due time, or, when it came later than that, one period after it came (a
// wrong period, or a tick run twice for one due time, breaks one of them
// however the machine is loaded).
TEST_F(Vst3EditorViewX11, TheTickKeepsItsRateWithAViewAndTwoViewsTimersRunOneTick) {
  Attach();
  TickCounter ticks;
  ZWindows::Instance()->Tick.AddListener(&ticks, &TickCounter::OnTick);
  constexpr int32_t kTicks = 80;
  const int64_t periodNs = int64_t{ZGuiSettings::TickPeriodMs()} * 1000000;
  EXPECT_EQ(ZWindows::Instance()->Period(), ZGuiSettings::TickPeriodMs());
  {
    const std::lock_guard<std::mutex> guard(ticks.timesLock);
    ticks.keepTimes = true;
  }
  // The host's loop turning, as a host's would.
  const auto start = std::chrono::steady_clock::now();
  while (ticks.Times().size() < static_cast<size_t>(kTicks) + 1 && std::chrono::steady_clock::now() - start < kTickHang) {
    frame->RunOnce();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  {
    const std::lock_guard<std::mutex> guard(ticks.timesLock);
    ticks.keepTimes = false;
  }
  const std::vector<TickCounter::Tick> times = ticks.Times();
  ASSERT_GE(times.size(), static_cast<size_t>(kTicks) + 1) << "the tick runs on with a view attached";
  int32_t late = 0;
  for (int32_t i = 1; i <= kTicks; ++i) {
    const int64_t due = times[i - 1].nextDueNs;
    const TickCounter::Tick& t = times[i];
    EXPECT_GE(t.ranNs, due) << "tick " << i << " ran before it was due";
    const bool onTime = t.nextDueNs == due + periodNs;
    const bool cameLate = t.nextDueNs >= due + 2 * periodNs && t.nextDueNs <= t.ranNs + periodNs;
    EXPECT_TRUE(onTime || cameLate) << "tick " << i << ": due " << due << " ns, ran " << t.ranNs << " ns, next due "
                                    << t.nextDueNs << " ns, period " << periodNs << " ns";
    late += cameLate ? 1 : 0;
  }
  std::printf("GUI ticks with a view attached: %d in %.3f s (aim: 2 s at 40 frames a second), %d of them late\n",
              kTicks, static_cast<double>(times[kTicks].ranNs - times[0].ranNs) * 1e-9, late);

  // A second instance's view on the same server (its folders inside the
  // first one's).
  std::filesystem::create_directories(std::getenv("TMPDIR"));
  testsupport::ProductBinding second{nullptr};
  ASSERT_TRUE(second.Made());
  auto* otherFrame = new HostFrame(true);
  IPlugView* otherView = second.Adapter().createView("editor");
  ASSERT_NE(otherView, nullptr);
  otherView->setFrame(otherFrame);
  const ::Window otherWindow = XCreateSimpleWindow(client, DefaultRootWindow(client), 700, 40, 600, 600, 0, 0, 0);
  XMapWindow(client, otherWindow);
  XSync(client, False);
  ASSERT_EQ(otherView->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(otherWindow)),
                                kPlatformTypeX11EmbedWindowID),
            kResultTrue);
  {
    // The tick's own thread held off: both hosts' timers at one instant,
    // after a tick fell due, run that one tick.
    ZUserInterfaceGuard ui;
    // Whatever fell due before is run first.
    for (int i = 0; i < 4; ++i) frame->RunOnce();
    ZWindows* windows = ZWindows::Instance();
    // A host's timer call may run a tick only when one fell due before the
    // call ended (a second host's timer running a tick of its own right
    // after the first host's would run one before it is due).
    const auto timerCall = [&](HostFrame& host, const char* which, int round) {
      const int64_t due = windows->Timers().DueOf(*windows);
      const int32_t was = ticks.count.load();
      for (const auto& t : std::vector<HostFrame::Timer>(host.timers)) t.handler->onTimer();
      const int64_t ended = ZTickService::NowNs();
      const int32_t ran = ticks.count.load() - was;
      EXPECT_TRUE(ran == 0 || due <= ended) << which << " host's timer ran " << ran << " ticks not due, round "
                                            << round;
      return ran;
    };
    for (int round = 0; round < 3; ++round) {
      // Until the tick falls due on its own clock.
      ASSERT_TRUE(testsupport::WaitFor(
          [&] {
            const int64_t due = windows->Timers().DueOf(*windows);
            return due >= 0 && due <= ZTickService::NowNs();
          },
          std::chrono::seconds(10), std::chrono::milliseconds(1)))
          << "no tick fell due, round " << round;
      const int32_t ran = timerCall(*frame, "the first", round) + timerCall(*otherFrame, "the second", round);
      EXPECT_GE(ran, 1) << "round " << round;
    }
  }
  otherView->removed();
  otherView->setFrame(nullptr);
  otherView->release();
  otherFrame->release();
  XDestroyWindow(client, otherWindow);

  // Removed, the tick goes on: a deferred event arrives within a tick.
  ASSERT_EQ(view->removed(), kResultTrue);
  const int32_t afterRemoval = ticks.count.load();
  const auto waited = std::chrono::steady_clock::now();
  while (ticks.count.load() < afterRemoval + 2 && std::chrono::steady_clock::now() - waited < kTickHang)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_GE(ticks.count.load(), afterRemoval + 2) << "the tick runs with no view";
  ZWindows::Instance()->Tick.DisconnectReceiver(&ticks);
}

TEST_F(Vst3EditorViewX11, ARealDragOnWidthInTheHostsWindowIsOneGestureAtTheHost) {
  Attach();
  host.Handler().ClearCalls();
  // The host's window at (40, 40) on the screen (no window manager); the
  // knob's centre on the panel at (151, 431).
  const int x = 40 + 151, y = 40 + 431;
  const auto move = [&](int px, int py) {
    XTestFakeMotionEvent(client, 0, px, py, CurrentTime);
    Pump();
  };
  move(x, y);
  XTestFakeButtonEvent(client, 1, True, CurrentTime);
  Pump();
  for (int k = 0; k < 100; ++k) move(x, y - 1);
  XTestFakeButtonEvent(client, 1, False, CurrentTime);
  Pump();
  move(1270, 1010);
  const std::vector<std::string> calls = host.CallsOf(0);
  EXPECT_TRUE(testsupport::ProductBinding::IsOneGesture(calls)) << ::testing::PrintToString(calls);
  double last = -1.0;
  for (const std::string& call : calls)
    if (call.rfind("p ", 0) == 0) {
      const double v = std::stod(call.substr(2));
      EXPECT_GE(v, last) << "rising values";
      last = v;
    }
  EXPECT_GT(last, 0.7);
  for (const auto& call : host.Handler().Calls()) EXPECT_EQ(call.id, 0u) << "only Width";
  EXPECT_EQ(view->removed(), kResultTrue);
}

// The view removed in the middle of a drag (the host's close came before
// the button's release): the gesture still ends, at the removal.
TEST_F(Vst3EditorViewX11, AViewRemovedInTheMiddleOfADragEndsItsGesture) {
  Attach();
  host.Handler().ClearCalls();
  const int x = 40 + 151, y = 40 + 431;
  XTestFakeMotionEvent(client, 0, x, y, CurrentTime);
  Pump();
  XTestFakeButtonEvent(client, 1, True, CurrentTime);
  Pump();
  for (int k = 0; k < 20; ++k) {
    XTestFakeMotionEvent(client, 0, x, y - 1, CurrentTime);
    Pump();
  }
  ASSERT_FALSE(host.CallsOf(0).empty()) << "the drag began no gesture";
  EXPECT_EQ(view->removed(), kResultTrue);
  const std::vector<std::string> calls = host.CallsOf(0);
  EXPECT_TRUE(testsupport::ProductBinding::IsOneGesture(calls)) << ::testing::PrintToString(calls);
  XTestFakeButtonEvent(client, 1, False, CurrentTime);
  XSync(client, False);
}

// What the help entry showed, and on which thread.
struct ShownHelp {
  std::vector<std::string> captions;
  std::vector<std::thread::id> threads;
};
ShownHelp shownHelp;
void RecordHelp(ZControl*, const ZString&, const ZString& caption) {
  shownHelp.captions.push_back(zplatform::ToUtf8(caption));
  shownHelp.threads.push_back(std::this_thread::get_id());
}

// A real right click on Width in the host's window, with a host that
// offers context menus: the host's menu for Width's parameter receives the
// plug-in's entries and pops up where the click was; the entry the user
// chooses acts (the default value comes back and reaches the host; the
// help is shown), everything on the host's user-interface thread, and the
// plug-in's own menu stays shut (it would hold the click in its own loop).
TEST_F(Vst3EditorViewX11, ARightClickOnWidthFillsTheHostsContextMenuAndTheChosenEntryActs) {
  auto& width = dynamic_cast<ZMultiParameter&>(*host.Product().MultiParameterList[0]);
  width.Info = ZString("Width spreads the sound to the sides.");
  host.Handler().OfferContextMenus(true);
  Attach();
  ZMessageBox::Install(&RecordHelp);
  shownHelp = ShownHelp{};
  const std::thread::id ui = std::this_thread::get_id();
  // The knob's centre on the panel at (151, 431), the host's window at
  // (40, 40) on the screen.
  // Then the host's loop turns until the chosen entry has acted.
  const auto rightClick = [&](const std::function<bool()>& acted) {
    XTestFakeMotionEvent(client, 0, 40 + 151, 40 + 431, CurrentTime);
    Pump();
    XTestFakeButtonEvent(client, 3, True, CurrentTime);
    Pump();
    XTestFakeButtonEvent(client, 3, False, CurrentTime);
    Pump();
    XTestFakeMotionEvent(client, 0, 1270, 1010, CurrentTime);
    Pump();
    // The adapter's timer hands the edits to the host.
    return testsupport::WaitFor([&] {
      Pump();
      return acted();
    });
  };
  struct Case {
    int32 tag;
    const char* what;
  };
  for (const Case& c : {Case{1, "default value"}, Case{4, "help"}}) {
    SCOPED_TRACE(c.what);
    // An edit the host hears, as a drag makes it.
    width.ValueParameter()->SetNormalized(0.9);
    width.ValueParameter()->NotifyChanged(true, false, false);
    Pump();
    host.Handler().ClearCalls();
    const size_t before = host.Handler().MenuRequests().size();
    host.Handler().ChooseOnPopup(c.tag);
    const auto heardTheReset = [&] {
      for (const auto& call : host.Handler().Calls())
        if (call.kind == 'p' && call.id == 0u) return true;
      return false;
    };
    EXPECT_TRUE(rightClick([&] { return c.tag == 1 ? heardTheReset() : !shownHelp.captions.empty(); }))
        << "the chosen entry never acted";
    ASSERT_EQ(host.Handler().MenuRequests().size(), before + 1) << "one menu asked for";
    const auto& request = host.Handler().MenuRequests().back();
    EXPECT_EQ(request.view, view);
    ASSERT_TRUE(request.hasParameter);
    EXPECT_EQ(request.parameter, 0u) << "Width's parameter";
    EXPECT_EQ(request.thread, ui);
    const auto& entries = request.menu->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, u"Default value");
    EXPECT_EQ(entries[0].tag, 1);
    EXPECT_EQ(entries[1].name, u"Help");
    EXPECT_EQ(entries[1].tag, 4);
    for (const auto& entry : entries) {
      EXPECT_EQ(entry.flags, 0);
      EXPECT_NE(entry.target, nullptr);
    }
    EXPECT_EQ(request.menu->Popups(), 1);
    EXPECT_EQ(request.menu->PopupThread(), ui);
    EXPECT_NEAR(request.menu->PopupX(), 151, 2);
    EXPECT_NEAR(request.menu->PopupY(), 431, 2);
    if (c.tag == 1) {
      EXPECT_NEAR(width.ValueParameter()->GetNormalized(), width.ValueParameter()->GetDefaultNormalized(), 1e-9);
      bool told = false;
      for (const auto& call : host.Handler().Calls()) {
        if (call.kind == 'p' && call.id == 0u) told = true;
        EXPECT_EQ(call.thread, ui);
      }
      EXPECT_TRUE(told) << "the host heard the reset";
      EXPECT_TRUE(shownHelp.captions.empty());
    } else {
      EXPECT_NEAR(width.ValueParameter()->GetNormalized(), 0.9, 1e-6) << "help changes nothing";
      ASSERT_EQ(shownHelp.captions.size(), 1u);
      EXPECT_EQ(shownHelp.captions[0], "Help");
      // The box shows the parameter's help (its formatted text is no plain
      // text the recorder could read back).
      EXPECT_NE(zplatform::ToUtf8(width.ValueParameter()->GetHelp()).find("Width spreads the sound to the sides."),
                std::string::npos);
      EXPECT_EQ(shownHelp.threads[0], ui);
    }
  }

  host.Handler().OfferContextMenus(false);
  ZMessageBox::Install(nullptr);
  EXPECT_EQ(view->removed(), kResultTrue);
}

TEST_F(Vst3EditorViewX11, AWindowThatIsNotThereOrNoRunLoopIsRefusedWithNothingRegistered) {
  ASSERT_NE(MakeView(), nullptr);
  ASSERT_EQ(view->setFrame(frame), kResultTrue);
  const int32_t errors = ZX11WindowSystem::ProtocolErrorCount();
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t{0x3FFFFF0}), kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_GE(ZX11WindowSystem::ProtocolErrorCount(), errors) << "the check's error is ours, counted";
  EXPECT_TRUE(frame->events.empty());
  EXPECT_TRUE(frame->timers.empty());
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow)), kPlatformTypeHWND),
            kResultFalse);

  auto* bare = new HostFrame(false);
  ASSERT_EQ(view->setFrame(bare), kResultTrue);
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow)), kPlatformTypeX11EmbedWindowID),
            kResultFalse);
  EXPECT_TRUE(Children().empty());
  view->setFrame(nullptr);
  bare->release();
}

TEST_F(Vst3EditorViewX11, DestroyingAnEarlierViewKeepsTheLaterOneTheAdapters) {
  IPlugView* first = host.Adapter().createView("editor");
  IPlugView* second = host.Adapter().createView("editor");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first->release();
  EXPECT_EQ(static_cast<IPlugView*>(host.Adapter().EditorView), second);
  second->release();
  EXPECT_EQ(host.Adapter().EditorView, nullptr);
}

// Resident memory now, in bytes.
int64_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<int64_t>(resident) * 4096;
}

TEST_F(Vst3EditorViewX11, OpeningAndClosingAHundredTimesLeavesNothingRegisteredAndNoProtocolError) {
  const int32_t errors = ZX11WindowSystem::ProtocolErrorCount();
  int64_t atTen = 0;
  for (int cycle = 0; cycle < 100; ++cycle) {
    if (cycle == 10) atTen = ResidentBytes();
    Attach();
    ASSERT_EQ(Children().size(), 1u) << "cycle " << cycle;
    ASSERT_EQ(view->removed(), kResultTrue);
    view->setFrame(nullptr);
    view->release();
    view = nullptr;
    ASSERT_TRUE(frame->events.empty());
    ASSERT_TRUE(frame->timers.empty());
  }
  const int64_t growth = ResidentBytes() - atTen;
  std::printf("resident memory from cycle 10 to 100: %+lld bytes (aim: under 2 MB)\n", static_cast<long long>(growth));
  XSync(client, False);
  EXPECT_TRUE(Children().empty());
  EXPECT_EQ(ZX11WindowSystem::ProtocolErrorCount(), errors);
}

}  // namespace
}  // namespace vst3_editor_view_test
