// The message boxes as real modal windows of the textured style, driven by
// real input while the call under test blocks in its loop: the error box
// (its golden; Enter, a click and Escape each end it), the question (Enter
// answers the default, Escape leaves it open, the window manager's close
// answers no), the three-way choice (its golden; clicks answer 1 to 3, a
// close 0), the width rules (also over an owner off the screen's middle),
// a box nested in another modal run, and the
// wait cursor lifted while a box waits.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/dialogs/ZModalCursorGuard.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZStatic.h"
#include "gui/styles/ZTexturedStyle.h"
#include "settings/ZResourceLibrary.h"
#include "settings/ZSettingsNode.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindowSystem.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11DialogOwnerFixture.h"
#include "tests/support/ZX11ModalScript.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_message_box_test {

using testsupport::ModalScript;

// Adds one downcast to the dialog-owner fixture: the script hands its steps the running modal as a
// plain ZControl, and the tests need the buttons and the message of the box behind it.
class MessageBoxTest : public testsupport::X11DialogOwner {
 protected:
  // Casting to a reference throws std::bad_cast when the modal is no message box, so a step that
  // meets another window fails instead of reading a wrong object.
  static ZMessageBox& Box(ZControl& modal) { return dynamic_cast<ZMessageBox&>(modal); }
};

TEST_F(MessageBoxTest, TheErrorBoxShowsItsGoldenAndEndsOnEnterAClickAndEscape) {
  const ZString message("The preset file could not be read.");
  {
    // The steps run while ShowError blocks, so whatever they capture by reference, the script
    // itself included, has to outlive that call.
    ModalScript script(client_, *system_);
    ZBitmap shot;
    // A step that returns true gives way to the next one; one that returns false is called again
    // on a later tick.
    script
        .Then([&](ZControl& modal) {
          ZMessageBox& box = Box(modal);
          EXPECT_EQ(box.Caption, ZString("Error"));
          EXPECT_EQ(box.ButtonCount(), 1);
          ZControlContentRef* close = box.Button(0)->GetContentRef();
          ZString text;
          close->GetText(text);
          EXPECT_EQ(text, ZString("Close"));
          EXPECT_EQ((*close)->iconKind, 2);
          EXPECT_EQ((*close)->icon, 26) << "the close icon";
          EXPECT_TRUE(box.Button(0)->IsDefault());
          // The pointer goes to a fixed far spot before the picture is taken, so the golden does
          // not depend on where earlier input left it or on a hovered button.
          XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
          shot = Picture(modal);
          return true;
        })
        .Then([&](ZControl&) {
          // Enter waits for a step of its own because it ends the box, and the picture needs the
          // box still on the screen.
          script.Key(XK_Return);
          return true;
        });
    // Started before the call, since nothing after ShowError runs until the box has ended.
    script.Start();
    ZMessageBox::ShowError(owner_.get(), message);
    // That the call came back does not tell what ended the box; a watchdog that stayed quiet shows
    // it was the key.
    EXPECT_FALSE(script.WatchdogFired()) << "Enter ended the box";
    EXPECT_TRUE(script.Finished());
    testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "dialogs-error.png", 2);
  }
  for (const bool click : {true, false}) {
    ModalScript script(client_, *system_);
    script.Then([&](ZControl& modal) {
      if (click)
        script.Click(*Box(modal).Button(0));
      else
        script.Key(XK_Escape);
      return true;
    });
    script.Start();
    ZMessageBox::ShowError(owner_.get(), message);
    EXPECT_FALSE(script.WatchdogFired()) << (click ? "a click" : "Escape") << " ended the box";
  }
}

