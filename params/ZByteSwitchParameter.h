// The switch that heads a section of the editor: an on/off byte, the
// section's collapse state and an optional preset manager for the section,
// all stored with the parameter. Kind code 7, two positions.
//
//   Init                 section options 0x50, value options keep their two
//                        top bits, option flag 0x01 clear, open, control
//                        style 2; the init core; stepped; option bit 0x20 =
//                        option; default and value 0; kept out of group
//                        registration (host flag 0x04)
//   InitWithDefault      the same, but the value is stored (value options
//                        0x10), default and value given, registrable
//   SetNormalized(x)     on = x >= 0.5; false and nothing else when
//                        unchanged; else the byte, changed flag, the
//                        deferred change post, true
//   GetNormalized, GetProcessingNormalized, GetDefaultNormalized   1 or 0
//   Trigger              the preset manager's randomizer, when owned
//   texts and parse      as the switch ("On" / "Off", "0" gives off)
//   Store                see below
//   ForgetControl        drops both control pointers
//   UpdateControlState   with a bound control: on-state bit (when the value
//                        is stored) and enabled bit written directly, then
//                        SetVisible, whose answer is returned
//   RefreshControl       UpdateControlState, then the preset caption
//
// Store, only for a stored parameter with a stored value, a collapse state
// (section option 0x04) or a preset manager:
//   value      under the store key as an 8-bit integer, left out when it
//              matches the default; loading a missing key gives the default
//   collapse   under key + "Collapsed", written when collapsed or when
//              section option 0x08 asks for it; loading a missing key gives
//              -1 (collapsed) with 0x08, else 0; nothing is loaded while the
//              document's root has its preset flag
//   presets    the preset manager's reference in the sub-item
//              key + "PresetManager", removed again when left empty
// Loading fires no event.
#pragma once

#include <cstdint>
#include <memory>

#include "params/ZParameter.h"

class ZPresetManagerInterface;

class ZByteSwitchParameter : public ZParameter {
 public:
  enum SectionOption : uint8_t {
    kKeepsCollapseState = 0x04,
    kCollapsedByDefault = 0x08,
  };
  enum ValueOption : uint8_t {
    kValueStored = 0x10,
    kOptionArgument = 0x20,
  };

  ZByteSwitchParameter();
  ~ZByteSwitchParameter() override;

  void Init(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help, bool option);
  void InitWithDefault(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help,
                       bool option, uint8_t def);

  int32_t GetKind() const override { return 7; }
  bool SetNormalized(double x) override;
  double GetNormalized() const override { return *value_ != 0 ? 1.0 : 0.0; }
  double GetProcessingNormalized() const override { return GetNormalized(); }
  double GetDefaultNormalized() const override { return default_ != 0 ? 1.0 : 0.0; }
  int32_t GetValueCount() const override { return 2; }
  void Trigger() override;
  ZString GetValueText() const override;
  ZString GetNormalizedText(double x) const override;
  double ParseNormalized(const ZString& text) const override;
  void Store(const ZStoreContext& context, bool force) override;
  void ForgetControl() override;
  bool UpdateControlState() override;
  bool RefreshControl() override;

  bool IsOn() const { return *value_ != 0; }
  // The byte lives in *external from now on (it must outlive the switch).
  void BindValue(uint8_t* external) { value_ = external; }
  uint8_t Default() const { return default_; }
  bool IsChanged() const { return changed_; }
  uint8_t SectionOptions() const { return sectionOptions_; }
  void SetSectionOptions(uint8_t options) { sectionOptions_ = options; }
  uint8_t ValueOptions() const { return valueOptions_; }
  int8_t CollapseState() const { return collapse_; }
  void SetCollapseState(int8_t state) { collapse_ = state; }
  ZPresetManagerInterface* PresetManager() const { return presets_.get(); }
  void AdoptPresetManager(std::unique_ptr<ZPresetManagerInterface> manager);
  ZParameterControl* SecondControl() const { return secondControl_; }
  void BindSecondControl(ZParameterControl* control) { secondControl_ = control; }

 private:
  void InitCommon(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help, bool option);

  uint8_t storage_ = 0;
  uint8_t* value_ = &storage_;
  bool changed_ = false;
  uint8_t default_ = 0;
  uint8_t sectionOptions_ = 0;
  uint8_t valueOptions_ = 0;
  int8_t collapse_ = 0;
  std::unique_ptr<ZPresetManagerInterface> presets_;
  ZParameterControl* secondControl_ = nullptr;
};
