/*
 * Ties a link to one of the plug-in's host parameters and stores its settings. The stored name is
 * the lasting identity; TargetIndex is derived from it and has to be resolved again when the
 * parameters change. Attach hands the address of that index to Value and MaxValue, so a link must
 * not move in memory while they are in use. Store works both ways and, on loading, resolves the
 * name before it reads the values. CompiledShape is likewise derived, from Shape.
 */
#include "params/multi/ZParameterLink.h"

#include <cmath>

#include "params/ZStoreParameter.h"
#include "plugin/ZAudioPluginBase.h"
#include "plugin/ZPluginSettingsKeys.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

const ZHashedName kParameterEnabled("ParameterEnabled");
const ZHashedName kParameterName("ParameterName");
const ZHashedName kName("Name");
const ZHashedName kValue("Value");
const ZHashedName kMaxValue("MaxValue");
const ZHashedName kRange("Range");
const ZHashedName kFullRange("FullRange");
const ZHashedName kInvert("Invert");
const ZHashedName kUseFirstRange("UseFirstRange");
const ZHashedName kShapeEnabled("ShapeEnabled");
const ZHashedName kValueBackup("ValueBackup");
const char* const kShapeItem = "Shape";

// A continuous position 0..1 without owner whose ID is its display name.
void DefineLinkParameter(ZPercentParameter& parameter, const char* name, double defaultValue) {
  ZNumericValue& value = parameter.Value();
  value.SetRange(0.0, 1.0);
  value.SetDefault(defaultValue);
  value.StoreRaw(defaultValue);
  parameter.InitContinuous(nullptr, ZString(name), ZString(), ZString());
}

}  // namespace

ZLinkBanks::ZLinkBanks() {
  for (double& v : Values) v = 0.5;
}

ZParameterLink::ZParameterLink(ZAudioPluginBase* plugin) : owner_(plugin) {
  DefineLinkParameter(Value, "Value", 0.0);
  DefineLinkParameter(MaxValue, "MaxValue", 1.0);
  DefineLinkParameter(Range, "Range", 1.0);
  // There is no value lock until the owning group attaches the link again with its own.
  Attach(plugin, nullptr);
  Shape.ResetToLine(0.0, 1.0);
  CompiledShape.Compile(Shape, false, false);
}

ZParameterLink::~ZParameterLink() = default;

void ZParameterLink::Attach(ZAudioPluginBase* plugin, ZLock* valueLock) {
  owner_ = plugin;
  Value.BindTarget(plugin, &TargetIndex, valueLock);
  MaxValue.BindTarget(plugin, &TargetIndex, nullptr);
  // Edits of Range mark the plug-in's state changed; it joins no list.
  Range.SetOwner(plugin);
}

ZParameterBase* ZParameterLink::Target() const {
  // The index is checked against the current count at each call, so one left from a longer
  // parameter list gives null instead of a row outside the list.
  if (owner_ == nullptr || TargetIndex < 0 || TargetIndex >= owner_->HostParameterCount()) return nullptr;
  return owner_->HostParameterAt(TargetIndex);
}

void ZParameterLink::FindTarget() {
  // The lookup may write to ParameterName through its second argument, so it searches with a copy.
  const ZString stored(ParameterName);
  TargetIndex = owner_ != nullptr ? owner_->FindParameterByName(stored, &ParameterName) : kNoTarget;
}

// True says that a name was present, not that a target was found; callers needing the row must
// check Target().
bool ZParameterLink::ResolveTarget() {
  if (ParameterName.IsEmpty()) {
    // No name reaches no row (row 0 would pass for a target).
    ParameterEnabled = false;
    TargetIndex = kNoTarget;
    return false;
  }
  FindTarget();
  return true;
}

void ZParameterLink::Store(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  const bool saving = context.IsSaving();
  StoreBool(context, kParameterEnabled, ParameterEnabled, true);
  if (saving) {
    node.SetAttribute(kParameterName, ZVariant(ParameterName));
    if (!Name.IsEmpty()) node.SetAttribute(kName, ZVariant(Name));
  } else {
    ParameterName = node.GetAttributeText(kParameterName, ZString());
    // A load without a name ends here: the link is disabled and the fields below keep what they
    // held.
    if (!ResolveTarget()) return;
    Name = node.GetAttributeText(kName, ZString());
  }
  // A missing "Value" loads 0.5, unlike a newly made link, which starts at 0.
  StoreTargetValueParameter(context, kValue, Value, 0.5);
  StoreTargetValueParameter(context, kMaxValue, MaxValue, 1.0);
  StoreParameter(context, kRange, Range, 1.0);
  if (saving)
    node.SetAttribute(kFullRange, ZVariant(LinkMode));
  else
    LinkMode = node.HasAttribute(kFullRange) ? node.GetAttribute().GetInt32() : 0;
  StoreBool(context, kInvert, Invert, false);
  StoreBool(context, kUseFirstRange, UseFirstRange, false);
  // Saving a disabled shape creates no "Shape" item, so loading such a link stops here.
  if (!saving && !node.HasSubItem(ZString(kShapeItem))) return;
  StoreBool(context, kShapeEnabled, ShapeEnabled, false);
  if (!ShapeEnabled) return;
  Shape.Store(context.Nested(node.ProvideSubItem(ZString(kShapeItem))), true);
  // Compiling copies nothing back and does not repeat by itself, so a newly read curve has no
  // effect until this runs.
  if (!saving) CompiledShape.Compile(Shape, false, false);
}

void ZParameterLink::StoreWithValueBackup(const ZStoreContext& context) {
  Store(context);
  zsettingskeys::StoreDouble(context, kValueBackup, ValueBackup, -1.0);
  // A missing key and a non-finite number both end as -1, which lies outside the positions 0 to 1.
  if (!std::isfinite(ValueBackup)) ValueBackup = -1.0;
}
