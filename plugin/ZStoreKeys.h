// The attribute keys that more than one store of the plug-in's state uses.
//
//   zplugin::kEnabledKey   "Enabled": whether a stored section is on
//
// A const key of each including file (internal linkage), made with that
// file's other statics, as a file-local key would be.
#pragma once

#include "settings/ZSettingsNode.h"

namespace zplugin {

const ZHashedName kEnabledKey("Enabled");

}  // namespace zplugin
