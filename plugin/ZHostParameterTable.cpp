// The host parameter table of the plug-in base: build, clear, registration
// helpers, the row listeners and the names digest.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZStringSet.h"
#include "params/ZParameter.h"
#include "params/ZParameterModulation.h"
#include "params/ZParameterRegistration.h"
#include "params/ZSetStamps.h"
#include "plugin/ZAudioPluginBase.h"
#include "plugin/ZHostAutomationConstants.h"
#include "plugin/ZHostConnection.h"
#include "plugin/ZParameterNameRules.h"
#include "plugin/ZParameterProvider.h"
#include "plugin/ZWordSet.h"
#include "system/ZMD5.h"

namespace {

constexpr uint8_t kKindMultiStateSwitch = 7;

}  // namespace

void ZAudioPluginBase::Initialize() {
  ReindexParameters(true);
  namesDigest_ = GetParameterNamesDigest();
}

void ZAudioPluginBase::ReindexParameters(bool resolveReferences) {
  if (!tableEnabled_ || !table_.empty()) return;
  Description().resolutionReport = ZString();
  ZLockRefGuard guard(parameterLock_);
  CollectParameters();
  AdjustHostVisibility();
  if (!IsEmbedded()) {
    size_t w = 0;
    for (size_t j = 0; j < table_.size(); ++j) {
      if (!table_[j]->parameter->HasHostFlag(ZParameterBase::kHostVisible)) continue;
      if (w < j) table_[w].swap(table_[j]);
      ++w;
    }
  }
  DiscardPendingRamps();
  MoveWaitingHostValues();
  int32_t visible = 0;
  for (size_t i = 0; i < table_.size(); ++i) {
    Parameter& row = *table_[i];
    ZParameter& parameter = *row.parameter;
    row.index = static_cast<int32_t>(i);
    if (parameter.Owner() == static_cast<ZParameterHost*>(this)) parameter.SetIndex(row.index);
    parameter.ChangeHostFlag(ZParameterBase::kHostRegistered, true);
    parameter.OnEdited.AddListener(&row, &Parameter::EditedListener);
    parameter.OnTouch.AddListener(&row, &Parameter::TouchListener);
    if (host_ != nullptr) parameter.OnSendAll.AddListener(&row, &Parameter::SendAllListener);
    if (!row.forwarded) parameter.OnProcessingUpdate.AddListener(&row, &Parameter::ProcessingUpdateListener);
    if (parameter.HasHostFlag(ZParameterBase::kHostVisible)) ++visible;
  }
  hostVisibleCount_ = visible;
  for (auto& row : table_) row->lastSent = row->parameter->GetNormalized();
  if (resolveReferences) ResolveParameterReferences();
  for (auto& row : table_) row->parameter->CommitValue();
  PublishRows();
}

// The host values that waited for the rows ClearParameters left (and any
// the host posted since, by the same row numbers) follow their parameters
// to their new rows: a rebuild may order the rows otherwise, and a value
// left at its row number would set whatever parameter now stands there. A
// parameter that is gone, or another one made where it stood (a new ID
// key), takes its values with it. Then the audio thread may read the rows
// again. The table's lock is held.
void ZAudioPluginBase::MoveWaitingHostValues() {
  if (remapPending_) {
    std::vector<std::pair<const ZParameterBase*, int32_t>> rowOf;
    rowOf.reserve(table_.size());
    for (size_t i = 0; i < table_.size(); ++i) rowOf.emplace_back(table_[i]->parameter, static_cast<int32_t>(i));
    // Stable: a parameter in two rows keeps its first.
    const auto byParameter = [](const auto& a, const auto& b) {
      return std::less<const ZParameterBase*>()(a.first, b.first);
    };
    std::stable_sort(rowOf.begin(), rowOf.end(), byParameter);
    std::vector<int32_t> newRowOf(rowsBeforeRebuild_.size(), -1);
    for (size_t r = 0; r < rowsBeforeRebuild_.size(); ++r) {
      const auto& [parameter, id] = rowsBeforeRebuild_[r];
      if (parameter == nullptr) continue;
      const auto found = std::lower_bound(rowOf.begin(), rowOf.end(), std::make_pair(parameter, 0), byParameter);
      if (found != rowOf.end() && found->first == parameter && found->first->Id() == id)
        newRowOf[r] = found->second;
    }
    pendingHost_.Remap(newRowOf);
    rowsBeforeRebuild_.clear();
    remapPending_ = false;
  }
  ZLockRefGuard settings(SettingsLock());
  tableWhole_.store(true, std::memory_order_release);
}

