#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst2/ZAudioPluginVSTEditor.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/ZException.h"
#include "gui/ZPluginEditorWindow.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "hosts/vst2/ZVst2Texts.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginConfiguration.h"
#include "system/ZTickService.h"

using namespace vst2;

namespace {

constexpr int32_t kHostNameBytes = 256;
constexpr int32_t kStereoOnlyBelowVersion = 2300;
constexpr int32_t kOldHostVersion = 99;
constexpr int32_t kMIDIQueueReserve = 256;

bool SettingOn(uint8_t flag) { return flag != 0 && flag != 255; }

bool IsDreamII(const ZString& name) {
  const ZString dream("Dream II");
  return name.Length() == dream.Length() && name.CompareNoCase(0, dream, 0, dream.Length()) == 0;
}

}  // namespace

ZAudioPluginVSTAdapter::ZAudioPluginVSTAdapter(audioMasterCallback audioMaster, std::unique_ptr<ZAudioPlugin> plugin,
                                               int32_t uniqueId, const ZVst2Identity& identity)
    : AudioEffectX(audioMaster, 1, 0), identity_(identity) {
  // Growth on the audio thread only happens beyond these.
  midiInQueue_.reserve(kMIDIQueueReserve);
  midiInBlock_.reserve(kMIDIQueueReserve);
  midiOutQueue_.reserve(kMIDIQueueReserve);
  midiOutBlock_.reserve(kMIDIQueueReserve);
  midiAudioQueue_.reserve(kMIDIQueueReserve);
  midiOutList_.resize(2 + kMIDIQueueReserve);
  try {
    Construct(std::move(plugin), uniqueId);
  } catch (const ZException& e) {
    ZShowMessage(e.Message());
  }
  DetectHost();
}

void ZAudioPluginVSTAdapter::Construct(std::unique_ptr<ZAudioPlugin> owned, int32_t uniqueId) {
  ZAudioPlugin* plugin = owned.get();
  // Both lists of each direction trade places every block, so both get
  // the whole room now: the audio thread never grows them.
  for (auto* list : {&midiInQueue_, &midiInBlock_, &midiOutQueue_, &midiOutBlock_, &midiAudioQueue_})
    list->reserve(kMIDIEventCapacity);
  midiOutList_.resize(2 + kMIDIEventCapacity);
  AttachPlugin(owned.release(), ZString("VST"));
  if (plugin == nullptr) return;
  // The rate, block size and state that come before the resume set the
  // plug-in up once, at the resume.
  HoldUntilActivated();
  // The host shows the editor through it (the effect then reports one).
  setEditor(new ZAudioPluginVSTEditor(*this));
  setNumParams(plugin->GetHostParameterCount());
  hostVersion_ = getMasterVersion();

  char product[kHostNameBytes] = {};
  getHostProductString(product);
  HostName = ZReadVst2Text(product, kHostNameBytes);
  OfflineAllowed = !IsDreamII(HostName);

  const int32_t inputBuses = plugin->InputBuses();
  const int32_t outputBuses = plugin->OutputBuses();
  if (hostVersion_ < kStereoOnlyBelowVersion && inputBuses >= 1) plugin->MaxChannels = 2;
  if (!SettingOn(zconfig::Surround) && !SettingOn(zconfig::Ambisonics)) plugin->MaxChannels = 2;
  const int32_t width = plugin->MaxChannels;
  MakePinNames();

  HostInputCount = inputBuses * width;
  HostOutputCount = outputBuses * width;
  ChannelsMatch = true;
  SetChannelCounts(width, width);
  plugin->HostChannelCount = width;

  setNumInputs(hostVersion_ <= kOldHostVersion ? std::max(HostInputCount, 2) : HostInputCount);
  setNumOutputs(HostOutputCount);
  setUniqueID(uniqueId);
  setVersion(identity_.version);
  canProcessReplacing(true);
  programsAreChunks(true);
  isSynth(plugin->ReceivesMIDI && inputBuses * width == 0);

  ReportLatency(plugin->GetReportedLatency());
}

