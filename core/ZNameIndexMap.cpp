#include "core/ZNameIndexMap.h"

#include <utility>

#include "core/ZStringHash.h"

namespace {

// Code-unit order of whole texts: negative, 0 or positive.
int32_t CompareUnits(const ZString& a, const ZString& b) {
  const int32_t n = a.Length() < b.Length() ? a.Length() : b.Length();
  for (int32_t i = 0; i < n; ++i) {
    const char16_t x = a.At(i), y = b.At(i);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.Length() - b.Length();
}

// The index of the entry named `name` between first and last, found by
// bisection; else -1 with `insert` the place that keeps the order.
int32_t Search(const std::vector<ZNameIndexMap::Entry>& bucket, const ZString& name, size_t& insert) {
  int32_t low = 0, high = static_cast<int32_t>(bucket.size()) - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t c = CompareUnits(bucket[static_cast<size_t>(middle)].name, name);
    if (c == 0) return middle;
    if (c < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  insert = static_cast<size_t>(low);
  return -1;
}

}  // namespace

ZNameIndexMap::Bucket& ZNameIndexMap::BucketOf(const ZString& name) {
  return buckets_[ZStringHash(name) & static_cast<uint32_t>(buckets_.size() - 1)];
}

const ZNameIndexMap::Bucket* ZNameIndexMap::BucketOf(const ZString& name) const {
  if (buckets_.empty()) return nullptr;
  return &buckets_[ZStringHash(name) & static_cast<uint32_t>(buckets_.size() - 1)];
}

void ZNameIndexMap::Grow() {
  const size_t count = buckets_.empty() ? kFirstBucketCount : buckets_.size() * 2;
  std::vector<Bucket> old = std::move(buckets_);
  buckets_.assign(count, Bucket());
  // Each old bucket is in order and its entries go to buckets of their own
  // in that order, so appending keeps every new bucket in order.
  for (Bucket& bucket : old)
    for (Entry& entry : bucket) BucketOf(entry.name).push_back(std::move(entry));
}

bool ZNameIndexMap::Add(const ZString& name, int32_t value) {
  if (buckets_.empty()) Grow();
  size_t insert = 0;
  if (Search(BucketOf(name), name, insert) >= 0) return false;
  if (count_ + 1 > kEntriesPerBucket * BucketCount()) {
    Grow();
    Search(BucketOf(name), name, insert);
  }
  Bucket& bucket = BucketOf(name);
  bucket.insert(bucket.begin() + static_cast<std::ptrdiff_t>(insert), Entry{name, value});
  ++count_;
  return true;
}

bool ZNameIndexMap::Remove(const ZString& name) {
  if (buckets_.empty()) return false;
  Bucket& bucket = BucketOf(name);
  size_t insert = 0;
  const int32_t at = Search(bucket, name, insert);
  if (at < 0) return false;
  bucket.erase(bucket.begin() + at);
  --count_;
  return true;
}

const int32_t* ZNameIndexMap::Find(const ZString& name) const {
  const Bucket* bucket = BucketOf(name);
  if (bucket == nullptr) return nullptr;
  size_t insert = 0;
  const int32_t at = Search(*bucket, name, insert);
  return at < 0 ? nullptr : &(*bucket)[static_cast<size_t>(at)].value;
}

void ZNameIndexMap::Clear() {
  buckets_.clear();
  buckets_.shrink_to_fit();
  count_ = 0;
}
