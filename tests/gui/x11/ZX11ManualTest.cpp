// The manual of a real window of the textured style: the page written into
// a temporary folder reads back through python3's HTML parser without
// error, every picture it names is a PNG in the images folder whose width
// gives the stated width by the 0.75 rule, and nothing lands outside. A
// window with a caption button, a panel of knobs and a button that opens a
// sub-window writes the reference HTML text, and its section screenshot is
// the golden picture.
#include <gtest/gtest.h>
// Before Xlib, whose macros (Status) would break the value headers.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/ZCodec.h"
#include "gui/styles/ZCaptionBar.h"
#include "gui/ZCaptionButton.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/help/ZManualGenerator.h"
#include "gui/help/ZManualPage.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZPanel.h"
#include "gui/windows/ZGuiSettings.h"
#include "graphics/ZBitmap.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"
#include "system/ZTextWriter.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZManualPageCheck.h"
#include "tests/support/ZShownValue.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZX11ClientGuiFixture.h"
#include "tests/support/ZX11TestInput.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>

namespace x11_manual_test {
namespace fs = std::filesystem;

// Two fixtures each open a styled window on a test X server and have the manual generator document
// it. The first one's tests write a whole page to a temporary folder and read it back with
// python3. The second one calls the generator directly, collects one section in memory and
// compares it with a stored text and picture; there, a button's manual event makes a listener add
// the sub-window's section through the same writer. In both, the controls hold plain pointers to
// values in the fixture, and the windows are destroyed before the base fixture is torn down.
class Manual : public testsupport::X11ClientGui {
 protected:
  void SetUp() override {
    X11ClientGui::SetUp();
    // A fatal failure in the base only returns from the base's own SetUp, so without this check
    // the code below would go on with a GUI that was not set up.
    if (HasFatalFailure()) return;
    window_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("Tools"));
    ZControl& w = *window_;
    w.SetStyle(&style_);
    w.SetCaption(ZString("Tools"), 2);
    w.HelpText = ZString("<name>Tools</name>The tools of the signal.");
    w.AutoSaveState = false;
    w.CentreOnScreen = false;
    auto* column = new ZStackLayout(w, ZStackLayout::kVertical);
    knob_ = new ZKnob(&w, ZString("Width"), &value_, false);
    knob_->HelpText = ZString("<name><img icon=knob> Width</name> turns the <control>stereo width</control>.");
    knob_->MinimalClientSize = ZSize{60, 60};
    column->AddControl(*knob_);
    auto* group = new ZPanel(&w, ZString("Group"), true);
    group->HelpText = ZString("<name>Depth & more</name>The depth settings.");
    auto* inner = new ZStackLayout(*group, ZStackLayout::kVertical);
    auto* depth = new ZKnob(group, ZString("Depth"), &value_, false);
    depth->HelpText = ZString("Sets the depth.");
    depth->MinimalClientSize = ZSize{40, 40};
    inner->AddControl(*depth);
    column->AddControl(*group);
    w.CreateWindow(nullptr, ZString("Tools"), 0, ZPoint{60, 60}, ZSize{0, 0}, false);
    w.ShowNonModal();
    testsupport::DrainX11(client_, *system_);
  }
  void TearDown() override {
    // The window was made from the base's scope and uses its style, so it has to go before the
    // base tears these down.
    window_.reset();
    X11ClientGui::TearDown();
  }
  testsupport::ShownValue value_;
  std::unique_ptr<ZControl> window_;
  // Points at a control made inside window_, so it is valid only until TearDown resets the window.
  ZKnob* knob_ = nullptr;
};

