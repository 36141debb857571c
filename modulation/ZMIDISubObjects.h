// The sub-object kinds of MIDI learn for a plug-in's sub-object factory:
// kMIDIController and kNoteController (the index names the controller),
// and kParameterLock. Null for every other kind, so that a factory asks
// this first and makes the rest itself. User-interface thread, while the
// plug-in makes its sub-objects.
#pragma once

#include <cstdint>

#include "modulation/ZPluginSubObjects.h"

ZPluginSubObject* CreateMIDISubObject(ZPluginSubObjectFactory::Kind kind, ZAudioPlugin& plugin, int32_t index);
