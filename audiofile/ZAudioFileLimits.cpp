/*
 * Holds one process-wide sample cap in an atomic and tests declared audio sizes against it; a
 * frame count or a total that is too large ends in the same exception.
 */
#include "audiofile/ZAudioFileLimits.h"

#include <atomic>
#include <limits>

#include "core/ZException.h"

namespace {

std::atomic<int64_t> gMaxAudioSamples{ZAudioFileLimits::kDefaultMaxSamples};

}  // namespace

int64_t ZAudioFileLimits::MaxSamples() { return gMaxAudioSamples.load(std::memory_order_relaxed); }

void ZAudioFileLimits::Set(int64_t maxSamples) {
  gMaxAudioSamples.store(maxSamples > 0 ? maxSamples : kDefaultMaxSamples, std::memory_order_relaxed);
}

// At the default cap, stereo passes with 2^27 frames (2 × 2^27 = 2^28) and raises with one more.
void ZAudioFileLimits::CheckLength(int64_t channels, int64_t frames) {
  if (frames > std::numeric_limits<int32_t>::max()) RaiseTooLong();
  // Both below 2^31 for every reader: the product fits in 64 bits.
  if (channels * frames > MaxSamples()) RaiseTooLong();
}

void ZAudioFileLimits::RaiseTooLong() { throw ZException(ZString("Audio file is too long.")); }
