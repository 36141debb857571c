// The host's requests to the VST2 adapter: parameters, texts, chunks,
// channels, set-up and capabilities (user-interface thread, except the two
// parameter calls, which may also come from the audio thread).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZLock.h"
#include "core/ZUTF8.h"
#include "hosts/ZHostCallGuard.h"
#include "hosts/ZHostValue.h"
#include "hosts/ZPluginDescription.h"
#include "hosts/vst2/Vst2Speakers.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst2/ZVst2Texts.h"
#include "params/ZParameter.h"
#include "plugin/ZAudioPlugin.h"

using namespace vst2;

namespace {

// Runs one request: a ZException gives the failure answer silently, any
// other exception is reported under the request's name first.
template <class R, class F>
R Guarded(const char* context, R failure, F&& body) {
  try {
    return body();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(context);
  }
  return failure;
}

// The interface documents 8-byte fields for the parameter texts, far below
// what hosts give: names get 24 characters, shortened word-wise, value and
// unit texts are written whole up to 24 bytes; each with its terminator.
constexpr std::size_t kParameterTextBytes = 25;

// The thread that sends a value through the kit's automated set, which
// calls setParameter before it tells the host: that call is the echo. In
// the static TLS block (initial-exec), as the audio thread reads it for
// every setParameter a host makes there: in a module loaded with dlopen, a
// thread's first use of a dynamic thread-local makes the loader allocate.
__attribute__((tls_model("initial-exec"))) thread_local const ZAudioPluginVSTAdapter* tSendingAdapter = nullptr;

}  // namespace

VstIntPtr ZAudioPluginVSTAdapter::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                             float opt) {
  // MIDI for the next block comes on the processing thread and only
  // queues; the tail and the start and stop of processing may come there.
  if (opcode == vst2::effProcessEvents) return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
  const bool processingSide =
      opcode == vst2::effGetTailSize || opcode == vst2::effStartProcess || opcode == vst2::effStopProcess;
  ZHostCallGuard ui(LinkedPlugin(), processingSide ? ZHostCallGuard::kUnlessAudioThread : ZHostCallGuard::kPlain);
  // A latency or new names the service thread's tick found are told here,
  // on the host's thread and under the lock: never on the audio thread,
  // never as the effect closes.
  const ZAudioPluginBase* linked = LinkedPlugin();
  if (opcode != vst2::effClose && !(processingSide && linked != nullptr && linked->OnAudioThread()))
    SendDeferredReports();
  return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}

// A value that is not finite is ignored: the parameter keeps its own.
void ZAudioPluginVSTAdapter::setParameter(VstInt32 index, float value) {
  ZHostCallGuard ui(LinkedPlugin(), ZHostCallGuard::kUnlessAudioThread);
  Guarded("ZAudioPluginVSTAdapter::setParameter", 0, [&] {
    double v = 0.0;
    if (ZHostNormalized(value, v)) SetFromHost(index, v);
    return 0;
  });
}

// The echo of the plug-in's own send is ignored. A value that meets the
// counter raised by anything else (a load on another thread, a rebuild) is
// the host's own: kept for its row, never dropped, and heard in its block
// when it came on the audio thread.
void ZAudioPluginVSTAdapter::SetFromHost(VstInt32 index, double normalized) {
  ZAudioPlugin* plugin = Plugin();
  if (plugin == nullptr || tSendingAdapter == this) return;
  // The row's bounds are checked where the value is applied, under the
  // table lock.
  if (index < 0) return;
  if (plugin->AutomationSendingCount() > 0) {
    plugin->ParkParameterFromHost(index, normalized, kBlockEnd);
    return;
  }
  plugin->SetParameterFromHost(kBlockEnd, index, normalized);
}

float ZAudioPluginVSTAdapter::getParameter(VstInt32 index) {
  return Guarded("ZAudioPluginVSTAdapter::getParameter", 0.0f, [&] {
    ZAudioPlugin* plugin = Plugin();
    return plugin != nullptr ? static_cast<float>(plugin->QueryNormalized(index)) : 0.0f;
  });
}

// The kit's automated set calls setParameter before it tells the host;
// that call, on this thread, is the echo and is ignored. The raised counter
// keeps the plug-in's own edits from being sent back again meanwhile.
void ZAudioPluginVSTAdapter::SendParameterValue(int32_t row, double normalized) {
  ZAudioPlugin* plugin = Plugin();
  if (plugin == nullptr) return;
  const ZAudioPluginVSTAdapter* outer = tSendingAdapter;
  tSendingAdapter = this;
  plugin->RaiseAutomationSending();
  try {
    setParameterAutomated(row, static_cast<float>(normalized));
  } catch (...) {
    plugin->LowerAutomationSending();
    tSendingAdapter = outer;
    throw;
  }
  plugin->LowerAutomationSending();
  tSendingAdapter = outer;
}

void ZAudioPluginVSTAdapter::getParameterName(VstInt32 index, char* text) {
  Guarded("ZAudioPluginVSTAdapter::getParameterName", 0, [&] {
    ZAudioPlugin* plugin = Plugin();
    const ZString name = plugin != nullptr ? plugin->QueryName(index) : ZString();
    ZWriteVst2Utf8(ZVst2ParameterName(name, kParameterTextBytes - 1), text, kParameterTextBytes);
    return 0;
  });
}

