#include "gui/styles/ZCaptionBar.h"

#include "gui/styles/ZCaptionStyle.h"
#include "gui/styles/ZTexturedStyle.h"

namespace {

constexpr int32_t kCaptionPanelType = 3;

}  // namespace

ZCaptionTextArea::ZCaptionTextArea(ZControl* panel, const ZCaptionStyle* style)
    : ZControl(panel, ZString("Dummy")), style_(style) {
  ControlType = kCaptionPanelType;
  ParentLook = true;
}

ZCaptionPanel::ZCaptionPanel(ZControl* window, const ZCaptionStyle* style)
    : ZControl(window, ZString("CaptionPanel")), style_(style), textArea_(new ZCaptionTextArea(this, style)) {
  ControlType = kCaptionPanelType;
  ParentLook = true;
}

int32_t ZCaptionPanel::OnEvent(const ZControlEvent& event) {
  constexpr uint8_t kAllKeys = ZControlEvent::kControlKey | ZControlEvent::kAltKey | ZControlEvent::kShiftKey;
  if (event.type == ZControlEvent::kRightDown && (event.modifiers & kAllKeys) == kAllKeys &&
      Window()->HasPlatformWindow()) {
    ZCaptionPanelClick click{nullptr, this};
    ScreenshotKey.ExecuteImmediately(&click);
    return 1;
  }
  if (event.type != ZControlEvent::kLeftDoubleClick) return ZControl::OnEvent(event);
  ZCaptionPanelClick click{nullptr, this};
  DoubleClick.ExecuteImmediately(&click);
  return 1;
}

int32_t ZCaptionBar::Update(ZTexturedStyle& style, ZControl& window) {
  if (panel_ == nullptr) return 1;
  const ZCaptionStyle* s = style.FindCaptionStyle(window.ControlType, window.CaptionKind);
  if (window.CaptionKind == 0 || s == nullptr) {
    panel_->Shown = false;
    return 1;
  }
  panel_->SetStyle(s);
  panel_->Colorize = window.Colorize;
  panel_->SetBounds(s->contentLeftBorder, s->contentTopBorder,
                    window.Width() - s->contentLeftBorder - s->contentRightBorder,
                    s->captionImageHeight - s->contentTopBorder - s->contentBottomBorder);
  panel_->TextArea()->SetBounds(0, 0, panel_->Width(), panel_->Height());
  placed_ = 0;
  panel_->Shown = true;
  return 1;
}
