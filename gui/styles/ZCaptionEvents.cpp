// What a double click on a caption, and the help tools' key, do to its
// window.
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/help/ZScreenshots.h"
#include "gui/styles/ZCaptionBar.h"
#include "gui/styles/ZTexturedStyle.h"

void ZTexturedStyle::OnCaptionDoubleClick(ZCaptionPanelClick* click) {
  ZControl* window = click != nullptr && click->panel != nullptr ? click->panel->Parent() : nullptr;
  if (window == nullptr) return;
  if (window->CanCollapse()) {
    window->SetCollapsed(!window->IsCollapsed());
    return;
  }
  if (!window->IsWindow()) return;
  // Ctrl turns the maximise toggle into the plain restore below.
  if ((window->CaptionButtonFlags & ZControl::kMaximizeButton) != 0 && window->CanMaximize() && (window->GetKeyModifiers() & ZControlEvent::kControlKey) == 0) {
    if (window->IsMaximized())
      window->Restore();
    else
      window->Maximize();
    return;
  }
  if (window->IsMaximized()) window->Restore();
  window->ApplyStyle();
  window->UpdateLayout();
}

void ZTexturedStyle::OnScreenshotKey(ZCaptionPanelClick* click) {
  if (click != nullptr && click->panel != nullptr) ::OnScreenshotKey(*click->panel->Window());
}
