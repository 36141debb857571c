// The host-value rounds of the VST2 face (tests/hosts/ZHostValueRounds.h)
// with the product's editor open: the built bundle loaded with dlopen, its
// editor opened into a window of the host's and idled by a thread of the
// host's own, its user-interface thread, as VST2 hosts idle it (the GUI's
// tick runs there and takes the plug-in's table when something waits);
// the edits come from the test's thread, with no block and beside an audio
// thread. Every read-back and every save holds the value set.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "hosts/vst2/Vst2EditorTypes.h"
#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/hosts/ZHostValueRounds.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZSanitizer.h"
#include "tools/vst3host/ZVst3HostModule.h"
// Xlib last: its macros would rename the interfaces' names.
#include <X11/Xlib.h>

#include "tests/support/ZX11Capture.h"
#include "tests/support/ZX11HostWindow.h"

namespace host_values_vst2_editor_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 256;

class HostValuesVst2Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system(("mkdir -p '" + folder.Path("data/Dravenko") + "'").c_str()), 0);
    std::ofstream(folder.Path("data/Dravenko/GPU.xml")) << "<GPU Enable=\"0\"/>\n";
    std::string error;
    ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_PROBED_PRODUCT_BUNDLE).c_str(), error)) << error;
    // The module stays mapped from one case to the next: it reads the
    // user's folders of this case's home again.
    auto forgetFolders = reinterpret_cast<void (*)()>(module.Symbol("SolmerionProbeForgetFolders"));
    ASSERT_NE(forgetFolders, nullptr);
    forgetFolders();
    ASSERT_TRUE(Open(edited) && Open(reloaded));
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    hostWindow = testsupport::OpenHostWindow(client, 0, 0, 600, 600);
  }
  void TearDown() override {
    StopEditor();
    if (edited.Effect() != nullptr) Close(edited);
    if (reloaded.Effect() != nullptr) Close(reloaded);
    if (hostWindow != 0) XDestroyWindow(client, hostWindow);
    if (client != nullptr) XCloseDisplay(client);
    module.Unload(false);
  }

  bool Open(vst2test::Vst2TestHost& host) {
    return hostvalues::OpenVst2(host, reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain")),
                                kRate, kBlock);
  }
  static void Close(vst2test::Vst2TestHost& host) {
    host.Dispatch(vst2::effMainsChanged, 0, 0);
    host.Close();
  }

  // The host's user-interface thread: opens the editor into the host's
  // window, then idles it every 10 ms until StopEditor closes it there.
  void StartEditor() {
    ui = std::thread([this] {
      vst2::ERect* rect = nullptr;
      edited.Dispatch(vst2::effEditGetRect, 0, 0, &rect);
      opened.store(edited.Dispatch(vst2::effEditOpen, 0, 0,
                                   reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow))) == 1);
      while (!stopUi.load()) {
        edited.Dispatch(vst2::effEditIdle);
        idles.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      edited.Dispatch(vst2::effEditClose);
    });
  }
  void StopEditor() {
    stopUi.store(true);
    if (ui.joinable()) ui.join();
  }
  // Until the editor's window is mapped in the host's and idled a few
  // times (bounded: only against a hang).
  bool EditorShown() {
    const Clock::time_point end = Clock::now() + std::chrono::seconds(testsupport::kSanitized ? 30 : 10);
    while (Clock::now() < end) {
      if (opened.load() && idles.load() >= 5 && !testsupport::X11Children(client, hostWindow).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders folders{folder};
  zvst3host::ZVst3HostModule module;
  vst2test::Vst2TestHost edited;
  vst2test::Vst2TestHost reloaded;
  Display* client = nullptr;
  ::Window hostWindow = 0;
  std::thread ui;
  std::atomic<bool> opened{false};
  std::atomic<bool> stopUi{false};
  std::atomic<int64_t> idles{0};
};

TEST_F(HostValuesVst2Editor, EveryEditReadsBackAndSavesAsSetWithTheEditorOpen) {
  StartEditor();
  ASSERT_TRUE(EditorShown()) << "the editor never showed";
  const struct {
    const char* name;
    bool blocks;
    int64_t edits;
  } modes[] = {{"no block", false, 10000}, {"beside an audio thread", true, 10000}};
  uint32_t seed = 41;
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    // The edits run on in rounds until the editor has idled 50 times beside
    // them too (its tick runs at each idle): a VST2 edit is a few
    // microseconds.
    hostvalues::ZValueRoundReport all;
    const int64_t idlesBefore = idles.load();
    const int64_t edits = mode.edits / (testsupport::kSanitized ? 10 : 1);
    while (all.edits < edits || (idles.load() - idlesBefore < 50 && all.edits < 100 * edits)) {
      hostvalues::ZValueRounds rounds;
      rounds.edits = 1000;
      rounds.seed = seed++;
      const hostvalues::ZValueRoundReport report = hostvalues::RunVst2Rounds(edited, reloaded, 0, mode.blocks, rounds);
      if (all.first.empty()) all.first = report.first;
      all.edits += report.edits;
      all.saves += report.saves;
      all.blocks += report.blocks;
      all.readBackWrong += report.readBackWrong;
      all.savedWrong += report.savedWrong;
    }
    std::printf("[ values  ] VST2 with the editor, %s: %lld edits, %lld saves, %lld blocks, %lld idles; read back "
                "wrong %lld, saved wrong %lld\n",
                mode.name, static_cast<long long>(all.edits), static_cast<long long>(all.saves),
                static_cast<long long>(all.blocks), static_cast<long long>(idles.load() - idlesBefore),
                static_cast<long long>(all.readBackWrong), static_cast<long long>(all.savedWrong));
    EXPECT_GE(all.edits, edits);
    EXPECT_EQ(all.readBackWrong, 0) << all.first;
    EXPECT_EQ(all.savedWrong, 0) << all.first;
  }
  EXPECT_FALSE(testsupport::X11Children(client, hostWindow).empty()) << "the editor was not open";
}

}  // namespace
}  // namespace host_values_vst2_editor_test
