// What a user sees of the panel's template controls on a real X server:
// one window holding a film-strip knob with its value inside, an arc knob,
// a small turning knob, a two-state button, a picture and a units text
// with its value bar, over pictures the test draws as knobs and buttons,
// at display scales 1 and 1.5. The screenshots match
// tests/golden/templates-1-1.0.png and templates-1-1.5.png (2 per channel).
#include <gtest/gtest.h>

// Before Xlib, whose Status macro would rename the values' Status().
#include "gui/editor/templates/ZButtonTemplate.h"
#include "gui/editor/templates/ZImageTemplate.h"
#include "gui/editor/templates/ZKnobTemplate.h"
#include "gui/editor/templates/ZUnitsTemplate.h"
#include "params/ZParameterBase.h"
#include "tests/support/ZShownValue.h"
#include "tests/support/ZStyledEditor.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZImageRegistry.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "settings/ZSettingsNode.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZHandPlacedTree.h"
#include "tests/support/ZImageFiles.h"
#include "tests/support/ZX11StyledGuiFixture.h"

namespace x11_panel_templates_test {

namespace {

// Frames in the "Dial" strip, stacked top to bottom, so the picture is 48 wide and 48 * 31 = 1488
// high. It must stay above 1, because the frame angle is divided by kDialFrames - 1.
constexpr int32_t kDialFrames = 31;

// A parameter with a fixed text: GetValueText returns what the constructor was given and does not
// follow the value, so the units control has both a position and a known string to paint.
class ValueTextParameter : public ZParameterBase {
 public:
  ValueTextParameter(double position, double origin, const char* text) : value(position, origin), text_(text) {}
  ZValueBase* GetValuePart() override { return &value; }
  ZString GetValueText() const override { return text_; }
  testsupport::ShownValue value;

 private:
  ZString text_;
};

// SetUp registers the pictures once, then Shoot builds a fresh window from them for each scale.
// The controls keep working with the fixture's values and pictures, so the window has to go before
// those members do.
class PanelTemplates : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    X11StyledGui::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so this one has to stop
    // by itself.
    if (HasFatalFailure()) return;
    // Has to be set before Shoot creates the window: with 0 the window paints in software, and the
    // goldens hold that drawer's pixels.
    ZGuiSettings::OpenGLMode = 0;
    DrawPictures();
  }
  void TearDown() override {
    // Still set only when the test stopped early, for instance on a failed screenshot; after a
    // full run the loop has already released the last window.
    if (window_) system_->DestroyWindow(*window_);
    window_.reset();
    X11StyledGui::TearDown();
  }

