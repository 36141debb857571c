// Zlib streams that unfold enormously, built in a moment: what a crafted
// chunk or preset holds to exhaust a loader's time and memory.
//
// The pattern is compressed twice into 64 KiB deflate blocks that end on a
// byte boundary (a sync flush), the second with the pattern already in the
// window; that second block then decodes to the same 64 KiB wherever it
// follows pattern data, so it is repeated as often as asked. The result is
// one complete zlib stream, its Adler-32 included, that inflates to
// prefix + pattern x repeats + suffix.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// A zlib stream of at least about targetBytes compressed bytes that
// inflates to prefix, then the pattern repeated, then suffix. The pattern
// is repeated at least twice per 64 KiB block; *inflatedBytes (when given)
// receives the size it inflates to.
std::string CompressedRepeat(const std::string& prefix, const std::string& pattern, const std::string& suffix,
                             int64_t targetBytes, int64_t* inflatedBytes = nullptr);

}  // namespace testsupport
