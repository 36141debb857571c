// The draw modes on one pixel, held to a plain restatement of the mode
// table: every named kernel over every (d, s) byte pair at the opacities
// where the arithmetic turns, and over random whole pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "graphics/ZPixelKernels.h"
#include "tests/support/ZDrawModeModel.h"

namespace ZPixelKernelsTest {

using SolidKernel = void (*)(ZColor, ZBitmap&, int32_t, int32_t, uint8_t);
using SourceKernel = void (*)(ZColor, ZBitmap&, int32_t, int32_t, ZColor);

// Indexed by mode; null where the mode has no kernel of that form.
const SolidKernel kSolid[kDrawModeCount] = {
    nullptr,
    BlendPixelAlphaBlend,
    BlendPixelCombine,
    BlendPixelModulate,
    BlendPixelScreen,
    BlendPixelModulateScreen,
    BlendPixelScreenModulate,
    BlendPixelColor,
    BlendPixelColorWithSaturation,
    BlendPixelColorMulSaturation,
    BlendPixelCopyS,
    BlendPixelCopyV,
    nullptr,
    BlendPixelOverlay,
    BlendPixelInvert,
    BlendPixelAdd,
    BlendPixelSubtract,
    BlendPixelAverage,
    BlendPixelMin,
    BlendPixelMax,
    BlendPixelLighten,
    BlendPixelDarken,
    BlendPixelDifference,
    BlendPixelIncContrast,
    BlendPixelDecContrast,
    BlendPixelLightenByContrast,
    BlendPixelDarkenByContrast,
};

// Has to keep the same mode order as kSolid, since one index is used for both. The tests skip a
// mode on a null kSolid entry before they look here, so an entry in this table is exercised only
// if kSolid has one for the same mode.
const SourceKernel kSource[kDrawModeCount] = {
    nullptr,
    nullptr,
    BlendSourcePixelCombine,
    BlendSourcePixelModulate,
    BlendSourcePixelScreen,
    BlendSourcePixelModulateScreen,
    BlendSourcePixelScreenModulate,
    BlendSourcePixelColor,
    BlendSourcePixelColorWithSaturation,
    BlendSourcePixelColorMulSaturation,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    BlendSourcePixelAverage,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    BlendSourcePixelDifference,
    BlendSourcePixelIncContrast,
    BlendSourcePixelDecContrast,
    nullptr,
    BlendSourcePixelDarkenByContrast,
};

// One pixel through a solid kernel.
uint32_t Solid(int32_t mode, uint32_t destination, uint32_t colour, uint8_t weight) {
  // One bitmap serves all calls. The pixel is overwritten before each kernel runs, so no result
  // carries over to the next call, but the shared target rules out calls from several threads.
  static ZBitmap target(1, 1);
  target.SetPixel(0, 0, destination);
  // There is no null check here, so the caller must pass a mode that has an entry in kSolid.
  kSolid[mode](ZColor(colour), target, 0, 0, weight);
  return target.Pixel(0, 0);
}

uint32_t Source(int32_t mode, uint32_t destination, uint8_t globalAlpha, uint32_t source) {
  static ZBitmap target(1, 1);
  target.SetPixel(0, 0, destination);
  // The global alpha travels in the top byte of an otherwise white colour: 128 gives 0x80FFFFFF.
  // The pixel to draw is the last argument, in the place where a solid kernel takes its weight.
  kSource[mode](ZColor(0x00FFFFFFu | static_cast<uint32_t>(globalAlpha) << 24), target, 0, 0, ZColor(source));
  return target.Pixel(0, 0);
}

// The parts are not masked, so v and alpha must stay within 0 to 255 or they spill into the next
// channel. Grey(9, 135) is 0x09878787.
uint32_t Grey(uint32_t alpha, uint32_t v) { return alpha << 24 | v << 16 | v << 8 | v; }

TEST(ZPixelKernelsTest, FiguresWorkedOutByHand) {
  struct Case {
    const char* what;
    int32_t mode;
    uint32_t colour;
    uint8_t weight;
    uint32_t destination;
    uint32_t expected;
  };
  // Most rows keep the destination's alpha, as in Add, where 100 + 200 stops at 255 and the alpha
  // stays 3; the Overlay row turns 0xC8 into 0xFF. Difference is one-sided: 200 over 10 gives 190,
  // but 10 over 200 gives 0. Lighten over black puts the colour's largest channel, 0x40 = 64, in
  // all three. Both Combine rows end at 254, so exact rounding matters.
  const Case cases[] = {
      {"AlphaBlend example", kDrawAlphaBlend, 0x80FF8040u, 200, 0x11223344u, 0x11785042u},
      {"Combine(255, 0)", kDrawCombine, Grey(255, 0), 255, Grey(255, 255), Grey(255, 254)},
      {"Combine(127, 255)", kDrawCombine, Grey(255, 255), 255, Grey(255, 127), Grey(255, 254)},
      {"Screen(128, 128)", kDrawScreen, Grey(255, 128), 255, Grey(255, 128), Grey(255, 192)},
      {"IncContrast 135 at s 0", kDrawIncContrast, Grey(255, 0), 255, Grey(9, 135), Grey(9, 255)},
      {"IncContrast 120 at s 0", kDrawIncContrast, Grey(255, 0), 255, Grey(9, 120), Grey(9, 8)},
      {"DecContrast 0 at s 128", kDrawDecContrast, Grey(255, 128), 255, Grey(255, 0), Grey(255, 64)},
      {"Overlay example", kDrawOverlay, 0xFFFF0000u, 100, 0xC8100000u, 0xFF6D0000u},
      {"Lighten over black", kDrawLighten, 0xFF104020u, 255, 0xFF000000u, Grey(255, 64)},
      {"Darken keeps black", kDrawDarken, 0xFF104020u, 255, 0xFF000000u, 0xFF000000u},
      {"Difference 10 over 200", kDrawDifference, Grey(255, 10), 255, Grey(255, 200), Grey(255, 0)},
      {"Difference 200 over 10", kDrawDifference, Grey(255, 200), 255, Grey(255, 10), Grey(255, 190)},
      {"Modulate at d 255", kDrawModulate, Grey(255, 77), 255, Grey(255, 255), Grey(255, 77)},
      {"Add clamps", kDrawAdd, Grey(255, 200), 255, Grey(3, 100), Grey(3, 255)},
      {"Subtract clamps", kDrawSubtract, Grey(255, 200), 255, Grey(3, 100), Grey(3, 0)},
      {"LightenByContrast s 255", kDrawLightenByContrast, Grey(255, 255), 255, Grey(255, 1), Grey(255, 255)},
      {"DarkenByContrast s 0", kDrawDarkenByContrast, Grey(255, 0), 255, Grey(255, 254), Grey(255, 0)},
      {"opaque AlphaBlend writes the colour", kDrawAlphaBlend, 0xFF123456u, 255, 0x80ABCDEFu, 0x80123456u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Solid(c.mode, c.destination, c.colour, c.weight), c.expected) << c.what;
    // The model is held to the same written figures as the kernel. The later tests compare the two
    // with each other only, and would miss an error that both share.
    EXPECT_EQ(ZDrawModeModel::Pixel(c.mode, c.destination, c.colour, ZDrawModeModel::Opacity(c.colour >> 24, c.weight)),
              c.expected)
        << c.what << " (model)";
  }
}

TEST(ZPixelKernelsTest, ZeroOpacityLeavesEveryPixelButTransparentOnesUnderOverlayAndAverage) {
  const uint32_t colour = 0x00C08040u;  // alpha 0: A = 0 at any weight
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
    if (kSolid[mode] == nullptr) continue;
    // A destination alpha of 1 is enough for every mode to leave the pixel as it was.
    EXPECT_EQ(Solid(mode, 0x01302010u, colour, 255), 0x01302010u) << kDrawModeNames[mode];
    // With destination alpha 0, these two modes take over the colour's channels even at opacity 0,
    // so 0x00302010 becomes 0x00C08040. The alpha itself stays 0.
    const bool takes = mode == kDrawOverlay || mode == kDrawAverage;
    EXPECT_EQ(Solid(mode, 0x00302010u, colour, 255), takes ? 0x00C08040u : 0x00302010u) << kDrawModeNames[mode];
  }
}

