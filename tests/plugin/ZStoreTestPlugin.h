// A plug-in with one parameter of every stored kind and sub-objects that
// record what the state store, the registration and the relinking ask of
// them, for the registration, state store and store lock tests.
//
//   ZStoreTestObject   stands for a macro control, a modulator, a MIDI or
//                      note controller or the arpeggiator: one stored
//                      "Amount" parameter registered in its kind's group,
//                      a "Label" setting, links to rows by name
//   ZStoreTestFactory  makes them (a real ZParameterLock for the lock) and
//                      keeps a shared call log
//   ZStoreTestPlugin   Gain, Attack, Step, Voices, Mode, Invert, Extra
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/ZByteSwitchParameter.h"
#include "params/ZFloatParameter.h"
#include "params/ZIntegerParameter.h"
#include "params/ZListParameter.h"
#include "params/ZParameterRegistration.h"
#include "params/ZSwitchParameter.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZParameterLock.h"
#include "plugin/ZParameterProvider.h"
#include "settings/ZSettingsNode.h"
#include "ZPluginTestSupport.h"

namespace storetest {

// The log is a function-local static of an inline function, so all sources that include this
// header share one vector. Entries keep call order across objects and the plug-in, which lets a
// test compare whole sequences.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// The kind is used directly as the array index, so the order here must follow the factory's Kind
// values and the argument must lie in 0 to 5.
inline const char* KindName(int32_t kind) {
  static const char* const names[] = {"multi", "lfo", "midi", "note", "arp", "lock"};
  return names[kind];
}

inline const char* GroupName(int32_t kind) {
  // Runs parallel to the names in KindName: a new kind needs an entry at the same position in both
  // arrays.
  static const char* const groups[] = {"MultiParameters", "Modulators", "MIDI controllers", "MIDI note controllers",
                                       "Arpeggiator", ""};
  return groups[kind];
}

// Acts as its own parameter provider, so the sub-object and the provider of its "Amount" row are
// the same instance. The public fields let a test set up failures and read back what was asked.
class ZStoreTestObject : public ZPluginSubObject, public ZParameterProvider {
 public:
  ZStoreTestObject(int32_t kind, int32_t index) : kind(kind), index(index) {
    // The id carries the kind because the display name does not: index 2 gives "Amount 2" for
    // every kind, but "lfo2" or "midi2" as the id.
    const std::string id = std::string(KindName(kind)) + std::to_string(index);
    amount.Value().SetRange(0.0, 1.0);
    amount.Value().SetDefault(0.25);
    amount.Value().StoreRaw(0.25);
    // No plug-in is passed at this point; it arrives later as the argument of
    // RegisterParametersInto.
    amount.InitContinuous(nullptr, ZOwnedText(("Amount " + std::to_string(index)).c_str()), ZOwnedText(id.c_str()),
                          ZString());
  }

  std::string Name() const { return std::string(KindName(kind)) + std::to_string(index); }
  // Puts the action before the object, so reading the settings of the first MIDI controller object
  // logs "read-settings midi0".
  void Note(const std::string& what) const { Calls().push_back(what + " " + Name()); }

