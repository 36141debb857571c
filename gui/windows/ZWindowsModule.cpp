/*
 * Ties a module to the GUI singleton and gives it an owner window and a style through InitGUI. The
 * constructor and destructor count the singleton's holders; InitGUI can run again because the
 * owner window and the style are made just when their fields are null. A failed InitGUI takes both
 * back but leaves the singleton alive for its other holders. Teardown goes from window to style to
 * singleton, since a style is released through the singleton.
 */
#include "gui/windows/ZWindowsModule.h"

#include <memory>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/ZPopupMenu.h"
#include "gui/dialogs/ZEditDialogs.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/help/ZHelpWindow.h"
#include "gui/styles/ZStyleCreation.h"
#include "gui/styles/ZStyles.h"
#include "gui/widgets/ZMenu.h"
#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZWindowSystem.h"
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
  // Published after the count is 1, so a caller of Instance without the lock does not get a
  // singleton that is still being built or has no holder.
  ZWindows::instance_.store(gui.release(), std::memory_order_release);
}

ZWindowsModule::~ZWindowsModule() {
  CloseZWindows();
  try {
    ZLockRefGuard guard(ZFrameworkGlobals::Instance().GuiModuleLock());
    ZWindows* gui = ZWindows::Instance();
    // fetch_sub returns the count before the decrement: of two holders the first gets 2, leaves 1
    // and the singleton stays; the last gets 1, leaves 0 and deletes it.
    if (gui != nullptr && gui->referenceCount_.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0) {
      ZWindows::instance_.store(nullptr, std::memory_order_release);
      delete gui;
    }
  } catch (...) {
    ZReportSystemException("ZWindowsModule::~ZWindowsModule");
  }
  // Null after an ordinary close; still set when closing the error box raised before CloseZWindows
  // had cleared the field.
  ZWindowClient::DeleteOwnerWindow(ownerWindow_);
}

void ZWindowsModule::InitGUI(ZDataNode* settings, ZStyles* style, ZWindowSystem* windowSystem) {
  try {
    ZWindows* gui = ZWindows::Instance();
    if (gui == nullptr) throw ZException(ZString("The GUI singleton is gone."));
    gui->EnsureWindowSystem(windowSystem);
    // Every menu of the framework is a pop-up menu window from now on
    // (a maker installed before, a test's, stays).
    if (!ZPopupMenu::HasMaker()) ZMenu::InstallAsMaker();
    // F1 and the controls' "Help" entries open the help box.
    ZWindowClient::InstallControlHelpHook(&ShowHelpFromHook);
    // The preset manager asks for a new preset's name and information.
    InstallEditDialogWithInfo();
    // A modal window that cannot run its loop says why in a box of ours.
    ZWindowSystem::ShowErrorWithoutLoop = &ZMessageBox::ShowErrorWithoutLoop;
    ZWindowSystem::CloseErrorWithoutLoop = &ZMessageBox::CloseErrorWithoutLoopOf;
    if (ownerWindow_ == nullptr) ownerWindow_ = ZWindowClient::MakeOwnerWindow(*this);
    if (Style == nullptr) {
      if (style != nullptr) {
        gui->AddStyle(style);
        // Set before Initialize runs: if that raises, the handler below finds the style here and
        // gives back the reference AddStyle took.
        Style = style;
        style->Initialize(this);
      } else {
        CreateStyle(*this, settings);
      }
      if (SaveStyleSettingsAfterInit && StyleSettingsFileInUse < 0) SaveStyleSettings(*this, -1);
    }
  } catch (const ZException& e) {
    ZString text("Could not initialize the GUI subsystem.\n\nError: ");
    text.Append(e.Message());
    ZShowErrorMessage(text);
    ZControl* owner = ownerWindow_;
    ownerWindow_ = nullptr;
    ZWindowClient::DeleteOwnerWindow(owner);
    ReleaseModuleStyle();
    throw;
  }
}

void ZWindowsModule::ReleaseModuleStyle() {
  ZStyles* style = Style;
  ZWindows* gui = ZWindows::Instance();
  if (style == nullptr || gui == nullptr) return;
  gui->ReleaseStyle(style);
  Style = nullptr;
}

void ZWindowsModule::CloseZWindows() noexcept {
  try {
    ZMessageBox::CloseErrorWithoutLoop(ownerWindow_);
    ZControl* owner = ownerWindow_;
    ownerWindow_ = nullptr;
    ZWindowClient::DeleteOwnerWindow(owner);
    // A release that raises leaves the field set.
    ReleaseModuleStyle();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZWindowsModule::CloseZWindows");
  }
}
