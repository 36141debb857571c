/*
 * Answers host queries from a snapshot of the parameter table without taking the parameter lock.
 * Each query puts a Hold on its stack, gets its row through At and works inside that set until the
 * Hold ends, which also covers its calls into the row's parameter. The writers fill the spare set
 * completely and then switch the current pointer to it. Freeze and Discard also wait for the
 * readers of the set they retire, so that its parameters can be destroyed afterwards.
 */
#include "plugin/ZPublishedParameters.h"

#include <sched.h>

#include <algorithm>

#include "params/ZParameter.h"

// --- readers

ZPublishedParameters::Hold::Hold(const ZPublishedParameters& owner) {
  for (;;) {
    Set* set = owner.current_.load(std::memory_order_acquire);
    if (set == nullptr) return;
    // The mark has to come before the second look at the pointer: checking first would leave a gap
    // in which the set could be retired and rewritten. If the set was replaced in between, the
    // mark is taken back and the loop tries the new one.
    set->readers.fetch_add(1, std::memory_order_seq_cst);
    // Still current after the mark: the writer will not touch it now.
    if (owner.current_.load(std::memory_order_seq_cst) == set) {
      set_ = set;
      return;
    }
    set->readers.fetch_sub(1, std::memory_order_release);
  }
}

ZPublishedParameters::Hold::~Hold() {
  // The release pairs with the acquire in WaitForReaders: whatever this reader did in the set is
  // finished before the writer sees the count drop.
  if (set_ != nullptr) set_->readers.fetch_sub(1, std::memory_order_release);
}

ZPublishedParameters::Row* ZPublishedParameters::Hold::At(int32_t row, bool anyRow) const {
  // The row is valid only while the Hold lives. With 5 rows of which 3 are host-visible, row 3 is
  // null for a query but found with anyRow.
  if (set_ == nullptr || row < 0 || row >= (anyRow ? set_->rows : set_->hostVisible)) return nullptr;
  return &set_->row[static_cast<size_t>(row)];
}

void ZPublishedParameters::Publish(int32_t row, double normalized) {
  const Hold hold(*this);
  if (Row* r = hold.At(row, true)) r->normalized.store(normalized, std::memory_order_release);
}

// On false the output argument keeps its old content, here and in the queries below.
bool ZPublishedParameters::Value(int32_t row, double& normalized) const {
  const Hold hold(*this);
  const Row* r = hold.At(row);
  if (r == nullptr) return false;
  normalized = r->normalized.load(std::memory_order_acquire);
  return true;
}

bool ZPublishedParameters::Snapped(int32_t row, double n, double& normalized) const {
  const Hold hold(*this);
  const Row* r = hold.At(row);
  if (r == nullptr) return false;
  normalized = r->parameter != nullptr ? r->parameter->SnapNormalized(n) : n;
  return true;
}

bool ZPublishedParameters::Name(int32_t row, ZString& name) const {
  const Hold hold(*this);
  const Row* r = hold.At(row);
  if (r == nullptr) return false;
  name = r->name;
  return true;
}

bool ZPublishedParameters::ValueText(int32_t row, ZString& text) const {
  const Hold hold(*this);
  const Row* r = hold.At(row);
  if (r == nullptr) return false;
  if (r->parameter != nullptr)
    text = r->parameter->GetNormalizedText(r->normalized.load(std::memory_order_acquire));
  else
    text = r->text;
  return true;
}

bool ZPublishedParameters::FormatText(int32_t row, double normalized, ZString& text) const {
  const Hold hold(*this);
  const Row* r = hold.At(row);
  if (r == nullptr) return false;
  if (r->parameter != nullptr) {
    text = r->parameter->GetNormalizedText(normalized);
    return true;
  }
  // The kept text fits exactly one value: with 0.25 frozen, a request for 0.26 is refused rather
  // than given the wrong text.
  if (normalized != r->frozenValue) return false;
  text = r->text;
  return true;
}

