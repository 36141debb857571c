#include "core/ZTextPairList.h"

int32_t ZTextPairList::Add(const ZString& first, const ZString& second, uint64_t word) {
  auto* entry = new ZTextPairEntry{first, second, word};
  // The list takes the entry only once it is stored.
  try {
    ZPointerArray<ZTextPairEntry>::Add(entry);
  } catch (...) {
    delete entry;
    throw;
  }
  return count_ - 1;
}
