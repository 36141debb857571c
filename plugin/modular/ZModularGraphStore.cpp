// The modular host's settings document: an "Output" item per lane switched
// off, "Plugins" with one "Plugin" item per occupied cell (slot order, lane
// order within a slot), then the plug-in base's keys. Loading also takes a
// multiband document's graph under "band0" and turns a document holding
// one module's settings into a one-module graph.
#include <algorithm>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "plugin/modular/ZAudioPluginModular.h"
#include "plugin/modular/ZModularNames.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"

namespace {

const ZHashedName kEnabledKey("Enabled");
const ZHashedName kXKey("X");
const ZHashedName kYKey("Y");
const ZHashedName kNameKey("Name");

ZString OutputItemName(int32_t lane) {
  ZString name("Output");
  name.Append(FormatInteger(lane, 10, 0, u' '));
  return name;
}

void RemoveAllNoCase(ZString& text, const ZString& pattern) {
  // The search resumes at the same position because the text behind the cut has moved there:
  // "xSettingsSettings" is hit at 1 twice and leaves "x". Each hit shortens the text, so the loop
  // ends.
  for (int32_t at = text.FindNoCase(pattern, 0); at >= 0; at = text.FindNoCase(pattern, at)) text.Delete(at, pattern.Length());
}

}  // namespace

// Only a switched-off lane leaves an attribute. A lane that is on leaves its item empty, which
// lets Store remove it, and a missing attribute loads as on.
void ZAudioPluginModular::StoreOutputEnabled(uint8_t& enabled, const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (enabled == 0) node.SetAttribute(kEnabledKey, ZVariant(int8_t{0}));
  } else {
    // GetAttribute() takes no key, so the HasAttribute call has to come right before it. The
    // conditional applies to the whole "or" expression.
    enabled = !node.HasAttribute(kEnabledKey) || node.GetAttribute().GetBool() ? 1 : 0;
  }
}

// Saving walks the live grid. Loading replaces the graph instead of merging into it: the old slots
// go first, LoadGraph fills the grid, then the parameter rows and the run list are rebuilt before
// the base class reads its keys.
void ZAudioPluginModular::Store(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  const int32_t lanes = static_cast<int32_t>(OutputEnabled.size());
  if (context.IsSaving()) {
    for (int32_t i = 0; i < lanes; ++i) {
      ZDataNode* item = node.ProvideSubItem(OutputItemName(i));
      StoreOutputEnabled(OutputEnabled[static_cast<size_t>(i)], context.Nested(item));
      if (item->Attributes().Count() == 0 && item->SubItems().Count() == 0) item->RemoveAndDelete();
    }
    ZDataNode* plugins = node.ProvideSubItem(ZString("Plugins"));
    // The node may already hold items from an earlier save; without this the new ones would be
    // appended behind them.
    plugins->ClearSubItems();
    for (int32_t n = 0; n < slotsPerLane_; ++n)
      for (int32_t l = 0; l < static_cast<int32_t>(grid_.size()); ++l) {
        ModuleSlot* slot = Cell(l, n);
        if (slot == nullptr) continue;
        ZDataNode* item = plugins->AppendSubItem(ZString("Plugin"));
        item->SetAttribute(kXKey, ZVariant(l));
        item->SetAttribute(kYKey, ZVariant(n));
        slot->Store(context.Nested(item));
      }
    ZAudioPluginWithModules::Store(context);
    return;
  }

  ZDataNode* base = &node;
  if (!node.HasSubItem(ZString("Plugins"))) {
    // The document's own "Plugins" wins over "band0". With neither, base stays the node itself and
    // LoadGraph takes its single-module branch.
    ZDataNode* band = node.FindSubItem(ZString("band0"));
    if (band != nullptr && band->HasSubItem(ZString("Plugins"))) base = band;
  }
  // The locks in a state load's order (a state load holds them already):
  // no block meets the graph while its slots are deleted and made.
  ZAudioPlugin& root = *RootPlugin();
  ZLockRefGuard processing(root.ProcessingLock());
  ZLockRefGuard settings(root.SettingsLock());
  FireGraphEvent(OnBeforeGraphChange);
  ClearProcessors();
  // A load that raises part way still leaves a built graph behind.
  try {
    LoadGraph(*base, context);
  } catch (...) {
    // The same three steps in the same order as after a good load, since the rethrow skips those
    // below. The base class's keys are then not read.
    root.RebuildParametersQuietly();
    FireGraphEvent(OnAfterGraphChange);
    BuildRunList(true);
    throw;
  }
  // The parameter table's rows named the deleted slots' parameters.
  root.RebuildParametersQuietly();
  FireGraphEvent(OnAfterGraphChange);
  BuildRunList(true);
  ZAudioPluginWithModules::Store(context);
}

