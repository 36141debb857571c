// A window of the widgets as a user meets them: two labelled fields in a
// two-column form, a repeat button and a three-column list with check
// boxes and a selection, shown as a real window of the textured style and
// compared with its reviewed golden; then a real press held on the repeat
// button clicks it at once and twice more within 1.2 s, and its release
// clicks no more.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "core/ZEvent.h"
#include "graphics/ZBitmap.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlContentStml.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZRepeaterButton.h"
#include "gui/standard/ZStatic.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/widgets/ZListBox.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_widgets_window_test {

namespace {

ZControlContentRef Caption(const char* text) { return ZControlContentRef::FromString(ZString(text), 24); }

class Clicks : public ZEventReceiver {
 public:
  void On(ZControlNotice*) { ++count; }
  int count = 0;
};

}  // namespace

class WidgetsWindow : public testsupport::X11StyledGui {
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

  // The form, the repeat button and the list one below the other.
  void Build() {
    window_ = std::make_unique<ZControl>();
    window_->ControlType = 2;
    window_->SetStyle(&style_);
    auto* stack = new ZStackLayout(*window_, ZStackLayout::kVertical);

    auto* form = new ZPanel(window_.get(), ZString("form"), false);
    form->LayoutRatioY = 0;
    auto* frequency = new ZStatic(form, ZString("frequency"), Caption("440 Hz"), true);
    auto* gain = new ZStatic(form, ZString("gain"), Caption("-3.0 dB"), true);
    labels_[0] = form->AddLabelledChild(Caption("Frequency"), frequency);
    labels_[1] = form->AddLabelledChild(Caption("Gain"), gain);
    stack->AddControl(*form);

    repeat_ = new ZRepeaterButton(window_.get(), ZString("more"), Caption("More"));
    repeat_->LayoutRatioX = 0;
    repeat_->LayoutRatioY = 0;
    repeat_->MinimalClientSize = ZSize{80, 22};
    stack->AddControl(*repeat_);

    list_ = new ZTextListBox(window_.get(), ZString("bands"));
    list_->SetItemChecks(true);
    list_->SetListFlag(ZTextListBox::kMultiSelect, true);
    list_->ColumnCount = 3;
    list_->MinVisibleRows = 3;
    list_->MinimalClientSize = ZSize{300, 0};
    const char* names[] = {"Low", "Low mid", "Mid", "High mid", "High", "Air", "Side", "Centre", "Depth"};
    for (const char* name : names) {
      auto item = std::make_unique<ZTextListItem>(ZString(name));
      item->Header.HasCheckBox = true;
      list_->AddItem(std::move(item));
    }
    for (int32_t i : {0, 2, 4, 7}) list_->ItemAt(i)->Header.Check = 1;
    list_->SetItemSelected(3, true, false);
    list_->SetItemSelected(4, true, false);
    list_->SelectItem(4, false);
    stack->AddControl(*list_);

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
  // The window system's loop runs for a while: its timers and late paints
  // (the activation's) come through.
  void Settle(std::chrono::milliseconds time) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < time) {
      system_->ProcessPendingMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  Display* client_ = nullptr;
  std::unique_ptr<ZControl> window_;
  ZLabel* labels_[2] = {nullptr, nullptr};
  ZRepeaterButton* repeat_ = nullptr;
  ZTextListBox* list_ = nullptr;
  ZPoint origin_;
};

TEST_F(WidgetsWindow, FormRepeatButtonAndListShowAsTheirGoldenAndAHeldPressRepeats) {
  Build();
  // The labels stand in the first column, each before its field.
  ASSERT_NE(labels_[0], nullptr);
  EXPECT_EQ(labels_[0]->Name(), ZString("frequencyLabel"));
  EXPECT_EQ(labels_[1]->Name(), ZString("gainLabel"));
  EXPECT_LT(labels_[0]->RectInWindow().right, window_->Children()[0]->Children()[1]->RectInWindow().left);
  EXPECT_LT(labels_[0]->RectInWindow().bottom, labels_[1]->RectInWindow().top);
  // Three rows of three items: every item in view, no scroll bar.
  EXPECT_EQ(list_->FullyVisibleCount, 9);
  EXPECT_FALSE(list_->VScrollBar->Shown);

  Show();
  testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
  testsupport::DrainX11AndEvents(client_, *system_);
  ZBitmap shot;
  system_->InvalidateRect(*window_, ZRect{0, 0, window_->Width() - 1, window_->Height() - 1});
  ASSERT_TRUE(system_->GetScreenshot(*window_, shot));
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "widgets-1.png");

  // A real press held for 1.2 s: clicks at 0, 500 and 950 ms.
  Clicks clicks;
  repeat_->ClickEvent.AddListener(&clicks, &Clicks::On);
  const ZRect button = repeat_->RectInWindow();
  testsupport::MoveMouseX11(client_, *system_, origin_.x + (button.left + button.right) / 2,
                            origin_.y + (button.top + button.bottom) / 2);
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  Drain();
  Settle(std::chrono::milliseconds(1200));
  EXPECT_TRUE(repeat_->IsRepeating());
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Drain();
  EXPECT_FALSE(repeat_->IsRepeating());
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(clicks.count, 3);
  // Nothing after the release.
  Settle(std::chrono::milliseconds(600));
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(clicks.count, 3);
}

}  // namespace x11_widgets_window_test
