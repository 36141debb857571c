#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/ZMessageBox.h"
#include "gui/editor/ZEditorStateControl.h"
#include "gui/editor/ZEditorTargets.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/editor/ZMacroMeterWindow.h"
#include "gui/editor/templates/ZImageTemplate.h"
#include "gui/editor/templates/ZKnobTemplate.h"
#include "gui/editor/templates/ZMenuTemplate.h"
#include "gui/editor/templates/ZOrderTemplate.h"
#include "gui/editor/templates/ZXYPadTemplate.h"
#include "gui/editor/templates/ZNeedleTemplate.h"
#include "gui/editor/templates/ZSetValueTemplate.h"
#include "gui/editor/templates/ZSliderTemplate.h"
#include "gui/editor/templates/ZSwitchTemplate.h"
#include "gui/editor/templates/ZTextTemplate.h"
#include "gui/editor/templates/ZUnitsTemplate.h"
#include "gui/editor/templates/ZTemplateReading.h"
#include "gui/standard/ZParameterBinding.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindowSystem.h"
#include "params/ZParameter.h"
#include "plugin/ZPluginConfiguration.h"
#include "params/ZValuePart.h"
#include "params/multi/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "settings/ZSettingsNode.h"

namespace editor_builder {

// The control type of a window that paints its own background.
constexpr int32_t kNoBackgroundType = 1;

ZString Text(const ZDataNode& element, const char* key) { return element.GetAttributeText(key, ZString()); }

bool SameText(const ZString& a, const char* b) {
  const ZString t(b);
  return a.Length() == t.Length() && a.CompareNoCase(0, t, 0, t.Length()) == 0;
}

// Digits and minus signs only (the empty text counts): a macro control's
// number.
bool IsNumber(const ZString& text) {
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t c = text.At(i);
    if (c != u'-' && (c < u'0' || c > u'9')) return false;
  }
  return true;
}

inline int32_t ReadNumber(const ZString& text) { return ZEditorReadNumber(text); }

// What building one element gives the common steps.
struct Built {
  ZControl* control = nullptr;
  ZMultiParameter* macro = nullptr;
  double* scaleX = nullptr;
  double* scaleY = nullptr;
};

}  // namespace editor_builder

ZSize ZPluginEditor::MinimumEditorSize() const {
  const ZSize zoomed = ZoomedSize();
  return ZSize{zoomed.cx / 2, zoomed.cy / 2};
}

