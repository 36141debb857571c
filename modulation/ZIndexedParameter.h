// A light host parameter that stands for one slot of a larger set (the
// point parameters of an envelope): it has no value of its own and hands
// every value operation, with its index, to its owner.
//
//   SetProcessingNormalized  the owner's, then NotifyHostValueChanged
//   SetNormalized            the owner's answer, after the value-changed
//                            post (which runs even when the owner reports
//                            no change, so the host view is always told)
//   everything else          the owner's answer unchanged
//
// The processing-side operations cost what the owner's cost; the proxy adds
// one virtual call.
#pragma once

#include <cstdint>

#include "params/ZParameter.h"

// The operations by index that an indexed parameter forwards to.
class ZIndexedParameterOwner {
 public:
  virtual int32_t GetKind(int32_t index) const = 0;
  virtual void SetProcessingNormalized(int32_t index, double n) = 0;
  virtual bool SetNormalized(int32_t index, double n) = 0;
  virtual double GetProcessingNormalized(int32_t index) const = 0;
  virtual double GetNormalized(int32_t index) const = 0;
  virtual void CommitProcessing(int32_t index) = 0;
  virtual ZString GetParameterName(int32_t index) const = 0;
  virtual ZString GetValueText(int32_t index) const = 0;
  virtual ZString FormatNormalized(int32_t index, double n) const = 0;
  virtual double ParseText(int32_t index, const ZString& text) const = 0;

 protected:
  ZIndexedParameterOwner() = default;
  ~ZIndexedParameterOwner() = default;
};

class ZIndexedParameter : public ZParameter {
 public:
  ZIndexedParameter(ZIndexedParameterOwner& set, int32_t slot) : set_(set), slot_(slot) {}

  int32_t GetKind() const override { return set_.GetKind(slot_); }
  void SetProcessingNormalized(double n) override {
    set_.SetProcessingNormalized(slot_, n);
    NotifyHostValueChanged();
  }
  bool SetNormalized(double n) override {
    const bool moved = set_.SetNormalized(slot_, n);
    NotifyValueChanged();
    return moved;
  }
  double GetProcessingNormalized() const override { return set_.GetProcessingNormalized(slot_); }
  double GetNormalized() const override { return set_.GetNormalized(slot_); }
  void CommitValue() override { set_.CommitProcessing(slot_); }
  ZString GetName(bool) const override { return set_.GetParameterName(slot_); }
  ZString GetValueText() const override { return set_.GetValueText(slot_); }
  ZString GetNormalizedText(double n) const override { return set_.FormatNormalized(slot_, n); }
  double ParseNormalized(const ZString& text) const override { return set_.ParseText(slot_, text); }

  int32_t Slot() const { return slot_; }

 private:
  ZIndexedParameterOwner& set_;
  int32_t slot_;
};
