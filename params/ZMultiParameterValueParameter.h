// The parameters of a macro control (multiparameter).
//
//   ZMultiParameterValue     value part over [0, 1] (increments 0.00025 and
//                            0.0025) whose texts and parsing are the macro
//                            control's; without one, percent texts
//       GetText              the text of the value's position (0 when the
//                            range is empty)
//       SetFromTextChecked   the parsed position is the value; false when it
//                            lies within 1e-10 of the current one
//       CreateControl        the macro control's control
//   ZMultiParameterTextParameter
//                            a continuous parameter over that value part
//   ZMultiParameterValueParameter
//                            the macro control's "Value" parameter: help,
//                            SetNormalized, GetValueCount, HasCustomName and
//                            GetCustomName are the macro control's;
//                            GetNormalized is the value's position, snapped
//                            to the step grid rint(n (c - 1)) / (c - 1) when
//                            the macro control has c >= 3 positions; without a macro control the
//                            text parameter's behaviour stands. SetQuietly
//                            moves value and processing value silently
//
// The macro control is set after construction and must outlive the
// parameters, or be unset first.
#pragma once

#include <memory>

#include "params/ZBoundValue.h"
#include "params/ZPercentParameter.h"

class ZMultiParameter;
class ZMultiParameterValueOwner;

class ZMultiParameterValue : public ZBoundValue {
 public:
  ZMultiParameterValue();

  ZString GetText() const override;
  bool SetFromTextChecked(const ZString& text) override;
  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;
  void CreateControl(ZValueControlOwner& owner) override;

  ZMultiParameterValueOwner* MultiParameter() const { return multi_; }
  void SetMultiParameter(ZMultiParameterValueOwner* multi) { multi_ = multi; }
  // increment = inc (1 when it is not above 0), maximum increment 10 of it.
  void SetIncrements(double inc) {
    inc_ = inc > 0.0 ? inc : 1.0;
    maxinc_ = 10.0 * inc_;
  }

 private:
  ZMultiParameterValueOwner* multi_ = nullptr;
};

class ZMultiParameterTextParameter : public ZPercentParameter {
 public:
  ZMultiParameterTextParameter();

  ZString GetNormalizedText(double n) const override { return part_->GetNormalizedText(n); }
  double ParseNormalized(const ZString& text) const override { return part_->ParseNormalized(text); }

  ZMultiParameterValue& MultiValue() { return static_cast<ZMultiParameterValue&>(*part_); }
  const ZMultiParameterValue& MultiValue() const { return static_cast<const ZMultiParameterValue&>(*part_); }
  void SetMultiParameter(ZMultiParameterValueOwner* multi) { MultiValue().SetMultiParameter(multi); }
};

class ZMultiParameterValueParameter : public ZMultiParameterTextParameter {
 public:
  ZMultiParameterValueParameter() = default;

  ZString GetHelp() const override;
  bool SetNormalized(double n) override;
  double GetNormalized() const override;
  // On the step grid when the macro control has 3 values or more.
  double SnapNormalized(double n) const override;
  int32_t GetValueCount() const override;
  ZMultiParameter* GetMultiParameter() const override;
  // Value and processing value at x (within the range), no notification:
  // what the macro control's own motion writes; a move of the owner's
  // processing values (ZParameterHost's count). ShowReading is the same
  // write uncounted, for a Meter mode's reading of its target at each
  // block, which nothing that keeps an answer against the count reads.
  // Cost: a few stores.
  void SetQuietly(double x);
  void ShowReading(double x);
  ZMultiParameterValueOwner* Owner() const { return MultiValue().MultiParameter(); }
  bool HasCustomName() const override;
  ZString GetCustomName(bool fullForm) const override;
};