void ZPluginEditor::BuildFromLayout(ZDataNode* layout, ZImageRegistry* registry) {
  using namespace editor_builder;
  if (building_) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(building_);
  layout_ = layout;
  registry_ = registry;
  hideOnBypass_.clear();
  bypassButton_ = nullptr;
  std::vector<std::pair<ZMultiParameter*, ZControl*>> macroControls;
  std::vector<std::pair<ZMultiParameter*, ZControl*>> enabledWith;
  analyzerSources_ = tunerSources_ = 0;
  ZDataDocument& descriptor = plugin_->Document();
  // The variant the user chose last, kept across instances.
  if (const ZModule* module = plugin_->Module()) {
    ZDataNode configuration;
    ZPluginConfiguration::LoadGlobalConfiguration(configuration, *module, false, ZString(plugin_->Description().name));
    descriptor.GuiVariant = ZPluginConfiguration::GetLayoutIndex(configuration);
  }
  // The variant: the stored number modulo the count (a negative number
  // stays negative), its child "GUI<n>" when there is one.
  ZDataNode* root = layout != nullptr ? layout : &descriptor;
  int32_t count = std::abs(ZTemplateReadInt(*root, "GUICount", 1));
  if (count == 0) count = 1;
  const int32_t n = descriptor.GuiVariant % count;
  descriptor.GuiVariant = n;
  ZFormatter variantName(ZString("GUI{0}"));
  variantName.AddInteger(n);
  if (ZDataNode* variant = root->FindSubItem(variantName.Result())) root = variant;

  LoadBackground(root->GetAttributeText("Background", ZString("plugin")), registry);
  BottomStretch = ZTemplateReadInt(*root, "BottomStretch", 0);
  LayoutHeight = ZTemplateReadInt(*root, "Height", 0);
  BottomColor = ZTemplateReadColor(*root, "BottomColor", ZColor());
  AllowEnlarging = ZTemplateReadBool(*root, "AllowEnlarging", true);
  AllowCentering = ZTemplateReadBool(*root, "AllowCentering", false);
  ControlType = kNoBackgroundType;
  const bool firstBuild = ZoomX == 0.0;
  if (firstBuild) {
    double dpi = 1.0;
    if (ZWindowSystem* system = ZControlWindowSystem()) dpi = system->GetDpiScale(*this);
    ZoomX = ZoomY = 0.5 * dpi;
  }

  LinkMultiParameterGroups();
  // The knob or slider built by the element just before (null after any
  // other element): what a "followprevctrl" knob follows.
  ZDragValueControl* recentKnob = nullptr;
  const int32_t macros = static_cast<int32_t>(plugin_->MultiParameterList.size());
  ZSubItemIterator elements;
  elements.Start(*root, ZString("control"));
  while (elements.Next()) {
    ZDataNode& element = *elements.Current();
    const ZString type = Text(element, "type");
    const ZString target = Text(element, "target");
    const ZPoint pos = ZTemplateReadIntPair(element, "pos", ZPoint{0, 0});
    Built built;
    ZDragValueControl* knobBuilt = nullptr;
    // The macro's help and manual flag go to the control.
    bool takesHelp = false;
    try {
      if (target.IsEmpty() && !SameText(type, "text")) {
        ZFormatter f(ZString("Control at position {0},{1} has no target."));
        f.AddInteger(pos.x).AddInteger(pos.y);
        throw ZException(f.Result());
      }
      // Locks, analysis displays and actions first: a lock's target is a
      // list, an action's a name, whatever the element's type.
      const ElementResult other = BuildOtherElement(element, type, target, registry, IsNumber(target));
      if (other.handled) {
        if (other.control == nullptr) continue;
        built.control = other.control;
        built.scaleX = other.scaleX;
        built.scaleY = other.scaleY;
      } else {
        const bool text = SameText(type, "text");
        const int32_t number = ReadNumber(target);
        if (number >= 1 && number <= macros) {
          built.macro =
              dynamic_cast<ZMultiParameter*>(plugin_->MultiParameterList[static_cast<size_t>(number - 1)].get());
        } else if (!text) {
          ZFormatter f(ZString("Control attached to multiparameter {0} by specifying '{2}' (mp count is {1})."));
          f.AddInteger(number - 1).AddInteger(macros).AddString(target);
          throw ZException(f.Result());
        }
        if (built.macro == nullptr && !text) continue;
        ZParameter* value = built.macro != nullptr ? built.macro->ValueParameter() : nullptr;
        ZValuePart* part = value != nullptr ? dynamic_cast<ZValuePart*>(value->GetValuePart()) : nullptr;
        // The common steps of a template: its reading, its scale pair.
        const auto place = [&](auto* control, bool scaled) {
          built.control = control;
          control->ReadTemplate(element, registry);
          if constexpr (requires { control->ScaleX; }) {
            if (scaled) built.scaleX = &control->ScaleX, built.scaleY = &control->ScaleY;
          }
        };
        bool attach = true;
        SecondTarget second;
        // A stepped macro is not typed in; a meter's control takes no mouse.
        const auto valueControl = [&](ZValueControl& control) {
          if (built.macro->GetValueCount() > 0) control.ValueFlags &= static_cast<uint8_t>(~ZValueControl::kTextEntryFlag);
          if (built.macro->Mode == ZMultiParameter::kMeter) control.TakesMouseInput = false;
        };
        // Every row but image, text and set shows the macro's help.
        takesHelp = !SameText(type, "image") && !text && !SameText(type, "set");
        if (type.IsEmpty()) {
          auto* knob = new ZKnobTemplate(this, target, part);
          valueControl(*knob);
          if (ZTemplateReadBool(element, "static", false)) knob->TakesMouseInput = false;
          // Its text is the macro's own (units and value names), not the
          // bare value part's number.
          knob->ValueTextSource = value;
          if (built.macro->Mode == ZMultiParameter::kMeter) knob->ReadingArrived = &built.macro->MeterReadingArrived;
          if (built.macro->EditorMode == kInvertedFillerKindA || built.macro->EditorMode == kInvertedFillerKindB)
            knob->FillerInverted = true;
          place(knob, true);
          if (ZTemplateReadBool(element, "followprevctrl", false)) {
            // A follower repaints with its leader and shows its units
            // while the leader is dragged; the help stays the leader's.
            takesHelp = false;
            if (recentKnob != nullptr) {
              knob->Leader = recentKnob;
              if (auto* leader = dynamic_cast<ZKnobTemplate*>(recentKnob)) leader->Follower = knob;
            }
          }
          knobBuilt = knob;
        } else if (SameText(type, "switch")) {
          auto* knob = new ZSwitchTemplate(this, target, part);
          if (built.macro->Mode == ZMultiParameter::kTrigger) knob->PressedLook = true;
          place(knob, true);
          // A randomizing trigger draws new link values at each click.
          if (built.macro->Mode == ZMultiParameter::kTrigger && built.macro->Randomizer)
            knob->LeftClicked.AddListener(this, &ZPluginEditor::OnTriggerClicked);
        } else if (SameText(type, "slider")) {
          auto* slider = new ZSliderTemplate(this, target, part);
          valueControl(*slider);
          place(slider, true);
          knobBuilt = slider;
        } else if (SameText(type, "needle")) {
          auto* needle = new ZNeedleTemplate(this, target, part);
          place(needle, true);
        } else if (SameText(type, "image")) {
          place(new ZImageTemplate(this, target), false);
        } else if (SameText(type, "units")) {
          place(new ZUnitsTemplate(this, target, value), true);
        } else if (text) {
          place(new ZTextTemplate(this, target), true);
          attach = built.macro != nullptr;
        } else if (SameText(type, "menu")) {
          // Its texts and fonts are in layout pixels like every template's:
          // unscaled, it would paint at the picture's full size.
          place(new ZMenuTemplate(this, target, part), true);
        } else if (SameText(type, "set")) {
          place(new ZSetValueTemplate(this, target, value), true);
          attach = false;
        } else if (SameText(type, "xypad")) {
          second = BuildXYPad(element, *built.macro, number, part);
          place(static_cast<ZXYPadTemplate*>(second.control), true);
        } else if (SameText(type, "order")) {
          auto* order = new ZOrderTemplate(this, target, part);
          order->Plugin = plugin_;
          // Reorders reach the change listeners as value changes do.
          order->OnOrderChanged.AddListener(static_cast<ZEvent<ZControlNotice>*>(&order->Changed),
                                            &ZEvent<ZControlNotice>::ForwardEventListener);
          place(order, true);
          BindOrderEnableParameters(element, *order);
        } else if (SameText(type, "meter")) {
          // The inverted fillers show the bar above Value, the others the
          // one below it.
          const bool above = built.macro->EditorMode == kInvertedFillerKindA ||
                             built.macro->EditorMode == kInvertedFillerKindB;
          const ZColor black = ZColor::FromRGBA(0, 0, 0, 255);
          built.control = new ZMacroMeterWindow(this, target, built.macro->MeterBars, above, part,
                                                ZTemplateReadColor(element, "color1", black),
                                                ZTemplateReadColor(element, "color2", black),
                                                ZTemplateReadInt(element, "linesize", 0));
          ZTemplateRequireIntPair(element, "size");
        } else {
          continue;
        }
        if (attach) zbinding::AttachControl(*value, *built.control);
        if (second.value != nullptr) zbinding::AttachControl(*second.value, *built.control);
      }
    } catch (const ZException& e) {
      ZFormatter f(ZString("Error loading control {0} of type {1}.\n\nError: {2}"));
      f.AddString(target).AddString(type).AddString(e.Message());
      throw ZException(f.Result());
    }
    recentKnob = knobBuilt;
    if (takesHelp) {
      built.control->HelpText = built.macro->GetHelp();
      built.control->DescribedInManual = built.macro->GenerateDoc;
    }
    if (ZTemplateReadBool(element, "static", false)) built.control->TakesMouseInput = false;
    if (ZTemplateReadBool(element, "hideonbypass", false)) {
      hideOnBypass_.push_back(built.control);
      // The macro's own state updates keep its controls hidden too.
      if (built.macro != nullptr) built.macro->HideOnBypass = true;
    }
    if (built.macro != nullptr) macroControls.emplace_back(built.macro, built.control);
    // A control that belongs with another macro's (a mode box with its
    // knob) is disabled while that macro is, too.
    if (ZTemplateAttribute(element, "enabledwith") != nullptr) {
      const ZString with = Text(element, "enabledwith");
      const int32_t n = ReadNumber(with);
      auto* other = n >= 1 && n <= macros
                        ? dynamic_cast<ZMultiParameter*>(plugin_->MultiParameterList[static_cast<size_t>(n - 1)].get())
                        : nullptr;
      if (other == nullptr) {
        ZFormatter f(ZString("Control at position {0},{1} is enabled with multiparameter '{2}' (mp count is {3})."));
        f.AddInteger(pos.x).AddInteger(pos.y).AddString(with).AddInteger(macros);
        throw ZException(f.Result());
      }
      enabledWith.emplace_back(other, built.control);
    }
    if (ZTemplateAttribute(element, "sortindex") != nullptr)
      built.control->SortKey = static_cast<int8_t>(ZTemplateReadInt(element, "sortindex", 0));
    int32_t w = built.control->Width();
    int32_t h = built.control->Height();
    if (ZTemplateAttribute(element, "size") != nullptr) {
      const ZPoint size = ZTemplateReadIntPair(element, "size", ZPoint{0, 0});
      w = size.x;
      h = size.y;
    }
    AddPlacement(*built.control, built.scaleX, built.scaleY, ZRect{pos.x, pos.y, pos.x + w - 1, pos.y + h - 1});
  }
  SortChildren();
  BindMacroControls(macroControls, enabledWith);
  FollowBypass(true);
  // Analyzers or tuners built: prepared for the current rate, and live
  // from now on.
  if ((tunerSources_ | analyzerSources_) != 0 && plugin_->EditorViews != nullptr) {
    plugin_->UpdateEditorAnalyzers(true);
    plugin_->EditorViews->ViewsChanged = true;
  }

  if (firstBuild && plugin_->EditorResizable) {
    const ZSize w0 = ZoomedSize();
    const ZSize minimum = MinimumEditorSize();
    int32_t width = w0.cx, height = w0.cy;
    if (plugin_->StoredEditorSize.width > 0) {
      // A stored size below the minimum is raised to it first; one beyond
      // the monitor's work area (another screen's, say) is cut to it.
      width = std::max(plugin_->StoredEditorSize.width, minimum.cx);
      height = std::max(plugin_->StoredEditorSize.height, minimum.cy);
      // The stored size is in the style's unscaled units (the layout
      // stores it divided by the style's display scale f): the window
      // shows it times f, so the area is cut in the stored size's units.
      double f = 1.0;
      if (ZStyles* style = GetStyle()) f = style->GetScale();
      if (!(f > 0.0)) f = 1.0;
      ZRect work = GetWorkArea(*this);
      if (!work.IsEmpty()) {
        work = ZRect{0, 0, static_cast<int32_t>(work.Width() / f) - 1, static_cast<int32_t>(work.Height() / f) - 1};
        width = std::min(width, work.Width());
        height = std::min(height, work.Height());
      }
      ConstrainSize(width, height);
      // The picture's aspect may take the other side beyond the area: then
      // that side decides.
      const ZSize picture = ReferenceSize();
      if (!work.IsEmpty() && picture.cx > 0 && picture.cy > 0) {
        if (height > work.Height()) {
          height = work.Height();
          width = static_cast<int32_t>(int64_t{height} * picture.cx / picture.cy);
        }
        if (width > work.Width()) {
          width = work.Width();
          height = static_cast<int32_t>(int64_t{width} * picture.cy / picture.cx);
        }
      }
      plugin_->StoredEditorSize.width = width;
      plugin_->StoredEditorSize.height = height;
      width = static_cast<int32_t>(std::nearbyint(width * f));
      height = static_cast<int32_t>(std::nearbyint(height * f));
    }
    SetFixedSize(width, height);
    MinimalClientSize = minimum;
  }
}

