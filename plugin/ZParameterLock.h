// The plug-in's parameter lock: a set of links to parameters whose values a
// load of the plug-in's state must not change.
//
//   Store          "Enabled" and the links (sub-items "Parameter")
//   BeginStore     the outermost store captures every locked row's
//                  normalized value into its link (clamped to the link's
//                  range); nested stores only count
//   EndStore       the outermost store writes the captured values back to
//                  the rows of the captured names (the load may have
//                  replaced the links and rebuilt the rows meanwhile); the
//                  processing values follow at once
//   ResolveLinks   every link finds its row again by its stored name
//   AddLink        locks a row (its full name is remembered)
//   IsLinkTarget   whether a parameter is locked
//   InitParameters every link deleted, the capture count and Changed
//                  cleared
//   SavePreset     the link list as a preset of its own: "Enabled" and the
//                  links on the child "ParameterListPreset" of the node
//   the preset owner (presets/ZPresetOwner.h): the dialog's SavePreset
//                  asks for name and information, then writes the list;
//                  its LoadPreset reads it and answers true. The lock's
//                  preset bar names its set "ZParameterLock"
//                  (kPresetSetName)
//   LoadPreset     reads such a preset back under the plug-in's processing
//                  and settings locks (the rows resolved again); a node
//                  without the child leaves the list as it is. False when
//                  it failed: a ZException is dropped, any other is
//                  reported as "LoadPreset"
//
// The link list has a lock of its own, taken inside the plug-in's locks.
// User-interface thread, inside the plug-in's store.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZLock.h"
#include "core/ZString.h"
#include "modulation/ZPluginSubObjects.h"
#include "presets/ZPresetOwner.h"

class ZAudioPluginBase;
class ZDataNode;

class ZParameterLock : public ZPluginSubObject, public ZPresetOwner {
 public:
  static constexpr const char* kPresetSetName = "ZParameterLock";

  struct Link {
    ZString targetName;
    int32_t targetIndex = -1;
    bool validTarget = false;
    double minimum = 0.0;
    double maximum = 1.0;
    double value = 0.0;
    bool valueChanged = false;
  };

  explicit ZParameterLock(ZAudioPluginBase& plugin);

  void Store(const ZStoreContext& context) override;
  void BeginStore();
  void EndStore();
  void ResolveLinks(ZAudioPluginBase& plugin) override;
  void ResolveLinks() { ResolveLinks(plugin_); }
  void ClearLinks() override;
  bool IsLinkTarget(const ZParameterBase* parameter) const override;
  // A link to the row, resolved at once; false for a row outside the table.
  bool AddLink(int32_t row);
  void InitParameters();
  void SavePreset(ZDataNode& preset);
  bool LoadPreset(ZDataNode& preset);
  bool SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                  const ZString& name) override {
    if (!EditPresetInfo(node, presetCount, parent, silent, name)) return false;
    SavePreset(node);
    return true;
  }
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) override {
    (void)parent;
    LoadPreset(node);
    return true;
  }

  bool Enabled = false;
  bool Changed = false;
  int32_t CaptureCount() const { return captureCount_; }
  const std::vector<Link>& Links() const { return links_; }

 private:
  struct Capture {
    ZString name;
    int32_t row;
    double value;
  };

  ZAudioPluginBase& plugin_;
  ZCriticalSection lock_;
  std::vector<Link> links_;
  std::vector<Capture> captured_;
  bool activeEnabled_ = false;
  int32_t captureCount_ = 0;
};
