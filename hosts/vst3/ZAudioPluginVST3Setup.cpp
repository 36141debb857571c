// The component side of the VST3 adapter: initialisation, buses and their
// arrangements, activation, processing set-up and state.
#include <algorithm>
#include <climits>
#include <cstring>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "hosts/ZHostCallGuard.h"
#include "hosts/ZHostValue.h"
#include "hosts/vst3/Vst3HostApplication.h"
#include "hosts/vst3/Vst3Stream.h"
#include "hosts/vst3/Vst3String.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "hosts/vst3/ZVst3Midi.h"
#include "plugin/ZAudioPlugin.h"
#include "system/ZBlockStream.h"

using namespace vst3;

namespace {

constexpr int32 kStateReadPiece = 4096;

// The largest and smallest channel count of a set of arrangements; no
// arrangement leaves the smallest unlimited.
void ChannelRange(const SpeakerArrangement* arrangements, int32 count, int32& largest, int32& smallest) {
  largest = 0;
  smallest = INT_MAX;
  for (int32 i = 0; i < count; ++i) {
    const int32 channels = SpeakerArr::getChannelCount(arrangements[i]);
    largest = std::max(largest, channels);
    smallest = std::min(smallest, channels);
  }
}

}  // namespace

tresult ZAudioPluginVST3Adapter::initialize(FUnknown* context) {
  ZHostCallGuard ui(LinkedPlugin(), ZHostCallGuard::kSettle);
  const tresult base = EditControllerEx1::initialize(context);
  if (base == kResultFalse) return kResultOk;
  if (base != kResultOk) return base;
  try {
    if (context != nullptr) {
      void* found = nullptr;
      if (context->queryInterface(IHostApplication::iid, &found) == kResultOk && found != nullptr) {
        auto* application = static_cast<IHostApplication*>(found);
        String128 name = {};
        if (application->getName(name) == kResultOk) HostName = FromString16(name, 128);
        application->release();
      }
    }
    InputArrangement = SpeakerArr::kStereo;
    OutputArrangement = SpeakerArr::kStereo;
    SetChannelCounts(2, 2);
    RebuildAudioBuses();
    eventInputs_.RemoveAll();
    eventOutputs_.RemoveAll();
    if (Plugin()->ReceivesMIDI) eventInputs_.Add(std::make_unique<EventBus>(u"Midi In", kMain, BusInfo::kDefaultActive, 16));
    if (Plugin()->SendsMIDI) eventOutputs_.Add(std::make_unique<EventBus>(u"Midi Out", kMain, BusInfo::kDefaultActive, 16));
    RebuildParameters();
    // The set-up runs once, at the host's activation (setActive): the
    // processing set-up and state before it only mark it.
    HoldUntilActivated();
    UpdateSetup(false);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::initialize");
  }
  DetectHost();
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::terminate() {
  ZHostCallGuard ui(LinkedPlugin());
  return EditController::terminate();
}

void ZAudioPluginVST3Adapter::RebuildAudioBuses() {
  audioInputs_.RemoveAll();
  audioOutputs_.RemoveAll();
  ZAudioPlugin& plugin = *Plugin();
  String128 name;
  for (int32_t i = 0; i < plugin.InputBuses(); ++i) {
    ToString128(plugin.GetInputBusName(i), name);
    audioInputs_.Add(std::make_unique<AudioBus>(name, i == 1 ? kAux : kMain, BusInfo::kDefaultActive, InputArrangement));
  }
  for (int32_t i = 0; i < plugin.OutputBuses(); ++i) {
    ToString128(plugin.GetOutputBusName(i), name);
    audioOutputs_.Add(std::make_unique<AudioBus>(name, kMain, BusInfo::kDefaultActive, OutputArrangement));
  }
}

int32_t ZAudioPluginVST3Adapter::EmulatedMidiChannels() const {
  return Plugin()->InputBuses() > 0 ? 1 : 16;
}

void ZAudioPluginVST3Adapter::RebuildParameters() {
  ZAudioPlugin& plugin = *Plugin();
  ParameterContainer& parameters = GetParameters();
  parameters.RemoveAll();
  const int32_t count = HostVisibleCount();
  String128 title;
  for (int32_t i = 0; i < count; ++i) {
    // Each value under its own try of the table lock: a rebuild elsewhere
    // leaves neutral values rather than blocking the host.
    ZString name;
    int32_t steps = 0;
    double defaultValue = 0.0;
    ZLock& lock = plugin.ParameterLock();
    if (lock.Lock(false, 1, false)) {
      if (i < plugin.GetHostParameterCount()) name = plugin.GetParameterName(i, false);
      lock.Unlock(1);
    }
    if (lock.Lock(false, 1, false)) {
      if (i < plugin.GetHostParameterCount() && i < plugin.TableSize())
        steps = plugin.Row(i).parameter->GetValueCount();
      lock.Unlock(1);
    }
    if (lock.Lock(false, 1, false)) {
      if (i < plugin.GetHostParameterCount() && i < plugin.TableSize())
        defaultValue = static_cast<double>(static_cast<float>(plugin.Row(i).parameter->GetDefaultNormalized()));
      lock.Unlock(1);
    }
    if (steps <= 0) steps = 1;
    ToString128(name, title);
    parameters.AddParameter(title, nullptr, steps - 1, defaultValue, ParameterInfo::kCanAutomate,
                            static_cast<ParamID>(i));
  }
  parameters.AddParameter(u"Bypass", nullptr, 1, 0.0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass,
                          kZBypassParamId);
  const int32_t channels = EmulatedMidiChannels();
  for (int32_t k = 0; k < kZMidiParamsPerChannel; ++k) {
    for (int32_t c = 0; c < channels; ++c) {
      ZString text;
      if (channels == 1) {
        text = ZString("MIDI CC ");
        text.Append(FormatInteger(k, 10, 0, u' '));
      } else {
        ZFormatter formatter(ZString("MIDI CC {0} channel {1}"));
        formatter.AddInteger(k);
        formatter.AddInteger(c + 1);
        text = formatter.Result();
      }
      ToString128(text, title);
      parameters.AddParameter(title, nullptr, 0, 0.0, ParameterInfo::kNoFlags,
                              kZMidiParamBase + static_cast<ParamID>(kZMidiParamsPerChannel * c + k));
    }
  }
}

int32_t ZAudioPluginVST3Adapter::HostVisibleCount() {
  ZAudioPlugin& plugin = *Plugin();
  ZLockRefGuard guard(plugin.ParameterLock(), true, 1);
  return plugin.GetHostParameterCount();
}

// --- IComponent

tresult ZAudioPluginVST3Adapter::getControllerClassId(TUID /*classId*/) { return kNotImplemented; }
tresult ZAudioPluginVST3Adapter::setIoMode(IoMode /*mode*/) { return kNotImplemented; }
tresult ZAudioPluginVST3Adapter::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/) {
  ZHostCallGuard ui(LinkedPlugin());
  return kNotImplemented;
}

