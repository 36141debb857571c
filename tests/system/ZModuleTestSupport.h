// A test module standing in for the product's, a resource library
// standing in for the settings library's, and a fixture that registers the
// test module's creator and checks that every test leaves the registry
// empty.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "system/ZBlockStream.h"
#include "system/ZFrameworkGlobals.h"
#include "system/ZModule.h"
#include "system/ZModuleRegistry.h"
#include "system/ZPlatformText.h"
#include "system/ZResourceStore.h"

namespace moduletest {

// What the test creator does for the next modules.
struct CreatorSettings {
  bool failAfterBase = false;      // throw from the derived constructor
  ZString dataFolderName;          // set before Initialize when not empty
  bool reportDestruction = false;  // say so on standard error when deleted
};

inline CreatorSettings& Settings() {
  static CreatorSettings settings;
  return settings;
}

class TestModule : public ZModule {
 public:
  static constexpr uint32_t kAlive = 0x5A4D4F44;

  TestModule() {
    if (Settings().failAfterBase) throw ZException(ZString("WinSock could not be initialized."), kErrorServiceStart);
    if (!Settings().dataFolderName.IsEmpty()) SetDataFolderName(Settings().dataFolderName);
    reportDestruction_ = Settings().reportDestruction;
    constructed.fetch_add(1);
  }
  ~TestModule() override {
    if (reportDestruction_) std::fputs("test module deleted\n", stderr);
    alive.store(0);
    destroyed.fetch_add(1);
  }

  void Initialize() override {
    initialized.fetch_add(1);
    ZModule::Initialize();
  }

  bool IsAlive() const { return alive.load() == kAlive; }

  static ZModule* Create(const ZString& name) {
    auto* module = new TestModule();
    module->SetName(name);
    return module;
  }

  static inline std::atomic<int32_t> constructed{0};
  static inline std::atomic<int32_t> destroyed{0};
  static inline std::atomic<int32_t> initialized{0};

 private:
  std::atomic<uint32_t> alive{kAlive};
  bool reportDestruction_ = false;
};

inline std::string U8(const ZString& text) { return zplatform::ToUtf8(text); }

// Records what the framework asks of its resource library. A block or
// file "defines" resources when it is not empty.
class FakeResourceStore : public ZResourceStore {
 public:
  void AttachMemory(ZBlockStream& stream) override {
    ++attachCount;
    int32_t header[3] = {};
    stream.ReadExactly(header, sizeof header);
    defined = header[1] > 0;
  }
  void LoadFromFile(const ZString& path) override {
    loadedFiles.push_back(U8(path));
    defined = true;
  }
  bool HasDefinition() const override { return defined; }
  void ReleaseContent() override {
    ++releaseCount;
    defined = false;
  }

  int32_t attachCount = 0;
  int32_t releaseCount = 0;
  bool defined = false;
  std::vector<std::string> loadedFiles;
};

// Registers the test module's creator; each test must leave no module
// behind, so that the next one starts from the state after loading.
class ModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ZModuleRegistry::Count(), 0);
    Settings() = CreatorSettings();
    ZModuleRegistry::SetModuleCreator(&TestModule::Create);
    constructedBefore_ = TestModule::constructed.load();
    destroyedBefore_ = TestModule::destroyed.load();
  }
  void TearDown() override {
    EXPECT_EQ(ZModuleRegistry::Count(), 0) << "a test left a module registered";
    ZModuleRegistry::SetModuleCreator(nullptr);
    Settings() = CreatorSettings();
  }

  int32_t Constructed() const { return TestModule::constructed.load() - constructedBefore_; }
  int32_t Destroyed() const { return TestModule::destroyed.load() - destroyedBefore_; }

  // Removes a module that was acquired without a reference.
  static void Discard(const ZString& name) {
    ZModule* module = ZModuleAcquireReference(name);
    ZModuleDecRef(module);
  }

 private:
  int32_t constructedBefore_ = 0;
  int32_t destroyedBefore_ = 0;
};

}  // namespace moduletest
