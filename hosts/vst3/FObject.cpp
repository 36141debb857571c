/*
 * Counts references, deletes the object at the last release and ends the chain of interface
 * lookups at FUnknown.
 */
#include "hosts/vst3/FObject.h"

#include <cstring>

namespace vst3 {

FObject::~FObject() = default;

tresult FObject::queryInterface(const TUID iid, void** obj) {
  tresult result = kNoInterface;
  if (!BeginLookup(iid, obj, result)) return result;
  if (IsSameUid(iid, FUnknown::iid)) {
    // COM-style identity: callers may compare FUnknown pointers to tell whether two interfaces
    // belong to one object, so the answer has to be the same pointer each time.
    FUnknown* self = Unknown();
    self->addRef();
    *obj = self;
    return kResultOk;
  }
  return kNoInterface;
}

uint32 FObject::addRef() { return refCount_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 FObject::release() {
  // The acquire-release order makes other threads' earlier writes visible to the thread that
  // deletes. The result is kept in a local because refCount_ no longer exists after the delete.
  const uint32 left = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

bool FObject::IsTypeOf(const char* name, bool /*askBaseClass*/) const { return IsName(name, "FObject"); }

bool FObject::IsName(const char* name, const char* own) { return name != nullptr && std::strcmp(name, own) == 0; }

bool BeginLookup(const TUID iid, void** obj, tresult& result) {
  if (obj == nullptr) {
    result = kInvalidArgument;
    return false;
  }
  *obj = nullptr;
  if (iid == nullptr) {
    result = kNoInterface;
    return false;
  }
  return true;
}

}  // namespace vst3
