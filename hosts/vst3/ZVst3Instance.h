// Creation of one VST3 instance around a plug-in object.
//
//   ZVst3CreateInstance(name, extra, create)
//                   makes sure the framework module of that name exists,
//                   builds the plug-in description from the two 8-bit
//                   texts (each byte widened), creates the plug-in with the
//                   module's creation function and the adapter around it.
//                   Answers the adapter's IAudioProcessor part as its
//                   FUnknown with one reference, or null: a ZException
//                   gives null, anything else is reported with
//                   "VST3 Plugin main" first. Nothing is left behind on
//                   failure.
#pragma once

#include "hosts/vst3/Vst3Unknown.h"

class ZAudioPlugin;
struct ZPluginDescription;

namespace vst3 {

using ZPluginCreator = ZAudioPlugin* (*)(const ZPluginDescription& description);

FUnknown* ZVst3CreateInstance(const char* name, const char* extra, ZPluginCreator create);

}  // namespace vst3