bool ZPublishedParameters::Parse(int32_t row, const ZString& text, double& normalized) const {
  const Hold hold(*this);
  const Row* r = hold.At(row);
  // A frozen row exists but has no parameter to parse with, so it fails like a missing one.
  if (r == nullptr || r->parameter == nullptr) return false;
  normalized = r->parameter->ParseNormalized(text);
  return true;
}

int32_t ZPublishedParameters::HostVisible() const {
  // One Hold spans the whole count, so it cannot mix two sets; without a current set the result is
  // 0.
  const Hold hold(*this);
  int32_t n = 0;
  while (hold.At(n) != nullptr) ++n;
  return n;
}

// --- the writer (one at a time: the parameter lock is held)

void ZPublishedParameters::WaitForReaders(Set& set) {
  while (set.readers.load(std::memory_order_acquire) != 0) sched_yield();
}

ZPublishedParameters::Set& ZPublishedParameters::Spare(int32_t n) {
  Set& spare = current_.load(std::memory_order_acquire) == &sets_[0] ? sets_[1] : sets_[0];
  // Readers from the time this set was current may still be inside, and the row array may be
  // replaced just below.
  WaitForReaders(spare);
  const size_t wanted = static_cast<size_t>(std::max(n, 0));
  // The array only grows: after 40 rows a table of 10 reuses it, and so does the next one of 40.
  if (spare.capacity < wanted) {
    spare.row = std::make_unique<Row[]>(wanted);
    spare.capacity = wanted;
  }
  spare.rows = n;
  return spare;
}

void ZPublishedParameters::Rebuild(const std::vector<Entry>& rows, int32_t hostVisible) {
  const int32_t n = static_cast<int32_t>(rows.size());
  Set& set = Spare(n);
  // With 5 rows, 9 becomes 5 and -1 becomes 0, so At cannot pass the end of the rows.
  set.hostVisible = std::clamp(hostVisible, 0, n);
  for (int32_t i = 0; i < n; ++i) {
    Row& r = set.row[static_cast<size_t>(i)];
    const Entry& e = rows[static_cast<size_t>(i)];
    r.parameter = e.parameter;
    r.name = e.name;
    r.text = ZString();
    r.frozenValue = 0.0;
    r.normalized.store(e.normalized, std::memory_order_relaxed);
  }
  // Makes the filled rows visible together, which is why the values above can be stored relaxed.
  // There is no wait for readers of the replaced set, so its parameters must stay alive unless
  // Freeze has let them go before.
  current_.store(&set, std::memory_order_seq_cst);
}

void ZPublishedParameters::Freeze() {
  Set* old = current_.load(std::memory_order_acquire);
  if (old == nullptr) return;
  Set& set = Spare(old->rows);
  set.hostVisible = old->hostVisible;
  for (int32_t i = 0; i < old->rows; ++i) {
    const Row& from = old->row[static_cast<size_t>(i)];
    Row& r = set.row[static_cast<size_t>(i)];
    // Read once, so that the text, frozenValue and the copied value agree even if another thread
    // publishes meanwhile.
    const double value = from.normalized.load(std::memory_order_acquire);
    r.name = from.name;
    if (from.parameter != nullptr)
      r.text = from.parameter->GetNormalizedText(value);
    else
      r.text = from.text;
    // Freezing an already frozen set carries its text and the value that text belongs to over
    // unchanged.
    r.frozenValue = from.parameter != nullptr ? value : from.frozenValue;
    r.parameter = nullptr;
    r.normalized.store(value, std::memory_order_relaxed);
  }
  current_.store(&set, std::memory_order_seq_cst);
  // Readers that still format with the old parameters finish first.
  WaitForReaders(*old);
}

void ZPublishedParameters::Discard() {
  // Null goes in first, so new queries find no rows and the wait covers only those already inside.
  Set* old = current_.exchange(nullptr, std::memory_order_seq_cst);
  if (old != nullptr) WaitForReaders(*old);
}
