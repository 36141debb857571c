#include "plugin/ZParameterRamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "params/ZSetStamps.h"

// --- one record

void ZParameterRamp::AddPoint(int32_t q, double v) {
  const int32_t n = PointCount;
  if (q == kEndOfBlock) {
    // The host gave no position: the block ramps from where it stands
    // straight to the newest value. Points queued behind point 1 would lie
    // before the end marker, out of order, so they go.
    Points[1] = ZRampPoint{kEndOfBlock, v};
    PointCount = 2;
    return;
  }
  int32_t i = 0;
  while (i < n && Points[i].Position < q) ++i;
  // A point at the same position stays and the new one follows it, a jump
  // at that sample; a last point at the same position is replaced.
  if (i + 1 < n && Points[i].Position == q) ++i;
  // Point 0 is where the ramp starts from. A full record replaces its last
  // point, but only by a point that keeps the order: the search above
  // already found where q belongs, so at most the tail beyond it goes.
  if (i < 1) i = 1;
  if (i > kMaxPoints - 1) i = kMaxPoints - 1;
  Points[i] = ZRampPoint{q, v};
  PointCount = static_cast<int8_t>(i + 1);
}

double ZParameterRamp::ValueNow() const {
  const ZRampPoint& p0 = Points[0];
  const ZRampPoint& p1 = Points[1];
  if (p0.Position > 0) return p0.Value;
  const int64_t span = static_cast<int64_t>(p1.Position) - p0.Position;
  if (span <= 0) return std::clamp(p1.Value, 0.0, 1.0);
  const int64_t t = std::min<int64_t>(span, -static_cast<int64_t>(p0.Position));
  const double v = p0.Value + static_cast<double>(t) * (p1.Value - p0.Value) / static_cast<double>(span);
  return std::min(1.0, std::max(0.0, v));
}

void ZParameterRamp::DropFirst() {
  if (PointCount <= 0) return;
  std::memmove(&Points[0], &Points[1], sizeof(ZRampPoint) * static_cast<size_t>(PointCount - 1));
  --PointCount;
}

// --- the pending list and the pool

ZParameterRamp* ZParameterRampList::FindUnindexed(int32_t row) const {
  for (ZParameterRamp* r = head_; r != nullptr; r = r->Next)
    if (r->Row == row) return r;
  return nullptr;
}

// Only an empty pool gets here: Reserve fills it before the audio thread
// runs.
ZParameterRamp* ZParameterRampList::Grow() { return AddChunk(1); }

// The room is left uninitialised (its points are written before they are
// read), so the pages of a large pool stay unmapped until ramps use them.
ZParameterRamp* ZParameterRampList::AddChunk(int32_t count) {
  auto chunk = std::make_unique<Chunk>();
  const size_t points = static_cast<size_t>(count) * ZParameterRamp::kMaxPoints;
  chunk->room = std::make_unique_for_overwrite<std::byte[]>(points * sizeof(ZRampPoint));
  auto* room = reinterpret_cast<ZRampPoint*>(chunk->room.get());
  chunk->records.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    chunk->records.emplace_back(room + static_cast<size_t>(i) * ZParameterRamp::kMaxPoints);
  storage_.push_back(std::move(chunk));
  capacity_ += count;
  return &storage_.back()->records.front();
}

void ZParameterRampList::ReleaseAll() {
  while (head_ != nullptr) Release(head_);
}

void ZParameterRampList::Reserve(int32_t count) {
  if (count > static_cast<int32_t>(byRow_.size())) {
    // Rows already pending (walked before the index reached them) join it.
    byRow_.resize(static_cast<size_t>(count), nullptr);
    for (ZParameterRamp* r = head_; r != nullptr; r = r->Next)
      if (r->Row >= 0 && r->Row < count) byRow_[static_cast<size_t>(r->Row)] = r;
  }
  if (Capacity() >= count) return;
  const int32_t added = count - Capacity();
  ZParameterRamp* first = AddChunk(added);
  // Pooled in the order the one-by-one growth pooled them, the last made
  // first.
  for (int32_t i = 0; i < added; ++i) {
    ZParameterRamp* r = first + i;
    r->Next = pool_;
    pool_ = r;
    ++poolCount_;
  }
}

// --- host values that found a lock busy

