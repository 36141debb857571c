// The root of every value part: the value of a parameter or of an editor
// variable, kept under an id in a settings node.
//
//   GetFullText    the value as stored text (empty here)
//   SetFromText    the value from stored text (nothing here)
//   ResetToDefault the default back; whether the value moved
//   IsDefault      whether the value is at its default (false here)
//   Store          bidirectional by text: saving writes GetFullText under the
//                  id unless IsDefault; loading reads the id's text into
//                  SetFromText, or ResetToDefault when the node lacks it
//   LoadId         the id from a definition node's "id" key, when present
//
// An attached object of kind 2 is owned and deleted with the value part.
// Nothing here is for the audio thread: texts allocate.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "params/ZStoreContext.h"

class ZDataNode;
class ZOwnedObject;

class ZValueBase {
 public:
  ZValueBase() = default;
  ZValueBase(const ZValueBase&) = delete;
  ZValueBase& operator=(const ZValueBase&) = delete;
  virtual ~ZValueBase();

  virtual ZString GetFullText() const { return ZString(); }
  virtual void SetFromText(const ZString&) {}
  virtual bool ResetToDefault() = 0;
  virtual bool IsDefault() const { return false; }
  virtual void Store(const ZStoreContext& context);

  void LoadId(const ZDataNode& node);

  const ZTinyString& Id() const { return id_; }
  void SetId(const ZTinyString& id) { id_ = id; }
  // Kind 2 owns the object; any other kind borrows it.
  void Attach(int32_t kind, ZOwnedObject* object);
  ZOwnedObject* AttachedObject() const { return attached_; }
  int32_t AttachedKind() const { return attachedKind_; }
  uint8_t Status() const { return status_; }
  void SetStatus(uint8_t status) { status_ = status; }

 protected:
  ZTinyString id_ = ZTinyString("value");
  int32_t attachedKind_ = 0;
  ZOwnedObject* attached_ = nullptr;
  uint8_t status_ = 0;
};
