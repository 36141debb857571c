// The manual's pictures: path names, numbered PNG files in a real images
// folder, the display width rule, and names that cannot leave the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gui/ZCaptionButton.h"
#include "gui/controls/ZControl.h"
#include "graphics/ZBitmap.h"
#include "gui/help/ZManualGenerator.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"

namespace manual_images_test {
namespace {

namespace fs = std::filesystem;
std::string U(const ZString& s) { return zplatform::ToUtf8(s); }

// The least that makes a caption button usable here: it keeps the content it is given and reports
// no state flags.
class Item final : public ZCaptionButton {
 public:
  void SetCaptionContent(ZControlContentRef content) override { Content = std::move(content); }
  uint32_t StateFlags() const override { return 0; }
  void SetStateFlags(uint32_t) override {}
};

// Builds a window "Editor" with an unnamed panel and a control "Gain" inside it. The unnamed panel
// adds nothing to path names, so the control's path is "Editor_Gain".
class ManualImages : public ::testing::Test {
 protected:
  ManualImages() {
    generator_.ImagesFolder = zplatform::FromUtf8(folder_.Path("images"));
    fs::create_directories(folder_.Path("images"));
    // The capture is the window picture that the images are cut from. It is wide enough for the
    // widest control in these tests, 1200 pixels starting at x 10.
    generator_.Capture.SetSize(1400, 400);
    generator_.Capture.Fill(ZColor(0xFF204060u));
    window_.SetName(ZString("Editor"));
    panel_ = new ZControl(&window_, ZString());
    panel_->ControlType = 4;
    gain_ = new ZControl(panel_, ZString("Gain"));
    gain_->SetBounds(10, 10, 300, 50);
    // No layout pass runs in this fixture, so the position in the window is set by hand to match
    // the bounds.
    gain_->PositionInWindow = ZPoint{10, 10};
  }
  testsupport::TempFolder folder_;
  ZManualGenerator generator_;
  ZControl window_;
  ZControl* panel_;
  ZControl* gain_;
};

// The first file has no number, the second gets 0 and the third 1. The shown width is three
// quarters of the real one, at most 800: 300 gives 225, and 1200 would give 900 but is held at
// 800. Halves go to the even number, so 7.5 becomes 8 and 4.5 becomes 4.
TEST_F(ManualImages, FilesAreNumberedAndTheWidthFollowsTheRule) {
  EXPECT_EQ(U(ZManualGenerator::PathName(*gain_, 56)), "Editor_Gain");
  EXPECT_EQ(U(generator_.WriteControlImage(*gain_, ZString())), " src=\"images/Editor_Gain.png\" width=\"225\" ");
  EXPECT_EQ(U(generator_.WriteControlImage(*gain_, ZString())), " src=\"images/Editor_Gain0.png\" width=\"225\" ");
  EXPECT_EQ(U(generator_.WriteControlImage(*gain_, ZString())), " src=\"images/Editor_Gain1.png\" width=\"225\" ");
  EXPECT_TRUE(fs::exists(folder_.Path("images/Editor_Gain1.png")));
  // The text before the file name is 13 characters long, so position 13 means that the prefix
  // opens the name. No number follows because this name is new.
  EXPECT_EQ(U(generator_.WriteControlImage(*gain_, ZString("CONTROLS_"))).find("CONTROLS_Editor_Gain.png"), 13u);
  struct Case {
    int32_t width, shown;
  };
  for (const Case& c : {Case{300, 225}, Case{1200, 800}, Case{10, 8}, Case{6, 4}}) {
    gain_->SetBounds(10, 10, c.width, 20);
    const std::string text = U(generator_.WriteControlImage(*gain_, ZString()));
    EXPECT_NE(text.find("width=\"" + std::to_string(c.shown) + "\""), std::string::npos) << c.width << text;
  }
  generator_.Capture.SetSize(0, 0);
  // Without a capture there is nothing to cut from, and the caller gets an empty text instead of
  // an image attribute.
  EXPECT_TRUE(generator_.WriteControlImage(*gain_, ZString()).IsEmpty());
}

// A control with an attached one (its label): the picture covers both, or
// whichever of the two has a rectangle.
TEST_F(ManualImages, TheAttachedControlsRectangleJoinsThePicture) {
  auto* label = new ZControl(panel_, ZString("GainLabel"));
  gain_->LinkedControl = label;
  struct Case {
    const char* what;
    ZPoint labelAt;
    ZSize labelSize;
    ZSize gainSize;
    int32_t width, height;
  };
  // Sizes are those of the smallest rectangle over both controls. In the second case x runs from 2
  // to 309 and y from 4 to 59, which gives 308 x 56. A control of size 0 x 0 is left out; its
  // position does not stretch the picture.
  const Case cases[] = {
      {"both: the rectangle over them", {40, 70}, {100, 20}, {300, 50}, 300, 80},
      {"the label left of and above the knob", {2, 4}, {30, 12}, {300, 50}, 308, 56},
      {"no label rectangle: the control's own", {40, 70}, {0, 0}, {300, 50}, 300, 50},
      {"no rectangle of its own: the label's", {40, 70}, {100, 20}, {0, 0}, 100, 20},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    label->SetBounds(c.labelAt.x, c.labelAt.y, c.labelSize.cx, c.labelSize.cy);
    label->PositionInWindow = c.labelAt;
    gain_->SetBounds(10, 10, c.gainSize.cx, c.gainSize.cy);
    const std::string written = U(generator_.WriteControlImage(*gain_, ZString()));
    ASSERT_FALSE(written.empty());
    // Each case writes the same control again, so the file number runs one behind the case count.
    const std::string file = n == 0 ? "Editor_Gain.png" : "Editor_Gain" + std::to_string(n - 1) + ".png";
    ++n;
    ZBitmap picture;
    picture.LoadPNGFile(zplatform::FromUtf8(folder_.Path("images/" + file)));
    EXPECT_EQ(picture.Width(), c.width);
    EXPECT_EQ(picture.Height(), c.height);
  }
  gain_->LinkedControl = nullptr;
}

// The limit of 56 applies to the control's own name and not to the whole path: "Editor_" still
// stands in front of the 56 letters.
TEST_F(ManualImages, LongNamesAreCutAndNamesCannotLeaveTheFolder) {
  const std::string sixty(60, 'k');
  gain_->SetName(zplatform::FromUtf8(sixty + "/x"));
  EXPECT_EQ(U(ZManualGenerator::PathName(*gain_, 56)), "Editor_" + std::string(56, 'k'));
  // Slashes are dropped, while quotes and angle brackets become underscores, so a name can neither
  // start a sub-folder nor end the src attribute early.
  gain_->SetName(ZString("a/b\"<c>"));
  const std::string text = U(generator_.WriteControlImage(*gain_, ZString()));
  EXPECT_NE(text.find("Editor_ab__c_.png"), std::string::npos) << text;
  Item item;
  // Once the slashes are gone the dots are harmless characters within one file name: "a....x_".
  item.Name = ZString("a/../../x\"");
  item.Content = ZControlContentRef::FromString(ZString("R"), 24);
  const std::string caption = U(generator_.WriteCaptionItemImage(window_, item, ZString()));
  EXPECT_EQ(caption, " src=\"images/Editor_a....x_.png\" ");
  // Walks the whole temporary folder, so a picture written beside the images folder or into a
  // sub-folder of it would fail the check.
  for (const auto& entry : fs::recursive_directory_iterator(folder_.Root())) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(entry.path().parent_path(), fs::path(folder_.Path("images"))) << entry.path();
  }
}

}  // namespace
}  // namespace manual_images_test
