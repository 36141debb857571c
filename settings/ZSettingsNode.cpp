// The settings node: keys, attribute records, lookups, copying and comparing.
#include "settings/ZSettingsNode.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "settings/ZNodeAncestry.h"
#include "system/ZStream.h"

namespace {

[[noreturn]] void RaiseFormatted(const char* pattern, const ZString& argument) {
  throw ZException::FromFormatter(ZString(), ZFormatter(ZString(pattern)).AddString(argument), kErrorGeneral);
}

template <int N>
ZString AsString(const ZBasicText<N>& text) {
  return ZString(text);
}

using zsettings::IsWithin;

// A stream over a caller's block of fixed size: bytes beyond it are
// dropped, so the copy can never run past the block.
class ZFixedBlockStream final : public ZStream {
 public:
  // The caller keeps ownership of the block, which must stay valid for as long as the stream is
  // written to.
  ZFixedBlockStream(void* data, int64_t capacity) : data_(static_cast<uint8_t*>(data)), capacity_(capacity) {}

  void Write(const void* data, int64_t size) override {
    // With a capacity of 10 and 8 bytes held, a write of 5 takes 2; after that take is 0 and
    // further writes return without touching memory. A negative size ends the same way.
    const int64_t take = std::min(size, capacity_ - size_);
    if (take <= 0) return;
    std::memcpy(data_ + size_, data, static_cast<size_t>(take));
    size_ += take;
  }
  int64_t GetPosition() override { return size_; }
  int64_t GetSize() override { return size_; }

 private:
  uint8_t* data_;
  int64_t capacity_;
  int64_t size_ = 0;
};

// Both limits are independent values read with relaxed ordering: a reader running alongside Set
// may see the new byte limit together with the old record limit.
std::atomic<int64_t> gMaxDocumentBytes{ZDocumentLimits::kDefaultMaxBytes};
std::atomic<int64_t> gMaxDocumentRecords{ZDocumentLimits::kDefaultMaxRecords};

}  // namespace

// --- keys

ZHashedName::ZHashedName(const char* literal) : name(literal) { hash = HashOf(name); }

// The given hash is taken as it is. It must equal HashOf of the name, because ZAttributeList::Find
// compares hashes before names and would otherwise miss an attribute that is there.
ZHashedName::ZHashedName(const char* literal, uint32_t precomputedHash) : hash(precomputedHash), name(literal) {}

ZHashedName::ZHashedName(const ZString& text) : name(text) { hash = HashOf(name); }

ZHashedName::ZHashedName(const ZShortString& text) : name(text) { hash = HashOf(name); }

// The hash decides first, so the resulting order is not alphabetical. Names are compared only for
// equal hashes, which keeps two different names with the same hash apart.
int32_t ZHashedName::Compare(const ZHashedName& a, const ZHashedName& b) {
  if (a.hash != b.hash) return static_cast<int32_t>(a.hash - b.hash);
  return ZCompareNamesNoCase(a.name, b.name);
}

// --- document limits

int64_t ZDocumentLimits::MaxBytes() { return gMaxDocumentBytes.load(std::memory_order_relaxed); }

int64_t ZDocumentLimits::MaxRecords() { return gMaxDocumentRecords.load(std::memory_order_relaxed); }

// A limit of zero or less restores that limit's default, so Set(0, 0) resets both.
void ZDocumentLimits::Set(int64_t maxBytes, int64_t maxRecords) {
  gMaxDocumentBytes.store(maxBytes > 0 ? maxBytes : kDefaultMaxBytes, std::memory_order_relaxed);
  gMaxDocumentRecords.store(maxRecords > 0 ? maxRecords : kDefaultMaxRecords, std::memory_order_relaxed);
}

// A negative storedBytes means the stored size is unknown, which leaves only the absolute cap.
// Otherwise the bound grows with the stored size.
int64_t ZDocumentLimits::MaxUnfoldedBytes(int64_t storedBytes) {
  const int64_t absolute = MaxBytes();
  if (storedBytes < 0) return absolute;
  // From here on the ratio bound passes the absolute cap (and could overflow).
  if (storedBytes >= absolute / kUnfoldRatio) return absolute;
  // The slack gives small documents room that the ratio alone would deny them: with 0 stored bytes
  // the bound is the slack itself. A product just under the cap can pass it once the slack is
  // added, hence the minimum.
  return std::min(absolute, storedBytes * kUnfoldRatio + kUnfoldSlackBytes);
}

