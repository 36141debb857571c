// The GUI singleton's shared styles: registration and release with their
// reference counts, finding or making a style for settings, copy on write,
// and re-styling the windows after a change.
#include <memory>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFrameworkGlobals.h"

namespace {

ZCriticalSection& StyleListLock() { return ZFrameworkGlobals::Instance().GuiModuleLock(); }

int32_t IndexOfStyle(const ZArray<ZStyles*>& styles, const ZStyles* style) {
  for (int32_t i = 0; i < styles.Count(); ++i)
    if (styles[i] == style) return i;
  return -1;
}

}  // namespace

void ZWindows::AddStyle(ZStyles* style) {
  ZLockRefGuard guard(StyleListLock());
  Styles.Add(style);
  style->AddReference();
}

void ZWindows::ReleaseStyle(ZStyles* style) {
  ZLockRefGuard guard(StyleListLock());
  if (style->ReleaseReference() > 0) return;
  // Raises "Index out of range." for a style not in the list.
  Styles.RemoveAt(IndexOfStyle(Styles, style));
  delete style;
}

ZStyles* ZWindows::FindOrCreateStyle(ZWindowsModule* module, ZDataNode& settings) {
  ZLockRefGuard guard(StyleListLock());
  for (ZStyles* style : Styles) {
    if (style->HasSameSettings(settings)) {
      style->AddReference();
      return style;
    }
  }
  auto made = std::make_unique<ZTexturedStyle>();
  ZTexturedStyle* style = made.get();
  AddStyle(style);
  made.release();
  try {
    style->SetOwnerModule(module);
    if (module != nullptr) style->SetStyleFolder(module->StyleFolder);
    style->ApplySettings(settings);
    style->Initialize(module);
  } catch (const ZException&) {
    ReleaseStyle(style);
    throw;
  }
  return style;
}

ZStyles* ZWindows::MakeStyleUnique(ZStyles* style) {
  for (ZControl* control : Windows) {
    ZWindowClient& window = ZWindowClient::Of(*control);
    if (window.ClientStyle() == style) window.PrepareClientStyleChange();
  }
  ZLockRefGuard guard(StyleListLock());
  if (style->ReferenceCount() <= 1) return style;
  std::unique_ptr<ZStyles> made(style->Clone());
  ZStyles* clone = made.get();
  AddStyle(clone);
  made.release();
  style->ReleaseReference();
  try {
    ZDataNode settings;
    style->StoreSettings(settings);
    clone->ApplySettings(settings);
    clone->Initialize(style->Owner());
  } catch (...) {
    // The caller keeps the old style: its count as before, the copy gone.
    style->AddReference();
    ReleaseStyle(clone);
    throw;
  }
  return clone;
}

void ZWindows::UpdateStyle(ZStyles* style) {
  MessagePumpPermit.fetch_sub(1, std::memory_order_acq_rel);
  try {
    // By index: re-styling may open or close windows.
    for (size_t i = 0; i < Windows.size(); ++i) {
      ZWindowClient& window = ZWindowClient::Of(*Windows[i]);
      if (window.ClientStyle() == style)
        window.RefreshClientStyle();
      else
        window.UpdateClientLayout();
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZWindows::UpdateStyle");
  }
  MessagePumpPermit.fetch_add(1, std::memory_order_acq_rel);
}