// The copy the host's queries read while the lock is busy (under the lock).
// An embedded plug-in answers no host: its parent's table publishes its rows,
// so it keeps no copy of its own (a row's edit then publishes nothing).
void ZAudioPluginBase::PublishRows() {
  if (IsEmbedded()) return;
  std::vector<ZPublishedParameters::Entry> rows(table_.size());
  for (size_t i = 0; i < table_.size(); ++i) {
    const int32_t row = static_cast<int32_t>(i);
    rows[i].parameter = table_[i]->parameter;
    rows[i].name = GetParameterName(row, false);
    rows[i].normalized = table_[i]->parameter->GetNormalized();
  }
  published_.Rebuild(rows, GetHostParameterCount());
}

void ZAudioPluginBase::ClearParameters() noexcept {
  try {
    ZLockRefGuard guard(parameterLock_);
    // The queries keep the values, names and texts while the table is
    // rebuilt (every state load rebuilds it). A row whose parameter went
    // before it no longer listens to any of its events: nothing formats it.
    // The rows are published once more first, with only the parameters
    // that still exist, so that the freeze formats no other.
    const int32_t visible = std::min(published_.HostVisible(), TableSize());
    std::vector<ZPublishedParameters::Entry> rows(static_cast<size_t>(visible));
    for (int32_t i = 0; i < visible; ++i) {
      ZPublishedParameters::Entry& e = rows[static_cast<size_t>(i)];
      if (Row(i).EventCount() > 0) e.parameter = Row(i).parameter;
      published_.Name(i, e.name);
      published_.Value(i, e.normalized);
    }
    published_.Rebuild(rows, visible);
    published_.Freeze();
    hostVisibleCount_ = 0;
    // The waiting host values are kept by row number until the rebuild
    // moves them by parameter; the parameters are kept only while they
    // still exist (their ID keys are copied now). A second clear before
    // the rebuild (an empty table) keeps the rows the first one found.
    if (!remapPending_ || !table_.empty()) {
      rowsBeforeRebuild_.clear();
      rowsBeforeRebuild_.reserve(table_.size());
      for (int32_t i = 0; i < TableSize(); ++i) {
        const bool alive = Row(i).EventCount() > 0;
        rowsBeforeRebuild_.emplace_back(alive ? Row(i).parameter : nullptr,
                                        alive ? Row(i).parameter->Id() : ZTinyString());
      }
      remapPending_ = true;
    }
    {
      ZLockRefGuard settings(SettingsLock());
      tableWhole_.store(false, std::memory_order_release);
    }
    DiscardPendingRamps();
    // Their parameters may go with the table: the waiting notices are
    // dropped (the load or rebuild refreshes the editor itself). No
    // republish either: OnChange has listeners that act, not only show.
    changeNotices_.Drain([](ZParameterBase*) {}, [] {});
    nameIndex_.reset();
    nameBuckets_ = 0;
    nameIndexed_ = 0;
    parameterIndex_.reset();
    parameterBuckets_ = 0;
    parameterIndexed_ = 0;
    wordSets_.clear();
    wordSets_.shrink_to_fit();
    // Destroying a row disconnects it from its parameter's events.
    table_.clear();
    table_.shrink_to_fit();
    namePool_ = std::make_unique<ZStringSet>();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::ClearParameters");
  }
}

void ZAudioPluginBase::CollectParameters() {
  RegisterParameterGroup(OwnParameters(), ZString());
  RegisterProviderParameters(secondProviders_, ZString());
  RegisterProviderParameters(firstProviders_, ZString());
}

void ZAudioPluginBase::RebuildParameters() { ReindexParameters(true); }

