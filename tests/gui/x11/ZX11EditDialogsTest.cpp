// The text-entry dialogs as real modal windows, typed into through XTest
// while the call under test blocks: EditDialog answers Ok (also for an
// empty text) and leaves the text alone for Cancel, Escape and the window
// manager's close; without Cancel only Ok exists; the masked field shows
// "#" (its golden) and answers the real text; the name-and-information
// dialog answers both texts or neither, and a real preset manager's create
// command goes through it; the text window reopens at the size last given;
// the non-modal dialog hands Ok's text to each listener once.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string>

#include "core/ZException.h"
#include "gui/ZEditDialogWithInfo.h"
#include "gui/ZPluginEditorWindow.h"
#include "graphics/ZBitmap.h"
#include "gui/dialogs/ZEditDialogs.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/windows/ZGuiSettings.h"
#include "system/ZPlatformText.h"
#include "tests/presets/ZPresetTestSupport.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11DialogOwnerFixture.h"
#include "tests/support/ZX11ModalScript.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_edit_dialogs_test {

using testsupport::ModalScript;

// A case queues its steps in a ModalScript, starts it, and only then makes the call that blocks;
// the steps run against the open dialog meanwhile. They capture locals by reference, so the script
// and those locals have to outlive the blocking call.
class EditDialogs : public testsupport::X11DialogOwner {
 protected:
  // The cast is to a reference, so a modal window of another type raises std::bad_cast instead of
  // giving a null to check.
  static ZTextEditorWindow& Dialog(ZControl& modal) { return dynamic_cast<ZTextEditorWindow&>(modal); }
  static void Type(ModalScript& script, const std::string& text) {
    // For printable ASCII the keysym has the character's own number: 'a' and XK_a are both 0x61.
    // Control characters do not map this way, so Enter or BackSpace have to be sent by their XK_
    // names.
    for (const char c : text) script.Key(static_cast<KeySym>(c));
  }
  static std::string U(const ZString& s) { return zplatform::ToUtf8(s); }
};

TEST_F(EditDialogs, OkAnswersTheTypedTextAlsoEmptyAndEveryOtherEndLeavesTheTextAlone) {
  enum End { kCancel, kEscape, kClose, kOk, kOkEmpty };
  // A failure prints the enumerator as a number, from 0 for kCancel to 4 for kOkEmpty.
  for (const End end : {kCancel, kEscape, kClose, kOk, kOkEmpty}) {
    ModalScript script(client_, *system_);
    script.Then([&](ZControl& modal) {
      ZTextEditorWindow& dialog = Dialog(modal);
      EXPECT_EQ(U(dialog.Name()), "EditDialog");
      EXPECT_NE(dialog.CancelButton(), nullptr);
      // The step returns bool, and the ASSERT macros need a void function, so the null case is
      // left by hand before the switch can dereference the button.
      if (dialog.CancelButton() == nullptr) return true;
      switch (end) {
        case kCancel:
          Type(script, "lost");
          script.Click(*dialog.CancelButton());
          break;
        case kEscape:
          Type(script, "lost");
          script.Key(XK_Escape);
          break;
        case kClose:
          script.SendClose(modal);
          break;
        case kOk:
          Type(script, "abc");
          script.Click(*dialog.OkButton());
          break;
        case kOkEmpty:
          // One BackSpace has to clear all eight characters of "old name", which works only while
          // the dialog opens with its text selected. Enter then takes the place of a click on Ok.
          script.Key(XK_BackSpace);
          script.Key(XK_Return);
          break;
      }
      return true;
    });
    script.Start();
    // Goes in as the text to edit and comes out as the answer, so it is set afresh for each
    // ending.
    ZString text("old name");
    const bool accepted = EditDialog(*owner_, ZString("Rename"), text, true);
    EXPECT_FALSE(script.WatchdogFired()) << end;
    EXPECT_EQ(accepted, end == kOk || end == kOkEmpty) << end;
    // kOk gives "abc" and kOkEmpty gives ""; the other three keep "old name". An accepted empty
    // text is told from a refusal by the returned bool, not by the text.
    EXPECT_EQ(U(text), end == kOk ? "abc" : end == kOkEmpty ? "" : "old name") << end;
  }
}

