/*
 * Connects one plug-in object to an AAX host. Construction attaches the plug-in and makes a first
 * set-up; EffectInit then takes the host's rate, registers the parameters and settles channels and
 * latency. Notifications travel inward to the plug-in, while gestures, values, bypass, latency and
 * editor size travel outward through the base class, the controller or the view container.
 * Parameter rows cross the interface as decimal text identifiers, and outgoing MIDI collects in a
 * queue behind its own lock.
 */
#include "hosts/aax/ZAaxAdapter.h"

#include <algorithm>
#include <cstring>

#include "core/ZException.h"
#include "hosts/ZHostCallGuard.h"
#include "hosts/ZHostValue.h"
#include "hosts/aax/AaxConstants.h"
#include "hosts/aax/ZAaxDescription.h"
#include "hosts/aax/ZAaxTexts.h"
#include "params/ZParameter.h"
#include "plugin/ZAudioPlugin.h"

namespace {

constexpr double kFirstSampleRate = 44100.0;
// Room for this many packets is reserved at construction, so the queue does not allocate on the
// thread that adds MIDI until it holds more.
constexpr size_t kMIDIQueueReserve = 256;
// Mouse event types of the control framework: presses 0..2, releases 3..5.
constexpr int32_t kMainPress = 0;
constexpr int32_t kLastRelease = 5;
constexpr int32_t kMainRelease = 3;
constexpr uint32_t kOtherButtonFlag = 0x10;

}  // namespace

// An exception from Construct is swallowed so that the object still comes into being, with ready_
// false. Its destructor then runs and takes back the live count raised here.
ZAudioPluginAAXAdapter::ZAudioPluginAAXAdapter(std::unique_ptr<ZAudioPlugin> plugin) {
  liveInstances_.fetch_add(1, std::memory_order_acq_rel);
  midiOutQueue_.reserve(kMIDIQueueReserve);
  try {
    Construct(std::move(plugin));
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginAAXAdapter::ZAudioPluginAAXAdapter");
  }
  DetectHost();
}

void ZAudioPluginAAXAdapter::Construct(std::unique_ptr<ZAudioPlugin> plugin) {
  AttachPlugin(plugin.release(), ZString("AAX"));
  // While this is false, ReportLatency does not pass a latency on to the controller, so the set-up
  // below can report one without reaching the host.
  ready_ = false;
  int32_t count = 1;
  // The qualified call asks the base for its own chunks, not this class's override. If it fails,
  // baseChunkCount_ keeps its initial 1.
  if (EffectParameters::CountChunks(&count) == aax::kResultOk) baseChunkCount_ = count;
  HostName = ZString("ProTools");
  SetSampleRate(kFirstSampleRate);
  UpdateSetup(false);
  ready_ = true;
}

// The GUI pointer is forgotten first; the interface part then clears and
// deletes the plug-in and releases its module, and the base goes last.
ZAudioPluginAAXAdapter::~ZAudioPluginAAXAdapter() {
  ReleasePlugin();
  gui_ = nullptr;
  liveInstances_.fetch_sub(1, std::memory_order_acq_rel);
}

aax::Result ZAudioPluginAAXAdapter::EffectInit() {
  ZHostCallGuard ui(LinkedPlugin(), ZHostCallGuard::kSettle);
  float rate = 0.0f;
  // A host without a rate to give leaves the rate set up so far.
  if (Controller().GetSampleRate(&rate) == aax::kResultOk && ZHostSampleRate(rate)) SetSampleRate(rate);
  UpdateSetup(false);
  RegisterParameters();
  // Dispatch finds the parameter by this identifier, so RegisterParameters has to have added it
  // before the packet can be made.
  Packets().RegisterPacket(kBypassId, kZAAXFieldBypass, aax::PacketHandler(&aax::SingleValuePacket));
  PreparePlugin();
  return aax::kResultOk;
}