// Every (d, s) byte pair at each opacity; the three channels carry
// different pairs and the destination alpha runs through 0.
TEST(ZPixelKernelsTest, EveryKernelMatchesTheTableOnEveryBytePair) {
  const uint32_t opacities[] = {0, 1, 2, 127, 128, 254, 255};
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
    if (kSolid[mode] == nullptr) continue;
    // Mismatches are counted and reported once per mode. Each mode compares 7 * 65536 = 458752
    // pixels per form, and one failure message for each would bury the result.
    int64_t solidWrong = 0, sourceWrong = 0;
    for (uint32_t a : opacities)
      for (uint32_t d = 0; d < 256; ++d)
        for (uint32_t s = 0; s < 256; ++s) {
          // Red holds the pair (d, s), green the same pair swapped and blue a mixed one, so a
          // kernel that mixes up channels is caught. For d = 1 and s = 2 the destination is
          // 0x0501020F and the drawn colour 0x02010B.
          const uint32_t destination = ((d * 3 + s) & 255) << 24 | d << 16 | s << 8 | ((d + 7 * s) & 255);
          const uint32_t drawn = s << 16 | d << 8 | ((5 * s + d) & 255);
          const uint32_t expected = ZDrawModeModel::Pixel(mode, destination, drawn, a);
          // Colour alpha 255 with weight a, and source alpha 255 under a
          // global alpha a, both give A = a.
          solidWrong += Solid(mode, destination, 0xFF000000u | drawn, static_cast<uint8_t>(a)) != expected;
          if (kSource[mode] != nullptr)
            sourceWrong += Source(mode, destination, static_cast<uint8_t>(a), 0xFF000000u | drawn) != expected;
        }
    EXPECT_EQ(solidWrong, 0) << kDrawModeNames[mode];
    // For a mode without a source kernel the count was never touched, so this passes with nothing
    // compared.
    EXPECT_EQ(sourceWrong, 0) << kDrawModeNames[mode];
  }
}

