// The store context lives with the settings documents; this include keeps
// the older path working for code written before it moved.
#pragma once

#include "settings/ZStoreContext.h"