void ZDocumentLimits::RaiseUnfoldsTooFar(int64_t storedBytes) {
  const int64_t limit = MaxUnfoldedBytes(storedBytes);
  // MaxUnfoldedBytes never returns more than MaxBytes, so this is true exactly when the absolute
  // cap was the bound. The error then names the document size and leaves out the ratio, which
  // played no part.
  if (limit >= MaxBytes()) RaiseTooLarge();
  throw ZException::FromFormatter(
      ZString(),
      ZFormatter(ZString("Invalid file contents. The compressed document unfolds to more than {0} bytes, over {1} "
                         "times its {2} stored bytes."))
          .AddInteger(limit)
          .AddInteger(kUnfoldRatio)
          .AddInteger(storedBytes),
      kErrorReadWrite);
}

// The depth stands in the message as fixed text, unlike the limits in the next two errors, so the
// wording has to change along with the depth limit.
void ZDocumentLimits::RaiseTooDeep() {
  throw ZException(ZString("Invalid file contents. The document is nested deeper than 256 levels."), kErrorReadWrite);
}

void ZDocumentLimits::RaiseTooLarge() {
  throw ZException::FromFormatter(
      ZString(), ZFormatter(ZString("Invalid file contents. The document is larger than {0} bytes.")).AddInteger(MaxBytes()),
      kErrorReadWrite);
}

void ZDocumentLimits::RaiseTooManyRecords() {
  throw ZException::FromFormatter(
      ZString(),
      ZFormatter(ZString("Invalid file contents. The document holds more than {0} nodes and attributes."))
          .AddInteger(MaxRecords()),
      kErrorReadWrite);
}

// --- attribute records

ZAttribute::ZAttribute(const ZHashedName& source) : key(source.name) {}

// Builds the record in pool memory, so it must be released through Delete and never with the
// delete operator.
ZAttribute* ZAttribute::New(const ZHashedName& key, const ZVariant& value) {
  void* record = ZNodePool::Instance().Allocate();
  ZAttribute* attribute = nullptr;
  try {
    attribute = new (record) ZAttribute(key);
    attribute->value.Assign(value);
  } catch (...) {
    // A null attribute here means the constructor itself threw and there is no object to destroy.
    // If Assign threw, the finished object is destroyed before its memory returns to the pool.
    if (attribute) attribute->~ZAttribute();
    ZNodePool::Instance().Free(record);
    throw;
  }
  return attribute;
}

ZAttribute* ZAttribute::NewTaking(const ZHashedName& key, ZVariant& value) {
  // The record is created with an empty value first. If that throws, the caller's value has not
  // been moved from yet.
  ZAttribute* attribute = New(key, ZVariant());
  attribute->value = std::move(value);
  return attribute;
}

void ZAttribute::Delete(ZAttribute* attribute) {
  if (!attribute) return;
  attribute->~ZAttribute();
  ZNodePool::Instance().Free(attribute);
}

// --- attribute lists

ZAttributeList::ZAttributeList(const ZAttributeList& other) { Assign(other); }

void ZAttributeList::Assign(const ZAttributeList& other) {
  if (&other == this) return;
  Clear();
  for (const ZAttribute* a = other.first_; a; a = a->next_) {
    ZAttribute* copy = ZAttribute::New(a->key, a->value);
    // Find rejects a record on its hash before looking at the name, so the copy carries the source
    // record's hash and is found by the same keys.
    copy->key.hash = a->key.hash;
    Append(copy);
  }
}

// Takes over a record that is in no list; its old links are overwritten. No check is made for an
// equal key, and with duplicates Find returns the earlier one.
void ZAttributeList::Append(ZAttribute* attribute) {
  attribute->previous_ = last_;
  attribute->next_ = nullptr;
  if (last_) {
    last_->next_ = attribute;
  } else {
    first_ = attribute;
  }
  last_ = attribute;
  ++count_;
}

