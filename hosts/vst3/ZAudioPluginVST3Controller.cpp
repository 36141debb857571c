// The edit-controller side of the VST3 adapter: parameter queries, the unit
// and its program list, MIDI controller mapping, channel context, and what
// the plug-in sends to the host through the component handler.
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "hosts/ZHostCallGuard.h"
#include "hosts/ZHostValue.h"
#include "hosts/vst3/Vst3ContextMenu.h"
#include "hosts/vst3/Vst3String.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "hosts/vst3/ZAudioPluginVST3Editor.h"
#include "hosts/vst3/ZPluginContextMenuTarget.h"
#include "hosts/vst3/ZVst3Midi.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZParameterMenu.h"
#include "system/ZFrameworkTick.h"
#include "params/ZParameterBase.h"

using namespace vst3;

namespace {

// Whether the host processes nothing now: no block for four of its
// periods, and two ticks' at least (a host whose transport or engine
// stopped, a component set inactive). A host that processes delivers a
// controller's set in a block of its own, which may carry older points
// first; one that processes nothing delivers it with no block at all. The
// activation flags are not read: setProcessing may come on the audio
// thread, and a block's clock says the same. The set-up is the
// user-interface thread's.
bool ProcessesNothing(ZAudioPluginVST3Adapter& adapter, const ZAudioPlugin& plugin) {
  const ProcessSetup& setup = adapter.StoredSetup();
  const int64_t blockMs =
      setup.sampleRate > 0.0 ? static_cast<int64_t>(1000.0 * setup.maxSamplesPerBlock / setup.sampleRate) : 0;
  return plugin.SinceLastBlock() >= std::max<int64_t>(2 * ZFrameworkTick::kPeriodMs, 4 * blockMs);
}

}  // namespace

// --- parameter queries

ParamValue ZAudioPluginVST3Adapter::getParamNormalized(ParamID id) {
  ZHostCallGuard ui(LinkedPlugin());
  SendDeferredRestarts();
  try {
    ZAudioPlugin& plugin = *Plugin();
    if (id != kZBypassParamId && id >= kZMidiParamBase) return 0.0;
    {
      ZLockRefGuard guard(hostValueLock_, true, 1);
      for (const HostValue& pending : pendingHostValues_)
        if (pending.id == id) return pending.value;
    }
    if (id == kZBypassParamId) return plugin.Bypass.IsOn() ? 1.0 : 0.0;
    return plugin.QueryNormalized(static_cast<int32_t>(id));
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::getParamNormalized");
  }
  return 0.0;
}

int32 ZAudioPluginVST3Adapter::getParameterCount() {
  ZHostCallGuard ui(LinkedPlugin());
  return EditController::getParameterCount();
}

tresult ZAudioPluginVST3Adapter::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  ZHostCallGuard ui(LinkedPlugin());
  return EditController::getParameterInfo(paramIndex, info);
}

ParamValue ZAudioPluginVST3Adapter::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  ZHostCallGuard ui(LinkedPlugin());
  return EditController::normalizedParamToPlain(id, valueNormalized);
}

ParamValue ZAudioPluginVST3Adapter::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  ZHostCallGuard ui(LinkedPlugin());
  return EditController::plainParamToNormalized(id, plainValue);
}