  ZParameterProvider* ParameterProvider() override { return this; }
  void RegisterParametersInto(ZAudioPluginBase& plugin) override {
    RegisterParameter(plugin, amount, ZString(GroupName(kind)));
  }
  void StoreSettings(const ZStoreContext& context) override {
    Note(context.IsSaving() ? "write-settings" : "read-settings");
    ZDataNode& node = *context.node;
    if (context.IsSaving()) {
      // An empty label leaves no attribute, and reading turns a missing attribute back into an
      // empty label, so the round trip still holds.
      if (!label.IsEmpty()) node.SetAttribute(ZHashedName("Label"), ZVariant(label));
      // Links are numbered without gaps from Link0, which the reading loop relies on to find the
      // end of the list.
      for (size_t i = 0; i < links.size(); ++i)
        node.SetAttribute(ZHashedName(ZOwnedText(("Link" + std::to_string(i)).c_str())), ZVariant(links[i]));
      return;
    }
    label = node.GetAttributeText(ZHashedName("Label"), ZString());
    links.clear();
    // No count is stored. With Link0 and Link1 present the loop takes two links and ends at the
    // missing Link2; anything after a gap would not be read.
    for (int32_t i = 0;; ++i) {
      const ZHashedName key(ZOwnedText(("Link" + std::to_string(i)).c_str()));
      // GetAttribute below takes no key and returns what this lookup found, so no other lookup on
      // the node may come between the two.
      if (!node.HasAttribute(key)) break;
      links.push_back(node.GetAttribute().GetString());
    }
    // The links find their rows again as soon as they are read.
    if (owner != nullptr) ResolveLinks(*owner);
  }
  // Moves the same value as Store but logs "write-values" or "read-values", so a test can tell
  // which of the two paths was taken.
  void StoreParameters(const ZStoreContext& context) override {
    Note(context.IsSaving() ? "write-values" : "read-values");
    amount.Store(context, false);
  }
  void Store(const ZStoreContext& context) override {
    Note(context.IsSaving() ? "write" : "read");
    // Both throws come after the log entry and before the value is touched: a failing section
    // shows up in the log, yet amount keeps its old value. With both flags set, the ZException
    // wins.
    if (throwZException) throw ZException(ZString("damaged section"));
    if (throwOther) throw std::runtime_error("damaged section");
    amount.Store(context, false);
  }
  // Having links is enough, even while the worth flag is false.
  bool IsWorthStoring() const override { return worth || !links.empty(); }
  bool HasValidLinkTarget() const override {
    // A negative target means that the name was not found or has not been looked up yet.
    for (int32_t t : targets)
      if (t >= 0) return true;
    return false;
  }
  void ResetToDefaults() override {
    Note("reset");
    // Links and targets are emptied together because they are matched by index.
    links.clear();
    targets.clear();
    label = ZString();
    amount.SetNormalized(amount.GetDefaultNormalized());
  }
  void ClearLinks() override {
    Note("clear-links");
    links.clear();
    targets.clear();
  }
  void ResolveLinks(ZAudioPluginBase& plugin) override {
    Note("resolve");
    // Rebuilds the whole list from the names, so it can be called again after rows have moved; row
    // numbers from an earlier call are not reused.
    targets.assign(links.size(), -1);
    for (size_t i = 0; i < links.size(); ++i) targets[i] = plugin.LookupParameterName(links[i]);
    resolvedIn = &plugin;
  }
  bool IsLinkTarget(const ZParameterBase* parameter) const override {
    if (resolvedIn == nullptr) return false;
    // Targets are row numbers from the last ResolveLinks. The table may have become shorter since
    // then, so the upper bound is checked before Row is called.
    for (int32_t t : targets)
      if (t >= 0 && t < resolvedIn->TableSize() && resolvedIn->Row(t).parameter == parameter) return true;
    return false;
  }
  bool RebuildParameterObjects() override {
    Note("rebuild");
    // The callback runs before rebuildChanges is read, so it can still decide the result of this
    // very call.
    if (onRebuild) onRebuild();
    return rebuildChanges;
  }
  // Gives out amount for the macro control kind and null for the others.
  ZParameter* ValueParameter() override { return kind == ZPluginSubObjectFactory::kMultiParameter ? &amount : nullptr; }
  void SetRegistrationVariant(int32_t v) override { variant = v; }

  // Links to the rows of these full names.
  void LinkTo(std::initializer_list<const char*> names) {
    // Appends to the existing links, then marks all targets as unresolved, including those found
    // earlier. ResolveLinks has to run before HasValidLinkTarget can be true again.
    for (const char* n : names) links.push_back(ZOwnedText(n));
    targets.assign(links.size(), -1);
  }

  int32_t kind;
  int32_t index;
  ZPercentParameter amount;
  ZString label;
  std::vector<ZString> links;
  std::vector<int32_t> targets;
  // Set by ResolveLinks and not owned; null means no lookup has happened, and IsLinkTarget then
  // answers false.
  ZAudioPluginBase* resolvedIn = nullptr;
  // Filled in by the factory. An object built directly has null here and does not resolve its
  // links on reading.
  ZAudioPluginBase* owner = nullptr;
  bool worth = false;
  bool rebuildChanges = false;
  bool throwZException = false;
  bool throwOther = false;
  // Stays -1 until SetRegistrationVariant is called, then holds the last value passed.
  int32_t variant = -1;
  std::function<void()> onRebuild;
};

class ZStoreTestFactory : public ZPluginSubObjectFactory {
 public:
  // Installs itself for the whole process and empties the log, so it has to be created before the
  // plug-in whose sub-objects it should make.
  ZStoreTestFactory() {
    Calls().clear();
    ZAudioPlugin::SetSubObjectFactory(this);
  }
  // Sets the factory to null instead of restoring an earlier one, so lifetimes of two factories
  // should not overlap.
  ~ZStoreTestFactory() { ZAudioPlugin::SetSubObjectFactory(nullptr); }
  // A copy would clear the installed factory when destroyed, while the first one is still in use.
  ZStoreTestFactory(const ZStoreTestFactory&) = delete;
  ZStoreTestFactory& operator=(const ZStoreTestFactory&) = delete;

