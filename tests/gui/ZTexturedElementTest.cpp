// Textured elements loaded from small sheets written here: how keys flow
// from the element node to its looks and from a look to its layers, the
// oversampling and scale arithmetic, names and colours, the layer images
// with their strip codings and adjustments, and the copies and turns the
// element-kind table makes of whole elements.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "graphics/ZColorFilter.h"
#include "gui/styles/ZTexturedElement.h"
#include "gui/styles/ZTexturedLayer.h"
#include "gui/styles/ZTexturedState.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZImageFiles.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"
#include "tests/support/ZTestImage.h"

namespace textured_element_test {

namespace {

using testsupport::AddBitmapResource;
using testsupport::SheetNode;
using testsupport::SolidBitmap;

// Runs f and returns the message of the ZException it throws as UTF-8, or an empty string when f
// returns normally. Exceptions of other types are not caught here, so they reach the test
// framework and fail the test.
template <typename F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const ZException& e) {
    return zplatform::ToUtf8(e.Message());
  }
  return "";
}

// The same size and seed give the same pixels again. Tests rely on that: they add one bitmap as a
// resource and build the expected one later with a second call instead of keeping the first.
ZBitmap Patterned(int32_t width, int32_t height, uint32_t seed) {
  ZBitmap bitmap(width, height);
  testsupport::FillPatterned(bitmap, seed, false);
  return bitmap;
}

}  // namespace

// Holds one style and one element that a test may load many times over. The element is reloaded in
// place, so a row of a case table also depends on the load clearing what the row before it left.
class ZTexturedElementLoading : public testsupport::RobotoStyleFixture {
 protected:
  // The library has to be loaded before the attribute is written and the style initialized. The
  // scale is pinned to 1 so that sizes in the sheets can be compared as written, unless a test
  // chooses another scale.
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    InitializeWith("Resize", "1");
  }
  // Writes one attribute into the style's resources and initializes the style again. Tests call it
  // between loads, and bitmaps added before the call are still found by their ids afterwards. An
  // element already loaded is not touched; it has to be loaded again to see the new setting.
  void InitializeWith(const char* key, const char* value) {
    style.GetResources().SetAttribute(ZHashedName(key), ZVariant(ZString(value)));
    style.Initialize(nullptr);
  }
  // The assignment frees the previous sheet node while the element still holds what it loaded from
  // it. The new node stays in the fixture until the next call.
  ZTexturedElement& Load(const char* xml, int32_t rescaleMode = 0) {
    node = SheetNode(xml);
    element.Load(*node, style, rescaleMode);
    return element;
  }
  ZTexturedState& Normal() { return element.states[ZTexturedElement::kNormal]; }
  // State 0 is the normal look. Nothing is checked here, so the look must have a layer at that
  // index. Fetch the layer anew after a load, because loading replaces the layers.
  ZTexturedLayer& Layer(int32_t state = 0, int32_t index = 0) { return *element.states[state].layers[index]; }

  // Members are destroyed in reverse order, so the element goes first, then the node, and the
  // style they were loaded with last.
  testsupport::TestBaseStyle style;
  std::unique_ptr<ZDataNode> node;
  ZTexturedElement element;
};

