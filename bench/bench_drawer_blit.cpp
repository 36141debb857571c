// The software drawer's one-to-one drawing beside pixman on the same
// pixels (a8r8g8b8, the same word layout), every image made outside the
// timed loops:
//   - BitBlt AlphaBlend of a 512 x 512 translucent source beside
//     pixman_image_composite32 OVER of its premultiplied copy; the
//     source's opacities are spread evenly over 0-255 (0.4 % of pixels
//     transparent, 0.4 % opaque, 6 % of the eight-pixel steps holding
//     either, none all transparent or all opaque), so neither side's
//     skipping of transparent or opaque runs comes into the figure;
//   - BitBlt Copy beside pixman SRC: both write the same 1 MiB between
//     the same two bitmaps of one width, each by its own quickest road,
//     the drawer one move of the whole rows (in the C library's moves of
//     256 KiB), pixman an SSE2 loop of its own along each row (it calls no
//     C library move); the timed result is the whole copy either way;
//   - AlphaMask AlphaBlend of a 256 x 256 mask in a translucent colour
//     beside OVER with a solid source and an a8 mask;
//   - 100 captions of 20 characters in Roboto 12 through the text helper
//     beside the same layout followed by pixman compositing of the same
//     glyph masks at the same places (a8 copies of the masks made first).
// Targets, read from one run: BitBlt AlphaBlend and Copy at most 1.0 times
// pixman's OVER and SRC, masks within 1.5x, captions within 1.3x. Each side
// composites the same picture in its own form, the one its callers hold:
// the drawer straight alpha with exact ends, pixman premultiplied. That
// does not favour the drawer: its opacity multiplies both colours of every
// channel, where premultiplied OVER multiplies only the target's.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "graphics/ZFontEngine.h"
#include "graphics/ZStringTextSource.h"
#include "graphics/ZTextLayout.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZTestImage.h"

namespace {

constexpr int32_t kBlitSide = 512;
constexpr int32_t kMaskSide = 256;

void ReportPixels(benchmark::State& state, int64_t pixels) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pixels);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pixels * 4);
}

pixman_image_t* Wrap(ZBitmap& bitmap) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, bitmap.Width(), bitmap.Height(), bitmap.Pixels(),
                                  bitmap.Width() * 4);
}

// pixman's premultiplied form of a straight-alpha bitmap.
void Premultiply(ZBitmap& bitmap) {
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      const uint32_t p = bitmap.Pixel(x, y);
      const uint32_t a = p >> 24;
      const auto scaled = [&](int shift) { return (((p >> shift) & 0xFFu) * a + 127) / 255 << shift; };
      bitmap.SetPixel(x, y, a << 24 | scaled(16) | scaled(8) | scaled(0));
    }
}

// --- BitBlt

void BM_BitBltAlphaBlend(benchmark::State& state) {
  ZBitmap target(kBlitSide, kBlitSide);
  ZBitmap source(kBlitSide, kBlitSide);
  testsupport::FillPatterned(target, 1, true);
  testsupport::FillPatterned(source, 2, false);
  ZDrawerToZBitmap drawer(&target);
  const ZRect whole{0, 0, kBlitSide - 1, kBlitSide - 1};
  for (auto _ : state) {
    drawer.BitBlt(whole, &source, ZPoint{0, 0}, 255, kDrawAlphaBlend);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPixels(state, int64_t{kBlitSide} * kBlitSide);
}
BENCHMARK(BM_BitBltAlphaBlend)->Unit(benchmark::kMicrosecond);

void BM_PixmanCompositeOver(benchmark::State& state) {
  ZBitmap target(kBlitSide, kBlitSide);
  ZBitmap source(kBlitSide, kBlitSide);
  testsupport::FillPatterned(target, 1, true);
  testsupport::FillPatterned(source, 2, false);
  Premultiply(source);
  pixman_image_t* to = Wrap(target);
  pixman_image_t* from = Wrap(source);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, to, 0, 0, 0, 0, 0, 0, kBlitSide, kBlitSide);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(from);
  pixman_image_unref(to);
  ReportPixels(state, int64_t{kBlitSide} * kBlitSide);
}
BENCHMARK(BM_PixmanCompositeOver)->Unit(benchmark::kMicrosecond);

