// The two-position parameter: on or off in one byte, no separate
// processing value.
//
//   GetKind 4, GetValueCount 2
//   InitSwitch           the init core, stepped, default and value
//                        (changed), the switch options (upper four bits
//                        kept; 0x08 set; 0x01 from bit 0 of the style;
//                        0x04 set for a style whose low byte is 0; 0x02
//                        cleared), the integer option and no group.
//                        Callers pass style 0 and option 0 or 1
//   SetNormalized(x)     on = x >= 0.5; false and nothing else when that is
//                        the current state; otherwise the byte, the changed
//                        flag, the deferred change post, then the host-value
//                        notification, and true
//   GetNormalized, GetProcessingNormalized   1 when on, else 0
//   GetDefaultNormalized 1 when the default is on
//   GetValueText, GetNormalizedText   "On" / "Off" (x >= 0.5 is on)
//   ParseNormalized      "0" (case ignored) gives 0, any other text 1
//   SetProcessingNormalized   only the host-value notification
//   Store                the state (SavedIsOn when writing) as an 8-bit
//                        integer under the store key, left out when it
//                        matches the default; a missing key
//                        loads the default, any non-zero number loads on
//
// The byte may live outside (BindValue); it is written in one store, so the
// audio side sees the old or the new state. An owned extra object is
// deleted with the switch.
#pragma once

#include "core/ZSharedValue.h"

#include <cstdint>
#include <memory>

#include "params/ZOwnedObject.h"
#include "params/ZParameter.h"

class ZSwitchParameter : public ZParameter {
 public:
  ZSwitchParameter() = default;

  enum SwitchOption : uint8_t {
    kSwitchStyleBit = 0x01,
    kSwitchMenu = 0x02,
    kSwitchPlainStyle = 0x04,
    kSwitchInitialised = 0x08,
  };

  void InitSwitch(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help, bool def,
                  int32_t option = 0, int32_t style = 0);

  int32_t GetKind() const override { return 4; }
  int32_t GetValueCount() const override { return 2; }
  void SetProcessingNormalized(double n) override;
  bool SetNormalized(double x) override;
  double GetNormalized() const override { return LoadShared(*value_) != 0 ? 1.0 : 0.0; }
  double GetProcessingNormalized() const override { return GetNormalized(); }
  double GetDefaultNormalized() const override { return default_ != 0 ? 1.0 : 0.0; }
  ZString GetValueText() const override;
  ZString GetNormalizedText(double x) const override;
  double ParseNormalized(const ZString& text) const override;
  void Store(const ZStoreContext& context, bool force) override;

  // A whole read: the audio thread reads while another thread may set it.
  bool IsOn() const { return LoadShared(*value_) != 0; }
  // What a save writes: a value the save lists for the switch
  // (ZSavedValues.h) as SetNormalized would make it, else IsOn.
  bool SavedIsOn() const;
  // The value byte wherever it lives (the store helpers read and write it).
  uint8_t& ValueByte() { return *value_; }
  // The byte lives in *external from now on (it must outlive the switch).
  void BindValue(uint8_t* external) { value_ = external; }
  uint8_t Default() const { return default_; }
  void SetDefault(uint8_t d) { default_ = d; }
  bool IsChanged() const { return changed_; }
  bool TakeChanged() { return changed_.Take(); }
  void AdoptExtra(std::unique_ptr<ZOwnedObject> extra) { extra_ = std::move(extra); }
  ZOwnedObject* Extra() const { return extra_.get(); }
  uint8_t SwitchOptions() const { return switchOptions_; }
  void SetSwitchOptions(uint8_t options) { switchOptions_ = options; }
  int32_t IntegerOption() const { return integerOption_; }
  // The switch whose group this one belongs to in the controls; null: none.
  ZSwitchParameter* Group() const { return group_; }
  void SetGroup(ZSwitchParameter* group) { group_ = group; }

 private:
  uint8_t storage_ = 0;
  uint8_t* value_ = &storage_;
  // As the value byte: any road that sets the switch writes it.
  ZSharedFlag changed_ = false;
  std::unique_ptr<ZOwnedObject> extra_;
  uint8_t default_ = 0;
  uint8_t switchOptions_ = 0;
  int32_t integerOption_ = 0;
  ZSwitchParameter* group_ = nullptr;
};

// The texts and parse shared by the switch-like kinds.
namespace zswitch {
ZString Text(bool on);
double Parse(const ZString& text);
}  // namespace zswitch
