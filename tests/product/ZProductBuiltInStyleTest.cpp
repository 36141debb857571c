// The product registers the built-in style with the framework's resources
// before its first module: while a module lives the style library is the
// resource "zstyle", stored uncompressed, and a style reads it.
#include <gtest/gtest.h>

#include "product/ZProductModule.h"
#include "settings/ZFrameworkResources.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZModuleRegistry.h"
#include "tests/support/TempFolder.h"

namespace product_built_in_style_test {

TEST(ProductBuiltInStyle, TheModulesResourcesHoldTheStyleLibrary) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  RegisterProductModuleCreator();
  ZModuleCreationHold hold(ZString("Solmerion"));
  ASSERT_NE(hold.Module(), nullptr);
  ZResourceLibrary& resources = ZFrameworkResources();
  ASSERT_TRUE(resources.HasResource(ZString("zstyle")));
  ZResource& style = resources.GetResource(ZString("zstyle"));
  EXPECT_FALSE(style.IsCompressed());
  ZResourceLibrary library;
  library.LoadFromStream(style.OpenStream());
  EXPECT_TRUE(library.Name() == "zstyle");
  EXPECT_EQ(library.ResourceCount(), 34);
  EXPECT_TRUE(library.HasResource(ZString("bitmapexclamation")));
}

}  // namespace product_built_in_style_test
