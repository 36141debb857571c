// A window of the third widgets as a user meets them: a three-level tree
// with check boxes, a selector, a 128-key piano scrolled to key 60 and a
// vector editor, shown as a real window of the textured style and compared
// with its reviewed golden; then real keys and clicks on the tree.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "core/ZEvent.h"
#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlContentStml.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZPianoControl.h"
#include "gui/standard/ZSelector.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/widgets/ZTreeControl.h"
#include "gui/widgets/ZVectorEditor.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_widgets3_window_test {

class Widgets3Window : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    X11StyledGui::SetUp();
    ZInstallContentStmlParser();
    ZGuiSettings::OpenGLMode = 0;
  }
  void TearDown() override {
    if (window_ && window_->HasPlatformWindow()) system_->DestroyWindow(*window_);
    window_.reset();
    X11StyledGui::TearDown();
    if (client_ != nullptr) {
      XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
      XSync(client_, False);
      XCloseDisplay(client_);
    }
  }

  void Build() {
    window_ = std::make_unique<ZControl>();
    window_->ControlType = 2;
    window_->SetStyle(&style_);
    auto* stack = new ZStackLayout(*window_, ZStackLayout::kVertical);

    tree_ = new ZTreeControl(window_.get(), ZString("tree"));
    tree_->SetTreeFlag(ZTreeControl::kShowRoot, false);
    tree_->SetItemChecks(true);
    tree_->MinVisibleRows = 7;
    tree_->MinimalClientSize = ZSize{260, 0};
    ZTreeNode* root = tree_->SetRoot();
    ZTreeNode* presets = root->AddChild(ZString("Presets"));
    bass_ = presets->AddChild(ZString("Bass"));
    bass_->AddChild(ZString("Deep"))->SetCheckState(1);
    bass_->AddChild(ZString("Round"));
    ZTreeNode* lead = presets->AddChild(ZString("Lead"));
    lead->AddChild(ZString("Bright"));
    lead->SetFlag(ZTreeNode::kOpen, false);
    root->AddChild(ZString("Rooms"))->AddChild(ZString("Hall"));
    stack->AddControl(*tree_);

    // Described items, no value: the selector keeps its own index.
    selector_ = new ZSelector(window_.get(), ZString("shape"), nullptr, false, true);
    for (const char* shape : {"Sine", "Saw", "Square", "Noise"})
      selector_->AddItem(ZControlContentRef::FromString(ZString(shape), 24));
    selector_->SetSelected(1, false);
    selector_->MinimalClientSize = ZSize{260, 22};
    selector_->LayoutRatioY = 0;
    stack->AddControl(*selector_);

    piano_ = new ZPianoControl(window_.get(), ZString("piano"), 2);
    piano_->MinimalClientSize = ZSize{260, 0};
    piano_->SelectKey(60, false);
    piano_->Options |= ZPianoControl::kKeepSelectedInView;
    stack->AddControl(*piano_);

    vector_ = new ZVectorEditor(window_.get(), ZString("direction"));
    vector_->SetVector(3.0, -4.0);
    stack->AddControl(*vector_);

    window_->PerformLayout();
  }
  void Show() {
    system_->CreateWindow(*window_, ZString("Widgets"), true, ZPoint{300, 200}, window_->Width(), window_->Height(),
                          false);
    window_->RegisterWindow();
    system_->ShowWindow(*window_);
    XSync(system_->Display(), False);
    Drain();
    window_->ActivateWindow();
    Drain();
    const ZRect at = system_->GetWindowRect(*window_);
    origin_ = ZPoint{at.left, at.top};
  }
  void Drain() { testsupport::DrainX11(client_, *system_); }
  // What the input caused: the server's events taken (with the paints
  // and due timers the system's pump runs), then the deferred events and
  // what they cause in turn.
  void Settle() { testsupport::DrainX11AndEvents(client_, *system_); }
  void Key(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(client_, symbol);
    XTestFakeKeyEvent(client_, code, True, CurrentTime);
    XTestFakeKeyEvent(client_, code, False, CurrentTime);
    Settle();
  }
  // The middle of a row of the tree, at x from the tree's left.
  void ClickRow(int32_t row, int32_t x, int clicks) {
    const ZRect at = tree_->RectInWindow();
    const int32_t y = at.top + tree_->ClientRect.top + row * tree_->ItemHeight + tree_->ItemHeight / 2;
    testsupport::MoveMouseX11(client_, *system_, origin_.x + at.left + x, origin_.y + y);
    for (int i = 0; i < clicks; ++i) {
      XTestFakeButtonEvent(client_, 1, True, CurrentTime);
      XTestFakeButtonEvent(client_, 1, False, CurrentTime);
    }
    Settle();
  }

  Display* client_ = nullptr;
  std::unique_ptr<ZControl> window_;
  ZTreeControl* tree_ = nullptr;
  ZTreeNode* bass_ = nullptr;
  ZSelector* selector_ = nullptr;
  ZPianoControl* piano_ = nullptr;
  ZVectorEditor* vector_ = nullptr;
  ZPoint origin_;
};

TEST_F(Widgets3Window, TheWidgetsShowAsTheirGoldenAndTheTreeFollowsKeysAndClicks) {
  Build();
  Show();
  testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
  Settle();
  ZBitmap shot;
  system_->InvalidateRect(*window_, ZRect{0, 0, window_->Width() - 1, window_->Height() - 1});
  ASSERT_TRUE(system_->GetScreenshot(*window_, shot));
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "widgets-3.png");

  // Rows: Presets, Bass, Deep, Round, Lead, Rooms, Hall. A click on the
  // caption of Bass makes it current and gives the tree the keys.
  ClickRow(1, 120, 1);
  ASSERT_EQ(tree_->CurrentNode, bass_);
  Key(XK_Down);
  EXPECT_EQ(tree_->CurrentNode, bass_->Children[0]);
  // Space on a node with a check box toggles its check.
  Key(XK_space);
  EXPECT_EQ(bass_->Children[0]->CheckState(), 0);
  // Right and Left belong to the control base: the current node stays.
  Key(XK_Right);
  Key(XK_Left);
  EXPECT_EQ(tree_->CurrentNode, bass_->Children[0]);
  // A double click on Bass closes it.
  ClickRow(1, 120, 2);
  EXPECT_FALSE(bass_->IsOpen());
  EXPECT_EQ(tree_->CurrentNode, bass_);
  ZGlobalPendingEvents().ExecuteAll();
}

}  // namespace x11_widgets3_window_test
