/*
 * Keeps one voice's render buffers, activity bits, drift states and random numbers between blocks.
 * Reserve does the allocating; BeginPass then rewinds the drift cursor, so evaluations that ask in
 * the same order get the same states again. New drift states draw from the same random sequence as
 * NextUniform, so the order of requests decides their values.
 */
#include "modulation/ZModulationContext.h"

#include <new>

namespace {

constexpr std::align_val_t kRenderRecordAlignment{32};

// The render buffer's capacity for a block of n: n below 3, else the next
// power of two at or above it.
int32_t RenderRecordCapacityFor(int32_t n) {
  // A request of 3 gives 4, 5 gives 8, and 1024 stays 1024.
  if (n < 3) return n;
  int32_t c = 4;
  while (c < n) c *= 2;
  return c;
}

}  // namespace

// The alignment must equal the one passed to operator new[] in Reserve, as a plain delete[] on
// such a block is undefined.
void ZModulationContext::FreeAligned::operator()(float* p) const { ::operator delete[](p, kRenderRecordAlignment); }

ZModulationContext::ZModulationContext(int32_t sources, int32_t maxSamples, uint64_t seed) {
  SetRandomState(seed);
  Reserve(sources, maxSamples);
}

void ZModulationContext::Reserve(int32_t sources, int32_t maxSamples) {
  if (sources < 0) sources = 0;
  if (maxSamples < 1) maxSamples = 1;
  pieceCapacity_ = maxSamples < kPiece ? maxSamples : kPiece;
  records_.resize(static_cast<size_t>(sources));
  // Rounds up to whole 64-bit words: 64 sources take one word, 65 take two.
  active_.resize((static_cast<size_t>(sources) + 63) / 64, 0);
  const int32_t capacity = RenderRecordCapacityFor(pieceCapacity_);
  for (RenderRecord& r : records_) {
    r.rendered = 0;
    // Buffers only grow. A replaced one loses its samples, which is why size returns to 0.
    if (r.capacity >= capacity) continue;
    const size_t bytes = sizeof(float) * static_cast<size_t>(capacity);
    r.buffer.reset(static_cast<float*>(::operator new[](bytes, kRenderRecordAlignment)));
    r.capacity = capacity;
    r.size = 0;
  }
}

void ZModulationContext::BeginPass() {
  for (RenderRecord& r : records_) r.rendered = 0;
  piece_ = 0;
  driftCursor_ = 0;
}

void ZModulationContext::SetActive(int32_t index, bool active) {
  if (index < 0 || index >= RecordCount()) return;
  // Index 70 is bit 6 of word 1.
  const uint64_t bit = uint64_t{1} << (index & 63);
  uint64_t& word = active_[static_cast<size_t>(index >> 6)];
  word = active ? (word | bit) : (word & ~bit);
}

bool ZModulationContext::IsActive(int32_t index) const {
  if (index < 0 || index >= RecordCount()) return false;
  return (active_[static_cast<size_t>(index >> 6)] >> (index & 63) & 1) != 0;
}

void ZModulationContext::SetSourceState(int32_t index, void* state) {
  if (index < 0 || index >= RecordCount()) return;
  RenderRecord& r = Record(index);
  r.state = state;
  r.hasState = state != nullptr;
}

void* ZModulationContext::SourceState(int32_t index) const {
  if (index < 0 || index >= RecordCount()) return nullptr;
  const RenderRecord& r = records_[static_cast<size_t>(index)];
  return r.hasState ? r.state : nullptr;
}

ZDriftState* ZModulationContext::NextDriftState() {
  // Over the capacity the last state is shared rather than the list grown:
  // the audio thread never allocates, and a pass that forgot BeginPass
  // stays bounded.
  if (driftCursor_ >= kDriftCapacity) return &drift_[kDriftCapacity - 1];
  ZDriftState& d = drift_[static_cast<size_t>(driftCursor_)];
  // Only a slot reached for the first time is seeded; afterwards its values and phase carry over
  // from pass to pass.
  if (driftCursor_ >= driftCount_) {
    d.p0 = static_cast<float>(NextUniform());
    d.p1 = static_cast<float>(NextUniform());
    d.p2 = static_cast<float>(NextUniform());
    d.p3 = static_cast<float>(NextUniform());
    d.phase = 0.0;
    driftCount_ = driftCursor_ + 1;
  }
  ++driftCursor_;
  return &d;
}

double ZModulationContext::NextUniform() {
  // The 64-bit product may wrap without harm, since the mask keeps only the low 48 bits.
  random_ = (random_ * 25214903917ULL + 11ULL) & kMask48;
  const uint32_t u = static_cast<uint32_t>(random_ >> 16);
  // For this u the product would be 1 - 2^-64, which a double rounds to 1.0, outside the half-open
  // range.
  if (u == 4294967295U) return 0.0;
  constexpr double kScale = 1.0 / 4294967296.0 + 1.0 / 18446744073709551616.0;
  return u * kScale;
}
