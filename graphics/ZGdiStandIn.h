// Our own small stand-in for the GDI services the bitmaps and the device
// context wrappers use: system bitmap sections, memory and window device
// contexts, selection, the plain copy between contexts and the focus frame.
//
// A section is width x height, top-down, 32 or 8 bits a pixel. 32-bit rows
// are width x 4 bytes; 8-bit rows are padded to 4 bytes and the section has
// a 256-entry colour table. Memory is zero-filled. A memory context holds
// one selected section; a fresh one holds the stock placeholder, which any
// number of contexts may hold. A section selected into one memory context
// cannot be selected into another. Window contexts paint through the
// window system's hook (ZWindowSurfaceHook.h).
//
// Handles are pointers to the records. GUI thread only; no locks.
#pragma once

#include <cstdint>

namespace zgdi {

// The copy operation the stand-in knows: plain source copy.
constexpr uint32_t kSourceCopy = 0x00CC0020u;

struct Context;

struct Section {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  int64_t rowBytes = 0;
  uint8_t* bits = nullptr;
  uint32_t colorTable[256] = {};
  Context* selectedInto = nullptr;  // a memory context holding it, or null
  bool stock = false;
};

struct Context {
  int32_t kind = 0;  // 0 memory, 1 window
  uint64_t window = 0;
  Section* selected = nullptr;
};

// Bytes of one row: width x 4, or width padded to 4 bytes for 8 bits.
int64_t RowBytes(int32_t width, int32_t bitsPerPixel);

// A zero-filled section; null when a side is below 1, the depth is not 32
// or 8, or the memory is refused. colorTable (8 bits) may be null.
Section* CreateSection(int32_t width, int32_t height, int32_t bitsPerPixel, const uint32_t* colorTable);
// The size of an object; false for null.
bool GetObjectSize(const Section* object, int32_t& width, int32_t& height);
// Frees a section (a context holding it falls back to the stock one).
// False for null and for the stock section.
bool DeleteObject(Section* object);

// A memory context; null when `other` is not a context (null is the
// screen's, and allowed).
Context* CreateCompatibleContext(const Context* other);
// A window's context through the window system's hook; null without one.
Context* AcquireWindowContext(uint64_t window);
bool ReleaseWindowContext(uint64_t window, Context* context);
bool DeleteContext(Context* context);

// Selects into a memory context; returns the section held before, or null
// on failure (a section held by another memory context, or a window
// context).
Section* SelectObject(Context* context, Section* object);
// Copies between two contexts, clipped to both selected sections, an 8-bit
// source through its colour table. False for any other operation or when
// a context holds no section to copy.
bool BitBlt(Context* destination, int32_t x, int32_t y, int32_t width, int32_t height, const Context* source,
            int32_t sourceX, int32_t sourceY, uint32_t operation);
// XORs 0x00FFFFFF into every other pixel of the frame of [left, right) x
// [top, bottom) in the selected 32-bit section.
bool DrawFocusRect(Context* context, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Contexts released or deleted so far, for tests of the wrappers.
int64_t ReleasedContextCount();

}  // namespace zgdi
