// The plug-in base reaches its host only through the host interface object
// (plugin/ZAudioPluginInterface.h); this is the older name of that link.
#pragma once

#include "plugin/ZAudioPluginInterface.h"

using ZHostConnection = ZAudioPluginInterface;