TEST_F(Manual, ThePageParsesAndEveryPictureIsThere) {
  // TMPDIR has to be set in the environment, as the result of getenv goes straight into a path.
  const fs::path base = fs::path(std::getenv("TMPDIR")) / "manual-test";
  fs::remove_all(base);
  // The page goes one level below base, so that a file written beside the output folder shows up
  // as an extra entry in the loop at the end.
  const fs::path root = base / "out";
  WriteManualPage(*window_, zplatform::FromUtf8(root.string()), ZString("index.html"));
  // The mode is a static shared by the whole process; writing a page has to leave it at 0 again.
  EXPECT_EQ(ZManualGenerator::ManualMode, 0);
  EXPECT_EQ(testsupport::CheckManualPage(root, "index.html", 3, base / "check.py"), 0);
  std::ifstream in(root / "index.html");
  std::stringstream text;
  text << in.rdbuf();
  const std::string html = text.str();
  // The two spaces before src belong to the expected text, as the search is for the exact
  // characters.
  EXPECT_NE(html.find("<img class=\"mainscreenshot\"  src=\"images/Tools.png\""), std::string::npos) << html;
  // The icon tag in the help's name is replaced by the knob's own picture, whose file name joins
  // the window and the knob: Tools and Width give Tools_Width.png.
  EXPECT_NE(html.find("<h6><img src=\"images/Tools_Width.png\" width=\"68\" /> Width</h6>"), std::string::npos) << html;
  for (const auto& e : fs::directory_iterator(base))
    EXPECT_TRUE(e.path().filename() == "out" || e.path().filename() == "check.py") << e.path();
  fs::remove_all(base);
}

// Help texts with a bare "&", "<" and ">": the page parses as HTML and its
// text, read back, is the help's text, the title's included.
TEST_F(Manual, HelpTextsWithAmpersandsAndAngleBracketsReadBackAsWritten) {
  // A folder name of its own keeps this test apart from the one above, which deletes its folder at
  // both ends.
  const fs::path base = fs::path(std::getenv("TMPDIR")) / "manual-escape-test";
  fs::remove_all(base);
  const fs::path root = base / "out";
  // Unescaped, "&reg" of "mid&regular" would read back as a sign.
  knob_->HelpText = ZString("<name>Level & pan</name> sets a < 0 dB cut & a > 6 dB boost, mid&regular; &amp; is one.");
  WriteManualPage(*window_, zplatform::FromUtf8(root.string()), ZString("index.html"));
  const fs::path script = base / "text.py";
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before python3 runs it. The script joins the text pieces before searching, because the
  // parser may hand over one text in several parts.
  std::ofstream(script) << R"(import html.parser, sys
class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.text = []
        self.tags = []
    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
    def handle_data(self, data):
        self.text.append(data)
page = Page()
page.feed(open(sys.argv[1], encoding='utf-8').read())
page.close()
text = ''.join(page.text)
for expected in sys.argv[2:]:
    assert expected in text, (expected, text)
assert all(t.isalnum() for t in page.tags), page.tags
print('read back')
)";
  // The single quotes keep the shell from acting on the ampersands, angle brackets and semicolon,
  // so no argument may itself contain a single quote. The help's "&amp; is one" is expected back
  // as "& is one", while "mid&regular" returns unchanged: an entity already written stays one, and
  // a bare ampersand is escaped.
  const std::string command = "python3 '" + script.string() + "' '" + (root / "index.html").string() +
                              "' 'Level & pan' ' sets a < 0 dB cut & a > 6 dB boost, mid&regular; & is one.' 'Depth & more'";
  // A failed assert in the script ends python3 with a nonzero status, which is what fails the test
  // here.
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(testsupport::CheckManualPage(root, "index.html", 3, base / "check.py"), 0);
  fs::remove_all(base);
}

// A caption button that documents itself.
class CaptionItem final : public ZCaptionButton {
 public:
  CaptionItem() {
    Name = ZString("Random");
    Content = ZControlContentRef::FromString(ZString("Random"), 24);
    HelpText = ZString("<name>Random</name> picks a random setting.");
  }
  void SetCaptionContent(ZControlContentRef content) override { Content = content; }
  // The button has no states: the flags read 0 whatever was set.
  uint32_t StateFlags() const override { return 0; }
  void SetStateFlags(uint32_t) override {}
};

// Writes the sub-window's section when the generator asks the button.
struct SubWindowOpener final : public ZEventReceiver {
  // The section goes to the writer carried by the notice, so it lands in the output at the point
  // where the generator reached the button.
  void OnManual(ZButtonManualNotice* notice) { window->WriteSubWindowManual(notice->writer, ZString("Extra"), ZString("1")); }
  // Not owned; SetUp points it at the sub-window before a manual is written.
  ZControl* window = nullptr;
};

