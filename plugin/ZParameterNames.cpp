// Parameter names as hosts see them, and stored names back to rows.
#include <cstring>
#include <string>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZStringHash.h"
#include "core/ZTextSearch.h"
#include "params/ZParameter.h"
#include "plugin/ZAudioPluginBase.h"
#include "plugin/ZParameterNameRules.h"
#include "plugin/ZTextEdits.h"
#include "plugin/ZWordSet.h"

namespace {

const ZString kSeparator(" - ");

// Bucket counts: the row count rounded up to a power of two.
uint32_t BucketCountFor(int32_t rows) {
  uint32_t n = 1;
  while (n < static_cast<uint32_t>(rows)) n <<= 1;
  // A power of two lets the callers pick a bucket with hash & (count - 1): 5 rows give 8 buckets.
  // No rows give 0, which the lookups test before they mask.
  return rows <= 0 ? 0 : n;
}

uint32_t ParameterBucketHash(const void* parameter) {
  const auto a = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parameter));
  // Aligned addresses share their lowest bits, and the bucket mask keeps just low bits; folding in
  // the bits from 7 up helps to spread the parameters over the buckets.
  return a ^ (a >> 7);
}

void ReplaceAllSeparatorsByBlank(ZString& text) {
  for (int32_t at = ZFindText(text, kSeparator, 0); at >= 0; at = ZFindText(text, kSeparator, at + 1))
    ZReplaceText(text, at, kSeparator.Length(), ZString(" "));
}

// "Group - Sub - Name" shows as "Name (Group - Sub)": the part after the
// last separator, then the rest in parentheses; a name without one as it
// is. Built in one pass from the pooled bytes (the separator is ASCII, so a
// match on bytes is a match on the widened text): every table build
// publishes each row's display name.
ZString DisplayForm(const char* full) {
  const int32_t n = static_cast<int32_t>(std::strlen(full));
  int32_t k = n - 3;
  while (k >= 0 && !(full[k] == ' ' && full[k + 1] == '-' && full[k + 2] == ' ')) --k;
  if (k < 0) return ZCopyOfPooledName(full);
  char16_t small[128];
  std::u16string large;
  char16_t* out = small;
  // The result is as long as the name, as the three separator characters make room for " (" and
  // ")": "EQ - Band 1 - Gain" has 18 characters, and so has "Gain (EQ - Band 1)". So n units are
  // enough.
  if (n > static_cast<int32_t>(sizeof small / sizeof small[0])) {
    large.resize(static_cast<size_t>(n));
    out = large.data();
  }
  int32_t w = 0;
  for (int32_t i = k + 3; i < n; ++i) out[w++] = ztext::WidenByte(full[i]);
  out[w++] = u' ';
  out[w++] = u'(';
  for (int32_t i = 0; i < k; ++i) out[w++] = ztext::WidenByte(full[i]);
  out[w++] = u')';
  return ZString(out, w);
}

void ParenthesesToBlanks(ZString& text) {
  text.ReplaceChar(u'(', u' ');
  text.ReplaceChar(u')', u' ');
}

}  // namespace

ZString ZAudioPluginBase::GetParameterName(int32_t row, bool fullForm) const {
  if (row < 0 || row >= TableSize()) return ZString();
  const Parameter& entry = Row(row);
  if (entry.parameter->HasCustomName()) {
    const ZString custom = entry.parameter->GetCustomName(fullForm);
    if (!entry.forwarded || fullForm) return custom;
    const ZString f = ZCopyOfPooledName(entry.fullName);
    const int32_t k = ZFindLastText(f, kSeparator, ZString::kWhole);
    if (k < 0) return f;
    // A forwarded row keeps its path and swaps just the last part: the full name "Synth - Filter -
    // Cutoff" with the custom name "Tone" gives "Synth - Filter - Tone", returned as "Synth Filter
    // Tone".
    ZString result = f.Mid(0, k + 3);
    result.Append(custom);
    ReplaceAllSeparatorsByBlank(result);
    return result;
  }
  if (fullForm) return ZCopyOfPooledName(entry.fullName);
  return DisplayForm(entry.fullName);
}

