/*
 * Keeps one caption reference and turns it into sizes and pixels. Measuring and painting follow
 * the same path: take the lock, let PrepareVerticalText bring the mask up to date, ask the virtual
 * GetContent what to show, and hand that reference to the content's own code. Setters change the
 * caption under the same lock, which is recursive because methods already holding it call
 * GetContent, which locks again.
 */
#include "gui/standard/ZContentControl.h"

#include <algorithm>

#include "graphics/ZClipGuard.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZVerticalTextMask.h"
#include "gui/controls/ZWindowPaintManager.h"
#include "gui/styles/ZStyles.h"

namespace {

// Editing a null reference gives it a content of its own, so content_ can be dereferenced
// elsewhere without a null test.
ZControlContentRef NonEmpty(const ZControlContentRef& content) {
  if (content) return content;
  ZControlContentRef empty;
  (void)empty.Edit();
  return empty;
}

}  // namespace

ZContentControl::ZContentControl(ZControl* parent, const ZString& name, const ZControlContentRef& content)
    : ZControl(parent, name), content_(NonEmpty(content)) {}

ZContentControl::~ZContentControl() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  verticalMask_.Free();
  content_ = ZControlContentRef();
}

void ZContentControl::SetContent(const ZControlContentRef& content) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    content_ = NonEmpty(content);
    // Runs with the lock held; an override may call GetContent or EditContent because the same
    // thread can lock again.
    OnContentSet(content_);
  }
  Invalidate();
}

ZControlContentRef ZContentControl::GetContent(int32_t width, int32_t height, ZDrawer* drawer) {
  (void)width, (void)height, (void)drawer;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return content_;
}

// The lock covers only the copy. The returned reference is used after its release, so an edit that
// must exclude other threads needs ContentLock() held around all of it.
ZControlContent& ZContentControl::EditContent() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return content_.Edit();
}

void ZContentControl::SetVerticalText(const ZString& text, uint8_t direction) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  verticalText_ = text;
  verticalMask_.Free();
  verticalDirection_ = direction != 0 ? 1 : 0;
}

void ZContentControl::SetStretchedCaption() {
  LayoutRatioX = 100;
  LayoutPlacement = kPlaceLeft;
  EditContent().textFlags = 25;
}

void ZContentControl::ReadDescription(ZDataNode& node) {
  ZControl::ReadDescription(node);
  EditContent().ReadDescription(node);
}

void ZContentControl::ReleaseStyle() {
  ZControl::ReleaseStyle();
  // The mask was rendered with the old style's font.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  verticalMask_.Free();
}

void ZContentControl::PrepareVerticalText() {
  // A mask with both sides above zero counts as current, so repeated measures and paints stop here
  // until Free drops it.
  if (verticalText_.Length() == 0 || (verticalMask_.Width() > 0 && verticalMask_.Height() > 0)) return;
  const ZFont* font = GetFont();
  if (font == nullptr) return;
  ZRenderVerticalTextMask(*font, verticalText_, verticalMask_, verticalDirection_ != 0);
  ZControlContentRef masked;
  masked.Edit().SetMaskIcon(&verticalMask_, 1);
  // Assigned directly and not through SetContent, so a paint that renders the mask does not
  // invalidate the control again.
  content_ = masked;
}

std::unique_ptr<ZControlDrawer> ZContentControl::MeasureDrawer() const {
  if (const ZWindowPaintManager* manager = Window()->PaintManager()) return manager->CreateControlDrawer(*this);
  // A control without a window's paint manager measures through a drawer
  // that only answers the style's queries.
  return ZWindowPaintManager().CreateControlDrawer(*this);
}

void ZContentControl::GetContentSize(int32_t& width, int32_t& height) {
  // An axis whose flag is clear keeps the caller's number; with both clear, no drawer is made at
  // all.
  if ((SizeFlags & (kContentSetsWidth | kContentSetsHeight)) == 0) return;
  std::unique_ptr<ZControlDrawer> drawer = MeasureDrawer();
  int32_t w = 0, h = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    PrepareVerticalText();
    const ZControlContentRef content = GetContent(0, 0, drawer.get());
    if (Plastic) {
      w = content->GetMinWidth(content, *drawer);
      h = content->GetMinHeight(content, *drawer);
    } else {
      content->GetSize(content, *drawer, w, h);
    }
  }
  if ((SizeFlags & kContentSetsWidth) != 0) width = w;
  if ((SizeFlags & kContentSetsHeight) != 0) height = h;
}