void ZAudioPluginBase::ParameterEdited(int32_t row, double normalized) {
  if (row < 0 || row >= TableSize()) return;
  Parameter& entry = Row(row);
  if (host_ == nullptr || AutomationSendingCount() >= 1) return;
  if (std::fabs(normalized - entry.lastSent) < zplugin::kSendThreshold) return;
  if (row < GetHostParameterCount()) host_->SendAutomation(row, normalized);
  UndoStore(row, entry.lastSent);
  entry.lastSent = normalized;
}

void ZAudioPluginBase::RegisterParameterGroup(const std::vector<ZParameterBase*>& list, const ZString& basePrefix) {
  ZString group;
  ZString subGroup;
  ZString prefix(basePrefix);
  for (size_t i = 0; i < list.size(); ++i) {
    auto* parameter = dynamic_cast<ZParameter*>(list[i]);
    if (parameter == nullptr) continue;
    if (parameter->GetKind() == kKindMultiStateSwitch) {
      const ZString name = parameter->GetName(false);
      if ((parameter->GuiFlags() & ZParameter::kGuiStartsGroup) != 0) {
        subGroup = name;
        group = subGroup;
      } else {
        subGroup = JoinWithDash(group, name);
      }
      prefix = JoinWithDash(basePrefix, subGroup);
    }
    const uint8_t flags = parameter->HostFlags();
    if ((flags & ZParameterBase::kHostRegistrable) != 0 && (flags & ZParameterBase::kHostUnregistered) == 0) {
      RegisterParameter(*this, *parameter, prefix);
      // A modulated parameter's own modulation parameters follow it.
      if (ZParameterModulation* modulation = parameter->GetModulation()) modulation->RegisterParameters(*this, prefix);
    }
  }
}

void ZAudioPluginBase::RegisterProviderParameters(const std::vector<ZParameterProvider*>& providers,
                                                  const ZString& prefix) {
  for (ZParameterProvider* provider : providers) {
    const size_t first = table_.size();
    provider->RegisterParametersInto(*this);
    if (prefix.IsEmpty()) continue;
    for (size_t i = first; i < table_.size(); ++i) {
      const ZString full = JoinWithDash(prefix, ZCopyOfPooledName(table_[i]->fullName));
      table_[i]->fullName = InternParameterName(full);
    }
  }
}

ZAudioPluginBase::Parameter* ZAudioPluginBase::RegisterChildParameter(const Parameter& childRow,
                                                                      const ZString& prefix) {
  const ZString full = JoinWithDash(prefix, ZCopyOfPooledName(childRow.fullName));
  table_.push_back(std::make_unique<Parameter>(childRow.parameter, this, InternParameterName(full), true));
  return table_.back().get();
}

ZAudioPluginBase::Parameter* ZAudioPluginBase::RegisterParameterAs(ZParameter& parameter, const ZString& prefix,
                                                                   int32_t order, int32_t visibility,
                                                                   bool keepHigherOrder) {
  if (!(keepHigherOrder && order < parameter.OrderNumber())) parameter.SetOrderNumber(order);
  if (visibility >= 0) parameter.ChangeHostFlag(ZParameterBase::kHostVisible, visibility != 0);
  return RegisterParameter(*this, parameter, prefix);
}

ZString ZAudioPluginBase::GetParameterNamesDigest() const {
  if (IsEmbedded() || host_ == nullptr) return ZString();
  ZMD5 md5;
  for (int32_t r = 0; r < GetHostParameterCount(); ++r) {
    const ZBuffer bytes = GetParameterName(r, true).ToAnsiBuffer(false);
    md5.Update(bytes.Data(), static_cast<uint64_t>(bytes.Size()));
  }
  md5.Finish();
  uint8_t digest[ZMD5::kDigestBytes];
  md5.Digest(digest);
  static const char kHex[] = "0123456789ABCDEF";
  char16_t text[ZMD5::kDigestBytes * 2];
  for (int32_t i = 0; i < ZMD5::kDigestBytes; ++i) {
    text[2 * i] = static_cast<char16_t>(kHex[digest[i] >> 4]);
    text[2 * i + 1] = static_cast<char16_t>(kHex[digest[i] & 0x0F]);
  }
  return ZString(text, ZMD5::kDigestBytes * 2);
}

