#include "tools/manual/ZProductManual.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/help/ZManualPage.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "hosts/ZPluginModule.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "hosts/vst3/ZVst3Instance.h"
#include "plugin/ZAudioPlugin.h"
#include "product/CustomPlugin.h"
#include "product/ZProductModule.h"
#include "system/ZModuleRegistry.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tools/vst3host/ZVst3HostObjects.h"

namespace zmanual {
namespace {

// The instance as a VST3 host holds it, ended on every way out.
class HostedProduct {
 public:
  HostedProduct() {
    RegisterProductModuleCreator();
    vst3::FUnknown* unknown = vst3::ZVst3CreateInstance("Solmerion", "", &CreateCustomPlugin);
    if (unknown == nullptr) return;
    adapter_ = static_cast<ZAudioPluginVST3Adapter*>(static_cast<vst3::IAudioProcessor*>(unknown));
    application_ = new zvst3host::ZHostApplication(u"Manual");
    adapter_->initialize(static_cast<vst3::IHostApplication*>(application_));
    handler_ = new zvst3host::ZHostComponentHandler;
    adapter_->setComponentHandler(handler_);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 256, 48000.0};
    adapter_->setupProcessing(setup);
    adapter_->setActive(1);
    adapter_->setProcessing(1);
    module_ = dynamic_cast<ZWindowsModule*>(ZModuleAcquireReference(ZString("Solmerion")));
    if (module_ != nullptr) module_->InitGUI(nullptr);
  }
  ~HostedProduct() {
    if (adapter_ != nullptr) {
      adapter_->Plugin()->DestroyPluginWindow();
    }
    if (module_ != nullptr) ZModuleDecRef(module_);
    if (adapter_ != nullptr) {
      adapter_->setProcessing(0);
      adapter_->setActive(0);
      adapter_->setComponentHandler(nullptr);
      adapter_->terminate();
      static_cast<vst3::IAudioProcessor*>(adapter_)->release();
    }
    if (handler_ != nullptr) handler_->Release();
    if (application_ != nullptr) application_->Release();
  }
  HostedProduct(const HostedProduct&) = delete;
  HostedProduct& operator=(const HostedProduct&) = delete;

  bool Made() const { return adapter_ != nullptr && module_ != nullptr; }
  ZAudioPlugin& Plugin() { return *adapter_->Plugin(); }

 private:
  ZAudioPluginVST3Adapter* adapter_ = nullptr;
  zvst3host::ZHostApplication* application_ = nullptr;
  zvst3host::ZHostComponentHandler* handler_ = nullptr;
  ZWindowsModule* module_ = nullptr;
};

// A few GUI ticks with the window system's messages between: the editor's
// deferred events and the repaints they ask for.
void Settle(ZWindowSystem& system) {
  for (int i = 0; i < 4; ++i) {
    system.ProcessPendingMessages();
    ZWindows::Instance()->OnTimer();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  system.ProcessPendingMessages();
}

}  // namespace

bool WriteProductManual(const std::string& folder, std::string& error) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return error = "no X display (DISPLAY)", false;
  // The host's user-interface thread: the tick service waits for this lock.
  ZUserInterfaceGuard ui;
  HostedProduct product;
  if (!product.Made()) return error = "the product could not be made", false;
  ZGuiSettings::OpenGLMode = 0;
  ZAudioPlugin& plugin = product.Plugin();
  if (!plugin.CreateEditor() || plugin.EditorWindow == nullptr || !plugin.SetEditorVisible(true))
    return error = "the editor could not be opened", false;
  ZWindowSystem* system = ZWindows::Instance()->WindowSystem();
  if (system == nullptr) return error = "no window system", false;
  Settle(*system);
  auto* editor = dynamic_cast<ZControl*>(plugin.EditorWindow.get());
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
