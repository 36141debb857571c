// Pieces of style sheets written by the tests: a node parsed from XML
// text, a bitmap as the bytes of an uncompressed 32-bit TGA file, and
// resources added to a style's library.
#pragma once

#include <algorithm>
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

// The bitmap as a TGA file: type 2, 32 bits, rows from the top.
inline std::vector<uint8_t> TgaFileBytes(const ZBitmap& bitmap) {
  const auto w = static_cast<uint16_t>(bitmap.Width());
  const auto h = static_cast<uint16_t>(bitmap.Height());
  std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (uint16_t v : {w, h}) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  out.push_back(32);
  out.push_back(0x28);  // origin top left, 8 alpha bits
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = bitmap.Pixel(x, y);
      for (int32_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(p >> (8 * i)));
    }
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
