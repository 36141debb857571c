// The argument of every bidirectional Store: the direction, the key form and
// the node to read or write.
//
// A store that hands part of its work to a nested store (a sub-item, a
// member object) passes on bits 0 and 1 and nothing else.
#pragma once

#include <cstdint>

class ZDataNode;

struct ZStoreContext {
  enum Flag : uint8_t {
    kSaving = 0x01,      // set: write keys; clear: read keys
    kHashPrefix = 0x02,  // parameter keys carry the prefix "#"
    // A save that never leaves the process (the state a load keeps to put
    // back should it be refused): a store may leave its values uncompressed.
    // Nested stores do not inherit it.
    kInMemory = 0x04,
  };
  static constexpr uint8_t kNestedFlags = kSaving | kHashPrefix;

  bool IsSaving() const { return (flags & kSaving) != 0; }
  bool HasHashPrefix() const { return (flags & kHashPrefix) != 0; }
  bool IsInMemory() const { return (flags & kInMemory) != 0; }
  // The context of a nested store on another node.
  ZStoreContext Nested(ZDataNode* other) const { return {static_cast<uint8_t>(flags & kNestedFlags), other}; }

  uint8_t flags = 0;
  ZDataNode* node = nullptr;
};
