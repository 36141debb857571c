// Settings documents: the node tree that every persistent thing is kept in
// (plug-in state, presets, configuration, resource library definitions).
//
// A ZDataNode has a name, one tagged value, an ordered list of attributes
// (each a hashed name and a value) and an ordered list of sub-items. Value,
// attributes and sub-items may all be present at once.
//
//   ZHashedName     attribute key: the name and its 32-bit hash
//   ZAttribute      one attribute record (pooled)
//   ZAttributeList  attributes in insertion order
//   ZDataNodeList   sub-items in insertion order
//   ZRecordPool     the process-wide record pools of nodes and attributes
//   ZDataNode       the node and its documents (binary and XML forms,
//                   loading and saving, preset tree utilities)
//   ZSubItemIterator, ZDataNodeIterator  walks over sub-items and subtrees
//   ZDocumentLimits the caps every reader of outside documents enforces
//
// Names compare ignoring ASCII case with accented letters folded to their
// base letters; attributes are found by hash first, then by that comparison.
// "First" always means first in list order.
//
// Concurrency: a document is used by one thread at a time (callers that
// share one hold their own lock). The two record pools are shared by every
// thread, each under its own lock. Nothing here is for the audio thread:
// every operation may allocate or take a pool lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ZCharFold.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "core/ZStringHash.h"
#include "system/ZVariant.h"

class ZBuffer;
class ZDataNode;
class ZSearchQuery;
class ZStream;
class ZWriteBuffer;

// The key of an attribute. The hash is ZStringHash of the name: one-at-a-time
// over 16-bit units, only A-Z folded, 8-bit texts sign-extended first, so
// "Width" and "width" hash alike.
class ZHashedName {
 public:
  // Borrows the literal; the hash is computed.
  ZHashedName(const char* literal);
  // Borrows the literal with a hash computed in advance; it must be the one
  // HashOf gives for the literal.
  ZHashedName(const char* literal, uint32_t precomputedHash);
  // A short copy of the name; the hash is computed from the copy.
  explicit ZHashedName(const ZString& name);
  explicit ZHashedName(const ZShortString& name);

  template <int N>
  static uint32_t HashOf(const ZBasicText<N>& text) {
    return text.IsLiteral() ? ZStringHash(text.Data8(), text.Length()) : ZStringHash(text.Data16(), text.Length());
  }

  // The hash difference as a signed 32-bit number when the hashes differ,
  // else the case-insensitive comparison of the names; 0: the same name.
  static int32_t Compare(const ZHashedName& a, const ZHashedName& b);

  uint32_t hash;
  ZShortString name;
};

// Case- and accent-insensitive comparison of two whole texts of any size:
// negative, zero or positive.
template <int N, int M>
int32_t ZCompareNamesNoCase(const ZBasicText<N>& a, const ZBasicText<M>& b) {
  auto against = [&](const auto* first) {
    return b.IsLiteral() ? ztext::CompareFolded<true>(first, b.Data8(), ZString::kWhole)
                         : ztext::CompareFolded<true>(first, b.Data16(), ZString::kWhole);
  };
  return a.IsLiteral() ? against(a.Data8()) : against(a.Data16());
}

// A process-wide pool of equal-sized records: 1 MiB blocks mapped from the
// system, carved one record after another, released records reused
// last-in first-out before anything new is carved. Each block counts its
// records in use; ReleaseUnusedBlocks gives wholly unused blocks back to
// the system, so one large document does not stay resident after it is
// gone: the two process pools do it whenever a root document's tree goes
// and more than kReleaseAboveBytes lie unused, down to kKeptUnusedBytes
// (what the next document of that size finds without asking the system).
// ReleaseWhenUnused (at unload) frees every block once no record is handed
// out any more, at once or with the Free of the last one, so static owners
// that give their records back late still find the pool. Every call holds
// the pool's own lock; they may block, and Allocate may call the system.
class ZRecordPool {
 public:
  static constexpr size_t kBlockBytes = 1u << 20;
  // Unused blocks of a process pool: more than this many bytes of them go
  // back to the system after a document, down to the kept ones.
  static constexpr int64_t kReleaseAboveBytes = int64_t{8} << 20;
  static constexpr int64_t kKeptUnusedBytes = int64_t{4} << 20;

