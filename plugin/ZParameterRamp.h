// Pending ramps of parameters' processing values: the records, the list of
// pending records with the pool of free ones, and the mailbox of host values
// that arrived while the plug-in's locks were busy.
//
// ZRampPoint         position in processing-rate samples from the current
//                    position (kEndOfBlock: the end of the current block)
//                    and a normalized value
// ZParameterRamp     one parameter's pending ramp, 2..64 points in strictly
//                    rising position order
//   AddPoint(q, v)   the insertion rules: the end marker replaces point 1
//                    and drops the points after it; any other point goes
//                    after the points before q (after an inner point at the
//                    same position, which it keeps; a last point there is
//                    replaced) and every point after it is dropped; a full
//                    record (64) loses its last point to a point beyond
//                    every other, so the order always holds
//   ValueNow         the value at position 0 on the segment from point 0 to
//                    point 1, limited to that segment and to 0..1
//   NextCorner       point 0's position while the ramp has not begun, else
//                    point 1's
//   Advance(n)       every position n samples nearer
//   DropFirst        point 0 removed, the others move down
//   LastValue        the value of the last point
//
// ZParameterRampList the pending list (at most one record per row, in the
// order the records were created) and the pool. Records are never freed
// while the list lives: Reserve fills the pool up front so that Acquire,
// which may run on the audio thread, does not allocate; only an empty pool
// makes Acquire allocate.
//   Find(row), Acquire(row, fine, from, q, v), Release(ramp), ReleaseAll
//   Reserve(n)       at least n records exist (pending or pooled), and
//                    rows 0..n-1 are indexed, so Find is one load for them
//   Head, Count, PoolCount, Capacity
//
// ZPendingHostValues one word a row of the table it was made for (and its
// value's stamp), holding
// what waits for that row: nothing, the newest value the row is still to be
// set to (the double exactly as given), or the mark that the row's
// processing value is to follow its value, which is set already (the two
// marks are bit patterns of no number, so no bit of a value is given to
// them). A bit a row marks the words that may hold something, so a serve
// walks the marked rows only. Allocate makes the words for the table's rows
// (on the user-interface side), a larger set when the table grew, keeping
// the ones it replaced until the end since a Post may still be writing into
// them; Post is lock-free and never allocates. A row of the table always
// has its word, so no value of the table's rows is ever refused; a row
// outside it (no table yet, an index the host made up) is refused, and the
// caller asks the next block for a resync (every processing value brought
// to its value).
//   Post(row, v, true)   v waits as the row's newest value (the newest wins),
//                        with a stamp of its own, taken as it is posted
//   Post(row, v, false)  the processing value is to follow; a value still to
//                        be set that waits stays (its set brings the
//                        processing value too)
//   ValueWaiting         the value still to be set that waits, if any
//   StampOf              the stamp of the row's waiting value
//   Supersede, Settle    for a thread that sets a row itself under the
//                        table's lock: a newer value first takes the place of
//                        a waiting one, and the word empties once the row
//                        holds it, unless a newer one came meanwhile. So at
//                        every moment the newest value of a row is in its
//                        word or in the row: a reader without the lock (a
//                        save, a query) reads the word first, then the row
//   Serve(callback)      callback(row, value, valueStillToSet) for every
//                        marked row; a mark to follow is taken out first, a
//                        value still to be set stays in its word until the
//                        callback settles it (once the row holds it)
//   ForEachValue         callback(row, value) for every value still to be
//                        set, nothing taken out: a walk of every word, also
//                        without the table's lock; AnyValueWaiting the same
//                        walk up to the first
//   ForEachMarkedValue   the same for the marked rows only (the audio
//                        thread's walk: one load per 64 rows)
//   Forget(row)          a newer value reached the row by another road (the
//                        editor, a load, undo, a macro): a value still to be
//                        set that waits for it is dropped, so the older host
//                        value never overwrites it; a newer host value
//                        posted after it stays
//   Forget(row, stamp)   the same for an edit that took the stamp
//                        (ZSetStamps.h): only a value posted with an older
//                        stamp goes; one posted while the edit ran its
//                        listeners is newer and stays
//   Remap(newRowOf)      after the table was rebuilt: each value still to be
//                        set moves from its old row r to newRowOf[r] (or
//                        goes, where that is negative or r is beyond it), a
//                        value posted into the new row meanwhile staying;
//                        the marks to follow go (a rebuild brings every
//                        processing value to its value)
//
// Threads: the list is guarded by the plug-in's settings lock. Post,
// ValueWaiting, ForEachValue, ForEachMarkedValue and Forget run on any
// thread without a lock; Serve, Supersede, Settle and Remap where the
// plug-in's table lock is held (one serve at a time). Costs: Find is one load for an indexed row (else it
// walks the pending list); ReleaseAll walks the pending list; AddPoint and
// Advance walk the record's points; Post, ValueWaiting, Supersede and
// Settle a few loads and at most two atomic writes; Serve one load per 64
// rows and a few per marked row, ForEachValue one load a row.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct ZRampPoint {
  int32_t Position = 0;
  double Value = 0.0;
};

