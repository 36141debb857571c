// A captioned window's caption buttons on a real X server, clicked with
// real input (XTest): a 360 x 200 window (type 2, normal caption
// "Captions") with two user buttons, then Collapse, Minimize, Maximize and
// Close. Its picture, with Close hovered and maximised, against their
// goldens; Maximize fills the work area and a second click restores the
// rectangle; Collapse folds the window to its caption and back; a user
// button's click reaches its descriptor once; Minimize and Close act.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "graphics/ZBitmap.h"
#include "gui/ZCaptionButton.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZCaptionBar.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZX11ClientGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_caption_bar_test {

class Descriptor final : public ZCaptionButton, public ZEventReceiver {
 public:
  explicit Descriptor(const char* name) {
    Name = ZString(name);
    Content = ZControlContentRef::FromString(ZString(name), 24);
    ClickEvent.AddListener(this, &Descriptor::OnClick);
  }
  void SetCaptionContent(ZControlContentRef content) override { Content = content; }
  uint32_t StateFlags() const override { return 0; }
  void SetStateFlags(uint32_t) override {}
  void OnClick(ZControlNotice*) { ++clicks; }
  int32_t clicks = 0;
};

struct RightClicks : ZEventReceiver {
  void OnClick(ZControlNotice* notice) { senders.push_back(notice->control); }
  std::vector<ZControl*> senders;
};


class CaptionBar : public testsupport::X11ClientGui {
 protected:
  void TearDown() override {
    if (window_ != nullptr) style_.DetachCaptionPanel(window_.get());
    window_.reset();
    X11ClientGui::TearDown();
  }
  void Tick() {
    scope_->Gui().OnTimer();
    XSync(system_->Display(), False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      system_->ProcessPendingMessages();
    } while (XPending(system_->Display()) > 0 && std::chrono::steady_clock::now() < deadline);
    // The buttons' clicks are posted; a descriptor's own event is posted
    // on from there: every round.
    DrainWithEvents();
    XSync(system_->Display(), False);
    system_->ProcessPendingMessages();
  }
  ZControl& Open() {
    window_ = std::make_unique<testsupport::Styled<ZControl>>(scope_->Module().OwnerWindow(), 2);
    ZControl& w = *window_;
    w.SetStyle(&style_);
    w.CaptionKind = 2;
    w.AutoSaveState = false;
    w.CentreOnScreen = false;
    w.Collapsable = true;
    // Resizable both ways: the window can be maximised.
    w.AutodetectResizableDirections = false;
    w.AddCaptionButton(&load_);
    w.AddCaptionButton(&save_);
    w.CreateWindow(nullptr, ZString("Captions"), 1, {60, 60}, {360, 200}, false);
    // The framework attaches the caption panel as it lays the window out.
    w.ShowWindow();
    Tick();
    bar_ = dynamic_cast<ZCaptionBar*>(w.PlatformData.FindObject(ZCaptionBar::kTag));
    return w;
  }
  ZRect Screen() const { return system_->GetWindowRect(*window_); }
  void MoveOver(const ZControl& c) {
    const ZRect at = Screen();
    testsupport::MoveMouseX11(client_, *system_, at.left + c.PositionInWindow.x + c.Width() / 2,
                              at.top + c.PositionInWindow.y + c.Height() / 2);
  }
  void Click(const ZControl& c, unsigned int button = 1) {
    MoveOver(c);
    for (const bool down : {true, false}) {
      XTestFakeButtonEvent(client_, button, down ? True : False, CurrentTime);
      Tick();
    }
  }
  void Shot(const char* golden) {
    Tick();
    ZBitmap shot;
    system_->InvalidateRect(*window_, ZRect{0, 0, window_->Width() - 1, window_->Height() - 1});
    ASSERT_TRUE(system_->GetScreenshot(*window_, shot));
    testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, golden, 2);
  }

  // Declared before the window: descriptors outlive the window listing them.
  Descriptor load_{"Load"};
  Descriptor save_{"Save"};
  std::unique_ptr<ZControl> window_;
  ZCaptionBar* bar_ = nullptr;
};