  // recordSize is rounded up to the record alignment.
  explicit ZRecordPool(size_t recordSize);
  // Frees every block; no record may be in use. The process-wide pools
  // are never destroyed.
  ~ZRecordPool();
  ZRecordPool(const ZRecordPool&) = delete;
  ZRecordPool& operator=(const ZRecordPool&) = delete;

  // Raw storage for one record, contents undefined. Raises "Could not
  // acquire lock." when the lock cannot be had.
  void* Allocate();
  // Gives a record back; its contents have been destroyed. Null is ignored.
  void Free(void* record);

  // When the blocks without a record in use hold more than aboveBytes, all
  // of them but the newest keepBytes worth go back to the system (the
  // newest block, being carved, always stays); their released records
  // leave the free list, the others keep their order. Walks the free list
  // once: O(records released and not reused).
  void ReleaseUnusedBlocks(int64_t aboveBytes, int64_t keepBytes);
  // From now on the blocks go back to the system whenever no record is out.
  void ReleaseWhenUnused();

  size_t RecordSize() const { return recordSize_; }
  // Records handed out and not given back.
  int64_t RecordsInUse() const;
  // Blocks taken from the system and not given back.
  int64_t BlockCount() const;
  // Blocks among them without a record in use.
  int64_t UnusedBlockCount() const;

 private:
  struct FreeRecord {
    FreeRecord* next;
  };
  // At the start of every block, inside the lead of eight record sizes.
  struct BlockHeader {
    BlockHeader* previous;  // the next older block
    int64_t used;           // records of this block handed out
  };

  static BlockHeader* BlockOf(const void* record) {
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<uintptr_t>(record) & ~uintptr_t{kBlockBytes - 1});
  }
  void FreeBlocks();

  size_t recordSize_;
  BlockHeader* blocks_ = nullptr;   // newest block, the one being carved
  unsigned char* carve_ = nullptr;  // next unused record of the newest block
  unsigned char* carveEnd_ = nullptr;
  FreeRecord* freeList_ = nullptr;  // released records, most recent first
  int64_t blockCount_ = 0;
  int64_t unusedBlocks_ = 0;
  int64_t inUse_ = 0;
  bool releaseWhenUnused_ = false;
  mutable ZCriticalSection lock_;
};

// The two pools of the process.
struct ZDataNodePool {
  static ZRecordPool& Instance();
  // Returns a node's memory after its contents were destroyed.
  static void Free(void* record) { Instance().Free(record); }
  // Both pools give back their unused blocks beyond kKeptUnusedBytes when
  // more than kReleaseAboveBytes lie unused: after a document's tree went.
  static void ReleaseUnusedBlocks();
};
struct ZNodePool {
  static ZRecordPool& Instance();
};

// One attribute: its key and value, linked into its node's list.
class ZAttribute {
 public:
  // A new record from the attribute pool with the name copied and the hash
  // computed from the copy. Nothing is left in the pool's hands on failure.
  static ZAttribute* New(const ZHashedName& key, const ZVariant& value);
  // The same, taking the value over (it is left an empty text).
  static ZAttribute* NewTaking(const ZHashedName& key, ZVariant& value);
  // Destroys the attribute and returns its record to the pool.
  static void Delete(ZAttribute* attribute);

  ZAttribute* Previous() const { return previous_; }
  ZAttribute* Next() const { return next_; }

  ZHashedName key;
  ZVariant value;

 private:
  friend class ZAttributeList;
  explicit ZAttribute(const ZHashedName& key);
  ~ZAttribute() = default;

