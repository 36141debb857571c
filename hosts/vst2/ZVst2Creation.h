// Creating a VST2 instance: what the module's exported entries do, apart
// from the plug-in they hold (passed in as its creator).
//
//   ZVst2CreateInstance(name, text, uniqueId, host, create, identity)
//                   the product's module acquired, the description built,
//                   the plug-in created and the adapter made around it;
//                   null when anything failed (a ZException silently, the
//                   creator having shown its own message; anything else
//                   reported with "VST Plugin main")
//   ZVst2PluginMain(host, dispatch, name, uniqueId)
//                   the entry's steps: null unless the host answers the
//                   version query (effect null) with non-zero, then the
//                   record of the instance that dispatch creates, or null
//
// Host's user-interface thread.
#pragma once

#include <cstdint>

#include "hosts/vst2/AEffect.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"

struct ZPluginDescription;

using ZPluginCreator = ZAudioPlugin* (*)(const ZPluginDescription& description);
using ZVst2DispatchProc = ZAudioPluginVSTAdapter* (*)(const char* name, const char* text, int32_t uniqueId,
                                                      vst2::audioMasterCallback host);

ZAudioPluginVSTAdapter* ZVst2CreateInstance(const char* name, const char* text, int32_t uniqueId,
                                            vst2::audioMasterCallback host, ZPluginCreator create,
                                            const ZVst2Identity& identity);
vst2::AEffect* ZVst2PluginMain(vst2::audioMasterCallback host, ZVst2DispatchProc dispatch, const char* name,
                               int32_t uniqueId);