uint64_t ZPendingHostValues::Bits(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double ZPendingHostValues::Value(uint64_t bits) {
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void ZPendingHostValues::Allocate(int32_t rows) {
  const int32_t wanted = std::max(rows, 1);
  Set* old = set_.load(std::memory_order_acquire);
  if (old != nullptr && old->count >= wanted) return;
  auto fresh = std::make_unique<Set>();
  fresh->count = wanted;
  fresh->words = std::make_unique<std::atomic<uint64_t>[]>(static_cast<size_t>(wanted));
  fresh->stamps = std::make_unique<std::atomic<uint64_t>[]>(static_cast<size_t>(wanted));
  for (int32_t i = 0; i < wanted; ++i) {
    fresh->words[static_cast<size_t>(i)].store(kEmpty, std::memory_order_relaxed);
    fresh->stamps[static_cast<size_t>(i)].store(0, std::memory_order_relaxed);
  }
  fresh->marks = std::make_unique<std::atomic<uint64_t>[]>(static_cast<size_t>(fresh->MarkWords()));
  for (int32_t i = 0; i < fresh->MarkWords(); ++i) fresh->marks[static_cast<size_t>(i)].store(0, std::memory_order_relaxed);
  Set* made = fresh.get();
  sets_.push_back(std::move(fresh));
  // Published before the waiting values move: a Post that wrote into the
  // old set and then finds the new one posts again there.
  set_.store(made, std::memory_order_release);
  if (old == nullptr) return;
  bool moved = false;
  for (int32_t row = 0; row < old->count; ++row) {
    const uint64_t bits = old->words[static_cast<size_t>(row)].exchange(kEmpty, std::memory_order_acq_rel);
    if (bits == kEmpty) continue;
    // A value posted into the new set meanwhile is newer: it stays.
    uint64_t empty = kEmpty;
    RaiseStamp(made->stamps[static_cast<size_t>(row)],
               old->stamps[static_cast<size_t>(row)].load(std::memory_order_acquire));
    made->words[static_cast<size_t>(row)].compare_exchange_strong(empty, bits, std::memory_order_acq_rel);
    Mark(*made, row);
    moved = true;
  }
  if (moved) waiting_.store(true, std::memory_order_release);
}

// A moved value keeps its stamp, but never lowers the stamp of a value
// posted into the word meanwhile (which is newer): stamps only rise.
void ZPendingHostValues::RaiseStamp(std::atomic<uint64_t>& cell, uint64_t stamp) {
  uint64_t now = cell.load(std::memory_order_acquire);
  while (now < stamp && !cell.compare_exchange_weak(now, stamp, std::memory_order_acq_rel)) {
  }
}

void ZPendingHostValues::Mark(Set& set, int32_t row) {
  set.marks[static_cast<size_t>(row / kMarkBits)].fetch_or(uint64_t{1} << (row % kMarkBits), std::memory_order_acq_rel);
}

void ZPendingHostValues::PostInto(Set& set, int32_t row, uint64_t bits, uint64_t stamp) {
  std::atomic<uint64_t>& word = set.words[static_cast<size_t>(row)];
  if (bits != kFollow) {
    set.stamps[static_cast<size_t>(row)].store(stamp, std::memory_order_release);
    word.store(bits, std::memory_order_release);
  } else {
    // Only into an empty word: a value still to be set brings its
    // processing value when it is set.
    uint64_t empty = kEmpty;
    word.compare_exchange_strong(empty, kFollow, std::memory_order_acq_rel);
  }
  Mark(set, row);
}

bool ZPendingHostValues::Post(int32_t row, double normalized, bool valueStillToSet) {
  if (valueStillToSet && !std::isfinite(normalized)) return false;
  const uint64_t bits = valueStillToSet ? Bits(normalized) : kFollow;
  const uint64_t stamp = valueStillToSet ? ZTakeSetStamp() : 0;
  Set* set = SetFor(row);
  while (set != nullptr) {
    PostInto(*set, row, bits, stamp);
    Set* now = set_.load(std::memory_order_acquire);
    if (now == set) {
      waiting_.store(true, std::memory_order_release);
      return true;
    }
    set = now;  // a larger set replaced it meanwhile: the value goes there too
  }
  return false;
}

bool ZPendingHostValues::ValueWaiting(int32_t row, double& normalized) const {
  const Set* set = SetFor(row);
  if (set == nullptr) return false;
  const uint64_t bits = set->words[static_cast<size_t>(row)].load(std::memory_order_acquire);
  if (!IsValue(bits)) return false;
  normalized = Value(bits);
  return true;
}

bool ZPendingHostValues::AnyValueWaiting() const {
  const Set* set = set_.load(std::memory_order_acquire);
  if (set == nullptr) return false;
  for (int32_t row = 0; row < set->count; ++row)
    if (IsValue(set->words[static_cast<size_t>(row)].load(std::memory_order_acquire))) return true;
  return false;
}

bool ZPendingHostValues::Supersede(int32_t row, double normalized) {
  Set* set = SetFor(row);
  if (set == nullptr || !std::isfinite(normalized)) return false;
  std::atomic<uint64_t>& word = set->words[static_cast<size_t>(row)];
  uint64_t bits = word.load(std::memory_order_acquire);
  if (!IsValue(bits)) return false;
  // The newer value's stamp goes first, as a post's does.
  set->stamps[static_cast<size_t>(row)].store(ZTakeSetStamp(), std::memory_order_release);
  while (IsValue(bits))
    if (word.compare_exchange_weak(bits, Bits(normalized), std::memory_order_acq_rel)) return true;
  return false;
}

void ZPendingHostValues::Settle(int32_t row, double normalized) {
  Set* set = SetFor(row);
  if (set == nullptr) return;
  std::atomic<uint64_t>& word = set->words[static_cast<size_t>(row)];
  uint64_t bits = Bits(normalized);
  if (word.load(std::memory_order_relaxed) != bits) return;
  word.compare_exchange_strong(bits, kEmpty, std::memory_order_acq_rel);
}

void ZPendingHostValues::Discard() {
  Set* set = set_.load(std::memory_order_acquire);
  waiting_.store(false, std::memory_order_release);
  resync_.store(false, std::memory_order_release);
  if (set == nullptr) return;
  for (int32_t row = 0; row < set->count; ++row) set->words[static_cast<size_t>(row)].store(kEmpty, std::memory_order_release);
  for (int32_t i = 0; i < set->MarkWords(); ++i) set->marks[static_cast<size_t>(i)].store(0, std::memory_order_release);
}

bool ZPendingHostValues::Forget(int32_t row) { return Forget(row, ~uint64_t{0}); }

// The word first, then its stamp: a value seen is seen with its own stamp
// or a newer one (a post writes the stamp before the value). A value posted
// after the stamp was read changes the word, so the exchange fails and the
// newer stamp is read again.
bool ZPendingHostValues::Forget(int32_t row, uint64_t stamp, double* dropped) {
  Set* set = SetFor(row);
  if (set == nullptr) return false;
  std::atomic<uint64_t>& word = set->words[static_cast<size_t>(row)];
  uint64_t bits = word.load(std::memory_order_acquire);
  while (IsValue(bits)) {
    if (set->stamps[static_cast<size_t>(row)].load(std::memory_order_acquire) > stamp) return false;
    if (word.compare_exchange_weak(bits, kEmpty, std::memory_order_acq_rel)) {
      if (dropped != nullptr) *dropped = Value(bits);
      return true;
    }
  }
  return false;
}

// Under the table's lock, so no serve runs; a Post beside it writes into a
// row of the new table, and keeps its place: it is newer than every value
// moved here. Allocates (the moved values), on the user-interface side.
void ZPendingHostValues::Remap(const std::vector<int32_t>& newRowOf) {
  Set* set = set_.load(std::memory_order_acquire);
  if (set == nullptr) return;
  struct Moved {
    int32_t row;
    uint64_t bits;
    uint64_t stamp;
  };
  std::vector<Moved> moved;
  for (int32_t row = 0; row < set->count; ++row) {
    const uint64_t bits = set->words[static_cast<size_t>(row)].exchange(kEmpty, std::memory_order_acq_rel);
    if (!IsValue(bits) || row >= static_cast<int32_t>(newRowOf.size())) continue;
    const int32_t to = newRowOf[static_cast<size_t>(row)];
    if (to >= 0 && to < set->count)
      moved.push_back({to, bits, set->stamps[static_cast<size_t>(row)].load(std::memory_order_acquire)});
  }
  for (const auto& [row, bits, stamp] : moved) {
    uint64_t empty = kEmpty;
    RaiseStamp(set->stamps[static_cast<size_t>(row)], stamp);
    set->words[static_cast<size_t>(row)].compare_exchange_strong(empty, bits, std::memory_order_acq_rel);
    Mark(*set, row);
  }
  if (!moved.empty()) waiting_.store(true, std::memory_order_release);
}