TEST_F(MessageBoxTest, TheQuestionAnswersTheDefaultOnEnterIgnoresEscapeAndAnswersNoToTheSystemClose) {
  // Enter is expected to answer whatever the default is: with yesIsDefault false it lands on no,
  // and AskQuestion returns false.
  for (const bool yesIsDefault : {true, false}) {
    ModalScript script(client_, *system_);
    script.Then([&](ZControl&) {
      script.Key(XK_Return);
      return true;
    });
    script.Start();
    EXPECT_EQ(ZMessageBox::AskQuestion(owner_.get(), ZControlContentRef::FromString(ZString("Save?"), 24),
                                       yesIsDefault),
              yesIsDefault);
    EXPECT_FALSE(script.WatchdogFired());
  }
  {
    ModalScript script(client_, *system_);
    // Kept outside the step because the step is called repeatedly: five calls return false, and
    // the sixth makes the checks.
    int ticks = 0;
    script
        .Then([&](ZControl&) {
          script.Key(XK_Escape);
          return true;
        })
        .Then([&](ZControl& modal) {
          // A few ticks for the key to arrive; the box stays.
          if (++ticks < 6) return false;
          EXPECT_TRUE(system_->IsWindowVisible(modal)) << "Escape leaves the question open";
          EXPECT_EQ(modal.ModalResult, 0);
          // No is the default here, so the true expected below can come only from this click on
          // the yes button, not from a default answer.
          script.Click(*Box(modal).Button(0));
          return true;
        });
    script.Start();
    EXPECT_TRUE(ZMessageBox::AskQuestion(owner_.get(), ZControlContentRef::FromString(ZString("Save?"), 24), false));
    EXPECT_FALSE(script.WatchdogFired());
  }
  {
    ModalScript script(client_, *system_);
    script.Then([&](ZControl& modal) {
      // Yes is the default in this run, so the expected false shows that the close gives its own
      // answer and does not take the default.
      script.SendClose(modal);
      return true;
    });
    script.Start();
    EXPECT_FALSE(ZMessageBox::AskQuestion(owner_.get(), ZControlContentRef::FromString(ZString("Save?"), 24), true));
    EXPECT_FALSE(script.WatchdogFired());
  }
}

TEST_F(MessageBoxTest, TheChoiceShowsItsGoldenAnswersEachButtonAndZeroToTheSystemClose) {
  // Starts the script and blocks in the choice until it is answered, so a caller must have added
  // its steps before. The last argument, 2, is the zero-based index of the default button, here
  // Cancel.
  const auto ask = [&](ModalScript& script) {
    script.Start();
    const int32_t r = ZMessageBox::AskChoice(
        owner_.get(), ZControlContentRef::FromString(ZString("A preset of this name exists already."), 24),
        ZControlContentRef::FromString(ZString("Add"), 24), ZControlContentRef::FromString(ZString("Replace"), 24),
        ZControlContentRef::FromString(ZString("Cancel"), 24), 2);
    EXPECT_FALSE(script.WatchdogFired());
    return r;
  };
  for (int32_t i = 0; i < 3; ++i) {
    ModalScript script(client_, *system_);
    ZBitmap shot;
    script.Then([&](ZControl& modal) {
      // The three passes show the same box, so one picture and one check of the default are
      // enough.
      if (i == 0) {
        EXPECT_TRUE(Box(modal).Button(2)->IsDefault()) << "Cancel";
        EXPECT_TRUE(Box(modal).Button(2)->IsFocused());
        XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
        shot = Picture(modal);
      }
      script.Click(*Box(modal).Button(i));
      return true;
    });
    // Buttons count from 0 but answers from 1: a click on Button(2), Cancel, returns 3. That
    // leaves 0 free for a box closed without a choice.
    EXPECT_EQ(ask(script), i + 1);
    if (i == 0) testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "dialogs-choice.png", 2);
  }
  {
    ModalScript script(client_, *system_);
    int ticks = 0;
    script
        .Then([&](ZControl&) {
          script.Key(XK_Escape);
          return true;
        })
        .Then([&](ZControl& modal) {
          // Five ticks go by before the check, so an Escape that did end the box would have had
          // time to arrive.
          if (++ticks < 6) return false;
          EXPECT_EQ(modal.ModalResult, 0) << "Escape is no answer";
          script.SendClose(modal);
          return true;
        });
    EXPECT_EQ(ask(script), 0);
  }
}