void ZAudioPluginAAXAdapter::RegisterParameters() {
  auto bypass = std::make_unique<aax::Parameter>(kBypassId, "Master Bypass", 0.0, true);
  bypass->SetStateTexts({"bypass", "on"});
  Parameters().AddParameter(std::move(bypass));
  ZAudioPlugin* plugin = Plugin();
  if (plugin == nullptr) return;
  // Held for the whole loop, because each row's parameter is read through a plain pointer into the
  // table.
  ZLockRefGuard table(plugin->ParameterLock());
  // The smaller count keeps Row(i) inside the table when the two differ.
  const int32_t n = std::min(plugin->GetHostParameterCount(), plugin->TableSize());
  for (int32_t i = 0; i < n; ++i) {
    const ZParameter* p = plugin->Row(i).parameter;
    const std::string name = ZAaxAnsi(p->GetName(false), kRegisteredNameChars);
    // The host's reset goes to the parameter's default, not to wherever it
    // happens to stand now.
    auto hostParameter = std::make_unique<aax::Parameter>(ZAaxDecimal(i), name, p->GetDefaultNormalized(), true);
    // A count of 0 leaves the parameter continuous with no steps, as it was constructed.
    const int32_t steps = p->GetValueCount();
    if (steps > 0) {
      hostParameter->SetNumberOfSteps(steps);
      hostParameter->SetType(aax::kParameterDiscrete);
    }
    Parameters().AddParameter(std::move(hostParameter));
  }
}

aax::Result ZAudioPluginAAXAdapter::PreparePlugin() {
  try {
    // The low 16 bits of kStemNone are zero, so a format the controller leaves untouched counts as
    // 0 channels, while kStemStereo (0x00010002) counts as 2.
    aax::StemFormat input = aax::kStemNone;
    aax::StemFormat output = aax::kStemNone;
    Controller().GetInputStemFormat(&input);
    Controller().GetOutputStemFormat(&output);
    HostInputChannels = aax::StemChannelCount(input);
    HostOutputChannels = aax::StemChannelCount(output);
    SetChannelCounts(HostInputChannels, HostOutputChannels);
    UpdateSetup(false);
    ZAudioPlugin* plugin = Plugin();
    // Read after the channel counts and set-up are in place, so the host gets the latency that
    // belongs to them.
    return Controller().SetSignalLatency(plugin != nullptr ? plugin->GetReportedLatency() : 0);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginAAXAdapter::PreparePlugin");
  }
  return aax::kResultOk;
}

