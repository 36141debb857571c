// The builder's rows that bind more than the element's own macro control:
// the XY pad's second axis and the order control's item switches.
#include <algorithm>
#include <string>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/ZControlContent.h"
#include "gui/editor/ZEditorTargets.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/editor/templates/ZOrderTemplate.h"
#include "gui/editor/templates/ZXYPadTemplate.h"
#include "params/multi/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "settings/ZSettingsNode.h"

namespace editor_pad_rows {

// Point captions are plain centred texts.
constexpr int32_t kCaptionFlags = 24;

// Numbers count from 1 while the list counts from 0: with 8 macros, 1 to 8 give entries 0 to 7,
// and 0 or 9 give null. An entry of another parameter type gives null too, so callers test the
// result just once.
ZMultiParameter* MacroAt(ZAudioPlugin& plugin, int32_t number) {
  const int32_t macros = static_cast<int32_t>(plugin.MultiParameterList.size());
  if (number < 1 || number > macros) return nullptr;
  return dynamic_cast<ZMultiParameter*>(plugin.MultiParameterList[static_cast<size_t>(number - 1)].get());
}

}  // namespace editor_pad_rows

// The second axis is resolved before the pad is made, so a bad "target2" throws with no control
// left behind. The result pairs the pad with the second macro's value parameter.
ZPluginEditor::SecondTarget ZPluginEditor::BuildXYPad(ZDataNode& element, ZMultiParameter& macro, int32_t number,
                                                      ZValuePart* xPart) {
  using namespace editor_pad_rows;
  const int32_t macros = static_cast<int32_t>(plugin_->MultiParameterList.size());
  const ZString target2 = element.GetAttributeText("target2", ZString());
  const int32_t m = ZEditorReadNumber(target2);
  ZMultiParameter* second = MacroAt(*plugin_, m);
  if (second == nullptr) {
    ZFormatter f(ZString("XY pad attached to multiparameter {0} by specifying '{2}' (mp count is {1})."));
    // The arguments fill the placeholders by number, not by their place in the text. The macro is
    // reported counted from 0: "target2" 9 with 8 macros reads "multiparameter 8", followed by '9'
    // as written.
    f.AddInteger(m - 1).AddInteger(macros).AddString(target2);
    throw ZException(f.Result());
  }
  SecondTarget result;
  result.value = second->ValueParameter();
  // Null when the second macro has no value parameter or its value part is of another type; the
  // pad is made in either case.
  auto* yPart = result.value != nullptr ? dynamic_cast<ZValuePart*>(result.value->GetValuePart()) : nullptr;
  auto* pad = new ZXYPadTemplate(this, element.GetAttributeText("target", ZString()), xPart, yPart);
  result.control = pad;
  const int32_t banks = macro.BankCount();
  // The last macro control has no neighbour to take the pad's second
  // axis from, so it keeps the plain pad.
  if (macro.Mode == ZMultiParameter::kBanks && banks > 2 && macro.XYPad4Banks && number != macros) {
    pad->SetPointMode(banks);
    // Bounded by both counts, so neither a missing bank nor a missing point is addressed. A bank
    // without a name gets a letter by position: index 0 is "A", index 2 is "C".
    for (int32_t i = 0; i < banks && i < pad->PointCount(); ++i) {
      ZString name = macro.BankName(i);
      if (name.IsEmpty()) name = ZString(std::u16string(1, static_cast<char16_t>(u'A' + i)));
      pad->PointCaptions[i] = ZControlContentRef::FromString(name, kCaptionFlags);
    }
  }
  return result;
}

void ZPluginEditor::BindOrderEnableParameters(ZDataNode& element, ZOrderTemplate& order) {
  using namespace editor_pad_rows;
  ZString text = element.GetAttributeText("enableparams", ZString());
  if (text.IsEmpty()) return;
  std::vector<ZString> entries;
  // Splits at commas and semicolons alike and keeps empty entries: "1,2;3" gives three, and "1,2,"
  // gives three as well, the last one empty. Empty entries therefore count in the comparison with
  // the order's items below.
  for (int32_t start = 0;;) {
    int32_t end = text.Length();
    for (int32_t i = start; i < text.Length(); ++i) {
      if (text.At(i) == u',' || text.At(i) == u';') {
        end = i;
        break;
      }
    }
    entries.push_back(text.Mid(start, end - start));
    if (end >= text.Length()) break;
    start = end + 1;
  }
  if (static_cast<int32_t>(entries.size()) != order.ItemCount())
    throw ZException(ZString("Order has incorrect number of enableparams."));
  const int32_t macros = static_cast<int32_t>(plugin_->MultiParameterList.size());
  // Every entry checked before the order takes one: a bad list binds none.
  std::vector<ZParameterBase*> parameters;
  for (const ZString& entry : entries) {
    const int32_t e = ZEditorReadNumber(entry);
    ZMultiParameter* macro = MacroAt(*plugin_, e);
    if (macro == nullptr) {
      ZFormatter f(ZString("Control attached to multiparameter {0} (mp count is {1})."));
      f.AddInteger(e - 1).AddInteger(macros);
      throw ZException(f.Result());
    }
    parameters.push_back(macro->ValueParameter());
  }
  // Parameters go in by list order, so entry k belongs to item k. The push comes before the count,
  // which makes a count of 1 mean the first occurrence: for macros 3, 3, 5 the counts are 1, 2, 1
  // and two listeners are added.
  for (ZParameterBase* parameter : parameters) {
    order.EnableParameters.push_back(parameter);
    // Once per parameter: two items on one switch repaint once.
    if (std::count(order.EnableParameters.begin(), order.EnableParameters.end(), parameter) == 1)
      parameter->OnChange.AddListener(&order, &ZOrderTemplate::OnEnableParameterChanged);
  }
}