TEST_F(ZTexturedElementLoading, OnlyNormalLeavesSixLooksUndefinedWithDefaultAlphas) {
  AddBitmapResource(style, "img", SolidBitmap(10, 6, 0xFF102030u));
  // A full element first, so that the reload shows what it clears.
  Load(
      "<image normalalpha='1' Focusedalpha='2' HLalpha='3' FocusedHLalpha='4' Clickedalpha='5' ClickedHLalpha='6' "
      "Disabledalpha='7'><normal><image id='img'/></normal><focused><image id='img'/></focused><hl/><focusedhl/>"
      "<clicked/><clickedhl/><disabled><image id='img'/></disabled></image>");
  // The nodes for hl, focusedhl, clicked and clickedhl are empty, yet their looks count as
  // defined: the node's presence decides, not its layers.
  for (const ZTexturedState& state : element.states) EXPECT_EQ(state.defined, 1);

  Load("<image><normal><image id='img'/></normal></image>");
  EXPECT_EQ(Normal().defined, 1);
  ASSERT_EQ(Normal().layers.Count(), 1);
  EXPECT_EQ(Normal().bitmapWidth, 10);
  EXPECT_EQ(Normal().bitmapHeight, 6);
  // Starts at 1 because the normal look is defined whatever the sheet says. The other six must
  // lose both the flag and the layers of the full load above.
  for (int32_t i = 1; i < ZTexturedElement::kStateCount; ++i) {
    EXPECT_EQ(element.states[i].defined, 0) << i;
    EXPECT_EQ(element.states[i].layers.Count(), 0) << i;
  }
  // The first load set these to 1 through 7. An absent key therefore puts 255 back instead of
  // keeping the earlier value.
  for (uint8_t alpha : element.alphas) EXPECT_EQ(alpha, 255);

  // No "normal" at all: an empty normal look, still defined.
  Load("<image/>");
  EXPECT_EQ(Normal().defined, 1);
  EXPECT_EQ(Normal().layers.Count(), 0);
  EXPECT_EQ(element.borderX, 2);
  EXPECT_EQ(element.borderY, 2);
}

TEST_F(ZTexturedElementLoading, ElementKeysAreTheDefaultsOfEveryLookAndKeysIgnoreCase) {
  Load(
      "<image CORNERSIZE='5' disabledalpha='40' focusedalpha='90' changecolortomain2='10'>"
      "<normal/><hl cornersize='9'/><disabled><image id='none' hcorner='3'/></disabled></image>");
  // The normal look writes no corner size and takes the element's 5. The hl look's own 9 wins over
  // it, and the disabled look inherits 5 again, so one look's key does not leak into the next.
  EXPECT_EQ(Normal().rectangle.cornerSize, 5);
  EXPECT_EQ(element.states[ZTexturedElement::kHighlighted].rectangle.cornerSize, 9);
  EXPECT_EQ(element.states[ZTexturedElement::kDisabled].rectangle.cornerSize, 5);
  EXPECT_EQ(element.alphas[ZTexturedElement::kDisabled], 40);
  EXPECT_EQ(element.alphas[ZTexturedElement::kFocused], 90);
  EXPECT_EQ(element.alphas[ZTexturedElement::kNormal], 255);
  // Colour change keys reach the looks and through them their layers.
  EXPECT_EQ(element.states[ZTexturedElement::kHighlighted].colorChange.toMain[2], 10);
  // The key is written only on the element and arrives here in two steps, from element to look and
  // from look to layer.
  EXPECT_EQ(Layer(ZTexturedElement::kDisabled).colorChange.toMain[2], 10);
  // A missing image resource is a 1 x 1 transparent bitmap.
  EXPECT_EQ(Layer(ZTexturedElement::kDisabled).bitmap.Width(), 1);
  // The alpha is the top byte of the pixel word, so the shift leaves just that.
  EXPECT_EQ(Layer(ZTexturedElement::kDisabled).bitmap.Pixel(0, 0) >> 24, 0u);
}