void ZPluginEditor::BindMacroControls(const std::vector<std::pair<ZMultiParameter*, ZControl*>>& built,
                                     const std::vector<std::pair<ZMultiParameter*, ZControl*>>& enabledWith) {
  // The lists replace what the macros held (a rebuild released them with
  // the old panel).
  std::vector<std::pair<ZMultiParameter*, std::vector<ZStateControl*>>> lists;
  const auto add = [&](ZMultiParameter* macro) {
    auto it = std::find_if(lists.begin(), lists.end(), [macro](const auto& l) { return l.first == macro; });
    if (it == lists.end()) it = lists.insert(lists.end(), {macro, {}});
    it->second.push_back(stateControls_.back().get());
  };
  const size_t first = stateControls_.size();
  for (const auto& [macro, control] : built) {
    stateControls_.push_back(std::make_unique<ZEditorStateControl>(*control));
    add(macro);
  }
  // The further macros of a control join the gate of its own binding.
  for (const auto& [macro, control] : enabledWith) {
    std::shared_ptr<ZEditorStateControl::Gate> gate;
    for (size_t i = first; i < stateControls_.size() && gate == nullptr; ++i)
      if (&stateControls_[i]->Control() == control) gate = stateControls_[i]->SharedGate();
    if (gate == nullptr) gate = std::make_shared<ZEditorStateControl::Gate>();
    stateControls_.push_back(std::make_unique<ZEditorStateControl>(*control, gate, false));
    add(macro);
  }
  // Enabled, shown (and hidden while bypassed when marked so) from the
  // macro's state now, and again at each change of it.
  for (auto& [macro, controls] : lists) {
    macro->BindControls(std::move(controls), GroupLeaderOf(*macro));
    macro->UpdateControlStates();
  }
}

