// The manual's sections over small control trees: the HTML text read back
// from a stream, pictures as real files in a temporary images folder, and
// the window-system state put back when a window is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/ZException.h"
#include "gui/ZGraph.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/help/ZManualGenerator.h"
#include "gui/help/ZManualPage.h"
#include "gui/windows/ZWindowSystem.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"
#include "system/ZTextWriter.h"
#include "tests/support/TempFolder.h"

namespace manual_sections_test {
namespace {

namespace fs = std::filesystem;
ZString Z(const char *s) { return ZString(s); }

// A control that documents its type, or opens a sub-window from its hook.
class Typed final : public ZControl {
 public:
  Typed(ZControl *parent, const char *name, const char *typeName, int items)
      : ZControl(parent, Z(name)), typeName_(typeName), items_(items) {}
  void ExportHelpInfo(ZDataNode &node) override {
    ZControl::ExportHelpInfo(node);
    // Without a type name only the base class's help is exported, so the node gets no control type
    // attributes.
    if (typeName_ == nullptr) return;
    node.SetAttribute(ZHashedName("controlname"), ZVariant(Z(typeName_)));
    node.SetAttribute(ZHashedName("control"), ZVariant(Z("Turn it.")));
    for (int i = 0; i < items_; ++i) node.AppendSubItem(Z("controlitem"))->Value() = ZVariant(Z("Drag"));
  }
  void AddToManual(ZManualWriter *writer) override {
    // An empty std::function throws when called, and several tests leave the hook unset.
    if (hook) hook(*writer);
  }
  std::function<void(ZManualWriter &)> hook;

