/*
 * Keeps sections and contexts as heap records and copies pixels between them. A memory context and
 * its selected section point at each other; SelectObject, DeleteObject and DeleteContext keep both
 * links in step, and the shared stock section fills in for a deleted one. A window context holds
 * no section: BitBlt and DrawFocusRect pass its work to the installed ZWindowSurfaceHook, whose
 * surface is acquired and released along with the context.
 */
#include "graphics/ZGdiStandIn.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/ZWindowSurfaceHook.h"

namespace zgdi {

namespace {

int64_t releasedContexts = 0;

// A refused allocation gives null, as the services report failure. Plain
// new (not the nothrow form): whoever replaces the allocation functions
// replaces these.
template <typename T>
T* NewOrNull() {
  try {
    return new T;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

uint8_t* ZeroedBytesOrNull(int64_t count) {
  try {
    return new uint8_t[static_cast<size_t>(count)]();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The stock section has no pixel memory, so the drawing functions test its flag before they touch
// bits. Many contexts share it, which is why SelectObject records no holder for it.
Section& StockSection() {
  static Section stock = [] {
    Section s;
    s.width = 1;
    s.height = 1;
    s.bitsPerPixel = 32;
    s.rowBytes = 4;
    s.stock = true;
    return s;
  }();
  return stock;
}

uint32_t ReadPixel(const Section& s, int32_t x, int32_t y) {
  const uint8_t* row = s.bits + y * s.rowBytes;
  if (s.bitsPerPixel == 8) return s.colorTable[row[x]];
  uint32_t word;
  std::memcpy(&word, row + x * 4, 4);
  return word;
}

}  // namespace

int64_t RowBytes(int32_t width, int32_t bitsPerPixel) {
  // Five pixels take 8 bytes at 8 bits and 20 bytes at 32 bits.
  return bitsPerPixel == 8 ? (static_cast<int64_t>(width) + 3) / 4 * 4 : static_cast<int64_t>(width) * 4;
}

Section* CreateSection(int32_t width, int32_t height, int32_t bitsPerPixel, const uint32_t* colorTable) {
  if (width < 1 || height < 1 || (bitsPerPixel != 32 && bitsPerPixel != 8)) return nullptr;
  auto* section = NewOrNull<Section>();
  if (!section) return nullptr;
  section->width = width;
  section->height = height;
  section->bitsPerPixel = bitsPerPixel;
  section->rowBytes = RowBytes(width, bitsPerPixel);
  const int64_t bytes = section->rowBytes * height;
  section->bits = ZeroedBytesOrNull(bytes);
  if (!section->bits) {
    delete section;
    return nullptr;
  }
  // A given table must have all 256 entries, since the whole array is copied. Without one, every
  // index reads as 0.
  if (bitsPerPixel == 8 && colorTable) std::memcpy(section->colorTable, colorTable, sizeof(section->colorTable));
  return section;
}

bool GetObjectSize(const Section* object, int32_t& width, int32_t& height) {
  if (!object) return false;
  width = object->width;
  height = object->height;
  return true;
}

bool DeleteObject(Section* object) {
  if (!object || object->stock) return false;
  // The holder is redirected before the memory goes, so its selected pointer does not dangle.
  if (object->selectedInto) object->selectedInto->selected = &StockSection();
  delete[] object->bits;
  delete object;
  return true;
}

Context* CreateCompatibleContext(const Context* /*other*/) {
  auto* context = NewOrNull<Context>();
  if (context) context->selected = &StockSection();
  return context;
}

Context* AcquireWindowContext(uint64_t window) {
  ZWindowSurfaceHook* hook = ZWindowSurfaceHook::Installed();
  if (!hook || !hook->AcquireSurface(window)) return nullptr;
  auto* context = NewOrNull<Context>();
  if (!context) {
    // The surface was already acquired, so it is given back here to keep acquire and release
    // paired.
    hook->ReleaseSurface(window);
    return nullptr;
  }
  context->kind = 1;
  context->window = window;
  return context;
}

bool ReleaseWindowContext(uint64_t window, Context* context) {
  if (!context || context->kind != 1 || context->window != window) return false;
  // The hook is looked up afresh; if none is installed any more, the context is still freed and
  // counted.
  if (ZWindowSurfaceHook* hook = ZWindowSurfaceHook::Installed()) hook->ReleaseSurface(window);
  delete context;
  ++releasedContexts;
  return true;
}

bool DeleteContext(Context* context) {
  if (!context || context->kind != 0) return false;
  // Only the link is cleared. The section itself lives on and remains to be freed with
  // DeleteObject.
  if (context->selected) context->selected->selectedInto = nullptr;
  delete context;
  ++releasedContexts;
  return true;
}

Section* SelectObject(Context* context, Section* object) {
  if (!context || !object || context->kind != 0) return nullptr;
  if (!object->stock && object->selectedInto && object->selectedInto != context) return nullptr;
  Section* previous = context->selected;
  // Clearing the old link comes before setting the new one: when a context selects the section it
  // already holds, the opposite order would leave that section without a holder.
  if (previous && !previous->stock) previous->selectedInto = nullptr;
  context->selected = object;
  if (!object->stock) object->selectedInto = context;
  return previous;
}

bool BitBlt(Context* destination, int32_t x, int32_t y, int32_t width, int32_t height, const Context* source,
            int32_t sourceX, int32_t sourceY, uint32_t operation) {
  if (operation != kSourceCopy || !destination || !source || source->kind != 0) return false;
  const Section* from = source->selected;
  if (!from || from->stock) return false;
  // Clip to the source section.
  if (sourceX < 0) {
    // The target moves with the clipped source: sourceX = -3 with width 10 becomes sourceX 0,
    // width 7 and x three further right.
    x -= sourceX;
    width += sourceX;
    sourceX = 0;
  }
  if (sourceY < 0) {
    y -= sourceY;
    height += sourceY;
    sourceY = 0;
  }
  width = std::min<int64_t>(width, static_cast<int64_t>(from->width) - sourceX);
  height = std::min<int64_t>(height, static_cast<int64_t>(from->height) - sourceY);

  if (destination->kind == 1) {
    // Tested before the hook, so a copy clipped to nothing succeeds even without one.
    if (width <= 0 || height <= 0) return true;
    ZWindowSurfaceHook* hook = ZWindowSurfaceHook::Installed();
    if (!hook || from->bitsPerPixel != 32) return false;
    // Rows of 32 bits carry no padding, so the section's width is also the stride in pixels, both
    // here and in the Present call.
    const auto* pixels = reinterpret_cast<const uint32_t*>(from->bits) + sourceX + sourceY * int64_t{from->width};
    hook->Present(destination->window, x, y, width, height, pixels, from->width);
    return true;
  }
  Section* to = destination->selected;
  if (!to || to->stock || to->bitsPerPixel != 32) return false;
  // Clip to the destination section.
  if (x < 0) {
    sourceX -= x;
    width += x;
    x = 0;
  }
  if (y < 0) {
    sourceY -= y;
    height += y;
    y = 0;
  }
  width = std::min<int64_t>(width, static_cast<int64_t>(to->width) - x);
  height = std::min<int64_t>(height, static_cast<int64_t>(to->height) - y);
  // Within one section, rows go in the order that reads each before it is
  // overwritten.
  const bool upward = from == to && y > sourceY;
  // Moving three rows from 0 down to 1 within one section copies row 2 to 3, 1 to 2, then 0 to 1;
  // top-down order would repeat row 0. Overlap inside a row is left to memmove.
  for (int32_t i = 0; i < height; ++i) {
    const int32_t row = upward ? height - 1 - i : i;
    uint8_t* out = to->bits + (y + row) * to->rowBytes + static_cast<int64_t>(x) * 4;
    if (from->bitsPerPixel == 32) {
      std::memmove(out, from->bits + (sourceY + row) * from->rowBytes + static_cast<int64_t>(sourceX) * 4,
                   static_cast<size_t>(width) * 4);
      continue;
    }
    for (int32_t column = 0; column < width; ++column) {
      const uint32_t word = ReadPixel(*from, sourceX + column, sourceY + row);
      std::memcpy(out + column * 4, &word, 4);
    }
  }
  return true;
}

bool DrawFocusRect(Context* context, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!context) return false;
  if (context->kind == 1) {
    ZWindowSurfaceHook* hook = ZWindowSurfaceHook::Installed();
    if (!hook) return false;
    hook->DrawFocusFrame(context->window, left, top, right, bottom);
    return true;
  }
  Section* s = context->selected;
  if (!s || s->stock || s->bitsPerPixel != 32) return false;
  if (right <= left || bottom <= top) return true;
  // Every other pixel along the frame, counted from its top-left corner.
  auto flip = [s](int32_t x, int32_t y) {
    // Clipping pixel by pixel keeps the dot pattern tied to the frame's corner when part of the
    // frame lies outside the section.
    if (x < 0 || y < 0 || x >= s->width || y >= s->height) return;
    uint8_t* p = s->bits + y * s->rowBytes + static_cast<int64_t>(x) * 4;
    uint32_t word;
    std::memcpy(&word, p, 4);
    // XOR makes the frame its own eraser: drawing the same rectangle again restores the pixels.
    // The top byte is left alone.
    word ^= 0x00FFFFFFu;
    std::memcpy(p, &word, 4);
  };
  for (int32_t x = left; x < right; x += 2) {
    flip(x, top);
    // In a frame one row high both edges are the same row, and a second flip would undo the first.
    // The column test below does the same for a frame one pixel wide.
    if (bottom - 1 != top) flip(x, bottom - 1);
  }
  // The sides start at top + 2 and stop before the bottom row, so corners are not flipped twice. A
  // 5 by 5 frame at 0, 0 flips x = 0, 2, 4 in rows 0 and 4, then x = 0 and 4 in row 2.
  for (int32_t y = top + 2; y < bottom - 1; y += 2) {
    flip(left, y);
    if (right - 1 != left) flip(right - 1, y);
  }
  return true;
}

int64_t ReleasedContextCount() { return releasedContexts; }

}  // namespace zgdi
