// The module's editor: installed when the module loads, it makes the
// product's editor for the product's instances (their pictures registered
// first, the panel built from the descriptor's layout) and the plain
// plug-in window for any other plug-in. Without this source in a module,
// its plug-ins have no editor; the product library itself never reaches
// the editor library.
#include <memory>

#include "graphics/ZImageRegistry.h"
#include "gui/ZPluginEditorWindow.h"
#include "gui/controls/ZPluginWindow.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/windows/ZWindowsModule.h"
#include "product/CustomPlugin.h"
#include "product/images/ZProductImages.h"

namespace {

class ZProductEditorMaker final : public ZEditorWindowMaker {
 public:
  // The editor is a top-level window of its own: the plug-in's
  // EditorWindow owns it, so no parent control holds it. It is made on
  // its module's owner window, which keeps no free top-level window as a
  // child but gives it the module: its pop-up menus and dialogs are
  // windows of that module (without one they could make no window and
  // closed at once). A build that raises frees the editor and passes the
  // exception on.
  std::unique_ptr<ZPluginEditorWindow> MakePluginWindow(ZAudioPlugin& plugin, const ZString& name) override {
    auto* module = dynamic_cast<ZWindowsModule*>(plugin.Module());
    ZControl* owner = module != nullptr ? module->OwnerWindow() : nullptr;
    auto* product = dynamic_cast<CustomPlugin*>(&plugin);
    if (product == nullptr) return std::make_unique<ZPluginWindow>(owner, name, plugin);
    RegisterProductImages();
    auto editor = std::make_unique<ZPluginEditor>(owner, name, *product);
    editor->BuildFromLayout(nullptr, &ZImageRegistry::Global());
    return editor;
  }
};

ZProductEditorMaker gMaker;

// Load and unload of the module: the maker is the process's while the
// module is loaded, and never outlives it.
struct ZMakerInstallation {
  ZMakerInstallation() { ZEditorWindowMaker::Install(&gMaker); }
  ~ZMakerInstallation() {
    if (ZEditorWindowMaker::Current() == &gMaker) ZEditorWindowMaker::Install(nullptr);
  }
} gInstallation;

}  // namespace
