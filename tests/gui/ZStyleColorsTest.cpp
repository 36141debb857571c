// The base style's colours on the built-in sheet with its main colours
// changed: inversion, text colours, the overlay, state alphas, contrast
// correction, value fills, and the user style settings with colour
// schemes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZBaseStyle.h"
#include "presets/ZStyleSchemeSource.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZTestBaseStyle.h"

namespace style_colors_test {

namespace {

using testsupport::BuiltInStyleLibraryBytes;
using testsupport::LoadStyleLibrary;
using testsupport::TestBaseStyle;

// An empty result stands for "nothing was raised", so a ZException with an empty message would
// look the same. Other exception types are not caught here and fail the test that let them
// through.
template <typename F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const ZException& e) {
    return zplatform::ToUtf8(e.Message());
  }
  return "";
}

// The "<absent>" default tells a missing key from one stored with an empty text, which a plain
// empty default could not do.
std::string Text(const ZDataNode& node, const char* key) {
  return zplatform::ToUtf8(node.GetAttributeText(ZHashedName(key), ZString("<absent>")));
}

// Scheme presets as the preset manager will serve them; records the set
// asked for.
std::string gAskedSet;
// The reader is installed as a plain function and cannot carry captures, so what it was asked goes
// into globals. Nothing resets them: they hold the latest request, and -1 means that none has come
// yet.
int32_t gAskedIndex = -1;
// The request is recorded before the index is checked, so a failing lookup leaves its trace too.
// Index 2 is the one preset that exists. It sets two keys and leaves "MainColor2" out, which lets
// a test tell merging from replacing.
void SchemeReader(const ZString& settingsName, int32_t index, ZDataNode& out) {
  gAskedSet = zplatform::ToUtf8(settingsName);
  gAskedIndex = index;
  if (index != 2) throw ZException(ZString("Preset hasn't been found."));
  out.SetAttribute(ZHashedName("MainColor0"), ZVariant(ZString("112233FF")));
  out.SetAttribute(ZHashedName("InvertColors"), ZVariant(int32_t{1}));
}

}  // namespace

// Each test gets a fresh style with the built-in sheet loaded but not yet initialised, and a
// window that uses it. A test first calls InitializeWith, if only with an empty list, and then
// asks for colours. Sheet keys are written as RRGGBBAA text while Word() has the alpha in its top
// byte, so "617C8AFF" is expected as 0xFF617C8A.
class ZStyleColors : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    LoadStyleLibrary(style, BuiltInStyleLibraryBytes());
    window.SetStyle(&style);
  }
  // Initialises with root keys set (an empty value removes the key).
  void InitializeWith(std::initializer_list<std::pair<const char*, const char*>> keys) {
    // The edits go into the style's own resource tree and stay there for later calls in the same
    // test. A second call therefore has to set or remove a key again to undo it; keys it does not
    // name keep their last value.
    ZDataNode& root = style.GetResources();
    for (const auto& [key, value] : keys) {
      if (*value == 0) {
        root.RemoveAttribute(ZHashedName(key));
      } else {
        root.SetAttribute(ZHashedName(key), ZVariant(ZString(value)));
      }
    }
    // The colours are worked out from the sheet here, so the root keys have to be in place first.
    style.Initialize(nullptr);
  }
  // The window holds a pointer to the style. Members are destroyed in reverse order, so declaring
  // the style first keeps it alive until the window is gone.
  TestBaseStyle style;
  ZControl window;
};

TEST(ZStyleColorInversion, KeepsProportionsAndAlpha) {
  struct Case {
    uint32_t in;
    uint32_t out;
  };
  // Inversion maps the largest channel m to 255 - m and scales the others by the same ratio, which
  // keeps the hue. In the first case 97 x 117 / 138 = 82.2 gives 0x52 and 124 x 117 / 138 = 105.1
  // gives 0x69. Black has no ratio, since m is 0, and is a case of its own.
  const Case cases[] = {
      {0xFF617C8Au, 0xFF526975u},  // 97, 124, 138: largest 138 becomes 117
      {0x80000000u, 0x80FFFFFFu},  // black becomes white, alpha kept
      {0xFFFFFFFFu, 0xFF000000u},
      {0x00007F7Du, 0x0000807Du},  // x 128 / 127, rounded down
      {0xFF010203u, 0xFF54A8FCu},
  };
  for (const Case& c : cases) EXPECT_EQ(ZBaseStyle::InvertColor(ZColor(c.in)).Word(), c.out) << std::hex << c.in;
}

