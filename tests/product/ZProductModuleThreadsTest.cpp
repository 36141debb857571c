// Product instances defined on several threads at once, all against the
// one module object they share: each definition names the module again,
// while another thread reads it.
// Under ThreadSanitizer (tools/tsan.sh) this shows that the shared name
// needs no host lock around the creations.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "plugin/ZPluginDescription.h"
#include "product/CustomPlugin.h"
#include "system/ZModule.h"
#include "system/ZModuleRegistry.h"
#include "tests/support/TempFolder.h"

namespace product_module_threads_test {

namespace {

TEST(ProductModuleThreads, InstancesDefinedOnSeveralThreadsAtOnceShareOneModule) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  const ZString product("Solmerion");
  ZModule* module = nullptr;
  {
    const ZModuleCreationHold hold(product);
    module = hold.Module();
    ASSERT_NE(module, nullptr);
    // The test's own reference, dropped at the end so that the module and
    // the framework's tick go with it.
    ZModuleIncRef(module);
  }

  // The name every definition leaves, learnt from one instance alone.
  ZString defined;
  {
    const ZPluginDescription description(product, ZString());
    ASSERT_EQ(description.Module(), module);
    CustomPlugin plugin(description);
    plugin.Initialize();
    defined = module->Name();
  }
  ASSERT_FALSE(defined.IsEmpty());

  // A definition names the module twice (the plug-in's name, then the
  // product's class name), so a reader may meet either.
  const auto Known = [&](const ZString& name) { return name == defined || name == product; };
  constexpr int kBuilders = 4;
  constexpr int kRounds = 3;
  std::atomic<bool> go{false};
  std::atomic<int> building{kBuilders};
  std::atomic<int> wrongModules{0};
  std::atomic<int> wrongNames{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kBuilders; ++t) {
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      for (int round = 0; round < kRounds; ++round) {
        const ZPluginDescription description(product, ZString());
        if (description.Module() != module) wrongModules.fetch_add(1);
        CustomPlugin plugin(description);
        plugin.Initialize();
        if (!Known(module->Name())) wrongNames.fetch_add(1);
      }
      building.fetch_sub(1);
    });
  }
  // A reader beside the definitions, as the registry reads the name when a
  // last reference goes.
  threads.emplace_back([&] {
    while (!go.load()) std::this_thread::yield();
    while (building.load() > 0) {
      if (!Known(module->Name())) wrongNames.fetch_add(1);
      std::this_thread::yield();
    }
  });
  go.store(true);
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(wrongModules.load(), 0);
  EXPECT_EQ(wrongNames.load(), 0);
  EXPECT_TRUE(module->Name() == defined);
  EXPECT_EQ(ZModuleRegistry::FindByName(product), module);
  ZModuleDecRef(module);
}

}  // namespace

}  // namespace product_module_threads_test
