#include "gui/help/ZManualPage.h"

#include "core/ZCodec.h"
#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/files/ZPlainFileName.h"
#include "gui/help/ZManualGenerator.h"
#include "gui/windows/ZWindowsModule.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"
#include "system/ZModule.h"
#include "system/ZTextWriter.h"

namespace manual_page {
namespace {

constexpr const char *kHeadStart = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
constexpr const char *kHeadRest =
    "</title>\n<style>\n"
    "body { font-family: sans-serif; margin: 2em; }\n"
    ".subwindow { margin-left: 2em; border-left: 2px solid #ccc; padding-left: "
    "1em; }\n"
    ".container1, .container2, .container3, .container4, .container5 { "
    "margin-top: 1em; }\n"
    ".mainscreenshot { max-width: 100%; }\n"
    ".controltypeinfo { font-style: italic; }\n"
    ".name { font-weight: bold; }\n"
    ".shortcut, .shortcutnop { font-family: monospace; }\n"
    ".control, .value, .reference, .symbol, .example, .range { font-style: "
    "italic; }\n"
    ".cred { color: #c00000; }\n.cgreen { color: #008000; }\n.cblue { color: "
    "#0000c0; }\n"
    "</style>\n</head>\n<body>\n";

// The mode word back to 0 also when writing fails.
// A title as HTML text.
ZString Escaped(const ZString &text) {
  ZString out;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t c = text.At(i);
    if (c == u'<')
      out.Append(ZString("&lt;"));
    else if (c == u'>')
      out.Append(ZString("&gt;"));
    else if (c == u'&')
      out.Append(ZString("&amp;"));
    else
      out.Append(text.Mid(i, 1));
  }
  return out;
}

// The page's own heading and the window's picture, in the section form
// (container, heading, centred main picture), the window laid out in full
// first as a section's window is.
ZString FramePicture(ZManualGenerator &generator, ZControl &window) {
  ZControl *top = window.Window() != nullptr ? window.Window() : &window;
  window.SetCollapsed(false);
  top->RefreshStyle();
  top->RepaintNow();
  if (!window.IsDisplayed()) throw ZException(ZString("Window has been unexpectedly closed."), 0);
  if (!top->GetScreenShot(generator.Capture)) generator.Capture = ZBitmap();
  ZString block("\n\n\n<div class=\"container1\">\n<h1>");
  block.Append(Escaped(window.Module() != nullptr ? window.Module()->DataFolderName() : window.Name()));
  block.Append(ZString("</h1>\n<div align=\"center\"><img class=\"mainscreenshot\" "));
  block.Append(generator.WriteControlImage(window, ZString()));
  block.Append(ZString("/></div>\n"));
  generator.Capture = ZBitmap();
  return block;
}

struct ModeScope {
  ModeScope() { ZManualWriter::ManualMode = 1; }
  ~ModeScope() { ZManualWriter::ManualMode = 0; }
  ModeScope(const ModeScope &) = delete;
  ModeScope &operator=(const ModeScope &) = delete;
};

}  // namespace
}  // namespace manual_page

void WriteManualPage(ZControl &editor, const ZString &folder, const ZString &fileName) {
  using namespace manual_page;
  // The page goes into the folder and nowhere else.
  if (!ZIsPlainFileName(fileName)) throw ZException(ZString("The manual's file name is not a plain file name."));
  ZManualGenerator generator;
  generator.ImagesFolder = ZFile::JoinPath(folder, ZString("images"));
  ZFile::CreatePath(generator.ImagesFolder);
  ZFileStream file(ZFile::JoinPath(folder, fileName), ZFileStream::kWrite | ZFileStream::kCreate);
  {
    ZTextWriter writer(file, *ZCodec::UTF8());
    generator.Output = &writer;
    ZString head(kHeadStart);
    head.Append(Escaped(editor.Module() != nullptr ? editor.Module()->DataFolderName() : editor.Name()));
    head.Append(ZString(kHeadRest));
    writer.Write(head);
    {
      ModeScope mode;
      // A window that gets no block of its own (a plug-in's editor with no
      // help text of its own, painted without background) would leave
      // the page without its picture: the page then opens with the
      // window's title and its whole picture, around the sections.
      // Its sections then start a level lower.
      const bool framed = !ZManualGenerator::WritesOwnBlock(editor);
      if (framed) {
        writer.Write(FramePicture(generator, editor));
        generator.HeadingLevel = 2;
      }
      generator.WriteSubWindowSection(editor, ZString("#"), 0);
      if (framed) writer.Write(ZString("</div>\n"));
    }
    for (const ZString &type : generator.ControlTypeNames) {
      writer.WriteLine(ZString("\n\n"));
      writer.Write(*generator.ControlTypes.Find(type));
    }
    writer.WriteLine(ZString("\n</body>\n</html>"));
    writer.Flush();
  }
  file.Close();
}
