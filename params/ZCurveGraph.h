// Curve graphs: parameter-driven curves (modulator shapes, level and
// equalizer curves) in a graph view.
//
//   ZCurveGraph         white (0xFFFFFF, alpha 0: the own colour unused until
//                       an alpha is set), line alpha 0.9, scales 1, and a
//                       change event
//   ZDecibelCurveGraph  a curve over an 80 dB axis:
//                         ToDisplay(dB) = dB * 0.0125 + 1  (-80 dB -> 0, 0 dB -> 1)
//                         FromDisplay(y) = 80 * y - 80
//                       and its value texts through a number formatter
//
// User-interface thread.
#pragma once

#include "core/ZEvent.h"
#include "gui/ZGraph.h"

class ZCurveGraph;
class ZNumberFormatter;
class ZString;

struct ZCurveGraphChange {
  ZPendingEventList* list;
  ZCurveGraph* sender;
};

class ZCurveGraph : public ZGraph {
 public:
  ZCurveGraph();
  ~ZCurveGraph() override;

  float lineAlpha = 0.9f;
  double scaleX = 1.0;
  double scaleY = 1.0;
  ZEvent<ZCurveGraphChange> OnChange;
};

class ZDecibelCurveGraph : public ZCurveGraph {
 public:
  virtual double ToDisplay(double decibels) const { return decibels * 0.0125 + 1.0; }
  virtual double FromDisplay(double y) const { return 80.0 * y - 80.0; }
  virtual void ValueText(ZString& out, const ZNumberFormatter& formatter, double x) const;
};
