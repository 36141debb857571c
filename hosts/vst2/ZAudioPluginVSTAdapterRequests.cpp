// The host's requests to the VST2 adapter: parameters, texts, chunks,
// channels, set-up and capabilities (user-interface thread, except the two
// parameter calls, which may also come from the audio thread).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZLock.h"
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

bool HostRow(const ZAudioPlugin& plugin, VstInt32 index) {
  return index >= 0 && index < plugin.GetHostParameterCount() && index < plugin.TableSize();
}

// The interface documents 8-byte fields for the parameter texts; a longer
// name is shortened word-wise so that it fits, terminator included.
constexpr int32_t kParameterTextChars = kVstMaxParamStrLen - 1;

}  // namespace

void ZAudioPluginVSTAdapter::setParameter(VstInt32 index, float value) {
  Guarded("ZAudioPluginVSTAdapter::setParameter", 0, [&] {
    ZAudioPlugin* plugin = Plugin();
    // The host echoing a value the plug-in is sending right now.
    if (plugin == nullptr || plugin->AutomationSendingCount() > 0) return 0;
    if (index < 0 || index >= plugin->TableSize()) return 0;
    double v = value;
    if (!(v <= 1.0)) v = 1.0;  // not a number too
    if (v < 0.0) v = 0.0;
    plugin->SetParameterFromHost(kBlockEnd, index, v);
    return 0;
  });
}

float ZAudioPluginVSTAdapter::getParameter(VstInt32 index) {
  return Guarded("ZAudioPluginVSTAdapter::getParameter", 0.0f, [&] {
    ZAudioPlugin* plugin = Plugin();
    if (plugin == nullptr) return 0.0f;
    ZTryLockGuard table(plugin->ParameterLock());
    if (!table.Held() || !HostRow(*plugin, index)) return 0.0f;
    return static_cast<float>(plugin->Row(index).parameter->GetNormalized());
  });
}

void ZAudioPluginVSTAdapter::getParameterName(VstInt32 index, char* text) {
  Guarded("ZAudioPluginVSTAdapter::getParameterName", 0, [&] {
    ZAudioPlugin* plugin = Plugin();
    ZString name;
    if (plugin != nullptr) {
      ZTryLockGuard table(plugin->ParameterLock());
      if (table.Held() && HostRow(*plugin, index)) name = plugin->GetParameterName(index, false);
    }
    ZWriteVst2Text(ZShortenName(name, kParameterTextChars), text, kVstMaxParamStrLen);
    return 0;
  });
}

void ZAudioPluginVSTAdapter::ParameterText(VstInt32 index, bool label, char* text, const char* context) {
  Guarded(context, 0, [&] {
    ZAudioPlugin* plugin = Plugin();
    ZString value;
    if (plugin != nullptr) {
      ZTryLockGuard table(plugin->ParameterLock());
      // The parameter layer's value texts carry their unit; it keeps no
      // unit text apart, so the label stays empty.
      if (table.Held() && HostRow(*plugin, index) && !label) value = plugin->Row(index).parameter->GetValueText();
    }
    ZWriteVst2Text(value, text, kVstMaxParamStrLen);
    return 0;
  });
}

void ZAudioPluginVSTAdapter::getParameterDisplay(VstInt32 index, char* text) {
  ParameterText(index, false, text, "ZAudioPluginVSTAdapter::getParameterDisplay");
}

void ZAudioPluginVSTAdapter::getParameterLabel(VstInt32 index, char* label) {
  ParameterText(index, true, label, "ZAudioPluginVSTAdapter::getParameterLabel");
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
    if (sampleRate > 100.0f) {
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
    UpdateSetup(false);
    return 0;
  });
}
