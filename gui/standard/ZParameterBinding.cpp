#include "gui/standard/ZParameterBinding.h"

#include <memory>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "params/ZParameterBase.h"

namespace zbinding {
namespace {

// "PBND": the listener object of a binding, owned by the control's table,
// so that it goes (and stops listening) with the control.
constexpr int32_t kListenerTag = ('P' << 24) | ('B' << 16) | ('N' << 8) | 'D';

class ZParameterListener final : public ZPlatformData, public ZEventReceiver {
 public:
  ZParameterListener(ZParameterBase& parameter, ZControl& control) : parameter_(&parameter), control_(&control) {}

  // As every edit made by program code: a registered continuous parameter
  // reaches its processing value through the host table's ramp (the audio
  // thread is never written from here), the host hears the edit, and the
  // other listeners are told.
  void OnControlChanged(ZControlNotice*) { parameter_->NotifyChanged(true, false, true); }

  void OnMouseHook(ZControlNotice* notice) {
    if (notice->event == nullptr) return;
    ZControlEvent& event = *notice->event;
    int32_t state = -1;
    switch (event.type) {
      case ZControlEvent::kLeftDown:
      case ZControlEvent::kLeftDoubleClick: state = ZTouchGesture::kBegin; break;
      case ZControlEvent::kLeftUp: state = ZTouchGesture::kEnd; break;
      case ZControlEvent::kRightDown: state = ZTouchGesture::kOther; break;
      default: return;
    }
    ZParameterTouchPayload payload{nullptr, parameter_, nullptr,
                                   ZTouchGesture{control_, state, static_cast<uint8_t>(event.modifiers & 0x70)}};
    parameter_->OnTouch.ExecuteImmediately(&payload);
    if (payload.gesture.state == -1) event.type = -1;
  }

  void OnParameterChanged(ZParameterEventPayload*) { control_->Refresh(); }

  ZParameterBase* Parameter() const { return parameter_; }

 private:
  ZParameterBase* parameter_;
  ZControl* control_;
};

}  // namespace

ZParameterBase* BoundParameter(const ZControl& control) {
  const int32_t i = control.PlatformData.Find(kParameterTag);
  return i < 0 ? nullptr : reinterpret_cast<ZParameterBase*>(control.PlatformData.At(i).value);
}

void AttachControl(ZParameterBase& parameter, ZControl& control) {
  if (BoundParameter(control) == &parameter) return;
  auto listener = std::make_unique<ZParameterListener>(parameter, control);
  if (parameter.HasOptionFlag(ZParameterBase::kOptionRepublishControlChanges))
    control.Changed.AddListener(listener.get(), &ZParameterListener::OnControlChanged);
  if (parameter.HasOptionFlag(ZParameterBase::kOptionForwardControlInput))
    control.MouseHook.AddListener(listener.get(), &ZParameterListener::OnMouseHook);
  parameter.OnChange.AddListener(listener.get(), &ZParameterListener::OnParameterChanged);
  const int64_t record = static_cast<int64_t>(reinterpret_cast<intptr_t>(&parameter));
  const int32_t i = control.PlatformData.Find(kParameterTag);
  // A binding to another parameter before goes with its listeners.
  if (i >= 0) {
    control.PlatformData.Remove(kParameterTag);
    control.PlatformData.Remove(kListenerTag);
  }
  try {
    control.PlatformData.InsertObject(kListenerTag, listener.get());
    listener.release();
    control.PlatformData.Insert(kParameterTag, ZPlatformDataTable<16>::kPlain, record);
  } catch (const ZException&) {
    // A full table: the listeners stay (with the control, when it took
    // them), the parameter is not recorded.
  }
}

}  // namespace zbinding
