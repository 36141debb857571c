// The file selector in a real window: files dropped by another client
// through XDND select the first one's folder and file, a disabled selector
// takes none; and the file list's columns from its widest caption.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gui/files/ZDirectoryTree.h"
#include "gui/files/ZFileListBox.h"
#include "gui/files/ZFileSelector.h"
#include "system/ZFileFilter.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZX11DialogOwnerFixture.h"
#include "tests/support/ZX11DropSource.h"

namespace x11_file_selector_test {

namespace fs = std::filesystem;

namespace {

std::string U(const ZString& s) { return zplatform::ToUtf8(s); }

// The widest caption, which the column rule divides by.
class MeasuredList : public ZFileListBox {
 public:
  using ZFileListBox::ZFileListBox;
  int32_t Widest() { return WidestCaption(); }
};

}  // namespace

class FileSelector : public testsupport::X11DialogOwner {
 protected:
  void SetUp() override {
    X11DialogOwner::SetUp();
    wav_.Add(ZString("Wave files"), ZString("wav"));
    for (const char* folder : {"Drums", "Drums/Kicks", "Pads"}) fs::create_directory(files_.Path(folder));
    for (const char* file : {"Drums/Kicks/Kick 01.wav", "Drums/Kicks/Kick 02.wav", "Drums/Snare.wav", "Pads/Warm.wav"})
      std::ofstream(files_.Path(file)) << "x";
  }
  // A shown window whose client is a selector over the temporary folder.
  void Open() {
    window_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("SelectorWindow"));
    window_->SetStyle(&style_);
    window_->AutoSaveState = false;
    window_->CentreOnScreen = false;
    window_->MinimalClientSize = ZSize{400, 300};
    selector_ = new ZFileSelector(window_.get(), ZString("fileselector"), zplatform::FromUtf8(files_.Root()), &wav_,
                                  ZFileSelector::kDefaultFlags);
    window_->SetMainControl(selector_);
    window_->CreateWindow(nullptr, ZString("Selector"), 0, ZPoint{60, 60}, ZSize{0, 0}, false);
    window_->ShowNonModal();
    Drain();
    system_->InvalidateRect(*window_, ZRect{0, 0, window_->Width() - 1, window_->Height() - 1});
    system_->UpdateWindow(*window_);
    Drain();
  }
  // One whole drag of the files, the pointer over the file list.
  void Drop(const std::vector<std::string>& paths) {
    const ZRect at = system_->GetWindowRect(*window_);
    ZFileListBox& list = *selector_->List();
    testsupport::MoveMouseX11(client_, *system_, at.left + list.PositionInWindow.x + list.Width() / 2,
                              at.top + list.PositionInWindow.y + list.Height() / 2);
    std::string uris;
    for (const std::string& p : paths) uris += "file://" + p + "\r\n";
    testsupport::XdndSource source(client_);
    source.Drag(static_cast<Window>(system_->GetNativeWindow(*window_)), at.left + 100L, at.top + 100L, uris,
                [this] { Drain(); });
    Drain();
  }
  std::string Folder() const { return U(selector_->Tree()->GetItemRelativePath(selector_->Tree()->SelectedItem())); }

  testsupport::TempFolder files_;
  ZFileFilterList wav_;
  std::unique_ptr<ZControl> window_;
  ZFileSelector* selector_ = nullptr;
};

TEST_F(FileSelector, ThreeDroppedFilesSelectTheFirstOnesFolderAndFile) {
  Open();
  EXPECT_TRUE(window_->AcceptsFiles) << "the window takes files for the selector";
  Drop({files_.Path("Drums/Kicks/Kick 02.wav"), files_.Path("Pads/Warm.wav"), files_.Path("Drums/Snare.wav")});
  EXPECT_EQ(Folder(), "Drums/Kicks");
  EXPECT_EQ(U(selector_->List()->GetSelectedFileName()), "Kick 02.wav");
  window_->CloseWindow();
}

TEST_F(FileSelector, ADisabledSelectorTakesNoDrop) {
  Open();
  selector_->SetEnabled(false);
  Drop({files_.Path("Pads/Warm.wav")});
  EXPECT_EQ(Folder(), "") << "nothing selected in the tree";
  EXPECT_EQ(U(selector_->List()->Folder()), files_.Root());
  window_->CloseWindow();
}

TEST_F(FileSelector, ColumnsComeFromTheWidestCaption) {
  for (int i = 0; i < 30; ++i) std::ofstream(files_.Path("Take " + std::to_string(i + 1) + ".wav")) << "x";
  MeasuredList list(owner_.get(), ZString("Files"), false);
  list.Fill(zplatform::FromUtf8(files_.Root()), &wav_);
  ASSERT_EQ(list.Count(), 30);
  const int32_t widest = list.Widest();
  ASSERT_GT(widest, 0);
  // The widest caption and the 20 pixels of spacing fit four times: as 80
  // pixels of caption fit a client width of 400.
  const int32_t width = 4 * (widest + 20) + (widest + 20) / 2;
  list.SetBounds(0, 0, width, 400);
  list.UpdateVisibleRect();
  const int32_t client = list.ClientRect.Width();
  EXPECT_EQ(list.ColumnCount, client / (widest + 20)) << "client " << client << ", widest " << widest;
  EXPECT_EQ(list.ColumnCount, 4);
  for (int i = 3; i < 30; ++i) fs::remove(files_.Path("Take " + std::to_string(i + 1) + ".wav"));
  list.Fill(zplatform::FromUtf8(files_.Root()), &wav_);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ColumnCount, 3) << "at most the item count";
}

}  // namespace x11_file_selector_test
