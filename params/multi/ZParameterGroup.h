// The base of every owner of parameter links (macro controls, modulators):
// the owner plug-in, the ordered list of links it owns, its own lock, the
// hold flag and the optional table of link range parameters.
//
//   AttachLinks      every link gets the group's plug-in and lock (Value
//                    produces its texts under the lock); owners that keep
//                    more state per link extend it
//   StoreLinkList    the owner's link list on a node, either direction
//                    (ZLinkListStore.h has the two owners' forms)
//   SaveLinkPreset   the link list written into a preset document (the
//                    preset dialog has confirmed it)
//   LoadLinkPreset   the link list read from a preset document under the
//                    plug-in's lock; a ZException is dropped, anything else
//                    reported as "LoadPreset"; then the plug-in's
//                    replacement log is offered and, the lock left, the
//                    targets' reach told (TellTargetReaches)
//   the preset owner (presets/ZPresetOwner.h): SavePreset asks for the
//                    name and information (EditPresetInfo) and, confirmed,
//                    writes the link list (SaveLinkPreset); LoadPreset reads
//                    it (LoadLinkPreset) and answers true. The editors that
//                    show a group's preset bar name its set after the class
//                    ("ZMultiParameter", "ZLFO": PresetSetName)
//   ResetToDefaults  the group's reset: every link deleted, without the
//                    lock (the plug-in's store holds its own locks then)
//   ClearLinks       every link deleted under the group's lock
//   ResolveLinks     every link finds its row again by its name
//   IsLinkTarget     whether a link's row is the parameter
//   TellTargetReaches  every link's target told to the plug-in as one a
//                    block may now set further than before
//                    (ZAudioPlugin::ParameterReachMayHaveGrown): after a
//                    link preset is loaded, and (a macro control) after a
//                    link's range is set
//
// Lock order: the plug-in's lock, then the group's (a re-entrant critical
// section, taken exclusively and waiting). Loading a list holds it from
// the clearing of the old links to the attachment of the new ones, so the
// per-block evaluation, which takes the same lock, never sees half a list.
// User-interface thread, except that evaluation.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLock.h"
#include "modulation/ZPluginSubObjects.h"
#include "presets/ZPresetOwner.h"

class ZAudioPlugin;
class ZDataNode;
class ZLinkRangeTable;
class ZParameterLink;

using ZParameterLinkList = std::vector<std::unique_ptr<ZParameterLink>>;

class ZParameterGroup : public ZPluginSubObject, public ZPresetOwner {
 public:
  explicit ZParameterGroup(ZAudioPlugin& plugin);
  ~ZParameterGroup() override;
  ZParameterGroup(const ZParameterGroup&) = delete;
  ZParameterGroup& operator=(const ZParameterGroup&) = delete;

  virtual void AttachLinks();
  virtual void StoreLinkList(const ZStoreContext& context) = 0;
  void SaveLinkPreset(ZDataNode& preset);
  void LoadLinkPreset(ZDataNode& preset);

  // --- ZPresetOwner
  bool SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                  const ZString& name) override;
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) override;
  // The set name of the group's own presets ("" for a group without one).
  virtual const char* PresetSetName() const { return ""; }

  // --- ZPluginSubObject
  void ResetToDefaults() override;
  void ClearLinks() override;
  void ResolveLinks(ZAudioPluginBase& plugin) override;
  bool IsLinkTarget(const ZParameterBase* parameter) const override;

  // Off the audio thread, holding no link owner's lock: the targets read
  // under the group's lock, then told one by one. Nothing where the
  // plug-in may not grow storage now (MayGrowStorageNow).
  void TellTargetReaches();

  // --- fields
  ZAudioPlugin& Plugin() const { return plugin_; }
  ZParameterLinkList& Links() { return links_; }
  int32_t LinkCount() const { return static_cast<int32_t>(links_.size()); }
  ZParameterLink& Link(int32_t index) const { return *links_[static_cast<size_t>(index)]; }
  ZCriticalSection& GroupLock() const { return lock_; }

  // While set, the owner's evaluation leaves the links alone. The audio
  // thread reads it at each block while the thread that sets the owner
  // (a load, an A/B switch) clears it: read and written whole.
  std::atomic<bool> Hold{false};
  // The link range parameters are wanted (stored with the owner).
  bool ParameterRangesEnabled = false;
  // The host-visible ranges of the first eight links, or null.
  std::unique_ptr<ZLinkRangeTable> RangeParameters;

  // --- optional parameters (ZParameterGroupOptional.cpp)
  // Brings the range table in line with the wish (ParameterRangesEnabled,
  // or the configuration's "ACM" switch): made when wanted and missing,
  // dropped when present and unwanted. Whether anything changed.
  virtual bool CreateOptionalParameters();
  // With ParameterRangesEnabled on and the table present, the flag stays on
  // only while one of the 24 range parameters is itself controlled (a link
  // target, a learned controller). Whether an owner's own optional block
  // is in use (the base has none: false).
  virtual bool CheckOptionalParametersInUse();

 private:
  ZAudioPlugin& plugin_;
  ZParameterLinkList links_;
  mutable ZCriticalSection lock_;
};
