/*
 * Checks the life of a module: created on the first acquire, shared by name, counted by
 * references, and deleted when the last reference is dropped. The framework's shared state (global
 * lock, worker pools, codec tables) must start with the first module and stop with the last, also
 * after a failed creation or under competing threads. The base fixture's settings and counters
 * steer the test module and show how often it was built and destroyed. A second fixture loads a
 * small shared library and checks the module path, the data folder name and the choice between
 * built-in and file resources.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/ZCodec.h"
#include "core/ZException.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "platform/ZDenormals.h"
#include "system/ZFile.h"
#include "system/ZFrameworkGlobals.h"
#include "system/ZFrameworkWorkerPools.h"
#include "system/ZModule.h"
#include "system/ZModuleRegistry.h"
#include "system/ZScratchBufferPool.h"
#include "system/ZThread.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/TempFolder.h"
#include "tests/system/ZModuleTestSupport.h"

namespace module_test {

namespace {

using moduletest::FakeResourceStore;
using moduletest::ModuleFixture;
using moduletest::Settings;
using moduletest::TestModule;
using moduletest::U8;

const ZString kProduct("Solmerion");

class ZModuleTest : public ModuleFixture {};

TEST_F(ZModuleTest, TwoInstancesShareOneModuleAndTheLastReleaseDeletesIt) {
  // ZModuleAcquire creates the module without taking a reference, so the two calls that follow
  // bring the count to 2, not 3.
  ZModuleAcquire(kProduct);
  ZModule* first = ZModuleAcquireReference(kProduct);
  // Names that differ only in ASCII letter case are one key.
  ZModule* second = ZModuleAcquireReference(ZString("SOLMERION"));
  ASSERT_EQ(first, second);
  EXPECT_EQ(first->ReferenceCount(), 2);
  EXPECT_EQ(Constructed(), 1);
  EXPECT_EQ(TestModule::initialized.load() > 0, true);
  EXPECT_EQ(ZModuleRegistry::FindByName(ZString("solmerion")), first);

  ZModuleDecRef(first);
  EXPECT_EQ(ZModuleRegistry::FindByName(kProduct), second);
  EXPECT_EQ(second->ReferenceCount(), 1);
  EXPECT_EQ(Destroyed(), 0);

  ZModuleDecRef(second);
  EXPECT_EQ(ZModuleRegistry::FindByName(kProduct), nullptr);
  EXPECT_EQ(ZModuleRegistry::Count(), 0);
  EXPECT_EQ(Destroyed(), 1);
}

TEST_F(ZModuleTest, LastReleaseReleasesTheSharedStateAndALaterInstanceStartsItAgain) {
  // The state belongs to the whole process, so these checks need the tests run earlier in it to
  // have released their modules.
  ZFrameworkGlobals& state = ZFrameworkGlobals::Instance();
  EXPECT_FALSE(state.IsInitialized());
  EXPECT_FALSE(ZGlobalLock::IsActive());

  // The second round starts from what the first release left behind, so anything not stopped
  // properly shows up there.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ZModule* module = ZModuleAcquireReference(kProduct);
    EXPECT_TRUE(state.IsInitialized());
    EXPECT_TRUE(ZGlobalLock::IsActive());
    EXPECT_EQ(ZFrameworkWorkerPools::Second().Priority(), ZThread::kPriorityHighest);
    ZFrameworkWorkerPools::First().SetThreadCount(2);
    ZFrameworkWorkerPools::Second().SetThreadCount(1);
    // The result is not needed: the lookup is made because it registers the code pages.
    ZCodec::Find(ZString("latin2"));
    EXPECT_TRUE(ZCodec::CodePagesRegistered());

    ZModuleDecRef(module);
    EXPECT_FALSE(state.IsInitialized());
    EXPECT_FALSE(ZGlobalLock::IsActive());
    EXPECT_EQ(ZFrameworkWorkerPools::First().ThreadCount(), 0);
    EXPECT_EQ(ZFrameworkWorkerPools::Second().ThreadCount(), 0);
    EXPECT_FALSE(ZCodec::CodePagesRegistered());
  }
  // A new module each time: the first was deleted with its last reference.
  EXPECT_EQ(Constructed(), 2);
  EXPECT_EQ(Destroyed(), 2);
}

TEST_F(ZModuleTest, ConstructionAndInitializeFillTheModule) {
  // Both modes are switched off first, so that finding them on proves that acquiring the module
  // set them.
  const uint32_t saved = ZDenormals::SaveModes();
  ZDenormals::SetFlushToZero(false);
  ZDenormals::SetDenormalsAreZero(false);

  ZModule* module = ZModuleAcquireReference(kProduct);
  EXPECT_TRUE(ZDenormals::FlushToZero());
  EXPECT_TRUE(ZDenormals::DenormalsAreZero());
  // Restored right after the two checks, so later code runs with the old modes. EXPECT does not
  // leave the function, so a failed check still gets here.
  ZDenormals::RestoreModes(saved);

  // In a test program the framework code lies in the program itself.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(U8(module->Name()), "Solmerion");
  EXPECT_EQ(U8(module->ModulePath()), program);
  // The default data folder name is the file name without folder and extension; for
  // Plugins/Solmerion.so it would be Solmerion.
  EXPECT_EQ(U8(module->DataFolderName()), std::filesystem::path(program).stem().string());
  // gettid gives the kernel's thread number, which is not the same as a pthread handle.
  EXPECT_EQ(module->CreatingThread(), static_cast<uint64_t>(gettid()));
  EXPECT_EQ(U8(module->DocumentationName()), "Doc");
  EXPECT_EQ(module->Texts().Count(), 0);
  EXPECT_FALSE(module->QueryFlag());
  ZModuleDecRef(module);
}

TEST_F(ZModuleTest, DataFolderNameSetBeforeInitializeIsKept) {
  Settings().dataFolderName = ZString("Shared Data");
  ZModule* module = ZModuleAcquireReference(kProduct);
  EXPECT_EQ(U8(module->DataFolderName()), "Shared Data");
  EXPECT_FALSE(module->ModulePath().IsEmpty());
  ZModuleDecRef(module);
}

TEST_F(ZModuleTest, AcquireWithoutAReferenceKeepsTheModuleForTheNextInstance) {
  // As when the plug-in creation fails after the host entry acquired.
  ZModuleAcquire(kProduct);
  ZModuleAcquire(kProduct);
  ZModule* kept = ZModuleRegistry::FindByName(kProduct);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->ReferenceCount(), 0);
  EXPECT_EQ(Constructed(), 1);

  ZModule* instance = ZModuleAcquireReference(kProduct);
  EXPECT_EQ(instance, kept);
  EXPECT_EQ(Constructed(), 1);
  // The module sat at count 0 without being deleted; it is the step from 1 to 0 that deletes it.
  ZModuleDecRef(instance);
  EXPECT_EQ(ZModuleRegistry::Count(), 0);
}

TEST_F(ZModuleTest, DistinctNamesAreDistinctModules) {
  ZModule* a = ZModuleAcquireReference(ZString("Alpha"));
  ZModule* b = ZModuleAcquireReference(ZString("Beta"));
  EXPECT_NE(a, b);
  EXPECT_EQ(ZModuleRegistry::Count(), 2);
  ZModuleDecRef(a);
  // The shared state lives on with the other module.
  EXPECT_TRUE(ZGlobalLock::IsActive());
  EXPECT_EQ(ZModuleRegistry::FindByName(ZString("Beta")), b);
  ZModuleDecRef(b);
  EXPECT_FALSE(ZGlobalLock::IsActive());
}

TEST_F(ZModuleTest, FailedCreationRegistersNothingAndLeavesTheStateAsAfterLoading) {
  Settings().failAfterBase = true;
  try {
    ZModuleAcquire(kProduct);
    FAIL() << "the creation should have failed";
  } catch (const ZException& e) {
    EXPECT_EQ(U8(e.Message()), "WinSock could not be initialized.");
    EXPECT_EQ(e.Code(), 512);
  }
  // The exception must undo what the creation had begun, or a later module would meet half-started
  // shared state.
  EXPECT_EQ(ZModuleRegistry::Count(), 0);
  EXPECT_FALSE(ZFrameworkGlobals::Instance().IsInitialized());
  EXPECT_FALSE(ZGlobalLock::IsActive());

  // The registry lock was released: the next creation works.
  Settings().failAfterBase = false;
  ZModule* module = ZModuleAcquireReference(kProduct);
  EXPECT_TRUE(ZGlobalLock::IsActive());
  ZModuleDecRef(module);
}

TEST_F(ZModuleTest, DecRefOfNullIsIgnored) {
  ZModuleDecRef(nullptr);
  EXPECT_EQ(ZModuleRegistry::Count(), 0);
}

// Every thread takes and drops references as fast as it can, so the count
// keeps falling to zero while other threads look the module up: no thread
// may ever be handed a module that is being deleted.
TEST_F(ZModuleTest, EightThreadsAcquireAndReleaseTheModule) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  std::atomic<int> deadModules{0};
  std::atomic<int> wrongNames{0};
  // Holds the threads back until all eight exist, so that they compete from the first round.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop changes it while the threads run. The rest is captured by
    // reference and outlives the threads, which are joined before the test returns.
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kRounds; ++i) {
        ZModule* module = ZModuleAcquireReference(kProduct);
        if (!static_cast<TestModule*>(module)->IsAlive()) deadModules.fetch_add(1);
        if (!(module->Name() == kProduct)) wrongNames.fetch_add(1);
        // Adding t staggers the threads: thread 0 takes the second reference in rounds 0, 3, 6,
        // thread 1 in rounds 2, 5, 8.
        if ((i + t) % 3 == 0) {
          // A second reference taken by a holder, without the lock.
          ZModuleIncRef(module);
          // Cannot reach zero, as this thread still holds its first reference.
          ZModuleDecRef(module);
        }
        ZModuleDecRef(module);
      }
    });
  }
  go.store(true);
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(deadModules.load(), 0);
  EXPECT_EQ(wrongNames.load(), 0);
  EXPECT_EQ(ZModuleRegistry::Count(), 0);
  // How often the module is rebuilt depends on scheduling, from once up to 16000 times for 8
  // threads with 2000 rounds, so only a lower bound and the balance with the destructions can be
  // checked.
  EXPECT_GE(Constructed(), 1);
  EXPECT_EQ(Constructed(), Destroyed());
  EXPECT_FALSE(ZGlobalLock::IsActive());
}

// A module the host never released is deleted when the program ends, while
// the scratch buffers and codec tables its destructor empties still exist.
TEST_F(ZModuleTest, ModuleStillRegisteredAtExitIsDeletedCleanly) {
  // In this style the child process starts the test program anew instead of carrying on from a
  // fork of the running one, so its statics and fixture are set up from the start.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in the child alone, so the reference it never drops does not disturb later
  // tests. std::exit runs the destructors of static objects, and the text must appear on the
  // child's standard error.
  EXPECT_EXIT(
      {
        Settings().reportDestruction = true;
        ZModuleAcquireReference(kProduct);
        ZCodec::Find(ZString("latin2"))->Encode(ZString(u"\u00e9t\u00e9"), false);
        ZScratchBuffer* buffer = ZScratchBufferPool::Acquire(1000);
        ZScratchBufferPool::Release(buffer);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "test module deleted");
}

// --- the library's path and the resource file beside it, with a small
//     shared library loaded from a temporary folder in place of the plug-in

class ZModuleLibraryTest : public ModuleFixture {
 protected:
  // The library is copied so that a resource file can be put beside it. The address of a symbol
  // inside it goes to DllEntry, so that the module's path resolves to the copy and not to the test
  // program. A failed ASSERT here skips the test body but not TearDown, which therefore checks
  // handle_ for null.
  void SetUp() override {
    ModuleFixture::SetUp();
    std::filesystem::create_directory(folder_.Path("Plugins"));
    libraryPath_ = folder_.Path("Plugins/Solmerion.so");
    std::filesystem::copy_file(testsupport::BuiltFile(SOLMERION_MODULE_TEST_LIBRARY), libraryPath_);
    handle_ = dlopen(libraryPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    void* marker = dlsym(handle_, "SolmerionModuleTestMarker");
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(ZFrameworkGlobals::DllEntry(marker, ZFrameworkGlobals::kProcessAttach, nullptr));
    ZFrameworkGlobals::SetResourceStore(&store_);
  }
  void TearDown() override {
    ZFrameworkGlobals::SetResourceStore(nullptr);
    ZFrameworkGlobals::SetBuiltInResources(nullptr, 0);
    // Replaces the address inside the library before dlclose, which may unmap it.
    ZFrameworkGlobals::DllEntry(nullptr, ZFrameworkGlobals::kProcessAttach, nullptr);
    if (handle_) dlclose(handle_);
    ModuleFixture::TearDown();
  }

  // Same folder and stem as the library, with the extension .zrf; the tests look at which path was
  // loaded, not at the contents.
  void WriteResourceFile() const { std::ofstream(folder_.Path("Plugins/Solmerion.zrf")) << "resources"; }

  testsupport::TempFolder folder_;
  std::string libraryPath_;
  void* handle_ = nullptr;
  FakeResourceStore store_;
};

// A block whose definition is 4 bytes long: the product's built-in library.
const unsigned char kBuiltInBlock[] = {0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 'd', 'e', 'f', 's'};

TEST_F(ZModuleLibraryTest, PathAndDataFolderComeFromTheLibraryItself) {
  ZModule* module = ZModuleAcquireReference(kProduct);
  EXPECT_EQ(U8(module->ModulePath()), libraryPath_);
  EXPECT_EQ(U8(module->DataFolderName()), "Solmerion");
  EXPECT_TRUE(store_.loadedFiles.empty());  // there is no resource file
  ZModuleDecRef(module);
}

TEST_F(ZModuleLibraryTest, ResourceFileBesideTheLibraryIsLoadedWhenThereIsNoBuiltInLibrary) {
  WriteResourceFile();
  ZModule* module = ZModuleAcquireReference(kProduct);
  ASSERT_EQ(store_.loadedFiles.size(), 1u);
  EXPECT_EQ(store_.loadedFiles[0], folder_.Path("Plugins/Solmerion.zrf"));
  EXPECT_EQ(store_.attachCount, 0);
  ZModuleDecRef(module);
  // The last release empties the library.
  EXPECT_GE(store_.releaseCount, 1);
  EXPECT_FALSE(store_.HasDefinition());
}

TEST_F(ZModuleLibraryTest, BuiltInLibraryIsAttachedForEveryFirstModuleAndNoFileIsLookedFor) {
  // Both sources are present, so the empty list at the end proves that the built-in one wins.
  WriteResourceFile();
  ZFrameworkGlobals::SetBuiltInResources(kBuiltInBlock, static_cast<int32_t>(sizeof kBuiltInBlock));
  for (int round = 1; round <= 2; ++round) {
    ZModule* module = ZModuleAcquireReference(kProduct);
    // The last release empties the store, so each new first module has to attach the block again:
    // 1 after round one, 2 after round two.
    EXPECT_EQ(store_.attachCount, round);
    EXPECT_TRUE(store_.HasDefinition());
    ZModuleDecRef(module);
    EXPECT_FALSE(store_.HasDefinition());
  }
  EXPECT_TRUE(store_.loadedFiles.empty());
}

TEST_F(ZModuleLibraryTest, EmptyBuiltInBlockCountsAsNone) {
  WriteResourceFile();
  // The pointer is valid but the size is 0: the size decides, and the file beside the library is
  // loaded instead.
  ZFrameworkGlobals::SetBuiltInResources(kBuiltInBlock, 0);
  ZModule* module = ZModuleAcquireReference(kProduct);
  EXPECT_EQ(store_.attachCount, 0);
  EXPECT_EQ(store_.loadedFiles.size(), 1u);
  ZModuleDecRef(module);
}

}  // namespace

}  // namespace module_test
