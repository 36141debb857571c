// The product editor's main menu, headless: a recording menu stands in
// for the pop-up window, lists what the editor adds and picks an entry.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorFilter.h"
#include "graphics/ZImageRegistry.h"
#include "gui/ZMessageBox.h"
#include "gui/ZPopupMenu.h"
#include "gui/ZSettingsClipboard.h"
#include "gui/ZStdIconTable.h"
#include "gui/widgets/ZMenu.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/windows/ZGuiSettings.h"
#include "params/multi/ZMultiParameter.h"
#include "system/ZFile.h"
#include "system/ZFrameworkTick.h"
#include "system/ZPlatformText.h"
#include "tests/product/ZProductPresetFixture.h"

namespace plugin_editor_main_menu_test {
namespace {

// What the editor added, one line per entry ("caption|icon|id", "-").
std::vector<std::string> entries;
// RecordingMenu::RunModal returns this as the chosen id. It starts at -1, the value ZMenu also
// gives for a dismissal, so a test that sets nothing chooses nothing.
int64_t pick = -1;

// The maker gives each new menu away as a unique_ptr, so no test holds one. The record therefore
// lives in the namespace-level entries and pick, which can be read and set without the object.
class RecordingMenu final : public ZPopupMenu {
 public:
  void AddItem(const ZString& caption, const ZString&, int32_t icon, int64_t id) override {
    entries.push_back(zplatform::ToUtf8(caption) + "|" + ZStdIconTable::Name(icon) + "|" + std::to_string(id));
  }
  // AddItem writes the line first and the suffix is then appended to it, so a disabled entry is
  // still one line: "WWW|www|200" becomes "WWW|www|200|disabled".
  void AddDisabledItem(const ZString& caption, const ZString& toolTip, int32_t icon, int64_t id) override {
    AddItem(caption, toolTip, icon, id);
    entries.back() += "|disabled";
  }
  void AddSeparator() override { entries.push_back("-"); }
  int64_t RunModal() override { return pick; }
  // Leaves no trace: an entry added this way would be missing from entries and from Count().
  void AddDescribedItem(const ZString&, const ZString&, int32_t, int64_t) override {}
  // Separators count too, and so does whatever was recorded since entries was last cleared,
  // because the list is shared by successive menus.
  int32_t Count() const override { return static_cast<int32_t>(entries.size()); }
  void Show() override {}
};

std::vector<std::string> opened;

// Fixture that swaps the menu maker and the file opener's observer for recorders, then builds an
// editor over a real picture. The installed lambdas capture nothing and write to the
// namespace-level lists, which is why SetUp empties those first.
class MainMenu : public PresetFixture {
 protected:
  void SetUp() override {
    PresetFixture::SetUp();
    entries.clear();
    opened.clear();
    pick = -1;
    ZPopupMenu::InstallMaker([](ZControl&) -> std::unique_ptr<ZPopupMenu> { return std::make_unique<RecordingMenu>(); });
    ZFile::SetOpenerObserver([](const ZString& target) { opened.push_back(zplatform::ToUtf8(target)); });
    // The editor's sizes follow from this picture: 100% comes out at 600, half of 1200, so 150% is
    // 900 and 200% is the full 1200.
    ZBitmap bitmap(1200, 1200);
    bitmap.Fill(ZColor(0xFF303030u));
    const ZString path = zplatform::FromUtf8(folder.Path("plugin.png"));
    bitmap.SavePNGFile(path);
    auto* entry = new ZImageEntry;
    entry->InitFromFile(path, ZColorFilter());
    registry.Add(ZString("plugin"), entry);
    // The picture must already be in the registry under "plugin" when LoadBackground looks it up,
    // since a missing main image is an error.
    editor = std::make_unique<ZPluginEditor>(nullptr, ZString("Editor"), *plugin);
    editor->LoadBackground(ZString("plugin"), &registry);
  }
  void TearDown() override {
    // The global switches as the other tests expect them.
    ZGuiSettings::OpenGLMode = gpu_;
    ZAudioPlugin::SleepOnSilenceEnabled = sleep_;
    // The editor was built on *plugin, so it has to go before the base fixture's TearDown.
    editor.reset();
    ZFile::SetOpenerObserver(nullptr);
    ZPopupMenu::InstallMaker(nullptr);
    PresetFixture::TearDown();
  }
  // Runs one whole menu round: empties the record, sets the answer, lets the editor build the menu
  // and act on the answer. The answer is returned whether or not such an entry was added. The
  // result is a copy, so a later round does not change it; opened is not cleared here.
  std::vector<std::string> Show(int64_t chosen = -1) {
    entries.clear();
    pick = chosen;
    editor->ShowMainMenu();
    return entries;
  }

