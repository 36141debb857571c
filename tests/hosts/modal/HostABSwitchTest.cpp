// The product's A/B switch, clicked in its editor right after a host's set,
// through either face of the built bundle (loaded with dlopen): an audio
// thread of the host's plays blocks at a host's pace, a user-interface
// thread of the host's runs the editor (the VST3 view's run loop, the VST2
// editor's idle), and the test's thread is the host's automation and the
// user (real X input through XTest). The host sets Width to 0.2 on slot A
// and B is clicked at once, before the next block (which comes late, as on
// a loaded machine); back on A, Width reads 0.2.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hosts/vst2/Vst2EditorTypes.h"
#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "hosts/vst3/Vst3PlugView.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/hosts/ZHostValueRounds.h"
#include "tests/hosts/modal/ZModalHostLoop.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZSanitizer.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostObjects.h"
#include "tools/vst3host/ZVst3HostSession.h"
#include "tools/vst3host/ZVst3HostStateRounds.h"
// Xlib last: its macros would rename the interfaces' names.
#include <X11/Xlib.h>

#include "tests/support/ZX11HostWindow.h"
#include "tests/support/ZX11UserInput.h"

namespace host_ab_switch_test {
namespace {

using namespace vst3;
using namespace zvst3host;

using modalhost::HostLoop;
using modalhost::WaitFor;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;
constexpr int32_t kTries = testsupport::kSanitized ? 20 : 100;
// The middles of the A and B buttons at the editor's 600 x 600; either
// button switches to the other slot.
constexpr testsupport::ZEditorPlace kAButton{316, 18};
constexpr testsupport::ZEditorPlace kBButton{420, 18};

// Which face the host drives.
struct Face {
  const char* name;
  bool vst3;
};

class HostABSwitch : public ::testing::TestWithParam<Face> {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system(("mkdir -p '" + folder.Path("data/Dravenko") + "'").c_str()), 0);
    std::ofstream(folder.Path("data/Dravenko/GPU.xml")) << "<GPU Enable=\"0\"/>\n";
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    XSetErrorHandler(&testsupport::CountClientXError);
    std::string error;
    ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_PROBED_PRODUCT_BUNDLE).c_str(), error)) << error;
    activeSlot = reinterpret_cast<int32_t (*)()>(module.Symbol("SolmerionProbeActiveSlot"));
    auto forgetFolders = reinterpret_cast<void (*)()>(module.Symbol("SolmerionProbeForgetFolders"));
    ASSERT_TRUE(activeSlot != nullptr && forgetFolders != nullptr);
    forgetFolders();
    hostWindow = testsupport::OpenHostWindow(client, 0, 0, 600, 600);
    if (GetParam().vst3)
      ASSERT_NO_FATAL_FAILURE(OpenVst3());
    else
      ASSERT_NO_FATAL_FAILURE(OpenVst2());
    ASSERT_TRUE(WaitFor([this] { return activeSlot() == 0; })) << "no editor";
    audio = std::thread([this] { PlayBlocks(); });
    ASSERT_TRUE(AwaitBlocks(4));
  }
  void TearDown() override {
    stopAudio.store(true);
    if (audio.joinable()) audio.join();
    if (loop != nullptr) {
      if (view != nullptr) {
        EXPECT_TRUE(loop->Call([this] {
          view->removed();
          view->release();
        }));
      }
      loop->Stop();
      loop->release();
    }
    if (session) session->Teardown();
    session.reset();
    stopUi.store(true);
    if (ui.joinable()) ui.join();
    if (vst2.Effect() != nullptr) {
      vst2.Dispatch(vst2::effMainsChanged, 0, 0);
      vst2.Close();
    }
    module.Unload(false);
    if (hostWindow != 0) XDestroyWindow(client, hostWindow);
    if (client != nullptr) XCloseDisplay(client);
  }

  void OpenVst3() {
    session = std::make_unique<ZVst3HostSession>(module);
    const std::vector<ZVst3ClassEntry> classes = session->Classes();
    ASSERT_FALSE(classes.empty());
    std::string error;
    ASSERT_TRUE(session->Create(classes[0], error)) << error;
    ASSERT_TRUE(session->Setup(kRate, kBlock, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) << error;
    for (const ZAutomatableParameter& p : AutomatableParameters(session->Controller()))
      if (p.title.rfind("Width", 0) == 0) width = p.id;
    loop = new HostLoop;
    loop->Start();
    tresult attached = kResultFalse;
    ASSERT_TRUE(loop->Call([&] {
      view = session->Controller()->createView("editor");
      if (view == nullptr) return;
      view->setFrame(loop);
      attached = view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow)),
                                kPlatformTypeX11EmbedWindowID);
    }));
    ASSERT_EQ(attached, kResultTrue);
  }
  // The VST2 host's user-interface thread opens the editor into its
  // window and idles it every 10 ms.
  void OpenVst2() {
    ASSERT_TRUE(hostvalues::OpenVst2(vst2, reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain")),
                                     static_cast<float>(kRate), kBlock));
    width = 0;
    ui = std::thread([this] {
      vst2::ERect* rect = nullptr;
      vst2.Dispatch(vst2::effEditGetRect, 0, 0, &rect);
      vst2.Dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow)));
      while (!stopUi.load()) {
        const double set = setBeforeIdle.exchange(-1.0);
        if (set >= 0.0) {
          vst2.SetParameter(0, static_cast<float>(set));
          setsMade.fetch_add(1);
        }
        vst2.Dispatch(vst2::effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      vst2.Dispatch(vst2::effEditClose);
    });
  }

  // Blocks of noise at the host's pace; a VST3 host's value goes with the
  // next block as its point at offset 0.
  void PlayBlocks() {
    ZVst3Block block;
    block.samples = kBlock;
    block.input.assign(2, std::vector<float>(kBlock, 0.1f));
    std::vector<float> left(kBlock, 0.1f), right(kBlock, -0.1f), outLeft(kBlock), outRight(kBlock);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kBlock / kRate));
    auto next = std::chrono::steady_clock::now();
    while (!stopAudio.load()) {
      next += period;
      std::this_thread::sleep_until(next);
      // A late block: the host's audio thread held off its core.
      audioHeld.store(holdAudio.load());
      if (audioHeld.load()) continue;
      if (session) {
        const double point = queued.exchange(-1.0);
        if (point >= 0.0)
          session->ProcessWithPoints(block, {{width, point}});
        else
          session->Process(block);
      } else {
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        vst2.ProcessReplacing(inputs, outputs, kBlock);
      }
      blocks.fetch_add(1);
    }
  }
  // The audio thread held between two blocks (a loaded core delays its
  // next), or let go.
  void HoldAudio(bool on) {
    holdAudio.store(on);
    if (on) {
      ASSERT_TRUE(WaitFor([this] { return audioHeld.load(); }));
    }
  }
  bool AwaitBlocks(int64_t n) {
    const int64_t target = blocks.load() + n;
    return WaitFor([&] { return blocks.load() >= target; });
  }

  // The host's set of Width, as each face makes it while blocks run, on
  // the host's user-interface thread: the VST3 controller told and the
  // point queued for the next block; VST2's setParameter.
  void HostSets(double value) {
    if (session) {
      ASSERT_TRUE(loop->Call([&] {
        EXPECT_EQ(session->Controller()->setParamNormalized(width, value), kResultOk);
        queued.store(value);
      }));
    } else {
      const int64_t made = setsMade.load();
      setBeforeIdle.store(value);
      ASSERT_TRUE(WaitFor([&] { return setsMade.load() > made; }));
    }
  }
  double ReadBack() {
    if (!session) return vst2.GetParameter(0);
    double value = -1.0;
    EXPECT_TRUE(loop->Call([&] { value = session->Controller()->getParamNormalized(width); }));
    return value;
  }
  // A user's click on the button, and the switch it makes seen.
  void Click(testsupport::ZEditorPlace button, int32_t slot) {
    testsupport::SendClick(client, button.x, button.y, 1);
    ASSERT_TRUE(WaitFor([&] { return activeSlot() == slot; })) << "the click did not switch to slot " << slot;
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders folders{folder};
  Display* client = nullptr;
  ::Window hostWindow = 0;
  ZVst3HostModule module;
  int32_t (*activeSlot)() = nullptr;
  std::unique_ptr<ZVst3HostSession> session;
  HostLoop* loop = nullptr;
  IPlugView* view = nullptr;
  vst2test::Vst2TestHost vst2;
  std::thread ui;
  std::atomic<bool> stopUi{false};
  std::atomic<double> setBeforeIdle{-1.0};
  std::atomic<int64_t> setsMade{0};
  ParamID width = 0;
  std::thread audio;
  std::atomic<bool> stopAudio{false};
  std::atomic<int64_t> blocks{0};
  std::atomic<double> queued{-1.0};
  std::atomic<bool> holdAudio{false};
  std::atomic<bool> audioHeld{false};
};

