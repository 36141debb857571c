// The AAX adapter's parameter calls: names, texts and values by
// identifier, and values from the host.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "hosts/ZHostCallGuard.h"
#include "hosts/ZHostValue.h"
#include "hosts/ZPluginDescription.h"
#include "hosts/aax/ZAaxAdapter.h"
#include "hosts/aax/ZAaxGuarded.h"
#include "hosts/aax/ZAaxTexts.h"
#include "params/ZParameter.h"
#include "plugin/ZAudioPlugin.h"

namespace {

constexpr int32_t kFullNameAbove = 12;
constexpr int32_t kMediumNameFrom = 8;
constexpr int32_t kShortNameFrom = 6;
constexpr int32_t kBypassedTextFrom = 8;

bool IsBypass(const char* id) { return id != nullptr && std::strcmp(id, ZAudioPluginAAXAdapter::kBypassId) == 0; }

bool HostRow(const ZAudioPlugin* plugin, int32_t row) {
  return plugin != nullptr && row >= 0 && row < plugin->GetHostParameterCount() && row < plugin->TableSize();
}

// The row's full name, empty for no row; a busy table answers from its
// published copy.
ZString HostRowName(ZAudioPlugin* plugin, int32_t row) {
  return HostRow(plugin, row) ? plugin->QueryName(row) : ZString();
}

const char* BypassName(int32_t length) {
  if (length > kFullNameAbove) return "Master Bypass";
  if (length >= kMediumNameFrom) return "Mast Byp";
  if (length >= kShortNameFrom) return "MstByp";
  return "MByp";
}

void SetText(aax::String* out, const std::string& text) {
  if (out != nullptr) out->Set(text.c_str());
}

}  // namespace

int32_t ZAudioPluginAAXAdapter::RowOf(const char* id) {
  if (id == nullptr || *id == '\0') return -1;
  int64_t row = 0;
  for (const char* c = id; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return -1;
    row = row * 10 + (*c - '0');
    if (row > INT32_MAX) return -1;
  }
  return static_cast<int32_t>(row);
}

aax::Result ZAudioPluginAAXAdapter::GetParameterName(const char* id, aax::String* name) {
  ZHostCallGuard ui(LinkedPlugin());
  return zaax::Guarded("ZAudioPluginAAXAdapter::GetParameterName", [&] {
    if (IsBypass(id)) {
      SetText(name, "Master Bypass");
      return aax::kResultOk;
    }
    const ZString text = HostRowName(Plugin(), RowOf(id));
    SetText(name, ZAaxAnsi(ZShortenName(text, kRegisteredNameChars)));
    return aax::kResultOk;
  });
}

aax::Result ZAudioPluginAAXAdapter::GetParameterNameOfLength(const char* id, aax::String* name, int32_t length) {
  ZHostCallGuard ui(LinkedPlugin());
  return zaax::Guarded("ZAudioPluginAAXAdapter::GetParameterNameOfLength", [&] {
    if (IsBypass(id)) {
      // The shortest form still never exceeds what the host asked for.
      SetText(name, ZAaxAnsi(ZString(BypassName(length)), std::max(length, 0)));
      return aax::kResultOk;
    }
    const ZString text = HostRowName(Plugin(), RowOf(id));
    SetText(name, ZAaxAnsi(ZShortenName(text, length)));
    return aax::kResultOk;
  });
}

aax::Result ZAudioPluginAAXAdapter::QueryDefaultNormalized(const char* id, double* value) {
  ZHostCallGuard ui(LinkedPlugin());
  return zaax::Guarded("ZAudioPluginAAXAdapter::QueryDefaultNormalized", [&] {
    if (value == nullptr) return aax::kErrorNoObject;
    *value = 0.0;
    if (IsBypass(id)) return aax::kResultOk;
    ZAudioPlugin* plugin = Plugin();
    const int32_t row = RowOf(id);
    if (plugin == nullptr) return aax::kResultOk;
    // The parameter's default, as it was registered. A host thread (never
    // the audio one): it waits out a tick rather than answer 0.
    ZLockRefGuard table(plugin->ParameterLock());
    if (HostRow(plugin, row)) *value = plugin->Row(row).parameter->GetDefaultNormalized();
    return aax::kResultOk;
  });
}