BusList* ZAudioPluginVST3Adapter::AudioList(BusDirection dir) {
  if (dir == kInput) return &audioInputs_;
  if (dir == kOutput) return &audioOutputs_;
  return nullptr;
}

BusList* ZAudioPluginVST3Adapter::ListOf(MediaType type, BusDirection dir) {
  if (type == kAudio) return AudioList(dir);
  if (type != kEvent) return nullptr;
  if (dir == kInput) return &eventInputs_;
  if (dir == kOutput) return &eventOutputs_;
  return nullptr;
}

// Hosts ask the bus counts and arrangements on their audio thread too (some
// every block): there the lists, which change only in set-up calls while
// inactive, are read without the lock, so the audio thread never waits.
int32 ZAudioPluginVST3Adapter::getBusCount(MediaType type, BusDirection dir) {
  ZHostCallGuard ui(LinkedPlugin(), ZHostCallGuard::kUnlessAudioThread);
  const BusList* list = ListOf(type, dir);
  return list == nullptr ? 0 : list->Count();
}

tresult ZAudioPluginVST3Adapter::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
  ZHostCallGuard ui(LinkedPlugin(), ZHostCallGuard::kUnlessAudioThread);
  const BusList* list = ListOf(type, dir);
  return list == nullptr ? kResultFalse : list->GetBusInfo(index, bus);
}

tresult ZAudioPluginVST3Adapter::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
  ZHostCallGuard ui(LinkedPlugin());
  BusList* list = ListOf(type, dir);
  return list == nullptr ? kResultFalse : list->ActivateBus(index, state != 0);
}

