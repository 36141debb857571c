/*
 * Gives an editor view default answers to a VST3 host, so a derived class overrides just what it
 * supports. The parent window is kept between attached and removed, with a hook for derived
 * classes at each end. The frame is the way back to the host, and both RequestResize and
 * QueryRunLoop depend on it. RequestResize leaves the kept rectangle alone; onSize and SetRect
 * change it.
 */
#include "hosts/vst3/CPluginView.h"

namespace vst3 {

CPluginView::CPluginView(const ViewRect* rect) : rect_(rect != nullptr ? *rect : ViewRect{0, 0, 0, 0}) {}

CPluginView::~CPluginView() {
  if (frame_ != nullptr) frame_->release();
}

tresult CPluginView::queryInterface(const TUID iid, void** obj) {
  tresult result = kNoInterface;
  if (!BeginLookup(iid, obj, result)) return result;
  if (AnswerInterface<IPlugView>(iid, this, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

// Every type is refused here, so a derived view has to override this to be offered a parent.
tresult CPluginView::isPlatformTypeSupported(FIDString /*type*/) { return kResultFalse; }

tresult CPluginView::attached(void* parent, FIDString /*type*/) {
  // Stored before the hook runs, so AttachedToParent can already use GetSystemWindow.
  systemWindow_ = parent;
  AttachedToParent();
  return kResultOk;
}

tresult CPluginView::removed() {
  // The hook comes first, so cleanup in a derived class still finds the parent window.
  RemovedFromParent();
  systemWindow_ = nullptr;
  return kResultOk;
}

tresult CPluginView::onWheel(float /*distance*/) { return kResultFalse; }
tresult CPluginView::onKeyDown(char16 /*key*/, int16 /*keyCode*/, int16 /*modifiers*/) { return kResultFalse; }
tresult CPluginView::onKeyUp(char16 /*key*/, int16 /*keyCode*/, int16 /*modifiers*/) { return kResultFalse; }

tresult CPluginView::getSize(ViewRect* size) {
  if (size == nullptr) return kInvalidArgument;
  *size = rect_;
  return kResultTrue;
}

tresult CPluginView::onSize(ViewRect* newSize) {
  if (newSize == nullptr) return kInvalidArgument;
  rect_ = *newSize;
  return kResultTrue;
}

tresult CPluginView::onFocus(TBool /*state*/) { return kResultFalse; }

tresult CPluginView::setFrame(IPlugFrame* frame) {
  if (frame == frame_) return kResultTrue;
  // Counting the new frame before releasing the old one means the view never holds an uncounted
  // frame.
  if (frame != nullptr) frame->addRef();
  if (frame_ != nullptr) frame_->release();
  frame_ = frame;
  return kResultTrue;
}

tresult CPluginView::canResize() { return kResultFalse; }
tresult CPluginView::checkSizeConstraint(ViewRect* /*rect*/) { return kResultFalse; }

tresult CPluginView::RequestResize(const ViewRect& size) {
  if (frame_ == nullptr) return kResultFalse;
  // resizeView takes a non-const pointer; the copy keeps the caller's rectangle unchanged.
  ViewRect wanted = size;
  return frame_->resizeView(this, &wanted);
}

Linux::IRunLoop* CPluginView::QueryRunLoop() const {
  if (frame_ == nullptr) return nullptr;
  void* found = nullptr;
  // The reference gained by this query passes to the caller, who must release it.
  if (frame_->queryInterface(Linux::IRunLoop::iid, &found) != kResultOk) return nullptr;
  return static_cast<Linux::IRunLoop*>(found);
}

bool CPluginView::IsTypeOf(const char* name, bool askBaseClass) const {
  return IsName(name, "CPluginView") || (askBaseClass && FObject::IsTypeOf(name, true));
}

}  // namespace vst3
