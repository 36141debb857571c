/*
 * Shows a colour as a framed swatch and, in the selecting button, edits it in a modal colour
 * editor. Reading, painting and saving go through color_, which may point to a colour outside the
 * button. The description, the saved state, live edits and the dialog's result all arrive through
 * SetColor, which repaints only on a real change. SetColor posts no change notice itself; the
 * dialog's paths call PostChanged after it.
 */
#include "gui/widgets/ZColorButton.h"

#include "core/ZEvent.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControlNotice.h"
#include "gui/widgets/ZColorEditor.h"
#include "gui/windows/ZWindowsModule.h"
#include "settings/ZSettingsNode.h"

namespace {

const ZHashedName kColorKey("color");

}  // namespace

ZColorButton::ZColorButton(ZControl* parent, const ZString& name, const ZColorReference& reference)
    : ZButton(parent, name, ZControlContentRef::FromString(ZString(), 24)) {
  // An outside colour is used in place and not copied, so it must live as long as the button uses
  // it.
  if (reference.outside != nullptr) {
    color_ = reference.outside;
  } else if (reference.set) {
    own_ = reference.value;
  }
}

void ZColorButton::SetColor(ZColor color) {
  // Set even for an equal colour: it tells that a colour was given, not that it differs.
  ColorChanged = true;
  if (color.Word() == color_->Word()) return;
  *color_ = color;
  Invalidate();
}

void ZColorButton::ReadDescription(ZDataNode& node) {
  ZButton::ReadDescription(node);
  if (node.HasAttribute(kColorKey)) SetColor(ZColor::FromText(node.GetAttributeText(kColorKey, ZString())));
}

void ZColorButton::GetContentSize(int32_t& width, int32_t& height) {
  ZStyles* style = GetStyle();
  width = style != nullptr ? style->ScaleX(32) : 32;
  height = style != nullptr ? style->ScaleY(16) : 16;
}

void ZColorButton::PaintContent(ZControlDrawer& drawer) {
  ZButton::PaintContent(drawer);
  const ZRect r = ClientRect;
  const ZColor frame = GetStyleColor(1);
  drawer.Rectangle(ZRect{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4}, frame, kDrawAlphaBlend);
  ZColor fill = *color_;
  // The swatch takes the frame's alpha, so the two fade together and the colour's own alpha does
  // not show.
  fill.SetAlpha(frame.Alpha());
  drawer.FillRectangle(ZRect{r.left + 5, r.top + 5, r.right - 5, r.bottom - 5}, fill, kDrawAlphaBlend);
}

bool ZColorButton::SaveState(ZDataNode& node) {
  ZControl::SaveState(node);
  node.SetAttribute(kColorKey, ZVariant(ZColor::ToText(*color_)));
  return true;
}

void ZColorButton::LoadState(ZDataNode& node) {
  ZControl::LoadState(node);
  // Without the attribute the current colour is the default, but ColorChanged is set all the same.
  SetColor(ZColor::FromText(node.GetAttributeText(kColorKey, ZColor::ToText(*color_))));
}

void ZColorSelectButton::Click(ZPoint position) {
  ZButton::Click(position);
  // The press's own change notice goes: the dialog's outcome is the change
  // (one after the dialog, one per live edit).
  Changed.ClearPending();
  // A click that arrives while the dialog is open must not open a second one.
  if (editor_ != nullptr) return;
  // A copy, because live edits overwrite the button's colour while the dialog runs.
  const ZColor old = Color();
  ZControl* root = Module() != nullptr ? Module()->OwnerWindow() : nullptr;
  ZColorEditor editor(root, ZString("ColorEditor"), ZColorReference());
  editor.AddOkCancelButtons(false);
  editor.CreateWindow(this, ZString("Select a color"), 0, ZPoint{0, 0}, ZSize{0, 0}, false);
  editor.ControlType = 2;
  editor.SetCaptionType(2);
  editor.PerformLayout();
  editor.SetColor(old, true, true);
  editor.Changed.AddListener(this, &ZColorSelectButton::OnEditorChanged);
  editor_ = &editor;
  const int32_t result = editor.ShowModal();
  editor_ = nullptr;
  // Any result but 1 puts the old colour back over the live edits, and that too is posted as a
  // change.
  SetColor(result == 1 ? editor.VariableColor() : old);
  PostChanged();
  // Changes the editor queued are the dialog's: they go with it.
  editor.Changed.DisconnectReceiver(this);
}

void ZColorSelectButton::OnEditorChanged(ZControlNotice* notice) {
  const auto* editor = dynamic_cast<const ZColorEditor*>(notice->control);
  if (editor == nullptr) return;
  SetColor(editor->VariableColor());
  PostChanged();
}

void ZColorSelectButton::PostChanged() {
  ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
}
