// ZStoreContext lives with the settings documents (settings/ZStoreContext.h);
// this header keeps code that includes it from here compiling.
#pragma once

#include "settings/ZStoreContext.h"