TEST_F(ZStyleColors, InvertedMainColorsAreInEffectTheReadOnesStay) {
  // "00000080" is black at half alpha, so its inversion shows both the special case for black and
  // the kept alpha in a colour that came from the sheet.
  InitializeWith({{"InvertColors", "1"}, {"MainColor1", "00000080"}});
  EXPECT_EQ(style.MainColor(0).Word(), 0xFF526975u);
  EXPECT_EQ(style.MainColorAsRead(0).Word(), 0xFF617C8Au);
  EXPECT_EQ(style.MainColor(1).Word(), 0x80FFFFFFu);
  // Switching the key back gives the original colour again: inversion works from the colour as
  // read and does not pile up over repeated initialisation.
  InitializeWith({{"InvertColors", "0"}});
  EXPECT_EQ(style.MainColor(0).Word(), 0xFF617C8Au);
}

TEST_F(ZStyleColors, TextAndShapeColoursFromMainColourTwo) {
  struct Case {
    const char* mainColor2;
    const char* noColor2;
    uint32_t normal;
    uint32_t inverted;
  };
  // The largest channel of main colour 2 decides the case. From 128 up it is light: it is the
  // normal colour itself, and the inverted one is black with the same alpha, as 0x80 in the third
  // row shows. Below 128 it is dark: it becomes the inverted colour, and the normal one is scaled
  // until its largest channel is 255. For 64, 32, 16 that gives 255, 127, 63.
  const Case cases[] = {
      {"FFFFFFFF", "0", 0xFFFFFFFFu, 0xFF000000u},
      {"202020FF", "0", 0xFFFFFFFFu, 0xFF202020u},  // dark: brightened to 255, inverted is itself
      {"80402080", "0", 0x80804020u, 0x80000000u},  // 128 counts as light
      {"402010FF", "0", 0xFFFF7F3Fu, 0xFF402010u},  // x 255 / 64, rounded down
      {"000000FF", "0", 0xFFFFFFFFu, 0xFF000000u},
      {"202020FF", "1", 0xFFFFFFFFu, 0xFF000000u},  // the sheet wants plain white and black
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mainColor2);
    // Both keys are set in every round because the sheet keeps them; otherwise the "1" of one case
    // could reach the next.
    InitializeWith({{"MainColor2", c.mainColor2}, {"NoColor2ForTextAndShapes", c.noColor2}});
    EXPECT_EQ(style.NormalColor(0).Word(), c.normal);
    EXPECT_EQ(style.NormalColor(1).Word(), c.normal);
    EXPECT_EQ(style.InvertedColor(0).Word(), c.inverted);
    EXPECT_EQ(style.InvertedColor(1).Word(), c.inverted);
    // The signal colours take the text colour's brightness, 128 inverted.
    for (int32_t n = 2; n < 5; ++n) {
      EXPECT_EQ(ZBaseStyle::MaxChannel(style.NormalColor(n)), ZBaseStyle::MaxChannel(ZColor(c.normal))) << n;
      EXPECT_EQ(ZBaseStyle::MaxChannel(style.InvertedColor(n)), 128) << n;
    }
  }
}

TEST_F(ZStyleColors, OverlayAndTheMissingFourthMainColour) {
  InitializeWith({});
  ZColor overlay;
  EXPECT_EQ(style.GetOverlayColor(overlay).Word(), 0x007F0000u) << "the sheet's 7F000000: transparent";
  // Halving rounds up: 255 becomes 128, and 128 below becomes 64. The colour channels are left as
  // they are.
  InitializeWith({{"MainColor4", "102030FF"}});
  EXPECT_EQ(style.GetOverlayColor(overlay).Word(), 0x80102030u) << "half the alpha";
  InitializeWith({{"MainColor4", "10203080"}});
  EXPECT_EQ(style.GetOverlayColor(overlay).Alpha(), 0x40);
  // With main colour 4 gone, main colour 3 stands in for it with its alpha set to 0, so the
  // overlay has a hue but does not show.
  InitializeWith({{"MainColor4", ""}, {"MainColor3", "007F7DFF"}});
  EXPECT_EQ(style.MainColor(4).Word(), 0x00007F7Du);
  EXPECT_EQ(style.GetOverlayColor(overlay).Alpha(), 0);
  InitializeWith({{"MainColor0", ""}, {"MainColor3", ""}});
  EXPECT_EQ(style.MainColor(0).Word(), 0xFF7F7F7Fu);
  EXPECT_EQ(style.MainColor(4).Word(), 0x007F7F7Fu);
}