  ZAttribute* previous_ = nullptr;
  ZAttribute* next_ = nullptr;
};

// Attributes in the order they were added; new ones always go last.
class ZAttributeList {
 public:
  ZAttributeList() = default;
  // Copies every attribute of the other list in order: hash, name, value.
  ZAttributeList(const ZAttributeList& other);
  ZAttributeList& operator=(const ZAttributeList& other) {
    Assign(other);
    return *this;
  }
  ~ZAttributeList() { Clear(); }

  // Empties the list, then appends a copy of each attribute of other.
  void Assign(const ZAttributeList& other);
  void Append(ZAttribute* attribute);
  // Unlinks the attribute; unless keep, destroys it (record back to the pool).
  void Remove(ZAttribute* attribute, bool keep);
  // Every attribute destroyed, records back to the pool.
  void Clear() { DeleteAll(false); }
  // As Clear; with keep the attributes are only forgotten.
  void DeleteAll(bool keep);
  // Moves every attribute, in order, to the end of target; this list is
  // left empty. Nothing is copied.
  void MoveTo(ZAttributeList& target);

  // First attribute with the key's name (hashes compared first), or null.
  ZAttribute* Find(const ZHashedName& key) const;

  ZAttribute* First() const { return first_; }
  ZAttribute* Last() const { return last_; }
  int32_t Count() const { return count_; }

 private:
  ZAttribute* first_ = nullptr;
  ZAttribute* last_ = nullptr;
  int32_t count_ = 0;
};

// The sub-items of a node in insertion order. Every node in such a list came
// from the node pool and belongs to the list.
class ZDataNodeList {
 public:
  ZDataNodeList() = default;
  ZDataNodeList(const ZDataNodeList&) = delete;
  ZDataNodeList& operator=(const ZDataNodeList&) = delete;
  ~ZDataNodeList() { DeleteAll(false); }

  // Takes a child out of the list (both its links cleared); unless keep, it
  // is destroyed and its memory returned to the node pool. A kept node is
  // the caller's, to be given back with ZDataNode::Delete.
  void Unlink(ZDataNode* node, bool keep);
  // Destroys every node (whole subtrees), or with keep only forgets them.
  void DeleteAll(bool keep);
  // Stable ascending order of the named attribute's text (a missing
  // attribute counts as the empty text), case- and accent-insensitive:
  // a cocktail-shaker exchange sort on the links.
  void SortByAttribute(const ZString& attributeName);
  // The comparison the sort uses: negative, zero or positive.
  static int32_t CompareByAttribute(const ZString& attributeName, const ZDataNode& a, const ZDataNode& b);
  // Stable ascending order of the node names, case- and accent-insensitive
  // (the presets window brings a folder's "Directory" sub-items before its
  // "preset" ones, each group in its order).
  void SortByName();
  // The node at position from moved: to the front when to < 0, before the
  // node now at position to when to < count - 1, else to the end. Nothing
  // with fewer than two nodes or from == to; a from outside the list moves
  // nothing. The count stays.
  void MoveItem(int32_t from, int32_t to);

  ZDataNode* First() const { return first_; }
  ZDataNode* Last() const { return last_; }
  int32_t Count() const { return count_; }
  // The i-th node by walking from the first, or null.
  ZDataNode* At(int32_t index) const;
  // True when the node is linked into this list (its neighbours checked).
  bool Contains(const ZDataNode* node) const;

 private:
  friend class ZDataNode;

  // Links a pooled node in as the last one (its parent set by the caller).
  void Append(ZDataNode* node);
  // Takes a linked node out by its links alone (parent and caches stay).
  void Detach(ZDataNode* node);
  // Exchanges two adjacent nodes, a directly before b.
  void SwapAdjacent(ZDataNode* a, ZDataNode* b);
  // The cocktail-shaker exchange sort with a comparison of two nodes.
  template <typename Compare>
  void ExchangeSort(Compare compare);

