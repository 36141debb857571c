// The colour editor and the colour buttons without a window: the hex field
// on Enter only, greys and black keeping the hue, the random buttons and
// alpha, the previous box, presets (a missing "value", a real "zcolor" set
// in a temporary data folder), the caption's two "Random" buttons, the
// swatch painting with style colour 1's alpha, the described colours, and
// the two element creators.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZEvent.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZStatic.h"
#include "gui/standard/ZTracker.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/widgets/ZColorButton.h"
#include "gui/widgets/ZColorEditor.h"
#include "gui/widgets/ZColorField.h"
#include "presets/ZPresetManager.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZSettingsTree.h"
#include "system/ZFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace color_editor_test {

// Counts change notices for the tests below, which drive a colour editor and colour buttons
// through their handlers, descriptions and presets and compare packed colour words. In a word
// alpha is the top byte, while in text it comes last, so "ff000080" is 0x80FF0000. The editor
// posts its changes, and a count is right only after the pending events have run. Setting a colour
// from code posts none, whereas typing, random draws and loaded presets do. The button tests add a
// real style and paint into a bitmap.
struct Changes : ZEventReceiver {
  void Count(ZControlNotice*) { ++count; }
  int32_t count = 0;
};

class ColorEditor : public ::testing::Test {
 protected:
  ColorEditor() : editor(&window, ZString("ColorEditor"), ZColorReference()) {
    editor.Changed.AddListener(&changes, &Changes::Count);
  }
  // Posted changes still refer to the editor, so they are run while it and the window exist and do
  // not reach the next test.
  ~ColorEditor() override { ZGlobalPendingEvents().ExecuteAll(); }
  // Text typed into the hex field, then Enter when asked.
  void TypeHex(const char* text, bool enter) {
    // Setting the text alone must not change the colour. The key goes straight to the field,
    // without any focus or window dispatch.
    editor.Hex()->SetText(ZString(text));
    if (enter) {
      ZControlEvent key;
      key.type = ZControlEvent::kKeyDown;
      key.keyCode = ZControlEvent::kEnterKey;
      editor.Hex()->OnEvent(key);
    }
    // The edit's Enter, then the editor's change it posts.
    ZGlobalPendingEvents().ExecuteAll();
    ZGlobalPendingEvents().ExecuteAll();
  }

  ZControl window;
  // Declared after the window it is built on, so it is destroyed before it.
  ZColorEditor editor;
  Changes changes;
};

TEST_F(ColorEditor, TheHexFieldTakesItsTextOnEnterOnly) {
  struct Case {
    const char* text;
    uint32_t color;
  } const cases[] = {{"ff000080", 0x80FF0000u}, {"00ff00", 0xFF00FF00u}, {"12x", 0xFF000012u}};
  for (const Case& c : cases) {
    const int32_t before = changes.count;
    TypeHex(c.text, true);
    EXPECT_EQ(editor.Color().Word(), c.color) << c.text;
    EXPECT_EQ(editor.VariableColor().Word(), c.color) << c.text;
    // The count is taken anew for each case, so every Enter has to produce exactly one change.
    EXPECT_EQ(changes.count, before + 1) << c.text;
  }
  const int32_t before = changes.count;
  TypeHex("0000ff", false);
  // Still the colour of the last case, "12x", since this text was never confirmed.
  EXPECT_EQ(editor.Color().Word(), 0xFF000012u);
  EXPECT_EQ(changes.count, before);
}

TEST_F(ColorEditor, GreyKeepsTheHueAndBlackAlsoTheSaturation) {
  editor.SetColor(ZColor(0xFF2060C0u), true, false);
  const int32_t hue = editor.Variable(ZColorEditor::kHue), saturation = editor.Variable(ZColorEditor::kSaturation);
  // A hue of 0 could not be told from a lost one, so the starting colour must have another.
  ASSERT_NE(hue, 0);
  editor.SetColor(ZColor(0xFF808080u), true, false);
  EXPECT_EQ(editor.Variable(ZColorEditor::kHue), hue);
  // A grey has no hue of its own. The saturation really becomes 0, while the hue is carried over
  // from the colour before.
  EXPECT_EQ(editor.Variable(ZColorEditor::kSaturation), 0);
  EXPECT_EQ(editor.Field()->hue, hue);
  // The colour is set again because the grey took the saturation to 0, and the black has to follow
  // a saturated colour to show that it keeps it.
  editor.SetColor(ZColor(0xFF2060C0u), true, false);
  editor.SetColor(ZColor(0xFF000000u), true, false);
  EXPECT_EQ(editor.Variable(ZColorEditor::kHue), hue);
  EXPECT_EQ(editor.Variable(ZColorEditor::kSaturation), saturation);
  EXPECT_EQ(editor.Variable(ZColorEditor::kValue), 0);
  // No change is fired by SetColor.
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(changes.count, 0);
}

