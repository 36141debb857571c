// The set-up the host tests of the built product share: the case's own
// user folders (a private home), the product's bundle loaded with dlopen
// as a host loads it, its one class, and instances made from it as a
// stereo effect, through VST3 (MakeSession) or the VST2 entry
// (Vst2Entry). The module is unloaded as the case ends. Header only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hosts/vst2/Vst2Entry.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostObjects.h"
#include "tools/vst3host/ZVst3HostSession.h"

#ifndef SOLMERION_PRODUCT_BUNDLE
#error "the product bundle's path is a compile definition"
#endif

namespace productbundle {

class ZProductBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module_.Load(testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE).c_str(), error)) << error;
    classes_ = zvst3host::ZVst3HostSession(module_).Classes();
    ASSERT_EQ(classes_.size(), 1u);
  }
  void TearDown() override { module_.Unload(); }

  // A new VST3 instance, created and set up for stereo; null (and the
  // case failed) when a step is refused.
  std::unique_ptr<zvst3host::ZVst3HostSession> MakeSession(double rate, int32_t maxBlock) {
    auto session = std::make_unique<zvst3host::ZVst3HostSession>(module_);
    std::string error;
    if (!session->Create(classes_[0], error) ||
        !session->Setup(rate, maxBlock, vst3::SpeakerArr::kStereo, vst3::SpeakerArr::kStereo, error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    return session;
  }
  vst2::VSTPluginMainProc Vst2Entry() {
    return reinterpret_cast<vst2::VSTPluginMainProc>(module_.Symbol("VSTPluginMain"));
  }

  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders users_{folder_};
  zvst3host::ZVst3HostModule module_;
  std::vector<zvst3host::ZVst3ClassEntry> classes_;
};

}  // namespace productbundle