  ZDataNode* first_ = nullptr;
  ZDataNode* last_ = nullptr;
  int32_t count_ = 0;
};

// Limits that every reader of a document from outside (chunk, preset,
// clipboard, file) enforces, so that no crafted input can exhaust the stack
// or memory. Refusals are ZException code 256 with "Invalid file contents. "
// and the complaint.
struct ZDocumentLimits {
  // Open nodes at one time, the root included.
  static constexpr int32_t kMaxDepth = 256;
  // Bytes of one uncompressed document.
  static constexpr int64_t kDefaultMaxBytes = int64_t{256} << 20;
  // Nodes plus attributes of one document.
  static constexpr int64_t kDefaultMaxRecords = int64_t{1} << 22;

  // A compressed document whose stored size is known (a chunk, a preset
  // file, the clipboard's text) unfolds to at most kUnfoldRatio times that
  // size plus kUnfoldSlackBytes. Real documents compress 3 to 20 times;
  // deflate reaches about 1000 times only on long runs (crafted data, a
  // silent blob), so the bound cuts a crafted input's reach 16-fold while
  // any document up to 1 MiB passes whatever its ratio.
  static constexpr int64_t kUnfoldRatio = 64;
  static constexpr int64_t kUnfoldSlackBytes = int64_t{1} << 20;

  static int64_t MaxBytes();
  static int64_t MaxRecords();
  // The bytes a compressed document of storedBytes may unfold to: the
  // ratio bound, never above MaxBytes; MaxBytes for a negative size
  // (unknown).
  static int64_t MaxUnfoldedBytes(int64_t storedBytes);
  // Process-wide; for tests and tools. Values below 1 restore the defaults.
  static void Set(int64_t maxBytes, int64_t maxRecords);

  // "Invalid file contents. The document is nested deeper than 256 levels."
  [[noreturn]] static void RaiseTooDeep();
  // "Invalid file contents. The document is larger than {0} bytes."
  [[noreturn]] static void RaiseTooLarge();
  // "Invalid file contents. The document holds more than {0} nodes and attributes."
  [[noreturn]] static void RaiseTooManyRecords();
  // For a compressed document of storedBytes that unfolds beyond
  // MaxUnfoldedBytes: "Invalid file contents. The compressed document
  // unfolds to more than {0} bytes, over {1} times its {2} stored bytes."
  // (the bound, kUnfoldRatio, storedBytes) when the ratio bound is the one
  // passed, else RaiseTooLarge.
  [[noreturn]] static void RaiseUnfoldsTooFar(int64_t storedBytes);

  // The bytes that the last compressed document loaded on this thread
  // (LoadFromStream, LoadFromFile) inflated, in all its passes, also when
  // it was refused: what a refusal cost.
  static int64_t LastInflatedBytes();
};

class ZDataNode {
 public:
  // Bits of Flags(); only the root's are consulted.
  enum Flag : uint8_t {
    kPresetFlag = 1,  // loaded or saved as a preset or preset-like snapshot
    kModeFlag = 2,    // kept for the embedded-plug-in store
  };

  // A root owned by the caller: empty name, empty-text value.
  ZDataNode();
  explicit ZDataNode(const ZString& name);
  // Deletes attributes and the whole subtree (their records back to the
  // pools; for a root, the pools then give large unused parts back to the
  // system). A pooled node is destroyed through Delete.
  ~ZDataNode();
  ZDataNode(const ZDataNode&) = delete;
  ZDataNode& operator=(const ZDataNode&) = delete;

  // A node from the node pool; nothing is left in the pool's hands on failure.
  static ZDataNode* New(const ZString& name);
  // Destroys a pooled node with its subtree and returns its memory, after
  // taking it out of its parent's list. Null is ignored; a node that is not
  // from the pool raises.
  static void Delete(ZDataNode* node);