// The record must belong to this list, since its neighbours, the list ends and the count are
// changed without a check. With keep the caller becomes its owner and gets it back with both links
// cleared.
void ZAttributeList::Remove(ZAttribute* attribute, bool keep) {
  if (attribute->previous_) {
    attribute->previous_->next_ = attribute->next_;
  } else {
    first_ = attribute->next_;
  }
  if (attribute->next_) {
    attribute->next_->previous_ = attribute->previous_;
  } else {
    last_ = attribute->previous_;
  }
  --count_;
  attribute->previous_ = nullptr;
  attribute->next_ = nullptr;
  if (!keep) ZAttribute::Delete(attribute);
}

// The list is emptied before the first record is released, and each successor is read before its
// record goes. With keep the records are only separated from each other, so the caller needs its
// own pointers to them.
void ZAttributeList::DeleteAll(bool keep) {
  ZAttribute* a = first_;
  first_ = nullptr;
  last_ = nullptr;
  count_ = 0;
  while (a) {
    ZAttribute* next = a->next_;
    if (keep) {
      a->previous_ = nullptr;
      a->next_ = nullptr;
    } else {
      ZAttribute::Delete(a);
    }
    a = next;
  }
}

// Hands all records over by joining the two chains at one point, without copying or allocating: a
// list of 2 moved to a list of 3 leaves 0 and 5. Equal keys are not merged; the target's own
// records come first and so win in Find.
void ZAttributeList::MoveTo(ZAttributeList& target) {
  if (&target == this || !first_) return;
  if (target.last_) {
    target.last_->next_ = first_;
    first_->previous_ = target.last_;
  } else {
    target.first_ = first_;
  }
  target.last_ = last_;
  target.count_ += count_;
  first_ = nullptr;
  last_ = nullptr;
  count_ = 0;
}

ZAttribute* ZAttributeList::Find(const ZHashedName& key) const {
  for (ZAttribute* a = first_; a; a = a->next_)
    if (a->key.hash == key.hash && ZCompareNamesNoCase(a->key.name, key.name) == 0) return a;
  return nullptr;
}

// --- nodes: lifetime

ZDataNode::ZDataNode() = default;

ZDataNode::ZDataNode(const ZString& name) : name_(name) {}

ZDataNode::~ZDataNode() {
  // A root's tree goes back to the pools; a large one's blocks go back to
  // the system. Pooled nodes leave that to their root.
  if (pooled_ || !subItems_.First()) return;
  // Sub-items and attributes must be gone before the blocks are released, because a block counts
  // as unused only once its records are back.
  subItems_.DeleteAll(false);
  attributes_.Clear();
  ZDataNodePool::ReleaseUnusedBlocks();
}

ZDataNode* ZDataNode::New(const ZString& name) {
  void* record = ZDataNodePool::Instance().Allocate();
  try {
    ZDataNode* node = new (record) ZDataNode(name);
    // The mark tells the destructor to leave block release to the root, and lets RemoveAndDelete
    // accept the node when it is in no parent's list.
    node->pooled_ = true;
    return node;
  } catch (...) {
    ZDataNodePool::Free(record);
    throw;
  }
}

void ZDataNode::Delete(ZDataNode* node) {
  if (node) node->RemoveAndDelete();
}

// The flag is looked up on the topmost node only, so a sub-item answers for the whole document it
// hangs in.
bool ZDataNode::IsPresetDocument() const {
  const ZDataNode* root = this;
  while (root->parent_) root = root->parent_;
  return (root->flags_ & kPresetFlag) != 0;
}

// --- attributes

ZVariant& ZDataNode::SetAttribute(const ZHashedName& key, const ZVariant& value) {
  // An existing record is reused, so its place in the list and the spelling of its key stay.
  // Setting "PATH" where "path" exists changes only the value.
  if (ZAttribute* existing = attributes_.Find(key)) {
    // The value may be the very one stored here, for instance the reference an earlier call
    // returned; assigning it to itself is skipped.
    if (&existing->value != &value) existing->value.Assign(value);
    return existing->value;
  }
  ZAttribute* added = ZAttribute::New(key, value);
  attributes_.Append(added);
  return added->value;
}

// Remembers the record for the GetAttribute call that follows, and a miss empties the cache. The
// cache is written although the method is const, so even lookups on one node must not run on two
// threads at once.
bool ZDataNode::HasAttribute(const ZHashedName& key) const {
  attributeCache_ = attributes_.Find(key);
  return attributeCache_ != nullptr;
}