TEST_F(ZTexturedElementLoading, OversamplingAndRescaleModesAtScaleOneAndAHalf) {
  InitializeWith("Resize", "1.5");
  ASSERT_DOUBLE_EQ(style.GetScale(), 1.5);
  AddBitmapResource(style, "big", Patterned(40, 20, 7));
  struct Case {
    int32_t rescaleMode;
    int32_t oversampling;
    int32_t bitmapW, bitmapH;  // after loading
    int32_t rectW, rectH;      // the look's "width" 50 and "height" 30
    int32_t borderX, contentOffsetX;
  };
  // Row two at scale 1.5: the bitmap is 40 / 2 x 1.5 = 30 by 20 / 2 x 1.5 = 15, the rectangle 50 x
  // 1.5 = 75 by 30 x 1.5 = 45, the border 8 x 1.5 / 2 = 6 and the offset 4 x 1.5 / 2 = 3. The last
  // row shows that the rectangle is scaled even when the bitmap and the borders are left alone.
  const Case cases[] = {
      {0, 1, 40, 20, 50, 30, 8, 4},  // nothing oversampled: nothing scaled
      {0, 2, 30, 15, 75, 45, 6, 3},  // 40 / 2 scaled; borders scaled, then halved
      {1, 1, 60, 30, 75, 45, 8, 4},  // always resampled; borders as written
      {1, 2, 30, 15, 75, 45, 6, 3},
      {-1, 2, 40, 20, 75, 45, 8, 4},  // knob images: never resampled
  };
  for (const Case& c : cases) {
    // Oversampling is a key of the layer while the borders are keys of the element, so the
    // element's numbers depend on what its layer says.
    const std::string xml = "<image borderx='8' contentoffsetx='4'><normal width='50' height='30'><image id='big' "
                            "hcorner='4' Oversampling='" +
                            std::to_string(c.oversampling) + "'/></normal></image>";
    Load(xml.c_str(), c.rescaleMode);
    SCOPED_TRACE(testing::Message() << "mode " << c.rescaleMode << ", oversampling " << c.oversampling);
    EXPECT_EQ(Layer().bitmap.Width(), c.bitmapW);
    EXPECT_EQ(Layer().bitmap.Height(), c.bitmapH);
    // The written size stays at or above the loaded bitmap in these rows, at most 60 x 30 against
    // 75 x 45. Raising the rectangle to its bitmap therefore cannot hide the scaling under test.
    EXPECT_EQ(Normal().rectangle.width, c.rectW);
    EXPECT_EQ(Normal().rectangle.height, c.rectH);
    EXPECT_EQ(element.borderX, c.borderX);
    EXPECT_EQ(element.contentOffsetX, c.contentOffsetX);
  }
  // The default layout borders are always scaled.
  Load("<image deflayoutborderx='4' deflayoutbordery='2'/>");
  // 4 x 1.5 = 6 and 2 x 1.5 = 3, although the rescale mode is 0 and there is no layer that could
  // be oversampled.
  EXPECT_EQ(element.defLayoutBorderX, 6);
  EXPECT_EQ(element.defLayoutBorderY, 3);
}