// A value that is not finite is refused and changes nothing; any other is
// held within [0, 1] before it is kept or read back. A stepped parameter
// keeps its step's value, the one its block will deliver and its state
// will store: the host reads back one value before the block, after it and
// after a reload.
tresult ZAudioPluginVST3Adapter::setParamNormalized(ParamID id, ParamValue valueNormalized) {
  ZHostCallGuard ui(LinkedPlugin());
  SendDeferredRestarts();
  double value = 0.0;
  if (!ZHostNormalized(valueNormalized, value)) return kInvalidArgument;
  try {
    if (id < kZMidiParamBase) value = Plugin()->QuerySnappedNormalized(static_cast<int32_t>(id), value);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::setParamNormalized");
  }
  const tresult result = EditController::setParamNormalized(id, value);
  // Only declared parameters are remembered, so the list stays as long as
  // the parameter list at most.
  if (result != kResultOk || (id != kZBypassParamId && id >= kZMidiParamBase)) return result;
  try {
    // With no block to carry it, the plug-in takes it as a host value that
    // waits for a block: the tick sets it into its row (SetStalledHostValues),
    // so the editor shows it and the user's next edit is measured against
    // it, and a block that carries it later only confirms it. While blocks
    // run, they carry it, and the plug-in plays the points the host sends
    // (ApplyParameterChanges); a set that comes just before the host stops
    // goes to the mailbox at the first tick that finds it processing
    // nothing (ParkStoppedHostValues), so no set waits for a block that
    // never comes.
    ZAudioPlugin& plugin = *Plugin();
    const bool park = id < kZMidiParamBase && static_cast<int64_t>(id) < plugin.GetHostParameterCount() &&
                      ProcessesNothing(*this, plugin);
    {
      ZLockRefGuard guard(hostValueLock_, true, 1);
      const auto found = std::find_if(pendingHostValues_.begin(), pendingHostValues_.end(),
                                      [id](const HostValue& pending) { return pending.id == id; });
      const HostValue kept{id, value, processCalls_.load(std::memory_order_acquire), false, park};
      if (found != pendingHostValues_.end())
        *found = kept;
      else
        pendingHostValues_.push_back(kept);
    }
    if (park) plugin.ParkParameterFromHost(static_cast<int32_t>(id), value);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::setParamNormalized");
  }
  return result;
}

// The controller's sets of the rows that no block has carried and that are
// not yet in the plug-in's mailbox go there once the host processes
// nothing. Both this and setParamNormalized run under the user-interface
// lock, so a set and its parking keep their order.
void ZAudioPluginVST3Adapter::ParkStoppedHostValues() {
  ZAudioPlugin& plugin = *Plugin();
  std::vector<HostValue> parking;
  {
    ZLockRefGuard guard(hostValueLock_, true, 1);
    if (pendingHostValues_.empty() || !ProcessesNothing(*this, plugin)) return;
    for (HostValue& pending : pendingHostValues_) {
      if (pending.parked || pending.id >= kZMidiParamBase ||
          static_cast<int64_t>(pending.id) >= plugin.GetHostParameterCount())
        continue;
      pending.parked = true;
      parking.push_back(pending);
    }
  }
  for (const HostValue& value : parking) plugin.ParkParameterFromHost(static_cast<int32_t>(value.id), value.value);
}

// The plug-in's own value replaces what the host set before. Sends may
// come from the audio thread (a macro control's motion): the list is only
// tried, and only shrinks.
void ZAudioPluginVST3Adapter::ForgetHostValue(ParamID id) {
  if (!hostValueLock_.Lock(false, 1, false)) return;
  std::erase_if(pendingHostValues_, [id](const HostValue& pending) { return pending.id == id; });
  hostValueLock_.Unlock(1);
}

int32_t ZAudioPluginVST3Adapter::PendingHostValueCount() {
  ZLockRefGuard guard(hostValueLock_, true, 1);
  return static_cast<int32_t>(pendingHostValues_.size());
}

// The text of the value asked, for every declared ID; kInvalidArgument for
// an ID that was never declared, a missing buffer or a value that is not
// finite.
tresult ZAudioPluginVST3Adapter::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
  ZHostCallGuard ui(LinkedPlugin());
  double value = 0.0;
  if (string == nullptr || !ZHostNormalized(valueNormalized, value) || GetParameters().GetParameter(id) == nullptr)
    return kInvalidArgument;
  try {
    ZAudioPlugin& plugin = *Plugin();
    ZString text;
    if (id == kZBypassParamId) {
      // The same threshold as a bypass change in process.
      text = ZString(value > 0.5 ? "On" : "Off");
    } else if (id >= kZMidiParamBase) {
      text = FormatDouble(value, 4);
    } else {
      text = plugin.QueryNormalizedText(static_cast<int32_t>(id), value);
    }
    ToString128(text, string);
    return kResultOk;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::getParamStringByValue");
  }
  return kResultFalse;
}

