// Reference counting, interface lookup and class-name tests for our own
// VST3 objects.
//
//   FObject          an object that starts with one reference, counts
//                    atomically and deletes itself with the last release;
//                    its lookup answers FUnknown with the object itself
//   ClassName        the object's class name
//   IsTypeOf         true for the class name and, when base classes are
//                    asked for, for the names of its bases
//   RefCount         the current count (for checks)
//   AnswerInterface  the step a lookup repeats for each interface it
//                    offers: on a matching identifier it adds a reference,
//                    stores the interface and answers true
//
// A class that adds interfaces overrides queryInterface, answers its own
// with AnswerInterface and hands the rest to its base; its addRef and
// release forward to FObject so that one count covers every interface part.
#pragma once

#include <atomic>

#include "hosts/vst3/Vst3Unknown.h"

namespace vst3 {

template <class I, class T>
bool AnswerInterface(const TUID iid, T* self, void** obj) {
  if (!IsSameUid(iid, I::iid)) return false;
  I* face = self;
  face->addRef();
  *obj = face;
  return true;
}

class FObject : public FUnknown {
 public:
  FObject() = default;
  FObject(const FObject&) = delete;
  FObject& operator=(const FObject&) = delete;
  virtual ~FObject();

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;

  virtual const char* ClassName() const { return "FObject"; }
  virtual bool IsTypeOf(const char* name, bool askBaseClass = true) const;
  uint32 RefCount() const { return refCount_.load(std::memory_order_acquire); }

  // The identity pointer: the same FUnknown whichever part is asked.
  FUnknown* Unknown() { return static_cast<FObject*>(this); }

 protected:
  // Shared by the IsTypeOf overrides: name equality, null equals nothing.
  static bool IsName(const char* name, const char* own);

 private:
  std::atomic<uint32> refCount_{1};
};

// Lookups start here: a null out-pointer is refused, a null identifier
// finds nothing. Answers true when the lookup may go on.
bool BeginLookup(const TUID iid, void** obj, tresult& result);

}  // namespace vst3
