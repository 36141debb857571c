/*
 * Keeps the creators of elements and values in hash buckets sorted by name, and finds them again
 * by binary search. Ensure builds the single shared registry, whose constructor runs the two
 * registration functions; these hand over creators through RegisterElement and RegisterValue. A
 * lookup hashes the name, picks the bucket and searches it, so hashing and ordering have to treat
 * names alike. The buckets hold raw owning pointers, which Clear deletes.
 */
#include "gui/controls/ZTypeRegistry.h"

#include <algorithm>

#include "params/ZValuePart.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFrameworkGlobals.h"

namespace {

int32_t gConstructions = 0;

// The globals keep the registry as a void pointer; the cast gives delete the type it needs to run
// the destructor.
void DeleteRegistry(void* registry) { delete static_cast<ZTypeRegistry*>(registry); }

}  // namespace

ZTypeRegistry::ZTypeRegistry() {
  // A failure half-way (out of memory) deletes what was registered.
  try {
    RegisterElementCreators(*this);
    RegisterValueCreators(*this);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the raw pointers have
    // to be freed here.
    Clear();
    throw;
  }
}

ZTypeRegistry::~ZTypeRegistry() { Clear(); }

void ZTypeRegistry::Clear() {
  for (auto& bucket : values_) {
    for (ZValueCreator* c : bucket) delete c;
    bucket.clear();
  }
  for (auto& bucket : elements_) {
    for (ZElementCreator* c : bucket) delete c;
    bucket.clear();
  }
  valueCount_ = 0;
  elementCount_ = 0;
}

ZTypeRegistry& ZTypeRegistry::Ensure() {
  ZFrameworkGlobals& globals = ZFrameworkGlobals::Instance();
  if (globals.TypeRegistry() == nullptr) {
    // If construction throws, neither the count nor the stored pointer has changed, and the next
    // call tries again.
    auto registry = std::make_unique<ZTypeRegistry>();
    ++gConstructions;
    globals.SetTypeRegistry(registry.release(), &DeleteRegistry);
  }
  return *static_cast<ZTypeRegistry*>(globals.TypeRegistry());
}

int32_t ZTypeRegistry::ConstructionCount() { return gConstructions; }

uint32_t ZTypeRegistry::HashName(const ZString& name) {
  uint32_t h = 0;
  for (int32_t i = 0; i < name.Length(); ++i) {
    uint32_t c = name.At(i);
    // Folding here matches the case-blind CompareNames: "grid" and "GRID" must reach the same
    // bucket to be found as equal.
    if (c >= 'A' && c <= 'Z') c += 32;
    h += c;
    h += h << 10;
    h ^= h >> 6;
  }
  // For "a" the loop ends with 98928, so the hash is 890352 and the element bucket is 2; "A" gives
  // the same.
  return h * 9u;
}

int32_t ZTypeRegistry::CompareNames(const ZString& a, const ZString& b) {
  // The common length is compared first and the shorter name wins a tie, so "int" sorts before
  // "int64" and an empty name before all others.
  const int32_t common = std::min(a.Length(), b.Length());
  const int32_t order = common > 0 ? a.CompareNoCase(0, b, 0, common) : 0;
  if (order != 0) return order;
  return a.Length() < b.Length() ? -1 : (a.Length() > b.Length() ? 1 : 0);
}

template <typename C>
int32_t ZTypeRegistry::FindInsertPosition(int32_t first, int32_t last, const std::vector<C*>& bucket,
                                          const ZString& name, bool preferUpper) {
  if (last < first) return -1;
  if (first == last) return 0;
  const auto order = [&](int32_t i) { return CompareNames(bucket[static_cast<size_t>(i)]->Name(), name); };
  if (order(first) >= 0) return first;
  if (order(last) <= 0) return last;
  // From here on the entry at first sorts before the name and the one at last after it. While they
  // are not neighbours, mid lies strictly between them, so each round narrows the span and the
  // loop ends.
  for (;;) {
    if (last == first + 1) return preferUpper ? last : first;
    const int32_t mid = first + (last - first) / 2;
    const int32_t o = order(mid);
    if (o == 0) return mid;
    if (o < 0)
      first = mid;
    else
      last = mid;
  }
}

template <typename C>
int32_t ZTypeRegistry::InsertSorted(std::vector<C*>& bucket, C* creator) {
  const ZString& name = creator->Name();
  const auto count = static_cast<int32_t>(bucket.size());
  int32_t at = 0;
  if (count <= 7) {
    while (at < count && CompareNames(bucket[static_cast<size_t>(at)]->Name(), name) < 0) ++at;
  } else if (CompareNames(bucket.back()->Name(), name) <= 0) {
    // Names registered in order append without a search.
    at = count;
  } else {
    // With at least eight entries and a name below the last one, the result is a valid index: the
    // new entry goes in front of an equal or the next greater name.
    at = FindInsertPosition(0, count - 1, bucket, name, true);
  }
  bucket.insert(bucket.begin() + at, creator);
  return at;
}

// The template bodies are in this source file, so other files can link only to the instantiations
// made here.
template int32_t ZTypeRegistry::InsertSorted(std::vector<ZElementCreator*>&, ZElementCreator*);
template int32_t ZTypeRegistry::InsertSorted(std::vector<ZValueCreator*>&, ZValueCreator*);
template int32_t ZTypeRegistry::FindInsertPosition(int32_t, int32_t, const std::vector<ZElementCreator*>&,
                                                   const ZString&, bool);

void ZTypeRegistry::RegisterElement(std::unique_ptr<ZElementCreator> creator) {
  auto& bucket = elements_[ElementBucketOf(HashName(creator->Name()))];
  // Room is made while the unique_ptr still owns the creator. After release the insert needs no
  // allocation that could fail and lose the pointer.
  bucket.reserve(bucket.size() + 1);
  InsertSorted(bucket, creator.release());
  ++elementCount_;
}

void ZTypeRegistry::RegisterValue(std::unique_ptr<ZValueCreator> creator) {
  auto& bucket = values_[ValueBucketOf(HashName(creator->Name()))];
  bucket.reserve(bucket.size() + 1);
  InsertSorted(bucket, creator.release());
  ++valueCount_;
}

template <typename C>
C* ZTypeRegistry::Search(const std::vector<C*>& bucket, const ZString& name) {
  int32_t lo = 0;
  int32_t hi = static_cast<int32_t>(bucket.size()) - 1;
  // The name, if present, lies within lo..hi; an empty bucket starts with hi at -1 and yields null
  // at once.
  while (hi >= lo) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t order = CompareNames(bucket[static_cast<size_t>(mid)]->Name(), name);
    if (order == 0) return bucket[static_cast<size_t>(mid)];
    if (order < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return nullptr;
}

const ZElementCreator* ZTypeRegistry::Find(const ZDataNode& node) const { return FindElement(node.Name()); }

const ZElementCreator* ZTypeRegistry::FindElement(const ZString& name) const {
  return Search(elements_[ElementBucketOf(HashName(name))], name);
}

const ZValueCreator* ZTypeRegistry::FindValue(const ZString& name) const {
  return Search(values_[ValueBucketOf(HashName(name))], name);
}

std::unique_ptr<ZValuePart> ZTypeRegistry::CreateValue(ZDataNode& node) const {
  const ZString type = node.GetRequiredAttribute(ZHashedName("type")).GetString();
  // An unknown type gives null rather than an error, so the caller has to test the result.
  const ZValueCreator* creator = FindValue(type);
  return creator != nullptr ? creator->Create(node) : nullptr;
}