  // --- identity
  const ZString& Name() const { return name_; }
  void SetName(const ZString& name) { name_ = name; }
  ZVariant& Value() { return value_; }
  const ZVariant& Value() const { return value_; }
  ZDataNode* Parent() const { return parent_; }
  ZDataNode* Previous() const { return previous_; }
  ZDataNode* Next() const { return next_; }
  const ZDataNodeList& SubItems() const { return subItems_; }
  ZAttributeList& Attributes() { return attributes_; }
  const ZAttributeList& Attributes() const { return attributes_; }
  uint8_t Flags() const { return flags_; }
  void SetFlags(uint8_t flags) { flags_ = flags; }
  // Bit 0 of the root's flags (the parent links walked up).
  bool IsPresetDocument() const;

  // --- attributes
  // Assigns the value to the first attribute with the key's name (its name,
  // hash and place stay), else appends a new one; the cache is not touched.
  ZVariant& SetAttribute(const ZHashedName& key, const ZVariant& value);
  // Finds the first attribute with the key's name and caches it (or null).
  bool HasAttribute(const ZHashedName& key) const;
  // The cached attribute's value; raises "There is no attribute in the
  // cache. Previous call to HasAttribute probably did not succeed."
  ZVariant& GetAttribute();
  const ZVariant& GetAttribute() const;
  // Raises "Could not find required attribute ({0})."; the cache stays.
  ZVariant& GetRequiredAttribute(const ZHashedName& key);
  // The first attribute's text form, else a copy of the default.
  ZString GetAttributeText(const ZHashedName& key, const ZString& defaultText) const;
  // Deletes the first attribute with the key's name; clears a cache on it.
  void RemoveAttribute(const ZHashedName& key);
  // Appends without looking for the name (the document readers); the value
  // is taken over. Returns the new attribute.
  ZAttribute* AppendAttribute(const ZHashedName& key, ZVariant& value);

  // --- the value
  // length > 0: a byte buffer of the bytes, deflated when compress; else
  // the empty text.
  void SetBinaryValue(const void* bytes, int64_t length, bool compress);
  // The value's bytes into buffer, at most length of them (a compressed
  // buffer inflated; a text decoded as "$" + base64, inflated when
  // inflateText and it holds zlib data). Mode 0: fewer bytes raise "Value
  // doesn't have correct format."; 1: the rest of the buffer stays; other:
  // the rest is zeroed. Outside mode 0 a failure or an empty value zeroes
  // the buffer and gives 0. Returns the bytes delivered.
  int64_t GetBinaryValue(void* buffer, int32_t length, bool inflateText, int32_t mode) const;
  // A non-empty value's bytes to the stream, then the stream rewound (a
  // failing rewind ignored).
  void CopyValueToStream(ZStream& stream, bool inflateText) const;

  // --- sub-items (names compared case- and accent-insensitively)
  // Finds the first sub-item with the name and caches it (or null).
  bool HasSubItem(const ZString& name) const;
  // Depth first, pre-order; caches the node found at any depth (or null);
  // the caches of the searched descendants change too.
  bool HasSubItemRecursive(const ZString& name) const;
  // The cached sub-item; raises "There is no subitem in the cache. Previous
  // call to HasSubItem probably did not succeed."
  ZDataNode* GetSubItem() const;
  ZDataNode* FindSubItem(const ZString& name) const;
  // The first sub-item with the name, else a new last one.
  ZDataNode* ProvideSubItem(const ZString& name);
  // Raises "Could not find required subitem ({0})."
  ZDataNode* GetRequiredSubItem(const ZString& name) const;
  // The first sub-item with the name whose attribute of attributeName
  // compares equal to value; each examined sub-item's attribute cache is
  // left at its attribute of that name (or null).
  ZDataNode* FindSubItemWithAttribute(const ZString& name, const ZString& attributeName, const ZVariant& value) const;
  ZDataNode* ProvideSubItemWithAttribute(const ZString& name, const ZString& attributeName, const ZVariant& value);
  // The first sub-item with the name whose value equals the text.
  ZDataNode* FindSubItemWithValue(const ZString& name, const ZString& text) const;
  // Always a new last sub-item (same names repeat freely).
  ZDataNode* AppendSubItem(const ZString& name);
  void ClearSubItems();
  // Deletes every sub-item with the name; the others keep their order.
  void RemoveSubItems(const ZString& name);
  // Nodes with the name at every depth below this one.
  int32_t CountSubItemsRecursive(const ZString& name) const;
  // Unlinks this pooled node from its parent (if any) and deletes it; a
  // root that is an ordinary object raises (its owner destroys it).
  void RemoveAndDelete();

