/*
 * Checks the state that all modules of the framework share: the file an address belongs to, the
 * stored instance handle, the global lock, the named texts and the worker pools. The first
 * acquired module reference sets this state up and the last release takes it down, so the tests
 * pair each acquire with a ZModuleDecRef and look at the state before, between and after. The
 * state outlives a single test, so whatever a test stores in it has to be put back at its end.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <gnu/libc-version.h>

#include <filesystem>
#include <string>

#include "core/ZLock.h"
#include "core/ZString.h"
#include "system/ZFrameworkGlobals.h"
#include "system/ZFrameworkWorkerPools.h"
#include "system/ZModule.h"
#include "system/ZModuleRegistry.h"
#include "tests/system/ZModuleTestSupport.h"
#include "tests/support/ZBuiltFile.h"

namespace framework_globals_test {

namespace {

using moduletest::ModuleFixture;
using moduletest::U8;

const ZString kProduct("Solmerion");

class ZFrameworkGlobalsTest : public ModuleFixture {};

TEST_F(ZFrameworkGlobalsTest, ModuleFileNameIsThatOfTheFileHoldingTheAddress) {
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(U8(ZFrameworkGlobals::GetModuleFileName(nullptr)), program);
  // Static, so that its address lies in the program's own mapped file; a local variable would be
  // on the stack, which belongs to no file.
  static const int inThisProgram = 0;
  EXPECT_EQ(U8(ZFrameworkGlobals::GetModuleFileName(&inThisProgram)), program);

  void* library = dlopen(testsupport::BuiltFile(SOLMERION_MODULE_TEST_LIBRARY).c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // The lookup has to come before dlclose, as the marker's address means nothing once the library
  // is unmapped.
  EXPECT_EQ(U8(ZFrameworkGlobals::GetModuleFileName(dlsym(library, "SolmerionModuleTestMarker"))),
            testsupport::BuiltFile(SOLMERION_MODULE_TEST_LIBRARY));
  dlclose(library);

  // A system library's symbol names that library.
  const std::string libc = U8(ZFrameworkGlobals::GetModuleFileName(reinterpret_cast<const void*>(&gnu_get_libc_version)));
  // Only part of the name is compared, because the folder and the version suffix differ between
  // systems.
  EXPECT_NE(libc.find("libc.so"), std::string::npos) << libc;
}

TEST_F(ZFrameworkGlobalsTest, DllEntryStoresTheHandleOnProcessAttachOnly) {
  static const int marker = 0;
  // These reasons are answered with true but leave the handle alone, so it must still be null
  // afterwards.
  for (int32_t reason : {0, 2, 3}) EXPECT_TRUE(ZFrameworkGlobals::DllEntry(&marker, reason, nullptr));
  EXPECT_EQ(ZFrameworkGlobals::InstanceHandle(), nullptr);
  EXPECT_TRUE(ZFrameworkGlobals::DllEntry(&marker, ZFrameworkGlobals::kProcessAttach, nullptr));
  EXPECT_EQ(ZFrameworkGlobals::InstanceHandle(), &marker);
  // Attaching with null clears the handle again, since it would otherwise stay set for later
  // tests.
  ZFrameworkGlobals::DllEntry(nullptr, ZFrameworkGlobals::kProcessAttach, nullptr);
}

TEST_F(ZFrameworkGlobalsTest, GlobalLockIsInertOutsideTheLifeOfTheModules) {
  EXPECT_FALSE(ZGlobalLock::IsActive());
  ZModule* module = ZModuleAcquireReference(kProduct);
  EXPECT_TRUE(ZGlobalLock::IsActive());
  ZModuleDecRef(module);
  EXPECT_FALSE(ZGlobalLock::IsActive());
}

TEST_F(ZFrameworkGlobalsTest, NamedTextsComeFromTheBuiltInListWhileAModuleLives) {
  ZFrameworkGlobals& state = ZFrameworkGlobals::Instance();
  // The product supplies no list: every help text is empty.
  ZModule* module = ZModuleAcquireReference(kProduct);
  EXPECT_TRUE(state.GetNamedText(ZString("P_PanLaw")).IsEmpty());
  ZModuleDecRef(module);

  // The row with a null name ends the table, so its text must not turn up. Being static, the array
  // outlives each use of the pointer handed over.
  static const ZNamedTextPair kTexts[] = {
      {"P_PanLaw", "How the level follows the pan position."}, {"D_Attack", "Attack time"}, {nullptr, "never read"}};
  // Set before the acquire, because the first module fills the table from this list. Lookup
  // ignores case, and an unknown name gives an empty text rather than an error.
  ZFrameworkGlobals::SetBuiltInNamedTexts(kTexts);
  module = ZModuleAcquireReference(kProduct);
  EXPECT_EQ(U8(state.GetNamedText(ZString("p_panlaw"))), "How the level follows the pan position.");
  EXPECT_EQ(U8(state.GetNamedText(ZString("D_Attack"))), "Attack time");
  EXPECT_TRUE(state.GetNamedText(ZString("D_Release")).IsEmpty());
  ZModuleDecRef(module);
  // The release clears the table; a later first module fills it again.
  EXPECT_TRUE(state.GetNamedText(ZString("D_Attack")).IsEmpty());
  ZFrameworkGlobals::SetBuiltInNamedTexts(nullptr);
}

TEST_F(ZFrameworkGlobalsTest, ReleasingTwiceIsHarmless) {
  ZFrameworkGlobals& state = ZFrameworkGlobals::Instance();
  ZModule* module = ZModuleAcquireReference(kProduct);
  // Gives the pool a thread, so that the count of 0 further down shows that the release ended it.
  ZFrameworkWorkerPools::First().SetThreadCount(1);
  ZModuleDecRef(module);
  {
    // As the destruction at unload does after the last release.
    ZLockRefGuard guard(state.RegistryLock());
    // Called with the registry lock held. The block ends the guard before the next acquire, and
    // everything must already be released by the ZModuleDecRef above, so this second call finds
    // nothing left to do.
    state.ReleaseShared();
  }
  EXPECT_FALSE(state.IsInitialized());
  EXPECT_FALSE(ZGlobalLock::IsActive());
  EXPECT_EQ(ZFrameworkWorkerPools::First().ThreadCount(), 0);

  // And the next first module sets everything up again.
  module = ZModuleAcquireReference(kProduct);
  EXPECT_TRUE(state.IsInitialized());
  ZModuleDecRef(module);
}

}  // namespace

}  // namespace framework_globals_test