int32_t ZContentControl::ComputePlasticSize(int32_t axis, int32_t size) {
  std::unique_ptr<ZControlDrawer> drawer = MeasureDrawer();
  std::lock_guard<std::recursive_mutex> guard(lock_);
  PrepareVerticalText();
  const ZControlContentRef content = GetContent(0, 0, drawer.get());
  // A non-zero axis means size is a height and the result a width; zero means the reverse.
  return axis != 0 ? content->GetWidthForHeight(content, *drawer, size)
                   : content->GetHeightForWidth(content, *drawer, size, nullptr);
}

// Scales a dark colour until its largest channel is 255: (60, 120, 30) has m = 120 and becomes
// (127, 255, 63). From m = 128 on, t is 0 and every channel becomes 0. Pure black has no hue and
// would divide by zero, so it is set to white separately.
ZColor ZContentControl::ContrastColor(ZColor color) {
  const int32_t m = std::max({color.Red(), color.Green(), color.Blue()});
  const int32_t t = m < 128 ? 255 : 0;
  if (m == 0) {
    color.SetRGB(static_cast<uint8_t>(t), static_cast<uint8_t>(t), static_cast<uint8_t>(t));
    return color;
  }
  color.SetRGB(static_cast<uint8_t>(color.Red() * t / m), static_cast<uint8_t>(color.Green() * t / m),
               static_cast<uint8_t>(color.Blue() * t / m));
  return color;
}

void ZContentControl::FillWhole(ZDrawer& drawer, ZColor color) {
  const int32_t w = IsCollapsed() ? std::max(Width(), CollapsedWidth) : Width();
  const int32_t h = IsCollapsed() ? CollapsedHeight : Height();
  // Rectangle corners are inclusive, hence the minus one: a width of 100 covers columns 0 to 99.
  drawer.FillRectangle(ZRect{0, 0, w - 1, h - 1}, color, kDrawAlphaBlend);
}

bool ZContentControl::PaintBackground(ZControlDrawer& drawer) {
  if (ControlType > 1) return ZControl::PaintBackground(drawer);
  // Without the inverted look nothing is filled, yet the result is still true.
  if (IsLookInverted()) FillWhole(drawer, ContrastColor(drawer.GetColor(1)));
  return true;
}

ZRect ZContentControl::CaptionRect() const {
  ZRect frame{0, 0, Width() - 1, Height() - 1};
  ZRect content = frame;
  // Inside the style's borders: a check box's caption stands right of its
  // mark, as the measure put the borders around it.
  if (ZStyles* style = GetStyle()) style->GetContentRect(this, frame, content);
  return content;
}

void ZContentControl::PaintContent(ZControlDrawer& drawer) {
  const ZRect whole{0, 0, Width() - 1, Height() - 1};
  const ZRect clip = drawer.GetClipRect();
  // The part of the control inside the clip: a width of 100 with a clip from 80 to 150 leaves 80
  // to 99. An empty part returns before the lock is taken or a mask rendered.
  const ZRect area{std::max(whole.left, clip.left), std::max(whole.top, clip.top), std::min(whole.right, clip.right),
                   std::min(whole.bottom, clip.bottom)};
  if (area.IsEmpty()) return;
  ZClipGuard guard(drawer, area, false);
  // The reference taken under the lock stays valid while it paints, also
  // when another thread replaces the caption meanwhile.
  // The vertical text's caption borrows the control's mask, which
  // SetVerticalText frees: that one paints under the lock.
  std::unique_lock<std::recursive_mutex> lock(lock_);
  PrepareVerticalText();
  const ZControlContentRef content = GetContent(Width(), Height(), &drawer);
  if (verticalText_.Length() == 0) lock.unlock();
  // Gets the full caption rectangle, not the clipped area, so a partial repaint places the caption
  // where a full one does.
  content->Paint(content, drawer, CaptionRect(), nullptr, ContentOpacity);
}
