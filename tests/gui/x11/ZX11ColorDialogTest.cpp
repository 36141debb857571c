// The colour select button in a real window of the textured style: a real
// click opens "Select a color" modally (its picture against its golden);
// a colour typed into the hex field and confirmed with a real Enter moves
// the button at once, and a real click on Cancel brings back exactly the
// colour from before; Ok without an edit keeps the colour and fires one
// change. The dialog is driven from a timer that runs inside its modal
// loop; a run that goes wrong ends the dialog instead of hanging.
#include <gtest/gtest.h>

// Before Xlib, whose Status macro would rename the values' Status().
#include "gui/widgets/ZColorButton.h"
#include "gui/standard/ZStatic.h"
#include "gui/widgets/ZColorEditor.h"

#include "tests/support/ZX11StyledWindowFixture.h"

#include <X11/keysym.h>

#include <functional>

#include "gui/ZTimer.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "tests/support/ZGoldenImage.h"

namespace x11_color_dialog_test {

constexpr uint32_t kStart = 0xFF336699u;
// Ticks after which a dialog still open is ended with Cancel.
constexpr int32_t kGiveUpTicks = 150;

struct Changes : ZEventReceiver {
  void Count(ZControlNotice*) { ++count; }
  int32_t count = 0;
};

class ColorDialog : public testsupport::X11StyledWindow, public ZEventReceiver {
 protected:
  void SetUp() override {
    X11StyledWindow::SetUp();
    if (HasFatalFailure()) return;
    ZControl& window = MakeWindow("Colours");
    auto* stack = new ZStackLayout(window, ZStackLayout::kVertical);
    button_ = new ZColorSelectButton(&window, ZString("pick"), ZColorReference::Value(ZColor(kStart)));
    button_->MinimalClientSize = ZSize{80, 32};
    stack->AddControl(*button_);
    button_->Changed.AddListener(&changes_, &Changes::Count);
    window.PerformLayout();
    ShowWindow(ZPoint{40, 40});
    timer_.Tick.AddListener(this, &ColorDialog::OnTick);
  }
  void TearDown() override {
    timer_.Stop();
    X11StyledWindow::TearDown();
  }
  // Sent to the server only: the modal loop that runs takes them.
  void Press(ZPoint at) {
    XTestFakeMotionEvent(client_, 0, at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(client_, 1, True, CurrentTime);
    XTestFakeButtonEvent(client_, 1, False, CurrentTime);
    XSync(client_, False);
  }
  void Key(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(client_, symbol);
    XTestFakeKeyEvent(client_, code, True, CurrentTime);
    XTestFakeKeyEvent(client_, code, False, CurrentTime);
    XSync(client_, False);
  }
  ZButton* DialogButton(ZColorEditor& editor, const char* caption) {
    for (ZControl* child : editor.Children())
      if (auto* b = dynamic_cast<ZButton*>(child); b != nullptr && b->ModalValue == (caption[0] == 'O' ? 1 : 2))
        return b;
    return nullptr;
  }
  // Opens the dialog with a real click; `step` runs at every tick while it
  // is open (with the tick number), until the dialog ends.
  void RunDialog(std::function<void(ZColorEditor&, int32_t)> step) {
    step_ = std::move(step);
    ticks_ = 0;
    timer_.Start(40);
    Press(Middle(*button_));
    Drain();
    timer_.Stop();
    Drain();
  }
  void OnTick(ZTimerTickPayload*) {
    ZColorEditor* editor = button_->OpenEditor();
    if (editor == nullptr || !editor->HasPlatformWindow()) return;
    ++ticks_;
    if (ticks_ > kGiveUpTicks) {
      gaveUp_ = true;
      editor->EndModal(2);
      return;
    }
    step_(*editor, ticks_);
  }

  ZColorSelectButton* button_ = nullptr;
  Changes changes_;
  ZTimer timer_;
  std::function<void(ZColorEditor&, int32_t)> step_;
  int32_t ticks_ = 0;
  bool gaveUp_ = false;
};

TEST_F(ColorDialog, LiveEditsMoveTheButtonAndCancelRestoresTheColour) {
  bool shown = false, typed = false, live = false;
  RunDialog([&](ZColorEditor& editor, int32_t tick) {
    if (tick == 1) {
      // The style's caption panel with the caption's buttons (the
      // framework's styling step does not attach it yet).
      style_.AttachCaptionPanel(&editor);
      editor.PerformLayout();
    } else if (tick == 3) {
      EXPECT_EQ(editor.Name(), ZString("ColorEditor"));
      EXPECT_EQ(editor.GetCaption(), ZString("Select a color"));
      EXPECT_EQ(editor.PreviousBox()->Color, kStart);
      ZBitmap shot;
      system_->InvalidateRect(editor, ZRect{0, 0, editor.Width() - 1, editor.Height() - 1});
      if (system_->GetScreenshot(editor, shot)) {
        testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "widgets-color-editor.png");
        shown = true;
      }
      // Into the hex field for the keys.
      Press(Middle(*editor.Hex()));
    } else if (tick == 6) {
      editor.Hex()->SetText(ZString("00ff0080"));
      Key(XK_Return);
      typed = true;
    } else if (tick > 8 && !live && button_->Color().Word() == 0x8000FF00u) {
      live = true;
      ZButton* cancel = DialogButton(editor, "Cancel");
      ASSERT_NE(cancel, nullptr);
      Press(Middle(*cancel));
    }
  });
  EXPECT_FALSE(gaveUp_);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(typed);
  EXPECT_TRUE(live) << "the button followed the typed colour while the dialog was open";
  EXPECT_EQ(button_->Color().Word(), kStart);
  EXPECT_EQ(changes_.count, 2) << "one live change and the dialog's";
}

TEST_F(ColorDialog, OkWithoutAnEditKeepsTheColourAndFiresOneChange) {
  RunDialog([&](ZColorEditor& editor, int32_t tick) {
    if (tick != 3) return;
    ZButton* ok = DialogButton(editor, "Ok");
    ASSERT_NE(ok, nullptr);
    Press(Middle(*ok));
  });
  EXPECT_FALSE(gaveUp_);
  EXPECT_EQ(button_->Color().Word(), kStart);
  EXPECT_EQ(changes_.count, 1);
}

}  // namespace x11_color_dialog_test