  // Declared before editor so that it is destroyed after it; the editor was handed its address in
  // LoadBackground.
  ZImageRegistry registry;
  std::unique_ptr<ZPluginEditor> editor;
  // Read while the fixture is constructed, which googletest does anew for every test and before
  // SetUp, so these hold the values from before the test body changes the switches.
  const int32_t gpu_ = ZGuiSettings::OpenGLMode.load();
  const bool sleep_ = ZAudioPlugin::SleepOnSilenceEnabled.load();
};

TEST_F(MainMenu, TheProductsMenuListsItsEntriesInOrder) {
  ZGuiSettings::OpenGLMode = 1;
  ZAudioPlugin::SleepOnSilenceEnabled = false;
  plugin->MaySleep = false;
  // The value is an exponent: 2 means 2^2 = 4 times, which ticks "Oversampling 4x" with id 2000 +
  // 2.
  plugin->Document().Oversampling.SetValue(2);
  // The two sides of the tick's threshold: 0.49 must show as off, 0.5 already as on.
  Macro(8).Value.SetQuietly(0.49);
  Macro(9).Value.SetQuietly(0.5);
  Macro(10).Value.SetQuietly(1.0);
  // The ids tell the blocks apart: macro entries from 1000 in menu order, oversampling from 2000,
  // sizes from 0. Id 200 stands twice, for the disabled "WWW" and for the version line, so an id
  // alone does not identify a line.
  const std::vector<std::string> expected = {
      zplatform::ToUtf8(Macro(8).Name) + "|checkboxoff|1000",
      zplatform::ToUtf8(Macro(9).Name) + "|checkboxon|1001",
      zplatform::ToUtf8(Macro(10).Name) + "|checkboxon|1002",
      "Oversampling OFF|checkboxoff|2000",
      "Oversampling 2x|checkboxoff|2001",
      "Oversampling 4x|checkboxon|2002",
      "Oversampling 8x|checkboxoff|2003",
      "-",
      "50%|zoomout|0",
      "75%|zoomout|1",
      "100%|zoomdefault|2",
      "150%|zoomin|3",
      "200%|zoomin|4",
      "Copy settings|clipboardcopy|220",
      "Paste settings|clipboardpaste|221",
      "Save screenshot|save|210",
      "-",
      "WWW|www|200|disabled",
      "Documentation|help|201|disabled",
      "Contact support|mail|202",
      "Open presets folder|directory|203",
      "Version: 1.5|www|200",
      "-",
      // Without a window nothing draws through OpenGL: the setting waits.
      "GPU acceleration (on when reopened)|checkboxoff|300",
  };
  EXPECT_EQ(Show(), expected);
  // The list above takes its captions from the macros themselves and would match under other names
  // too; this pins one of them to a literal.
  EXPECT_EQ(zplatform::ToUtf8(Macro(8).Name), "Link");

  // The sleep entries show only with the option; the status only while
  // the switch is on.
  plugin->MaySleep = true;
  std::vector<std::string> shown = Show();
  ASSERT_EQ(shown.size(), expected.size() + 1);
  EXPECT_EQ(shown.back(), "Intelligent sleep on silence|checkboxoff|301");
  ZAudioPlugin::SleepOnSilenceEnabled = true;
  shown = Show();
  ASSERT_EQ(shown.size(), expected.size() + 2);
  EXPECT_EQ(shown[shown.size() - 2], "Intelligent sleep on silence|checkboxon|301");
  // A search with rfind from position 0 can only match at the start, so this tests the prefix and
  // leaves the rest of the status text open.
  EXPECT_EQ(shown.back().rfind("Current status: ", 0), 0u) << shown.back();
  ZAudioPlugin::SleepOnSilenceEnabled = false;
}

TEST_F(MainMenu, MenuItemsOfTheDescriptorDecideTheTopBlock) {
  ZDataDocument& d = plugin->Document();
  while (ZDataNode* item = d.FindSubItem(ZString("menu"))) item->RemoveAndDelete();
  EXPECT_EQ(Show().front(), "50%|zoomout|0") << "no menu items: the sizes first, no separator";
  // One item naming "Oversampling" expands to four entries, while the two numbers that follow name
  // no macro and must add nothing.
  d.AppendSubItem(ZString("menu"))->SetAttribute(ZHashedName("target"), ZVariant(ZString("Oversampling")));
  d.AppendSubItem(ZString("menu"))->SetAttribute(ZHashedName("target"), ZVariant(ZString("-3")));
  d.AppendSubItem(ZString("menu"))->SetAttribute(ZHashedName("target"), ZVariant(ZString("99")));
  const std::vector<std::string> shown = Show();
  int32_t ticked = 0;
  for (size_t i = 0; i < 4; ++i) ticked += shown[i].find("|checkboxon|") != std::string::npos ? 1 : 0;
  // The document's own value is not fixed here, so the expectation follows it: the first entry is
  // ticked if the value is 0, otherwise the one tick counted above must sit on one of the other
  // three.
  EXPECT_EQ(shown[0], "Oversampling OFF|" + std::string(ticked == 1 && d.Oversampling.Value() == 0 ? "checkboxon" : "checkboxoff") + "|2000");
  EXPECT_EQ(ticked, 1) << "exactly one oversampling entry ticked";
  // A separator straight after the four oversampling entries shows that neither "-3" nor "99" left
  // a line.
  EXPECT_EQ(shown[4], "-") << "numbers outside the macro list are left out";
}

TEST_F(MainMenu, ChoosingEntriesCarriesThemOut) {
  Show(3);
  EXPECT_EQ(editor->Width(), 900) << "150% of the 1200 picture at DPI 1";
  EXPECT_EQ(editor->Height(), 900);
  std::vector<std::string> shown = Show();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "150%|zoomin|3"), shown.end()) << "sizes keep their icons";
  EXPECT_NE(std::find(shown.begin(), shown.end(), "100%|zoomdefault|2"), shown.end()) << "sizes keep their icons";
  // The percent sign singles out the size entries; ticked macro or oversampling entries do not
  // count.
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const std::string& e) { return e.find("checkboxon|") != std::string::npos && e.find('%') != std::string::npos; }), 0)
      << "no size is marked as the current one";
  Show(4);
  EXPECT_EQ(editor->Width(), 1200);

  // 0.49 counts as off, so the first pick switches to 1.0 rather than to 1 - 0.49 = 0.51, and the
  // second switches back to 0.0.
  Macro(8).Value.SetQuietly(0.49);
  Show(1000);
  EXPECT_EQ(Macro(8).GetValue(), 1.0);
  Show(1000);
  EXPECT_EQ(Macro(8).GetValue(), 0.0);

  plugin->Document().Oversampling.SetValue(0);
  host.SetSampleRate(48000.0);
  host.UpdateSetup(false);
  // The latency without oversampling, kept for comparison: the report after the switch must equal
  // the plug-in's new latency and also differ from this one.
  const int32_t before = plugin->GetLatency();
  host.Forget();
  Show(2002);
  EXPECT_EQ(plugin->Document().Oversampling.Value(), 2);
  EXPECT_EQ(plugin->GetOversamplingFactor(), 4);
  ASSERT_FALSE(host.latencies.empty());
  EXPECT_EQ(host.latencies.back(), plugin->GetLatency()) << "the 4x latency is reported";
  EXPECT_NE(host.latencies.back(), before);

  Show(203);
  // opened was last emptied in SetUp, so a size of 1 also shows that the size, macro and
  // oversampling picks before it opened nothing.
  ASSERT_EQ(opened.size(), 1u) << "the folder opens";
  EXPECT_EQ(opened[0], zplatform::ToUtf8(plugin->GetPresetFolder(ZString(), false)));

  // Not a plain swap between two values: 1 goes to 0, but the next pick gives 2 and not the 1 it
  // started from.
  ZGuiSettings::OpenGLMode = 1;
  Show(300);
  EXPECT_EQ(ZGuiSettings::OpenGLMode.load(), 0);
  Show(300);
  EXPECT_EQ(ZGuiSettings::OpenGLMode.load(), 2);
}