TEST_F(ZStyleColors, StateAlphasAndContentInversion) {
  InitializeWith({});
  ZColor out;
  const uint32_t text = style.NormalColor(0).Word();
  EXPECT_EQ(style.GetColor(out, 0, nullptr, 0x00).Word(), text) << "no control: the state does not count";
  // Bit 0x01 of the state means enabled. With a control given and the bit clear, the disabled
  // alpha applies; with the bit set the colour passes unchanged.
  EXPECT_EQ(style.GetColor(out, 0, &window, 0x00).Alpha(), 102) << "disabled: 255 x 0.4";
  EXPECT_EQ(style.GetColor(out, 0, &window, 0x01).Word(), text);
  // A colour number outside the style's range gives a fully transparent black instead of reading
  // past the colours.
  EXPECT_EQ(style.GetColor(out, 9, &window, 0x01).Word(), 0u);

  window.InversionFlags = ZControl::kSelectedFlag;
  EXPECT_EQ(style.GetColor(out, 0, &window, 0x01).Word(), style.InvertedColor(0).Word());
  window.InversionFlags = ZControl::kSelectedFlag | ZControl::kLookInvertedFlag;
  EXPECT_EQ(style.GetColor(out, 0, &window, 0x01).Word(), text) << "selected and look-inverted cancel";

  ZDataNode* colors = style.GetResources().ProvideSubItem(ZString("colors"));
  // The factors are edited in the sheet directly, below the root that InitializeWith handles, so
  // the empty call after them is what makes the style read them.
  colors->SetAttribute(ZHashedName("focusedalpha"), ZVariant(ZString("0.5")));
  colors->SetAttribute(ZHashedName("clickedalpha"), ZVariant(ZString("4")));
  InitializeWith({});
  window.InversionFlags = 0;
  // State 0x03 is enabled and focused: 255 x 0.5 = 127.5, cut to 127. State 0x0B adds the clicked
  // bit, whose factor of 4 takes the alpha beyond 255 even after halving, so it has to be limited
  // before it is stored in a byte.
  EXPECT_EQ(style.GetColor(out, 1, &window, 0x03).Alpha(), 127);
  EXPECT_EQ(style.GetColor(out, 1, &window, 0x0B).Alpha(), 255) << "clamped";
}

TEST_F(ZStyleColors, AdjustColorKeepsContrastWithTheGround) {
  InitializeWith({});
  struct Case {
    bool inverted;
    uint32_t in;
    uint32_t out;
  };
  // The wanted end is white for normal content and black for inverted content. A colour less than
  // 140 away from that end is kept, one 140 or more away is replaced. The greys have equal
  // channels, so the distance can be read off one of them: 0x73 is 115, and 255 - 115 = 140.
  const Case cases[] = {
      {false, 0xFF404040u, 0xFFFFFFFFu},  // light wanted, 191 away: white
      {false, 0xFFC0C0C0u, 0xFFC0C0C0u},  // 63 away: stays
      {false, 0xFF737373u, 0xFFFFFFFFu},  // exactly 140 away: changes
      {true, 0xFFE0E0E0u, 0xFF606060u},   // dark wanted, 224: grey 96
      {true, 0xFF8B8B8Bu, 0xFF8B8B8Bu},   // 139: stays
  };
  for (const Case& c : cases) {
    // The selected flag alone turns the content colours over, which is how the window asks for
    // dark ones here.
    window.InversionFlags = c.inverted ? ZControl::kSelectedFlag : 0;
    ZColor in(c.in);
    ZColor out;
    EXPECT_EQ(style.AdjustColor(out, in, &window, 0x01).Word(), c.out) << std::hex << c.in;
  }
}

