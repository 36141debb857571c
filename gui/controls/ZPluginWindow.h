// The root control of a plug-in's editor: it knows its plug-in, tells the
// host when its size changes and adapts one host's keyboard behaviour.
// The plug-in's EditorWindow owns it (no parent control deletes it).
//
//   constructor   control type "window"; with a host interface, the host
//                 keyboard rule: a host whose name begins with "Reason"
//                 (any case; a shorter non-empty name compared over its
//                 own length) gets no plug-in keyboard input for the rest
//                 of the process. An empty name matches nothing: a host
//                 without a name keeps its keyboard input.
//   the editor window interface (gui/ZPluginEditorWindow.h) through the
//                 control's own window operations: the hosted platform
//                 window, shown when visible; focus, the focus ring, the
//                 layout and the repaint; ShowInformation in the help box
//   ForwardGUITick  registered on the GUI's tick while the window exists:
//                 the plug-in's display update (ProcessUpdateIfEditor),
//                 then the window's own OnGUITick
//   a host's view (gui/ZPluginEditorWindow.h) through the window system:
//                 the host's window checked before the platform window is
//                 re-parented into it; keys to the focused control (else
//                 the window); the parameter under a point from the
//                 deepest control taking input there
//   DetachFromPlugin  off the tick; the window keeps no plug-in (Plugin()
//                 must not be asked again), and sizes go to no host
//   ReportSize    a size that differs from the one reported last goes to
//                 the host (ChangeEditorSize) when there is one; it is
//                 recorded in every case. The layout calls it with the
//                 window's size whenever it changes.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "gui/ZPluginEditorWindow.h"
#include "gui/ZTimer.h"
#include "gui/controls/ZControl.h"

class ZAudioPlugin;

class ZPluginWindow : public ZControl, public ZPluginEditorWindow {
 public:
  ZPluginWindow(ZControl* parent, const ZString& name, ZAudioPlugin& plugin);
  ~ZPluginWindow() override;

  ZAudioPlugin& Plugin() const { return *plugin_; }
  void ReportSize(int32_t width, int32_t height);
  ZSize ReportedSize() const { return reported_; }
  void OnResized(ZSize oldSize, ZSize newSize) override;
  void ForwardGUITick(ZTimerTickPayload* payload);
  // What the window follows at each tick (the plug-in's state that no
  // parameter listener reports) [nothing].
  virtual void OnGUITick() {}

  // --- ZPluginEditorWindow
  void Refresh() override { ZControl::Refresh(); }
  bool HasPlatformWindow() const override { return ZControl::HasPlatformWindow(); }
  bool CreateHostedWindow(bool visible, bool embedded) override;
  void OnCloseWindow() override { ZControl::OnCloseWindow(); }
  void ReleaseHostParent() override;
  void EndModalWindows() override;
  void ForsakeModalWindows() override;
  void KeepUntilModalsUnwound(std::unique_ptr<ZPluginEditorWindow> window) override;
  void DetachFromPlugin() override;
  void UnregisterWindow() override { ZControl::UnregisterWindow(); }
  void SetFocus() override { ZControl::SetFocus(); }
  void BuildFocusRing() override { LinkFocusRing(); }
  void UpdateLayout() override { ZControl::UpdateLayout(); }
  bool EmbedInHost(uint64_t parent) override;
  void ShowHosted() override { ZControl::ShowWindow(); }
  void GetHostSize(int32_t& width, int32_t& height) const override;
  void GetHostMinimumSize(int32_t& width, int32_t& height) const override;
  void ConstrainHostSize(int32_t& width, int32_t& height) override { ConstrainSize(width, height); }
  void SetHostSize(int32_t width, int32_t height) override { ZControl::SetSize(width, height); }
  void InvalidateHosted() override { ZControl::Invalidate(); }
  bool HostKeyEvent(int32_t kind, int32_t key, char16_t character, uint8_t modifiers) override;
  ZParameterBase* HostParameterAt(int32_t x, int32_t y) override;
  uint8_t GetHostKeyModifiers() const override { return ZControl::GetKeyModifiers(); }
  void UpdateHostDpi() override;
  bool ResizeHostParent(int32_t width, int32_t height) override;
  // The help mark-up after the help tag sets, in a modal information box
  // over this window.
  void ShowInformation(const ZString& caption, const ZString& text) override;

  // Whether a host of that name loses plug-in keyboard input.
  static bool HostTakesKeyboard(const ZString& hostName);

 private:
  ZAudioPlugin* plugin_;
  ZSize reported_{0, 0};
};