class SectionManual : public testsupport::X11ClientGui {
 protected:
  void SetUp() override {
    X11ClientGui::SetUp();
    if (HasFatalFailure()) return;
    // Dials a reader can see (the built-in sheet's knob shows texts only).
    testsupport::AddKnobStrip(style_, 40);
    // The sub-window comes first, because the opener needs its address before the main window's
    // button can refer to it.
    extra_ = MakeWindow("Extra", "<name>Extra</name>The extra settings.");
    opener_.window = extra_.get();
    auto* drive = new ZKnob(extra_.get(), ZString("Drive"), &drive_, false);
    drive->SetLabel(ZControlContentRef::FromString(ZString("Drive"), 24));
    drive->HelpText = ZString("<name>Drive</name> sets the drive.");
    drive->MinimalClientSize = ZSize{40, 40};
    (new ZStackLayout(*extra_, ZStackLayout::kVertical))->AddControl(*drive);
    // Made but not shown, as an application keeps a window its button opens.
    extra_->CreateWindow(nullptr, ZString("Extra"), 0, ZPoint{400, 60}, ZSize{0, 0}, false);

    window_ = MakeWindow("Mixer", "<name>Mixer</name>The mixer of the signal.");
    ZControl& w = *window_;
    w.CaptionKind = 2;
    // The window is given the address of a fixture member, so random_ has to outlive it.
    w.AddCaptionButton(&random_);
    auto* column = new ZStackLayout(w, ZStackLayout::kVertical);
    auto* levels = new ZPanel(&w, ZString("Levels"), true);
    levels->HelpText = ZString("<name>Levels</name>The levels of the mix.");
    auto* row = new ZStackLayout(*levels, ZStackLayout::kHorizontal);
    for (const char* name : {"Gain", "Pan"}) {
      // The first letter picks the value: Gain gets gain_, and any other name gets pan_.
      auto* knob = new ZKnob(levels, ZString(name), name[0] == 'G' ? &gain_ : &pan_, false);
      knob->SetLabel(ZControlContentRef::FromString(ZString(name), 24));
      knob->HelpText = zplatform::FromUtf8("<name>" + std::string(name) + "</name> turns the " + name + ".");
      knob->MinimalClientSize = ZSize{50, 50};
      row->AddControl(*knob);
    }
    column->AddControl(*levels);
    auto* more = new ZButton(&w, ZString("More"), ZControlContentRef::FromString(ZString("More"), 24));
    more->HelpText = ZString("<name>More</name> opens the extra settings.");
    more->ManualEvent.AddListener(&opener_, &SubWindowOpener::OnManual);
    column->AddControl(*more);
    w.CreateWindow(nullptr, ZString("Mixer"), 0, ZPoint{60, 60}, ZSize{0, 0}, false);
    w.ShowNonModal();
    testsupport::DrainX11(client_, *system_);
  }
  void TearDown() override {
    // window_ is still null when SetUp stopped early. The caption panel is detached by window
    // pointer, so this has to come before the reset.
    if (window_ != nullptr) style_.DetachCaptionPanel(window_.get());
    window_.reset();
    extra_.reset();
    X11ClientGui::TearDown();
  }
  // Prepares a window without creating it on the server: the caller adds the controls and then
  // calls CreateWindow.
  std::unique_ptr<ZControl> MakeWindow(const char* name, const char* help) {
    auto w = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString(name));
    w->SetStyle(&style_);
    w->SetCaption(ZString(name), 2);
    w->HelpText = ZString(help);
    w->AutoSaveState = false;
    w->CentreOnScreen = false;
    return w;
  }
  // The values and their texts are fixed because the knobs showing them are compared with stored
  // results.
  testsupport::ShownValue gain_{0.5, 0.0, "0 dB"};
  testsupport::ShownValue pan_{0.25, 0.5, "L 50"};
  testsupport::ShownValue drive_{0.7, 0.0, "70%"};
  CaptionItem random_;
  std::unique_ptr<ZControl> extra_;
  SubWindowOpener opener_;
  // Declared last, so it would be destroyed before the values, caption button and opener its
  // controls point to, even without the reset in TearDown.
  std::unique_ptr<ZControl> window_;
};

