// A tuner in the product's editor, built from a test layout and shown in a
// real window against an X server of its own: WAV files that sox writes
// are read by the audio file loader and played through the product in
// blocks of 512 on a real audio thread; after the feed stops and one GUI
// update the window's screenshot is compared with its picture. A real
// click (XTest) switches the tuner off and on again.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorFilter.h"
#include "graphics/ZImageRegistry.h"
#include "gui/ZEditorViews.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/editor/ZTunerView.h"
#include "gui/windows/ZWindows.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZAudioTools.h"
#include "tests/support/ZGoldenImage.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZX11TestInput.h"

namespace tuner_x11_test {
namespace {

constexpr int32_t kBlock = 512;

class TunerX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Made());
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    system = dynamic_cast<ZX11WindowSystem*>(ZWindows::Instance()->WindowSystem());
    ASSERT_NE(system, nullptr);
    CustomPlugin& product = host.Product();
    // Blocks of 512: the set-up sizes the input's copy for them.
    product.HostMaxBlockSize = kBlock;
    product.Setup();
    // The product's editor as its maker makes it (a top-level window the
    // plug-in owns), built from the test layout: a dark panel twice the
    // window's size (the editor shows it at half scale) with one tuner.
    product.EditorWindow = std::make_unique<ZPluginEditor>(nullptr, ZString("Tuner"), product);
    editor = dynamic_cast<ZPluginEditor*>(product.EditorWindow.get());
    ZBitmap panel(800, 320);
    panel.Fill(ZColor(0xFF262A30u));
    const ZString path = zplatform::FromUtf8(folder.Path("panel.png"));
    panel.SavePNGFile(path);
    auto* entry = new ZImageEntry;
    entry->InitFromFile(path, ZColorFilter());
    registry.Add(ZString("tunerpanel"), entry);
    const std::string xml = R"(<layout Background="tunerpanel">)"
                            R"(<control type="tuner" target="t" source="1" pos="0,0" size="800,320"/></layout>)";
    layout = std::make_unique<ZDataNode>();
    ZBlockStream stream;
    stream.Attach(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<int64_t>(xml.size()));
    layout->LoadFromStream(stream);
    editor->BuildFromLayout(layout.get(), &registry);
    view = dynamic_cast<ZTunerView*>(product.EditorViews->Tuners[0].get());
    ASSERT_NE(view, nullptr);
    editor->CreateWindow(nullptr, ZString("Tuner"), 0, ZPoint{200, 200}, ZSize{400, 160}, false);
    editor->PerformLayout();
    editor->ShowWindow();
    product.SetEditorOpen(true);
    Drain();
    MoveTo(1270, 1010);
  }
  void TearDown() override {
    // The editor goes before the registry its panel reads.
    if (host.Made()) host.Product().DestroyPluginWindow();
    if (client != nullptr) {
      XSync(client, False);
      XCloseDisplay(client);
    }
  }
  void Drain() { testsupport::DrainX11(client, *system); }
  void MoveTo(int x, int y) { testsupport::MoveMouseX11(client, *system, x, y); }
  // A WAV that sox synthesises: its arguments after "-n -r rate out".
  std::unique_ptr<ZSampleBuffer> Sox(const std::string& name, double rate, const std::vector<std::string>& effects) {
    const std::string file = folder.Path(name);
    std::vector<std::string> arguments{"sox", "-n", "-r", std::to_string(static_cast<int>(rate)), "-b", "24", file};
    arguments.insert(arguments.end(), effects.begin(), effects.end());
    const std::string failed = testsupport::RunAudioTool(arguments, "sox");
    EXPECT_EQ(failed, "");
    auto buffer = std::make_unique<ZSampleBuffer>();
    buffer->LoadFile(zplatform::FromUtf8(file));
    EXPECT_EQ(buffer->SampleRate(), rate);
    return buffer;
  }
  // The first channel through the product on an audio thread.
  void Play(const std::unique_ptr<ZSampleBuffer>& file) {
    const ZSampleBuffer& wav = *file;
    CustomPlugin& product = host.Product();
    std::thread audio([&] {
      product.MarkAudioThread();
      std::vector<float> left(kBlock), right(kBlock);
      float* channels[2] = {left.data(), right.data()};
      const float* x = wav.Channel(0);
      for (int32_t at = 0; at + kBlock <= wav.Length(); at += kBlock) {
        std::copy(x + at, x + at + kBlock, left.begin());
        std::copy(x + at, x + at + kBlock, right.begin());
        product.ProcessHostBlock(channels, channels, kBlock, nullptr);
      }
    });
    audio.join();
    // One GUI update: the tuners asked to repaint.
    product.ProcessUpdateIfEditor();
    Drain();
  }
  ZBitmap Shot() {
    ZBitmap shot;
    system->InvalidateRect(*editor, ZRect{0, 0, editor->Width() - 1, editor->Height() - 1});
    Drain();
    EXPECT_TRUE(system->GetScreenshot(*editor, shot));
    return shot;
  }
  void Click() {
    MoveTo(0, 0);
    const ZPoint inWindow = system->GetCursorPos(*editor);
    const ZRect r = view->RectInWindow();
    MoveTo((r.left + r.right) / 2 - inWindow.x, (r.top + r.bottom) / 2 - inWindow.y);
    XTestFakeButtonEvent(client, 1, True, CurrentTime);
    Drain();
    XTestFakeButtonEvent(client, 1, False, CurrentTime);
    Drain();
    MoveTo(1270, 1010);
  }

  ZUserInterfaceGuard ui;
  // Made before the binding points the user's folders elsewhere.
  testsupport::TempFolder folder;
  testsupport::ProductBinding host{nullptr};
  ZImageRegistry registry;
  std::unique_ptr<ZDataNode> layout;
  Display* client = nullptr;
  ZX11WindowSystem* system = nullptr;
  ZPluginEditor* editor = nullptr;
  ZTunerView* view = nullptr;
};

