// Reading a colour change record and moving a colour towards the main
// colours.
#include "gui/styles/ZColorChange.h"

#include <algorithm>
#include <cstdio>

#include "core/ZKeywordLists.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZStyleSheetKeys.h"

namespace {

// prefix + name (+ digit when not negative), for one lookup.
struct ColorChangeKey {
  // Holds at most 95 characters; snprintf cuts a longer name short but still ends it with a zero.
  // The default digit of -1 leaves the digit off, so digit 0 yields a name such as
  // "changecolortomain0".
  char text[96];
  ColorChangeKey(const char* prefix, const char* name, int32_t digit = -1) {
    if (digit < 0)
      std::snprintf(text, sizeof text, "%s%s", prefix, name);
    else
      std::snprintf(text, sizeof text, "%s%s%d", prefix, name, static_cast<int>(digit));
  }
};

uint8_t ReadColorChangeByte(const ZDataNode& node, const ColorChangeKey& key, uint8_t fallback) {
  return static_cast<uint8_t>(zstylesheet::ReadInt(node, key.text, fallback));
}

// The fifth amount takes no part: {0, 40, 10, 0, 200} gives 40.
int32_t LargestOfFirstFour(const uint8_t (&amounts)[ZColorChange::kMainColors]) {
  return *std::max_element(amounts, amounts + 4);
}

}  // namespace

void ZColorChange::Load(const ZDataNode& node, const ZColorChange& defaults, const char* prefix) {
  for (int32_t i = 0; i < kMainColors; ++i) {
    toMain[i] = ReadColorChangeByte(node, ColorChangeKey(prefix, "changecolortomain", i), defaults.toMain[i]);
    rectToMain[i] =
        ReadColorChangeByte(node, ColorChangeKey(prefix, "changerectcolortomain", i), defaults.rectToMain[i]);
  }
  // Must follow the loop, since the fallback is taken from the amounts it has just stored;
  // defaults.byColorize is not consulted.
  byColorize = zstylesheet::ReadInt(node, ColorChangeKey(prefix, "changecolorbycolorize").text, LargestOfFirstFour(toMain));
  rectByColorize =
      zstylesheet::ReadInt(node, ColorChangeKey(prefix, "changerectcolorbycolorize").text, LargestOfFirstFour(rectToMain));
  const ColorChangeKey saturation(prefix, "colorizewithsaturation");
  // Presence is tested because the two flags may have different defaults, which a single fallback
  // value could not carry.
  if (node.HasAttribute(ZHashedName(saturation.text))) {
    withSaturation = colorizeWithSaturation = ReadColorChangeByte(node, saturation, 0);
  } else {
    withSaturation = defaults.withSaturation;
    colorizeWithSaturation = defaults.colorizeWithSaturation;
  }
  // Applied after the flag has its value, read or default. With both flags at 1, a non-zero key
  // leaves withSaturation at 1 and turns colorizeWithSaturation to 0.
  if (zstylesheet::ReadInt(node, ColorChangeKey(prefix, "colorizewithsaturation2").text, 0) != 0)
    colorizeWithSaturation = colorizeWithSaturation != 0 ? 0 : 1;
  withBrightness = ReadColorChangeByte(node, ColorChangeKey(prefix, "colorizewithbrightness"), defaults.withBrightness);
  const ColorChangeKey algorithmKey(prefix, "colorizationalgorithm");
  algorithm = node.HasAttribute(ZHashedName(algorithmKey.text))
                  ? ZKeywords::ColorizeAlgorithm().FindOr(zstylesheet::ReadText(node, algorithmKey.text), 0)
                  : defaults.algorithm;
}

ZColor ZColorChange::ApplyMainColors(ZColor color, const ZBaseStyle& style, bool outline) const {
  const uint8_t* amounts = outline ? rectToMain : toMain;
  for (int32_t i = 0; i < kMainColors; ++i) {
    if (amounts[i] == 0) continue;
    ZColor tint = style.MainColor(i);
    // The added 1 lets an opaque main colour pass the amount on unchanged: 128 x 256 / 256 = 128.
    // At alpha 127 the same amount gives 64.
    tint.SetAlpha(static_cast<uint8_t>(amounts[i] * (tint.Alpha() + 1) / 256));
    // Each pass works on the result of the one before, so the order of the main colours matters.
    ZColor::Colorize(color, tint, withSaturation != 0, withBrightness != 0, algorithm);
  }
  return color;
}
