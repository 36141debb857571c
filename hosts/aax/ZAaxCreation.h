// Creating AAX instances and reading the plug-in's information record:
// what the module's exported entries do, apart from the plug-in they hold
// (passed in as its creator).
//
//   ZAaxCreateInstance(name, text, create)
//                   the product's module acquired, the description built,
//                   the plug-in created and the adapter made around it;
//                   null on failure (a ZException silently, anything else
//                   reported with "AAX Plugin main")
//   ZAaxGetPluginInformation(name, text, record, create)
//                   a temporary plug-in created and initialised, its buses,
//                   channel range and MIDI flags read into the record, then
//                   cleared and deleted; what its creation raises passes on
//
// The host's registering or creating thread (its user-interface thread).
#pragma once

#include "hosts/aax/ZAaxAdapter.h"
#include "hosts/aax/ZAaxDescription.h"

struct ZPluginDescription;

using ZAaxPluginCreator = ZAudioPlugin* (*)(const ZPluginDescription& description);

ZAudioPluginAAXAdapter* ZAaxCreateInstance(const char* name, const char* text, ZAaxPluginCreator create);
void ZAaxGetPluginInformation(const char* name, const char* text, ZAAXPluginInformation& record,
                              ZAaxPluginCreator create);