struct ZParameterRamp {
  static constexpr int32_t kMaxPoints = 64;
  static constexpr int32_t kEndOfBlock = 0x7fffffff;

  // A record with room for its points of its own.
  ZParameterRamp() : own_(std::make_unique<ZRampPoint[]>(kMaxPoints)), Points(own_.get()) {}
  // A record over room for kMaxPoints points that someone else holds (the
  // pool's, whose pages stay untouched until a ramp of that many points
  // runs: a plug-in holds a record for every row).
  explicit ZParameterRamp(ZRampPoint* room) : Points(room) {}
  // A copy has room of its own.
  ZParameterRamp(const ZParameterRamp& other) : ZParameterRamp() {
    Row = other.Row;
    PointCount = other.PointCount;
    Fine = other.Fine;
    std::copy(other.Points, other.Points + std::max<int32_t>(other.PointCount, 0), Points);
  }
  ZParameterRamp(ZParameterRamp&&) = default;
  ZParameterRamp& operator=(const ZParameterRamp&) = delete;
  ZParameterRamp& operator=(ZParameterRamp&&) = delete;

  void AddPoint(int32_t q, double v);
  double ValueNow() const;
  int32_t NextCorner() const { return Points[0].Position > 0 ? Points[0].Position : Points[1].Position; }
  void Advance(int32_t n) {
    for (int32_t i = 0; i < PointCount; ++i) Points[i].Position -= n;
  }
  void DropFirst();
  double LastValue() const { return Points[PointCount - 1].Value; }

  ZParameterRamp* Previous = nullptr;
  ZParameterRamp* Next = nullptr;
  int32_t Row = -1;

 private:
  std::unique_ptr<ZRampPoint[]> own_;

 public:
  // kMaxPoints of room, the first PointCount in use.
  ZRampPoint* Points;
  int8_t PointCount = 0;
  uint8_t Fine = 0;
};

class ZParameterRampList {
 public:
  ZParameterRampList() = default;
  ZParameterRampList(const ZParameterRampList&) = delete;
  ZParameterRampList& operator=(const ZParameterRampList&) = delete;

  ZParameterRamp* Find(int32_t row) const {
    if (row >= 0 && row < static_cast<int32_t>(byRow_.size())) return byRow_[static_cast<size_t>(row)];
    return FindUnindexed(row);
  }
  // A record from the pool front, appended at the pending tail with the two
  // points {0, from} and {q, v}.
  ZParameterRamp* Acquire(int32_t row, bool fine, double from, int32_t q, double v);
  // Unlinks a pending record and puts it at the pool front.
  void Release(ZParameterRamp* ramp);
  void ReleaseAll();
  void Reserve(int32_t count);

  ZParameterRamp* Head() const { return head_; }
  int32_t Count() const { return count_; }
  int32_t PoolCount() const { return poolCount_; }
  int32_t Capacity() const { return capacity_; }

  // Set when an end-marker point was added since the last block started.
  bool EndOfBlock = false;

 private:
  ZParameterRamp* FindUnindexed(int32_t row) const;
  ZParameterRamp* Grow();

  ZParameterRamp* head_ = nullptr;
  ZParameterRamp* tail_ = nullptr;
  int32_t count_ = 0;
  ZParameterRamp* pool_ = nullptr;
  int32_t poolCount_ = 0;
  // Records made together, over one block of room for their points.
  struct Chunk {
    std::unique_ptr<std::byte[]> room;
    std::vector<ZParameterRamp> records;
  };
  ZParameterRamp* AddChunk(int32_t count);
  std::vector<std::unique_ptr<Chunk>> storage_;
  int32_t capacity_ = 0;
  // The pending record of each indexed row, or null.
  std::vector<ZParameterRamp*> byRow_;
};