void ZAudioPluginVSTAdapter::MakePinNames() {
  ZAudioPlugin* plugin = Plugin();
  const int32_t width = plugin->MaxChannels;
  InputPinNames.clear();
  OutputPinNames.clear();
  for (int32_t bus = 0; bus < plugin->InputBuses(); ++bus) {
    const ZString name = plugin->GetInputBusName(bus);
    for (int32_t c = 1; c <= width; ++c) InputPinNames.push_back(ZVst2PinName(name, c));
  }
  for (int32_t bus = 0; bus < plugin->OutputBuses(); ++bus) {
    const ZString name = plugin->GetOutputBusName(bus);
    for (int32_t c = 1; c <= width; ++c) OutputPinNames.push_back(ZVst2PinName(name, c));
  }
}

// The plug-in goes first (cleared and deleted while the adapter is whole),
// then the members, the interface part (its module released), the kit base.
ZAudioPluginVSTAdapter::~ZAudioPluginVSTAdapter() { ReleasePlugin(); }

bool ZAudioPluginVSTAdapter::IsOffline() {
  return OfflineAllowed && getCurrentProcessLevel() == kVstProcessLevelOffline;
}

int32_t ZAudioPluginVSTAdapter::QueuedMIDIInCount() {
  ZLockRefGuard guard(midiInLock_);
  return static_cast<int32_t>(midiInQueue_.size());
}

int32_t ZAudioPluginVSTAdapter::QueuedMIDIOutCount() {
  ZLockRefGuard guard(midiOutLock_);
  return static_cast<int32_t>(midiOutQueue_.size());
}

// --- to the host

void ZAudioPluginVSTAdapter::BeginParameterGesture(int32_t row) { beginEdit(row); }

void ZAudioPluginVSTAdapter::EndParameterGesture(int32_t row) { endEdit(row); }

void ZAudioPluginVSTAdapter::ReportLatency(int32_t samples) {
  try {
    ZAudioPluginInterface::ReportLatency(samples);
    // The service thread is none of the host's: the record's delay and the
    // host's call wait for the next request on one of its threads.
    if (ZTickService::Instance().OnServiceThread()) {
      pendingLatency_.store(samples);
      return;
    }
    pendingLatency_.store(-1);
    setInitialDelay(samples);
    lastIOChanged_ = ioChanged();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVSTAdapter::ReportLatency");
  }
}

void ZAudioPluginVSTAdapter::SendDeferredReports() {
  if (pendingNames_.load(std::memory_order_relaxed) && pendingNames_.exchange(false)) UpdateParameterNames();
  if (pendingLatency_.load(std::memory_order_relaxed) < 0) return;
  // Taken before the host is called: a request it makes from inside
  // ioChanged finds nothing left to send.
  const int32_t samples = pendingLatency_.exchange(-1);
  if (samples < 0) return;
  try {
    setInitialDelay(samples);
    lastIOChanged_ = ioChanged();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVSTAdapter::SendDeferredReports");
  }
}

void ZAudioPluginVSTAdapter::UpdateParameterNames() {
  // As the latency's: the service thread is none of the host's, so the
  // host hears of the new names at its next request.
  if (ZTickService::Instance().OnServiceThread()) {
    pendingNames_.store(true);
    return;
  }
  try {
    updateDisplay();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVSTAdapter::UpdateParameterNames");
  }
}

void ZAudioPluginVSTAdapter::NotifyPresetChanged() {
  try {
    updateDisplay();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVSTAdapter::NotifyPresetChanged");
  }
}

bool ZAudioPluginVSTAdapter::ChangeEditorSize(int32_t width, int32_t height) {
  ZAudioPlugin* plugin = Plugin();
  if (plugin == nullptr || plugin->EditorWindow == nullptr || plugin->SharedState == nullptr ||
      !plugin->SharedState->editorOpen || EditorResizeDepth > 0)
    return false;
  ++EditorResizeDepth;
  struct Lower {
    int32_t& depth;
    ~Lower() {
      if (depth > 0) --depth;
    }
  } lower{EditorResizeDepth};
  // The host sizes its window; when it refuses, our window (which asked
  // with its new size) already has it and the window the host gave us is
  // sized to match. The host's other windows are not ours to touch.
  if (sizeWindow(width, height)) return true;
  return plugin->EditorWindow->ResizeHostParent(width, height);
}