TEST_F(EditDialogs, WithoutCancelOnlyOkExistsAndTheMaskedFieldShowsHashesButAnswersTheText) {
  ModalScript script(client_, *system_);
  // Filled inside the second step and compared after the dialog has ended, so it lives outside
  // both steps.
  ZBitmap shot;
  script
      .Then([&](ZControl& modal) {
        ZTextEditorWindow& dialog = Dialog(modal);
        EXPECT_EQ(dialog.CancelButton(), nullptr);
        int32_t buttons = 0;
        // Counts the buttons among the direct children, so a Cancel button that CancelButton() did
        // not report would still be found.
        for (ZControl* child : dialog.Children()) buttons += dynamic_cast<ZButton*>(child) != nullptr ? 1 : 0;
        EXPECT_EQ(buttons, 1) << "Ok alone";
        EXPECT_EQ(dialog.Edit().HiddenChar, u'#');
        Type(script, "secret");
        return true;
      })
      .Then([&](ZControl& modal) {
        ZEdit& edit = Dialog(modal).Edit();
        // The keys sent by the first step may still be on their way. Returning false has this step
        // tried again later, so the picture is not taken with fewer than six hashes.
        if (U(edit.Text()) != "secret") return false;
        XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
        // The picture with the caret shown, whatever the blink's phase.
        edit.BlinkTimer().Stop();
        // One tick by hand turns a hidden caret on. Were the timer still running, its next tick
        // could hide the caret again before the picture.
        if (!edit.CaretShown()) edit.OnBlinkTimer();
        shot = Picture(modal);
        script.Key(XK_Return);
        return true;
      });
  script.Start();
  ZString text;
  // The false leaves out Cancel, and the last true masks the field.
  EXPECT_TRUE(EditDialog(*owner_, ZString("Password"), text, false, nullptr, true));
  EXPECT_FALSE(script.WatchdogFired());
  EXPECT_EQ(U(text), "secret");
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "dialogs-masked.png", 2);
}

TEST_F(EditDialogs, TheNameAndInformationDialogAnswersBothTextsOrNeither) {
  for (const bool ok : {true, false}) {
    ModalScript script(client_, *system_);
    script.Then([&](ZControl& modal) {
      ZTextEditorWindow& dialog = Dialog(modal);
      EXPECT_EQ(U(dialog.Name()), "EditDialogWithInfo");
      ZEdit* info = dialog.SecondEdit();
      EXPECT_NE(info, nullptr);
      if (info == nullptr) return true;
      EXPECT_EQ(U(info->Caption), "Information");
      EXPECT_EQ(U(info->Text()), "old info");
      // The keys land in the name field and replace "old", so the result is "new" and not
      // "oldnew". The second field is filled directly, without keys.
      Type(script, "new");
      info->SetText(ZString("typed info"));
      // Both fields are changed before either button is clicked, so the Cancel run shows that
      // edited texts are dropped, not merely that nothing was edited.
      script.Click(ok ? *dialog.OkButton() : *dialog.CancelButton());
      return true;
    });
    script.Start();
    ZString name("old"), info("old info");
    EXPECT_EQ(EditDialogWithInfo(*owner_, ZString("New preset"), name, ZString("Information"), info), ok);
    EXPECT_FALSE(script.WatchdogFired());
    EXPECT_EQ(U(name), ok ? "new" : "old");
    EXPECT_EQ(U(info), ok ? "typed info" : "old info");
  }
}

namespace {

// An editor window as the plug-in window is one: a control and the
// editor-window interface the preset manager talks to.
class EditorWindow : public ZControl, public ZPluginEditorWindow {
 public:
  using ZControl::ZControl;
};

}  // namespace

