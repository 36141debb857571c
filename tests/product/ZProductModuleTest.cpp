// The built Solmerion module loaded as hosts load it: instances through
// the VST3 factory and the VST2 entry, the product's module object shared
// by all of them, and a module whose descriptor is damaged, whose every
// creation fails with one message and reaches the host as a failure.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/vst2/AEffect.h"
#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "product/ZProductModule.h"
#include "system/ZModuleRegistry.h"
#include "system/ZTickService.h"
#include "tests/support/TempFolder.h"
#include "tools/vst3host/ZVst3HostSession.h"
#include "tests/support/ZBuiltFile.h"

#if !defined(SOLMERION_PRODUCT_BUNDLE) || !defined(SOLMERION_DAMAGED_PRODUCT_MODULE)
#error "the product modules' paths are compile definitions"
#endif

namespace product_module_test {

namespace {

using namespace zvst3host;

vst2::VstIntPtr SilentHost(vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32, vst2::VstIntPtr, void*, float) {
  return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// Standard error into a file while it lives; Text() reads what was written.
class CapturedStandardError {
 public:
  explicit CapturedStandardError(const std::string& path) : path_(path) {
    std::fflush(stderr);
    saved_ = dup(2);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
  }
  ~CapturedStandardError() { Restore(); }
  std::string Text() {
    Restore();
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_ = -1;
};

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The module stays mapped (see the host tests): its load-time objects stay
// reachable for the leak check at exit.
constexpr bool kUnmap = false;

TEST(ProductModule, TwoInstancesThroughEachFormat) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  ZVst3HostModule module;
  std::string error;
  ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE).c_str(), error)) << error;
  {
    ZVst3HostSession first(module);
    ZVst3HostSession second(module);
    const std::vector<ZVst3ClassEntry> classes = first.Classes();
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].name, "Solmerion");
    const uint8_t classId[16] = {0x4B, 0x56, 0x52, 0x44, 0x70, 0x61, 0x6F, 0x72,
                                 0x53, 0x6F, 0x6C, 0x6D, 0x53, 0x6F, 0x6C, 0x6D};
    EXPECT_EQ(std::memcmp(classes[0].cid, classId, 16), 0);
    ASSERT_TRUE(first.Create(classes[0], error)) << error;
    ASSERT_TRUE(second.Create(classes[0], error)) << error;
    const std::vector<ZVst3BusEntry> buses = first.Buses();
    int inputs = 0;
    for (const ZVst3BusEntry& bus : buses) inputs += bus.direction == vst3::kInput && bus.type == vst3::kAudio ? 1 : 0;
    EXPECT_EQ(inputs, 1);
    EXPECT_EQ(first.Teardown().componentCount, 0);
    EXPECT_EQ(second.Teardown().componentCount, 0);
  }
  auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  vst2::AEffect* a = entry(&SilentHost);
  vst2::AEffect* b = entry(&SilentHost);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->uniqueID, ('S' << 24) | ('o' << 16) | ('l' << 8) | 'm');
  a->dispatcher(a, vst2::effClose, 0, 0, nullptr, 0.0f);
  b->dispatcher(b, vst2::effClose, 0, 0, nullptr, 0.0f);
  module.Unload(kUnmap);
  EXPECT_EQ(module.FactoryCountAfterRelease(), 0);
}

TEST(ProductModule, ADamagedDescriptorFailsEveryCreationWithOneMessage) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  void* library = dlopen(testsupport::BuiltFile(SOLMERION_DAMAGED_PRODUCT_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(dlsym(library, "VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  CapturedStandardError captured(folder.Root() + "/stderr.txt");
  vst2::AEffect* effect = entry(&SilentHost);
  const std::string text = captured.Text();
  EXPECT_EQ(effect, nullptr);
  EXPECT_EQ(Occurrences(text, "Could not create plugin Solmerion."), 1) << text;
  EXPECT_EQ(Occurrences(text, "Error: "), 1) << text;

  ZVst3HostModule module;
  std::string error;
  ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_DAMAGED_PRODUCT_MODULE).c_str(), error)) << error;
  {
    ZVst3HostSession session(module);
    const std::vector<ZVst3ClassEntry> classes = session.Classes();
    ASSERT_EQ(classes.size(), 1u);
    CapturedStandardError again(folder.Root() + "/stderr3.txt");
    EXPECT_FALSE(session.Create(classes[0], error));
    const std::string vst3Text = again.Text();
    EXPECT_EQ(Occurrences(vst3Text, "Could not create plugin Solmerion."), 1) << vst3Text;
  }
  module.Unload(kUnmap);
}

// In this program the product's creator is registered as the product's
// library is: every holder of the name shares one ZProductModule.
TEST(ProductModule, TheProductModuleIsMadeOnceForAllInstances) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  RegisterProductModuleCreator();
  ZModule* module = nullptr;
  {
    ZModuleCreationHold first(ZString("Solmerion"));
    ZModuleCreationHold second(ZString("Solmerion"));
    EXPECT_NE(dynamic_cast<ZProductModule*>(first.Module()), nullptr);
    EXPECT_EQ(first.Module(), second.Module());
    // An instance's reference, as an adapter takes it while the holds last.
    module = first.Module();
    ZModuleIncRef(module);
  }
  // The last reference goes as an instance's does: the module with it, and
  // the framework's tick, so the tests after this one start from none.
  ZModuleDecRef(module);
  EXPECT_FALSE(ZTickService::Instance().Running());
}

}  // namespace

}  // namespace product_module_test