tresult ZAudioPluginVST3Adapter::SwitchState(bool on, bool& flag, bool activation, const char* context) {
  if (reentryCounter_.load() > 0) {
    flag = on;
    return kResultOk;
  }
  reentryCounter_.fetch_add(1);
  try {
    if (activation && on && !flag) {
      Activate();
    } else if (activation && !on) {
      Deactivate();
    } else if (on && !flag) {
      // The set-up of the activation is the one the blocks use: what is
      // left is the processing reset at its end, which the next block
      // makes. A host that never activates gets the set-up here.
      if (Plugin()->HeldUntilActivated())
        Activate();
      else
        Plugin()->SetupPending.store(true, std::memory_order_relaxed);
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(context);
  }
  flag = on;
  reentryCounter_.fetch_sub(1);
  return kResultOk;
}

tresult ZAudioPluginVST3Adapter::setActive(TBool state) {
  ZHostCallGuard ui(LinkedPlugin());
  SendDeferredRestarts();
  return SwitchState(state != 0, activeFlag_, true, "ZAudioPluginVST3Adapter::setActive");
}

// The set-up that setActive made from what setupProcessing and the state
// marked is the one the blocks use (a host changes buses, rate and block
// size only while inactive), so what is left of it is the processing reset
// at its end, which the next block makes, as the first block after a
// set-up does: on any thread, so on the host's audio thread (hosts that
// restart processing with their transport call it there) nothing waits
// for the processing lock or allocates.
tresult ZAudioPluginVST3Adapter::setProcessing(TBool state) {
  ZHostCallGuard ui(LinkedPlugin(), ZHostCallGuard::kUnlessAudioThread);
  const ZAudioPluginBase* linked = LinkedPlugin();
  if (linked != nullptr && linked->OnAudioThread() && reentryCounter_.load() == 0) {
    if (state != 0 && !processingFlag_) Plugin()->SetupPending.store(true, std::memory_order_relaxed);
    processingFlag_ = state != 0;
    return kResultOk;
  }
  return SwitchState(state != 0, processingFlag_, false, "ZAudioPluginVST3Adapter::setProcessing");
}

tresult ZAudioPluginVST3Adapter::setState(IBStream* state) {
  ZHostCallGuard ui(LinkedPlugin(), ZHostCallGuard::kSettle);
  try {
    ZBlockStream block;
    if (state != nullptr) {
      uint8_t piece[kStateReadPiece];
      for (;;) {
        int32 read = 0;
        state->read(piece, kStateReadPiece, &read);
        if (read <= 0) break;
        block.Write(piece, std::min(read, kStateReadPiece));
      }
    }
    block.Seek(0, kSeekStart);
    ZBuffer bytes;
    block.TakeBuffer(bytes);
    if (!Plugin()->LoadChunk(bytes)) return kInternalError;
    // The loaded state replaces what the host set and no block delivered:
    // from here the controller answers the restored values.
    ZLockRefGuard guard(hostValueLock_, true, 1);
    pendingHostValues_.clear();
    return kResultOk;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::setState");
  }
  return kInternalError;
}

// What the host set through the controller and no block has delivered (a
// host that does not process while its transport is stopped, or that saves
// before its next block) becomes the plug-in's own before a save, at once
// as a flush sets it: value and processing value, so the first block after
// the save, or after loading the saved state elsewhere, uses it, and a
// later block that carries the same value changes nothing (no second ramp).
// The processing lock is waited for, in the order every waiting thread
// takes the plug-in's locks, so no block runs beside it; the audio thread
// never waits for it: a block that meets it held passes its input through,
// as whenever the lock is busy. Costs nothing when no edit waits; else one
// copy of the short list and one host value per edit, on this thread.
void ZAudioPluginVST3Adapter::ApplyUndeliveredHostValues() {
  std::vector<HostValue> edits;
  {
    ZLockRefGuard guard(hostValueLock_, true, 1);
    if (pendingHostValues_.empty()) return;
    edits = pendingHostValues_;
  }
  ZAudioPlugin& plugin = *Plugin();
  {
    ZLockRefGuard processing(plugin.ProcessingLock());
    ZLockRefGuard settings(plugin.SettingsLock());
    ZLockRefGuard table(plugin.ParameterLock());
    // Each value was checked and held within [0, 1] as setParamNormalized
    // took it.
    for (const HostValue& edit : edits) {
      if (edit.id == kZBypassParamId)
        plugin.SetBypass(edit.value > 0.5);
      else if (static_cast<int64_t>(edit.id) < plugin.GetHostParameterCount())
        plugin.SetParameterFromHost(0, static_cast<int32_t>(edit.id), edit.value);
    }
  }
  // From here the controller answers the plug-in's values, which are the
  // saved ones. Host calls come one at a time (the user-interface lock),
  // so no edit came in meanwhile; an entry a block forgot is gone already.
  ZLockRefGuard guard(hostValueLock_, true, 1);
  std::erase_if(pendingHostValues_, [&edits](const HostValue& pending) {
    return std::any_of(edits.begin(), edits.end(), [&pending](const HostValue& edit) {
      return edit.id == pending.id && edit.value == pending.value;
    });
  });
}

// The state is complete in memory before the host's stream sees a byte: a
// failed save writes nothing and fails the call.
tresult ZAudioPluginVST3Adapter::getState(IBStream* state) {
  ZHostCallGuard ui(LinkedPlugin());
  SendDeferredRestarts();
  if (state == nullptr) return kInvalidArgument;
  try {
    ApplyUndeliveredHostValues();
    ZBlockStream block;
    if (!Plugin()->SaveChunk(block)) return kInternalError;
    const int64_t size = block.GetSize();
    if (size > INT32_MAX) return kInternalError;
    int32 written = 0;
    const tresult result =
        state->write(const_cast<uint8_t*>(block.Data()), static_cast<int32>(size), &written);
    if (result != kResultOk) return result;
    return written == static_cast<int32>(size) ? kResultOk : kInternalError;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::getState");
  }
  return kInternalError;
}

// --- IAudioProcessor

tresult ZAudioPluginVST3Adapter::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                    SpeakerArrangement* outputs, int32 numOuts) {
  ZHostCallGuard ui(LinkedPlugin());
  if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr))
    return kResultFalse;
  ZAudioPlugin& plugin = *Plugin();
  int32 maxIn = 0, minIn = 0, maxOut = 0, minOut = 0;
  ChannelRange(inputs, numIns, maxIn, minIn);
  ChannelRange(outputs, numOuts, maxOut, minOut);
  if (maxIn > plugin.MaxChannels || (plugin.InputBuses() > 0 && minIn == 0) || maxOut > plugin.MaxChannels ||
      minOut == 0)
    return kResultFalse;
  try {
    if (numIns > 0) InputArrangement = inputs[0];
    if (numOuts > 0) OutputArrangement = outputs[0];
    RebuildAudioBuses();
    SetChannelCounts(maxIn, maxOut);
    for (int32 i = 0; i < audioInputs_.Count() && i < numIns; ++i)
      static_cast<AudioBus*>(audioInputs_.At(i))->SetArrangement(inputs[i]);
    for (int32 i = 0; i < audioOutputs_.Count() && i < numOuts; ++i)
      static_cast<AudioBus*>(audioOutputs_.At(i))->SetArrangement(outputs[i]);
    return kResultTrue;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::setBusArrangements");
  }
  return kResultFalse;
}

