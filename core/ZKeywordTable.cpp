#include "core/ZKeywordTable.h"

#include <climits>
#include <cstring>

#include "core/ZCharFold.h"
#include "core/ZString.h"
#include "core/ZTextUnits.h"

namespace {

using ztext::UnitOf;

// Hash of the first m characters. Characters fold exactly as the comparison
// folds them (accent stripped, A-Z lowered) so that every text that compares
// equal to a word lands in that word's chain; only the low byte of the
// folded unit enters the hash.
template <typename T>
uint32_t PrefixHash(const T* chars, int32_t m) {
  uint32_t h = 1;
  for (int32_t k = 0; k < m; ++k) {
    const char16_t folded = ZCharLowerAscii(ZCharStripAccent(UnitOf(chars[k])));
    const int32_t c = static_cast<int8_t>(static_cast<uint8_t>(folded & 0xFF));
    h ^= static_cast<uint32_t>(c * (k + 5));
  }
  return h;
}

int32_t Bucket(uint32_t hash, int32_t count) { return static_cast<int32_t>(hash % static_cast<uint32_t>(count)); }

int32_t WordLength(const char* word) { return static_cast<int32_t>(std::strlen(word)); }

int32_t WordBucket(const char* word, int32_t prefixLength, int32_t count) {
  const int32_t n = WordLength(word);
  return Bucket(PrefixHash(word, n < prefixLength ? n : prefixLength), count);
}

}  // namespace

ZKeywordTable::ZKeywordTable(const char* const* words, int32_t count) : words_(words), count_(count) { Build(); }

// Picks the shortest prefix that spreads the words well enough (no slot with
// three or more), then places each word in its own bucket's slot when free
// and the rest in the remaining slots, linked behind their bucket's head.
void ZKeywordTable::Build() {
  int32_t maxLen = 0;
  for (int32_t i = 0; i < count_; ++i) {
    const int32_t n = WordLength(words_[i]);
    if (n > maxLen) maxLen = n;
  }

  int32_t best = 1;
  int32_t bestScore = INT32_MAX;
  int32_t chosen = 0;
  for (int32_t prefix = 1; prefix <= maxLen && chosen == 0; ++prefix) {
    int32_t perBucket[kMaxWords] = {};
    for (int32_t i = 0; i < count_; ++i) ++perBucket[WordBucket(words_[i], prefix, count_)];
    int32_t maxCount = 0;
    int32_t empty = 0;
    for (int32_t b = 0; b < count_; ++b) {
      if (perBucket[b] > maxCount) maxCount = perBucket[b];
      if (perBucket[b] == 0) ++empty;
    }
    const int32_t cost = maxCount * empty;
    if (prefix + cost < bestScore) {
      if (maxCount < 3) {
        chosen = prefix;
      } else {
        best = prefix;
        bestScore = cost + prefix / 4;
      }
    }
  }
  prefixLength_ = chosen != 0 ? chosen : best;

  int32_t bucketOf[kMaxWords];
  bool used[kMaxWords] = {};
  bool placed[kMaxWords] = {};
  for (int32_t i = 0; i < count_; ++i) {
    bucketOf[i] = WordBucket(words_[i], prefixLength_, count_);
    slotNext_[i] = static_cast<uint16_t>(count_);
    slotWord_[i] = static_cast<uint16_t>(i);
  }
  for (int32_t i = 0; i < count_; ++i) {
    const int32_t b = bucketOf[i];
    if (used[b]) continue;
    slotWord_[b] = static_cast<uint16_t>(i);
    used[b] = true;
    placed[i] = true;
  }
  int32_t cursor = 0;
  for (int32_t i = 0; i < count_; ++i) {
    if (placed[i]) continue;
    while (used[cursor]) ++cursor;  // N words, N slots: a free one remains
    const int32_t slot = cursor++;
    const int32_t head = bucketOf[i];
    slotWord_[slot] = static_cast<uint16_t>(i);
    used[slot] = true;
    slotNext_[slot] = slotNext_[head];
    slotNext_[head] = static_cast<uint16_t>(slot);
  }
}

int32_t ZKeywordTable::HomeSlot(const ZString& text) const {
  const int32_t length = text.Length();
  const int32_t m = length < prefixLength_ ? length : prefixLength_;
  const uint32_t hash = text.IsLiteral() ? PrefixHash(text.Data8(), m) : PrefixHash(text.Data16(), m);
  return Bucket(hash, count_);
}

// Cost: one hash of at most PrefixLength() characters, then one folded
// comparison per word of the chain (usually one), skipped when the lengths
// differ. Folding keeps lengths, so unequal lengths never compare equal.
int32_t ZKeywordTable::Find(const ZString& text) const {
  const int32_t length = text.Length();
  const bool literal = text.IsLiteral();
  int32_t slot = HomeSlot(text);
  do {
    const int32_t index = slotWord_[slot];
    const char* word = words_[index];
    if (WordLength(word) == length) {
      const int32_t diff =
          literal ? CompareTextNoCaseAA(text.Data8(), word, length) : CompareTextNoCaseWA(text.Data16(), word, length);
      if (diff == 0) return index;
    }
    slot = slotNext_[slot];
  } while (slot != count_);
  return -1;
}

int32_t ZKeywordTable::FindOr(const ZString& text, int32_t fallback) const {
  const int32_t index = Find(text);
  return index < 0 ? fallback : index;
}
