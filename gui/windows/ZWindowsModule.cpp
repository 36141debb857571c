#include "gui/windows/ZWindowsModule.h"

#include <memory>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZWindows.h"
#include "system/ZFrameworkGlobals.h"

ZWindowsModule::ZWindowsModule() {
  ZLockRefGuard guard(ZFrameworkGlobals::Instance().GuiModuleLock());
  if (ZWindows* gui = ZWindows::Instance()) {
    gui->referenceCount_.fetch_add(1, std::memory_order_acq_rel);
    return;
  }
  auto gui = std::make_unique<ZWindows>();
  gui->referenceCount_.store(1, std::memory_order_release);
  ZWindows::instance_.store(gui.release(), std::memory_order_release);
}

ZWindowsModule::~ZWindowsModule() {
  CloseZWindows();
  try {
    ZLockRefGuard guard(ZFrameworkGlobals::Instance().GuiModuleLock());
    ZWindows* gui = ZWindows::Instance();
    if (gui != nullptr && gui->referenceCount_.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0) {
      ZWindows::instance_.store(nullptr, std::memory_order_release);
      delete gui;
    }
  } catch (...) {
    ZReportSystemException("ZWindowsModule::~ZWindowsModule");
  }
  delete ownerWindow_;
}

void ZWindowsModule::CloseZWindows() noexcept {
  try {
    ZControl* owner = ownerWindow_;
    ownerWindow_ = nullptr;
    delete owner;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZWindowsModule::CloseZWindows");
  }
}
