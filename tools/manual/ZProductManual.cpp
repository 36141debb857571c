/*
 * Drives the product's editor through one unattended showing, from making the instance to writing
 * the page. WriteProductManual holds the user-interface lock throughout and runs the GUI ticks
 * itself through Settle, since the tick service waits for that lock. HostedProduct owns the
 * instance, so a return at a failed step still closes the window and ends the product. Failures
 * come back as false with a text in error.
 */
#include "tools/manual/ZProductManual.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/ZPluginEditorWindow.h"
#include "gui/help/ZManualPage.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "plugin/ZAudioPlugin.h"
#include "product/ZHostedProduct.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tools/vst3host/ZVst3HostObjects.h"

namespace zmanual {
namespace {

// The instance as a VST3 host holds it, ended on every way out, its
// editor's window first.
class HostedProduct {
 public:
  // The members are initialised in declaration order, so both host objects exist before the
  // product is handed their pointers.
  HostedProduct()
      : application_(new zvst3host::ZHostApplication(u"Manual")),
        handler_(new zvst3host::ZHostComponentHandler),
        product_(std::make_unique<ZHostedProduct>(static_cast<vst3::IHostApplication*>(application_), handler_,
                                                  nullptr)) {}
  ~HostedProduct() {
    // Plugin may be null when the product was not made. The host objects are released last, so
    // they are still held while the product shuts down.
    if (ZAudioPlugin* plugin = product_->Plugin()) plugin->DestroyPluginWindow();
    product_.reset();
    handler_->Release();
    application_->Release();
  }
  // A copy would release the two raw pointers a second time.
  HostedProduct(const HostedProduct&) = delete;
  HostedProduct& operator=(const HostedProduct&) = delete;

  bool Made() const { return product_->Made(); }
  // Dereferences without a check, so ask Made first.
  ZAudioPlugin& Plugin() { return *product_->Plugin(); }

 private:
  zvst3host::ZHostApplication* application_;
  zvst3host::ZHostComponentHandler* handler_;
  std::unique_ptr<ZHostedProduct> product_;
};

// A few GUI ticks with the window system's messages between: the editor's
// deferred events and the repaints they ask for.
void Settle(ZWindowSystem& system) {
  for (int i = 0; i < 4; ++i) {
    system.ProcessPendingMessages();
    ZWindows::Instance()->OnTimer();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Handles the messages that the last tick caused.
  system.ProcessPendingMessages();
}

}  // namespace

bool WriteProductManual(const std::string& folder, std::string& error) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return error = "no X display (DISPLAY)", false;
  // The host's user-interface thread: the tick service waits for this lock.
  ZUserInterfaceGuard ui;
  // Declared after the lock, so it is destroyed first, with the lock still held.
  HostedProduct product;
  if (!product.Made()) return error = "the product could not be made", false;
  // Has to be set before the editor's window is created below.
  ZGuiSettings::OpenGLMode = 0;
  ZAudioPlugin& plugin = product.Plugin();
  if (!plugin.CreateEditor() || plugin.EditorWindow == nullptr || !plugin.SetEditorVisible(true))
    return error = "the editor could not be opened", false;
  ZWindowSystem* system = ZWindows::Instance()->WindowSystem();
  if (system == nullptr) return error = "no window system", false;
  Settle(*system);
  auto* editor = dynamic_cast<ZControl*>(plugin.EditorWindow.get());
  // No early return here: a failed cast skips the page but still reaches SetEditorOpen(false), as
  // does a ZException from the page.
  bool ok = editor != nullptr;
  if (!ok) error = "the editor is not a control";
  try {
    if (ok) WriteManualPage(*editor, zplatform::FromUtf8(folder), ZString("index.html"));
  } catch (const ZException& e) {
    ok = false;
    error = zplatform::ToUtf8(e.Message());
  }
  plugin.SetEditorOpen(false);
  return ok;
}

}  // namespace zmanual
