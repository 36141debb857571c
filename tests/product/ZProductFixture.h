// A product instance initialised as a host's attach initialises it (its
// embedded graph loaded), with the user's folders in a temporary folder;
// and an embedded document parsed as the product parses it. The instance
// is made and destroyed under the user-interface lock, as a host's calls
// are: a module of an earlier test can leave the framework's tick running,
// and a tick must not deliver to an instance half made or half destroyed
// (a test that replaces nested modules takes the lock for that too).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "params/multi/ZMultiParameter.h"
#include "plugin/ZPluginDescription.h"
#include "product/CustomPlugin.h"
#include "product/ZEmbeddedDocument.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZTickService.h"
#include "tests/support/TempFolder.h"

inline void ParseEmbedded(const ZEmbeddedDocument& embedded, ZDataNode& root) {
  ZBlockStream stream;
  stream.Attach(embedded.Data, embedded.Size);
  root.LoadFromStream(stream);
}

class ProductFixture : public ::testing::Test {
 protected:
  static std::unique_ptr<CustomPlugin> MakeProduct() {
    ZPluginDescription description;
    description.name = ZString("Solmerion");
    auto product = std::make_unique<CustomPlugin>(description);
    product->Initialize();
    return product;
  }
  void SetUp() override {
    ZUserInterfaceGuard ui;
    plugin = MakeProduct();
  }
  void TearDown() override {
    ZUserInterfaceGuard ui;
    plugin.reset();
  }
  ZMultiParameter& Macro(int32_t i) const {
    return static_cast<ZMultiParameter&>(*plugin->MultiParameterList[static_cast<size_t>(i)]);
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  std::unique_ptr<CustomPlugin> plugin;
};
