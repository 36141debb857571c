// The built-in style, drawn and packed at build time (tools/zstylegen,
// cmake/EmbedDocument.cmake) from gui/styles/data/zstyle.xml:
//
//   ZBuiltInResourceLibrary  the resource library stream that the product
//                            registers as the framework's built-in
//                            resources; its resource "zstyle" (stored
//                            uncompressed) is the built-in style library
//   ZBuiltInLargeIcons / ZBuiltInSmallIcons  the 138 standard icons at
//                            26 x 26 and 13 x 13, each a zlib stream of a
//                            mask in its stream form ("MASK" ...)
//   ZBuiltInCursors          the 16 cursors, each a zlib stream of a 64 x 64
//                            32-bit TGA stored top row first, with its hot
//                            spot; 14 and 15 share one picture
//
// Program constants: any thread.
#pragma once

#include <cstdint>

inline constexpr int32_t kBuiltInIconCount = 138;
inline constexpr int32_t kBuiltInCursorCount = 16;

struct ZBuiltInBlock {
  const uint8_t* data;
  int64_t size;
};

struct ZBuiltInIcon {
  int64_t size;
  const uint8_t* data;
};

struct ZBuiltInCursor {
  int32_t hotSpotX;
  int32_t hotSpotY;
  int32_t size;
  int32_t reserved;  // 0
  const uint8_t* data;
};

ZBuiltInBlock ZBuiltInResourceLibrary();
class ZAlphaMask;
// A standard icon's mask resampled to width x height (the stored size when
// either is 0); raises the stream's error for a damaged entry.
void ZDecodeBuiltInIcon(const ZBuiltInIcon& entry, int32_t width, int32_t height, ZAlphaMask& out);
const ZBuiltInIcon* ZBuiltInLargeIcons();
const ZBuiltInIcon* ZBuiltInSmallIcons();
const ZBuiltInCursor* ZBuiltInCursors();
