// The preset set-up that the product runs while it defines its parameters:
// what the descriptor (the document's root) says about preset IDs, the A/B
// slots and the oversampling choice.
//
//   SetupProductPresets  every "presetid" sub-item in document order as a
//                        preset ID (required attribute "name"; its value a
//                        comma-separated list of 1-based multiparameter
//                        numbers, each field trimmed; numbers outside
//                        1..publicmulti are skipped, so no list names a
//                        multiparameter the slots do not hold); both slot
//                        arrays sized to "publicmulti" and zeroed; the
//                        oversampling choice 0..N, N = floor(log2(
//                        "maxoversampling")) for 2 and more, else 0
//                        (default 8). Returns the resizable-editor switch
//                        ("resizable", default on).
//   ReadDescriptorInt    an attribute of the root as int32, or the default
//
// Raises the settings document's error for a "presetid" without "name".
#pragma once

#include <cstdint>

class ZDataDocument;
class ZDataNode;

bool SetupProductPresets(ZDataDocument& document);
int32_t ReadDescriptorInt(const ZDataNode& node, const char* name, int32_t defaultValue);
