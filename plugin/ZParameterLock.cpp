/*
 * Carries the values of locked parameters across a load of the plug-in's state. BeginStore copies
 * them into captured_, the load may then run Store and replace links_, and EndStore writes the
 * copies back. Links are kept by name, and ResolveLinks turns names into rows whenever the list or
 * the table has changed. lock_ guards changes to both lists.
 */
#include "plugin/ZParameterLock.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "params/ZParameter.h"
#include "params/ZStoreContext.h"
#include "plugin/ZAudioPluginBase.h"
#include "plugin/ZStoreKeys.h"
#include "settings/ZSettingsNode.h"

namespace {

const ZHashedName kNameKey("Name");
const ZHashedName kMinimumKey("Min");
const ZHashedName kMaximumKey("Max");
const char* const kLinkItem = "Parameter";
const char* const kPresetItem = "ParameterListPreset";
constexpr double kKeyTolerance = 1e-10;

// GetAttribute takes no key and relies on the HasAttribute call just before it, so no other query
// of the node may come between them.
double ReadDouble(ZDataNode& node, const ZHashedName& key, double fallback) {
  return node.HasAttribute(key) ? node.GetAttribute().GetDouble() : fallback;
}

// The fallback must match the one given to ReadDouble for the same key, since an omitted value
// comes back as that. A maximum of 1.0 is left out, 0.8 is written.
void WriteDouble(ZDataNode& node, const ZHashedName& key, double value, double fallback) {
  if (value - fallback >= kKeyTolerance || fallback - value >= kKeyTolerance) node.SetAttribute(key, ZVariant(value));
}

}  // namespace

ZParameterLock::ZParameterLock(ZAudioPluginBase& plugin) : plugin_(plugin) {}

void ZParameterLock::Store(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // Written only when set; on reading, a missing key means off.
    if (Enabled) node.SetAttribute(zplugin::kEnabledKey, ZVariant(static_cast<int8_t>(1)));
    ZLockRefGuard guard(lock_);
    for (const Link& link : links_) {
      ZDataNode* item = node.AppendSubItem(ZString(kLinkItem));
      item->SetAttribute(kNameKey, ZVariant(link.targetName));
      WriteDouble(*item, kMinimumKey, link.minimum, 0.0);
      WriteDouble(*item, kMaximumKey, link.maximum, 1.0);
    }
    return;
  }
  Enabled = node.HasAttribute(zplugin::kEnabledKey) && node.GetAttribute().GetBool();
  // Built aside and swapped in, so lock_ is held only briefly and an exception while reading
  // leaves the old links in place.
  std::vector<Link> loaded;
  for (ZDataNode* item = node.SubItems().First(); item != nullptr; item = item->Next()) {
    if (ZCompareNamesNoCase(item->Name(), ZString(kLinkItem)) != 0) continue;
    Link link;
    link.targetName = item->GetAttributeText(kNameKey, ZString());
    link.minimum = std::clamp(ReadDouble(*item, kMinimumKey, 0.0), 0.0, 1.0);
    // The minimum is clamped first because it is the lower bound here: a stored pair of 0.6 and
    // 0.3 becomes 0.6 and 0.6.
    link.maximum = std::clamp(ReadDouble(*item, kMaximumKey, 1.0), link.minimum, 1.0);
    loaded.push_back(link);
  }
  {
    ZLockRefGuard guard(lock_);
    links_.swap(loaded);
  }
  // Loaded links hold just a name and a range; this gives them their rows.
  ResolveLinks();
  Changed = false;
}

void ZParameterLock::BeginStore() {
  // EndStore tests this copy, as the load in between may change Enabled.
  activeEnabled_ = Enabled;
  if (!activeEnabled_) return;
  // A nested store must not capture again, or it would pick up values the load has already
  // changed.
  if (captureCount_ == 0) {
    ZLockRefGuard guard(lock_);
    captured_.clear();
    const int32_t rows = plugin_.TableSize();
    for (Link& link : links_) {
      // The row was resolved earlier, so it is checked against the table's present size before
      // use.
      const bool inside = link.targetIndex >= 0 && link.targetIndex < rows;
      const double v = inside ? plugin_.Row(link.targetIndex).parameter->GetNormalized() : 0.0;
      // A value of 0.9 in a link ranging from 0.2 to 0.7 is captured, and later restored, as 0.7.
      link.value = std::clamp(v, link.minimum, link.maximum);
      link.valueChanged = true;
      if (link.validTarget && inside) captured_.push_back({link.targetName, link.targetIndex, link.value});
    }
  }
  ++captureCount_;
}

