/*
 * Saves a window's picture as a PNG, or exports its control structure, in answer to a click with
 * modifier keys held. OnScreenshotKey reads the keys and picks the action. SaveWindowScreenshot
 * settles the folder name, captures the top window, makes the pixels opaque and only then picks
 * the file. A ZException raised on that way ends in its error box.
 */
#include "gui/help/ZScreenshots.h"

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZControlStructureExport.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/files/ZPlainFileName.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "system/ZFile.h"
#include "system/ZModule.h"

namespace {

constexpr int32_t kMaxScreenshots = 100;

// The wait cursor for a scope, also when it is left by an exception.
class WaitCursor {
 public:
  WaitCursor() : gui_(ZWindows::Instance()) {
    if (gui_ != nullptr) gui_->BeginWaitCursor();
  }
  ~WaitCursor() {
    if (gui_ != nullptr) gui_->EndWaitCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  ZWindows* gui_;
};

ZString ScreenshotPath(const ZString& folderName) {
  const ZString folder = ZFile::JoinPath(ZModule::GetDataPath_File_UserRoot(ZString("SCREENSHOTS")), folderName);
  ZFile::CreatePath(folder);
  const ZString base = ZFile::JoinPath(folder, folderName);
  ZString candidate;
  // Numbers are padded to two digits, so 7 gives 07. If no candidate is free, the loop runs out
  // and the last one built is returned.
  for (int32_t i = 0; i < kMaxScreenshots; ++i) {
    candidate = base;
    candidate.Append(FormatInteger(i, 10, 2, u'0'));
    candidate.Append(ZString(".png"));
    if (!ZFile::FileExists(candidate)) break;
  }
  return candidate;
}

}  // namespace

ZString ScreenshotFolderName(const ZString& dataFolderName) {
  ZString name = dataFolderName;
  const ZString removed("Orvantic ");
  // Deleting moves the rest of the name up, so the search goes on at the same position.
  for (int32_t at = name.FindNoCase(removed, 0); at >= 0; at = name.FindNoCase(removed, at))
    name.Delete(at, removed.Length());
  // The name becomes a folder below SCREENSHOTS: it must stay one.
  if (!ZIsPlainFileName(name))
    throw ZException(ZFormatter(ZString("The screenshot folder name \"{0}\" is not a valid folder name."))
                         .AddString(name)
                         .Result());
  return name;
}

void SaveWindowScreenshot(ZControl& window) {
  try {
    // Lives inside the try block, so the wait cursor has ended before the error box opens.
    const WaitCursor wait;
    ZWindowSystem* system = ZControlWindowSystem();
    ZControl& top = *window.Window();
    ZWindowsModule* module = top.Module();
    if (module == nullptr) throw ZException(ZString("The window belongs to no module."));
    const ZString folderName = ScreenshotFolderName(module->DataFolderName());
    ZBitmap picture;
    if (system == nullptr || !system->GetScreenshot(top, picture) || picture.Pixels() == nullptr)
      throw ZException(ZString("The window could not be captured."));
    uint32_t* pixels = picture.Pixels();
    // Widened before multiplying, so the product is not limited to 32 bits.
    const int64_t count = static_cast<int64_t>(picture.Width()) * picture.Height();
    // Sets the top byte and keeps the colour: 0x00336699 becomes 0xFF336699.
    for (int64_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000u;
    // ScreenshotPath creates the folder, so asking for it this late means a failed capture leaves
    // no empty folder behind.
    picture.SavePNGFile(ScreenshotPath(folderName));
  } catch (const ZException& e) {
    ZMessageBox::ShowError(&window, e.Message());
  }
}

void OnScreenshotKey(ZControl& window) {
  ZControl& top = *window.Window();
  ZWindowSystem* system = ZControlWindowSystem();
  if (!top.HasPlatformWindow() || system == nullptr) return;
  // The keys as they are now: the click reaches us a tick after it came.
  const uint8_t keys = system->GetMouseKeyState();
  constexpr uint8_t kBoth = ZControlEvent::kControlKey | ZControlEvent::kShiftKey;
  // Comparing with the whole mask demands both keys; a test for non-zero would accept Ctrl alone.
  if ((keys & kBoth) != kBoth) return;
  if ((keys & ZControlEvent::kAltKey) != 0)
    ExportControlStructure(top);
  else
    SaveWindowScreenshot(top);
}
