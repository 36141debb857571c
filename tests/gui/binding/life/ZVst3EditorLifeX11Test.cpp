// The product's VST3 editor view through a host's whole life of it: the
// host's window reused or destroyed around removed(), two instances'
// views open at once with their own or one shared run loop, the host's
// resizes on both drawers with and without a "GPU.xml", and nothing of
// ours left at the root once the views are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "hosts/vst3/FObject.h"
#include "hosts/vst3/Vst3PlugView.h"
#include "gui/controls/ZControl.h"
#include "gui/ZStdIconTable.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZRecordedPopupMenu.h"
#include "tests/support/ZX11Capture.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZMovedWindowClock.h"

namespace vst3_editor_life_test {
namespace {

using namespace vst3;

// A host's run loop: one per view, or one shared by every view. A loop
// that refuses a descriptor already registered with it answers
// kResultFalse for the second registration, as some hosts' loops do; with
// a host's list of descriptors, several loop objects refuse what any of
// them serves (one loop behind an object per view).
class RunLoop final : public FObject, public Linux::IRunLoop {
 public:
  explicit RunLoop(bool refusesRepeats, std::vector<Linux::FileDescriptor>* hostServes = nullptr)
      : refusesRepeats_(refusesRepeats), hostServes_(hostServes) {}
  tresult queryInterface(const TUID iid, void** obj) override {
    tresult result = kNoInterface;
    if (!BeginLookup(iid, obj, result)) return result;
    if (AnswerInterface<Linux::IRunLoop>(iid, this, obj)) return kResultOk;
    return FObject::queryInterface(iid, obj);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  tresult registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override {
    if (refusesRepeats_ && std::any_of(events.begin(), events.end(), [&](const Event& e) { return e.fd == fd; }))
      return kResultFalse;
    if (hostServes_ != nullptr) {
      if (std::find(hostServes_->begin(), hostServes_->end(), fd) != hostServes_->end()) return kResultFalse;
      hostServes_->push_back(fd);
    }
    handler->addRef();
    events.push_back({handler, fd});
    return kResultOk;
  }
  tresult unregisterEventHandler(Linux::IEventHandler* handler) override {
    for (auto& e : events)
      if (e.handler == handler) {
        e.handler->release();
        if (hostServes_ != nullptr)
          hostServes_->erase(std::remove(hostServes_->begin(), hostServes_->end(), e.fd), hostServes_->end());
      }
    events.erase(std::remove_if(events.begin(), events.end(), [&](const Event& e) { return e.handler == handler; }),
                 events.end());
    return kResultOk;
  }
  tresult registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval) override {
    handler->addRef();
    timers.push_back(handler);
    return kResultOk;
  }
  tresult unregisterTimer(Linux::ITimerHandler* handler) override {
    if (std::find(timers.begin(), timers.end(), handler) == timers.end()) return kResultFalse;
    handler->release();
    timers.erase(std::find(timers.begin(), timers.end(), handler));
    return kResultOk;
  }
  // Timers fired and descriptors read, every handler once.
  void RunOnce() {
    for (Linux::ITimerHandler* t : std::vector<Linux::ITimerHandler*>(timers)) t->onTimer();
    for (const Event& e : std::vector<Event>(events)) e.handler->onFDIsSet(e.fd);
  }
  int32_t DescriptorsServed() const {
    std::vector<Linux::FileDescriptor> fds;
    for (const Event& e : events)
      if (std::find(fds.begin(), fds.end(), e.fd) == fds.end()) fds.push_back(e.fd);
    return static_cast<int32_t>(fds.size());
  }

  struct Event {
    Linux::IEventHandler* handler;
    Linux::FileDescriptor fd;
  };
  std::vector<Event> events;
  std::vector<Linux::ITimerHandler*> timers;

