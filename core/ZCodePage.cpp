// Reverse tables of the single-byte code pages.
#include "core/ZCodePage.h"

namespace {

constexpr char16_t kUndefined = 0xFFFD;

}  // namespace

ZCodePageReverseTable::ZCodePageReverseTable(const ZCodePageTable& table) {
  for (int32_t i = 0; i < 128; ++i) {
    const char16_t unit = table.toUnicode[i];
    // Only U+FFFD repeats within a page; its first byte is the one kept.
    if (unit == kUndefined && Find(unit) >= 0) continue;
    buckets_[unit & (kBucketCount - 1)].AddSorted(Entry{unit, static_cast<uint8_t>(0x80 + i)},
                                                   [](const Entry& a, const Entry& b) { return a.unit < b.unit; });
    ++count_;
  }
}

int32_t ZCodePageReverseTable::Find(char16_t unit) const {
  const ZArray<Entry, 4>& bucket = buckets_[unit & (kBucketCount - 1)];
  int32_t lo = 0, hi = bucket.Count();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (bucket[mid].unit < unit)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < bucket.Count() && bucket[lo].unit == unit ? bucket[lo].byte : -1;
}

const ZCodePageReverseTable& ZCodePage::ReverseTable() const {
  ZCodePageReverseTable* table = reverse_.load(std::memory_order_acquire);
  if (table) return *table;
  auto* built = new ZCodePageReverseTable(*table_);
  // A thread that lost the race uses the winner's table and drops its own.
  if (reverse_.compare_exchange_strong(table, built, std::memory_order_acq_rel, std::memory_order_acquire))
    return *built;
  delete built;
  return *table;
}

void ZCodePage::ReleaseReverseTable() { delete reverse_.exchange(nullptr, std::memory_order_acq_rel); }