TEST_F(ColorEditor, RandomKeepsAlphaAndRandomWithAlphaDrawsIt) {
  editor.SetColor(ZColor(0x40102030u), true, false);
  ZRandomState::Set(12345);
  bool otherAlpha = false;
  for (int i = 0; i < 20; ++i) {
    editor.OnRandom(nullptr);
    EXPECT_EQ(editor.Color().Alpha(), 0x40);
  }
  // The draws are bits 16 to 23 of the states after the first: blue, green,
  // red.
  ZRandomState::Set(777);
  // The first state after the seed is not used for the colour, so it is skipped here as well.
  ZRandomState::Step();
  const auto byte = [] { return static_cast<uint32_t>(ZRandomState::Step() >> 16 & 0xFF); };
  // Each call steps the shared generator, so the order blue, green, red matters. Declarators in
  // one declaration are evaluated from left to right, which keeps it.
  const uint32_t b = byte(), g = byte(), r = byte();
  // Seeding again lets the editor draw the same states that were just predicted.
  ZRandomState::Set(777);
  editor.OnRandom(nullptr);
  EXPECT_EQ(editor.Color().Word(), 0x40000000u | r << 16 | g << 8 | b);
  for (int i = 0; i < 20; ++i) {
    editor.OnRandomWithAlpha(nullptr);
    // A single draw may hit 0x40 by chance, so one different alpha in twenty draws is enough.
    otherAlpha = otherAlpha || editor.Color().Alpha() != 0x40;
  }
  EXPECT_TRUE(otherAlpha);
  ZGlobalPendingEvents().ExecuteAll();
  // 20 draws, the predicted one and 20 with alpha make 41, one change for each.
  EXPECT_EQ(changes.count, 41);
}

TEST_F(ColorEditor, ThePreviousBoxChangesOnlyWithSetPrevious) {
  // The third argument makes the colour the previous one too. The other tests pass false and leave
  // that box alone.
  editor.SetColor(ZColor(0xFF112233u), true, true);
  EXPECT_EQ(editor.PreviousBox()->Color, 0xFF112233u);
  TypeHex("445566", true);
  editor.OnRandom(nullptr);
  // Neither the typed colour nor the random one reached the box, while the current box follows the
  // editor.
  EXPECT_EQ(editor.PreviousBox()->Color, 0xFF112233u);
  EXPECT_EQ(editor.CurrentBox()->Color, editor.Color().Word());
  // A click on it takes the colour back.
  editor.OnPreviousBox(nullptr);
  EXPECT_EQ(editor.Color().Word(), 0xFF112233u);
  // The description's "color" sets both.
  editor.ReadDescription(*testsupport::SheetNode("<coloreditor color='00ff0080'/>"));
  EXPECT_EQ(editor.PreviousBox()->Color, 0x8000FF00u);
}