TEST_F(EditDialogs, ARealPresetManagersCreateCommandAppendsThePresetTypedIntoTheDialog) {
  ASSERT_NE(ZEditDialogWithInfo::Current(), nullptr) << "installed when the GUI module started";
  // Both managers are given this object's address. Declared before them, it is destroyed after
  // them.
  preset_test_support::ZRecordingOwner presetOwner;
  ZPresetManager manager;
  manager.SetType(&presetOwner, ZString("ZADSR"), nullptr, ZString());
  EditorWindow editor(scope_->Module().OwnerWindow(), ZString("Editor"));
  editor.SetStyle(&style_);
  editor.AutoSaveState = false;
  editor.CreateWindow(nullptr, ZString("Editor"), 0, ZPoint{50, 50}, ZSize{200, 120}, false);
  editor.ShowNonModal();
  Drain();
  ModalScript script(client_, *system_);
  script.Then([&](ZControl& modal) {
    ZTextEditorWindow& dialog = Dialog(modal);
    EXPECT_EQ(U(dialog.Caption), "Enter the name of the new preset");
    Type(script, "lead");
    dialog.SecondEdit()->SetText(ZString("bright"));
    script.Click(*dialog.OkButton());
    return true;
  });
  script.Start();
  // Blocks until the script has clicked Ok. The test makes no save call of its own, so this
  // command also has to write the set that the reader loads below.
  manager.CreatePresetWithDialog(&editor);
  EXPECT_FALSE(script.WatchdogFired());
  std::vector<ZDataNode*> presets;
  ZPresetManager::CollectPresets(manager.Document(), presets, true);
  // Fatal, because presets[0] is read next.
  ASSERT_EQ(presets.size(), 1u);
  EXPECT_EQ(U(presets[0]->GetAttributeText(ZHashedName("name"), ZString())), "lead");
  EXPECT_EQ(U(presets[0]->GetAttributeText(ZHashedName("info"), ZString())), "bright");
  // Written to the set file: a second manager reads it back.
  ZPresetManager reader;
  // The same owner and type name as the first manager, so LoadSet finds the set that one wrote. It
  // is a separate object, so its preset can only come from what was stored.
  reader.SetType(&presetOwner, ZString("ZADSR"), nullptr, ZString());
  reader.LoadSet();
  std::vector<ZDataNode*> read;
  ZPresetManager::CollectPresets(reader.Document(), read, true);
  EXPECT_EQ(read.size(), 1u);
}

TEST_F(EditDialogs, TheTextWindowHasOnlyOkAndReopensAtTheSizeLastGiven) {
  // Outside the block, since the second half compares against it after the first script is gone.
  ZSize given;
  {
    ModalScript script(client_, *system_);
    script
        .Then([&](ZControl& modal) {
          EXPECT_EQ(Dialog(modal).CancelButton(), nullptr);
          EXPECT_EQ(U(modal.Name()), "EditDialogMultiLine");
          // The size has to differ from the one the window opened with, or reopening at the
          // default would pass too. A window opened at 400 by 300 would have to come back at 460
          // by 340.
          modal.ResizeTo(modal.Width() + 60, modal.Height() + 40);
          return true;
        })
        .Then([&](ZControl& modal) {
          // Read in a later step than the resize and taken from the window itself, so the size it
          // really got is compared, not the one requested.
          given = modal.CurrentSize();
          script.Click(*Dialog(modal).OkButton());
          return true;
        });
    script.Start();
    ShowTextWindow(*owner_, ZString("Replacements"), ZString("one\ntwo"));
    EXPECT_FALSE(script.WatchdogFired());
  }
  ModalScript script(client_, *system_);
  ZSize reopened;
  script.Then([&](ZControl& modal) {
    reopened = modal.CurrentSize();
    // Escape ends this window although it has no Cancel button.
    script.Key(XK_Escape);
    return true;
  });
  script.Start();
  ShowTextWindow(*owner_, ZString("Replacements"), ZString("one\ntwo"));
  EXPECT_FALSE(script.WatchdogFired());
  EXPECT_EQ(reopened.cx, given.cx);
  EXPECT_EQ(reopened.cy, given.cy);
}

