// The name of one band's item in a stored list of equalizer bands, which
// the equalizer's band list and the side-chain equalizer's graph both write
// and read.
//
//   zanalysis::kPointName   "point"
//
// A const of each including file (internal linkage), made with that file's
// other statics, as a file-local name would be.
#pragma once

#include "core/ZString.h"

namespace zanalysis {

const ZString kPointName("point");

}  // namespace zanalysis
