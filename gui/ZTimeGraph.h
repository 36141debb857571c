// The time graph as its meters, readouts, curves and graph sources see it:
// the owner of everything attached to it.
//
//   BlockLength      samples per history value (at least 1: the seconds
//                    per pixel times the sample rate, rounded)
//   IsStatic         static mode: the history is written in place under a
//                    moving cursor instead of scrolling
//   Cursor           the write position shown in static mode (a meter's
//                    CopyHistory sets it)
//   MaximumChannels  8: the most channels a meter is fed with
//   FloorDb          the floor of the history mapping in decibels (-40)
//   ChannelCount     the channels the graph's meters are set up with
//   NeedsFeed        whether a readout's meter must be fed now
//   NeedsProcessing  whether a curve's meter must be fed now
//   CopyCurveAppearance  a curve's appearance into its history graph:
//                    without the graph enabled only hidden; else visible
//                    when the curve is enabled and visible, the curve's
//                    alpha and colour (a graph with a style adjusts the
//                    colour's brightness to it), fill and line alpha, line
//                    width, marker alpha 1 with a marker size above 0
//                    (else 0), marker size, floor = the meter's floor
//   AddMeter, AddReadout, AddCurve  take ownership; each item learns its
//                    graph, a readout the graph's channel count
//   SetWidth         the channels (at most MaximumChannels) and sample rate
//                    the owner processes
//   Update           every meter set up for them (may allocate)
//   UpdateDisplay    the display refreshed from the meters (the widget's;
//                    nothing here)
//   Store            the graph's own keys on a node (the widget's; none
//                    here)
//
// The graph deletes everything added to it when it is destroyed: curves
// and readouts first, then the meters they show (DeleteItems; a derived
// graph calls it itself to release its own members after them).
//
// Threads: the graph sources call NeedsFeed, NeedsProcessing,
// MaximumChannels and (through the meters) BlockLength on the audio thread
// without a lock; those read values written whole. Everything else runs on
// the user-interface thread.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "params/ZHistoryGraph.h"
#include "params/ZLevelMeter.h"
#include "core/ZSharedValue.h"
#include "params/ZTimeGraphCurve.h"
#include "params/ZTimeGraphItem.h"
#include "settings/ZStoreContext.h"

class ZTimeGraph {
 public:
  static constexpr int32_t kMaximumChannels = 8;
  static constexpr int32_t kDefaultFloorDb = -40;

  ZTimeGraph() = default;
  ZTimeGraph(const ZTimeGraph&) = delete;
  ZTimeGraph& operator=(const ZTimeGraph&) = delete;
  virtual ~ZTimeGraph() { DeleteItems(); }

  int32_t BlockLength() const { return LoadShared(blockLength_); }
  void SetBlockLength(int32_t samples) { StoreShared(blockLength_, samples > 1 ? samples : 1); }
  bool IsStatic() const { return LoadShared(static_); }
  void SetStatic(bool isStatic) { StoreShared(static_, isStatic); }
  int32_t Cursor() const { return cursor_; }
  void SetCursor(int32_t position) { cursor_ = position; }
  int32_t MaximumChannels() const { return kMaximumChannels; }
  int32_t FloorDb() const { return floorDb_; }
  // The dynamics module reads it on the audio thread while it feeds.
  int32_t ChannelCount() const { return LoadShared(channelCount_); }
  void SetChannelCount(int32_t channels) { StoreShared(channelCount_, channels); }

  virtual void SetWidth(int32_t channels, double sampleRate) {
    StoreShared(channelCount_, channels < kMaximumChannels ? channels : kMaximumChannels);
    sampleRate_ = sampleRate;
  }
  double SampleRate() const { return sampleRate_; }
  virtual void Update() {
    for (int32_t i = 0; i < meters_.Count(); ++i) meters_[i]->Setup(ChannelCount(), sampleRate_);
    for (int32_t i = 0; i < readouts_.Count(); ++i) readouts_[i]->SetChannelCount(ChannelCount());
  }
  virtual void UpdateDisplay() {}
  virtual void Store(const ZStoreContext& context) { (void)context; }

  virtual bool NeedsFeed(const ZTimeGraphSource& readout) const = 0;
  virtual bool NeedsProcessing(const ZTimeGraphCurve& curve) const = 0;
  // Whether the graph is enabled.
  virtual bool IsEnabled() const = 0;

  virtual void CopyCurveAppearance(const ZTimeGraphCurve& curve, ZHistoryGraph& graph) const {
    if (!IsEnabled()) {
      graph.SetVisible(false);
      return;
    }
    graph.SetVisible(curve.IsEnabled() && curve.IsVisible());
    graph.alphaFactor = curve.alpha;
    graph.ownColor = curve.color;
    graph.fillAlpha = curve.fillAlpha;
    graph.lineAlpha = curve.lineAlpha;
    graph.lineWidth = curve.lineWidth;
    graph.markerAlpha = curve.markerSize > 0 ? 1.0f : 0.0f;
    graph.markerSize = curve.markerSize;
    graph.floor = curve.Meter() != nullptr ? curve.Meter()->FloorValue() : 0.0;
  }

  virtual void AddMeter(ZLevelMeter* meter) {
    meter->SetOwner(this);
    meters_.Add(meter);
  }
  virtual void AddReadout(ZTimeGraphSource* readout) {
    readout->SetOwner(this);
    readout->SetChannelCount(ChannelCount());
    readouts_.Add(readout);
  }
  virtual void AddCurve(ZTimeGraphCurve* curve) {
    curve->SetOwner(this);
    curves_.Add(curve);
  }

  int32_t MeterCount() const { return meters_.Count(); }
  ZLevelMeter* MeterAt(int32_t i) const { return meters_[i]; }
  int32_t ReadoutCount() const { return readouts_.Count(); }
  ZTimeGraphSource* ReadoutAt(int32_t i) const { return readouts_[i]; }
  int32_t CurveCount() const { return curves_.Count(); }
  ZTimeGraphCurve* CurveAt(int32_t i) const { return curves_[i]; }

 protected:
  // Curves, then readouts, then the meters they show: each deleted once,
  // its slot cleared before it goes, the lists' storage freed. A second
  // call finds them empty.
  void DeleteItems() {
    curves_.DeleteAll(false, true);
    readouts_.DeleteAll(false, true);
    meters_.DeleteAll(false, true);
  }

 private:
  int32_t blockLength_ = 1;
  bool static_ = false;
  int32_t cursor_ = 0;
  int32_t floorDb_ = kDefaultFloorDb;
  int32_t channelCount_ = 2;
  double sampleRate_ = 44100.0;
  ZPointerArray<ZLevelMeter> meters_;
  ZPointerArray<ZTimeGraphSource> readouts_;
  ZPointerArray<ZTimeGraphCurve> curves_;
};
