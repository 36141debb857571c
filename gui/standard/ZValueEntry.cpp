// ZValueControl::EnterValueByText: the value typed as text in a value-entry
// window next to the control; the second value of an interval through the
// standard edit dialog.
#include <memory>

#include "gui/controls/ZValueControl.h"
#include "gui/dialogs/ZEditDialogs.h"
#include "gui/dialogs/ZModalCursorGuard.h"
#include "gui/standard/ZTextEditorWindow.h"
#include "params/ZBoundValue.h"
#include "params/ZValuePart.h"

ZString ZValueControl::EntryPrompt(bool second) {
  ZString prompt(second ? "Enter new maximum value" : "Enter new value");
  const ZString name = GetValueName();
  if (!name.IsEmpty()) {
    prompt.Append(ZString(" : "));
    prompt.Append(name);
  }
  return prompt;
}

void ZValueControl::EnterValueByText(bool second) {
  ZValuePart* value = Chosen(second);
  if (value == nullptr) return;
  const ZModalCursorGuard cursor(*this);
  const ZString prompt = EntryPrompt(second);
  if (second) {
    std::unique_ptr<ZControl> dialog(EditDialogNonModal(*this, prompt, value->GetText(), this,
                                                        &ZValueControl::OnSecondValueEntered, true,
                                                        &value->GetInputFilter()));
    SetEditorWindow(std::move(dialog));
    return;
  }
  auto window = std::make_unique<ZTextEditorWindow>(*this, ZString("ValueByText"), prompt, value->GetText(), 1,
                                                    &value->GetInputFilter());
  // The value adds a panel of its kind (a piano for frequencies, note
  // lengths for times).
  if (auto* bound = dynamic_cast<ZBoundValue*>(value)) bound->CreateControl(*window);
  window->PlacePopup(this, true);
  window->Entered.AddListener(this, &ZValueControl::OnValueEntered);
  window->ShowNonModal();
  SetEditorWindow(std::move(window));
}

void ZValueControl::OnValueEntered(ZTextEntered* entered) {
  if (entered != nullptr && entered->text != nullptr) TakeEnteredText(false, *entered->text);
}

void ZValueControl::OnSecondValueEntered(ZTextEntered* entered) {
  if (entered != nullptr && entered->text != nullptr) TakeEnteredText(true, *entered->text);
}