TEST_F(ZStyleColors, ValueFillsAndTheirAlphaAmounts) {
  InitializeWith({});
  ZColor out;
  window.AlphaAmount = 0;
  // An amount of 0 is taken literally by the item's fill, which vanishes, but leaves the button's
  // fill opaque. The negative amount below sends both to the sheet's value.
  EXPECT_EQ(style.GetItemValueColor(out, &window, 0.5).Alpha(), 0);
  EXPECT_EQ(style.GetValueButtonColor(out, &window, 0.5).Alpha(), 255);
  window.AlphaAmount = -1;  // the sheet's "ValueButtonAlpha" 100
  EXPECT_EQ(style.GetValueButtonColor(out, &window, 0.5).Alpha(), 100);
  EXPECT_EQ(style.GetItemValueColor(out, &window, 0.5).Alpha(), 100);

  // No tint at all: the shape colour itself.
  window.ColorizeAmount = 0;
  // The alpha is fixed at 255 first, so that comparing whole colour words tests the tint alone.
  window.AlphaAmount = 255;
  EXPECT_EQ(style.GetValueButtonColor(out, &window, 0.5).Word(), style.NormalColor(1).Word());
  // Fully tinted by the highlight colour: its hue at the shape's brightness.
  window.ColorizeAmount = 255;
  // The exact result depends on the sheet's highlight, so only its direction is checked: the
  // colour has moved away from the shape's, with more green than red.
  const ZColor tinted = style.GetValueButtonColor(out, &window, 0.5);
  EXPECT_NE(tinted.Word(), style.NormalColor(1).Word());
  EXPECT_GT(tinted.Green(), tinted.Red());
}

TEST_F(ZStyleColors, ColorSchemeNumbersAndStoredSettings) {
  InitializeWith({});
  struct Case {
    const char* text;
    int32_t number;
  };
  // Leading digits with their sign are read and the rest is ignored; a text without digits counts
  // as 0. The 7 has to stay last, because the end of this test expects the style to store that
  // number. None of these nodes has "SetDefaultColors", so no preset is looked up.
  for (const Case& c : {Case{"-3", -3}, Case{"12ab", 12}, Case{"", 0}, Case{"7", 7}}) {
    ZDataNode node;
    node.SetAttribute(ZHashedName("ColorScheme"), ZVariant(ZString(c.text)));
    style.ApplySettings(node);
    EXPECT_EQ(style.ColorScheme(), c.number) << c.text;
  }

  // A second style is needed because the first now has a scheme number, while this check is about
  // a style that was never given one.
  TestBaseStyle fresh;
  LoadStyleLibrary(fresh, BuiltInStyleLibraryBytes());
  fresh.Initialize(nullptr);
  ZDataNode stored;
  fresh.StoreSettings(stored);
  EXPECT_EQ(Text(stored, "ColorScheme"), "<absent>") << "scheme -1 is not written";
  EXPECT_EQ(Text(stored, "MainColor0"), "617C8AFF");
  EXPECT_EQ(Text(stored, "MainColor4"), "7F000000");
  EXPECT_EQ(Text(stored, "InvertColors"), "0");
  EXPECT_EQ(stored.GetAttributeText(ZHashedName("Resize"), ZString()).Length() > 0, true);
  style.StoreSettings(stored);
  EXPECT_EQ(Text(stored, "ColorScheme"), "7");
}

TEST_F(ZStyleColors, StoredSettingsCompareAsTheSameUntilOneChanges) {
  InitializeWith({{"InvertColors", "1"}});
  ZDataNode stored;
  style.StoreSettings(stored);
  EXPECT_TRUE(style.HasSameSettings(stored));

  ZDataNode colour;
  // Each copy differs from the stored settings in a single key, so a comparison that skipped that
  // key would fail exactly one expectation.
  colour.Assign(stored);
  colour.SetAttribute(ZHashedName("MainColor3"), ZVariant(ZString("007F7EFF")));
  EXPECT_FALSE(style.HasSameSettings(colour));
  ZDataNode resize;
  resize.Assign(stored);
  resize.SetAttribute(ZHashedName("Resize"), ZVariant(1.25));
  EXPECT_FALSE(style.HasSameSettings(resize));
  ZDataNode invert;
  invert.Assign(stored);
  invert.SetAttribute(ZHashedName("InvertColors"), ZVariant(int32_t{0}));
  EXPECT_FALSE(style.HasSameSettings(invert));

  // Applied to the sheet and initialised, the settings are those in force.
  TestBaseStyle other;
  LoadStyleLibrary(other, BuiltInStyleLibraryBytes());
  // ApplySettings puts the values into the sheet and Initialize brings them into force, so they
  // are called in this order. The copy also carries "InvertColors" 1, yet the colour is compared
  // as read: settings hold colours before inversion, or loading them would invert them twice.
  other.ApplySettings(colour);
  other.Initialize(nullptr);
  EXPECT_TRUE(other.HasSameSettings(colour));
  EXPECT_EQ(other.MainColorAsRead(3).Word(), 0xFF007F7Eu);
  EXPECT_TRUE(other.InvertColors());
}