namespace editor_builder {

// The group part of a macro control's name: after the first "#", or all.
ZString GroupName(const ZString& name) {
  for (int32_t i = 0; i < name.Length(); ++i)
    if (name.At(i) == u'#') return name.Mid(i + 1, name.Length() - i - 1);
  return name;
}

}  // namespace editor_builder

void ZPluginEditor::LinkMultiParameterGroups() {
  DisconnectGroupSwitches();
  auto& list = plugin_->MultiParameterList;
  const int32_t n = static_cast<int32_t>(list.size());
  groupLeaders_.assign(static_cast<size_t>(n), nullptr);
  const auto macroAt = [&](int32_t i) { return dynamic_cast<ZMultiParameter*>(list[static_cast<size_t>(i)].get()); };
  for (int32_t l = 0; l < n; ++l) {
    ZMultiParameter* leader = macroAt(l);
    if (leader == nullptr || leader->EditorMode != kGroupSwitchKind) continue;
    const ZString group = editor_builder::GroupName(leader->Name);
    const auto sameGroup = [&](int32_t i) {
      ZMultiParameter* m = macroAt(i);
      if (m == nullptr) return false;
      const ZString g = editor_builder::GroupName(m->Name);
      return g.Length() == group.Length() && g.CompareNoCase(0, group, 0, group.Length()) == 0;
    };
    for (int32_t i = l - 1; i >= 0 && sameGroup(i); --i) groupLeaders_[static_cast<size_t>(i)] = leader;
    for (int32_t i = l + 1; i < n && sameGroup(i); ++i) groupLeaders_[static_cast<size_t>(i)] = leader;
    // Its switch enables and disables the group, at each change.
    leader->Value.OnChange.AddListener(this, &ZPluginEditor::OnGroupSwitchChanged);
  }
}