TEST_F(ZTexturedElementLoading, ColoursNamesAndColouriseAmounts) {
  // One row writes attributes on the normal look and reads a single number back. The 64-bit type
  // keeps colour words with a high alpha, such as 0xFFFF0000, positive on both sides of the
  // comparison.
  struct Case {
    const char* attributes;  // of the normal look
    std::function<int64_t(const ZTexturedState&)> field;
    int64_t expected;
  };
  const auto color = [](const ZTexturedState& s) { return int64_t{s.rectangle.color.Word()}; };
  // Sheets write colours as red, green, blue and an optional alpha, while the word has the alpha
  // on top: FF000080 becomes 0x80FF0000, and six digits get alpha FF. The saturation rows pack two
  // flags into one number, main colours times 10 plus control colour, so 10 means on and off, and
  // 1 means off and on.
  const Case cases[] = {
      {"color='FF0000'", color, 0xFFFF0000},
      {"color='FF000080'", color, 0x80FF0000},
      {"rectanglecolor='00FF0040'", [](const ZTexturedState& s) { return int64_t{s.rectangle.rectangleColor.Word()}; },
       0x4000FF00},
      {"gradienttype='Round'", [](const ZTexturedState& s) { return int64_t{s.rectangle.gradientType}; }, 2},
      {"gradienttype='horizontal double'", [](const ZTexturedState& s) { return int64_t{s.rectangle.gradientType}; },
       6},
      {"cornertype='Triangle exterior'", [](const ZTexturedState& s) { return int64_t{s.rectangle.cornerType}; }, 10},
      {"cornertype=''", [](const ZTexturedState& s) { return int64_t{s.rectangle.cornerType}; }, 1},
      {"inversion='By the parent'", [](const ZTexturedState& s) { return int64_t{s.rectangle.inversion}; }, 2},
      {"inversion='upside down'", [](const ZTexturedState& s) { return int64_t{s.rectangle.inversion}; }, 3},
      {"op='Copy'", [](const ZTexturedState& s) { return int64_t{s.rectangle.op}; }, 12},
      {"op='Sideways'", [](const ZTexturedState& s) { return int64_t{s.rectangle.op}; }, 1},
      {"", [](const ZTexturedState& s) { return int64_t{s.rectangle.lineWidth}; }, 1},
      {"", [](const ZTexturedState& s) { return int64_t{s.rectangle.gradient}; }, 16},
      {"", [](const ZTexturedState& s) { return int64_t{s.rectangle.alpha}; }, 255},
      // fill modes: the element writes Pattern; empty keeps it, unknown is Stretch
      {"", [](const ZTexturedState& s) { return int64_t{s.hFill}; }, 3},
      {"hfill=''", [](const ZTexturedState& s) { return int64_t{s.hFill}; }, 3},
      {"hfill='Zigzag'", [](const ZTexturedState& s) { return int64_t{s.hFill}; }, 0},
      {"vfill='vpattern'", [](const ZTexturedState& s) { return int64_t{s.vFill}; }, 2},
      // colourise amounts: absent, the largest of main colours 0 to 3
      {"changecolortomain3='255'", [](const ZTexturedState& s) { return int64_t{s.colorChange.byColorize}; }, 255},
      {"changecolortomain4='255'", [](const ZTexturedState& s) { return int64_t{s.colorChange.byColorize}; }, 0},
      {"changecolortomain1='20' changecolorbycolorize='7'",
       [](const ZTexturedState& s) { return int64_t{s.colorChange.byColorize}; }, 7},
      {"changerectcolortomain0='30' changerectcolortomain2='60'",
       [](const ZTexturedState& s) { return int64_t{s.colorChange.rectByColorize}; }, 60},
      // saturation flags: main colours 1 and control colour 0 by default;
      // the key sets both, the second key turns the control colour's over
      {"", [](const ZTexturedState& s) { return s.colorChange.withSaturation * 10 + s.colorChange.colorizeWithSaturation; },
       10},
      {"colorizewithsaturation='0' colorizewithsaturation2='1'",
       [](const ZTexturedState& s) { return s.colorChange.withSaturation * 10 + s.colorChange.colorizeWithSaturation; },
       1},
      {"colorizationalgorithm='Brightness only saturated'",
       [](const ZTexturedState& s) { return int64_t{s.colorChange.algorithm}; }, 2},
      {"colorizationalgorithm=''", [](const ZTexturedState& s) { return int64_t{s.colorChange.algorithm}; }, 0},
  };
  for (const Case& c : cases) {
    // The element always writes hfill='Pattern', which the look inherits as 3. That is how the
    // rows tell an empty value, which keeps 3, from an unknown one, which becomes 0.
    const std::string xml = std::string("<image hfill='Pattern'><normal ") + c.attributes + "/></image>";
    Load(xml.c_str());
    EXPECT_EQ(c.field(Normal()), c.expected) << c.attributes;
  }
}

TEST_F(ZTexturedElementLoading, InvertedStyleInvertsEveryWrittenColourOnce) {
  // The setting has to be in place before the load, since the colours are inverted while they are
  // read.
  InitializeWith("InvertColors", "1");
  ASSERT_TRUE(style.InvertColors());
  Load("<image color='C86432'><normal/><hl color='C86432'/><clicked color='00000080'/></image>");
  // The expected colour comes from the style's own inversion, with alpha FF as six digits give.
  // Inverting at the element and again at the look that inherits the colour would not yield this
  // value. The black colour below pins the result to a fixed number as well.
  const ZColor once = ZBaseStyle::InvertColor(ZColor(0xFFC86432u));
  // Written on the element and inherited, or written on the look: the same.
  EXPECT_EQ(Normal().rectangle.color, once);
  EXPECT_EQ(element.states[ZTexturedElement::kHighlighted].rectangle.color, once);
  // Black becomes white; alpha stays.
  EXPECT_EQ(element.states[ZTexturedElement::kClicked].rectangle.color.Word(), 0x80FFFFFFu);
}

