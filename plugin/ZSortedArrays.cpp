#include "plugin/ZSortedArrays.h"

#include <cstring>

namespace {
constexpr int32_t kLinearLimit = 7;
}

int32_t ZSortedKeyArray::Insert(const ZKeyRecord& record) {
  const int32_t n = entries_.Count();
  int32_t position = 0;
  if (n <= kLinearLimit) {
    while (position < n && entries_[position].key < record.key) ++position;
  } else {
    int32_t low = 0;
    int32_t high = n;
    while (low < high) {
      const int32_t mid = low + (high - low) / 2;
      if (entries_[mid].key < record.key)
        low = mid + 1;
      else
        high = mid;
    }
    position = low;
  }
  return entries_.InsertAt(position, record);
}

int32_t ZSortedKeyArray::Find(int64_t key) const {
  int32_t low = 0;
  int32_t high = entries_.Count();
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (entries_[mid].key < key)
      low = mid + 1;
    else
      high = mid;
  }
  return low < entries_.Count() && entries_[low].key == key ? low : -1;
}

int32_t ZSortedNameArray::FindInsertPosition(int32_t first, int32_t last, const char* name, bool afterEqual) const {
  if (last < first) return -1;
  int32_t low = first;
  int32_t high = last + 1;
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    const int c = std::strcmp(entries_[mid].name, name);
    if (c < 0 || (afterEqual && c == 0))
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

int32_t ZSortedNameArray::Insert(const ZNameRecord& record) {
  const int32_t n = entries_.Count();
  int32_t position = 0;
  if (n <= kLinearLimit) {
    while (position < n && std::strcmp(entries_[position].name, record.name) < 0) ++position;
  } else if (std::strcmp(entries_[n - 1].name, record.name) <= 0) {
    position = n;
  } else {
    position = FindInsertPosition(0, n - 1, record.name, true);
  }
  return entries_.InsertAt(position, record);
}

int32_t ZSortedNameArray::Find(const char* name) const {
  const int32_t n = entries_.Count();
  const int32_t position = FindInsertPosition(0, n - 1, name, false);
  if (position < 0 || position >= n) return -1;
  return std::strcmp(entries_[position].name, name) == 0 ? position : -1;
}