// Expects Store's surroundings: both locks held, the old slots cleared, and a rebuild of
// parameters and run list afterwards, whether this returns or throws.
void ZAudioPluginModular::LoadGraph(ZDataNode& base, const ZStoreContext& context) {
  const int32_t lanes = static_cast<int32_t>(OutputEnabled.size());
  if (ZDataNode* plugins = base.FindSubItem(ZString("Plugins"))) {
    // ProvideSubItem supplies an empty item where the document has none, so such a lane loads as
    // on.
    for (int32_t i = 0; i < lanes; ++i)
      StoreOutputEnabled(OutputEnabled[static_cast<size_t>(i)], context.Nested(base.ProvideSubItem(OutputItemName(i))));
    for (ZDataNode* item = plugins->SubItems().First(); item != nullptr; item = item->Next()) {
      if (!zmodular::SameName(item->Name(), ZString("Plugin"))) continue;
      const int32_t lane = item->GetRequiredAttribute(kXKey).GetInt32();
      const int32_t slot = item->GetRequiredAttribute(kYKey).GetInt32();
      const ZString name = item->GetRequiredAttribute(kNameKey).GetString();
      const ZModuleType* type = FindModuleTypeOrAlias(name);
      if (type == nullptr) {
        ZString message("Module not found: ");
        message.Append(name);
        ZShowMessage(message);
        // An unknown module costs only its own cell; the remaining items still load.
        continue;
      }
      // Cells outside this host's grid are dropped without a message: with four lanes, X may be 0
      // to 3 and an item with X 4 is skipped.
      if (lane < 0 || lane >= static_cast<int32_t>(grid_.size()) || slot < 0 || slot >= slotsPerLane_) continue;
      SetProcessor(Position{lane, slot}, *type, false)->Store(context.Nested(item));
    }
  } else {
    ZShowMessage(ZString("Modular with incorrect settings."));
    // Lane switches are not read on this road, so states from the previous graph must not linger.
    std::fill(OutputEnabled.begin(), OutputEnabled.end(), 1);
    LoadSingleModule(base, context);
  }
  // Full names stay unique: a later duplicate is renamed.
  for (int32_t i = 0; i < SlotCount(); ++i)
    for (int32_t j = i + 1; j < SlotCount(); ++j)
      if (zmodular::SameName(Slot(j).FullName, Slot(i).FullName)) Slot(j).FullName = MakeUniqueName(Slot(j).FullName);
}

// The module's type is worked out from the name of the document's topmost node. A root called
// "ZEchoMB" becomes "EchoMB", then "Echo", which LegacyNames may still map to another name. When
// no type matches, the graph stays without a module.
void ZAudioPluginModular::LoadSingleModule(ZDataNode& base, const ZStoreContext& context) {
  const ZDataNode* top = &base;
  while (top->Parent() != nullptr) top = top->Parent();
  ZString name = top->Name();
  if (name.Length() > 0 && name.At(0) == u'Z') name.Delete(0, 1);
  const ZString& tag = SettingsTag();
  // The tag is compared without its first character, as the name has just lost its leading Z. A
  // match means the document is this host's own, so there is no single module to make.
  if (tag.Length() > 0 && zmodular::SameName(name, tag.Mid(1, tag.Length() - 1))) return;
  RemoveAllNoCase(name, ZString("MultiBand"));
  RemoveAllNoCase(name, ZString("settings"));
  // The length test keeps a name that is just "MB" from being emptied.
  if (name.Length() >= 3 && name.At(name.Length() - 2) == u'M' && name.At(name.Length() - 1) == u'B')
    name.Delete(name.Length() - 2, 2);
  if (const ZString* mapped = LegacyNames.Find(name)) name = *mapped;
  const ZModuleType* type = FindModuleTypeOrAlias(name);
  // The module goes into slot 1, the second cell of lane 0, so a lane needs at least two slots.
  if (type == nullptr || grid_.empty() || slotsPerLane_ < 2) return;
  ModuleSlot* slot = SetProcessor(Position{0, 1}, *type, false);
  slot->Module->StoreLocked(context.Nested(&base));
  // A two-input module gets the last lane as its second input.
  if (type->InputCount == 2 && slot->InputIndices.Count() > 1) slot->InputIndices[1] = LaneCount - 1;
}
