// The VST3 editor view: what a host gets from createView("editor"). It
// embeds the plug-in's editor window into the host's X window
// ("X11EmbedWindowID", the Linux form of the platform type), answers the
// host's size negotiation, passes keys on, names the parameter under a
// point and takes the host's content scale. The GUI's events and paints
// run from the host's run loop (Linux::IRunLoop, asked of the frame): one
// event handler per descriptor of the window system's pump and one timer
// at the GUI tick's interval, all unregistered by removed and by the
// view's end.
//
//   attached      the type checked; a run loop, a display and an editor
//                 needed; the host's window checked before anything is
//                 embedded in it (a window that does not exist is
//                 refused); then the platform window embedded at the
//                 editor's size, the editor open and shown, the handlers
//                 registered. kResultTrue, or kResultFalse with nothing
//                 left registered
//   removed       handlers unregistered, the editor closed (released from
//                 the host's window); always kResultTrue
//   getSize       (0, 0, width, height); sizes of 4 or less become 0
//   onSize        the editor at the host's size while the host resizes
//   checkSizeConstraint  a reversed rectangle counts as the minimum; each
//                 side at least the minimum, then the editor's own
//                 constraint (square for the product)
//   findParameter the host row of the parameter bound to the innermost
//                 control under the point
//   setContentScaleFactor  stored; the window re-reads its scale, then the
//                 frame is asked for the current size
//
// The lifecycle mend: the adapter's EditorView is cleared by a view's end
// only when it points at that view, so a second view stays reachable. The
// process's descriptors are registered once with each run-loop object; a
// view that goes hands what it carried to a remaining view's loop, and a
// loop that refuses a descriptor another view's loop serves fails nothing.
// A view released without removed() closes the editor as removed() does.
//
// Every operation takes the user-interface lock: the GUI's tick runs on
// its own thread under the same lock. Host user-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/vst3/CPluginView.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "system/ZTickService.h"

class ZHostEventPump;

class ZAudioPluginVST3Adapter::ZEditor final : public vst3::CPluginView,
                                               public vst3::IParameterFinder,
                                               public vst3::IPlugViewContentScaleSupport {
 public:
  explicit ZEditor(ZAudioPluginVST3Adapter& controller);
  ~ZEditor() override;

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return FObject::addRef(); }
  vst3::uint32 release() override { return FObject::release(); }
  const char* ClassName() const override { return "ZEditor"; }
  bool IsTypeOf(const char* name, bool askBaseClass = true) const override;

  vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
  vst3::tresult attached(void* parent, vst3::FIDString type) override;
  vst3::tresult removed() override;
  vst3::tresult onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
  vst3::tresult onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
  vst3::tresult getSize(vst3::ViewRect* size) override;
  vst3::tresult onSize(vst3::ViewRect* newSize) override;
  vst3::tresult setFrame(vst3::IPlugFrame* frame) override;
  vst3::tresult canResize() override { return vst3::kResultTrue; }
  vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override;

  vst3::tresult findParameter(vst3::int32 xPos, vst3::int32 yPos, vst3::ParamID& resultTag) override;
  vst3::tresult setContentScaleFactor(ScaleFactor factor) override;

  // What is registered with the host's run loop now.
  int32_t RegisteredDescriptors() const { return registeredDescriptors_; }
  bool TimerRegistered() const { return timerRegistered_; }

 private:
  class Handler;
  struct Served;
  static std::vector<Served>& ServedDescriptors();
  static std::vector<ZEditor*>& AttachedViews();
  // Whether the descriptor is registered with that loop (null: any loop).
  static bool IsServed(const vst3::Linux::IRunLoop* loop, int fd);
  bool Register(vst3::Linux::IRunLoop& loop, ZHostEventPump& pump);
  void Unregister();
  vst3::tresult Key(vst3::char16 key, vst3::int16 keyCode, bool down);

  ZAudioPluginVST3Adapter& controller_;
  Handler* handler_ = nullptr;
  vst3::Linux::IRunLoop* runLoop_ = nullptr;
  int32_t registeredDescriptors_ = 0;
  bool timerRegistered_ = false;
  // Attached and not removed: the view's end closes the editor.
  bool attachedEditor_ = false;
  // From attached to removed the host's run loop drives the GUI.
  ZHostViewCount hostView_;
};