  // --- whole nodes and trees
  // Value, attributes and sub-items deleted, caches and flag bits cleared;
  // name, parent and siblings stay.
  void Clear();
  // Clear, then name, value, attributes and deep copies of the sub-items.
  ZDataNode& Assign(const ZDataNode& other);
  // Every attribute of other set here in its order, then deep copies of
  // its sub-items appended. Raises for other being this node or above it.
  void MergeFrom(const ZDataNode& other);
  // The parent link set to parent (for a root about to stand for a node of
  // another tree; the node is not linked into parent's list), then deep
  // copies of other's sub-items appended. Raises for other being this node
  // or above it.
  void CopySubItems(const ZDataNode& other, ZDataNode* parent);
  // 0 when the trees are equal (attributes in any order, sub-items by
  // position), non-zero otherwise; no total order. Leaves other's attribute
  // cache at the last attribute found.
  int32_t Compare(const ZDataNode& other) const;

  // --- tree utilities for presets
  // The randomizer's crossover with other, drawing from ZRandomState; other
  // loses every sub-item that matched one of this node's by name.
  void RandomMerge(ZDataNode& other, bool recursive);
  // Sub-items with the name at every depth whose "first second" attribute
  // texts the query matches.
  int32_t CountMatchingSubItemsRecursive(const ZString& name, const ZString& firstAttribute,
                                         const ZString& secondAttribute, const ZSearchQuery& query) const;
  void SortSubItemsByAttribute(const ZString& attributeName) { subItems_.SortByAttribute(attributeName); }
  void SortSubItemsByName() { subItems_.SortByName(); }
  void MoveSubItem(int32_t from, int32_t to) { subItems_.MoveItem(from, to); }

  // --- the ZBX binary form
  // The tree to the stream, as one zlib stream (level 9) when compress; XML
  // text instead while ZBX is disabled. Raises for a tree nested deeper than
  // readers accept.
  void SaveZbx(ZStream& stream, bool compress) const;
  // The records of this node and its subtree; the root (depth 0) closes
  // with '~', deeper nodes with '/'.
  void WriteZbxRecords(ZWriteBuffer& out, int32_t depth) const;
  // Clear, then the 4-byte header and the records of the rest of the stream.
  void LoadZbx(ZStream& stream);
  // Parses records from offset into this node.
  void ReadZbx(const ZBuffer& data, int64_t offset);
  // LoadZbx through an inflating stream, else of the plain stream from the
  // same position (a document recognised in the compressed form that then
  // fails raises its own complaint instead).
  void LoadZbxFromStream(ZStream& stream);
  // The process-wide setting "DisableZBX": writers produce XML text instead.
  static bool IsZbxDisabled();
  static void SetZbxDisabled(bool disabled);

  // --- the XML text form (defined with the XML reader and writer)
  void LoadXml(ZStream& stream);
  void LoadXmlFromStream(ZStream& stream);
  void SaveXml(ZStream& stream, bool compress, bool compact = false) const;