// Reads the bytes unchanged. A file that can't be opened gives an empty string, so callers check
// that it exists first.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A caption with a button of the user's beside the standard ones: every
// one of them inside the window, which is at its minimal size.
TEST_F(SectionManual, TheCaptionsButtonsLieInsideTheWindow) {
  // Both passes use the same open window; the second looks again after the style was refreshed.
  for (const bool refreshed : {false, true}) {
    SCOPED_TRACE(refreshed ? "measured again, as the manual shows it" : "as opened");
    if (refreshed) {
      window_->RefreshStyle();
      testsupport::DrainX11(client_, *system_);
    }
    const auto* bar = dynamic_cast<const ZCaptionBar*>(window_->PlatformData.FindObject(ZCaptionBar::kTag));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->Panel(), nullptr);
    EXPECT_EQ(window_->Width(), window_->MinimalWidth);
    int32_t shown = 0;
    for (ZControl* button : bar->Panel()->Children()) {
      if (!button->Shown || button == bar->Panel()->TextArea() || button->Width() <= 1) continue;
      ++shown;
      const ZRect r = button->RectInWindow();
      EXPECT_GE(r.left, 0);
      // The right edge is the last pixel inside the rectangle: in a window 200 wide it may be at
      // most 199.
      EXPECT_LT(r.right, window_->Width()) << "a caption button past the window's right edge";
      EXPECT_LT(r.bottom, window_->Height());
    }
    // Without this count, a caption whose buttons were all skipped above would pass.
    EXPECT_GE(shown, 3) << "Random, minimise and close";
  }
}

TEST_F(SectionManual, TheWindowsSectionIsTheReferenceTextAndItsScreenshotTheGolden) {
  const fs::path images = fs::path(std::getenv("TMPDIR")) / "manual-section";
  fs::remove_all(images);
  fs::create_directories(images);
  ZBlockStream stream;
  std::string html;
  {
    ZTextWriter writer(stream, *ZCodec::UTF8());
    ZManualGenerator generator;
    generator.ImagesFolder = zplatform::FromUtf8(images.string());
    generator.Output = &writer;
    // Set by hand because the generator is called directly here, and put back to 0 so that the
    // static does not carry over into later tests.
    ZManualGenerator::ManualMode = 1;
    generator.WriteSubWindowSection(*window_, ZString("#"), 0);
    ZManualGenerator::ManualMode = 0;
    // Flushed before the size is taken, so that text still held by the writer is counted.
    writer.Flush();
    html.resize(static_cast<size_t>(stream.GetSize()));
    // Writing left the position at the end, so reading has to start over from the beginning.
    stream.Seek(0, kSeekStart);
    stream.Read(html.data(), stream.GetSize());
  }
  // The sub-window was shown for its section and closed again.
  EXPECT_FALSE(extra_->IsDisplayed());
  // Saved before the comparison, so a failing run leaves the page to compare with the reference.
  const std::string written = testsupport::BuiltFile("manual-mixer.html");
  { std::ofstream(written, std::ios::binary) << html; }
  const std::string reference = testsupport::BuiltFile((std::string(SOLMERION_GOLDEN_DIR) + "/manual-mixer.html").c_str());
  ASSERT_TRUE(fs::exists(reference)) << "no reference text; the page is at " << written;
  EXPECT_EQ(html, ReadText(reference)) << "the page is at " << written;

  ZBitmap section;
  section.LoadPNGFile(zplatform::FromUtf8((images / "Mixer.png").string()));
  section.ResolvePalette();
  testsupport::ExpectMatchesGolden(section, SOLMERION_GOLDEN_DIR, "manual-mixer-section.png", 2);
  // The pictures stay on disk after a failure, and the next run clears them at its start.
  if (!HasFailure()) fs::remove_all(images);
}

}  // namespace x11_manual_test
