// The textured style's captions: which caption style serves a control,
// the caption heights, and the caption panel a control with a caption
// carries in its data slots.
#include <memory>

#include "gui/ZCaptionButton.h"
#include "gui/controls/ZCaptionButtonSupport.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZCaptionBar.h"
#include "gui/styles/ZTexturedStyle.h"

ZCaptionStyle* ZTexturedStyle::FindCaptionStyle(int32_t controlType, int32_t captionKind) {
  ZFrameElement* frame = nullptr;
  switch (controlType) {
    case 2: frame = &windowFrame; break;
    case 3: frame = &panelFrame; break;
    case 4: frame = &controlFrame; break;
    case 5: frame = displayFrameInUse; break;
    case 6: frame = editorFrameInUse; break;
    case 17: frame = &editFrame; break;
    case 23: frame = &menuFrame; break;
    default: return nullptr;
  }
  return frame != nullptr ? frame->Caption(captionKind) : nullptr;
}

int32_t ZTexturedStyle::GetCaptionHeight(int32_t controlType, int32_t captionKind, bool withoutTopBorder) {
  const ZCaptionStyle* s = FindCaptionStyle(controlType, captionKind);
  if (s == nullptr) return 0;
  return withoutTopBorder ? s->captionHeight : s->captionHeight + s->topBorder;
}

int32_t ZTexturedStyle::AttachCaptionPanel(ZControl* control) {
  if (control == nullptr) return 1;
  const ZCaptionStyle* s = FindCaptionStyle(control->ControlType, control->CaptionKind);
  auto* bar = dynamic_cast<ZCaptionBar*>(control->PlatformData.FindObject(ZCaptionBar::kTag));
  if (bar != nullptr) return bar->Update(*this, *control);
  if (s == nullptr) return 1;
  // The panel joins the control's children at once; should the table be
  // full, it leaves them again before the failure goes on.
  auto panel = std::make_unique<ZCaptionPanel>(control, s);
  panel->DoubleClick.AddListener(this, &ZTexturedStyle::OnCaptionDoubleClick);
  panel->ScreenshotKey.AddListener(this, &ZTexturedStyle::OnScreenshotKey);
  panel->TextArea()->RightClicked.AddListener(control, &ZControl::OnCaptionTextRightClicked);
  auto record = std::make_unique<ZCaptionBar>(panel.get());
  control->PlatformData.InsertObject(ZCaptionBar::kTag, record.get());
  panel.release();  // the control's child now, deleted with it
  bar = record.release();
  return bar->Update(*this, *control);
}

void ZTexturedStyle::DetachCaptionPanel(ZControl* control) {
  if (control == nullptr) return;
  // Last to first, as the buttons were placed.
  for (auto it = control->CaptionButtons.rbegin(); it != control->CaptionButtons.rend(); ++it)
    if (*it != nullptr) (*it)->PlatformData.Remove(ZCaptionButtonControlHolder::kTag);
  if (auto* bar = dynamic_cast<ZCaptionBar*>(control->PlatformData.FindObject(ZCaptionBar::kTag))) {
    delete bar->Panel();
    bar->ForgetPanel();
  }
  control->PlatformData.Remove(ZCaptionBar::kTag);
}

ZControl* ZTexturedStyle::GetCaptionButtonControl(ZCaptionButton* descriptor) {
  if (descriptor == nullptr) return nullptr;
  const auto* holder =
      dynamic_cast<const ZCaptionButtonControlHolder*>(descriptor->PlatformData.FindObject(ZCaptionButtonControlHolder::kTag));
  return holder != nullptr ? holder->Control() : nullptr;
}
