// A window of the widgets as a user meets them: two labelled fields in a
// two-column form, a repeat button and a three-column list with check
// boxes and a selection, shown as a real window of the textured style and
// compared with its reviewed golden; then a real press held on the repeat
// button clicks it at once, again 500 ms later and then each nine tenths of
// the period before (no repeat early), and its release clicks no more.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <memory>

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
#include "tests/support/ZWaitFor.h"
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

  // A real press held: a click at once, the next 500 ms later, then one
  // each nine tenths of the period before (at 950 ms, ...). The repeats
  // are awaited as they come (a loaded machine makes them late, never
  // early), the period read as each one sets it.
  Clicks clicks;
  repeat_->ClickEvent.AddListener(&clicks, &Clicks::On);
  const ZRect button = repeat_->RectInWindow();
  testsupport::MoveMouseX11(client_, *system_, origin_.x + (button.left + button.right) / 2,
                            origin_.y + (button.top + button.bottom) / 2);
  const auto pressed = std::chrono::steady_clock::now();
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  Drain();
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(clicks.count, 1) << "the press clicks";
  EXPECT_TRUE(repeat_->IsRepeating());
  EXPECT_EQ(repeat_->Period, 500);
  struct Repeat {
    int32_t clicks;
    int32_t periodMs;  // the period it sets for the next
    std::chrono::milliseconds earliest;  // after the press
  };
  for (const Repeat& r : {Repeat{2, 450, std::chrono::milliseconds(500)}, Repeat{3, 405, std::chrono::milliseconds(950)}}) {
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
          system_->ProcessPendingMessages();
          ZGlobalPendingEvents().ExecuteAll();
          return clicks.count >= r.clicks;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(2)))
        << "the held press stopped repeating before click " << r.clicks;
    EXPECT_GE(std::chrono::steady_clock::now() - pressed, r.earliest) << "click " << r.clicks << " came early";
    EXPECT_EQ(clicks.count, r.clicks) << "one click a repeat";
    EXPECT_EQ(repeat_->Period, r.periodMs);
    EXPECT_TRUE(repeat_->IsRepeating());
  }
  // Released: the repeat's timer stops with the release, so nothing can
  // click after it.
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Drain();
  EXPECT_FALSE(repeat_->IsRepeating());
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(clicks.count, 3);
}

}  // namespace x11_widgets_window_test