TEST_F(ZStyleColors, ColourSchemesMergeOrGiveWayToTheSheet) {
  InitializeWith({});
  // A fresh node is built for each use because ApplySettings changes the node it is given: it
  // removes or overwrites the colour keys.
  const auto schemeNode = [](const char* scheme) {
    auto node = std::make_unique<ZDataNode>();
    node->SetAttribute(ZHashedName("SetDefaultColors"), ZVariant(int32_t{1}));
    node->SetAttribute(ZHashedName("ColorScheme"), ZVariant(ZString(scheme)));
    node->SetAttribute(ZHashedName("InvertColors"), ZVariant(int32_t{0}));
    node->SetAttribute(ZHashedName("MainColor0"), ZVariant(ZString("445566FF")));
    node->SetAttribute(ZHashedName("MainColor2"), ZVariant(ZString("000000FF")));
    return node;
  };

  // No preset manager: no scheme, the colour keys go, nothing is raised.
  auto none = schemeNode("2");
  EXPECT_EQ(MessageOf([&] { style.ApplySettings(*none); }), "");
  for (const char* key : {"InvertColors", "MainColor0", "MainColor2"}) EXPECT_EQ(Text(*none, key), "<absent>") << key;
  style.Initialize(nullptr);
  EXPECT_EQ(style.MainColor(0).Word(), 0xFF617C8Au) << "the sheet's own";

  // With one: scheme 2 of "StyleSettings_" and the style's name merges in.
  ZStyleSchemeSource::Install(&SchemeReader);
  auto found = schemeNode("2");
  found->SetAttribute(ZHashedName("Style"), ZVariant(ZString("Amber")));
  style.ApplySettings(*found);
  auto missing = schemeNode("5");
  // The reader throws for index 5. ApplySettings absorbs that and treats the scheme as missing,
  // removing the node's colour keys as it does without a manager.
  style.ApplySettings(*missing);
  ZStyleSchemeSource::Install(nullptr);
  EXPECT_EQ(gAskedSet, "StyleSettings_Neon") << "no style name: Neon";
  EXPECT_EQ(gAskedIndex, 5);
  EXPECT_EQ(Text(*found, "MainColor0"), "112233FF");
  EXPECT_EQ(Text(*found, "MainColor2"), "000000FF") << "keys the preset lacks stay";
  EXPECT_EQ(Text(*missing, "MainColor0"), "<absent>");

  // Without "SetDefaultColors" the scheme is only a number.
  ZDataNode plain;
  // No reader is installed at this point, so a node with the flag would lose its "MainColor0" as
  // the first one did. That it stays shows that the flag, not the number, starts the lookup.
  plain.SetAttribute(ZHashedName("ColorScheme"), ZVariant(ZString("2")));
  plain.SetAttribute(ZHashedName("MainColor0"), ZVariant(ZString("445566FF")));
  style.ApplySettings(plain);
  EXPECT_EQ(Text(plain, "MainColor0"), "445566FF");
}

// The style is used bare, without the fixture, so no library has been loaded into it.
TEST(ZStyleSettings, NeedTheStyleResources) {
  TestBaseStyle style;
  ZDataNode node;
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"ApplySettings", [&] { style.ApplySettings(node); }},
      {"StoreSettings", [&] { style.StoreSettings(node); }},
      {"HasSameSettings", [&] { style.HasSameSettings(node); }},
  };
  for (const auto& [name, call] : calls) EXPECT_EQ(MessageOf(call), "Style resources have not been loaded.") << name;
  // The calls share one node. It is still empty afterwards, so the check for resources comes
  // before anything is written.
  EXPECT_EQ(node.Attributes().Count(), 0);
}

}  // namespace style_colors_test
