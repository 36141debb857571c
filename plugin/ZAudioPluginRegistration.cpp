// Which parameters a plug-in puts into its host parameter table and in which
// order, the rebuild of that table under the plug-in's locks, a child's rows
// under a group name, link re-resolution, the edit path to the host and the
// replacement log.
#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/ZParameter.h"
#include "params/ZParameterRegistration.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZHostAutomationConstants.h"
#include "plugin/ZHostConnection.h"
#include "plugin/ZParameterLock.h"
#include "plugin/ZParameterProvider.h"
#include "plugin/ZStoreLock.h"

namespace {

// Each sub-object registers its parameters under its own group name.
void RegisterSubObjects(ZAudioPlugin& plugin, const std::vector<std::unique_ptr<ZPluginSubObject>>& list) {
  // Objects that return no provider are skipped, so the list handed on holds no null pointer and
  // keeps the order of the objects.
  std::vector<ZParameterProvider*> providers;
  for (const auto& object : list)
    if (ZParameterProvider* provider = object->ParameterProvider()) providers.push_back(provider);
  plugin.RegisterProviderParameters(providers, ZString());
}

// Compares pointers, so it finds the very object a modulator offers, not an equal one.
bool IsModulatorProvider(const ZAudioPlugin& plugin, const ZParameterProvider* provider) {
  for (const auto& object : plugin.ModulatorList)
    if (object->ParameterProvider() == provider) return true;
  return false;
}

}  // namespace

// For a plug-in without a parent this returns the plug-in itself, so the result is never null.
ZAudioPlugin* ZAudioPlugin::RootPlugin() {
  ZAudioPlugin* root = this;
  while (root->ParentPlugin != nullptr) root = root->ParentPlugin;
  return root;
}

// Modulators join the first provider list when they are made; they are
// registered after the built-in parameters instead, hidden like them.
void ZAudioPlugin::RegisterParameters() {
  // The order of these two calls fixes the row numbers. A row number is also what
  // SendAutomationWithoutNotification passes to the host connection, so moving a group here
  // changes which number each later parameter answers to.
  RegisterOwnParameters();
  RegisterBuiltInParameters();
}

void ZAudioPlugin::RegisterOwnParameters() {
  // Own parameters come first, then the second provider list, and the first list last. Modulator
  // providers are filtered out of that last group because RegisterBuiltInParameters adds them;
  // without the filter they would be registered twice.
  RegisterParameterGroup(OwnParameters(), ZString());
  RegisterProviderParameters(SecondProviders(), ZString());
  std::vector<ZParameterProvider*> first;
  for (ZParameterProvider* provider : FirstProviders())
    if (!IsModulatorProvider(*this, provider)) first.push_back(provider);
  RegisterProviderParameters(first, ZString());
}

void ZAudioPlugin::RegisterBuiltInParameters() {
  // Remembers where the built-in rows begin, so that the hiding loop below leaves the plug-in's
  // own rows alone. With ten rows present, start is 10 and rows 0 to 9 keep their host flag.
  const int32_t start = TableSize();
  if (BypassParameterRegistered) RegisterParameter(*this, Bypass, ZString());
  // The three oversampling parameters go in together or not at all; the root's inherited flag
  // keeps them out even when they are switched on for this plug-in.
  if (OversamplingParametersRegistered && (RootFlags() & ZPresetable::kRootInherited) == 0) {
    RegisterParameter(*this, OversamplingNormal, ZString());
    RegisterParameter(*this, OversamplingOffline, ZString());
    RegisterParameter(*this, HQOversampling, ZString());
  }
  RegisterSubObjects(*this, ModulatorList);
  // Built-in and modulator parameters are never automated by the host.
  for (int32_t i = start; i < TableSize(); ++i) Row(i).parameter->ChangeHostFlag(ZParameterBase::kHostVisible, false);
  // These groups must follow the hiding loop: it runs to the current end of the table, so anything
  // registered before it would lose its host visibility too.
  RegisterSubObjects(*this, MultiParameterList);
  RegisterSubObjects(*this, MIDIControllers);
  RegisterSubObjects(*this, NoteControllers);
  if (OwnArpeggiator) {
    const bool kit = Description().name.CompareNoCase(0, ZString("ZKIT"), 0, ZString::kWhole) == 0 &&
                     Description().name.Length() == 4;
    // The variant is set before the arpeggiator is asked for its provider and registered.
    OwnArpeggiator->SetRegistrationVariant(kit ? 91100 : 0);
    std::vector<ZParameterProvider*> providers;
    if (ZParameterProvider* provider = OwnArpeggiator->ParameterProvider()) providers.push_back(provider);
    RegisterProviderParameters(providers, ZString());
  }
}