namespace {
[[noreturn]] void RaiseNoCachedAttribute() {
  throw ZException(
      ZString("There is no attribute in the cache. Previous call to HasAttribute probably did not succeed."));
}
}  // namespace

ZVariant& ZDataNode::GetAttribute() {
  if (!attributeCache_) RaiseNoCachedAttribute();
  return attributeCache_->value;
}

const ZVariant& ZDataNode::GetAttribute() const {
  if (!attributeCache_) RaiseNoCachedAttribute();
  return attributeCache_->value;
}

// Searches for itself and leaves the cache alone, so a pending HasAttribute and GetAttribute pair
// is not disturbed.
ZVariant& ZDataNode::GetRequiredAttribute(const ZHashedName& key) {
  ZAttribute* found = attributes_.Find(key);
  if (!found) RaiseFormatted("Could not find required attribute ({0}).", AsString(key.name));
  return found->value;
}

ZString ZDataNode::GetAttributeText(const ZHashedName& key, const ZString& defaultText) const {
  if (const ZAttribute* found = attributes_.Find(key)) return found->value.GetString();
  return defaultText;
}

void ZDataNode::RemoveAttribute(const ZHashedName& key) {
  ZAttribute* found = attributes_.Find(key);
  if (!found) return;
  // The cache must let go before the record is deleted, or GetAttribute would return a value in
  // freed memory.
  if (attributeCache_ == found) attributeCache_ = nullptr;
  attributes_.Remove(found, false);
}

// Moves the value out of the caller's variant and does not look for an equal key. Where the key
// may already exist, SetAttribute is the call that replaces it.
ZAttribute* ZDataNode::AppendAttribute(const ZHashedName& key, ZVariant& value) {
  ZAttribute* added = ZAttribute::NewTaking(key, value);
  attributes_.Append(added);
  return added;
}

// --- the value

void ZDataNode::SetBinaryValue(const void* bytes, int64_t length, bool compress) {
  if (length <= 0) {
    value_.Clear();
    return;
  }
  value_.SetBuffer(bytes, length, compress);
}

// The mode decides what a short value does. With room for 8 bytes and 5 delivered, mode 0 raises,
// mode 1 returns 5 and leaves the last 3 bytes as they were, and other modes return 5 with those 3
// zeroed. An empty value returns 0 in every mode; mode 0 then leaves the buffer untouched, the
// others zero it.
int64_t ZDataNode::GetBinaryValue(void* buffer, int32_t length, bool inflateText, int32_t mode) const {
  const int64_t room = std::max<int32_t>(length, 0);
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  if (value_.IsEmpty()) {
    if (mode != 0 && room > 0) std::memset(bytes, 0, static_cast<size_t>(room));
    return 0;
  }
  ZFixedBlockStream window(buffer, room);
  if (mode == 0) {
    const int64_t delivered = value_.CopyBufferToStream(window, inflateText, true, room);
    if (delivered < room) throw ZException(ZString("Value doesn't have correct format."));
    return delivered;
  }
  int64_t delivered;
  try {
    delivered = std::min(value_.CopyBufferToStream(window, inflateText, true, room), room);
  } catch (const ZException&) {
    // The copy may have written part of the value before failing, so the whole buffer is zeroed
    // and the failure shows as 0 bytes.
    if (room > 0) std::memset(bytes, 0, static_cast<size_t>(room));
    return 0;
  }
  if (mode != 1 && delivered < room) std::memset(bytes + delivered, 0, static_cast<size_t>(room - delivered));
  return delivered;
}

// An empty value leaves the stream as it was, position included. Otherwise the stream ends up at
// its very beginning, not at the point where the copy started.
void ZDataNode::CopyValueToStream(ZStream& stream, bool inflateText) const {
  if (value_.IsEmpty()) return;
  value_.CopyBufferToStream(stream, inflateText, true, INT64_MAX);
  try {
    stream.Seek(0, kSeekStart);
  } catch (const ZException&) {
    // A stream that cannot rewind still holds the bytes.
  }
}

// --- sub-items

