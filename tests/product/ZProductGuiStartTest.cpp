// The product's GUI asked for where there is no display, as an editor's
// first opening asks in a host without one: the user is told once, the
// caller hears the error, the module keeps no GUI and the instance plays
// on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "hosts/ZPluginModule.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst2/ZVst2Creation.h"
#include "product/CustomPlugin.h"
#include "product/ZProductModule.h"
#include "system/ZModuleRegistry.h"
#include "system/ZPlatformText.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZSignal.h"

namespace product_gui_start_test {

namespace {

// Runs the product in-process behind the VST2 adapter with DISPLAY unset, and asks its module for
// the GUI once the test host has started processing. The failure must arrive both as one message
// in the sink and as an exception. A tone is then played through the same instance to show that
// audio survived the failed start.
constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

std::vector<std::string> gShown;
// A plain function has no object to write to, so the messages collect in a global, which the test
// empties before installing the sink.
void RecordShown(const ZString& text) { gShown.push_back(zplatform::ToUtf8(text)); }

TEST(ProductGuiStart, WithoutADisplayTheGuiFailsOnceAndTheInstancePlaysOn) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  // The value is copied because unsetenv may invalidate the pointer from getenv. The optional
  // keeps an unset variable apart from an empty one for the restore at the end.
  std::optional<std::string> display;
  if (const char* value = std::getenv("DISPLAY")) display = value;
  unsetenv("DISPLAY");
  RegisterProductModuleCreator();

  vst2test::Vst2TestHost host;
  host.recordCalls = false;
  host.Answer(vst2::audioMasterVersion, 2400);
  host.Load([](vst2::audioMasterCallback callback) -> vst2::AEffect* {
    ZPluginModuleInfo info;
    ZDescribePluginModule(info);
    ZAudioPluginVSTAdapter* adapter =
        ZVst2CreateInstance("Solmerion", "", info.vst2UniqueId, callback, &CreateCustomPlugin, ZVst2Identity());
    return adapter != nullptr ? adapter->getAeffect() : nullptr;
  });
  ASSERT_NE(host.Effect(), nullptr);
  host.Dispatch(vst2::effOpen);
  // Rate and block size are sent before effMainsChanged switches the effect on; the shutdown at
  // the end runs in reverse order.
  host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
  host.Dispatch(vst2::effSetBlockSize, 0, kBlock);
  host.Dispatch(vst2::effMainsChanged, 0, 1);
  host.Dispatch(vst2::effStartProcess);

  // This takes a counted reference, given back by ZModuleDecRef before the host closes. The gui
  // pointer is the same object seen as another type and holds no reference of its own.
  ZModule* module = ZModuleAcquireReference(ZString("Solmerion"));
  auto* gui = dynamic_cast<ZWindowsModule*>(module);
  ASSERT_NE(gui, nullptr);
  gShown.clear();
  // The sink is installed only around InitGUI, so the count of one covers that call alone.
  ZSetMessageSink(&RecordShown);
  EXPECT_THROW(gui->InitGUI(), ZException);
  ZSetMessageSink(nullptr);
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0], "Could not initialize the GUI subsystem.\n\nError: Could not open the X display \"\".");
  EXPECT_EQ(gui->OwnerWindow(), nullptr);
  // The ZWindows object exists even after the failed start, but it holds no window system.
  ASSERT_NE(ZWindows::Instance(), nullptr);
  EXPECT_EQ(ZWindows::Instance()->WindowSystem(), nullptr);

  const std::vector<float> tone = testsupport::Sine(kBlock * 40, 440.0, kRate, 0.5);
  std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
  double peak = 0.0;
  for (size_t at = 0; at + kBlock <= tone.size(); at += kBlock) {
    std::copy_n(tone.begin() + static_cast<std::ptrdiff_t>(at), kBlock, inL.begin());
    inR = inL;
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    host.ProcessReplacing(ins, outs, kBlock);
    // Only the second half counts, from sample 10240 of 20480, so sound heard only at the start
    // cannot pass the test.
    if (at >= tone.size() / 2) peak = std::max(peak, testsupport::PeakAbs(outL.data(), kBlock));
  }
  EXPECT_GT(peak, 0.05) << "the instance still plays";

  ZModuleDecRef(module);
  host.Dispatch(vst2::effStopProcess);
  host.Dispatch(vst2::effMainsChanged, 0, 0);
  host.Close();
  if (display) setenv("DISPLAY", display->c_str(), 1);
}

}  // namespace

}  // namespace product_gui_start_test
