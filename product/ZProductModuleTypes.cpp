/*
 * Gives one host its name tables and its list of module types. ZKITPlugin's constructor calls it,
 * so each host, nested ones included, is filled separately. The creative flag affects only which
 * creators three of the modular host records carry.
 */
#include "product/ZProductModuleTypes.h"

#include <memory>

#include "modules/auto_level/ZAutoLevel.h"
#include "modules/bass_enhancer/ZLowBooster.h"
#include "modules/crossover/ZBandSplitter.h"
#include "modules/level_panner/ZLevelPanner.h"
#include "modules/limiter/ZDynamicsPlugin.h"
#include "modules/limiter/ZDynamicsPluginMB.h"
#include "modules/mixer/ZSignalBlender.h"
#include "modules/saturation/ZDriveStage.h"
#include "modules/saturation/ZDriveStageMB.h"
#include "modules/side_proportion/ZSideProportion.h"
#include "modules/side_proportion/ZSideProportionMB.h"
#include "modules/stereo_spreader/ZStereoScopePlugin.h"
#include "modules/transient/ZAttackShaper.h"
#include "modules/transient/ZAttackShaperMB.h"
#include "modules/trim_tool/ZTrimTool.h"
#include "plugin/modular/ZAudioPluginWithModules.h"
#include "plugin/modular/ZModuleType.h"
#include "product/ZKITPlugin.h"

namespace {

// Each pair goes to ModuleAliases.Add in this order. Several first names may share a second one:
// AutoToneShaper and AutoTone both lead to ToneShaper.
const char* const kAliases[][2] = {
    {"AutoAdaptiveEq", "AdaptiveEq"},        {"RoutingGrid", "RouteGrid"},
    {"SketchVintageEq", "SketchVEq"},        {"HissGenerator", "HissSource"},
    {"ToneShaperLinear", "ToneShaperLin"},   {"AutoToneShaper", "ToneShaper"},
    {"AutoTone", "ToneShaper"},              {"AutoToneShaperLinear", "ToneShaperLin"},
    {"AutoToneLin", "ToneShaperLin"},
};

const char* const kLegacyNames[][2] = {
    {"CeilingStage", "DriveStage"},
    {"ToneCutter", "ToneShaper"},
};

// The nested host records differ only in name and creator; the other values are the same for all
// of them.
ZModuleType ModularHost(const char* name, ZModuleCreator creator) {
  return ZModuleType(ZString(name), ZString(), ZString(), ZString("Modular"), creator, ZString(), 2, 1, 0);
}

}  // namespace

void RegisterProductModuleTypes(ZAudioPluginWithModules& host, bool creative) {
  for (const auto& alias : kAliases) host.ModuleAliases.Add(ZString(alias[0]), ZString(alias[1]));
  for (const auto& legacy : kLegacyNames) host.LegacyNames.Add(ZString(legacy[0]), ZString(legacy[1]));

  // The host receives ownership of a heap copy of each type, moved from the temporary.
  auto add = [&host](ZModuleType type) { host.RegisterModuleType(std::make_unique<ZModuleType>(std::move(type))); };
  add(ZDynamicsPlugin::Type());
  add(ZDynamicsPluginMB::Type());
  add(ZAttackShaper::Type());
  add(ZAttackShaper::TypeEx());
  add(ZAttackShaperMB::Type());
  add(ZDriveStage::Type());
  add(ZDriveStageMB::Type());
  add(ZStereoScopePlugin::Type());
  add(ZLowBooster::Type());
  add(ZBandSplitter::Type());
  add(ZSignalBlender::Type());
  add(ZSideProportion::Type());
  add(ZSideProportionMB::Type());
  // Only the creator's address is taken here; no nested host is built. That matters because a
  // nested host registers ModHost again in its own constructor, and building one at this point
  // would never end.
  add(ModularHost("ModHost", creative ? &NewZKITCreative6 : &NewZKITHost6));
  add(ModularHost("ModHost16", creative ? &NewZKITCreative16 : &NewZKITHost16));
  add(ModularHost("ModHost32", creative ? &NewZKITCreative32 : &NewZKITHost32));
  // This record ignores the creative flag. NewZKITHostX makes a ZKITHost, which registers with
  // creative false, so ModHost inside a ModHostEx is the plain kind even when the outer host is
  // creative.
  add(ModularHost("ModHostEx", &NewZKITHostX));
  add(ZAutoLevel::Type());
  add(ZTrimTool::Type());
  add(ZLevelPanner::Type());
}