TEST_F(ZTexturedElementLoading, FinishingSizesTheRectangleAndHintsALoneStretchedLayer) {
  AddBitmapResource(style, "a", Patterned(12, 8, 1));
  AddBitmapResource(style, "b", Patterned(20, 4, 2));
  Load("<image><normal width='5' height='6'><image id='a' minw='30'/><image id='b' minh='9'/></normal></image>");
  EXPECT_EQ(Normal().bitmapWidth, 12);
  EXPECT_EQ(Normal().rectangle.width, 20);  // raised to the last layer's bitmap
  // The last layer's bitmap is only 4 high, so the written 6 stands. The first layer's 8 does not
  // count, just as its width of 12 did not.
  EXPECT_EQ(Normal().rectangle.height, 6);
  Load("<image><normal minimalsizebycorners='1'><image id='a' minw='30'/><image id='b' minh='9'/></normal></image>");
  // With minimalsizebycorners the rectangle takes the layers' minimal sizes instead of a bitmap's
  // size: 30 comes from the first layer and 9 from the second, so the axes are settled separately.
  EXPECT_EQ(Normal().rectangle.width, 30);
  EXPECT_EQ(Normal().rectangle.height, 9);

  struct Case {
    const char* resize;
    const char* layer;
    uint8_t hint;
  };
  // The hint becomes 2 only when the scale differs from 1, up or down, and the look has a single
  // layer that is stretched without corners. The last three rows each break one of these
  // conditions at scale 1.5 and keep 1.
  const Case cases[] = {
      {"1", "<image id='a'/>", 1},  // 1: a bitmap's flag value as made
      {"1.5", "<image id='a'/>", 2},
      {"0.75", "<image id='a'/>", 2},
      {"1.5", "<image id='a' hcorner='2'/>", 1},
      {"1.5", "<image id='a' fill='Pattern'/>", 1},
      {"1.5", "<image id='a'/><image id='b'/>", 1},
  };
  for (const Case& c : cases) {
    // Initialize before loading: the hint is set during the load from the scale the style has at
    // that moment.
    InitializeWith("Resize", c.resize);
    const std::string xml = std::string("<image><normal>") + c.layer + "</normal></image>";
    Load(xml.c_str());
    EXPECT_EQ(Layer().bitmap.FlagByte(), c.hint) << c.resize << " " << c.layer;
  }
}

TEST_F(ZTexturedElementLoading, LayerCornersRaiseItsMinimalSize) {
  Load("<image><normal minh='20'><image id='x' hcorner='9' vcorner='4'/><image id='x' minw='50' hcorner='9'/>"
       "</normal></image>");
  // Twice the corner plus one pixel for the middle: 2 x 9 + 1 = 19. The vertical corners would ask
  // for only 2 x 4 + 1 = 9, and a larger minimal size, written or inherited, is kept.
  EXPECT_EQ(Layer(0, 0).minW, 19);
  EXPECT_EQ(Layer(0, 0).minH, 20);  // inherited from the look, above 2 x 4
  EXPECT_EQ(Layer(0, 1).minW, 50);
}