ZMultiParameter* ZPluginEditor::GroupLeaderOf(const ZMultiParameter& macro) const {
  const auto& list = plugin_->MultiParameterList;
  for (size_t i = 0; i < list.size() && i < groupLeaders_.size(); ++i)
    if (list[i].get() == &macro) return groupLeaders_[i];
  return nullptr;
}

void ZPluginEditor::OnTriggerClicked(ZControlNotice* notice) {
  ZParameterBase* value =
      notice != nullptr && notice->control != nullptr ? notice->control->FindBoundParameter() : nullptr;
  if (ZMultiParameter* macro = value != nullptr ? value->GetMultiParameter() : nullptr) macro->OnTrigger();
}

void ZPluginEditor::OnGroupSwitchChanged(ZParameterEventPayload*) {
  for (size_t i = 0; i < groupLeaders_.size(); ++i)
    if (groupLeaders_[i] != nullptr)
      if (auto* m = dynamic_cast<ZMultiParameter*>(plugin_->MultiParameterList[i].get())) m->UpdateControlStates();
}

void ZPluginEditor::DisconnectGroupSwitches() {
  for (ZMultiParameter* leader : groupLeaders_)
    if (leader != nullptr) leader->Value.OnChange.DisconnectReceiver(this);
  for (auto& macro : plugin_->MultiParameterList)
    if (auto* m = dynamic_cast<ZMultiParameter*>(macro.get()); m != nullptr && m->EditorMode == kGroupSwitchKind)
      m->Value.OnChange.DisconnectReceiver(this);
  groupLeaders_.clear();
}

void ZPluginEditor::SwitchToNextGUI() {
  const int32_t next = ++plugin_->Document().GuiVariant;
  // The configuration keeps the number before the layout reduces it.
  if (const ZModule* module = plugin_->Module()) {
    ZDataNode configuration;
    ZPluginConfiguration::LoadGlobalConfiguration(configuration, *module, false, ZString(plugin_->Description().name));
    ZPluginConfiguration::SetLayoutIndex(configuration, next);
    ZPluginConfiguration::SaveGlobalConfiguration(configuration, *module);
  }
  placements_.clear();
  placements_.shrink_to_fit();
  hideOnBypass_.clear();
  bypassButton_ = nullptr;
  for (auto& macro : plugin_->MultiParameterList) macro->ReleaseControls();
  stateControls_.clear();
  KeepStringAnalysers();
  DestroyChildren(0);
  background_ = std::make_unique<ZImageList>();
  try {
    BuildFromLayout(layout_, registry_);
  } catch (const ZException& e) {
    // Not silently an editor without a panel: the user learns why.
    ZMessageBox::ShowError(this, e.Message());
  }
  for (auto& spare : spareStrings_) spare.reset();
  UpdateLayout();
}
