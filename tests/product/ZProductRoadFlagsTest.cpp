// The block roads read a plug-in's flags in place of two virtual calls:
// Rare.OwnBlockSetUp (the block set-up, ZBlockSetUp.h) and OwnBlockStartHook
// (the block-start hook, ZPlainChain.h and the block loop). A class that
// replaces either step and forgets its flag has the step skipped without a
// sign, and no compiler check can tie a flag to an override. GCC's bound
// member function pointers give the function a virtual call would reach,
// which this compares with each flag for every object of the product's
// running graph (the root, its modules and the nested hosts' modules) and
// for a module of every type the registry can create. Built with GCC only
// (Clang has no such pointers); the plain suite, which every run builds
// with GCC, holds it.
#if defined(__GNUC__) && !defined(__clang__)

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"
#include "product/ZKITPlugin.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/product/ZProductFixture.h"

#pragma GCC diagnostic ignored "-Wpmf-conversions"

namespace product_road_flags_test {

namespace {

using SetUpStep = void (*)(ZAudioPlugin*, int32_t);
using HookStep = void (*)(ZAudioPlugin*, float* const*, float* const*, int32_t);

SetUpStep SetUpOf(ZAudioPlugin& p) { return reinterpret_cast<SetUpStep>(p.*(&ZAudioPlugin::PrepareBlock)); }
HookStep HookOf(ZAudioPlugin& p) { return reinterpret_cast<HookStep>(p.*(&ZAudioPlugin::BlockStartHook)); }

// The base's own steps, as a plug-in that replaces neither reaches them.
struct BaseSteps {
  BaseSteps() {
    ZAudioPlugin bare(ZPluginCreationRecord{nullptr, ZString("Bare"), ZString()});
    setUp = SetUpOf(bare);
    hook = HookOf(bare);
  }
  SetUpStep setUp = nullptr;
  HookStep hook = nullptr;
};

// Each object's flags against the steps it replaces; its name in the
// failure.
void ExpectFlagsMatch(ZAudioPlugin& p, const BaseSteps& base, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(p.Rare.OwnBlockSetUp, SetUpOf(p) != base.setUp)
      << "Rare.OwnBlockSetUp does not say whether PrepareBlock is replaced";
  EXPECT_EQ(p.OwnBlockStartHook, HookOf(p) != base.hook)
      << "OwnBlockStartHook does not say whether BlockStartHook is replaced";
}

void ExpectTreeMatches(ZAudioPlugin& p, const BaseSteps& base, const std::string& where, int32_t* seen) {
  ++*seen;
  ExpectFlagsMatch(p, base, where);
  for (int32_t i = 0; i < p.ChildPluginCount(); ++i)
    if (ZAudioPlugin* child = p.ChildPlugin(i))
      ExpectTreeMatches(*child, base, where + " / " + std::to_string(i), seen);
}

}  // namespace

class ProductRoadFlags : public ProductFixture {};

TEST_F(ProductRoadFlags, EveryObjectOfTheGraphSaysWhichBlockStepsItReplaces) {
  const BaseSteps base;
  ASSERT_NE(base.setUp, nullptr);
  int32_t seen = 0;
  ZUserInterfaceGuard ui;
  ExpectTreeMatches(*plugin, base, "product", &seen);
  // The root, its modules and the nested hosts' modules: the walk reached
  // the graph, not the root alone.
  EXPECT_GT(seen, 20);
}

TEST(ProductRoadFlagsRegistry, EveryModuleTypeSaysWhichBlockStepsItReplaces) {
  const BaseSteps base;
  ZPluginDescription description;
  description.name = ZString("Solmerion");
  ZUserInterfaceGuard ui;
  const std::unique_ptr<ZAudioPlugin> made = NewZKITHostX(description);
  auto& host = static_cast<ZKITHost&>(*made);
  ASSERT_GT(host.ModuleTypeCount(), 0);
  for (int32_t i = 0; i < host.ModuleTypeCount(); ++i) {
    const ZModuleType& type = host.ModuleTypeAt(i);
    std::unique_ptr<ZAudioPlugin> module = type.Creator(host.Description());
    ASSERT_NE(module, nullptr);
    ExpectFlagsMatch(*module, base, zplatform::ToUtf8(type.SettingsId));
  }
}

}  // namespace product_road_flags_test

#endif
