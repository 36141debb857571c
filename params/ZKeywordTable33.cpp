/*
 * Looks up a fixed word list, ignoring case, through a hash table built on first use. Build tries
 * prefix lengths until the words spread well over the buckets, then lays them out in slots_ with
 * collisions chained through links_. Find hashes with the chosen prefix length and walks that
 * chain. kN is both the number of words and the mark for an empty slot or the end of a chain.
 */
#include "params/ZKeywordTable33.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/ZString.h"

namespace {

constexpr int32_t kN = ZKeywordTable33::kCount;

// A word's position is the index that Find returns and Word accepts, so reordering the list
// changes what stored or compared indices mean.
const char* const kWords[kN] = {
    "Normal",
    "Big",
    "Button",
    "Button (label next to it)",
    "Button (label aligned)",
    "Slider",
    "Slider (label next to it)",
    "Slider (label aligned)",
    "Check-box",
    "Check-boxes",
    "Check-boxes horiz",
    "Check-boxes horiz below",
    "Switcher",
    "Switcher (no arrows)",
    "Selector",
    "Selector (big)",
    "Title button",
    "Title enable button",
    "XY-pad 1",
    "XY-pad 2",
    "XY-pad 3",
    "XY-pad 4",
    "Spacer",
    "Delimiter",
    "Meter up horizontal",
    "Meter down horizontal",
    "Meter up",
    "Meter down",
    "Bars start",
    "Bars start horizontal",
    "Bars end",
    "Order",
    "Order big",
};

// Bucket of a text for the prefix length p.
int32_t Hash(const ZString& text, int32_t p) {
  int32_t h = 1;
  const int32_t n = text.Length() < p ? text.Length() : p;
  for (int32_t i = 0; i < n; ++i) {
    int32_t c = text.At(i);
    // Case is folded here because Find compares without case; otherwise "BIG" could start in a
    // different bucket from "Big".
    if (c >= 'A' && c <= 'Z') c += 32;
    h ^= static_cast<int8_t>(c) * (i + 5);
  }
  // The unsigned cast keeps the remainder in 0..32 when h is negative. "Big" with prefix length 1
  // gives 1 ^ (98 * 5) = 491, which is bucket 29.
  return static_cast<int32_t>(static_cast<uint32_t>(h) % kN);
}

class ZStyleTable {
 public:
  ZStyleTable() { Build(); }

  int32_t Find(const ZString& text) const {
    for (int32_t slot = Hash(text, prefix_); slot != kN; slot = links_[slot]) {
      const int32_t k = slots_[slot];
      // The whole word is compared because the hash sees just a prefix, and an unknown text can
      // start in a slot that holds some other word.
      if (k != kN && text.CompareNoCase(0, ZString(kWords[k]), 0, ZString::kWhole) == 0) return k;
    }
    return -1;
  }

  int32_t Prefix() const { return prefix_; }

 private:
  void Build() {
    int32_t longest = 0;
    for (const char* w : kWords) longest = std::max(longest, static_cast<int32_t>(std::strlen(w)));
    int32_t bucket[kN];
    int32_t best = INT_MAX;
    int32_t bestLength = 1;
    bool chosen = false;
    for (int32_t j = 1; j <= longest && !chosen; ++j) {
      int32_t counts[kN] = {};
      for (int32_t k = 0; k < kN; ++k) ++counts[bucket[k] = Hash(ZString(kWords[k]), j)];
      int32_t most = 0;
      int32_t empty = 0;
      for (int32_t c : counts) {
        most = std::max(most, c);
        if (c == 0) ++empty;
      }
      // The cost grows with the fullest bucket and the number of empty ones. A fullest bucket of 4
      // with 15 empty at length 8 costs 60 and sets best to 62, so length 9 must cost less than 53
      // to replace it. A length that passes this test with at most two words per bucket ends the
      // search.
      const int32_t cost = most * empty;
      if (j + cost >= best) continue;
      if (most < 3) {
        prefix_ = j;
        chosen = true;
      } else {
        bestLength = j;
        best = cost + j / 4;
      }
    }
    if (!chosen) {
      prefix_ = bestLength;
      // bucket still holds the hashes of the last length tried, so they are recomputed for the
      // best one.
      for (int32_t k = 0; k < kN; ++k) bucket[k] = Hash(ZString(kWords[k]), prefix_);
    }
    for (int32_t s = 0; s < kN; ++s) slots_[s] = links_[s] = kN;
    bool placed[kN] = {};
    // The first word of each bucket takes the bucket's own slot. This pass must finish before
    // collisions are placed, so that they get only slots whose bucket is empty.
    for (int32_t k = 0; k < kN; ++k) {
      if (slots_[bucket[k]] == kN) {
        slots_[bucket[k]] = k;
        placed[k] = true;
      }
    }
    int32_t free = 0;
    for (int32_t k = 0; k < kN; ++k) {
      if (placed[k]) continue;
      while (slots_[free] != kN) ++free;
      slots_[free] = k;
      // Inserts the word right after the head of its chain. There are as many slots as words, so
      // the search for a free one ends inside the array.
      links_[free] = links_[bucket[k]];
      links_[bucket[k]] = free;
      ++free;
    }
  }

  int32_t slots_[kN];
  int32_t links_[kN];
  int32_t prefix_ = 1;
};

const ZStyleTable& Table() {
  // A local static is initialised once, during the first call, even if several threads make it
  // together.
  static const ZStyleTable table;
  return table;
}

}  // namespace

int32_t ZKeywordTable33::Find(const ZString& text) { return Table().Find(text); }

const char* ZKeywordTable33::Word(int32_t index) { return index >= 0 && index < kN ? kWords[index] : ""; }

int32_t ZKeywordTable33::PrefixLength() { return Table().Prefix(); }
