#include "gui/controls/ZWindowPaintManager.h"

#include "gui/controls/ZControl.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"

namespace {

void FillStyleContext(ZControlDrawer& drawer, const ZControl& control) {
  drawer.control = &control;
  drawer.stateFlags = control.GetStyleState();
  drawer.style = control.GetStyle();
}

}  // namespace

std::unique_ptr<ZControlDrawer> ZWindowPaintManager::CreateControlDrawer(const ZControl& control) const {
  auto drawer = std::make_unique<ZControlDrawer>();
  FillStyleContext(*drawer, control);
  return drawer;
}

bool ZWindowPaintManager::PaintControl(ZControl& control, const ZRect& clip) const {
  ZWindows* gui = ZWindows::Instance();
  ZWindowSystem* system = gui != nullptr ? gui->WindowSystem() : nullptr;
  ZDrawer* window = system != nullptr ? system->GetWindowDrawer(*control.Window()) : nullptr;
  if (window == nullptr) return false;
  const ZRect rect = control.RectInWindow();
  ZControlDrawer drawer(window, ZPoint{rect.left, rect.top});
  drawer.overrideWidth = control.Width();
  drawer.overrideHeight = control.Height();
  FillStyleContext(drawer, control);
  // The offset drawer moves the clip onto the window's drawer.
  drawer.SetClipRect(clip);
  control.Paint(drawer, ZRect{0, 0, control.Width() - 1, control.Height() - 1});
  return true;
}