 private:
  bool refusesRepeats_;
  std::vector<Linux::FileDescriptor>* hostServes_;
};

// The host's frame of one view, answering its run loop.
class Frame final : public FObject, public IPlugFrame {
 public:
  explicit Frame(RunLoop* loop) : loop_(loop) { loop_->addRef(); }
  ~Frame() override { loop_->release(); }
  tresult queryInterface(const TUID iid, void** obj) override {
    tresult result = kNoInterface;
    if (!BeginLookup(iid, obj, result)) return result;
    if (AnswerInterface<IPlugFrame>(iid, this, obj)) return kResultOk;
    if (Linux::IRunLoop::iid == iid) {
      loop_->addRef();
      *obj = static_cast<Linux::IRunLoop*>(loop_);
      return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  tresult resizeView(IPlugView* view, ViewRect* size) override {
    return view != nullptr ? view->onSize(size) : kResultFalse;
  }

 private:
  RunLoop* loop_;
};

// Our top-level windows: the root's children that the test's connection
// did not make, mapped or not.
std::vector<::Window> OurTopLevels(Display* client, const std::vector<::Window>& before) {
  std::vector<::Window> out;
  for (::Window w : testsupport::X11Children(client, DefaultRootWindow(client)))
    if (std::find(before.begin(), before.end(), w) == before.end()) out.push_back(w);
  return out;
}

// The share of pixels (in %) that differ from the golden by more than 8 in
// a channel.
double ShareOff(const ZBitmap& shot, const std::string& name) {
  ZBitmap golden;
  golden.LoadPNGFile(
      zplatform::FromUtf8(testsupport::BuiltFile((std::string(SOLMERION_GOLDEN_DIR) + "/" + name).c_str())));
  golden.ResolvePalette();
  if (golden.Width() != shot.Width() || golden.Height() != shot.Height()) return 100.0;
  int64_t off = 0;
  for (int32_t y = 0; y < shot.Height(); ++y)
    for (int32_t x = 0; x < shot.Width(); ++x)
      if (testsupport::ChannelDifference(shot.Pixel(x, y), golden.Pixel(x, y)) > 8) ++off;
  return 100.0 * static_cast<double>(off) / (static_cast<double>(shot.Width()) * shot.Height());
}

// Blocks of 8 x 8 pixels that are pure black: nothing painted there (the
// panel's darkest colour is far from black).
int32_t BlackBlocks(const ZBitmap& shot) {
  int32_t blocks = 0;
  for (int32_t by = 0; by + 8 <= shot.Height(); by += 8)
    for (int32_t bx = 0; bx + 8 <= shot.Width(); bx += 8) {
      bool black = true;
      for (int32_t y = by; y < by + 8 && black; ++y)
        for (int32_t x = bx; x < bx + 8 && black; ++x) black = (shot.Pixel(x, y) & 0xFFFFFFu) == 0;
      blocks += black ? 1 : 0;
    }
  return blocks;
}

// One instance and its view in a host window of the test's own.
struct Instance {
  explicit Instance(RunLoop* loop) : frame(new Frame(loop)) {}
  ~Instance() { frame->release(); }
  testsupport::ProductBinding binding{nullptr};
  Frame* frame;
  IPlugView* view = nullptr;
  ::Window parent = 0;
};

class Vst3EditorLifeX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    before = testsupport::X11Children(client, DefaultRootWindow(client));
    loop = new RunLoop(false);
  }
  void TearDown() override {
    instances.clear();
    loop->release();
    ZGuiSettings::ResetToStartUp();
    ZGuiSettings::OpenGLMode = 0;
    XCloseDisplay(client);
  }
  Instance& Add(RunLoop* itsLoop) {
    // Each instance's folders inside the first one's, as the tick test
    // makes them.
    if (const char* tmp = std::getenv("TMPDIR")) std::filesystem::create_directories(tmp);
    instances.push_back(std::make_unique<Instance>(itsLoop));
    return *instances.back();
  }
  ::Window NewParent(int x) {
    const ::Window w = XCreateSimpleWindow(client, DefaultRootWindow(client), x, 40, 600, 600, 0, 0, 0x3366CC);
    XMapWindow(client, w);
    XSync(client, False);
    before.push_back(w);
    return w;
  }
  bool Open(Instance& i, ::Window parent) {
    i.parent = parent;
    i.view = i.binding.Adapter().createView("editor");
    if (i.view == nullptr || i.view->setFrame(i.frame) != kResultTrue) return false;
    return i.view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(parent)), kPlatformTypeX11EmbedWindowID) ==
           kResultTrue;
  }
  void Release(Instance& i) {
    if (i.view == nullptr) return;
    i.view->setFrame(nullptr);
    i.view->release();
    i.view = nullptr;
  }
  // Every loop turning a few times, the server's answers between.
  void Pump(RunLoop& l) {
    for (int k = 0; k < 6; ++k) {
      XSync(client, False);
      l.RunOnce();
    }
    XSync(client, False);
  }
  ZBitmap Picture(::Window w) { return testsupport::CaptureX11Window(client, w); }
  // The view's picture against the panel's golden: the software drawer
  // within 2 a channel, OpenGL with at most 1 % of pixels off by more
  // than 8.
  void ExpectPanel(::Window w, const std::string& golden, bool gpu, const std::string& what) {
    SCOPED_TRACE(what);
    const ZBitmap shot = Picture(w);
    if (!gpu) {
      testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, golden, 2);
      return;
    }
    const double share = ShareOff(shot, golden);
    if (share > 1.0) shot.SavePNGFile(zplatform::FromUtf8(testsupport::BuiltFile(("life-" + golden).c_str())));
    EXPECT_LE(share, 1.0) << "% of the pixels off by more than 8";
  }

  Display* client = nullptr;
  std::vector<::Window> before;
  RunLoop* loop = nullptr;
  std::vector<std::unique_ptr<Instance>> instances;
};