TEST_P(HostABSwitch, ASwitchRightAfterAHostSetKeepsTheHostsValueInTheSlotLeft) {
  // B at 0.8: A at 0.8 copied into B on the first switch.
  ASSERT_NO_FATAL_FAILURE(HostSets(0.8));
  ASSERT_TRUE(AwaitBlocks(3));
  ASSERT_NO_FATAL_FAILURE(Click(kBButton, 1));
  ASSERT_NO_FATAL_FAILURE(Click(kAButton, 0));
  int32_t wrong = 0;
  double first = -1.0;
  for (int32_t t = 0; t < kTries && !HasFatalFailure(); ++t) {
    ASSERT_NO_FATAL_FAILURE(HostSets(0.5));
    ASSERT_TRUE(AwaitBlocks(3));
    // The switches come before the next block: it is late (one in some
    // tries on a loaded machine, here in every try).
    ASSERT_NO_FATAL_FAILURE(HoldAudio(true));
    ASSERT_NO_FATAL_FAILURE(HostSets(0.2));
    ASSERT_NO_FATAL_FAILURE(Click(kBButton, 1));
    ASSERT_NO_FATAL_FAILURE(Click(kAButton, 0));
    const double back = ReadBack();
    ASSERT_NO_FATAL_FAILURE(HoldAudio(false));
    if (std::fabs(back - 0.2) > 1e-6) {
      if (wrong == 0) first = back;
      ++wrong;
    }
  }
  std::printf("[ a/b     ] %s: %d tries, back on the slot left Width read other than the host's 0.2 in %d "
              "(first %.6f)\n",
              GetParam().name, kTries, wrong, first);
  EXPECT_EQ(wrong, 0);
}

const Face kFaces[] = {{"Vst3", true}, {"Vst2", false}};
INSTANTIATE_TEST_SUITE_P(Faces, HostABSwitch, ::testing::ValuesIn(kFaces),
                         [](const ::testing::TestParamInfo<Face>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host_ab_switch_test
