// How far a zlib stream (RFC 1950) unfolds, found without unfolding it.
//
// The deflate blocks are decoded symbol by symbol and every literal and
// match only counted, so a stream that unfolds a thousand times its size
// is measured at the cost of reading its compressed bytes: what lets a
// loader refuse a crafted document before inflating it to its bound.
//
// It checks no Adler-32 and keeps no window: a stream it measures may still
// fail when inflated, so a count within the limit proves nothing but the
// count. Reads the source from its position in 64 KiB pieces; allocates
// one such piece. Never on the audio thread.
#pragma once

#include <cstdint>

class ZStream;

// The bytes the zlib stream at the source's position unfolds to, counted
// up to the first count beyond limit (then a value above limit is
// returned and reading stops there). -1 when the bytes are no zlib stream
// that can be measured: a bad header, a preset dictionary, a damaged block
// or data that ends before the last block does. The source's position is
// left wherever reading stopped.
int64_t MeasureZlibUnfolding(ZStream& source, int64_t limit);