  ZPluginSubObject* Create(Kind kind, ZAudioPlugin& plugin, int32_t index, int32_t) override {
    // The lock is the real class, so it writes nothing to the log through Note and must not be
    // passed to Object().
    if (kind == kParameterLock) return new ZParameterLock(plugin);
    auto* object = new ZStoreTestObject(kind, index);
    object->owner = &plugin;
    return object;
  }
};

// The cast is unchecked: the pointer must be non-null and hold a ZStoreTestObject, not the
// parameter lock.
inline ZStoreTestObject& Object(const std::unique_ptr<ZPluginSubObject>& p) {
  return static_cast<ZStoreTestObject&>(*p);
}

class ZStoreTestPlugin : public ZAudioPlugin {
 public:
  explicit ZStoreTestPlugin(const char* name = "Store Test")
      : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZOwnedText(name), ZString()}) {
    Description().name = ZOwnedText(name);
    MultiParameterCount = 0;
    MIDIControllerCount = 0;
  }

  void DefineParameters() override {
    // Range, default and current value are set before InitContinuous, here and for attack and
    // step.
    gain.Value().SetRange(0.0, 2.0);
    gain.Value().SetDefault(1.0);
    gain.Value().StoreRaw(1.0);
    gain.InitContinuous(this, ZString("Gain"), ZString("gain"), ZString());
    attack.Value().SetRange(0.0, 2.0);
    attack.Value().SetDefault(0.0);
    attack.Value().StoreRaw(0.0);
    attack.InitContinuous(this, ZString("Attack"), ZString("attack"), ZString());
    // Step holds a float, hence the float literals, and is the one parameter here whose range goes
    // below zero.
    step.Value().SetRange(-1.0f, 1.0f);
    step.Value().SetDefault(0.0f);
    step.Value().StoreRaw(0.0f);
    step.InitContinuous(this, ZString("Step"), ZString("step"), ZString());
    voices.Init(this, ZString("Voices"), ZString("voices"), ZString(), 1, 16, 4);
    // Static storage keeps the array alive after this call returns.
    static const char* const kModes[] = {"Soft", "Hard", "Clip"};
    mode.InitList(this, ZString("Mode"), ZString("mode"), ZString(), 0);
    mode.Value().SetItems(kModes, 3);
    invert.InitSwitch(this, ZString("Invert"), ZString("invert"), ZString(), false);
    extra.InitWithDefault(this, ZString("Extra"), ZString("extra"), ZString(), false, 0);
    // The base part runs last, when the seven parameters above are already initialised.
    ZAudioPlugin::DefineParameters();
  }

  // Shares the log with the sub-objects, so the hook's place among their calls can be checked.
  void LoadHook() override { storetest::Calls().push_back("load-hook"); }
  void AfterLoad() override {
    // Counts the call, then still lets the base class do its work.
    ++afterLoads;
    ZAudioPlugin::AfterLoad();
  }
  // Records the row and its old value and does not call the base, so a test sees exactly which
  // undo steps were requested.
  void UndoStore(int32_t row, double old) override { undo.emplace_back(row, old); }
  void ShowReplacementLogText(const ZString& text) override { shownLogs.push_back(text.ToU16()); }

  ZAmplitudeParameter gain;
  ZTimeParameter attack;
  ZFloatParameter step;
  ZIntegerParameter voices;
  ZListParameter mode;
  ZSwitchParameter invert;
  ZByteSwitchParameter extra;
  int32_t afterLoads = 0;
  std::vector<std::pair<int32_t, double>> undo;
  std::vector<std::u16string> shownLogs;
};

}  // namespace storetest