  // --- whole documents
  // The document from the stream's position on, in any stored form: ZBX or
  // XML, each plain or compressed, or "$" + base64 of any of them. The
  // stream is inflated once, and the first unfolded bytes tell the form;
  // data that is no zlib stream is tried in the plain forms and the text
  // form next, from the same position. A ZBX document whose header was
  // recognised, or a compressed document, that then fails raises its own
  // complaint; bytes that are no stored form (zlib data that unfolds into
  // neither form included) raise "Invalid file contents. The data is in
  // none of the stored forms of a settings document." (code 256); an empty
  // stream raises the stream read error. storedBytes, for a document from
  // outside whose size is known (a chunk, a preset, the clipboard's text),
  // bounds what a compressed form may unfold to
  // (ZDocumentLimits::MaxUnfoldedBytes); negative: the absolute caps only.
  // After a failure the node is left empty (its name may have changed).
  void LoadFromStream(ZStream& stream, int64_t storedBytes = -1);
  // LoadFromStream bounded by the file's size. The file is opened as one
  // from outside (ZFileStream::OpenRegularFile): anything but a regular
  // file, and a file over maxBytes (ZDocumentLimits::MaxBytes when
  // negative), is refused before a byte is read, and a FIFO never holds
  // the caller.
  void LoadFromFile(const ZString& path, int64_t maxBytes = -1);
  // The ZBX form (compressed when asked), or XML while ZBX is disabled;
  // the file is touched only once the document is serialised.
  void SaveToFile(const ZString& path, bool compress) const;
  void SaveXmlToFile(const ZString& path, bool compress) const;
  // "$" + base64 of the compressed form.
  ZString SaveToText() const;

 private:
  friend class ZDataNodeList;

  // A deep copy of source appended as the last sub-item.
  void AppendCopyOf(const ZDataNode& source);
  // Raises when other is this node or one of its ancestors.
  void CheckNotAncestor(const ZDataNode& other) const;
  // Clears the sub-item caches of this node and its ancestors that point
  // at gone or below it (gone is about to be deleted).
  void ForgetSubItem(const ZDataNode* gone) const;
  // Before this node's subtree is emptied: ancestors' caches into it are
  // cleared, and this node's own caches (with self also the attribute cache).
  void ForgetSubtreeCaches(bool self) const;

  ZDataNode* previous_ = nullptr;
  ZDataNode* next_ = nullptr;
  ZDataNode* parent_ = nullptr;
  ZDataNodeList subItems_;
  ZString name_;
  ZVariant value_;
  ZAttributeList attributes_;
  mutable ZAttribute* attributeCache_ = nullptr;
  mutable ZDataNode* subItemCache_ = nullptr;
  uint8_t flags_ = 0;
  bool pooled_ = false;
};

// Walks the sub-items of one node that have a name (or a name prefix). The
// node and the walked sub-items must outlive the walk.
class ZSubItemIterator {
 public:
  void Start(const ZDataNode& node, const ZString& name);
  // The next sub-item with the name; false at the end.
  bool Next();
  // The next sub-item whose name begins with the name.
  bool NextWithPrefix();
  ZDataNode* Current() const { return current_; }

 private:
  bool Advance(bool prefix);

  const ZDataNodeList* list_ = nullptr;
  ZString name_;
  ZDataNode* current_ = nullptr;
  bool begun_ = false;
};

// Depth-first pre-order walk over a node and all its descendants on an
// explicit stack (no recursion). Nodes must not be deleted during the walk.
class ZDataNodeIterator {
 public:
  void Start(const ZDataNode& node);
  // The node itself first, then its descendants; false at the end.
  bool Next();
  ZDataNode* Current() const { return current_; }
  // Frees the stack.
  void Clear();

 private:
  struct Position {
    const ZDataNode* parent;
    ZDataNode* child;  // null: not begun
  };

  std::vector<Position> stack_;
  ZDataNode* current_ = nullptr;
  bool begun_ = false;
};
