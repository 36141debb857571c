#include "gui/styles/ZCaptionBar.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "graphics/ZFont.h"
#include "gui/ZCaptionButton.h"
#include "gui/controls/ZCaptionButtonSupport.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/styles/ZCaptionStyle.h"
#include "gui/styles/ZTexturedStyle.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZWindowPaintManager.h"

namespace {

// The room a text area keeps beside its caption.
constexpr int32_t kTextAreaPadding = 8;
constexpr int32_t kGapWidth = 8;
constexpr uint8_t kDimmedOpacity = 180;

// The caption panel and its text area are the caption's parts: enabled
// with the window, a press they do not take moves it, the window keeps
// their minimal size; neither has a state of its own to save.
void MarkCaptionPart(ZControl& control) {
  control.ParentLook = true;
  control.CaptionPart = true;
  control.EnableSaveState = false;
  // The window's help, and no picture of their own in the manual.
  control.HelpRoot = false;
}

}  // namespace

// Both panels are unframed (control type 0): the frame painting paints the
// caption band and its text beneath them.
ZCaptionTextArea::ZCaptionTextArea(ZControl* panel, const ZCaptionStyle* style)
    : ZPanel(panel, ZString("Dummy"), false), style_(style) {
  MarkCaptionPart(*this);
}

void ZCaptionTextArea::GetContentSize(int32_t& width, int32_t& height) {
  (void)height;  // the stack gives the height
  ZControl* window = Parent() != nullptr ? Parent()->Parent() : nullptr;
  ZStyles* style = GetStyle();
  if (window == nullptr || style_ == nullptr || style == nullptr) return;
  const int32_t font = std::clamp(style_->captionFont, 0, 7);
  if (window->CaptionContent && window->CaptionContent->IsFormatted()) {
    // Measured as the caption paints it: in the caption font, with the
    // caption's upper case in place of the window's.
    ZControlContentRef copy = window->CaptionContent;
    copy.Edit().fontIndex = font;
    const uint8_t saved = window->StyleFlags;
    window->StyleFlags = static_cast<uint8_t>(window->CaptionUpperCase ? saved | kUpperCaseFlag
                                                                       : saved & ~kUpperCaseFlag);
    int32_t w = 0, h = 0;
    try {
      const ZWindowPaintManager* manager = window->Window()->PaintManager();
      std::unique_ptr<ZControlDrawer> drawer = manager != nullptr ? manager->CreateControlDrawer(*window)
                                                                  : ZWindowPaintManager().CreateControlDrawer(*window);
      copy->GetSize(copy, *drawer, w, h);
    } catch (...) {
      window->StyleFlags = saved;
      throw;
    }
    window->StyleFlags = saved;
    width = w + kTextAreaPadding;
    return;
  }
  width = style->GetFont(font, nullptr, 0)->GetTextWidth(window->Caption) + kTextAreaPadding;
}

void ZCaptionTextArea::UpdateVisibleRect() {
  ApplyStyle();
  ZPanel::UpdateVisibleRect();
}

ZCaptionPanel::ZCaptionPanel(ZControl* window, const ZCaptionStyle* style)
    : ZPanel(window, ZString("CaptionPanel"), false), style_(style) {
  MarkCaptionPart(*this);
  OverlayControl = true;
  KeptWhenChildrenCleared = true;
  textArea_ = new ZCaptionTextArea(this, style);
}

void ZCaptionPanel::SetStyle(const ZCaptionStyle* style) {
  style_ = style;
  textArea_->SetStyle(style);
}

void ZCaptionPanel::AdjustMinimumSize(ZSize& size) {
  if (style_ != nullptr) size.cx += style_->contentLeftBorder + style_->contentRightBorder;
}

