// What the plug-in's sub-objects left for the framework's tick.
#include "modulation/ZPluginSubObjects.h"
#include "plugin/ZAudioPlugin.h"

// User-interface thread, editor or not. Cost: one call per modulator.
void ZAudioPlugin::PostSubObjectNotices() {
  for (const std::unique_ptr<ZPluginSubObject>& modulator : ModulatorList) modulator->PostNotices();
}