TEST_F(MessageBoxTest, ALongMessageWrapsWithinEightHundredUnitsAShortOneKeepsOneHundredFiftyAndTheCallersContent) {
  ZString line;
  // Ten characters 200 times make 2000, far more than one line of the widest box can hold.
  for (int i = 0; i < 200; ++i) line.Append(ZString("wide text "));
  const ZControlContentRef longMessage = ZControlContentRef::FromString(line, 24);
  // At scale 2: an owner painted by the style read with "Resize" 2.
  ZTexturedStyle doubled;
  testsupport::LoadStyleLibrary(doubled, testsupport::BuiltInStyleLibraryBytes());
  // The attribute has to be in the resources before Initialize, which reads the scale from them.
  // The style is declared ahead of the control that uses it, so it is also destroyed after it.
  doubled.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(2.0));
  doubled.Initialize(nullptr);
  ZControl big(scope_->Module().OwnerWindow(), ZString("Big"));
  big.SetStyle(&doubled);
  big.AutoSaveState = false;
  big.CreateWindow(nullptr, ZString("Big"), 0, ZPoint{40, 40}, ZSize{0, 0}, false);
  // The box takes its style, and with it the scale, from its owner, so the same message is
  // measured under both styles. PerformLayout is enough to size it; no modal run is needed.
  for (ZControl* owner : {owner_.get(), &big}) {
    ZMessageBox box(owner, ZString("Wide"), longMessage, 1, 0);
    box.PerformLayout();
    const double scale = box.GetStyle()->GetScale();
    // The limit grows with the scale: at 2 the message may take 1600 pixels, and ScaleX(40) allows
    // for what the box adds around it.
    EXPECT_LE(box.Width(), static_cast<int32_t>(800 * scale) + box.GetStyle()->ScaleX(40)) << scale;
    EXPECT_GT(box.MessageControl()->Height(), 3 * box.Button(0)->Height()) << "wrapped over several lines";
    // The caller passed 24, which is 16 + 8, and the box's content holds just 8. The box changes a
    // copy, as the check of longMessage after the loop confirms.
    EXPECT_EQ((*box.MessageControl()->GetContentRef())->textFlags, 8);
  }
  EXPECT_DOUBLE_EQ(ZMessageBox(&big, ZString(), longMessage, 1, 0).GetStyle()->GetScale(), 2.0);
  EXPECT_EQ(longMessage->textFlags, 24) << "the caller's content is its own";
  ZMessageBox wide(owner_.get(), ZString("Wide"), longMessage, 1, 0);
  wide.PerformLayout();
  // Two buttons with default index 3, which is past the last index 1: neither button becomes the
  // default or takes the focus, and DefaultButtons stays empty.
  ZMessageBox narrow(owner_.get(), ZString("OK"), ZControlContentRef::FromString(ZString("OK"), 24), 2, 3);
  narrow.PerformLayout();
  EXPECT_LT(narrow.Width(), wide.Width());
  EXPECT_GE(narrow.MessageControl()->Width(), 150);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(narrow.Button(i)->IsDefault());
    EXPECT_FALSE(narrow.Button(i)->IsFocused());
  }
  EXPECT_TRUE(narrow.DefaultButtons.empty());
}

// A long message over an owner off the screen's middle wraps narrower, so
// that the box can stand centred over the owner and inside the screen; an
// owner near the edge keeps the box half the screen wide (it is moved
// inside the screen instead), and a box without an owner may be as wide as
// the screen allows.
TEST_F(MessageBoxTest, ALongMessageWrapsNarrowEnoughToStandCentredOverItsOwnerOnTheScreen) {
  ZString line;
  for (int i = 0; i < 200; ++i) line.Append(ZString("wide text "));
  const ZControlContentRef longMessage = ZControlContentRef::FromString(line, 24);
  const ZRect screen = system_->GetWorkAreaAt(nullptr);
  // Gives the reference width: how wide this message gets when no owner window off the middle
  // narrows it.
  ZMessageBox free(scope_->Module().OwnerWindow(), ZString("Wide"), longMessage, 1, 0);
  free.PerformLayout();
  const int32_t widest = free.Width();
  struct Case {
    int32_t ownerCentre;  // from the screen's left
    int32_t room;         // the widest the box may be
  };
  // A box centred over its owner can reach the nearer screen edge on both sides, so a centre 360
  // from the right edge leaves 2 * 360 = 720. A centre 120 from it would leave 240, which is below
  // half the screen, so half the screen applies instead.
  const Case cases[] = {
      {screen.Width() / 2, widest},
      {screen.Width() - 360, 720},
      {screen.Width() - 120, screen.Width() / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ownerCentre);
    ZControl owner(scope_->Module().OwnerWindow(), ZString("Owner"));
    owner.SetStyle(&style_);
    owner.AutoSaveState = false;
    // The owner is 200 wide, so starting 100 left of the wanted centre puts its middle exactly
    // there.
    owner.CreateWindow(nullptr, ZString("Owner"), 0, ZPoint{screen.left + c.ownerCentre - 100, 40}, ZSize{200, 200},
                       false);
    ZMessageBox box(&owner, ZString("Wide"), longMessage, 1, 0);
    box.PerformLayout();
    // Together the two bounds form a band: with a room of 720 the width must lie between 601 and
    // 720.
    EXPECT_LE(box.Width(), c.room);
    EXPECT_GT(box.Width(), c.room - 120) << "no narrower than it must be";
  }
}

