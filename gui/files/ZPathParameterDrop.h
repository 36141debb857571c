// The value a path parameter takes from a file dropped onto its selector:
// false (nothing to take) for a path that does not exist or that the
// filters refuse; else inside the root folder (the root itself, or below
// it after a '/', ASCII case ignored) the path relative to the root with
// the custom flag cleared, outside it the path itself with the flag set.
// The folder boundary keeps "/data/SamplesOld/a.wav" out of the root
// "/data/Samples" (a bare prefix test would store "../SamplesOld/a.wav").
//
// Any thread (file queries only).
#pragma once

#include "core/ZString.h"

class ZFileFilterList;

bool ZPathParameterDropValue(const ZString& root, const ZFileFilterList* filters, const ZString& path,
                             ZString& value, bool& custom);