TEST_F(ZTexturedElementLoading, LayerAdjustmentsOfContrastBrightnessAndSaturation) {
  AddBitmapResource(style, "px", SolidBitmap(3, 2, 0x4DC86432u));  // (200, 100, 50), alpha 77
  Load("<image><normal><image id='px'/></normal></image>");
  // The mark of a layer loaded without any adjustment. Rows expected to leave the mark alone are
  // compared with this value instead of an assumed one.
  const bool plainMark = Layer().bitmap.IsChanged();
  struct Case {
    const char* attributes;
    uint32_t expected;
    bool marked;
  };
  // Contrast works around 127: at 2, channel 100 gives (100 - 127) x 2 + 127 = 73, while 200 gives
  // 273 and 50 gives -27, both clamped. Without saturation all channels take the largest one, 200
  // or C8. Alpha 4D stays in all rows, and the saturation rows change pixels without changing the
  // mark.
  const Case cases[] = {
      {"changecontrast='1' changebrightness='0'", 0x4DC86432u, plainMark},
      {"changecontrast='0' changebrightness='0.5'", 0x4DFEFEFEu, true},  // trunc(127.5) + 127
      {"changecontrast='2'", 0x4DFF4900u, true},                        // 255, 73, 0 after clamping
      {"changebrightness='-1'", 0x4D000000u, true},
      {"multiplysaturation='0'", 0x4DC8C8C8u, plainMark},
      {"changesaturation='-300'", 0x4DC8C8C8u, plainMark},
  };
  for (const Case& c : cases) {
    const std::string xml = std::string("<image><normal><image id='px' ") + c.attributes + "/></normal></image>";
    Load(xml.c_str());
    const ZBitmap& b = Layer().bitmap;
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(b.Pixel(x, y), c.expected) << c.attributes;
    EXPECT_EQ(b.IsChanged(), c.marked) << c.attributes;
  }
}

TEST_F(ZTexturedElementLoading, LayerRecolouringTowardsMainColoursUsesTheirAlpha) {
  AddBitmapResource(style, "pat", Patterned(6, 5, 3));
  struct Case {
    const char* mainColor0;
    const char* amount;
    uint8_t filterAlpha;
  };
  // The filter's alpha combines the main colour's alpha, its last two digits, with the amount: 7F
  // at amount 255 gives 127, and FF at amount 128 gives 128.
  const Case cases[] = {{"3366CCFF", "255", 255}, {"3366CC7F", "255", 127}, {"3366CCFF", "128", 128}};
  for (const Case& c : cases) {
    InitializeWith("MainColor0", c.mainColor0);
    const std::string xml =
        std::string("<image><normal><image id='pat' changecolortomain0='") + c.amount + "'/></normal></image>";
    Load(xml.c_str());
    // Built anew for each row because the filter changes the bitmap in place.
    ZBitmap expected = Patterned(6, 5, 3);
    ZColorFilter filter;
    filter.colorizeEnable = true;
    filter.colorize = style.MainColor(0);
    // Must follow the assignment of the main colour, which brings its own alpha along. Only the
    // combined alpha matches what the layer used.
    filter.colorize.SetAlpha(c.filterAlpha);
    filter.colorizeSaturation = true;
    filter.colorizeBrightness = true;
    expected.ApplyColorFilter(filter);
    EXPECT_TRUE(testsupport::SamePixels(Layer().bitmap, expected)) << c.mainColor0 << " " << c.amount;
    EXPECT_TRUE(Layer().bitmap.IsChanged());
  }
}

TEST_F(ZTexturedElementLoading, KnobStripsCodedAsFrameDifferences) {
  // Three 10 x 10 frames: the second stored as all 128 (no change), the
  // third as 129 (one more in every byte than the second).
  ZBitmap strip = Patterned(10, 30, 5);
  // Keeps the first frame as real pixels and overwrites the other two with coded differences. A
  // byte of 128 stands for zero, so 0x80 adds nothing and 0x81 adds one.
  for (int32_t y = 10; y < 30; ++y)
    for (int32_t x = 0; x < 10; ++x) strip.SetPixel(x, y, y < 20 ? 0x80808080u : 0x81818181u);
  AddBitmapResource(style, "knob", strip);
  Load("<image><normal><image id='knob' knobcompression='1'/></normal></image>");
  const ZBitmap& b = Layer().bitmap;
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) {
      // The first frame is stored plainly and must come out unchanged; the second repeats it
      // because its differences are zero.
      const uint32_t first = strip.Pixel(x, y);
      ASSERT_EQ(b.Pixel(x, y), first);
      ASSERT_EQ(b.Pixel(x, y + 10), first);
    }
  // Byte-wise: each of the third frame's bytes is the first's plus one.
  for (int32_t x = 0; x < 10; ++x) {
    // Row 23 is row 3 of the third frame, which starts at row 20. Its difference applies to the
    // decoded second frame, which equals the first.
    const uint32_t first = strip.Pixel(x, 3);
    const uint32_t third = b.Pixel(x, 23);
    // Comparing single bytes with a cast lets 255 plus one wrap to 0 without a carry into the next
    // channel, which adding to the whole word would cause.
    for (int32_t i = 0; i < 4; ++i)
      EXPECT_EQ(static_cast<uint8_t>(third >> (8 * i)), static_cast<uint8_t>((first >> (8 * i)) + 1));
  }
}

