#include "gui/presets/ZPresetDialogs.h"

#include "core/ZEvent.h"
#include "gui/ZMessageBox.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZStatic.h"
#include "gui/standard/ZTextEditorWindow.h"

namespace preset_dialogs {

constexpr uint8_t kCaptionFlags = 24;
constexpr int32_t kYes = 3;
constexpr int32_t kNo = 4;
constexpr int32_t kChoiceBase = 100;

class EnteredText final : public ZEventReceiver {
 public:
  void OnEntered(ZTextEntered* entered) {
    confirmed = true;
    if (entered != nullptr && entered->text != nullptr) text = *entered->text;
  }
  bool confirmed = false;
  ZString text;
};

}  // namespace preset_dialogs

bool ZPresetDialogs::OwnTextDialog(ZControl* owner, const ZString& caption, ZString& text, bool multiLine) {
  if (owner == nullptr || !owner->Window()->HasPlatformWindow()) return false;
  ZTextEditorWindow dialog(*owner->Window(), ZString("EditDialog"), caption, text, 0, nullptr);
  if (multiLine) {
    dialog.Edit().EditFlags = static_cast<uint8_t>(dialog.Edit().EditFlags | ZEdit::kMultiLine | ZEdit::kWrapLines);
    dialog.Edit().MinimumLines = 5;
  }
  preset_dialogs::EnteredText entered;
  dialog.Entered.AddListener(&entered, &preset_dialogs::EnteredText::OnEntered);
  if (owner->GetStyle() != nullptr) dialog.InheritStyle(owner);
  dialog.ShowModal();
  if (!entered.confirmed) return false;
  text = entered.text;
  return true;
}

bool ZPresetDialogs::OwnQuestionDialog(ZControl* owner, const ZString& question, bool markup) {
  ZControl* root = ZMessageBox::RootOf(owner);
  if (root == nullptr || owner == nullptr || !owner->Window()->HasPlatformWindow()) return false;
  ZControl window(root, ZString("Question"));
  window.CaptionKind = 2;
  window.AutoSaveState = false;
  window.CreateWindow(owner->Window(), ZString("Question"), 0, {0, 0}, {0, 0}, false);
  if (owner->GetStyle() != nullptr) window.InheritStyle(owner);
  ZControlContentRef content = ZControlContentRef::FromString(question, preset_dialogs::kCaptionFlags);
  if (markup) {
    content = ZControlContentRef();
    content.Edit().SetStml(question);
  }
  auto* text = new ZStatic(&window, ZString("Message"), content);
  (new ZSideLayout(window, ZSideLayout::kTop))->AddControl(*text);
  new ZSideLayout(window, ZSideLayout::kBottom);
  window.AddButton(ZControlContentRef::FromString(ZString("Yes"), preset_dialogs::kCaptionFlags), preset_dialogs::kYes,
                   true);
  window.AddButton(ZControlContentRef::FromString(ZString("No"), preset_dialogs::kCaptionFlags), preset_dialogs::kNo,
                   false);
  return window.ShowModal() == preset_dialogs::kYes;
}

int32_t ZPresetDialogs::OwnChoiceDialog(ZControl* owner, const ZString& question, const char* const* buttons,
                                        int32_t count) {
  ZControl* root = ZMessageBox::RootOf(owner);
  if (root == nullptr || owner == nullptr || !owner->Window()->HasPlatformWindow() || count <= 0) return count;
  ZControl window(root, ZString("Question"));
  window.CaptionKind = 2;
  window.AutoSaveState = false;
  window.CreateWindow(owner->Window(), ZString("Question"), 0, {0, 0}, {0, 0}, false);
  if (owner->GetStyle() != nullptr) window.InheritStyle(owner);
  auto* text = new ZStatic(&window, ZString("Message"), ZControlContentRef::FromString(question, preset_dialogs::kCaptionFlags));
  (new ZSideLayout(window, ZSideLayout::kTop))->AddControl(*text);
  new ZSideLayout(window, ZSideLayout::kBottom);
  // Modal values clear of the 2 that closing the box gives: a closed box
  // answers the last (the cancelling) button.
  for (int32_t i = 0; i < count; ++i)
    window.AddButton(ZControlContentRef::FromString(ZString(buttons[i]), preset_dialogs::kCaptionFlags),
                     preset_dialogs::kChoiceBase + i, i == count - 1);
  const int32_t result = window.ShowModal() - preset_dialogs::kChoiceBase;
  return result >= 0 && result < count ? result + 1 : count;
}

void ZPresetDialogs::OwnInformDialog(ZControl* owner, const ZString& message) {
  ZMessageBox::ShowError(owner, message, ZString("Information"));
}