// Random whole pixels with random alphas and weights: the HSV and
// whole-pixel modes mix the channels, so their pairs do not separate.
TEST(ZPixelKernelsTest, RandomPixelsMatchTheTableInEveryForm) {
  // The fixed seed makes a failure repeatable. One generator runs on through all modes, so adding
  // or removing a kernel changes the pixels that later modes see.
  std::mt19937 random(71);
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
    if (kSolid[mode] == nullptr) continue;
    int64_t wrong = 0;
    for (int i = 0; i < 100000; ++i) {
      const uint32_t destination = random();
      const uint32_t colour = random();
      const uint32_t weight = random() & 255;
      // Here the colour has an alpha of its own besides the weight, so the way the two combine
      // into one opacity is tested as well, which the byte-pair test leaves out by holding one of
      // them at 255.
      wrong += Solid(mode, destination, colour, static_cast<uint8_t>(weight)) !=
               ZDrawModeModel::Pixel(mode, destination, colour, ZDrawModeModel::Opacity(colour >> 24, weight));
      // The weight takes the role of the global alpha, so both forms are held to the same model
      // result.
      if (kSource[mode] != nullptr)
        wrong += Source(mode, destination, static_cast<uint8_t>(weight), colour) !=
                 ZDrawModeModel::Pixel(mode, destination, colour, ZDrawModeModel::Opacity(colour >> 24, weight));
    }
    EXPECT_EQ(wrong, 0) << kDrawModeNames[mode];
  }
}

TEST(ZPixelKernelsTest, ColourIntoColourMixesTheHsvColourAndHandsItBack) {
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    const uint32_t d = random(), s = random();
    for (int32_t mode : {kDrawCopyS, kDrawCopyV}) {
      // Made afresh for each mode, because the call changes both colours and the second mode would
      // otherwise start from the first one's results.
      ZColor destination(d), drawn(s);
      (mode == kDrawCopyS ? BlendColorCopyS : BlendColorCopyV)(destination, drawn);
      // This form takes no weight, so the opacity is the drawn colour's alpha alone.
      ASSERT_EQ(destination.Word(), ZDrawModeModel::Pixel(mode, d, s, s >> 24)) << std::hex << d << " " << s;
      // The drawn colour now holds the HSV colour, its alpha kept.
      const uint32_t hsvFull = ZDrawModeModel::Pixel(mode, d, s, 255);
      ASSERT_EQ(drawn.Word(), (s & 0xFF000000u) | (hsvFull & 0x00FFFFFFu));
    }
  }
}

}  // namespace ZPixelKernelsTest