aax::Result ZAudioPluginAAXAdapter::GetParameterStringFromValue(const char* id, double value, aax::String* text,
                                                                int32_t maxLength) {
  ZHostCallGuard ui(LinkedPlugin());
  return zaax::Guarded("ZAudioPluginAAXAdapter::GetParameterStringFromValue", [&] {
    if (IsBypass(id)) {
      SetText(text, value == 0.0 ? "Off" : (maxLength >= kBypassedTextFrom ? "Bypassed" : "Byp"));
      return aax::kResultOk;
    }
    ZString shown;
    ZAudioPlugin* plugin = Plugin();
    const int32_t row = RowOf(id);
    // Through the plug-in's query: a busy table answers from its published
    // copy, not with nothing.
    double v = 0.0;
    if (HostRow(plugin, row) && ZHostNormalized(value, v)) shown = plugin->QueryNormalizedText(row, v);
    SetText(text, ZAaxAnsi(shown, std::max(maxLength, 0)));
    return aax::kResultOk;
  });
}

aax::Result ZAudioPluginAAXAdapter::GetParameterNormalizedValue(const char* id, double* value) {
  return zaax::Guarded("ZAudioPluginAAXAdapter::GetParameterNormalizedValue", [&] {
    if (IsBypass(id)) return EffectParameters::GetParameterNormalizedValue(id, value);
    if (value == nullptr) return aax::kErrorNoObject;
    *value = 0.0;
    ZAudioPlugin* plugin = Plugin();
    const int32_t row = RowOf(id);
    // The plug-in's query: while a tick holds the table it answers the
    // published value, and a host value still waiting for its block reads
    // back as given (never 0 or the row's older value).
    if (HostRow(plugin, row)) *value = plugin->QueryNormalized(row);
    return aax::kResultOk;
  });
}

aax::Result ZAudioPluginAAXAdapter::SetParameterNormalizedValue(const char* id, double value) {
  ZHostCallGuard ui(LinkedPlugin());
  return zaax::Guarded("ZAudioPluginAAXAdapter::SetParameterNormalizedValue", [&] {
    ZAudioPlugin* plugin = Plugin();
    // A value that is not finite is ignored: the parameter keeps its own.
    double v = 0.0;
    if (plugin == nullptr || !ZHostNormalized(value, v)) return aax::kResultOk;
    if (IsBypass(id)) {
      plugin->SetBypass(v >= 0.5);
      return aax::kResultOk;
    }
    if (aax::Parameter* hostParameter = Parameters().GetParameterByID(id))
      hostParameter->SetValueWithFloat(static_cast<float>(v));
    // Only the rows registered with the host have identifiers it may use.
    const int32_t row = RowOf(id);
    if (HostRow(plugin, row)) plugin->SetParameterFromHost(kBlockEnd, row, v);
    return aax::kResultOk;
  });
}

aax::Result ZAudioPluginAAXAdapter::SetParameterNormalizedRelative(const char* id, double delta) {
  ZHostCallGuard ui(LinkedPlugin());
  return zaax::Guarded("ZAudioPluginAAXAdapter::SetParameterNormalizedRelative", [&] {
    ZAudioPlugin* plugin = Plugin();
    if (plugin == nullptr || IsBypass(id)) return aax::kResultOk;
    const int32_t row = RowOf(id);
    if (!HostRow(plugin, row)) return aax::kResultOk;
    // From the value the host last read back, so that a busy table neither
    // drops the change nor adds it to an older value.
    const double current = plugin->QueryNormalized(row);
    double x = 0.0;
    if (!ZHostNormalized(current + delta, x)) return aax::kResultOk;
    plugin->SetParameterFromHost(kBlockEnd, row, x);
    if (aax::Parameter* hostParameter = Parameters().GetParameterByID(id))
      hostParameter->SetValueWithFloat(static_cast<float>(x));
    return aax::kResultOk;
  });
}

aax::Result ZAudioPluginAAXAdapter::UpdateParameterNormalizedValue(const char* id, double value) {
  ZHostCallGuard ui(LinkedPlugin());
  // A value that is not finite is ignored, by the host's record too.
  double v = 0.0;
  if (!ZHostNormalized(value, v)) return aax::kResultOk;
  aax::Result result = aax::kErrorNoObject;
  try {
    result = EffectParameters::UpdateParameterNormalizedValue(id, v);
    ZAudioPlugin* plugin = Plugin();
    // The host confirming a value the plug-in is sending right now.
    if (plugin == nullptr || plugin->AutomationSendingCount() > 0) return aax::kResultOk;
    if (IsBypass(id)) {
      plugin->SetBypass(v >= 0.5);
      return result;
    }
    const int32_t row = RowOf(id);
    ZLockRefGuard table(plugin->ParameterLock());
    if (row >= 0 && row < plugin->TableSize()) {
      ZParameter* parameter = plugin->Row(row).parameter;
      if (parameter->SetNormalized(v)) parameter->NotifyHostValueChanged();
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginAAXAdapter::UpdateParameterNormalizedValue");
  }
  return result;
}