ZString ZAudioPluginBase::GetParameterFullName(int32_t row) const {
  if (row < 0 || row >= TableSize()) return ZString();
  return ZCopyOfPooledName(Row(row).fullName);
}

ZString ZAudioPluginBase::GetPathName() const {
  ZString path;
  if (parent_ != nullptr) {
    path = parent_->GetPathName();
    path.Append(kSeparator);
  }
  path.Append(Description().name);
  return path;
}

void ZAudioPluginBase::BuildNameIndex() {
  nameBuckets_ = BucketCountFor(TableSize());
  nameIndex_ = std::make_unique<ZSortedNameArray[]>(nameBuckets_);
  const uint32_t mask = nameBuckets_ - 1;
  for (int32_t r = 0; r < TableSize(); ++r) {
    const char* name = Row(r).fullName;
    const uint32_t hash = ZStringHash(name, static_cast<int32_t>(std::strlen(name)));
    nameIndex_[hash & mask].Insert(ZNameRecord{name, hash, r});
  }
  // LookupParameterName builds the index just when this is 0; a table change that leaves it
  // non-zero keeps the old index in use.
  nameIndexed_ = TableSize();
}

void ZAudioPluginBase::BuildParameterIndex() {
  parameterBuckets_ = BucketCountFor(TableSize());
  parameterIndex_ = std::make_unique<ZSortedKeyArray[]>(parameterBuckets_);
  const uint32_t mask = parameterBuckets_ - 1;
  for (int32_t r = 0; r < TableSize(); ++r) {
    const ZParameterBase* parameter = Row(r).parameter;
    parameterIndex_[ParameterBucketHash(parameter) & mask].Insert(
        ZKeyRecord{static_cast<int64_t>(reinterpret_cast<uintptr_t>(parameter)), r});
  }
  parameterIndexed_ = TableSize();
}

void ZAudioPluginBase::BuildWordSets() {
  wordSets_.clear();
  wordSets_.reserve(static_cast<size_t>(TableSize()));
  for (int32_t r = 0; r < TableSize(); ++r) {
    ZString name = GetParameterFullName(r);
    ParenthesesToBlanks(name);
    auto set = std::make_unique<ZWordSet>();
    set->Build(name, true);
    // One set per row without gaps, because SimilarityMatch uses the row number as the index and
    // compares the count with the table size.
    wordSets_.push_back(std::move(set));
  }
}

int32_t ZAudioPluginBase::LookupParameterName(const ZString& name) {
  if (nameIndexed_ == 0 && TableSize() > 0) BuildNameIndex();
  // An empty table has no buckets, and the mask below would then index into an empty array.
  if (nameBuckets_ == 0) return -1;
  const ZBuffer bytes = name.ToAnsiBuffer(true);
  const char* key = reinterpret_cast<const char*>(bytes.Data());
  // The terminator counts in the buffer's size but not in the strlen that BuildNameIndex hashed;
  // with it the hashes would differ.
  const int32_t length = static_cast<int32_t>(bytes.Size()) - 1;
  const uint32_t hash = ZStringHash(key, length);
  const ZSortedNameArray& bucket = nameIndex_[hash & (nameBuckets_ - 1)];
  const int32_t at = bucket.Find(key);
  return at < 0 ? -1 : bucket[at].value;
}

int32_t ZAudioPluginBase::FindParameterIndex(const ZString& name) {
  // Nothing is called by the empty name.
  if (name.IsEmpty()) return -1;
  const int32_t row = LookupParameterName(name);
  if (row >= 0) return row;
  ZString warning("Parameter doesn't exist: ");
  warning.Append(GetPathName());
  warning.Append(name);
  // A miss shows this message even if the retry below succeeds, so FindParameterByName makes its
  // later guesses through LookupParameterName.
  ZShowMessage(warning);
  ZString retry("Band 1 ");
  retry.Append(name);
  return LookupParameterName(retry);
}