void BM_BitBltCopy(benchmark::State& state) {
  ZBitmap target(kBlitSide, kBlitSide);
  ZBitmap source(kBlitSide, kBlitSide);
  testsupport::FillPatterned(source, 2, false);
  ZDrawerToZBitmap drawer(&target);
  const ZRect whole{0, 0, kBlitSide - 1, kBlitSide - 1};
  for (auto _ : state) {
    drawer.BitBlt(whole, &source, ZPoint{0, 0}, 255, kDrawCopy);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPixels(state, int64_t{kBlitSide} * kBlitSide);
}
BENCHMARK(BM_BitBltCopy)->Unit(benchmark::kMicrosecond);

void BM_PixmanCompositeSrc(benchmark::State& state) {
  ZBitmap target(kBlitSide, kBlitSide);
  ZBitmap source(kBlitSide, kBlitSide);
  testsupport::FillPatterned(source, 2, false);
  pixman_image_t* to = Wrap(target);
  pixman_image_t* from = Wrap(source);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, kBlitSide, kBlitSide);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(from);
  pixman_image_unref(to);
  ReportPixels(state, int64_t{kBlitSide} * kBlitSide);
}
BENCHMARK(BM_PixmanCompositeSrc)->Unit(benchmark::kMicrosecond);

// --- AlphaMask

constexpr uint32_t kMaskColour = 0x80336699u;

void BM_AlphaMaskAlphaBlend(benchmark::State& state) {
  ZBitmap target(kMaskSide, kMaskSide);
  testsupport::FillPatterned(target, 3, true);
  ZAlphaMask mask;
  mask.SetSize(kMaskSide, kMaskSide);
  testsupport::FillPatterned(mask, 4);
  ZDrawerToZBitmap drawer(&target);
  const ZRect whole{0, 0, kMaskSide - 1, kMaskSide - 1};
  for (auto _ : state) {
    drawer.AlphaMask(whole, &mask, ZPoint{0, 0}, ZColor(kMaskColour), kDrawAlphaBlend);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  ReportPixels(state, int64_t{kMaskSide} * kMaskSide);
}
BENCHMARK(BM_AlphaMaskAlphaBlend)->Unit(benchmark::kMicrosecond);

// The mask colour premultiplied, in pixman's 16-bit channels.
const pixman_color_t kPixmanMaskColour{0x3333 / 2, 0x6666 / 2, 0x9999 / 2, 0x8080};

void BM_PixmanOverSolidThroughA8(benchmark::State& state) {
  ZBitmap target(kMaskSide, kMaskSide);
  testsupport::FillPatterned(target, 3, true);
  ZAlphaMask mask;
  mask.SetSize(kMaskSide, kMaskSide);
  testsupport::FillPatterned(mask, 4);
  pixman_image_t* to = Wrap(target);
  pixman_image_t* solid = pixman_image_create_solid_fill(&kPixmanMaskColour);
  pixman_image_t* a8 = pixman_image_create_bits(PIXMAN_a8, kMaskSide, kMaskSide,
                                                reinterpret_cast<uint32_t*>(mask.Coverage()), kMaskSide);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, solid, a8, to, 0, 0, 0, 0, 0, 0, kMaskSide, kMaskSide);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(a8);
  pixman_image_unref(solid);
  pixman_image_unref(to);
  ReportPixels(state, int64_t{kMaskSide} * kMaskSide);
}
BENCHMARK(BM_PixmanOverSolidThroughA8)->Unit(benchmark::kMicrosecond);

// --- captions

constexpr const char* kRobotoPath = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
constexpr int32_t kCaptionCount = 100;
constexpr int32_t kCaptionLength = 20;
constexpr int32_t kCaptionHeight = 20;
constexpr int32_t kCaptionWidth = 300;
constexpr uint8_t kCaptionFlags = ZTextLayout::kSingleLine | ZTextLayout::kCentre | ZTextLayout::kMiddle;
constexpr uint32_t kTextColour = 0xFF202020u;

// 100 captions of 20 characters: words of letters and digits with blanks.
std::vector<ZString> MakeCaptions() {
  std::vector<ZString> list;
  uint32_t seed = 7272;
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
}

ZRect CaptionRect(int32_t i) { return {0, i * kCaptionHeight, kCaptionWidth - 1, (i + 1) * kCaptionHeight - 1}; }

