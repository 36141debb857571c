#include "plugin/modular/ZAudioPluginWithModules.h"

#include "plugin/modular/ZVoiceStateComposite.h"

namespace {

bool SameName(const ZString& a, const ZString& b) { return a.CompareNoCase(0, b, 0, ZString::kWhole) == 0; }

}  // namespace

const ZModuleType* ZAudioPluginWithModules::FindModuleType(const ZString& name) const {
  for (const auto& type : moduleTypes_)
    if (SameName(name, type->SettingsId)) return type.get();
  for (const auto& type : moduleTypes_)
    if (SameName(name, type->ShortName) || SameName(name, type->LongName)) return type.get();
  return nullptr;
}

const ZModuleType* ZAudioPluginWithModules::FindModuleTypeOrAlias(const ZString& name) const {
  if (const ZModuleType* type = FindModuleType(name)) return type;
  ZString current(name);
  for (int32_t step = 0; step < ModuleTypeCount(); ++step) {
    const ZString* next = ModuleAliases.Find(current);
    if (next == nullptr || SameName(*next, name)) return nullptr;
    current = *next;
    if (const ZModuleType* type = FindModuleType(current)) return type;
  }
  return nullptr;
}

// Per processor: the processing lock tried, the settings lock waited for.
bool ZAudioPluginWithModules::StartVoice(const ZMIDINote& note, ZVoiceState* state) {
  auto* voice = static_cast<ZVoiceStateComposite*>(state);
  if (voice == nullptr || voice->Generation != GraphGeneration) return false;
  const int32_t count = GetProcessorCount();
  for (int32_t i = 0; i < count; ++i) {
    ZAudioPlugin& module = *GetProcessor(i).Module;
    ZTryLockGuard processing(module.ProcessingLock());
    if (!processing.Held()) {
      --voice->Generation;
      return false;
    }
    ZLockRefGuard settings(module.SettingsLock());
    ZVoiceState& part = voice->Part(i);
    const bool accepted = ProcessorAcceptsNote(i, note);
    part.TakesPart = accepted ? 1 : 0;
    if (accepted && !module.StartVoice(note, &part)) return false;
  }
  return true;
}

void ZAudioPluginWithModules::ForwardVoiceEvent(VoiceEvent event, int64_t argument, ZVoiceState* state) {
  auto* voice = static_cast<ZVoiceStateComposite*>(state);
  if (voice == nullptr || voice->Generation != GraphGeneration) return;
  const int32_t count = GetProcessorCount();
  for (int32_t i = 0; i < count; ++i) {
    ZAudioPlugin& module = *GetProcessor(i).Module;
    ZTryLockGuard processing(module.ProcessingLock());
    if (!processing.Held()) {
      --voice->Generation;
      return;
    }
    ZLockRefGuard settings(module.SettingsLock());
    ZVoiceState& part = voice->Part(i);
    if (part.TakesPart != 0) (module.*event)(argument, &part);
  }
}

void ZAudioPluginWithModules::VoiceEventA(int64_t argument, ZVoiceState* state) {
  ForwardVoiceEvent(&ZAudioPlugin::VoiceEventA, argument, state);
}

void ZAudioPluginWithModules::VoiceEventB(int64_t argument, ZVoiceState* state) {
  ForwardVoiceEvent(&ZAudioPlugin::VoiceEventB, argument, state);
}

void ZAudioPluginWithModules::VoiceEventC(int64_t argument, ZVoiceState* state) {
  ForwardVoiceEvent(&ZAudioPlugin::VoiceEventC, argument, state);
}

void ZAudioPluginWithModules::PrepareVoiceBlock(int32_t samples) {
  RunPendingReset();
  PrepareBlock(samples);
  const int32_t count = GetProcessorCount();
  for (int32_t i = 0; i < count; ++i) GetProcessor(i).Module->PrepareVoiceBlock(samples);
}