namespace {

// The call is counted and its text copied before a refusing listener throws, so a refusal still
// shows in count. The copy is needed because the event carries only a pointer to the text.
struct Listener : ZEventReceiver {
  void On(ZTextEntered* entered) {
    ++count;
    text = zplatform::ToUtf8(*entered->text);
    if (refuses) throw ZException(ZString("refused"));
  }
  int count = 0;
  bool refuses = false;
  std::string text;
};

}  // namespace

TEST_F(EditDialogs, TheNonModalDialogHandsOksTextToEachListenerOnceAndCancelNothing) {
  for (const KeySym end : {XK_Return, XK_Escape}) {
    Listener first, second;
    // The refusing listener is attached first, so the second one's count shows whether the
    // exception was kept from ending the round.
    first.refuses = true;
    // The call returns at once and the caller owns the window, hence the unique_ptr. The listeners
    // are declared earlier and so outlive it.
    std::unique_ptr<ZTextEditorWindow> dialog(
        EditDialogNonModal(*owner_, ZString("Value"), ZString("1"), &first, &Listener::On, true));
    dialog->Entered.AddListener(&second, &Listener::On);
    Drain();
    EXPECT_TRUE(system_->IsWindowVisible(*dialog)) << "returned before the user acted";
    // XTest keys go to whichever window has the focus, so the dialog is activated and the events
    // drained before typing.
    dialog->ActivateWindow();
    Drain();
    for (const char c : std::string("42")) {
      const KeyCode code = XKeysymToKeycode(client_, static_cast<KeySym>(c));
      XTestFakeKeyEvent(client_, code, True, 0);
      XTestFakeKeyEvent(client_, code, False, 0);
    }
    for (const bool down : {true, false}) XTestFakeKeyEvent(client_, XKeysymToKeycode(client_, end), down, 0);
    Drain();
    // Ending the dialog only hides it; the object stays valid until the unique_ptr lets go.
    EXPECT_FALSE(system_->IsWindowVisible(*dialog));
    const int expected = end == XK_Return ? 1 : 0;
    EXPECT_EQ(first.count, expected) << "the refusing listener";
    EXPECT_EQ(second.count, expected) << "the refusal stops no other listener";
    if (expected == 1) {
      EXPECT_EQ(second.text, "42");
    }
  }
  // The event itself: true when one listener returned, false without one.
  Listener refusing, plain;
  refusing.refuses = true;
  std::unique_ptr<ZTextEditorWindow> dialog(
      EditDialogNonModal(*owner_, ZString("Value"), ZString(), &refusing, &Listener::On, true));
  const ZString text("x");
  // Holds the addresses of the dialog and of text, so both have to stay alive through the calls
  // below.
  ZTextEntered payload{nullptr, dialog.get(), &text};
  EXPECT_FALSE(dialog->Entered.ExecuteImmediately(&payload)) << "the only listener raised";
  dialog->Entered.AddListener(&plain, &Listener::On);
  // The refusing listener throws again here; the one that returns normally is enough for true.
  EXPECT_TRUE(dialog->Entered.ExecuteImmediately(&payload));
  // The cast gives the null a listener type that matches &Listener::On; a bare nullptr carries no
  // class.
  std::unique_ptr<ZTextEditorWindow> none(
      EditDialogNonModal(*owner_, ZString("Value"), ZString(), static_cast<Listener*>(nullptr), &Listener::On, true));
  EXPECT_FALSE(none->Entered.ExecuteImmediately(&payload)) << "no listener";
  {
    // Deleted before the user acts: the listener is detached.
    Listener gone;
    // A raw pointer, because the window is deleted midway while its listener lives on; the
    // listener must then hold no link to the dead event.
    ZTextEditorWindow* shown = EditDialogNonModal(*owner_, ZString("Value"), ZString(), &gone, &Listener::On, true);
    EXPECT_TRUE(gone.IsConnectedTo(&shown->Entered));
    delete shown;
    EXPECT_EQ(gone.EventCount(), 0);
  }
}

}  // namespace x11_edit_dialogs_test