// How the host ends a view and its window.
enum class Ending { kParentReused, kDestroyedAfterRemoved, kDestroyedBeforeRemoved, kReleasedWithoutRemoved };

struct OrderCase {
  const char* name;
  Ending ending;
  int32_t openGLMode;
};

class Vst3EditorLifeOrders : public Vst3EditorLifeX11, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(Vst3EditorLifeOrders, EveryNewViewDrawsTheWholePanel) {
  const OrderCase c = GetParam();
  ZGuiSettings::OpenGLMode = c.openGLMode;
  ZGuiSettings::GpuOnSoftwareRenderer = c.openGLMode != 0;
  Instance& instance = Add(loop);
  ASSERT_TRUE(instance.binding.Made());
  const int32_t errors = ZX11WindowSystem::ProtocolErrorCount();
  const int32_t hostGone = ZX11WindowSystem::HostGoneErrorCount();
  const ::Window shared = NewParent(40);
  for (int cycle = 0; cycle < 20; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    const ::Window parent = c.ending == Ending::kParentReused ? shared : NewParent(40);
    ASSERT_TRUE(Open(instance, parent));
    Pump(*loop);
    ASSERT_EQ(testsupport::X11Children(client, parent).size(), 1u) << "our window in the host's";
    ExpectPanel(parent, "editor-product-600.png", c.openGLMode != 0, c.name);
    if (HasFailure()) break;
    switch (c.ending) {
      case Ending::kParentReused:
        EXPECT_EQ(instance.view->removed(), kResultTrue);
        break;
      case Ending::kDestroyedAfterRemoved:
        EXPECT_EQ(instance.view->removed(), kResultTrue);
        XDestroyWindow(client, parent);
        break;
      case Ending::kDestroyedBeforeRemoved:
        XDestroyWindow(client, parent);
        XSync(client, False);
        Pump(*loop);
        EXPECT_EQ(instance.view->removed(), kResultTrue);
        break;
      case Ending::kReleasedWithoutRemoved:
        XDestroyWindow(client, parent);
        XSync(client, False);
        break;
    }
    Release(instance);
    XSync(client, False);
    EXPECT_TRUE(loop->events.empty());
    EXPECT_TRUE(loop->timers.empty());
  }
  Pump(*loop);
  EXPECT_EQ(ZX11WindowSystem::ProtocolErrorCount(), errors)
      << "only errors on windows the host destroyed, and those are not ours";
  std::printf("%s: %d errors on windows the host destroyed in 20 cycles\n", c.name,
              ZX11WindowSystem::HostGoneErrorCount() - hostGone);
  EXPECT_LE(OurTopLevels(client, before).size(), 1u) << "at most the drawer's one hidden window";
  if (c.ending == Ending::kParentReused) XDestroyWindow(client, shared);
}

