/*
 * Finds module types by name and hands voice calls to the processors' modules. A voice call runs
 * through ForEachLockedPart, which pairs processor i with part i of the composite state and relies
 * on the state's generation matching the host's graph. StartVoice records in each part it reaches
 * whether the processor takes the note, and later voice events read that mark.
 */
#include "plugin/modular/ZAudioPluginWithModules.h"

#include "plugin/modular/ZModularNames.h"
#include "plugin/modular/ZVoiceStateComposite.h"

namespace {

// Runs work(module, part i, i) for every processor of a current state, each
// under its module's locks: the processing lock only tried (busy: the state
// goes stale and the loop stops), the settings lock waited for. False when
// the state was stale, went stale or work asked to stop.
template <typename Work>
bool ForEachLockedPart(const ZAudioPluginWithModules& host, ZVoiceState* state, Work&& work) {
  auto* voice = static_cast<ZVoiceStateComposite*>(state);
  if (voice == nullptr || voice->Generation != host.GraphGeneration) return false;
  const int32_t count = host.GetProcessorCount();
  for (int32_t i = 0; i < count; ++i) {
    ZAudioPlugin& module = *host.GetProcessor(i).Module;
    ZTryLockGuard processing(module.ProcessingLock());
    if (!processing.Held()) {
      // Moves the state off the host's generation, say from 7 to 6, so later calls with it fail
      // the test above. Processors before this one have already done their work.
      --voice->Generation;
      return false;
    }
    // Taken after the processing lock and released before it at the end of the pass, so the loop
    // holds one module's pair at a time.
    ZLockRefGuard settings(module.SettingsLock());
    if (!work(module, voice->Part(i), i)) return false;
  }
  return true;
}

}  // namespace

const ZModuleType* ZAudioPluginWithModules::FindModuleType(const ZString& name) const {
  // A full pass over the ids comes first, so a type whose id is "Gate" wins over an earlier one
  // whose short name is "Gate".
  for (const auto& type : moduleTypes_)
    if (zmodular::SameName(name, type->SettingsId)) return type.get();
  for (const auto& type : moduleTypes_)
    if (zmodular::SameName(name, type->ShortName) || zmodular::SameName(name, type->LongName)) return type.get();
  return nullptr;
}

const ZModuleType* ZAudioPluginWithModules::FindModuleTypeOrAlias(const ZString& name) const {
  if (const ZModuleType* type = FindModuleType(name)) return type;
  ZString current(name);
  // The bound also ends a loop that never returns to the name, such as a to b to c to b.
  for (int32_t step = 0; step < ModuleTypeCount(); ++step) {
    const ZString* next = ModuleAliases.Find(current);
    if (next == nullptr || zmodular::SameName(*next, name)) return nullptr;
    current = *next;
    if (const ZModuleType* type = FindModuleType(current)) return type;
  }
  return nullptr;
}

bool ZAudioPluginWithModules::StartVoice(const ZMIDINote& note, ZVoiceState* state) {
  return ForEachLockedPart(*this, state, [&](ZAudioPlugin& module, ZVoiceState& part, int32_t i) {
    const bool accepted = ProcessorAcceptsNote(i, note);
    part.TakesPart = accepted ? 1 : 0;
    // A declined note returns true so that the remaining processors are still asked; a module that
    // fails to start ends the loop.
    return !accepted || module.StartVoice(note, &part);
  });
}

void ZAudioPluginWithModules::ForwardVoiceEvent(VoiceEvent event, int64_t argument, ZVoiceState* state) {
  ForEachLockedPart(*this, state, [&](ZAudioPlugin& module, ZVoiceState& part, int32_t) {
    // The member pointer still dispatches virtually, so the module's own override runs.
    if (part.TakesPart != 0) (module.*event)(argument, &part);
    return true;
  });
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
  // Counted after the reset and PrepareBlock, so a change they make to the processors is seen.
  const int32_t count = GetProcessorCount();
  for (int32_t i = 0; i < count; ++i) GetProcessor(i).Module->PrepareVoiceBlock(samples);
}
