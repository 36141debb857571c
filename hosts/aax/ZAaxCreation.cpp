/*
 * Creates a plug-in from two texts and a creator function, either to keep or only to question.
 * Both paths widen the texts, hold the module under the plug-in's name and build the description
 * before the creator runs. One hands the new plug-in to an adapter; the other initialises it,
 * copies its properties into the caller's record and discards it.
 */
#include "hosts/aax/ZAaxCreation.h"

#include <cstring>
#include <memory>

#include "core/ZException.h"
#include "hosts/ZHostCallGuard.h"
#include "hosts/aax/ZAaxTexts.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginDescription.h"
#include "system/ZModuleRegistry.h"

namespace {

constexpr std::size_t kEntryTextBytes = 1024;

ZString Widen(const char* text) { return ZAaxWiden(text, kEntryTextBytes); }

// The temporary plug-in is cleared before it is deleted, also when its
// initialisation raised.
struct ClearOnExit {
  ZAudioPlugin* plugin;
  // An exception leaving a destructor would end the process, so whatever Clear raises stops here
  // and the deletion that follows still takes place.
  ~ClearOnExit() {
    try {
      plugin->Clear();
    } catch (...) {
    }
  }
};

}  // namespace

ZAudioPluginAAXAdapter* ZAaxCreateInstance(const char* name, const char* text, ZAaxPluginCreator create) {
  try {
    if (create == nullptr) return nullptr;
    const ZString pluginName = Widen(name);
    // No framework tick sees the instance before it is whole; the one at
    // the end of this call runs what its construction left behind.
    const ZHostCallGuard ui(nullptr, ZHostCallGuard::kSettle);
    // Declared before the plug-in, so on a failed creation the plug-in is destroyed first and the
    // hold is released after it.
    const ZModuleCreationHold module(pluginName);
    const ZPluginDescription description(pluginName, Widen(text));
    std::unique_ptr<ZAudioPlugin> plugin(create(description));
    if (!plugin) return nullptr;
    return new ZAudioPluginAAXAdapter(std::move(plugin));
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("AAX Plugin main");
  }
  return nullptr;
}

void ZAaxGetPluginInformation(const char* name, const char* text, ZAAXPluginInformation& record,
                              ZAaxPluginCreator create) {
  if (create == nullptr) return;
  const ZString pluginName = Widen(name);
  const ZHostCallGuard ui(nullptr);
  const ZModuleCreationHold module(pluginName);
  const ZPluginDescription description(pluginName, Widen(text));
  std::unique_ptr<ZAudioPlugin> plugin(create(description));
  // The record is untouched on this path, so a caller that passed it zeroed still reads zero
  // channels.
  if (!plugin) return;
  {
    ClearOnExit clear{plugin.get()};
    plugin->Initialize();
    record.InputBuses = plugin->InputBuses();
    record.OutputBuses = plugin->OutputBuses();
    record.MinChannels = plugin->MinChannels;
    record.MaxChannels = plugin->MaxChannels;
    record.ReceivesMIDI = plugin->ReceivesMIDI ? 1 : 0;
    record.SendsMIDI = plugin->SendsMIDI ? 1 : 0;
  }
}