ZDataNode* ZDataNode::FindSubItem(const ZString& name) const {
  for (ZDataNode* q = subItems_.First(); q; q = q->next_)
    if (ZCompareNamesNoCase(q->name_, name) == 0) return q;
  return nullptr;
}

bool ZDataNode::HasSubItem(const ZString& name) const {
  subItemCache_ = FindSubItem(name);
  return subItemCache_ != nullptr;
}

// Searches depth first: a child, then everything below it, then the next child. Nodes on the way
// have their own sub-item caches rewritten too.
bool ZDataNode::HasSubItemRecursive(const ZString& name) const {
  for (ZDataNode* q = subItems_.First(); q; q = q->next_) {
    if (ZCompareNamesNoCase(q->name_, name) == 0) {
      subItemCache_ = q;
      return true;
    }
    if (q->HasSubItemRecursive(name)) {
      // The hit is handed up one level at a time, so GetSubItem on the starting node returns it
      // directly. A cache can therefore point far below a node's own children, which is why
      // removals have to check the caches of ancestors.
      subItemCache_ = q->subItemCache_;
      return true;
    }
  }
  subItemCache_ = nullptr;
  return false;
}

ZDataNode* ZDataNode::GetSubItem() const {
  if (!subItemCache_)
    throw ZException(ZString("There is no subitem in the cache. Previous call to HasSubItem probably did not succeed."));
  return subItemCache_;
}

ZDataNode* ZDataNode::ProvideSubItem(const ZString& name) {
  if (ZDataNode* found = FindSubItem(name)) return found;
  return AppendSubItem(name);
}

ZDataNode* ZDataNode::GetRequiredSubItem(const ZString& name) const {
  ZDataNode* found = FindSubItem(name);
  if (!found) RaiseFormatted("Could not find required subitem ({0}).", name);
  return found;
}

ZDataNode* ZDataNode::FindSubItemWithAttribute(const ZString& name, const ZString& attributeName,
                                               const ZVariant& value) const {
  const ZHashedName key(attributeName);
  for (ZDataNode* q = subItems_.First(); q; q = q->next_) {
    if (ZCompareNamesNoCase(q->name_, name) != 0) continue;
    // The test goes through the child's attribute cache, so an earlier HasAttribute result on a
    // sub-item of this name is lost.
    if (q->HasAttribute(key) && q->GetAttribute().Compare(value) == 0) return q;
  }
  return nullptr;
}

ZDataNode* ZDataNode::ProvideSubItemWithAttribute(const ZString& name, const ZString& attributeName,
                                                  const ZVariant& value) {
  if (ZDataNode* found = FindSubItemWithAttribute(name, attributeName, value)) return found;
  ZDataNode* added = AppendSubItem(name);
  added->SetAttribute(ZHashedName(attributeName), value);
  return added;
}

ZDataNode* ZDataNode::FindSubItemWithValue(const ZString& name, const ZString& text) const {
  const ZVariant wanted(text);
  for (ZDataNode* q = subItems_.First(); q; q = q->next_)
    if (ZCompareNamesNoCase(q->name_, name) == 0 && q->value_.Compare(wanted) == 0) return q;
  return nullptr;
}

ZDataNode* ZDataNode::AppendSubItem(const ZString& name) {
  ZDataNode* added = New(name);
  added->parent_ = this;
  subItems_.Append(added);
  return added;
}

void ZDataNode::ClearSubItems() {
  if (!subItems_.First()) return;
  // Caches are dropped while the nodes still exist, because the ancestry test has to look at the
  // cached node. The attribute cache survives, as the attributes stay.
  ForgetSubtreeCaches(false);
  subItems_.DeleteAll(false);
}

void ZDataNode::RemoveSubItems(const ZString& name) {
  ZDataNode* q = subItems_.First();
  while (q) {
    // The successor is read first, since unlinking deletes the node. Only direct sub-items are
    // removed, and all of them that bear the name.
    ZDataNode* next = q->next_;
    if (ZCompareNamesNoCase(q->name_, name) == 0) subItems_.Unlink(q, false);
    q = next;
  }
}

