/*
 * Allocates the MIDI learn object that matches a kind and hands the bare pointer, and with it
 * ownership, to the caller.
 */
#include "modulation/ZMIDISubObjects.h"

#include "modulation/ZMIDIController.h"
#include "modulation/ZMIDINoteController.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZParameterLock.h"

ZPluginSubObject* CreateMIDISubObject(ZPluginSubObjectFactory::Kind kind, ZAudioPlugin& plugin, int32_t index) {
  switch (kind) {
    case ZPluginSubObjectFactory::kMIDIController:
      return new ZMIDIController(plugin, index);
    case ZPluginSubObjectFactory::kNoteController:
      return new ZMIDINoteController(plugin, index);
    // A lock is built from the plug-in alone, so the index plays no part here.
    case ZPluginSubObjectFactory::kParameterLock:
      return new ZParameterLock(plugin);
    default:
      return nullptr;
  }
}
