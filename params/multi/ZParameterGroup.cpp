/*
 * Keeps an owner's links, moves them to and from preset documents and answers questions about
 * their targets. Saving and loading both go through the owner's StoreLinkList, with the context's
 * flags choosing the direction. Some methods take the group's lock themselves, while AttachLinks
 * and ResetToDefaults leave locking to their caller. Calls that may make the plug-in allocate are
 * made after the locks taken here are released.
 */
#include "params/multi/ZParameterGroup.h"

#include "core/ZException.h"
#include "params/multi/ZLinkRangeParameter.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"
#include "settings/ZStoreContext.h"

ZParameterGroup::ZParameterGroup(ZAudioPlugin& plugin) : plugin_(plugin) {}

// The range parameters go before the links they reach.
ZParameterGroup::~ZParameterGroup() { RangeParameters.reset(); }

void ZParameterGroup::AttachLinks() {
  for (const auto& link : links_) link->Attach(&plugin_, &lock_);
}

void ZParameterGroup::SaveLinkPreset(ZDataNode& preset) {
  ZStoreContext context;
  context.flags = ZStoreContext::kSaving;
  context.node = &preset;
  StoreLinkList(context);
}

void ZParameterGroup::LoadLinkPreset(ZDataNode& preset) {
  try {
    ZLockRefGuard lock(plugin_.SettingsLock());
    // The flags keep their default here; only SaveLinkPreset sets kSaving, so this call reads the
    // node.
    ZStoreContext context;
    context.node = &preset;
    StoreLinkList(context);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("LoadPreset");
  }
  // Reached after a failed read too, since both handlers end inside this method.
  plugin_.AddToParameterReplacementLog(true, nullptr);
  // New links, targets or bank values may reach further than the set-up
  // made room for; the growth allocates, so it runs without the lock a
  // block waits for.
  TellTargetReaches();
}

bool ZParameterGroup::SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                                 const ZString& name) {
  if (!EditPresetInfo(node, presetCount, parent, silent, name)) return false;
  SaveLinkPreset(node);
  return true;
}

bool ZParameterGroup::LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) {
  (void)parent;
  LoadLinkPreset(node);
  return true;
}

void ZParameterGroup::ResetToDefaults() { links_.clear(); }

void ZParameterGroup::ClearLinks() {
  if (links_.empty()) return;
  ZLockRefGuard lock(lock_);
  links_.clear();
}

void ZParameterGroup::ResolveLinks(ZAudioPluginBase&) {
  ZLockRefGuard lock(lock_);
  for (const auto& link : links_) link->ResolveTarget();
}

void ZParameterGroup::TellTargetReaches() {
  if (!plugin_.MayGrowStorageNow()) return;
  std::vector<ZParameterBase*> targets;
  {
    ZLockRefGuard lock(lock_);
    // The targets are copied so that the lock is gone before the plug-in is told. Two links to the
    // same parameter report it twice.
    targets.reserve(links_.size());
    for (const auto& link : links_)
      if (ZParameterBase* target = link->Target()) targets.push_back(target);
  }
  for (ZParameterBase* target : targets) plugin_.ParameterReachMayHaveGrown(*target);
}

bool ZParameterGroup::IsLinkTarget(const ZParameterBase* parameter) const {
  // A link without a target answers null, so a null parameter would otherwise match it.
  if (parameter == nullptr) return false;
  ZLockRefGuard lock(lock_);
  for (const auto& link : links_)
    if (link->Target() == parameter) return true;
  return false;
}
