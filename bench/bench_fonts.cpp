// Fonts on the GUI thread, Roboto Regular at 12 pixels (Debian's
// fonts-roboto). Rendering 200 glyphs into a fresh instance's cache through
// GetGlyph beside FreeType called directly on the same characters (the same
// load flags, render and forced auto-hinter, and a copy of each bitmap into
// a mask-sized buffer), both opening the face from the same memory in each
// iteration; and laying out 1000 captions of 20 characters (single line,
// centred, every item walked) beside GetTextWidth of the same texts.
// Targets, read from one run: the glyphs within 1.3x of FreeType, the
// layout within 4x of GetTextWidth.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/ZString.h"
#include "graphics/ZFont.h"
#include "graphics/ZFontEngine.h"
#include "graphics/ZFontInstance.h"
#include "graphics/ZStringTextSource.h"
#include "graphics/ZTextLayout.h"
#include "system/ZBlockStream.h"

namespace {

constexpr const char* kRobotoPath = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
constexpr double kPixelHeight = 12.0;
constexpr int32_t kGlyphCount = 200;
constexpr int32_t kCaptionCount = 1000;
constexpr int32_t kCaptionLength = 20;

const std::string& RobotoBytes() {
  static const std::string bytes = [] {
    std::ifstream in(kRobotoPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

// 200 characters Roboto holds: printable ASCII, Latin-1 and Latin Extended-A.
const std::vector<uint16_t>& GlyphCharacters() {
  static const std::vector<uint16_t> characters = [] {
    std::vector<uint16_t> list;
    for (uint16_t c = 0x21; c < 0x7F; ++c) list.push_back(c);
    for (uint16_t c = 0xA1; list.size() < kGlyphCount; ++c)
      if (c != 0xAD) list.push_back(c);
    return list;
  }();
  return characters;
}

bool StartEngine(benchmark::State& state) {
  ZFontEngine::InitEngine();
  if (RobotoBytes().empty() || !ZFontEngine::IsReady()) {
    state.SkipWithError("Roboto-Regular.ttf (fonts-roboto) or FreeType is missing");
    return false;
  }
  return true;
}

void BM_GlyphsThroughCache(benchmark::State& state) {
  if (!StartEngine(state)) return;
  const std::string& bytes = RobotoBytes();
  for (auto _ : state) {
    ZFontInstance instance;
    instance.OpenMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
    instance.SetSize(kPixelHeight, 0);
    for (uint16_t c : GlyphCharacters()) benchmark::DoNotOptimize(instance.GetGlyph(c));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kGlyphCount);
  ZFontEngine::DoneEngine();
}
BENCHMARK(BM_GlyphsThroughCache);

void BM_GlyphsThroughFreeType(benchmark::State& state) {
  if (!StartEngine(state)) return;
  const std::string& bytes = RobotoBytes();
  std::vector<uint8_t> coverage;
  for (auto _ : state) {
    FT_Face face = nullptr;
    FT_New_Memory_Face(ZFontEngine::Library(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                       static_cast<FT_Long>(bytes.size()), 0, &face);
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(kPixelHeight * 64), static_cast<FT_F26Dot6>(kPixelHeight * 64), 0,
                     0);
    for (uint16_t c : GlyphCharacters()) {
      if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0) continue;
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
      for (unsigned y = 0; y < bitmap.rows; ++y)
        std::memcpy(coverage.data() + static_cast<size_t>(y) * bitmap.width, bitmap.buffer + y * bitmap.pitch,
                    bitmap.width);
      benchmark::DoNotOptimize(coverage.data());
    }
    FT_Done_Face(face);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kGlyphCount);
  ZFontEngine::DoneEngine();
}
BENCHMARK(BM_GlyphsThroughFreeType);

// 1000 captions of 20 characters: words of letters and digits with blanks.
const std::vector<ZString>& Captions() {
  static const std::vector<ZString> captions = [] {
    std::vector<ZString> list;
    uint32_t seed = 12345;
    for (int32_t i = 0; i < kCaptionCount; ++i) {
      std::u16string text;
      for (int32_t j = 0; j < kCaptionLength; ++j) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t pick = (seed >> 16) % 40;
        text.push_back(pick < 6 ? u' ' : static_cast<char16_t>(pick < 32 ? u'a' + (pick - 6) : u'0' + (pick - 32)));
      }
      list.emplace_back(std::u16string_view(text));
    }
    return list;
  }();
  return captions;
}

// A private instance over the file's bytes with every caption glyph cached.
bool SelectCaptionFont(benchmark::State& state, ZFont& font) {
  if (!StartEngine(state)) return false;
  ZBlockStream stream;
  stream.Write(RobotoBytes().data(), static_cast<int64_t>(RobotoBytes().size()));
  stream.Seek(0, 0);
  font.SelectFromStream(stream, false, false, kPixelHeight, 0);
  for (const ZString& caption : Captions()) benchmark::DoNotOptimize(font.GetTextWidth(caption));
  return true;
}

void BM_CaptionLayout(benchmark::State& state) {
  ZFont font;
  if (!SelectCaptionFont(state, font)) return;
  const int32_t rect[4] = {0, 0, 299, 19};
  for (auto _ : state) {
    int64_t sum = 0;
    for (const ZString& caption : Captions()) {
      ZStringTextSource source(caption, &font);
      ZTextLayout layout(rect, source, ZTextLayout::kSingleLine | ZTextLayout::kCentre | ZTextLayout::kMiddle);
      ZTextLayoutItem item;
      while (layout.NextGlyph(item)) sum += item.cell[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCaptionCount);
  font.Clear();
  ZFontEngine::DoneEngine();
}
BENCHMARK(BM_CaptionLayout);

void BM_CaptionWidth(benchmark::State& state) {
  ZFont font;
  if (!SelectCaptionFont(state, font)) return;
  for (auto _ : state) {
    int64_t sum = 0;
    for (const ZString& caption : Captions()) sum += font.GetTextWidth(caption);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCaptionCount);
  font.Clear();
  ZFontEngine::DoneEngine();
}
BENCHMARK(BM_CaptionWidth);

}  // namespace