TEST_F(ColorEditor, SwatchesSlidersAndFieldSetTheColour) {
  // Nine greys, then ten hues at saturation 255 and ten at 127 per value.
  ASSERT_EQ(editor.Swatches().size(), 89u);
  // The greys divide 255 into eight steps: 255 / 8 gives 31, or 1F, and the fifth, used below, is
  // 4 * 255 / 8 = 127, or 7F.
  EXPECT_EQ(editor.Swatches()[1]->Color().Word(), 0xFF1F1F1Fu);
  EXPECT_EQ(editor.Swatches()[9]->Color().Word(), 0xFFFF0000u);
  // The handler learns from the notice which swatch was clicked, so its control has to be filled
  // in.
  ZControlNotice notice{nullptr, editor.Swatches()[4], 0};
  editor.OnSwatch(&notice);
  EXPECT_EQ(editor.Color().Word(), 0xFF7F7F7Fu);

  ASSERT_EQ(editor.Sliders().size(), 7u);
  EXPECT_EQ(editor.Sliders()[0]->Name(), ZString("Red"));
  editor.SetColor(ZColor(0xFF000000u), true, false);
  // The field in mode 0: saturation by value of the hue.
  editor.Field()->hue = 0;
  editor.Field()->saturation = 255;
  editor.Field()->value = 255;
  // The field's numbers were written directly, which tells the editor nothing. This call makes it
  // read them: hue 0 at full saturation and value is pure red.
  editor.OnFieldChanged(nullptr);
  EXPECT_EQ(editor.Color().Word(), 0xFFFF0000u);
  // The third mode box gives the field mode 2.
  ZCheckBox* valueBox = editor.ModeGroup().Members()[2];
  valueBox->Toggle();
  // The new mode reaches the field through a posted event.
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(editor.Field()->mode, 2);
}

TEST_F(ColorEditor, PresetsHoldTheValueAndTheCaptionHasTwoRandomButtons) {
  ZDataNode preset(ZString("preset"));
  editor.SetColor(ZColor(0x80FF8000u), true, false);
  ASSERT_TRUE(editor.SavePreset(preset, 0, nullptr, false, ZString()));
  EXPECT_EQ(preset.GetAttributeText(ZHashedName("value"), ZString()), ZString("FF800080"));
  // Nothing but the colour is stored, so any further attribute in a preset would fail here.
  EXPECT_EQ(preset.Attributes().Count(), 1);
  ZDataNode empty(ZString("preset"));
  // A preset without "value" still counts as loaded and replaces the orange set above.
  ASSERT_TRUE(editor.LoadPreset(empty, nullptr));
  EXPECT_EQ(editor.Color().Word(), 0xFF000000u) << "opaque black";
  ZControlContentRef caption;
  ASSERT_TRUE(editor.GetPresetCaption(preset, caption, nullptr));
  ASSERT_NE(caption->ownedImage, nullptr);
  EXPECT_EQ(caption->ownedImage->Width(), 48);
  // The caption picture keeps the preset's alpha and is not blended with a background.
  EXPECT_EQ(caption->ownedImage->Pixel(10, 10), 0x80FF8000u);

  int32_t randoms = 0;
  // The name must match in full, so "RandomizeWithAlpha" at index 1 does not count and the second
  // "Random" stands further along the list.
  for (ZCaptionButton* button : editor.CaptionButtons) randoms += button->Name == ZString("Random");
  EXPECT_EQ(randoms, 2);
  EXPECT_EQ(editor.CaptionButtons[0]->Name, ZString("Random"));
  EXPECT_EQ(editor.CaptionButtons[1]->Name, ZString("RandomizeWithAlpha"));
}

TEST(ColorEditorPresets, AZcolorPresetRoundTripsThroughTheSetFile) {
  testsupport::TempFolder temp;
  // The user folders are redirected into the temporary one before any editor is made, so the
  // preset set is not written among the user's own files.
  testsupport::ScopedUserFolders folders(temp);
  ZFile::ResetSpecialFolders();
  ZControl window;
  {
    // The first editor lives only in this block. The second one starts without its colour and has
    // to get it from the file.
    ZColorEditor editor(&window, ZString("ColorEditor"), ZColorReference());
    editor.SetColor(ZColor(0x7F336699u), true, false);
    editor.Presets().CreatePresetWithDialog(nullptr);
  }
  ZColorEditor editor(&window, ZString("ColorEditor"), ZColorReference());
  Changes changes;
  editor.Changed.AddListener(&changes, &Changes::Count);
  editor.Presets().LoadSet();
  // Checked for null before use, because a set that was not written or read leaves no preset to
  // apply.
  ZDataNode* preset = editor.Presets().GetTopLevelPreset(0);
  ASSERT_NE(preset, nullptr) << "the set file was written and read";
  EXPECT_TRUE(editor.Presets().ApplyPreset(*preset, nullptr));
  EXPECT_EQ(editor.Color().Word(), 0x7F336699u);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(changes.count, 1) << "the loaded preset fires the change";
  ZFile::ResetSpecialFolders();
}

