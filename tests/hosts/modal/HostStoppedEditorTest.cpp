// The built product's editor in a host that processes nothing: the bundle
// loaded with dlopen, the host's user-interface thread running its run
// loop and making every view and controller call, and no audio thread at
// all (a transport or engine stopped, or the component set inactive). A
// value the host sets through the controller shows in the editor's
// control as the framework's tick comes round, and a value the user then
// types (real X input through XTest) reaches the host whenever it differs
// from the value the host set, the one before the host's set included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "hosts/vst3/Vst3PlugView.h"
#include "tests/hosts/modal/ZModalHostLoop.h"
#include "tests/hosts/modal/ZProbedModuleSetUp.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostObjects.h"
#include "tools/vst3host/ZVst3HostSession.h"
#include "tools/vst3host/ZVst3HostStateRounds.h"
// Xlib last: its macros would rename the interfaces' names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/support/ZX11HostWindow.h"
#include "tests/support/ZX11UserInput.h"

namespace host_stopped_editor_test {
namespace {

using namespace vst3;
using namespace zvst3host;

using modalhost::HostLoop;
using modalhost::WaitFor;

// In's knob (Shift and a click there type its value in) and the middle of
// its value box under it, at the editor's 600 x 600.
constexpr testsupport::ZEditorPlace kInKnob{75, 333};
constexpr testsupport::ZEditorPlace kInBox{73, 385};

// How the host came to process nothing.
struct Stop {
  const char* name;
  bool deactivated;  // setProcessing and setActive off; else only no blocks
};

class HostStoppedEditor : public ::testing::TestWithParam<Stop> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        modalhost::OpenProbedModule(folder, "<GPU Enable=\"0\"/>\n", workingFolder, client, module));
    std::string error;
    valueTextAt = reinterpret_cast<int32_t (*)(int32_t, int32_t, char*, int32_t)>(
        module.Symbol("SolmerionProbeValueTextAt"));
    clicksTaken = reinterpret_cast<bool (*)()>(module.Symbol("SolmerionProbeClicksTaken"));
    auto forgetFolders = reinterpret_cast<void (*)()>(module.Symbol("SolmerionProbeForgetFolders"));
    ASSERT_TRUE(valueTextAt != nullptr && clicksTaken != nullptr && forgetFolders != nullptr);
    forgetFolders();
    session = std::make_unique<ZVst3HostSession>(module);
    const std::vector<ZVst3ClassEntry> classes = session->Classes();
    ASSERT_FALSE(classes.empty());
    ASSERT_TRUE(session->Create(classes[0], error)) << error;
    ASSERT_TRUE(session->Setup(48000.0, 256, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) << error;
    for (const ZAutomatableParameter& p : AutomatableParameters(session->Controller()))
      if (p.title.rfind("In", 0) == 0) in = p.id;
    ASSERT_NE(in, kNoParameter);
    loop = new HostLoop;
    loop->Start();
    ASSERT_NO_FATAL_FAILURE(OpenView());
  }
  void TearDown() override {
    if (loop != nullptr) {
      if (view != nullptr) {
        EXPECT_TRUE(loop->Call([this] {
          view->removed();
          view->release();
        }));
        view = nullptr;
      }
      loop->Stop();
      loop->release();
    }
    if (session) session->Teardown();
    session.reset();
    module.Unload(false);
    if (hostWindow != 0) XDestroyWindow(client, hostWindow);
    if (client != nullptr) XCloseDisplay(client);
    if (!workingFolder.empty()) {
      EXPECT_EQ(chdir(workingFolder.c_str()), 0);
    }
  }