void ZAudioPlugin::ApplyHostVisibility() {
  if (!MultiParametersOnlyForHost) return;
  // Hides every row first and then shows the macro values again; in the opposite order the loop
  // would hide the macros as well.
  for (int32_t i = 0; i < TableSize(); ++i) Row(i).parameter->ChangeHostFlag(ZParameterBase::kHostVisible, false);
  for (const auto& object : MultiParameterList)
    if (ZParameter* value = object->ValueParameter()) value->ChangeHostFlag(ZParameterBase::kHostVisible, true);
}

bool ZAudioPlugin::RecreateParameterObjects() {
  // Rows hold pointers to parameter objects, so the table is emptied before the sub-objects
  // rebuild theirs.
  ClearParameters();
  bool changed = false;
  // The rebuild call stands to the left of the || on purpose: with the operands swapped, the first
  // object that reports a change would stop the later ones from being rebuilt.
  for (const auto& object : MultiParameterList) changed = object->RebuildParameterObjects() || changed;
  for (const auto& object : ModulatorList) changed = object->RebuildParameterObjects() || changed;
  return changed;
}

// The locks are taken in the order every waiting thread of the plug-in uses
// (processing, settings, parameter table), so that a rebuild cannot deadlock
// with a load or a set-up running on another thread.
void ZAudioPlugin::RebuildParameters(bool showLog) {
  // Log and locks belong to the root, while the events and the rebuild concern this plug-in, which
  // may be a child.
  ZAudioPlugin& root = *RootPlugin();
  if (showLog) root.SharedState->replacementLog = ZString();
  {
    ZAutomationHold sending(root);
    ZLockRefGuard processing(root.ProcessingLock());
    ZLockRefGuard settings(root.SettingsLock());
    ZLockRefGuard table(root.ParameterLock());
    FireNow(OnParametersCleared);
    RecreateParameterObjects();
    FireNow(OnParametersRegistered);
  }
  // Runs after the block above has released its locks, so the log text is not shown while they are
  // held. The null text adds nothing and only brings up what was gathered.
  if (showLog) root.AddToParameterReplacementLog(true, nullptr);
}

void ZAudioPlugin::AddParametersToGroup(ZAudioPlugin& child, const ZString& group, bool hideFromChild) {
  if (!ParameterGroupsEnabled) return;
  // The child's table is reindexed before its rows are read below.
  child.ReindexParameters(true);
  // A child grouped by macros offers just its macro values and its bypass, not its whole table.
  // Macros without a value parameter are passed over.
  if (child.GroupByMultiParameters) {
    for (const auto& object : child.MultiParameterList) {
      ZParameter* value = object->ValueParameter();
      if (value == nullptr) continue;
      RegisterParameter(*this, *value, group)->forwarded = true;
      if (hideFromChild) value->ChangeHostFlag(ZParameterBase::kHostVisible, false);
    }
    RegisterParameter(*this, child.Bypass, group)->forwarded = true;
    return;
  }
  for (int32_t i = 0; i < child.TableSize(); ++i) {
    RegisterChildParameter(child.Row(i), group);
    // The flag sits on the parameter object, not on the row, so hiding it here affects every table
    // that refers to the same object.
    if (hideFromChild) child.Row(i).parameter->ChangeHostFlag(ZParameterBase::kHostVisible, false);
  }
}

void ZAudioPlugin::AddToParameterReplacementLog(bool show, const ZString* text) {
  ZString& log = SharedState->replacementLog;
  if (text != nullptr) {
    // New text goes in front of what the log already holds.
    ZString joined(*text);
    joined.Append(log);
    log = joined;
  }
  if (log.IsEmpty()) return;
  if (show && HasEditor() && SharedState->editorOpen && ShowReplacementLog) ShowReplacementLogText(log);
  log = ZString();
}

bool ZAudioPlugin::HasEditor() const { return EditorWindow != nullptr; }