int32_t ZDataNode::CountSubItemsRecursive(const ZString& name) const {
  int32_t count = 0;
  for (const ZDataNode* q = subItems_.First(); q; q = q->next_) {
    if (ZCompareNamesNoCase(q->name_, name) == 0) ++count;
    // The search goes on below a match, so an "item" inside an "item" counts as 2. The starting
    // node itself is not counted.
    count += q->CountSubItemsRecursive(name);
  }
  return count;
}

void ZDataNode::RemoveAndDelete() {
  // A set parent_ does not prove membership, because CopySubItems can set it without entering the
  // node in the parent's list. Hence the list itself is asked.
  if (parent_ && parent_->subItems_.Contains(this)) {
    parent_->subItems_.Unlink(this, false);
    return;
  }
  if (!pooled_) throw ZException(ZString("Only a node of the node pool can be deleted; a root belongs to its owner."));
  this->~ZDataNode();
  ZDataNodePool::Free(this);
}

// Runs from this node up to the root and empties each sub-item cache that points at the departing
// node or below it.
void ZDataNode::ForgetSubItem(const ZDataNode* gone) const {
  for (const ZDataNode* a = this; a; a = a->parent_)
    if (a->subItemCache_ && IsWithin(a->subItemCache_, gone)) a->subItemCache_ = nullptr;
}

void ZDataNode::ForgetSubtreeCaches(bool self) const {
  if (self) {
    attributeCache_ = nullptr;
    subItemCache_ = nullptr;
  }
  // An ancestor's cache is kept when it points at this node, which survives, and dropped when it
  // points below it. In a tree root, a, b, clearing the sub-items of a makes root forget a cached
  // b but not a cached a.
  for (const ZDataNode* a = parent_; a; a = a->parent_)
    if (a->subItemCache_ && a->subItemCache_ != this && IsWithin(a->subItemCache_, this)) a->subItemCache_ = nullptr;
  if (!self && subItemCache_ && subItemCache_ != this) subItemCache_ = nullptr;
}

// --- whole nodes and trees

void ZDataNode::Clear() {
  // This comes first because it follows cached pointers into the subtree deleted below. The node's
  // name and its place under its parent are left alone.
  ForgetSubtreeCaches(true);
  value_.Clear();
  attributes_.Clear();
  subItems_.DeleteAll(false);
  flags_ &= static_cast<uint8_t>(~(kPresetFlag | kModeFlag));
}

// Copies name, value, attributes and, recursively, all sub-items. Flags are not taken over.
void ZDataNode::AppendCopyOf(const ZDataNode& source) {
  ZDataNode* copy = AppendSubItem(source.name_);
  copy->value_.Assign(source.value_);
  copy->attributes_.Assign(source.attributes_);
  for (const ZDataNode* q = source.subItems_.First(); q; q = q->next_) copy->AppendCopyOf(*q);
}

ZDataNode& ZDataNode::Assign(const ZDataNode& other) {
  if (&other == this) return *this;
  if (IsWithin(&other, this)) {
    // The source lives in the subtree that Clear deletes: copy it out first.
    ZDataNode copy;
    copy.Assign(other);
    // The copy is a separate root outside this subtree, so the second call takes the ordinary path
    // and does not come back here.
    return Assign(copy);
  }
  Clear();
  name_ = other.name_;
  value_.Assign(other.value_);
  attributes_.Assign(other.attributes_);
  for (const ZDataNode* q = other.subItems_.First(); q; q = q->next_) AppendCopyOf(*q);
  return *this;
}

// Refuses a source that is this node or one of its ancestors. AppendCopyOf would then add to the
// same tree it is walking and keep meeting its own copies.
void ZDataNode::CheckNotAncestor(const ZDataNode& other) const {
  if (IsWithin(this, &other))
    throw ZException(ZString("A node cannot take copies of itself or of a node it belongs to."));
}

// Attributes are merged by key, but sub-items are always added. With x=1 and one "item" here, and
// x=2, y=3 and one "item" in the other node, the result has x=2, y=3 and two "item" nodes. Name
// and value stay.
void ZDataNode::MergeFrom(const ZDataNode& other) {
  CheckNotAncestor(other);
  for (const ZAttribute* a = other.attributes_.First(); a; a = a->Next()) SetAttribute(a->key, a->value);
  for (const ZDataNode* q = other.subItems_.First(); q; q = q->next_) AppendCopyOf(*q);
}

