// The parameter kind for whole numbers in [min, max]: counts, indices,
// semitones, numbered modes. The audio side reads the value itself: there
// is no separate processing value, mirror or modulation. A range of at most
// 20 values is presented as a menu.
//
//   Init            range, default and value; stepped; menu for < 20 steps
//   InitCore        the init core for a caller that has written range,
//                   default and value itself: stepped, the options the
//                   integer marker (kKept kept, the menu bit cleared; the
//                   caller sets it when it wants a menu)
//   SetNormalized   nearest integer, ties to even; false and no notification
//                   when the integer does not change
//   ValueFor        that integer, nothing written
//   GetNormalized, GetDefaultNormalized  clamp01 of the position in the range
//   GetValueCount   max - min + 1
//   Clamp           the value into [min, max]
//   Randomize       with option 0x10 only: a value drawn from the
//                   framework's random state; no notification
//   Store           the integer under "#" + ID, defaults left out
//
// The value is one 32-bit field written in one store, so the audio thread
// sees the old or the new value.
#pragma once

#include <cstdint>
#include <memory>

#include "params/ZIntegerValue.h"
#include "params/ZParameter.h"

class ZIntegerParameter : public ZParameter {
 public:
  enum Option : uint8_t {
    kMenu = 0x02,
    kRandomizable = 0x10,
    kInitialised = 0x20,
    kKept = 0x80,
  };

  ZIntegerParameter() : part_(std::make_unique<ZIntegerValue>()) {}
  explicit ZIntegerParameter(std::unique_ptr<ZIntegerValue> valuePart) : part_(std::move(valuePart)) {}

  void Init(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help, int32_t min,
            int32_t max, int32_t def);
  void InitCore(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help);

  int32_t GetKind() const override { return 2; }
  ZValueBase* GetValuePart() override { return part_.get(); }
  bool SetNormalized(double n) override;
  int32_t ValueFor(double n) const;
  double GetNormalized() const override;
  double GetDefaultNormalized() const override;
  int32_t GetValueCount() const override { return part_->GetValueCount(); }
  void Clamp() override { part_->Clamp(); }
  void Randomize() override;
  ZString GetValueText() const override { return part_->GetText(); }
  ZString GetNormalizedText(double n) const override { return part_->GetNormalizedText(n); }
  double ParseNormalized(const ZString& text) const override { return part_->ParseNormalized(text); }
  void Store(const ZStoreContext& context, bool force) override;

  ZIntegerValue& Value() { return *part_; }
  const ZIntegerValue& Value() const { return *part_; }
  int32_t Get() const { return part_->Value(); }
  uint8_t Options() const { return options_; }
  void SetOptions(uint8_t options) { options_ = options; }
  bool IsMenu() const { return (options_ & kMenu) != 0; }

 private:
  double PositionOf(int32_t v) const;

  std::unique_ptr<ZIntegerValue> part_;
  uint8_t options_ = 0;
};
