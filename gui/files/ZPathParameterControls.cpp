/*
 * Picks one of three editors for a path parameter and ties it to the parameter in both directions.
 * A control's Changed is written to the parameter through the setter that fits the control's type;
 * the parameter's OnChange only asks for a new layout, in which the control reads the value
 * itself. The link lives in the control's platform data, so callers keep nothing but the returned
 * control.
 */
#include "gui/files/ZPathParameterControls.h"

#include <memory>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "gui/files/ZPathParameterBox.h"
#include "gui/files/ZPathParameterEdit.h"
#include "gui/files/ZPathParameterSelector.h"
#include "params/ZFileChoiceParameter.h"

namespace {

// "PPTH": the binding in the control's platform data, which owns it.
constexpr int32_t kBindingTag = ('P' << 24) | ('P' << 16) | ('T' << 8) | 'H';

// Holds plain references to both sides and owns neither, so the parameter has to stay valid for as
// long as events can reach this object.
class ZPathParameterListener final : public ZPlatformData, public ZEventReceiver {
 public:
  ZPathParameterListener(ZFileChoiceParameter& parameter, ZControl& control)
      : parameter_(parameter), control_(control) {
    control.Changed.AddListener(this, &ZPathParameterListener::OnControlChanged);
    parameter.OnChange.AddListener(this, &ZPathParameterListener::OnParameterChanged);
  }

 private:
  void OnControlChanged(ZControlNotice* notice) {
    (void)notice;
    // None of the three classes derives from another, so at most one cast succeeds and their order
    // does not matter.
    if (auto* selector = dynamic_cast<ZPathParameterSelector*>(&control_)) {
      // A value the selector set itself is already in the parameter and shown, so the selection
      // has not moved and nothing is written a second time.
      if (selector->SelectionMoved())
        parameter_.SetPathFromSelection(selector->SelectedFolder(), selector->SelectedFileName());
    } else if (auto* edit = dynamic_cast<ZPathParameterEdit*>(&control_)) {
      parameter_.SetPathFromEdit(edit->Text());
    } else if (auto* box = dynamic_cast<ZPathParameterBox*>(&control_)) {
      parameter_.SetPathFromFolderEdit(box->BaseFolder(), box->GetText());
    }
  }
  // The control's layout reads the value again.
  void OnParameterChanged(ZParameterEventPayload* payload) {
    (void)payload;
    control_.UpdateLayout();
  }

  ZFileChoiceParameter& parameter_;
  ZControl& control_;
};

}  // namespace

ZControl* CreatePathParameterControl(ZControl& parent, ZFileChoiceParameter& parameter) {
  const bool main = (parameter.TypeBits() & ZFileChoiceParameter::kMainEditBit) != 0;
  const ZString name = main ? parameter.GetName(false) : ZString(parameter.Id());
  ZControl* control = nullptr;
  // The file list is tested first: the folder-relative bit counts only for parameters that are not
  // file lists.
  if (parameter.IsFileList()) {
    auto* selector = new ZPathParameterSelector(&parent, name, parameter);
    selector->SetMinimumVisibleRows(parameter.SelectorOption());
    control = selector;
  } else if ((parameter.TypeBits() & ZFileChoiceParameter::kFolderRelativeBit) != 0) {
    control = new ZPathParameterBox(&parent, name, parameter);
  } else {
    control = new ZPathParameterEdit(&parent, name, parameter);
  }
  if (main) parent.SetMainControl(control);
  // The unique_ptr keeps the binding until the table has taken it. If InsertObject throws, release
  // is not reached and the binding is destroyed on return.
  auto binding = std::make_unique<ZPathParameterListener>(parameter, *control);
  try {
    control->PlatformData.InsertObject(kBindingTag, binding.get());
    binding.release();
  } catch (const ZException&) {
    // A full table: the control shows the value but is not bound.
  }
  return control;
}
