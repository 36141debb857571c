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
// ZPendingHostValues a set of slots, one per row that ever needed one,
// each holding the newest value of its row. Allocate makes the slots for
// the table's rows (at most kSlots; on the user-interface side), a larger
// set when the table grew, keeping the ones it replaced until the end
// since a Post may still be writing into them; Post is lock-free and never
// allocates; Serve hands every waiting value to a callback and empties the
// slots. A posted value carries whether the parameter's value itself still
// has to be set (the low mantissa bit of the double carries that flag,
// below any precision a normalized value needs). RequestResync asks the
// next block to bring every processing value to its value, for a value
// that found every slot taken.
//
// Threads: the list is guarded by the plug-in's settings lock; Post runs on
// any thread without a lock, Serve on the thread that holds the plug-in's
// processing and settings locks. Costs: Find is one load for an indexed
// row (else it walks the pending list); ReleaseAll walks the pending list; AddPoint and Advance walk the record's points; Post and
// Serve walk the claimed slots.
#pragma once

#include <algorithm>
#include <atomic>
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
  // The most rows that hold a slot.
  static constexpr int32_t kSlots = 1024;

  ZPendingHostValues() = default;
  ZPendingHostValues(const ZPendingHostValues&) = delete;
  ZPendingHostValues& operator=(const ZPendingHostValues&) = delete;

  // Slots for a table of `rows` rows: a plug-in object holds 16 bytes a row
  // rather than a full set. Values waiting in a set it replaces move over.
  // Under the plug-in's settings lock, as Serve runs.
  void Allocate(int32_t rows);
  // The rows the current set holds (0 before Allocate).
  int32_t Capacity() const {
    const SlotSet* set = set_.load(std::memory_order_acquire);
    return set ? set->count : 0;
  }
  // False when the slots are not allocated or every slot is claimed by
  // other rows.
  bool Post(int32_t row, double normalized, bool valueStillToSet);
  void RequestResync() { resync_.store(true, std::memory_order_release); }
  bool TakeResync() { return resync_.exchange(false, std::memory_order_acq_rel); }
  // callback(row, normalized, valueStillToSet) for every waiting value.
  template <typename Callback>
  void Serve(Callback&& callback);
  // Forgets every waiting value (the table they refer to is gone).
  void Discard();
  // A value or a resync waits.
  bool AnyWaiting() const {
    return waiting_.load(std::memory_order_acquire) || resync_.load(std::memory_order_acquire);
  }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};
  struct Slot {
    std::atomic<int32_t> row{-1};
    std::atomic<uint64_t> bits{kEmpty};
  };
  struct SlotSet {
    int32_t count = 0;
    std::unique_ptr<Slot[]> slots;
  };
  static void Decode(uint64_t bits, double& value, bool& valueStillToSet);
  // Stores the bits into the row's slot of the set, claiming one; false
  // when every slot is another row's. newerWins false: only into an empty
  // slot (a value moved over never replaces one posted meanwhile).
  static bool PostInto(SlotSet& set, int32_t row, uint64_t bits, bool newerWins);

  std::atomic<SlotSet*> set_{nullptr};
  std::vector<std::unique_ptr<SlotSet>> sets_;  // every set made, the current one last
  std::atomic<bool> waiting_{false};
  std::atomic<bool> resync_{false};
};

template <typename Callback>
void ZPendingHostValues::Serve(Callback&& callback) {
  if (!waiting_.exchange(false, std::memory_order_acq_rel)) return;
  SlotSet* set = set_.load(std::memory_order_acquire);
  if (set == nullptr) return;
  Slot* slots = set->slots.get();
  for (int32_t i = 0; i < set->count; ++i) {
    const int32_t row = slots[i].row.load(std::memory_order_acquire);
    if (row < 0) break;
    const uint64_t bits = slots[i].bits.exchange(kEmpty, std::memory_order_acq_rel);
    if (bits == kEmpty) continue;
    double value = 0.0;
    bool valueStillToSet = false;
    Decode(bits, value, valueStillToSet);
    callback(row, value, valueStillToSet);
  }
}
