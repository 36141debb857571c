// Base of the objects that a parameter or a value part may own in one of its
// attachment slots: deleted through it when the owner goes.
#pragma once

class ZOwnedObject {
 public:
  ZOwnedObject() = default;
  ZOwnedObject(const ZOwnedObject&) = delete;
  ZOwnedObject& operator=(const ZOwnedObject&) = delete;
  virtual ~ZOwnedObject() = default;
};
