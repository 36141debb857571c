// The panel's elements that no macro control's number names: locks, the
// analysis displays' checks and the action buttons.
#include <algorithm>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "graphics/ZImageRegistry.h"
#include "gui/editor/ZEditorTargets.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/editor/ZPresetNameControl.h"
#include "gui/editor/templates/ZSwitchTemplate.h"
#include "gui/standard/ZParameterBinding.h"
#include "params/ZBoolValue.h"
#include "params/ZByteValue.h"
#include "params/ZIntegerValue.h"
#include "plugin/ZMIDINote.h"
#include "params/multi/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "settings/ZSettingsNode.h"

namespace editor_elements {

inline bool Is(const ZString& text, const char* name) { return ZEditorTargetIs(text, name); }

inline int32_t ReadInt(const ZString& text) { return ZEditorReadNumber(text); }

[[noreturn]] void InvalidLock(int32_t number) {
  ZFormatter f(ZString("Invalid lock multiparameter number {0}."));
  f.AddInteger(number);
  throw ZException(f.Result());
}

}  // namespace editor_elements

ZPluginEditor::ElementResult ZPluginEditor::BuildOtherElement(ZDataNode& element, const ZString& type,
                                                              const ZString& target, ZImageRegistry* registry,
                                                              bool numberTarget) {
  using namespace editor_elements;
  ElementResult result;
  if (Is(type, "lock")) {
    result.handled = true;
    element.SetAttribute(ZHashedName("count"), ZVariant(ZString("2")));
    std::vector<int32_t> numbers;
    for (int32_t start = 0; start <= target.Length();) {
      int32_t end = target.FindNoCase(ZString(","), start);
      if (end < 0) end = target.Length();
      const ZString entry = target.Mid(start, end - start);
      if (!entry.IsEmpty()) numbers.push_back(ReadInt(entry));
      start = end + 1;
    }
    if (numbers.empty()) throw ZException(ZString("Lock doesn't have any targets."));
    const int32_t macros = static_cast<int32_t>(plugin_->MultiParameterList.size());
    const auto macro = [&](int32_t n) -> ZMultiParameter& {
      auto* m = n >= 1 && n <= macros
                    ? dynamic_cast<ZMultiParameter*>(plugin_->MultiParameterList[static_cast<size_t>(n - 1)].get())
                    : nullptr;
      if (m == nullptr) InvalidLock(n);
      return *m;
    };
    ZMultiParameter& leader = macro(numbers.front());
    // Every number checked before one pointer moves: a bad list ties none.
    for (const int32_t n : numbers) macro(n);
    for (const int32_t n : numbers) macro(n).LockPointer = &leader.LockFlag;
    auto* control = new ZSwitchTemplate(this, target, new ZBoolValue(&leader.LockFlag), true);
    control->ReadTemplate(element, registry);
    result.control = control;
    result.scaleX = &control->ScaleX;
    result.scaleY = &control->ScaleY;
    return result;
  }
  if (Is(type, "analyzer") || Is(type, "tuner")) {
    result.handled = true;
    const bool analyzer = Is(type, "analyzer");
    const int32_t source = element.GetRequiredAttribute(ZHashedName("source")).GetInt32();
    if (source < 1 || source > kAnalysisSources)
      throw ZException(ZString(analyzer ? "Analyzer has invalid source." : "Tuner has invalid source."));
    // One object per source: a second element would delete the first
    // one's analyser while its view still shows it.
    uint16_t& used = analyzer ? analyzerSources_ : tunerSources_;
    const uint16_t bit = static_cast<uint16_t>(1u << (source - 1));
    if ((used & bit) != 0)
      throw ZException(ZString(analyzer ? "Analyzer has duplicate source." : "Tuner has duplicate source."));
    used = static_cast<uint16_t>(used | bit);
    result.control = analyzer ? BuildAnalyzer(element, source) : BuildTuner(element, source);
    return result;
  }
  if (Is(type, "generatenote")) {
    // A switch that is on exactly while it is held; each change plays the
    // note into the plug-in.
    result.handled = true;
    const int32_t note = element.GetRequiredAttribute(ZHashedName("note")).GetInt32();
    auto* key = new ZSwitchTemplate(this, target, new ZIntegerValue(), true);
    key->PlatformData.Insert(0, ZPlatformDataTable<16>::kPlain, note);
    key->ReadTemplate(element, registry);
    key->PressedLook = true;
    key->ToggleOnPress = true;
    key->ToggleOnRelease = true;
    key->Changed.AddListener(this, &ZPluginEditor::OnNoteControlChanged);
    result.control = key;
    result.scaleX = &key->ScaleX;
    result.scaleY = &key->ScaleY;
    return result;
  }
  if (numberTarget) return result;
  // An action: a switch without a value whose click runs the action its
  // target names; a target that names none makes a button that does
  // nothing.
  result.handled = true;
  if (Is(target, "presets")) {
    auto* field = new ZPresetNameControl(this, target, *plugin_);
    field->ReadTemplate(element, registry);
    result.control = field;
    result.scaleX = &field->ScaleX;
    result.scaleY = &field->ScaleY;
    return result;
  }
  auto* button = new ZSwitchTemplate(this, target, nullptr);
  button->ReadTemplate(element, registry);
  ZDataDocument& descriptor = plugin_->Document();
  if (Is(target, "a") || Is(target, "b")) {
    button->SetValue(Is(target, "a") ? &descriptor.AToggle : &descriptor.BToggle, false);
    // The active slot's button in its on look: the picture named as the
    // button's with "On" after it, when the registry holds one.
    const ZString image = element.GetAttributeText("image", ZString());
    if (!image.IsEmpty()) {
      ZString on = image;
      on.Append(ZString("On"));
      ZImageRegistry::LoadImageSeries(button->ImageOn, on, registry, ZTemplateReadColorFilter(element), ZString());
    }
  } else if (Is(target, "oversampling")) {
    // The button steps the descriptor's choice; its change applies it.
    button->SetValue(&descriptor.Oversampling, false);
    button->Changed.AddListener(this, &ZPluginEditor::OnOversamplingChanged);
  } else if (Is(target, "presetprev") || Is(target, "presetnext")) {
    const int32_t index = descriptor.FindPresetID(element.GetAttributeText("presetid", ZString()));
    button->PlatformData.Insert(0, ZPlatformDataTable<16>::kPlain, index);
  } else if (Is(target, "bypass")) {
    // The switch over the plug-in's own bypass byte: it shows the byte,
    // whoever set it (the parameter's changes refresh it), and sets it.
    button->SetValue(new ZByteValue(&plugin_->Bypass.ValueByte()), true);
    button->Changed.AddListener(this, &ZPluginEditor::OnBypassButtonChanged);
    zbinding::AttachControl(plugin_->Bypass, *button);
    plugin_->Bypass.UpdateControlState();
    bypassButton_ = button;
  }
  if (button != bypassButton_) button->LeftClicked.AddListener(this, &ZPluginEditor::OnActionClicked);
  result.control = button;
  // Scaled with the panel as every template is: at scale 1 on a zoomed
  // panel its pictures would cover the controls beside it.
  result.scaleX = &button->ScaleX;
  result.scaleY = &button->ScaleY;
  return result;
}