namespace {

// The bypass's own two texts, in any letter case.
bool ParseBypassText(ZString text, double& value) {
  text.TrimLeft();
  text.TrimRight();
  if (text.Length() == 2 && text.CompareNoCase(0, ZString("On"), 0, 2) == 0) {
    value = 1.0;
    return true;
  }
  if (text.Length() == 3 && text.CompareNoCase(0, ZString("Off"), 0, 3) == 0) {
    value = 0.0;
    return true;
  }
  return false;
}

// An emulated controller's text is its value written with decimals.
bool ParseControllerText(const ZString& text, double& value) {
  return ZHostTextHasDigit(text) && ZHostNormalized(text.ToDouble(), value);
}

}  // namespace

// The inverse of getParamStringByValue. A text that does not parse, an ID
// that was never declared and a missing text answer kInvalidArgument and
// leave the value alone, so a host that checks the answer sets nothing.
tresult ZAudioPluginVST3Adapter::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
  ZHostCallGuard ui(LinkedPlugin());
  if (string == nullptr || GetParameters().GetParameter(id) == nullptr) return kInvalidArgument;
  try {
    ZAudioPlugin& plugin = *Plugin();
    const ZString text = FromString16(string, 128);
    double value = 0.0;
    bool parsed = false;
    if (id == kZBypassParamId) {
      parsed = ParseBypassText(text, value);
    } else if (id >= kZMidiParamBase) {
      parsed = ParseControllerText(text, value);
    } else {
      parsed = ZParseHostText(plugin, static_cast<int32_t>(id), text, value);
    }
    if (!parsed) return kInvalidArgument;
    valueNormalized = value;
    return kResultOk;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::getParamValueByString");
  }
  return kResultFalse;
}

