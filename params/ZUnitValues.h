// The linear and curved value types of the unit kinds. Each shows its value
// with a unit helper and reads typed numbers in that unit:
//
//   ZPercentValue         fraction; "50.0%"; typed percent * 0.01
//   ZSquaredPercentValue  as ZPercentValue over the squared curve
//   ZAmplitudeValue       amplitude factor; decibels; typed dB to factor
//   ZPhaseValue           fraction of a cycle; degrees; typed degrees / 360
//   ZTimeValue            seconds; milliseconds; typed ms * 0.001; takes a
//                         period as its value; offers the note entry control
//   ZSquaredTimeValue, ZQuarticTimeValue
//                         ZTimeValue over the squared and quartic curves
//   ZQuarticValue         plain number (format texts) over the quartic curve
//   ZGainValue            square root of an amplitude; decibels of value^2;
//                         typed dB d to sqrt(10^(d/20))
//   ZPanoramaValue        pan position -1..1; "center", "50% right" ...;
//                         typed percent * 0.01
#pragma once

#include "params/ZCurvedValue.h"
#include "params/ZUnitValue.h"

// 10^(dB / 20) is e^(dB * kDecibelToLog).
inline constexpr double kDecibelToLog = 0.11512925464970228;
// 20 * log10(f) is kLogToDecibel * ln(f).
inline constexpr double kLogToDecibel = 8.685889638065037;
// 10^x is e^(x * kLn10).
inline constexpr double kLn10 = 2.302585092994046;

class ZPercentValue : public ZUnitValue {
 public:
  using ZUnitValue::ZUnitValue;
  ZString FormatUnit(double v) const override;
  double ReadTyped(const ZString& text) const override;
};

class ZSquaredPercentValue : public ZSquaredCurve<ZPercentValue> {
 public:
  using ZSquaredCurve<ZPercentValue>::ZSquaredCurve;
};

class ZAmplitudeValue : public ZUnitValue {
 public:
  using ZUnitValue::ZUnitValue;
  ZString FormatUnit(double v) const override;
  double ReadTyped(const ZString& text) const override;
};

class ZPhaseValue : public ZUnitValue {
 public:
  using ZUnitValue::ZUnitValue;
  ZString FormatUnit(double v) const override;
  double ReadTyped(const ZString& text) const override;
};

class ZTimeValue : public ZUnitValue {
 public:
  using ZUnitValue::ZUnitValue;
  ZString FormatUnit(double v) const override;
  double ReadTyped(const ZString& text) const override;
  // Any number of seconds, clamped; true (false only for not-a-number).
  bool SetFromPeriod(double seconds) override;
  void CreateControl(ZValueControlOwner& owner) override;
};

class ZSquaredTimeValue : public ZSquaredCurve<ZTimeValue> {
 public:
  using ZSquaredCurve<ZTimeValue>::ZSquaredCurve;
};

class ZQuarticTimeValue : public ZQuarticCurve<ZTimeValue> {
 public:
  using ZQuarticCurve<ZTimeValue>::ZQuarticCurve;
};

class ZQuarticValue : public ZQuarticCurve<ZBoundValue> {
 public:
  using ZQuarticCurve<ZBoundValue>::ZQuarticCurve;
};

class ZGainValue : public ZUnitValue {
 public:
  using ZUnitValue::ZUnitValue;
  ZString FormatUnit(double v) const override;
  double ReadTyped(const ZString& text) const override;
};

class ZPanoramaValue : public ZUnitValue {
 public:
  using ZUnitValue::ZUnitValue;
  ZString FormatUnit(double v) const override;
  double ReadTyped(const ZString& text) const override;
};