 private:
  const char *typeName_;
  int items_;
};

ZControl *Add(ZControl *parent, const char *name, int32_t type, int32_t w, int32_t h, const char *help) {
  auto *c = new ZControl(parent, Z(name));
  c->ControlType = type;
  c->SetBounds(0, 0, w, h);
  c->HelpText = Z(help);
  return c;
}

class ManualSections : public ::testing::Test {
 protected:
  ManualSections() {
    window_.SetName(Z("Editor"));
    window_.ControlType = 2;
    window_.Caption = Z("Main");
    window_.HelpText = Z("The main window.");
    window_.SetBounds(0, 0, 200, 100);
    generator_.ImagesFolder = zplatform::FromUtf8(folder_.Path("images"));
    // One test lists this folder before any picture is written, and a directory_iterator on a
    // missing folder throws.
    fs::create_directories(folder_.Path("images"));
  }
  // Everything written since the last call.
  std::string Html() {
    // The writer may still hold text, so it is flushed before the size is taken. The stream then
    // stands at its end and has to be rewound for reading; clearing it afterwards is what limits
    // the next call to newer text.
    writer_.Flush();
    const int64_t size = stream_.GetSize();
    std::string bytes(static_cast<size_t>(size), '\0');
    stream_.Seek(0, kSeekStart);
    stream_.Read(bytes.data(), size);
    stream_.Clear();
    return bytes;
  }
  // Gives the generator a filled capture to take pictures from. The nested-section test skips this
  // and so expects img tags without a src.
  void Pictures() {
    generator_.Capture.SetSize(400, 200);
    generator_.Capture.Fill(ZColor(0xFF336699u));
  }
  testsupport::TempFolder folder_;
  ZBlockStream stream_;
  // Refers to stream_, so it has to be declared after it: members are built in this order and
  // destroyed in reverse, which keeps the stream alive as long as the writer.
  ZTextWriter writer_{stream_, *ZCodec::UTF8()};
  ZManualGenerator generator_;
  ZControl window_;
};

TEST_F(ManualSections, AWindowWithAKnobAndASubWindowGivesNestedSections) {
  Add(&window_, "Gain", 5, 30, 30, "Sets the gain.");
  ZControl sub(nullptr, Z("Sub"));
  sub.ControlType = 2;
  sub.OwnerOfWindow = &window_;
  sub.SetBounds(0, 0, 120, 80);
  sub.HelpText = Z("<name>Options</name>More settings.");
  Add(&sub, "Depth", 5, 20, 20, "Sets the depth.");
  auto *opener = new Typed(&window_, "More", nullptr, 0);
  opener->SetBounds(0, 0, 40, 10);
  // Keeps the opener itself out of the text: the expected HTML has no heading for it, yet its hook
  // still runs and writes the sub-window at that place.
  opener->ListInParentHelp = false;
  opener->hook = [&](ZManualWriter &writer) { writer.WriteSubWindowSection(sub, Z("Sub"), -1); };
  generator_.Output = &writer_;
  // ManualMode is static and would carry over into later tests, so it is set only around the call
  // and put back to 0.
  ZManualGenerator::ManualMode = 1;
  generator_.WriteSubWindowSection(window_, Z("#"), 0);
  ZManualGenerator::ManualMode = 0;
  // The nested section is a subwindow block headed by h2, where the outer window gets container1
  // and h1. The name in the help text serves twice, as the heading and as a span in the paragraph.
  // The knob in it still gets an h6, as the one in the main window does.
  const std::string sub_section =
      "<div class=\"subwindow\">\n"
      "\n<h2>Options</h2>\n<div align=\"center\"><img class=\"mainscreenshot\" "
      "/></div>\n"
      "\n<p>\n<span class=\"name\">Options</span>More settings.\n</p>"
      "\n\n<h6><img/>\nDepth</h6>\n<p>\nSets the depth.\n</p>"
      "</div>\n";
  EXPECT_EQ(Html(),
            "\n\n\n<div class=\"container1\">\n<h1>Main</h1>\n"
            "<div align=\"center\"><img class=\"mainscreenshot\" /></div>\n"
            "\n<p>\nThe main window.\n</p>"
            "\n\n<h6><img/>\nGain</h6>\n<p>\nSets the gain.\n</p>" +
                sub_section + "</div>");
  EXPECT_EQ(generator_.Depth, 0);
  EXPECT_EQ(generator_.HeadingLevel, 1);
}

TEST_F(ManualSections, NamesAreWrittenOnceButTheHashEveryTime) {
  window_.HelpText = ZString();
  Add(&window_, "Gain", 5, 30, 30, "Sets the gain.");
  generator_.Output = &writer_;
  struct Case {
    const char *name;
    bool written;
  };
  // The same window is passed each time, so it is the name that decides: Sub is written and then
  // remembered, and sub and SUB match it in any case. The hash is written both times.
  for (const Case &c : {Case{"#", true}, Case{"#", true}, Case{"Sub", true}, Case{"sub", false}, Case{"SUB", false}}) {
    generator_.WriteSubWindowSection(window_, Z(c.name), 0);
    EXPECT_EQ(Html().find("Gain</h6>") != std::string::npos, c.written) << c.name;
  }
  // A name beginning with a digit or a small letter is no title.
  generator_.WriteSubWindowSection(window_, Z("2nd"), 0);
  EXPECT_NE(Html().find("<h1>Main</h1>"), std::string::npos);
  generator_.WriteSubWindowSection(window_, Z("Third"), 0);
  EXPECT_NE(Html().find("<h1>Third</h1>"), std::string::npos);
}

TEST_F(ManualSections, SectionFormLevelsAndIconPictures) {
  generator_.Output = &writer_;
  Pictures();
  struct Case {
    int32_t side, level;
    const char *expected;
  };
  // A box of 7 by 7 is written in the short h6 form, one of 8 by 8 as a section of its own. Level
  // 7 is headed by h5 in container5, so the written level stops at 5. The picture widths are three
  // quarters of the control's, with the fraction dropped: 7 gives 5 here and 40 gives 30 for the
  // knob below.
  for (const Case &c : {Case{7, 1,
                             "\n\n<h6><img src=\"images/Editor_Box.png\" width=\"5\" "
                             "/>\nBox</h6>"},
                        Case{8, 1, "\n\n\n<div class=\"container1\">\n<h1>Box</h1>\n"},
                        Case{8, 7, "\n\n\n<div class=\"container5\">\n<h5>Box</h5>\n"}}) {
    // Each round starts with an empty folder, so that the expected picture name does not hang on
    // files left by the round before.
    for (const auto &e : fs::directory_iterator(folder_.Path("images"))) fs::remove(e.path());
    ZControl panel(nullptr, Z("Editor"));
    panel.SetBounds(0, 0, 100, 100);
    ZControl *box = Add(&panel, "Box", 3, c.side, c.side, "Boxed.");
    ZControl *inner = Add(box, "Inner", 3, c.side, c.side, "Inside.");
    generator_.HeadingLevel = c.level;
    int32_t innerLevel = 0;
    auto *probe = new Typed(box, "Probe", nullptr, 0);
    probe->SetBounds(0, 0, 1, 1);
    probe->ListInParentHelp = false;
    // The hook runs while the box's section is open and so sees the level its children are written
    // at.
    probe->hook = [&](ZManualWriter &writer) { innerLevel = writer.HeadingLevel; };
    (void)inner;
    ZManualGenerator::ManualMode = 1;
    generator_.WriteControl(*box, ZString());
    ZManualGenerator::ManualMode = 0;
    const std::string html = Html();
    EXPECT_EQ(html.rfind(c.expected, 0), 0u) << c.side << html;
    if (c.side == 8) {
      // The counter itself is not capped: from level 7 the children are at 8, though their
      // headings are still h5.
      EXPECT_EQ(innerLevel, c.level + 1);
    }
    if (c.level == 7) {
      EXPECT_NE(html.find("<h5>Inner</h5>"), std::string::npos) << html;
    }
    EXPECT_EQ(generator_.HeadingLevel, c.level);
  }
  // Two icon tags in the title: two pictures, none before the heading.
  ZControl *knob = Add(&window_, "Knob", 5, 40, 20, "<name><img icon=a> and <img icon=b></name>Turns.");
  // HeadingLevel is still 7 from the last round, which leaves the knob's h6 as it is. In the
  // heading the two icon tags become pictures, the second with a 0 added to its file name; in the
  // paragraph the same name reads This and This.
  generator_.WriteControl(*knob, ZString());
  EXPECT_EQ(Html(),
            "\n\n<h6><img src=\"images/Editor_Knob.png\" width=\"30\" /> and "
            "<img src=\"images/Editor_Knob0.png\" width=\"30\" /></h6>\n<p>\n"
            "<span class=\"name\">This and This</span>Turns.\n</p>");
  EXPECT_TRUE(fs::exists(folder_.Path("images/Editor_Knob0.png")));
}

TEST_F(ManualSections, ControlTypesComeOnlyFromTheMainWindow) {
  ZControl sub(nullptr, Z("Sub"));
  sub.OwnerOfWindow = &window_;
  sub.SetBounds(0, 0, 50, 50);
  auto *inSub = new Typed(&sub, "Dial", "Dial", 2);
  inSub->SetBounds(0, 0, 10, 10);
  auto *list = new Typed(&window_, "List", "List", 0);
  list->SetBounds(0, 0, 10, 10);
  generator_.WriteControl(sub, ZString());
  EXPECT_EQ(generator_.ControlTypes.Count(), 0);
  // The same control is moved, so that for the dial its window is all that differs between the two
  // calls.
  inSub->SetParent(&window_);
  generator_.WriteControl(window_, ZString());
  ASSERT_EQ(generator_.ControlTypeNames.size(), 2u);
  ASSERT_NE(generator_.ControlTypes.Find(Z("Dial")), nullptr);
  EXPECT_EQ(zplatform::ToUtf8(*generator_.ControlTypes.Find(Z("Dial"))),
            "<h3>Dial</h3>\n\n<div align=\"center\"><img/></div>\n\n<div "
            "class=\"controltypeinfo\">Turn it.</div>"
            "\n\n<ul><li>Drag</li>\n<li>Drag</li>\n</ul>");
  EXPECT_NE(zplatform::ToUtf8(*generator_.ControlTypes.Find(Z("List"))).find("<ul></ul>"), std::string::npos);
}

TEST_F(ManualSections, AClosedWindowRaisesAndPutsEverythingBack) {
  generator_.Output = &writer_;
  Pictures();
  ZControl other;
  ZWindowSystem::ExclusiveWindow = &other;
  window_.Shown = false;
  try {
    generator_.WriteSubWindowSection(window_, Z("Gone"), 0);
    // Reached only if nothing was thrown. ADD_FAILURE records the failure and goes on, so the
    // static pointer is still cleared at the end.
    ADD_FAILURE() << "no error";
  } catch (const ZException &e) {
    EXPECT_EQ(zplatform::ToUtf8(e.Message()), "Window has been unexpectedly closed.");
    EXPECT_EQ(e.Code(), 0);
  }
  EXPECT_EQ(ZWindowSystem::ExclusiveWindow, &other);
  EXPECT_EQ(generator_.Capture.Width(), 400);
  EXPECT_EQ(Html(), "");
  // Recorded before the test: not asked for again.
  window_.Shown = true;
  generator_.WriteSubWindowSection(window_, Z("gone"), 0);
  EXPECT_EQ(Html(), "");
  // other is a local, so the static pointer must not keep its address after the test.
  ZWindowSystem::ExclusiveWindow = nullptr;
}

// Mode 2 leaves the graphs' sub-windows out; otherwise they write nested in
// the editor's section.
class RecordingGraph final : public ZGraph {
 public:
  void WriteManual(ZGraphView &, ZManualWriter &writer) override { depths.push_back(writer.Depth); }
  std::vector<int32_t> depths;
};

TEST_F(ManualSections, GraphEditorsWriteTheirGraphsExceptInMode2) {
  RecordingGraph graph;
  auto *editor = new ZGraphEditor(&window_, Z("Graph"));
  editor->SetBounds(0, 0, 100, 60);
  editor->ListInParentHelp = false;
  editor->AddGraph(&graph, 0);
  // Both modes run against one graph, so a single entry at the end means that one of them was left
  // out.
  for (int32_t mode : {1, 2}) {
    ZManualGenerator::ManualMode = mode;
    generator_.WriteControl(window_, ZString());
    ZManualGenerator::ManualMode = 0;
  }
  ASSERT_EQ(graph.depths.size(), 1u);
  EXPECT_EQ(graph.depths[0], 2);  // the window's walk and the editor
  EXPECT_EQ(generator_.Depth, 0);
  // The graph is a local, while the editor hangs on the fixture's window and outlives it; the
  // graph must be taken out before it is destroyed.
  editor->RemoveGraph(&graph);
}

TEST_F(ManualSections, ThePageHoldsTheSectionsAndTheControlTypesAfterThem) {
  auto *dial = new Typed(&window_, "Dial", "Dial", 1);
  dial->SetBounds(0, 0, 10, 10);
  dial->HelpText = Z("<name>Dial</name>Turns.");
  const std::string root = folder_.Path("manual");
  WriteManualPage(window_, zplatform::FromUtf8(root), Z("index.html"));
  EXPECT_EQ(ZManualGenerator::ManualMode, 0);
  std::ifstream in(root + "/index.html");
  std::stringstream text;
  text << in.rdbuf();
  const std::string html = text.str();
  // The page title is the window's name, Editor, while the first heading is its caption, Main.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html>\n<head>\n<meta "
                       "charset=\"utf-8\">\n<title>Editor</title>",
                       0),
            0u);
  const size_t main = html.find("<body>\n\n\n\n<div class=\"container1\">\n<h1>Main</h1>");
  const size_t closing = html.find("</p></div>");
  const size_t types = html.find("<h3>Dial</h3>");
  EXPECT_NE(main, std::string::npos) << html;
  EXPECT_LT(main, closing);
  EXPECT_LT(closing, types);
  EXPECT_NE(html.find("\n</body>\n</html>\n"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(root + "/images"));
  // Only the page and its images folder, and nothing beside the folder.
  int entries = 0;
  // The two expected names add 1 each and any other name adds 100, so 2 means both and nothing
  // else; one stray file would give 102.
  for (const auto &e : fs::directory_iterator(root))
    entries += e.path().filename() == "index.html" || e.path().filename() == "images" ? 1 : 100;
  EXPECT_EQ(entries, 2);
  int outside = 0;
  for (const auto &e : fs::directory_iterator(folder_.Root()))
    outside += e.path().filename() == "manual" || e.path().filename() == "images" ? 0 : 1;
  EXPECT_EQ(outside, 0);
}

// A window that gives no block of its own (no help text, painted without
// background, as the product's editor) still opens the page with its title
// and picture, around its controls' sections.
TEST_F(ManualSections, AWindowWithoutABlockOfItsOwnStillHeadsThePage) {
  window_.HelpText = ZString();
  window_.ControlType = 1;
  auto *dial = new Typed(&window_, "Dial", nullptr, 0);
  dial->SetBounds(0, 0, 10, 10);
  dial->HelpText = Z("<name>Dial</name>Turns.");
  ASSERT_FALSE(ZManualGenerator::WritesOwnBlock(window_));
  ASSERT_TRUE(ZManualGenerator::WritesOwnBlock(*dial));
  const std::string root = folder_.Path("frame");
  WriteManualPage(window_, zplatform::FromUtf8(root), Z("index.html"));
  std::ifstream in(root + "/index.html");
  std::stringstream text;
  text << in.rdbuf();
  const std::string html = text.str();
  // Here the heading is the window's name, not its caption Main, and the dial is one level down,
  // in container2 with an h2.
  const size_t frame = html.find("<body>\n\n\n\n<div class=\"container1\">\n<h1>Editor</h1>\n<div align=\"center\">"
                                 "<img class=\"mainscreenshot\" ");
  const size_t dialAt = html.find("<div class=\"container2\">\n<h2>Dial</h2>");
  // The two closing divs in a row are the dial's and then the frame's, which shows that the dial
  // lies inside the frame.
  const size_t closing = html.find("</p></div></div>\n\n</body>");
  EXPECT_NE(frame, std::string::npos) << html;
  EXPECT_LT(frame, dialAt) << html;
  EXPECT_LT(dialAt, closing) << html;
  EXPECT_EQ(ZManualGenerator::ManualMode, 0);
}

TEST_F(ManualSections, APageWhoseImagesFolderCannotBeMadeWritesNothing) {
  const std::string root = folder_.Path("blocked");
  fs::create_directories(root);
  std::ofstream(root + "/images") << "a file where the folder would go";
  try {
    WriteManualPage(window_, zplatform::FromUtf8(root), Z("index.html"));
    ADD_FAILURE() << "no error";
  } catch (const ZException &e) {
    EXPECT_NE(zplatform::ToUtf8(e.Message()).find("images"), std::string::npos) << zplatform::ToUtf8(e.Message());
  }
  EXPECT_FALSE(fs::exists(root + "/index.html"));
  EXPECT_EQ(ZManualGenerator::ManualMode, 0);
  EXPECT_THROW(WriteManualPage(window_, zplatform::FromUtf8(root), Z("../index.html")), ZException);
  // From the blocked folder, ../index.html would land in the temporary folder itself, so that is
  // where to look.
  EXPECT_FALSE(fs::exists(folder_.Path("index.html")));
}

}  // namespace
}  // namespace manual_sections_test