int32_t ZAudioPluginBase::SimilarityMatch(const ZString& name) {
  ZString n(name);
  ParenthesesToBlanks(n);
  ZWordSet wanted;
  wanted.Build(n, true);
  if (static_cast<int32_t>(wordSets_.size()) != TableSize()) BuildWordSets();
  int32_t best = -1;
  int32_t bestScore = 0;
  for (int32_t r = 0; r < TableSize(); ++r) {
    const int32_t score = wanted.CountCommon(*wordSets_[static_cast<size_t>(r)]);
    // Strictly greater, so the lowest row wins a tie and a name with no word in common gives -1.
    if (score > bestScore) {
      bestScore = score;
      best = r;
    }
  }
  return best;
}

int32_t ZAudioPluginBase::FindParameterByName(const ZString& name, ZString* matchedName) {
  if (name.IsEmpty()) return -1;
  int32_t r = FindParameterIndex(name);
  // Returning here, or from the alias loop, leaves matchedName and the report untouched.
  if (r >= 0) return r;
  // aliases_ is a flat list of pairs, the older name and then its replacement; a last one without
  // a partner is skipped. An alias whose target is not found does not end the search.
  for (size_t i = 0; i + 1 < aliases_.size(); i += 2) {
    const ZString& older = aliases_[i];
    if (older.Length() != name.Length() || name.CompareNoAccent(0, older, 0, ZString::kWhole) != 0) continue;
    const int32_t aliased = FindParameterIndex(aliases_[i + 1]);
    if (aliased >= 0) return aliased;
  }
  const ZString original(name);
  ZString n = ZRewriteOlderName(name);
  bool similarity = false;
  r = FindParameterIndex(n);
  if (r < 0) {
    // The rewrites add up in n: "MultiParameter 2 - Range" first becomes "MultiParameters - Param
    // 2 - Range", and if no row has that name, the tail step looks for "MultiParameters - Param 2
    // - Parameter 1 Range".
    ZRewriteMultiParameterName(n);
    ZRewriteModulatorName(n);
    r = LookupParameterName(n);
  }
  if (r < 0 && ZRewriteMultiParameterTail(n)) r = LookupParameterName(n);
  if (r < 0) {
    // The band prefix is tried as an addition and then, if n already starts with it, as a cut of
    // its 9 characters.
    ZString banded("Band 1 - ");
    banded.Append(n);
    r = LookupParameterName(banded);
    if (r < 0 && ZFindText(n.Mid(0, 9), ZString("Band 1 - "), 0) == 0)
      r = LookupParameterName(n.Mid(9, ZString::kWhole));
  }
  if (r < 0) {
    // From here on the match is loose: the first row whose full name contains n wins, and common
    // words count just when no row does.
    const ZTextSearch search(n, true);
    for (int32_t row = 0; row < TableSize() && r < 0; ++row)
      if (search.Find(GetParameterFullName(row), 0) >= 0) r = row;
  }
  if (r < 0) {
    r = SimilarityMatch(n);
    similarity = r >= 0;
  }
  if (r >= 0 && matchedName != nullptr) *matchedName = GetParameterFullName(r);
  ZString& report = Description().resolutionReport;
  report.Append(original);
  report.Append(ZString("   >>>>   "));
  // r may be -1 here: the name is then empty, so a failed search is on record too.
  report.Append(GetParameterFullName(r));
  if (similarity) report.Append(ZString("   (similarity!)"));
  report.Append(ZString("\n"));
  return r;
}

int32_t ZAudioPluginBase::FindRowOfParameter(const ZParameterBase* parameter) {
  if (parameterIndexed_ == 0 && TableSize() > 0) BuildParameterIndex();
  if (parameterBuckets_ == 0) return -1;
  const ZSortedKeyArray& bucket =
      parameterIndex_[ParameterBucketHash(parameter) & (parameterBuckets_ - 1)];
  // The address is compared, never followed; one that is not in the index gives -1.
  const int32_t at = bucket.Find(static_cast<int64_t>(reinterpret_cast<uintptr_t>(parameter)));
  return at < 0 ? -1 : bucket[at].value;
}
