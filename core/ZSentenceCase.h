// A typed name in sentence case: "PRESET NAME" becomes "Preset name", a
// name already in mixed case ("my Preset") only gets its capital. Blanks
// and control characters around it go; only ASCII letters change.
#pragma once

#include "core/ZString.h"

ZString ToSentenceCase(const ZString& text);