INSTANTIATE_TEST_SUITE_P(
    HostOrders, Vst3EditorLifeOrders,
    ::testing::Values(OrderCase{"reused, software", Ending::kParentReused, 0},
                      OrderCase{"destroyed after removed, software", Ending::kDestroyedAfterRemoved, 0},
                      OrderCase{"destroyed before removed, software", Ending::kDestroyedBeforeRemoved, 0},
                      OrderCase{"released without removed, software", Ending::kReleasedWithoutRemoved, 0},
                      OrderCase{"reused, OpenGL", Ending::kParentReused, 2},
                      OrderCase{"destroyed after removed, OpenGL", Ending::kDestroyedAfterRemoved, 2},
                      OrderCase{"destroyed before removed, OpenGL", Ending::kDestroyedBeforeRemoved, 2},
                      OrderCase{"released without removed, OpenGL", Ending::kReleasedWithoutRemoved, 2}),
    [](const ::testing::TestParamInfo<OrderCase>& info) {
      std::string name;
      for (const char* p = info.param.name; *p != 0; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

// How the two views' hosts serve them.
enum class Loops { kOnePerView, kShared, kSharedRefusingRepeats, kOnePerViewOfOneRefusingHost };

struct TwoViewsCase {
  const char* name;
  Loops loops;
  bool secondFirst;
};

class Vst3EditorTwoViews : public Vst3EditorLifeX11, public ::testing::WithParamInterface<TwoViewsCase> {};

TEST_P(Vst3EditorTwoViews, BothDrawAndTheOneLeftKeepsDrawingAndTakingADrag) {
  const TwoViewsCase c = GetParam();
  ZGuiSettings::OpenGLMode = 0;
  std::vector<Linux::FileDescriptor> hostServes;
  const bool oneHost = c.loops == Loops::kOnePerViewOfOneRefusingHost;
  RunLoop* shared = c.loops == Loops::kOnePerView || oneHost
                        ? nullptr
                        : new RunLoop(c.loops == Loops::kSharedRefusingRepeats);
  const auto ownLoop = [&] { return new RunLoop(oneHost, oneHost ? &hostServes : nullptr); };
  RunLoop* own[2] = {shared != nullptr ? shared : ownLoop(), shared != nullptr ? shared : ownLoop()};
  // Both descriptors served: by each loop, or once by the host.
  const auto expectServed = [&](RunLoop& l) {
    if (oneHost)
      EXPECT_EQ(hostServes.size(), 2u) << "the connection and the posted queue, once in the host";
    else
      EXPECT_EQ(l.DescriptorsServed(), 2) << "the connection and the posted queue";
  };
  Instance& a = Add(own[0]);
  Instance& b = Add(own[1]);
  ASSERT_TRUE(a.binding.Made());
  ASSERT_TRUE(b.binding.Made());
  const ::Window pa = NewParent(20), pb = NewParent(660);
  const auto pumpAll = [&] {
    Pump(*own[0]);
    if (own[1] != own[0]) Pump(*own[1]);
  };
  Instance& first = c.secondFirst ? b : a;
  Instance& second = c.secondFirst ? a : b;
  ASSERT_TRUE(Open(first, c.secondFirst ? pb : pa));
  pumpAll();
  ASSERT_TRUE(Open(second, c.secondFirst ? pa : pb)) << "a second view while the first is open";
  pumpAll();
  ASSERT_EQ(testsupport::X11Children(client, pa).size(), 1u);
  ASSERT_EQ(testsupport::X11Children(client, pb).size(), 1u);
  EXPECT_NE(testsupport::X11Children(client, pa)[0], testsupport::X11Children(client, pb)[0]);
  EXPECT_TRUE(OurTopLevels(client, before).size() <= 1u) << "nothing of ours at the root but the drawer's";
  ExpectPanel(pa, "editor-product-600.png", false, "first host window");
  ExpectPanel(pb, "editor-product-600.png", false, "second host window");
  for (RunLoop* l : {own[0], own[1]}) expectServed(*l);

  // The first opened goes; the other keeps its loop's service.
  EXPECT_EQ(first.view->removed(), kResultTrue);
  Release(first);
  RunLoop& left = *(c.secondFirst ? own[0] : own[1]);
  EXPECT_EQ(left.DescriptorsServed(), 2) << "the remaining view's loop serves both descriptors";
  expectServed(left);
  EXPECT_FALSE(left.timers.empty());
  // A drag on the remaining view's Width knob: the host window at its
  // place on the screen (no window manager), the knob's centre on the
  // panel at (151, 431).
  const int x0 = (c.secondFirst ? 20 : 660) + 151, y0 = 40 + 431;
  second.binding.Handler().ClearCalls();
  // A press within a moment of a window hiding is taken for the click
  // that closed it (ZWindowSystem::kClickSuppressionMs): the user's drag
  // comes later, on the window system's clock moved on past it. The clock
  // goes back before the last view goes, which ends the window system.
  {
    auto* system = dynamic_cast<ZX11WindowSystem*>(ZWindows::Instance()->WindowSystem());
    ASSERT_NE(system, nullptr);
    testsupport::MovedWindowClock clock(*system);
    clock.PastClickSuppression();
    XTestFakeMotionEvent(client, 0, x0, y0, CurrentTime);
    Pump(left);
    XTestFakeButtonEvent(client, 1, True, CurrentTime);
    Pump(left);
    for (int k = 0; k < 60; ++k) {
      XTestFakeMotionEvent(client, 0, x0, y0 - 1, CurrentTime);
      Pump(left);
    }
    XTestFakeButtonEvent(client, 1, False, CurrentTime);
    Pump(left);
    XTestFakeMotionEvent(client, 0, 1270, 1010, CurrentTime);
    Pump(left);
  }
  EXPECT_TRUE(testsupport::ProductBinding::IsOneGesture(second.binding.CallsOf(0)))
      << ::testing::PrintToString(second.binding.CallsOf(0));
  EXPECT_GT(second.binding.LastPerformed(0), 0.55);
  EXPECT_EQ(second.view->removed(), kResultTrue);
  Release(second);
  for (RunLoop* l : {own[0], own[1]}) {
    EXPECT_TRUE(l->events.empty());
    EXPECT_TRUE(l->timers.empty());
  }
  instances.clear();
  if (shared != nullptr) {
    shared->release();
  } else {
    own[0]->release();
    own[1]->release();
  }
  XDestroyWindow(client, pa);
  XDestroyWindow(client, pb);
}

INSTANTIATE_TEST_SUITE_P(
    RunLoops, Vst3EditorTwoViews,
    ::testing::Values(TwoViewsCase{"OnePerView", Loops::kOnePerView, false},
                      TwoViewsCase{"OnePerViewSecondFirst", Loops::kOnePerView, true},
                      TwoViewsCase{"Shared", Loops::kShared, false},
                      TwoViewsCase{"SharedSecondFirst", Loops::kShared, true},
                      TwoViewsCase{"SharedRefusingRepeats", Loops::kSharedRefusingRepeats, false},
                      TwoViewsCase{"SharedRefusingRepeatsSecondFirst", Loops::kSharedRefusingRepeats, true},
                      TwoViewsCase{"OneRefusingHost", Loops::kOnePerViewOfOneRefusingHost, false},
                      TwoViewsCase{"OneRefusingHostSecondFirst", Loops::kOnePerViewOfOneRefusingHost, true}),
    [](const ::testing::TestParamInfo<TwoViewsCase>& info) { return std::string(info.param.name); });

struct ResizeCase {
  const char* name;
  int32_t openGLMode;
  bool settingsFile;
};

class Vst3EditorHostResizes : public Vst3EditorLifeX11, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(Vst3EditorHostResizes, TheWholeClientAreaIsPaintedAtEverySize) {
  const ResizeCase c = GetParam();
  Instance& instance = Add(loop);
  ASSERT_TRUE(instance.binding.Made());
  // A first run has no "GPU.xml": the settings keep their start-up values.
  ZGuiSettings::ResetToStartUp();
  if (c.settingsFile) {
    const std::string path = zplatform::ToUtf8(ZGuiSettings::FilePath());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "<GPU Enable=\"" << c.openGLMode << "\"/>\n";
    ZGuiSettings::LoadFile();
  }
  ZGuiSettings::OpenGLMode = c.openGLMode;
  ZGuiSettings::GpuOnSoftwareRenderer = c.openGLMode != 0;
  const ::Window parent = NewParent(40);
  ASSERT_TRUE(Open(instance, parent));
  // The first size comes at once after attached (as hosts that open at
  // the user's last size send it), the others after the loop turned.
  for (int32_t side : {900, 300, 600}) {
    SCOPED_TRACE(std::to_string(side));
    XResizeWindow(client, parent, static_cast<unsigned>(side), static_cast<unsigned>(side));
    XSync(client, False);
    ViewRect rect{0, 0, side, side};
    ASSERT_EQ(instance.view->onSize(&rect), kResultTrue);
    Pump(*loop);
    const ZBitmap shot = Picture(parent);
    ASSERT_EQ(shot.Width(), side);
    EXPECT_EQ(BlackBlocks(shot), 0) << "unpainted parts of the client area";
    if (side != 300) ExpectPanel(parent, "editor-product-" + std::to_string(side) + ".png", c.openGLMode != 0, c.name);
    // The Width knob where the layout puts it: its centre is not the
    // background at any size (the knob's face is light grey).
    const int32_t knobX = side * 151 / 600, knobY = side * 431 / 600;
    EXPECT_GT(shot.Pixel(knobX, knobY) & 0xFFu, 0x40u) << "the Width knob's face at (" << knobX << ", " << knobY << ")";
    if (HasFailure()) shot.SavePNGFile(zplatform::FromUtf8(testsupport::BuiltFile(
        ("life-resize-" + std::to_string(side) + "-" + std::to_string(c.openGLMode) + ".png").c_str())));
  }
  EXPECT_EQ(instance.view->removed(), kResultTrue);
  Release(instance);
  XDestroyWindow(client, parent);
}

INSTANTIATE_TEST_SUITE_P(
    DrawersAndFirstRun, Vst3EditorHostResizes,
    ::testing::Values(ResizeCase{"SoftwareFirstRun", 0, false}, ResizeCase{"SoftwareWithSettings", 0, true},
                      ResizeCase{"OpenGLFirstRun", 2, false}, ResizeCase{"OpenGLWithSettings", 2, true}),
    [](const ::testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

// The drawer an editor window gets on this server's GL (Mesa's software
// renderer under the test's Xvfb): the software drawer unless the user's
// "GPU.xml" asks for the GPU; the main menu's "GPU acceleration" says
// which it is.
struct DrawerCase {
  const char* name;
  const char* settings;  // the file's text; null: no file (a first run)
  bool openGL;
  const char* gpuCaption;  // the menu's entry, ticked as openGL
  bool gpuDisabled;
};

class Vst3EditorDrawerChoice : public Vst3EditorLifeX11, public ::testing::WithParamInterface<DrawerCase> {};

TEST_P(Vst3EditorDrawerChoice, ASoftwareRendererGivesTheSoftwareDrawerUnlessTheGPUIsAskedFor) {
  const DrawerCase c = GetParam();
  Instance& instance = Add(loop);
  ASSERT_TRUE(instance.binding.Made());
  ZGuiSettings::ResetToStartUp();
  if (c.settings != nullptr) {
    const std::string path = zplatform::ToUtf8(ZGuiSettings::FilePath());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << c.settings << "\n";
    ZGuiSettings::LoadFile();
  }
  const ::Window parent = NewParent(40);
  ASSERT_TRUE(Open(instance, parent));
  Pump(*loop);
  auto* system = dynamic_cast<ZX11WindowSystem*>(ZWindows::Instance()->WindowSystem());
  ASSERT_NE(system, nullptr);
  auto* editor = dynamic_cast<ZControl*>(instance.binding.Product().EditorWindow.get());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(ZDrawerOpenGL::SoftwareRenderer(system->Display()))
      << "the test's server renders GL in software: " << zplatform::ToUtf8(ZDrawerOpenGL::RendererName());
  EXPECT_EQ(system->DrawsWithOpenGL(*editor), c.openGL);
  ExpectPanel(parent, "editor-product-600.png", c.openGL, c.name);
  {
    testsupport::RecordedPopupMenu menu;
    dynamic_cast<ZPluginEditor&>(*editor).FillMainMenu(menu);
    const auto gpu = std::find_if(menu.rows.begin(), menu.rows.end(),
                                  [](const std::string& row) { return row.rfind("GPU acceleration", 0) == 0; });
    ASSERT_NE(gpu, menu.rows.end());
    const int32_t tick = ZStdIconTable::IndexOf(ZString(c.openGL ? "checkboxon" : "checkboxoff"));
    EXPECT_EQ(*gpu, std::string(c.gpuCaption) + "|" + std::to_string(tick) + "|300" + (c.gpuDisabled ? "|disabled" : ""))
        << "ticked only while the editor draws through OpenGL";
  }
  {
    // A window the editor opens (a menu, a dialog) takes the same drawer.
    ZUserInterfaceGuard ui;
    ZControl popup(nullptr, ZString("Popup"));
    system->CreateWindow(popup, ZString("Popup"), false, ZPoint{0, 0}, 40, 30, false);
    EXPECT_EQ(system->DrawsWithOpenGL(popup), c.openGL) << "a window opened while the editor is";
    system->DestroyWindow(popup);
  }
  EXPECT_EQ(instance.view->removed(), kResultTrue);
  Release(instance);
  XDestroyWindow(client, parent);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Vst3EditorDrawerChoice,
    ::testing::Values(DrawerCase{"FirstRun", nullptr, false, "GPU acceleration (not available)", true},
                      DrawerCase{"NoEnable", "<GPU/>", false, "GPU acceleration (not available)", true},
                      DrawerCase{"SoftwareAsked", "<GPU Enable=\"0\"/>", false, "GPU acceleration", false},
                      DrawerCase{"GPUAsked", "<GPU Enable=\"1\"/>", true, "GPU acceleration", false},
                      DrawerCase{"GPUWithoutBufferAsked", "<GPU Enable=\"2\"/>", true, "GPU acceleration", false}),
    [](const ::testing::TestParamInfo<DrawerCase>& info) { return std::string(info.param.name); });

// The heap in use now (what the allocator has handed out), in bytes: other
// programs' load cannot move it.
int64_t HeapInUse() { return static_cast<int64_t>(mallinfo2().uordblks); }

// Two instances' editors opened and closed a hundred times, on the drawer
// this server gets by default and on OpenGL: afterwards nothing of ours is
// at the root but the drawer's one hidden window, and the heap has not
// grown.
struct CyclesCase {
  const char* name;
  int32_t openGLMode;
  int32_t cycles;  // the heap is measured from cycle 10 to the last
};

class Vst3EditorCycles : public Vst3EditorLifeX11, public ::testing::WithParamInterface<CyclesCase> {};

TEST_P(Vst3EditorCycles, ManyCyclesOfTwoEditorsLeaveOneHiddenWindowAtMostAndNoGrowth) {
  const CyclesCase c = GetParam();
  ZGuiSettings::OpenGLMode = c.openGLMode;
  ZGuiSettings::GpuOnSoftwareRenderer = c.openGLMode != 0;
  Instance& a = Add(loop);
  Instance& b = Add(loop);
  ASSERT_TRUE(a.binding.Made());
  ASSERT_TRUE(b.binding.Made());
  const ::Window pa = NewParent(20), pb = NewParent(660);
  const int32_t errors = ZX11WindowSystem::ProtocolErrorCount();
  int64_t atTen = 0;
  for (int cycle = 0; cycle < c.cycles; ++cycle) {
    if (cycle == 10) atTen = HeapInUse();
    ASSERT_TRUE(Open(a, pa)) << cycle;
    ASSERT_TRUE(Open(b, pb)) << cycle;
    // One turn: both paint.
    XSync(client, False);
    loop->RunOnce();
    ASSERT_EQ(a.view->removed(), kResultTrue);
    ASSERT_EQ(b.view->removed(), kResultTrue);
    Release(a);
    Release(b);
  }
  const int64_t growth = HeapInUse() - atTen;
  std::printf("heap in use from cycle 10 to %d with two editors (%s): %+lld bytes (aim: under 2 MB)\n", c.cycles,
              c.name, static_cast<long long>(growth));
  EXPECT_LT(growth, 2 << 20);
  XSync(client, False);
  EXPECT_TRUE(testsupport::X11Children(client, pa).empty());
  EXPECT_TRUE(testsupport::X11Children(client, pb).empty());
  const std::vector<::Window> ours = OurTopLevels(client, before);
  // (A case before may have made the drawer's window in this process.)
  EXPECT_LE(ours.size(), 1u) << "only the OpenGL drawer's hidden window";
  EXPECT_EQ(ZX11WindowSystem::ProtocolErrorCount(), errors);
  EXPECT_TRUE(loop->events.empty());
  XDestroyWindow(client, pa);
  XDestroyWindow(client, pb);
}

// The server's own drawer (software here) the full hundred; OpenGL fewer,
// as each of its cycles costs a context.
INSTANTIATE_TEST_SUITE_P(Drawers, Vst3EditorCycles,
                         ::testing::Values(CyclesCase{"Software", 0, 100}, CyclesCase{"OpenGL", 2, 40}),
                         [](const ::testing::TestParamInfo<CyclesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vst3_editor_life_test