void ZDataNode::CopySubItems(const ZDataNode& other, ZDataNode* parent) {
  CheckNotAncestor(other);
  // Only the upward link is set: the parent neither lists this node nor owns it. The check above
  // has to run first, as it depends on the old chain of parents.
  parent_ = parent;
  for (const ZDataNode* q = other.subItems_.First(); q; q = q->next_) AppendCopyOf(*q);
}

// Zero means equal. A differing count or a missing attribute gives 1 whichever side has more, so
// the result tells equal from different and is no order to sort by.
int32_t ZDataNode::Compare(const ZDataNode& other) const {
  if (attributes_.Count() != other.attributes_.Count() || subItems_.Count() != other.subItems_.Count()) return 1;
  int32_t result = ZCompareNamesNoCase(name_, other.name_);
  if (result != 0) return result;
  result = value_.Compare(other.value_);
  if (result != 0) return result;
  for (const ZAttribute* a = attributes_.First(); a; a = a->Next()) {
    // Attributes are matched by key, so their order does not matter, while sub-items below are
    // compared position by position. The lookup overwrites the other node's attribute cache.
    if (!other.HasAttribute(a->key)) return 1;
    result = a->value.Compare(other.GetAttribute());
    if (result != 0) return result;
  }
  const ZDataNode* theirs = other.subItems_.First();
  // The sub-item counts were found equal at the top, so theirs cannot run out before mine.
  for (const ZDataNode* mine = subItems_.First(); mine; mine = mine->next_, theirs = theirs->next_) {
    result = mine->Compare(*theirs);
    if (result != 0) return result;
  }
  return 0;
}

// --- iterators

void ZSubItemIterator::Start(const ZDataNode& node, const ZString& name) {
  // Keeps a pointer to the node's own list, so the node must outlive the iteration.
  list_ = &node.SubItems();
  name_ = name;
  current_ = nullptr;
  begun_ = false;
}

bool ZSubItemIterator::Advance(bool prefix) {
  if (!list_) return false;
  // The step starts from the current node, which must therefore still be in its list. After the
  // end current_ is null with begun_ set, so further calls keep returning false until Start.
  ZDataNode* q = begun_ ? (current_ ? current_->Next() : nullptr) : list_->First();
  begun_ = true;
  for (; q; q = q->Next()) {
    const bool match = prefix ? q->Name().CompareNoCase(0, name_, 0, name_.Length()) == 0
                              : ZCompareNamesNoCase(q->Name(), name_) == 0;
    if (match) break;
  }
  current_ = q;
  return q != nullptr;
}

bool ZSubItemIterator::Next() { return Advance(false); }

bool ZSubItemIterator::NextWithPrefix() { return Advance(true); }

// The starting node belongs to the walk: the first Next returns it, and its sub-items follow.
void ZDataNodeIterator::Start(const ZDataNode& node) {
  stack_.clear();
  stack_.push_back(Position{&node, nullptr});
  current_ = const_cast<ZDataNode*>(&node);
  begun_ = false;
}

// Visits each node before its sub-items. For a root with a and c, where a holds b, the order is
// root, a, b, c. The stack keeps one entry for each level being walked, with the child reached
// there.
bool ZDataNodeIterator::Next() {
  if (!begun_) {
    begun_ = true;
    return !stack_.empty();
  }
  while (!stack_.empty()) {
    Position& top = stack_.back();
    // The current node's successor is read only now, so a node must not be deleted while it is
    // current.
    top.child = top.child ? top.child->Next() : top.parent->SubItems().First();
    if (!top.child) {
      stack_.pop_back();
      continue;
    }
    current_ = top.child;
    // The push may move the stack's elements and invalidate top, so only current_ is used from
    // here on. A node without sub-items at this moment gets no entry, and any added to it later
    // are not visited.
    if (current_->SubItems().First()) stack_.push_back(Position{current_, nullptr});
    return true;
  }
  current_ = nullptr;
  return false;
}

void ZDataNodeIterator::Clear() {
  // Swapping with an empty vector gives the memory back, whereas clear, as used in Start, keeps
  // the capacity. With the stack empty, Next returns false until the next Start.
  std::vector<Position>().swap(stack_);
  current_ = nullptr;
  begun_ = false;
}
