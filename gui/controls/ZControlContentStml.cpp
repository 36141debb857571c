/*
 * Turns mark-up into a document that a control content can hold, and finds widths for such
 * documents. The installed parser hands the new document to its caller, who then owns it.
 * ZContentStml recovers it by a checked cast, so another kind of document, or none, gives null.
 */
#include "gui/controls/ZControlContentStml.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

ZContentDocument* ParseStml(const ZString& markup, bool singleLine) {
  auto made = std::make_unique<ZStmlContentDocument>();
  made->document.defaultSingleLine = singleLine;
  made->document.SetText(markup);
  return made.release();
}

}  // namespace

void ZInstallContentStmlParser() { ZControlContent::InstallStmlParser(&ParseStml); }

ZStmlDocument* ZContentStml(const ZControlContent& content) {
  auto* held = dynamic_cast<ZStmlContentDocument*>(content.stml);
  return held != nullptr ? &held->document : nullptr;
}

int32_t ZStmlWidthForHeight(ZStmlDocument& document, ZDrawer& drawer, int32_t height, int32_t fontIndex) {
  ZStmlContext context;
  context.document = &document;
  context.drawer = &drawer;
  context.defaultFont = fontIndex == -1 ? 0 : fontIndex;
  context.defaultColor = drawer.GetColor(0);
  int32_t lo = 0;
  int32_t hi = 0;
  for (const auto& block : document.blocks) {
    lo = std::max(lo, block->Width(context));
    int32_t needed = 0;
    block->Measure(context, std::numeric_limits<int32_t>::max(), needed);
    hi = std::max(hi, needed);
  }
  // Stops as soon as the bounds are one apart.
  while (hi - lo >= 2) {
    // hi is the natural width or a width that fitted, and lo counts as too narrow. From 40 and
    // 200, mid is 120: if the blocks fit, hi drops to 120, else lo rises.
    const int32_t mid = lo + (hi - lo) / 2;
    int64_t sum = 0;
    for (const auto& block : document.blocks) {
      int32_t needed = 0;
      sum += block->Measure(context, mid, needed);
    }
    if (sum <= height) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return hi;
}
