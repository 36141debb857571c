/*
 * Checks that a style resource reaches the shared framework resources along two routes: from a
 * memory block registered with ZFrameworkGlobals, and from a .zrf file lying beside the loaded
 * library. Both tests pack the same one-entry library, take a module reference, compare the text
 * and drop the reference, after which the definition must be gone. Registry and globals belong to
 * the whole process, so the fixture demands a module count of zero around each test and resets
 * what a test registered.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ZString.h"
#include "settings/ZFrameworkResources.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZBlockStream.h"
#include "system/ZFrameworkGlobals.h"
#include "system/ZModule.h"
#include "system/ZModuleRegistry.h"
#include "tests/support/TempFolder.h"

namespace framework_resources_test {

namespace {

const ZString kProduct("Solmerion");
const std::string kStyle = "Knob { colour: #ff8000; }";

// The bytes of a library holding one resource, as the product embeds it or
// as a module resource file holds it.
std::vector<unsigned char> LibraryBytes() {
  ZResourceLibrary library;
  library.AddResource(ZString("style.css"), kStyle.data(), static_cast<int64_t>(kStyle.size()), false);
  ZBlockStream stream;
  library.SaveToStream(stream);
  return std::vector<unsigned char>(stream.Data(), stream.Data() + stream.GetSize());
}

std::string StyleText() {
  ZBlockStream& bytes = ZFrameworkResources().GetResource(ZString("style.css")).GetMemoryStream();
  return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.GetSize()));
}

class ZFrameworkResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(ZModuleRegistry::Count(), 0); }
  void TearDown() override {
    ZFrameworkGlobals::SetBuiltInResources(nullptr, 0);
    ZFrameworkGlobals::DllEntry(nullptr, ZFrameworkGlobals::kProcessAttach, nullptr);
    EXPECT_EQ(ZModuleRegistry::Count(), 0);
  }
};

TEST_F(ZFrameworkResourcesTest, BuiltInLibraryIsBorrowedForEachLifeOfTheModules) {
  // Static because the resources borrow these bytes: the block has to stay alive until TearDown
  // has withdrawn the pointer to it.
  static const std::vector<unsigned char> block = LibraryBytes();
  ZFrameworkGlobals::SetBuiltInResources(block.data(), static_cast<int32_t>(block.size()));
  EXPECT_FALSE(ZFrameworkResources().HasDefinition());

  // The second round shows that the library is loaded again from the same block after the last
  // reference emptied it.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ZModule* module = ZModuleAcquireReference(kProduct);
    ASSERT_TRUE(ZFrameworkResources().HasResource(ZString("style.css")));
    EXPECT_TRUE(ZFrameworkResources().IsDataBorrowed());
    // A data pointer inside the block's own range proves that nothing was copied.
    EXPECT_GE(ZFrameworkResources().Data(), block.data());
    EXPECT_LT(ZFrameworkResources().Data(), block.data() + block.size());
    EXPECT_EQ(StyleText(), kStyle);
    ZModuleDecRef(module);
    // Emptied with the last module; the block itself stays the product's.
    EXPECT_FALSE(ZFrameworkResources().HasDefinition());
    EXPECT_EQ(ZFrameworkResources().ResourceCount(), 0);
  }
}

// A copy of a real shared library in a temporary folder stands in for the
// plug-in, so that the resource file lies beside "the library".
TEST_F(ZFrameworkResourcesTest, ResourceFileBesideTheLibraryIsCopiedIntoTheLibrary) {
  Dl_info zlib{};
  ASSERT_NE(dladdr(reinterpret_cast<const void*>(&zlibVersion), &zlib), 0);
  testsupport::TempFolder folder;
  const std::string plugin = folder.Path("Solmerion.so");
  std::filesystem::copy_file(zlib.dli_fname, plugin);
  const std::vector<unsigned char> bytes = LibraryBytes();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // library is loaded. It shares the stem "Solmerion" with the .so.
  std::ofstream(folder.Path("Solmerion.zrf"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  void* handle = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  // The symbol is looked up through the handle, so the address lies in the copy in the temporary
  // folder and not in the zlib this process already uses.
  ZFrameworkGlobals::DllEntry(dlsym(handle, "zlibVersion"), ZFrameworkGlobals::kProcessAttach, nullptr);

  ZModule* module = ZModuleAcquireReference(kProduct);
  ASSERT_TRUE(ZFrameworkResources().HasResource(ZString("style.css")));
  EXPECT_FALSE(ZFrameworkResources().IsDataBorrowed());
  EXPECT_EQ(StyleText(), kStyle);
  ZModuleDecRef(module);
  EXPECT_FALSE(ZFrameworkResources().HasDefinition());
  dlclose(handle);
}

}  // namespace

}  // namespace framework_resources_test