TEST_F(CaptionBar, ShowsItsButtonsAsItsGoldensAndMaximizeFillsTheWorkAreaAndRestores) {
  ZControl& w = Open();
  ASSERT_NE(bar_, nullptr);
  ASSERT_EQ(w.Width(), 360);
  ASSERT_EQ(w.Height(), 200);
  for (ZControl* b : {bar_->CollapseButton(), bar_->MinimizeButton(), bar_->MaximizeButton(), bar_->CloseButton()}) {
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Shown);
  }
  // The caption text keeps its place left of the buttons.
  const ZControl* area = bar_->Panel()->TextArea();
  EXPECT_LT(area->PositionInWindow.x + area->Width(), style_.GetCaptionButtonControl(&load_)->PositionInWindow.x + 1);
  testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
  Shot("captions-window.png");
  MoveOver(*bar_->CloseButton());
  Tick();
  EXPECT_NE(bar_->CloseButton()->GetStyleState() & 0x04, 0) << "Close shows its hover look";
  Shot("captions-close-hovered.png");

  const ZRect before = Screen();
  Click(*bar_->MaximizeButton());
  const ZRect work = system_->GetWorkAreaAt(nullptr);
  EXPECT_TRUE(w.IsMaximized());
  EXPECT_EQ(Screen().Width(), work.Width());
  EXPECT_EQ(Screen().Height(), work.Height());
  // The caption followed the new width by itself: Close at the right edge.
  const auto closeRight = [&] { return bar_->CloseButton()->PositionInWindow.x + bar_->CloseButton()->Width(); };
  EXPECT_GT(closeRight(), Screen().Width() - 16);
  EXPECT_GT(bar_->Panel()->PositionInWindow.x + bar_->Panel()->Width(), w.Width() - 16)
      << "the panel spans the maximised window";
  testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
  Shot("captions-maximized.png");
  Click(*bar_->MaximizeButton());
  EXPECT_FALSE(w.IsMaximized());
  EXPECT_EQ(Screen(), before);
  EXPECT_GT(closeRight(), before.Width() - 16);
  EXPECT_LE(closeRight(), before.Width()) << "and back";
}

TEST_F(CaptionBar, CollapseUserButtonsMinimizeAndCloseAct) {
  ZControl& w = Open();
  ASSERT_NE(bar_, nullptr);
  ZSize caption;
  style_.GetCaptionSize(caption, &w);
  Click(*bar_->CollapseButton());
  EXPECT_TRUE(w.IsCollapsed());
  EXPECT_EQ(w.ShownHeight(), caption.cy);
  Click(*bar_->CollapseButton());
  EXPECT_FALSE(w.IsCollapsed());
  EXPECT_EQ(w.ShownHeight(), 200);

  Click(*style_.GetCaptionButtonControl(&save_));
  EXPECT_EQ(save_.clicks, 1);
  EXPECT_EQ(load_.clicks, 0);

  // No window manager runs on this server: the test stands in for one
  // and sees the window ask to be iconic (WM_CHANGE_STATE, 3).
  XSelectInput(client_, DefaultRootWindow(client_), SubstructureNotifyMask);
  XSync(client_, False);
  Click(*bar_->MinimizeButton());
  XSync(client_, False);
  const Atom change = XInternAtom(client_, "WM_CHANGE_STATE", False);
  bool iconic = false;
  XEvent event;
  while (XCheckTypedEvent(client_, ClientMessage, &event))
    if (event.xclient.message_type == change && event.xclient.data.l[0] == 3) iconic = true;
  EXPECT_TRUE(iconic) << "the click asks for the window to be minimised";
  XSelectInput(client_, DefaultRootWindow(client_), NoEventMask);
  Click(*bar_->CloseButton());
  EXPECT_FALSE(w.IsPlatformWindowVisible());
}

// The window listens to its caption text's right click: a real press and
// release on the text make the window hear its RightClicked once, with
// itself as the control, and the text's own listener is not left out
// because the press rose to the window. A right click in the window's own
// area below the caption is heard once, as ever.
TEST_F(CaptionBar, ARightClickOnTheCaptionTextIsHeardOnceByTheWindow) {
  ZControl& w = Open();
  ASSERT_NE(bar_, nullptr);
  RightClicks window;
  RightClicks text;
  w.RightClicked.AddListener(&window, &RightClicks::OnClick);
  ZControl* area = bar_->Panel()->TextArea();
  area->RightClicked.AddListener(&text, &RightClicks::OnClick);
  ASSERT_GT(area->Width(), 4);
  Click(*area, 3);
  EXPECT_EQ(text.senders.size(), 1u) << "the text area's own click";
  ASSERT_EQ(window.senders.size(), 1u);
  EXPECT_EQ(window.senders[0], &w);

  // The window's inner area, below the caption and away from its borders.
  const ZRect at = Screen();
  testsupport::MoveMouseX11(client_, *system_, at.left + w.Width() / 2, at.top + w.Height() * 2 / 3);
  for (const bool down : {true, false}) {
    XTestFakeButtonEvent(client_, 3, down ? True : False, CurrentTime);
    Tick();
  }
  ASSERT_EQ(window.senders.size(), 2u) << "a right click in the window itself";
  EXPECT_EQ(window.senders[1], &w);
  EXPECT_EQ(text.senders.size(), 1u);
}

}  // namespace x11_caption_bar_test