tresult ZAudioPluginVST3Adapter::setComponentHandler(IComponentHandler* handler) {
  ZHostCallGuard ui(LinkedPlugin());
  EditController::setComponentHandler(handler);
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::setKnobMode(KnobMode /*mode*/) { return kResultOk; }

// --- the unit and its program list

tresult ZAudioPluginVST3Adapter::getUnitInfo(int32 unitIndex, UnitInfo& info) {
  if (unitIndex != 0) return kResultFalse;
  info.id = kRootUnitId;
  info.parentUnitId = kNoParentUnitId;
  CopyString16(info.name, 128, u"Root");
  info.programListId = static_cast<ProgramListID>(kZProgramListId);
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
  if (listIndex != 0) return kResultFalse;
  info.id = static_cast<ProgramListID>(kZProgramListId);
  CopyString16(info.name, 128, u"Presets");
  info.programCount = 128;
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
  if (listId != static_cast<ProgramListID>(kZProgramListId) || name == nullptr) return kResultFalse;
  if (programIndex < 0 || programIndex > 127) return kResultFalse;
  ToString128(FormatInteger(programIndex, 10, 0, u' '), name);
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::hasProgramPitchNames(ProgramListID /*listId*/, int32 /*programIndex*/) {
  ZHostCallGuard ui(LinkedPlugin());
  try {
    ZString name;
    return Plugin()->GetNoteName(-1, -1, name) ? kResultTrue : kResultFalse;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::hasProgramPitchNames");
  }
  return kResultFalse;
}

tresult ZAudioPluginVST3Adapter::getProgramPitchName(ProgramListID /*listId*/, int32 /*programIndex*/,
                                                     int16 midiPitch, String128 name) {
  ZHostCallGuard ui(LinkedPlugin());
  if (name == nullptr) return kResultFalse;
  try {
    ZString text;
    if (!Plugin()->GetNoteName(0, midiPitch, text)) return kResultFalse;
    ToString128(text, name);
    return kResultTrue;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::getProgramPitchName");
  }
  return kResultFalse;
}

// --- MIDI mapping and channel context

tresult ZAudioPluginVST3Adapter::getMidiControllerAssignment(int32 /*busIndex*/, int16 channel,
                                                              CtrlNumber midiControllerNumber, ParamID& id) {
  if (midiControllerNumber < 0 || midiControllerNumber >= kZMidiParamsPerChannel || channel < 0 || channel > 15)
    return kResultFalse;
  // With audio inputs only channel 0's controllers are declared, and every
  // channel maps onto them.
  const int32_t channelPart = EmulatedMidiChannels() == 1 ? 0 : kZMidiParamsPerChannel * channel;
  id = kZMidiParamBase + static_cast<ParamID>(channelPart + midiControllerNumber);
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::setChannelContextInfos(IAttributeList* list) {
  ZHostCallGuard ui(LinkedPlugin());
  if (list == nullptr) return kResultFalse;
  try {
    bool changed = false;
    TChar name[128] = {};
    if (list->getString(ChannelContext::kChannelNameKey, name, sizeof name) == kResultOk)
      changed |= SetChannelName(FromString16(name, 128));
    int64 value = 0;
    if (list->getInt(ChannelContext::kChannelColorKey, value) == kResultOk)
      changed |= SetChannelColor(static_cast<int32_t>(static_cast<uint32>(value)));
    if (list->getInt(ChannelContext::kChannelPluginLocationKey, value) == kResultOk)
      changed |= SetChannelPostFader(value == ChannelContext::kPostVolumeFader);
    if (changed) Plugin()->OnTrackNameChanged();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::setChannelContextInfos");
  }
  return kResultOk;
}

// --- towards the host

void ZAudioPluginVST3Adapter::BeginParameterGesture(int32_t row) {
  if (IComponentHandler* handler = GetComponentHandler()) handler->beginEdit(static_cast<ParamID>(row));
}

void ZAudioPluginVST3Adapter::SendParameterValue(int32_t row, double normalized) {
  ForgetHostValue(static_cast<ParamID>(row));
  if (IComponentHandler* handler = GetComponentHandler()) handler->performEdit(static_cast<ParamID>(row), normalized);
}

void ZAudioPluginVST3Adapter::EndParameterGesture(int32_t row) {
  if (IComponentHandler* handler = GetComponentHandler()) handler->endEdit(static_cast<ParamID>(row));
}

// No gesture around the bypass; the raised counter makes process ignore
// the host's echo of it.
void ZAudioPluginVST3Adapter::SendBypassAutomation(bool on) {
  IComponentHandler* handler = GetComponentHandler();
  if (handler == nullptr) return;
  ZAudioPlugin& plugin = *Plugin();
  plugin.RaiseAutomationSending();
  try {
    ForgetHostValue(kZBypassParamId);
    handler->performEdit(kZBypassParamId, on ? 1.0 : 0.0);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::SendBypassAutomation");
  }
  plugin.LowerAutomationSending();
}

// Inside setActive or setProcessing the host is not asked to restart: it
// reads the latency after those calls anyway.
void ZAudioPluginVST3Adapter::ReportLatency(int32_t samples) {
  try {
    ZAudioPluginInterface::ReportLatency(samples);
    IComponentHandler* handler = GetComponentHandler();
    if (handler == nullptr || reentryCounter_.load() > 0) return;
    // The service thread is none of the host's: the change waits for one.
    if (ZTickService::Instance().OnServiceThread()) {
      latencyRestartPending_.store(true);
      return;
    }
    latencyRestartPending_.store(false);
    reentryCounter_.fetch_add(1);
    handler->restartComponent(kLatencyChanged);
    reentryCounter_.fetch_sub(1);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::ReportLatency");
  }
}

void ZAudioPluginVST3Adapter::SendDeferredRestarts() {
  if (!latencyRestartPending_.load(std::memory_order_relaxed) && !namesRestartPending_.load(std::memory_order_relaxed))
    return;
  const ZAudioPluginBase* linked = LinkedPlugin();
  if ((linked != nullptr && linked->OnAudioThread()) || ZTickService::Instance().OnServiceThread()) return;
  // Another thread of the host's (a query, a save beside an open view) is
  // not the one that calls the host: the view's pump sends them.
  const int64_t view = viewThread_.load(std::memory_order_acquire);
  if (view != 0 && view != static_cast<int64_t>(gettid())) return;
  IComponentHandler* handler = GetComponentHandler();
  if (handler == nullptr || reentryCounter_.load() > 0) return;
  int32 flags = 0;
  if (latencyRestartPending_.exchange(false)) flags |= kLatencyChanged;
  if (namesRestartPending_.exchange(false)) flags |= kParamTitlesChanged | kParamValuesChanged;
  if (flags == 0) return;
  try {
    ZUserInterfaceGuard ui;
    reentryCounter_.fetch_add(1);
    handler->restartComponent(flags);
    reentryCounter_.fetch_sub(1);
  } catch (const ZException&) {
    reentryCounter_.store(0);
  } catch (...) {
    reentryCounter_.store(0);
    ZReportSystemException("ZAudioPluginVST3Adapter::SendDeferredRestarts");
  }
}

// Only a declared plug-in parameter is renamed: when the plug-in gained
// parameters since the list was built, position i may hold the bypass or
// a controller, which keep their names.
void ZAudioPluginVST3Adapter::UpdateParameterNames() {
  IComponentHandler* handler = GetComponentHandler();
  if (handler == nullptr) return;
  try {
    ZAudioPlugin& plugin = *Plugin();
    const int32_t count = HostVisibleCount();
    for (int32_t i = 0; i < count; ++i) {
      const ZString title = plugin.QueryName(i);
      int32_t steps = 1;
      {
        ZTryLockGuard table(plugin.ParameterLock());
        if (table.Held() && i < plugin.GetHostParameterCount() && i < plugin.TableSize())
          steps = plugin.Row(i).parameter->GetValueCount();
      }
      if (steps <= 0) steps = 1;
      Parameter* parameter = GetParameters().GetParameterByIndex(i);
      if (parameter == nullptr || parameter->GetInfo().id != static_cast<ParamID>(i)) continue;
      ToString128(title, parameter->GetInfo().title);
      parameter->GetInfo().stepCount = steps - 1;
    }
    // As the latency's: the service thread is none of the host's, so the
    // host hears of the new names at its next call into the adapter.
    if (ZTickService::Instance().OnServiceThread()) {
      namesRestartPending_.store(true);
      return;
    }
    handler->restartComponent(kParamTitlesChanged | kParamValuesChanged);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::UpdateParameterNames");
  }
}

// A control's press and release open and close the host's gesture, so
// that touch automation ends with the release rather than a second later
// by expiry. A right press (no Ctrl, Alt or Shift) or a middle press over
// a control of a host-visible parameter, while the editor's view is the
// host's, asks the host for its context menu of that parameter: the
// plug-in's entries go into it beside the host's own, the chosen one comes
// back through the target, and the press is taken (the plug-in's own menu
// stays shut). A host without menus leaves the press to the plug-in.
void ZAudioPluginVST3Adapter::TouchAutomation(int32_t row, ZTouchGesture& gesture) {
  ZAudioPluginInterface::TouchAutomation(row, gesture);
  if (gesture.state != ZTouchGesture::kOther) return;
  const bool right = gesture.button == ZTouchGesture::kRightButton && (gesture.modifiers & 0x70) == 0;
  if (!right && gesture.button != ZTouchGesture::kMiddleButton) return;
  ZAudioPlugin* plugin = Plugin();
  IComponentHandler* handler = GetComponentHandler();
  if (plugin == nullptr || !plugin->EditorWindow || handler == nullptr || EditorView == nullptr) return;
  if (row < 0 || row >= HostVisibleCount()) return;
  IComponentHandler3* menus = nullptr;
  if (handler->queryInterface(IComponentHandler3::iid, reinterpret_cast<void**>(&menus)) != kResultOk ||
      menus == nullptr)
    return;
  const ParamID id = static_cast<ParamID>(row);
  IContextMenu* menu = menus->createContextMenu(static_cast<IPlugView*>(EditorView), &id);
  if (menu == nullptr) {
    menus->release();
    return;
  }
  gesture.state = -1;
  auto* target = new ZPluginContextMenuTarget(*this, row);
  try {
    std::vector<ZParameterMenuItem> items;
    plugin->GetParameterMenuItems(row, items);
    for (const ZParameterMenuItem& entry : items) {
      IContextMenuItem item{};
      if (entry.id < 0) {
        item.flags = IContextMenuItem::kIsSeparator;
      } else {
        ToString128(entry.caption, item.name);
        item.tag = entry.id;
      }
      menu->addItem(item, target);
    }
    // The menu holds the target from here on.
    target->release();
    target = nullptr;
    menu->popup(static_cast<UCoord>(gesture.x), static_cast<UCoord>(gesture.y));
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::TouchAutomation");
  }
  if (target != nullptr) target->release();
  menu->release();
  menus->release();
}
