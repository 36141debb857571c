// The built test plug-in with one shape-mode modulator on its Gain, loaded
// through the VST2 adapter as a host loads it (dlopen, VSTPluginMain, the
// effect's function pointers): with a constant input of 1.0, each
// 32-sample block's output is the modulator's value at the block's start
// phase, as through the VST3 adapter.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "hosts/vst2/AEffect.h"
#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"

namespace ZModulatorVst2Test {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 32;

class Vst2Module {
 public:
  Vst2Module() {
    handle_ = dlopen(testsupport::BuiltFile(SOLMERION_MODULATOR_TEST_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  Vst2Module(const Vst2Module&) = delete;
  Vst2Module& operator=(const Vst2Module&) = delete;
  vst2::VSTPluginMainProc Entry() const {
    return handle_ != nullptr ? reinterpret_cast<vst2::VSTPluginMainProc>(dlsym(handle_, "VSTPluginMain")) : nullptr;
  }

 private:
  void* handle_ = nullptr;
};

TEST(ZModulatorVst2Test, ASineAtOneHertzMovesTheGainOnceASecond) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  Vst2Module module;
  ASSERT_NE(module.Entry(), nullptr) << dlerror();
  vst2test::Vst2TestHost host;
  host.Answer(vst2::audioMasterVersion, 2400);
  ASSERT_NE(host.Load(module.Entry()), nullptr);
  host.Dispatch(vst2::effOpen);
  host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
  host.Dispatch(vst2::effSetBlockSize, 0, kBlock);
  host.Dispatch(vst2::effMainsChanged, 0, 1);
  // After a set-up the adapter's timer (100 ms) checks the delay lines once
  // under the processing lock, and a block that meets the lock passes its
  // input through. Hosts start playing a while after they activate: so does
  // this test, so that every block it measures is the modulator's.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  std::vector<float> inL(kBlock, 1.0f), inR(kBlock, 1.0f), outL(kBlock), outR(kBlock);
  float* in[] = {inL.data(), inR.data()};
  float* out[] = {outL.data(), outR.data()};
  std::vector<double> gains;
  for (int32_t b = 0; b < 6000; ++b) {
    host.ProcessReplacing(in, out, kBlock);
    gains.push_back(outL[0]);
  }
  host.Dispatch(vst2::effMainsChanged, 0, 0);
  host.Close();

  for (size_t b = 0; b < gains.size(); ++b) {
    const double phase = static_cast<double>(b) * kBlock / kRate;
    ASSERT_NEAR(gains[b], (std::sin(2.0 * std::numbers::pi * phase) + 1.0) / 2.0, 1e-4) << b;
  }
  std::vector<double> crossings;
  for (size_t b = 1; b < gains.size(); ++b)
    if (gains[b - 1] < 0.5 && gains[b] >= 0.5)
      crossings.push_back((static_cast<double>(b) - 1.0 + (0.5 - gains[b - 1]) / (gains[b] - gains[b - 1])) * kBlock /
                          kRate);
  ASSERT_GE(crossings.size(), 2u);
  EXPECT_NEAR((crossings.size() - 1) / (crossings.back() - crossings.front()), 1.0, 0.001);
}

}  // namespace ZModulatorVst2Test