TEST_F(ZTexturedElementLoading, KnobAlphaPlaneFromItsOwnResourceCodedAgainstTheFrameBefore) {
  // A strip 4 wide and 12 high holds three square frames of 4 x 4.
  AddBitmapResource(style, "knob", SolidBitmap(4, 12, 0xFF336699u));
  // The alpha plane is looked up under the image's id with "alpha" appended. This load has to come
  // before that resource is added below, or there would be nothing missing.
  EXPECT_EQ(MessageOf([&] { Load("<image><normal><image id='knob' knobcompression='2'/></normal></image>"); }),
            "Cannot find requested resource (knobalpha).");

  // Alphas 200, then +10, +10 frame by frame.
  std::vector<uint8_t> plane(4 * 12, 200);
  // The first 16 bytes are the 4 x 4 first frame and hold plain alphas. In the rest 138 means 138
  // - 128 = +10 on the frame before, so the frames decode to 200, 210 and 220.
  for (size_t i = 16; i < plane.size(); ++i) plane[i] = 138;
  const std::vector<uint8_t> stored = testsupport::Deflate(plane, 9);
  style.GetResources().AddResource(ZString("knobalpha"), stored.data(), static_cast<int64_t>(stored.size()), false);
  Load("<image><normal><image id='knob' knobcompression='2'/></normal></image>");
  const ZBitmap& b = Layer().bitmap;
  // Reads one pixel inside each frame. The colour part must stay 336699, as this coding replaces
  // only the alpha.
  for (int32_t frame = 0; frame < 3; ++frame)
    EXPECT_EQ(b.Pixel(1, frame * 4 + 2), (static_cast<uint32_t>(200 + 10 * frame) << 24) | 0x336699u) << frame;

  // A plane shorter than the bitmap is a read error, not a partial image.
  plane.resize(20);
  const std::vector<uint8_t> shortPlane = testsupport::Deflate(plane, 9);
  style.GetResources().AddResource(ZString("shortalpha"), shortPlane.data(), static_cast<int64_t>(shortPlane.size()),
                                   false);
  // A new id makes the loader look for "shortalpha", which inflates to 20 bytes where the 4 x 12
  // bitmap needs 48.
  AddBitmapResource(style, "short", SolidBitmap(4, 12, 0xFF336699u));
  EXPECT_NE(MessageOf([&] { Load("<image><normal><image id='short' knobcompression='2'/></normal></image>"); }), "");
}

TEST_F(ZTexturedElementLoading, LayerWithoutIdFailsWithTheRequiredAttributeMessage) {
  EXPECT_EQ(MessageOf([&] { Load("<image><normal><image hcorner='2'/></normal></image>"); }),
            "Could not find required attribute (id).");
}