  // A picture drawn by the software drawer, registered under the name.
  void Picture(const char* name, int32_t width, int32_t height, const std::function<void(ZDrawer&)>& draw) {
    ZBitmap canvas;
    canvas.SetSize(width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0u);
    // Whatever the draw function leaves untouched, such as the corners around a knob, must be
    // fully transparent, so every pixel is set to 0 first.
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) canvas.SetPixel(x, y, 0);
    ZDrawerToZBitmap drawer(&canvas);
    draw(drawer);
    // Reads the canvas back row by row, the order the encoder is given: pixel (x, y) sits at y *
    // width + x.
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = canvas.Pixel(x, y);
    blobs_.push_back(testsupport::ZimgLossless(width, height, pixels));
    // The registry gets a pointer into the blob, not the blob itself. push_back on a deque leaves
    // existing elements where they are, so pointers registered for earlier pictures stay valid.
    registry_.Register(ZString(name), blobs_.back().data(), static_cast<int32_t>(blobs_.back().size()));
  }
  // One knob face of side s with its pointer at the angle (from the bottom,
  // clockwise, as the knob turns), at vertical offset top.
  static void KnobFace(ZDrawer& d, int32_t s, int32_t top, double degrees) {
    // Integer arithmetic throughout: for s = 48 the radius is 48 * 42 / 100 = 20, the inner disc
    // 20 * 85 / 100 = 17 and the pointer 48 / 16 = 3 wide.
    const ZPoint c{s / 2, top + s / 2};
    const int32_t r = s * 42 / 100;
    d.FillCircle(c, r, ZColor(0xFF1C2026u), kDrawCopy);
    d.FillCircle(c, r * 85 / 100, ZColor(0xFF3A424Eu), kDrawCopy);
    d.Circle(c, r, ZColor(0xFF687482u), kDrawCopy);
    // With y growing downwards, -sin and +cos put 0 degrees at the bottom, 90 at the left and 180
    // at the top.
    const double a = degrees * std::numbers::pi / 180.0;
    // At the rim, clear of the value text inside.
    const ZPointF from{c.x + 0.62 * r * -std::sin(a), c.y + 0.62 * r * std::cos(a)};
    const ZPointF to{c.x + 0.92 * r * -std::sin(a), c.y + 0.92 * r * std::cos(a)};
    d.LineToF(from, to, ZPen{ZColor(0xFFF0A030u), std::max(2, s / 16), kDrawCopy});
  }
  void DrawPictures() {
    // Drawn in Copy mode: blending onto the transparent canvas would keep
    // its alpha 0.
    Picture("Dial", 48, 48 * kDialFrames, [](ZDrawer& d) {
      // Spreads the pointer over 280 degrees with both end stops included: frame 0 is at 40, frame
      // 15 at 180 (straight up) and frame 30 at 320. Dividing by kDialFrames would leave the last
      // frame short of its stop.
      for (int32_t k = 0; k < kDialFrames; ++k) KnobFace(d, 48, k * 48, 40.0 + 280.0 * k / (kDialFrames - 1));
    });
    Picture("Cap", 64, 64, [](ZDrawer& d) {
      d.FillCircle(ZPoint{32, 32}, 22, ZColor(0xFF2A3038u), kDrawCopy);
      d.Circle(ZPoint{32, 32}, 22, ZColor(0xFF586270u), kDrawCopy);
      d.FillCircle(ZPoint{32, 32}, 4, ZColor(0xFF8A96A4u), kDrawCopy);
    });
    Picture("Ring", 64, 64, [](ZDrawer& d) {
      d.FillCircle(ZPoint{32, 32}, 30, ZColor(0xFF30B0E0u), kDrawCopy);
      // Copying colour 0 over the disc cuts a transparent hole and leaves a band from radius 25 to
      // 30. The cap's radius of 22 fits inside it with a small gap.
      d.FillCircle(ZPoint{32, 32}, 25, ZColor(0u), kDrawCopy);
    });
    Picture("Small", 32, 32, [](ZDrawer& d) {
      d.FillCircle(ZPoint{16, 16}, 14, ZColor(0xFF4A5260u), kDrawCopy);
      d.Circle(ZPoint{16, 16}, 14, ZColor(0xFF7A8696u), kDrawCopy);
      // The pointer is drawn straight up, as this picture is used for the knob that turns its
      // image.
      d.LineToF(ZPointF{16, 14}, ZPointF{16, 5}, ZPen{ZColor(0xFFFFFFFFu), 2, kDrawCopy});
    });
    // Draws a dark rounded rectangle and a filled one inset by a pixel, which leaves a one-pixel
    // rim. The top offset lets the same code draw either 26-pixel frame of a strip.
    auto button = [](ZDrawer& d, int32_t top, uint32_t fill) {
      d.FillRoundRectangle(ZRect{0, top, 69, top + 25}, 7, ZColor(0xFF101418u), kDrawCopy);
      d.FillRoundRectangle(ZRect{1, top + 1, 68, top + 24}, 6, ZColor(fill), kDrawCopy);
    };
    // Two frames of 26 pixels, grey above blue. BtnOff and BtnOn below repeat the same two faces
    // as single pictures. Capturing by reference is fine because Picture runs the function before
    // it returns.
    Picture("Btn", 70, 52, [&](ZDrawer& d) {
      button(d, 0, 0xFF343B45u);
      button(d, 26, 0xFF2F7FD0u);
    });
    Picture("BtnOff", 70, 26, [&](ZDrawer& d) { button(d, 0, 0xFF343B45u); });
    Picture("BtnOn", 70, 26, [&](ZDrawer& d) { button(d, 0, 0xFF2F7FD0u); });
    Picture("Logo", 120, 40, [](ZDrawer& d) {
      d.FillRectangleGradient(ZRect{0, 0, 119, 39}, ZColor(0xFF283848u), ZColor(0xFF485868u), 1, kDrawCopy);
      // Three shrinking dots, radius 9, 7 and 5, with alpha C0, 90 and 60. Copy mode stores that
      // alpha in the picture, so the dots are translucent there instead of being blended with the
      // gradient.
      for (int32_t i = 0; i < 3; ++i)
        d.FillCircle(ZPoint{20 + i * 12, 20}, 9 - i * 2, ZColor(0xC0F0A030u - i * 0x30000000u), kDrawCopy);
      d.FillRoundRectangle(ZRect{60, 14, 110, 25}, 5, ZColor(0xFFD0D8E0u), kDrawCopy);
    });
    Picture("Field", 96, 26, [](ZDrawer& d) {
      d.FillRoundRectangle(ZRect{0, 0, 95, 25}, 6, ZColor(0xFF14181Cu), kDrawCopy);
      d.FillRoundRectangle(ZRect{1, 1, 94, 24}, 5, ZColor(0xFF22282Eu), kDrawCopy);
    });
  }

  // Every call appends another node to layout_, so the second scale reads its own elements and not
  // those of the first.
  ZDataNode& Element(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    ZDataNode* element = layout_.AppendSubItem(ZString("control"));
    for (const auto& [key, value] : attributes) element->SetAttribute(ZHashedName(key), ZVariant(ZString(value)));
    return *element;
  }

  // The panel at a display scale: layout rectangles times the scale,
  // rounded; the window shown, painted and photographed.
  bool Shoot(double scale, ZBitmap& shot) {
    // Under the default rounding mode halves go to the even neighbour: 3 * 1.5 = 4.5 gives 4,
    // while 5 * 1.5 = 7.5 gives 8.
    const auto px = [scale](int32_t v) { return static_cast<int32_t>(std::nearbyint(v * scale)); };
    const int32_t width = px(400);
    const int32_t height = px(150);
    window_ = std::make_unique<testsupport::Styled<ZControl>>(nullptr, 2);
    ZControl& window = *window_;
    window.SetStyle(&style_);
    window.SetBounds(0, 0, width, height);
    // Scales the size the control has at that moment, so it must run after ReadTemplate and once
    // per control; a second call would multiply the size again.
    auto place = [&](ZControl& c, int32_t x, int32_t y) { c.SetBounds(px(x), px(y), px(c.Width()), px(c.Height())); };

    auto* dial = new ZKnobTemplate(&window, ZString("Width"), &dialValue_);
    dial->ReadTemplate(Element({{"image", "Dial"},
                                {"unitsinside", "1"},
                                {"font", "Boxed"},
                                {"fontheight", "9"},
                                {"unitsinsidecolor", "FFFFFFE0"}}),
                       &registry_);
    dial->ScaleX = dial->ScaleY = scale;
    place(*dial, 20, 20);

    auto* arc = new ZKnobTemplate(&window, ZString("Depth"), &arcValue_);
    arc->ReadTemplate(Element({{"image", "Cap"}, {"imagearc", "Ring"}, {"count", "1"}}), &registry_);
    arc->ScaleX = arc->ScaleY = scale;
    place(*arc, 100, 24);

    auto* small = new ZKnobTemplate(&window, ZString("Height"), &smallValue_);
    small->ReadTemplate(Element({{"imagerotated", "Small"}}), &registry_);
    small->ScaleX = small->ScaleY = scale;
    place(*small, 186, 40);

    auto* button = new ZButtonTemplate(&window, ZString("Bypass"), &buttonValue_);
    button->ReadTemplate(Element({{"image", "Btn"},
                                  {"font", "Boxed"},
                                  {"fontheight", "12"},
                                  {"fontbold", "1"},
                                  {"color", "C8D0D8"},
                                  {"unitsinside", "1"}}),
                         &registry_);
    // The pictures and texts for the two states are put on the control directly, after
    // ReadTemplate has handled the element's own attributes.
    ZTemplateLoadSeries(button->StateImageOff, Element({{"image", "BtnOff"}}), "image", &registry_, ZColorFilter());
    ZTemplateLoadSeries(button->StateImageOn, Element({{"image", "BtnOn"}}), "image", &registry_, ZColorFilter());
    button->StateTextOff = ZString("Bypass");
    button->StateTextOn = ZString("Active");
    button->ScaleX = button->ScaleY = scale;
    place(*button, 240, 36);

    auto* logo = new ZImageTemplate(&window, ZString("Logo"));
    logo->ReadTemplate(Element({{"image", "Logo"}}), &registry_);
    // Only the bounds carry the scale here; unlike the other controls, the picture gets no ScaleX
    // or ScaleY.
    place(*logo, 20, 100);

    auto* units = new ZUnitsTemplate(&window, ZString("Out"), &outParameter_);
    units->ReadTemplate(Element({{"image", "Field"},
                                 {"corner", "6,6"},
                                 {"font", "Boxed"},
                                 {"fontheight", "12"},
                                 {"color", "E8ECF0"},
                                 {"hl", "1"},
                                 {"hlcolor", "30B0E0A0"},
                                 {"hlcorner", "6,0"},
                                 {"hlborder", "2,11"},
                                 {"hloffset", "0,9"},
                                 {"hlround", "4"}}),
                        &registry_);
    units->ScaleX = units->ScaleY = scale;
    place(*units, 160, 104);

    // Placed by hand, as the editor's layout places its controls.
    testsupport::PlaceByHand(window);
    system_->CreateWindow(window, ZString("Templates"), true, ZPoint{0, 0}, width, height, false);
    system_->ShowWindow(window);
    XSync(system_->Display(), False);
    // Rectangles include their right and bottom edges, hence the - 1. The whole window is marked
    // for painting before the screenshot is taken, and a failed screenshot comes back as false for
    // the caller to assert on.
    system_->InvalidateRect(window, ZRect{0, 0, width - 1, height - 1});
    return system_->GetScreenshot(window, shot);
  }

  std::unique_ptr<ZControl> window_;
  // Declared before the registry and therefore destroyed after it, so the registered pointers
  // never outlive their data.
  std::deque<testsupport::Bytes> blobs_;
  ZImageRegistry registry_;
  ZDataNode layout_{ZString("layout")};
  testsupport::ShownValue dialValue_{0.7, 0.0, "70 %"};
  testsupport::ShownValue arcValue_{0.6, 0.0, ""};
  testsupport::ShownValue smallValue_{0.25, 0.0, ""};
  testsupport::ShownValue buttonValue_{1.0, 0.0, "On"};
  ValueTextParameter outParameter_{0.75, 0.5, "+6.0 dB"};
};

TEST_F(PanelTemplates, ThePanelAtScales1And1Point5MatchesItsGoldens) {
  for (const double scale : {1.0, 1.5}) {
    ZBitmap shot;
    ASSERT_TRUE(Shoot(scale, shot)) << scale;
    // Comparing doubles with == is exact here, because scale is a copy of the literal 1.0 or 1.5.
    const std::string name = scale == 1.0 ? "templates-1-1.0.png" : "templates-1-1.5.png";
    testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, name);
    // The native window goes first, while its control still exists. Both steps must finish before
    // the next Shoot, which assigns a new control to window_ and would otherwise delete this one
    // with its native window still open.
    system_->DestroyWindow(*window_);
    window_.reset();
  }
}

}  // namespace
}  // namespace x11_panel_templates_test