int32_t ZCaptionPanel::OnEvent(const ZControlEvent& event) {
  constexpr uint8_t kToolKeys = ZControlEvent::kControlKey | ZControlEvent::kShiftKey;
  if (event.type == ZControlEvent::kRightDown && (event.modifiers & kToolKeys) == kToolKeys &&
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

void ZCaptionBar::ForgetPanel() {
  panel_ = nullptr;
  close_ = minimize_ = maximize_ = fifth_ = collapse_ = nullptr;
  closeGap_ = minimizeGap_ = maximizeGap_ = collapseGap_ = nullptr;
}

ZControl* ZCaptionBar::Owner() const { return panel_ != nullptr ? panel_->Parent() : nullptr; }

bool ZCaptionBar::PlaceButton(Place place, bool visible, const ZString& name, const ZControlContentRef& content,
                              Handler handler, bool gap, ZCaptionButton* descriptor) {
  auto* existing = static_cast<ZButton*>(place.button);
  if (!visible) {
    if (existing != nullptr) existing->Shown = false;
    if (place.gap != nullptr) place.gap->Shown = false;
    return false;
  }
  bool made = false;
  if (existing != nullptr) {
    existing->SetContent(content);
    existing->Shown = true;
  } else {
    auto button = std::make_unique<ZButton>(panel_, name, content);
    button->ControlType = descriptor != nullptr && descriptor->NoBackground ? kNoBackgroundType : kCaptionButtonType;
    button->LayoutRatioX = 0;
    // Mouse only: the keyboard stays with the window's controls and its
    // default button.
    button->TabStop = false;
    if (descriptor != nullptr) {
      button->HighlightOpacity = descriptor->Dimmed ? kDimmedOpacity : 255;
      button->UpperCaseAllowed = descriptor->UpperCase;
      button->MinimalClientSize = ZSize{descriptor->MinWidth, descriptor->MinHeight};
      button->LayoutWord = descriptor->Space;
      button->TakesMouseInput = descriptor->TakesMouseInput;
      if (descriptor->Toggle) {
        button->StateFlags |= ZButton::kSwitchable;
        if (descriptor->AltContent) button->SetAltContent(descriptor->AltContent);
      }
    }
    button->ApplyStyle();
    // A toggle's switch reaches its descriptor before its click is passed on.
    if (descriptor != nullptr && descriptor->Toggle) button->ClickEvent.AddListener(this, &ZCaptionBar::OnCheckItemClick);
    if (descriptor != nullptr)
      button->ClickEvent.AddListener(&descriptor->ClickEvent, &ZEvent<ZControlNotice>::ForwardEventListener);
    if (handler != nullptr) button->ClickEvent.AddListener(this, handler);
    // The standard buttons take the documenting tools' right click.
    if (descriptor == nullptr) button->RightClicked.AddListener(this, &ZCaptionBar::OnRightClick);
    existing = button.release();
    place.button = existing;
    made = true;
  }
  panel_->Layouts().front()->Add(*existing);
  existing->Colorize = panel_->Colorize;
  ++placed_;
  if (gap) {
    if (place.gap == nullptr) {
      place.gap = new ZControl(panel_, ZString("Gap"));
      place.gap->ControlType = 0;
      place.gap->LayoutRatioX = 0;
      place.gap->LayoutRatioY = 0;
      place.gap->TabStop = false;
      place.gap->MinimalSizeFixed = true;
      place.gap->AutodetectMinimalWidth = place.gap->AutodetectMinimalHeight = false;
      place.gap->MinimalWidth = kGapWidth;
      place.gap->MinimalHeight = 1;
      place.gap->SetBounds(0, 0, kGapWidth, 1);
    }
    place.gap->Shown = true;
    panel_->Layouts().front()->Add(*place.gap);
  } else if (place.gap != nullptr) {
    place.gap->Shown = false;
  }
  return made;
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
  // A window's caption panel: its minimal width, borders and all, is the
  // window's least width (the window measures itself again when its
  // caption grows), so the panel keeps the width given here, inside the
  // borders; grown to that minimal width it would reach past the window's
  // edge. Its text area takes what the buttons leave. A panel's caption
  // still grows to what it needs.
  const bool followsMinimum = !window.IsWindow();
  panel_->SizeFollowsMinimalSize = followsMinimum;
  panel_->TextArea()->SizeFollowsMinimalSize = followsMinimum;
  panel_->SetBounds(s->contentLeftBorder, s->contentTopBorder,
                    window.Width() - s->contentLeftBorder - s->contentRightBorder,
                    s->captionImageHeight - s->contentTopBorder - s->contentBottomBorder);

  // A new stack each time: the buttons shown and their order may differ.
  panel_->DeleteLayouts();
  // Laid from the right edge, Close outermost: the text area, a caption
  // part, takes what the buttons leave on the left.
  auto stack = std::make_unique<ZStackLayout>(ZStackLayout::kHorizontal);
  stack->Reverse = true;
  panel_->AddLayout(std::move(stack));
  panel_->Layouts().front()->Add(*panel_->TextArea());
  placed_ = 0;

  std::vector<ZCaptionButton*> sorted;
  for (ZCaptionButton* d : window.CaptionButtons)
    if (d != nullptr) sorted.push_back(d);
  SortCaptionButtons(sorted.data(), static_cast<int32_t>(sorted.size()));
  for (ZCaptionButton* d : sorted) {
    auto* holder = dynamic_cast<ZCaptionButtonControlHolder*>(d->PlatformData.FindObject(ZCaptionButtonControlHolder::kTag));
    if (holder == nullptr) {
      // A full table raises before anything is made for the descriptor.
      auto made = std::make_unique<ZCaptionButtonControlHolder>();
      d->PlatformData.InsertObject(ZCaptionButtonControlHolder::kTag, made.get());
      holder = made.release();
    }
    PlaceButton(Place{holder->ControlSlot(), holder->GapSlot()}, d->Visible, d->Name, d->Content,
                nullptr, placed_ > 0 && d->GapAfter, d);
    holder->Watch();
    auto* button = static_cast<ZButton*>(holder->Control());
    if (button == nullptr) continue;
    // The identifier as it is now, in the entry "CCBI" had or a free one.
    button->PlatformData.Remove(kIdentifierTag);
    button->PlatformData.Insert(kIdentifierTag, ZPlatformDataTable<16>::kPlain, d->Identifier);
    button->HelpText = d->HelpText;
    button->Shown = d->Visible;
    button->SetEnabled(CaptionButtonEnabled(*d, window));
    button->Colorize = (d->Colorize >> 24) != 0 ? ZColor(d->Colorize) : panel_->Colorize;
    if (d->Toggle) {
      button->SetSwitched(d->Pressed);
      if (d->AltContent) button->SetAltContent(d->AltContent);
    }
  }

  const bool topLevel = window.IsWindow();
  const uint8_t flags = window.CaptionButtonFlags;
  PlaceButton(Place{collapse_, collapseGap_}, window.CanCollapse(), ZString("Collapse"),
              ZControlContentRef::FromStdIcon(kCollapseIcon, 0), &ZCaptionBar::OnCollapse, false, nullptr);
  PlaceButton(Place{minimize_, minimizeGap_},
              (flags & ZControl::kMinimizeButton) != 0 && topLevel && window.CanMinimize(), ZString("Minimize"),
              ZControlContentRef::FromStdIcon(kMinimizeIcon, 0), &ZCaptionBar::OnMinimize, false, nullptr);
  const bool maximizable = topLevel && (flags & ZControl::kMaximizeButton) != 0 && window.CanMaximize();
  if (PlaceButton(Place{maximize_, maximizeGap_}, maximizable, ZString("Maximize"),
                  ZControlContentRef::FromStdIcon(kMaximizeIcon, 0), &ZCaptionBar::OnMaximize, false, nullptr))
    static_cast<ZButton*>(maximize_)->StateFlags |= ZButton::kSwitchable;
  if (maximize_ != nullptr && maximizable) static_cast<ZButton*>(maximize_)->SetSwitched(window.IsMaximized());
  PlaceButton(Place{close_, closeGap_}, (flags & ZControl::kCloseButton) != 0 && topLevel, ZString("Close"),
              ZControlContentRef::FromStdIcon(kCloseIcon, 0), &ZCaptionBar::OnClose, false, nullptr);

  panel_->Shown = true;
  panel_->ApplyStyle();
  panel_->UpdateVisibleRect();
  return 1;
}

void ZCaptionBar::OnCheckItemClick(ZControlNotice* notice) {
  auto* button = notice != nullptr ? dynamic_cast<ZButton*>(notice->control) : nullptr;
  ZControl* w = Owner();
  if (button != nullptr && w != nullptr) w->SetCaptionCheckItem(*button, button->IsOn());
}

void ZCaptionBar::OnCollapse(ZControlNotice*) {
  if (ZControl* w = Owner()) w->ToggleCollapsed();
}

void ZCaptionBar::OnMinimize(ZControlNotice*) {
  if (ZControl* w = Owner()) w->MinimizeWindow();
}

void ZCaptionBar::OnMaximize(ZControlNotice*) {
  ZControl* w = Owner();
  if (w == nullptr) return;
  w->ToggleMaximize();
  // The toggle shows the window's state, not the click's.
  if (maximize_ != nullptr) static_cast<ZButton*>(maximize_)->SetSwitched(w->IsMaximized());
}

void ZCaptionBar::OnClose(ZControlNotice*) {
  if (ZControl* w = Owner()) w->CloseFromCaption();
}

void ZCaptionBar::OnRightClick(ZControlNotice*) {
  if (panel_ == nullptr) return;
  ZCaptionPanelClick click{nullptr, panel_};
  panel_->ScreenshotKey.ExecuteImmediately(&click);
}
