// The one table of the process that turns the element names of a GUI
// description into the creators that build them: 47 layout and control
// names ("grid" ... "vector2deditor", looked up by a node's own name) and
// 30 value kinds ("int" ... "checkboxstate", looked up by a node's "type").
//
//   Ensure         the registry, built completely on first use and kept
//                  by the framework state (system/ZFrameworkGlobals.h)
//                  until that goes; never changed afterwards
//   Find (node)    the element creator of the node's name, or null
//   CreateValue    a new value read from the node (its "type" required:
//                  "Could not find required attribute ({0})." without
//                  it); null for a type that names no kind
//   HashName       the per-character steps of the one-at-a-time hash over
//                  the 16-bit codes with A-Z folded, ended by a mere
//                  multiplication by 9; the empty name hashes to 0
//
// Each table is split into buckets by ((h >> 11) ^ h) masked to 32
// element or 8 value buckets; a bucket is sorted by name (ASCII case and
// accents ignored) and searched by halving, so lookups allocate nothing.
//
// Element creators build their element inside a parent control: a control
// creator constructs the control as the parent's last child, sets its
// control type, lets it read its element (ZControl::ReadDescription) and,
// when asked to place it and unless it became the parent's client control,
// hands it to the parent's most recent layout, which reads its per-child
// keys; a layout creator appends its layout to the parent, lets it read its
// keys and creates the element's children on the same parent, placed.
//
// User-interface thread only; no lock (the tables are read-only once
// built).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"

class ZControl;
class ZDataNode;
class ZValuePart;

class ZTypeCreator {
 public:
  explicit ZTypeCreator(const ZString& name) : name_(name) {}
  ZTypeCreator(const ZTypeCreator&) = delete;
  ZTypeCreator& operator=(const ZTypeCreator&) = delete;
  virtual ~ZTypeCreator() = default;

  const ZString& Name() const { return name_; }

 private:
  ZString name_;
};

// A layout or control element.
class ZElementCreator : public ZTypeCreator {
 public:
  using ZTypeCreator::ZTypeCreator;
  virtual void Create(ZControl& parent, ZDataNode& node, bool inLayout) const = 0;
};

// A value kind: a new value made from the node, the caller's.
class ZValueCreator : public ZTypeCreator {
 public:
  using ZTypeCreator::ZTypeCreator;
  virtual std::unique_ptr<ZValuePart> Create(ZDataNode& node) const = 0;
};

class ZTypeRegistry {
 public:
  static constexpr int32_t kElementBuckets = 32;
  static constexpr int32_t kValueBuckets = 8;

  // Registers the 47 element names, then the 30 value names, in the fixed
  // order of gui/controls/ZElementCreators.cpp and ZValueKinds.cpp.
  ZTypeRegistry();
  ZTypeRegistry(const ZTypeRegistry&) = delete;
  ZTypeRegistry& operator=(const ZTypeRegistry&) = delete;
  // The value creators, then the element creators.
  ~ZTypeRegistry();

  static ZTypeRegistry& Ensure();
  // How many registries Ensure has built in this process (the tests show
  // that a second call builds none).
  static int32_t ConstructionCount();

  const ZElementCreator* Find(const ZDataNode& node) const;
  const ZElementCreator* FindElement(const ZString& name) const;
  const ZValueCreator* FindValue(const ZString& name) const;
  std::unique_ptr<ZValuePart> CreateValue(ZDataNode& node) const;

  static uint32_t HashName(const ZString& name);
  static int32_t ElementBucketOf(uint32_t hash) { return static_cast<int32_t>(((hash >> 11) ^ hash) & 31u); }
  static int32_t ValueBucketOf(uint32_t hash) { return static_cast<int32_t>(((hash >> 11) ^ hash) & 7u); }

  int32_t ElementCount() const { return elementCount_; }
  int32_t ValueCount() const { return valueCount_; }
  const std::vector<ZElementCreator*>& ElementBucket(int32_t i) const { return elements_[i]; }
  const std::vector<ZValueCreator*>& ValueBucket(int32_t i) const { return values_[i]; }

  // The registry owns the creator from here on.
  void RegisterElement(std::unique_ptr<ZElementCreator> creator);
  void RegisterValue(std::unique_ptr<ZValueCreator> creator);

  // Before the first entry whose name does not sort before the creator's
  // (a name equal but for case goes in front) by a linear scan up to seven
  // entries; in a larger bucket appended when the last name is not greater,
  // else at FindInsertPosition's place. The index used.
  template <typename C>
  static int32_t InsertSorted(std::vector<C*>& bucket, C* creator);
  // The binary search of InsertSorted over entries first..last: -1 for an
  // empty span, 0 for one entry, first or last when the name lies outside,
  // an equal entry's index, else the upper (preferUpper) or lower of the
  // two entries around the name.
  template <typename C>
  static int32_t FindInsertPosition(int32_t first, int32_t last, const std::vector<C*>& bucket, const ZString& name,
                                    bool preferUpper);
  // ASCII case and accents ignored, over both whole names.
  static int32_t CompareNames(const ZString& a, const ZString& b);

 private:
  template <typename C>
  static C* Search(const std::vector<C*>& bucket, const ZString& name);
  void Clear();

  std::vector<ZElementCreator*> elements_[kElementBuckets];
  int32_t elementCount_ = 0;
  std::vector<ZValueCreator*> values_[kValueBuckets];
  int32_t valueCount_ = 0;
};

// The two fixed lists (gui/controls/ZElementCreators.cpp and
// gui/controls/ZValueKinds.cpp).
void RegisterElementCreators(ZTypeRegistry& registry);
void RegisterValueCreators(ZTypeRegistry& registry);