TEST_F(MainMenu, TheMenuAndPanicActionsRunAsTheirButtonsCallThem) {
  const std::vector<std::string> menu = Show();
  // RunAction opens the menu without going through the fixture's Show, so the record and the
  // answer are set by hand.
  entries.clear();
  pick = 3;
  EXPECT_TRUE(editor->RunAction(ZString("Menu"), nullptr, 0));
  EXPECT_EQ(entries, menu) << "the \"menu\" button opens the main menu";
  EXPECT_EQ(editor->Width(), 900) << "and carries out its choice";

  (void)plugin->TakeProcessingReset();
  // The reset request was drained just before, so the one found next comes from this action.
  // Taking it consumes it, hence false the second time.
  EXPECT_TRUE(editor->RunAction(ZString("panic"), nullptr, 0));
  EXPECT_TRUE(plugin->TakeProcessingReset()) << "the audio thread resets at its next block";
  EXPECT_FALSE(plugin->TakeProcessingReset());

}

TEST_F(MainMenu, SettingsGoThroughTheClipboardAndABadPasteChangesNothing) {
  Macro(0).Value.SetQuietly(0.25);
  Show(220);
  // Moves the macro away from the copied 0.25, so that only a working paste can bring it back.
  Macro(0).Value.SetQuietly(0.75);
  Show(221);
  EXPECT_NEAR(Macro(0).GetValue(), 0.25, 1e-9);

  // Static so that the lambda can use it without a capture; being static it also outlives the
  // test, hence the clear before use.
  static std::vector<std::string> shown;
  shown.clear();
  ZMessageBox::Install([](ZControl*, const ZString& message, const ZString&) {
    shown.push_back(zplatform::ToUtf8(message));
  });
  ZSettingsClipboard::PutText(ZString("not a settings text <"));
  // Differs from the 0.25 copied earlier, so a paste that fell back on the older settings would
  // show up as well.
  Macro(0).Value.SetQuietly(0.75);
  Show(221);
  ZMessageBox::Install(nullptr);
  EXPECT_EQ(shown.size(), 1u) << "the error is shown";
  EXPECT_NEAR(Macro(0).GetValue(), 0.75, 1e-9) << "and nothing changed";
}