// The display is the parameter's value text, unit included ("-6.02 dB");
// hosts show the label beside it, so the label carries the unit only where
// the display could not.
void ZAudioPluginVSTAdapter::ParameterText(VstInt32 index, bool label, char* text, const char* context) {
  Guarded(context, 0, [&] {
    ZAudioPlugin* plugin = Plugin();
    const ZString value = plugin != nullptr ? plugin->QueryValueText(index) : ZString();
    ZWriteVst2Utf8(label ? ZVst2LabelText(value, kParameterTextBytes) : value, text, kParameterTextBytes);
    return 0;
  });
}

void ZAudioPluginVSTAdapter::getParameterDisplay(VstInt32 index, char* text) {
  ParameterText(index, false, text, "ZAudioPluginVSTAdapter::getParameterDisplay");
}

void ZAudioPluginVSTAdapter::getParameterLabel(VstInt32 index, char* label) {
  ParameterText(index, true, label, "ZAudioPluginVSTAdapter::getParameterLabel");
}

// The host's text (UTF-8) read with the parameter's own parser; a text it
// cannot read sets nothing. A null text asks whether the parameter takes
// texts at all.
bool ZAudioPluginVSTAdapter::string2parameter(VstInt32 index, char* text) {
  return Guarded("ZAudioPluginVSTAdapter::string2parameter", false, [&] {
    ZAudioPlugin* plugin = Plugin();
    if (plugin == nullptr) return false;
    if (text == nullptr) return index >= 0 && index < plugin->Published().HostVisible();
    double value = 0.0;
    if (!ZParseHostText(*plugin, index, ConvertFromUTF8(text, static_cast<int64_t>(std::strlen(text))), value))
      return false;
    SetFromHost(index, value);
    return true;
  });
}

void ZAudioPluginVSTAdapter::getProgramName(char* name) {
  Guarded("ZAudioPluginVSTAdapter::getProgramName", 0, [&] {
    // The plug-in object names no programs yet: the base's empty name.
    ZWriteVst2Text(ZVst2ProgramName(ZString()), name, kVstMaxProgNameLen);
    return 0;
  });
}

VstInt32 ZAudioPluginVSTAdapter::getChunk(void** data, bool /*isPreset*/) {
  return Guarded("ZAudioPluginVSTAdapter::getChunk", 0, [&]() -> VstInt32 {
    ZAudioPlugin* plugin = Plugin();
    chunkStream_.Clear();
    if (plugin == nullptr || data == nullptr) return 0;
    // A save that failed part-way is no chunk: the host keeps what it had.
    if (!plugin->SaveChunk(chunkStream_)) {
      chunkStream_.Clear();
      return 0;
    }
    const int64_t size = chunkStream_.GetSize();
    if (size <= 0 || size > INT32_MAX) {
      chunkStream_.Clear();
      return 0;
    }
    *data = const_cast<uint8_t*>(chunkStream_.Data());
    return static_cast<VstInt32>(size);
  });
}

VstInt32 ZAudioPluginVSTAdapter::setChunk(void* data, VstInt32 byteSize, bool /*isPreset*/) {
  ZHostCallGuard ui(LinkedPlugin(), ZHostCallGuard::kSettle);
  return Guarded("ZAudioPluginVSTAdapter::setChunk", 0, [&]() -> VstInt32 {
    ZAudioPlugin* plugin = Plugin();
    if (plugin == nullptr || data == nullptr || byteSize <= 0) return 0;
    ZBuffer bytes;
    bytes.Attach(data, byteSize);
    return plugin->LoadChunk(bytes) ? 1 : 0;
  });
}

bool ZAudioPluginVSTAdapter::PinProperties(VstInt32 index, bool input, VstPinProperties* properties) {
  ZAudioPlugin* plugin = Plugin();
  if (plugin == nullptr || properties == nullptr) return false;
  const int32_t width = plugin->MaxChannels;
  const int32_t buses = input ? plugin->InputBuses() : plugin->OutputBuses();
  const std::vector<ZString>& names = input ? InputPinNames : OutputPinNames;
  if (index < 0 || index >= buses * width || index >= static_cast<VstInt32>(names.size())) return false;
  ZWriteVst2Text(names[static_cast<size_t>(index)], properties->label, kPinLabelChars + 1);
  switch (width) {
    case 1:
      properties->flags = kVstPinIsActive;
      properties->arrangementType = kSpeakerArrMono;
      break;
    case 2:
      properties->flags = kVstPinIsActive | kVstPinIsStereo;
      properties->arrangementType = kSpeakerArrStereo;
      break;
    case 8:
      properties->flags = kVstPinIsActive | kVstPinUseSpeaker;
      properties->arrangementType = kSpeakerArr80Music;
      break;
    default:
      properties->flags = kVstPinIsActive | kVstPinUseSpeaker;
      properties->arrangementType = kSpeakerArrUserDefined;
      break;
  }
  return true;
}