aax::Result ZAudioPluginAAXAdapter::HandleNotification(uint32_t type, const void* data, uint32_t size) {
  ZHostCallGuard ui(LinkedPlugin());
  try {
    ZAudioPlugin* plugin = Plugin();
    if (type == aax::kNotificationTrackName) {
      // The host's text is read no further than the size it gave.
      if (SetChannelName(ZAaxWiden(static_cast<const char*>(data), data != nullptr ? size : 0)) && plugin != nullptr)
        plugin->OnTrackNameChanged();
    } else if (type == aax::kNotificationOfflineStart) {
      SetOfflineAndUpdate(true);
    } else if (type == aax::kNotificationOfflineEnd) {
      SetOfflineAndUpdate(false);
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginAAXAdapter::HandleNotification");
  }
  // The base receives the notification whatever its type, and also after an exception caught
  // above.
  return EffectParameters::HandleNotification(type, data, size);
}

aax::Result ZAudioPluginAAXAdapter::InitFieldData(int32_t field, void* block, uint32_t size) {
  ZHostCallGuard ui(LinkedPlugin());
  if (field == kZAAXFieldPrivate && block != nullptr) {
    // Cleared first, so a block too small for a pointer reads as null and not as part of an
    // address. What is copied below is the pointer itself, not the object.
    std::memset(block, 0, size);
    ZAudioPluginAAXAdapter* self = this;
    if (size >= sizeof self) std::memcpy(block, &self, sizeof self);
  }
  return aax::kResultOk;
}

// --- to the host

void ZAudioPluginAAXAdapter::BeginParameterGesture(int32_t row) { TouchParameter(ZAaxDecimal(row).c_str()); }

void ZAudioPluginAAXAdapter::SendParameterValue(int32_t row, double normalized) {
  // Calls the base directly: this class's own override would treat the value as a host edit and
  // send it back to the plug-in.
  EffectParameters::SetParameterNormalizedValue(ZAaxDecimal(row).c_str(), normalized);
}

void ZAudioPluginAAXAdapter::EndParameterGesture(int32_t row) { ReleaseParameter(ZAaxDecimal(row).c_str()); }

void ZAudioPluginAAXAdapter::SendBypassAutomation(bool on) {
  ZAudioPlugin* plugin = Plugin();
  if (plugin == nullptr) return;
  // The raise and the lowering below must pair up, which is why the exception in between is
  // swallowed here.
  plugin->RaiseAutomationSending();
  try {
    EffectParameters::SetParameterNormalizedValue(kBypassId, on ? 1.0 : 0.0);
  } catch (...) {
  }
  plugin->LowerAutomationSending();
}

int32_t ZAudioPluginAAXAdapter::GenerateMIDIEvent(int32_t offset, const uint8_t* message) {
  aax::MidiPacket packet;
  // A negative offset becomes 0; cast directly, -1 would turn into a timestamp of 4294967295.
  packet.timestamp = static_cast<uint32_t>(offset < 0 ? 0 : offset);
  packet.length = 4;
  // Four bytes are read whatever the message's kind, so the caller must supply four. A null
  // message leaves them zero.
  if (message != nullptr) std::memcpy(packet.data, message, sizeof packet.data);
  ZLockRefGuard guard(queueLock_);
  midiOutQueue_.push_back(packet);
  return 1;
}

int32_t ZAudioPluginAAXAdapter::QueuedMIDIOutCount() {
  ZLockRefGuard guard(queueLock_);
  return static_cast<int32_t>(midiOutQueue_.size());
}

void ZAudioPluginAAXAdapter::ReportLatency(int32_t samples) {
  try {
    ZAudioPluginInterface::ReportLatency(samples);
    if (ready_) Controller().SetSignalLatency(samples);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginAAXAdapter::ReportLatency");
  }
}

bool ZAudioPluginAAXAdapter::ChangeEditorSize(int32_t width, int32_t height) {
  ZAudioPlugin* plugin = Plugin();
  // A depth other than 0 means a resize is already running, so a call that comes back in from the
  // host's own resizing ends here.
  if (gui_ == nullptr || plugin == nullptr || plugin->EditorWindow == nullptr || EditorResizeDepth != 0) return false;
  ++EditorResizeDepth;
  try {
    aax::ViewSize size;
    // Height goes first: 800 wide by 600 high becomes vert 600, horz 800.
    size.vert = static_cast<float>(height);
    size.horz = static_cast<float>(width);
    gui_->GetViewContainer().SetViewSize(size);
  } catch (...) {
    // The depth is restored before the exception travels on; left raised, it would make every
    // later resize return at the check above.
    if (--EditorResizeDepth < 0) EditorResizeDepth = 0;
    throw;
  }
  if (--EditorResizeDepth < 0) EditorResizeDepth = 0;
  return false;
}

void ZAudioPluginAAXAdapter::TouchAutomation(int32_t row, ZTouchGesture& gesture) {
  try {
    ZAudioPlugin* plugin = Plugin();
    if (gui_ == nullptr || plugin == nullptr || plugin->EditorWindow == nullptr) return;
    int32_t count = 0;
    {
      // The lock covers only reading the count and is released before the container is called, so
      // the host never runs with the table locked.
      ZLockRefGuard table(plugin->ParameterLock());
      count = plugin->GetHostParameterCount();
    }
    if (row < 0 || row >= count) return;
    const int32_t type = gesture.state;
    if (type >= kMainPress && type <= kLastRelease) {
      uint32_t modifiers = 0;
      aax::ViewContainer& container = gui_->GetViewContainer();
      container.GetModifiers(&modifiers);
      // Types 1, 2, 4 and 5 get the extra flag; 0 and 3 go out with the host's modifiers alone.
      if (type != kMainPress && type != kMainRelease) modifiers |= kOtherButtonFlag;
      const std::string id = ZAaxDecimal(row);
      if (type < kMainRelease) {
        container.HandleParameterMouseDown(id.c_str(), modifiers);
      } else {
        container.HandleParameterMouseUp(id.c_str(), modifiers);
      }
    }
    // The interface part gets the gesture for types outside 0..5 too, after the container has been
    // told.
    ZAudioPluginInterface::TouchAutomation(row, gesture);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginAAXAdapter::TouchAutomation");
  }
}
