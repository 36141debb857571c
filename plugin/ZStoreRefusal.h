// How a store of the plug-in's state tells a refused document from a
// damaged section.
//
//   zplugin::kRefusedDocument  the ZException code of the settings loader's
//                              "Invalid file contents. " refusals: not the
//                              damage of one section but a refusal of the
//                              whole state, which goes on to the caller
#pragma once

#include <cstdint>

namespace zplugin {

constexpr int32_t kRefusedDocument = 256;

}  // namespace zplugin
