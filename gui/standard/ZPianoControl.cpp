#include "gui/standard/ZPianoControl.h"

#include <algorithm>

#include "graphics/ZControlDrawer.h"

namespace piano_control {

// White keys before each pitch class and whether it is a black key.
constexpr int32_t kWhitesBefore[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
constexpr bool kBlack[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
constexpr int32_t kWhitesPerOctave = 7;
constexpr int32_t kBlackWidth = ZPianoControl::kWhiteKeyWidth * 2 / 3;
// The whole keyboard: 75 white keys.
constexpr int32_t kKeyboardWidth = (10 * kWhitesPerOctave + 5) * ZPianoControl::kWhiteKeyWidth;

const ZColor kWhite(0xFFF4F4F0u);
const ZColor kBlackColor(0xFF202020u);
const ZColor kEdge(0xFF606060u);
const ZColor kSelected(0xFF4A90D9u);

}  // namespace piano_control

ZPianoControl::ZPianoControl(ZControl* parent, const ZString& name, int32_t kind) : ZControl(parent, name), Kind(kind) {
  // Painted by itself over no background (type 0 is never painted).
  ControlType = 1;
  MinimalClientSize = ZSize{240, 48};
  LayoutRatioY = 0;
}

bool ZPianoControl::IsBlack(int32_t key) { return piano_control::kBlack[key % 12]; }

void ZPianoControl::KeyExtent(int32_t key, int32_t& left, int32_t& width) {
  using namespace piano_control;
  const int32_t whites = key / 12 * kWhitesPerOctave + kWhitesBefore[key % 12];
  if (IsBlack(key)) {
    left = whites * kWhiteKeyWidth - kBlackWidth / 2;
    width = kBlackWidth;
  } else {
    left = whites * kWhiteKeyWidth;
    width = kWhiteKeyWidth;
  }
}

void ZPianoControl::GetContentSize(int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
}

void ZPianoControl::SelectKey(int32_t key, bool bringIntoView) {
  key = std::clamp(key, 0, kKeys - 1);
  if (key != selected_) {
    selected_ = key;
    Invalidate();
  }
  if (bringIntoView) BringIntoView(key);
}

void ZPianoControl::BringIntoView(int32_t key) {
  int32_t left = 0, width = 0;
  KeyExtent(key, left, width);
  const int32_t shown = std::max(Width(), 1);
  int32_t offset = offset_;
  // A key out of view comes to the middle, with its neighbours around it.
  if (left < offset || left + width > offset + shown) offset = left + width / 2 - shown / 2;
  offset = std::clamp(offset, 0, std::max(0, piano_control::kKeyboardWidth - shown));
  if (offset != offset_) {
    offset_ = offset;
    Invalidate();
  }
}

void ZPianoControl::UpdateVisibleRect() {
  ZControl::UpdateVisibleRect();
  if ((Options & kKeepSelectedInView) != 0) BringIntoView(selected_);
}

int32_t ZPianoControl::KeyAt(ZPoint point) const {
  if (point.x < 0 || point.y < 0 || point.x >= Width() || point.y >= Height()) return -1;
  const int32_t x = point.x + offset_;
  const bool upper = point.y < Height() * 2 / 3;
  int32_t found = -1;
  for (int32_t key = 0; key < kKeys; ++key) {
    int32_t left = 0, width = 0;
    KeyExtent(key, left, width);
    if (x < left || x >= left + width) continue;
    // A black key lies over its white neighbours in the upper part.
    if (IsBlack(key)) {
      if (upper) return key;
    } else {
      found = key;
    }
  }
  return found;
}

void ZPianoControl::PaintContent(ZControlDrawer& drawer) {
  using namespace piano_control;
  const int32_t h = Height();
  const auto paint = [&](bool black) {
    for (int32_t key = 0; key < kKeys; ++key) {
      if (IsBlack(key) != black) continue;
      int32_t left = 0, width = 0;
      KeyExtent(key, left, width);
      const int32_t x = left - offset_;
      if (x + width <= 0 || x >= Width()) continue;
      const int32_t bottom = black ? h * 2 / 3 - 1 : h - 1;
      const ZColor fill = key == selected_ ? kSelected : black ? kBlackColor : kWhite;
      drawer.FillRectangle(ZRect{x, 0, x + width - 1, bottom}, kEdge, kDrawCopy);
      drawer.FillRectangle(ZRect{x + 1, 0, x + width - 2, bottom - 1}, fill, kDrawCopy);
    }
  };
  paint(false);
  paint(true);
}

int32_t ZPianoControl::OnEvent(const ZControlEvent& event) {
  if (event.type == ZControlEvent::kLeftDown || event.type == ZControlEvent::kLeftDoubleClick) {
    const int32_t key = KeyAt(EventPoint(event));
    if (key < 0) return 1;
    SelectKey(key, false);
    ZControlNotice notice{nullptr, this, key, nullptr, 0, 0};
    KeyPicked.ExecuteImmediately(&notice);
    return 1;
  }
  return ZControl::OnEvent(event);
}