class ColorButtons : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
    window.SetStyle(&style);
    window.SetBounds(0, 0, 100, 60);
  }
  // Declared before the window that uses it, so the style outlives it.
  ZTexturedStyle style;
  ZControl window;
};

TEST_F(ColorButtons, ASwatchPaintsItsRgbWithTheStyleAlphaInsideItsFrame) {
  // The swatch's own alpha is 0 and must not matter: the painted strength comes from the style.
  ZColorButton swatch(&window, ZString("swatch"), ZColorReference::Value(ZColor(0x00FF0000u)));
  swatch.SetButtonBackground(false);
  swatch.SetBounds(0, 0, 40, 24);
  window.ApplyStyle();
  swatch.UpdateVisibleRect();
  // On opaque black the red that results equals the alpha it was painted with, so the alpha can be
  // read straight from the red channel.
  ZBitmap picture = testsupport::SolidBitmap(40, 24, 0xFF000000u);
  ZDrawerToZBitmap inner(&picture);
  ZControlDrawer drawer(&inner, ZPoint{0, 0});
  drawer.control = &swatch;
  drawer.style = &style;
  drawer.stateFlags = 1;
  swatch.PaintContent(drawer);
  const ZColor frame = swatch.GetStyleColor(1);
  // With an alpha of 0 the comparison of red below would pass even if nothing had been painted.
  ASSERT_GT(frame.Alpha(), 0);
  const ZRect r = swatch.ClientRect;
  const ZColor middle(picture.Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  // Red over black at style colour 1's alpha.
  EXPECT_NEAR(middle.Red(), frame.Alpha(), 2);
  EXPECT_EQ(middle.Green(), 0);
  EXPECT_EQ(middle.Blue(), 0);
  // The frame 4 pixels in, nothing at the edge.
  EXPECT_NE(picture.Pixel(r.left + 4, (r.top + r.bottom) / 2), 0xFF000000u);
  // Two pixels in, the black background must still show, as the swatch keeps a margin outside its
  // frame.
  EXPECT_EQ(picture.Pixel(r.left + 2, (r.top + r.bottom) / 2), 0xFF000000u);
}

TEST_F(ColorButtons, DescribedColoursAndTheElementCreators) {
  struct Case {
    const char* color;
    uint32_t word;
  } const cases[] = {{"0000ff", 0xFF0000FFu}, {"0000ff80", 0x800000FFu}};
  for (const Case& c : cases) {
    ZControl described;
    const std::string xml = std::string("<window><vertical><colorselectbutton name='pick' color='") + c.color +
                            "'/><coloreditor name='edit' color='" + c.color + "'/></vertical></window>";
    described.ReadDescription(*testsupport::SheetNode(xml.c_str()));
    // Both controls are direct children of the window, so the vertical element adds no control of
    // its own. The count is asserted first because the lines below index into the list.
    ASSERT_EQ(described.Children().size(), 2u) << c.color;
    auto* button = dynamic_cast<ZColorSelectButton*>(described.Children()[0]);
    auto* editor = dynamic_cast<ZColorEditor*>(described.Children()[1]);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(button->Color().Word(), c.word) << c.color;
    EXPECT_EQ(editor->Color().Word(), c.word) << c.color;
  }
  // Without "color" both start opaque white; the state keeps the colour.
  ZColor outside(0xFF00FF00u);
  // The button works on a colour stored outside it, and that variable is declared first so that it
  // outlives the button.
  ZColorButton bound(&window, ZString("bound"), ZColorReference::Outside(&outside));
  ZDataNode state(ZString("state"));
  bound.SaveState(state);
  EXPECT_EQ(state.GetAttributeText(ZHashedName("color"), ZString()), ZString("00FF00FF"));
  state.SetAttribute(ZHashedName("color"), ZVariant("11223344"));
  bound.LoadState(state);
  // The last two digits, 44, become the alpha byte at the front of the word, and the loaded colour
  // is written through to the outside variable.
  EXPECT_EQ(outside.Word(), 0x44112233u) << "the owner's storage follows";
}

}  // namespace color_editor_test