TEST_F(ZTexturedElementLoading, TurningVerticalRotatesLayersAndSwapsThePairs) {
  const ZBitmap source = Patterned(6, 3, 9);
  AddBitmapResource(style, "h", source);
  // The two values of a pair differ, or only one of them is written, so a pair left unswapped
  // shows up in the checks below.
  Load("<image borderx='5' bordery='1' contentoffsetx='3' deflayoutbordery='2'><normal minw='7' hfill='Pattern' "
       "width='40' rectangleborderx='4' rectangleofsy='-1' cornersize='3'><image id='h' minw='11' hcorner='2' "
       "vcorner='1' hfill='HPattern'/></normal></image>");
  element.RotateToVertical();
  const ZBitmap& b = Layer().bitmap;
  ASSERT_EQ(b.Width(), 3);
  ASSERT_EQ(b.Height(), 6);
  // A clockwise quarter turn: source pixel (x, y) lands at (2 - y, x). The top left pixel (0, 0)
  // goes to the top right (2, 0), and (5, 2) goes to (0, 5).
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(b.Pixel(3 - 1 - y, x), source.Pixel(x, y));
  EXPECT_EQ(Layer().minH, 11);
  EXPECT_EQ(Layer().minW, 3);  // 2 x vcorner + 1 once loaded
  EXPECT_EQ(Layer().vCorner, 2);
  EXPECT_EQ(Layer().hCorner, 1);
  EXPECT_EQ(Layer().hFill, 1);  // the layer's own fill modes stay
  EXPECT_EQ(Normal().minH, 7);
  // The look's fill modes do change places, unlike those of its layer: Pattern was written for the
  // horizontal one and is now the vertical one.
  EXPECT_EQ(Normal().vFill, 3);
  EXPECT_EQ(Normal().rectangle.height, 40);
  EXPECT_EQ(Normal().rectangle.borderY, 4);
  EXPECT_EQ(Normal().rectangle.offsetX, -1);
  // A single number serves both directions, so there is nothing to swap.
  EXPECT_EQ(Normal().rectangle.cornerSize, 3);
  EXPECT_EQ(Normal().bitmapWidth, 3);
  EXPECT_EQ(element.borderX, 1);
  EXPECT_EQ(element.borderY, 5);
  EXPECT_EQ(element.contentOffsetY, 3);
  EXPECT_EQ(element.defLayoutBorderX, 2);
}

TEST_F(ZTexturedElementLoading, CopiedLayersAreIndependentAndSizedByTheGrowthRule) {
  AddBitmapResource(style, "p", Patterned(5, 4, 11));
  auto source = std::make_unique<ZTexturedElement>();
  auto sourceNode = SheetNode(
      "<image borderx='7' Clickedalpha='12'><normal><image id='p' minw='3'/><image id='p' minw='2'/>"
      "<image id='p' minw='1'/></normal></image>");
  source->Load(*sourceNode, style, 0);
  ZTexturedLayer& first = *source->states[0].layers[0];
  // Put into the layer's cache by hand, without painting, so that the copy has something to carry
  // over. The test does not delete it; it is left to the layer's list.
  auto copy = new ZColorizedCopy;
  copy->color = 0x80FF0000u;
  copy->bitmap = SolidBitmap(2, 2, 0xFF00FF00u);
  first.copies.Add(copy);

  // Fills the target with more layers than the source has, so that copying must replace them:
  // appending would give eight, and keeping the surplus five.
  Load("<image><normal><image id='p'/><image id='p'/><image id='p'/><image id='p'/><image id='p'/></normal></image>");
  ASSERT_EQ(Normal().layers.Count(), 5);
  element.CopyFrom(*source);
  // The source is destroyed before anything is checked. Layers or cached copies shared with it
  // instead of duplicated would now point to freed memory.
  source.reset();

  ASSERT_EQ(Normal().layers.Count(), 3);
  // Room for four with three layers in use, so the list was sized for the copied layers and does
  // not keep the room the five earlier ones needed.
  EXPECT_EQ(Normal().layers.Capacity(), 4);
  EXPECT_EQ(element.borderX, 7);
  EXPECT_EQ(element.alphas[ZTexturedElement::kClicked], 12);
  for (int32_t i = 0; i < 3; ++i) {
    // The source wrote 3, 2 and 1, so this also shows that the layers keep their order.
    EXPECT_EQ(Layer(0, i).minW, 3 - i);
    EXPECT_TRUE(testsupport::SamePixels(Layer(0, i).bitmap, Patterned(5, 4, 11)));
  }
  // The cached colourised bitmap travels with its layer, colour key and pixels both.
  ASSERT_EQ(Layer().copies.Count(), 1);
  EXPECT_EQ(Layer().copies[0]->color, 0x80FF0000u);
  EXPECT_EQ(Layer().copies[0]->bitmap.Pixel(1, 1), 0xFF00FF00u);
}

}  // namespace textured_element_test
