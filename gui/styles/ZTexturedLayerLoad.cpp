// Loading one image layer: the bitmap resource, its frame-strip coding,
// the inversion of the style, contrast, brightness and saturation, and the
// recolouring towards the main colours. All of it runs once, when the
// style sheet is loaded.
#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "graphics/ZColorFilter.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZStyleSheetKeys.h"
#include "gui/styles/ZTexturedLayer.h"
#include "gui/styles/ZTexturedState.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZZlibStream.h"

namespace {

constexpr double kLayerNeutral = 1e-10;
constexpr int64_t kAlphaPlanePiece = 4096;

// Every later frame's alpha adds the alpha one frame up minus 128 (8-bit
// wrap), decoded from the top so each reference is already decoded.
void UndoAlphaFrameDifferences(uint32_t* pixels, int64_t count, int64_t framePixels) {
  for (int64_t k = 0; k + framePixels < count; ++k) {
    const uint32_t alpha = ((pixels[k + framePixels] >> 24) + (pixels[k] >> 24) - 128) & 0xFFu;
    pixels[k + framePixels] = (pixels[k + framePixels] & 0x00FFFFFFu) | alpha << 24;
  }
}

// Knob strips coded as frame differences: 1 in every channel, 2 in an
// alpha plane of a resource of its own (zlib, one byte per pixel).
void DecodeKnobCompression(ZBitmap& bitmap, int32_t mode, ZBaseStyle& style, const ZString& id) {
  if (mode != 1 && mode != 2) return;
  bitmap.ResolvePalette();
  if (bitmap.IsEmpty()) return;
  const int64_t width = bitmap.Width();
  const int64_t pixels = width * bitmap.Height();
  if (mode == 1) {
    bitmap.DecodeFrameDeltas(bitmap.Width());
  } else {
    ZString alphaName = id;
    alphaName.Append(ZString("alpha"));
    ZResource& resource = style.GetResources().GetResource(alphaName);
    ZZlibStream inflater;
    inflater.Open(&resource.OpenStream(), false, 0);
    uint8_t piece[kAlphaPlanePiece];
    for (int64_t done = 0; done < pixels;) {
      const int64_t n = std::min(pixels - done, kAlphaPlanePiece);
      inflater.ReadExactly(piece, n);
      uint32_t* row = bitmap.Pixels() + done;
      for (int64_t k = 0; k < n; ++k) row[k] = (row[k] & 0x00FFFFFFu) | static_cast<uint32_t>(piece[k]) << 24;
      done += n;
    }
    UndoAlphaFrameDifferences(bitmap.Pixels(), pixels, width * width);
  }
  bitmap.SetChanged();
}

// trunc(c x 255) x (v - 127) / 255 + trunc(b x 255) + 127 on red, green
// and blue of the pixels inside the clip rectangle.
void AdjustLayerContrast(ZBitmap& bitmap, double contrast, double brightness) {
  const auto k = static_cast<int32_t>(std::trunc(contrast * 255.0));
  const auto b = static_cast<int32_t>(std::trunc(brightness * 255.0));
  const auto adjust = [k, b](int32_t v) { return static_cast<uint8_t>(std::clamp(k * (v - 127) / 255 + b + 127, 0, 255)); };
  ZRect clip = bitmap.GetClip();
  if (bitmap.ClipRect(clip)) return;
  for (int32_t y = clip.top; y <= clip.bottom; ++y) {
    for (int32_t x = clip.left; x <= clip.right; ++x) {
      ZColor c(bitmap.Pixel(x, y));
      c.SetRGB(adjust(c.Red()), adjust(c.Green()), adjust(c.Blue()));
      bitmap.SetPixel(x, y, c.Word());
    }
  }
}

}  // namespace

void ZTexturedLayer::Load(const ZDataNode& node, ZBaseStyle& style, const ZTexturedState& state) {
  ZTexturedState::LoadLayout(*this, node, state);
  if (minW <= 2 * hCorner) minW = 2 * hCorner + 1;
  if (minH <= 2 * vCorner) minH = 2 * vCorner + 1;

  const ZString id = const_cast<ZDataNode&>(node).GetRequiredAttribute(ZHashedName("id")).GetText();
  ClearCopies();
  style.LoadBitmap(bitmap, id, false);
  DecodeKnobCompression(bitmap, zstylesheet::ReadInt(node, "knobcompression", 0), style, id);
  const bool markedBefore = bitmap.IsChanged();

  if (style.InvertColors()) bitmap.InvertValue();

  const double contrast = zstylesheet::ReadDouble(node, "changecontrast", 1.0);
  const double brightness = zstylesheet::ReadDouble(node, "changebrightness", 0.0);
  const bool adjusted = (std::fabs(contrast - 1.0) >= kLayerNeutral || std::fabs(brightness) >= kLayerNeutral) &&
                        !bitmap.IsPaletteMode();
  if (adjusted) AdjustLayerContrast(bitmap, contrast, brightness);

  const double saturation = zstylesheet::ReadDouble(node, "changesaturation", 0.0);
  const double factor = zstylesheet::ReadDouble(node, "multiplysaturation", 1.0);
  if (std::fabs(saturation) >= kLayerNeutral || std::fabs(factor - 1.0) >= kLayerNeutral)
    bitmap.ScaleSaturation(static_cast<int32_t>(std::trunc(saturation)), static_cast<float>(factor));

  bool colorized = false;
  for (int32_t i = 0; i < ZColorChange::kMainColors; ++i) {
    const int32_t amount = colorChange.toMain[i];
    if (amount == 0) continue;
    ZColorFilter filter;
    filter.colorizeEnable = true;
    filter.colorize = style.MainColor(i);
    filter.colorize.SetAlpha(static_cast<uint8_t>(amount * (filter.colorize.Alpha() + 1) / 256));
    filter.colorizeSaturation = colorChange.withSaturation != 0;
    filter.colorizeBrightness = colorChange.withBrightness != 0;
    filter.colorizeAlgorithm = colorChange.algorithm;
    bitmap.ApplyColorFilter(filter);
    colorized = true;
  }

  // The changed mark tells the drawers' caches to refresh: set only when
  // the pixels were adjusted or recoloured here.
  if (adjusted || colorized || markedBefore)
    bitmap.SetChanged();
  else
    bitmap.ClearChanged();
}
