// The editor view base: keeps the host's frame, the parent window and the
// view's rectangle.
//
//   attached         keeps the parent, then AttachedToParent; kResultOk
//   removed          RemovedFromParent, then forgets the parent; kResultOk
//   getSize          the kept rectangle; onSize keeps the new one
//                    (kInvalidArgument for a null rectangle)
//   setFrame         keeps the frame (counted; null lets it go)
//   isPlatformTypeSupported, onWheel, onKeyDown, onKeyUp, onFocus,
//   canResize, checkSizeConstraint  kResultFalse: nothing handled here
//   RequestResize    asks the frame for a new size (the host answers with
//                    onSize in the same call); kResultFalse without a frame
//   QueryRunLoop     the frame's Linux run loop, counted, or null
//   GetFrame, GetSystemWindow, IsAttached, GetRect, SetRect
//
// Lookup: IPlugView, then FObject's. User-interface thread only.
#pragma once

#include "hosts/vst3/FObject.h"
#include "hosts/vst3/Vst3PlugView.h"

namespace vst3 {

class CPluginView : public FObject, public IPlugView {
 public:
  // The rectangle starts empty when none is given.
  explicit CPluginView(const ViewRect* rect = nullptr);
  ~CPluginView() override;

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  tresult isPlatformTypeSupported(FIDString type) override;
  tresult attached(void* parent, FIDString type) override;
  tresult removed() override;
  tresult onWheel(float distance) override;
  tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
  tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
  tresult getSize(ViewRect* size) override;
  tresult onSize(ViewRect* newSize) override;
  tresult onFocus(TBool state) override;
  tresult setFrame(IPlugFrame* frame) override;
  tresult canResize() override;
  tresult checkSizeConstraint(ViewRect* rect) override;

  tresult RequestResize(const ViewRect& size);
  Linux::IRunLoop* QueryRunLoop() const;

  IPlugFrame* GetFrame() const { return frame_; }
  void* GetSystemWindow() const { return systemWindow_; }
  bool IsAttached() const { return systemWindow_ != nullptr; }
  const ViewRect& GetRect() const { return rect_; }
  void SetRect(const ViewRect& rect) { rect_ = rect; }

  const char* ClassName() const override { return "CPluginView"; }
  bool IsTypeOf(const char* name, bool askBaseClass = true) const override;

 protected:
  virtual void AttachedToParent() {}
  virtual void RemovedFromParent() {}

 private:
  ViewRect rect_;
  void* systemWindow_ = nullptr;
  IPlugFrame* frame_ = nullptr;
};

}  // namespace vst3