TEST_F(MainMenu, AScreenshotNameWithoutExtensionGetsPng) {
  const auto path = [](const char* chosen) {
    return zplatform::ToUtf8(ZPluginEditor::ScreenshotPath(zplatform::FromUtf8(chosen)));
  };
  EXPECT_EQ(path("/tmp/Shot"), "/tmp/Shot.png");
  // An extension in capitals counts as one, so no second ".png" is added and its spelling stays.
  EXPECT_EQ(path("/tmp/Shot.PNG"), "/tmp/Shot.PNG");
  EXPECT_EQ(path("/tmp/shot.jpg"), "/tmp/shot.jpg");
  // Without a window there is no picture: the error is shown, no file made.
  static std::vector<std::string> shown;
  shown.clear();
  ZMessageBox::Install([](ZControl*, const ZString& message, const ZString&) {
    shown.push_back(zplatform::ToUtf8(message));
  });
  Show(210);
  ZMessageBox::Install(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"The editor's picture could not be captured."}));
}

// The main menu as the menu maker's menu receives it keeps a separator
// only after an entry, once, in each of the menu's shapes; the menu the
// GUI's maker gives, run with no window system, ends as a dismissal and
// carries nothing out.
TEST_F(MainMenu, TheEditorsMenuPlacesSeparatorsAfterEntriesOnly) {
  // The GPU switch is the one thing varied; the separator rules must hold with it off and on.
  for (const bool gpu : {false, true}) {
    ZGuiSettings::OpenGLMode = gpu ? 1 : 0;
    const std::vector<std::string> shown = Show();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.front(), "-") << gpu;
    EXPECT_NE(shown.back(), "-") << gpu;
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_FALSE(shown[i] == "-" && shown[i - 1] == "-") << gpu << " at " << i;
  }
  // Replaces the recording maker for the rest of this test; TearDown removes whichever maker is
  // installed.
  ZMenu::InstallAsMaker();
  std::unique_ptr<ZPopupMenu> made = ZPopupMenu::MakeForControl(*editor);
  ASSERT_NE(dynamic_cast<ZMenu*>(made.get()), nullptr);
  // Gives the menu a real entry with id 200, so the -1 below is a dismissal and not the result of
  // an empty menu.
  made->AddItem(ZString("WWW"), ZString(), 95, 200);
  EXPECT_EQ(made->RunModal(), -1);
  EXPECT_EQ(made->ChosenId(), -1);
  opened.clear();
  // Called directly because the recorder is no longer the maker: the fixture's Show would return
  // an empty list.
  editor->ShowMainMenu();
  EXPECT_TRUE(opened.empty()) << "a dismissal carries nothing out";
}