// The load may have replaced the links (a whole state carries its own) and
// rebuilt the rows: the values go back to the rows locked when the
// outermost store began, found again by name.
void ZParameterLock::EndStore() {
  if (!activeEnabled_) return;
  if (captureCount_ == 1) {
    ZLockRefGuard guard(lock_);
    const int32_t rows = plugin_.TableSize();
    for (const Capture& capture : captured_) {
      // The row number serves only for a capture without a name, since a rebuilt table may have
      // moved the parameter.
      const int32_t row = capture.name.IsEmpty() ? capture.row : plugin_.LookupParameterName(capture.name);
      if (row < 0 || row >= rows) continue;
      ZParameter& parameter = *plugin_.Row(row).parameter;
      // The processing value is taken from what the parameter holds after the set, not from the
      // captured number.
      if (parameter.SetNormalized(capture.value)) parameter.SetProcessingNormalized(parameter.GetNormalized());
    }
    captured_.clear();
  }
  // InitParameters may have zeroed the count since BeginStore; the test keeps it from going
  // negative.
  if (captureCount_ > 0) --captureCount_;
}

void ZParameterLock::ResolveLinks(ZAudioPluginBase& plugin) {
  ZLockRefGuard guard(lock_);
  for (Link& link : links_) {
    link.targetIndex = -1;
    if (!link.targetName.IsEmpty()) {
      link.targetIndex = plugin.LookupParameterName(link.targetName);
      ZString matched;
      // Second attempt, made when the direct lookup fails. The name it matched replaces the stored
      // one, so the next save writes that.
      if (link.targetIndex < 0) link.targetIndex = plugin.FindParameterByName(link.targetName, &matched);
      if (link.targetIndex >= 0 && !matched.IsEmpty()) link.targetName = matched;
    }
    // An unresolved link stays in the list with its name, so it is still saved and can resolve
    // later.
    link.validTarget = link.targetIndex >= 0;
  }
}

// Leaves captured_ alone, so a store under way still restores its values.
void ZParameterLock::ClearLinks() {
  ZLockRefGuard guard(lock_);
  links_.clear();
}

bool ZParameterLock::IsLinkTarget(const ZParameterBase* parameter) const {
  const int32_t rows = plugin_.TableSize();
  for (const Link& link : links_)
    if (link.validTarget && link.targetIndex >= 0 && link.targetIndex < rows &&
        plugin_.Row(link.targetIndex).parameter == parameter)
      return true;
  return false;
}

// The new link keeps the full range of 0 to 1, which captures the row's value unchanged.
bool ZParameterLock::AddLink(int32_t row) {
  if (row < 0 || row >= plugin_.TableSize()) return false;
  Link link;
  link.targetName = plugin_.GetParameterFullName(row);
  link.targetIndex = row;
  link.validTarget = true;
  ZLockRefGuard guard(lock_);
  links_.push_back(link);
  Changed = true;
  return true;
}

// Drops the captures and the count too, so a following EndStore writes nothing back. Enabled keeps
// its value.
void ZParameterLock::InitParameters() {
  {
    ZLockRefGuard guard(lock_);
    links_.clear();
    captured_.clear();
  }
  captureCount_ = 0;
  Changed = false;
}

void ZParameterLock::SavePreset(ZDataNode& preset) {
  ZStoreContext writing;
  // This flag selects the writing branch of Store; LoadPreset leaves it unset to read.
  writing.flags = ZStoreContext::kSaving;
  writing.node = preset.ProvideSubItem(ZString(kPresetItem));
  Store(writing);
}

bool ZParameterLock::LoadPreset(ZDataNode& preset) {
  try {
    if (!preset.HasSubItem(ZString(kPresetItem))) return true;
    ZStoreContext reading;
    reading.node = preset.GetSubItem();
    // Processing lock first, then settings, then lock_ inside Store; another order elsewhere could
    // deadlock.
    ZLockRefGuard processing(plugin_.ProcessingLock());
    ZLockRefGuard settings(plugin_.SettingsLock());
    Store(reading);
    return true;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("LoadPreset");
  }
  return false;
}
