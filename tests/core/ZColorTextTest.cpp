#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/ZColorText.h"

namespace color_text_test {

namespace {

ZColor Rgba(int r, int g, int b, int a = 255) {
  return ZColor::FromRGBA(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                          static_cast<uint8_t>(a));
}

std::string Describe(ZColor c) {
  char s[40];
  std::snprintf(s, sizeof s, "r%d g%d b%d a%d", c.Red(), c.Green(), c.Blue(), c.Alpha());
  return s;
}

struct Hsv8 {
  int h, s, v;
};

Hsv8 ToHsv(ZColor c) {
  uint8_t h = 1, s = 1, v = 1;
  ZColor::ToHSV(c, h, s, v);
  return {h, s, v};
}

ZColor FromHsv(int h, int s, int v, int alpha = 255) {
  ZColor c = Rgba(1, 2, 3, alpha);
  ZColor::FromHSV(c, static_cast<uint8_t>(h), static_cast<uint8_t>(s), static_cast<uint8_t>(v));
  return c;
}

TEST(ZColorTextTest, ByteOrderInMemory) {
  const ZColor c(0x11223344u);
  unsigned char bytes[4];
  std::memcpy(bytes, &c, 4);
  EXPECT_EQ(bytes[0], 0x44);  // blue
  EXPECT_EQ(bytes[1], 0x33);  // green
  EXPECT_EQ(bytes[2], 0x22);  // red
  EXPECT_EQ(bytes[3], 0x11);  // alpha
  EXPECT_EQ(c, Rgba(0x22, 0x33, 0x44, 0x11));
  ZColor d = c;
  d.SetRGB(1, 2, 3);
  EXPECT_EQ(d.Word(), 0x11010203u);
  d.SetAlpha(0xFE);
  d.SetGreen(0x77);
  EXPECT_EQ(d.Word(), 0xFE017703u);
}

TEST(ZColorTextTest, ToTextIsRedGreenBlueAlphaInUpperCase) {
  const struct {
    ZColor color;
    const char* text;
  } cases[] = {
      {Rgba(0xFF, 0, 0), "FF0000FF"},          {Rgba(0xFF, 0, 0, 0x80), "FF000080"},
      {Rgba(0x12, 0x34, 0x56, 0x78), "12345678"}, {Rgba(0xAB, 0xCD, 0xEF, 0x01), "ABCDEF01"},
      {Rgba(0, 0, 0, 0), "00000000"},          {Rgba(0x0F, 0xF0, 0x0A, 0xA0), "0FF00AA0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ZColor::ToText(c.color), c.text) << c.text;
}

TEST(ZColorTextTest, FromTextForms) {
  const struct {
    ZString text;
    ZColor color;
  } cases[] = {
      {"FF0000FF", Rgba(0xFF, 0, 0)},
      {"FF0000", Rgba(0xFF, 0, 0)},
      {"FF000080", Rgba(0xFF, 0, 0, 0x80)},
      {"80FF0000", Rgba(0x80, 0xFF, 0, 0)},
      {"00ff00", Rgba(0, 0xFF, 0)},
      {"12345678", Rgba(0x12, 0x34, 0x56, 0x78)},
      {"abcdef", Rgba(0xAB, 0xCD, 0xEF)},
      {"12AB", Rgba(0, 0x12, 0xAB)},
      {"", Rgba(0, 0, 0)},
      {"zz", Rgba(0, 0, 0)},
      {"#FF0000", Rgba(0, 0, 0)},
      // The digits end at the first other character; the length of the
      // whole text still decides between the two forms.
      {"ff0000 ", Rgba(0xFF, 0, 0)},
      {"FF00zzzz", Rgba(0, 0, 0xFF, 0)},
      {"FF0000 x", Rgba(0, 0xFF, 0, 0)},
      // Nine digits: only the last eight count, and it is the six-digit form.
      {"FF0000FF0", Rgba(0, 0x0F, 0xF0)},
      {ZString(u"ff8000"), Rgba(0xFF, 0x80, 0)},
      {ZString(u"11223344"), Rgba(0x11, 0x22, 0x33, 0x44)},
      // Code units whose low byte is a digit are not digits.
      {ZString(u"A\u0141\u0030"), Rgba(0, 0, 0x0A)},
      {ZString(u"\uFF21BC"), Rgba(0, 0, 0)},
      {"A\xC1", Rgba(0, 0, 0x0A)},
  };
  for (const auto& c : cases) {
    const ZColor got = ZColor::FromText(c.text);
    EXPECT_EQ(got, c.color) << "\"" << std::string(c.text.ToU16().begin(), c.text.ToU16().end()) << "\" gave "
                            << Describe(got);
  }
}

TEST(ZColorTextTest, TextRoundTrip) {
  const uint32_t words[] = {0u, 0xFFFFFFFFu, 0x80FF0000u, 0x00123456u, 0x7F00FF80u, 0xDEADBEEFu, 0x01020304u};
  for (uint32_t w : words) {
    const ZString text = ZColor::ToText(ZColor(w));
    ASSERT_EQ(text.Length(), 8);
    EXPECT_EQ(ZColor::FromText(text).Word(), w) << std::hex << w;
  }
}

TEST(ZColorTextTest, ToHSVTable) {
  const struct {
    ZColor color;
    Hsv8 hsv;
  } cases[] = {
      {Rgba(100, 100, 100), {0, 0, 100}},
      {Rgba(0, 0, 0), {0, 0, 0}},
      {Rgba(255, 255, 255), {0, 0, 255}},
      {Rgba(255, 0, 0), {0, 255, 255}},
      {Rgba(0, 255, 0), {85, 255, 255}},
      {Rgba(0, 0, 255), {170, 255, 255}},
      // Ties for the largest channel go to red, then green.
      {Rgba(255, 255, 0), {42, 255, 255}},
      {Rgba(0, 255, 255), {127, 255, 255}},
      // A red-sector hue below zero wraps to the top; the division
      // truncates toward zero, so a tiny one stays at 0.
      {Rgba(255, 0, 255), {214, 255, 255}},
      {Rgba(255, 0, 1), {0, 255, 255}},
      {Rgba(255, 0, 6), {255, 255, 255}},
      {Rgba(200, 100, 50), {14, 191, 200}},
      {Rgba(10, 20, 30), {149, 170, 30}},
      {Rgba(1, 0, 0), {0, 255, 1}},
      // Alpha plays no part.
      {Rgba(0, 0, 255, 0), {170, 255, 255}},
  };
  for (const auto& c : cases) {
    const Hsv8 got = ToHsv(c.color);
    EXPECT_EQ(got.h, c.hsv.h) << Describe(c.color);
    EXPECT_EQ(got.s, c.hsv.s) << Describe(c.color);
    EXPECT_EQ(got.v, c.hsv.v) << Describe(c.color);
  }
}

TEST(ZColorTextTest, FromHSVTable) {
  const struct {
    Hsv8 hsv;
    ZColor color;
  } cases[] = {
      {{0, 255, 255}, Rgba(255, 0, 0)},
      {{170, 255, 255}, Rgba(0, 3, 255)},  // the 8-bit steps are not exact
      {{85, 255, 255}, Rgba(1, 255, 0)},
      {{42, 255, 255}, Rgba(255, 252, 0)},
      {{43, 255, 255}, Rgba(253, 255, 0)},
      {{255, 255, 255}, Rgba(255, 0, 5)},
      {{0, 128, 200}, Rgba(200, 99, 99)},
      {{0, 255, 0}, Rgba(0, 0, 0)},
      {{77, 0, 77}, Rgba(77, 77, 77)},
      {{200, 0, 255}, Rgba(255, 255, 255)},
  };
  for (const auto& c : cases) {
    const ZColor got = FromHsv(c.hsv.h, c.hsv.s, c.hsv.v, 0x40);
    EXPECT_EQ(got, ZColor::FromRGBA(c.color.Red(), c.color.Green(), c.color.Blue(), 0x40))
        << c.hsv.h << "/" << c.hsv.s << "/" << c.hsv.v << " gave " << Describe(got);
  }
}

TEST(ZColorTextTest, RgbRoundTripThroughHSV) {
  // One hue step spans about six channel steps and every stage truncates,
  // so a saturated colour may come back up to ten steps off; greys and
  // pure reds come back exactly.
  const ZColor exact[] = {Rgba(0, 0, 0),   Rgba(1, 1, 1),   Rgba(100, 100, 100), Rgba(255, 255, 255),
                          Rgba(255, 0, 0), Rgba(128, 0, 0), Rgba(7, 7, 7, 0)};
  for (ZColor c : exact) {
    const Hsv8 hsv = ToHsv(c);
    EXPECT_EQ(FromHsv(hsv.h, hsv.s, hsv.v, c.Alpha()), c) << Describe(c);
  }
  const ZColor near[] = {Rgba(0, 255, 0),   Rgba(0, 0, 255),    Rgba(255, 255, 0), Rgba(0, 255, 255),
                         Rgba(255, 0, 255), Rgba(200, 100, 50), Rgba(10, 20, 30),  Rgba(11, 0, 234),
                         Rgba(255, 0, 6),   Rgba(1, 0, 0),      Rgba(254, 255, 255), Rgba(90, 180, 45), Rgba(0, 0, 0x80, 7)};
  for (ZColor c : near) {
    const Hsv8 hsv = ToHsv(c);
    const ZColor back = FromHsv(hsv.h, hsv.s, hsv.v);
    EXPECT_LE(std::abs(back.Red() - c.Red()), 10) << Describe(c) << " -> " << Describe(back);
    EXPECT_LE(std::abs(back.Green() - c.Green()), 10) << Describe(c) << " -> " << Describe(back);
    EXPECT_LE(std::abs(back.Blue() - c.Blue()), 10) << Describe(c) << " -> " << Describe(back);
  }
}

TEST(ZColorTextTest, EveryHueSurvivesTheRoundTrip) {
  for (int h = 0; h < 256; ++h) {
    const Hsv8 back = ToHsv(FromHsv(h, 255, 255));
    int d = std::abs(back.h - h);
    if (d > 128) d = 256 - d;
    EXPECT_LE(d, 1) << "hue " << h << " came back as " << back.h;
    EXPECT_EQ(back.v, 255) << h;
  }
}

TEST(ZColorTextTest, FromHSVFloatTable) {
  const struct {
    float h, s, v;
    ZColor color;
  } cases[] = {
      {0.0f, 1.0f, 1.0f, Rgba(255, 0, 0)},
      {1.0f / 3.0f, 1.0f, 1.0f, Rgba(0, 255, 0)},
      {2.0f / 3.0f, 1.0f, 1.0f, Rgba(0, 0, 255)},
      {0.5f, 1.0f, 1.0f, Rgba(0, 255, 255)},
      {0.125f, 1.0f, 1.0f, Rgba(255, 191, 0)},
      {0.25f, 0.5f, 1.0f, Rgba(191, 255, 128)},  // 127.5 rounds up
      {0.999f, 1.0f, 1.0f, Rgba(255, 0, 2)},
      {0.75f, 1.0f, 0.5f, Rgba(64, 0, 128)},
      // Without saturation the value is truncated, not rounded.
      {0.3f, 0.0f, 0.5f, Rgba(127, 127, 127)},
      {0.0f, 0.0f, 1.0f, Rgba(255, 255, 255)},
      {0.0f, 0.0f, 0.0f, Rgba(0, 0, 0)},
  };
  for (const auto& c : cases) {
    ZColor got = Rgba(9, 9, 9, 0x21);
    ZColor::FromHSVFloat(got, c.h, c.s, c.v);
    EXPECT_EQ(got, ZColor::FromRGBA(c.color.Red(), c.color.Green(), c.color.Blue(), 0x21))
        << c.h << "/" << c.s << "/" << c.v << " gave " << Describe(got);
  }
}

TEST(ZColorTextTest, FromHSVFloatIgnoresHuesOutsideTheCircle) {
  for (float h : {1.0f, 1.5f, 6.0f, 1e30f, -0.5f, -1e30f}) {
    ZColor c = Rgba(9, 8, 7, 6);
    ZColor::FromHSVFloat(c, h, 1.0f, 1.0f);
    EXPECT_EQ(c, Rgba(9, 8, 7, 6)) << h;
  }
}

TEST(ZColorTextTest, FloatAndByteConversionsAgreeOnPureHues) {
  for (int h = 0; h < 256; h += 5) {
    ZColor f = Rgba(0, 0, 0);
    ZColor::FromHSVFloat(f, static_cast<float>(h) / 256.0f, 1.0f, 1.0f);
    const ZColor b = FromHsv(h, 255, 255);
    EXPECT_LE(std::abs(f.Red() - b.Red()), 2) << h;
    EXPECT_LE(std::abs(f.Green() - b.Green()), 2) << h;
    EXPECT_LE(std::abs(f.Blue() - b.Blue()), 2) << h;
  }
}

TEST(ZColorTextTest, ColorizeByTintAlpha) {
  // Alpha 0: the colour stays; the tint is still recoloured as scratch.
  ZColor c = Rgba(200, 100, 50, 0x80);
  ZColor tint = Rgba(0, 0, 255, 0);
  ZColor::Colorize(c, tint, false, false, 0);
  EXPECT_EQ(c, Rgba(200, 100, 50, 0x80));
  EXPECT_EQ(tint, Rgba(50, 51, 200, 0));

  // Alpha 255: the recoloured tint's red, green and blue replace the
  // colour's: blue hue, saturation scaled by the colour's, its own value.
  tint = Rgba(0, 0, 255, 255);
  ZColor::Colorize(c, tint, false, false, 0);
  EXPECT_EQ(c, Rgba(50, 51, 200, 0x80));
  EXPECT_EQ(tint, Rgba(50, 51, 200, 255));

  // Keeping the tint's saturation.
  c = Rgba(200, 100, 50, 0x80);
  tint = Rgba(0, 0, 255, 255);
  ZColor::Colorize(c, tint, true, false, 0);
  EXPECT_EQ(c, Rgba(0, 2, 200, 0x80));

  // Partial alpha mixes by (c (255 - a) + t a) / 256; a grey tint
  // desaturates.
  c = Rgba(200, 100, 50, 0x33);
  tint = Rgba(0, 0, 0, 128);
  ZColor::Colorize(c, tint, false, false, 0);
  EXPECT_EQ(c, Rgba(199, 149, 124, 0x33));
}

TEST(ZColorTextTest, ColorizeValueModes) {
  // The colour (200, 100, 50) has value 200 and saturation 191; grey tints
  // give a grey result whose level is the blended value.
  const struct {
    bool blend;
    int mode;
    int tintLevel;
    int value;
  } cases[] = {
      {false, 1, 192, 200},  // no blending: the colour's value
      {true, 0, 64, 101},    // darkens below the middle
      {true, 0, 128, 200},
      {true, 0, 192, 228},   // lightens above it
      {true, 0, 0, 0},
      {true, 0, 255, 255},
      {true, 1, 64, 136},
      {true, 1, 192, 255},  // limited
      {true, 2, 64, 129},   // -71.25 truncates toward zero
      {true, 2, 192, 255},
      {true, 7, 64, 200},  // unknown mode: the colour's value
  };
  for (const auto& c : cases) {
    ZColor color = Rgba(200, 100, 50, 0x10);
    ZColor tint = Rgba(c.tintLevel, c.tintLevel, c.tintLevel, 255);
    ZColor::Colorize(color, tint, false, c.blend, c.mode);
    EXPECT_EQ(color, Rgba(c.value, c.value, c.value, 0x10)) << "mode " << c.mode << " tint " << c.tintLevel;
  }
}

TEST(ZColorTextTest, ColorizeSaturationWeightedModeLeavesGreysAlone) {
  ZColor grey = Rgba(90, 90, 90);
  ZColor tint = Rgba(255, 255, 255, 255);
  ZColor::Colorize(grey, tint, false, true, 2);
  EXPECT_EQ(grey, Rgba(90, 90, 90));
}

}  // namespace

}  // namespace color_text_test