void ZAudioPluginBase::CheckParameterNames(bool force) {
  if (host_ == nullptr) return;
  const ZString digest = GetParameterNamesDigest();
  const bool differs = digest.Length() != namesDigest_.Length() ||
                       digest.CompareNoCase(0, namesDigest_, 0, ZString::kWhole) != 0;
  if (force || differs) {
    host_->UpdateParameterNames();
    namesDigest_ = digest;
  }
}

// A row whose parameter went with its processor (a graph load deletes the
// slots before the table is rebuilt) no longer listens to any of its
// events: it has no parameter to give, so a macro control's text made in
// between never reaches freed memory. The audio thread asks it for every
// macro's targets each block: the row's count of events is one atomic load.
ZParameterBase* ZAudioPluginBase::HostParameterAt(int32_t row) const {
  const Parameter& entry = Row(row);
  return entry.EventCount() > 0 ? entry.parameter : nullptr;
}

// --- row listeners

// Every edit made in code (the editor's, a macro's, a link's, an A/B
// switch's) comes here: a host value still waiting for the row goes when it
// is older than the edit (its stamp, taken as the edit began to announce
// itself, before any listener ran; a fresh one for an OnEdited fired
// alone). One the host posted on another thread while the edit ran is the
// newer and stays: the row takes it after the edit. The host heard of the
// value that went (it set it), so that is what the edit is measured
// against: an edit back to the row's own value, which the host's value
// had replaced, is sent and recorded for undo too.
//
// The published copy holds what the host reads back of the row until the
// edit is published: its own value when it set one since the plug-in last
// sent (every host road publishes what it sets, a value still on its way
// too), so the edit is measured against that too, not against the last
// send: an edit back to the value sent before the host's set is sent.
void ZHostParameterEntry::EditedListener(ZParameterEventPayload*) {
  uint64_t stamp = parameter->TakeEditStamp();
  if (stamp == 0) stamp = ZTakeSetStamp();
  double dropped = 0.0;
  if (plugin->ForgetOlderHostValue(index, stamp, dropped)) lastSent = dropped;
  const double value = parameter->GetNormalized();
  double hostHolds = 0.0;
  if (plugin->Published().Value(index, hostHolds) && std::fabs(hostHolds - lastSent) >= zplugin::kSendThreshold)
    lastSent = hostHolds;
  plugin->Published().Publish(index, value);
  plugin->ParameterEdited(index, value);
}

void ZHostParameterEntry::TouchListener(ZParameterTouchPayload* payload) {
  plugin->TouchAutomation(index, payload->gesture);
}

void ZHostParameterEntry::SendAllListener(ZParameterEventPayload*) {
  const double x = parameter->GetNormalized();
  ZHostConnection* host = plugin->HostConnection();
  if (host == nullptr || plugin->AutomationSendingCount() >= 1) return;
  if (std::fabs(x - lastSent) < zplugin::kSendThreshold) return;
  if (index < plugin->GetHostParameterCount()) host->SendAutomation(index, x);
  plugin->UndoStore(index, lastSent);
  lastSent = x;
}

void ZHostParameterEntry::ProcessingUpdateListener(ZParameterEventPayload*) {
  const double x = parameter->GetNormalized();
  if (plugin->SinceLastBlock() < zplugin::kRunningWindowMs) {
    // The edit-ramp length is counted at the processing rate, and the ramp
    // turns a host offset into a processing position: hand it the host
    // offset that lands on the length, so oversampling does not stretch it.
    const int32_t scale = std::max(plugin->EventPositionScale(), 1);
    const int32_t offset = (plugin->EditRampLength() - plugin->EventPositionOffset()) / scale;
    plugin->SetParameterEdited(std::max(offset, 1), index, x);
    return;
  }
  plugin->RemoveParameterRamp(index);
  if (index >= 0 && index < plugin->TableSize()) parameter->SetProcessingNormalized(x);
}