// Inline: every host value and every completed ramp of a block runs them
// (a few loads and stores each).
inline ZParameterRamp* ZParameterRampList::Acquire(int32_t row, bool fine, double from, int32_t q, double v) {
  ZParameterRamp* r = pool_;
  if (r != nullptr) {
    pool_ = r->Next;
    --poolCount_;
  } else {
    r = Grow();
  }
  r->Row = row;
  if (row >= 0 && row < static_cast<int32_t>(byRow_.size())) byRow_[static_cast<size_t>(row)] = r;
  r->Fine = fine ? 1 : 0;
  r->PointCount = 2;
  r->Points[0] = ZRampPoint{0, from};
  r->Points[1] = ZRampPoint{q, v};
  r->Next = nullptr;
  r->Previous = tail_;
  if (tail_ != nullptr)
    tail_->Next = r;
  else
    head_ = r;
  tail_ = r;
  ++count_;
  return r;
}

inline void ZParameterRampList::Release(ZParameterRamp* r) {
  if (r->Previous != nullptr)
    r->Previous->Next = r->Next;
  else
    head_ = r->Next;
  if (r->Next != nullptr)
    r->Next->Previous = r->Previous;
  else
    tail_ = r->Previous;
  --count_;
  if (r->Row >= 0 && r->Row < static_cast<int32_t>(byRow_.size())) byRow_[static_cast<size_t>(r->Row)] = nullptr;
  r->Previous = nullptr;
  r->Next = pool_;
  r->PointCount = 0;
  r->Row = -1;
  pool_ = r;
  ++poolCount_;
}

class ZPendingHostValues {
 public:
  ZPendingHostValues() = default;
  ZPendingHostValues(const ZPendingHostValues&) = delete;
  ZPendingHostValues& operator=(const ZPendingHostValues&) = delete;

  // Words for a table of `rows` rows (8 bytes and a bit a row). Values
  // waiting in a set it replaces move over. Under the plug-in's settings
  // lock.
  void Allocate(int32_t rows);
  // The rows the current set holds (0 before Allocate).
  int32_t Capacity() const {
    const Set* set = set_.load(std::memory_order_acquire);
    return set ? set->count : 0;
  }
  // False when the row has no word (no set yet, or a row outside it) or
  // the value is no number.
  bool Post(int32_t row, double normalized, bool valueStillToSet);
  bool ValueWaiting(int32_t row, double& normalized) const;
  // The stamp of the row's waiting value, read after the value: its own or
  // a newer one's (0 for a row without a word).
  uint64_t StampOf(int32_t row) const {
    const Set* set = SetFor(row);
    return set != nullptr ? set->stamps[static_cast<size_t>(row)].load(std::memory_order_acquire) : 0;
  }
  // True when a value still to be set waited (it is `normalized` now).
  bool Supersede(int32_t row, double normalized);
  void Settle(int32_t row, double normalized);
  void RequestResync() { resync_.store(true, std::memory_order_release); }
  bool TakeResync() { return resync_.exchange(false, std::memory_order_acq_rel); }
  template <typename Callback>
  void Serve(Callback&& callback);
  template <typename Callback>
  void ForEachValue(Callback&& callback) const;
  // Forgets every waiting value (the table they refer to is gone).
  void Discard();
  // True when a value still to be set waited for the row and was dropped.
  bool Forget(int32_t row);
  // dropped, when given, receives the value that went.
  bool Forget(int32_t row, uint64_t stamp, double* dropped = nullptr);
  void Remap(const std::vector<int32_t>& newRowOf);
  template <typename Callback>
  void ForEachMarkedValue(Callback&& callback) const;
  // A value, a mark or a resync waits.
  bool AnyWaiting() const {
    return waiting_.load(std::memory_order_acquire) || resync_.load(std::memory_order_acquire);
  }
  // A value still to be set waits (a walk of the words up to the first).
  bool AnyValueWaiting() const;