TEST_F(MessageBoxTest, ABoxOpenedInAnotherModalRunReturnsFirstAndTheOuterWindowIsActiveAgain) {
  ZMessageBox outer(owner_.get(), ZString("Outer"), ZControlContentRef::FromString(ZString("Outer"), 24), 1, 0);
  std::vector<int> order;
  ModalScript script(client_, *system_);
  int ticks = 0;
  script
      .Then([&](ZControl& modal) {
        // The outer box is built here rather than by a static call, so the steps can tell it from
        // the inner one by address.
        EXPECT_EQ(&modal, &outer);
        // A handler of the outer window opens the inner box.
        ModalScript inner(client_, *system_);
        inner.Then([&](ZControl& innerModal) {
          EXPECT_NE(&innerModal, &outer);
          inner.Click(*Box(innerModal).Button(0));
          return true;
        });
        inner.Start();
        // Blocks in a second loop inside this step, so the outer script cannot reach its next step
        // before the inner box has returned. That is why 1 comes before 2 in the order.
        ZMessageBox::ShowInformation(&outer, ZString("Inner"));
        EXPECT_FALSE(inner.WatchdogFired());
        order.push_back(1);
        return true;
      })
      .Then([&](ZControl& modal) {
        // Three ticks pass first, as the window system needs a moment to make the outer window
        // active again.
        if (++ticks < 4) return false;
        EXPECT_EQ(&modal, &outer) << "the outer run goes on";
        EXPECT_EQ(system_->GetForegroundControl(), &outer) << "active again";
        modal.EndModal(1);
        modal.EndModal(4);
        order.push_back(2);
        return true;
      });
  script.Start();
  EXPECT_EQ(outer.Run(), 1) << "the first end keeps its result";
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(script.WatchdogFired());
}

namespace {

// The cursor image the server shows now.
std::vector<unsigned long> ShownCursor(Display* client) {
  XSync(client, False);
  std::vector<unsigned long> out;
  // Copies the pixels so that images can be compared by value after Xlib's block is freed. With no
  // image the result is empty.
  if (XFixesCursorImage* image = XFixesGetCursorImage(client)) {
    out.assign(image->pixels, image->pixels + image->width * image->height);
    XFree(image);
  }
  return out;
}

}  // namespace

TEST_F(MessageBoxTest, AWaitingBoxShowsTheArrowAndTheWaitCursorComesBackAlsoAfterAnException) {
  ZWindows& gui = scope_->Gui();
  const ZRect at = system_->GetWindowRect(*owner_);
  // The server shows the cursor of the window under the pointer, so the pointer must be over the
  // owner before its arrow is recorded.
  testsupport::MoveMouseX11(client_, *system_, at.left + 20, at.top + 40);
  const std::vector<unsigned long> ownerArrow = ShownCursor(client_);
  gui.BeginWaitCursor();
  // Applies the override at once, without waiting for the pointer to move.
  owner_->UpdateCursor();
  const std::vector<unsigned long> wait = ShownCursor(client_);
  // Stops the test if both images are equal, because the later comparisons could not tell the
  // arrow from the wait cursor.
  ASSERT_NE(wait, ownerArrow);
  {
    ModalScript script(client_, *system_);
    script.Then([&](ZControl& modal) {
      EXPECT_EQ(gui.CursorOverride, -1) << "lifted while the box waits";
      const ZRect box = system_->GetWindowRect(modal);
      // Only moves the pointer into the box; the image is read in the next step, after the loop
      // has had a chance to handle the motion.
      XTestFakeMotionEvent(client_, 0, box.left + modal.Width() / 2, box.top + 30, CurrentTime);
      XSync(client_, False);
      return true;
    });
    std::vector<unsigned long> inBox;
    script.Then([&](ZControl& modal) {
      inBox = ShownCursor(client_);
      script.Click(*Box(modal).Button(0));
      return true;
    });
    script.Start();
    ZMessageBox::ShowInformation(owner_.get(), ZString("Waiting"));
    EXPECT_FALSE(script.WatchdogFired());
    EXPECT_EQ(inBox, ownerArrow) << "the box shows the arrow";
    EXPECT_EQ(gui.CursorOverride, 1) << "the wait cursor is back";
  }
  {
    // An exception out of the run: the guard gives the wait cursor back.
    ZMessageBox box(owner_.get(), ZString("Thrown"), ZControlContentRef::FromString(ZString("x"), 24), 1, 0);
    bool thrown = false;
    try {
      // The guard lives inside the try block, so unwinding destroys it before the handler runs,
      // and the override is already 1 again at the check below. The box itself is never run.
      const ZModalCursorGuard guard(box);
      EXPECT_EQ(gui.CursorOverride, -1);
      throw std::runtime_error("from the loop");
    } catch (const std::runtime_error&) {
      thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(gui.CursorOverride, 1);
  }
  // The script left the pointer at the box, so it returns to the owner before the shown cursor is
  // compared with the recorded wait image.
  testsupport::MoveMouseX11(client_, *system_, at.left + 22, at.top + 40);
  owner_->UpdateCursor();
  EXPECT_EQ(ShownCursor(client_), wait);
  // Pairs with the BeginWaitCursor above, which stayed in force through both blocks.
  gui.EndWaitCursor();
}

}  // namespace x11_message_box_test