TEST_F(TunerX11, ASineShowsItsNoteAndAClickSwitchesTheTunerOffAndOn) {
  ASSERT_EQ(editor->Width(), 400);
  ASSERT_EQ(editor->Height(), 160);
  const auto a440 = Sox("a440.wav", 48000.0, {"synth", "2", "sine", "440", "vol", "0.5"});
  Play(a440);
  double f = 0.0, e = 0.0;
  ZString name;
  ASSERT_TRUE(view->PitchDetector()->GetNote(f, e, name));
  EXPECT_EQ(zplatform::ToUtf8(name), "A4");
  EXPECT_LT(std::fabs(e), 0.005);
  EXPECT_EQ(zplatform::ToUtf8(FormatDouble(f, 1)), "440.0");
  EXPECT_FALSE(view->ShowsStrings());
  testsupport::ExpectMatchesGolden(Shot(), SOLMERION_GOLDEN_DIR, "tuner-note-a4.png", 2);

  Click();
  EXPECT_FALSE(view->TunerRunning());
  const int64_t notes = view->PitchDetector()->SamplesFed();
  const int64_t strings = view->StringAnalyser()->SamplesFed();
  Play(Sox("c4.wav", 48000.0, {"synth", "1", "sine", "261.63", "vol", "0.5"}));
  EXPECT_EQ(view->PitchDetector()->SamplesFed(), notes) << "switched off: nothing fed";
  EXPECT_EQ(view->StringAnalyser()->SamplesFed(), strings);
  testsupport::ExpectMatchesGolden(Shot(), SOLMERION_GOLDEN_DIR, "tuner-disabled.png", 2);

  Click();
  EXPECT_TRUE(view->TunerRunning());
  Play(Sox("c4.wav", 48000.0, {"synth", "2", "sine", "261.63", "vol", "0.5"}));
  ASSERT_TRUE(view->PitchDetector()->GetNote(f, e, name));
  EXPECT_EQ(zplatform::ToUtf8(name), "C4") << "the note returns";
}

TEST_F(TunerX11, AStrummedChordShowsSixStringCellsWithTheSharpOnesBar) {
  // E2 A2 D3 G3 B3 E4, G3 raised 30 cents, sawtooth tones at -20 dB each.
  const double g3 = 440.0 * std::exp2((55 - 69) / 12.0 + 30.0 / 1200.0);
  std::vector<std::string> effects{"synth", "3"};
  for (const double hz : {82.40689, 110.0, 146.83238, g3, 246.94165, 329.62756}) {
    effects.push_back("sawtooth");
    effects.push_back(std::to_string(hz));
  }
  effects.insert(effects.end(), {"remix", "1v0.1,2v0.1,3v0.1,4v0.1,5v0.1,6v0.1"});
  const auto chord = Sox("chord.wav", 48000.0, effects);
  ASSERT_EQ(chord->ChannelCount(), 1);
  Play(chord);
  ZStringTunerAnalyser& s = *view->StringAnalyser();
  EXPECT_EQ(s.SlotsDetected(), 6);
  for (int32_t k = 1; k <= 6; ++k) {
    const double shown = s.SlotAt(k).shown.load();
    std::printf("sox chord: note %d shown %+.4f semitone\n", s.SlotAt(k).note, shown);
    if (s.SlotAt(k).note == 55)
      EXPECT_NEAR(shown, 0.30, 0.02);
    else
      EXPECT_NEAR(shown, 0.0, 0.01) << s.SlotAt(k).note;
  }
  EXPECT_TRUE(view->ShowsStrings());
  testsupport::ExpectMatchesGolden(Shot(), SOLMERION_GOLDEN_DIR, "tuner-strings.png", 2);
}

}  // namespace
}  // namespace tuner_x11_test