void ZAudioPlugin::ResolveLinks() {
  // IsLinkTarget asks the same five groups; a new kind of link owner has to be added to both
  // methods.
  for (const auto& object : MultiParameterList) object->ResolveLinks(*this);
  for (const auto& object : ModulatorList) object->ResolveLinks(*this);
  if (ParameterLockObject) ParameterLockObject->ResolveLinks(*this);
  for (const auto& object : MIDIControllers) object->ResolveLinks(*this);
  for (const auto& object : NoteControllers) object->ResolveLinks(*this);
}

// Looks at this plug-in's own objects only; links held by a parent are not searched.
bool ZAudioPlugin::IsLinkTarget(const ZParameterBase* parameter) const {
  for (const auto& object : MultiParameterList)
    if (object->IsLinkTarget(parameter)) return true;
  for (const auto& object : ModulatorList)
    if (object->IsLinkTarget(parameter)) return true;
  if (ParameterLockObject && ParameterLockObject->IsLinkTarget(parameter)) return true;
  for (const auto& object : MIDIControllers)
    if (object->IsLinkTarget(parameter)) return true;
  for (const auto& object : NoteControllers)
    if (object->IsLinkTarget(parameter)) return true;
  return false;
}

ZParameterReach ZAudioPlugin::ParameterReach(const ZParameter& parameter) {
  ZParameterReach reach;
  // The reach starts from the stored and the processing value, in either order: 0.7 and 0.3 give
  // 0.3 to 0.7.
  const double value = parameter.GetNormalized();
  const double processing = parameter.GetProcessingNormalized();
  reach.Take(std::min(value, processing), std::max(value, processing));
  // Links in an ancestor can also move a child's parameter, so the walk goes up to the root.
  for (ZAudioPlugin* p = this; p != nullptr; p = p->ParentPlugin) {
    for (const auto& object : p->MultiParameterList) object->LinkReach(&parameter, reach);
    for (const auto& object : p->ModulatorList) object->LinkReach(&parameter, reach);
    for (const auto& object : p->MIDIControllers) object->LinkReach(&parameter, reach);
    for (const auto& object : p->NoteControllers) object->LinkReach(&parameter, reach);
    // Only the root with a host interface gets past this line; the others go on to their parent.
    if (p->ParentPlugin != nullptr || p->HostInterface() == nullptr) continue;
    // The smaller count keeps the row index inside the table when the host count is larger. A
    // parameter in one of these rows can be set by the host to anything, hence the full range 0 to
    // 1.
    const int32_t visible = std::min(p->GetHostParameterCount(), p->TableSize());
    for (int32_t i = 0; i < visible; ++i)
      if (p->Row(i).parameter == &parameter) reach.Take(0.0, 1.0);
  }
  return reach;
}

bool ZAudioPlugin::SendAutomationAndUndo(int32_t row, double normalized) {
  // The edit event fires even when the send is dropped, and the result comes from the event, not
  // from the send.
  SendAutomationWithoutNotification(row, normalized);
  return OnParameterEdit(row, normalized);
}

void ZAudioPlugin::SendAutomationWithoutNotification(int32_t row, double normalized) {
  if (row < 0 || row >= TableSize()) return;
  if (HostConnection() == nullptr || AutomationSendingCount() >= 1) return;
  Parameter& entry = Row(row);
  const double last = entry.lastSent;
  // The comparison is with the last value accepted, not the last one offered, so small steps add
  // up. Two steps of 0.6 thresholds each: the first is dropped, the second stands at 1.2 and goes
  // through.
  if (std::fabs(normalized - last) < zplugin::kSendThreshold) return;
  // Rows beyond the host's count are not sent, yet still get their undo entry and a new last
  // value.
  if (row < GetHostParameterCount()) HostConnection()->SendAutomation(row, normalized);
  UndoStore(row, last);
  entry.lastSent = normalized;
}

bool ZAudioPlugin::OnParameterEdit(int32_t row, double normalized) {
  // The payload lives on the stack, which works because the event is executed before this method
  // returns.
  ZParameterEditPayload payload{nullptr, this, row, normalized};
  return OnParameterEditEvent.ExecuteImmediately(&payload);
}

void ZAudioPlugin::OnParameterEditEnd(int32_t row, double normalized) {
  (void)row, (void)normalized;
  // The next edit starts a step of its own.
  UndoHistory().SetLastEditTick(0);
}
