// One macro control of the plug-in: a normalized Value with its on/off
// switch, visibility, mode, timing and step count, driving its parameter
// links.
//
//   ZMultiParameter(plugin)  the group part, the inner parameters, Reset,
//                            the listeners of Enabled, Visible and Value,
//                            the meter bars bound to Value
//   Reset                    every member to its reset state, links deleted
//                            (no lock); keeps ParameterRangesEnabled, the
//                            range parameters and the position
//   ResetBanks, ResizeBankTexts  the bank count (clamped to 1..128: the
//                            cyclic bank index divides by it, and a link
//                            holds 129 bank values) and its two text arrays
//   SetPosition, UpdateValueName  Value is named "Param " + position + 1
//   SyncValueSettings, Refresh  the motion state from the processing value,
//                            Value's increments and step count
//
// Applying (ZMultiParameterApply.cpp):
//   ApplyToLinks(notify, jump)  the current state into the link targets;
//                            false when skipped (held, re-entered, Meter
//                            mode, disabled). Takes the plug-in's lock, then
//                            the group's; the audio thread already holds the
//                            first (both re-entrant). Allocates nothing
//   GetBankLinkValue         a link's value at a bank position
//   LinkReach                the values its links may set a parameter to
//                            as its mode, ranges, shapes and bank values
//                            stand: every input it may apply, or the
//                            whole range while the host moves the ranges
//   StoreBanks               a link and, in Banks and Meter modes, its bank
//                            values ("Interpolate", "ExtRes", the binary
//                            value of doubles; older floats widened)
//   AttachLinks              the group's attachment, then Value's fine and
//                            stepped host flags from the targets; each
//                            link's Value, MaxValue and Range, once set
//                            (their processing value), tell the targets'
//                            reach to the plug-in on the setting thread
//                            (TellTargetReaches: a wider range, or the
//                            first link's for those that use it, lets a
//                            block set the targets further), unless the
//                            range parameters are published
//
// Per block (ZMultiParameterMotion.cpp; audio thread, no allocation, constant
// time apart from the application):
//   PrepareBlock             once per host block: starts or turns switch
//                            movements, releases a trigger; whether the
//                            sub-blocks need ProcessBlock
//   UpdateMeter              Meter mode: Value shows the first enabled
//                            link's target within the link's Value..MaxValue,
//                            where anything reads the reading (ReadingRead:
//                            the host's row, an open editor, the plug-in's
//                            HiddenMacroValuesRead)
//   ProcessBlock(n)          moves the switch position or the glide, applies
//   Randomize(small)         a new random value (small: within +-0.1),
//                            applied at once (user-interface thread)
//   WriteValueAttribute, ReadValueAttribute  the value in a preset node as
//                            the attribute named by the 1-based position
//                            (10 significant digits; quantised to the
//                            positions from three on); forPresets chooses
//                            StorableInPresets over Storable. A read without
//                            the attribute, or with one that is no finite
//                            number, restores the default; record[position]
//                            receives the value read. The links are applied
//
// Texts (ZMultiParameterText.cpp; user-interface thread, allocate):
//   GetValueText(x)          x in the value mode: percent, signed percent,
//                            the first link's target text, or in Banks mode
//                            a bank name, two names with their shares, a
//                            number interpolated from numeric names, the
//                            bank number. A nested call gives the percent
//   ParseValueText(text)     its inverse; a nested call gives 0
//   GetFirstLinkValue(x)     what the first link gives its target for x
//                            (x itself in Banks mode); the list is not empty
//   FindInverse              the input of [lo, hi] at which a shape reaches
//                            a value, by bisection
//
// The range parameters (the group's block): UpdateRangeParameters makes or
// deletes the block of 24; a host move of one re-applies the links.
//
// Lock order: the plug-in's lock, then the group lock. Every other member is
// written on the user-interface thread under the plug-in's locks, or by the
// block steps on the audio thread.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZControlContent.h"
#include "params/ZIntegerKinds.h"
#include "params/ZMultiParameterValueOwner.h"
#include "params/ZMultiParameterValueParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZUnitParameters.h"
#include "params/ZUnitValues.h"
#include "params/multi/ZCountedField.h"
#include "params/multi/ZLinkListStore.h"
#include "params/multi/ZParameterGroup.h"
#include "plugin/ZParameterProvider.h"