// What the message boxes would have shown, as "caption: message".
std::vector<std::string> boxes;

// The message comes before the caption in the parameters but after it in the record.
void RecordBox(ZControl*, const ZString& message, const ZString& caption) {
  boxes.push_back(zplatform::ToUtf8(caption) + ": " + zplatform::ToUtf8(message));
}

// "WWW" opens the publisher's version-check page, which this product has
// no address for; "Documentation" the descriptor's help page: an entry
// with nothing to open is shown disabled, and the version line, with no
// page to tell it, tells the version itself.
TEST_F(MainMenu, APageWithNothingToOpenIsDisabledAndTheVersionLineTellsTheVersion) {
  // The rows trace the choice of help page: no attribute disables the entry, "wwwhelp" is used
  // when it is there, "www" steps in when it is absent. In the last row "wwwhelp" is present but
  // no address, and "www" does not step in.
  const struct {
    const char* www;      // the descriptor's attributes (null: none)
    const char* wwwhelp;
    const char* help;     // what Documentation opens (null: disabled)
  } cases[] = {
      {nullptr, nullptr, nullptr},
      {nullptr, "https://example.org/solmerion/help", "https://example.org/solmerion/help"},
      {"https://example.org/solmerion", nullptr, "https://example.org/solmerion"},
      {"https://example.org/solmerion", "not an address", nullptr},
  };
  ZMessageBox::Install(&RecordBox);
  ZDataDocument& d = plugin->Document();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.help != nullptr ? c.help : "no help page");
    // The document is shared by the rows, so attributes of the previous row must go before this
    // row's are set.
    for (const char* key : {"www", "wwwhelp"}) d.RemoveAttribute(ZHashedName(key));
    if (c.www != nullptr) d.SetAttribute(ZHashedName("www"), ZVariant(ZString(c.www)));
    if (c.wwwhelp != nullptr) d.SetAttribute(ZHashedName("wwwhelp"), ZVariant(ZString(c.wwwhelp)));
    const std::vector<std::string> shown = Show();
    const auto has = [&](const std::string& entry) { return std::find(shown.begin(), shown.end(), entry) != shown.end(); };
    EXPECT_TRUE(has("WWW|www|200|disabled")) << "the publisher's address is empty";
    EXPECT_TRUE(has(c.help != nullptr ? "Documentation|help|201" : "Documentation|help|201|disabled"));
    EXPECT_TRUE(has("Version: 1.5|www|200")) << "the version line is always there to choose";
    opened.clear();
    boxes.clear();
    // The recording menu returns 201 even where the entry is disabled, so in those rows the editor
    // itself must open nothing.
    Show(201);
    Show(200);
    EXPECT_EQ(opened, c.help != nullptr ? std::vector<std::string>{c.help} : std::vector<std::string>{});
    EXPECT_EQ(boxes, (std::vector<std::string>{"Version: Solmerion version 1.5"}));
  }
  ZMessageBox::Install(nullptr);
}