void ZPluginEditor::OnActionClicked(ZControlNotice* notice) {
  if (notice == nullptr || notice->control == nullptr) return;
  RunAction(notice->control->Name(), notice->control, notice->control->ZControl::GetKeyModifiers());
}

void ZPluginEditor::FollowBypass(bool force) {
  const bool bypassed = plugin_->Bypass.IsOn();
  if (!force && bypassed == bypassFollowed_) return;
  bypassFollowed_ = bypassed;
  for (ZControl* control : hideOnBypass_) control->SetVisible(!bypassed);
  if (bypassButton_ != nullptr) {
    bypassButton_->BitmapAlpha = bypassed ? kBypassedAlpha : 255;
    bypassButton_->Refresh();
  }
}

void ZPluginEditor::OnOversamplingChanged(ZControlNotice*) { plugin_->ApplyOversampling(true); }

void ZPluginEditor::OnBypassButtonChanged(ZControlNotice*) {
  // The button wrote the byte: the parameter's listeners and the host's
  // state hear it as every edit does (through the binding when the
  // parameter republishes its controls' changes), the host its bypass.
  ZSwitchParameter& bypass = plugin_->Bypass;
  if (!bypass.HasOptionFlag(ZParameterBase::kOptionRepublishControlChanges)) bypass.NotifyChanged(true, false, true);
  if (ZAudioPluginInterface* host = plugin_->HostInterface()) host->SendBypassAutomation(bypass.IsOn());
  FollowBypass(false);
}

void ZPluginEditor::OnNoteControlChanged(ZControlNotice* notice) {
  auto* key = notice != nullptr ? dynamic_cast<ZValueControl*>(notice->control) : nullptr;
  if (key != nullptr) GenerateNoteFromControl(*key, key->GetMousePosition().y);
}

ZMIDINote ZPluginEditor::GenerateNoteFromControl(ZValueControl& key, int32_t y) {
  ZMIDINote note;
  const int32_t i = key.PlatformData.Find(0);
  note.Note = static_cast<int8_t>(i >= 0 ? key.PlatformData.At(i).value : 0);
  // Pressed near the top edge plays loudest.
  const int32_t h = key.Height();
  note.Value = std::clamp(static_cast<double>(h - y) / std::max(h, 1), 0.0, 1.0);
  note.Kind = key.Value != nullptr && key.Value->GetNormalized() >= 0.5 ? ZMIDINote::kNoteOn : ZMIDINote::kNoteOff;
  note.Channel = 0;
  // The user-interface thread may wait for the plug-in here; the note
  // reaches the audio side through the MIDI processor's own entry.
  {
    ZLockGuard guard(plugin_->Lock());
    plugin_->WakeUp();
  }
  plugin_->ProcessNoteLocked(note);
  return note;
}
