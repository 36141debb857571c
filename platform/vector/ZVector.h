// Every vector primitive of the platform layer in one include. Sources that
// need one group include its own header instead, to keep builds small.
#pragma once

#include "platform/vector/ZAlignedMemory.h"
#include "platform/vector/ZImageRegion.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorComplex.h"
#include "platform/vector/ZVectorConvert.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorLimit.h"
#include "platform/vector/ZVectorMath.h"
#include "platform/vector/ZVectorStats.h"
#include "platform/vector/ZVectorWindow.h"