// The ended children of this process that nobody collected.
int32_t Zombies() {
  int32_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Under /proc the processes are the directories named by digits alone; other names are passed
    // over.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "pid (name) state ppid ...": the name may hold blanks and brackets.
    const size_t close = stat.rfind(')');
    // A process may vanish between the listing and the read; its text is then empty, has no
    // bracket and is skipped.
    if (close == std::string::npos) continue;
    // For "12 (a) b) Z 7 ..." the last bracket is the one after b, so the rest starts with " Z 7"
    // and gives state Z and parent 7.
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    long parent = 0;
    rest >> state >> parent;
    // Other processes' zombies are ignored. Reading the state does not collect the child, so
    // repeated calls may count it again.
    if (state == 'Z' && parent == static_cast<long>(getpid())) ++count;
  }
  return count;
}

// "Contact support" and "Open presets folder" hand the desktop's opener
// their target as one argument. Without an opener installed the message
// names it and what it was to open; an opener that ends is collected by
// the framework's next tick, never left a zombie.
TEST_F(MainMenu, TheOpenerIsNamedWhenItIsMissingAndCollectedWhenItEnds) {
  // Takes out the fixture's recorder so that the picks go through to starting xdg-open.
  ZFile::SetOpenerObserver(nullptr);
  const std::string bin = folder.Path("bin");
  std::filesystem::create_directories(bin);
  const std::string log = folder.Path("opened.txt");
  // An empty directory: as the whole PATH it guarantees that no xdg-open is found, whatever the
  // machine has installed.
  const std::string none = folder.Path("nothing");
  std::filesystem::create_directories(none);
  {
    // The inner block closes the stream before the script is run; its text is then fully written,
    // and Linux refuses to execute a file still open for writing.
    std::ofstream script(bin + "/xdg-open");
    // The shell's own printf: the PATH holds nothing else.
    script << "#!/bin/sh\nprintf '%s|' \"$@\" > \"" << log << "\"\n";
  }
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  const std::string presets = zplatform::ToUtf8(plugin->GetPresetFolder(ZString(), false));
  std::filesystem::create_directories(presets);
  const std::string mail = "mailto:support@solmerion.com?subject=Solmerion";
  // Copied into a string because setenv may invalidate the pointer getenv returned.
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  // Restores PATH in its destructor, so it also happens when the ASSERT in the loop leaves the
  // test early.
  struct RestorePath {
    std::string path;
    ~RestorePath() { setenv("PATH", path.c_str(), 1); }
  } restore{path};

  const struct {
    bool opener;
    int64_t entry;
    const std::string& target;
  } cases[] = {{false, 203, presets}, {false, 202, mail}, {true, 203, presets}, {true, 202, mail}};
  ZMessageBox::Install(&RecordBox);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target + (c.opener ? " with an opener" : " without one"));
    setenv("PATH", (c.opener ? bin : none).c_str(), 1);
    // The wait below takes the log's existence as a sign of this round's opener, so the previous
    // round's log must be gone.
    std::filesystem::remove(log);
    boxes.clear();
    Show(c.entry);
    if (!c.opener) {
      EXPECT_EQ(boxes, (std::vector<std::string>{"Error: Could not start \"xdg-open\" to open \"" + c.target + "\". " +
                                                 std::strerror(ENOENT)}));
      continue;
    }
    // googletest evaluates the streamed part only on failure, so front() is not called on the
    // empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // The opener's end: its record written, then it is a zombie until
    // collected.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Both conditions are needed: the shell creates the log before printf fills it, and only the
    // ended process shows that the record is complete. The deadline keeps a missing opener from
    // hanging the test.
    while ((!std::filesystem::exists(log) || Zombies() == 0) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(log);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), c.target + "|")
        << "one argument, the target";
    ASSERT_EQ(Zombies(), 1) << "the opener ended";
    // The test calls the timer handler by hand, so the child is collected at a known point between
    // the two counts.
    ZFrameworkTick::Instance().OnTimer();
    EXPECT_EQ(Zombies(), 0) << "the tick collected it";
  }
  ZMessageBox::Install(nullptr);
}

}  // namespace
}  // namespace plugin_editor_main_menu_test
