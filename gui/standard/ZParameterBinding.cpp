#include "gui/standard/ZParameterBinding.h"

#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "params/ZParameterBase.h"

namespace zbinding {
namespace {

// "PBND": the bindings of the control.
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
    int32_t button = ZTouchGesture::kNoButton;
    switch (event.type) {
      case ZControlEvent::kLeftDown:
      case ZControlEvent::kLeftDoubleClick: state = ZTouchGesture::kBegin; break;
      case ZControlEvent::kLeftUp: state = ZTouchGesture::kEnd; break;
      case ZControlEvent::kRightDown:
        state = ZTouchGesture::kOther;
        button = ZTouchGesture::kRightButton;
        break;
      // Only a host's context menu answers a middle press.
      case ZControlEvent::kMiddleDown:
        state = ZTouchGesture::kOther;
        button = ZTouchGesture::kMiddleButton;
        break;
      // The release of a press a menu took is the menu's too: the control
      // neither resets its value nor opens a menu of its own on it.
      case ZControlEvent::kRightUp:
      case ZControlEvent::kMiddleUp:
        if (pressTaken_) event.type = -1;
        pressTaken_ = false;
        return;
      default: return;
    }
    ZParameterTouchPayload payload{
        nullptr, parameter_, nullptr,
        ZTouchGesture{control_, state, static_cast<uint8_t>(event.modifiers & 0x70), button, event.x, event.y}};
    parameter_->OnTouch.ExecuteImmediately(&payload);
    const bool taken = payload.gesture.state == -1;
    if (taken) event.type = -1;
    if (state == ZTouchGesture::kOther) pressTaken_ = taken;
  }

  void OnParameterChanged(ZParameterEventPayload*) { control_->RefreshFromSource(); }

  ZParameterBase* Parameter() const { return parameter_; }

 private:
  ZParameterBase* parameter_;
  ZControl* control_;
  bool pressTaken_ = false;
};

// The bindings of one control, owned by its table under "PBND", so that
// they go (and stop listening) with the control. A control bound to a
// second parameter keeps listening to the first: both refresh it.
class ZControlBindings final : public ZPlatformData {
 public:
  bool Has(const ZParameterBase& parameter) const {
    for (const auto& b : bindings_)
      if (b->Parameter() == &parameter) return true;
    return false;
  }
  void Add(std::unique_ptr<ZParameterListener> listener) { bindings_.push_back(std::move(listener)); }

 private:
  std::vector<std::unique_ptr<ZParameterListener>> bindings_;
};

}  // namespace

ZParameterBase* BoundParameter(const ZControl& control) { return control.FindBoundParameter(); }

void AttachControl(ZParameterBase& parameter, ZControl& control) {
  auto* bindings = static_cast<ZControlBindings*>(control.PlatformData.FindObject(kListenerTag));
  if (bindings != nullptr && bindings->Has(parameter)) return;
  if (bindings == nullptr) {
    auto made = std::make_unique<ZControlBindings>();
    try {
      control.PlatformData.InsertObject(kListenerTag, made.get());
    } catch (const ZException&) {
      // A full table: the control cannot be bound.
      return;
    }
    bindings = made.release();
  }
  auto listener = std::make_unique<ZParameterListener>(parameter, control);
  if (parameter.HasOptionFlag(ZParameterBase::kOptionRepublishControlChanges))
    control.Changed.AddListener(listener.get(), &ZParameterListener::OnControlChanged);
  if (parameter.HasOptionFlag(ZParameterBase::kOptionForwardControlInput))
    control.MouseHook.AddListener(listener.get(), &ZParameterListener::OnMouseHook);
  parameter.OnChange.AddListener(listener.get(), &ZParameterListener::OnParameterChanged);
  bindings->Add(std::move(listener));
  // The entry is the last bound parameter's (reused, not added to).
  control.PlatformData.Remove(kParameterTag);
  try {
    control.PlatformData.Insert(kParameterTag, ZPlatformDataTable<16>::kPlain,
                                static_cast<int64_t>(reinterpret_cast<intptr_t>(&parameter)));
  } catch (const ZException&) {
    // Every entry holds another tag: the listeners stay, the parameter is
    // not recorded.
  }
}

}  // namespace zbinding