tresult ZAudioPluginVST3Adapter::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arrangement) {
  ZHostCallGuard ui(LinkedPlugin(), ZHostCallGuard::kUnlessAudioThread);
  const BusList* list = AudioList(dir);
  const Bus* bus = list == nullptr ? nullptr : list->At(index);
  if (bus == nullptr) return kResultFalse;
  arrangement = static_cast<const AudioBus*>(bus)->GetArrangement();
  return kResultTrue;
}

tresult ZAudioPluginVST3Adapter::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 ZAudioPluginVST3Adapter::getLatencySamples() {
  ZHostCallGuard ui(LinkedPlugin(), ZHostCallGuard::kUnlessAudioThread);
  try {
    lastLatency_ = static_cast<uint32>(std::max(Plugin()->GetReportedLatency(), 0));
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::getLatencySamples");
  }
  return lastLatency_;
}

uint32 ZAudioPluginVST3Adapter::getTailSamples() {
  ZHostCallGuard ui(LinkedPlugin(), ZHostCallGuard::kUnlessAudioThread);
  try {
    const int32_t tail = Plugin()->GetTailSize();
    lastTail_ = tail < 0 ? kInfiniteTail : static_cast<uint32>(tail);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::getTailSamples");
  }
  return lastTail_;
}

tresult ZAudioPluginVST3Adapter::setupProcessing(ProcessSetup& setup) {
  ZHostCallGuard ui(LinkedPlugin());
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultOk) return kResultFalse;
  setup_ = setup;
  CurrentProcessMode = setup.processMode;
  try {
    SetOffline(setup.processMode == kOffline);
    SetMaxBlockSize(setup.maxSamplesPerBlock);
    if (ZHostSampleRate(setup.sampleRate)) {
      SetSampleRate(setup.sampleRate);
      UpdateSetup(false);
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::setupProcessing");
  }
  return kResultOk;
}