bool ZAudioPluginVSTAdapter::getInputProperties(VstInt32 index, VstPinProperties* properties) {
  return Guarded("ZAudioPluginVSTAdapter::getInputProperties", false,
                 [&] { return PinProperties(index, true, properties); });
}

bool ZAudioPluginVSTAdapter::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
  return Guarded("ZAudioPluginVSTAdapter::getOutputProperties", false,
                 [&] { return PinProperties(index, false, properties); });
}

bool ZAudioPluginVSTAdapter::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) {
  return Guarded("ZAudioPluginVSTAdapter::setSpeakerArrangement", false, [&] {
    ZAudioPlugin* plugin = Plugin();
    if (plugin == nullptr) return false;
    const int32_t width = plugin->MaxChannels;
    const int32_t inputBuses = plugin->InputBuses();
    const int32_t outputBuses = plugin->OutputBuses();
    const int32_t in = input != nullptr ? input->numChannels : 0;
    const int32_t out = output != nullptr ? output->numChannels : 0;
    if (in < 0 || out < 0 || in > inputBuses * width || out > outputBuses * width) return false;
    const int32_t i = inputBuses > 0 ? in : 0;
    HostInputCount = i;
    const int32_t perBusIn = inputBuses > 0 ? std::min(i, width) : 0;
    HostOutputCount = out;
    const int32_t perBusOut = std::max(1, std::min(out, width));
    ChannelsMatch = i == inputBuses * width && out == outputBuses * width;
    // Takes effect at the next resume or rate change.
    SetChannelCounts(perBusIn, perBusOut);
    return true;
  });
}

VstInt32 ZAudioPluginVSTAdapter::getAutomationState() {
  return Guarded("ZAudioPluginVSTAdapter::getAutomationState", 0, [&]() -> VstInt32 {
    ZAudioPlugin* plugin = Plugin();
    if (plugin == nullptr) return kVstAutomationUnsupported;
    ZLockRefGuard table(plugin->ParameterLock());
    return plugin->GetHostParameterCount() >= 1 ? kVstAutomationReadWrite : kVstAutomationUnsupported;
  });
}

bool ZAudioPluginVSTAdapter::getEffectName(char* name) {
  return Guarded("ZAudioPluginVSTAdapter::getEffectName", false, [&] {
    if (Plugin() == nullptr) return false;
    ZWriteVst2Text(Plugin()->Description().name, name, kVstMaxEffectNameLen);
    return true;
  });
}

bool ZAudioPluginVSTAdapter::getProductString(char* text) {
  return Guarded("ZAudioPluginVSTAdapter::getProductString", false, [&] {
    if (Plugin() == nullptr) return false;
    ZWriteVst2Text(Plugin()->Description().name, text, kVstMaxProductStrLen);
    return true;
  });
}

bool ZAudioPluginVSTAdapter::getVendorString(char* text) {
  return Guarded("ZAudioPluginVSTAdapter::getVendorString", false, [&] {
    ZWriteVst2Text(ZString(identity_.vendor), text, kVstMaxVendorStrLen);
    return true;
  });
}

VstInt32 ZAudioPluginVSTAdapter::canDo(const char* text) {
  ZAudioPlugin* plugin = Plugin();
  return ZVst2CanDo(text, plugin != nullptr && plugin->ReceivesMIDI, plugin != nullptr && plugin->SendsMIDI);
}

VstInt32 ZAudioPluginVSTAdapter::getMidiKeyName(VstInt32 channel, MidiKeyName* keyName) {
  return Guarded("ZAudioPluginVSTAdapter::getMidiKeyName", 0, [&]() -> VstInt32 {
    ZAudioPlugin* plugin = Plugin();
    if (plugin == nullptr || keyName == nullptr) return 0;
    ZString name;
    if (!plugin->GetNoteName(channel, keyName->thisKeyNumber, name)) return 0;
    ZWriteVst2Text(ZShortenName(name, kKeyNameChars), keyName->keyName, kKeyNameChars + 1);
    return 1;
  });
}

void ZAudioPluginVSTAdapter::setSampleRate(float sampleRate) {
  Guarded("ZAudioPluginVSTAdapter::setSampleRate", 0, [&] {
    AudioEffectX::setSampleRate(sampleRate);
    SetOffline(IsOffline());
    SetMaxBlockSize(getBlockSize());
    if (ZHostSampleRate(sampleRate)) {
      SetSampleRate(sampleRate);
      UpdateSetup(false);
    }
    return 0;
  });
}

void ZAudioPluginVSTAdapter::resume() {
  Guarded("ZAudioPluginVSTAdapter::resume", 0, [&] {
    if ((getAeffect()->flags & effFlagsIsSynth) != 0 || canDo("receiveVstMidiEvent") == 1) wantEvents(1);
    SetOffline(IsOffline());
    SetMaxBlockSize(getBlockSize());
    Activate();
    return 0;
  });
}

// Until the next resume, what the host changes only marks the set-up.
void ZAudioPluginVSTAdapter::suspend() {
  Guarded("ZAudioPluginVSTAdapter::suspend", 0, [&] {
    Deactivate();
    return 0;
  });
}
