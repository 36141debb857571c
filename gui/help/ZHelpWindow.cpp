#include "gui/help/ZHelpWindow.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "gui/ZCaptionButton.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlContentStml.h"
#include "gui/dialogs/ZMessageBox.h"
#include "settings/ZSettingsNode.h"

namespace {

const char* const kTagSets =
    "<tagset name=\"name\"><l1><cred></tagset>"
    "<tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset>"
    "<tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset>"
    "<tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset>"
    "<tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset>";
const char* const kOwnHelp = "<p><s/>";
const char* const kPart = "<p><s/><left>";
const char* const kHint =
    "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is "
    "captured by another application, try using Ctrl+F1 or Ctrl+H.</cgreen></i>";

// The "info" a control writes into a node, when it writes one.
bool InfoOf(const ZDataNode& node, ZString& info) {
  if (!node.HasAttribute(ZHashedName("info"))) return false;
  info = node.GetAttribute().GetString();
  return true;
}

// A part's text, once: the controls of one macro (its knob, label and
// value) carry the same help, which the box lists a single time.
void AppendPart(ZString& out, const ZString& text, std::vector<ZString>& listed) {
  if (std::find(listed.begin(), listed.end(), text) != listed.end()) return;
  listed.push_back(text);
  out.Append(ZString(kPart));
  out.Append(text);
}

void AppendSubControlHelp(ZControl& control, ZString& out, std::vector<ZString>& listed) {
  if (!control.ShowSubControlHelp) return;
  for (const ZCaptionButton* button : control.CaptionButtons)
    if (button != nullptr && button->Visible && !button->HelpText.IsEmpty()) AppendPart(out, button->HelpText, listed);
  for (ZControl* child : control.Children()) {
    if (!child->Shown) continue;
    if (child->HelpRoot) {
      AppendSubControlHelp(*child, out, listed);
    } else if (child->ListInParentHelp) {
      ZDataNode node;
      child->ExportHelpInfo(node);
      ZString info;
      if (InfoOf(node, info)) AppendPart(out, info, listed);
    }
  }
}

// The listing of the parts, leaving out the texts already listed (the
// control's own among them).
ZString SubControlHelp(ZControl& control, std::vector<ZString> listed) {
  ZString out;
  AppendSubControlHelp(control, out, listed);
  return out;
}

}  // namespace

ZString HelpTagSets() { return ZString(kTagSets); }

ZString GetSubControlHelp(ZControl& control) { return SubControlHelp(control, {}); }

namespace {

// The control the help is of: up from the control while it uses its
// parent's help, below its window; every control on the way writes into
// the one node, so the highest text wins.
ZControl* CollectOwnHelp(ZControl* control, ZDataNode& node) {
  ZControl* at = control;
  while (!at->IsWindow() && at->UseParentHelp && at->Parent() != nullptr) {
    at->ExportHelpInfo(node);
    at = at->Parent();
  }
  at->ExportHelpInfo(node);
  return at;
}

ZString Markup(ZControl* control, ZControl** shownFor) {
  ZDataNode node;
  ZControl* at = CollectOwnHelp(control, node);
  if (shownFor != nullptr) *shownFor = at;
  ZString body;
  ZString info;
  const bool hasInfo = InfoOf(node, info);
  if (hasInfo) {
    body.Append(ZString(kOwnHelp));
    body.Append(info);
  }
  const ZString parts = SubControlHelp(*at, hasInfo ? std::vector<ZString>{info} : std::vector<ZString>{});
  body.Append(parts);
  if (!parts.IsEmpty()) body.Append(ZString(kHint));
  if (!hasInfo && parts.IsEmpty()) return ZString();
  ZString text = HelpTagSets();
  text.Append(body);
  return text;
}

}  // namespace

ZString GetHelpMarkup(ZControl* control) { return control != nullptr ? Markup(control, nullptr) : ZString(); }

void ShowHelpMarkup(ZControl* owner, const ZString& markup, const ZString& caption) {
  auto document = std::make_unique<ZStmlContentDocument>();
  document->document.SetText(markup);
  ZMessageBox::ShowInformation(owner, ZControlContentRef::FromStml(document.release()), caption);
}

void ShowHelp(ZControl* control) {
  if (control == nullptr) return;
  ZControl* at = nullptr;
  const ZString text = Markup(control, &at);
  // Nothing to tell: no box at all.
  if (text.IsEmpty()) return;
  ShowHelpMarkup(at->Window(), text, ZString("Help"));
}

void ShowHelpFromHook(ZWindowsModule*, int32_t, ZControl* control) { ShowHelp(control); }
