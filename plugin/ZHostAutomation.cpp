// Automation to the host: values and gestures sent through the interface
// object, the touch list with its expiry, the send-all step, and the plug-in
// base's side of a control's gesture.
#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "params/ZParameter.h"
#include "plugin/ZAudioPluginBase.h"
#include "plugin/ZAudioPluginInterface.h"
#include "plugin/ZHostAutomationConstants.h"
#include "plugin/ZParameterTouchInfo.h"
#include "plugin/ZStoreLock.h"

namespace {

constexpr uint8_t kMenuBlockingModifiers = 0x70;

}  // namespace

// --- the interface object

void ZAudioPluginInterface::SendAutomation(int32_t row, double normalized) {
  ZAudioPluginBase* plugin = base_;
  if (plugin == nullptr) return;
  try {
    if (row < 0 || row >= plugin->GetHostParameterCount()) return;
    ZAutomationHold sending(*plugin);
    // The gesture stays open while edits keep arriving: the expiry, the end
    // of the control's gesture or the send-all step closes it.
    BeginTouch(row);
    SendParameterValue(row, normalized);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginInterface::SendAutomation");
  }
}

void ZAudioPluginInterface::SendAllAutomation(ZAudioPluginBase& plugin) {
  try {
    ZAutomationHold sending(plugin);
    const int32_t n = std::min(plugin.GetHostParameterCount(), plugin.TableSize());
    ZAudioPluginInterface* host = plugin.HostInterface();
    if (host != nullptr) {
      for (int32_t i = 0; i < n; ++i) {
        ZAudioPluginBase::Parameter& row = plugin.Row(i);
        if (!row.parameter->HasOptionFlag(ZParameterBase::kOptionSendAll)) continue;
        const double v = row.parameter->GetNormalized();
        if (std::fabs(v - row.lastSent) < zplugin::kSendThreshold) continue;
        host->ResendParameterValue(i, v);
        row.lastSent = v;
      }
      host->EndAllTouches();
    } else {
      // Inside another plug-in: the enclosing table's listeners send them.
      for (int32_t i = 0; i < n; ++i) {
        ZParameter* parameter = plugin.Row(i).parameter;
        ZParameterEventPayload payload{nullptr, parameter, nullptr};
        parameter->OnSendAll.ExecuteImmediately(&payload);
      }
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginInterface::SendAllAutomation");
  }
}

void ZAudioPluginInterface::BeginTouch(int32_t row) {
  ZLockRefGuard guard(interfaceLock_);
  const int64_t now = CurrentTick();
  const int32_t i = touches_.Find(row);
  if (i >= 0) {
    touches_.At(i).stamp = now;
    return;
  }
  touches_.Append(row, now);
  BeginParameterGesture(row);
}

void ZAudioPluginInterface::EndTouch(int32_t row) {
  ZLockRefGuard guard(interfaceLock_);
  const int32_t i = touches_.Find(row);
  if (i < 0) return;
  EndParameterGesture(row);
  touches_.RemoveAt(i);
}

void ZAudioPluginInterface::EndAllTouches() {
  ZLockRefGuard guard(interfaceLock_);
  for (int32_t i = 0; i < touches_.Count(); ++i) EndParameterGesture(touches_.At(i).row);
  touches_.Clear();
}

void ZAudioPluginInterface::ExpireTouches() {
  ZLockRefGuard guard(interfaceLock_);
  if (touches_.IsEmpty()) return;
  const uint32_t now = CurrentTick();
  for (int32_t i = 0; i < touches_.Count();) {
    const ZTouchEntry entry = touches_.At(i);
    if (ZAudioPluginBase::TickDistance(now, static_cast<uint32_t>(entry.stamp)) > kTouchExpiryMs) {
      EndParameterGesture(entry.row);
      touches_.RemoveAt(i);
    } else {
      ++i;
    }
  }
}

void ZAudioPluginInterface::TouchAutomation(int32_t row, ZTouchGesture& gesture) {
  if (gesture.state == ZTouchGesture::kBegin)
    BeginTouch(row);
  else if (gesture.state == ZTouchGesture::kEnd)
    EndTouch(row);
}

// --- the plug-in base's side

void ZAudioPluginBase::SetHostInterface(ZAudioPluginInterface* host) {
  host_ = host;
  if (host != nullptr && host->LinkedPlugin() != this) host->LinkPlugin(this);
}

void ZAudioPluginBase::TouchAutomation(int32_t row, ZTouchGesture& gesture) {
  try {
    if (host_ != nullptr) host_->TouchAutomation(row, gesture);
    const double value = row >= 0 && row < TableSize() ? Row(row).parameter->GetNormalized() : 0.0;
    switch (gesture.state) {
      case ZTouchGesture::kBegin:
        OnParameterTouchBegin(row, value);
        break;
      case ZTouchGesture::kEnd:
        OnParameterTouchEnd(row, value);
        break;
      case ZTouchGesture::kOther:
        // A held modifier leaves the request to the control itself.
        // The plug-in's own menu answers a right press (a host's menu,
        // asked first above, takes the press when it shows).
        if (gesture.button != ZTouchGesture::kMiddleButton && (gesture.modifiers & kMenuBlockingModifiers) == 0 &&
            OpenParameterMenu(row, gesture.source))
          gesture.state = -1;
        break;
      default:
        break;
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::Parameter::TouchAutomation");
  }
}

void ZAudioPluginBase::OnParameterTouchBegin(int32_t row, double normalized) {
  ZParameterTouchInfo info{row, normalized};
  ZPluginEventPayload payload{nullptr, this, &info, nullptr};
  OnParameterTouched.ExecuteImmediately(&payload);
}
