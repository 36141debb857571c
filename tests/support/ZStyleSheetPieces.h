// Pieces of style sheets written by the tests: a node parsed from XML
// text, a bitmap as the bytes of an uncompressed 32-bit TGA file, and
// resources added to a style's library.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "gui/styles/ZBaseStyle.h"
#include "settings/ZResourceLibrary.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"

namespace testsupport {

// The root node of an XML text whose attribute values may stand in single
// quotes (the reader takes double quotes), which keeps sheets in the tests
// readable.
inline std::unique_ptr<ZDataNode> SheetNode(const char* xml) {
  std::string text(xml);
  std::replace(text.begin(), text.end(), '\'', '"');
  auto node = std::make_unique<ZDataNode>();
  ZBlockStream stream;
  stream.Attach(text.data(), static_cast<int64_t>(text.size()));
  node->LoadXml(stream);
  return node;
}

// The bitmap (32-bit mode) as a TGA file: type 2, 32 bits, rows from the
// top. One copy into storage sized once: many fixtures build strips of a
// few hundred kilobytes in their set-up, at -O0 and under the sanitizers.
inline std::vector<uint8_t> TgaFileBytes(const ZBitmap& bitmap) {
  const auto w = static_cast<uint16_t>(bitmap.Width());
  const auto h = static_cast<uint16_t>(bitmap.Height());
  constexpr size_t kHeader = 18;
  std::vector<uint8_t> out(kHeader + 4 * static_cast<size_t>(w) * h);
  uint8_t* o = out.data();
  o[2] = 2;
  o[12] = static_cast<uint8_t>(w);
  o[13] = static_cast<uint8_t>(w >> 8);
  o[14] = static_cast<uint8_t>(h);
  o[15] = static_cast<uint8_t>(h >> 8);
  o[16] = 32;
  o[17] = 0x28;  // origin top left, 8 alpha bits
  // The file's bytes per pixel (blue, green, red, alpha) are the pixel's
  // own little-endian bytes, rows from the top as the bitmap holds them.
  static_assert(std::endian::native == std::endian::little);
  if (w > 0 && h > 0) std::memcpy(o + kHeader, bitmap.Pixels(), 4 * static_cast<size_t>(w) * h);
  return out;
}

// Adds the bitmap to the style's library as a TGA resource.
inline void AddBitmapResource(ZBaseStyle& style, const char* name, const ZBitmap& bitmap) {
  const std::vector<uint8_t> bytes = TgaFileBytes(bitmap);
  style.GetResources().AddResource(ZString(name), bytes.data(), static_cast<int64_t>(bytes.size()), false);
}

// A bitmap of one colour.
inline ZBitmap SolidBitmap(int32_t width, int32_t height, uint32_t argb) {
  ZBitmap bitmap(width, height);
  bitmap.Fill(ZColor(argb));
  return bitmap;
}

}  // namespace testsupport