 private:
  // Two patterns of no number: the host's values are numbers.
  static constexpr uint64_t kEmpty = ~uint64_t{0};
  static constexpr uint64_t kFollow = ~uint64_t{1};
  static constexpr int32_t kMarkBits = 64;
  struct Set {
    int32_t count = 0;
    std::unique_ptr<std::atomic<uint64_t>[]> words;
    // The stamp of each word's value: written before the value, read after
    // it, so a reader that sees a value sees its stamp or a newer one.
    std::unique_ptr<std::atomic<uint64_t>[]> stamps;
    std::unique_ptr<std::atomic<uint64_t>[]> marks;
    int32_t MarkWords() const { return (count + kMarkBits - 1) / kMarkBits; }
  };
  static bool IsValue(uint64_t bits) { return bits != kEmpty && bits != kFollow; }
  static uint64_t Bits(double value);
  static double Value(uint64_t bits);
  Set* SetFor(int32_t row) const {
    Set* set = set_.load(std::memory_order_acquire);
    return set != nullptr && row >= 0 && row < set->count ? set : nullptr;
  }
  // The row's word in the set becomes bits (a value, or the mark to follow
  // where nothing else waits), then its mark is set.
  static void PostInto(Set& set, int32_t row, uint64_t bits, uint64_t stamp);
  static void Mark(Set& set, int32_t row);
  static void RaiseStamp(std::atomic<uint64_t>& cell, uint64_t stamp);

  std::atomic<Set*> set_{nullptr};
  std::vector<std::unique_ptr<Set>> sets_;  // every set made, the current one last
  std::atomic<bool> waiting_{false};
  std::atomic<bool> resync_{false};
};

template <typename Callback>
void ZPendingHostValues::Serve(Callback&& callback) {
  if (!waiting_.exchange(false, std::memory_order_acq_rel)) return;
  Set* set = set_.load(std::memory_order_acquire);
  if (set == nullptr) return;
  for (int32_t w = 0; w < set->MarkWords(); ++w) {
    std::atomic<uint64_t>& marks = set->marks[static_cast<size_t>(w)];
    uint64_t marked = marks.load(std::memory_order_acquire);
    while (marked != 0) {
      const int32_t bit = std::countr_zero(marked);
      marked &= marked - 1;
      const int32_t row = w * kMarkBits + bit;
      std::atomic<uint64_t>& word = set->words[static_cast<size_t>(row)];
      uint64_t bits = word.load(std::memory_order_acquire);
      // A value that comes meanwhile replaces the mark: it is served instead.
      while (bits == kFollow && !word.compare_exchange_weak(bits, kEmpty, std::memory_order_acq_rel)) {
      }
      if (bits == kFollow)
        callback(row, 0.0, false);
      else if (bits != kEmpty)
        callback(row, Value(bits), true);
      // The mark goes with an empty word only; whatever still waits (a value
      // the callback left, or a newer one posted meanwhile) keeps it for the
      // next serve.
      marks.fetch_and(~(uint64_t{1} << bit), std::memory_order_acq_rel);
      if (word.load(std::memory_order_acquire) != kEmpty) {
        Mark(*set, row);
        waiting_.store(true, std::memory_order_release);
      }
    }
  }
}

// Every word, not only the marked ones: a reader without the table's lock
// may run beside a serve, which takes a row's mark out once its word is
// empty.
template <typename Callback>
void ZPendingHostValues::ForEachValue(Callback&& callback) const {
  const Set* set = set_.load(std::memory_order_acquire);
  if (set == nullptr) return;
  for (int32_t row = 0; row < set->count; ++row) {
    const uint64_t bits = set->words[static_cast<size_t>(row)].load(std::memory_order_acquire);
    if (IsValue(bits)) callback(row, Value(bits));
  }
}

// Marked rows only, nothing taken out: a row whose mark a serve beside it
// is taking out has an empty word by then, so nothing is missed that waits.
template <typename Callback>
void ZPendingHostValues::ForEachMarkedValue(Callback&& callback) const {
  const Set* set = set_.load(std::memory_order_acquire);
  if (set == nullptr) return;
  for (int32_t w = 0; w < set->MarkWords(); ++w) {
    uint64_t marked = set->marks[static_cast<size_t>(w)].load(std::memory_order_acquire);
    while (marked != 0) {
      const int32_t row = w * kMarkBits + std::countr_zero(marked);
      marked &= marked - 1;
      const uint64_t bits = set->words[static_cast<size_t>(row)].load(std::memory_order_acquire);
      if (IsValue(bits)) callback(row, Value(bits));
    }
  }
}