class ZEnvelopeCurve;
class ZContentListValue;
class ZStateControl;
class ZParameterLink;

// The next draw of the process-wide random generator in [0, 1).
double ZMultiParameterRandom();

// The two bars below and above Value that the editor draws: their bound
// ends, highlight thresholds and colour indices.
struct ZMultiParameterMeterBars {
  const ZParameterBase* bound = nullptr;  // the Value both bars show
  struct Bar {
    double lower = 0.0;
    double upper = 1.0;
    double threshold = 0.5;
    int32_t colours[2] = {1, 2};
  };
  Bar below;  // from 0 to Value
  Bar above;  // from Value to 1
};

class ZMultiParameter : public ZParameterGroup,
                        public ZMultiParameterValueOwner,
                        public ZParameterProvider,
                        public ZLinkBankStore,
                        public ZEventReceiver {
 public:
  // The set of the macro controls' own presets (each a link list).
  static constexpr const char* kPresetSetName = "ZMultiParameter";
  const char* PresetSetName() const override { return kPresetSetName; }
  enum Mode : int32_t { kNormal = 0, kSwitch = 1, kTrigger = 2, kBanks = 3, kMeter = 4 };
  static constexpr int32_t kMaxBanks = 128;

  explicit ZMultiParameter(ZAudioPlugin& plugin);
  ~ZMultiParameter() override;

  // --- life cycle
  void Reset() override;
  void ResetBanks();
  void SetBankCount(int32_t count);
  void ResizeBankTexts();
  void SetPosition(int32_t position);
  int32_t Position() const { return position_; }
  void UpdateValueName();
  void SyncValueSettings();
  void Refresh() { SyncValueSettings(); }
  void Randomize(bool small);
  // The main menu's tick: below 0.5 to 1, else to 0, announced as a
  // user's change and applied to the links.
  void ToggleFromMenu();
  void WriteValueAttribute(ZDataNode& node, bool forPresets) const;
  void ReadValueAttribute(const ZDataNode& node, double** record, bool forPresets);
  bool StepsActive() const;

  // --- applying
  bool ApplyToLinks(bool notify, bool jump) override;
  void LinkReach(const ZParameterBase* parameter, ZParameterReach& reach) const override;
  double GetBankLinkValue(ZParameterLink& link, int32_t lower, double fraction, int32_t nearest) const;
  void StoreBanks(ZParameterLink& link, const ZStoreContext& context) override;
  void AttachLinks() override;
  void StoreLinkList(const ZStoreContext& context) override;

  // --- texts
  ZString GetValueText(double x) const;
  double ParseValueText(const ZString& text) const;
  double GetFirstLinkValue(double x) const;
  static double FindInverse(double target, double lo, double hi, ZEnvelopeCurve& curve, double valueTolerance,
                            double intervalTolerance);
  // BankCount with Cyclic, else BankCount - 1.
  int32_t BankSpan() const;
  // Bank name i mod BankCount; empty for a negative i.
  ZString BankName(int64_t i) const;

  // --- per block
  // Whether the macro control moves this block: in Normal and Banks modes
  // while the applied value glides towards the value, one compare inline
  // (the block set-up asks every macro control each block, most of them
  // in those modes); Switch and Trigger modes take the switch's step.
  bool PrepareBlock() {
    switch (Mode) {
      case kNormal:
      case kBanks: return std::fabs(AppliedValue - Value.Processing()) >= 1e-10;
      case kSwitch:
      case kTrigger: return PrepareSwitchBlock();
      default: return false;
    }
  }
  bool PrepareSwitchBlock();
  bool ReadingRead() const;
  void UpdateMeter();
  void ProcessBlock(int32_t samples);

  // --- range parameters
  bool UpdateRangeParameters();
  static bool UpdateGroupRangeParameters(ZParameterGroup& group);
  void ReleaseUnusedRanges();

  // --- settings store (ZMultiParameterStore.cpp): the settings keys on the
  // macro control's node; the links and the value state resynchronised
  bool IsWorthStoring() const override;
  void StoreSettings(const ZStoreContext& context) override;
  void StoreParameters(const ZStoreContext& context) override;
  double GetValue() const override;
  double SavedValue() const override;
  void LoadValue(double value) override;
  bool TakesPartInLoad(bool preset) const override { return preset ? StorableInPresets : Storable; }
  bool ControlsOtherMultiParameters() const override { return ControlsMPs; }

  // --- host registration (ZMultiParameterRegistration.cpp): Value under its
  // own name with its order key, Enabled and Visible, then (with the
  // plug-in's detail option) the timing and steps, hidden, under
  // "MultiParameters - name"
  ZParameterProvider* ParameterProvider() override { return this; }
  void RegisterParametersInto(ZAudioPluginBase& plugin) override;

  // --- ZPluginSubObject
  // Meter mode follows its target and never moves (PrepareBlock's answer
  // there is false); the others move as PrepareBlock says. At rest (see
  // AtRest) the answer adds kMacroRests.
  uint32_t PrepareMacroBlock() override {
    if (Mode == kMeter) return kMacroFollows | (AtRest() ? kMacroRests : 0);
    if (PrepareBlock()) return kMacroMoves;
    return AtRest() ? kMacroRests : 0;
  }
  // Whether the answer just given repeats, with no step taken, while the
  // plug-in's move count stays: every field it read is counted (Value's
  // processing value through its owner, the plug-in, on every road but a
  // Meter mode's reading, which no mode's answer reads; the motion state
  // and Mode as ZCountedField), and Hold is clear (nothing sets it). In
  // Switch and Trigger modes only where the switch neither travels nor is
  // due to start; in Normal and Banks modes where the applied value rests
  // at the value (PrepareBlock's compare), Meter mode always.
  bool AtRest() const;
  bool NeedsBlockSteps() const override;
  void FollowSource(int32_t) override { UpdateMeter(); }
  void AdvanceMotion(int32_t length) override { ProcessBlock(length); }
  void ResetToDefaults() override { Reset(); }
  bool RebuildParameterObjects() override { return UpdateRangeParameters(); }
  ZParameter* ValueParameter() override { return &Value; }
  void Republish() override { Value.NotifyChanged(); }

  // --- ZMultiParameterValueOwner (editor side in ZMultiParameterEditor.cpp)
  ZMultiParameter* AsMultiParameter() override { return this; }
  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;
  // The entry control of the value text's unit: the note control for
  // "ms", the frequency control (20 Hz to 20 kHz) for "kHz" and for "Hz"
  // from 20 Hz on.
  void CreateControl(ZValueControlOwner& owner) override;
  // Info; only its mark-up part in the "Order" modes, a "#key" looked up in
  // the built-in texts, line feeds as "<p>" in a text without tags.
  ZString GetHelp() const override;
  bool SetNormalized(double n) override;
  double GetNormalized() const override;
  // The positions of an editor control: 2 for Switch and Trigger, the banks
  // (one more when cyclic) for the selector-like styles of Banks mode, else
  // Step count from three on, 0 when running continuously.
  int32_t GetValueCount() const override;
  bool HasCustomName() const override { return !Name.IsEmpty(); }
  // withGroup: "Group -> Name"; without: "Name (Group)", empty for a name
  // beginning with "*".
  ZString GetCustomName(bool withGroup) const override;
  // Group after its first "#" (the whole text without one).
  ZString GetGroupKey() const;

  // --- editor bindings (user-interface thread; nothing bound: no effect)
  // The editor builder's controls and the title macro control of the group.
  void BindControls(std::vector<ZStateControl*> controls, ZMultiParameter* title);
  // Enabled, visible and the selector position from Enabled, Visible,
  // Advanced, the title's value, the bypass and Value.
  void UpdateControlStates();
  // Trigger mode with the randomizer: one undo step, a new random input
  // per link, under the processing lock and the plug-in's lock.
  void OnTrigger();
  // The selector's position as the value, applied and published.
  void OnSelectorChanged();
  void ReleaseControls() override;
  // A selector's items (not when it has some already): the bank numbers,
  // the banks' labels or names ("~" marks formatted mark-up, an empty one
  // its number), or the value texts of the steps; then the list's current
  // and default index, and the list becomes the bound selector.
  void FillSelectorItems(ZContentListValue& list);
  std::vector<ZStateControl*> Controls;
  ZContentListValue* Selector = nullptr;
  std::vector<ZControlContentRef> SelectorItems;
  ZMultiParameter* TitleMultiParameter = nullptr;

  // --- the inner parameters
  ZSwitchParameter Enabled;
  ZSwitchParameter Visible;
  ZMultiParameterValueParameter Value;
  ZTimeParameter Speed;
  ZTimeParameter SwitchTime;
  ZMinTextIntegerParameter StepCount;

  // --- settings (stored keys in comments)
  ZString Name, Group, Info;
  int32_t EditorMode = 0;   // "GUIEditorMode2"
  int32_t PanelType = 0;    // "GUIPanelType"
  bool SameRow = false, SeparateCollapse = false, Collapsed = false;
  bool Resizable = true, ResizableY = false;
  bool ShowName = true;
  bool AllowSteppedContinuous = false;  // "GUIAllowSteppedContinous"
  bool FineControl = false;
  bool Advanced = false;
  bool Randomizable = true;
  bool MachineLearning = true;
  bool HideOnBypass = false;
  bool FunctionDisabled = false;  // "GUIFuncDisabled"
  bool Storable = true, StorableInPresets = true;
  bool ControlsMPs = false;
  bool GenerateDoc = true;
  uint32_t Colour = 0x00808080, GroupColour = 0x00808080;
  int32_t SelectedTab = 0;
  int32_t ValueMode = 0;
  // Counted (ZCountedField.h): what the block set-up asks of a macro
  // control at rest depends on it.
  ZCountedField<int32_t> Mode;
  bool Randomizer = false;
  bool XYPad4Banks = false;
  bool Cyclic = false;
  std::vector<ZString> BankNames, BankSecondLabels;
  ZMultiParameterMeterBars MeterBars;
  // The panel's lock switch: its own flag, and the flag it follows (its
  // own, or the first macro control of a "lock" element, which ties
  // several macros to one switch). One byte, read on the UI thread.
  bool LockFlag = false;
  bool* LockPointer = &LockFlag;

  // --- motion state
  // The audio thread moves it at each block (PrepareBlock, AdvanceMotion);
  // the thread that sets the macro (its menu toggle, a value the editor
  // sets, a load) sets it too, without the processing lock a block holds:
  // each field is read and written whole, so neither thread reads a torn
  // value, only an older one. Every store counts as a move of the
  // plug-in's processing values (ZCountedField.h), which the block
  // set-up's kept answer of the macro controls at rest rests on. Cost: a
  // few atomic accesses a block.
  ZCountedField<double> AppliedValue;
  ZCountedField<double> SwitchPosition;
  ZCountedField<double> Direction;
  ZCountedField<bool> Switching;
  // Meter mode: set by the first meter update (audio thread). Before it
  // no signal was measured: the stored value is no reading, and a meter
  // shows it at rest, dark.
  std::atomic<bool> MeterReadingArrived{false};
  int32_t BankCount() const { return bankCount_; }

 private:
  void DefineInnerParameters();
  // Enabled, Visible and Value changed (user-interface thread).
  void OnStateChanged(ZParameterEventPayload*) { UpdateControlStates(); }
  void OnValueProcessingChanged(ZParameterEventPayload*);
  // A link's Value, MaxValue or Range set (its processing value).
  void OnLinkRangeChanged(ZParameterEventPayload*);
  void ConnectRangeListeners();
  void PostValueChange();
  double InputValue(bool jump);
  // The normalized value, quantised to the positions from three on.
  double QuantisedNormalized() const;
  double SteppedNormalized() const { return QuantisedNormalized(); }
  ZString ValueAttributeName() const;
  void ApplyLinkModes(double v);
  // The link mode's target value for the bipolar input b, in [0, 1].
  static double LinkModeValue(const ZParameterLink& source, double b);
  ZString FirstLinkText(double n) const;
  ZString NearestBankName(double p) const;
  void ApplyBanks(double v);
  void ApplyXYPad(double y);
  // Banks mode as an XY pad with the next macro control as its Y axis.
  bool IsXYPad() const;
  // The macro control offset places from this one in the plug-in's list.
  ZMultiParameter* Neighbour(int32_t offset) const;
  void SetTarget(ZParameterLink& link, double value);

  int32_t position_ = 0;
  int32_t bankCount_ = 4;
  // Raised while the links are applied: the audio thread's motion and the
  // thread that sets the macro both apply them.
  std::atomic<int32_t> applying_{0};
  mutable int32_t textEntry_ = 0;
  mutable int32_t parseEntry_ = 0;
};