// Roboto 12 with every caption glyph cached; false (and the benchmark
// skipped) without the font or FreeType.
bool SelectCaptionFont(benchmark::State& state, ZFont& font, const std::vector<ZString>& captions) {
  ZFontEngine::InitEngine();
  std::ifstream in(kRobotoPath, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.empty() || !ZFontEngine::IsReady()) {
    state.SkipWithError("Roboto-Regular.ttf (fonts-roboto) or FreeType is missing");
    return false;
  }
  ZBlockStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, 0);
  font.SelectFromStream(stream, false, false, 12.0, 0);
  for (const ZString& caption : captions) benchmark::DoNotOptimize(font.GetTextWidth(caption));
  return true;
}

void BM_CaptionsThroughDrawer(benchmark::State& state) {
  const std::vector<ZString> captions = MakeCaptions();
  ZFont font;
  if (!SelectCaptionFont(state, font, captions)) return;
  ZBitmap target(kCaptionWidth, kCaptionCount * kCaptionHeight);
  testsupport::FillPatterned(target, 5, true);
  ZDrawerToZBitmap drawer(&target);
  for (auto _ : state) {
    for (int32_t i = 0; i < kCaptionCount; ++i)
      drawer.DrawAlignedText(&font, CaptionRect(i), captions[i], kCaptionFlags, ZColor(kTextColour), kDrawAlphaBlend);
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCaptionCount);
  font.Clear();
  ZFontEngine::DoneEngine();
}
BENCHMARK(BM_CaptionsThroughDrawer)->Unit(benchmark::kMicrosecond);

// pixman's a8 copy of one glyph mask (rows padded to 4 bytes).
struct PixmanGlyph {
  std::vector<uint32_t> storage;
  pixman_image_t* image = nullptr;
};

void BM_CaptionsLayoutAndPixman(benchmark::State& state) {
  const std::vector<ZString> captions = MakeCaptions();
  ZFont font;
  if (!SelectCaptionFont(state, font, captions)) return;
  ZBitmap target(kCaptionWidth, kCaptionCount * kCaptionHeight);
  testsupport::FillPatterned(target, 5, true);
  pixman_image_t* to = Wrap(target);
  const pixman_color_t colour{0x2020, 0x2020, 0x2020, 0xFFFF};
  pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
  // The glyphs in the order the layouts hand them out, made beforehand.
  std::vector<PixmanGlyph> glyphs;
  for (int32_t i = 0; i < kCaptionCount; ++i) {
    const ZRect r = CaptionRect(i);
    const int32_t corners[4] = {r.left, r.top, r.right, r.bottom};
    ZStringTextSource source(captions[i], &font);
    ZTextLayout layout(corners, source, kCaptionFlags);
    ZTextLayoutItem item;
    while (layout.NextGlyph(item)) {
      if (item.mask == nullptr) continue;
      const int32_t w = item.mask->Width();
      const int32_t h = item.mask->Height();
      const int32_t stride = (w + 3) / 4 * 4;
      PixmanGlyph& g = glyphs.emplace_back();
      g.storage.assign(static_cast<size_t>(stride / 4) * h, 0);
      auto* bytes = reinterpret_cast<uint8_t*>(g.storage.data());
      for (int32_t y = 0; y < h; ++y) std::memcpy(bytes + y * stride, item.mask->Coverage() + y * w, w);
      g.image = pixman_image_create_bits(PIXMAN_a8, w, h, g.storage.data(), stride);
    }
  }
  for (auto _ : state) {
    size_t next = 0;
    for (int32_t i = 0; i < kCaptionCount; ++i) {
      const ZRect r = CaptionRect(i);
      const int32_t corners[4] = {r.left, r.top, r.right, r.bottom};
      ZStringTextSource source(captions[i], &font);
      ZTextLayout layout(corners, source, kCaptionFlags);
      ZTextLayoutItem item;
      while (layout.NextGlyph(item)) {
        if (item.mask == nullptr) continue;
        pixman_image_composite32(PIXMAN_OP_OVER, solid, glyphs[next++].image, to, 0, 0, 0, 0, item.maskX, item.maskY,
                                 item.mask->Width(), item.mask->Height());
      }
    }
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  for (PixmanGlyph& g : glyphs) pixman_image_unref(g.image);
  pixman_image_unref(solid);
  pixman_image_unref(to);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCaptionCount);
  font.Clear();
  ZFontEngine::DoneEngine();
}
BENCHMARK(BM_CaptionsLayoutAndPixman)->Unit(benchmark::kMicrosecond);

}  // namespace
