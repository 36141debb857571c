// A control's name as part of a file name ("Window_<name>.winstate",
// "ControlStructure_<name>.xml"): "/", the backslash and control
// characters become "_", so that the name never leaves the folder or cuts
// the path. Other names stay as they are.
#pragma once

#include "core/ZString.h"

ZString ZControlSafeFileNamePart(const ZString& name);
