// The argument of every bidirectional Store: the direction, the key form and
// the node to read or write.
#pragma once

#include <cstdint>

class ZDataNode;

struct ZStoreContext {
  enum Flag : uint8_t {
    kSaving = 0x01,      // set: write keys; clear: read keys
    kHashPrefix = 0x02,  // parameter keys carry the prefix "#"
  };

  bool IsSaving() const { return (flags & kSaving) != 0; }
  bool HasHashPrefix() const { return (flags & kHashPrefix) != 0; }

  uint8_t flags = 0;
  ZDataNode* node = nullptr;
};