  void OpenView() {
    int32_t width = 0, height = 0;
    ASSERT_TRUE(loop->Call([&] {
      view = session->Controller()->createView("editor");
      if (view == nullptr) return;
      ViewRect size{};
      view->getSize(&size);
      width = size.right - size.left;
      height = size.bottom - size.top;
    }));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(width, 600);
    hostWindow =
        testsupport::OpenHostWindow(client, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    tresult attached = kResultFalse;
    ASSERT_TRUE(loop->Call([this, &attached] {
      view->setFrame(loop);
      attached = view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow)),
                                kPlatformTypeX11EmbedWindowID);
    }));
    ASSERT_EQ(attached, kResultTrue);
    ASSERT_TRUE(WaitFor([this] { return !testsupport::MappedChildWindows(client, hostWindow).empty(); }));
    ASSERT_TRUE(loop->Answers());
  }

  // What In's value box shows now ("" while the editor shows none there).
  std::string InBox() {
    char text[64] = {};
    return valueTextAt(kInBox.x, kInBox.y, text, static_cast<int32_t>(sizeof text)) >= 0 ? std::string(text)
                                                                                       : std::string();
  }
  // Whether the box comes to show the text (the editor repaints it from
  // the host's pumps).
  bool InBoxShows(const std::string& text) {
    return WaitFor([&] { return InBox() == text; });
  }
  // The controller's calls made on the host's user-interface thread, as a
  // host makes them.
  void SetIn(double value) {
    ASSERT_TRUE(loop->Call([&] { EXPECT_EQ(session->Controller()->setParamNormalized(in, value), kResultOk); }));
  }
  double InReadBack() {
    double value = -1.0;
    EXPECT_TRUE(loop->Call([&] { value = session->Controller()->getParamNormalized(in); }));
    return value;
  }
  // The user types the text into In's value entry: Shift and a click on
  // its knob open it with the value selected, Return takes the text.
  void TypeIntoIn(const std::string& text) {
    // Once a click made now reaches our windows (none is taken for a
    // moment after a window of ours hides).
    ASSERT_TRUE(WaitFor([this] { return clicksTaken(); })) << "clicks stayed swallowed";
    const KeyCode shift = XKeysymToKeycode(client, XK_Shift_L);
    XTestFakeKeyEvent(client, shift, True, CurrentTime);
    testsupport::SendClick(client, kInKnob.x, kInKnob.y, 1);
    XTestFakeKeyEvent(client, shift, False, CurrentTime);
    XSync(client, False);
    ASSERT_TRUE(WaitFor([this] { return !testsupport::FreeWindowsBeside(client, hostWindow).empty(); }))
        << "the value entry never showed";
    // The entry takes the keyboard a moment after it shows.
    ASSERT_TRUE(WaitFor([this] {
      const std::vector<::Window> free = testsupport::FreeWindowsBeside(client, hostWindow);
      return !free.empty() && testsupport::KeyboardFocusIn(client, free.back());
    })) << "the value entry never had the keys";
    testsupport::SendText(client, text);
    testsupport::SendKey(client, XK_Return);
    ASSERT_TRUE(WaitFor([this] { return testsupport::FreeWindowsBeside(client, hostWindow).empty(); }))
        << "the value entry stayed open";
    // The edit ran: the loop answers after the key's turn.
    ASSERT_TRUE(loop->Answers());
  }
  // The values the module sent the host for In (performEdit), in order.
  std::vector<double> SentForIn() const {
    std::vector<double> sent;
    for (const ZHostComponentHandler::Call& call : session->Handler()->Calls())
      if (call.kind == 'p' && call.id == in) sent.push_back(call.value);
    return sent;
  }

  static constexpr ParamID kNoParameter = 0xFFFFFFFF;
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders folders{folder};
  std::string workingFolder;
  Display* client = nullptr;
  ZVst3HostModule module;
  int32_t (*valueTextAt)(int32_t, int32_t, char*, int32_t) = nullptr;
  // Whether a click made now reaches our windows (the window system takes
  // none for a moment after a window of ours hides).
  bool (*clicksTaken)() = nullptr;
  std::unique_ptr<ZVst3HostSession> session;
  ParamID in = kNoParameter;
  HostLoop* loop = nullptr;
  IPlugView* view = nullptr;
  ::Window hostWindow = 0;
};

// The host sets In to +14.40 dB through the controller and processes
// nothing after it: the box follows within the ticks the host's pumps
// carry. The user types the value In had before (what the host's set
// replaced, and what the module last sent): it reaches the host, once,
// and the host reads it back.
TEST_P(HostStoppedEditor, AControllerSetShowsAndTheNextTypedValueReachesTheHost) {
  if (GetParam().deactivated) {
    ASSERT_TRUE(loop->Call([this] {
      EXPECT_EQ(session->Processor()->setProcessing(0), kResultOk);
      EXPECT_EQ(session->Component()->setActive(0), kResultOk);
    }));
  }
  ASSERT_TRUE(InBoxShows("0.00 dB")) << InBox();
  const double before = InReadBack();
  session->Handler()->ClearCalls();

  const int64_t timerCallsAtSet = loop->TimerCalls();
  ASSERT_NO_FATAL_FAILURE(SetIn(0.8));
  EXPECT_NEAR(InReadBack(), 0.8, 1e-9);
  const bool shown = InBoxShows("+14.40 dB");
  EXPECT_TRUE(shown) << "the box kept " << InBox();
  if (shown)
    std::printf("[ stopped ] %s: the box showed the host's value after %lld of the view's timer calls\n",
                GetParam().name, static_cast<long long>(loop->TimerCalls() - timerCallsAtSet));

  ASSERT_NO_FATAL_FAILURE(TypeIntoIn("0"));
  EXPECT_TRUE(InBoxShows("0.00 dB")) << InBox();
  const std::vector<double> sent = SentForIn();
  ASSERT_EQ(sent.size(), 1u) << "the typed value was not sent once";
  EXPECT_NEAR(sent[0], before, 1e-9);
  EXPECT_NEAR(InReadBack(), before, 1e-9);
}

const Stop kStops[] = {{"NoBlocks", false}, {"Inactive", true}};
INSTANTIATE_TEST_SUITE_P(Stops, HostStoppedEditor, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host_stopped_editor_test
