/*
 * Shares each GDI handle among wrapper copies through a counted record, and turns failed GDI calls
 * into ZException. Copying raises the count, and the wrapper that brings it to 0 frees the record,
 * along with the handle if the record owns it. Select keeps the displaced object in the selected
 * object's record, where Unselect finds it, so the two calls belong in pairs on the same context.
 */
#include "graphics/ZDeviceContext.h"

#include "core/ZException.h"

namespace {

[[noreturn]] void RaiseGdiOperationError() { throw ZException(ZString("GDI operation error."), kErrorGdi); }

// Tests only for a record; a wrapper made from a null handle has one, which is why Select tests
// the handle as well.
const ZGDIObject& RequireInitialized(const ZGDIObject& object) {
  if (!object.HasRecord()) throw ZException(ZString("Specified GDI object is not initialized."));
  return object;
}

}  // namespace

ZGDIObject::ZGDIObject(zgdi::Section* handle) : record_(new Record) {
  record_->handle = handle;
  // The clip is inclusive, hence the minus 1: a 640 x 480 section gives 0, 0, 639, 479. With a
  // null handle or a failed size query it stays the empty default.
  if (handle && zgdi::GetObjectSize(handle, width, height)) clip = {0, 0, width - 1, height - 1};
}

// Size and clip are copied per wrapper, so changing the clip of one copy leaves the others alone;
// only the record is shared.
ZGDIObject::ZGDIObject(const ZGDIObject& other)
    : ZGDIObjectBase(), width(other.width), height(other.height), clip(other.clip), record_(other.record_) {
  if (record_) ++record_->count;
}

ZGDIObject::~ZGDIObject() {
  if (!record_ || --record_->count > 0) return;
  if (record_->owned && record_->handle) DeleteHandle();
  delete record_;
}

void ZGDIObject::DeleteHandle() {
  if (!record_) return;
  zgdi::DeleteObject(record_->handle);
  // Cleared in the shared record, so the other copies see null and the last destructor does not
  // delete again.
  record_->handle = nullptr;
}

ZDeviceContext::ZDeviceContext(ZWindowId window) { AttachWindow(window); }

ZDeviceContext::ZDeviceContext(zgdi::Context* handle, bool owned) : record_(new Record) {
  record_->handle = handle;
  record_->owned = owned ? 1 : 0;
  // The kind comes from the context itself, so ReleaseHandle later picks the matching release
  // call.
  record_->kind = handle ? handle->kind : 0;
  record_->window = handle ? handle->window : 0;
}

ZDeviceContext::ZDeviceContext(const ZDeviceContext& other) : record_(other.record_) {
  if (record_) ++record_->count;
}

ZDeviceContext::~ZDeviceContext() { Drop(); }

void ZDeviceContext::Drop() {
  Record* record = record_;
  record_ = nullptr;
  // While other copies remain, only this wrapper lets go and the context stays alive.
  if (!record || --record->count > 0) return;
  if (record->handle && record->owned) {
    record_ = record;  // ReleaseHandle works on this wrapper's record
    ReleaseHandle();
    record_ = nullptr;
  }
  delete record;
}

void ZDeviceContext::ReleaseHandle() {
  if (!record_ || !record_->handle) return;
  if (record_->kind == 1)
    zgdi::ReleaseWindowContext(record_->window, record_->handle);
  else
    zgdi::DeleteContext(record_->handle);
  record_->handle = nullptr;
}

// On failure the wrapper holds no record: a raising constructor runs no
// destructor, so a record made before the raise would be lost.
void ZDeviceContext::AttachWindow(ZWindowId window) {
  Drop();
  zgdi::Context* handle = zgdi::AcquireWindowContext(window);
  if (!handle) throw ZException(ZString("Could create device context for a window."));
  record_ = new Record;
  record_->kind = 1;
  record_->window = window;
  record_->handle = handle;
}

void ZDeviceContext::CreateCompatible(const ZDeviceContext& other) {
  zgdi::Context* otherHandle = other.Handle();
  Drop();
  zgdi::Context* handle = zgdi::CreateCompatibleContext(otherHandle);
  if (!handle) throw ZException(ZString("Could not close a device context."));
  // The record's defaults, owned 1 and kind 0, make ReleaseHandle delete this context.
  record_ = new Record;
  record_->handle = handle;
}

void ZDeviceContext::Select(const ZGDIObject& object) {
  RequireInitialized(object);
  if (!object.record_->handle) throw ZException(ZString("Specified GDI object is not initialized."));
  zgdi::Section* previous = zgdi::SelectObject(Handle(), object.record_->handle);
  if (!previous) RaiseGdiOperationError();
  // A second Select of the same object before Unselect overwrites this, losing the object first
  // displaced.
  object.record_->previous = previous;
}

void ZDeviceContext::Unselect(const ZGDIObject& object) {
  RequireInitialized(object);
  if (object.record_->previous) zgdi::SelectObject(Handle(), object.record_->previous);
}

void ZDeviceContext::DrawFocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Right and bottom are passed one past the inclusive corners: 10 to 19 goes in as 10 and 20, ten
  // pixels.
  if (!zgdi::DrawFocusRect(Handle(), left, top, right + 1, bottom + 1)) RaiseGdiOperationError();
}

void ZDeviceContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const ZDeviceContext& source,
                            int32_t sourceX, int32_t sourceY, uint32_t operation) {
  if (!zgdi::BitBlt(Handle(), x, y, width, height, source.Handle(), sourceX, sourceY, operation))
    RaiseGdiOperationError();
}
